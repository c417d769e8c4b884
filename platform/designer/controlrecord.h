#pragma once
// One stored row of a form design applied to a component: its place, size,
// visibility, caption, tab order and parent.

#include <QString>
#include <QVariant>

class QWidget;

namespace designer {

struct ControlRecord {
  QString name;      // the component's name on the form
  QString className; // the class to create when the form lacks it
  QString parent;    // the parent control's name
  int top = 0, left = 0, height = 0, width = 0;
  bool visible = true;
  int tabOrder = 0; // applied when not 0
  QVariant caption; // applied to captioned controls when not NULL

  // First pass: takes the control out of a layout that manages it, then
  // sets its geometry, caption and tab order.
  void applyPlacement(QWidget *control) const;
  // Second pass: the parent is the form's widget named parent, else the
  // form; then the visibility.
  void applyParent(QWidget *control, QWidget *form) const;

  // The record of a control as it stands: its name, class, parent's name,
  // geometry, visibility, tab order (-1 for one that takes no focus) and,
  // for a captioned control, its caption.
  static ControlRecord of(const QWidget *control);
};

// Takes the widget out of a layout of its parent that manages it, so its
// geometry is its own.
void releaseFromLayout(QWidget *widget);
// The widget's place in its parent's tab chain (0 first); -1 when it takes
// no focus.
int tabOrderOf(const QWidget *widget);

// Whether the control shows a caption (a label, button, group or a class
// with a Caption property), and setting it.
bool hasCaption(const QWidget *control);
void setCaption(QWidget *control, const QString &text);
QString captionOf(const QWidget *control);

} // namespace designer
