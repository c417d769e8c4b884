#pragma once
// The program in one process: the real start-up of the shared
// module on a seeded program folder (Database.Ini on the file engine, the
// demo seed), the call data module and the main window with its port on one
// end of a socat pseudo-terminal pair; the test writes call lines to the
// other end.

#include "app/dbinit.h"
#include "app/startup.h"
#include "calls/callpathsettings.h"
#include "calls/callview.h"
#include "calls/callviewwidget.h"
#include "calls/exchangeinputs.h"
#include "calls/fdm.h"
#include "calls/fmain.h"
#include "calls/lineintake.h"
#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/passwords.h"
#include "data/services/schema.h"
#include "platform/serial/comport.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// Columns of the demo's layout: 1-4 extension, 6-20 number, 22-29
// duration, 31-35 pulses, 37-40 trunk.
QString callLine(const QString &ichat, const QString &number, int pulses) {
  return ichat.leftJustified(5, ' ') + number.leftJustified(16, ' ') + QStringLiteral("00:02:00 ") +
         QString::number(pulses).rightJustified(5, '0') + QStringLiteral(" T01");
}

// The statements of the demo seed without its comment lines; empty when
// the file is missing.
inline QString demoSeedText() {
  QFile script(QStringLiteral(SANTRAL_SOURCE_DIR "/tools/demo-seed.sql"));
  if (!script.open(QIODevice::ReadOnly))
    return {};
  QString text;
  for (const QString &line : QString::fromUtf8(script.readAll()).split('\n'))
    if (!line.trimmed().startsWith("--"))
      text += line + '\n';
  return text;
}

// A socat pseudo-terminal pair: the program's end and the exchange's end.
// Both ends are symbolic links to /dev/pts nodes; a link that outlived its
// pair names a terminal number the system hands out again, to any other
// pair, so links are removed with their pair and never reused.
struct PtyPair {
  QProcess socat;
  QString programEnd, exchangeEnd;
  explicit PtyPair(const QString &folder)
      : programEnd(folder + "/ttySANTRAL"), exchangeEnd(folder + "/ttyEXCHANGE") {
    removeLinks(); // existing links below then are this pair's own
    socat.start("socat",
                {"pty,raw,echo=0,link=" + programEnd, "pty,raw,echo=0,link=" + exchangeEnd});
    socat.waitForStarted();
    for (int i = 0; i < 100 && !(QFile::exists(programEnd) && QFile::exists(exchangeEnd)); ++i)
      QTest::qWait(50);
  }
  ~PtyPair() {
    closeFarEnd();
    socat.terminate();
    socat.waitForFinished(3000);
  }
  bool ok() const { return QFile::exists(programEnd) && QFile::exists(exchangeEnd); }
  // The cable pulled: socat gone at once (no clean-up of its own) and the
  // program's device with it, as a USB adapter's node goes when unplugged.
  void pull() {
    socat.kill();
    socat.waitForFinished(5000);
    removeLinks();
  }
  void removeLinks() const {
    QFile::remove(programEnd);
    QFile::remove(exchangeEnd);
  }
  void write(const QByteArray &bytes) {
    QFile far(exchangeEnd);
    QVERIFY(far.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(far.write(bytes), bytes.size());
  }
  // What the program sent to the exchange's end within waitMs (the end is
  // opened on the first call; bytes sent before that are lost).
  QByteArray readSent(int waitMs) {
    if (farFd_ < 0)
      farFd_ = ::open(QFile::encodeName(exchangeEnd).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    do {
      QCoreApplication::processEvents();
      char buffer[256];
      const ssize_t n = farFd_ >= 0 ? ::read(farFd_, buffer, sizeof buffer) : -1;
      if (n > 0)
        bytes.append(buffer, n);
      else
        QTest::qWait(20);
    } while (clock.elapsed() < waitMs);
    return bytes;
  }
  void closeFarEnd() {
    if (farFd_ >= 0)
      ::close(farFd_);
    farFd_ = -1;
  }

private:
  int farFd_ = -1;
};

// A port free on the loopback interface.
inline quint16 freeLocalPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// One request to the check socket on the loopback interface; the answer
// received within a few seconds ("no connection" when none was made).
inline QByteArray askCheckSocket(quint16 port, const QByteArray &request) {
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, port);
  if (!client.waitForConnected(5000))
    return QByteArray("no connection");
  client.write(request);
  QByteArray answer;
  for (int i = 0; i < 100 && answer.size() < 2 && client.state() == QAbstractSocket::ConnectedState;
       ++i) {
    client.waitForReadyRead(50);
    QCoreApplication::processEvents();
    answer += client.readAll();
  }
  return answer + client.readAll();
}

// Answers one prompt by a function (a settings dialog that changes settings).
class FunctionResponder : public vcl::PromptResponder {
public:
  std::function<vcl::PromptReply(const vcl::PromptRequest &)> fn;
  QList<vcl::PromptRequest> seen;
  explicit FunctionResponder(decltype(fn) f)
      : fn(std::move(f)), previous_(vcl::setPromptResponder(this)) {}
  ~FunctionResponder() override { vcl::setPromptResponder(previous_); }
  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    seen << request;
    return fn(request);
  }

private:
  vcl::PromptResponder *previous_;
};

// The program folder with its seeded database, and the program's objects.
struct Program {
  testsupport::TempProgramFolder folder;
  std::unique_ptr<PtyPair> pty;
  std::unique_ptr<startup::Program> program;
  TFSDM *module = nullptr;
  TFDM *fdm = nullptr;
  TFMain *window = nullptr;
  QString error;

  // Makes the folder: the company database from the script, the demo seed,
  // Database.Ini on the file engine, the port setting on the pty pair.
  Program() {
    startup::SetProgramNames();
    data::UserLevel = 0;
    QDir(folder.path()).mkpath("DB");
    const QString file = folder.filePath("DB/KORVANE.MDB");
    QString log;
    QTextStream out(&log), err(&log);
    if (!dbinit::createFileDatabase(file, dbinit::builtInScript(), out, err)) {
      error = log;
      return;
    }
    if (!seed(file))
      return;
    startup::RegisterProgram();
    QFile ini(folder.filePath("Database.Ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\KORVANE.MDB\n");
    ini.close();
    pty = std::make_unique<PtyPair>(folder.path());
    if (!pty->ok())
      error = "socat made no pseudo-terminal pair";
  }
  ~Program() {
    program.reset();
    calls::ClearCallPathState();
    calls::CallPath = calls::CallPathSettings{};
    data::setCommandLineParameters(std::nullopt);
  }

  bool seed(const QString &file) {
    const QString text = demoSeedText();
    if (text.isEmpty()) {
      error = "no demo seed";
      return false;
    }
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
      db.setDatabaseName(file);
      db.open();
      for (const QString &statement : text.split(";\n", Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty())
          continue;
        QSqlQuery q(db);
        if (!q.exec(statement)) {
          error = q.lastError().text() + ": " + statement;
          break;
        }
      }
      db.close();
    }
    QSqlDatabase::removeDatabase("seed");
    return error.isEmpty();
  }

  // The program's start-up with the port on the pty pair; the window is not shown.
  void create() {
    data::setCommandLineParameters(QStringList{});
    program = std::make_unique<startup::Program>();
    QVERIFY(!program->createSharedModule());
    module = program->module();
    data::WriteConfig(QStringLiteral("İletişim"), QStringLiteral("Port"), pty->programEnd);
    program->createCallData();
    fdm = program->callData();
    recreateWindow();
  }
  // A new main window in place of the one there is (a restart of the window).
  void recreateWindow() {
    program->createMainWindow();
    window = program->window();
  }
  void set(const QString &section, const QString &key, const QString &value) {
    data::WriteConfig(section, key, value);
  }
  // A statement on the database file before the program opens it.
  bool raw(const QString &sql) {
    bool ok = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
      db.setDatabaseName(folder.filePath("DB/KORVANE.MDB"));
      ok = db.open() && QSqlQuery(db).exec(sql);
      db.close();
    }
    QSqlDatabase::removeDatabase("raw");
    return ok;
  }
  QVariant value(const QString &sql) {
    QSqlQuery q = module->DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  QStringList actionLines(const QString &name) const { return folder.actionLines(name); }
  QStringList viewLines() const { return window->Intake->view()->lines(); }
};

#define PROGRAM(name)                                                                              \
  Program name;                                                                                    \
  QVERIFY2(name.error.isEmpty(), qPrintable(name.error))

} // namespace
