// The prompt service: the scripted responder and the unattended mode.
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>
#include <QTimer>
#include <cstdio>
#include <cstring>

using namespace vcl;

namespace {

// Prompts that a child process asks with SANTRAL_UNATTENDED=1; prints the answers.
int unattendedChild() {
  // Each prompt gets the default answer of unattended mode; the printed results are compared by
  // unattendedAnswersCancelOrOk.
  const int confirm =
      messageDlg("Silinsin mi?\nEmin misiniz", MessageType::Confirmation, mbYes | mbNo, "Kayıt");
  const int ok = messageDlg("Bitti", MessageType::Information, mbOK);
  QString value = "önceki";
  const bool entered = inputQuery("Giriş", "Oda", value);
  QString file = "x.txt";
  const bool opened = openFileDialog("Aç", file);
  // Prints confirm, ok, entered as 0/1, the value after the input prompt and opened as 0/1,
  // separated by blanks.
  std::printf("%d %d %d %s %d\n", confirm, ok, entered ? 1 : 0, value.toUtf8().constData(),
              opened ? 1 : 0);
  return 0;
}

// Test cases that must fail: run in a child process by the main test.
class FailingCases : public QObject {
  Q_OBJECT
private slots:
  // No answer is expected here, so the message counts as an unexpected prompt and fails the slot.
  void unexpectedPrompt() {
    ScriptedResponder prompts;
    showMessage("Beklenmeyen");
  }
  void promptLeftUnanswered() {
    ScriptedResponder prompts;
    // The expected message is never asked for, so the responder reports it unanswered when it goes
    // out of scope.
    prompts.expectMessage(mrYes, "Onay");
  }
};

} // namespace

class TestPrompts : public QObject {
  Q_OBJECT

  static QProcess *runChild(const QString &mode, bool unattended) {
    // The caller owns the returned process.
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (unattended)
      env.insert("SANTRAL_UNATTENDED", "1");
    else
      env.remove("SANTRAL_UNATTENDED");
    p->setProcessEnvironment(env);
    // Starts this same executable with a mode argument, which main() dispatches before any normal
    // test run.
    p->start(QCoreApplication::applicationFilePath(), {mode});
    return p;
  }

private slots:
  void presenterShowsNamedDialogs() {
    const QByteArray unattended = qgetenv("SANTRAL_UNATTENDED");
    // The variable is saved and cleared so the presenter and the real dialog are used; it is put
    // back at the end only if it was set, since isNull tells an unset variable from an empty one.
    qunsetenv("SANTRAL_UNATTENDED");
    QList<PromptRequest> shown;
    setPromptPresenter("TTestForm", [&shown](const PromptRequest &request) {
      shown.append(request);
      return PromptReply{mrRetry, "formdan"};
    });
    PromptRequest request;
    request.text = "Devam?";
    request.buttons = mbOK | mbCancel;
    // The presenter was registered as "TTestForm" and is found as "ttestform", so the class lookup
    // ignores case.
    request.dialogClass = "ttestform";
    const PromptReply reply = prompt(request);
    QCOMPARE(reply.result, int(mrRetry));
    QCOMPARE(reply.value, QString("formdan"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Devam?"));
    {
      // A responder answers before any dialog or presenter.
      ScriptedResponder prompts;
      prompts.expectMessage(mrOk, "Devam");
      // While a responder is active it answers first: the presenter is not called and shown stays
      // at 1.
      QCOMPARE(prompt(request).result, int(mrOk));
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(shown.size(), 1);
    // Removed: the standard message box shows the request again.
    setPromptPresenter("TTestForm", {});
    QString boxText;
    // A zero-delay timer runs inside the modal box's event loop; it records the text and clicks OK
    // so prompt() returns.
    QTimer::singleShot(0, [&boxText] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    QCOMPARE(prompt(request).result, int(mrOk));
    QCOMPARE(boxText, QString("Devam?"));
    QCOMPARE(shown.size(), 1);
    if (!unattended.isNull())
      qputenv("SANTRAL_UNATTENDED", unattended);
  }

  // The standard password prompt shows what is typed as "*" and gives back
  // the text itself.
  void passwordPromptShowsStars() {
    const QByteArray unattended = qgetenv("SANTRAL_UNATTENDED");
    qunsetenv("SANTRAL_UNATTENDED");
    int shownAs = 0;
    // Like the message box case, the timer fills the dialog's line edit, records the password
    // character the style uses, and accepts.
    QTimer::singleShot(0, [&shownAs] {
      if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
        auto *edit = dialog->findChild<QLineEdit *>();
        edit->setText("gizli");
        shownAs = edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit);
        dialog->accept();
      }
    });
    QString value;
    QVERIFY(passwordQuery("Sifre", "gir", value));
    QCOMPARE(value, QString("gizli"));
    QCOMPARE(shownAs, int('*'));
    if (!unattended.isNull())
      qputenv("SANTRAL_UNATTENDED", unattended);
  }

  void answersInOrder() {
    ScriptedResponder prompts;
    // Expectations are answered in the order they were chained; the last one has an empty path,
    // which means cancel.
    prompts.expectMessage(mrYes, "Silinsin")
        .expectInput("42", "Oda")
        .expectPassword("gizli", "Şifre")
        .expectFile(PromptKind::SaveFile, "/tmp/rapor.txt")
        .expectFile(PromptKind::OpenFile, QString()); // cancelled
    QCOMPARE(messageDlg("Kayıt silinsin mi?", MessageType::Confirmation, mbYes | mbNo), int(mrYes));
    QString room = "1";
    QVERIFY(inputQuery("Oda", "Oda No", room));
    QCOMPARE(room, QString("42"));
    QString password;
    QVERIFY(passwordQuery("Giriş", "Şifre", password));
    QCOMPARE(password, QString("gizli"));
    QString file = "rapor.txt";
    QVERIFY(saveFileDialog("Kaydet", file));
    QCOMPARE(file, QString("/tmp/rapor.txt"));
    QString toOpen = "eski.txt";
    // A cancelled file dialog returns false and leaves the passed name unchanged.
    QVERIFY(!openFileDialog("Aç", toOpen));
    QCOMPARE(toOpen, QString("eski.txt"));
    QVERIFY(prompts.verifyDone());
    // requests() records every prompt received, with its buttons.
    QCOMPARE(prompts.requests().size(), 5);
    QCOMPARE(prompts.requests()[0].buttons, MessageButtons(mbYes | mbNo));
  }

  void reportsWrongAndExtraPrompts() {
    // With false the responder collects failures instead of failing the running test, as
    // failures() below shows.
    ScriptedResponder prompts(false);
    prompts.expectMessage(mrOk, "Tamam").expectInput("x");
    // Wrong kind: an input is expected, a message comes.
    QCOMPARE(messageDlg("tamam mı?", MessageType::Confirmation, mbYes | mbNo), int(mrOk));
    // A message comes while an input is expected: the answer is mrCancel, and the failure names
    // the text "Başka".
    QCOMPARE(messageDlg("Başka", MessageType::Confirmation, mbYes | mbNo), int(mrCancel));
    // Nothing more expected.
    QCOMPARE(messageDlg("Fazla", MessageType::Warning, mbOK), int(mrOk));
    QVERIFY(!prompts.verifyDone());
    QCOMPARE(prompts.failures().size(), 2);
    QVERIFY(prompts.failures()[0].contains("Başka"));
    QVERIFY(prompts.failures()[1].contains("unexpected prompt"));
    QVERIFY(prompts.failures()[1].contains("Fazla"));
  }

  void reportsUnansweredPrompts() {
    ScriptedResponder prompts(false);
    // The expectation is never used, so verifyDone reports one prompt left unanswered, with its
    // text.
    prompts.expectMessage(mrOk, "Gelmeyecek");
    QVERIFY(!prompts.verifyDone());
    QCOMPARE(prompts.failures().size(), 1);
    QVERIFY(prompts.failures()[0].contains("left unanswered"));
    QVERIFY(prompts.failures()[0].contains("Gelmeyecek"));
  }

  // A nested responder gives the prompts back to the outer one when it ends.
  void nestedResponders() {
    ScriptedResponder outer;
    outer.expectMessage(mrOk, "dış");
    {
      ScriptedResponder inner;
      inner.expectMessage(mrNo, "iç");
      // The inner responder answers while it lives; when it ends, the outer one takes the next
      // prompt.
      QCOMPARE(messageDlg("iç", MessageType::Confirmation, mbYes | mbNo), int(mrNo));
    }
    QCOMPARE(messageDlg("dış", MessageType::Information, mbOK), int(mrOk));
  }

  // Inside a QtTest run the responder fails the test function itself.
  void failsTheRunningTest() {
    std::unique_ptr<QProcess> child(runChild("--failing-cases", false));
    QVERIFY(child->waitForFinished(60000));
    const QString out = QString::fromUtf8(child->readAllStandardOutput());
    // Both failing slots fail, so the child's QtTest run exits with 2.
    QCOMPARE(child->exitCode(), 2);
    QVERIFY2(out.contains(QRegularExpression("FAIL!  : FailingCases::unexpectedPrompt\\(\\) "
                                             "unexpected prompt: .*Beklenmeyen")),
             qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression("FAIL!  : FailingCases::promptLeftUnanswered\\(\\) "
                                             "1 expected prompt\\(s\\) left unanswered.*Onay")),
             qPrintable(out));
  }

  void unattendedAnswersCancelOrOk() {
    std::unique_ptr<QProcess> child(runChild("--unattended-child", true));
    QVERIFY(child->waitForFinished(60000));
    QCOMPARE(child->exitCode(), 0);
    // In unattended mode each prompt is logged on stderr with a "[prompt] " prefix; the filter
    // drops any other output.
    const QStringList lines = QString::fromUtf8(child->readAllStandardError())
                                  .split('\n', Qt::SkipEmptyParts)
                                  .filter(QRegularExpression("^\\[prompt\\] "));
    // The line break in the text is shown as "\n"; Confirmation, Input and OpenFile answer Cancel,
    // and an OK-only Information message answers OK.
    QCOMPARE(lines, QStringList({
                        "[prompt] Message/Confirmation [Yes|No] \"Kayıt\": "
                        "Silinsin mi?\\nEmin misiniz -> Cancel",
                        "[prompt] Message/Information [OK] \"\": Bitti -> OK",
                        "[prompt] Input \"Giriş\": Oda -> Cancel",
                        "[prompt] OpenFile \"Aç\":  -> Cancel",
                    }));
    // Cancelled prompts leave the input value "önceki" as it was and report 0 for entered and
    // opened.
    QCOMPARE(QString::fromUtf8(child->readAllStandardOutput()),
             QString("%1 %2 0 önceki 0\n").arg(int(mrCancel)).arg(int(mrOk)));
  }
};

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  // The child modes are checked before the normal test run.
  if (argc > 1 && std::strcmp(argv[1], "--unattended-child") == 0)
    return unattendedChild();
  if (argc > 1 && std::strcmp(argv[1], "--failing-cases") == 0) {
    FailingCases cases;
    // Only the program name is passed, so QtTest does not read the mode flag as the name of a test
    // function.
    char *childArgs[] = {argv[0]};
    return QTest::qExec(&cases, 1, childArgs);
  }
  TestPrompts tc;
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_prompts.moc"
