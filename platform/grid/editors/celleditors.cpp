#include "platform/grid/editors/celleditors.h"

#include "platform/db/dataset.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridstyles.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QTreeView>

namespace grid {

namespace {

// A line edit with the ellipsis button of a button-edit column.
class ButtonEdit : public QWidget {
public:
  ButtonEdit(GridColumn *column, QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    line = new QLineEdit(this);
    auto *button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setObjectName(QStringLiteral("EllipsisButton"));
    layout->addWidget(line, 1);
    layout->addWidget(button);
    setFocusProxy(line);
    QObject::connect(button, &QToolButton::clicked, column,
                     [column] { emit column->buttonClicked(column); });
  }
  QLineEdit *line;
};

bool isIntegerType(db::FieldType t) {
  return t == db::FieldType::SmallInt || t == db::FieldType::Integer || t == db::FieldType::Word ||
         t == db::FieldType::LargeInt;
}

// The shown values of a lookup field's list, with their keys.
struct LookupList {
  QStringList texts;
  QList<QVariant> keys;
};

LookupList lookupList(const db::Field *f) {
  LookupList list;
  db::Dataset *source = f ? f->lookupDataset() : nullptr;
  if (!source || !source->active())
    return list;
  const db::Field *result = source->findField(f->lookupResultField());
  const QStringList keyNames = f->lookupKeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (!result || keyNames.isEmpty())
    return list;
  std::vector<int> keyIndexes;
  for (const QString &k : keyNames) {
    const db::Field *kf = source->findField(k.trimmed());
    if (!kf)
      return list;
    keyIndexes.push_back(kf->index());
  }
  for (int r = 0; r < source->recordCount(); ++r) {
    list.texts << source->valueAt(r, result->index()).toString();
    if (keyIndexes.size() == 1) {
      list.keys << source->valueAt(r, keyIndexes.front());
    } else {
      QVariantList values;
      for (int k : keyIndexes)
        values << source->valueAt(r, k);
      list.keys << QVariant(values);
    }
  }
  return list;
}

// Null for every key field of a lookup field.
void clearLookupKeys(db::Field *lookup) {
  db::Dataset *ds = lookup->dataset();
  for (const QString &k : lookup->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (db::Field *kf = ds->findField(k.trimmed()))
      kf->clear();
}

QString numberText(const db::Field *f, const QVariant &v) {
  if (!v.isValid() || v.isNull())
    return {};
  if (isIntegerType(f->dataType()))
    return QString::number(v.toLongLong());
  return vcl::FloatToStr(v.toDouble());
}

} // namespace

GridDelegate::GridDelegate(GridView *view) : CellDelegate(view), view_(view) {}

GridColumn *GridDelegate::columnOf(const QModelIndex &index) const {
  const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
  const int logical = proxy ? proxy->mapToSource(index).column() : index.column();
  const db::Field *f = view_->datasetModel()->fieldAt(logical);
  return f ? view_->columnByFieldName(f->fieldName()) : nullptr;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->state & QStyle::State_Selected)
    return;
  GridColumn *column = columnOf(index);
  TcxGridBandedTableViewStyleSheet *sheet = view_->styles();
  TcxStyle *zebra = view_->cellStyle(index.row(), nullptr);
  TcxStyle *own = column ? column->contentStyle() : nullptr;
  TcxStyle *content = sheet ? sheet->Content : nullptr;
  auto pick = [&](auto get) {
    for (TcxStyle *s : {own, zebra, content})
      if (s && get(s).isValid())
        return get(s);
    return QColor();
  };
  const QColor back = pick([](TcxStyle *s) { return s->Color(); });
  const QColor text = pick([](TcxStyle *s) { return s->TextColor(); });
  if (back.isValid())
    option->backgroundBrush = back;
  if (text.isValid())
    option->palette.setColor(QPalette::Text, text);
  for (TcxStyle *s : {own, zebra, content})
    if (s && s->hasFont()) {
      option->font = s->Font();
      option->fontMetrics = QFontMetrics(option->font);
      break;
    }
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const {
  GridColumn *column = columnOf(index);
  const db::Field *f = column ? column->field() : nullptr;
  if (!f)
    return nullptr;
  switch (column->effectiveEditorKind()) {
  case EditorKind::CheckBox: {
    auto *box = new QCheckBox(parent);
    box->setAutoFillBackground(true);
    return box;
  }
  case EditorKind::LookupCombo: {
    auto *combo = new QComboBox(parent);
    const LookupList list = lookupList(f);
    combo->addItem(QString());
    for (int i = 0; i < list.texts.size(); ++i)
      combo->addItem(list.texts[i], list.keys[i]);
    return combo;
  }
  case EditorKind::Combo: {
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(column->comboItems());
    return combo;
  }
  case EditorKind::ButtonEdit:
    return new ButtonEdit(column, parent);
  default:
    break;
  }
  auto *line = new QLineEdit(parent);
  switch (column->effectiveEditorKind()) {
  case EditorKind::Mask:
    line->setInputMask(column->editMask());
    break;
  case EditorKind::Number:
    line->setAlignment(Qt::AlignRight);
    line->setValidator(new QRegularExpressionValidator(
        QRegularExpression(isIntegerType(f->dataType()) ? QStringLiteral("-?\\d*")
                                                        : QStringLiteral("-?[\\d.]*[,]?\\d*")),
        line));
    break;
  case EditorKind::Date:
    line->setPlaceholderText(QStringLiteral("dd.mm.yyyy"));
    break;
  case EditorKind::Text:
    LimitToFieldSize(line, f);
    break;
  default:
    break;
  }
  return line;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  GridColumn *column = columnOf(index);
  const db::Field *f = column ? column->field() : nullptr;
  if (!f)
    return;
  const QVariant v = index.data(Qt::EditRole);
  if (auto *box = qobject_cast<QCheckBox *>(editor)) {
    box->setChecked(v.isValid() && !v.isNull() && v.toInt() != 0);
  } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
    if (combo->isEditable())
      combo->setCurrentText(v.toString());
    else
      combo->setCurrentIndex(std::max(combo->findText(v.toString()), 0));
  } else if (auto *button = dynamic_cast<ButtonEdit *>(editor)) {
    button->line->setText(v.toString());
  } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
    switch (column->effectiveEditorKind()) {
    case EditorKind::Number:
      line->setText(numberText(f, v));
      break;
    case EditorKind::Date:
      line->setText(v.isNull() || !v.isValid() ? QString() : vcl::DateToStr(v.toDateTime().date()));
      break;
    default:
      line->setText(f->textOf(v));
      break;
    }
  }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const {
  GridColumn *column = columnOf(index);
  db::Field *f = column ? column->field() : nullptr;
  if (!f)
    return;
  vcl::guarded([&] {
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
    const int modelRow = proxy ? proxy->mapToSource(index).row() : index.row();
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && !combo->isEditable()) {
      // A lookup list writes its key fields.
      if (!view_->beginCellEdit(modelRow))
        return;
      const QVariant key = combo->currentData();
      const QStringList keys = f->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
      const QVariantList values =
          key.typeId() == QMetaType::QVariantList ? key.toList() : QVariantList{key};
      db::Dataset *ds = f->dataset();
      for (int i = 0; i < keys.size(); ++i)
        if (db::Field *kf = ds->findField(keys[i].trimmed()))
          kf->setValue(combo->currentIndex() <= 0 ? QVariant() : values.value(i));
      return;
    }
    QVariant value;
    if (auto *box = qobject_cast<QCheckBox *>(editor)) {
      value = box->isChecked();
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      value = combo->currentText();
    } else if (auto *button = dynamic_cast<ButtonEdit *>(editor)) {
      value = button->line->text();
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
      const QString text = line->text();
      const EditorKind kind = column->effectiveEditorKind();
      if (kind == EditorKind::Number || kind == EditorKind::Date) {
        if (!view_->parseValue(column, text, value))
          return; // not a value: the cell keeps its value
        if (kind == EditorKind::Date && value.isValid() && !value.isNull())
          value = QDateTime(value.toDateTime().date(), QTime(0, 0));
      } else {
        value = text;
      }
    }
    if (value.typeId() != QMetaType::QString && value == index.data(Qt::EditRole))
      return;
    if (value.typeId() == QMetaType::QString &&
        value.toString() == f->textOf(index.data(Qt::EditRole)))
      return;
    model->setData(index, value.isValid() ? value : QVariant(), Qt::EditRole);
  });
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    auto *editor = qobject_cast<QWidget *>(object);
    const QModelIndex index = view_->treeView()->currentIndex();
    GridColumn *column = columnOf(index);
    if (view_->editorKey(column, key))
      return true;
    // Del clears the key fields of a lookup list.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && column &&
        column->effectiveEditorKind() == EditorKind::LookupCombo) {
      const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
      const int modelRow = proxy ? proxy->mapToSource(index).row() : index.row();
      vcl::guarded([&] {
        if (db::Field *f = column->field(); f && view_->beginCellEdit(modelRow))
          clearLookupKeys(f);
      });
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- filter-row editors -----------------------------------------------------------

QWidget *createFilterEditor(GridColumn *column, QWidget *parent) {
  const db::Field *f = column->field();
  switch (column->filterEditorKind()) {
  case EditorKind::LookupCombo: {
    auto *combo = new QComboBox(parent);
    combo->addItem(QString());
    combo->addItems(lookupList(f).texts);
    return combo;
  }
  case EditorKind::Combo: {
    auto *combo = new QComboBox(parent);
    combo->addItem(QString());
    combo->addItems(column->comboItems());
    return combo;
  }
  case EditorKind::CheckBox: {
    auto *box = new QCheckBox(parent);
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    box->setAutoFillBackground(true);
    return box;
  }
  default: {
    auto *line = new QLineEdit(parent);
    line->setFrame(true);
    return line;
  }
  }
}

QString filterEditorText(const QWidget *editor) {
  if (const auto *line = qobject_cast<const QLineEdit *>(editor))
    return line->text();
  if (const auto *combo = qobject_cast<const QComboBox *>(editor))
    return combo->currentText();
  if (const auto *box = qobject_cast<const QCheckBox *>(editor))
    return box->checkState() == Qt::PartiallyChecked ? QString()
           : box->isChecked()                        ? QStringLiteral("1")
                                                     : QStringLiteral("0");
  return {};
}

void setFilterEditorText(QWidget *editor, const QString &text) {
  if (auto *line = qobject_cast<QLineEdit *>(editor)) {
    line->setText(text);
  } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
    const int at = combo->findText(text);
    if (at >= 0)
      combo->setCurrentIndex(at);
    else if (combo->isEditable())
      combo->setCurrentText(text);
    else
      combo->setCurrentIndex(0);
  } else if (auto *box = qobject_cast<QCheckBox *>(editor)) {
    box->setCheckState(text.isEmpty()               ? Qt::PartiallyChecked
                       : text == QLatin1String("1") ? Qt::Checked
                                                    : Qt::Unchecked);
  }
}

} // namespace grid
