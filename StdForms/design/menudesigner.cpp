/*
 * Implements the menu design dialog. A tree mirrors the form's menu bar, popup menu or toolbar,
 * and the user adds, removes and edits their own items and commands there. These are stored as
 * TDMENU rows filtered by the form's name. Items from the form itself, which carry a name, are
 * fixed anchors: they cannot be renamed, dragged or deleted, and they get a row only when user
 * items hang below them. TMenuTree asks the designer through canEdit and canDrop before every edit
 * or drop. Tamam confirms, deletes removed rows, then writes the tree top-down.
 */
#include "StdForms/design/menudesigner.h"

#include "StdForms/design/debugform.h"
#include "StdForms/stddevservices.h"
#include "data/base/ddset.h"
#include "data/forms/launcher.h"
#include "data/forms/stdformbase.h"
#include "data/services/formmenu.h"
#include "data/services/korvanedesigner.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/field.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// An item without a Tag property reads as 0, the id of an item with no row.
qint64 tagOf(const QAction *item) { return item->property("Tag").toLongLong(); }

// A MENUID column naming a row: not empty and not "0".
bool namesRow(const QString &id) { return !id.isEmpty() && id != QStringLiteral("0"); }

db::Field *field(TDDSet *rows, const char *name) {
  return rows->fieldByName(QString::fromLatin1(name));
}

} // namespace

// ---- the tree ------------------------------------------------------------------------

TMenuTree::TMenuTree(QWidget *parent) : QTreeWidget(parent) {}

bool TMenuTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  // A missing canEdit allows every edit. Otherwise the designer can veto by item and column before
  // the base class opens an editor.
  if (canEdit && index.isValid() && !canEdit(itemFromIndex(index), index.column()))
    return false;
  return QTreeWidget::edit(index, trigger, event);
}

bool TMenuTree::dropAllowed(const QPoint &pos) {
  QTreeWidgetItem *target = itemAt(pos);
  // Dropping onto empty space is always allowed; over an item, canDrop decides.
  return !target || !canDrop || canDrop(target);
}

void TMenuTree::dragMoveEvent(QDragMoveEvent *event) {
  QTreeWidget::dragMoveEvent(event);
  // The base class may have accepted already; a forbidden target is then ignored so no drop is
  // offered.
  if (event->isAccepted() && !dropAllowed(event->position().toPoint()))
    event->ignore();
}

void TMenuTree::dropEvent(QDropEvent *event) {
  // The check is repeated at drop time because the answer from the last move event is not kept.
  if (!dropAllowed(event->position().toPoint())) {
    event->ignore();
    return;
  }
  QTreeWidget::dropEvent(event);
}

// ---- the designer --------------------------------------------------------------------

TFMenuDesigner::TFMenuDesigner(QWidget *form, QWidget *menu, QWidget *parent)
    : data::TFormML(parent), form_(form), menu_(menu) {
  setObjectName(QStringLiteral("FMenuDesigner"));
  setWindowTitle(QStringLiteral("Menü Tasarım"));
  // This is the row set the dialog reads and writes; its filter is set in QMenuBeforeOpen.
  QMenu = new TDDSet(this);
  QMenu->setObjectName(QStringLiteral("QMenu"));
  QMenu->setETableName(QStringLiteral("TDMENU"));
  QMenu->setEOrder(QStringLiteral("FORMADI"));
  buildControls();
}

TFMenuDesigner::~TFMenuDesigner() = default;

void TFMenuDesigner::buildControls() {
  Tree = new TMenuTree(this);
  Tree->setObjectName(QStringLiteral("Tree"));
  Tree->setColumnCount(4);
  Tree->setHeaderLabels({QStringLiteral("Menü"), QStringLiteral("Adı"), QStringLiteral("MENUID"),
                         QStringLiteral("Komut")});
  Tree->header()->resizeSection(ColCaption, 220);
  // InternalMove lets the user reorder items, but only items carrying the drag flag can be picked
  // up.
  Tree->setDragDropMode(QAbstractItemView::InternalMove);
  Tree->setDefaultDropAction(Qt::MoveAction);
  Tree->setDropIndicatorShown(true);
  Tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::SelectedClicked);
  Tree->canEdit = [this](QTreeWidgetItem *node, int column) { return TreeEditing(node, column); };
  Tree->canDrop = [this](QTreeWidgetItem *target) { return TreeDragOver(target); };

  PopupMenu1 = new ::QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](QAction *&a, const char *name, const QString &caption,
                     void (TFMenuDesigner::*fn)()) {
    a = PopupMenu1->addAction(caption, this, vcl::guard([this, fn] { (this->*fn)(); }));
    a->setObjectName(QString::fromLatin1(name));
  };
  item(YeniMenEkle1, "YeniMenEkle1", QStringLiteral("Yeni Menü Ekle"),
       &TFMenuDesigner::YeniMenEkle1Click);
  item(YeniAltMenEkle1, "YeniAltMenEkle1", QStringLiteral("Yeni Alt Menü Ekle"),
       &TFMenuDesigner::YeniAltMenEkle1Click);
  item(Sil1, "Sil1", QStringLiteral("Sil"), &TFMenuDesigner::Sil1Click);
  item(KaynakKodunuOlutur1, "KaynakKodunuOlutur1", QStringLiteral("Kaynak Kodunu Oluştur/Göster"),
       &TFMenuDesigner::KaynakKodunuOlutur1Click);
  connect(PopupMenu1, &::QMenu::aboutToShow, this, vcl::guard([this] { PopupMenu1Popup(); }));
  Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Tree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { PopupMenu1->popup(Tree->viewport()->mapToGlobal(pos)); });

  BitBtn1 = new QPushButton(QStringLiteral("Tamam"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("İptal"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Neither button is auto-default, so Enter presses neither one and cannot close the dialog by
  // itself.
  BitBtn1->setAutoDefault(false);
  BitBtn2->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Tree);
  layout->addLayout(buttons);
  resize(640, 420);
}

bool TFMenuDesigner::isDesignedNode(const QTreeWidgetItem *node) {
  // A designed node mirrors a named item of the form; user-added nodes leave the name column
  // empty.
  return node && !node->text(ColName).isEmpty();
}

// ---- show and node filling ----------------------------------------------------------------

void TFMenuDesigner::QMenuBeforeOpen() {
  QMenu->setEFilter(QStringLiteral("FORMADI = ") +
                    data::QuoteSql(form_ ? form_->objectName() : QString()));
}

void TFMenuDesigner::FormShow() {
  data::TFormML::FormShow();
  // The tree is filled only on the first show, so later shows keep unsaved edits.
  if (shown_)
    return;
  shown_ = true;
  QMenuBeforeOpen();
  // The row set is closed and reopened so the new filter applies.
  QMenu->close();
  QMenu->open();
  QWidget *menu = menu_;
  // Without a given menu, the form's own menu component is looked up: StdMenu on a StdDevFormBase,
  // MM otherwise.
  if (!menu && form_)
    menu = qobject_cast<QWidget *>(vcl::FindComponent(
        form_, qobject_cast<data::StdDevFormBase *>(form_) ? QStringLiteral("StdMenu")
                                                           : QStringLiteral("MM")));
  // A widget that is none of the three menu kinds leaves the tree empty.
  if (qobject_cast<QToolBar *>(menu))
    fillFromBar(menu, nullptr);
  else if (qobject_cast<QMenuBar *>(menu) || qobject_cast<::QMenu *>(menu))
    fillFromMenu(menu, nullptr);
  Tree->expandAll();
}

QString TFMenuDesigner::commandOf(qint64 id) {
  // Returns the command of the row with that MENUID, looked up among the already filtered rows.
  return QMenu->lookup(QStringLiteral("MENUID"), id, QStringLiteral("KOMUT")).toString();
}

QTreeWidgetItem *TFMenuDesigner::addNode(QTreeWidgetItem *parent, const QString &caption,
                                         const QString &name, qint64 tag) {
  auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
  node->setText(ColCaption, caption);
  node->setText(ColName, name);
  node->setText(ColMenuId, QString::number(tag));
  // Tag 0 means no row, so no command is looked up.
  if (tag != 0)
    node->setText(ColCommand, commandOf(tag));
  Qt::ItemFlags flags =
      Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
  if (name.isEmpty())
    flags |= Qt::ItemIsDragEnabled; // designed items keep their place
  node->setFlags(flags);
  return node;
}

void TFMenuDesigner::fillFromMenu(QWidget *menu, QTreeWidgetItem *parent) {
  for (QAction *item : menu->actions()) {
    if (item->isSeparator())
      continue;
    ::QMenu *sub = item->menu();
    const QString name = data::MenuItemName(item);
    // A designed leaf is nothing the user can build on.
    if (!name.isEmpty() && (!sub || sub->actions().isEmpty()))
      continue;
    QTreeWidgetItem *node = addNode(parent, item->text(), name, tagOf(item));
    if (sub)
      fillFromMenu(sub, node);
  }
}

void TFMenuDesigner::fillFromBar(QWidget *bar, QTreeWidgetItem *parent) {
  for (QAction *item : bar->actions()) {
    // Toolbars also skip hidden actions. Unlike fillFromMenu, a named action without a submenu is
    // kept here.
    if (item->isSeparator() || !item->isVisible())
      continue;
    ::QMenu *sub = item->menu();
    const QString name = data::MenuItemName(item);
    if (!name.isEmpty() && sub && sub->actions().isEmpty())
      continue;
    QTreeWidgetItem *node = addNode(parent, item->text(), name, tagOf(item));
    if (sub)
      fillFromBar(sub, node);
  }
}

// ---- editing ----------------------------------------------------------------------------

bool TFMenuDesigner::TreeEditing(QTreeWidgetItem *node, int column) const {
  // Only the caption column of user nodes is editable; the name, id and command columns never are.
  return node && column == ColCaption && !isDesignedNode(node);
}

bool TFMenuDesigner::TreeDragOver(QTreeWidgetItem *target) const {
  // Nodes whose id reads "0" take no drop. New nodes have an empty id column, so they do take
  // drops.
  return target && target->text(ColMenuId) != QStringLiteral("0");
}

void TFMenuDesigner::PopupMenu1Popup() {
  QTreeWidgetItem *focused = Tree->currentItem();
  const bool userNode = focused && !isDesignedNode(focused);
  // Adding a sibling is always enabled, even on an empty tree. A sub item needs a focused node,
  // which may be a designed one.
  YeniAltMenEkle1->setEnabled(focused != nullptr);
  Sil1->setEnabled(userNode);
  KaynakKodunuOlutur1->setEnabled(userNode);
}

QTreeWidgetItem *TFMenuDesigner::newNode(QTreeWidgetItem *parent, int index) {
  // A new node carries no name and no id, so it counts as a user node and its row is appended on
  // save.
  auto *node = new QTreeWidgetItem;
  node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                 Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled);
  if (parent) {
    parent->insertChild(index, node);
    parent->setExpanded(true);
  } else {
    Tree->insertTopLevelItem(index, node);
  }
  Tree->setCurrentItem(node);
  // The caption editor opens at once; TreeEditing allows it because the name is empty.
  Tree->editItem(node, ColCaption);
  return node;
}

void TFMenuDesigner::YeniMenEkle1Click() {
  QTreeWidgetItem *focused = Tree->currentItem();
  QTreeWidgetItem *parent = focused ? focused->parent() : nullptr;
  // With no focus, the new node goes last at top level. Otherwise it goes right after the focused
  // node among its siblings; for example, focus on child 2 puts the new node at index 3.
  int index = Tree->topLevelItemCount();
  if (focused)
    index = (parent ? parent->indexOfChild(focused) : Tree->indexOfTopLevelItem(focused)) + 1;
  newNode(parent, index);
}

void TFMenuDesigner::YeniAltMenEkle1Click() {
  if (QTreeWidgetItem *focused = Tree->currentItem())
    newNode(focused, focused->childCount());
}

void TFMenuDesigner::noteRemovedIds(QTreeWidgetItem *node) {
  const QString id = node->text(ColMenuId);
  // Each id is listed once. Nodes with an empty or "0" id have no row to delete.
  if (namesRow(id) && !DeletedMenuIds.contains(id.toLongLong()))
    DeletedMenuIds.append(id.toLongLong());
  for (int i = 0; i < node->childCount(); ++i)
    noteRemovedIds(node->child(i));
}

void TFMenuDesigner::Sil1Click() {
  QTreeWidgetItem *focused = Tree->currentItem();
  if (!focused || isDesignedNode(focused))
    return;
  // The children's rows go with the parent's: left behind they would hang
  // below a removed item.
  noteRemovedIds(focused);
  // Deleting the item also removes all its children from the tree.
  delete focused;
}

void TFMenuDesigner::KaynakKodunuOlutur1Click() {
  QTreeWidgetItem *node = Tree->currentItem();
  if (!node || isDesignedNode(node))
    return;
  // The designer's own link: trying a command never touches the designed
  // form's scripter, its bindings or a design session open on it.
  auto *link = findChild<data::TKorvaneDesigner *>(QStringLiteral("SefroDesigner"),
                                                   Qt::FindDirectChildrenOnly);
  if (!link) {
    link = new data::TKorvaneDesigner(this);
    link->setObjectName(QStringLiteral("SefroDesigner"));
  }
  link->CreateScripters();
  TFDebugForm editor;
  // Commands run on the command engine, so they are tried there.
  editor.MemoInterface->setScripter(link->commandScripter());
  editor.setScriptText(node->text(ColCommand));
  data::ExecForm(&editor);
  // The text is written back however the editor was closed.
  node->setText(ColCommand, editor.scriptText());
}

// ---- closing and saving -------------------------------------------------------------

bool TFMenuDesigner::holdsUserNodes(const QTreeWidgetItem *node) const {
  for (int i = 0; i < node->childCount(); ++i) {
    const QTreeWidgetItem *child = node->child(i);
    // A node holds user nodes when any descendant, at any depth, is a user node.
    if (!isDesignedNode(child) || holdsUserNodes(child))
      return true;
  }
  return false;
}

void TFMenuDesigner::SaveMenuNode(QTreeWidgetItem *node) {
  const QString id = node->text(ColMenuId);
  const bool hasRow = namesRow(id) && QMenu->locate(QStringLiteral("MENUID"), id.toLongLong());
  const bool designed = isDesignedNode(node);
  // A designed item is fixed: its row, when it needs one, is only an anchor
  // for the user items below it, written once.
  if (!designed || (!hasRow && holdsUserNodes(node))) {
    const QTreeWidgetItem *parent = node->parent();
    // User nodes that already have a row are edited; every other node that gets written appends a
    // new row.
    if (designed || !hasRow)
      QMenu->append();
    else
      QMenu->edit();
    field(QMenu, "FORMADI")->setValue(form_ ? form_->objectName() : QString());
    field(QMenu, "CAPTION")->setValue(node->text(ColCaption));
    // Parents are saved before their children, so a new parent's MENUID is already in its node
    // when the children read it here.
    const QString parentId = parent ? parent->text(ColMenuId) : QString();
    if (namesRow(parentId))
      field(QMenu, "USTMENU")->setValue(parentId.toLongLong());
    else
      field(QMenu, "USTMENU")->clear();
    db::Field *kind = field(QMenu, "TUR");
    // Top-level items are kind 1. Deeper ones get kind 0 only when the row has no kind yet.
    if (!parent)
      kind->setValue(QStringLiteral("1"));
    else if (kind->asString().isEmpty())
      kind->setValue(QStringLiteral("0")); // a kind once set stays
    // Designed anchors never carry a command.
    field(QMenu, "KOMUT")->setValue(designed ? QString() : node->text(ColCommand));
    QMenu->post();
    // Writes back the id that post assigned. A later save then edits this row instead of appending
    // another, and the children can see their parent's id.
    node->setText(ColMenuId, field(QMenu, "MENUID")->asString());
  }
  for (int i = 0; i < node->childCount(); ++i)
    SaveMenuNode(node->child(i));
}

bool TFMenuDesigner::FormCloseQuery() {
  // Declining the first question still closes the dialog without saving. Only declining the
  // deletion question keeps the dialog open.
  if (!data::Confirm(QStringLiteral("Yaptığınız Değişiklikler Kaydedilecek ; Emin misiniz ?")))
    return true;
  if (!DeletedMenuIds.isEmpty() &&
      !data::Confirm(
          QStringLiteral("Kaldırılan menüler kalıcı olarak silinecektir. Devam edilsin mi ?")))
    return false;
  // Rows are deleted before any save, one id at a time; an id that is no longer found is simply
  // dropped from the list.
  while (!DeletedMenuIds.isEmpty()) {
    if (QMenu->locate(QStringLiteral("MENUID"), DeletedMenuIds.first()))
      QMenu->deleteRecord();
    DeletedMenuIds.removeFirst();
  }
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    SaveMenuNode(Tree->topLevelItem(i));
  return true;
}

void TFMenuDesigner::done(int result) {
  // Only Tamam on a visible dialog saves. When the guarded save fails or FormCloseQuery returns
  // false, the dialog stays open.
  if (result == vcl::mrOk && isVisible()) {
    bool close = false;
    if (!vcl::guarded([&] { close = FormCloseQuery(); }) || !close)
      return;
  }
  data::TFormML::done(result);
}

void RegisterMenuDesigner() {
  ShowMenuDesigner.set([](QWidget *form, QWidget *menu) {
    // The form is the dialog's parent. The result is true whenever the dialog closed through
    // Tamam.
    TFMenuDesigner designer(form, menu, form);
    return designer.exec() == vcl::mrOk;
  });
}

} // namespace stdforms
