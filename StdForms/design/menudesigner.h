#pragma once
// The menu designer "Menü Tasarım": the user menu items of one form (rows of
// TDMENU selected by FORMADI) as a tree beside the form's designed items,
// with their captions, their place and the script command each runs.
//
// A node's columns: 0 the caption, 1 the component name of a designed item
// (empty for user items), 2 the MENUID (the item's Tag; "0" for a designed
// item without a row; empty for a node not saved yet), 3 the command.
// Designed items are fixed: they are never edited, removed or given a
// command. A designed node holding user nodes is written once as an anchor
// row (its caption, no command), so that the form's menu builder finds the
// designed item again by its caption and hangs the user items below it.
//
// Tamam asks before writing: removed rows are deleted first (every id of a
// removed subtree), then each node is saved, parents before children.

#include "data/forms/formml.h"

#include <QList>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class TDDSet;

namespace stdforms {

// The tree: in-place editing and drops as the designer allows them.
class TMenuTree : public QTreeWidget {
  Q_OBJECT
public:
  explicit TMenuTree(QWidget *parent = nullptr);
  std::function<bool(QTreeWidgetItem *node, int column)> canEdit;
  std::function<bool(QTreeWidgetItem *target)> canDrop;

protected:
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  bool dropAllowed(const QPoint &pos);
};

class TFMenuDesigner : public data::TFormML {
  Q_OBJECT
public:
  enum Column { ColCaption = 0, ColName = 1, ColMenuId = 2, ColCommand = 3 };

  // menu: a QMenuBar or QMenu (plain menu) or a QToolBar (bar); nullptr
  // takes the form's "StdMenu" for a standard form, else its "MM".
  TFMenuDesigner(QWidget *form, QWidget *menu, QWidget *parent = nullptr);
  ~TFMenuDesigner() override;

  TMenuTree *Tree = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr; // Tamam, İptal
  ::QMenu *PopupMenu1 = nullptr;
  QAction *YeniMenEkle1 = nullptr, *YeniAltMenEkle1 = nullptr, *Sil1 = nullptr,
          *KaynakKodunuOlutur1 = nullptr;
  TDDSet *QMenu = nullptr; // TDMENU rows of the form
  QList<qint64> DeletedMenuIds;

  QWidget *designedForm() const { return form_; }

  void FormShow() override;
  // Closing with OK: the questions, the deletes and the saves; false keeps
  // the designer open.
  bool FormCloseQuery();
  bool TreeEditing(QTreeWidgetItem *node, int column) const;
  bool TreeDragOver(QTreeWidgetItem *target) const;
  void PopupMenu1Popup();
  void YeniMenEkle1Click();
  void YeniAltMenEkle1Click();
  void Sil1Click();
  void KaynakKodunuOlutur1Click();
  void QMenuBeforeOpen();
  // Writes the node's row and then, recursively, its children's.
  void SaveMenuNode(QTreeWidgetItem *node);

  static bool isDesignedNode(const QTreeWidgetItem *node);

  void done(int result) override;

private:
  void buildControls();
  void fillFromMenu(QWidget *menu, QTreeWidgetItem *parent);
  void fillFromBar(QWidget *bar, QTreeWidgetItem *parent);
  QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &caption, const QString &name,
                           qint64 tag);
  QTreeWidgetItem *newNode(QTreeWidgetItem *parent, int index);
  void noteRemovedIds(QTreeWidgetItem *node);
  bool holdsUserNodes(const QTreeWidgetItem *node) const;
  QString commandOf(qint64 id);

  QPointer<QWidget> form_;
  QPointer<QWidget> menu_;
  bool shown_ = false;
};

// Installs the designer as ShowMenuDesigner (StdForms/stddevservices.h): made
// for the form and the menu, shown modally and freed; true when it closed
// with OK.
void RegisterMenuDesigner();

} // namespace stdforms
