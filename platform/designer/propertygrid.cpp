/*
 * Builds a two-column property editor over one or more objects and drives it. rebuild turns the
 * published properties of the first instance into rows, or its scriptable events when the mode is
 * 1, keeps only the rows that every instance shares, and gives each row a tree item and an editor
 * widget chosen by its EditorKind. Values travel as text: readText formats a value through the
 * declared meta-property or through the script host, and writeText parses text and writes it back.
 * setValue writes to every instance, runs the hooks and refreshes all rows. beginUpdate and
 * endUpdate hold back rebuilds until the outermost endUpdate.
 */
#include "platform/designer/propertygrid.h"

#include "platform/script/engine.h"
#include "platform/script/host.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace designer {

namespace {

// A pseudo-property: it is added to the top-level rows of widgets without being published, and it
// is read and written through QWidget::font.
const QString kFont = QStringLiteral("Font");

// Every parse failure ends here or in another vcl::Exception, so it reaches vcl::guarded in
// applyFromEditor; being noreturn lets the parsers below end without a return.
[[noreturn]] void invalidValue(const QString &text) {
  throw vcl::Exception(QStringLiteral("Invalid property value: '%1'").arg(text));
}

// The object a dotted path leads to below the instance (the holder of its
// last name); nullptr when a step holds nothing.
QObject *holderOf(QObject *instance, const QStringList &path) {
  // Walks every name but the last. For ["Font","Size"], holder becomes instance->property("Font")
  // as a QObject; a one-name path returns the instance itself. The walk stops once a step yields
  // nullptr.
  QObject *holder = instance;
  for (int i = 0; holder && i + 1 < path.size(); ++i)
    holder = holder->property(path[i].toLatin1().constData()).value<QObject *>();
  return holder;
}

QMetaProperty declared(const QObject *holder, const QString &name) {
  const QMetaObject *mo = holder->metaObject();
  // An undeclared name gives index -1, so the result is an invalid QMetaProperty; callers treat
  // that as the cue to go through the script host instead.
  return mo->property(mo->indexOfProperty(name.toLatin1().constData()));
}

// Vocabulary names of widgets and the editors their values take.
EditorKind vocabularyKind(const QString &name) {
  // Consulted only for top-level names that have no declared meta-property; any other name is
  // edited as plain text.
  static const std::map<QString, EditorKind> kinds = {
      {QStringLiteral("Tag"), EditorKind::Integer},
      {QStringLiteral("Left"), EditorKind::Integer},
      {QStringLiteral("Top"), EditorKind::Integer},
      {QStringLiteral("Width"), EditorKind::Integer},
      {QStringLiteral("Height"), EditorKind::Integer},
      {QStringLiteral("ItemIndex"), EditorKind::Integer},
      {QStringLiteral("Visible"), EditorKind::Bool},
      {QStringLiteral("Enabled"), EditorKind::Bool},
      {QStringLiteral("Color"), EditorKind::Colour},
      {QStringLiteral("Items"), EditorKind::Strings},
      {QStringLiteral("Lines"), EditorKind::Strings},
  };
  const auto it = kinds.find(name);
  return it == kinds.end() ? EditorKind::Text : it->second;
}

EditorKind kindOf(const QMetaProperty &p, const QObject *holder) {
  // Enumerations are checked before the type id, so flag enums become Set and other enums Enum.
  if (p.isEnumType())
    return p.isFlagType() ? EditorKind::Set : EditorKind::Enum;
  const QMetaType t = p.metaType();
  if (t.flags() & QMetaType::PointerToQObject) {
    // A read-only object pointer that holds an object expands into child rows (SubObject); a null
    // one is only shown. A writable pointer is a Reference, picked from named components.
    if (!p.isWritable())
      return p.read(holder).value<QObject *>() ? EditorKind::SubObject : EditorKind::ReadOnly;
    return EditorKind::Reference;
  }
  if (!p.isWritable())
    return EditorKind::ReadOnly;
  switch (t.id()) {
  case QMetaType::QString:
    return EditorKind::Text;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    return EditorKind::Integer;
  case QMetaType::Double:
  case QMetaType::Float:
    return EditorKind::Float;
  case QMetaType::Bool:
    return EditorKind::Bool;
  case QMetaType::QColor:
    return EditorKind::Colour;
  case QMetaType::QFont:
    return EditorKind::Font;
  case QMetaType::QStringList:
    return EditorKind::Strings;
  default:
    // Any type not listed here is shown but cannot be edited.
    return EditorKind::ReadOnly;
  }
}

QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

bool boolFromText(const QString &text) {
  // Surrounding spaces and case are ignored, so " TRUE " is accepted; any other text throws.
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return false;
  invalidValue(text);
}

qint64 integerFromText(const QString &text) {
  qint64 v = 0;
  if (!vcl::TryStrToInt64(text, v))
    throw vcl::Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

QString fontText(const QFont &font) {
  // Only family and point size are shown, for example "Sans, 12".
  return font.family() + QStringLiteral(", ") + QString::number(font.pointSize());
}

QFont fontFromText(const QString &text, QFont font) {
  // "Sans, 12" sets family Sans and size 12, while "Sans" alone keeps the base font's size. Every
  // other attribute comes from the font passed in, and an empty family throws.
  const QString family = text.section(QLatin1Char(','), 0, 0).trimmed();
  const QString size = text.section(QLatin1Char(','), 1, 1).trimmed();
  if (family.isEmpty())
    invalidValue(text);
  font.setFamily(family);
  if (!size.isEmpty())
    font.setPointSize(static_cast<int>(integerFromText(size)));
  return font;
}

QStringList enumKeys(const QMetaEnum &e) {
  QStringList keys;
  for (int i = 0; i < e.keyCount(); ++i)
    keys << QLatin1String(e.key(i));
  return keys;
}

// The value of one key of an enumeration (case ignored).
int keyValue(const QMetaEnum &e, const QString &key) {
  // The key is trimmed and compared without case; an unknown key throws.
  for (int i = 0; i < e.keyCount(); ++i)
    if (key.trimmed().compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0)
      return e.value(i);
  invalidValue(key);
}

QString setText(const QMetaEnum &e, int value) {
  QStringList on;
  for (int i = 0; i < e.keyCount(); ++i)
    if (e.value(i) != 0 && (value & e.value(i)) == e.value(i))
      on << QLatin1String(e.key(i));
  return QLatin1Char('[') + on.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The key names of a set text "[a,b]".
QStringList setKeys(const QString &text) {
  // The brackets are optional and empty items are dropped, so "[ a , ,b]" gives ["a","b"].
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
    t = t.mid(1, t.size() - 2);
  QStringList keys = t.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString &k : keys)
    k = k.trimmed();
  return keys;
}

int setFromText(const QMetaEnum &e, const QString &text) {
  int value = 0;
  // "[]" or empty text gives 0; each key is ORed in, so a repeated key has no further effect.
  for (const QString &key : setKeys(text))
    value |= keyValue(e, key);
  return value;
}

QString stringsText(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

QStringList linesOf(const QString &text) {
  // CRLF is reduced to LF before splitting.
  QStringList lines =
      QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
  // Drops the empty item left by a final newline, so "a\nb\n" gives ["a","b"] and empty text gives
  // an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// A combo box whose list is asked for each time it drops down.
class ListCombo : public QComboBox {
public:
  ListCombo(std::function<QStringList()> values, QWidget *parent)
      : QComboBox(parent), values_(std::move(values)) {}
  // The items are rebuilt on each drop-down, so lists such as component names reflect the form as
  // it is now. Signals are blocked while clear and addItems run so they do not count as a choice,
  // and the current text is put back even when the new list lacks it.
  void showPopup() override {
    const QString current = currentText();
    const bool was = blockSignals(true);
    clear();
    addItems(values_());
    setCurrentIndex(findText(current));
    if (isEditable())
      setEditText(current);
    blockSignals(was);
    QComboBox::showPopup();
  }

private:
  std::function<QStringList()> values_;
};

// The lines of a string list property, edited in a dialog of their own.
bool editLines(QWidget *parent, const QString &title, QString &text) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("String List Editor - ") + title);
  auto *memo = new QPlainTextEdit(&dialog);
  memo->setPlainText(text);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(memo);
  layout->addWidget(buttons);
  dialog.resize(360, 260);
  // On Cancel, text is left as it was and nothing is applied.
  if (dialog.exec() != QDialog::Accepted)
    return false;
  text = memo->toPlainText();
  return true;
}

struct NamedColour {
  const char *name;
  QRgb rgb;
};
const NamedColour namedColours[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x800000},  {"clGreen", 0x008000}, {"clOlive", 0x808000},
    {"clNavy", 0x000080},   {"clPurple", 0x800080},  {"clTeal", 0x008080},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},     {"clLime", 0x00FF00},  {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
};

// Delphi colours are 0x00BBGGRR.
qint64 toTColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
// Undoes toTColor and ignores any bits above the low 24.
QColor fromTColor(qint64 v) {
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

// The table's order is the order the Colour drop-down offers.
QStringList colourNames() {
  QStringList names;
  for (const NamedColour &c : namedColours)
    names << QLatin1String(c.name);
  return names;
}

QString colourText(const QColor &colour) {
  // Alpha is masked off before comparing. Without a name match, the packed value is written as "$"
  // and eight uppercase hex digits: QColor(1,2,3) packs to 0x030201 and gives "$00030201".
  for (const NamedColour &c : namedColours)
    if ((colour.rgb() & 0xFFFFFF) == c.rgb)
      return QLatin1String(c.name);
  return QStringLiteral("$%1").arg(toTColor(colour), 8, 16, QLatin1Char('0')).toUpper();
}

QColor colourFromText(const QString &text) {
  const QString t = text.trimmed();
  for (const NamedColour &c : namedColours)
    if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
      return QColor::fromRgb(c.rgb);
  // Besides table names (case ignored), it accepts Qt's "#..." colour names and an integer in
  // packed form from 0 to 0xFFFFFF. Anything else throws.
  if (t.startsWith(QLatin1Char('#')) && QColor::isValidColorName(t))
    return QColor::fromString(t);
  qint64 v = 0;
  if (vcl::TryStrToInt64(t, v) && v >= 0 && v <= 0xFFFFFF)
    return fromTColor(v);
  throw vcl::Exception(QStringLiteral("'%1' is not a valid colour").arg(text));
}

PropertyGrid::PropertyGrid(QWidget *parent) : QWidget(parent), tree_(new QTreeWidget(this)) {
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  tree_->setRootIsDecorated(true);
  tree_->setIndentation(10);
  tree_->setUniformRowHeights(true);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree_->header()->setStretchLastSection(true);
  tree_->setColumnWidth(0, 130);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
  // A double click on an event's name makes and binds its routine.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
    // Only event rows react. The error of createEventRoutine is reported by vcl::guarded rather
    // than leaving the slot.
    for (int i = 0; i < propertyCount(); ++i)
      if (rows_[size_t(i)].item == item && rows_[size_t(i)].kind == EditorKind::Event)
        vcl::guarded([&] { createEventRoutine(i); });
  });
}

PropertyGrid::~PropertyGrid() {
  // Editors are blocked before their child widgets are destroyed, so a signal such as
  // editingFinished on focus loss does not call back into a grid being torn down.
  for (Row &row : rows_)
    if (row.editor)
      row.editor->blockSignals(true);
}

void PropertyGrid::setInstances(const QList<QObject *> &instances) {
  // Null entries are dropped. The stored pointers are guarded, so objects deleted later drop out
  // of instances().
  instances_.clear();
  for (QObject *o : instances)
    if (o)
      instances_ << o;
  rebuild();
}

QList<QObject *> PropertyGrid::instances() const {
  QList<QObject *> out;
  for (const auto &o : instances_)
    if (o)
      out << o.data();
  return out;
}

QObject *PropertyGrid::instance() const {
  // The first live instance supplies the rows, the single value of objectValue and the events
  // list.
  const QList<QObject *> all = instances();
  return all.isEmpty() ? nullptr : all.first();
}

void PropertyGrid::setComponentOwner(QObject *owner) { owner_ = owner; }

void PropertyGrid::setScripter(script::ScriptEngine *engine) {
  // Only the events page depends on the engine, so property rows are not rebuilt.
  scripter_ = engine;
  if (mode_ == 1)
    rebuild();
}

void PropertyGrid::setMode(int mode) {
  // Any value other than 1 selects the properties page.
  mode_ = mode == 1 ? 1 : 0;
  rebuild();
}

void PropertyGrid::beginUpdate() { ++updating_; }

void PropertyGrid::endUpdate() {
  // Calls may nest; an unmatched endUpdate is ignored. Only the last endUpdate rebuilds, and only
  // if rebuild was requested meanwhile.
  if (updating_ > 0 && --updating_ == 0 && pending_)
    rebuild();
}

void PropertyGrid::rebuild() {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  pending_ = false;
  // Signals are blocked before clear so that destroying the old editors cannot apply their text to
  // the new rows.
  for (Row &row : rows_)
    if (row.editor)
      row.editor->blockSignals(true);
  tree_->clear();
  rows_.clear();
  if (!instance())
    return;
  buildRows();
  std::map<QString, QTreeWidgetItem *> items;
  for (int i = 0; i < propertyCount(); ++i) {
    Row &row = rows_[size_t(i)];
    // addRows emits a parent row before its children, so "Font" is already in items when
    // "Font.Size" arrives. A child whose parent row was filtered out looks up nullptr and becomes
    // a top-level item.
    const QString parentPath = row.path.mid(0, row.path.size() - 1).join(QLatin1Char('.'));
    QTreeWidgetItem *parent = parentPath.isEmpty() ? nullptr : items[parentPath];
    row.item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    row.item->setText(0, row.path.last());
    items[row.path.join(QLatin1Char('.'))] = row.item;
    makeEditor(i);
  }
  tree_->expandAll();
  refreshValues();
}

void PropertyGrid::buildRows() {
  if (mode_ == 1) {
    addEventRows();
  } else {
    addRows(instance(), {}, 0);
  }
  // Filtering runs after building, so nested rows are checked one by one, just like their parents.
  std::erase_if(rows_, [this](const Row &row) { return !commonToAll(row); });
}

void PropertyGrid::addRows(QObject *holder, const QStringList &prefix, int depth) {
  QStringList names = script::host::publishedProperties(holder);
  // Only top-level widgets get Font, and only their list is re-sorted without case; nested names
  // keep the host's order.
  if (depth == 0 && holder->isWidgetType()) {
    names << kFont;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
  }
  for (const QString &name : names) {
    Row row;
    row.path = prefix + QStringList{name};
    const int index = holder->metaObject()->indexOfProperty(name.toLatin1().constData());
    if (index >= 0) {
      const QMetaProperty p = holder->metaObject()->property(index);
      row.kind = kindOf(p, holder);
      row.typeName = p.typeName();
      if (p.isEnumType())
        row.enumKeys = enumKeys(p.enumerator());
    } else if (depth > 0) {
      continue; // below the control only declared properties are shown
    } else if (name == kFont) {
      row.kind = EditorKind::Font;
    } else {
      row.kind = vocabularyKind(name);
    }
    const EditorKind kind = row.kind;
    rows_.push_back(std::move(row));
    // Sub-objects recurse to at most depth 4, so a path has at most five names. SubObject was
    // chosen only when the pointer was non-null.
    if (kind == EditorKind::SubObject && depth < 4)
      addRows(holder->property(name.toLatin1().constData()).value<QObject *>(),
              prefix + QStringList{name}, depth + 1);
  }
}

void PropertyGrid::addEventRows() {
  // The event names of the first instance, sorted without case; commonToAll later drops those
  // another instance lacks.
  QStringList events = script::host::events(instance());
  std::sort(events.begin(), events.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  for (const QString &event : events) {
    Row row;
    row.path = {event};
    row.kind = EditorKind::Event;
    rows_.push_back(std::move(row));
  }
}

bool PropertyGrid::commonToAll(const Row &row) const {
  const QList<QObject *> all = instances();
  // With one instance, every row is kept.
  if (all.size() < 2)
    return true;
  // Several controls never share one name.
  if (row.path.size() == 1 && row.path.first() == QLatin1String("Name"))
    return false;
  for (QObject *o : all) {
    if (row.kind == EditorKind::Event) {
      if (!script::host::events(o).contains(row.path.first()))
        return false;
      continue;
    }
    // Each instance must resolve the path. A declared leaf must have the same type name as the
    // first instance's; an undeclared leaf is kept only at top level, and only if it is Font on a
    // widget or a published name.
    QObject *holder = holderOf(o, row.path);
    if (!holder)
      return false;
    const QString &leaf = row.path.last();
    const int index = holder->metaObject()->indexOfProperty(leaf.toLatin1().constData());
    if (index >= 0) {
      if (row.typeName != holder->metaObject()->property(index).typeName())
        return false;
    } else if (row.path.size() > 1 ||
               (leaf == kFont ? !holder->isWidgetType()
                              : !script::host::publishedProperties(holder).contains(leaf))) {
      return false;
    }
  }
  return true;
}

int PropertyGrid::indexOfProperty(const QString &fullName) const {
  // The first row whose dotted name matches without case; -1 when none does.
  for (int i = 0; i < propertyCount(); ++i)
    if (propertyFullName(i).compare(fullName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString PropertyGrid::propertyName(int index) const { return rows_.at(size_t(index)).path.last(); }

QString PropertyGrid::propertyFullName(int index) const {
  return rows_.at(size_t(index)).path.join(QLatin1Char('.'));
}

EditorKind PropertyGrid::propertyKind(int index) const { return rows_.at(size_t(index)).kind; }

QString PropertyGrid::readText(QObject *instance, const Row &row) const {
  // An event row shows the routine bound to it, or nothing when there is no engine.
  if (row.kind == EditorKind::Event)
    return scripter_ ? scripter_->eventRoutine(instance, row.path.first()) : QString();
  QObject *holder = holderOf(instance, row.path);
  if (!holder)
    return {};
  const QString &leaf = row.path.last();
  const QMetaProperty p = declared(holder, leaf);
  if (!p.isValid()) {
    if (leaf == kFont)
      return fontText(static_cast<QWidget *>(holder)->font());
    // Undeclared names go through the script host. A Colour comes back there as a packed integer,
    // and a Strings value may be an object whose Text property holds the lines.
    script::host::MemberCache cache;
    const script::Value v = script::host::get(holder, leaf, cache);
    switch (row.kind) {
    case EditorKind::Bool:
      return boolText(v.toBool());
    case EditorKind::Colour:
      return colourText(fromTColor(v.toInt()));
    case EditorKind::Strings:
      return v.isObject() && v.toObject()
                 ? stringsText(linesOf(v.toObject()->property("Text").toString()))
                 : v.toString();
    default:
      return v.toString();
    }
  }
  const QVariant v = p.read(holder);
  switch (row.kind) {
  case EditorKind::Bool:
    return boolText(v.toBool());
  case EditorKind::Enum: {
    const QMetaEnum e = p.enumerator();
    const char *key = e.valueToKey(v.toInt());
    // A value with no key is shown as its number.
    return key ? QString::fromLatin1(key) : QString::number(v.toInt());
  }
  case EditorKind::Set:
    return setText(p.enumerator(), v.toInt());
  case EditorKind::Colour:
    return colourText(v.value<QColor>());
  case EditorKind::Font:
    return fontText(v.value<QFont>());
  case EditorKind::Strings:
    return stringsText(v.toStringList());
  case EditorKind::Float:
    return vcl::FloatToStr(v.toDouble());
  case EditorKind::Reference: {
    QObject *o = v.value<QObject *>();
    return o ? o->objectName() : QString();
  }
  case EditorKind::SubObject: {
    QObject *o = v.value<QObject *>();
    return o ? QLatin1Char('(') + vcl::ClassNameOf(o) + QLatin1Char(')') : QString();
  }
  default:
    return v.toString();
  }
}

QString PropertyGrid::valueText(int index) const {
  // For several instances, any difference gives empty text. Left 8 on one control and 16 on
  // another shows "", which the editors display as blank.
  const Row &row = rows_.at(size_t(index));
  const QList<QObject *> all = instances();
  if (all.isEmpty())
    return {};
  const QString first = readText(all.first(), row);
  for (QObject *o : all)
    if (readText(o, row) != first)
      return {};
  return first;
}

void PropertyGrid::checkName(QObject *instance, const QString &name) const {
  // Checks the name's syntax first, then its uniqueness among the owner's components. Keeping an
  // instance's own name passes.
  vcl::CheckComponentName(name);
  QObject *other = owner_ ? vcl::FindComponent(owner_, name) : nullptr;
  if (other && other != instance)
    throw vcl::Exception(QStringLiteral("%1 adında bir bileşen zaten var").arg(name));
}

void PropertyGrid::writeText(QObject *instance, const Row &row, const QString &text) {
  // Writes one instance. A path that no longer resolves is skipped without an error.
  QObject *holder = holderOf(instance, row.path);
  if (!holder)
    return;
  const QString &leaf = row.path.last();
  const QMetaProperty p = declared(holder, leaf);
  if (!p.isValid()) {
    // Font goes through setFont and keeps the widget's other font attributes.
    if (leaf == kFont) {
      auto *w = static_cast<QWidget *>(holder);
      w->setFont(fontFromText(text, w->font()));
      return;
    }
    script::Value v;
    switch (row.kind) {
    case EditorKind::Integer:
      v = script::Value(integerFromText(text));
      break;
    case EditorKind::Bool:
      v = script::Value(boolFromText(text));
      break;
    case EditorKind::Colour:
      v = script::Value(toTColor(colourFromText(text)));
      break;
    default:
      // Name is trimmed and checked before the host sets it; other text is passed on untrimmed.
      if (leaf == QLatin1String("Name"))
        checkName(instance, text.trimmed());
      v = script::Value(leaf == QLatin1String("Name") ? text.trimmed() : text);
    }
    script::host::MemberCache cache;
    script::host::set(holder, leaf, v, cache);
    return;
  }
  QVariant v;
  switch (row.kind) {
  case EditorKind::Integer:
    v = QVariant::fromValue(integerFromText(text));
    break;
  case EditorKind::Float:
    v = vcl::StrToFloat(text);
    break;
  case EditorKind::Bool:
    v = boolFromText(text);
    break;
  case EditorKind::Enum:
    v = keyValue(p.enumerator(), text);
    break;
  case EditorKind::Set:
    v = setFromText(p.enumerator(), text);
    break;
  case EditorKind::Colour:
    v = colourFromText(text);
    break;
  case EditorKind::Font:
    v = fontFromText(text, p.read(holder).value<QFont>());
    break;
  case EditorKind::Strings:
    v = linesOf(text);
    break;
  case EditorKind::Reference: {
    QObject *target = nullptr;
    // Empty text clears the reference to null; any other text must name a component of the owner
    // or it throws.
    if (!text.trimmed().isEmpty()) {
      target = owner_ ? vcl::FindComponent(owner_, text.trimmed()) : nullptr;
      if (!target)
        invalidValue(text);
    }
    v = QVariant::fromValue(target);
    break;
  }
  case EditorKind::Text:
    v = text;
    break;
  // Covers ReadOnly, SubObject and Event; setValue sends events to bindEvent instead.
  default:
    throw vcl::Exception(QStringLiteral("Property '%1' is read-only").arg(leaf));
  }
  // The parsed value still has to convert to the property's own type: the qint64 12 from "12"
  // becomes an int. A failed conversion or a refused write throws with the original text.
  if (!v.convert(p.metaType()) || !p.write(holder, v))
    invalidValue(text);
}

QObject *PropertyGrid::objectValue(int index) const {
  const Row &row = rows_.at(size_t(index));
  // Reads through the first instance only.
  QObject *holder = instance() ? holderOf(instance(), row.path) : nullptr;
  if (!holder)
    return nullptr;
  const QMetaProperty p = declared(holder, row.path.last());
  return p.isValid() ? p.read(holder).value<QObject *>() : nullptr;
}

void PropertyGrid::setObjectValue(int index, QObject *value) {
  const Row &row = rows_.at(size_t(index));
  // Writes to every instance; holders whose property is not a QObject pointer are skipped without
  // error.
  for (QObject *o : instances())
    if (QObject *holder = holderOf(o, row.path)) {
      const QMetaProperty p = declared(holder, row.path.last());
      if (p.isValid() && (p.metaType().flags() & QMetaType::PointerToQObject))
        p.write(holder, QVariant::fromValue(value));
    }
}

QStringList PropertyGrid::valuesList(int index) const {
  const Row &row = rows_.at(size_t(index));
  QStringList values;
  switch (row.kind) {
  case EditorKind::Bool:
    values = {boolText(false), boolText(true)};
    break;
  case EditorKind::Enum:
  case EditorKind::Set:
    values = row.enumKeys;
    break;
  case EditorKind::Colour:
    values = colourNames();
    break;
  case EditorKind::Event:
    if (scripter_)
      values = scripter_->routineNames();
    break;
  case EditorKind::Reference: {
    // Offers named components of the owner whose class inherits the property's class, or any class
    // when that class is unknown. They must also match it on widget versus non-widget, and the
    // instance itself is left out.
    QObject *holder = instance() ? holderOf(instance(), row.path) : nullptr;
    const QMetaProperty p = holder ? declared(holder, row.path.last()) : QMetaProperty();
    const QMetaObject *type = p.isValid() ? p.metaType().metaObject() : nullptr;
    const bool widgets = type && type->inherits(&QWidget::staticMetaObject);
    if (owner_)
      for (QObject *c : owner_->findChildren<QObject *>())
        if (!c->objectName().isEmpty() && c->isWidgetType() == widgets && c != instance() &&
            (!type || c->metaObject()->inherits(type)))
          values << c->objectName();
    break;
  }
  default:
    break;
  }
  // The hook may add, remove or reorder the choices.
  if (onGetValuesList)
    onGetValuesList(index, values);
  return values;
}

ButtonType PropertyGrid::buttonType(int index) const {
  ButtonType type = ButtonType::None;
  switch (rows_.at(size_t(index)).kind) {
  case EditorKind::Bool:
  case EditorKind::Enum:
  case EditorKind::Colour:
  case EditorKind::Reference:
  case EditorKind::Event:
    type = ButtonType::DropDown;
    break;
  case EditorKind::Set:
  case EditorKind::Font:
  case EditorKind::Strings:
    type = ButtonType::Ellipsis;
    break;
  default:
    break;
  }
  // The hook may override the button chosen here, and makeEditor then builds the editor for the
  // new button.
  if (onGetButtonType)
    onGetButtonType(index, type);
  return type;
}

void PropertyGrid::setValue(int index, const QString &text) {
  if (index < 0 || index >= propertyCount())
    throw vcl::Exception(QStringLiteral("No property at index %1").arg(index));
  // onSetValue may rewrite the text before it is applied.
  QString value = text;
  if (onSetValue)
    onSetValue(index, value);
  // A copy, so the row stays usable even if a hook or a write rebuilds rows_.
  const Row row = rows_[size_t(index)];
  const QList<QObject *> all = instances();
  if (row.kind == EditorKind::Event)
    bindEvent(row, value.trimmed());
  else
    for (QObject *o : all)
      writeText(o, row, value);
  if (onChanged)
    for (QObject *o : all)
      onChanged(o);
  refreshValues();
  if (onUpdate)
    onUpdate();
}

// ---- Events page -----------------------------------------------------------------

void PropertyGrid::bindEvent(const Row &row, const QString &routine) {
  // An empty routine name unbinds the event from every instance.
  if (!scripter_)
    throw vcl::Exception(QStringLiteral("The form has no script engine"));
  const QString &event = row.path.first();
  if (routine.isEmpty()) {
    for (QObject *o : instances())
      scripter_->unbindEvent(o, event);
    return;
  }
  if (!vcl::IsValidComponentName(routine))
    throw vcl::Exception(QStringLiteral("'%1' is not a valid identifier").arg(routine));
  // The routine is declared when the engine lacks it, and also when the editor holds text the
  // engine has not yet taken, so that text is compiled first.
  if (!scripter_->hasRoutine(routine) || (editor_.text && editor_.text() != scripter_->source()))
    declareRoutine(routine);
  for (QObject *o : instances())
    scripter_->bindEvent(o, event, routine);
  // The dispatcher is installed on the engine's scope object after binding.
  if (QObject *scope = scripter_->scopeObject())
    scripter_->installDispatcher(scope);
}

// The editor's text becomes the engine's source (when it compiles; otherwise
// the engine keeps its source and bindings and the error goes on), then the
// routine is declared there and the text goes back into the editor.
void PropertyGrid::declareRoutine(const QString &name) {
  // Without an editor getter, the engine's own source is used. Recompiling happens only when that
  // text differs or is not compiled yet.
  const QString text = editor_.text ? editor_.text() : scripter_->source();
  if (text != scripter_->source() || !scripter_->isCompiled()) {
    const QString old = scripter_->source();
    const QList<script::ScriptEngine::Binding> kept = scripter_->bindings();
    try {
      scripter_->setSource(text);
      scripter_->compile();
    } catch (...) {
      // The old source is compiled again only when it is not blank, and the saved bindings are
      // bound again. Errors during this recovery are swallowed so that the original error is
      // rethrown.
      scripter_->setSource(old);
      vcl::guarded([&] {
        if (!old.trimmed().isEmpty())
          scripter_->compile();
        for (const auto &b : kept)
          scripter_->bindEvent(b.component, b.event, b.routine);
      });
      throw;
    }
  }
  // The returned line lets the editor scroll to the new routine after receiving the updated
  // source.
  const int line = scripter_->declareRoutine(name);
  if (editor_.setText)
    editor_.setText(scripter_->source());
  if (editor_.showLine)
    editor_.showLine(line);
}

void PropertyGrid::createEventRoutine(int index) {
  const Row &row = rows_.at(size_t(index));
  QObject *o = instance();
  if (row.kind != EditorKind::Event || !o)
    return;
  if (o->objectName().isEmpty())
    throw vcl::Exception(QStringLiteral("The component has no name"));
  QString event = row.path.first();
  // Button1 with OnClick proposes "Button1Click". A routine already bound is kept and bound again.
  // Only the first instance's name is used.
  if (event.startsWith(QLatin1String("On"), Qt::CaseInsensitive))
    event = event.mid(2);
  const QString current = valueText(index);
  setValue(index, current.isEmpty() ? o->objectName() + event : current);
}

// ---- Editors -----------------------------------------------------------------

QWidget *PropertyGrid::editorWidget(int index) const { return rows_.at(size_t(index)).editor; }

void PropertyGrid::applyFromEditor(int index, const QString &text) {
  // An index that is too large is ignored. When setValue fails, guarded reports the error and
  // refreshValues puts the real values back in the editors.
  if (index >= propertyCount())
    return;
  if (!vcl::guarded([&] { setValue(index, text); }))
    refreshValues();
}

void PropertyGrid::makeEditor(int index) {
  Row &row = rows_[size_t(index)];
  // A drop-down editor is built only where this button, after the hook, is DropDown.
  const ButtonType button = buttonType(index);
  QWidget *editor = nullptr;
  // Each editor applies only while it is still its row's editor.
  auto apply = [this, index](QWidget *from, const QString &text) {
    // After a rebuild, an index can belong to a new row with a new editor. A late signal from an
    // old editor then fails this check and is dropped.
    if (index < propertyCount() && rows_[size_t(index)].editor == from)
      applyFromEditor(index, text);
  };
  switch (row.kind) {
  case EditorKind::ReadOnly:
  case EditorKind::SubObject: {
    // Read-only values and sub-objects are shown as text only; a sub-object shows "(ClassName)".
    auto *label = new QLabel(tree_);
    row.show = [label](const QString &t) { label->setText(t); };
    editor = label;
    break;
  }
  case EditorKind::Set:
  case EditorKind::Font:
  case EditorKind::Strings: {
    auto *b = new QToolButton(tree_);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const EditorKind kind = row.kind;
    row.show = [b, kind](const QString &t) {
      // A string list shows the fixed "(TStrings)" instead of its lines, which are edited in
      // editLines.
      b->setText(kind == EditorKind::Strings ? QStringLiteral("(TStrings)") : t);
    };
    if (kind == EditorKind::Set) {
      b->setPopupMode(QToolButton::InstantPopup);
      auto *menu = new QMenu(b);
      for (const QString &key : row.enumKeys) {
        QAction *a = menu->addAction(key);
        a->setCheckable(true);
      }
      // The check marks are reread from the current value each time the menu opens. A mixed value
      // across instances parses to no keys, so nothing is checked.
      connect(menu, &QMenu::aboutToShow, b, [this, index, menu] {
        const QString v = valueText(index);
        for (QAction *a : menu->actions())
          a->setChecked(setKeys(v).contains(a->text(), Qt::CaseInsensitive));
      });
      connect(menu, &QMenu::triggered, b, [apply, b, menu](QAction *) {
        QStringList on;
        for (QAction *a : menu->actions())
          if (a->isChecked())
            on << a->text();
        // Each toggle applies the whole set of checked keys, for example "[A,B]".
        apply(b, QLatin1Char('[') + on.join(QLatin1Char(',')) + QLatin1Char(']'));
      });
      b->setMenu(menu);
    } else {
      connect(b, &QToolButton::clicked, b, [this, apply, b, index, kind] {
        QString text = valueText(index);
        if (kind == EditorKind::Strings) {
          if (editLines(this, propertyName(index), text))
            apply(b, text);
          return;
        }
        bool ok = false;
        // The dialog starts from the current text, with the grid's font as the base for anything
        // the text lacks.
        const QFont font = QFontDialog::getFont(&ok, fontFromText(text, this->font()), this);
        if (ok)
          apply(b, fontText(font));
      });
    }
    editor = b;
    break;
  }
  default: {
    if (button == ButtonType::DropDown) {
      auto *combo = new ListCombo([this, index] { return valuesList(index); }, tree_);
      // Bool and Enum only allow picking from the list; the other drop-downs also accept typed
      // text.
      const bool typed = row.kind != EditorKind::Bool && row.kind != EditorKind::Enum;
      combo->setEditable(typed);
      row.show = [combo](const QString &t) {
        const bool was = combo->blockSignals(true);
        // A value that is not in the list, such as a blank mixed value, is added so that it can be
        // shown.
        if (combo->findText(t) < 0)
          combo->addItem(t);
        combo->setCurrentIndex(combo->findText(t));
        if (combo->isEditable())
          combo->setEditText(t);
        combo->blockSignals(was);
      };
      connect(combo, &QComboBox::textActivated, combo,
              [apply, combo](const QString &t) { apply(combo, t); });
      if (typed)
        connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [this, apply, combo, index] {
          // Applies only when the text differs from the current value, so focus loss alone writes
          // nothing.
          if (index < propertyCount() && combo->currentText() != valueText(index))
            apply(combo, combo->currentText());
        });
      editor = combo;
    } else {
      auto *edit = new QLineEdit(tree_);
      edit->setFrame(false);
      row.show = [edit](const QString &t) {
        const bool was = edit->blockSignals(true);
        edit->setText(t);
        // The cursor goes to the start so that a long value shows its beginning.
        edit->setCursorPosition(0);
        edit->blockSignals(was);
      };
      connect(edit, &QLineEdit::editingFinished, edit, [this, apply, edit, index] {
        if (index < propertyCount() && edit->text() != valueText(index))
          apply(edit, edit->text());
      });
      editor = edit;
    }
  }
  }
  row.editor = editor;
  tree_->setItemWidget(row.item, 1, editor);
}

void PropertyGrid::refreshValues() {
  // Called after every setValue, so all rows, not just the edited one, show their values after
  // hooks and writes.
  for (int i = 0; i < propertyCount(); ++i)
    if (rows_[size_t(i)].show)
      rows_[size_t(i)].show(valueText(i));
}

} // namespace designer
