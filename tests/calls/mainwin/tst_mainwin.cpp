// The main window end to end: start-up, closing, service functions.

#include "programfixture.h"

#include "data/forms/flogin.h"
#include "data/services/messages.h"
#include "data/services/session.h"
#include "platform/vcl/component.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Drives the call-logging main window, TFMain, end to end through the PROGRAM fixture, one fresh
// fixture per test slot. A slot creates the window, seeds settings with p.set, then scripts the
// prompts it expects with vcl::ScriptedResponder, or answers them in code with FunctionResponder.
// It then drives FormShow, closing, clicks or actions, and checks the view lines, SANTRAL and
// CONFIG rows, the action log and the state of the port and timers. The fixture has to be created
// before settings are written, and settings written before FormShow reads them. A closing
// verifyDone checks that every scripted prompt was used. Slots ending in _data supply the rows for
// the slot of the same name.
class TestMainWindow : public QObject {
  Q_OBJECT
private slots:
  void startsAndStoresLinesFromThePort();
  void oldListLinesAreNeverStored();
  void badPriceSettingAsksSystemPassword_data();
  void badPriceSettingAsksSystemPassword();
  void closingPassword_data();
  void closingPassword();
  void missingRevenueGroupSkipsTheLaterSteps();
  void inputPath_data();
  void inputPath();
  void missingPortNamedWithReason();
  void aramaKoduColumnAddedOnce();
  void checkSocketAnswers();
  void phoneBookView_data();
  void phoneBookView();
  void servicePassword_data();
  void servicePassword();
  void toolBarClickRunsTheIntakeOnly();
  void altZeroChangesOnlyTheCaption();
  void programEndClosesAtOnce_data();
  void programEndClosesAtOnce();
  void consoleIndicatorAndSize();
  void reportDesignerEntry_data();
  void reportDesignerEntry();
};

// Normal start-up over the pseudo-terminal pair: header lines, action log, title, config flags,
// then two records written to the port and followed into the database.
void TestMainWindow::startsAndStoresLinesFromThePort() {
  PROGRAM(p);
  vcl::ScriptedResponder prompts; // any prompt fails the test
  // The responder exists before create, so prompts raised while the window is built are checked
  // too.
  p.create();
  p.window->FormShow();
  QVERIFY(p.window->StartUpComplete());

  // The view begins with the defined columns and both rulers.
  const QStringList start = p.viewLines();
  // Three header lines at least: the defined ranges, a tens ruler and a units ruler, each behind
  // the ">>>" prefix.
  QVERIFY(start.size() >= 3);
  // The ranges give the fixed columns of a record: ICHAT 1-4, the dialled number 6-20, duration
  // 22-29, KONTUR 31-35, NOTE 37-40.
  QCOMPARE(start[0], QStringLiteral(">>> TANIMLI ARALIKLAR   ICHAT :1-4   ARANANNO :6-20   "
                                    "KONTUR :31-35   NOTE :37-40   SURE :22-29"));
  QCOMPARE(start[1],
           QStringLiteral(">>>         1         2         3         4         5         "
                          "6         7         8         9        10        11        12"));
  // Units ruler: "1234567890" repeated 13 times is 130 columns, matching the tens ruler's marks up
  // to 12 at column 120.
  QCOMPARE(start[2], ">>>" + QStringLiteral("1234567890").repeated(13));
  QCOMPARE(p.actionLines("SANTRAL.ACT"), QStringList{": SANTRALI AçTı"});
  QCOMPARE(p.window->windowTitle(), QStringLiteral("(Vadodezi4 Santral Sistemi) "));
  // Start-up records in config that the ARAMAKODU column exists; aramaKoduColumnAddedOnce covers
  // the case where it has to be added.
  QCOMPARE(data::ReadConfig("Santral", "ARAMAKODU Field Eklendi", "0"), QStringLiteral("1"));
  QCOMPARE(calls::CallPath.PhoneRevenueGroup, QStringLiteral("TELG")); // from DEPART

  // The port is open on the pair, with the settings of the seed.
  QVERIFY(p.window->ComPort->connected());
  QCOMPARE(p.window->ComPort->baudRate(), 9600);
  QCOMPARE(p.window->Label1->text(), QStringLiteral("Iletisim baglanti noktasi açildi"));

  // Two records from the exchange: stored, priced, marked, the room's call posted.
  p.pty->write((callLine("101", "02124441122", 4) + '\r' + callLine("102", "05321234567", 2) + '\r')
                   .toLatin1());
  // Data reaches the program through the event loop, so the count is polled for up to 10000 ms
  // rather than read at once.
  QTRY_COMPARE_WITH_TIMEOUT(p.value("SELECT COUNT(*) FROM SANTRAL").toInt(), 2, 10000);
  // Only the first record's price is pinned; it follows from the seed's price setting.
  QCOMPARE(p.value("SELECT FIYAT FROM SANTRAL WHERE ICHAT='101'").toDouble(), 1.0);
  // Exactly one folio transaction row for folio 1 after two records.
  QCOMPARE(p.value("SELECT COUNT(*) FROM FOLYOISL WHERE FOLYONO=1").toInt(), 1);
  // The view may trail the database, so this is polled too; the newest line is the 102 record
  // behind the prefix.
  QTRY_VERIFY(p.viewLines().last().startsWith(">>>102  05321234567"));
  QVERIFY(prompts.verifyDone());
}

// Lines loaded from an old list file are shown as already processed and are never written to
// SANTRAL.
void TestMainWindow::oldListLinesAreNeverStored() {
  PROGRAM(p);
  vcl::ScriptedResponder prompts;
  p.create();
  p.window->FormShow();
  const QString old = p.folder.filePath("old.snt");
  QFile file(old);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // A "[Liste]" section with one timestamped entry whose value is a call line, ended by CRLF.
  file.write(("[Liste]\r\n01.03.2026 10:00:00 (22)=" + callLine("101", "02124441122", 4) + "\r\n")
                 .toUtf8());
  file.close();
  p.window->LoadOldList(old);
  // Two view lines, and the loop below requires each to start with ProcessedMark.
  QCOMPARE(p.viewLines().size(), 2);
  for (const QString &line : p.viewLines())
    QVERIFY2(line.startsWith(calls::ProcessedMark), qPrintable(line));
  // Running the receive handler by hand after the load must leave SANTRAL empty.
  p.window->ComPortRxFlag();
  QCOMPARE(p.value("SELECT COUNT(*) FROM SANTRAL").toInt(), 0);
  QVERIFY(prompts.verifyDone());
}

void TestMainWindow::badPriceSettingAsksSystemPassword_data() {
  QTest::addColumn<bool>("accepted");
  QTest::newRow("refused") << false;
  QTest::newRow("accepted, the dialog mends the price") << true;
}

// A unit price that cannot be parsed makes start-up ask the system password; a refused entry stops
// start-up, and an accepted one opens the settings dialog, after which start-up goes on.
void TestMainWindow::badPriceSettingAsksSystemPassword() {
  QFETCH(bool, accepted);
  PROGRAM(p);
  {
    // The setup must raise no prompt; verifyDone inside the block checks that before the real
    // responder takes over.
    vcl::ScriptedResponder quiet;
    p.create();
    // "elli" is text, not a number, so the price setting is invalid.
    p.set("Genel", "Kontür ücreti", "elli");
    p.set("Sistem", "Sistem Şifresi", data::HashPassword("4321"));
    QVERIFY(quiet.verifyDone());
  }
  // Every prompt goes through the lambda and is recorded in seen. The password answer depends on
  // the row, and the TFAyar dialog writes a valid price before it returns OK.
  FunctionResponder prompts([&](const vcl::PromptRequest &r) -> vcl::PromptReply {
    if (r.kind == vcl::PromptKind::Password)
      return {vcl::mrOk, accepted ? "4321" : "1"};
    if (r.dialogClass == "TFAyar") {
      // The test expects 20000 to take effect as UnitPrice 0.02 below, that is 20000 divided by
      // one million.
      data::WriteConfig("Genel", "Kontür ücreti", "20000");
      return {vcl::mrOk, {}};
    }
    return {vcl::mrOk, {}};
  });
  p.window->FormShow();

  QVERIFY(!prompts.seen.isEmpty());
  QCOMPARE(prompts.seen[0].kind, vcl::PromptKind::Password);
  if (!accepted) {
    // Refused: exactly the password prompt and then the no-permission message. Nothing after it
    // runs: the input path is not ready, the view is empty, the port is closed and nothing is
    // logged.
    QCOMPARE(prompts.seen.size(), 2);
    QCOMPARE(prompts.seen[1].text, data::NoPermissionText);
    QVERIFY(!p.window->InputPathReady());
    QVERIFY(p.viewLines().isEmpty());
    QVERIFY(!p.window->ComPort->connected());
    QVERIFY(p.actionLines("SANTRAL.ACT").isEmpty());
    // Closed then: the stored settings stay, none of the placed values
    // (COM1, 2400) is written over them.
    auto stored = [&](const char *key) {
      // Reads the raw stored value of a key in the İletişim section, bypassing ReadConfig.
      return p
          .value(QString("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'İletişim' AND "
                         "KEYNAME = '") +
                 key + "'")
          .toString();
    };
    QCOMPARE(stored("Port"), p.pty->programEnd);
    QCOMPARE(stored("Hız"), QStringLiteral("9600"));
    {
      // Closing the half-started window still asks the closing password, where an empty entry
      // matches the empty stored one, and then warns that calls will not be saved.
      vcl::ScriptedResponder closing;
      closing.expectPassword("", "Kapatma Şifresini Giriniz");
      closing.expectMessage(vcl::mrOk, "Görüşmeler kaydedilmeyecek");
      p.window->close();
      QVERIFY(closing.verifyDone());
    }
    QVERIFY(!p.window->isVisible());
    QCOMPARE(stored("Port"), p.pty->programEnd);
    QCOMPARE(stored("Hız"), QStringLiteral("9600"));
    return;
  }
  // Accepted: the password, then the TFAyar dialog, and no further prompt.
  QCOMPARE(prompts.seen.size(), 2);
  QCOMPARE(prompts.seen[1].dialogClass, QStringLiteral("TFAyar"));
  // Applied again after the dialog: the mended price counts now.
  QCOMPARE(calls::CallPath.UnitPrice, 0.02);
  // Start-up runs to the end once the mended price is applied.
  QVERIFY(p.window->StartUpComplete());
  QVERIFY(p.window->ComPort->connected());
}

void TestMainWindow::closingPassword_data() {
  QTest::addColumn<QString>("stored"); // "#x": the hash of x
  QTest::addColumn<int>("promptResult");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<int>("confirmResult"); // 0: no question expected
  QTest::addColumn<bool>("closes");
  // Each row gives the stored password, the prompt's result and entry, the expected answer to the
  // closing question, and whether the window closes.
  QTest::newRow("empty password, empty entry")
      << "" << int(vcl::mrOk) << "" << int(vcl::mrOk) << true;
  // An entry against an empty stored password is refused, so no question follows.
  QTest::newRow("empty password, an entry") << "" << int(vcl::mrOk) << "x" << 0 << false;
  QTest::newRow("hash, right entry")
      << "#1234" << int(vcl::mrOk) << "1234" << int(vcl::mrOk) << true;
  QTest::newRow("hash, wrong entry") << "#1234" << int(vcl::mrOk) << "12345" << 0 << false;
  // A plain stored value accepts the same plain entry; closingPassword then requires it to be
  // stored as a hash.
  QTest::newRow("plain, right entry")
      << "1234" << int(vcl::mrOk) << "1234" << int(vcl::mrOk) << true;
  // Cancelling the password prompt ends the close without the question.
  QTest::newRow("prompt cancelled") << "" << int(vcl::mrCancel) << "" << 0 << false;
  // Answering the question with mrCancel keeps the window open.
  QTest::newRow("question answered no")
      << "" << int(vcl::mrOk) << "" << int(vcl::mrCancel) << false;
}

// The closing password check in FormCloseQuery, row by row, with the action log entry and the
// stored form of the password after the close.
void TestMainWindow::closingPassword() {
  QFETCH(QString, stored);
  QFETCH(int, promptResult);
  QFETCH(QString, entry);
  QFETCH(int, confirmResult);
  QFETCH(bool, closes);
  PROGRAM(p);
  {
    vcl::ScriptedResponder quiet;
    p.create();
    // A leading '#' stores the hash of the rest, so "#1234" stores HashPassword("1234"); any other
    // value is stored as written.
    p.set("Yetkilendirme", "Kapatma Şifresi",
          stored.startsWith('#') ? data::HashPassword(stored.mid(1)) : stored);
  }
  vcl::ScriptedResponder prompts;
  prompts.expect(vcl::PromptKind::Password, promptResult, "Kapatma Şifresini Giriniz", entry);
  // The question is scripted only when the row expects it, so an unexpected question fails
  // verifyDone.
  if (confirmResult)
    prompts.expectMessage(confirmResult, "Görüşmeler kaydedilmeyecek. Kapatmak istiyor musunuz ?");
  QCOMPARE(p.window->FormCloseQuery(), closes);
  QVERIFY(prompts.verifyDone());
  // The closing line appears in SANTRAL.ACT exactly when the window closes.
  QCOMPARE(p.actionLines("SANTRAL.ACT").contains(": SANTRAL PROGRAMINI KAPATTı"), closes);
  const QString now = data::ReadConfig("Yetkilendirme", "Kapatma Şifresi", "");
  // For the plain row this requires the plain value to have been replaced by its hash during the
  // close.
  if (closes && !stored.isEmpty())
    QVERIFY2(data::IsPasswordHash(now), "the stored password is kept as a hash");
}

// Without a standard revenue group, FormShow throws after the input path is set up, and the steps
// after it do not run.
void TestMainWindow::missingRevenueGroupSkipsTheLaterSteps() {
  PROGRAM(p);
  {
    vcl::ScriptedResponder quiet;
    p.create();
    // Clears the revenue group that start-up reads from DEPART (TELG in the first test).
    p.module->DB->exec("UPDATE DEPART SET STDGELIRGRUBU=NULL");
    // Turns on the periodic port open and close, so the test can show that its timer stays off.
    p.set("Kontrol", "Belli Aralikta COM AcKapa Aktif", "1");
  }
  // The throw leaves the port open and the three header lines in place, but StartUpComplete false
  // and TComportAcKapa inactive.
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, p.window->FormShow());
  QVERIFY(p.window->InputPathReady());
  QVERIFY(!p.window->StartUpComplete());
  QVERIFY(p.window->ComPort->connected()); // calls are still received
  QVERIFY(!p.window->TComportAcKapa->isActive());
  QCOMPARE(p.viewLines().size(), 3);
}

void TestMainWindow::inputPath_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<bool>("portOpen");
  QTest::addColumn<int>("karelMs"); // 0: TKarel off
  QTest::addColumn<int>("telesisMs");
  QTest::addColumn<QString>("firstLine");
  // Serial mode: the port opens, both timers stay off, and the view starts with the range line.
  QTest::newRow("serial") << "serial" << true << 0 << 0 << ">>> TANIMLI ARALIKLAR";
  // The interval "beş" is text, not a number, yet TKarel runs every 5000 ms. Nothing is written to
  // the view.
  QTest::newRow("Karel handshake, a tick that is no number")
      << "handshake" << true << 5000 << 0 << "";
  // File mode: the port stays closed, TKarel runs every 7 s (7000 ms), and the view starts with
  // the waiting notice.
  QTest::newRow("Karel file") << "karelfile" << false << 7000 << 0
                              << ">>>Korvane Karel Programından Okuyacak... Lütfen Korvane Kareli "
                                 "Açınız";
  // Telesis mode: the port stays closed, and the Telesis timer runs every 3 s (3000 ms).
  QTest::newRow("Telesis") << "telesis" << false << 0 << 3000
                           << ">>>Korvane Telesis Programından Okuyacak... Lütfen Telesis "
                              "Programını Açınız";
}

// Start-up in each input mode: port state, label text, timer intervals, the KNO column, MKarel's
// visibility and the first view line.
void TestMainWindow::inputPath() {
  QFETCH(QString, mode);
  QFETCH(bool, portOpen);
  QFETCH(int, karelMs);
  QFETCH(int, telesisMs);
  QFETCH(QString, firstLine);
  PROGRAM(p);
  const QString telesisFile = p.folder.filePath("telesis.db");
  {
    // Builds a SQLite file with a CDATA table that has no KNO column, so the test can show that
    // start-up adds one.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "telesis");
    db.setDatabaseName(telesisFile);
    QVERIFY(db.open());
    QSqlQuery(db).exec("CREATE TABLE CDATA (cport TEXT, xdata TEXT, duration TEXT, rpuls TEXT)");
    db.close();
  }
  // The connection is removed only after the block has destroyed the QSqlDatabase handle, which Qt
  // needs to remove it without a warning.
  QSqlDatabase::removeDatabase("telesis");
  vcl::ScriptedResponder prompts;
  p.create();
  if (mode == "handshake") {
    p.set("Karel", "Karel Handshake Modu Aktif", "1");
    p.set("Karel", "Karelden Okuma Sıklıgı (sn)", "beş");
  } else if (mode == "karelfile") {
    p.set("Karel", "Korvane Karelden Oku", "1");
    p.set("Karel", "Karelden Okuma Sıklıgı (sn)", "7");
  } else if (mode == "telesis") {
    p.set("Telesis", "ComPort Yerine Telesis MDB den Oku", "1");
    p.set("Telesis", "Okuma Sıklıgı (sn)", "3");
    // The key is written with its trailing space, and Data Source points at the SQLite file built
    // above.
    p.set("Telesis", "MDB Connection String ",
          "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + telesisFile);
  }
  p.window->FormShow();
  QVERIFY(p.window->StartUpComplete());
  QCOMPARE(p.window->ComPort->connected(), portOpen);
  QCOMPARE(p.window->Label1->text(), portOpen
                                         ? QStringLiteral("Iletisim baglanti noktasi açildi")
                                         : QStringLiteral("Iletisim baglanti noktasi açik degil!"));
  // A timer interval is checked only when the row expects the timer to run.
  QCOMPARE(p.window->TKarel->isActive(), karelMs != 0);
  if (karelMs)
    QCOMPARE(p.window->TKarel->interval(), karelMs);
  QCOMPARE(p.window->Telesis->isActive(), telesisMs != 0);
  if (telesisMs) {
    QCOMPARE(p.window->Telesis->interval(), telesisMs);
    // With Telesis on, start-up flags KNO as created and the column can be selected.
    QCOMPARE(data::ReadConfig("Telesis", "Tabloda KNO Olusturuldu", "0"), QStringLiteral("1"));
    QVERIFY(p.window->DBTelesis->exec("SELECT KNO FROM CDATA").isActive());
  }
  QCOMPARE(!p.window->MKarel->isHidden(), mode == "karelfile");
  const QString first = p.viewLines().value(0);
  // value(0) gives an empty string for an empty view, so an empty firstLine requires no view
  // lines; otherwise a prefix match is checked.
  QVERIFY2(firstLine.isEmpty() ? first.isEmpty() : first.startsWith(firstLine), qPrintable(first));
  QVERIFY(prompts.verifyDone());
}

// A port that cannot be opened is named with the system's reason, in the
// program's language (Qt's Turkish texts).
void TestMainWindow::missingPortNamedWithReason() {
  PROGRAM(p);
  vcl::ScriptedResponder prompts;
  p.create();
  // A device path that does not exist, so opening fails with the system's reason.
  p.set("İletişim", "Port", "/dev/ttyUSB9");
  prompts.expectMessage(vcl::mrOk,
                        "Comport Açılamadı : /dev/ttyUSB9 (Böyle bir dosya ya da dizin yok)");
  p.window->FormShow();
  QVERIFY(prompts.verifyDone());
  QVERIFY(!p.window->ComPort->connected());
}

// With the ARAMAKODU column dropped, start-up adds it back and sets the config flag.
void TestMainWindow::aramaKoduColumnAddedOnce() {
  PROGRAM(p);
  // The index on the column is dropped first, before the column itself.
  QVERIFY(p.raw("DROP INDEX IX_SANTRAL_ARAMAKODU"));
  QVERIFY(p.raw("ALTER TABLE SANTRAL DROP COLUMN ARAMAKODU"));
  vcl::ScriptedResponder prompts;
  p.create();
  p.window->FormShow();
  QCOMPARE(data::ReadConfig("Santral", "ARAMAKODU Field Eklendi", "0"), QStringLiteral("1"));
  QVERIFY(p.module->DB->exec("SELECT ARAMAKODU FROM SANTRAL").isActive());
  QVERIFY(prompts.verifyDone());
}

// The check socket answers whether the port is open.
void TestMainWindow::checkSocketAnswers() {
  PROGRAM(p);
  // A free local port, so the listener does not clash with other services.
  const quint16 port = freeLocalPort();
  vcl::ScriptedResponder prompts;
  p.create();
  p.set("Kontrol", "Onburodan kontrol aktif", "1");
  p.set("Kontrol", "Socket Port", QString::number(port));
  p.window->FormShow();
  QVERIFY(p.window->SSocket->isListening());
  auto ask = [port](const QByteArray &request) { return askCheckSocket(port, request); };
  // Only the exact request "OnburoKontrol" gets OK while the port is open; trailing CRLF gets NO,
  // and so does any request once the port is closed.
  QCOMPARE(ask("OnburoKontrol"), QByteArray("OK"));
  QCOMPARE(ask("OnburoKontrol\r\n"), QByteArray("NO"));
  p.window->ComPort->close();
  QCOMPARE(ask("OnburoKontrol"), QByteArray("NO"));
  QVERIFY(prompts.verifyDone());
}

void TestMainWindow::phoneBookView_data() {
  QTest::addColumn<int>("engine");
  // One row per database engine; engine 1 is PostgreSQL below.
  testsupport::addEngineRows();
}

// The view of every phone column, blanks removed, the company for a missing name.
void TestMainWindow::phoneBookView() {
  QFETCH(int, engine);
  const bool pg = engine == 1;
  // Built without PROGRAM: a folder, a company database and a TFSDM module opened directly on it.
  testsupport::TempProgramFolder folder;
  testsupport::CompanyDb company(pg ? testsupport::CompanyDb::Engine::PostgreSQL
                                    : testsupport::CompanyDb::Engine::SQLite);
  QVERIFY2(company.ok(), qPrintable(company.error()));
  // SqlServerMode and ProgName are globals; SqlServerMode is set back to false at the end.
  data::SqlServerMode = pg;
  data::ProgName = "SANTRAL";
  TFSDM module;
  module.DB->setConnectionString(company.connectionString());
  module.DB->open();
  data::CacheClear();
  vcl::ScriptedResponder prompts;
  // Creates the view QFO_REHBER, version "1", from PhoneBookViewSelect.
  data::CreateViewOnce("1", "QFO_REHBER", calls::PhoneBookViewSelect(), true, false);
  // Ali has a business number with spaces and trailing blanks and a mobile "0532 1"; Acme has no
  // name, a home number and an empty vehicle number.
  module.DB->exec("INSERT INTO REHBER (COUNTER,ADISOYADI,ISTEL,CEPTEL) "
                  "VALUES (1,'Ali','0212 444 11 22  ','0532 1')");
  module.DB->exec("INSERT INTO REHBER (COUNTER,FIRMA,EVTEL,ARACTEL) VALUES (2,'Acme','555','')");
  QStringList rows;
  QSqlQuery q = module.DB->exec("SELECT TEL,ADISOYADI FROM QFO_REHBER ORDER BY TEL");
  while (q.next())
    rows << q.value(0).toString() + "=" + q.value(1).toString();
  // Blanks removed: "0212 444 11 22  " gives 02124441122 and "0532 1" gives 05321. Acme's empty
  // vehicle number is a row with an empty TEL, sorted first, and FIRMA fills the missing name.
  QCOMPARE(rows, (QStringList{"=Acme", "02124441122=Ali", "05321=Ali", "555=Acme"}));
  // On PostgreSQL, creating the view is recorded in config under the view's name and version.
  if (pg)
    QCOMPARE(data::ReadConfig("Guncelleme", "QFO_REHBER 1 Olusturuldu", "0"), QStringLiteral("1"));
  QVERIFY(prompts.verifyDone());
  data::SqlServerMode = false;
}

void TestMainWindow::servicePassword_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<bool>("editable");
  // The matching password makes the call view editable; an entry one digit off does not.
  QTest::newRow("the installation's password") << "57391652" << true;
  QTest::newRow("another") << "57391653" << false;
}

// Clicking Panel1 asks the service password and unlocks Gorusmeler only for the right entry.
void TestMainWindow::servicePassword() {
  QFETCH(QString, entry);
  QFETCH(bool, editable);
  PROGRAM(p);
  {
    vcl::ScriptedResponder quiet;
    p.create();
  }
  vcl::ScriptedResponder prompts;
  // The password prompt is titled "gir".
  prompts.expectPassword(entry, "gir");
  p.window->Panel1Click();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(!p.window->Gorusmeler->isReadOnly(), editable);
  // The setting holds a hash, never the password itself.
  const QString stored = data::ReadConfig("Sistem", "Servis Şifresi", "");
  QVERIFY(data::IsPasswordHash(stored));
  // The plain password must not appear inside the stored hash.
  QVERIFY(!stored.contains("57391652"));
}

// A click on the tool bar runs the waiting lines and asks nothing: the top
// panel under the bar never sees it. A click on the panel itself asks the
// service password.
void TestMainWindow::toolBarClickRunsTheIntakeOnly() {
  PROGRAM(p);
  vcl::ScriptedResponder prompts; // any prompt fails the test
  p.create();
  p.window->FormShow();
  QVERIFY(p.window->StartUpComplete());
  // Puts a record into Intake directly, without the port.
  p.window->Intake->appendText(callLine("101", "02124441122", 4) + '\r');
  // Clicks near the right end of the tool bar at half its height, inside the bar and away from its
  // left side.
  QTest::mouseClick(p.window->ToolBar1, Qt::LeftButton, {},
                    QPoint(p.window->ToolBar1->width() - 2, p.window->ToolBar1->height() / 2));
  // The click alone stored the waiting line, and no prompt was raised.
  QCOMPARE(p.value("SELECT COUNT(*) FROM SANTRAL").toInt(), 1);
  QVERIFY(prompts.verifyDone());

  // A click on the panel does ask; the empty entry leaves the view read-only.
  prompts.expectPassword("", "gir");
  QTest::mouseClick(p.window->Panel1, Qt::LeftButton, {}, QPoint(2, 2));
  QVERIFY(prompts.verifyDone());
  QVERIFY(p.window->Gorusmeler->isReadOnly());
}

// Alt+0 changes only the window title: the view lines and the port stay as they were.
void TestMainWindow::altZeroChangesOnlyTheCaption() {
  PROGRAM(p);
  vcl::ScriptedResponder prompts;
  p.create();
  p.window->FormShow();
  const QStringList view = p.viewLines();
  QTest::keyClick(p.window, Qt::Key_0, Qt::AltModifier);
  QCOMPARE(p.window->windowTitle(), QStringLiteral("KORVANE 2000 SANTRAL"));
  QCOMPARE(p.viewLines(), view);
  QVERIFY(p.window->ComPort->connected());
}

namespace {

// The exit the program's end asked the event loops for, taken by one run of
// the application's loop, so that the loops of the tests after it run.
void takeTheExit() {
  // The zero timer posts the exit once exec has entered the loop, so exec returns at once.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

QString statusLine(TFMain *window) {
  QStringList texts;
  // Joins the texts of all QLabel children of the status bar with '|', so a check can look across
  // every panel.
  for (QLabel *panel : window->SB->findChildren<QLabel *>())
    texts << panel->text();
  return texts.join(QLatin1Char('|'));
}

} // namespace

// Vazgeç in the database choice during a session, and on the log-in form:
// the program ends at once, without the closing password or question or
// any other prompt; the port's settings are written as on any close and the
// status line names no user.
void TestMainWindow::programEndClosesAtOnce_data() {
  QTest::addColumn<bool>("atLogIn");
  QTest::newRow("database choice") << false;
  QTest::newRow("log-in form") << true;
}

// The program end requested from the log-in form or the database choice hides the window at once,
// with no closing prompts and no closing log line.
void TestMainWindow::programEndClosesAtOnce() {
  QFETCH(bool, atLogIn);
  PROGRAM(p);
  {
    vcl::ScriptedResponder quiet;
    p.create();
    // A closing password is set, so any closing prompt would show up as an unexpected prompt.
    p.set("Yetkilendirme", "Kapatma Şifresi", data::HashPassword("77"));
    p.window->FormShow();
  }
  // Shown here, so that the later !isVisible shows the program end hid it.
  p.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(p.window));
  // Fakes a logged-in user S at level 7 so the test can show that the end clears it.
  FSDM->UserCode = "S";
  data::UserLevel = 7;
  data::ShowLoginStatus();
  QVERIFY(statusLine(p.window).contains(" : S (7) Logged In"));
  // Changed behind the program: the close writes the port's speed again.
  p.module->DB->exec("UPDATE CONFIG SET VALUESTR = '4800' WHERE SECTIONSTR = 'İletişim' AND "
                     "KEYNAME = 'Hız'");
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  if (atLogIn) {
    // The zero timer fires inside the log-in dialog's modal loop, finds the active TFLogin and
    // presses its cancel button.
    QTimer::singleShot(0, [] {
      auto *login = qobject_cast<data::TFLogin *>(QApplication::activeModalWidget());
      QVERIFY(login);
      login->btnCancel->click();
    });
    p.window->findChild<QAction *>("Giri1")->trigger();
  } else {
    // Points the database file at one that does not exist, so reopening goes to the database
    // choice.
    QFile ini(p.folder.filePath("Database.Ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\GONE.MDB\n");
    ini.close();
    // The message naming GONE.MDB is answered with mrCancel.
    prompts.expectMessage(vcl::mrCancel, "GONE.MDB");
    p.module->DB->close();
    // Reopening ends in EProgramEnd rather than an open database.
    QVERIFY_THROWS_EXCEPTION(data::EProgramEnd, p.module->DB->open());
  }
  QVERIFY(prompts.verifyDone());
  QVERIFY(data::ProgramEndRequested());
  QVERIFY(!p.window->isVisible());
  // The end also asked the event loop to exit, and that exit is consumed here; without it, later
  // tests' loops would return at once.
  takeTheExit();
  // The flag is cleared so later tests do not see a requested end.
  data::resetProgramEndRequested();
  for (const QString &line : p.actionLines("SANTRAL.ACT"))
    QVERIFY(!line.contains("SANTRAL PROGRAMINI KAPATT")); // no closing confirmed
  QVERIFY(!p.window->ComPort->connected());
  // On the database-choice path the database is gone, so the user and stored-speed checks cannot
  // run.
  if (!atLogIn)
    return; // the database is gone with the choice
  QVERIFY(FSDM->UserCode.isEmpty());
  QVERIFY2(!statusLine(p.window).contains("S (7)"), qPrintable(statusLine(p.window)));
  // The close wrote the port's speed back as 9600 over the 4800 changed above.
  QCOMPARE(p.value("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'İletişim' AND KEYNAME = "
                   "'Hız'")
               .toString(),
           QStringLiteral("9600"));
}

namespace {

// Pixels of the label's text drawn mostly in green and mostly in red.
std::pair<int, int> greenAndRed(QWidget *label) {
  // Renders the label as it is drawn on screen.
  const QImage image = label->grab().toImage();
  int green = 0, red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts as green with green above 90 and red and blue below 80, and as red with red
      // above 150 and green and blue below 80; many pixels count as neither.
      if (c.green() > 90 && c.red() < 80 && c.blue() < 80)
        ++green;
      if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
        ++red;
    }
  return {green, red};
}

} // namespace

// Window placement and size, the port indicator's colour, status panel eliding and tooltips,
// tool-bar fit, visible call lines, and the size kept across a close.
void TestMainWindow::consoleIndicatorAndSize() {
  PROGRAM(p);
  vcl::ScriptedResponder prompts;
  p.create();
  // Placed at the top left before it shows, not left to the window manager.
  QVERIFY(p.window->testAttribute(Qt::WA_Moved));
  QCOMPARE(p.window->pos(), QPoint(0, 0));
  p.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(p.window));
  // show alone completes start-up here, without a FormShow call.
  QVERIFY(p.window->StartUpComplete());
  QVERIFY(p.window->ComPort->connected());

  // The open port reads green on the window as drawn, a closed one red.
  auto [green, red] = greenAndRed(p.window->Label1);
  // Open port: more than 20 green pixels and none red. After close, the reverse.
  QVERIFY2(green > 20 && red == 0, qPrintable(QString("%1 %2").arg(green).arg(red)));
  p.window->ComPort->close();
  std::tie(green, red) = greenAndRed(p.window->Label1);
  QVERIFY2(red > 20 && green == 0, qPrintable(QString("%1 %2").arg(green).arg(red)));

  // Every tool-bar button in sight and more than twenty call lines.
  QVERIFY(p.window->width() <= 1280 && p.window->height() <= 800);
  QCOMPARE(p.window->pos(), QPoint(0, 0));
  // A long status text is cut in its panel, whole in the tool tip, and
  // never makes the window wider than a 1,024-pixel screen.
  const QString longText =
      "Config tablosuna yazilamadi: " + QString("uzun bir hata metni ").repeated(40);
  // The same long text goes into panels 0 and 1, so both panels must be cut.
  data::SetStatusText(longText, 0);
  data::SetStatusText(longText, 1);
  // Neither the size hint nor the set minimum width may exceed 1024 pixels with the long text.
  QVERIFY2(p.window->minimumSizeHint().width() <= 1024,
           qPrintable(QString::number(p.window->minimumSizeHint().width())));
  QVERIFY(p.window->minimumWidth() <= 1024);
  QLabel *panel0 = data::StatusPanel(p.window->SB, 0);
  QCOMPARE(panel0->text(), longText);
  panel0->grab(); // painted: the text cut to the panel
  // After painting, the panel keeps the full text and shows it as the tooltip; a short text clears
  // the tooltip.
  QCOMPARE(panel0->toolTip(), longText);
  data::SetStatusText("Hazır", 0);
  panel0->grab();
  QCOMPARE(panel0->toolTip(), QString());
  // Each tool button is visible and ends inside the tool bar's width.
  for (QToolButton *button : p.window->ToolButtons) {
    QVERIFY(button->isVisible());
    QVERIFY(button->geometry().right() <= p.window->ToolBar1->width());
  }
  const QWidget *view = p.window->Gorusmeler->viewport();
  // Visible lines are viewport height over line spacing, e.g. 400 px / 18 px gives 22, which
  // passes.
  QVERIFY(view->height() / p.window->Gorusmeler->fontMetrics().lineSpacing() >= 20);
  // A screenshot is saved only when SANTRAL_SCREENSHOT_DIR is set.
  if (!qEnvironmentVariableIsEmpty("SANTRAL_SCREENSHOT_DIR"))
    p.window->grab().save(qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR") + "/fmain.png");

  // The size the user leaves it at is the size it opens at next time.
  p.window->resize(1000, 620);
  // The window manager applies the resize asynchronously, hence the polling.
  QTRY_COMPARE(p.window->size(), QSize(1000, 620));
  // FormClose stores the size; recreateWindow builds a new window that must open at 1000 by 620.
  p.window->FormClose();
  p.recreateWindow();
  p.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(p.window));
  QTRY_COMPARE(p.window->size(), QSize(1000, 620));
  QVERIFY(prompts.verifyDone());
}

void TestMainWindow::reportDesignerEntry_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<int>("opened");
  QTest::newRow("right password") << "55" << 1;
  QTest::newRow("wrong password") << "5" << 0;
}

// The Ctrl+F12 report design entry opens the designer only with the right password.
void TestMainWindow::reportDesignerEntry() {
  QFETCH(QString, entry);
  QFETCH(int, opened);
  PROGRAM(p);
  {
    vcl::ScriptedResponder quiet;
    p.create();
    // The entry password is stored as the hash of "55".
    p.set("Sistem", "Rapor Tasarıma Giriş Şifresi", data::HashPassword("55"));
    QVERIFY(quiet.verifyDone());
  }
  // The designer lives in the report layer; a dialog under its class name
  // shows whether the entry opens it.
  static int created;
  created = 0;
  // The factory counts each creation and returns a dialog that closes itself with mrOk on the next
  // event loop pass, so opening it does not block.
  vcl::ClassRegistry::instance().registerClass("TFRaporTas", [](QObject *parent) -> QObject * {
    ++created;
    auto *dialog = new QDialog(qobject_cast<QWidget *>(parent));
    QTimer::singleShot(0, dialog, [dialog] { dialog->done(vcl::mrOk); });
    return dialog;
  });
  auto *action = p.window->findChild<QAction *>("RaporHazrla1");
  QVERIFY(action);
  QCOMPARE(action->text(), QString("Rapor Tasarim"));
  QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
  vcl::ScriptedResponder prompts;
  prompts.expectPassword(entry, "Rapor Tasarıma Giriş Şifresi Giriniz");
  // A wrong entry is followed by the no-permission message, and no dialog is created.
  if (!opened)
    prompts.expectMessage(vcl::mrOk, data::NoPermissionText);
  action->trigger();
  QVERIFY(prompts.verifyDone());
  // One dialog is created for the right password and none for the wrong one.
  QCOMPARE(created, opened);
}

// Creates the QApplication and runs the slots in their declared order; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwin.moc"
