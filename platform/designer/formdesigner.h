#pragma once
// The run-time form designer over a root widget. While active, a transparent
// overlay covers the root: the live controls get no input, clicks select
// (Shift adds and removes, a drag on empty space, or with Ctrl anywhere,
// draws a rubber band), drags
// move the selection and the grab handles size the current control; arrow
// keys move (Ctrl: by a grid step) and size (Shift). Locked controls stay
// where they are. A class chosen with startPlacing is dropped by the next
// click, through the class registry. Copy, cut and paste carry control
// records on the clipboard.
//
//   designer::FormDesigner d(form);
//   d.setRoot(form->Panel3);
//   d.setActive(true);
//   connect(&d, &designer::FormDesigner::controlChanged, ...);

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMimeData;

namespace designer {

class DesignOverlay;

// What happened to a control (Changed: another of its values, such as its
// place in the tab order).
enum class Change { Added, Moved, Sized, Changed, Deleted };

// Nearest multiple of step (half a step or more rounds up).
int roundToGrid(int value, int step);

// Whether the designer looks inside the widget for controls and may place
// new ones on it: panels, group boxes and plain frames, but not editors.
bool isContainer(const QWidget *widget);

class FormDesigner : public QObject {
  Q_OBJECT
public:
  // form owns the design (names are unique on it); root defaults to form.
  explicit FormDesigner(QWidget *form, QObject *parent = nullptr);
  ~FormDesigner() override;

  QWidget *form() const { return form_; }
  QWidget *root() const { return root_; }
  void setRoot(QWidget *root);
  bool active() const { return overlay_ != nullptr; }
  void setActive(bool on);
  // The widget that blocks input to the controls and draws the handles.
  QWidget *overlay() const;

  // ---- selection -------------------------------------------------------------
  QList<QWidget *> selection() const;
  int selectionCount() const { return int(selection().size()); }
  QWidget *currentControl() const { return current_; }
  void select(QWidget *control, bool add = false);
  void setSelection(const QList<QWidget *> &controls);
  void clearSelection();
  void selectAll();
  // The designable control under a point of the root (nullptr: the root).
  QWidget *controlAt(QPoint rootPos) const;
  bool isDesignable(const QWidget *widget) const;
  // Every designable control on the root, parents before their children.
  QList<QWidget *> controls() const;
  // Refreshes the handles after a control changed outside the designer.
  void updateHandles();

  // ---- locks and grid --------------------------------------------------------
  QStringList lockedNames() const { return locked_; }
  void setLockedNames(const QStringList &names);
  void lock(QWidget *control, bool on);
  bool isLocked(const QWidget *control) const;
  int gridStep() const { return gridStep_; }
  void setGridStep(int step) { gridStep_ = step > 0 ? step : 1; }
  // Moves the control to the nearest grid point (locked controls stay).
  void alignToGrid(QWidget *control);

  // ---- changing controls -----------------------------------------------------
  // Moves or sizes a control as a user would (locked ones stay): out of a
  // managing layout, then the geometry; reports the change.
  void moveControl(QWidget *control, QPoint topLeft);
  void resizeControl(QWidget *control, QSize size);
  // Frees the control and reports Deleted before.
  void deleteControl(QWidget *control);

  enum class SizeMode { NoChange, Smallest, Largest, Value };
  // The size dialog's work on the selection.
  void applySize(SizeMode widthMode, int width, SizeMode heightMode, int height);
  void sizeDialog();
  // The controls of the current control's parent in their tab order.
  QList<QWidget *> tabOrderControls() const;
  void applyTabOrder(const QList<QWidget *> &order);
  void tabOrderDialog();

  // ---- clipboard -------------------------------------------------------------
  static QString clipboardFormat();
  QMimeData *selectionRecords() const;
  void copy();
  // copy, then every selected control is deleted.
  void cut();
  // Creates the clipboard's controls on the current container (the
  // current control when it is a container, else the root), under new
  // names, and selects them.
  QList<QWidget *> paste();
  QList<QWidget *> pasteRecords(const QMimeData *data);

  // ---- placing ---------------------------------------------------------------
  void startPlacing(const QString &className);
  void stopPlacing();
  QString placingClass() const { return placing_; }
  // A new control of the class on parent at pos; nullptr when the class is
  // not a registered widget class. Reported as added.
  QWidget *placeControl(const QString &className, QWidget *parent, QPoint pos);
  // The class name without its first letter and the smallest number from 1
  // that no component of the form has as its name.
  QString uniqueName(const QString &className) const;

  // Drops from other windows (the field list): whether a drag is accepted,
  // and what dropping it on target at pos (target's coordinates) creates.
  std::function<bool(const QMimeData *)> acceptsDrop;
  std::function<QList<QWidget *>(const QMimeData *, QWidget *target, QPoint pos)> drop;

signals:
  void selectionChanged();
  void controlChanged(QWidget *control, designer::Change change);
  // A key the designer does not handle itself (the tool window's shortcuts).
  void keyDown(int key, Qt::KeyboardModifiers modifiers);
  void placingStopped();

private:
  friend class DesignOverlay;
  QWidget *containerAt(QPoint rootPos) const;
  QPoint toContainer(const QWidget *container, QPoint rootPos) const;
  QRect rectOnRoot(const QWidget *control) const;
  void pruneSelection();
  void dropped(const QMimeData *data, QPoint rootPos);

  QPointer<QWidget> form_, root_;
  QPointer<QWidget> overlay_; // the DesignOverlay
  QList<QPointer<QWidget>> selection_;
  QPointer<QWidget> current_;
  QStringList locked_;
  int gridStep_ = 8;
  QString placing_;
};

} // namespace designer
