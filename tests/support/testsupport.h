#pragma once
// Helpers shared by the test executables.

#include "platform/vcl/prompts.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class QWidget;

namespace testsupport {

// The stop window of a long script run while it shows, else null.
QWidget *scriptStopWindow();

// With SANTRAL_SCREENSHOT_DIR set, saves w as <name>.png there (for a look
// at the screen a test reached); otherwise does nothing.
void saveScreenshot(QWidget *w, const QString &name);

// The libpq connection string of the test PostgreSQL server, or empty.
QString pgConnInfo();

// A fresh program folder for one test: SANTRAL_HOME and SANTRAL_WINDIR point
// at it while the object lives.
class TempProgramFolder {
public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder &) = delete;
  TempProgramFolder &operator=(const TempProgramFolder &) = delete;
  QString path() const { return dir_.path(); }
  QString filePath(const QString &name) const { return dir_.filePath(name); }

  // The values of the "Liste" section of action file name (folder Actions),
  // in order; empty when the file is missing.
  QStringList actionLines(const QString &name) const;

private:
  QTemporaryDir dir_;
  QByteArray oldHome_, oldWindir_;
  bool hadHome_, hadWindir_;
};

// Answers every prompt with one result and keeps the texts, for checks in a
// child process (runWithoutPrivileges), where a ScriptedResponder cannot
// report to the test.
class PromptRecorder : public vcl::PromptResponder {
public:
  explicit PromptRecorder(int result) : result_(result), previous_(vcl::setPromptResponder(this)) {}
  ~PromptRecorder() override { vcl::setPromptResponder(previous_); }
  PromptRecorder(const PromptRecorder &) = delete;
  PromptRecorder &operator=(const PromptRecorder &) = delete;
  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    texts.append(request.text);
    return {result_, {}};
  }
  QStringList texts;

private:
  int result_;
  vcl::PromptResponder *previous_;
};

// An input box to answer as a user does (a standard one or a form shown as
// a prompt): where titlePart is found (in its title or its labels), text is
// typed into its line and Enter pressed there.
struct TypedAnswer {
  QString titlePart;
  QString text;
};
// Runs press and answers the real boxes it opens (the modal windows over
// the one modal before), in order, with Enter. Gives the faults: a box that Enter did not close
// (closed then, so that the test goes on), a box not expected, an expected one that never showed.
// Prompts go to the real dialogs while it runs.
QStringList answerInputBoxesWithEnter(const std::function<void()> &press,
                                      const QList<TypedAnswer> &answers);

// Runs check as a user without privileges, so that file modes count (root
// reads and writes any file): when this process runs as root, in a child
// process switched to the user nobody, else in this process. Gives check's
// result (0 for success; the child's exit code), or -1 when the child could
// not run. Files the check uses must be reachable by that user.
int runWithoutPrivileges(const std::function<int()> &check);

} // namespace testsupport

// Skips the current test when no PostgreSQL test server is configured.
#define SANTRAL_REQUIRE_PG()                                                                       \
  do {                                                                                             \
    if (testsupport::pgConnInfo().isEmpty())                                                       \
      QSKIP("SANTRAL_TEST_PG is not set: PostgreSQL test skipped");                                \
  } while (false)
