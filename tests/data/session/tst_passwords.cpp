// The password routines, the stored hashes, the security code and the
// password change dialog, on both engines.
#include "data/base/globals.h"
#include "data/forms/flogin.h"
#include "data/forms/fsifred.h"
#include "data/forms/fsifregir.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "sessionfixture.h"
#include "tests/callforms/screens.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace data;
using vcl::PromptKind;

namespace {

// Reads the raw VALUESTR of a Sistem key in CONFIG as text. The tests use it to see whether a
// password or code is still stored plain or has been turned into a hash.
QString stored(sessiontest::SessionDb &m, const QString &key) {
  return m
      .value("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Sistem' AND KEYNAME=" + QuoteSql(key))
      .toString();
}

// Answers the security code's input box with the constant minus the
// challenge shown in its title, plus an offset (or a fixed text).
class CounterCode : public vcl::PromptResponder {
public:
  // The constructor installs this object as the prompt responder and keeps the one it replaced.
  // The destructor puts that one back, so each instance is kept in its own block and instances
  // unwind in reverse order. A nonzero offset makes the answer wrong by that amount: with constant
  // 48513, challenge 1000 and offset 1 it sends 47514 instead of 47513.
  CounterCode(qint64 constant, qint64 offset, QString fixed = {}, bool cancel = false)
      : constant_(constant), offset_(offset), fixed_(std::move(fixed)), cancel_(cancel),
        previous_(vcl::setPromptResponder(this)) {}
  ~CounterCode() override { vcl::setPromptResponder(previous_); }
  // Every request is counted in asked, including the ones it refuses. Anything other than an input
  // box with the expected title and prompt text is cancelled.
  vcl::PromptReply answer(const vcl::PromptRequest &r) override {
    ++asked;
    // The title must be exactly "Guvenlik Kodu:" followed by digits only. The digits are the
    // challenge.
    const auto match = QRegularExpression("^Guvenlik Kodu:(\\d+)$").match(r.title);
    if (r.kind != PromptKind::Input || !match.hasMatch() || r.text != "Lütfen Karşı Kodu Giriniz")
      return {vcl::mrCancel, {}};
    // A cancelling responder still checks the box first, so it only cancels a genuine security
    // code prompt.
    if (cancel_)
      return {vcl::mrCancel, {}};
    const qint64 challenge = match.captured(1).toLongLong();
    // A null fixed_ (the default) means the answer is computed. An empty literal such as "" is not
    // null, so it is sent as the typed answer.
    return {vcl::mrOk, fixed_.isNull() ? QString::number(constant_ - challenge + offset_) : fixed_};
  }
  int asked = 0;

private:
  qint64 constant_, offset_;
  QString fixed_;
  bool cancel_;
  // Restored by the destructor.
  vcl::PromptResponder *previous_;
};

} // namespace

class TestPasswords : public QObject {
  Q_OBJECT

  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  // Hashes are salted, so two hashes of one password differ yet both verify. A stored value that
  // is not a hash is compared as plain text, exactly and case-sensitively. An empty stored value
  // matches only an empty entry.
  void hashes() {
    const QString hash = HashPassword("GIZLI");
    QVERIFY(IsPasswordHash(hash));
    QVERIFY(hash != HashPassword("GIZLI")); // salted
    QVERIFY(PasswordMatches(hash, "GIZLI"));
    QVERIFY(!PasswordMatches(hash, "gizli"));
    QVERIFY(!PasswordMatches(hash, ""));
    QVERIFY(PasswordMatches("", ""));
    QVERIFY(!PasswordMatches("", "X"));
    QVERIFY(PasswordMatches("PLAIN", "PLAIN"));
  }

  // An empty named password is free and its key is added; a set one is
  // asked, compared exactly and kept as a hash from its first use.
  void namedPassword_data() { engines(); }
  void namedPassword() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    const QString name = "Raporlama Şifresi";
    {
      // No expectations are scripted, so verifyDone confirms that an empty password let the call
      // through without any prompt.
      vcl::ScriptedResponder prompts;
      QVERIFY(AskNamedPassword(name));
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME=" + QuoteSql(name)), 1);
    QCOMPARE(stored(m, name), QString());

    // Stored plain, to show that the first accepted entry rehashes it.
    WriteConfig("Sistem", name, "GIZLI");
    vcl::ScriptedResponder prompts;
    // The script is consumed in order by the four calls below: wrong case and then refusal, cancel
    // and then refusal, correct against plain text, correct against the new hash.
    prompts.expectPassword("gizli", "Raporlama Şifresi Giriniz")
        .expectMessage(vcl::mrOk, "Bu İşlemi Yapmak İçin Yetkiniz Yok !")
        .expectPassword("", "Raporlama Şifresi Giriniz", vcl::mrCancel)
        .expectMessage(vcl::mrOk, "Bu İşlemi Yapmak İçin Yetkiniz Yok !")
        .expectPassword("GIZLI", "Raporlama Şifresi Giriniz")
        .expectPassword("GIZLI", "Raporlama Şifresi Giriniz");
    QVERIFY(!AskNamedPassword(name));
    // Checked after the first, refused call, before any accepted entry.
    QCOMPARE(stored(m, name), QString("GIZLI")); // a refused entry changes nothing
    QVERIFY(!AskNamedPassword(name));
    QVERIFY(AskNamedPassword(name));
    QVERIFY(IsPasswordHash(stored(m, name)));
    QVERIFY(AskNamedPassword(name));
    QVERIFY(prompts.verifyDone());
    // The first request's dialogClass shows the prompt is presented through the password entry
    // dialog.
    QCOMPARE(prompts.requests().first().dialogClass, QString("TFSifreGir"));
  }

  void systemPassword_data() { engines(); }
  void systemPassword() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    Q_UNUSED(m);
    vcl::ScriptedResponder prompts;
    // The six expectations pair with the four calls below. The second and fourth calls each
    // consume an entry and then a refusal message.
    prompts.expectPassword("", "Please Enter System Password")
        .expectPassword("", "Please Enter System Password", vcl::mrCancel)
        .expectMessage(vcl::mrOk, "Bu İşlemi Yapmak İçin Yetkiniz Yok !")
        .expectPassword("ANA", "Please Enter System Password")
        .expectPassword("", "Please Enter System Password")
        .expectMessage(vcl::mrOk, "Bu İşlemi Yapmak İçin Yetkiniz Yok !");
    // With no system password stored, an empty confirmed entry passes.
    QVERIFY(AskSystemPassword()); // none stored: an empty entry confirmed
    QVERIFY(!AskSystemPassword());
    // A cancelled prompt clears the global confirmation flag that the entry dialog leaves behind.
    QVERIFY(!SifreGirConfirmed);
    WriteConfig("Sistem", "Sistem Şifresi", HashPassword("ANA"));
    // The stored hash of "ANA" is matched. The typed text stays available in SifreGirText.
    QVERIFY(AskSystemPassword());
    QVERIFY(SifreGirConfirmed);
    QCOMPARE(SifreGirText, QString("ANA"));
    QVERIFY(!AskSystemPassword());
    QVERIFY(prompts.verifyDone());
  }

  // The delivered constant is 48513, stored only as a hash; a plain constant
  // set by hand is accepted and replaced by its hash.
  void securityCode_data() { engines(); }
  // The first call stores the delivered constant as a hash even though the answer is off by one.
  // So after one refused prompt the key already holds a hash.
  void securityCode() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    {
      CounterCode answer(48513, 1);
      QVERIFY(!AskSecurityCode());
      QCOMPARE(answer.asked, 1);
    }
    QVERIFY(IsPasswordHash(stored(m, SecurityCodeKey)));
    {
      CounterCode answer(48513, 0);
      QVERIFY(AskSecurityCode());
    }
    // Empty and non-numeric answers are refused, as is a cancelled box below.
    for (const QString text : {"", "abc", "12x"}) {
      CounterCode answer(48513, 0, text);
      QVERIFY(!AskSecurityCode());
    }
    {
      CounterCode answer(48513, 0, {}, true);
      QVERIFY(!AskSecurityCode());
    }
    // A plain constant set by hand. Answering against 70000 passes, and the value is then
    // rehashed.
    WriteConfig("Sistem", SecurityCodeKey, "70000");
    {
      CounterCode answer(70000, 0);
      QVERIFY(AskSecurityCode());
    }
    QVERIFY(IsPasswordHash(stored(m, SecurityCodeKey)));
  }

  // The entry dialog keeps its results: OK keeps the text, cancel empties it.
  void entryDialog() {
    // Constructed without showing: the default title and caption text are checked first.
    TFSifreGir form;
    QCOMPARE(form.windowTitle(), QString("Şifre Giriş"));
    QCOMPARE(form.Panel2->text(), QString("Sistem Şifrenizi Giriniz."));
    QCOMPARE(form.ESifre->echoMode(), QLineEdit::Password);
    QVERIFY(form.BtnPost->isDefault());
    form.setWindowTitle("Please Enter System Password");
    form.show();
    // The caption label follows the window title once the form is shown.
    QCOMPARE(form.Panel2->text(), QString("Please Enter System Password"));
    QTest::keyClicks(form.ESifre, "aBc");
    // OK sets the dialog result and the globals SifreGirConfirmed and SifreGirText that the ask
    // routines read afterwards.
    form.BtnPostClick();
    QCOMPARE(form.result(), int(vcl::mrOk));
    QVERIFY(SifreGirConfirmed);
    QCOMPARE(SifreGirText, QString("aBc")); // the case stays as typed
    form.show();
    // Cancel on the same form resets both globals, so stale text from the earlier OK does not
    // survive.
    form.BtnVazgecClick();
    QCOMPARE(form.result(), int(vcl::mrCancel));
    QVERIFY(!SifreGirConfirmed);
    QCOMPARE(SifreGirText, QString());
  }

  // ---- the password change dialog --------------------------------------------------

  void changeMessages_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("forced"); // the change forced at U1's sign-in
    QTest::addColumn<QString>("error");
    // PostgreSQL rows are added only when connection info is configured. Each row name is prefixed
    // with its engine.
    for (int engine : {0, 1}) {
      if (engine == 1 && testsupport::pgConnInfo().isEmpty())
        continue;
      const char *e = engine ? "postgresql " : "sqlite ";
      // Creates the row with the engine value already streamed and returns it, so each call below
      // appends the remaining six columns in order.
      const auto row = [&](const char *name) -> QTestData & {
        return QTest::newRow(qPrintable(e + QString(name))) << engine;
      };
      row("repeat differs") << "U1"
                            << "ESKI"
                            << "YENI"
                            << "YENX" << false
                            << "Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz.";
      row("unknown user") << "XX"
                          << "ESKI"
                          << "YENI"
                          << "YENI" << false << "Kullanıcı Kodu Geçersiz.";
      // User codes are matched case-sensitively: "u1" is not U1.
      row("user in other case") << "u1"
                                << "ESKI"
                                << "YENI"
                                << "YENI" << false << "Kullanıcı Kodu Geçersiz.";
      row("wrong old") << "U1"
                       << "ESKX"
                       << "YENI"
                       << "YENI" << false << "Eski Şifreniz Hatalı";
      // An empty new password is refused only when the change is forced; the next row allows it
      // otherwise.
      row("empty new refused") << "U1"
                               << "ESKI"
                               << ""
                               << "" << true
                               << "Yeni Şifre Boş Olamaz; Lütfen Yeni Bir Şifre Giriniz.";
      row("empty new allowed") << "U1"
                               << "ESKI"
                               << ""
                               << "" << false << "";
      row("changed") << "U1"
                     << "ESKI"
                     << "YENI"
                     << "YENI" << true << "";
      // The forced rows check rules that apply only to the signed-in user's forced change: the old
      // password reused, another user's code, or "123" as the new password.
      row("forced: the old one again")
          << "U1"
          << "ESKI"
          << "ESKI"
          << "ESKI" << true
          << "Yeni Şifre Eski Şifre İle Aynı Olamaz; Lütfen Farklı Bir Şifre Giriniz.";
      row("forced: another user") << "U2"
                                  << "ESKI"
                                  << "YENI"
                                  << "YENI" << true
                                  << "Yalnızca Giriş Yapan Kullanıcının Şifresi Değiştirilebilir.";
      row("forced: the temporary password")
          << "U1"
          << "ESKI"
          << "123"
          << "123" << true
          << "Geçici Şifre Yeni Şifre Olarak Kullanılamaz; Lütfen Farklı Bir Şifre Giriniz.";
    }
  }
  void changeMessages() {
    QFETCH(int, engine);
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(bool, forced);
    QFETCH(QString, error);
    SESSION_DB(m, engine);
    // U1 is the signed-in user with password ESKI; U2 exists only so the "another user" row finds
    // a real code.
    m.exec("INSERT INTO [USER] (KODU,SIFRESI,YETKISI) VALUES ('U1','ESKI',3)");
    m.module.UserCode = "U1";
    m.module.DB->setEUserCode("U1 (PC7)"); // audited
    m.exec("INSERT INTO [USER] (KODU,SIFRESI,YETKISI) VALUES ('U2','IKINCI',3)");
    TFSifreD form;
    if (forced)
      form.ForcedUser = "U1";
    form.EUser->setText(user);
    form.EESifre->setText(oldPassword);
    form.EYSifre->setText(newPassword);
    form.EYSifre2->setText(repeated);
    vcl::ScriptedResponder prompts;
    // An empty expected error means success. That path has two message boxes, the confirmation and
    // the success notice, both answered OK.
    if (error.isEmpty()) {
      prompts
          .expectMessage(vcl::mrOk,
                         "Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?")
          .expectMessage(vcl::mrOk, "Şifreniz Başarı ile Değiştirildi");
      form.BtnPostClick();
      QVERIFY(form.Changed);
      QCOMPARE(form.result(), int(vcl::mrOk));
      // The new password is compared as plain text in USER.SIFRESI, and the module's copy follows
      // it.
      QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='U1'").toString(), newPassword);
      QCOMPARE(m.module.UserPassword, newPassword);
      // The password never reaches the audit rows.
      QCOMPARE(m.count("SELECT COUNT(*) FROM LOG WHERE [TABLE]='USER'"), 1);
      // Skipped for an empty password, since LIKE '%%' would match every log row.
      if (!newPassword.isEmpty())
        QCOMPARE(m.count("SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%" + newPassword +
                         "%' OR DEGISIKLIK LIKE '%" + newPassword + "%'"),
                 0);
    } else {
      // Each refusal surfaces as a vcl::Exception carrying the row's message. No prompt is
      // scripted, and verifyDone below confirms none appeared.
      try {
        form.BtnPostClick();
        QFAIL("no error raised");
      } catch (const vcl::Exception &e) {
        QCOMPARE(e.message(), error);
      }
      QVERIFY(!form.Changed);
      QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='U1'").toString(), QString("ESKI"));
    }
    // The user table is closed again on both the success and the failure path.
    QVERIFY(!m.module.tUser->active());
    QVERIFY(prompts.verifyDone());
  }

  void changeRefusedAtConfirmation_data() { engines(); }
  void changeRefusedAtConfirmation() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    // A NULL stored password with no old password typed gets past the old-password check to the
    // confirmation.
    m.exec("INSERT INTO [USER] (KODU,SIFRESI) VALUES ('U1',NULL)");
    TFSifreD form;
    form.EUser->setText("U1");
    form.EYSifre->setText("YENI");
    form.EYSifre2->setText("YENI");
    vcl::ScriptedResponder prompts;
    // Cancelling the confirmation leaves the database, the Changed flag and the dialog result
    // untouched.
    prompts.expectMessage(vcl::mrCancel, "Onaylıyor musunuz");
    form.BtnPostClick();
    QVERIFY(!form.Changed);
    QCOMPARE(form.result(), 0); // the form stays open
    QVERIFY(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='U1'").isNull());
    QVERIFY(!m.module.tUser->active());

    form.EUser->clear(); // an empty code only moves the focus
    // No further expectation is scripted, so verifyDone proves an empty user code raises no box.
    form.BtnPostClick();
    QVERIFY(prompts.verifyDone());
  }

  // Both password dialogs are simple dialogs: the help button, the caption
  // bar, the form-name list, and the rights check of the launcher, which
  // also guards the change forced at sign-in.
  void dialogsOnTheSimpleBase_data() { engines(); }
  void dialogsOnTheSimpleBase() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    // Form-name mode makes both dialogs end up listed by caption in Users.Cfg in the session
    // folder, as checked below. It is a global, so it is switched off again.
    FormNameMode = true;
    TFSifreGir entry;
    TFSifreD change;
    for (TFSimple *dialog : {static_cast<TFSimple *>(&entry), static_cast<TFSimple *>(&change)}) {
      // Each dialog has the help button, and its line edits sit inside Panel3.
      QVERIFY(dialog->SBHelp && dialog->Panel3->isAncestorOf(dialog->findChild<QLineEdit *>()));
      dialog->show();
      QCOMPARE(dialog->Panel2->text(), dialog->windowTitle());
      dialog->hide();
    }
    FormNameMode = false;
    const QString cfg = vcl::readTextFile(m.folder.filePath("Users.Cfg"));
    QVERIFY2(cfg.contains("Şifre Giriş") && cfg.contains("Sifre Degistirme"), qPrintable(cfg));
    QCOMPARE(change.BtnPost->text(), QString("&Değiştir"));
    QCOMPARE(entry.BtnPost->text(), QString("&Tamam"));

    // A USERD row with LISTE 0 for the change form at level 7 makes the launcher refuse before the
    // dialog opens. UserLevel is global and is reset after.
    m.exec("INSERT INTO [USER] (KODU,SIFRESI,YETKISI) VALUES ('U1','',7)");
    m.exec("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('U1','Sifre Degistirme',0)");
    m.module.UserCode = m.module.UserGroup = "U1";
    UserLevel = 7;
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Sifre Degistirme Formunu Acma Yetkisi Yok");
    QVERIFY(!PasswordChange("U1"));
    QVERIFY(prompts.verifyDone());
    UserLevel = 0;
  }

  // Enter on the error box of the change closes that box: the form's keys
  // stay the form's, so the change does not run again behind it.
  void enterOnTheErrorBox() {
    SESSION_DB(m, 0);
    m.exec("INSERT INTO [USER] (KODU,SIFRESI,YETKISI) VALUES ('U1','ESKI',3)");
    TFSifreD form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.EUser->setText("U1");
    // Typed in lower case; the edits store upper case, so the old password matches ESKI while YENI
    // and YENX still differ.
    QTest::keyClicks(form.EESifre, "eski");
    QTest::keyClicks(form.EYSifre, "yeni");
    QTest::keyClicks(form.EYSifre2, "yenx");
    form.EYSifre2->setFocus();
    QStringList boxes;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Boxes are marked "seen" so each is handled once even though the timer keeps firing while
      // it is open.
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || box->property("seen").toBool())
        return;
      box->setProperty("seen", true);
      boxes << box->text();
      // More than three boxes means Enter kept re-running the change. Rejecting ends the stack so
      // the test can fail instead of hanging.
      if (boxes.size() > 3) { // stacked boxes: end them
        box->reject();
        return;
      }
      QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
      QTest::keyClick(focus, Qt::Key_Return);
    });
    poll.start();
    QTest::keyClick(form.EYSifre2, Qt::Key_Return);
    poll.stop();
    // Exactly one box: the mismatch error. Return on it did not post the form again.
    QCOMPARE(boxes, QStringList({"Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen "
                                 "Düzeltiniz."}));
    QVERIFY(form.isVisible());
    QCOMPARE(m.value("SELECT SIFRESI FROM [USER] WHERE KODU='U1'").toString(), QString("ESKI"));
  }

  // The security code's own box: the challenge in large type inside it, the
  // prompt under it, wide enough for both; the answer typed and Enter.
  void securityCodeBox() {
    SESSION_DB(m, 0);
    Q_UNUSED(m);
    // Makes the security code prompt appear as the real FGuvenlikKodu box instead of going through
    // a scripted responder.
    registerSecurityCodePresenter();
    QString challengeText, prompt, title;
    bool wideEnough = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget *box = QApplication::activeModalWidget();
      if (!box || box->objectName() != "FGuvenlikKodu" || box->property("seen").toBool())
        return;
      box->setProperty("seen", true);
      auto *code = box->findChild<QLabel *>("LblKod");
      auto *text = box->findChild<QLabel *>("LblMesaj");
      auto *entry = box->findChild<QLineEdit *>("EKod");
      if (!code || !text || !entry)
        return;
      challengeText = code->text();
      prompt = text->text();
      title = box->windowTitle();
      // Both labels must be at least as wide as their size hints, and the box at least 360 pixels,
      // so neither line is clipped.
      wideEnough = code->width() >= code->sizeHint().width() &&
                   text->width() >= text->sizeHint().width() && box->width() >= 360;
      saveScreen(box, "security-code-box");
      const auto match = QRegularExpression("^Guvenlik Kodu:(\\d+)$").match(challengeText);
      // Answers with the delivered constant 48513 minus the challenge read from the box, then
      // presses Return to accept.
      QTest::keyClicks(entry, QString::number(48513 - match.captured(1).toLongLong()));
      QTest::keyClick(entry, Qt::Key_Return);
    });
    poll.start();
    QVERIFY(AskSecurityCode());
    poll.stop();
    QVERIFY2(QRegularExpression("^Guvenlik Kodu:\\d+$").match(challengeText).hasMatch(),
             qPrintable(challengeText));
    // The box's title repeats the challenge text shown in its large label.
    QCOMPARE(title, challengeText);
    QCOMPARE(prompt, QString("Lütfen Karşı Kodu Giriniz"));
    QVERIFY(wideEnough);
  }

  // Passwords are typed in upper case and at most 15 characters long.
  void typedPasswords() {
    TFSifreD form;
    for (QLineEdit *edit : {form.EESifre, form.EYSifre, form.EYSifre2}) {
      // Twenty characters typed into each edit: only the first 15 are kept, upper-cased, and
      // echoed as a password.
      QTest::keyClicks(edit, "abcdefghijklmnopqrst");
      QCOMPARE(edit->text(), QString("ABCDEFGHIJKLMNO"));
      QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }
  }
};

// Creates the QApplication the widget tests need. The moc include is required because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
