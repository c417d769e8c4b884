/*
 * Implements the design-mode field list window and the drop that turns a dragged field into a
 * bound editor control. FillFieldList rebuilds the tree from the designed form's data sources
 * whenever the window is shown or given a link, then reapplies the search filter. A drag from the
 * tree encodes the source name, the field name and the Ctrl state as three newline-separated
 * lines. DropFields parses these back and looks up the field. It picks an editor class from the
 * field's type or from the TFFieldProperty dialog, then creates the editor, plus an optional
 * caption label, under the drop target.
 */
#include "StdForms/design/fieldlist.h"

#include "StdForms/design/fieldproperty.h"
#include "StdForms/design/objectinspector.h"
#include "data/services/korvanedesigner.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stdforms {

const QString kFieldListMime = QStringLiteral("application/x-santral-field-list");

namespace {

// The navigation bar: records the modifiers of each press for its window
// and drags fields.
class FieldBar : public QTreeWidget {
public:
  explicit FieldBar(TFFieldList *owner) : QTreeWidget(owner), owner_(owner) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
  }

protected:
  void mousePressEvent(QMouseEvent *event) override {
    // The modifiers are recorded before the base handler can start a drag, so dragData sees the
    // press that began it.
    owner_->ShiftState = event->modifiers();
    QTreeWidget::mousePressEvent(event);
  }
  QStringList mimeTypes() const override { return {kFieldListMime}; }
  QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override {
    // Only the first item is dragged; the selection is single anyway.
    return items.isEmpty() ? nullptr : owner_->dragData(items.first());
  }

private:
  TFFieldList *owner_;
};

struct DraggedField {
  QString source, field;
  bool ctrl = false;
};

// Parsing fails on a missing format, fewer than three lines, or an empty source or field name. Any
// third line other than "1" means no Ctrl. Example: "dsMain\nNAME\n1" gives source dsMain, field
// NAME, ctrl true.
bool parse(const QMimeData *mime, DraggedField &out) {
  if (!mime || !mime->hasFormat(kFieldListMime))
    return false;
  const QStringList parts = QString::fromUtf8(mime->data(kFieldListMime)).split(QLatin1Char('\n'));
  if (parts.size() < 3)
    return false;
  out = {parts[0], parts[1], parts[2] == QLatin1String("1")};
  return !out.source.isEmpty() && !out.field.isEmpty();
}

} // namespace

TFFieldList::TFFieldList(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), NBar(new FieldBar(this)),
      txtSearch(new QLineEdit(this)),
      chkBaslik(new QCheckBox(QStringLiteral("Başlıkları Oluştur"), this)) {
  setObjectName(QStringLiteral("FFieldList"));
  setAttribute(Qt::WA_DeleteOnClose); // opened anew by the tool window
  setWindowTitle(QStringLiteral("Alan Listesi"));
  NBar->setObjectName(QStringLiteral("NBar"));
  txtSearch->setObjectName(QStringLiteral("txtSearch"));
  txtSearch->setClearButtonEnabled(true);
  chkBaslik->setObjectName(QStringLiteral("chkBaslik"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(txtSearch);
  layout->addWidget(NBar, 1);
  layout->addWidget(chkBaslik);
  resize(220, 420);
  // Typing only re-filters the existing items; it does not refill from the data sources.
  connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearchChange(); });
}

void TFFieldList::setDesigner(data::TKorvaneDesigner *link) {
  link_ = link;
  FillFieldList();
}

QWidget *TFFieldList::designedForm() const {
  return link_ ? qobject_cast<QWidget *>(link_->parent()) : nullptr;
}

void TFFieldList::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FillFieldList();
}

// The tree is cleared on every fill, so removed sources or fields disappear. Sources without a
// dataset get no group.
void TFFieldList::FillFieldList() {
  NBar->clear();
  QWidget *form = designedForm();
  if (!form)
    return;
  for (db::DataSource *source : DesignDataSources(form, true)) {
    db::Dataset *ds = source->dataset();
    if (!ds)
      continue;
    auto *group = new QTreeWidgetItem(NBar, {source->objectName()});
    // Groups are enabled but neither selectable nor draggable, so only field items can start a
    // drag.
    group->setFlags(Qt::ItemIsEnabled);
    for (const QString &name : ds->fieldNames())
      new QTreeWidgetItem(group, {name});
  }
  NBar->expandAll();
  // Applies the current search text to the fresh items.
  txtSearchChange();
}

void TFFieldList::txtSearchChange() {
  // Matching is a case-insensitive substring test, done by upper-casing both sides; empty text
  // shows every field. Groups stay visible even when all their fields are hidden.
  const QString search = txtSearch->text().toUpper();
  for (int g = 0; g < NBar->topLevelItemCount(); ++g) {
    QTreeWidgetItem *group = NBar->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      QTreeWidgetItem *item = group->child(i);
      item->setHidden(!search.isEmpty() && !item->text(0).toUpper().contains(search));
    }
  }
}

QMimeData *TFFieldList::dragData(const QTreeWidgetItem *item) const {
  // Top-level items are groups; only a child, which is a field, yields drag data.
  if (!item || !item->parent())
    return nullptr;
  auto *mime = new QMimeData;
  const bool ctrl = ShiftState.testFlag(Qt::ControlModifier);
  mime->setData(kFieldListMime, (item->parent()->text(0) + QLatin1Char('\n') + item->text(0) +
                                 QLatin1Char('\n') + (ctrl ? QLatin1Char('1') : QLatin1Char('0')))
                                    .toUtf8());
  return mime;
}

// Any type not listed yields an empty name, and DropFields then creates nothing unless Ctrl picks
// a class.
QString EditorClassFor(db::FieldType type) {
  switch (type) {
  case db::FieldType::String:
    return QStringLiteral("TcxDBTextEdit");
  case db::FieldType::SmallInt:
  case db::FieldType::Integer:
    return QStringLiteral("TcxDBSpinEdit");
  case db::FieldType::Boolean:
    return QStringLiteral("TcxDBCheckBox");
  case db::FieldType::Float:
  case db::FieldType::Currency:
    return QStringLiteral("TcxDBCurrencyEdit");
  case db::FieldType::Date:
  case db::FieldType::Time:
  case db::FieldType::DateTime:
    return QStringLiteral("TcxDBDateEdit");
  case db::FieldType::Blob:
  case db::FieldType::Memo:
    return QStringLiteral("TcxDBMemo");
  default:
    return {};
  }
}

QWidget *AddCaptionLabel(QWidget *form, QWidget *root, const QString &text, QPoint pos) {
  auto *label = new vcl::TcxLabel(root);
  // The name is made unique against the whole form, not just root, so names stay distinct across
  // containers.
  label->setObjectName(vcl::UniqueDescendantName(form, QStringLiteral("TcxLabel")));
  label->setText(text);
  label->adjustSize();
  // pos marks the label's right edge: with pos.x 200 and a label 60 wide, the label spans x 140 to
  // 200.
  label->move(pos.x() - label->width(), pos.y());
  label->show();
  return label;
}

QList<QWidget *> DropFields(data::TKorvaneDesigner *link, const QMimeData *mime, QWidget *target,
                            QPoint pos, bool captions) {
  DraggedField dragged;
  auto *form = link ? qobject_cast<QWidget *>(link->parent()) : nullptr;
  if (!form || !target || !parse(mime, dragged))
    return {};
  // The source is found by name on the form. When it or the field is missing the drop still goes
  // on with a null field, and only the Ctrl dialog can then supply a class.
  auto *source = vcl::FindComponentAs<db::DataSource>(form, dragged.source);
  db::Field *field =
      source && source->dataset() ? source->dataset()->findField(dragged.field) : nullptr;
  QString className = field ? EditorClassFor(field->dataType()) : QString();
  // The dialog preselects TcxDBTextEdit rather than the type's class. Its choices replace both the
  // class and the caption flag, and cancelling makes nothing.
  if (dragged.ctrl) {
    TFFieldProperty dialog(target->window());
    dialog.txtTipi->setCurrentText(QStringLiteral("TcxDBTextEdit"));
    dialog.chkBaslik->setChecked(captions);
    if (vcl::execFormAsPrompt(dialog, QStringLiteral("TFFieldProperty")) != vcl::mrOk)
      return {};
    className = dialog.txtTipi->currentText();
    captions = dialog.chkBaslik->isChecked();
  }
  if (className.isEmpty())
    return {};
  // The control is created by class name from the registry under target; an unregistered name
  // yields no control.
  auto *editor = qobject_cast<QWidget *>(vcl::ClassRegistry::instance().create(className, target));
  if (!editor)
    return {};
  QList<QWidget *> made;
  // The label is built only after the editor exists, so a failed create leaves no stray label; the
  // label heads the returned list. Without a field, the dragged name becomes the caption.
  if (captions)
    made << AddCaptionLabel(form, target, field ? field->displayLabel() : dragged.field, pos);
  // The binding is set only when the editor publishes a DataBinding object; other editors are
  // placed unbound.
  if (auto *binding = vcl::HasPublishedProperty(editor, QStringLiteral("DataBinding"))
                          ? editor->property("DataBinding").value<QObject *>()
                          : nullptr) {
    binding->setProperty("DataSource", QVariant::fromValue<QObject *>(source));
    binding->setProperty("DataField", dragged.field);
  }
  editor->setObjectName(vcl::UniqueDescendantName(form, className));
  editor->move(pos);
  editor->show();
  made << editor;
  return made;
}

} // namespace stdforms
