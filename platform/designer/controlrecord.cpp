/*
 * Reads and applies a control's stored design on a form. All three caption helpers reach a caption
 * the same way: a published Caption property first, then a label's text, a button's text or a
 * group box's title, in that order. ControlRecord::of takes a snapshot of a control as it stands.
 * applyPlacement and then applyParent write a record back. Each first takes the control out of any
 * layout of its parent, searched through nested layouts, so the geometry it sets is not
 * overridden.
 */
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
  // Recurses into each item's nested layout; an item that holds a widget has no layout, so that
  // call returns false at once.
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem *item = layout->itemAt(i);
    if (item->widget() == widget) {
      // takeAt hands back the layout item; deleting it frees only the item, not the widget.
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
  // Tries the same kinds in the same order as hasCaption, so a class with a published Caption
  // property gets the property even when it is also a label or button.
  if (vcl::HasPublishedProperty(control, QStringLiteral("Caption")))
    control->setProperty("Caption", text);
  else if (auto *label = qobject_cast<QLabel *>(control))
    label->setText(text);
  else if (auto *button = qobject_cast<QAbstractButton *>(control))
    button->setText(text);
  else if (auto *group = qobject_cast<QGroupBox *>(control))
    group->setTitle(text);
}

QString captionOf(const QWidget *control) {
  if (vcl::HasPublishedProperty(control, QStringLiteral("Caption")))
    return control->property("Caption").toString();
  if (auto *label = qobject_cast<const QLabel *>(control))
    return label->text();
  if (auto *button = qobject_cast<const QAbstractButton *>(control))
    return button->text();
  if (auto *group = qobject_cast<const QGroupBox *>(control))
    return group->title();
  return {};
}

void releaseFromLayout(QWidget *widget) {
  if (QWidget *p = widget->parentWidget()) {
    // The geometry the layout gave is saved first and set again only when the widget was really
    // taken out, so it stays where it was shown.
    const QRect geometry = widget->geometry();
    if (takeFromLayout(p->layout(), widget))
      widget->setGeometry(geometry);
  }
}

int tabOrderOf(const QWidget *widget) {
  if (!(widget->focusPolicy() & Qt::TabFocus))
    return -1;
  // A stored TabOrder property wins over the focus chain.
  const QVariant given = widget->property("TabOrder");
  if (given.isValid())
    return given.toInt();
  const QWidget *parent = widget->parentWidget();
  if (!parent)
    return 0;
  // The focusable siblings in the order of the focus chain.
  int index = 0;
  const QWidget *w = parent->nextInFocusChain();
  // The walk starts after the parent and ends on coming back to it or after 10000 steps. For a
  // chain A (tab focus), B (no focus), C, the widget C gets 1. A widget never met gets the count
  // of all focusable siblings.
  for (int guard = 0; w && w != parent && guard < 10000; w = w->nextInFocusChain(), ++guard) {
    if (w == widget)
      return index;
    if (w->parentWidget() == parent && (w->focusPolicy() & Qt::TabFocus))
      ++index;
  }
  return index;
}

ControlRecord ControlRecord::of(const QWidget *control) {
  ControlRecord r;
  r.name = control->objectName();
  r.className = vcl::ClassNameOf(control);
  r.parent = control->parentWidget() ? control->parentWidget()->objectName() : QString();
  const QRect g = control->geometry();
  r.top = g.top();
  r.left = g.left();
  r.height = g.height();
  r.width = g.width();
  r.visible = !control->isHidden();
  // -1 marks a control without tab focus.
  r.tabOrder = tabOrderOf(control);
  // Other controls keep a NULL caption, which applyPlacement skips.
  if (hasCaption(control))
    r.caption = captionOf(control);
  return r;
}

void ControlRecord::applyPlacement(QWidget *control) const {
  if (QWidget *p = control->parentWidget())
    takeFromLayout(p->layout(), control);
  control->setGeometry(left, top, width, height);
  if (!caption.isNull() && hasCaption(control))
    setCaption(control, caption.toString());
  // Zero means no stored order, so the control's current place in the chain is left alone.
  if (tabOrder != 0 && control->focusPolicy() != Qt::NoFocus)
    vcl::SetTabOrder(control, tabOrder);
}

void ControlRecord::applyParent(QWidget *control, QWidget *form) const {
  QWidget *target = qobject_cast<QWidget *>(vcl::FindComponent(form, parent));
  // A parent name that matches nothing, or names the control itself, puts the control on the form.
  if (!target || target == control)
    target = form;
  if (control->parentWidget() != target) {
    // The geometry is saved before the move and set after it, so the control keeps its coordinates
    // in the new parent.
    const QRect geometry = control->geometry();
    if (QWidget *p = control->parentWidget())
      takeFromLayout(p->layout(), control);
    control->setParent(target);
    control->setGeometry(geometry);
  }
  // Set last, because setParent hides a widget, so the stored visibility must come after any
  // reparenting.
  control->setVisible(visible);
}

} // namespace designer
