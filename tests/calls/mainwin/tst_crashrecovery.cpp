// The running program loses no call: killed (SIGKILL) while a burst of
// numbered calls from its port, a Telesis backlog or a Karel log is being
// stored, and started again; and the port's cable pulled and put back.
// Every sent line is stored once, in order, and every call of the guest's
// room has one folio line.

#include "calls/intakejournal.h"
#include "calls/seriallink.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "programfixture.h"
#include "tests/support/moduledb.h"

#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The guest's extension (room 101) and one whose room has no guest.
const QString guestExtension = QStringLiteral("101");
const QString otherExtension = QStringLiteral("102");

QString numberOf(int i) { return QStringLiteral("0212%1").arg(i, 7, 10, QChar('0')); }
QString numberedLine(int i) {
  return callLine(i % 3 == 0 ? guestExtension : otherExtension, numberOf(i), 4);
}
QStringList numbers(int from, int to) {
  QStringList list;
  for (int i = from; i <= to; ++i)
    list << numberOf(i);
  return list;
}

enum class Input { Port, Telesis, KarelLog, KarelLogKeptOpen };

// How long the program may take to get somewhere: a restarted program stores
// the journal's backlog before it reports its start-up, which on two busy
// cores under the sanitizers takes minutes. Every wait ends as soon as its
// event is there.
constexpr int SlowMs = 240000;

// A statement on an SQLite file of another program (the Telesis database).
bool execOnFile(const QString &file, const QString &sql) {
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other-program");
    db.setDatabaseName(file);
    ok = db.open() && QSqlQuery(db).exec(sql);
    db.close();
  }
  QSqlDatabase::removeDatabase("other-program");
  return ok;
}

void setProgramGlobals() {
  data::ModuleNo = 4;
  data::ProgName = "SANTRAL";
  data::ProgramFamily = "Hotel";
  data::UserLevel = 0;
}

// The program as a child process: the shared module on the database of
// SANTRAL_CRASH_DB, the call data module and the main window's start-up;
// then its event loop until it is killed.
int programChild() {
  setProgramGlobals();
  data::SqlServerMode = qEnvironmentVariable("SANTRAL_CRASH_ENGINE") == QLatin1String("1");
  data::setCommandLineParameters(QStringList{});
  TFSDM module;
  module.DB->setConnectionString(qEnvironmentVariable("SANTRAL_CRASH_DB"));
  module.DB->open();
  data::CacheClear();
  TFDM fdm;
  TFMain window;
  window.FormShow();
  if (!window.StartUpComplete())
    return 3;
  std::printf("ready\n");
  std::fflush(stdout);
  return QApplication::exec();
}

// The company database with the demo's hotel rows and the call path's
// settings, the port on a socat pair, and the program run as a child.
struct CrashFixture : testsupport::ModuleDb {
  std::unique_ptr<PtyPair> pty;
  QProcess child;
  QString error;

  Input input = Input::Port;

  explicit CrashFixture(int engineRow) : ModuleDb(engineRow) {
    setProgramGlobals();
    if (!open())
      return;
    const QDate today = QDate::currentDate();
    exec("INSERT INTO DEPART (KODU, ADI, STDGELIRGRUBU) VALUES ('TEL', 'Telefon', 'TELG')");
    for (const QString &ext : {guestExtension, otherExtension}) {
      exec("INSERT INTO ICHAT (KODU, YERI) VALUES ('" + ext + "', '" + ext + "')");
      exec("INSERT INTO ODALAR (ODANO, DURUM) VALUES ('" + ext + "', 'TEMIZ')");
    }
    exec("INSERT INTO RES (KNO, DURUM, ODANO, MADI1, CITARIHI, COUTTARIHI, KONAKLAMA, KISI, "
         "FOLYOIND) VALUES (1, 'I', '" +
         guestExtension + "', 'Ayşe Demir', " + data::SqlDate(today.addDays(-1)) + ", " +
         data::SqlDate(today.addDays(3)) + ", 'SATIS', 1, 0)");
    exec("UPDATE KNO SET SONNO = 2");
    set("Genel", "Telefon Departman", "TEL");
    set("Genel", "Kontür ücreti", "250000");
    set("Genel", "Satır Sonu", "CR");
    set("İletişim", "Hız", "9600");
    const QList<std::tuple<const char *, int, int>> columns{{"ICHAT", 1, 4},
                                                            {"ARANANNO", 6, 20},
                                                            {"SURE", 22, 29},
                                                            {"KONTUR", 31, 35},
                                                            {"NOTE", 37, 40}};
    for (const auto &[field, first, last] : columns) {
      set("SANTRAL ALANLAR", QString(field) + " Bas Kolon No", QString::number(first));
      set("SANTRAL ALANLAR", QString(field) + " Bitis Kolon No", QString::number(last));
    }
    pty = std::make_unique<PtyPair>(folder.path());
    if (!pty->ok())
      error = "socat made no pseudo-terminal pair";
    set("İletişim", "Port", pty->programEnd);
  }
  ~CrashFixture() { killChild(); }

  void setColumns(const QList<std::tuple<const char *, int, int>> &columns) {
    for (const auto &[field, first, last] : columns) {
      set("SANTRAL ALANLAR", QString(field) + " Bas Kolon No", QString::number(first));
      set("SANTRAL ALANLAR", QString(field) + " Bitis Kolon No", QString::number(last));
    }
  }
  QString telesisFile() const { return folder.filePath("telesis.db"); }
  QString karelLog() const { return folder.filePath("ds200_korvane.log"); }
  // The program reads that input, polled every second.
  void use(Input in) {
    input = in;
    if (input == Input::Telesis) {
      execOnFile(telesisFile(),
                 "CREATE TABLE CDATA (cport TEXT, xdata TEXT, duration TEXT, rpuls TEXT)");
      set("Telesis", "ComPort Yerine Telesis MDB den Oku", "1");
      set("Telesis", "MDB Connection String ",
          "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + telesisFile());
      set("Telesis", "Okuma Sıklıgı (sn)", "1");
      // The six 15-character fields of a Telesis view line.
      setColumns({{"ICHAT", 31, 45},
                  {"ARANANNO", 46, 60},
                  {"SURE", 61, 75},
                  {"KONTUR", 76, 90},
                  {"NOTE", 0, 0}});
    } else if (input != Input::Port) {
      set("Karel", "Korvane Karelden Oku", "1");
      set("Karel", "Karelin Yazdığı Log Dosyası Adı", karelLog());
      set("Karel", "Karelden Okunan Temp Dosyası Adı", folder.filePath("SntTemp.Tmp"));
      set("Karel", "Karelden Okuma Sıklıgı (sn)", "1");
    }
  }

  // Starts the program; false when it did not report its start-up.
  bool startChild() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SANTRAL_CRASH_DB", company.connectionString());
    env.insert("SANTRAL_CRASH_ENGINE", serverEngine() ? "1" : "0");
    env.insert("SANTRAL_UNATTENDED", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--program-child"});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < SlowMs && !child.readAllStandardOutput().contains("ready")) {
      if (child.state() == QProcess::NotRunning) {
        qWarning("the program ended before its start-up was complete: status %d", child.exitCode());
        return false;
      }
      child.waitForReadyRead(200);
    }
    return clock.elapsed() < SlowMs;
  }
  void killChild() {
    if (child.state() == QProcess::NotRunning)
      return;
    child.kill(); // SIGKILL: no clean-up of any kind
    child.waitForFinished(10000);
  }

  QString journalPath() const {
    return folder.filePath("SANTRAL/" + calls::IntakeJournal::fileName(QDate::currentDate()));
  }
  // Waits until the journal holds size bytes: all that was sent reached the program.
  bool waitForJournal(qint64 size, int ms = SlowMs) {
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo(journalPath()).size() < size && clock.elapsed() < ms)
      QTest::qSleep(2);
    return QFileInfo(journalPath()).size() == size;
  }
  int storedCount() { return value("SELECT COUNT(*) FROM SANTRAL").toInt(); }
  // Waits until some calls are stored (the program is at work on them).
  bool waitForStored(int atLeast, int ms = SlowMs) {
    QElapsedTimer clock;
    clock.start();
    while (storedCount() < atLeast && clock.elapsed() < ms)
      QTest::qSleep(2);
    return storedCount() >= atLeast;
  }
  QStringList storedNumbers(const QString &where = {}) {
    QStringList list;
    QSqlQuery q = module.DB->exec("SELECT ARANANNO FROM SANTRAL" + where + " ORDER BY [NO]");
    while (q.next())
      list << q.value(0).toString();
    return list;
  }
  // The dialled number of each folio line of a call (the text before its first blank).
  QStringList folioNumbers() {
    QStringList list;
    QSqlQuery q = module.DB->exec("SELECT NOTE FROM FOLYOISL WHERE DEPT='TEL'");
    while (q.next())
      list << q.value(0).toString().section(' ', 0, 0);
    list.sort();
    return list;
  }
};

// Every sent call stored once, in order; one folio line per call of the guest.
void verifyStoredOnce(CrashFixture &f, int total) {
  QCOMPARE(f.storedNumbers(), numbers(1, total));
  QStringList guestCalls = f.storedNumbers(" WHERE ICHAT='" + guestExtension + "'");
  QCOMPARE(guestCalls.size(), total / 3);
  guestCalls.sort();
  QCOMPARE(f.folioNumbers(), guestCalls);
  QCOMPARE(f.value("SELECT COUNT(*) FROM SANTRAL WHERE ICHAT='" + guestExtension +
                   "' AND (AKTARILDI IS NULL OR AKTARILDI=0)")
               .toInt(),
           0);
}

} // namespace

class TestCrashRecovery : public QObject {
  Q_OBJECT
private slots:
  void killedInAPortBurstThenRestarted_data();
  void killedInAPortBurstThenRestarted();
  void killedWhileABacklogIsStored_data();
  void killedWhileABacklogIsStored();
  void killedWhileAnOpenKarelLogGrows();
  void cablePulledAndPutBack();
};

void TestCrashRecovery::killedInAPortBurstThenRestarted_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// Two kills: one with the burst's first half in and a line half received,
// one right after the rest arrived; each time lines were still being stored.
void TestCrashRecovery::killedInAPortBurstThenRestarted() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(CrashFixture, f, engine);
  QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
  constexpr int total = 3000, half = 1500;
  QByteArray first, second;
  for (int i = 1; i <= total; ++i)
    (i <= half ? first : second) += (numberedLine(i) + '\r').toLatin1();
  const QByteArray cutLine = (numberedLine(half + 1) + '\r').toLatin1();
  first += cutLine.left(17);
  second.remove(0, 17);

  QVERIFY(f.startChild());
  f.pty->write(first);
  QVERIFY(f.waitForJournal(first.size()));
  f.killChild();
  const int storedAtFirstKill = f.storedCount();

  QVERIFY(f.startChild());
  f.pty->write(second);
  QVERIFY(f.waitForJournal(first.size() + second.size()));
  f.killChild();
  const int storedAtSecondKill = f.storedCount();
  qInfo("stored when killed: %d of %d, %d of %d", storedAtFirstKill, half, storedAtSecondKill,
        total);
  QVERIFY(storedAtFirstKill < half || storedAtSecondKill < total);

  QVERIFY(f.startChild());
  QTRY_COMPARE_WITH_TIMEOUT(f.storedCount(), total, SlowMs);
  QTest::qWait(500); // nothing further arrives
  verifyStoredOnce(f, total);
}

void TestCrashRecovery::killedWhileABacklogIsStored_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<int>("input");
  for (const auto &[name, input] :
       {std::pair{"Telesis", Input::Telesis}, std::pair{"Karel log", Input::KarelLog}}) {
    QTest::addRow("%s, sqlite", name) << int(testsupport::CompanyDb::Engine::SQLite) << int(input);
    if (!testsupport::pgConnInfo().isEmpty())
      QTest::addRow("%s, postgresql", name)
          << int(testsupport::CompanyDb::Engine::PostgreSQL) << int(input);
  }
}

// 4,000 calls waiting in the Telesis table or the Karel log when the program
// polls: killed once the first of them are stored, then started again.
void TestCrashRecovery::killedWhileABacklogIsStored() {
  QFETCH(int, engine);
  QFETCH(int, input);
  SANTRAL_MODULE_DB(CrashFixture, f, engine);
  QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
  f.use(Input(input));
  constexpr int total = 3999; // a third of them the guest's
  if (f.input == Input::Telesis) {
    QString values;
    for (int i = 1; i <= total; ++i)
      values += QString(values.isEmpty() ? "" : ",") + "('" +
                (i % 3 == 0 ? guestExtension : otherExtension) + "','" + numberOf(i) +
                "','00:02:00','4')";
    QVERIFY(execOnFile(f.telesisFile(), "INSERT INTO CDATA VALUES " + values));
  } else {
    QFile log(f.karelLog());
    QVERIFY(log.open(QIODevice::WriteOnly));
    for (int i = 1; i <= total; ++i)
      log.write((numberedLine(i) + "\r\n").toLatin1());
  }
  QVERIFY(f.startChild());
  QVERIFY(f.waitForStored(1));
  f.killChild();
  const int storedAtKill = f.storedCount();
  qInfo("stored when killed: %d of %d", storedAtKill, total);
  QVERIFY(storedAtKill < total);
  QVERIFY(f.startChild());
  QTRY_COMPARE_WITH_TIMEOUT(f.storedCount(), total, SlowMs);
  QTest::qWait(2500); // two more polls find nothing new
  verifyStoredOnce(f, total);
  if (f.input == Input::Telesis)
    QVERIFY(execOnFile(f.telesisFile(), "SELECT 1")); // the table is still readable
}

// A Karel reader that keeps its log open and writes it record by record, a
// record now and then in two halves; the program is killed meanwhile.
void TestCrashRecovery::killedWhileAnOpenKarelLogGrows() {
  SANTRAL_MODULE_DB(CrashFixture, f, int(testsupport::CompanyDb::Engine::SQLite));
  QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
  f.use(Input::KarelLogKeptOpen);
  constexpr int total = 300;
  QByteArray text;
  for (int i = 1; i <= total; ++i)
    text += (numberedLine(i) + "\r\n").toLatin1();
  QFile log(f.karelLog());
  QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  QVERIFY(f.startChild());
  constexpr int pieces = 40;
  const qsizetype piece = text.size() / pieces + 7; // most pieces end inside a record
  for (int k = 0; k * piece < text.size(); ++k) {
    QCOMPARE(log.write(text.mid(k * piece, piece)), qMin(piece, text.size() - k * piece));
    QTest::qSleep(100);
    if (k == pieces / 3)
      f.killChild();
    if (k == pieces / 2)
      QVERIFY(f.startChild());
  }
  QTRY_COMPARE_WITH_TIMEOUT(f.storedCount(), total, SlowMs);
  QTest::qWait(2500);
  verifyStoredOnce(f, total);
  QVERIFY(QFile::exists(f.karelLog()));
}

// The port vanishes for three seconds: it is opened again, the user is
// told, and the calls sent before and after are all stored.
void TestCrashRecovery::cablePulledAndPutBack() {
  PROGRAM(p);
  p.create();
  p.window->FormShow();
  QVERIFY(p.window->StartUpComplete());
  QVERIFY(p.window->ComPort->connected());
  QByteArray before;
  for (int i = 1; i <= 5; ++i)
    before += (numberedLine(i) + '\r').toLatin1();
  p.pty->write(before);
  QTRY_COMPARE(p.value("SELECT COUNT(*) FROM SANTRAL").toInt(), 5);

  p.pty->pull();
  QTRY_VERIFY(!p.window->ComPort->connected());
  // Another pair made meanwhile gets the terminal numbers the pulled one had
  // (the lowest free); what it carries never reaches the program.
  QTemporaryDir otherFolder;
  PtyPair other(otherFolder.path());
  QVERIFY(other.ok());
  other.write((numberedLine(99) + '\r').toLatin1());
  QTRY_VERIFY(p.window->Label1->text().contains("degil"));
  // Tried again every two seconds, and the status line says so.
  QTRY_VERIFY_WITH_TIMEOUT(
      data::StatusPanel(p.window->SB, 0)->text().startsWith(calls::PortRetryText), SlowMs);
  QTest::qWait(calls::PortRetryMs + 500);
  QVERIFY(!p.window->ComPort->connected());
  QCOMPARE(p.value("SELECT COUNT(*) FROM SANTRAL").toInt(), 5);
  p.pty = std::make_unique<PtyPair>(p.folder.path()); // and put back
  QVERIFY(p.pty->ok());
  QTRY_VERIFY_WITH_TIMEOUT(p.window->ComPort->connected(), SlowMs);
  QCOMPARE(p.window->Label1->text(), QStringLiteral("Iletisim baglanti noktasi açildi"));
  QByteArray after;
  for (int i = 6; i <= 15; ++i)
    after += (numberedLine(i) + '\r').toLatin1();
  p.pty->write(after);
  QTRY_COMPARE(p.value("SELECT COUNT(*) FROM SANTRAL").toInt(), 15);
  QStringList stored;
  QSqlQuery q = p.module->DB->exec("SELECT ARANANNO FROM SANTRAL ORDER BY [NO]");
  while (q.next())
    stored << q.value(0).toString();
  QCOMPARE(stored, numbers(1, 15));
  const QStringList log = p.actionLines(calls::CallPathLogFile);
  QVERIFY2(!log.filter("Okumada hata").isEmpty() && log.contains("Port yeniden açıldı"),
           qPrintable(log.join('\n')));
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--program-child") == 0)
    return programChild();
  TestCrashRecovery tc;
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_crashrecovery.moc"
