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
};

// Whether the control shows a caption (a label, button, group or a class
// with a Caption property), and setting it.
bool hasCaption(const QWidget *control);
void setCaption(QWidget *control, const QString &text);

} // namespace designer
