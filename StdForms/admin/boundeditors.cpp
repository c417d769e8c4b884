/*
 * Binds two Qt editors to one dataset field each through a grid::TcxDataBinding. The binding's
 * show callback pushes the field's value into the widget with signals blocked. The widget's own
 * user signal writes back through binding_->write. BoundMemo writes its plain text on each text
 * change unless it is read-only. BoundChoice writes the code at the chosen index of values_, or
 * the index itself when values_ is empty. setChoices rebuilds the items before showField maps the
 * field onto them.
 */
#include "StdForms/admin/boundeditors.h"

#include "platform/db/field.h"

#include <algorithm>

namespace stdforms {

BoundMemo::BoundMemo(QWidget *parent, db::DataSource *source, const QString &field)
    : QPlainTextEdit(parent), binding_(new grid::TcxDataBinding(this)) {
  binding_->show = [this](db::Field *f) {
    const QString text = f ? f->asString() : QString();
    if (text == toPlainText())
      return;
    // With signals blocked, setPlainText does not fire textChanged, so showing a field's value
    // never writes that value straight back into the field.
    const bool was = blockSignals(true);
    setPlainText(text);
    blockSignals(was);
  };
  binding_->setDataSource(source);
  binding_->setDataField(field);
  connect(this, &QPlainTextEdit::textChanged, binding_, [this] {
    if (!isReadOnly())
      binding_->write(toPlainText());
  });
}

BoundChoice::BoundChoice(QWidget *parent, db::DataSource *source, const QString &field,
                         const QStringList &captions, const QStringList &values)
    : QComboBox(parent), binding_(new grid::TcxDataBinding(this)) {
  binding_->show = [this](db::Field *f) { showField(f); };
  setChoices(captions, values);
  binding_->setDataSource(source);
  binding_->setDataField(field);
  connect(this, &QComboBox::activated, binding_, [this](int index) {
    if (values_.isEmpty())
      binding_->write(index);
    else if (index >= 0 && index < values_.size())
      binding_->write(values_.at(index));
  });
}

void BoundChoice::setChoices(const QStringList &captions, const QStringList &values) {
  const bool was = blockSignals(true);
  clear();
  addItems(captions);
  values_ = values;
  blockSignals(was);
  showField(binding_->field());
}

void BoundChoice::showField(db::Field *f) {
  int index = -1;
  // With values {"A","B"} a field holding "B " gives index 1 after trimming; with no values a
  // field of 2 selects the third item; an index outside the items clears the selection (-1).
  if (f && !f->isNull())
    index = values_.isEmpty() ? f->asInteger() : int(values_.indexOf(f->asString().trimmed()));
  const bool was = blockSignals(true);
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
  blockSignals(was);
}

} // namespace stdforms
