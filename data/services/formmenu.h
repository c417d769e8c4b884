#pragma once
// User menus from table TDMENU and the caption files of the main window's
// menus.
//
// A TDMENU row is a menu item of the form named in FORMADI: CAPTION, the
// parent item's MENUID in USTMENU (0 or NULL for a top item) and the script
// command KOMUT that a click runs (TFSDM::MenuItemClick). A built item is a
// QAction without objectName whose dynamic property "Tag" holds the row's
// MENUID; an item with children carries a sub-menu. An item's name is the
// action's objectName, or its sub-menu's for a sub-menu item.

#include <QList>
#include <QString>

class QAction;
class QToolBar;
class QWidget;

namespace data {

// Adds the form's TDMENU items to its menu. Items built before (no name,
// Tag above 0) are freed first. Without a bar the menu is the form's
// component "StdMenu", else its menu bar, else a new hidden menu "StdMenu";
// a designed item whose caption equals the row's (case and "&" ignored) is
// reused. With a bar, the rows become bar buttons and sub-items (a sub-item
// for a row with children), found again by their exact caption. Every item
// gets the row's CAPTION, its MENUID as Tag and the click that runs its
// command, in place of a click of its own. A query that cannot run (no
// TDMENU table) leaves the menu as it is.
void BuildFormMenu(QWidget *form, QToolBar *bar = nullptr);

// The menu BuildFormMenu fills when no bar is given (made when missing).
QWidget *FormMenuOf(QWidget *form);

// An item's name: the action's objectName, else its sub-menu's.
QString MenuItemName(const QAction *item);

// The first item among the links whose caption equals the text exactly.
QAction *FindBarItemByCaption(const QString &caption, const QList<QAction *> &itemLinks);

// Sets the captions of the main window's menu menuName from the caption file
// Lng/<ProgName><window name><menu name>.Ln2, section LanguageCode: keys
// "Menu <item name>", "..Menu ", "...Menu " and "....Menu " for the first
// four levels. A missing or empty value is written back with the current
// caption; unnamed items are left out. A file that cannot be written leaves
// every caption as it is.
void TranslateMainMenu(QWidget *mainForm, const QString &menuName);

// The caption file of a window's menu (its folder Lng is made when missing).
QString MenuCaptionFile(const QWidget *mainForm, const QString &menuName);

} // namespace data
