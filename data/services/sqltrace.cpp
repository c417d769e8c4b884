/*
 * Traces the SQL commands of the company and set-up connections. Before each command the start
 * time and text are kept and, for users above level 5, the masked command goes to the status line.
 * After it, a command that ran longer than LongSqlSeconds becomes a row of the LOG table. The
 * start and end handlers share one LongSqlState, and an end only counts when its text equals the
 * kept text, so each command's start must come before its end. ConnectSqlTrace ties the handlers
 * to the connections' signals once, through a child object named SqlTrace.
 */
#include "data/services/sqltrace.h"

#include "data/base/globals.h"
#include "data/base/sqltext.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/prompts.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace data {

namespace {

// One start time serves both traced connections: commands run one at a time.
struct LongSqlState {
  // Invalid until a start and invalidated at each counted end, so an end without its own start
  // logs nothing.
  QElapsedTimer started;
  QString text;
};

LongSqlState &longSql() {
  static LongSqlState state;
  return state;
}

// Any error here is swallowed, so a failing status line or timer never reaches the command.
void willExecute(const QString &sql) {
  try {
    if (LongSqlLogOn) {
      longSql().started.start();
      longSql().text = sql;
    }
    if (UserLevel > 5)
      SetStatusText(
          vcl::TimeToStr(QTime::currentTime()) + QStringLiteral(" : ") + MaskSqlSecrets(sql), 0);
  } catch (...) {
    // the trace never stops the command
  }
}

QString longSqlRow(const QString &sql, double seconds) {
  // The user code is cut to 15 characters and is empty when there is no shared module.
  const QString user = FSDM ? FSDM->DB->eUserCode().left(15) : QString();
  QString content = MaskSqlSecrets(sql);
  // Single quotes in the command become double quotes before the text is quoted as the ICERIK1
  // value.
  content.replace(QLatin1Char('\''), QLatin1Char('"'));
  return QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,"
                        "ICERIK1) VALUES (") +
         SqlDate(QDate::currentDate()) + QLatin1Char(',') +
         QuoteSql(vcl::TimeToStr(QTime::currentTime())) + QLatin1Char(',') + QuoteSql(user) +
         QLatin1Char(',') + QuoteSql(QStringLiteral("SQLTEST")) + QLatin1Char(',') +
         QuoteSql(QStringLiteral("UZUNZAMAN")) + QLatin1Char(',') + QuoteSql(QStringLiteral("0")) +
         QLatin1Char(',') + QuoteSql(QStringLiteral("Sure (sn): ") + vcl::FloatToStr(seconds)) +
         QLatin1Char(',') + QuoteSql(content) + QLatin1Char(')');
}

// target: the connection the row goes to (the set-up database has no LOG
// table, so its slow commands are written to the company database).
void executeComplete(TKorvaneDB *target, const QString &sql) {
  if (!LongSqlLogOn)
    return;
  try {
    // The LOG row written below is itself a traced command; returning here keeps it from being
    // timed and logged in turn.
    if (sql.contains(QStringLiteral("INSERT INTO LOG"), Qt::CaseInsensitive))
      return;
    LongSqlState &state = longSql();
    // A completion whose text differs from the kept one is not timed, and the kept start stays as
    // it was.
    if (!state.started.isValid() || state.text != sql)
      return;
    // Nanoseconds to seconds: 4 200 000 000 ns gives 4.2, which is logged when LongSqlSeconds is
    // 3.
    const double seconds = double(state.started.nsecsElapsed()) / 1e9;
    state.started.invalidate();
    // A time equal to the limit is not logged, and with no target connection the measurement is
    // dropped.
    if (seconds <= double(LongSqlSeconds) || !target)
      return;
    const QString row = longSqlRow(sql, seconds);
    try {
      target->exec(row);
    } catch (const std::exception &e) {
      // A failed LOG write is shown with the row and the error; the traced command has already
      // finished.
      vcl::showMessage(Translate(QStringLiteral("SQL Loga Kaydedilemedi")) + QStringLiteral("; ") +
                       row + QLatin1Char('\n') + vcl::exceptionMessage(e));
    }
  } catch (...) {
    // the trace never stops the command
  }
}

TKorvaneDB *companyDb() { return FSDM ? FSDM->DB : nullptr; }

// The set-up connection's rows go to the company database while it is open.
TKorvaneDB *companyDbIfOpen() {
  TKorvaneDB *db = companyDb();
  return db && db->isOpen() ? db : nullptr;
}

} // namespace

void DBWillExecute(const QString &sql) { willExecute(sql); }
void DBExecuteComplete(const QString &sql) { executeComplete(companyDb(), sql); }
void DBSetupWillExecute(const QString &sql) { willExecute(sql); }
void DBSetupExecuteComplete(const QString &sql) { executeComplete(companyDbIfOpen(), sql); }

void ConnectSqlTrace(TFSDM *module) {
  // A second call finds the SqlTrace child and returns, so the handlers are never connected twice.
  if (!module ||
      module->findChild<QObject *>(QStringLiteral("SqlTrace"), Qt::FindDirectChildrenOnly))
    return;
  // The module owns the context, and the connections made with it end when the context is
  // destroyed.
  auto *context = new QObject(module);
  context->setObjectName(QStringLiteral("SqlTrace"));
  if (module->DB) {
    QObject::connect(module->DB, &db::Connection::willExecute, context, &DBWillExecute);
    // The elapsed time and success flag of the signal are ignored; the timing comes from
    // LongSqlState.
    QObject::connect(module->DB, &db::Connection::executeComplete, context,
                     [](const QString &sql, qint64, bool) { DBExecuteComplete(sql); });
  }
  if (module->DBSetup) {
    QObject::connect(module->DBSetup, &db::Connection::willExecute, context, &DBSetupWillExecute);
    QObject::connect(module->DBSetup, &db::Connection::executeComplete, context,
                     [](const QString &sql, qint64, bool) { DBSetupExecuteComplete(sql); });
  }
}

QString MaskSqlSecrets(const QString &sql) {
  static const QRegularExpression secretWord(QStringLiteral(R"(SIFRE|ŞIFRE|PASSWORD|PWD)"),
                                             QRegularExpression::CaseInsensitiveOption);
  // Only texts that name a password word are masked; all others pass unchanged.
  if (!sql.contains(secretWord))
    return sql;
  // A quote, then non-quotes or doubled quotes, then an optional closing quote: 'it''s' is one
  // literal, and an unterminated literal is masked up to the end. For example, SET SIFRE='x' WHERE
  // KOD='A' becomes SET SIFRE='***' WHERE KOD='***'.
  static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'?"));
  QString masked = sql;
  masked.replace(literal, QStringLiteral("'***'"));
  return masked;
}

} // namespace data
