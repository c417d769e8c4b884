// The report query: a definition's SQL with the criteria rows, the extra
// conditions, the grouping and the order of the query form, checked and built
// without the form.

#include "reports/reportquery.h"

#include "reports/reportdefinition.h"
#include "reports/textreport.h"

#include "data/base/globals.h"
#include "data/forms/secretsettings.h"
#include "data/services/config.h"
#include "data/services/rights.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/translator.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace reports {

namespace {

// The type mark written after a field in the layout: 'N', 'D' or none.
QChar typeMark(const QString &layoutText, const QString &field) {
  const QString upper = vcl::UpperCase(layoutText);
  const QString name = vcl::UpperCase(field);
  // ':N' is tested before ':D', so a field carrying both marks counts as numeric; a field with no
  // mark has its value quoted as text.
  if (upper.contains(name + QStringLiteral(":N")))
    return QLatin1Char('N');
  if (upper.contains(name + QStringLiteral(":D")))
    return QLatin1Char('D');
  return {};
}

QString rowText(int row, const QString &field) {
  // Rows are shown to the user counting from 1: row 0 reads '1' followed by the translated text
  // and the field.
  return QString::number(row + 1) + data::Translate(QStringLiteral(". satırdaki ")) + field;
}

// One value of a criterion as an SQL literal.
QString criterionLiteral(const QString &value, QChar mark, int row, const QString &field) {
  // A numeric value goes through ReadCriterionNumber and then FloatToSql; a value that does not
  // read throws, naming its row and field.
  if (mark == QLatin1Char('N')) {
    double number = 0;
    if (!ReadCriterionNumber(value, number))
      throw vcl::Exception(rowText(row, field) +
                           data::Translate(QStringLiteral(" değeri sayı değil: ")) + value);
    return data::FloatToSql(number);
  }
  if (mark == QLatin1Char('D')) {
    // BUGUN, trimmed and in any case, means the program date; any other date must read through
    // TryStrToDate.
    if (value.trimmed().compare(QLatin1String("BUGUN"), Qt::CaseInsensitive) == 0)
      return data::SqlProgramDate();
    QDate date;
    if (!vcl::TryStrToDate(value.trimmed(), date))
      throw vcl::Exception(rowText(row, field) +
                           data::Translate(QStringLiteral(" değeri tarih değil: ")) + value);
    return data::SqlDate(date);
  }
  return data::QuoteSql(value);
}

bool offeredName(const QString &name, const QStringList &offered) {
  // A name passes when the definition offers it, compared without regard to case, or when it is a
  // plain identifier.
  return offered.contains(name, Qt::CaseInsensitive) || data::IsPlainIdentifier(name);
}

// The order box: names separated by commas, each optionally ASC or DESC;
// each name resolved through its alias.
QString orderClause(const QString &baseSql, const QString &orderText, const QStringList &offered) {
  // Each comma-separated item is one non-blank token with an optional ASC or DESC: ' A desc' gives
  // A and DESC, while 'A B', or the empty item after a trailing comma, throws.
  static const QRegularExpression item(QStringLiteral("^\\s*(\\S+)(\\s+(ASC|DESC))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
  QStringList parts;
  for (const QString &part : orderText.split(QLatin1Char(','))) {
    const QRegularExpressionMatch m = item.match(part);
    if (!m.hasMatch() || !offeredName(m.captured(1), offered))
      throw vcl::Exception(data::Translate(QStringLiteral("Geçersiz sıralama alanı: ")) + part);
    // The name is replaced by its SELECT expression and the direction upper-cased; for example, 'Y
    // desc' over 'SELECT A.X AS Y' gives 'A.X DESC'.
    parts << ResolveAlias(baseSql, m.captured(1)) +
                 (m.captured(3).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(3).toUpper());
  }
  return parts.join(QLatin1Char(','));
}

// The SQL up to its top-level ORDER BY.
QString withoutOrderBy(const QString &sql) {
  const std::vector<db::KeywordPosition> words =
      db::keywordPositions(sql, {QStringLiteral("ORDER"), QStringLiteral("BY")});
  // Only an ORDER at depth 0 whose next keyword is BY cuts the text, so a nested ORDER BY stays.
  for (std::size_t k = 0; k + 1 < words.size(); ++k)
    if (words[k].word == QLatin1String("ORDER") && words[k].depth == 0 &&
        words[k + 1].word == QLatin1String("BY"))
      return sql.left(words[k].position);
  return sql;
}

QString withoutLeadingJoiner(QString text) {
  static const QRegularExpression joiner(QStringLiteral("^\\s*(AND|OR)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  // Removes one leading AND or OR as a whole word: ' and X=1 ' gives 'X=1'.
  return text.remove(joiner).trimmed();
}

} // namespace

bool ReadCriterionNumber(const QString &text, double &value) {
  const QString t = text.trimmed();
  // The program's grouped format is tried first, then the C locale for a value typed with a
  // decimal point; infinities and NaN are refused.
  if (vcl::TryStrToGroupedFloat(t, value))
    return true;
  bool ok = false; // a value typed with a decimal point
  value = QLocale::c().toDouble(t, &ok);
  return ok && std::isfinite(value);
}

QString PrepareReportSql(QString sql) {
  // BUGUN is replaced everywhere in the text. DATEDIFF(d gets double quotes before all double
  // quotes turn into apostrophes, so on the file engine it ends as DATEDIFF('d'. A pattern "AB*"
  // ends as 'AB%'.
  sql.replace(QLatin1String("BUGUN"), data::SqlProgramDate());
  if (!data::SqlServerMode)
    sql.replace(QLatin1String("DATEDIFF(d"), QStringLiteral("DATEDIFF(\"d\""));
  sql.replace(QLatin1Char('"'), QLatin1Char('\''));
  sql.replace(QLatin1String("*'"), QLatin1String("%'"));
  return sql;
}

void RefuseReportTables(const QString &sql) {
  if (data::NamesGuardedTable(sql))
    throw vcl::Exception(data::Translate(QStringLiteral("Bu tablolarla rapor alinamaz")));
}

QString ResolveAlias(const QString &baseSql, const QString &name) {
  const QString upper = vcl::UpperCase(baseSql);
  // Finds the first 'AS NAME' in the upper-cased SQL, then walks back to the nearest comma or the
  // end of SELECT; the text in between, with spaces removed, is the expression. For example,
  // 'SELECT A.X AS Y FROM T' with Y gives A.X. An empty expression, or no stop found, gives the
  // name.
  const qsizetype as = upper.indexOf(QStringLiteral("AS ") + vcl::UpperCase(name));
  if (as < 0)
    return name;
  for (qsizetype i = as - 1; i >= 2; --i) {
    if (baseSql[i] == QLatin1Char(',') || baseSql.mid(i - 2, 3) == QLatin1String("ECT")) {
      QString expression = baseSql.mid(i + 1, as - i - 1);
      expression.remove(QLatin1Char(' '));
      return expression.isEmpty() ? name : expression;
    }
  }
  return name;
}

void CheckFieldName(const QString &name, const QStringList &offered) {
  if (!offeredName(name, offered))
    throw vcl::Exception(data::Translate(QStringLiteral("Geçersiz alan adı: ")) + name);
}

BuiltQuery BuildReportQuery(const QueryRequest &r) {
  // The base SQL is refused before any work, and the finished SQL is checked again below, since
  // the extra conditions may name tables too.
  RefuseReportTables(r.baseSql);
  BuiltQuery out;
  QString criteria;
  for (int row = 0; row < static_cast<int>(r.rows.size()); ++row) {
    const CriterionRow &c = r.rows[row];
    const QString field = c.field.trimmed();
    // A row counts only when it has a field and at least one bound: first 10 alone gives '>= 10',
    // last alone gives '<=', and both give BETWEEN.
    if (field.isEmpty() || (c.first.isEmpty() && c.last.isEmpty()))
      continue;
    CheckFieldName(field, r.offered);
    const bool both = !c.first.isEmpty() && !c.last.isEmpty();
    const QString op = both                 ? QStringLiteral(" BETWEEN ")
                       : !c.first.isEmpty() ? QStringLiteral(" >= ")
                                            : QStringLiteral(" <= ");
    // A row's OR flag joins it to the criteria before it, so the flag of the first used row has no
    // effect.
    if (!criteria.isEmpty())
      criteria += c.orJoin ? QStringLiteral("  OR  ") : QStringLiteral("  AND  ");
    if (out.conditions.isEmpty())
      out.conditions = QStringLiteral(" Koşullar : ");
    out.conditions += c.field + QStringLiteral(": ") + c.first + QStringLiteral(" .. ") + c.last +
                      QStringLiteral(", ");
    const QChar mark = typeMark(r.layoutText, field);
    const auto literal = [&](const QString &v) { return criterionLiteral(v, mark, row, field); };
    QString values = both ? literal(c.first) + QStringLiteral(" AND ") + literal(c.last)
                          : literal(c.first.isEmpty() ? c.last : c.first);
    // Criteria use the alias's expression, since a WHERE clause cannot name a SELECT alias.
    criteria +=
        ResolveAlias(r.baseSql, field) + QStringLiteral("  ") + op + values + QStringLiteral("  ");
  }
  // The extra conditions are SQL, but they stay inside the brackets they get.
  if (!db::isEnclosedCondition(r.extraWhere))
    throw vcl::Exception(
        data::Translate(QStringLiteral("Ek Koşullar tek bir koşul olmalıdır: parantezler kendi "
                                       "içinde kapanmalı, ; ve açıklama kullanılamaz : ")) +
        r.extraWhere);
  const QString extra = PrepareReportSql(r.extraWhere);
  // Without criteria, the extra text loses a leading AND or OR. With criteria, it follows them
  // directly, so its own leading joiner links the two.
  out.filterText = criteria.isEmpty() ? withoutLeadingJoiner(extra) : criteria + extra;

  QString sql = PrepareReportSql(r.baseSql);
  if (!out.filterText.trimmed().isEmpty())
    sql = FilterAfterWhere(sql, withoutLeadingJoiner(out.filterText));

  out.orderText = r.orderText.trimmed();
  const QString group = r.groupName.trimmed();
  if (!group.isEmpty()) {
    CheckFieldName(group, r.offered);
    // The group field leads the order: order 'B' and group 'A' give 'A,B'. An order whose text
    // already contains the group stays as it is.
    if (out.orderText.isEmpty())
      out.orderText = group;
    else if (!out.orderText.contains(group))
      out.orderText = group + QLatin1Char(',') + out.orderText;
  }
  if (!out.orderText.isEmpty())
    sql = withoutOrderBy(sql).trimmed() + QStringLiteral(" ORDER BY ") +
          orderClause(r.baseSql, out.orderText, r.offered);

  RefuseReportTables(sql);
  // More than one statement is refused with the same message as the guarded tables.
  if (db::statementCount(sql) != 1)
    throw vcl::Exception(data::Translate(QStringLiteral("Bu tablolarla rapor alinamaz")));
  out.sql = sql;
  return out;
}

QueryRequest RequestFor(const ReportDefinition &definition) {
  QueryRequest request;
  request.baseSql = definition.baseSql;
  request.layoutText = definition.layoutText;
  request.offered = definition.fields;
  return request;
}

void CheckReportAccess(const QString &baseSql, const QString &userGroup) {
  RefuseReportTables(baseSql);
  const QString upper = vcl::UpperCase(baseSql);
  const auto need = [&](const char *part, const QString &right, const QString &message) {
    // A right is needed only when the upper-cased SQL contains the keyword anywhere; FOLYO and
    // DEPISL share the folio right and its message.
    if (upper.contains(QLatin1String(part)) && !data::CanList(userGroup, right))
      throw vcl::Exception(data::Translate(message));
  };
  const QString folio = QStringLiteral("Folyo Islem Listesi");
  const QString folioMessage = QStringLiteral("Folyo Islem Listesini Görme Yetkiniz Yok");
  need("FOLYO", folio, folioMessage);
  need("GYR", QStringLiteral("Gunluk Yonetim Raporu"),
       QStringLiteral("Gunluk Yonetim Raporunu Görme Yetkiniz Yok"));
  need("DEPISL", folio, folioMessage);
}

bool WriteGroupedTemplate(const QString &reportFile, const QString &definitionPath,
                          const QString &groupName) {
  const ReportDefinition definition =
      ParseReportDefinition(reportFile, ReadDefinitionLines(definitionPath));
  bool found = false;
  // found reports whether the group name was in the layout; the template is written either way,
  // with each line ended by CRLF.
  const QStringList layout = GroupedLayout(definition.layout, groupName, &found);
  const QString tsr = data::TsrFolder() + reportFile;
  if (!vcl::writeTextFile(tsr, layout.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
    throw vcl::Exception(vcl::CannotCreateFileText(tsr));
  return found;
}

} // namespace reports
