/*
 * Builds the in-place editors of a grid's cells and filter row, and checks and writes back what
 * they hold. GridDelegate maps a view index, through one proxy if there is one, to a dataset field
 * and its GridColumn. It makes the editor for the column's effective kind, fills it from the
 * model's edit role, and writes it back, either as the key fields of a lookup list or through the
 * model's setData. Number and date cells get a ValueEditor: RefusesEditorText, run first in the
 * delegate's event filter, keeps it open while its text does not parse, and the file-wide refusing
 * flag stops the message box's own focus change from being checked. Filter-row editors turn their
 * state into a plain text and back.
 */
#include "platform/grid/editors/celleditors.h"

#include "platform/db/dataset.h"
#include "platform/db/tablemodel.h"
#include "platform/db/valuetext.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridstyles.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/prompts.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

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
    // The line edit is the focus proxy, so giving the focus to the whole editor puts the cursor in
    // its text.
    setFocusProxy(line);
    // The ellipsis click emits the column's own buttonClicked signal, with the column as its
    // argument.
    QObject::connect(button, &QToolButton::clicked, column,
                     [column] { emit column->buttonClicked(column); });
  }
  // Public so that setEditorData and setModelData can read and write the text directly.
  QLineEdit *line;
};

// The shown values of a lookup field's list, with their keys.
struct LookupList {
  // Parallel lists: keys[i] is the key of the row whose shown text is texts[i].
  QStringList texts;
  QList<QVariant> keys;
};

// Reads every row of the lookup dataset by record index. It returns an empty list when the field
// is null, the lookup dataset is missing or closed, the result field is not found, no key name is
// given, or any named key field is missing. Key names are split on ';', with empty parts skipped
// and each name trimmed, so "ID; SUB" names two fields.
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
    // With one key field the key is that field's value. With several it is a QVariantList in
    // key-name order: keys "A;B" on a row holding 3 and 7 give [3, 7], which is the shape
    // setModelData unpacks.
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
  // Key names are looked up in the lookup field's own dataset, and names that are not found are
  // skipped; lookup must not be null.
  db::Dataset *ds = lookup->dataset();
  for (const QString &k : lookup->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (db::Field *kf = ds->findField(k.trimmed()))
      kf->clear();
}

// The line edit of a number or date cell; it finds its field again by name
// (a dataset's fields may be made anew while it is open).
class ValueEditor : public QLineEdit {
public:
  // Only the dataset and the field name are kept. The QPointer becomes null if the dataset is
  // destroyed, so field() then returns null instead of a dangling field.
  ValueEditor(const db::Field *f, QWidget *parent)
      : QLineEdit(parent), dataset_(f ? f->dataset() : nullptr),
        fieldName_(f ? f->fieldName() : QString()) {}
  const db::Field *field() const { return dataset_ ? dataset_->findField(fieldName_) : nullptr; }

private:
  QPointer<db::Dataset> dataset_;
  QString fieldName_;
};

// While a refusal is shown its message box has the focus: the editor stays.
bool refusing = false;

// An invalid or null value shows as empty text. Integer types print as whole numbers, and other
// types go through vcl::FloatToStr.
QString numberText(const db::Field *f, const QVariant &v) {
  if (!v.isValid() || v.isNull())
    return {};
  if (db::isIntegerType(f->dataType()))
    return QString::number(v.toLongLong());
  return vcl::FloatToStr(v.toDouble());
}

} // namespace

// A lookup field counts as text whatever its data type.
bool isTextField(const db::Field *f) {
  return f->dataType() == db::FieldType::String || f->dataType() == db::FieldType::Memo ||
         f->fieldKind() == db::FieldKind::Lookup;
}

// A blank text, after trimming, is taken as null before the type is looked at, so an empty number
// or date cell is always accepted. A null field or a text field keeps the untrimmed text.
bool ParseCellText(const db::Field *f, const QString &text, QVariant &value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    value = QVariant();
    return true;
  }
  if (!f || isTextField(f)) {
    value = text;
    return true;
  }
  switch (f->dataType()) {
  case db::FieldType::SmallInt:
  case db::FieldType::Integer:
  case db::FieldType::Word:
  case db::FieldType::LargeInt: {
    qint64 n = 0;
    double d = 0;
    // When the text is not an integer but parses as a float, a value with no fraction and a
    // magnitude below 9e15 becomes a qint64 (42.0 gives 42), and any other value stays a double
    // (42.5).
    if (vcl::TryStrToInt64(t, n))
      value = n;
    else if (vcl::TryStrToGroupedFloat(t, d))
      value = d == std::trunc(d) && std::abs(d) < 9e15 ? QVariant(qint64(d)) : QVariant(d);
    else
      return false;
    return true;
  }
  case db::FieldType::Float:
  case db::FieldType::Currency:
  case db::FieldType::BCD: {
    double d = 0;
    if (!vcl::TryStrToGroupedFloat(t, d))
      return false;
    value = d;
    return true;
  }
  case db::FieldType::Date:
  case db::FieldType::DateTime:
  case db::FieldType::Time: {
    QDateTime dt;
    if (!vcl::TryStrToDateTime(t, dt))
      return false;
    value = dt;
    return true;
  }
  // The match ignores case: "1", "TRUE" and "-1" give true; "0" and "FALSE" give false; any other
  // text, such as "yes", is refused.
  case db::FieldType::Boolean: {
    const QString u = t.toUpper();
    if (u == QLatin1String("1") || u == QLatin1String("TRUE") || u == QLatin1String("-1"))
      value = true;
    else if (u == QLatin1String("0") || u == QLatin1String("FALSE"))
      value = false;
    else
      return false;
    return true;
  }
  // Every other type takes the untrimmed text.
  default:
    value = text;
    return true;
  }
}

// The editor returned is a ValueEditor. EditorTextAccepted and RefusesEditorText recognise editors
// by that type, so they check only editors made here.
QLineEdit *CreateValueEditor(const db::Field *f, QWidget *parent) {
  auto *line = new ValueEditor(f, parent);
  if (f && db::isNumericType(f->dataType()))
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  else if (f && db::isDateType(f->dataType()))
    line->setPlaceholderText(QStringLiteral("dd.mm.yyyy"));
  return line;
}

// For a date mask, a text holding only separators and blanks, with no letter or digit, becomes "".
QString CellEditorText(const QLineEdit *line) {
  QString text = line->text();
  // A mask's separators alone are an empty cell.
  if (!line->inputMask().isEmpty() &&
      std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
    text.clear();
  return text;
}

// Returns true for any widget that is not a ValueEditor, and when its field can no longer be
// found.
bool EditorTextAccepted(QWidget *editor) {
  auto *line = dynamic_cast<ValueEditor *>(editor);
  const db::Field *f = line ? line->field() : nullptr;
  QVariant value;
  if (!f || ParseCellText(f, CellEditorText(line), value))
    return true;
  const QString text = CellEditorText(line).trimmed();
  // The editor may be destroyed while the message is shown, so it is reached afterwards only
  // through this pointer.
  const QPointer<QLineEdit> kept = line;
  refusing = true;
  // The scope guard resets the flag when the function leaves, also if showMessage throws.
  const auto shown = qScopeGuard([] { refusing = false; });
  vcl::showMessage(db::isDateType(f->dataType())
                       ? QStringLiteral("Geçerli bir tarih giriniz : ") + text
                       : db::NotANumberMessage + text);
  // The focus goes back and the whole text is selected, so the next keystrokes replace the refused
  // text.
  if (kept && kept->isVisible()) {
    kept->setFocus(Qt::OtherFocusReason);
    kept->selectAll();
  }
  return false;
}

// Only ValueEditors are handled. Of the key presses, only Return, Enter, Tab and Backtab are
// checked.
bool RefusesEditorText(QObject *object, QEvent *event) {
  auto *editor = dynamic_cast<ValueEditor *>(object);
  if (!editor)
    return false;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab &&
        key != Qt::Key_Backtab)
      return false;
    return !EditorTextAccepted(editor);
  }
  if (event->type() != QEvent::FocusOut)
    return false;
  // The focus loss caused by the refusal's own message box is swallowed, so the text is not
  // checked a second time.
  if (refusing)
    return true;
  const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
  // For a switch to another window or a popup, no message is shown. An unparseable text silently
  // blocks the focus loss and is checked when the user comes back.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
    // Another window for a while: a text that is no value waits for the return.
    QVariant value;
    const db::Field *f = editor->field();
    return f && !ParseCellText(f, CellEditorText(editor), value);
  }
  return !EditorTextAccepted(editor);
}

GridDelegate::GridDelegate(GridView *view) : CellDelegate(view), view_(view) {}

// Maps through one proxy level to the source column, then finds the field by its position in the
// dataset model and the column by the field's name. Returns null when no field is at that
// position.
GridColumn *GridDelegate::columnOf(const QModelIndex &index) const {
  const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
  const int logical = proxy ? proxy->mapToSource(index).column() : index.column();
  const db::Field *f = view_->datasetModel()->fieldAt(logical);
  return f ? view_->columnByFieldName(f->fieldName()) : nullptr;
}

// Selected cells keep the selection colours. Each colour is taken separately from the first style
// that has a valid one: the column's content style, then the row's cell style, then the sheet's
// Content. A column that sets only a text colour, with a row style that sets a background, draws
// that background with the column's text colour.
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
  // The font comes from the first style that has one, and the metrics are rebuilt to match it.
  for (TcxStyle *s : {own, zebra, content})
    if (s && s->hasFont()) {
      option->font = s->Font();
      option->fontMetrics = QFontMetrics(option->font);
      break;
    }
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const {
  QWidget *editor = nullptr;
  // If making the editor fails under vcl::guarded, editor stays null, and opened() receives that
  // null.
  vcl::guarded([&] { editor = makeEditor(parent, index); });
  return opened(editor);
}

// With no column or no field there is no editor. The specialised kinds return from the first
// switch; Number and Date get a value editor; Mask and Text get a configured line edit; any other
// kind gets a plain line edit.
QWidget *GridDelegate::makeEditor(QWidget *parent, const QModelIndex &index) const {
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
    // The empty first item stands for "no value": setModelData writes null to the keys for index 0
    // or -1.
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
  const EditorKind kind = column->effectiveEditorKind();
  if (kind == EditorKind::Number || kind == EditorKind::Date)
    return CreateValueEditor(f, parent);
  auto *line = new QLineEdit(parent);
  switch (kind) {
  case EditorKind::Mask:
    line->setInputMask(column->editMask());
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
    // Checked for any non-null value that converts to a nonzero integer.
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
      // A date cell shows only the date part of the stored date-time.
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
  // A Writing object lives for the whole write.
  const Writing writing(this);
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
        if (!ParseCellText(f, text, value))
          return; // not a value (refused where it was typed): the cell keeps its value
        // A date cell stores the date at midnight, dropping any time that was typed.
        if (kind == EditorKind::Date && value.isValid() && !value.isNull())
          value = QDateTime(value.toDateTime().date(), QTime(0, 0));
      } else {
        value = text;
      }
    }
    // An unchanged value is not written, so an untouched cell does not put the row into edit mode.
    // Strings are compared with the field's shown text, not with the raw value.
    if (value.typeId() != QMetaType::QString && value == index.data(Qt::EditRole))
      return;
    if (value.typeId() == QMetaType::QString &&
        value.toString() == f->textOf(index.data(Qt::EditRole)))
      return;
    model->setData(index, value.isValid() ? value : QVariant(), Qt::EditRole);
  });
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event) {
  // The refusal check runs first, so a refused Return, Tab or focus loss never reaches the base
  // filter, which would commit the text and close the editor.
  if (RefusesEditorText(object, event))
    return true;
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
      // The editor closes with no commit, so the cleared keys are not overwritten by the combo's
      // selection.
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- filter-row editors -----------------------------------------------------------

QWidget *createFilterEditor(GridColumn *column, QWidget *parent) {
  // Every list starts with an empty item meaning "no filter". A lookup column lists only the shown
  // texts. The tristate check box starts partially checked, which also means "no filter".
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

// Partially checked gives "", checked gives "1" and unchecked gives "0"; an unknown widget gives
// "".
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
    // An exact match selects its item. Otherwise an editable combo takes the text as typed, and a
    // fixed list falls back to the empty first item.
    const int at = combo->findText(text);
    if (at >= 0)
      combo->setCurrentIndex(at);
    else if (combo->isEditable())
      combo->setCurrentText(text);
    else
      combo->setCurrentIndex(0);
  } else if (auto *box = qobject_cast<QCheckBox *>(editor)) {
    // "" gives partially checked, "1" gives checked, and any other text gives unchecked.
    box->setCheckState(text.isEmpty()               ? Qt::PartiallyChecked
                       : text == QLatin1String("1") ? Qt::Checked
                                                    : Qt::Unchecked);
  }
}

} // namespace grid
