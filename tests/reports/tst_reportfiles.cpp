// Report files from a real FTP server on loopback (pyftpdlib): the first
// menu call, a changed version, failed, declined and refused downloads, the
// automatic-update switch and the check of a fetched definition. The menu
// call runs the report to a recording output on both engines.
#include "queryfixture.h"

#include "data/forms/ftpupdate.h"
#include "data/services/passwords.h"
#include "platform/vcl/exceptions.h"
#include "reports/reportfiles.h"
#include "tests/support/ftpserver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using testsupport::FtpServer;
using testsupport::QueryDb;
using testsupport::QueryFormDriver;
using testsupport::TggglLines;

namespace {

const QString kVersion = QStringLiteral("Rapor Versiyon");
// Fragments of prompt texts that the scripted responder expects: kConfirm comes before a download,
// kDone after a full one, and kPartly after a transfer in which a file could not be fetched, as in
// the "missing" cases.
const QString kConfirm = QStringLiteral("ftp sitesinden dosyalar indirilecek");
const QString kDone = QStringLiteral("Dosyalar başarı ile güncellendi.");
const QString kPartly = QStringLiteral("Dosyaların bir kısmı güncellenemedi");

// Every line ends in CRLF, the last one included. For example, {"A","B"} becomes "A\r\nB\r\n".
// Comparisons with downloaded files expect exactly this form.
QByteArray definitionBytes(const QStringList &lines) {
  return lines.join("\r\n").toUtf8() + "\r\n";
}

// Creates the parent folders first, so files can be placed under the server root or the program
// folder before those folders exist. A failing QVERIFY only returns from this helper; the failure
// is recorded, but the caller keeps running.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readBytes(const QString &path) {
  QFile f(path);
  // The "<missing>" marker makes a comparison with an absent file fail and print a readable value,
  // rather than an empty array that could match empty content.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void engineRows() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// The report database, the server with TGGGL.RPR and its twin, and the
// update settings pointing at it.
struct Fixture {
  std::unique_ptr<QueryDb> db;
  FtpServer server;
  QString error;

  // The database comes first. If the company setup fails, the constructor records the error and
  // returns before the server starts. The update settings are written only after server.start(),
  // because they carry server.port(). The server then holds both the definition and its FR3 twin.
  explicit Fixture(int engine) {
    db = std::make_unique<QueryDb>(engine);
    if (!db->company.ok()) {
      error = db->company.error();
      return;
    }
    data::ModuleNo = 4;
    // An empty string means the server started. REPORT_FIXTURE fails the test on any other text,
    // even though the settings below are still written.
    error = server.start();
    data::WriteConfig(data::FtpSection, data::FtpHostKey, QStringLiteral("127.0.0.1"));
    data::WriteConfig(data::FtpSection, data::FtpUserKey, QString::fromLatin1(FtpServer::User));
    data::WriteConfig(data::FtpSection, data::FtpPortKey, QString::number(server.port()));
    data::WriteFtpPassword(QString::fromLatin1(FtpServer::Password));
    serve("RPR/TGGGL.RPR", definitionBytes(TggglLines));
    serve("FR3/TGGGL.FR3", "<design/>");
  }
  // relative is a path such as "RPR/TGGGL.RPR" under the folder on the server that the client
  // downloads from.
  void serve(const QString &relative, const QByteArray &bytes) {
    writeBytes(server.root() + "/Velto/Velto/" + relative, bytes);
  }
  QString local(const QString &relative) const { return db->programFile(relative); }
  QString version() const { return data::ReadConfig(kVersion, "TGGGL.RPR", "<none>"); }
  // An old local copy with its stored version.
  void oldCopy(const QString &version) {
    QStringList old = TggglLines;
    old[2] = "           ESKİ DAHİLİ LİSTESİ";
    writeBytes(local("RPR/TGGGL.RPR"), definitionBytes(old));
    data::WriteConfig(kVersion, "TGGGL.RPR", version);
  }
};

// Calls SANTRAL_REQUIRE_PG only for PostgreSQL rows, then builds the fixture and fails the test on
// its error. It expands to statements that use QVERIFY2, so it belongs directly in a test function
// body.
#define REPORT_FIXTURE(name, engine)                                                               \
  if ((engine) == int(testsupport::CompanyDb::Engine::PostgreSQL))                                 \
    SANTRAL_REQUIRE_PG();                                                                          \
  Fixture name{engine};                                                                            \
  QVERIFY2(name.error.isEmpty(), qPrintable(name.error))

} // namespace

class TestReportFiles : public QObject {
  Q_OBJECT
private slots:
  // Confirms that the interpreter can import pyftpdlib within 20 s. QSKIP in initTestCase skips
  // every test in the class.
  void initTestCase() {
    QProcess probe;
    probe.start(testsupport::python(), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
      QSKIP("python3-pyftpdlib is not installed");
  }
  void firstMenuCall_data() { engineRows(); }
  void firstMenuCall();
  void changedVersion();
  void downloadKeepsOldCopy_data();
  void downloadKeepsOldCopy();
  void autoUpdateOff();
  void refusedDefinition_data();
  void refusedDefinition();
  void missingAfterRefresh();
};

// There is no local copy and no stored version, so PrepareReport asks once, fetches both files in
// one transfer, reports success and then opens the form, which the drive callback fills in and
// runs.
void TestReportFiles::firstMenuCall() {
  QFETCH(int, engine);
  REPORT_FIXTURE(f, engine);
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, kConfirm);
  prompts.expectMessage(vcl::mrOk, kDone);
  QueryFormDriver driver(prompts);
  QString shownTitle;
  driver.drive = [&](TFFilitre &form) {
    // The title is captured before anything else, when the form is first shown.
    shownTitle = form.Panel1->text();
    form.TableCB[0]->setEditText("KONTUR");
    // A first value with an empty last value builds a "KONTUR >= 4" condition.
    form.EDeger[0]->setText("4");
    form.GruplaE->setEditText("DAHILI");
    form.setOutputChoice(0);
    form.RaporlaClick();
  };
  reports::PrepareReport("TGGGL.RPR", "1.0");
  QVERIFY(prompts.verifyDone());
  // One transfer named both files.
  QVERIFY(prompts.requests()[0].text.contains("RPR\\TGGGL.RPR;FR3\\TGGGL.FR3"));
  QCOMPARE(readBytes(f.local("RPR/TGGGL.RPR")), definitionBytes(TggglLines));
  QCOMPARE(readBytes(f.local("FR3/TGGGL.FR3")), QByteArray("<design/>"));
  QCOMPARE(f.version(), QStringLiteral("1.0"));
  QCOMPARE(driver.shown, 1);
  QCOMPARE(shownTitle, QStringLiteral("DAHİLİ GÖRÜŞME LİSTESİ"));
  QCOMPARE(f.db->calls.size(), 1);
  const QString text = f.db->calls[0].lines.join('\n');
  // Only rows with KONTUR of at least 4 reach the recording output; the row below 4 must be
  // absent.
  QVERIFY2(text.contains("O'NEIL") && text.contains("VELİ") && !text.contains("ALİ"),
           qPrintable(text));
  // Grouping by DAHILI puts the '^' mark on that cell in the layout copy under TSR.
  QVERIFY(readBytes(f.local("TSR/TGGGL.RPR")).contains("{[^DAHILI ]"));
  QVERIFY(!data::ReportQueryActive);
}

// Version 0.9 is stored and 1.0 is requested, so each file gets its own prompt naming it, each
// followed by its own success message. This differs from the single transfer made on the first
// call.
void TestReportFiles::changedVersion() {
  REPORT_FIXTURE(f, 0);
  f.oldCopy("0.9");
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, "RPR\\TGGGL.RPR").expectMessage(vcl::mrOk, kDone);
  prompts.expectMessage(vcl::mrOk, "FR3\\TGGGL.FR3").expectMessage(vcl::mrOk, kDone);
  QueryFormDriver driver(prompts);
  reports::PrepareReport("TGGGL.RPR", "1.0");
  QVERIFY(prompts.verifyDone());
  QCOMPARE(readBytes(f.local("RPR/TGGGL.RPR")), definitionBytes(TggglLines));
  QCOMPARE(f.version(), QStringLiteral("1.0"));
  QCOMPARE(driver.shown, 1);
}

void TestReportFiles::downloadKeepsOldCopy_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("not on the server") << "missing";
  QTest::newRow("declined") << "declined";
  QTest::newRow("password refused") << "password";
}

void TestReportFiles::downloadKeepsOldCopy() {
  QFETCH(QString, kind);
  REPORT_FIXTURE(f, 0);
  f.oldCopy("0.9");
  vcl::ScriptedResponder prompts;
  // The responder expects two rounds in this order: a confirm that ends in the partial-failure
  // message, then a confirm that ends in success.
  if (kind == "missing") {
    QFile::remove(f.server.root() + "/Velto/Velto/RPR/TGGGL.RPR");
    prompts.expectMessage(vcl::mrOk, kConfirm).expectMessage(vcl::mrOk, kPartly);
    prompts.expectMessage(vcl::mrOk, kConfirm).expectMessage(vcl::mrOk, kDone);
  } else if (kind == "declined") {
    // Both confirmations are cancelled, so nothing is fetched.
    prompts.expectMessage(vcl::mrCancel, kConfirm).expectMessage(vcl::mrCancel, kConfirm);
  } else {
    // Stores the hash of a password that differs from the one typed below. Each of the two rounds
    // then expects the password prompt and two refusal messages.
    data::WriteConfig(data::PasswordSection, "İnternetten Güncelleme Şifreniz",
                      data::HashPassword("gizli"));
    for (int i = 0; i < 2; ++i) {
      prompts.expectPassword("yanlış", "İnternetten Güncelleme Şifreniz");
      prompts.expectMessage(vcl::mrOk, "Bu İşlemi Yapmak İçin Yetkiniz Yok !");
      prompts.expectMessage(vcl::mrOk, "Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.");
    }
  }
  QueryFormDriver driver(prompts);
  QString shownTitle;
  driver.drive = [&](TFFilitre &form) { shownTitle = form.Panel1->text(); };
  reports::PrepareReport("TGGGL.RPR", "1.0");
  QVERIFY(prompts.verifyDone());
  // All three cases leave the stored version at 0.9 and show the form once, with the old copy's
  // title.
  QCOMPARE(f.version(), QStringLiteral("0.9"));
  QCOMPARE(driver.shown, 1);
  QCOMPARE(shownTitle, QStringLiteral("ESKİ DAHİLİ LİSTESİ"));
}

void TestReportFiles::autoUpdateOff() {
  REPORT_FIXTURE(f, 0);
  // With the switch at "0", UpdateReportFile returns false, fetches nothing and prompts for
  // nothing.
  f.db->set("ftp", "Raporlari Otomatik ftp sitesinden guncelle", "0");
  {
    // Each responder lives in its own scope, so it is gone before the next one is created.
    vcl::ScriptedResponder prompts; // nothing asked, nothing fetched
    QVERIFY(!reports::UpdateReportFile("TGGGL.RPR", "RPR", "1.0"));
    QVERIFY(!QFile::exists(f.local("RPR/TGGGL.RPR")));
  }
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, kConfirm).expectMessage(vcl::mrOk, kDone);
  QueryFormDriver driver(prompts);
  // PrepareReport still downloads despite the switch, because no local copy exists yet.
  reports::PrepareReport("TGGGL.RPR", "1.0");
  QVERIFY(prompts.verifyDone());
  QCOMPARE(f.version(), QStringLiteral("1.0"));
  QCOMPARE(driver.shown, 1);
  // Switched on, a changed version makes UpdateReportFile fetch again.
  f.db->set("ftp", "Raporlari Otomatik ftp sitesinden guncelle", "1");
  // A stored 0.5 differs from the requested 1.0, so the call below fetches the RPR file again.
  data::WriteConfig(kVersion, "TGGGL.RPR", "0.5");
  vcl::ScriptedResponder again;
  again.expectMessage(vcl::mrOk, "RPR\\TGGGL.RPR").expectMessage(vcl::mrOk, kDone);
  QVERIFY(reports::UpdateReportFile("TGGGL.RPR", "RPR", "1.0"));
  QVERIFY(again.verifyDone());
  QCOMPARE(f.version(), QStringLiteral("1.0"));
}

void TestReportFiles::refusedDefinition_data() {
  QTest::addColumn<QByteArray>("served");
  QTest::addColumn<QString>("reason");
  // The explicit length of 15 keeps the embedded NUL and the bytes after it. Without it, the char*
  // constructor would stop at the NUL.
  QTest::newRow("binary") << QByteArray("SELECT 1\r\nx\0y\r\n", 15) << "ikili (binary) dosya";
  QTest::newRow("one line") << QByteArray("SELECT * FROM SANTRAL\r\n") << "tek satırlık dosya";
  QTest::newRow("not SQL") << QByteArray("<html>\r\n<body>\r\n") << "ilk satır SQL değil";
}

// Each refused content leaves the old definition byte for byte, keeps the version at 0.9 and
// leaves no file with the .onceki suffix. The prompts run in this order: confirm, success, refusal
// with its reason, then confirm and success again.
void TestReportFiles::refusedDefinition() {
  QFETCH(QByteArray, served);
  QFETCH(QString, reason);
  REPORT_FIXTURE(f, 0);
  f.oldCopy("0.9");
  const QByteArray old = readBytes(f.local("RPR/TGGGL.RPR"));
  f.serve("RPR/TGGGL.RPR", served);
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, kConfirm).expectMessage(vcl::mrOk, kDone);
  prompts.expectMessage(vcl::mrOk, "TGGGL.RPR : indirilen rapor dosyası kullanılamaz, " + reason);
  prompts.expectMessage(vcl::mrOk, kConfirm).expectMessage(vcl::mrOk, kDone);
  QueryFormDriver driver(prompts);
  reports::PrepareReport("TGGGL.RPR", "1.0");
  QVERIFY(prompts.verifyDone());
  QCOMPARE(readBytes(f.local("RPR/TGGGL.RPR")), old);
  QCOMPARE(f.version(), QStringLiteral("0.9"));
  QCOMPARE(driver.shown, 1);
  QVERIFY(!QFile::exists(f.local("RPR/TGGGL.RPR.onceki")));
}

// There is no local copy and the server lacks the RPR file, so after the partial-failure message
// PrepareReport throws with the RPR folder path and file name. The form is never shown and no
// version is stored.
void TestReportFiles::missingAfterRefresh() {
  REPORT_FIXTURE(f, 0);
  QFile::remove(f.server.root() + "/Velto/Velto/RPR/TGGGL.RPR");
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, kConfirm).expectMessage(vcl::mrOk, kPartly);
  QueryFormDriver driver(prompts);
  try {
    reports::PrepareReport("TGGGL.RPR", "1.0");
    QFAIL("no error");
  } catch (const vcl::Exception &e) {
    QCOMPARE(e.message(), data::RprFolder() + "TGGGL.RPR Dosyası Bulunamadı");
  }
  QVERIFY(prompts.verifyDone());
  QCOMPARE(driver.shown, 0);
  QCOMPARE(f.version(), QStringLiteral("<none>"));
  // A name that climbs out of the folder with "../" also throws.
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, reports::PrepareReport("../TGGGL.RPR", "1.0"));
}

QTEST_MAIN(TestReportFiles)
#include "tst_reportfiles.moc"
