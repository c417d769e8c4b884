/*
 * Test helpers that point the program folder at a temporary directory, run checks as an
 * unprivileged user in a forked child, save optional screenshots and answer real modal input boxes
 * by typing into them. TempProgramFolder saves both environment variables before pointing them at
 * its directory and restores them on destruction, so nested folders unwind correctly only in
 * reverse order of creation. answerInputBoxesWithEnter removes the prompt responder while press
 * runs, finds each new modal dialog with a polling timer, and puts the responder back through a
 * scope guard however it returns.
 */
#include "tests/support/testsupport.h"

#include "platform/vcl/inifile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Empty when the variable is unset, which SANTRAL_REQUIRE_PG takes as no server.
QString pgConnInfo() { return qEnvironmentVariable("SANTRAL_TEST_PG"); }

// The member initializers capture the old values and whether each variable was set before the body
// overwrites them, so the destructor can tell an unset variable from an empty one.
TempProgramFolder::TempProgramFolder()
    : oldHome_(qgetenv("SANTRAL_HOME")), oldWindir_(qgetenv("SANTRAL_WINDIR")),
      hadHome_(qEnvironmentVariableIsSet("SANTRAL_HOME")),
      hadWindir_(qEnvironmentVariableIsSet("SANTRAL_WINDIR")) {
  qputenv("SANTRAL_HOME", dir_.path().toUtf8());
  qputenv("SANTRAL_WINDIR", dir_.path().toUtf8());
}

TempProgramFolder::~TempProgramFolder() {
  // A variable that was unset is unset again rather than left empty.
  if (hadHome_)
    qputenv("SANTRAL_HOME", oldHome_);
  else
    qunsetenv("SANTRAL_HOME");
  if (hadWindir_)
    qputenv("SANTRAL_WINDIR", oldWindir_);
  else
    qunsetenv("SANTRAL_WINDIR");
}

QStringList TempProgramFolder::actionLines(const QString &name) const {
  const QString path = filePath(QStringLiteral("Actions/") + name);
  // A missing action file gives an empty list without creating the file.
  if (!QFile::exists(path))
    return {};
  QStringList values;
  vcl::IniFile ini(path);
  // Only the values are kept, read verbatim, in the order ReadSection gives the keys.
  for (const QString &key : ini.ReadSection(QStringLiteral("Liste")))
    values << ini.ReadVerbatim(QStringLiteral("Liste"), key);
  return values;
}

int runWithoutPrivileges(const std::function<int()> &check) {
  // Without root, file modes already apply, so check runs here and any exception it throws reaches
  // the caller.
  if (::geteuid() != 0)
    return check();
  const pid_t child = ::fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    // Supplementary groups and the group id are dropped before the user id, since after setuid the
    // process could no longer change them. Exit 126 marks a failed switch.
    constexpr uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
      ::_exit(126);
    int result = 125;
    try {
      // _exit skips the atexit handlers and static destructors that the forked copy of the test
      // process would otherwise run a second time.
      result = check();
    } catch (...) {
      result = 124;
    }
    ::_exit(result);
  }
  int status = 0;
  // A child ended by a signal also gives -1. Otherwise only the low 8 bits of the child's exit
  // code come back.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

void saveScreenshot(QWidget *w, const QString &name) {
  const QString dir = qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR");
  // With the variable unset or empty, or w null, nothing is saved.
  if (dir.isEmpty() || !w)
    return;
  w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

namespace {

// The texts a box shows: its title and its labels.
QString boxTexts(const QDialog *box) {
  // The title comes first and each label follows on its own line, so titlePart can match either.
  QString texts = box->windowTitle();
  for (const QLabel *label : box->findChildren<QLabel *>())
    texts += QLatin1Char('\n') + label->text();
  return texts;
}

} // namespace

QStringList answerInputBoxesWithEnter(const std::function<void()> &press,
                                      const QList<TypedAnswer> &answers) {
  // Without a responder, prompts open as real modal dialogs that the timer can find.
  vcl::PromptResponder *responder = vcl::setPromptResponder(nullptr);
  const auto back = qScopeGuard([responder] { vcl::setPromptResponder(responder); });
  // A modal window open before press is never answered, and QPointer turns null if it closes.
  const QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
  QStringList problems;
  qsizetype next = 0;
  QPointer<QDialog> answered;
  int waits = 0;
  QTimer poll;
  // 100 ticks of 20 ms make the two seconds a box gets to close after Enter.
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!box || box == modalBefore)
      return;
    if (box == answered) {
      // Two seconds after Enter the box still shows: Enter was taken from it.
      if (++waits > 100) {
        problems << QStringLiteral("Enter did not close \"%1\"").arg(box->windowTitle());
        answered = nullptr;
        box->reject();
      }
      return;
    }
    if (next >= answers.size()) {
      problems << QStringLiteral("unexpected box \"%1\"").arg(box->windowTitle());
      box->reject();
      return;
    }
    // The answer is used up even when the text check fails, so a wrong box is reported and later
    // boxes still line up with their answers.
    const TypedAnswer &a = answers[next++];
    if (!boxTexts(box).contains(a.titlePart))
      problems << QStringLiteral("box \"%1\" where \"%2\" was expected")
                      .arg(box->windowTitle(), a.titlePart);
    box->activateWindow();
    auto *line = box->findChild<QLineEdit *>();
    // Key events reach the line only once the box is active and actually holds a line edit.
    if (!QTest::qWaitForWindowActive(box) || !line) {
      problems << QStringLiteral("box \"%1\" cannot be typed into").arg(box->windowTitle());
      box->reject();
      return;
    }
    line->setFocus();
    // Selecting first makes the typed text replace any default value.
    line->selectAll();
    QTest::keyClicks(line, a.text);
    // answered and waits are set before Enter, so ticks that arrive while the box is still closing
    // count toward the limit instead of answering it again.
    answered = box;
    waits = 0;
    QTest::keyClick(line, Qt::Key_Return);
  });
  poll.start();
  // The boxes' event loops run inside press, and the timer fires within them.
  press();
  poll.stop();
  if (next < answers.size())
    problems << QStringLiteral("box \"%1\" never showed").arg(answers[next].titlePart);
  return problems;
}

QWidget *scriptStopWindow() {
  // The first visible top-level widget with that object name.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("ScriptStopWindow") && w->isVisible())
      return w;
  return nullptr;
}

} // namespace testsupport
