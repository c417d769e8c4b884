#pragma once
// The designer tool window "Sefro Form Designer": edit commands over the
// form designer, the component palette, and the store that writes the design
// into FORMDETAY (one row per changed control) and the form's FORMLAR row
// (script, event bindings, window state). Every change the designer, this
// window or the inspector makes marks its control; the next save writes the
// marked ones. Closing it ends design mode (after the save question when
// controls changed); it frees itself when closed.

#include "StdForms/design/debugform.h"
#include "data/services/korvanedesigner.h"
#include "platform/designer/formdesigner.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class QTabWidget;
class QToolButton;

namespace db {
class Dataset;
class DataSource;
} // namespace db

namespace stdforms {

class TPaletteButton;

class TFToolForm : public QWidget {
  Q_OBJECT
public:
  TFToolForm(data::TKorvaneDesigner *link, designer::FormDesigner *designer, TFDebugForm *editor);
  ~TFToolForm() override;

  data::TKorvaneDesigner *link() const { return link_; }
  TFDebugForm *editor() const { return editor_; }
  // The designed form (the link's owner).
  QWidget *designedForm() const;

  QToolButton *sbtOpen, *sbtSave, *sbtAlignToGrid, *sbtLock, *sbtCut, *sbtCopy, *sbtPaste,
      *sbtDelete, *sbtSetup, *sbtAbout, *sbtAlign, *sbtSize, *sbtAlignPalette, *sbtTabOrder,
      *sbtSelectAll, *sbtObjectInspector;
  QTabWidget *pgcMain;
  QList<QPixmap> ImageList1; // the "Standard" page's pictures
  QString LastClass;         // the class of the palette button pressed last
  // The names of controls deleted while the window is open, each quoted.
  QString RemovedNames;

  // The controls the next save writes, in the order they changed.
  QList<QWidget *> changedControls() const;
  // Marks a control as changed (not twice, never the root panel "Panel3").
  void markChanged(QWidget *control);

  // Makes the palette pages and attaches the designer's events (once).
  void FormShow();
  // False when something was not stored (a refused deletion, a script
  // that does not compile).
  bool SaveDesign();
  void SaveControlRow(QWidget *control);
  QString ScriptEventLines() const;
  // False when the script does not compile (then nothing of it is stored).
  bool SaveScript();
  // The compile error of the script text about to be stored, on a scratch
  // engine over the form as it is now; empty when it compiles.
  QString ScriptErrorOnForm() const;
  void SaveWindowState();
  // fromButton: run by the lock button itself (its state already toggled).
  void eveLock(bool fromButton = false);
  void eveAlign();
  void eveDelete();

  // The designer's events.
  void DesignerSelectControl();
  void DesignerKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void DesignerControlChanged(QWidget *control, designer::Change change);
  void PaletteClick(TPaletteButton *button);

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  // Keys typed while this window is active act on the design.
  void keyPressEvent(QKeyEvent *event) override;

private:
  QToolButton *toolButton(const char *name, const QString &hint, int index);
  void noteRemoved(QWidget *control);
  void warnSessionSources();
  bool askAndSave();

  QPointer<data::TKorvaneDesigner> link_;
  QPointer<designer::FormDesigner> designer_;
  QPointer<TFDebugForm> editor_;
  QList<QPointer<QWidget>> changed_;
  std::unique_ptr<db::Dataset> store_;
  // The data sources the form had when design mode began.
  QSet<const QObject *> formerSources_;
  bool shown_ = false;
};

} // namespace stdforms
