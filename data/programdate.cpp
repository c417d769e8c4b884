#include "data/programdate.h"

#include "data/fsdm.h"
#include "data/globals.h"
#include "data/logging.h"
#include "data/sqlfunctions.h"
#include "platform/db/connection.h"
#include "platform/vcl/exceptions.h"

#include <QDateTime>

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
void resetProgramDate(const QDate &today) {
  const QString literal = SqlDate(today);
  db::Connection *conn = FSDM->DB;
  try {
    const bool outermost = !conn->inTransaction();
    conn->beginTrans();
    try {
      conn->exec(QStringLiteral("DELETE FROM  PTARIH "));
      conn->exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (") + literal +
                 QLatin1Char(')'));
      conn->commitTrans();
    } catch (...) {
      if (outermost)
        conn->rollbackTrans();
      else
        conn->commitTrans(); // only counts down; the caller's transaction decides
      throw;
    }
  } catch (const db::SqlError &e) {
    ReportError(e.message());
    return;
  }
  WriteLog(QStringLiteral("PTARIH"), QStringLiteral("0"), QStringLiteral("SETPROGDATE"), literal);
}

} // namespace

QDate ProgramDate() {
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
    resetProgramDate(today);
    return today;
  case DateRead::Failed:
    break;
  }
  return today;
}

} // namespace data
