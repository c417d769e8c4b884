// Opening the shared report queries and new queries, drawing counters, and
// the command time-out: the SQL routines below the audited commands.

#include "data/services/sqlqueries.h"

#include "data/base/ddset.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/sqlqueries_p.h"
#include "data/services/translate.h"
#include "platform/db/counter.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/formatsettings.h"

#include <QDate>
#include <QSqlQuery>

namespace data {

namespace sqlstep {

// Decides whether a failure means the link dropped. Silent failures are left as they are. On an
// open PostgreSQL connection, a failure not yet marked lost is probed with SELECT 1 on the
// underlying QSqlDatabase, and a closed link or a failing probe marks it lost.
void recogniseLostLink(Failure &failure, db::Connection *connection) {
  if (failure.silent)
    return;
  if (!failure.lost && connection && connection->isOpen() &&
      connection->engine() == db::Engine::PostgreSQL) {
    QSqlDatabase link = connection->database();
    if (!link.isOpen() || !QSqlQuery(link).exec(QStringLiteral("SELECT 1")))
      failure.lost = true;
  }
  // The prefix is added only when the text is not already recognised, so a message never carries
  // it twice.
  if (failure.lost && !IsConnectionLostText(failure.message))
    failure.message = QStringLiteral("Bağlantı koptu: ") + failure.message;
}

// For the message "x" this gives the translation of the fixed heading, then " : x".
QString queryFailedText(const QString &message) {
  return Translate(QStringLiteral("Query Calismadi")) + QStringLiteral(" : ") + message;
}

void openIfClosed(db::Connection *connection) {
  if (connection && !connection->isOpen())
    connection->open();
}

// Closing first lets a reused shared dataset take the new text; only the dataset's own connection
// is reopened, and only when it is closed.
void openOn(TDDSet *dataset, const QString &sql) {
  dataset->close();
  openIfClosed(dataset->connection());
  dataset->setCommandText(sql);
  dataset->open();
}

} // namespace sqlstep

namespace {

using namespace sqlstep;

// The throw lets callers' attempt blocks turn a missing module into an ordinary failure.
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

enum class ReportErrors { Report, StatusLine };

enum class Colons { Parameters, Literal };

QueryOutcome openReportQuery(TDDSet *TFSDM::*datasetMember, const QString &sql, ReportErrors errors,
                             Colons colons = Colons::Parameters) {
  TDDSet *dataset = nullptr;
  auto failure = attempt([&] {
    dataset = module().*datasetMember;
    // Only OpenQueryRaporOutcome passes Literal, which turns parameter checking off so a colon in
    // its text is not read as a parameter.
    dataset->setParamCheck(colons == Colons::Parameters);
    vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
    openOn(dataset, sql);
  });
  if (!failure)
    return dataset->isEmpty() ? QueryOutcome::NoRows : QueryOutcome::Rows;
  // The dataset is still null when module() threw; otherwise closing drops rows left from any
  // earlier opening.
  if (dataset)
    dataset->close();
  if (failure->silent)
    return QueryOutcome::Failed;
  // The probe and the close act on the main connection, whichever connection the dataset uses.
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

int CommandTimeoutSetting() { return vcl::StrToInt(ReadSetting(cfg::ReportTimeout)); }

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
  return openReportQuery(&TFSDM::qRapor, sql, ReportErrors::Report, Colons::Literal);
}

QueryOutcome OpenQueryRaporSilentOutcome(const QString &sql) {
  return openReportQuery(&TFSDM::qRapor, sql, ReportErrors::StatusLine);
}

bool OpenNewQuery(TDDSet *&dataset, const QString &sql, TKorvaneDB *connection) {
  // A null connection falls back to the main DB connection, which can itself be null.
  TKorvaneDB *target = connection ? connection : mainConnection();
  // The dataset is allocated before anything can fail, so the caller receives it through the
  // reference on every path.
  dataset = new TDDSet(nullptr);
  dataset->setConnection(target);
  const int timeout = CommandTimeoutSetting();
  auto failure = attempt([&] {
    // Throwing inside the attempt turns a missing connection into a reported failure.
    if (!target)
      throw vcl::Exception(QStringLiteral("No connection for the query"));
    target->setCommandTimeout(timeout);
    vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
    openOn(dataset, sql);
  });
  if (!failure)
    return !dataset->isEmpty();
  if (failure->silent)
    return false;
  recogniseLostLink(*failure, target);
  // Unlike the other routines here, this one closes the target on any non-silent failure, lost or
  // not.
  closeConnection(target);
  ReportError(failure->message);
  return false;
}

// ---- counters ---------------------------------------------------------------

qint64 NextCounter(const QString &name, TKorvaneDB *connection, bool *ok) {
  TKorvaneDB *target = connection ? connection : mainConnection();
  qint64 number = 0;
  auto failure = attempt([&] {
    if (!target)
      throw vcl::Exception(QStringLiteral("No connection for the counter"));
    vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
    openIfClosed(target);
    number = db::drawCounter(*target, name, [] { return qint64(1); });
  });
  // ok is set before any reporting and is true only when the draw completed.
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
  // A silent failure also reaches this return, without any report.
  return dayCountOfToday();
}

qint64 NextCounterOnQ(const QString &name, bool *ok) {
  // q is closed before the draw, whether or not the draw succeeds.
  if (FSDM)
    FSDM->q->close();
  return NextCounter(name, mainConnection(), ok);
}

} // namespace data
