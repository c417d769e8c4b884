#include "platform/designer/controlrecord.h"

#include "platform/vcl/component.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace designer {

namespace {

// Removes the widget from the layout or one of its nested layouts.
bool takeFromLayout(QLayout *layout, QWidget *widget) {
  if (!layout)
    return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem *item = layout->itemAt(i);
    if (item->widget() == widget) {
      delete layout->takeAt(i);
      return true;
    }
    if (takeFromLayout(item->layout(), widget))
      return true;
  }
  return false;
}

} // namespace

bool hasCaption(const QWidget *control) {
  return vcl::HasPublishedProperty(control, QStringLiteral("Caption")) ||
         qobject_cast<const QLabel *>(control) || qobject_cast<const QAbstractButton *>(control) ||
         qobject_cast<const QGroupBox *>(control);
}

void setCaption(QWidget *control, const QString &text) {
  if (vcl::HasPublishedProperty(control, QStringLiteral("Caption")))
    control->setProperty("Caption", text);
  else if (auto *label = qobject_cast<QLabel *>(control))
    label->setText(text);
  else if (auto *button = qobject_cast<QAbstractButton *>(control))
    button->setText(text);
  else if (auto *group = qobject_cast<QGroupBox *>(control))
    group->setTitle(text);
}

void ControlRecord::applyPlacement(QWidget *control) const {
  if (QWidget *p = control->parentWidget())
    takeFromLayout(p->layout(), control);
  control->setGeometry(left, top, width, height);
  if (!caption.isNull() && hasCaption(control))
    setCaption(control, caption.toString());
  if (tabOrder != 0 && control->focusPolicy() != Qt::NoFocus)
    vcl::SetTabOrder(control, tabOrder);
}

void ControlRecord::applyParent(QWidget *control, QWidget *form) const {
  QWidget *target = qobject_cast<QWidget *>(vcl::FindComponent(form, parent));
  if (!target || target == control)
    target = form;
  if (control->parentWidget() != target) {
    const QRect geometry = control->geometry();
    if (QWidget *p = control->parentWidget())
      takeFromLayout(p->layout(), control);
    control->setParent(target);
    control->setGeometry(geometry);
  }
  control->setVisible(visible);
}

} // namespace designer
