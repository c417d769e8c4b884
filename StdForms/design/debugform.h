#pragma once
// The script editor and debugger window of a form script: the code memo
// ScriptMemo with breakpoint, executable-line and active-line marks, the
// console Memo1, the code explorer SourceExplorer1, the watch list, the
// status bar and the actions around the script engine (run, pause, steps,
// run to cursor, reset, watches, breakpoints, files, editing). The engine is
// the one the memo interface holds; the window's handlers follow it when it
// is handed another and are gone with the window.
//
//   auto *ide = new stdforms::TFDebugForm;
//   ide->MemoInterface->setScripter(form->SefroDesigner->Scripter());
//   ide->setScriptText(form->SefroDesigner->Scripter()->source());
//   ide->show();

#include "platform/script/engine.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidget;
class QsciScintilla;

namespace stdforms {

// The link between the memo and the form scripter.
class TMemoInterface : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  script::ScriptEngine *scripter() const { return scripter_; }
  void setScripter(script::ScriptEngine *engine);
signals:
  void scripterChanged(script::ScriptEngine *previous, script::ScriptEngine *current);

private:
  QPointer<script::ScriptEngine> scripter_;
};

// The watch list ("ScripterStudio - Watch List"): expressions evaluated in
// the paused frame.
class TWatchList : public QWidget {
  Q_OBJECT
public:
  explicit TWatchList(QWidget *parent = nullptr);
  void setScripter(script::ScriptEngine *engine) { scripter_ = engine; }
  void addWatch(const QString &expression);
  void refresh();
  // The shown value of a watch; empty for an unknown expression.
  QString valueOf(const QString &expression) const;

private:
  QTreeWidget *list_;
  QPointer<script::ScriptEngine> scripter_;
};

class TFDebugForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TFDebugForm(QWidget *parent = nullptr);
  ~TFDebugForm() override;

  QsciScintilla *ScriptMemo = nullptr;
  TMemoInterface *MemoInterface = nullptr;
  QPlainTextEdit *Memo1 = nullptr; // the console
  QTreeWidget *SourceExplorer1 = nullptr;
  QStatusBar *StatusBar1 = nullptr;
  QTimer *Timer1 = nullptr;
  TWatchList *WatchList = nullptr;
  QAction *acRun, *acPause, *acStepOver, *acTraceInto, *acRunTo, *acReturn, *acShowExec, *acReset,
      *acEvaluate, *acAddWatch, *acViewWatch, *acToggleBreak, *acViewBreak, *acFileNew, *acFileOpen,
      *acFileSave, *acSaveAs, *acCut, *acCopy, *acPaste, *acUndo, *acRedo, *acFind, *acReplace,
      *acCodeExplorer, *acConsole, *acClearConsole;
  QMenu *StandartEvents = nullptr;

  QString scriptText() const;
  void setScriptText(const QString &text);
  QString fileName() const { return fileName_; }
  // The memo's 1-based caret line, and putting the caret on a line.
  int caretLine() const;
  void setCaretLine(int line, int column = 1);
  // Lines (1-based) carrying each mark.
  QList<int> breakpointMarks() const;
  QList<int> executableMarks() const;
  int activeLine() const; // 0 when no line is active
  // The hint shown when the mouse rests on the token at a 0-based position
  // of the memo's text.
  QString hintAt(int position) const;
  // The status bar panel's text (0 to 5).
  QString statusText(int panel) const;

  // The handlers of the actions.
  void acRunExecute();
  void acPauseExecute();
  void acStepOverExecute();
  void acTraceIntoExecute();
  void acRunToExecute();
  void acReturnExecute();
  void acShowExecExecute();
  void acResetExecute();
  void acAddWatchExecute();
  void acViewWatchExecute();
  void acToggleBreakExecute();
  void acFileNewExecute();
  void acFileOpenExecute();
  void acFileSaveExecute();
  void acSaveAsExecute();
  void acFindExecute();
  void acReplaceExecute();
  void acCodeExplorerExecute();
  void StandartEventClick(const QString &routine);
  void updateActions();
  // Compiles the memo's text on the scripter; false after a compile error
  // (shown with the caret on its place).
  bool compileScript();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  script::ScriptEngine *engine() const;
  void attach(script::ScriptEngine *previous, script::ScriptEngine *current);
  void buildActions();
  void buildMenus();
  bool beforeDebugAction();
  void toggleBreakpointAt(int line);
  void showExecutionPoint(int line);
  void showError(const QString &message, int line, int column);
  void refreshExplorer();
  void refreshStatus();
  void updateCaption();
  void saveTo(const QString &fileName);
  void markExecutableLines();

  QString fileName_;
  bool modified_ = true;
  bool noAnswered_ = false; // "No" to the restart question since the last change
  bool closePending_ = false;
  bool settingText_ = false;
  int breakpointMarker_ = 0, executableMarker_ = 0, activeMarker_ = 0, activeBackground_ = 0;
  QLabel *panels_[6] = {};
  QSplitter *explorerSplitter_ = nullptr, *consoleSplitter_ = nullptr;
  QList<QMetaObject::Connection> engineLinks_;
};

} // namespace stdforms
