#include "data/services/programdate.h"

#include "data/base/globals.h"
#include "data/base/tablelock.h"
#include "data/services/actionfiles.h"
#include "data/services/fsdm.h"
#include "data/services/logging.h"
#include "data/services/sqlqueries.h"
#include "platform/db/connection.h"
#include "platform/vcl/exceptions.h"

#include <QDateTime>
#include <QSqlQuery>

namespace data {

namespace {

enum class DateRead { Found, NoRow, Failed };

DateRead readProgramDate(QDate &date) {
  if (OpenQueryRaporTarih(QStringLiteral("SELECT TARIH FROM PTARIH"))) {
    date = FSDM->qRaporTarih->fieldByName(QStringLiteral("TARIH"))->asDateTime().date();
    return DateRead::Found;
  }
  // An open dataset means the query ran and returned nothing.
  return FSDM->qRaporTarih->active() ? DateRead::NoRow : DateRead::Failed;
}

// PTARIH holds exactly today afterwards, with an audit row of the change.
// The table is held against other writers while it is checked again, so two
// workstations starting at once leave one row: the second finds the first
// one's date and keeps it (false: the table has a row now).
bool resetProgramDate(const QDate &today) {
  const QString literal = SqlDate(today);
  db::Connection *conn = FSDM->DB;
  bool taken = false;
  try {
    WithTableLocked(conn, QStringLiteral("PTARIH"), [&] {
      QSqlQuery there = conn->exec(QStringLiteral("SELECT COUNT(*) FROM PTARIH"));
      taken = there.next() && there.value(0).toInt() > 0;
      there.finish();
      if (taken)
        return;
      conn->exec(QStringLiteral("DELETE FROM  PTARIH "));
      conn->exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (") + literal +
                 QLatin1Char(')'));
    });
    if (taken)
      return false;
  } catch (const db::SqlError &e) {
    ReportError(e.message());
    return true;
  }
  WriteLog(QStringLiteral("PTARIH"), QStringLiteral("0"), QStringLiteral("SETPROGDATE"), literal);
  return true;
}

QDate readProgramDateOrToday();

} // namespace

QDate ProgramDate() { return readProgramDateOrToday(); }

QDate KeptProgramDate::date() {
  if (!date_.isValid())
    date_ = readProgramDateOrToday();
  return date_;
}

QDate ProgramDate(KeptProgramDate *kept) { return kept ? kept->date() : readProgramDateOrToday(); }

namespace {

QDate readProgramDateOrToday() {
  const QDate today = QDate::currentDate();
  if (ModuleNo > 32 || !ProgramDateFromTable || !FSDM)
    return today;
  QDate date;
  DateRead result = readProgramDate(date);
  if (result != DateRead::Found)
    result = readProgramDate(date);
  FSDM->qRaporTarih->close();
  switch (result) {
  case DateRead::Found:
    // A row without a date is left for the front office to mend.
    return date.isValid() ? date : today;
  case DateRead::NoRow:
    if (resetProgramDate(today))
      return today;
    // Another workstation wrote the date meanwhile.
    result = readProgramDate(date);
    FSDM->qRaporTarih->close();
    return result == DateRead::Found && date.isValid() ? date : today;
  case DateRead::Failed:
    break;
  }
  return today;
}

} // namespace

} // namespace data
