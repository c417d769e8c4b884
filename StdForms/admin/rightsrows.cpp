/*
 * Reads and writes the rights rows of USERD, one row per user or group code and form caption, with
 * nine 0/1 flag columns. RightsColumns fixes the column order, and both the INSERT column list and
 * the comma-joined flag values follow it, so flag arrays line up with columns by index. Flags for
 * a level come from a threshold table that a configuration setting switches on or off. New rows go
 * in either as one INSERT…SELECT over [USER], or caption by caption after an existence check.
 * SetRowRights changes all nine columns on a dataset's current row.
 */
#include "StdForms/admin/rightsrows.h"

#include "data/base/ddset.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/rights.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/dataset.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/paths.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace stdforms {

namespace {

// When this setting is off, LevelRights returns nine false flags whatever the level.
bool levelRuleOn() { return data::SettingOn(data::cfg::RightsAllButDelete); }

// The level above which each column is granted (-1: always).
constexpr int levelThresholds[9] = {0, 1, 2, 3, -1, -1, -1, -1, -1};

// Emits the flags in array order as "1"/"0" joined by commas, e.g. {true,false,true,…} gives
// "1,0,1,…". The order must match RightsColumns, because insertHead lists the columns in that same
// order.
QString flagsSql(const std::array<bool, 9> &flags) {
  QStringList values;
  for (bool on : flags)
    values.append(on ? QStringLiteral("1") : QStringLiteral("0"));
  return values.join(QLatin1Char(','));
}

// Column list shared by the single-row insert and the bulk INSERT…SELECT; KODU and FORM come
// first, then the nine rights columns.
QString insertHead() {
  return QStringLiteral("INSERT INTO USERD (KODU,FORM,") + RightsColumns().join(QLatin1Char(',')) +
         QStringLiteral(") ");
}

// Only a Rows outcome counts as present, so an empty result or any other outcome of the silent
// query is treated as no row.
bool hasRow(const QString &code, const QString &caption) {
  return data::OpenQueryRaporSilentOutcome(
             QStringLiteral("SELECT KODU FROM USERD WHERE KODU=") + data::QuoteSql(code) +
             data::CaptionCondition(caption)) == data::QueryOutcome::Rows;
}

// Any std::exception from the insert is swallowed and reported as false, so the caller can skip
// that caption and carry on.
bool insertRow(const QString &code, const QString &caption, const std::array<bool, 9> &flags) {
  try {
    FSDM->DB->exec(insertHead() + QStringLiteral("VALUES (") + data::QuoteSql(code) +
                   QLatin1Char(',') + data::QuoteSql(caption) + QLatin1Char(',') + flagsSql(flags) +
                   QLatin1Char(')'));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace

const QStringList &RightsColumns() {
  static const QStringList columns = {
      QStringLiteral("LISTE"),  QStringLiteral("EKLE"),  QStringLiteral("YENILE"),
      QStringLiteral("SIL"),    QStringLiteral("SEC"),   QStringLiteral("COGALT"),
      QStringLiteral("YAZDIR"), QStringLiteral("RAPOR"), QStringLiteral("DETAY")};
  return columns;
}

// Worked case with the rule on: level 2 compares against thresholds 0,1,2,3 and gives
// true,true,false,false, and 2 > -1 makes the last five true. A level of -1 or lower gives all
// false, because -1 > -1 fails.
std::array<bool, 9> LevelRights(int level) {
  std::array<bool, 9> flags{};
  if (!levelRuleOn())
    return flags;
  for (size_t i = 0; i < flags.size(); ++i)
    flags[i] = level > levelThresholds[i];
  return flags;
}

// Groups are rows whose YGRUBU is non-zero, users are rows whose YGRUBU is null or 0, and rows
// with a null KODU are skipped. NOT EXISTS compares the folded D.FORM with CaptionKey(caption), so
// an existing row whose caption differs only in the folded characters blocks a new one. The count
// is QSqlQuery::numRowsAffected, which Qt gives as -1 when the driver cannot tell.
int AddMissingRightsRows(const QString &caption, bool groups) {
  std::array<bool, 9> all;
  all.fill(true);
  const QString kind =
      groups ? QStringLiteral("U.YGRUBU<>0") : QStringLiteral("(U.YGRUBU IS NULL OR U.YGRUBU=0)");
  const QString sql =
      insertHead() + QStringLiteral("SELECT U.KODU,") + data::QuoteSql(caption) + QLatin1Char(',') +
      flagsSql(all) + QStringLiteral(" FROM [USER] U WHERE ") + kind +
      QStringLiteral(" AND U.KODU IS NOT NULL AND NOT EXISTS (SELECT D.KODU FROM USERD D "
                     "WHERE D.KODU=U.KODU AND ") +
      data::CaptionFoldSql(QStringLiteral("D.FORM")) + QLatin1Char('=') +
      data::QuoteSql(data::CaptionKey(caption)) + QLatin1Char(')');
  QSqlQuery q = FSDM->DB->exec(sql);
  return q.numRowsAffected();
}

// Splits on '\n' and trims each line, which also drops a trailing '\r'. Blank lines are left out;
// duplicates and the file's order are kept.
QStringList ModuleCaptions() {
  const QString path = vcl::ProgramFilePath(QStringLiteral("Users.Cfg"));
  if (!QFileInfo::exists(path))
    throw vcl::Exception(data::Translate(
        QStringLiteral("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden "
                       "Form Adı Kaydet Modunu Aktif hale getiriniz.")));
  QStringList captions;
  for (QString line : vcl::readTextFile(path).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (!line.isEmpty())
      captions.append(line);
  }
  return captions;
}

// Only captions whose own row was inserted are counted. The " Menu" row is tried only after that
// insert succeeds, and its own failure is ignored. A caption that already had a row is skipped
// whole, so its Menu row is never checked.
int AddAllModules(const QString &groupCode, int level) {
  const QStringList captions = ModuleCaptions();
  const std::array<bool, 9> flags = LevelRights(level);
  std::array<bool, 9> all;
  all.fill(true);
  int added = 0;
  for (const QString &caption : captions) {
    if (hasRow(groupCode, caption))
      continue;
    if (!insertRow(groupCode, caption, flags))
      continue;
    ++added;
    const QString menu = caption + QStringLiteral(" Menu");
    if (!hasRow(groupCode, menu))
      insertRow(groupCode, menu, all);
  }
  return added;
}

// Does nothing with no dataset, an inactive one or an empty one. Edit is called only from Browse,
// so a row already in edit or insert state is changed as it stands. Columns missing from the
// dataset are skipped. Calling next after post lets repeated calls walk down the rows.
void SetRowRights(db::Dataset *rows, bool on) {
  if (!rows || !rows->active() || rows->isEmpty())
    return;
  if (rows->state() == db::DatasetState::Browse)
    rows->edit();
  for (const QString &column : RightsColumns())
    if (db::Field *f = rows->findField(column))
      f->setValue(on ? 1 : 0);
  rows->post();
  rows->next();
}

} // namespace stdforms
