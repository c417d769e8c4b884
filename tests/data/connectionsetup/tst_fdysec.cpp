// The database-choice form: texts, pages, the server's database list, the
// choice written to Database.ini, database creation, cancelling at start-up.

#include "app/dbinit.h"
#include "data/base/databaseini.h"
#include "data/base/globals.h"
#include "data/forms/fdysec.h"
#include "data/forms/flogin.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "platform/db/connection.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/companydb.h"
#include "tests/support/formsenv.h"
#include "tests/support/statusline.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <optional>

#include <memory>

namespace {

// Creates the parent folders first, so paths such as "DB/b.mdb" inside the temporary program
// folder can be written before the DB folder exists. QVERIFY returns only from this helper, so a
// failed open is logged as a failure while the calling test goes on.
void writeFile(const QString &path, const QByteArray &content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Yields an empty array when the file cannot be opened, so the before-and-after comparison in
// readOnlyFileKeepsTheDatabase also notices a missing file.
QByteArray fileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads back through the same IniFile class and file name the program uses. The "<missing>"
// default lets a test tell an absent key from an empty value, as selectServerDatabase does after
// answering No.
QString iniValue(const QString &section, const QString &key) {
  return vcl::IniFile(data::DatabaseIniFileName()).ReadString(section, key, "<missing>");
}

} // namespace

// Each private slot is a QtTest case, and QtTest runs init before it and cleanup after it. Most
// cases build a TFDYSec and queue the expected message boxes and their answers in a
// ScriptedResponder. They then check the result, Database.ini, the FSDM connection and the status
// line.
class TestFdySec : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::TempProgramFolder> folder_;
  // The hooks are held in optionals so init can emplace fresh replacements for each test and
  // cleanup can reset them. The language check answers false, giving English texts unless a test
  // sets its own.
  std::optional<vcl::HookReplacement<decltype(data::SystemLanguageCheck)>> english_;
  // Counts calls to the program-end hook. cancelButtonEndsProgram expects exactly one.
  std::optional<vcl::HookReplacement<decltype(data::ProgramEndHandler)>> programEnd_;
  // Counts sign-in form openings instead of showing the form. selectFile resets this to let the
  // real form appear modally.
  std::optional<vcl::HookReplacement<decltype(data::LoginFormOpener)>> loginForm_;
  // Both counters are zeroed in init before the hooks that capture this are installed.
  int endCalls_ = 0;
  int loginForms_ = 0;

  // The form on the server page with the test server's login in its edits.
  void fillServerEdits(data::TFDYSec &form, const testsupport::CompanyDb &server) {
    // Index 1 is the server page, as the "server" row of pages shows, with page 1 for the ini
    // value "1".
    form.SetEngineIndex(1);
    form.ESQLServerName->setText(server.server());
    form.ESQLServerUser->setText(server.user());
    form.ESQLServerPsd->setText(server.password());
  }

  // Matches case-insensitively. If several rows match, the last one becomes current. The final
  // comparison confirms a matching row was actually selected.
  void selectDatabase(data::TFDYSec &form, const QString &name) {
    for (int row = 0; row < form.DBG->rowCount(); ++row)
      if (form.DBG->item(row, 0)->text().compare(name, Qt::CaseInsensitive) == 0)
        form.DBG->setCurrentCell(row, 0);
    QCOMPARE(form.DBG->currentItem()->text().toLower(), name.toLower());
  }

private slots:
  // Gives every test a fresh program folder and resets the globals the form reads: module and
  // family, command line, language, program-end state and the SQL login (server and password
  // empty, login "SA"). This keeps one test's choices from leaking into the next.
  void init() {
    folder_ = std::make_unique<testsupport::TempProgramFolder>();
    data::ModuleNo = 4;
    data::ProgramFamily = "Hotel";
    // An empty list here; cleanup passes std::nullopt instead.
    data::setCommandLineParameters(QStringList());
    english_.emplace(data::SystemLanguageCheck, [] { return false; });
    endCalls_ = 0;
    loginForms_ = 0;
    programEnd_.emplace(data::ProgramEndHandler, [this] { ++endCalls_; });
    loginForm_.emplace(data::LoginFormOpener, [this] { ++loginForms_; });
    data::resetProgramEndRequested();
    data::SqlServerName.clear();
    data::SqlLoginName = "SA";
    data::SqlPassword.clear();
  }
  // Frees the TFSDM objects the tests create with new. The hook replacements are then dropped in
  // the reverse order of init.
  void cleanup() {
    delete FSDM;
    programEnd_.reset();
    loginForm_.reset();
    english_.reset();
    data::setCommandLineParameters(std::nullopt);
    // Moves the working directory out of the program folder before folder_ is destroyed just
    // below.
    QDir::setCurrent(QDir::tempPath());
    folder_.reset();
  }

  // Each row pairs the language flag with nine texts in the same order as the shown list in
  // texts(). Trailing spaces, as in "Show &DBs ", are part of the expected text.
  void texts_data() {
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("english") << false << QStringList{"Database Type", "SQL Server Name / IP",
                                                     "SQL User Name", "SQL User Password",
                                                     "Show &DBs ",    "Create A New Database",
                                                     "Name",          "&Select",
                                                     "&Cancel"};
    QTest::newRow("turkish") << true
                             << QStringList{"Veritabanı Türünü Seçiniz",
                                            "SQL Server Adı",
                                            "SQL Kullanıcı Adı",
                                            "SQL Kullanıcı Şifresi",
                                            "Göster",
                                            "Yeni bir veritabanı yarat",
                                            "Adı",
                                            "&Seç",
                                            "&Vazgeç"};
  }
  // Checks that the localized captions follow the language check, while the title, engine names,
  // column header and "Create" stay in English either way.
  void texts() {
    QFETCH(bool, turkish);
    QFETCH(QStringList, texts);
    // A local replacement on top of the one from init, lasting only for this test.
    const vcl::HookReplacement language(data::SystemLanguageCheck, [turkish] { return turkish; });
    data::TFDYSec form;
    const QStringList shown{
        form.RGDB->title(),        form.LblServerName->text(), form.LblServerUser->text(),
        form.LblServerPsd->text(), form.RServer->text(),       form.GBCreate->title(),
        form.LblDBName->text(),    form.BtnPost->text(),       form.BtnVazgec->text()};
    QCOMPARE(shown, texts);
    QCOMPARE(form.windowTitle(), QString("Database Operations"));
    QCOMPARE(form.RGDBJet->text(), QString("Access (Microsoft Jet Database)"));
    QCOMPARE(form.RGDBSql->text(), QString("Microsoft SQL Server"));
    QCOMPARE(form.DBG->horizontalHeaderItem(0)->text(), QString("Database "));
    QCOMPARE(form.YSKur->text(), QString("Create"));
    // The password edit must mask its input in both languages.
    QCOMPARE(form.ESQLServerPsd->echoMode(), QLineEdit::Password);
  }

  // The engine choice follows Database.ini on show and switches the pages;
  // the Jet page lists the .mdb files of the DB folder.
  void pages_data() {
    // The "not a number" row shows that an ini value other than "0" selects the server page, the
    // same as "1".
    QTest::addColumn<QByteArray>("iniValue");
    QTest::addColumn<int>("page");
    QTest::newRow("jet") << QByteArray("0") << 0;
    QTest::newRow("server") << QByteArray("1") << 1;
    QTest::newRow("not a number") << QByteArray("x") << 1;
  }
  void pages() {
    QFETCH(QByteArray, iniValue);
    QFETCH(int, page);
    // The expected list skips notes.txt, matches ".mdb" whatever its case, and sorts "A.MDB"
    // before "b.mdb".
    for (const char *name : {"DB/b.mdb", "DB/A.MDB", "DB/notes.txt"})
      writeFile(folder_->filePath(name), "");
    // The engine choice is read from the "SQL Server 2000" key of the [Database] section when the
    // form is shown.
    writeFile(data::DatabaseIniFileName(), "[Database]\nSQL Server 2000=" + iniValue + "\n");
    data::TFDYSec form;
    vcl::ScriptedResponder prompts;
    // An empty server name triggers the first check of "Show &DBs ".
    if (page == 1) // the list is filled at once, with the checks of "Show &DBs "
      prompts.expectMessage(vcl::mrOk, "Please Enter Server Name or IP Address");
    form.show();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(form.EngineIndex(), page);
    QCOMPARE(form.PC->currentIndex(), page);

    // Clicking the Jet radio button switches the page and fills FLB from the DB folder.
    form.RGDBJet->click();
    QCOMPARE(form.PC->currentWidget(), form.TSJet);
    QStringList files;
    for (int i = 0; i < form.FLB->count(); ++i)
      files << form.FLB->item(i)->text();
    QCOMPARE(files, QStringList({"A.MDB", "b.mdb"}));
    form.RGDBSql->click();
    QCOMPARE(form.PC->currentWidget(), form.TSSql);
  }

  // The checks of "Show &DBs " and "&Select", and an unreachable server.
  void messages() {
    // The clicks below must raise the five prompts in the queued order. Listing with no server
    // name gives the first. A name with no user gives the second. "&Select" with no name gives the
    // third, with no user the fourth, and with a full login but nothing listed the fifth. The
    // "&Select" checks appear in Turkish even though the language check answers false.
    data::TFDYSec form;
    form.SetEngineIndex(1);
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Please Enter Server Name or IP Address")
        .expectMessage(vcl::mrOk, "Please Enter SQL User Name and Password")
        .expectMessage(vcl::mrOk, "Önce Server Adını Yazınız")
        .expectMessage(vcl::mrOk, "Önce User Adını Yazınız")
        .expectMessage(vcl::mrOk, "Önce Databaseleri Seçiniz");
    form.RServer->click();
    form.ESQLServerName->setText("127.0.0.1,1");
    form.ESQLServerUser->clear();
    form.RServer->click();
    form.ESQLServerName->clear();
    form.BtnPost->click();
    form.ESQLServerName->setText("127.0.0.1,1");
    form.BtnPost->click();
    form.ESQLServerUser->setText("SA");
    form.BtnPost->click();
    QVERIFY(prompts.verifyDone());
    // No server on that port: the provider's message in a plain box, the form stays.
    vcl::ScriptedResponder unreachable;
    // Port 1 on the local host is expected to refuse connections. Only one box is expected, with
    // any text, and RServerClick reports failure.
    unreachable.expectMessage(vcl::mrOk);
    QVERIFY(!form.RServerClick());
    QVERIFY(unreachable.verifyDone());
    QVERIFY(!form.DatabasesListed());
    // A result of 0 means the dialog was neither accepted nor closed.
    QCOMPARE(form.result(), 0);
  }

  // Turkish Windows: the checks of "Show &DBs " in Turkish.
  void turkishListMessages() {
    const vcl::HookReplacement language(data::SystemLanguageCheck, [] { return true; });
    data::TFDYSec form;
    form.SetEngineIndex(1);
    vcl::ScriptedResponder prompts;
    // The same two checks as the first pair in messages, worded for the Turkish language check.
    prompts.expectMessage(vcl::mrOk, "Lütfen SQL Server Adını veya IP Adresini Giriniz")
        .expectMessage(vcl::mrOk, "Lütfen SQL Server Kullanıcı Kodunu ve Şifresini Giriniz.");
    form.RServer->click();
    form.ESQLServerName->setText("S");
    form.ESQLServerUser->clear();
    form.RServer->click();
    QVERIFY(prompts.verifyDone());
  }

  // "Show &DBs " lists the server's databases; "&Select" asks, and on Yes
  // writes the choice, opens DB on it and finds the signed-in user again.
  void selectServerDatabase() {
    // Needs the PostgreSQL server; the company database is created there for this test.
    SANTRAL_REQUIRE_PG();
    testsupport::CompanyDb server(testsupport::CompanyDb::Engine::PostgreSQL);
    QVERIFY2(server.ok(), qPrintable(server.error()));
    // The new object is reached afterwards through FSDM and freed in cleanup.
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    {
      // Scoped so this connection closes before the form connects. S belongs to group GENEL.
      // GENEL's YETKISI is 7 and S's own is 1, so the later expected level of 7 is the group's
      // value.
      db::Connection company;
      company.setConnectionString(server.connectionString());
      company.exec("INSERT INTO [USER] (KODU, ADI, GRUBU, YETKISI, YGRUBU) VALUES ('GENEL', "
                   "'GENEL', NULL, 7, 1)");
      company.exec("INSERT INTO [USER] (KODU, ADI, GRUBU, YETKISI, YGRUBU) VALUES ('S', "
                   "'Supervisor', 'GENEL', 1, 0)");
    }
    // Starting values are set unlike the expected ones (level 0 against 7, rights off against on)
    // so a real lookup is visible.
    FSDM->UserCode = "S";
    data::UserLevel = 0;
    data::RightsOn = false;

    testsupport::StatusLine status;
    status.panel1->setText("Logged In OTEL1");
    data::TFDYSec form;
    fillServerEdits(form, server);
    {
      // Return in the server-name edit lists the databases. A responder with no expectations
      // asserts that no box appeared.
      vcl::ScriptedResponder none; // Enter lists the databases and presses no button
      QTest::keyClick(form.ESQLServerName, Qt::Key_Return);
      QVERIFY(none.verifyDone());
    }
    QVERIFY(form.DatabasesListed());
    const QStringList listed = form.ListedDatabases();
    QVERIFY2(listed.contains(server.databaseName(), Qt::CaseInsensitive),
             qPrintable(listed.join(',')));
    // System databases such as MASTER must not appear in the list.
    QVERIFY(!listed.contains("MASTER", Qt::CaseInsensitive));
    selectDatabase(form, server.databaseName());
    const QString chosen = form.DBG->currentItem()->text();

    vcl::ScriptedResponder prompts;
    // Answering No must leave Database.ini untouched and the dialog open, which the two checks
    // that follow confirm.
    prompts.expectMessage(vcl::mrNo, "Açılıştaki Varsayılan Olarak Seçilen Şirket : " + chosen +
                                         "\nTüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu "
                                         "Şirkette Çalışacaklar ! Emin misiniz ?");
    form.BtnPost->click();
    QCOMPARE(iniValue("SQL Server Params", "Database Name"), QString("<missing>"));
    QCOMPARE(form.result(), 0);

    prompts.expectMessage(vcl::mrYes, chosen);
    form.BtnPost->click();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(form.result(), int(vcl::mrOk));
    QCOMPARE(iniValue("Database", "SQL Server 2000"), QString("1"));
    QCOMPARE(iniValue("SQL Server Params", "Server Name"), server.server());
    QCOMPARE(iniValue("SQL Server Params", "Database Name"), chosen);
    QCOMPARE(iniValue("SQL Server Params", "Login Name"), server.user());
    // The password is stored only in protected form and must unprotect back to the original.
    const QString stored = iniValue("SQL Server Params", "Numeric Pswd Encrypted");
    QVERIFY(data::IsProtectedSecret(stored));
    QCOMPARE(data::UnprotectSecret(stored), server.password());
    QVERIFY(FSDM->DB->isOpen());
    QCOMPARE(data::ConnectionDatabaseName(FSDM->DB), chosen);
    QVERIFY(data::RightsOn);
    QCOMPARE(FSDM->UserGroup, QString("GENEL"));
    QCOMPARE(FSDM->UserName, QString("Supervisor"));
    QCOMPARE(data::UserLevel, 7);
    // S exists in the chosen database, so no sign-in form is needed.
    QCOMPARE(loginForms_, 0);
    // The status line names the database chosen and the level found in it.
    QVERIFY2(status.panel1->text().contains(" : S (7) Logged In " + chosen),
             qPrintable(status.panel1->text()));
    FSDM->DB->close();
  }

  // The Jet page: the chosen file becomes "Veri Tabanı Dosyası" = DB\<file>;
  // an unknown user meets the sign-in form (without a stand-in the form
  // itself, modal).
  void selectFile_data() {
    // Selects whether loginForm_ keeps counting sign-in requests or is removed so the real modal
    // sign-in form opens.
    QTest::addColumn<bool>("standIn");
    QTest::newRow("stand-in") << true;
    QTest::newRow("sign-in form") << false;
  }
  void selectFile() {
    QFETCH(bool, standIn);
    // A SQLite company database is copied under an .MDB name. Only the name in the list matters to
    // the form.
    testsupport::CompanyDb file(testsupport::CompanyDb::Engine::SQLite);
    QVERIFY2(file.ok(), qPrintable(file.error()));
    QVERIFY(QDir(folder_->path()).mkpath("DB"));
    QVERIFY(QFile::copy(file.databaseName(), folder_->filePath("DB/OTEL2.MDB")));
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    // "NOBODY" has no row in the chosen database, so a sign-in is required after the choice.
    FSDM->UserCode = "NOBODY";
    QString shown;
    if (!standIn) {
      loginForm_.reset();
      // Records the object name of a modal sign-in form. If SANTRAL_SHOT_DIR is set, the modal
      // form is also saved as a picture there.
      testsupport::whenModal([&shown](QWidget *form) {
        if (qobject_cast<data::TFLogin *>(form))
          shown = form->objectName();
        if (const QByteArray dir = qgetenv("SANTRAL_SHOT_DIR"); !dir.isEmpty() && form)
          form->grab().save(QString::fromLocal8Bit(dir) + "/signin-after-choice.png");
      });
    }

    testsupport::StatusLine status;
    status.panel1->setText("Logged In OTEL1");
    data::TFDYSec form;
    form.SetEngineIndex(0);
    // With OTEL2.MDB the only file, refreshing leaves it as the current item.
    form.RefreshFileList();
    QCOMPARE(form.FLB->currentItem()->text(), QString("OTEL2.MDB"));
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrYes, "Açılıştaki Varsayılan Olarak Seçilen Şirket : OTEL2.MDB");
    form.BtnPost->click();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(form.result(), int(vcl::mrOk));
    QCOMPARE(iniValue("Database", "SQL Server 2000"), QString("0"));
    // The ini keeps the path relative with a backslash, while MainDataSourceName below is absolute
    // with forward slashes.
    QCOMPARE(iniValue("Hotel", "Veri Tabanı Dosyası"), QString("DB\\OTEL2.MDB"));
    QVERIFY(!data::SqlServerMode);
    QVERIFY(FSDM->DB->isOpen());
    QCOMPARE(data::MainDataSourceName(), folder_->path() + "/DB/OTEL2.MDB");
    // With loginForm_ in place, the request is counted once; without it, the real TFLogin named
    // "FLogin" was shown instead.
    QCOMPARE(loginForms_, standIn ? 1 : 0);
    QCOMPARE(shown, standIn ? QString() : QString("FLogin"));
    // Refreshed as the form closes: the file now open, not the one before.
    if (standIn)
      QVERIFY2(status.panel1->text().contains("Logged In " + folder_->path() + "/DB/OTEL2.MDB"),
               qPrintable(status.panel1->text()));
    FSDM->DB->close();
  }

  // The choice with the keyboard alone: Tab to the file list, an arrow key
  // to the file, Tab to "&Select" and Space.
  void keyboardOnly() {
    // A.MDB is an empty file that sorts before OTEL2.MDB, so a single Down arrow must move from
    // the first item to the second.
    testsupport::CompanyDb file(testsupport::CompanyDb::Engine::SQLite);
    QVERIFY2(file.ok(), qPrintable(file.error()));
    writeFile(folder_->filePath("DB/A.MDB"), "");
    QVERIFY(QFile::copy(file.databaseName(), folder_->filePath("DB/OTEL2.MDB")));
    writeFile(data::DatabaseIniFileName(), "[Database]\nSQL Server 2000=0\n");
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    data::TFDYSec form;
    form.show();
    form.activateWindow();
    // Key clicks go to the focus widget, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.PC->currentWidget(), form.TSJet);
    // Bounded to ten Tabs so a broken tab order fails the comparison below instead of looping
    // forever.
    for (int i = 0; i < 10 && QApplication::focusWidget() != form.FLB; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.FLB);
    QTest::keyClick(form.FLB, Qt::Key_Down);
    QCOMPARE(form.FLB->currentItem()->text(), QString("OTEL2.MDB"));
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrYes, "Açılıştaki Varsayılan Olarak Seçilen Şirket : OTEL2.MDB");
    QTest::keyClick(form.FLB, Qt::Key_Tab);
    // "&Select" must follow the file list in the tab order.
    QCOMPARE(QApplication::focusWidget(), form.BtnPost);
    QTest::keyClick(form.BtnPost, Qt::Key_Space);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(form.result(), int(vcl::mrOk));
    QCOMPARE(iniValue("Hotel", "Veri Tabanı Dosyası"), QString("DB\\OTEL2.MDB"));
    FSDM->DB->close();
  }

  // A Database.ini that cannot be written: the choice says so, the form stays
  // open and the program stays on the database the file names.
  void readOnlyFileKeepsTheDatabase() {
    // Two copies give a current database (A.MDB, named in the ini) and a different choice (B.MDB).
    testsupport::CompanyDb file(testsupport::CompanyDb::Engine::SQLite);
    QVERIFY2(file.ok(), qPrintable(file.error()));
    QVERIFY(QDir(folder_->path()).mkpath("DB"));
    for (const char *name : {"DB/A.MDB", "DB/B.MDB"})
      QVERIFY(QFile::copy(file.databaseName(), folder_->filePath(name)));
    for (const QString &dir : {folder_->path(), folder_->filePath("DB")})
      QFile(dir).setPermissions(QFileDevice::Permissions(0x7777));
    writeFile(data::DatabaseIniFileName(),
              "[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\A.MDB\n");
    {
      new TFSDM;
      data::InstallConnectHandlers(FSDM);
      // The expected failure must come from the read-only ini during the choice, not from writing
      // defaults at start-up.
      FSDM->DB->open(); // the defaults are written while the file can be written
      delete FSDM;
    }
    // Files of another user (the check runs as one) that it may use.
    for (const char *name : {"DB/A.MDB", "DB/B.MDB"})
      QFile(folder_->filePath(name)).setPermissions(QFileDevice::Permissions(0x6666));
    QFile(data::DatabaseIniFileName())
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Snapshot compared at the end to prove the refused choice wrote nothing.
    const QByteArray before = fileBytes(data::DatabaseIniFileName());

    // Each non-zero code names the step that went wrong. 7: the initial open threw. 1: B.MDB was
    // not listed. 2: the choice returned normally. 3: the exception did not name "Database.Ini".
    // 6: another exception type was thrown. 4: the dialog was accepted or DB was closed. 5: DB
    // moved off A.MDB.
    const int result = testsupport::runWithoutPrivileges([] {
      new TFSDM;
      data::InstallConnectHandlers(FSDM);
      try {
        FSDM->DB->open();
      } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return 7;
      }
      data::TFDYSec form;
      form.SetEngineIndex(0);
      form.RefreshFileList();
      const auto items = form.FLB->findItems("B.MDB", Qt::MatchFixedString);
      if (items.isEmpty())
        return 1;
      form.FLB->setCurrentItem(items.first());
      // Answers Yes to the confirmation so the code reaches the ini write.
      testsupport::PromptRecorder yes(vcl::mrYes);
      try {
        form.BtnPostClick();
        return 2; // reported as done
      } catch (const vcl::Exception &e) {
        if (!e.message().contains("Database.Ini"))
          return 3;
      } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return 6;
      }
      if (form.result() == vcl::mrOk || !FSDM->DB->isOpen())
        return 4;
      if (data::ConnectionDatabaseName(FSDM->DB) != "A.MDB")
        return 5;
      return 0;
    });
    QCOMPARE(result, 0);
    QCOMPARE(fileBytes(data::DatabaseIniFileName()), before);
  }

  // A login that owns nothing reads the compatibility views: it lists the
  // server's databases and finds the company database's tables.
  void nonOwnerLogin() {
    // Creates a login role that owns no objects and checks it can still see the company tables and
    // the database list.
    SANTRAL_REQUIRE_PG();
    testsupport::CompanyDb server(testsupport::CompanyDb::Engine::PostgreSQL);
    QVERIFY2(server.ok(), qPrintable(server.error()));
    // The process id keeps the role name unique, and the DROP before CREATE clears one left from
    // an earlier run with the same id.
    const QString role = QStringLiteral("santral_guest_%1").arg(QCoreApplication::applicationPid());
    db::Connection master;
    master.setConnectionString(
        data::SqlServerListingConnectionString(server.user(), server.password(), server.server()));
    master.exec("DROP ROLE IF EXISTS " + role);
    master.exec("CREATE ROLE " + role + " LOGIN PASSWORD 'misafir'");
    // Drops the role on every exit from the test. Errors are swallowed so a failed drop cannot
    // throw out of the guard's destructor.
    const auto dropRole = qScopeGuard([&] {
      try {
        master.exec("DROP ROLE IF EXISTS " + role);
      } catch (const std::exception &) {
      }
    });

    db::Connection guest;
    guest.setConnectionString(
        data::SqlServerConnectionString(role, "misafir", server.databaseName(), server.server()));
    // sysobjects is queried on PostgreSQL through the compatibility views. The count must be
    // exactly 1 for CONFIG.
    QSqlQuery q = guest.exec("SELECT COUNT(*) FROM sysobjects WHERE name = 'CONFIG'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    guest.close();

    new TFSDM;
    data::TFDYSec form;
    form.SetEngineIndex(1);
    form.ESQLServerName->setText(server.server());
    form.ESQLServerUser->setText(role);
    form.ESQLServerPsd->setText("misafir");
    vcl::ScriptedResponder none;
    // The listing must succeed for the non-owner without any message box.
    QVERIFY(form.RServerClick());
    QVERIFY(none.verifyDone());
    QVERIFY2(form.ListedDatabases().contains(server.databaseName(), Qt::CaseInsensitive),
             qPrintable(form.ListedDatabases().join(',')));
  }

  // "Create": a name already on the server is refused and emptied; a new one
  // is created on the server, becomes the default on Yes and DB opens on it.
  void createDatabase() {
    SANTRAL_REQUIRE_PG();
    testsupport::CompanyDb server(testsupport::CompanyDb::Engine::PostgreSQL);
    QVERIFY2(server.ok(), qPrintable(server.error()));
    // Places the built-in script in the DB folder before the creation step runs.
    writeFile(folder_->filePath("DB/dbscript.sql"), dbinit::builtInScript().toUtf8());
    const QString newName = QStringLiteral("SANTRALNEW%1").arg(QCoreApplication::applicationPid());
    const auto dropNew = [&] {
      db::Connection master;
      master.setConnectionString(data::SqlServerListingConnectionString(
          server.user(), server.password(), server.server()));
      // PostgreSQL stores unquoted names in lower case. FORCE ends any open sessions so the drop
      // is not blocked.
      master.exec("DROP DATABASE IF EXISTS " + newName.toLower() + " WITH (FORCE)");
    };
    // Clears a database left by an earlier run with the same process id.
    dropNew();
    new TFSDM;
    data::InstallConnectHandlers(FSDM);
    data::WriteDatabaseIni("SQL Server Params", "Database Name", server.databaseName());

    testsupport::StatusLine status;
    status.panel1->setText("Logged In OTEL1");
    data::TFDYSec form;
    fillServerEdits(form, server);
    vcl::ScriptedResponder prompts;
    // The first click has an empty name. The second uses the existing name in upper case, which is
    // refused, so the comparison ignores case. The edit is also emptied.
    prompts.expectMessage(vcl::mrOk, "Please Enter New Database Name")
        .expectMessage(vcl::mrOk, "Please Enter A Different Database Name");
    form.YSKur->click();
    form.EDBName->setText(server.databaseName().toUpper());
    form.YSKur->click();
    QVERIFY(form.EDBName->text().isEmpty());
    QCOMPARE(form.result(), 0);

    // The question is answered with mrOk, and the ini must still record the new name as the
    // default.
    prompts.expectMessage(vcl::mrOk, "Make New Database Default For All Users ?")
        .expectMessage(vcl::mrOk, newName + " Named Database Successfully Created.");
    form.EDBName->setText(newName);
    form.YSKur->click();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(form.result(), int(vcl::mrOk));
    QCOMPARE(iniValue("SQL Server Params", "Database Name"), newName);
    QVERIFY(FSDM->DB->isOpen());
    QCOMPARE(data::ConnectionDatabaseName(FSDM->DB), newName);
    QVERIFY2(status.panel1->text().contains("Logged In " + newName),
             qPrintable(status.panel1->text()));
    // Throws if the script did not create the CONFIG table in the new database.
    FSDM->DB->exec("SELECT COUNT(*) FROM CONFIG");
    FSDM->DB->close();
    // Dropped after DB is closed.
    dropNew();
  }

  // Start-up without a usable database: the form itself is shown, naming
  // why, and its "&Cancel" ends the program.
  void cancelButtonEndsProgram() {
    // No "Veri Tabanı Dosyası" key is given, so the start-up check finds no usable file and shows
    // the form.
    writeFile(data::DatabaseIniFileName(), "[Database]\nSQL Server 2000=0\n");
    bool cancelled = false;
    // Runs once ReadConnectionParameters enters the modal form's event loop. A failed QCOMPARE
    // here returns only from the lambda and leaves cancelled false, which the check after the call
    // then reports.
    QTimer::singleShot(0, this, [&cancelled, this] {
      auto *form = qobject_cast<data::TFDYSec *>(QApplication::activeModalWidget());
      if (!form)
        return;
      QCOMPARE(form->PC->currentWidget(), form->TSJet);
      QVERIFY(form->LblReason->isVisible());
      QCOMPARE(form->LblReason->text(),
               "The database file does not exist: " + folder_->filePath("DB/KORVANE.MDB"));
      form->BtnVazgec->click();
      cancelled = true;
    });
    data::ReadConnectionParameters();
    QVERIFY(cancelled);
    // "&Cancel" must end the program exactly once and record that it cannot start.
    QCOMPARE(endCalls_, 1);
    QCOMPARE(data::ProgramEndStatus(), data::ProgramCannotStart);
  }
};

// Creates the QApplication the widgets need, then runs every private slot. The moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestFdySec)
#include "tst_fdysec.moc"
