// The script editor and debugger window driven by its keys: breakpoints on
// executable lines, a paused run with the active line, the actions, watches
// and hints, the restart question, compile errors, the standard events, the
// console and closing while paused.

#include "StdForms/design/debugform.h"
#include "platform/script/engine.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using stdforms::TFDebugForm;

namespace {

const char *const kCounting = "var i: Integer;\n"
                              "begin\n"
                              "  i := 1;\n"
                              "  i := i + 1;\n"
                              "  print(i);\n"
                              "end.";

// Runs fn inside the next pause of the engine's run.
void onPause(script::ScriptEngine *engine, std::function<void()> fn) {
  // The connection handle lives in a `shared_ptr` the lambda captures, so the lambda can
  // disconnect itself and fire for one pause only. `singleShot(0)` queues fn for the event loop,
  // so fn runs after the paused signal has been handled. A nested `onPause` inside fn waits for
  // the following pause.
  auto link = std::make_shared<QMetaObject::Connection>();
  *link = QObject::connect(engine, &script::ScriptEngine::paused, engine, [link, fn](int) {
    QObject::disconnect(*link);
    QTimer::singleShot(0, fn);
  });
}

// Window, script engine and scripted prompts wired together. Every expected prompt must be queued
// on `prompts` before the key that raises it.
struct Ide {
  vcl::ScriptedResponder prompts;
  script::ScriptEngine engine;
  // A `QPointer`, so a window that deletes itself on close reads as null. `~Ide` then deletes
  // nothing.
  QPointer<TFDebugForm> window = new TFDebugForm;

  explicit Ide(const QString &script) {
    window->MemoInterface->setScripter(&engine);
    window->setScriptText(script);
    window->show();
    window->activateWindow();
    // A run that hangs is reset, so that a failing test ends.
    QTimer::singleShot(20000, &engine, [this] { engine.reset(); });
  }
  ~Ide() { delete window.data(); }
  bool ready() { return QTest::qWaitForWindowActive(window); }
  // Keys go straight to `ScriptMemo`, so the window's shortcuts are tested as seen from the
  // editor.
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->ScriptMemo, Qt::Key(key), modifiers);
  }
  void caretTo(int line) { window->setCaretLine(line); }
  // Position of the first occurrence of the text on a 1-based line.
  int positionOf(int line, const QString &text) {
    const int index = static_cast<int>(window->ScriptMemo->text(line - 1).indexOf(text));
    return window->ScriptMemo->positionFromLineIndex(line - 1, index);
  }
  QString console() const { return window->Memo1->toPlainText(); }
};

// What the window showed during a pause.
struct PauseView {
  int line = 0;
  QString watch;
  QString hint;
  QStringList enabled;
};

// A `hintLine` of 0 skips the hint. The enabled "ac" action names are sorted, so the comparison
// does not hang on child order.
PauseView viewOf(Ide &ide, int hintLine = 0) {
  PauseView v;
  v.line = ide.window->activeLine();
  v.watch = ide.window->WatchList->valueOf(QStringLiteral("i"));
  if (hintLine)
    v.hint = ide.window->hintAt(ide.positionOf(hintLine, QStringLiteral("(i")) + 1);
  for (QAction *a : ide.window->findChildren<QAction *>())
    if (a->isEnabled() && a->objectName().startsWith(QLatin1String("ac")))
      v.enabled << a->objectName();
  v.enabled.sort();
  return v;
}

} // namespace

class TestDebugForm : public QObject {
  Q_OBJECT
private slots:
  void breakpointsOnlyOnExecutableLines_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("marked");
    QTest::newRow("var") << 1 << false;
    QTest::newRow("begin") << 2 << false;
    QTest::newRow("assignment") << 4 << true;
    QTest::newRow("call") << 5 << true;
  }
  // Whatever line gets F5, the executable marks stay at 3, 4 and 5. The breakpoint mark and the
  // engine's breakpoint appear only on those lines.
  void breakpointsOnlyOnExecutableLines() {
    QFETCH(int, line);
    QFETCH(bool, marked);
    Ide ide(QString::fromLatin1(kCounting));
    QVERIFY(ide.ready());
    ide.caretTo(line);
    ide.key(Qt::Key_F5);
    QCOMPARE(ide.window->breakpointMarks(), marked ? QList<int>{line} : QList<int>{});
    QCOMPARE(ide.engine.hasBreakpoint(line), marked);
    QCOMPARE(ide.window->executableMarks(), (QList<int>{3, 4, 5}));
    ide.key(Qt::Key_F5); // toggles off again
    QVERIFY(ide.window->breakpointMarks().isEmpty());
  }

  // F5 on line 4, F9 pauses there with i = 1, F8 goes to line 5 with i = 2
  // and the hint, F9 prints 2 and ends.
  void runStepAndWatch() {
    Ide ide(QString::fromLatin1(kCounting));
    QVERIFY(ide.ready());
    ide.caretTo(4);
    ide.key(Qt::Key_F5);
    // Answers the "Expression" input that Ctrl+F5 raises with i.
    ide.prompts.expectInput(QStringLiteral("i"), QStringLiteral("Expression"));
    ide.key(Qt::Key_F5, Qt::ControlModifier); // Add watch
    QVERIFY(ide.window->WatchList->isVisible());
    PauseView first, second;
    onPause(&ide.engine, [&] {
      first = viewOf(ide);
      onPause(&ide.engine, [&] {
        second = viewOf(ide, 5);
        ide.key(Qt::Key_F9);
      });
      ide.key(Qt::Key_F8);
    });
    // The checks below take the run as finished when this key returns; the queued callbacks serve
    // its two pauses meanwhile.
    ide.key(Qt::Key_F9);
    QVERIFY(ide.prompts.verifyDone());
    QCOMPARE(first.line, 4);
    QCOMPARE(first.watch, QStringLiteral("1"));
    // 25 names. acPause is absent, so it is disabled while paused.
    const QStringList pausedActions = {
        "acAddWatch", "acClearConsole", "acCodeExplorer", "acConsole",  "acCopy",
        "acCut",      "acEvaluate",     "acFileNew",      "acFileOpen", "acFileSave",
        "acFind",     "acPaste",        "acRedo",         "acReplace",  "acReset",
        "acReturn",   "acRun",          "acRunTo",        "acSaveAs",   "acShowExec",
        "acStepOver", "acToggleBreak",  "acTraceInto",    "acUndo",     "acViewWatch"};
    QCOMPARE(first.enabled, pausedActions);
    QCOMPARE(second.line, 5);
    QCOMPARE(second.watch, QStringLiteral("2"));
    QCOMPARE(second.hint, QStringLiteral("value = 2: integer"));
    QCOMPARE(ide.console(), QStringLiteral("2"));
    QVERIFY(!ide.window->acReset->isEnabled());
    QVERIFY(!ide.window->acPause->isEnabled());
    QVERIFY(ide.window->acRun->isEnabled());
    // An active line of 0 means no line is shown as executing once the run is over.
    QCOMPARE(ide.window->activeLine(), 0);
  }

  // An edit during a pause: F8 asks; No steps on in the old code and is
  // remembered until the next edit; Cancel leaves the pause where it is.
  void modifiedSourceQuestion() {
    Ide ide(QString::fromLatin1(kCounting));
    QVERIFY(ide.ready());
    ide.caretTo(3);
    ide.key(Qt::Key_F5);
    QList<int> lines;
    // Appends text after "end.", changing the source without moving any executable line.
    auto edit = [&ide] { ide.window->ScriptMemo->append(QStringLiteral("\n{ note }")); };
    onPause(&ide.engine, [&] {
      edit();
      ide.prompts.expectMessage(vcl::mrNo, QStringLiteral("Script source has been modified"));
      onPause(&ide.engine, [&] {
        lines << ide.window->activeLine();
        onPause(&ide.engine, [&] {
          lines << ide.window->activeLine();
          edit();
          ide.prompts.expectMessage(vcl::mrCancel, QStringLiteral("Start again?"));
          ide.key(Qt::Key_F8); // abandoned: still paused
          lines << ide.window->activeLine();
          ide.prompts.expectMessage(vcl::mrNo, QStringLiteral("Start again?"));
          ide.key(Qt::Key_F9);
        });
        ide.key(Qt::Key_F8); // No is remembered: no question
      });
      ide.key(Qt::Key_F8);
    });
    ide.key(Qt::Key_F9);
    QVERIFY(ide.prompts.verifyDone());
    // Trace: pause at 3, edit, F8 answered No reaches 4. F8 with no question reaches 5. Edit, F8
    // answered Cancel stays at 5. F9 answered No runs on, giving 4, 5, 5.
    QCOMPARE(lines, (QList<int>{4, 5, 5}));
    QCOMPARE(ide.console(), QStringLiteral("2")); // the old code ran
  }

  void compileErrorBoxAndCaret() {
    Ide ide(QStringLiteral("begin\n  print(1);\n  i := ;\nend."));
    QVERIFY(ide.ready());
    ide.prompts.expectMessage(vcl::mrOk, QStringLiteral("Error at line 3: "));
    ide.key(Qt::Key_F9);
    QVERIFY(ide.prompts.verifyDone());
    QCOMPARE(ide.window->caretLine(), 3);
    QVERIFY(ide.console().isEmpty());
    QVERIFY(!ide.engine.isRunning());
  }

  void beforeShowTwice() {
    Ide ide(QStringLiteral("begin\nend."));
    QVERIFY(ide.ready());
    QAction *item = nullptr;
    for (QAction *a : ide.window->StandartEvents->actions())
      if (a->text() == QLatin1String("Before Show"))
        item = a;
    QVERIFY(item);
    // The menu item carries the routine name in its data.
    QCOMPARE(item->data().toString(), QStringLiteral("onFormBeforeShow"));
    item->trigger();
    const QString once = ide.window->scriptText();
    QVERIFY(once.contains(QStringLiteral("procedure onFormBeforeShow;")));
    const int line = ide.engine.routineLine(QStringLiteral("onFormBeforeShow"));
    QVERIFY(line > 0);
    QCOMPARE(ide.window->caretLine(), line);
    ide.caretTo(1);
    item->trigger();
    QCOMPARE(ide.window->scriptText(), once);
    QCOMPARE(ide.window->caretLine(), line);
  }

  void printGoesToTheConsole() {
    Ide ide(QStringLiteral("begin\n  print('abc');\nend."));
    QVERIFY(ide.ready());
    ide.key(Qt::Key_F9);
    QCOMPARE(ide.console(), QStringLiteral("abc"));
    ide.window->acClearConsole->trigger();
    QVERIFY(ide.console().isEmpty());
  }

  // Closing while paused asks; Yes resets the run and the window goes once
  // the run has unwound; No keeps both.
  void closeWhilePaused_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("terminate") << int(vcl::mrYes);
    QTest::newRow("keep") << int(vcl::mrNo);
  }
  void closeWhilePaused() {
    QFETCH(int, answer);
    Ide ide(QString::fromLatin1(kCounting));
    QVERIFY(ide.ready());
    // With this attribute a close that goes through deletes the window, and `ide.window` turns
    // null.
    ide.window->setAttribute(Qt::WA_DeleteOnClose);
    ide.caretTo(4);
    ide.key(Qt::Key_F5);
    bool visibleAfterClose = false;
    onPause(&ide.engine, [&] {
      ide.prompts.expectMessage(answer,
                                QStringLiteral("Script debug session in progress. Terminate?"));
      ide.window->close();
      visibleAfterClose = ide.window && ide.window->isVisible();
      if (answer != vcl::mrYes)
        ide.key(Qt::Key_F9);
    });
    ide.key(Qt::Key_F9);
    QVERIFY(ide.prompts.verifyDone());
    QVERIFY(visibleAfterClose); // nothing goes while the run is on the stack
    if (answer == vcl::mrYes) {
      // Polls until the deferred deletion has happened after the run unwound.
      QTRY_VERIFY(!ide.window);
    } else {
      QVERIFY(ide.window && ide.window->isVisible());
      QCOMPARE(ide.console(), QStringLiteral("2"));
    }
    QVERIFY(!ide.engine.isRunning());
  }

  void handlersFollowTheScripter() {
    Ide ide(QStringLiteral("begin print('first'); end."));
    QVERIFY(ide.ready());
    script::ScriptEngine other;
    // From here on the window must follow `other` only; output of the old engine must not reach
    // its console.
    ide.window->MemoInterface->setScripter(&other);
    ide.engine.runText(QStringLiteral("begin print('old'); end."));
    ide.key(Qt::Key_F9);
    QCOMPARE(ide.console(), QStringLiteral("first")); // from the new scripter only
    delete ide.window.data();
    // Would reach a deleted window if its handlers were still attached to `other`.
    other.runText(QStringLiteral("begin print('gone'); end.")); // no window left to reach
    QVERIFY(!ide.window);
  }

  // Open reads UTF-8 files and, failing that, Windows-1254 ones.
  void openReadsTurkishFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("begin\n  print('ığüşöç İĞÜŞÖÇ');\nend.");
    QTest::newRow("utf-8") << text.toUtf8();
    // The UTF-8 byte order mark must be dropped on reading, since the text compared is the same
    // for all three rows.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("windows-1254") << vcl::toWindows1254(text);
  }
  void openReadsTurkishFiles() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("betik.psc"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // No ready wait: the open action is triggered directly. `expectFile` answers the open dialog
    // with the file's path.
    Ide ide(QString{});
    ide.prompts.expectFile(vcl::PromptKind::OpenFile, path);
    ide.window->acFileOpen->trigger();
    QVERIFY(ide.prompts.verifyDone());
    QCOMPARE(ide.window->scriptText(), QStringLiteral("begin\n  print('ığüşöç İĞÜŞÖÇ');\nend."));
  }

  void captionAndStatus() {
    Ide ide(QStringLiteral("begin\nend."));
    QVERIFY(ide.ready());
    QCOMPARE(ide.window->windowTitle(), QStringLiteral("Sefro Designer IDE"));
    ide.caretTo(2);
    QTRY_COMPARE(ide.window->statusText(0), QStringLiteral("2:1")); // on the caret's move
    QCOMPARE(ide.window->statusText(1), QStringLiteral("Insert"));
    // Answered Yes, so New goes on, empties the script and changes the title.
    ide.prompts.expectMessage(vcl::mrYes, QStringLiteral("Discard current script"));
    ide.window->acFileNew->trigger();
    QVERIFY(ide.window->scriptText().isEmpty());
    QCOMPARE(ide.window->windowTitle(), QStringLiteral("Script Studio IDE []"));
  }
};

QTEST_MAIN(TestDebugForm)
#include "tst_debugform.moc"
