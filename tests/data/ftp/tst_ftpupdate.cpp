// The update client against a real FTP server on loopback (pyftpdlib):
// downloads with backups, uploads with the server-side backup, folder trees,
// failures named in the closing message, the operation passwords, the list
// rules and refused names.
#include "data/base/ftpclient.h"
#include "data/base/globals.h"
#include "data/forms/fstdftp.h"
#include "data/forms/ftpupdate.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/companydb.h"
#include "tests/support/ftpserver.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using testsupport::FtpServer;
using testsupport::python;

namespace {

// Records the transfer window's lists each time a prompt is shown, then lets
// the scripted responder answer.
class WindowLists : public vcl::PromptResponder {
public:
  // Installs itself as the prompt responder and keeps the responder it replaced. The destructor
  // puts that one back, so the object's life is one test's scope.
  WindowLists() : previous_(vcl::setPromptResponder(this)) {}
  ~WindowLists() override { vcl::setPromptResponder(previous_); }
  // Copying is deleted because two copies would both restore the same previous responder.
  WindowLists(const WindowLists &) = delete;
  WindowLists &operator=(const WindowLists &) = delete;

  // At each prompt, reads both lists from every top-level window named FStdFtp; if there are
  // several, the last one found wins. Each prompt overwrites the captured text, so after an
  // operation the fields hold the lists as they stood at its last prompt, the closing message. The
  // reply itself is left to the previously installed responder, so the scripted expectations still
  // decide every answer.
  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w->objectName() != QLatin1String("FStdFtp"))
        continue;
      done = w->findChild<QPlainTextEdit *>(QStringLiteral("mmGeldi"))->toPlainText();
      failed = w->findChild<QPlainTextEdit *>(QStringLiteral("mmGelmedi"))->toPlainText();
    }
    return previous_->answer(request);
  }

  // The completed-transfer and failed-transfer lists as of the latest prompt. Both stay empty if
  // no transfer window was open when a prompt came.
  QString done, failed;

private:
  // The responder that answers every prompt and is restored on destruction.
  vcl::PromptResponder *previous_;
};

// Creates any missing parent folders first, so remote and local trees can be seeded at any depth.
// A failed open fails the running test but returns only from this helper.
void writeFile(const QString &path, const QByteArray &content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// A file that is absent or unreadable yields a marker that no seeded content equals. A missing
// file therefore fails the comparison instead of passing as an empty one.
QByteArray readFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The names in a folder that match a pattern.
QStringList matching(const QString &folder, const QString &pattern) {
  // The whole name must match, so "temp_.*" finds only names that start with temp_. Hidden files
  // are listed too.
  const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
  QStringList out;
  for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (re.match(name).hasMatch())
      out << name;
  return out;
}

// The suffix a backup copy carries after the original name: underscore-separated groups of two,
// two and four digits, a double underscore, then three two-digit groups. "TGGGL\.RPR" +
// StampPattern therefore matches a backup but never the plain TGGGL.RPR.
const QString StampPattern = QStringLiteral("_\\d\\d_\\d\\d_\\d{4}__\\d\\d_\\d\\d_\\d\\d");
// The content mixes two line endings, holds an embedded NUL and adds two high bytes. Any text-mode
// conversion or NUL-terminated handling during a transfer would change the bytes compared later.
constexpr char BinaryBytes[] = "line1\r\nline2\n\0\xff\xfe end";
// sizeof counts the literal's terminating NUL, so one is subtracted. The embedded NUL stays
// because the length is given explicitly.
const QByteArray Binary(BinaryBytes, sizeof(BinaryBytes) - 1);

} // namespace

class TestFtpUpdate : public QObject {
  Q_OBJECT

  struct Fixture {
    // Declared first, so by member order it is built before, and destroyed after, everything that
    // may prompt.
    vcl::ScriptedResponder prompts;
    testsupport::TempProgramFolder folder;
    testsupport::CompanyDb company{testsupport::CompanyDb::Engine::SQLite};
    std::unique_ptr<TFSDM> fsdm;
    FtpServer server;
    // Empty when setup succeeded; otherwise it holds the first failure, which FTP_FIXTURE reports.
    QString error;

    // The shared module on a company database and the server settings
    // pointing at the running server (or at a closed port).
    explicit Fixture(bool withServer = true) {
      // These process-wide globals are reset on every construction so tests do not inherit one
      // another's settings. The cache is cleared before the configuration below is written.
      data::ModuleNo = 4;
      data::ProgName = QStringLiteral("SANTRAL");
      data::SqlServerMode = false;
      data::ForeignLanguage = false;
      data::ParameterCacheOn = true;
      data::CacheClear();
      // Without a company database nothing else is set up, and the test stops at FTP_FIXTURE.
      if (!company.ok()) {
        error = company.error();
        return;
      }
      fsdm = std::make_unique<TFSDM>();
      fsdm->DB->setConnectionString(company.connectionString());
      fsdm->DB->open();
      // Only the server start can still set error here. The settings below are written either way.
      if (withServer)
        error = server.start();
      data::WriteConfig(data::FtpSection, data::FtpHostKey, QStringLiteral("127.0.0.1"));
      data::WriteConfig(data::FtpSection, data::FtpUserKey, QString::fromLatin1(FtpServer::User));
      // Without a server the port is 1, where nothing listens, so any connection attempt fails
      // with a message the script must expect.
      data::WriteConfig(data::FtpSection, data::FtpPortKey,
                        QString::number(withServer ? server.port() : 1));
      // The password goes through its own writer rather than a plain WriteConfig.
      // passwordIsProtectedAndNeverShown checks the stored form.
      data::WriteFtpPassword(QString::fromLatin1(FtpServer::Password));
    }

    // A path inside the temporary program folder, where downloads land and uploads are read from.
    QString local(const QString &relative) const { return folder.filePath(relative); }
    // The server-side file for a list entry. An entry such as RPR\A.RPR is looked up beneath this
    // base folder in the server root, so seeding remote("RPR/A.RPR") makes that entry
    // downloadable.
    QString remote(const QString &relative) const {
      return server.root() + QStringLiteral("/Velto/Velto/") + relative;
    }
  };

// Builds the fixture under the given name and fails the test at once with the setup error. Each
// test body therefore runs only against a working database and, unless false is passed, a running
// server.
#define FTP_FIXTURE(name, ...)                                                                     \
  Fixture name{__VA_ARGS__};                                                                       \
  QVERIFY2(name.error.isEmpty(), qPrintable(name.error))

private slots:
  void initTestCase() {
    // The server runs under Python. Without the library every test would fail in setup, so the
    // whole case is skipped instead. The probe gets 20 seconds.
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
      QSKIP("python3-pyftpdlib is not installed");
  }

  void downloadKeepsBackupAndLeavesNoTemp() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/TGGGL.RPR"), Binary);
    writeFile(f.local("RPR/TGGGL.RPR"), "old copy");
    // A temp_ file left by an earlier broken download must be gone afterwards, neither reused nor
    // left behind.
    writeFile(f.local("RPR/temp_TGGGL.RPR"), "leftover of a broken download");
    // The scripted replies in order: confirm the question, which lists the entry as it was given,
    // then acknowledge the success message. verifyDone later checks that both were asked.
    f.prompts.expectMessage(vcl::mrOk, "ftp sitesinden dosyalar indirilecek. Emin misiniz?\n"
                                       "RPR\\TGGGL.RPR");
    f.prompts.expectMessage(vcl::mrOk, "Dosyalar başarı ile güncellendi.");

    // With no default folder, the entry's own RPR part decides where the file goes.
    QVERIFY(data::DownloadFiles(QStringLiteral("RPR\\TGGGL.RPR"), QString()));
    QVERIFY(f.prompts.verifyDone());
    QCOMPARE(readFile(f.local("RPR/TGGGL.RPR")), Binary);
    // The previous local copy is kept as exactly one stamped backup beside the new file and holds
    // the old bytes.
    const QStringList backups = matching(f.local("RPR"), "TGGGL\\.RPR" + StampPattern);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(readFile(f.local("RPR/" + backups.first())), QByteArray("old copy"));
    QCOMPARE(matching(f.local("RPR"), "temp_.*"), QStringList());
  }

  void missingFileIsNamedWhileOthersArrive() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/A.RPR"), "a");
    writeFile(f.remote("RPR/B.RPR"), "b");
    f.prompts.expectMessage(vcl::mrOk, "indirilecek");
    // The closing message gives the count of failed entries and names them with forward slashes,
    // although the list used backslashes.
    f.prompts.expectMessage(vcl::mrOk, "Alınamayan dosya sayısı: 1\nRPR/YOK.RPR");
    WindowLists lists;

    // B.RPR has no folder part: the default folder serves it.
    QVERIFY(!data::DownloadFiles(QStringLiteral("RPR\\A.RPR;RPR\\YOK.RPR;B.RPR"),
                                 QStringLiteral("RPR")));
    // One missing entry makes the whole call return false, even though the other two arrived.
    QVERIFY(f.prompts.verifyDone());
    QCOMPARE(readFile(f.local("RPR/A.RPR")), QByteArray("a"));
    QCOMPARE(readFile(f.local("RPR/B.RPR")), QByteArray("b"));
    QVERIFY(!QFile::exists(f.local("RPR/YOK.RPR")));
    // A failed download leaves neither the file nor its temp_ copy.
    QVERIFY(!QFile::exists(f.local("RPR/temp_YOK.RPR")));
    // The failed list names the full local path and the reason, which is that the server lacks the
    // file.
    QVERIFY(lists.failed.contains(f.local("RPR/YOK.RPR") +
                                  " alınamadı..Nedeni: FTP sitesinde bu dosya yok "));
    QVERIFY(lists.done.contains(f.local("RPR/A.RPR") + " dosyasi indirildi."));
  }

  void decliningConnectsNowhere_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("question");
    QTest::newRow("download") << 0 << QString("ftp sitesinden dosyalar indirilecek. Emin misiniz?");
    QTest::newRow("upload") << 1 << QString("ftp sitesine dosyalar yüklecek. Emin misiniz?");
    QTest::newRow("folder") << 2 << QString("ftp sitesinden RPR dizini indirilecek. Emin misiniz?");
  }
  void decliningConnectsNowhere() {
    QFETCH(int, operation);
    QFETCH(QString, question);
    // The settings point at a closed port: a connection attempt would end
    // in a message the script does not expect.
    FTP_FIXTURE(f, false);
    // The right operation password lets the question come.
    const QString password = operation == 1 ? QStringLiteral("İnternete Yükleme Şifreniz")
                                            : QStringLiteral("İnternetten Güncelleme Şifreniz");
    // Upload has its own password name, while download and folder download share one. The prompt
    // text is that name followed by Giriniz.
    data::WriteConfig(QStringLiteral("Sistem"), password, QStringLiteral("dogru"));
    f.prompts.expectPassword(QStringLiteral("dogru"), password + " Giriniz");
    f.prompts.expectMessage(vcl::mrCancel, question);
    writeFile(f.local("RPR/A.RPR"), "a");
    const QString list = QStringLiteral("RPR\\A.RPR");
    // Operation 0 downloads a list and 1 uploads it, both with an empty default folder. Operation
    // 2 downloads the RPR folder.
    const bool result = operation == 0   ? data::DownloadFiles(list, {})
                        : operation == 1 ? data::UploadFiles(list, {})
                                         : data::DownloadFolder("RPR", "RPR");
    // Declining is not a failure: each call returns true.
    QVERIFY(result);
    QVERIFY(f.prompts.verifyDone());
    // The local folder holds only the file written above, so nothing was downloaded or removed.
    QCOMPARE(QDir(f.local("RPR")).entryList(QDir::Files), QStringList{"A.RPR"});
  }

  void uploadMovesTheServerCopyAside() {
    FTP_FIXTURE(f);
    writeFile(f.local("RPR/TGGGL.RPR"), Binary);
    // X.TXT lives in a folder the server lacks, so the upload has to create NEW remotely.
    writeFile(f.local("NEW/X.TXT"), "new");
    writeFile(f.remote("RPR/TGGGL.RPR"), "server copy");
    f.prompts.expectMessage(vcl::mrOk, "ftp sitesine dosyalar yüklecek. Emin misiniz?");
    f.prompts.expectMessage(vcl::mrOk, "Dosyalar başarı ile yüklendi.");
    WindowLists lists;

    // The second file's folder does not exist on the server yet.
    QVERIFY(data::UploadFiles(QStringLiteral("RPR\\TGGGL.RPR;NEW\\X.TXT"), QString()));
    QVERIFY(f.prompts.verifyDone());
    // Both files are listed in upload order by their local paths, joined by a newline.
    QCOMPARE(lists.done, f.local("RPR/TGGGL.RPR") + " dosyasi yüklendi.\n" + f.local("NEW/X.TXT") +
                             " dosyasi yüklendi.");
    QCOMPARE(readFile(f.remote("RPR/TGGGL.RPR")), Binary);
    // The replaced server copy is renamed aside with the stamp suffix exactly once and keeps its
    // old bytes.
    const QStringList backups = matching(f.remote("RPR"), "TGGGL\\.RPR" + StampPattern);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(readFile(f.remote("RPR/" + backups.first())), QByteArray("server copy"));
    QCOMPARE(readFile(f.remote("NEW/X.TXT")), QByteArray("new"));
    // A new file gets no backup: NEW holds only X.TXT.
    QCOMPARE(QDir(f.remote("NEW")).entryList(QDir::Files), QStringList{"X.TXT"});
  }

  void uploadOfAMissingFileLeavesTheServerCopy() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/YOK.RPR"), "server copy");
    f.prompts.expectMessage(vcl::mrOk, "yüklecek");
    f.prompts.expectMessage(vcl::mrOk, "Gönderilemeyen dosya sayısı: 1\nRPR/YOK.RPR");
    WindowLists lists;

    // The local file does not exist, so nothing is sent, the call returns false and the closing
    // message names the entry.
    QVERIFY(!data::UploadFiles(QStringLiteral("RPR\\YOK.RPR"), QString()));
    QVERIFY(f.prompts.verifyDone());
    // No backup appears on the server either; the failed upload left the remote folder as it was.
    QCOMPARE(QDir(f.remote("RPR")).entryList(QDir::Files), QStringList{"YOK.RPR"});
    QCOMPARE(readFile(f.remote("RPR/YOK.RPR")), QByteArray("server copy"));
    // Only the prefix is fixed; the reason text after it is not checked.
    QVERIFY(lists.failed.startsWith(f.local("RPR/YOK.RPR") + " gönderilemedi.Nedeni: "));
  }

  void folderTreeArrives() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/A.RPR"), "a");
    writeFile(f.remote("RPR/ALT/B.RPR"), Binary);
    writeFile(f.remote("RPR/ALT/DERIN/C.RPR"), "c");
    // An empty remote folder must still be created locally.
    QDir().mkpath(f.remote("RPR/BOS"));
    // An existing local file is replaced and backed up, as in list downloads.
    writeFile(f.local("RPR/A.RPR"), "old a");
    f.prompts.expectMessage(vcl::mrOk, "ftp sitesinden RPR dizini indirilecek. Emin misiniz?");
    f.prompts.expectMessage(vcl::mrOk, "Dosyalar başarı ile ftp sitesinden indirildi.");

    QVERIFY(data::DownloadFolder(QStringLiteral("RPR"), QStringLiteral("RPR")));
    QVERIFY(f.prompts.verifyDone());
    QCOMPARE(readFile(f.local("RPR/A.RPR")), QByteArray("a"));
    QCOMPARE(matching(f.local("RPR"), "A\\.RPR" + StampPattern).size(), 1);
    QCOMPARE(readFile(f.local("RPR/ALT/B.RPR")), Binary);
    QCOMPARE(readFile(f.local("RPR/ALT/DERIN/C.RPR")), QByteArray("c"));
    QVERIFY(QFileInfo(f.local("RPR/BOS")).isDir());
  }

  // The bound of one downloaded file, by list and by folder: a file over it
  // is not taken, leaves no temporary file and the old copy as it was, and a
  // message names the bound; a file at the bound and its neighbours arrive.
  void downloadSizeBound_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("arrives");
    // Settings are in megabytes. "1" means 1024 * 1024 = 1048576 bytes, so a file of exactly that
    // size arrives and one of 1048577 bytes does not.
    const qint64 mb = 1024 * 1024;
    QTest::newRow("list, at the bound") << false << "1" << mb << true;
    QTest::newRow("list, one byte over") << false << "1" << mb + 1 << false;
    // With no setting, or a value that is not a number, the default bound applies, and a 3 MB file
    // stays under it.
    QTest::newRow("list, no setting: 50 MB") << false << QString() << 3 * mb << true;
    QTest::newRow("list, unreadable setting: 50 MB") << false << "çok" << 3 * mb << true;
    // Spaces around the number are ignored. " 2 " gives a 2 MB bound, so the 3 MB file is refused
    // and the message shows "2".
    QTest::newRow("list, 2 MB") << false << " 2 " << 3 * mb << false;
    QTest::newRow("folder, at the bound") << true << "1" << mb << true;
    QTest::newRow("folder, one byte over") << true << "1" << mb + 1 << false;
  }
  void downloadSizeBound() {
    QFETCH(bool, folder);
    QFETCH(QString, setting);
    QFETCH(qint64, size);
    QFETCH(bool, arrives);
    FTP_FIXTURE(f);
    // A null setting leaves the key unwritten, which differs from writing an unreadable value.
    if (!setting.isNull())
      data::WriteConfig(data::FtpSection, data::FtpMaxFileKey, setting);
    const QByteArray big(size, 'x');
    writeFile(f.remote("RPR/BUYUK.RPR"), big);
    // A.RPR is the neighbour that must arrive whichever way BUYUK.RPR goes.
    writeFile(f.remote("RPR/A.RPR"), "a");
    // The old local copy must survive a refused download untouched.
    writeFile(f.local("RPR/BUYUK.RPR"), "old copy");
    f.prompts.expectMessage(vcl::mrOk, "indirilecek");
    // A refused file yields two closing messages. The first states the bound using the trimmed
    // setting; the second gives the failure count and names the entry.
    if (!arrives) {
      f.prompts.expectMessage(vcl::mrOk, "Boyut sınırını aşan dosyalar alınmadı: dosya boyutu "
                                         "sınırı aşıldı (en çok " +
                                             setting.trimmed() + " MB).");
      f.prompts.expectMessage(vcl::mrOk, "Alınamayan dosya sayısı: 1\nRPR/BUYUK.RPR");
    } else {
      f.prompts.expectMessage(vcl::mrOk, "başarı ile");
    }
    WindowLists lists;

    const bool result = folder ? data::DownloadFolder("RPR", "RPR")
                               : data::DownloadFiles("RPR\\BUYUK.RPR;RPR\\A.RPR", {});
    // The call's result equals whether the big file arrived, since it is the only file here that
    // can fail.
    QCOMPARE(result, arrives);
    QVERIFY(f.prompts.verifyDone());
    QCOMPARE(readFile(f.local("RPR/A.RPR")), QByteArray("a"));
    QCOMPARE(readFile(f.local("RPR/BUYUK.RPR")), arrives ? big : QByteArray("old copy"));
    QCOMPARE(matching(f.local("RPR"), "temp_.*"), QStringList());
    // A backup exists only when the new copy actually replaced the old one.
    QCOMPARE(matching(f.local("RPR"), "BUYUK\\.RPR" + StampPattern).size(), arrives ? 1 : 0);
    if (!arrives)
      QVERIFY2(lists.failed.contains(f.local("RPR/BUYUK.RPR") +
                                     " alınamadı..Nedeni: dosya boyutu sınırı aşıldı"),
               qPrintable(lists.failed));
  }

  // An endless tree (a link to its own folder) stops at the depth bound and
  // says so; what lies above the bound arrives, and the window's event loop
  // ran while the transfer went on.
  void endlessTreeStopsAtTheDepthBound() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/A.RPR"), "a");
    // The link points at its own folder, so RPR/loop, RPR/loop/loop and every deeper path list the
    // same contents without end.
    QVERIFY(QFile::link(".", f.remote("RPR/loop")));
    f.prompts.expectMessage(vcl::mrOk, "RPR dizini indirilecek");
    f.prompts.expectMessage(vcl::mrOk, "Dizin indirme bir sınırda durduruldu: en çok " +
                                           QString::number(data::MaxFolderDepth) +
                                           " alt dizin derinliği.");
    f.prompts.expectMessage(vcl::mrOk, "Alınamayan dosya sayısı: 1");
    WindowLists lists;
    // A 1 ms timer can only fire if events are processed during the transfer, so a nonzero count
    // afterwards shows the loop ran.
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(1);

    // Reaching the depth bound counts as a failure, so the call returns false.
    QVERIFY(!data::DownloadFolder(QStringLiteral("RPR"), QStringLiteral("RPR")));
    QVERIFY(f.prompts.verifyDone());
    QVERIFY(ticks > 0);
    QString deepest = f.local("RPR");
    // Each level up to the bound carries its own copy of A.RPR. With a bound of 3,
    // RPR/loop/loop/loop/A.RPR exists and RPR/loop/loop/loop/loop does not.
    for (int depth = 1; depth <= data::MaxFolderDepth; ++depth) {
      deepest += "/loop";
      QVERIFY2(QFile::exists(deepest + "/A.RPR"), qPrintable(deepest));
    }
    QVERIFY(!QFileInfo::exists(deepest + "/loop"));
    // The failed list records that the depth bound was exceeded.
    QVERIFY2(lists.failed.contains("dizin derinliği sınırı aşıldı"), qPrintable(lists.failed));
  }

  // A folder whose listing goes beyond the bound is left out and named; its
  // neighbours still arrive.
  void overlongListingIsLeftOut() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/A.RPR"), "a");
    // Indices 0 through MaxListingEntries make MaxListingEntries + 1 files, one more than a
    // listing may hold.
    for (int i = 0; i <= data::FtpClient::MaxListingEntries; ++i)
      writeFile(f.remote("RPR/COK/" + QString::number(i)), "");
    f.prompts.expectMessage(vcl::mrOk, "RPR dizini indirilecek");
    f.prompts.expectMessage(vcl::mrOk, "Dizin indirme bir sınırda durduruldu: bir dizinde en çok " +
                                           QString::number(data::FtpClient::MaxListingEntries) +
                                           " giriş.");
    f.prompts.expectMessage(vcl::mrOk, "Alınamayan dosya sayısı: 1");

    QVERIFY(!data::DownloadFolder(QStringLiteral("RPR"), QStringLiteral("RPR")));
    QVERIFY(f.prompts.verifyDone());
    // The last prompt names the folder that was left out.
    QVERIFY(f.prompts.requests().last().text.contains("RPR/COK"));
    QCOMPARE(readFile(f.local("RPR/A.RPR")), QByteArray("a"));
    // Nothing from the overlong folder is written locally, while its neighbour A.RPR arrives.
    QVERIFY(QDir(f.local("RPR/COK")).entryList(QDir::Files).isEmpty());
  }

  void unsafeServerNamesAreRefused() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/A.RPR"), "a");
    // A name with two dots in a row is refused even though it is not a parent segment, and so is a
    // name holding a backslash. That makes two failures.
    writeFile(f.remote("RPR/x..y"), "dots");
    writeFile(f.remote("RPR/ters\\bolu"), "backslash");
    f.prompts.expectMessage(vcl::mrOk, "RPR dizini indirilecek");
    f.prompts.expectMessage(vcl::mrOk, "Alınamayan dosya sayısı: 2");

    QVERIFY(!data::DownloadFolder(QStringLiteral("RPR"), QStringLiteral("RPR")));
    QVERIFY(f.prompts.verifyDone());
    const QString message = f.prompts.requests().last().text;
    QVERIFY(message.contains("RPR/x..y") && message.contains("RPR/ters\\bolu"));
    // Only A.RPR lands locally.
    QCOMPARE(QDir(f.local("RPR")).entryList(QDir::Files), QStringList{"A.RPR"});
  }

  void wrongNamedPasswordRefuses_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");
    const QString design = QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.");
    const QString download = QStringLiteral("İnternetten Güncelleme Şifreniz");
    QTest::newRow("download") << 0 << download << design;
    QTest::newRow("upload") << 1 << QStringLiteral("İnternete Yükleme Şifreniz") << design;
    QTest::newRow("folder") << 2 << download
                            << QStringLiteral("Dizin Indirme Yetkiniz Sistemde Bulunamadı.");
  }
  void wrongNamedPasswordRefuses() {
    QFETCH(int, operation);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    FTP_FIXTURE(f, false);
    // The stored password is dogru and the typed answer is yanlis, so the check fails. A no-rights
    // message appears, and then an exception is raised whose text depends on the operation.
    data::WriteConfig(QStringLiteral("Sistem"), password, QStringLiteral("dogru"));
    f.prompts.expectPassword(QStringLiteral("yanlis"), password + " Giriniz");
    f.prompts.expectMessage(vcl::mrOk, "Bu İşlemi Yapmak İçin Yetkiniz Yok !");
    // Stays empty if no exception arrives, which then fails the comparison.
    QString raised;
    try {
      const QString list = QStringLiteral("RPR\\A.RPR");
      if (operation == 0)
        data::DownloadFiles(list, {});
      else if (operation == 1)
        data::UploadFiles(list, {});
      else
        data::DownloadFolder("RPR", "RPR");
    } catch (const vcl::Exception &e) {
      raised = e.message();
    }
    // Download and upload raise the same text, while the folder download raises its own.
    QCOMPARE(raised, refusal);
    QVERIFY(f.prompts.verifyDone());
  }

  void listRules_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");
    // 150 characters, which is longer than the 100-character cut.
    const QString longName = QString(150, QLatin1Char('x'));
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
      twenty << QStringLiteral("F%1").arg(i);
    // Entries are cut to their first 100 characters.
    QTest::newRow("cut to 100") << longName + ";B" << QStringList{longName.left(100), "B"};
    // Leading, doubled and trailing semicolons produce no entries.
    QTest::newRow("empty entries skipped") << QString(";A;;B;") << QStringList{"A", "B"};
    // At most 20 entries are kept, so F21 is dropped.
    QTest::newRow("21st ignored") << (twenty + QStringList{"F21"}).join(';') << twenty;
    // Empty slots count toward the 20. Nineteen semicolons give 19 empty slots, A fills the 20th
    // slot and B, the 21st, is dropped.
    QTest::newRow("empty slots count") << QString(19, ';') + "A;B" << QStringList{"A"};
    // The list is 2 + 999 + 2 = 1003 characters long. The y entry is cut to 100, and B, which
    // starts past the 1000th character, is dropped.
    QTest::newRow("1000 after a semicolon")
        << "A;" + QString(999, QLatin1Char('y')) + ";B" << QStringList{"A", QString(100, 'y')};
  }
  void listRules() {
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    // Checks the splitter alone, without a server.
    QCOMPARE(data::SplitFileList(list), entries);
  }

  void longEntryCutAndTwentyFirstIgnored() {
    FTP_FIXTURE(f);
    // 100 u characters followed by 50 v characters.
    const QString longName = QString(100, QLatin1Char('u')) + QString(50, QLatin1Char('v'));
    // The entry "RPR\" plus 146 characters is 150 long. Cut to 100 it becomes "RPR\" plus the
    // first 96 characters, which is exactly the file seeded on the server.
    QStringList list{"RPR\\" + longName.left(146)};
    writeFile(f.remote("RPR/" + longName.left(96)), "cut");
    // F2 through F21 bring the list to 21 entries, so F21 is the one dropped.
    for (int i = 2; i <= 21; ++i) {
      list << QStringLiteral("RPR\\F%1").arg(i);
      writeFile(f.remote(QStringLiteral("RPR/F%1").arg(i)), "f");
    }
    f.prompts.expectMessage(vcl::mrOk, "indirilecek");
    f.prompts.expectMessage(vcl::mrOk, "Dosyalar başarı ile güncellendi.");

    QVERIFY(data::DownloadFiles(list.join(';'), QString()));
    QVERIFY(f.prompts.verifyDone());
    QCOMPARE(readFile(f.local("RPR/" + longName.left(96))), QByteArray("cut"));
    QVERIFY(QFile::exists(f.local("RPR/F20")));
    QVERIFY(!QFile::exists(f.local("RPR/F21")));
    // Twenty files remain: the cut long name and F2 to F20.
    QCOMPARE(QDir(f.local("RPR")).entryList(QDir::Files).size(), 20);
  }

  void unsafeListEntriesAreRefused() {
    FTP_FIXTURE(f);
    writeFile(f.remote("RPR/A.RPR"), "a");
    // A file one level above the base folder, which a parent reference would reach.
    writeFile(f.server.root() + "/Velto/X", "outside the base");
    f.prompts.expectMessage(vcl::mrOk, "indirilecek");
    // Three of the four entries are refused: the parent reference, the rooted path and the path
    // climbing out through RPR.
    f.prompts.expectMessage(vcl::mrOk, "Alınamayan dosya sayısı: 3");
    WindowLists lists;

    QVERIFY(!data::DownloadFiles(QStringLiteral("..\\X;RPR\\A.RPR;\\tmp\\X;RPR\\..\\..\\X"),
                                 QString()));
    QVERIFY(f.prompts.verifyDone());
    QCOMPARE(readFile(f.local("RPR/A.RPR")), QByteArray("a"));
    // Nothing named X was written beside the program folder or inside it.
    QVERIFY(!QFile::exists(QFileInfo(f.folder.path()).absolutePath() + "/X"));
    QVERIFY(!QFile::exists(f.local("X")));
    // The refused entry is named as it was given, with its backslash.
    QVERIFY(lists.failed.contains("..\\X alınamadı..Nedeni: Geçersiz dosya adı"));
  }

  void explicitTlsIsNeverDroppedToPlain() {
    // The setting asks for TLS and the server speaks plain FTP only: no
    // log-in happens, so the password never travels in clear.
    FTP_FIXTURE(f);
    // Explicit TLS is switched on against a server that offers only plain FTP.
    data::WriteConfig(data::FtpSection, data::FtpTlsKey, "1");
    writeFile(f.remote("RPR/A.RPR"), "a");
    f.prompts.expectMessage(vcl::mrOk, "indirilecek");
    f.prompts.expectMessage(vcl::mrOk, "ftp sitesine bağlanılamadı.");
    WindowLists lists;

    QVERIFY(!data::DownloadFiles(QStringLiteral("RPR\\A.RPR"), QString()));
    QVERIFY(f.prompts.verifyDone());
    // The connection failure is listed in place of any file.
    QVERIFY2(lists.failed.startsWith("FTP ye bağlanılamadı....Nedeni: "), qPrintable(lists.failed));
    QVERIFY(!QFile::exists(f.local("RPR/A.RPR")));
  }

  void closingTheWindowOnlyHidesIt() {
    // The transfer runs on while the window is closed; the operation frees it.
    auto *window = new data::TFStdFtp;
    // The QPointer turns null if anything deletes the window, which is how the check below tells
    // "hidden" from "freed".
    QPointer<data::TFStdFtp> alive(window);
    window->show();
    // Closing and then delivering deferred deletes shows that close neither deletes the window nor
    // queues its deletion.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("ftp bağlantısı"));
    // The test owns the window and deletes it itself, as the operation would.
    delete window;
  }

  void passwordIsProtectedAndNeverShown() {
    FTP_FIXTURE(f);
    // A plain value from an older set-up is used and then stored protected.
    data::WriteConfig(data::FtpSection, data::FtpPasswordKey,
                      "wrong-" + QString(FtpServer::Password));
    f.prompts.expectMessage(vcl::mrOk, "indirilecek");
    f.prompts.expectMessage(vcl::mrOk, "ftp sitesine bağlanılamadı.");
    WindowLists lists;

    QVERIFY(!data::DownloadFiles(QStringLiteral("RPR\\A.RPR"), QString()));
    QVERIFY(f.prompts.verifyDone());
    QVERIFY2(lists.failed.startsWith("FTP ye bağlanılamadı....Nedeni: "), qPrintable(lists.failed));
    // The real password never appears in the failure text.
    QVERIFY(!lists.failed.contains(FtpServer::Password));
    data::CacheClear();
    // The value read back after the cache is cleared starts with SBX1: and no longer contains the
    // password, which the plain value "wrong-" plus the password did. It was therefore rewritten
    // in protected form after use.
    const QString stored = data::ReadConfig(data::FtpSection, data::FtpPasswordKey, QString());
    QVERIFY(stored.startsWith("SBX1:"));
    QVERIFY(!stored.contains(FtpServer::Password));
  }
};

QTEST_MAIN(TestFtpUpdate)
#include "tst_ftpupdate.moc"
