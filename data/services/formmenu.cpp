/*
 * Builds user menus from TDMENU rows: each row becomes a QAction in a form's menu or on a tool
 * bar, and each row's children are read by a fresh query on its MENUID and built recursively.
 * Builder carries the form, the bar mode and the chain of ancestor ids that keeps rows pointing at
 * each other from looping. Before a build, items from an earlier build are freed, and sub-menus
 * made here carry a marker property so they go with them. TranslateMainMenu walks a menu's named
 * items up to four levels deep against a per-language caption file, writing back missing keys and
 * applying the read captions only when every write succeeded.
 */
#include "data/services/formmenu.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/strutils.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <optional>
#include <vector>

namespace data {

namespace {

// Marks the sub-menus this unit made, so that they go with their items.
constexpr char BuiltSubMenu[] = "santralBuiltSubMenu";

// One TDMENU row as read; hasSubItem stays 0 when the query has no HASSUBITEM column.
struct MenuRow {
  qint64 id = 0;
  QString caption;
  qint64 hasSubItem = 0;
};

// The rows of a TDMENU query on a new dataset of the main connection;
// nothing when the query cannot run.
std::optional<std::vector<MenuRow>> readRows(const QString &sql) {
  // No connection gives nothing, as a failed query does, so callers leave the menu as it is in
  // both cases.
  db::Connection *connection = MainConnection();
  if (!connection)
    return std::nullopt;
  std::vector<MenuRow> rows;
  try {
    // A closed connection is opened here; a failure to open throws and is caught below like a
    // failed query.
    if (!connection->isOpen())
      connection->open();
    TDDSet query;
    query.setConnection(connection);
    query.setCommandText(sql);
    query.open();
    const db::Field *id = query.fieldByName(QStringLiteral("MENUID"));
    const db::Field *caption = query.fieldByName(QStringLiteral("CAPTION"));
    // HASSUBITEM is looked up as optional because menuChildrenSql selects no such column; those
    // rows all get 0.
    const db::Field *hasSubItem = query.findField(QStringLiteral("HASSUBITEM"));
    for (query.first(); !query.eof(); query.next())
      rows.push_back(
          {id->asLargeInt(), caption->asString(), hasSubItem ? hasSubItem->asLargeInt() : 0});
  } catch (const std::exception &) {
    return std::nullopt;
  }
  return rows;
}

QString quotedForm(const QWidget *form) { return QuoteSql(form->objectName()); }

QString topItemsSql(const QWidget *form) {
  return QStringLiteral("SELECT *,   (select top 1 sm.ustmenu from tdmenu sm where sm.ustmenu= "
                        "TDMENU.MENUID) AS  HASSUBITEM   FROM TDMENU    WHERE (USTMENU=0 OR "
                        "USTMENU IS NULL) AND  FORMADI=") +
         quotedForm(form);
}

// The parent id is appended to "USTMENU=0", so for id 15 the clause reads USTMENU=015, which
// compares equal to 15.
QString barChildrenSql(const QWidget *form, qint64 parentTag) {
  return QStringLiteral("SELECT *,   (select top 1 sm.ustmenu from tdmenu sm where sm.ustmenu= "
                        "TDMENU.MENUID) AS HASSUBITEM   FROM TDMENU  WHERE USTMENU=0") +
         QString::number(parentTag) + QStringLiteral(" AND  FORMADI=") + quotedForm(form);
}

// Unlike the bar query this has no HASSUBITEM, so in menu mode every row with a positive id is
// queried for children.
QString menuChildrenSql(const QWidget *form, qint64 parentTag) {
  return QStringLiteral("SELECT * FROM TDMENU WHERE USTMENU=0") + QString::number(parentTag) +
         QStringLiteral(" AND  FORMADI=") + quotedForm(form);
}

// A missing "Tag" property gives an invalid QVariant and so 0, which no check here counts as a
// built item.
qint64 tagOf(const QAction *item) { return item->property("Tag").toLongLong(); }

// Designed items carry a name (their own or their sub-menu's), so an unnamed item with a positive
// Tag can only be a TDMENU row.
bool isBuiltItem(const QAction *item) { return MenuItemName(item).isEmpty() && tagOf(item) > 0; }

bool isBuiltSubMenu(const QMenu *menu) { return menu && menu->property(BuiltSubMenu).toBool(); }

// Frees the built items under container, sub-menus first; a built sub-menu
// of a designed item goes once it is empty.
void freeBuiltItems(QWidget *container) {
  // actions() returns a copy of the list, so deleting items while walking it does not disturb the
  // loop.
  for (QAction *item : container->actions()) {
    QMenu *sub = item->menu();
    // Recursing first means a designed sub-menu keeps its designed items and loses only the built
    // ones.
    if (sub)
      freeBuiltItems(sub);
    if (isBuiltItem(item)) {
      delete item;
      // The built sub-menu has the container as parent, not the item, so it is deleted separately.
      if (isBuiltSubMenu(sub))
        delete sub;
    } else if (isBuiltSubMenu(sub) && sub->actions().isEmpty()) {
      // The emptied built sub-menu is detached first so the designed item no longer points at a
      // deleted menu.
      item->setMenu(static_cast<QMenu *>(nullptr));
      delete sub;
    }
  }
}

// "&&" stays one "&", a single "&" goes.
QString stripHotkey(const QString &caption) {
  // For example "&File" gives "File", "Save && Exit" gives "Save & Exit", and a trailing "&" is
  // dropped.
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
        out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

QAction *findMenuItemByCaption(const QWidget *container, const QString &caption) {
  // Both sides are stripped and compared without case; separators are skipped and the first match
  // wins.
  const QString wanted = stripHotkey(caption);
  for (QAction *item : container->actions())
    if (!item->isSeparator() && vcl::AnsiSameText(stripHotkey(item->text()), wanted))
      return item;
  return nullptr;
}

QMenu *ensureSubMenu(QAction *item, QWidget *container) {
  if (QMenu *sub = item->menu())
    return sub;
  // The marker property lets freeBuiltItems tell this menu from a designed one.
  auto *sub = new QMenu(container);
  sub->setProperty(BuiltSubMenu, true);
  item->setMenu(sub);
  // On a tool bar the item's button opens the menu on a plain click instead of needing the arrow.
  if (auto *bar = qobject_cast<QToolBar *>(container))
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(item)))
      button->setPopupMode(QToolButton::InstantPopup);
  return sub;
}

// The click of a built or reused item runs its row's command, and nothing else.
void setMenuClick(QAction *item) {
  // Dropping every earlier connection also keeps a rebuilt item from running its command twice.
  QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
  // With FSDM present the connection ends when FSDM is destroyed; the lambda still checks FSDM at
  // click time because it may be null.
  QObject *context = FSDM ? static_cast<QObject *>(FSDM) : item;
  QObject::connect(item, &QAction::triggered, context, vcl::guard([item] {
                     if (FSDM)
                       FSDM->MenuItemClick(item);
                   }));
}

struct Builder {
  QWidget *form;
  bool bar; // a tool bar: exact captions, sub-items for rows with children
  // The MENUIDs from the top row down to the row whose children are being built.
  QList<qint64> path;

  void build(QWidget *container, const std::vector<MenuRow> &rows) {
    for (const MenuRow &row : rows) {
      // Bar items match their caption exactly; menu items ignore case and "&".
      QAction *item = bar ? FindBarItemByCaption(row.caption, container->actions())
                          : findMenuItemByCaption(container, row.caption);
      if (!item) {
        item = new QAction(row.caption, container);
        container->addAction(item);
      }
      // A reused item takes the row's caption, replacing its designed text.
      item->setText(row.caption);
      item->setProperty("Tag", row.id);
      setMenuClick(item);
      // Children hang below a MENUID only; "USTMENU=0" + 0 would name the top rows again.
      if (row.id <= 0 || (bar && row.hasSubItem <= 0))
        continue;
      // On a bar the drop-down is made before the children are read, so a row with HASSUBITEM
      // keeps it even if its child query fails.
      if (bar)
        ensureSubMenu(item, container);
      auto children = readRows(bar ? barChildrenSql(form, row.id) : menuChildrenSql(form, row.id));
      if (!children)
        continue;
      path.append(row.id);
      // A row met again below itself (rows that point at each other) is left out.
      std::erase_if(*children, [this](const MenuRow &child) { return path.contains(child.id); });
      // In menu mode a sub-menu is made only when children remain, so leaf rows stay plain items.
      if (!children->empty())
        build(ensureSubMenu(item, container), *children);
      // Only ancestors are excluded; the same row may still appear under a different parent.
      path.removeLast();
    }
  }
};

} // namespace

QWidget *FormMenuOf(QWidget *form) {
  QObject *named = vcl::FindComponent(form, QStringLiteral("StdMenu"));
  if (qobject_cast<QMenuBar *>(named) || qobject_cast<QMenu *>(named))
    return static_cast<QWidget *>(named);
  // Without a "StdMenu" of menu type, the form's direct menu bar is used; only then is a new
  // unattached menu made.
  if (auto *bar = form->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly))
    return bar;
  auto *menu = new QMenu(form);
  menu->setObjectName(QStringLiteral("StdMenu"));
  return menu;
}

QString MenuItemName(const QAction *item) {
  if (!item->objectName().isEmpty())
    return item->objectName();
  const QMenu *sub = item->menu();
  return sub ? sub->objectName() : QString();
}

QAction *FindBarItemByCaption(const QString &caption, const QList<QAction *> &itemLinks) {
  for (QAction *item : itemLinks)
    if (!item->isSeparator() && item->text() == caption)
      return item;
  return nullptr;
}

void BuildFormMenu(QWidget *form, QToolBar *bar) {
  if (!form)
    return;
  const auto rows = readRows(topItemsSql(form));
  // An empty or failed top query returns before anything is freed, so items from the last build
  // stay.
  if (!rows || rows->empty())
    return;
  QWidget *container = bar ? static_cast<QWidget *>(bar) : FormMenuOf(form);
  // Freeing first keeps a rebuild from matching or duplicating the items of the previous one.
  freeBuiltItems(container);
  Builder builder{form, bar != nullptr, {}};
  builder.build(container, *rows);
}

QString MenuCaptionFile(const QWidget *mainForm, const QString &menuName) {
  // For form "FMain" and menu "MainMenu1" the name is ProgName + "FMainMainMenu1.Ln2"; a name
  // IsSafeFileName rejects means no translation.
  const QString fileName = ProgName + mainForm->objectName() + menuName + QStringLiteral(".Ln2");
  if (!vcl::IsSafeFileName(fileName))
    return {};
  const QString folder = vcl::ProgramSubFolder(QStringLiteral("Lng"));
  return vcl::FindFileCaseInsensitive(QDir(folder).filePath(fileName));
}

void TranslateMainMenu(QWidget *mainForm, const QString &menuName) {
  auto *menu = mainForm ? qobject_cast<QWidget *>(vcl::FindComponent(mainForm, menuName)) : nullptr;
  if (!menu)
    return;
  const QString path = MenuCaptionFile(mainForm, menuName);
  // The caption file's folder must exist; a path that names a directory is rejected below.
  if (path.isEmpty() || !QFileInfo(QFileInfo(path).path()).isDir())
    return;
  // A file without write permission bits counts as read-only, also for a
  // user the system would let write it.
  const QFileInfo info(path);
  constexpr auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (info.exists() && (!info.isFile() || !(info.permissions() & writeBits)))
    return;

  vcl::IniFile file(path);
  const QString section = LanguageCode;
  QList<QPair<QAction *, QString>> captions;
  bool written = true;
  std::function<void(QWidget *, int)> walk = [&](QWidget *container, int level) {
    for (QAction *item : container->actions()) {
      if (item->isSeparator())
        continue;
      const QString name = MenuItemName(item);
      if (!name.isEmpty()) {
        // Level 1 gets no dots and deeper levels as many dots as the level: top item "mnFile"
        // reads "Menu mnFile", its sub-item "mnOpen" "..Menu mnOpen".
        const QString key =
            QString(level > 1 ? level : 0, QLatin1Char('.')) + QStringLiteral("Menu ") + name;
        const QString value = file.ReadString(section, key);
        // Read captions are only collected here; they are applied after the walk.
        if (!value.isEmpty()) {
          captions.append({item, value});
        } else {
          // A missing or empty key is seeded with the current caption, and one failed write marks
          // the whole pass as failed.
          file.WriteString(section, key, item->text());
          written = written && file.lastWriteOk();
        }
      }
      // Levels 1 to 4 are walked; the sub-menus of unnamed items are walked too.
      if (QMenu *sub = item->menu(); sub && level < 4)
        walk(sub, level + 1);
    }
  };
  walk(menu, 1);
  // All or nothing: a failed write leaves every caption unchanged.
  if (!written)
    return;
  for (const auto &[item, caption] : captions)
    item->setText(caption);
}

} // namespace data
