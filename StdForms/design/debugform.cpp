/*
 * Implements the script editor and debugger window: a Scintilla memo with margin marks, a console,
 * a routine explorer, a timer-driven status bar, a watch window and a table of actions that drive
 * the script engine. The engine is whatever the memo interface holds, and its scripterChanged
 * signal makes attach move the window's connections and live debugging to the new engine. Edits
 * set modified_, and every debug action first passes beforeDebugAction, which recompiles an idle
 * engine or asks before restarting a running one; a successful compile redraws the executable
 * marks and the explorer. The engine's printed, paused and runningChanged signals feed the
 * console, the execution-point marks and updateActions, which enables each action by engine state.
 * Closing during a run resets the engine and closes only once the run has ended.
 */
#include "StdForms/design/debugform.h"

#include "StdForms/design/lockkeys.h"
#include "platform/script/engine.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// File dialog filter shared by Open and Save as; each pattern group is separated by a double
// semicolon.
const char *const kScriptFilter = "Script files (*.psc);;All files (*)";

// The script event routines the forms call, as the menu offers them.
struct StandardEvent {
  const char *caption;
  const char *routine;
};
// Each entry becomes one item of the "Standart Events" menu, and its routine name is passed to
// StandartEventClick.
const StandardEvent kStandardEvents[] = {
    {"Before Show", "onFormBeforeShow"},        {"After Show", "onFormAfterShow"},
    {"Before Close", "onFormBeforeClose"},      {"Before Record Post", "onRecordBeforePost"},
    {"After Record Post", "onRecordAfterPost"}, {"Before Delete", "onRecordBeforeDelete"},
    {"After Delete", "onRecordAfterDelete"},
};

QList<int> linesWithMarker(const QsciScintilla *memo, int marker) {
  QList<int> lines;
  for (int line = memo->markerFindNext(0, 1 << marker); line >= 0;
       line = memo->markerFindNext(line + 1, 1 << marker))
    lines << line + 1;
  return lines;
}

} // namespace

// ---- memo interface and watch list ------------------------------------------

void TMemoInterface::setScripter(script::ScriptEngine *engine) {
  // Handing over the same engine again is a no-op and emits nothing, so attach does not reconnect
  // needlessly.
  if (engine == scripter_)
    return;
  script::ScriptEngine *previous = scripter_;
  scripter_ = engine;
  emit scripterChanged(previous, engine);
}

// A Qt::Tool child of the debug form, so it floats as its own small window; closeEvent hides it
// with the form.
TWatchList::TWatchList(QWidget *parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("WatchList"));
  setWindowTitle(QStringLiteral("ScripterStudio - Watch List"));
  list_ = new QTreeWidget(this);
  list_->setHeaderLabels({QStringLiteral("Watch"), QStringLiteral("Value")});
  list_->setRootIsDecorated(false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  resize(320, 160);
}

void TWatchList::addWatch(const QString &expression) {
  if (expression.trimmed().isEmpty())
    return;
  // Stores the trimmed text, so valueOf must be given the trimmed expression to match.
  new QTreeWidgetItem(list_, {expression.trimmed(), QString()});
  refresh();
}

void TWatchList::refresh() {
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = list_->topLevelItem(i);
    QString value = QStringLiteral("<not available>");
    // Values are only evaluated while the engine is paused; otherwise, or with no engine, each row
    // shows "<not available>".
    if (scripter_ && scripter_->isPaused()) {
      try {
        value = scripter_->evaluate(item->text(0)).toString();
      } catch (const std::exception &e) {
        // An evaluation error is shown as the row's value instead of escaping refresh.
        value = QString::fromUtf8(e.what());
      }
    }
    item->setText(1, value);
  }
}

// The match ignores case, and the first matching row wins. The returned text is the one last
// shown, so it is only current after refresh.
QString TWatchList::valueOf(const QString &expression) const {
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->text(0).compare(expression, Qt::CaseInsensitive) == 0)
      return list_->topLevelItem(i)->text(1);
  return {};
}

// ---- the window ---------------------------------------------------------------

TFDebugForm::TFDebugForm(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FDebugForm"));
  setWindowTitle(QStringLiteral("Sefro Designer IDE"));
  resize(800, 560);

  // ScriptMemo uses margin 0 for line numbers and margin 1 for clickable marks; the four marker
  // numbers defined below are kept for the mask arithmetic used everywhere else.
  ScriptMemo = new QsciScintilla(this);
  ScriptMemo->setObjectName(QStringLiteral("ScriptMemo"));
  auto *lexer = new QsciLexerPascal(ScriptMemo);
  lexer->setDefaultFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
  ScriptMemo->setLexer(lexer);
  ScriptMemo->setTabWidth(4);
  ScriptMemo->setWrapMode(QsciScintilla::WrapNone);
  ScriptMemo->setEdgeMode(QsciScintilla::EdgeLine);
  ScriptMemo->setEdgeColumn(80);
  ScriptMemo->setUtf8(true);
  // Turns on undo collection so acUndo and acRedo have history to work on, including the grouped
  // replace in acReplaceExecute.
  ScriptMemo->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
  ScriptMemo->setMarginType(0, QsciScintilla::NumberMargin);
  ScriptMemo->setMarginWidth(0, QStringLiteral("00000"));
  ScriptMemo->setMarginType(1, QsciScintilla::SymbolMargin);
  ScriptMemo->setMarginWidth(1, 18);
  ScriptMemo->setMarginSensitivity(1, true);
  // markerDefine returns the marker number actually used (0 to 3 here), and every later call
  // builds its mask as 1 << that number.
  executableMarker_ = ScriptMemo->markerDefine(QsciScintilla::SmallRectangle, 0);
  ScriptMemo->setMarkerBackgroundColor(QColor(0x00, 0x80, 0x00), executableMarker_);
  breakpointMarker_ = ScriptMemo->markerDefine(QsciScintilla::Circle, 1);
  ScriptMemo->setMarkerBackgroundColor(QColor(0xD0, 0x00, 0x00), breakpointMarker_);
  activeMarker_ = ScriptMemo->markerDefine(QsciScintilla::RightArrow, 2);
  ScriptMemo->setMarkerBackgroundColor(QColor(0x00, 0x00, 0xC0), activeMarker_);
  activeBackground_ = ScriptMemo->markerDefine(QsciScintilla::Background, 3);
  ScriptMemo->setMarkerBackgroundColor(QColor(0xC8, 0xD8, 0xFF), activeBackground_);
  // The symbol margin shows only the executable, breakpoint and arrow marks. activeBackground_ is
  // left out because it colours the whole active line instead.
  ScriptMemo->setMarginMarkerMask(1, (1 << executableMarker_) | (1 << breakpointMarker_) |
                                         (1 << activeMarker_));
  // After the mouse rests for 500 ms Scintilla sends SCN_DWELLSTART, which drives the token hint
  // below.
  ScriptMemo->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 500);
  // The memo's right-click menu lists the actions attached to it at the end of buildMenus.
  ScriptMemo->setContextMenuPolicy(Qt::ActionsContextMenu);

  MemoInterface = new TMemoInterface(this);
  MemoInterface->setObjectName(QStringLiteral("MemoInterface"));

  SourceExplorer1 = new QTreeWidget(this);
  SourceExplorer1->setObjectName(QStringLiteral("SourceExplorer1"));
  SourceExplorer1->setHeaderHidden(true);
  SourceExplorer1->setRootIsDecorated(false);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);

  // The explorer sits left of the memo, and that pair sits above the console; the stretch factors
  // let the memo and the upper pane take any extra space.
  explorerSplitter_ = new QSplitter(Qt::Horizontal);
  explorerSplitter_->addWidget(SourceExplorer1);
  explorerSplitter_->addWidget(ScriptMemo);
  explorerSplitter_->setStretchFactor(1, 1);
  explorerSplitter_->setSizes({160, 640});
  consoleSplitter_ = new QSplitter(Qt::Vertical);
  consoleSplitter_->addWidget(explorerSplitter_);
  consoleSplitter_->addWidget(Memo1);
  consoleSplitter_->setStretchFactor(0, 1);
  consoleSplitter_->setSizes({420, 100});
  setCentralWidget(consoleSplitter_);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  // Minimum widths of panels 0 to 5: caret position, insert/overwrite, clock, then the NUM, CAP
  // and SCRL lock indicators.
  const int widths[6] = {50, 200, 120, 50, 50, 50};
  for (int i = 0; i < 6; ++i) {
    panels_[i] = new QLabel(StatusBar1);
    panels_[i]->setMinimumWidth(widths[i]);
    StatusBar1->addWidget(panels_[i]);
  }
  setStatusBar(StatusBar1);

  // Refreshes the status bar every 200 ms so the clock and lock-key panels stay current without
  // key events.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, [this] { refreshStatus(); });
  Timer1->start();

  WatchList = new TWatchList(this);

  buildActions();
  buildMenus();

  connect(MemoInterface, &TMemoInterface::scripterChanged, this, &TFDebugForm::attach);
  // Any user edit marks the source as changed and forgets an earlier "No" to the restart question.
  // settingText_ suppresses this while StandartEventClick copies the engine's own source back into
  // the memo.
  connect(ScriptMemo, &QsciScintilla::textChanged, this, [this] {
    if (settingText_)
      return;
    modified_ = true;
    noAnswered_ = false;
  });
  connect(ScriptMemo, &QsciScintilla::cursorPositionChanged, this, [this] { refreshStatus(); });
  // Scintilla reports 0-based lines, while toggleBreakpointAt works with 1-based lines.
  connect(ScriptMemo, &QsciScintilla::marginClicked, this,
          [this](int, int line, Qt::KeyboardModifiers) { toggleBreakpointAt(line + 1); });
  // position is a byte position in the document and x, y are viewport coordinates, so the tooltip
  // point is mapped to global coordinates.
  connect(ScriptMemo, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
    const QString hint = hintAt(position);
    if (!hint.isEmpty())
      QToolTip::showText(ScriptMemo->viewport()->mapToGlobal(QPoint(x, y)), hint, ScriptMemo);
  });
  connect(ScriptMemo, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
  // Each explorer item stores its routine's 1-based line under Qt::UserRole (see refreshExplorer).
  connect(SourceExplorer1, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem *item) { setCaretLine(item->data(0, Qt::UserRole).toInt()); });
  refreshStatus();
  updateActions();
}

// Detaches from the current engine so its signals no longer reach this window and its live
// debugging is turned off before the window goes.
TFDebugForm::~TFDebugForm() { attach(engine(), nullptr); }

script::ScriptEngine *TFDebugForm::engine() const { return MemoInterface->scripter(); }

// The window's handlers leave the previous scripter and go to the current one.
void TFDebugForm::attach(script::ScriptEngine *previous, script::ScriptEngine *current) {
  // Drops every connection made for the previous engine before linking the new one, so no engine
  // ever drives this window twice.
  for (const QMetaObject::Connection &c : engineLinks_)
    disconnect(c);
  engineLinks_.clear();
  if (previous)
    previous->setLiveDebugging(false);
  WatchList->setScripter(current);
  // Forces a compile on the new engine before the first debug action, since it has not been given
  // this memo's text yet.
  modified_ = true;
  if (!current) {
    updateActions();
    return;
  }
  current->setLiveDebugging(true);
  engineLinks_ << connect(current, &script::ScriptEngine::printed, Memo1,
                          &QPlainTextEdit::appendPlainText);
  engineLinks_ << connect(current, &script::ScriptEngine::paused, this,
                          [this](int line) { showExecutionPoint(line); });
  // When a run ends, the execution-point marks are cleared. If a close was asked for during the
  // run, it is posted to the event loop so that closeEvent runs again once the engine reports it
  // is no longer running.
  engineLinks_ << connect(current, &script::ScriptEngine::runningChanged, this, [this](bool on) {
    if (!on) {
      ScriptMemo->markerDeleteAll(activeMarker_);
      ScriptMemo->markerDeleteAll(activeBackground_);
      if (closePending_)
        QTimer::singleShot(0, this, &QWidget::close);
    }
    updateActions();
  });
  updateActions();
}

void TFDebugForm::buildActions() {
  // One row per action: the form member that receives the QAction, its object name, caption,
  // shortcut, and the handler run on trigger.
  struct Spec {
    QAction *TFDebugForm::*member;
    const char *name;
    const char *caption;
    QKeySequence key;
    void (TFDebugForm::*handler)();
  };
  const Spec specs[] = {
      {&TFDebugForm::acRun, "acRun", "Run", QKeySequence(Qt::Key_F9), &TFDebugForm::acRunExecute},
      {&TFDebugForm::acPause, "acPause", "Pause", QKeySequence(Qt::SHIFT | Qt::Key_F9),
       &TFDebugForm::acPauseExecute},
      {&TFDebugForm::acStepOver, "acStepOver", "Step over", QKeySequence(Qt::Key_F8),
       &TFDebugForm::acStepOverExecute},
      {&TFDebugForm::acTraceInto, "acTraceInto", "Trace into", QKeySequence(Qt::Key_F7),
       &TFDebugForm::acTraceIntoExecute},
      {&TFDebugForm::acRunTo, "acRunTo", "Run to cursor", QKeySequence(Qt::Key_F4),
       &TFDebugForm::acRunToExecute},
      {&TFDebugForm::acReturn, "acReturn", "Run until return",
       QKeySequence(Qt::SHIFT | Qt::Key_F11), &TFDebugForm::acReturnExecute},
      {&TFDebugForm::acShowExec, "acShowExec", "Show execution point", QKeySequence(),
       &TFDebugForm::acShowExecExecute},
      {&TFDebugForm::acReset, "acReset", "Script reset", QKeySequence(Qt::CTRL | Qt::Key_F2),
       &TFDebugForm::acResetExecute},
      {&TFDebugForm::acEvaluate, "acEvaluate", "Evaluate/modify",
       QKeySequence(Qt::CTRL | Qt::Key_F7), nullptr},
      {&TFDebugForm::acAddWatch, "acAddWatch", "Add watch", QKeySequence(Qt::CTRL | Qt::Key_F5),
       &TFDebugForm::acAddWatchExecute},
      {&TFDebugForm::acViewWatch, "acViewWatch", "View watches",
       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), &TFDebugForm::acViewWatchExecute},
      {&TFDebugForm::acToggleBreak, "acToggleBreak", "Toggle breakpoint", QKeySequence(Qt::Key_F5),
       &TFDebugForm::acToggleBreakExecute},
      {&TFDebugForm::acViewBreak, "acViewBreak", "View breakpoints",
       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B), nullptr},
      {&TFDebugForm::acFileNew, "acFileNew", "New", QKeySequence(), &TFDebugForm::acFileNewExecute},
      {&TFDebugForm::acFileOpen, "acFileOpen", "Open", QKeySequence(Qt::CTRL | Qt::Key_O),
       &TFDebugForm::acFileOpenExecute},
      {&TFDebugForm::acFileSave, "acFileSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S),
       &TFDebugForm::acFileSaveExecute},
      {&TFDebugForm::acSaveAs, "acSaveAs", "Save as...", QKeySequence(),
       &TFDebugForm::acSaveAsExecute},
      {&TFDebugForm::acCut, "acCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr},
      {&TFDebugForm::acCopy, "acCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr},
      {&TFDebugForm::acPaste, "acPaste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), nullptr},
      {&TFDebugForm::acUndo, "acUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), nullptr},
      {&TFDebugForm::acRedo, "acRedo", "Redo", QKeySequence(), nullptr},
      {&TFDebugForm::acFind, "acFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F),
       &TFDebugForm::acFindExecute},
      {&TFDebugForm::acReplace, "acReplace", "&Replace", QKeySequence(Qt::CTRL | Qt::Key_R),
       &TFDebugForm::acReplaceExecute},
      {&TFDebugForm::acCodeExplorer, "acCodeExplorer", "Code explorer", QKeySequence(),
       &TFDebugForm::acCodeExplorerExecute},
      {&TFDebugForm::acConsole, "acConsole", "Console", QKeySequence(), nullptr},
      {&TFDebugForm::acClearConsole, "acClearConsole", "Clear console", QKeySequence(), nullptr},
  };
  // Only rows with a handler are connected inside the loop; the editing and view actions are wired
  // to the memo and the console after it.
  for (const Spec &s : specs) {
    auto *action = new QAction(QString::fromLatin1(s.caption), this);
    action->setObjectName(QString::fromLatin1(s.name));
    if (!s.key.isEmpty())
      action->setShortcut(s.key);
    // The memo keeps its own clipboard and undo keys.
    action->setShortcutContext(Qt::WindowShortcut);
    // Writes the new action through the pointer-to-member, so each ac... field is set only after
    // this loop has run.
    this->*s.member = action;
    addAction(action);
    if (s.handler)
      connect(action, &QAction::triggered, this,
              vcl::guard([this, h = s.handler] { (this->*h)(); }));
  }
  // The memo's own keys serve these; the actions call the same operations.
  for (QAction *a : {acCut, acCopy, acPaste, acUndo})
    a->setShortcutContext(Qt::WidgetShortcut);
  connect(acCut, &QAction::triggered, ScriptMemo, &QsciScintilla::cut);
  connect(acCopy, &QAction::triggered, ScriptMemo, &QsciScintilla::copy);
  connect(acPaste, &QAction::triggered, ScriptMemo, &QsciScintilla::paste);
  connect(acUndo, &QAction::triggered, ScriptMemo, &QsciScintilla::undo);
  connect(acRedo, &QAction::triggered, ScriptMemo, &QsciScintilla::redo);
  // Both view actions start checked because the explorer and the console start visible.
  acCodeExplorer->setCheckable(true);
  acCodeExplorer->setChecked(true);
  acConsole->setCheckable(true);
  acConsole->setChecked(true);
  // Console visibility follows the check state directly. The explorer is handled by
  // acCodeExplorerExecute, which resyncs its check from the explorer's real visibility.
  connect(acConsole, &QAction::toggled, Memo1, &QWidget::setVisible);
  connect(acClearConsole, &QAction::triggered, Memo1, &QPlainTextEdit::clear);
  acViewBreak->setEnabled(false);
}

void TFDebugForm::buildMenus() {
  QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
  file->addActions({acFileNew, acFileOpen, acFileSave, acSaveAs});
  QMenu *edit = menuBar()->addMenu(QStringLiteral("Edit"));
  edit->addActions({acCut, acCopy, acPaste, acUndo, acRedo});
  edit->addSeparator();
  edit->addActions({acFind, acReplace});
  QMenu *view = menuBar()->addMenu(QStringLiteral("View"));
  view->addActions({acCodeExplorer, acConsole, acClearConsole, acViewWatch, acViewBreak});
  // Each item keeps its routine name both in its data and in the captured lambda, and the lambda's
  // copy is what is passed on.
  StandartEvents = menuBar()->addMenu(QStringLiteral("Standart Events"));
  StandartEvents->setObjectName(QStringLiteral("StandartEvents"));
  for (const StandardEvent &e : kStandardEvents) {
    QAction *item = StandartEvents->addAction(QString::fromLatin1(e.caption));
    const QString routine = QString::fromLatin1(e.routine);
    item->setData(routine);
    connect(item, &QAction::triggered, this,
            vcl::guard([this, routine] { StandartEventClick(routine); }));
  }
  QMenu *debug = menuBar()->addMenu(QStringLiteral("&Debug"));
  debug->addActions(
      {acRun, acPause, acStepOver, acTraceInto, acRunTo, acReturn, acShowExec, acReset});
  debug->addSeparator();
  debug->addActions({acEvaluate, acAddWatch, acToggleBreak});

  QToolBar *bar = addToolBar(QStringLiteral("Debug"));
  bar->setObjectName(QStringLiteral("DebugBar"));
  bar->addActions({acFileNew, acFileOpen, acFileSave});
  bar->addSeparator();
  bar->addActions({acRun, acPause, acStepOver, acTraceInto, acRunTo, acReturn, acReset});
  bar->addSeparator();
  bar->addActions({acAddWatch, acToggleBreak}); // Evaluate/modify has no button

  // These actions make up the memo's context menu because of Qt::ActionsContextMenu.
  ScriptMemo->addActions(
      {acCut, acCopy, acPaste, acUndo, acRedo, acToggleBreak, acRunTo, acAddWatch});
}

// ---- text, marks, status ------------------------------------------------------

QString TFDebugForm::scriptText() const { return ScriptMemo->text(); }

// Loading text counts as a change, so the next debug action compiles it. The explorer still lists
// the engine's last compiled routines until then.
void TFDebugForm::setScriptText(const QString &text) {
  ScriptMemo->setText(text);
  modified_ = true;
  noAnswered_ = false;
  refreshExplorer();
}

// Converts Scintilla's 0-based line to 1-based, so the first line is 1.
int TFDebugForm::caretLine() const {
  int line = 0, index = 0;
  ScriptMemo->getCursorPosition(&line, &index);
  return line + 1;
}

// Takes a 1-based line and column and ignores lines below 1. For example, (12, 5) puts the cursor
// at 0-based (11, 4), and a column of 0 or less goes to the line start.
void TFDebugForm::setCaretLine(int line, int column) {
  if (line < 1)
    return;
  ScriptMemo->setCursorPosition(line - 1, column > 0 ? column - 1 : 0);
  ScriptMemo->ensureLineVisible(line - 1);
}

QList<int> TFDebugForm::breakpointMarks() const {
  return linesWithMarker(ScriptMemo, breakpointMarker_);
}

QList<int> TFDebugForm::executableMarks() const {
  return linesWithMarker(ScriptMemo, executableMarker_);
}

// Returns the first line carrying the arrow mark; showExecutionPoint keeps at most one such line.
int TFDebugForm::activeLine() const {
  const QList<int> lines = linesWithMarker(ScriptMemo, activeMarker_);
  return lines.isEmpty() ? 0 : lines.first();
}

// Finds the word around the position with Scintilla's word start and end, using only word
// characters, and asks the engine for a hint on it. No engine, a negative position or an empty
// range gives no hint.
QString TFDebugForm::hintAt(int position) const {
  script::ScriptEngine *e = engine();
  if (!e || position < 0)
    return {};
  const long start = ScriptMemo->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION,
                                               static_cast<unsigned long>(position), 1L);
  const long end = ScriptMemo->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION,
                                             static_cast<unsigned long>(position), 1L);
  if (end <= start)
    return {};
  // One extra byte holds the terminating zero that SCI_GETTEXTRANGE writes after end - start
  // bytes.
  QByteArray bytes(static_cast<int>(end - start) + 1, '\0');
  ScriptMemo->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
  const QString token = QString::fromUtf8(bytes.constData());
  return token.isEmpty() ? QString() : e->evaluateHint(token);
}

// Panel indexes outside 0 to 5 give an empty string instead of reading past panels_.
QString TFDebugForm::statusText(int panel) const {
  return panel >= 0 && panel < 6 ? panels_[panel]->text() : QString();
}

void TFDebugForm::refreshStatus() {
  int line = 0, index = 0;
  ScriptMemo->getCursorPosition(&line, &index);
  // Shows the caret 1-based; a caret at 0-based (0, 0) shows "1:1".
  panels_[0]->setText(QStringLiteral("%1:%2").arg(line + 1).arg(index + 1));
  panels_[1]->setText(ScriptMemo->overwriteMode() ? QStringLiteral("Overwrite")
                                                  : QStringLiteral("Insert"));
  const QDateTime now = QDateTime::currentDateTime();
  // Time and date are joined by one space, for example "HH:mm:ss dd.MM.yyyy".
  panels_[2]->setText(now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                      now.toString(QStringLiteral("dd.MM.yyyy")));
  const LockKeys locks = lockKeyState();
  panels_[3]->setText(locks.num ? QStringLiteral("NUM") : QString());
  panels_[4]->setText(locks.caps ? QStringLiteral("CAP") : QString());
  panels_[5]->setText(locks.scroll ? QStringLiteral("SCRL") : QString());
}

void TFDebugForm::updateCaption() {
  // With no file name the brackets stay empty.
  setWindowTitle(QStringLiteral("Script Studio IDE [%1]").arg(fileName_));
}

// The explorer is cleared first, so it stays empty when there is no engine or the engine has not
// compiled.
void TFDebugForm::refreshExplorer() {
  SourceExplorer1->clear();
  script::ScriptEngine *e = engine();
  if (!e || !e->isCompiled())
    return;
  for (const QString &name : e->routineNames()) {
    auto *item = new QTreeWidgetItem(SourceExplorer1, {name});
    item->setData(0, Qt::UserRole, e->routineLine(name));
  }
}

// Expects a non-null engine; both callers check for one first. It redraws the executable marks
// from the latest compile and drops breakpoint marks the engine no longer holds, so the memo's
// breakpoint marks stay a subset of the engine's. Any shown execution point is cleared as well.
void TFDebugForm::markExecutableLines() {
  script::ScriptEngine *e = engine();
  ScriptMemo->markerDeleteAll(executableMarker_);
  for (int line : breakpointMarks())
    if (!e->hasBreakpoint(line))
      ScriptMemo->markerDelete(line - 1, breakpointMarker_);
  ScriptMemo->markerDeleteAll(activeMarker_);
  ScriptMemo->markerDeleteAll(activeBackground_);
  for (int line : e->executableLines())
    ScriptMemo->markerAdd(line - 1, executableMarker_);
}

// With no engine every debug action is off. Idle: run, steps and run-to are on. Running unpaused:
// only pause and reset. Paused: run, steps, run-to, return, show execution point, evaluate and
// reset.
void TFDebugForm::updateActions() {
  script::ScriptEngine *e = engine();
  const bool running = e && e->isRunning();
  const bool paused = running && e->isPaused();
  for (QAction *a : {acRun, acStepOver, acTraceInto, acRunTo})
    a->setEnabled(e && (!running || paused));
  acPause->setEnabled(running && !paused);
  for (QAction *a : {acReturn, acShowExec, acEvaluate})
    a->setEnabled(paused);
  acReset->setEnabled(running);
  acViewBreak->setEnabled(false);
}

// ---- compiling and debugging --------------------------------------------------

void TFDebugForm::showError(const QString &message, int line, int column) {
  // The line in the message is the one the error reports; the caret then moves to that line and
  // column.
  vcl::messageDlg(QStringLiteral("Error at line %1: %2").arg(line).arg(message),
                  vcl::MessageType::Error, vcl::mbOK);
  setCaretLine(line, column);
}

// The memo's text is always copied to the engine before compiling. On an error, modified_ stays
// true, so the next debug action tries again.
bool TFDebugForm::compileScript() {
  script::ScriptEngine *e = engine();
  if (!e)
    return false;
  e->setSource(scriptText());
  try {
    e->compile();
  } catch (const script::ScriptError &error) {
    showError(error.message(), error.line(), error.column());
    return false;
  }
  markExecutableLines();
  refreshExplorer();
  modified_ = false;
  return true;
}

// The changed-source check before a debug action; false abandons it.
bool TFDebugForm::beforeDebugAction() {
  // Cases: unchanged source goes ahead; a changed source on an idle engine is compiled, and a
  // compile error stops the action; a running engine whose user already answered "No" keeps
  // running the old code.
  script::ScriptEngine *e = engine();
  if (!e)
    return false;
  if (!modified_)
    return true;
  if (!e->isRunning())
    return compileScript();
  if (noAnswered_)
    return true;
  switch (vcl::messageDlg(QStringLiteral("Script source has been modified. Start again?"),
                          vcl::MessageType::Confirmation, vcl::mbYes | vcl::mbNo | vcl::mbCancel)) {
  // "No" lets this and later actions run the old code until the next edit.
  case vcl::mrNo:
    noAnswered_ = true;
    return true;
  // "Yes" stops the run and abandons this action; modified_ stays true, so the next press compiles
  // the new source on the now idle engine.
  case vcl::mrYes:
    e->reset();
    return false;
  default:
    return false;
  }
}

namespace {

// Runs an engine command; a run-time error of a run it starts is shown.
template <class F> void runCommand(TFDebugForm *form, script::ScriptEngine *e, F &&command) {
  // The QPointer turns null if the window is deleted while the command runs, so neither the error
  // message nor updateActions touches a deleted form.
  QPointer<TFDebugForm> alive(form);
  try {
    command();
  } catch (const script::ScriptError &error) {
    if (alive)
      vcl::messageDlg(error.text(), vcl::MessageType::Error, vcl::mbOK);
  }
  if (alive)
    alive->updateActions();
  Q_UNUSED(e);
}

} // namespace

void TFDebugForm::acRunExecute() {
  if (!beforeDebugAction())
    return;
  script::ScriptEngine *e = engine();
  // A running engine here is paused, since updateActions only enables Run then, so Run continues
  // it; otherwise a new run starts.
  runCommand(this, e, [e] {
    if (e->isRunning())
      e->resume();
    else
      e->execute();
  });
}

void TFDebugForm::acPauseExecute() {
  if (engine())
    engine()->pause();
}

void TFDebugForm::acStepOverExecute() {
  if (!beforeDebugAction())
    return;
  script::ScriptEngine *e = engine();
  runCommand(this, e, [e] { e->stepOver(); });
}

void TFDebugForm::acTraceIntoExecute() {
  if (!beforeDebugAction())
    return;
  script::ScriptEngine *e = engine();
  runCommand(this, e, [e] { e->stepInto(); });
}

void TFDebugForm::acRunToExecute() {
  if (!beforeDebugAction())
    return;
  script::ScriptEngine *e = engine();
  // The caret line is read before the command starts, so the target is the line the caret was on
  // when the action fired.
  const int line = caretLine();
  runCommand(this, e, [e, line] { e->runToLine(line); });
}

void TFDebugForm::acReturnExecute() {
  if (!beforeDebugAction())
    return;
  script::ScriptEngine *e = engine();
  runCommand(this, e, [e] { e->runUntilReturn(); });
}

void TFDebugForm::acShowExecExecute() {
  if (engine() && engine()->isPaused())
    showExecutionPoint(engine()->currentLine());
}

void TFDebugForm::acResetExecute() {
  if (engine())
    engine()->reset();
}

// Takes a 1-based line. Old arrow and background marks are removed first, so only one line is ever
// shown as active. Watches are re-evaluated only when their window is open; acViewWatchExecute
// refreshes them when it is opened later.
void TFDebugForm::showExecutionPoint(int line) {
  ScriptMemo->markerDeleteAll(activeMarker_);
  ScriptMemo->markerDeleteAll(activeBackground_);
  ScriptMemo->markerAdd(line - 1, activeMarker_);
  ScriptMemo->markerAdd(line - 1, activeBackground_);
  ScriptMemo->ensureLineVisible(line - 1);
  if (WatchList->isVisible())
    WatchList->refresh();
  updateActions();
}

void TFDebugForm::acAddWatchExecute() {
  // Pre-fills the prompt with the selection; cancelling adds nothing, and addWatch ignores a blank
  // expression.
  QString expression = ScriptMemo->selectedText();
  if (!vcl::inputQuery(QStringLiteral("Add watch"), QStringLiteral("Expression"), expression))
    return;
  WatchList->show();
  WatchList->addWatch(expression);
}

void TFDebugForm::acViewWatchExecute() {
  WatchList->show();
  WatchList->refresh();
}

void TFDebugForm::acToggleBreakExecute() { toggleBreakpointAt(caretLine()); }

// Takes a 1-based line. A changed source on an idle engine is compiled first so the
// executable-line check uses current code; if that compile fails, nothing is toggled. Lines the
// engine does not consider executable are ignored.
void TFDebugForm::toggleBreakpointAt(int line) {
  script::ScriptEngine *e = engine();
  if (!e)
    return;
  if (modified_ && !e->isRunning() && !compileScript())
    return;
  if (!e->isExecutableLine(line))
    return;
  // toggleBreakpoint returns the new state, so true sets the mark and false removes it.
  if (e->toggleBreakpoint(line))
    ScriptMemo->markerAdd(line - 1, breakpointMarker_);
  else
    ScriptMemo->markerDelete(line - 1, breakpointMarker_);
}

// ---- files, find, explorer, standard events -----------------------------------

void TFDebugForm::acFileNewExecute() {
  // Anything but "Yes" keeps the current script and file name.
  if (vcl::messageDlg(QStringLiteral("Discard current script and create a new blank script?"),
                      vcl::MessageType::Confirmation, vcl::mbYes | vcl::mbNo) != vcl::mrYes)
    return;
  setScriptText(QString());
  fileName_.clear();
  updateCaption();
}

void TFDebugForm::acFileOpenExecute() {
  QString name = fileName_;
  if (!vcl::openFileDialog(QStringLiteral("Select file"), name, QLatin1String(kScriptFilter)))
    return;
  // A name without a suffix gets ".psc": "demo" becomes "demo.psc", while "demo.txt" stays as it
  // is.
  if (QFileInfo(name).suffix().isEmpty())
    name += QStringLiteral(".psc");
  bool read = false;
  const QString text = vcl::readTextFile(name, &read); // UTF-8, else Windows-1254
  // If the file could not be read, the memo and the file name stay unchanged.
  if (!read)
    return;
  setScriptText(text);
  fileName_ = name;
  updateCaption();
}

// Throws vcl::Exception if the file cannot be opened, and then the file name and caption keep
// their old values. Saving does not touch modified_, which tracks whether the engine has compiled
// the text, not whether it was saved.
void TFDebugForm::saveTo(const QString &name) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw vcl::Exception(QStringLiteral("Cannot write ") + name);
  file.write(scriptText().toUtf8());
  fileName_ = name;
  updateCaption();
}

void TFDebugForm::acFileSaveExecute() {
  // With no file name yet, Save behaves as Save as.
  if (fileName_.isEmpty()) {
    acSaveAsExecute();
    return;
  }
  saveTo(fileName_);
}

void TFDebugForm::acSaveAsExecute() {
  QString name = fileName_;
  if (!vcl::saveFileDialog(QStringLiteral("Save file to"), name, QLatin1String(kScriptFilter)))
    return;
  if (QFileInfo(name).suffix().isEmpty())
    name += QStringLiteral(".psc");
  saveTo(name);
}

// The search is plain text, ignores case and wraps, starting from the caret.
void TFDebugForm::acFindExecute() {
  QString text = ScriptMemo->selectedText();
  if (vcl::inputQuery(QStringLiteral("Find"), QStringLiteral("Text to find"), text) &&
      !text.isEmpty())
    ScriptMemo->findFirst(text, false, false, false, true);
}

// Both prompts must be confirmed and the search text must not be empty; the replacement may be
// empty.
void TFDebugForm::acReplaceExecute() {
  QString text = ScriptMemo->selectedText();
  QString with;
  if (!vcl::inputQuery(QStringLiteral("Replace"), QStringLiteral("Text to find"), text) ||
      text.isEmpty() ||
      !vcl::inputQuery(QStringLiteral("Replace"), QStringLiteral("Replace with"), with))
    return;
  // Searches from the start of the document with wrapping off, so the loop ends at the last match.
  // All replacements form one undo step.
  ScriptMemo->beginUndoAction();
  for (bool found = ScriptMemo->findFirst(text, false, false, false, false, true, 0, 0); found;
       found = ScriptMemo->findNext())
    ScriptMemo->replace(with);
  ScriptMemo->endUndoAction();
}

void TFDebugForm::acCodeExplorerExecute() {
  // The action's check is resynced from the real visibility after each toggle.
  SourceExplorer1->setVisible(!SourceExplorer1->isVisible());
  acCodeExplorer->setChecked(SourceExplorer1->isVisible());
}

// The engine's source is synced with the memo before the routine is declared. declareRoutine
// returns the routine's line, and a script error is shown without moving further.
void TFDebugForm::StandartEventClick(const QString &routine) {
  script::ScriptEngine *e = engine();
  if (!e)
    return;
  if (e->source() != scriptText())
    e->setSource(scriptText());
  int line = 0;
  try {
    line = e->declareRoutine(routine);
  } catch (const script::ScriptError &error) {
    showError(error.message(), error.line(), error.column());
    return;
  }
  // If declaring changed the engine's source, that source is copied back into the memo under
  // settingText_, so the copy is not counted as an edit. The marks and the explorer are then
  // redrawn, and the memo is treated as matching the engine.
  if (e->source() != scriptText()) {
    settingText_ = true;
    ScriptMemo->setText(e->source());
    settingText_ = false;
    markExecutableLines();
    refreshExplorer();
    modified_ = false;
  }
  setCaretLine(line);
}

// ---- closing --------------------------------------------------------------------

void TFDebugForm::closeEvent(QCloseEvent *event) {
  script::ScriptEngine *e = engine();
  // While a run is active, the window is never closed directly: the first close asks, and later
  // closes while a close is pending skip the question and just reset again.
  if (e && e->isRunning()) {
    if (!closePending_ &&
        vcl::messageDlg(QStringLiteral("Script debug session in progress. Terminate?"),
                        vcl::MessageType::Confirmation,
                        vcl::mbYes | vcl::mbNo | vcl::mbCancel) != vcl::mrYes) {
      event->ignore();
      return;
    }
    // The run unwinds first; the window closes when it has ended.
    closePending_ = true;
    // Closing waits for the run to end; the runningChanged handler in attach then posts a new
    // close, which takes the idle branch below.
    e->reset();
    event->ignore();
    return;
  }
  // Idle engine: any pending close is done, so the flag is cleared and the floating watch window
  // is hidden with the form.
  closePending_ = false;
  WatchList->hide();
  QMainWindow::closeEvent(event);
}

} // namespace stdforms
