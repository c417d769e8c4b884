#include "platform/grid/editors/dbeditors.h"

#include "platform/vcl/component.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace grid {

TcxDataBinding::TcxDataBinding(QObject *editor) : QObject(editor) {}

void TcxDataBinding::setDataSource(db::DataSource *source) {
  for (auto &link : links_)
    disconnect(link);
  source_ = source;
  if (source) {
    links_[0] = connect(source, &db::DataSource::dataChanged, this, &TcxDataBinding::refresh);
    links_[1] = connect(source, &db::DataSource::datasetChanged, this, &TcxDataBinding::refresh);
    links_[2] = connect(source, &db::DataSource::fieldChanged, this, [this](db::Field *f) {
      if (f == field())
        refresh();
    });
  }
  refresh();
}

void TcxDataBinding::setDataField(const QString &name) {
  field_ = name;
  refresh();
}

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
    if (!source_->autoEdit() || !ds->canModify())
      return refresh();
    ds->edit();
  }
  writing_ = true;
  f->setValue(value);
  writing_ = false;
}

void TcxDataBinding::refresh() {
  if (!writing_ && show)
    show(field());
}

namespace {

// Runs fn with the editor's signals blocked (showing a value is no edit).
template <typename W, typename Fn> void quietly(W *w, Fn fn) {
  const bool was = w->blockSignals(true);
  fn();
  w->blockSignals(was);
}

} // namespace

TcxDBLabel::TcxDBLabel(QWidget *parent) : QLabel(parent) {
  binding_->show = [this](db::Field *f) { setText(f ? f->asString() : QString()); };
}

TcxDBMaskEdit::TcxDBMaskEdit(QWidget *parent) : QLineEdit(parent) {
  binding_->show = [this](db::Field *f) {
    quietly(this, [&] { setText(f ? f->asString() : QString()); });
  };
  connect(this, &QLineEdit::textEdited, binding_,
          [this](const QString &t) { binding_->write(t.isEmpty() ? QVariant() : QVariant(t)); });
  connect(properties_, &TcxProperties::changed, this,
          [this] { setInputMask(properties_->editMask()); });
}

TcxDBDateEdit::TcxDBDateEdit(QWidget *parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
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
  connect(this, &QCheckBox::toggled, binding_, [this](bool on) { binding_->write(on ? 1 : 0); });
}

TcxDBRadioGroup::TcxDBRadioGroup(QWidget *parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  binding_->show = [this](db::Field *f) {
    const int index = f && !f->isNull() ? f->asInteger() : -1;
    quietly(group_, [&] {
      if (QAbstractButton *b = group_->button(index))
        b->setChecked(true);
      else if (QAbstractButton *checked = group_->checkedButton()) {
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
  setLocale(QLocale(QLocale::Turkish));
  binding_->show = [this](db::Field *f) {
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

void registerDataEditorClasses() {
  vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();
  registry.registerDesignClass<TcxDBLabel>(QStringLiteral("TcxDBLabel"));
  registry.registerDesignClass<TcxDBMaskEdit>(QStringLiteral("TcxDBMaskEdit"));
  registry.registerDesignClass<TcxDBDateEdit>(QStringLiteral("TcxDBDateEdit"));
  registry.registerDesignClass<TcxDBCheckBox>(QStringLiteral("TcxDBCheckBox"));
  registry.registerDesignClass<TcxDBRadioGroup>(QStringLiteral("TcxDBRadioGroup"));
  registry.registerDesignClass<TcxDBCurrencyEdit>(QStringLiteral("TcxDBCurrencyEdit"));
  registry.registerDesignClass<TcxDBSpinEdit>(QStringLiteral("TcxDBSpinEdit"));
}

} // namespace grid
