/*
 * Turns comma-framed branch code lists into SQL conditions and lets the user pick a list again.
 * PickBranches builds the query of allowed branches, and PickFromQuery runs it through FSDM, shows
 * the rows in CheckListChooser and rebuilds the list from the ticked rows.
 */
#include "data/forms/branches.h"

#include "data/forms/flcsecim.h"
#include "data/services/fsdm.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"

namespace data {

namespace {

// Codes of a comma list, without empty parts.
QStringList codesOf(const QString &codeList) {
  // ",A,,B," gives A and B; a text made only of commas gives none.
  return codeList.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

vcl::Hook<bool(const QString &caption, QList<CheckListItem> &items)>
    CheckListChooser("data::CheckListChooser", ChooseFromCheckList);

QString BranchCodeFilter(const QString &codeList) {
  if (codeList.isEmpty())
    return QStringLiteral(" 1=1 ");
  QStringList quoted;
  for (const QString &code : codesOf(codeList))
    quoted << QuoteSql(code);
  // A non-empty list made only of commas reaches this point with no codes.
  if (quoted.isEmpty())
    return QStringLiteral(" 1=1 ");
  return QStringLiteral(" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (") +
         quoted.join(QLatin1Char(',')) + QStringLiteral(") )) ");
}

QString LikeListFilter(const QString &codeList, const QString &fieldName) {
  if (codeList.isEmpty())
    return {};
  QStringList conditions;
  for (const QString &code : codesOf(codeList))
    conditions << QStringLiteral("(") + fieldName + QStringLiteral(" LIKE ") +
                      QuoteSql(QStringLiteral("%,") + code + QStringLiteral(",%")) +
                      QLatin1Char(')');
  // ",A,B," with field F gives "(F LIKE '%,A,%') OR (F LIKE '%,B,%') OR  ISNULL(F,'')=''", with
  // each pattern quoted by QuoteSql.
  QString sql = conditions.join(QStringLiteral(" OR "));
  if (!sql.isEmpty())
    sql += QStringLiteral(" OR ");
  return sql + QStringLiteral(" ISNULL(") + fieldName + QStringLiteral(",'')=''");
}

bool PickBranches(const QString &current, QString &list) {
  const QString comma = QuoteSql(QStringLiteral(","));
  QString sql = QStringLiteral("SELECT SUBEKODU+' '+SUBEADI FROM SUBELER ");
  // Each code is framed by commas, so code A matches ",A," in AllowedBranches but not the inside
  // of ",AB,".
  if (!AllowedBranches.isEmpty())
    sql += QStringLiteral("WHERE CHARINDEX(") + comma + QStringLiteral("+SUBEKODU+") + comma +
           QLatin1Char(',') + QuoteSql(AllowedBranches) + QStringLiteral(")>0");
  return PickFromQuery(sql, current, list);
}

bool PickFromQuery(const QString &sql, const QString &current, QString &list) {
  // Set first so that a missing FSDM or a cancel leaves the caller's list unchanged.
  list = current;
  if (!FSDM)
    return false;
  RunSqlQ(sql);
  QList<CheckListItem> items;
  QStringList codes;
  TDDSet *q = FSDM->q;
  if (q->active() && q->fieldCount() > 0) {
    for (q->first(); !q->eof(); q->next()) {
      const QString text = q->field(0)->asString();
      const qsizetype blank = text.indexOf(QLatin1Char(' '));
      const QString code = blank < 0 ? text : text.left(blank);
      codes << code;
      items.append({text, current.contains(QLatin1Char(',') + code + QLatin1Char(','))});
    }
  }
  const bool ok = CheckListChooser(QStringLiteral("Liste"), items);
  if (!ok)
    return false;
  QString picked;
  // codes runs parallel to items, so the chooser must keep the items' order and count; ticking A
  // and C gives ",A,C,".
  for (int i = 0; i < items.size(); ++i)
    if (items[i].checked)
      picked += QLatin1Char(',') + codes[i];
  list = picked.isEmpty() ? QString() : picked + QLatin1Char(',');
  return true;
}

} // namespace data
