/*
 * Runs SQL text through the shared module's datasets and its DB connection, with each public
 * runner choosing the dataset for a SELECT, whether the configured time-out applies and how
 * failures surface. Every runner funnels into runSql. It audits non-SELECT statements while the
 * report query form is active, executes commands directly on DB and opens SELECTs on the chosen
 * dataset. The look-ups run their statement through RunSqlQL, read the first column of qL's first
 * row and then close qL, so qL is never left open.
 */
#include "data/services/sqlfunctions.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/actionfiles.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/sqlqueries_p.h"
#include "data/services/sqltrace.h"
#include "data/services/translate.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>

namespace data {

namespace {

using namespace sqlstep;

// While the report query form is open every command goes to the day's SQL file.
void auditCommand(const QString &sql) {
  // SELECT text is never audited; only other statements reach the file named "SQL" plus the
  // program date.
  if (!ReportQueryActive || IsSelectText(sql))
    return;
  // Without an application object the program path is left empty rather than queried.
  const QString program =
      QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  const QString user = FSDM ? FSDM->UserCode : QString();
  AppendSqlAudit(QStringLiteral("SQL") + vcl::DateToStr(ProgramDate()),
                 QStringLiteral(" Program : ") + program + QStringLiteral(" Kullanıcı : ") + user +
                     QStringLiteral(" \"") + MaskSqlSecrets(sql) + QStringLiteral(" \""));
}

// Report shows the error with the masked SQL, StatusLine only writes the status bar, PassOn
// rethrows the error to the caller.
enum class CommandErrors { Report, StatusLine, PassOn };
enum class QueryErrors { Report, Ignore, Information };

// One statement of the RunSqlQ family: a SELECT opens the dataset, anything
// else runs on DB and its rows are discarded. Gives the message of a failure
// it handled (reported, shown or ignored); empty when the statement ran.
QString runSql(TDDSet *TFSDM::*datasetMember, const QString &sql, bool timeoutFromSetting,
               CommandErrors commandErrors, QueryErrors queryErrors) {
  // Without the shared module nothing runs, and the empty result reads as success.
  if (!FSDM)
    return {};
  auditCommand(sql);
  TFSDM &fsdm = *FSDM;
  TKorvaneDB *db = fsdm.DB;
  // A setting that is not a whole number fails the call; the time-out itself
  // is set inside the step (on the server engine it is a statement too).
  const int timeout = timeoutFromSetting ? CommandTimeoutSetting() : -1;
  // A timeout of -1 leaves the connection's current time-out untouched; for example, RunSqlQL
  // passes false and never changes it.
  const auto applyTimeout = [&] {
    if (timeout >= 0)
      db->setCommandTimeout(timeout);
  };

  if (!IsSelectText(sql)) {
    if (commandErrors == CommandErrors::PassOn) {
      // The cursor object restores the arrow when it leaves scope, the rethrow included.
      vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
      try {
        applyTimeout();
        db->exec(sql);
      } catch (const db::SqlError &e) {
        // The link counts as lost if the driver flags it or if the message text matches.
        Failure failure{e.message(), e.connectionLost() || IsConnectionLostText(e.message())};
        recogniseLostLink(failure, db);
        if (failure.lost)
          db->close();
        throw;
      }
      return {};
    }
    auto failure = attempt([&] {
      vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
      applyTimeout();
      db->exec(sql);
    });
    // A silent failure reports nothing and returns empty, as a success does.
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

  // The pointer to member picks the dataset; for example, &TFSDM::q2 selects fsdm.q2.
  TDDSet *dataset = fsdm.*datasetMember;
  auto failure = attempt([&] {
    vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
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
    // A lost link gets one report with its prefixed message; any other failure gets the translated
    // heading first and then the raw message.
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

} // namespace

// ---- literals ---------------------------------------------------------------

QString SqlProgramDate() { return SqlDate(ProgramDate()); }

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

// ---- look-ups ---------------------------------------------------------------

QString SqlLookup(const QString &sql) {
  if (!FSDM)
    return {};
  // RunSqlQL already reports its own errors, so a failed or non-SELECT statement just leaves value
  // empty through the guard below.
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
  // qL is closed on every path, so the next look-up starts from a closed dataset.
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
      // A NULL in the first column yields 0, not a conversion of the null.
      if (!qL->field(0)->isNull())
        value = qL->field(0)->asFloat();
    }
  });
  // Any failure forces 0, even if the field was read before the failure.
  if (failure) {
    value = 0;
    if (!failure->silent)
      ShowInfo(failure->message);
  }
  qL->close();
  return value;
}

} // namespace data
