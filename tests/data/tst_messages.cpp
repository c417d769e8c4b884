// Messages and questions, the message form, the status line, the balloon
// hint, the report action dialog and the cursors.
#include "data/base/globals.h"
#include "data/forms/balloonhint.h"
#include "data/forms/confirmmsgform.h"
#include "data/forms/frsor.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/scriptedresponder.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace data;

namespace {

// Runs action on the modal form once the dialog path has opened it.
void onModalForm(std::function<void(TFConfirmMsgForm *)> action) {
  // The zero-delay timer fires only once the blocking message call has entered the dialog's event
  // loop, so the action runs while that call is still waiting. If the active modal widget is
  // something other than the message form, it is closed so the blocked call can return, and the
  // failure is then recorded.
  QTimer::singleShot(0, [action] {
    QWidget *modal = QApplication::activeModalWidget();
    auto *form = qobject_cast<TFConfirmMsgForm *>(modal);
    if (!form) {
      if (modal)
        modal->close();
      QFAIL("the message form is not showing");
    }
    action(form);
  });
}

} // namespace

// unattended_ keeps the environment value found at start-up so that cleanupTestCase can put it
// back.
class TestMessages : public QObject {
  Q_OBJECT

  QByteArray unattended_;

  // Turns three globals on or off together, so every test sees one consistent language mode.
  // Foreign mode also sets the language code to "en", otherwise "tr". cleanup() switches it back
  // off, so every test starts in Turkish mode.
  static void foreignLanguage(bool on) {
    ForeignLanguage = on;
    SqlServerMode = on;
    LanguageCode = on ? QStringLiteral("en") : QStringLiteral("tr");
  }

private slots:
  // SANTRAL_UNATTENDED is removed for the whole run and restored at the end.
  void initTestCase() {
    unattended_ = qgetenv("SANTRAL_UNATTENDED");
    qunsetenv("SANTRAL_UNATTENDED");
    vcl::setApplicationTitle("Santral"); // the title message boxes carry
  }
  void cleanupTestCase() {
    // isNull tells an unset variable apart from one set to an empty value, so a variable that was
    // unset at start stays unset.
    if (!unattended_.isNull())
      qputenv("SANTRAL_UNATTENDED", unattended_);
    // the program frees the hint's window when its event loop ends; the
    // tests run none
    delete BalloonHint::instance();
  }
  // Runs after every test. It deletes any message form still left as a top-level window, including
  // one left by a failed test, so the next test does not find it.
  void cleanup() {
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
      if (qobject_cast<TFConfirmMsgForm *>(w))
        delete w;
    foreignLanguage(false);
  }

  // The expected height is 129, plus 30 for each full 50 characters. So 49 characters give 129, 50
  // give 159, and 120 give 129 + 2·30 = 189.
  void formHeightGrowsPerFullFiftyCharacters_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<int>("height");
    QTest::newRow("empty") << 0 << false << 129;
    QTest::newRow("49") << 49 << false << 129;
    QTest::newRow("50") << 50 << false << 159;
    QTest::newRow("120") << 120 << false << 189;
    // The translated text counts: it doubles the length here.
    QTest::newRow("translated 60 -> 120") << 60 << true << 189;
  }
  void formHeightGrowsPerFullFiftyCharacters() {
    QFETCH(int, length);
    QFETCH(bool, foreign);
    QFETCH(int, height);
    foreignLanguage(foreign);
    // The lookup doubles the text only when the form and component names are empty. It returns an
    // empty string for any other lookup. In foreign mode the label should therefore hold the text
    // twice, and its length sets the height.
    const vcl::HookReplacement lookUp(
        TranslationLookUp, [](const QString &text, const QString &form, const QString &comp) {
          return form.isEmpty() && comp.isEmpty() ? text + text : QString();
        });
    const QString text(length, QLatin1Char('a'));
    QPointer<TFConfirmMsgForm> form = TFConfirmMsgForm::createFor(text, true);
    // The title is this fixed string, not the application title set in initTestCase.
    QCOMPARE(form->windowTitle(), QString("Sefro Hotel Management Software"));
    // Before show the form has its base size. The height is only adjusted to the text when the
    // form is shown.
    QCOMPARE(form->size(), QSize(473, 129));
    form->show();
    QCOMPARE(form->size(), QSize(473, height));
    QCOMPARE(form->LblMsg->text(), foreign ? text + text : text);
    QCOMPARE(form->LblMsg->font().pixelSize(), 16);
  }

  void formButtonsAndResults() {
    // With false the form shows only the yes button, which is the default. A click on it gives
    // mrOk, while the no button and Escape both give mrCancel.
    QPointer<TFConfirmMsgForm> form = TFConfirmMsgForm::createFor("Bilgi", false);
    form->show();
    QCOMPARE(form->BtnPost->text(), QString("&Evet"));
    QCOMPARE(form->btnNo->text(), QString("&Hayır"));
    QVERIFY(form->BtnPost->isDefault());
    QVERIFY(!form->btnNo->isVisible());
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    QCOMPARE(form->result(), int(vcl::mrOk));
    QPointer<TFConfirmMsgForm> previous = form;
    // Creating a form for a new message deletes the previous one, so the QPointer to it becomes
    // null.
    form = TFConfirmMsgForm::createFor("Soru", true);
    QVERIFY(!previous); // the form of the last message is freed
    form->show();
    QVERIFY(form->btnNo->isVisible());
    QTest::mouseClick(form->btnNo, Qt::LeftButton);
    QCOMPARE(form->result(), int(vcl::mrCancel));
    // The same form can be shown again after a result. Escape then sets mrCancel once more.
    form->show();
    QTest::keyClick(form, Qt::Key_Escape);
    QCOMPARE(form->result(), int(vcl::mrCancel));
  }

  void labelDoubleClickConfirmsTranslation_data() {
    QTest::addColumn<bool>("foreign");
    QTest::newRow("turkish: nothing") << false;
    QTest::newRow("foreign") << true;
  }
  // In foreign mode a double-click on the label turns the confirm switch on and looks up the
  // original text, not the translation on display. It turns the switch off again and shows what
  // the lookup returned in between. In Turkish mode the double-click does nothing.
  void labelDoubleClickConfirmsTranslation() {
    QFETCH(bool, foreign);
    foreignLanguage(foreign);
    bool confirming = false;
    QList<bool> switched;
    QStringList translatedWhileConfirming;
    // confirming follows the switch, so the lookup can tell the first translation ("Translated")
    // apart from the one made during confirming ("Corrected").
    const vcl::HookReplacement confirm(TranslationConfirmSwitch, [&](bool on) {
      confirming = on;
      switched.append(on);
    });
    const vcl::HookReplacement lookUp(
        TranslationLookUp, [&](const QString &text, const QString &, const QString &) {
          if (confirming)
            translatedWhileConfirming.append(text);
          return confirming ? QStringLiteral("Corrected") : QStringLiteral("Translated");
        });
    QPointer<TFConfirmMsgForm> form = TFConfirmMsgForm::createFor("Kayıt yok", false);
    form->show();
    QTest::mouseDClick(form->LblMsg, Qt::LeftButton);
    if (!foreign) {
      QCOMPARE(form->LblMsg->text(), QString("Kayıt yok"));
      QVERIFY(switched.isEmpty());
      return;
    }
    QCOMPARE(form->LblMsg->text(), QString("Corrected"));
    QCOMPARE(switched, QList<bool>({true, false}));
    QCOMPARE(translatedWhileConfirming, QStringList{"Kayıt yok"});
  }

  // No responder: the form itself is shown; a new one for every message.
  void dialogPathShowsTheMessageForm() {
    // With no scripted responder, each routine runs the message form modally. That is why the
    // action is queued with onModalForm before each blocking call.
    QPointer<TFConfirmMsgForm> first;
    onModalForm([&first](TFConfirmMsgForm *form) {
      first = form;
      QCOMPARE(form->LblMsg->text(), QString("Kaydedildi"));
      QVERIFY(!form->btnNo->isVisible());
      form->BtnPost->click();
    });
    ShowInfo("Kaydedildi");
    QVERIFY(first);
    QPointer<TFConfirmMsgForm> second;
    onModalForm([&](TFConfirmMsgForm *form) {
      second = form;
      QVERIFY(!first); // freed before this one was made
      QVERIFY(form->btnNo->isVisible());
      form->btnNo->click();
    });
    QVERIFY(!Confirm("Silinsin mi?"));
    QVERIFY(second);
    onModalForm([](TFConfirmMsgForm *form) { form->BtnPost->click(); });
    QVERIFY(Confirm("Silinsin mi?"));
    // Closing the form without pressing a button counts as a no for Confirm.
    onModalForm([](TFConfirmMsgForm *form) { form->close(); });
    QVERIFY(!Confirm("Silinsin mi?"));
    // The second form has been deleted because the later Confirm calls each made a new form.
    QVERIFY(!second);
  }

  // ShowInfo and Confirm go through TFConfirmMsgForm. AskYesNoCancel, ShowWarning and ShowError
  // record an empty dialog class. For AskYesNoCancel only a yes answer counts as true.
  void questionsThroughTheResponder_data() {
    QTest::addColumn<QString>("routine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("buttons");
    QTest::addColumn<QString>("dialogClass");
    const uint yesNoCancel = vcl::mbYes | vcl::mbNo | vcl::mbCancel;
    const int confirmation = int(vcl::MessageType::Confirmation);
    QTest::newRow("ShowInfo") << "ShowInfo" << int(vcl::mrOk) << true
                              << int(vcl::MessageType::Information) << uint(vcl::mbOK)
                              << "TFConfirmMsgForm";
    QTest::newRow("Confirm yes") << "Confirm" << int(vcl::mrOk) << true << confirmation
                                 << uint(vcl::mbOK | vcl::mbCancel) << "TFConfirmMsgForm";
    QTest::newRow("Confirm no") << "Confirm" << int(vcl::mrCancel) << false << confirmation
                                << uint(vcl::mbOK | vcl::mbCancel) << "TFConfirmMsgForm";
    QTest::newRow("AskYesNoCancel yes")
        << "AskYesNoCancel" << int(vcl::mrYes) << true << confirmation << yesNoCancel << "";
    QTest::newRow("AskYesNoCancel no")
        << "AskYesNoCancel" << int(vcl::mrNo) << false << confirmation << yesNoCancel << "";
    QTest::newRow("AskYesNoCancel cancel")
        << "AskYesNoCancel" << int(vcl::mrCancel) << false << confirmation << yesNoCancel << "";
    QTest::newRow("ShowWarning") << "ShowWarning" << int(vcl::mrOk) << true
                                 << int(vcl::MessageType::Warning) << uint(vcl::mbOK) << "";
    QTest::newRow("ShowError") << "ShowError" << int(vcl::mrOk) << true
                               << int(vcl::MessageType::Error) << uint(vcl::mbOK) << "";
  }
  void questionsThroughTheResponder() {
    QFETCH(QString, routine);
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(int, type);
    QFETCH(uint, buttons);
    QFETCH(QString, dialogClass);
    // The comma expressions drop whatever the Show routines give back and return true. This lets
    // all five routines share the signature bool(const QString &).
    const QHash<QString, std::function<bool(const QString &)>> routines = {
        {"ShowInfo", [](const QString &t) { return ShowInfo(t), true; }},
        {"Confirm", Confirm},
        {"AskYesNoCancel", AskYesNoCancel},
        {"ShowWarning", [](const QString &t) { return ShowWarning(t), true; }},
        {"ShowError", [](const QString &t) { return ShowError(t), true; }},
    };
    // The responder answers the one scripted message with answer instead of showing a window, and
    // requests() keeps what was asked.
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(answer, "Kayıt");
    QCOMPARE(routines[routine]("Kayıt bulunamadı"), result);
    QVERIFY(prompts.verifyDone());
    const vcl::PromptRequest &request = prompts.requests().at(0);
    QCOMPARE(int(request.type), type);
    QCOMPARE(request.buttons, buttons);
    QCOMPARE(request.dialogClass, dialogClass);
    // A request from the message form carries the form's fixed title. The other requests carry the
    // application title set in initTestCase.
    QCOMPARE(request.title, dialogClass.isEmpty() ? QString("Santral")
                                                  : QString("Sefro Hotel Management Software"));
  }

  // In foreign mode warnings and errors are passed through the lookup. The AskYesNoCancel question
  // is sent unchanged.
  void foreignLanguageTranslatesAllButAskYesNoCancel() {
    foreignLanguage(true);
    const vcl::HookReplacement lookUp(
        TranslationLookUp,
        [](const QString &text, const QString &, const QString &) { return "EN " + text; });
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk).expectMessage(vcl::mrOk).expectMessage(vcl::mrYes);
    ShowWarning("Dikkat");
    ShowError("Hata");
    QVERIFY(AskYesNoCancel("Devam?"));
    QVERIFY(prompts.verifyDone());
    QCOMPARE(prompts.requests().at(0).text, QString("EN Dikkat"));
    QCOMPARE(prompts.requests().at(1).text, QString("EN Hata"));
    QCOMPARE(prompts.requests().at(2).text, QString("Devam?"));
  }

  // Only panels 0 and 1 exist. A panel index with no panel changes nothing. In foreign mode,
  // writing to panel 0 leaves it empty rather than setting the text.
  void statusText_data() {
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QStringList>("panels");
    QTest::newRow("turkish panel 0") << false << 0 << QStringList{"Hazır", "eski 1"};
    QTest::newRow("turkish panel 1") << false << 1 << QStringList{"eski 0", "Hazır"};
    QTest::newRow("foreign panel 0 emptied") << true << 0 << QStringList{"", "eski 1"};
    QTest::newRow("foreign panel 1") << true << 1 << QStringList{"eski 0", "Hazır"};
    QTest::newRow("missing panel") << false << 7 << QStringList{"eski 0", "eski 1"};
  }
  void statusText() {
    QFETCH(bool, foreign);
    QFETCH(int, panel);
    QFETCH(QStringList, panels);
    SetStatusText("Hazır", 0); // before the main window exists: nothing
    // The window and bar are given the object names FMain and SB. The call made earlier, with no
    // such window in place, had no effect.
    QMainWindow main;
    main.setObjectName("FMain");
    auto *bar = new QStatusBar(&main);
    bar->setObjectName("SB");
    main.setStatusBar(bar);
    AddStatusPanel(bar, 200)->setText("eski 0");
    AddStatusPanel(bar, 0, 1)->setText("eski 1");
    // Added panels are named by index, so the second panel is Panel1.
    QCOMPARE(StatusPanel(bar, 1)->objectName(), QString("Panel1"));
    foreignLanguage(foreign);
    SetStatusText("Hazır", panel);
    QCOMPARE(QStringList({StatusPanel(bar, 0)->text(), StatusPanel(bar, 1)->text()}), panels);
  }

  // Position -1, -1 asks for the default placement, which is (580, 500) on an 800×600 FMain. The
  // duration is given in seconds: 10 gives a 10000 ms timer. An empty kind gives the custom icon.
  void balloonHint() {
    QWidget main;
    main.setObjectName("FMain");
    main.resize(800, 600);
    ShowBalloonHint(-1, -1, "Mesaj Sistemi", "3 Adet Okunmamış Mesajınız Var", "", 10, 200);
    BalloonHint *hint = BalloonHint::instance();
    QVERIFY(hint->window()->isVisible());
    QCOMPARE(hint->window()->pos(), QPoint(580, 500));
    QCOMPARE(hint->title(), QString("Mesaj Sistemi"));
    QCOMPARE(hint->text(), QString("3 Adet Okunmamış Mesajınız Var"));
    QCOMPARE(hint->icon(), BalloonIcon::Custom);
    QCOMPARE(hint->HintTimer->objectName(), QString("HintTimer"));
    QCOMPARE(hint->HintTimer->interval(), 10000);
    QVERIFY(hint->HintTimer->isActive());
    // A new hint replaces the old one and gets its own full time.
    ShowBalloonHint(30, 40, "Uyarı", "Kağıt bitti", "Uyarı", 2, 0);
    QCOMPARE(hint->window()->pos(), QPoint(30, 40));
    QCOMPARE(hint->icon(), BalloonIcon::Warning);
    QCOMPARE(hint->HintTimer->interval(), 2000);
    QVERIFY(hint->HintTimer->isActive());
    // Calling the timer handler directly stands in for the timeout. It hides the window and stops
    // the timer.
    hint->HintTimerTimer();
    QVERIFY(!hint->window()->isVisible());
    QVERIFY(!hint->HintTimer->isActive());
  }

  // Kinds are matched exactly, including case. Only the four Turkish words pick a stock icon, and
  // anything else, such as "bilgi" or an empty string, gives Custom.
  void balloonIconByKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<BalloonIcon>("icon");
    QTest::newRow("Bilgi") << "Bilgi" << BalloonIcon::Information;
    QTest::newRow("Uyarı") << "Uyarı" << BalloonIcon::Warning;
    QTest::newRow("Hata") << "Hata" << BalloonIcon::Error;
    QTest::newRow("Soru") << "Soru" << BalloonIcon::Question;
    QTest::newRow("other case") << "bilgi" << BalloonIcon::Custom;
    QTest::newRow("empty") << "" << BalloonIcon::Custom;
  }
  void balloonIconByKind() {
    QFETCH(QString, kind);
    QFETCH(BalloonIcon, icon);
    QCOMPARE(BalloonIconForKind(kind), icon);
  }

  // Each button ends the dialog with its own result, from 11 to 14. BitBtn1 is the only default
  // button.
  void reportActionDialog_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");
    QTest::newRow("show") << "BitBtn1"
                          << "Raporu Ekranda &Göster" << 11;
    QTest::newRow("cancel") << "BtnVazgec"
                            << "&Vazgeç" << 12;
    QTest::newRow("design") << "BtnDizayn"
                            << "&Dizayn Et" << 13;
    QTest::newRow("print") << "SBYazdir"
                           << "&Yazdır" << 14;
  }
  void reportActionDialog() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, result);
    TFRSor form;
    auto *b = form.findChild<QPushButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->isDefault(), button == "BitBtn1");
    // The click is queued because exec() blocks until the dialog ends.
    QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
    QCOMPARE(form.exec(), result);
  }

  // The registry looks up the name in lower case. The created object is owned by the unique_ptr,
  // so it is deleted when the test ends.
  void serviceFormsByClassName() {
    std::unique_ptr<QObject> form(vcl::ClassRegistry::instance().create("tfrsor"));
    QVERIFY(qobject_cast<TFRSor *>(form.get()));
  }

  void reportActionDialogClosedIsCancel() {
    TFRSor form;
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    QCOMPARE(form.exec(), int(vcl::mrReportCancel));
  }

  // Two BusyCursor calls followed by one NormalCursor still leave a single override: one restore
  // empties the stack. So these calls replace the current override cursor rather than pushing new
  // ones.
  void cursorsAreSetNotStacked() {
    BusyCursor();
    BusyCursor();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    NormalCursor();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QApplication::restoreOverrideCursor();
    QVERIFY(!QApplication::overrideCursor());
  }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
