// The log-in form on both engines: first run, the checks of code and
// password, the session values, the language, the audit user, the forced
// password change, the messages balloon, cancel and keys.
#include "data/forms/balloonhint.h"
#include "data/forms/flogin.h"
#include "data/forms/fsifred.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "sessionfixture.h"

#include "tests/support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

using namespace data;

namespace {

// The hooks of one test: the system language and the password change.
struct LoginHooks {
  QStringList changeRequests; // the user of each forced password change
  bool changeAccepted = true;
  // When set, runs the change in place of the plain answer changeAccepted.
  std::function<bool(const QString &user)> change;
  // Stands in for the system language check with a fixed answer; it decides the language of the
  // first-run message and of the form's labels (Kodu or Code, as the cancel and showSignsOut tests
  // show).
  vcl::HookReplacement<decltype(WindowsTurkishCheck)> language;
  vcl::HookReplacement<decltype(PasswordChange)> passwordChange;
  explicit LoginHooks(bool turkish)
      : language(WindowsTurkishCheck, [turkish] { return turkish; }),
        passwordChange(PasswordChange, [this](const QString &user) {
          changeRequests << user;
          return change ? change(user) : changeAccepted;
        }) {}
};

// Types the code and the password and presses OK with the focus on the password.
void signIn(TFLogin &form, const QString &code, const QString &password) {
  // The focus goes to the password because an OK with the focus on the code field only moves the
  // focus (see codeFieldLeadsToPassword); from ESifre, BtnOkClick attempts the sign-in.
  form.EUserKodu->setText(code);
  form.ESifre->setText(password);
  form.ESifre->setFocus();
  form.BtnOkClick();
}

QString signInError(TFLogin &form, const QString &code, const QString &password) {
  // Returns the message of a vcl::Exception, or an empty string when the sign-in raises nothing;
  // exceptions of other types still reach the caller.
  try {
    signIn(form, code, password);
  } catch (const vcl::Exception &e) {
    return e.message();
  }
  return {};
}

void addUsers(sessiontest::SessionDb &m) {
  // GRP is a group row (YGRUBU 1) with level 2; U1's own level is 7, but a member takes its
  // group's level, so U1 ends up at 2 in sessionValues.
  m.exec("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES ('GRP','Grup',2,1)");
  m.exec("INSERT INTO [USER] (KODU,ADI,GOREVI,SIFRESI,YETKISI,GRUBU,SKODU,YGRUBU) VALUES "
         "('U1','Ali','Santral','GIZLI',7,'GRP',',A,',0)");
  // U2 has an empty group and becomes its own group at level 4; U3 names the missing group YOK and
  // ends up at level 0.
  m.exec("INSERT INTO [USER] (KODU,ADI,YETKISI,GRUBU) VALUES ('U2','Veli',4,'')");
  m.exec("INSERT INTO [USER] (KODU,ADI,YETKISI,GRUBU) VALUES ('U3','Can',5,'YOK')");
  // S has no password and DIL set to EN; tests that sign in as S with a password change in view
  // depend on it being empty.
  m.exec("INSERT INTO [USER] (KODU,ADI,YETKISI,DIL) VALUES ('S','Supervisor',7,'EN')");
}

// One go at the real password change dialog in its forced form: the fields
// typed as a user would (a curious one may overwrite the fixed code).
struct ChangeAttempt {
  QString user; // empty: the code the dialog shows
  QString oldPassword, newPassword;
  QString error; // the refusal raised, if any
  bool operator()(const QString &forcedUser) {
    // A new dialog is built for every call, so one ChangeAttempt can answer several forced changes
    // in a row.
    TFSifreD form;
    form.ForcedUser = forcedUser;
    form.show();
    if (!user.isEmpty())
      form.EUser->setText(user);
    form.EESifre->setText(oldPassword);
    form.EYSifre->setText(newPassword);
    // Both new-password fields get the same text, so a refusal comes from the dialog's rules and
    // not from a mismatch.
    form.EYSifre2->setText(newPassword);
    error.clear();
    try {
      form.BtnPostClick();
    } catch (const vcl::Exception &e) {
      error = e.message();
    }
    // The dialog's Changed flag is the answer the login receives from the password-change hook.
    return form.Changed;
  }
};

} // namespace

class TestLogin : public QObject {
  Q_OBJECT

  void engines() {
    // The single engine column shared by the _data slots that need nothing else.
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  // After each test, once its fixture is gone, FSDM must be null.
  void cleanup() { QVERIFY(!FSDM); }
  // The hint's window goes before the application object (the hint, its
  // child, would free it after the widget system is gone).
  void cleanupTestCase() { delete BalloonHint::instance(); }

  // An empty user table: the first OK adds GENEL and S, says so in the
  // system's language, and S must choose a password before the session goes on.
  void firstRun_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("turkish");
    for (int engine : {0, 1}) {
      // PostgreSQL rows (engine 1) are added only when a connection string is configured; SQLite
      // rows (engine 0) are always added.
      if (engine == 1 && testsupport::pgConnInfo().isEmpty())
        continue;
      const QString e = engine ? "postgresql " : "sqlite ";
      QTest::newRow(qPrintable(e + "turkish")) << engine << true;
      QTest::newRow(qPrintable(e + "english")) << engine << false;
    }
  }
  void firstRun() {
    QFETCH(int, engine);
    QFETCH(bool, turkish);
    SESSION_DB(m, engine);
    // The fixture's database starts with an empty user table, which is what triggers the first
    // run.
    QCOMPARE(m.count("SELECT COUNT(*) FROM [USER]"), 0);
    LoginHooks hooks(turkish);
    TFLogin form;
    form.show();
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, turkish ? "İlk Kullanıcı Kodu S Olarak Eklenmiştir !"
                                             : "As the first User Code \"S\" Added!");
    // The first change is refused, to check that the first run still leaves the new users in place
    // while the session stays closed.
    hooks.changeAccepted = false;
    signIn(form, "S", "");
    QVERIFY(prompts.verifyDone());

    // The group row GENEL has level 7 and every module flag set to 1.
    QCOMPARE(m.count("SELECT COUNT(*) FROM [USER] WHERE KODU='GENEL' AND ADI='GENEL' AND "
                     "YETKISI=7 AND YGRUBU=1 AND SUBEID=1 AND ONBURO=1 AND STOK=1 AND SANTRAL=1 "
                     "AND POS=1 AND MUHASEBE=1 AND DOVRA=1 AND PERSONEL=1 AND RAPORLAR=1 AND "
                     "SATINALMA=1 AND MORVEL=1 AND BRUNOLEX=1"),
             1);
    // S joins GENEL and stores TR or EN in DIL, following the system language the hook reported.
    QCOMPARE(m.count("SELECT COUNT(*) FROM [USER] WHERE KODU='S' AND ADI='Supervisor' AND "
                     "GRUBU='GENEL' AND YETKISI=7 AND SUBEID=1 AND YGRUBU=0 AND DIL=" +
                     QuoteSql(turkish ? "TR" : "EN")),
             1);
    // The change was refused: signed out, the form stays open.
    QCOMPARE(hooks.changeRequests, QStringList({"S"}));
    QVERIFY(!form.SignedIn);
    QVERIFY(form.isVisible());
    QCOMPARE(m.module.UserCode, QString());
    QCOMPARE(UserLevel, 0);
    QCOMPARE(m.programEnds, 0);

    hooks.changeAccepted = true;
    signIn(form, "S", "");
    QCOMPARE(hooks.changeRequests, QStringList({"S", "S"}));
    QVERIFY(form.SignedIn);
    QCOMPARE(form.result(), int(vcl::mrOk));
    QCOMPARE(m.module.UserCode, QString("S"));
    QCOMPARE(m.module.UserGroup, QString("GENEL"));
    QCOMPARE(UserLevel, 7);
    // The session code is lower-case tr for a Turkish system and EN as stored for an English one.
    QCOMPARE(LanguageCode, turkish ? QString("tr") : QString("EN"));
    QCOMPARE(ForeignLanguage, !turkish);
    QCOMPARE(m.count("SELECT COUNT(*) FROM [USER]"), 2);
    QCOMPARE(m.programEnds, 0);
  }

  // A table that cannot be read is not taken for an empty one.
  void firstRunNeedsAnAnswer() {
    SESSION_DB(m, 0);
    // With the user table dropped, its read fails; the two OK answers cover the messages raised on
    // the way to the code error.
    m.exec("DROP TABLE [USER]");
    LoginHooks hooks(true);
    TFLogin form;
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk).expectMessage(vcl::mrOk);
    QCOMPARE(signInError(form, "S", ""), QString("Kullanıcı Kodu Hatalı !"));
    QVERIFY(prompts.verifyDone());
    // The first message is not the first-user notice, so an unreadable table does not start the
    // first run.
    QVERIFY(!prompts.requests().first().text.contains("İlk Kullanıcı"));
  }

  void refusedSignIn_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("error");
    // The name of the widget that must hold the focus after the refusal.
    QTest::addColumn<QString>("focus");
    for (int engine : {0, 1}) {
      if (engine == 1 && testsupport::pgConnInfo().isEmpty())
        continue;
      const QString e = engine ? "postgresql " : "sqlite ";
      const auto row = [&](const char *name) -> QTestData & {
        return QTest::newRow(qPrintable(e + name)) << engine;
      };
      row("unknown code") << "XX"
                          << "" << true << "Kullanıcı Kodu Hatalı !"
                          << "EUserKodu";
      row("unknown code en") << "XX"
                             << "" << false << "Wrong User Code !"
                             << "EUserKodu";
      // A group row cannot sign in; it is refused like an unknown code.
      row("group code") << "GRP"
                        << "" << true << "Kullanıcı Kodu Hatalı !"
                        << "EUserKodu";
      // The quote and OR clause are taken as part of the code, which matches no row.
      row("quote in code") << "U1' OR '1'='1"
                           << "" << true << "Kullanıcı Kodu Hatalı !"
                           << "EUserKodu";
      row("wrong password") << "U1"
                            << "GIZLX" << true << "Kullanıcı Şifresi Hatalı !"
                            << "ESifre";
      // The stored password is GIZLI, so the lower-case form is refused.
      row("password case") << "U1"
                           << "gizli" << false << "Wrong User Password !"
                           << "ESifre";
      row("no password typed") << "U1"
                               << "" << true << "Kullanıcı Şifresi Hatalı !"
                               << "ESifre";
      // An empty code is refused before any lookup, with its own message.
      row("no code") << ""
                     << "GIZLI" << true << "Kullanıcı Kodunu Giriniz"
                     << "EUserKodu";
    }
  }
  void refusedSignIn() {
    QFETCH(int, engine);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(bool, turkish);
    QFETCH(QString, error);
    QFETCH(QString, focus);
    SESSION_DB(m, engine);
    addUsers(m);
    LoginHooks hooks(turkish);
    TFLogin form;
    form.show();
    QCOMPARE(signInError(form, code, password), error);
    QCOMPARE(form.focusWidget()->objectName(), focus);
    if (focus == "ESifre")
      QCOMPARE(form.ESifre->selectedText(), password);
    QVERIFY(!form.SignedIn);
    QVERIFY(form.isVisible());
    QCOMPARE(m.module.UserCode, QString());
    QCOMPARE(UserLevel, 0);
  }

  // Enter in the code field leads to the password.
  void codeFieldLeadsToPassword() {
    SESSION_DB(m, 0);
    addUsers(m);
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    form.EUserKodu->setText("U1");
    form.EUserKodu->setFocus();
    // With the focus on the code field, OK only moves the focus on; nothing is signed in.
    form.BtnOkClick();
    QCOMPARE(form.focusWidget(), form.ESifre);
    QVERIFY(!form.SignedIn);
  }

  // The form shows centred on the screen every time it opens, also over a
  // main window at the top left; the password shows as "*".
  void centredWithStarredPassword() {
    SESSION_DB(m, 0);
    addUsers(m);
    LoginHooks hooks(true);
    QWidget main;
    // A parent at the top left of the screen must not pull the form away from the screen's centre.
    main.setGeometry(0, 0, 300, 200);
    main.show();
    const QPoint centre = main.screen()->availableGeometry().center();
    // A new form is opened twice, to show that the second opening is centred too.
    for (int opening = 0; opening < 2; ++opening) {
      TFLogin form(&main);
      form.show();
      // The form's centre may differ by at most 2 pixels, summed over both axes, from the centre
      // of the available screen area.
      QVERIFY2((form.frameGeometry().center() - centre).manhattanLength() <= 2,
               qPrintable(QStringLiteral("opening %1 at %2,%3")
                              .arg(opening)
                              .arg(form.frameGeometry().center().x())
                              .arg(form.frameGeometry().center().y())));
      QCOMPARE(form.ESifre->echoMode(), QLineEdit::Password);
      // The style must draw each password character as '*'.
      QCOMPARE(form.ESifre->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                               form.ESifre),
               int('*'));
      form.ESifre->setText("GIZLI");
      testsupport::saveScreenshot(&form, QStringLiteral("login-%1").arg(opening));
      form.close();
    }
  }

  // The group's row gives the level; a user without a group is his own group.
  void sessionValues_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("level");
    for (int engine : {0, 1}) {
      if (engine == 1 && testsupport::pgConnInfo().isEmpty())
        continue;
      const QString e = engine ? "postgresql " : "sqlite ";
      QTest::newRow(qPrintable(e + "group row")) << engine << "U1"
                                                 << "GIZLI"
                                                 << "GRP" << 2;
      QTest::newRow(qPrintable(e + "no group")) << engine << "U2"
                                                << ""
                                                << "U2" << 4;
      QTest::newRow(qPrintable(e + "missing group")) << engine << "U3"
                                                     << ""
                                                     << "YOK" << 0;
    }
  }
  void sessionValues() {
    QFETCH(int, engine);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, group);
    QFETCH(int, level);
    SESSION_DB(m, engine);
    addUsers(m);
    // The second entry is lower-case, yet U3 signs in with no password and no change request, so
    // the entry still matches the code U3.
    WriteConfig(PasswordSection, PasswordFreeUsersKey, "U2,u3"); // may stay without one
    LoginHooks hooks(true);
    QMainWindow main;
    // The object names are the ones whose texts the checks below expect the sign-in to fill;
    // AddStatusPanel adds two panels, and the second one receives the status line.
    main.setObjectName("FMain");
    auto *bar = new QStatusBar(&main);
    bar->setObjectName("SB");
    main.setStatusBar(bar);
    AddStatusPanel(bar, 100);
    QLabel *line = AddStatusPanel(bar, 300);
    auto *who = new QLabel(&main);
    who->setObjectName("LBLGirisKullanici");
    auto *when = new QLabel(&main);
    when->setObjectName("LBLLoginSaati");
    TFLogin form;
    form.show();
    signIn(form, code, password);
    QVERIFY(form.SignedIn);
    QVERIFY(!form.isVisible());
    QCOMPARE(m.module.UserCode, code);
    QCOMPARE(m.module.UserGroup, group);
    QCOMPARE(UserLevel, level);
    QCOMPARE(m.module.UserPassword, password);
    // With no allowed branches, the branch filter 1=1 matches every row and the connection gets no
    // SUBEID.
    QCOMPARE(BranchFilter, QString("1=1"));
    QCOMPARE(m.module.DB->eSUBEID(), QString());
    QVERIFY(hooks.changeRequests.isEmpty());
    QCOMPARE(who->text(), "Kullanıcı : " + code);
    QVERIFY(when->text().startsWith("Login Saati : "));
    QCOMPARE(line->text(), LoginStatusText());
    // For U2 the status line begins with the program date followed by ": U2 (4) Logged In ".
    QVERIFY(line->text().startsWith(vcl::DateToStr(ProgramDate()) + " : " + code + " (" +
                                    QString::number(level) + ") Logged In "));
    if (code == "U1") {
      QCOMPARE(m.module.UserName, QString("Ali"));
      QCOMPARE(UserRole, QString("Santral"));
      QCOMPARE(AllowedBranches, QString(",A,"));
    }
    // The sign-in makes a folder for the user under the program folder.
    QVERIFY(QDir(m.folder.filePath("Users/" + code)).exists());
    QCOMPARE(m.programEnds, 0);
  }

  // The language of the user's row fills the box; EN makes a foreign
  // session with its own report folders; TURKISH and TR are Turkish.
  void language_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("dil");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("rpr");
    for (int engine : {0, 1}) {
      if (engine == 1 && testsupport::pgConnInfo().isEmpty())
        continue;
      const QString e = engine ? "postgresql " : "sqlite ";
      // Only EN makes a foreign session; its report folder is RPR_en. TURKISH, TR and an empty DIL
      // all give tr and RPR.
      QTest::newRow(qPrintable(e + "EN")) << engine << "EN"
                                          << "EN" << true << "RPR_en";
      QTest::newRow(qPrintable(e + "TURKISH")) << engine << "TURKISH"
                                               << "tr" << false << "RPR";
      QTest::newRow(qPrintable(e + "TR")) << engine << "TR"
                                          << "tr" << false << "RPR";
      QTest::newRow(qPrintable(e + "none")) << engine << ""
                                            << "tr" << false << "RPR";
    }
  }
  void language() {
    QFETCH(int, engine);
    QFETCH(QString, dil);
    QFETCH(QString, code);
    QFETCH(bool, foreign);
    QFETCH(QString, rpr);
    SESSION_DB(m, engine);
    addUsers(m);
    m.exec("UPDATE [USER] SET DIL=" + QuoteSql(dil) + " WHERE KODU='U2'");
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    // The language box is shown only on the server engine, and there it offers EN.
    QCOMPARE(form.DBLLang->isVisibleTo(&form), SqlServerMode);
    if (SqlServerMode)
      QVERIFY(form.DBLLang->findData("EN") >= 0);
    form.EUserKodu->setText("U2");
    // Leaving the code field loads the user's DIL into the box unchanged, even when it is empty.
    form.EUserKoduExit();
    QCOMPARE(form.languageValue(), dil);
    signIn(form, "U2", "");
    QVERIFY(form.SignedIn);
    QCOMPARE(LanguageCode, code);
    QCOMPARE(ForeignLanguage, foreign);
    QCOMPARE(m.module.DB->eUserLang(), code);
    QCOMPARE(RprFolderName, rpr);
    // The FR3 and FRF folders follow the RPR name: with RPR_en they become FR3_en and FRF_en.
    QCOMPARE(Fr3FolderName, QString(rpr).replace("RPR", "FR3"));
    QCOMPARE(FrfFolderName, QString(rpr).replace("RPR", "FRF"));
    for (const QString &folder : {RprFolderName, Fr3FolderName, FrfFolderName})
      QVERIFY2(QDir(m.folder.filePath(folder)).exists(), qPrintable(folder));
  }

  // The audit user names the user and the workstation, unless auditing is off.
  void auditUser_data() { engines(); }
  void auditUser() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    addUsers(m);
    m.exec("UPDATE [USER] SET DIL='TR' WHERE KODU='S'");
    LoginHooks hooks(true);
    // Two rounds with the same form setup: auditing on, then off.
    for (const bool audit : {true, false}) {
      WriteConfig("Log", "Database LogTut Aktif", audit ? "1" : "0");
      TFLogin form;
      form.show();
      signIn(form, "S", "");
      // The audit user joins the code with the workstation name PC7 that the fixture sets.
      QCOMPARE(m.module.DB->eUserCode(), audit ? QString("S (PC7)") : QString());
      TDDSet branches;
      branches.setConnection(m.module.DB);
      branches.setETableName("SUBELER");
      branches.open();
      branches.append();
      // Each round inserts a new SUBEID (1, then 2), so the second insert does not clash with the
      // first.
      branches.fieldByName("SUBEID")->setValue(audit ? 1 : 2);
      branches.fieldByName("SUBEKODU")->setValue("A");
      branches.post();
      // There is still one LOG row after the second round, so with auditing off the insert writes
      // none.
      QCOMPARE(m.count("SELECT COUNT(*) FROM LOG WHERE [TABLE]='SUBELER'"), 1);
      QCOMPARE(m.value("SELECT [USER] FROM LOG WHERE [TABLE]='SUBELER'").toString(),
               QString("S (PC7)"));
    }
  }

  // The temporary password must be changed; refusing signs the user out.
  void temporaryPassword_data() { engines(); }
  void temporaryPassword() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    addUsers(m);
    m.exec("UPDATE [USER] SET SIFRESI='123' WHERE KODU='U2'");
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    const auto nextSignIn = [&](bool accept) {
      hooks.changeAccepted = accept;
      vcl::ScriptedResponder prompts;
      // Each sign-in with the temporary password shows this notice before calling the change hook.
      prompts.expectMessage(vcl::mrOk, "Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız.");
      signIn(form, "U2", "123");
      QVERIFY(prompts.verifyDone());
    };
    nextSignIn(false);
    QVERIFY(!form.SignedIn);
    QVERIFY(form.isVisible());
    QCOMPARE(m.module.UserCode, QString());
    QCOMPARE(UserLevel, 0);
    QCOMPARE(m.module.DB->eUserCode(), QString());
    // Even the refused sign-in leaves the temporary password's setting in CONFIG, stored as a
    // hash.
    QVERIFY(IsPasswordHash(
        m.value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME=" + QuoteSql(TemporaryPasswordKey))
            .toString()));
    nextSignIn(true);
    QVERIFY(form.SignedIn);
    QCOMPARE(form.result(), int(vcl::mrOk));
    // Each sign-in asked for a change once: the refused one and the accepted one.
    QCOMPARE(hooks.changeRequests, QStringList({"U2", "U2"}));
    QCOMPARE(m.programEnds, 0);
  }

  // The forced change sets a new password for the user signing in: the
  // temporary password again, another user's code, or an empty password are
  // refused and the user stays signed out.
  void forcedChangeCannotBeDodged_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("error");
    for (int engine : {0, 1}) {
      if (engine == 1 && testsupport::pgConnInfo().isEmpty())
        continue;
      const QString e = engine ? "postgresql " : "sqlite ";
      // An empty user keeps the code the dialog shows, U2; the new password 123 equals the old
      // one.
      QTest::newRow(qPrintable(e + "old one again"))
          << engine << ""
          << "123"
          << "Yeni Şifre Eski Şifre İle Aynı Olamaz; Lütfen Farklı Bir Şifre Giriniz.";
      // Typing U1 over the fixed code tries to change another user's password.
      QTest::newRow(qPrintable(e + "another user"))
          << engine << "U1"
          << "YENI"
          << "Yalnızca Giriş Yapan Kullanıcının Şifresi Değiştirilebilir.";
      QTest::newRow(qPrintable(e + "empty")) << engine << ""
                                             << ""
                                             << "Yeni Şifre Boş Olamaz; Lütfen Yeni Bir Şifre "
                                                "Giriniz.";
    }
  }
  void forcedChangeCannotBeDodged() {
    QFETCH(int, engine);
    QFETCH(QString, user);
    QFETCH(QString, newPassword);
    QFETCH(QString, error);
    SESSION_DB(m, engine);
    addUsers(m);
    m.exec("UPDATE [USER] SET SIFRESI='123' WHERE KODU='U2'");
    LoginHooks hooks(true);
    ChangeAttempt attempt{user, "123", newPassword, {}};
    // The hook runs the real dialog with the attempt's typed values in place of a plain yes or no.
    hooks.change = [&](const QString &code) { return attempt(code); };
    TFLogin form;
    form.show();
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız.");
      signIn(form, "U2", "123");
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(attempt.error, error);
    QVERIFY(!form.SignedIn);
    QCOMPARE(m.module.UserCode, QString());
    QCOMPARE(UserLevel, 0);
    // Both passwords are unchanged, so no refused attempt wrote anything.
    QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='U2'").toString(), QString("123"));
    QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='U1'").toString(), QString("GIZLI"));

    // Done properly, the session goes on with the new password.
    attempt = ChangeAttempt{{}, "123", "KENDIM", {}};
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Geçiçi olarak verilmiş şifreyi")
          .expectMessage(vcl::mrOk, "Onaylıyor musunuz")
          .expectMessage(vcl::mrOk, "Şifreniz Başarı ile Değiştirildi");
      signIn(form, "U2", "123");
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY2(attempt.error.isEmpty(), qPrintable(attempt.error));
    QVERIFY(form.SignedIn);
    QCOMPARE(m.module.UserCode, QString("U2"));
    QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='U2'").toString(), QString("KENDIM"));
  }

  // An account without a password (the first user S left so by an earlier
  // run) is asked for one at every sign-in until it is set; a code listed as
  // password-free is not.
  void emptyPasswordAskedUntilSet_data() { engines(); }
  void emptyPasswordAskedUntilSet() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    // S's password is empty: this test makes no first run.
    addUsers(m); // S exists with no password: no first run in this process
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    hooks.changeAccepted = false;
    // Each refused change leaves S signed out and raises no other prompt; the loop shows the
    // question is asked again on the next sign-in.
    for (int i = 0; i < 2; ++i) {
      vcl::ScriptedResponder prompts;
      signIn(form, "S", "");
      QVERIFY(prompts.verifyDone());
      QVERIFY(!form.SignedIn);
      QCOMPARE(UserLevel, 0);
    }
    QCOMPARE(hooks.changeRequests, QStringList({"S", "S"}));

    // The old password is empty, matching S's stored one.
    ChangeAttempt attempt{{}, "", "ILKSIFRE", {}};
    hooks.change = [&](const QString &code) { return attempt(code); };
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Onaylıyor musunuz")
          .expectMessage(vcl::mrOk, "Şifreniz Başarı ile Değiştirildi");
      signIn(form, "S", "");
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(form.SignedIn);
    QCOMPARE(UserLevel, 7);
    QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='S'").toString(), QString("ILKSIFRE"));

    // Set: the next sign-in asks nothing; the old empty password is refused.
    TFLogin again;
    again.show();
    // With the password set, the empty one is now refused, and the correct one signs in without a
    // fourth change request.
    QCOMPARE(signInError(again, "S", ""), QString("Kullanıcı Şifresi Hatalı !"));
    signIn(again, "S", "ILKSIFRE");
    QVERIFY(again.SignedIn);
    QCOMPARE(hooks.changeRequests.size(), 3);

    // The list can be written with surrounding commas; U2 still signs in with an empty password
    // and no change request.
    WriteConfig(PasswordSection, PasswordFreeUsersKey, ",U2,");
    TFLogin free;
    free.show();
    signIn(free, "U2", "");
    QVERIFY(free.SignedIn);
    QCOMPARE(hooks.changeRequests.size(), 3);
  }

  // The temporary password's default reaches CONFIG as a hash, never in
  // clear, and still matches the delivered code.
  void temporaryPasswordStoredAsHash_data() { engines(); }
  void temporaryPasswordStoredAsHash() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    addUsers(m);
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    // U1's password is not the temporary one; the sign-in only causes the missing setting to be
    // read and stored.
    signIn(form, "U1", "GIZLI"); // the first read of the missing setting
    QVERIFY(form.SignedIn);
    const QString stored =
        m.value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME=" + QuoteSql(TemporaryPasswordKey))
            .toString();
    QVERIFY2(IsPasswordHash(stored), qPrintable(stored));
    // No CONFIG row holds 123 in clear text.
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG WHERE VALUESTR='123'"), 0);
    QVERIFY(IsTemporaryPassword("123"));
    // An empty password is never taken for the temporary one.
    QVERIFY(!IsTemporaryPassword(""));
    QVERIFY(hooks.changeRequests.isEmpty());
  }

  // A language code from the user table that is not a plain code is refused
  // at sign-in, and no folder is made for it, inside or outside the program.
  void languageCodeChecked_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("code");
    for (int engine : {0, 1}) {
      if (engine == 1 && testsupport::pgConnInfo().isEmpty())
        continue;
      const QString e = engine ? "postgresql " : "sqlite ";
      QTest::newRow(qPrintable(e + "climbs out")) << engine << "/../../x";
      QTest::newRow(qPrintable(e + "separator")) << engine << "e/n";
      // ENGLI is five letters: like the four-letter ENGL below, it is not a plain code, while
      // TURKISH is.
      QTest::newRow(qPrintable(e + "too long")) << engine << "ENGLI";
    }
  }
  void languageCodeChecked() {
    QFETCH(int, engine);
    QFETCH(QString, code);
    SESSION_DB(m, engine);
    addUsers(m);
    m.exec("UPDATE [USER] SET DIL=" + QuoteSql(code) + " WHERE KODU='U1'");
    // Paths outside the test folder may exist already on a shared machine:
    // what counts is that the sign-in makes none of them.
    const QDir base(m.folder.path());
    // The paths the bad codes could reach: the lower-cased RPR_ folder, and x inside and just
    // outside the program folder.
    const QStringList outside = {QDir::cleanPath(base.filePath("RPR_" + code.toLower())),
                                 QDir::cleanPath(base.filePath("x")),
                                 QDir::cleanPath(base.filePath("../x"))};
    QList<bool> existed;
    for (const QString &path : outside)
      existed << QFileInfo::exists(path);
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    form.EUserKodu->setText("U1");
    // The language check happens at sign-in, not here: after the exit the session is still tr.
    form.EUserKoduExit(); // leaving the code field takes the user's language
    QCOMPARE(LanguageCode, QString("tr"));
    QCOMPARE(signInError(form, "U1", "GIZLI"), "Geçersiz Dil Kodu : " + code);
    QVERIFY(!form.SignedIn);
    QCOMPARE(m.module.UserCode, QString());
    // The report folder name keeps its Turkish default after the refusal.
    QCOMPARE(RprFolderName, QString("RPR"));
    for (qsizetype i = 0; i < outside.size(); ++i)
      QCOMPARE(QFileInfo::exists(outside[i]), existed[i]);
  }

  void plainLanguageCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("plain");
    // Plain codes include the empty one, two- and three-letter codes in either case, and TURKISH;
    // dots, a blank and non-ASCII letters are not plain.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("EN") << "EN" << true;
    QTest::newRow("deu") << "deu" << true;
    QTest::newRow("TURKISH") << "TURKISH" << true;
    QTest::newRow("four letters") << "ENGL" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("blank") << "e n" << false;
    QTest::newRow("Turkish letter") << "çı" << false;
  }
  void plainLanguageCodes() {
    QFETCH(QString, code);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainLanguageCode(code), plain);
    // Every non-plain code makes SetSessionLanguage throw; plain codes are not passed to it here.
    if (!plain)
      QVERIFY_THROWS_EXCEPTION(vcl::Exception, SetSessionLanguage(code));
  }

  // The unread messages of the user, whose code is quoted.
  void unreadMessages_data() { engines(); }
  void unreadMessages() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    // The code O'NE holds a quote; of its three messages one is read, and the fourth message
    // belongs to U1, so two unread ones remain.
    m.exec("INSERT INTO [USER] (KODU,YETKISI) VALUES ('O''NE',3)");
    m.exec("INSERT INTO MESAJ (ID,OKUNDU,ALAN) VALUES (1,0,'O''NE')");
    m.exec("INSERT INTO MESAJ (ID,OKUNDU,ALAN) VALUES (2,0,'O''NE')");
    m.exec("INSERT INTO MESAJ (ID,OKUNDU,ALAN) VALUES (3,1,'O''NE')");
    m.exec("INSERT INTO MESAJ (ID,OKUNDU,ALAN) VALUES (4,0,'U1')");
    // The check for messages at login is on only when this setting is 1.
    WriteConfig("Mesaj", "Login Yaptığında Mesajları Kontrol Et", "1");
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    vcl::ScriptedResponder prompts;
    signIn(form, "O'NE", "");
    QVERIFY(form.SignedIn);
    QCOMPARE(BalloonHint::instance()->title(), QString("Mesaj Sistemi"));
    QCOMPARE(BalloonHint::instance()->text(), QString("2 Adet Okunmamış Mesajınız Var"));
    // The balloon uses the custom icon kind.
    QCOMPARE(BalloonHint::instance()->icon(), BalloonIcon::Custom); // the empty kind
    QVERIFY(prompts.verifyDone());
  }

  // Showing the form signs out and upgrades the user table once.
  void showSignsOut() {
    SESSION_DB(m, 0);
    addUsers(m);
    // A user left signed in: the session values below must be cleared when the form is shown.
    m.module.UserCode = "U1";
    m.module.UserGroup = "GRP";
    UserLevel = 2;
    LoginHooks hooks(true);
    TFLogin form;
    form.show();
    // The code field keeps the previous user's code as a default.
    QCOMPARE(form.EUserKodu->text(), QString("U1"));
    QCOMPARE(form.lblKodu->text(), QString("Kodu"));
    QCOMPARE(form.BtnOk->text(), QString("&Tamam"));
    QCOMPARE(m.module.UserCode, QString());
    QCOMPARE(m.module.UserGroup, QString());
    QCOMPARE(UserLevel, 0);
    // The user table upgrade writes its marker, and afterwards no row has a NULL in the four
    // module flags checked.
    QCOMPARE(ReadConfig("Guncelleme", "User Tablosu 4Guncellendi", "0"), QString("1"));
    QCOMPARE(m.count("SELECT COUNT(*) FROM [USER] WHERE DOVRA IS NULL OR ONBURO IS NULL OR "
                     "PERSONEL IS NULL OR MUHASEBE IS NULL"),
             0);
  }

  // Cancel ends this program without a question; other programs ask first.
  void cancel_data() {
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("ends");
    // Module 4 is the fixture's ModuleNo; 128 is another program. An answer of 0 means no question
    // is expected.
    QTest::newRow("this program") << 4 << 0 << 1;
    QTest::newRow("other, yes") << 128 << int(vcl::mrOk) << 1;
    QTest::newRow("other, no") << 128 << int(vcl::mrCancel) << 0;
  }
  void cancel() {
    QFETCH(int, module);
    QFETCH(int, answer);
    QFETCH(int, ends);
    SESSION_DB(m, 0);
    LoginHooks hooks(false);
    ModuleNo = module;
    TFLogin form;
    // With a non-Turkish system, the labels are in English before the form is shown.
    QCOMPARE(form.lblKodu->text(), QString("Code"));
    QCOMPARE(form.btnCancel->text(), QString("&Cancel"));
    form.show();
    vcl::ScriptedResponder prompts;
    if (answer)
      prompts.expectMessage(answer, "Program Kapanacaktır ; Emin misiniz ?");
    form.btnCancelClick();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(m.programEnds, ends);
    // The form stays visible only when the program does not end.
    QCOMPARE(form.isVisible(), ends == 0);
    // ModuleNo is global, so the test puts back the fixture's value.
    ModuleNo = 4;
  }

  // The first day with the keyboard alone: the code, Tab, the password,
  // Enter in the last field signs in; the forced password change is typed
  // with Enter between the fields and in the last one.
  void keyboardOnly_data() { engines(); }
  void keyboardOnly() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    LoginHooks hooks(true);
    hooks.change = [](const QString &code) {
      TFSifreD change;
      change.ForcedUser = code;
      change.show();
      change.activateWindow();
      if (!QTest::qWaitForWindowActive(&change))
        return false;
      QWidget *first = QApplication::focusWidget();
      // The first Enter leaves the old password empty and moves on to the new-password field.
      QTest::keyClick(first, Qt::Key_Return); // no old password
      QTest::keyClicks(QApplication::focusWidget(), "ilk1");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTest::keyClicks(QApplication::focusWidget(), "ilk1");
      // The typed ilk1 must appear as ILK1 in both fields, and the first field must be the
      // old-password one, for the keyboard path to count.
      const bool typedInOrder = first == change.EESifre && change.EYSifre->text() == "ILK1" &&
                                change.EYSifre2->text() == "ILK1";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      return typedInOrder && change.Changed;
    };
    TFLogin form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The code field holds the focus as soon as the window is active.
    QCOMPARE(QApplication::focusWidget(), form.EUserKodu);
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "İlk Kullanıcı Kodu S Olarak Eklenmiştir !")
        .expectMessage(vcl::mrOk, "Onaylıyor musunuz")
        .expectMessage(vcl::mrOk, "Şifreniz Başarı ile Değiştirildi");
    QTest::keyClicks(form.EUserKodu, "s");
    QTest::keyClick(form.EUserKodu, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.ESifre);
    // Backtab from the password returns to the code; the next Tab goes forward again.
    QTest::keyClick(form.ESifre, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.EUserKodu);
    QTest::keyClick(form.EUserKodu, Qt::Key_Tab);
    if (form.DBLLang->isVisible()) { // the server engine: the language is the last field
      QTest::keyClick(form.ESifre, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), form.DBLLang);
    }
    // Enter in the last field signs in; the empty table makes this the first run, so the
    // first-user notice comes first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(hooks.changeRequests, QStringList({"S"}));
    QVERIFY(form.SignedIn);
    QCOMPARE(m.module.UserCode, QString("S"));
    // The stored password is the upper-case ILK1.
    QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='S'").toString(), QString("ILK1"));
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("discarded");
    // discarded means FormKeyDown swallows the key: the left arrow, Delete, Escape, F1 and Alt+F4
    // are swallowed, while letters, Backspace, Enter, Tab and Shift+Tab pass on.
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << false;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b" << false;
    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "\r" << false;
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << "" << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "\x7f" << true;
    QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "\t" << false;
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << false;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b" << true;
    QTest::newRow("f1") << int(Qt::Key_F1) << 0 << "" << true;
    QTest::newRow("alt+f4") << int(Qt::Key_F4) << int(Qt::AltModifier) << "" << true;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, discarded);
    LoginHooks hooks(true);
    TFLogin form;
    // FormKeyDown is called directly on a form that is never shown, with no database fixture.
    QCOMPARE(form.FormKeyDown(key, Qt::KeyboardModifiers(modifiers), text), discarded);
  }
};

// QTEST_MAIN builds the QApplication that the widget tests need.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
