#pragma once
// The call program in one process on either engine: a company database made
// from the script with the demo seed, and the program's own start-up from
// the command line (its registrations, the shared module, the call data
// module and the main window) with the port on one end of a socat
// pseudo-terminal pair.

#include "app/dbinit.h"
#include "app/startup.h"
#include "platform/db/connection.h"
#include "tests/calls/mainwin/programfixture.h"
#include "tests/support/companydb.h"
#include "tests/support/moduledb.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace calllisttest {
namespace {

enum Engine { SQLite = 0, PostgreSQL = 1 };

// Typing into an edit and leaving it.
inline void typeAndLeave(QLineEdit *edit, const QString &text) {
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &in);
  edit->setText(text);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &out);
}

struct CallProgram {
  testsupport::TempProgramFolder folder;
  testsupport::CompanyDb company;
  std::unique_ptr<PtyPair> pty;
  std::unique_ptr<startup::Program> program;
  TFSDM *module = nullptr;
  TFDM *fdm = nullptr;
  TFMain *window = nullptr;
  int engine;
  QString error;

  explicit CallProgram(int engineRow)
      : company(engineRow == PostgreSQL ? testsupport::CompanyDb::Engine::PostgreSQL
                                        : testsupport::CompanyDb::Engine::SQLite),
        engine(engineRow) {
    startup::SetProgramNames();
    data::UserLevel = 0;
    if (!company.ok()) {
      error = company.error();
      return;
    }
    QStringList parameters;
    QString connection = company.connectionString();
    if (engine == SQLite) {
      QDir().mkpath(folder.filePath("DB"));
      const QString file = folder.filePath("DB/KORVANE.MDB");
      QFile::copy(company.databaseName(), file);
      connection = dbinit::fileConnectionString(file);
      parameters << "KORVANE.MDB";
    } else {
      parameters << company.databaseName() << company.server() << company.user()
                 << company.password();
    }
    if (!seed(connection))
      return;
    data::setCommandLineParameters(parameters);
    pty = std::make_unique<PtyPair>(folder.path());
    if (!pty->ok())
      error = "socat made no pseudo-terminal pair";
    startup::RegisterProgram();
  }
  ~CallProgram() {
    program.reset();
    calls::ClearCallPathState();
    calls::CallPath = calls::CallPathSettings{};
    data::setCommandLineParameters(std::nullopt);
    data::UserLevel = 0;
  }

  // The demo seed on the new database; the seed's relative dates become
  // literals both engines read.
  bool seed(const QString &connectionString) {
    const QString text = demoSeedText();
    if (text.isEmpty()) {
      error = "no demo seed";
      return false;
    }
    static const QRegularExpression relative(
        R"(strftime\('%Y-%m-%d 00:00:00', 'now', '([+-]\d+) day'\))");
    QString literal;
    qsizetype at = 0;
    for (auto m = relative.globalMatch(text); m.hasNext();) {
      const QRegularExpressionMatch match = m.next();
      literal += text.mid(at, match.capturedStart() - at);
      literal += "'" +
                 QDate::currentDate().addDays(match.captured(1).toInt()).toString(Qt::ISODate) +
                 " 00:00:00'";
      at = match.capturedEnd();
    }
    literal += text.mid(at);
    try {
      db::Connection db;
      db.setConnectionString(connectionString);
      db.open();
      for (const QString &statement : literal.split(";\n", Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
          db.exec(statement);
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
      return false;
    }
    return true;
  }

  // The program's start-up with the port on the pty pair, and the window's
  // start (shown as the program shows it, or its show handler alone).
  void start(bool shown = false) {
    startModules();
    startWindow(shown);
  }
  // The data modules, the port set on the pty pair.
  void startModules() {
    program = std::make_unique<startup::Program>();
    QVERIFY(!program->createSharedModule());
    module = program->module();
    data::WriteConfig(QStringLiteral("İletişim"), QStringLiteral("Port"), pty->programEnd);
    program->createCallData();
    fdm = program->callData();
  }
  void startWindow(bool shown) {
    program->createMainWindow();
    window = program->window();
    if (shown) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
    } else {
      window->FormShow();
    }
  }

  void set(const QString &section, const QString &key, const QString &value) {
    data::WriteConfig(section, key, value);
  }
  void exec(const QString &sql) { module->DB->exec(sql); }
  QVariant value(const QString &sql) {
    QSqlQuery q = module->DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  int count(const QString &sql) { return value(sql).toInt(); }
  int calls() { return count("SELECT COUNT(*) FROM SANTRAL"); }

  // A statement the translator is not asked to map (test triggers).
  bool rawExec(const QString &sql) {
    QSqlQuery q(module->DB->database());
    if (!q.exec(sql)) {
      qWarning() << q.lastError().text();
      return false;
    }
    return true;
  }
  // Every UPDATE of SANTRAL fails while the trigger exists.
  bool failSantralUpdates(bool on) {
    if (engine == SQLite)
      return rawExec(on ? "CREATE TRIGGER FAIL_SANTRAL BEFORE UPDATE ON SANTRAL BEGIN SELECT "
                          "RAISE(ABORT,'injected failure'); END"
                        : "DROP TRIGGER FAIL_SANTRAL");
    if (!on)
      return rawExec("DROP TRIGGER fail_santral ON santral");
    return rawExec("CREATE OR REPLACE FUNCTION fail_injected() RETURNS trigger LANGUAGE plpgsql "
                   "AS $$ BEGIN RAISE EXCEPTION 'injected failure'; END $$") &&
           rawExec("CREATE TRIGGER fail_santral BEFORE UPDATE ON santral FOR EACH ROW EXECUTE "
                   "FUNCTION fail_injected()");
  }

  // Sends one call line and waits until it is stored.
  bool sendCall(const QString &ichat, const QString &number, int pulses) {
    const int before = calls();
    pty->write((callLine(ichat, number, pulses) + '\r').toLatin1());
    QElapsedTimer clock;
    clock.start();
    while (calls() == before && clock.elapsed() < 10000)
      QTest::qWait(50);
    return calls() == before + 1;
  }
};

} // namespace
} // namespace calllisttest

#define CALL_PROGRAM(name, engine)                                                                 \
  if ((engine) == calllisttest::PostgreSQL)                                                        \
    SANTRAL_REQUIRE_PG();                                                                          \
  calllisttest::CallProgram name(engine);                                                          \
  QVERIFY2(name.error.isEmpty(), qPrintable(name.error))
