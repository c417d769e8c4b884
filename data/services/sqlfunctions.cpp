#include "data/services/sqlfunctions.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/logging.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/sqltrace.h"
#include "data/services/translate.h"
#include "platform/db/counter.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>

namespace data {

namespace {

// What a failed database step left for the caller to report.
struct Failure {
  QString message;
  bool lost = false;   // the connection is gone
  bool silent = false; // an EAbort: cancelled, nothing to report
};

template <typename Step> std::optional<Failure> attempt(Step &&step) {
  try {
    step();
    return std::nullopt;
  } catch (const vcl::EAbort &) {
    return Failure{QString(), false, true};
  } catch (const db::SqlError &e) {
    return Failure{e.message(), e.connectionLost() || IsConnectionLostText(e.message())};
  } catch (const std::exception &e) {
    const QString message = vcl::exceptionMessage(e);
    return Failure{message, IsConnectionLostText(message)};
  }
}

TFSDM &module() {
  if (!FSDM)
    throw vcl::Exception(QStringLiteral("The shared data module does not exist"));
  return *FSDM;
}

TKorvaneDB *mainConnection() { return FSDM ? FSDM->DB : nullptr; }

void closeConnection(TKorvaneDB *connection) {
  if (connection)
    connection->close();
}

// A server session ended by the server can surface as a plain statement
// error (for example from the catalogue read of a dataset): a failure on an
// open server connection that no longer answers counts as a lost link. A lost
// link's message carries the text "Bağlantı " that callers look for.
void recogniseLostLink(Failure &failure, db::Connection *connection) {
  if (failure.silent)
    return;
  if (!failure.lost && connection && connection->isOpen() &&
      connection->engine() == db::Engine::PostgreSQL) {
    QSqlDatabase link = connection->database();
    if (!link.isOpen() || !QSqlQuery(link).exec(QStringLiteral("SELECT 1")))
      failure.lost = true;
  }
  if (failure.lost && !IsConnectionLostText(failure.message))
    failure.message = QStringLiteral("Bağlantı koptu: ") + failure.message;
}

QString queryFailedText(const QString &message) {
  return Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + message;
}

// While the report query form is open every command goes to the day's SQL file.
void auditCommand(const QString &sql) {
  if (!ReportQueryActive || IsSelectText(sql))
    return;
  const QString program =
      QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  const QString user = FSDM ? FSDM->UserCode : QString();
  AppendSqlAudit(QStringLiteral("SQL") + vcl::DateToStr(ProgramDate()),
                 QStringLiteral(" Program : ") + program + QStringLiteral(" Kullanıcı : ") + user +
                     QStringLiteral(" \"") + MaskSqlSecrets(sql) + QStringLiteral(" \""));
}

// A connection closed after a lost link opens again at its next use; a
// dataset reads its table's columns first, so the connection is opened here.
void openIfClosed(db::Connection *connection) {
  if (connection && !connection->isOpen())
    connection->open();
}

void openOn(TDDSet *dataset, const QString &sql) {
  // Closed first: a connection that cannot be opened leaves no earlier rows.
  dataset->close();
  openIfClosed(dataset->connection());
  dataset->setCommandText(sql);
  dataset->open();
}

enum class CommandErrors { Report, StatusLine, PassOn };
enum class QueryErrors { Report, Ignore, Information };

// One statement of the RunSqlQ family: a SELECT opens the dataset, anything
// else runs on DB and its rows are discarded. Gives the message of a failure
// it handled (reported, shown or ignored); empty when the statement ran.
QString runSql(TDDSet *TFSDM::*datasetMember, const QString &sql, bool timeoutFromSetting,
               CommandErrors commandErrors, QueryErrors queryErrors) {
  if (!FSDM)
    return {};
  auditCommand(sql);
  TFSDM &fsdm = *FSDM;
  TKorvaneDB *db = fsdm.DB;
  // A setting that is not a whole number fails the call; the time-out itself
  // is set inside the step (on the server engine it is a statement too).
  const int timeout = timeoutFromSetting ? CommandTimeoutSetting() : -1;
  const auto applyTimeout = [&] {
    if (timeout >= 0)
      db->setCommandTimeout(timeout);
  };

  if (!IsSelectText(sql)) {
    if (commandErrors == CommandErrors::PassOn) {
      WaitCursor cursor;
      try {
        applyTimeout();
        db->exec(sql);
      } catch (const db::SqlError &e) {
        Failure failure{e.message(), e.connectionLost() || IsConnectionLostText(e.message())};
        recogniseLostLink(failure, db);
        if (failure.lost)
          db->close();
        throw;
      }
      return {};
    }
    auto failure = attempt([&] {
      WaitCursor cursor;
      applyTimeout();
      db->exec(sql);
    });
    if (!failure || failure->silent)
      return {};
    recogniseLostLink(*failure, db);
    if (failure->lost)
      db->close();
    if (commandErrors == CommandErrors::Report)
      ReportError(failure->message + QLatin1Char(' ') + MaskSqlSecrets(sql));
    else
      SetStatusText(failure->message, 0);
    return failure->message;
  }

  TDDSet *dataset = fsdm.*datasetMember;
  auto failure = attempt([&] {
    WaitCursor cursor;
    applyTimeout();
    openOn(dataset, sql);
  });
  if (!failure || failure->silent)
    return {};
  recogniseLostLink(*failure, db);
  if (failure->lost)
    db->close();
  switch (queryErrors) {
  case QueryErrors::Report:
    if (failure->lost) {
      ReportError(failure->message);
    } else {
      ReportError(queryFailedText(failure->message));
      ReportError(failure->message);
    }
    break;
  case QueryErrors::Information:
    ShowInfo(queryFailedText(failure->message));
    break;
  case QueryErrors::Ignore:
    break;
  }
  return failure->message;
}

enum class ReportErrors { Report, StatusLine };

QueryOutcome openReportQuery(TDDSet *TFSDM::*datasetMember, const QString &sql,
                             ReportErrors errors) {
  TDDSet *dataset = nullptr;
  auto failure = attempt([&] {
    dataset = module().*datasetMember;
    WaitCursor cursor;
    openOn(dataset, sql);
  });
  if (!failure)
    return dataset->isEmpty() ? QueryOutcome::NoRows : QueryOutcome::Rows;
  if (dataset)
    dataset->close();
  if (failure->silent)
    return QueryOutcome::Failed;
  recogniseLostLink(*failure, mainConnection());
  if (failure->lost)
    closeConnection(mainConnection());
  if (errors == ReportErrors::StatusLine)
    SetStatusText(failure->message, 0);
  else if (!failure->lost)
    ReportError(queryFailedText(failure->message));
  return QueryOutcome::Failed;
}

// The whole number of days of today in the date system (days since 30 December 1899).
qint64 dayCountOfToday() { return QDate(1899, 12, 30).daysTo(QDate::currentDate()); }

} // namespace

// ---- literals ---------------------------------------------------------------

QString SqlProgramDate() { return SqlDate(ProgramDate()); }

int CommandTimeoutSetting() {
  return vcl::StrToInt(ReadConfig(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"),
                                  QStringLiteral("300")));
}

// ---- running SQL ------------------------------------------------------------

void RunSqlQ(const QString &sql) { RunSqlQReported(sql); }

QString RunSqlQReported(const QString &sql) {
  return runSql(&TFSDM::q, sql, true, CommandErrors::Report, QueryErrors::Report);
}

void RunSqlQL(const QString &sql) {
  runSql(&TFSDM::qL, sql, false, CommandErrors::Report, QueryErrors::Report);
}

void RunSqlQSilent(const QString &sql) {
  runSql(&TFSDM::q, sql, false, CommandErrors::StatusLine, QueryErrors::Ignore);
}

void RunSqlQ2(const QString &sql) {
  runSql(&TFSDM::q2, sql, true, CommandErrors::PassOn, QueryErrors::Information);
}

void RunSqlQ3(const QString &sql) {
  runSql(&TFSDM::q3, sql, true, CommandErrors::PassOn, QueryErrors::Information);
}

void RunSqlQ4(const QString &sql) {
  runSql(&TFSDM::q4, sql, true, CommandErrors::PassOn, QueryErrors::Information);
}

// ---- opening queries --------------------------------------------------------

bool OpenQueryRapor(const QString &sql) { return OpenQueryRaporOutcome(sql) == QueryOutcome::Rows; }

bool OpenQueryRapor2(const QString &sql) {
  return openReportQuery(&TFSDM::qRapor2, sql, ReportErrors::Report) == QueryOutcome::Rows;
}

bool OpenQueryRaporTarih(const QString &sql) {
  return openReportQuery(&TFSDM::qRaporTarih, sql, ReportErrors::Report) == QueryOutcome::Rows;
}

bool OpenQueryRaporSilent(const QString &sql) {
  return OpenQueryRaporSilentOutcome(sql) == QueryOutcome::Rows;
}

QueryOutcome OpenQueryRaporOutcome(const QString &sql) {
  return openReportQuery(&TFSDM::qRapor, sql, ReportErrors::Report);
}

QueryOutcome OpenQueryRaporSilentOutcome(const QString &sql) {
  return openReportQuery(&TFSDM::qRapor, sql, ReportErrors::StatusLine);
}

bool OpenNewQuery(TDDSet *&dataset, const QString &sql, TKorvaneDB *connection) {
  TKorvaneDB *target = connection ? connection : mainConnection();
  dataset = new TDDSet(nullptr);
  dataset->setConnection(target);
  const int timeout = CommandTimeoutSetting();
  auto failure = attempt([&] {
    if (!target)
      throw vcl::Exception(QStringLiteral("No connection for the query"));
    target->setCommandTimeout(timeout);
    WaitCursor cursor;
    openOn(dataset, sql);
  });
  if (!failure)
    return !dataset->isEmpty();
  if (failure->silent)
    return false;
  recogniseLostLink(*failure, target);
  closeConnection(target);
  ReportError(failure->message);
  return false;
}

// ---- look-ups ---------------------------------------------------------------

QString SqlLookup(const QString &sql) {
  if (!FSDM)
    return {};
  RunSqlQL(sql);
  TDDSet *qL = FSDM->qL;
  QString value;
  const auto failure = attempt([&] {
    if (IsSelectText(sql) && qL->active() && !qL->isEmpty() && qL->fieldCount() > 0) {
      qL->first();
      value = qL->field(0)->asString();
    }
  });
  if (failure && !failure->silent)
    ReportError(QStringLiteral("SQLLookup: ") + MaskSqlSecrets(sql) + QLatin1Char(' ') +
                failure->message);
  qL->close();
  return value;
}

double SqlLookupNumber(const QString &sql) {
  if (!FSDM)
    return 0;
  RunSqlQL(sql);
  TDDSet *qL = FSDM->qL;
  double value = 0;
  const auto failure = attempt([&] {
    if (IsSelectText(sql) && qL->active() && !qL->isEmpty() && qL->fieldCount() > 0) {
      qL->first();
      if (!qL->field(0)->isNull())
        value = qL->field(0)->asFloat();
    }
  });
  if (failure) {
    value = 0;
    if (!failure->silent)
      ShowInfo(failure->message);
  }
  qL->close();
  return value;
}

// ---- counters ---------------------------------------------------------------

qint64 NextCounter(const QString &name, TKorvaneDB *connection, bool *ok) {
  TKorvaneDB *target = connection ? connection : mainConnection();
  qint64 number = 0;
  auto failure = attempt([&] {
    if (!target)
      throw vcl::Exception(QStringLiteral("No connection for the counter"));
    WaitCursor cursor;
    openIfClosed(target);
    number = db::drawCounter(*target, name, [] { return qint64(1); });
  });
  if (ok)
    *ok = !failure;
  if (!failure)
    return number;
  recogniseLostLink(*failure, target);
  if (failure->lost)
    closeConnection(target);
  if (!failure->silent)
    ReportError(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım "
                               "Yaptırınız.(") +
                failure->message + QLatin1Char(')'));
  return dayCountOfToday();
}

qint64 NextCounterOnQ(const QString &name, bool *ok) {
  if (FSDM)
    FSDM->q->close();
  return NextCounter(name, mainConnection(), ok);
}

} // namespace data
