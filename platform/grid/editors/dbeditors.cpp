/*
 * Binds plain Qt widgets to a field of a data source. Each editor owns a TcxDataBinding that
 * follows the source's signals and calls the editor's show callback with the current field, which
 * is null when the dataset is closed or no name is set. Each editor connects its own edit signal
 * to write, which puts the dataset into edit mode when allowed and sets the value. The writing_
 * flag keeps the binding's own write from being shown back, and quietly blocks signals while a
 * value is shown, so showing never writes. Lookup editors write to the first key field through
 * ValueField; the lookup combo fills its list from a separate list source.
 */
#include "platform/grid/editors/dbeditors.h"

#include "platform/vcl/component.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace grid {

// Parented to the editor, so it is destroyed with it.
TcxDataBinding::TcxDataBinding(QObject *editor) : QObject(editor) {}

void TcxDataBinding::setDataSource(db::DataSource *source) {
  // The old connections are dropped first, so a previous source no longer triggers refreshes.
  for (auto &link : links_)
    disconnect(link);
  source_ = source;
  if (source) {
    links_[0] = connect(source, &db::DataSource::dataChanged, this, &TcxDataBinding::refresh);
    links_[1] = connect(source, &db::DataSource::datasetChanged, this, &TcxDataBinding::refresh);
    links_[2] = connect(source, &db::DataSource::fieldChanged, this, [this](db::Field *f) {
      // A field change refreshes only for the bound field, or for a key field that a lookup field
      // shows through.
      if (f && (f == field() || showsThrough(f)))
        refresh();
    });
  }
  refresh();
}

void TcxDataBinding::setDataField(const QString &name) {
  field_ = name;
  refresh();
}

// The field is looked up by name on each call; no field pointer is kept.
db::Field *TcxDataBinding::field() const {
  db::Dataset *ds = source_ ? source_->dataset() : nullptr;
  if (!ds || !ds->active() || field_.isEmpty())
    return nullptr;
  return ds->findField(field_);
}

void TcxDataBinding::write(const QVariant &value) {
  db::Field *f = field();
  if (!f || writing_)
    return;
  db::Dataset *ds = f->dataset();
  if (ds->state() == db::DatasetState::Browse) {
    // When the dataset cannot go into edit mode, the stored value is shown again, which discards
    // what the user changed.
    if (!source_->autoEdit() || !ds->canModify())
      return refresh();
    ds->edit();
  }
  // writing_ spans setValue, so the refresh its change signal triggers does not overwrite the
  // editor while the user types.
  writing_ = true;
  f->setValue(value);
  writing_ = false;
}

bool TcxDataBinding::showsThrough(const db::Field *changed) const {
  const db::Field *f = field();
  if (!f || f->fieldKind() != db::FieldKind::Lookup)
    return false;
  // Key names are trimmed and compared without case: a lookup with keys "CustId; Branch" shows
  // through a change of "custid".
  for (const QString &key : f->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (key.trimmed().compare(changed->fieldName(), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void TcxDataBinding::refresh() {
  if (!writing_ && show)
    show(field());
}

namespace {

// Runs fn with the editor's signals blocked (showing a value is no edit).
template <typename W, typename Fn> void quietly(W *w, Fn fn) {
  // The previous blocked state is restored, so nested calls keep an outer block.
  const bool was = w->blockSignals(true);
  fn();
  w->blockSignals(was);
}

// A line edit shows the field as text; an emptied text writes NULL.
void linkLineEdit(QLineEdit *edit, TcxDataBinding *binding) {
  binding->show = [edit](db::Field *f) {
    // The limit is applied again on each show, since the bound field, and so its size, may change.
    LimitToFieldSize(edit, f);
    quietly(edit, [&] { edit->setText(f ? f->asString() : QString()); });
  };
  // textEdited fires only on the user's typing, not on setText, and an emptied text writes null.
  QObject::connect(edit, &QLineEdit::textEdited, binding, [binding](const QString &t) {
    binding->write(t.isEmpty() ? QVariant() : QVariant(t));
  });
}

void linkPlainText(QPlainTextEdit *memo, TcxDataBinding *binding) {
  binding->show = [memo](db::Field *f) {
    const QString text = f ? f->asString() : QString();
    // The text is replaced only when it differs, so a refresh with the same text leaves the memo
    // as it is.
    if (text != memo->toPlainText())
      quietly(memo, [&] { memo->setPlainText(text); });
  };
  QObject::connect(memo, &QPlainTextEdit::textChanged, binding, [memo, binding] {
    const QString t = memo->toPlainText();
    binding->write(t.isEmpty() ? QVariant() : QVariant(t));
  });
}

} // namespace

void LimitToFieldSize(QLineEdit *edit, const db::Field *field) {
  // The limit the field gave is marked, so a length set on the edit itself stays.
  static const char *const fromField = "santralFieldSizeLimit";
  constexpr int unlimited = 32767; // QLineEdit's own default
  const int size =
      field && field->dataType() == db::FieldType::String && field->size() > 0 ? field->size() : 0;
  // A maxLength of 32767 counts as no limit. A limit that was not set from a field is left alone.
  const bool ownLimit = edit->maxLength() != unlimited && !edit->property(fromField).toBool();
  if (ownLimit)
    return;
  // A String field of size 20 sets 20 and marks it; any other type, or a size of 0, goes back to
  // 32767 with no mark.
  edit->setProperty(fromField, size > 0);
  edit->setMaxLength(size > 0 ? size : unlimited);
}

TcxDBLabel::TcxDBLabel(QWidget *parent) : QLabel(parent) {
  binding_->show = [this](db::Field *f) { setText(f ? f->asString() : QString()); };
}

TcxDBMaskEdit::TcxDBMaskEdit(QWidget *parent) : QLineEdit(parent) {
  linkLineEdit(this, binding_);
  connect(properties_, &TcxProperties::changed, this,
          [this] { setInputMask(properties_->editMask()); });
}

TcxDBDateEdit::TcxDBDateEdit(QWidget *parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  // The minimum date shows as a blank and stands for null. Choosing it writes null; any other date
  // is written at the start of its day.
  setSpecialValueText(QStringLiteral(" "));
  binding_->show = [this](db::Field *f) {
    quietly(this, [&] { setDate(f && !f->isNull() ? f->asDateTime().date() : minimumDate()); });
  };
  connect(this, &QDateEdit::dateChanged, binding_, [this](QDate d) {
    binding_->write(d == minimumDate() ? QVariant() : QVariant(d.startOfDay()));
  });
}

TcxDBCheckBox::TcxDBCheckBox(QWidget *parent) : QCheckBox(parent) {
  binding_->show = [this](db::Field *f) {
    quietly(this, [&] { setChecked(f && !f->isNull() && f->asBoolean()); });
  };
  // Checked writes 1 and unchecked writes 0; a null field shows unchecked.
  connect(this, &QCheckBox::toggled, binding_, [this](bool on) { binding_->write(on ? 1 : 0); });
}

TcxDBRadioGroup::TcxDBRadioGroup(QWidget *parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  binding_->show = [this](db::Field *f) {
    // The button id is the item position. Null, or an index with no button, clears the check.
    const int index = f && !f->isNull() ? f->asInteger() : -1;
    quietly(group_, [&] {
      if (QAbstractButton *b = group_->button(index))
        b->setChecked(true);
      else if (QAbstractButton *checked = group_->checkedButton()) {
        // Exclusivity is turned off for a moment because an exclusive group does not let its
        // checked button be unchecked.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
      }
    });
  };
  connect(properties_, &TcxProperties::changed, this, &TcxDBRadioGroup::rebuild);
  connect(group_, &QButtonGroup::idClicked, binding_, [this](int id) { binding_->write(id); });
}

int TcxDBRadioGroup::itemIndex() const { return group_->checkedId(); }

// The old buttons are deleted, and new ids run from 0 in item order. The value is then shown
// again, so the checked item matches the field.
void TcxDBRadioGroup::rebuild() {
  for (QAbstractButton *b : group_->buttons())
    delete b;
  int id = 0;
  for (const QString &item : properties_->items()) {
    auto *b = new QRadioButton(item, this);
    layout()->addWidget(b);
    group_->addButton(b, id++);
  }
  if (binding_->show)
    binding_->show(binding_->field());
}

TcxDBCurrencyEdit::TcxDBCurrencyEdit(QWidget *parent) : QDoubleSpinBox(parent) {
  setDecimals(2);
  setRange(-1e12, 1e12);
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The Turkish locale shows the decimals with a comma.
  setLocale(QLocale(QLocale::Turkish));
  binding_->show = [this](db::Field *f) {
    // A null field shows 0.0; nothing is written until the value changes.
    quietly(this, [&] { setValue(f && !f->isNull() ? f->asFloat() : 0.0); });
  };
  connect(this, &QDoubleSpinBox::valueChanged, binding_, [this](double v) { binding_->write(v); });
}

TcxDBSpinEdit::TcxDBSpinEdit(QWidget *parent) : QSpinBox(parent) {
  setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  binding_->show = [this](db::Field *f) {
    quietly(this, [&] { setValue(f && !f->isNull() ? f->asInteger() : 0); });
  };
  connect(this, &QSpinBox::valueChanged, binding_, [this](int v) { binding_->write(v); });
}

// Makes each editor class creatable by its class-name string.
void registerDataEditorClasses() {
  vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();
  registry.registerDesignClass<TcxDBLabel>(QStringLiteral("TcxDBLabel"));
  registry.registerDesignClass<TcxDBMaskEdit>(QStringLiteral("TcxDBMaskEdit"));
  registry.registerDesignClass<TcxDBDateEdit>(QStringLiteral("TcxDBDateEdit"));
  registry.registerDesignClass<TcxDBCheckBox>(QStringLiteral("TcxDBCheckBox"));
  registry.registerDesignClass<TcxDBRadioGroup>(QStringLiteral("TcxDBRadioGroup"));
  registry.registerDesignClass<TcxDBCurrencyEdit>(QStringLiteral("TcxDBCurrencyEdit"));
  registry.registerDesignClass<TcxDBSpinEdit>(QStringLiteral("TcxDBSpinEdit"));
  registry.registerDesignClass<TcxDBTextEdit>(QStringLiteral("TcxDBTextEdit"));
  registry.registerDesignClass<TcxDBMemo>(QStringLiteral("TcxDBMemo"));
  registry.registerDesignClass<TcxDBComboBox>(QStringLiteral("TcxDBComboBox"));
  registry.registerDesignClass<TcxDBLookupComboBox>(QStringLiteral("TcxDBLookupComboBox"));
}

// ---- text, memo and combo editors -----------------------------------------------

db::Field *ValueField(db::Field *field) {
  // A non-lookup field is its own value field. A lookup field's value field is its first key,
  // trimmed ("CustId;Branch" gives CustId), or null when that name is empty.
  if (!field || field->fieldKind() != db::FieldKind::Lookup)
    return field;
  const QString key = field->keyFields().section(QLatin1Char(';'), 0, 0).trimmed();
  return key.isEmpty() ? nullptr : field->dataset()->findField(key);
}

void ClearFieldValue(db::Field *field) {
  db::Field *target = ValueField(field);
  if (!target)
    return;
  db::Dataset *ds = target->dataset();
  // Goes into edit mode without checking autoEdit or canModify, unlike TcxDataBinding::write.
  if (ds->state() == db::DatasetState::Browse)
    ds->edit();
  target->setValue(QVariant());
}

namespace {

// The value the user chose into the field that takes it (edit mode first
// when the source allows it).
void writeChosen(TcxDataBinding *binding, const QVariant &value) {
  db::Field *field = binding->field();
  db::Field *target = ValueField(field);
  if (!target)
    return;
  // A field that is its own value field goes through write, with its writing_ guard. A lookup
  // writes its first key field directly, and nothing is shown again when the dataset cannot be
  // edited.
  if (target == field) {
    binding->write(value);
    return;
  }
  db::Dataset *ds = target->dataset();
  if (ds->state() == db::DatasetState::Browse) {
    if (!binding->dataSource()->autoEdit() || !ds->canModify())
      return;
    ds->edit();
  }
  target->setValue(value);
}

} // namespace

TcxDBTextEdit::TcxDBTextEdit(QWidget *parent) : QLineEdit(parent) { linkLineEdit(this, binding_); }

TcxDBMemo::TcxDBMemo(QWidget *parent) : QPlainTextEdit(parent) {
  // Tab moves the focus instead of inserting a tab character.
  setTabChangesFocus(true);
  linkPlainText(this, binding_);
}

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent) { linkLineEdit(this, binding_); }

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent) { linkPlainText(this, binding_); }

void registerDataControlClasses() {
  vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();
  registry.registerDesignClass<TDBEdit>(QStringLiteral("TDBEdit"));
  registry.registerDesignClass<TDBMemo>(QStringLiteral("TDBMemo"));
}

TcxDBComboBox::TcxDBComboBox(QWidget *parent) : QComboBox(parent) {
  setEditable(true);
  // Typed text is never added to the item list.
  setInsertPolicy(QComboBox::NoInsert);
  binding_->show = [this](db::Field *f) {
    quietly(this, [&] { setEditText(f ? f->asString() : QString()); });
  };
  // A change of the items keeps the text the user had typed.
  connect(properties_, &TcxProperties::changed, this, [this] {
    const QString text = currentText();
    quietly(this, [&] {
      clear();
      addItems(properties_->items());
      setEditText(text);
    });
  });
  auto write = [this](const QString &t) {
    binding_->write(t.isEmpty() ? QVariant() : QVariant(t));
  };
  // Writes both on typing and on choosing an item; an empty text writes null.
  connect(lineEdit(), &QLineEdit::textEdited, binding_, write);
  connect(this, &QComboBox::textActivated, binding_, write);
}

bool TcxDBComboBox::droppedDown() const { return view()->isVisible(); }

TcxDBLookupComboBox::TcxDBLookupComboBox(QWidget *parent) : QComboBox(parent) {
  binding_->show = [this](db::Field *f) {
    // Stores the value field's key, or null, and selects the item that carries it.
    db::Field *key = ValueField(f);
    key_ = key && !key->isNull() ? key->value() : QVariant();
    showKey();
  };
  connect(this, &QComboBox::activated, binding_, [this](int index) {
    key_ = itemData(index);
    writeChosen(binding_, key_);
  });
}

void TcxDBLookupComboBox::setListSource(db::DataSource *source) {
  if (listSource_)
    disconnect(listSource_, nullptr, this, nullptr);
  listSource_ = source;
  if (source)
    connect(source, &db::DataSource::datasetChanged, this, [this] { followListDataset(); });
  followListDataset();
}

// The list is filled again whenever the list dataset opens, closes or
// changes its rows.
void TcxDBLookupComboBox::followListDataset() {
  // Dropping the old dataset's connections keeps a former list dataset from reloading this list.
  for (auto &link : listLinks_)
    disconnect(link);
  db::Dataset *ds = listSource_ ? listSource_->dataset() : nullptr;
  if (ds) {
    listLinks_[0] = connect(ds, &db::Dataset::afterOpen, this, &TcxDBLookupComboBox::reloadList);
    listLinks_[1] = connect(ds, &db::Dataset::afterClose, this, &TcxDBLookupComboBox::reloadList);
    listLinks_[2] = connect(ds, &db::Dataset::afterPost, this, &TcxDBLookupComboBox::reloadList);
    listLinks_[3] = connect(ds, &db::Dataset::afterDelete, this, &TcxDBLookupComboBox::reloadList);
  }
  reloadList();
}

void TcxDBLookupComboBox::setKeyFieldNames(const QString &names) {
  keyFieldNames_ = names;
  reloadList();
}

void TcxDBLookupComboBox::setListFieldNames(const QString &names) {
  listFieldNames_ = names;
  reloadList();
}

void TcxDBLookupComboBox::setKeyValue(const QVariant &key) {
  key_ = key;
  showKey();
}

bool TcxDBLookupComboBox::droppedDown() const { return view()->isVisible(); }

// Each item's text is the listed fields, or the key field when none of them is found, joined with
// " - ": Code "A1" and Name "Widget" give "A1 - Widget". The item data is the value of the first
// key field.
void TcxDBLookupComboBox::reloadList() {
  quietly(this, [&] { clear(); });
  db::Dataset *ds = listSource_ ? listSource_->dataset() : nullptr;
  const QString keyName = keyFieldNames_.section(QLatin1Char(';'), 0, 0).trimmed();
  db::Field *key = ds && ds->active() && !keyName.isEmpty() ? ds->findField(keyName) : nullptr;
  if (!key)
    return;
  QList<db::Field *> shown;
  for (const QString &name : listFieldNames_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (db::Field *f = ds->findField(name.trimmed()))
      shown.append(f);
  if (shown.isEmpty())
    shown.append(key);
  const int at = ds->recNo();
  // The walk moves the list dataset's cursor, so controls are disabled during it, and a positive
  // record number is restored afterwards.
  ds->disableControls();
  quietly(this, [&] {
    for (ds->first(); !ds->eof(); ds->next()) {
      QStringList texts;
      for (const db::Field *f : shown)
        texts.append(f->asString());
      addItem(texts.join(QStringLiteral(" - ")), key->value());
    }
  });
  if (at > 0)
    ds->setRecNo(at);
  ds->enableControls();
  showKey();
}

// Keys match by their string form, so a key of 5 finds an item holding "5". A null or unmatched
// key selects nothing (index -1).
void TcxDBLookupComboBox::showKey() {
  int index = -1;
  if (key_.isValid() && !key_.isNull())
    for (int i = 0; i < count() && index < 0; ++i)
      if (itemData(i).toString() == key_.toString())
        index = i;
  quietly(this, [&] { setCurrentIndex(index); });
}

} // namespace grid
