/*
 * Carries script member access on a QObject (get, set, call, has) over to Qt's meta-object system.
 * The Qt parts it uses are declared properties, methods, dynamic properties and named child
 * components, plus a table of Delphi-style names (Caption, Text, Items, Left ...) that Qt spells
 * differently. resolve decides what a name means and caches class-wide answers in the caller's
 * MemberCache, keyed by meta-object and argument count, so a repeated access skips the look-ups.
 * Script values become Qt arguments through convertTo, and results come back through
 * Value::fromVariant. members and publishedProperties list names for the editor.
 */
#include "platform/script/host.h"

#include "platform/script/runtime.h"
#include "platform/script/stringsadapter.h"
#include "platform/vcl/component.h"
#include "platform/vcl/events.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace script::host {

namespace {

// What resolve reports. Only Property, Method, Virtual and a None for a name that exists only with
// other argument counts are stored in the cache; Dynamic, Child and a plain None leave it cleared.
enum Kind { None, Property, Method, Virtual, Dynamic, Child };

// ---- The script vocabulary that Qt spells differently --------------------

QWidget *widget(QObject *o) { return o->isWidgetType() ? static_cast<QWidget *>(o) : nullptr; }

// Exact-case look-up only, so callers pass names as Qt spells them (from firstProperty or a fixed
// literal); -1 when absent.
int propertyIndex(QObject *o, const char *name) { return o->metaObject()->indexOfProperty(name); }

int findProperty(const QMetaObject *mo, const QString &name);

// The first of the Qt properties the object has (case ignored), as Qt spells it.
const char *firstProperty(QObject *o, std::initializer_list<const char *> names) {
  // The list order is the priority. A QGroupBox has no "text" but has "title", so its Caption
  // reads title. The returned pointer is the meta-object's own property name, not a copy.
  const QMetaObject *mo = o->metaObject();
  for (const char *n : names)
    if (const int i = findProperty(mo, QLatin1String(n)); i >= 0)
      return mo->property(i).name();
  return nullptr;
}

const char *captionProperty(QObject *o) {
  // A top-level widget's caption is its title even when its class also has a text property.
  if (QWidget *w = widget(o); w && w->isWindow())
    return "windowTitle";
  return firstProperty(o, {"text", "title", "windowTitle"});
}

const char *textProperty(QObject *o) {
  return firstProperty(o, {"text", "plainText", "currentText", "title", "windowTitle"});
}

// Delphi colours are 0x00BBGGRR.
std::int64_t toTColor(const QColor &c) {
  // Alpha is dropped. Red 0x12, green 0x34, blue 0x56 gives 0x563412.
  return static_cast<std::int64_t>(c.red()) | (static_cast<std::int64_t>(c.green()) << 8) |
         (static_cast<std::int64_t>(c.blue()) << 16);
}
// Only the low three bytes are read, so 0x563412 gives back red 0x12, green 0x34, blue 0x56 and
// higher bits are ignored.
QColor fromTColor(std::int64_t v) {
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

// Objects that are neither a combo box nor a list widget give an empty list.
QStringList itemTexts(QObject *o) {
  QStringList out;
  if (auto *cb = qobject_cast<QComboBox *>(o))
    for (int i = 0; i < cb->count(); ++i)
      out << cb->itemText(i);
  else if (auto *lw = qobject_cast<QListWidget *>(o))
    for (int i = 0; i < lw->count(); ++i)
      out << lw->item(i)->text();
  return out;
}

// Replaces every item; other object types are left untouched.
void setItemTexts(QObject *o, const QStringList &items) {
  if (auto *cb = qobject_cast<QComboBox *>(o)) {
    cb->clear();
    cb->addItems(items);
  } else if (auto *lw = qobject_cast<QListWidget *>(o)) {
    lw->clear();
    lw->addItems(items);
  }
}

// An array gives one line per element. Text is split on LF with one trailing CR stripped per line
// and a final empty line dropped, so "a\r\nb\r\n" gives ["a", "b"].
QStringList toStringList(const Value &v) {
  QStringList out;
  if (v.isArray()) {
    for (const Value &e : v.rawArray()->items)
      out << e.toString();
  } else {
    out = v.toString().split(QLatin1Char('\n'));
    for (QString &s : out)
      if (s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    if (!out.isEmpty() && out.last().isEmpty())
      out.removeLast();
  }
  return out;
}

// A null name (no matching Qt property) reads as an empty Value, whereas writeProperty fails for
// it.
Value readProperty(QObject *o, const char *name) {
  if (!name)
    return {};
  return Value::fromVariant(o->property(name));
}

QVariant convertTo(const Value &v, QMetaType target);

void writeProperty(QObject *o, const char *name, const Value &v, const QString &scriptName) {
  // Both a missing property and a refused write give the same error, named with the script's
  // spelling rather than Qt's.
  const int idx = name ? propertyIndex(o, name) : -1;
  if (idx < 0)
    detail::fail(QStringLiteral("Property '%1' cannot be set").arg(scriptName));
  const QMetaProperty p = o->metaObject()->property(idx);
  if (!p.write(o, convertTo(v, p.metaType())))
    detail::fail(QStringLiteral("Property '%1' cannot be set").arg(scriptName));
}

// The adapter reads and writes through these callbacks, so edits made through it act on the
// widget's items. The lambdas hold o as a raw pointer.
StringsAdapter *itemsAdapter(QObject *o) {
  return StringsAdapter::of(
      o, QStringLiteral("Items"), [o] { return itemTexts(o); },
      [o](const QStringList &l) { setItemTexts(o, l); });
}

// An empty editor splits into one empty string; that is turned into no lines at all.
QStringList lines(QObject *o) {
  QStringList out;
  if (auto *pe = qobject_cast<QPlainTextEdit *>(o))
    out = pe->toPlainText().split(QLatin1Char('\n'));
  else if (auto *te = qobject_cast<QTextEdit *>(o))
    out = te->toPlainText().split(QLatin1Char('\n'));
  if (out.size() == 1 && out.first().isEmpty())
    out.clear();
  return out;
}

// Lines are joined with LF only; objects other than the two text edits are ignored.
void setLines(QObject *o, const QStringList &l) {
  if (auto *pe = qobject_cast<QPlainTextEdit *>(o))
    pe->setPlainText(l.join(QLatin1Char('\n')));
  else if (auto *te = qobject_cast<QTextEdit *>(o))
    te->setPlainText(l.join(QLatin1Char('\n')));
}

StringsAdapter *linesAdapter(QObject *o) {
  return StringsAdapter::of(
      o, QStringLiteral("Lines"), [o] { return lines(o); },
      [o](const QStringList &l) { setLines(o, l); });
}

// One vocabulary name. applies limits it to suitable objects, and get and set do the translation
// to Qt.
struct VirtualProperty {
  const char *name;
  bool (*applies)(QObject *);
  Value (*get)(QObject *);
  void (*set)(QObject *, const Value &);
};

bool isWidget(QObject *o) { return o->isWidgetType(); }
bool isWidgetOrAction(QObject *o) { return o->isWidgetType() || qobject_cast<QAction *>(o); }
bool isAny(QObject *) { return true; }
bool isTextEdit(QObject *o) {
  return qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o);
}
bool hasItems(QObject *o) { return qobject_cast<QComboBox *>(o) || qobject_cast<QListWidget *>(o); }
// currentIndex covers combo boxes, currentRow list widgets.
bool hasIndex(QObject *o) { return firstProperty(o, {"currentIndex", "currentRow"}) != nullptr; }

// findVirtual takes the first entry whose name matches and whose applies accepts the object, so
// order decides between entries.
const VirtualProperty virtualProperties[] = {
    {"Caption", isWidgetOrAction, [](QObject *o) { return readProperty(o, captionProperty(o)); },
     [](QObject *o, const Value &v) {
       writeProperty(o, captionProperty(o), v, QStringLiteral("Caption"));
     }},
    {"Text", isWidgetOrAction, [](QObject *o) { return readProperty(o, textProperty(o)); },
     [](QObject *o, const Value &v) {
       writeProperty(o, textProperty(o), v, QStringLiteral("Text"));
     }},
    {"Hint", isWidgetOrAction, [](QObject *o) { return readProperty(o, "toolTip"); },
     [](QObject *o, const Value &v) { writeProperty(o, "toolTip", v, QStringLiteral("Hint")); }},
    {"ItemIndex", hasIndex,
     [](QObject *o) {
       return readProperty(o, firstProperty(o, {"currentIndex", "currentRow"}));
     },
     [](QObject *o, const Value &v) {
       writeProperty(o, firstProperty(o, {"currentIndex", "currentRow"}), v,
                     QStringLiteral("ItemIndex"));
     }},
    {"Name", isAny, [](QObject *o) { return Value(o->objectName()); },
     [](QObject *o, const Value &v) { o->setObjectName(v.toString()); }},
    {"Tag", isAny,
     [](QObject *o) {
       // A declared tag property is used when there is one. Otherwise the dynamic property "Tag"
       // is read, and an object without it reads as 0. The setter creates that dynamic property as
       // a qlonglong.
       const char *p = firstProperty(o, {"tag", "Tag"});
       const QVariant v = p ? o->property(p) : o->property("Tag");
       return v.isValid() ? Value::fromVariant(v) : Value(0);
     },
     [](QObject *o, const Value &v) {
       if (const char *p = firstProperty(o, {"tag", "Tag"}))
         writeProperty(o, p, v, QStringLiteral("Tag"));
       else
         o->setProperty("Tag", QVariant::fromValue<qlonglong>(v.toInt()));
     }},
    // Delphi's Visible and Enabled are the control's own flags, not whether it
    // shows or takes input now (a parent may hide or disable it).
    {"Visible", isWidget, [](QObject *o) { return Value(!widget(o)->isHidden()); },
     [](QObject *o, const Value &v) { widget(o)->setVisible(v.toBool()); }},
    {"Enabled", isWidget,
     [](QObject *o) { return Value(!widget(o)->testAttribute(Qt::WA_ForceDisabled)); },
     [](QObject *o, const Value &v) { widget(o)->setEnabled(v.toBool()); }},
    {"Left", isWidget, [](QObject *o) { return Value(widget(o)->x()); },
     [](QObject *o, const Value &v) {
       QWidget *w = widget(o);
       // move keeps the other coordinate, so setting Left does not change Top.
       w->move(static_cast<int>(v.toInt()), w->y());
     }},
    {"Top", isWidget, [](QObject *o) { return Value(widget(o)->y()); },
     [](QObject *o, const Value &v) {
       QWidget *w = widget(o);
       w->move(w->x(), static_cast<int>(v.toInt()));
     }},
    {"Width", isWidget, [](QObject *o) { return Value(widget(o)->width()); },
     [](QObject *o, const Value &v) {
       QWidget *w = widget(o);
       w->resize(static_cast<int>(v.toInt()), w->height());
     }},
    {"Height", isWidget, [](QObject *o) { return Value(widget(o)->height()); },
     [](QObject *o, const Value &v) {
       QWidget *w = widget(o);
       w->resize(w->width(), static_cast<int>(v.toInt()));
     }},
    {"Color", isWidget,
     [](QObject *o) {
       QWidget *w = widget(o);
       // Reads the palette colour of the widget's background role as a TColor.
       return Value(toTColor(w->palette().color(w->backgroundRole())));
     },
     [](QObject *o, const Value &v) {
       QWidget *w = widget(o);
       QPalette pal = w->palette();
       pal.setColor(w->backgroundRole(), fromTColor(v.toInt()));
       w->setPalette(pal);
       // Without auto-fill many child widgets leave their background unpainted, and the new
       // palette colour would not show.
       w->setAutoFillBackground(true);
     }},
    {"Items", hasItems, [](QObject *o) { return Value(itemsAdapter(o)); },
     [](QObject *o, const Value &v) { setItemTexts(o, toStringList(v)); }},
    {"Lines", isTextEdit, [](QObject *o) { return Value(linesAdapter(o)); },
     [](QObject *o, const Value &v) { setLines(o, toStringList(v)); }},
};

// Case-insensitive linear scan; -1 also when the name exists but does not apply, e.g. Caption on a
// plain QObject.
int findVirtual(QObject *o, const QString &name) {
  for (std::size_t i = 0; i < std::size(virtualProperties); ++i)
    if (name.compare(QLatin1String(virtualProperties[i].name), Qt::CaseInsensitive) == 0 &&
        virtualProperties[i].applies(o))
      return static_cast<int>(i);
  return -1;
}

// ---- Meta-object look-ups ------------------------------------------------

int findProperty(const QMetaObject *mo, const QString &name) {
  // Exact spelling first through Qt's index. Then a case-insensitive scan over all properties,
  // inherited ones included, where the lowest index wins.
  const QByteArray exact = name.toLatin1();
  const int direct = mo->indexOfProperty(exact.constData());
  if (direct >= 0)
    return direct;
  for (int i = 0; i < mo->propertyCount(); ++i)
    if (name.compare(QLatin1String(mo->property(i).name()), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// The method of that name taking argc arguments; -2 when the name exists with
// other counts only.
int findMethod(const QMetaObject *mo, const QString &name, int argc) {
  // Overloads are told apart by argument count only, never by types. With Add(a) and Add(a, b)
  // declared, argc 3 gives -2.
  bool named = false;
  // QObject's own methods (deleteLater, destroyed) are not offered to scripts.
  const int first = QObject::staticMetaObject.methodCount();
  // Scanning from the most derived method down lets a subclass's method hide a base method with
  // the same name and count.
  for (int i = mo->methodCount() - 1; i >= first; --i) {
    const QMetaMethod m = mo->method(i);
    if (m.methodType() == QMetaMethod::Constructor)
      continue;
    if (name.compare(QLatin1String(m.name()), Qt::CaseInsensitive) != 0)
      continue;
    named = true;
    if (m.parameterCount() == argc)
      return i;
  }
  return named ? -2 : -1;
}

// Returns the name as stored on the object, or an empty array when none matches.
QByteArray findDynamic(QObject *o, const QString &name) {
  for (const QByteArray &n : o->dynamicPropertyNames())
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
      return n;
  return {};
}

QVariant convertTo(const Value &v, QMetaType target) {
  // A QVariant parameter takes the script value without conversion.
  if (target.id() == QMetaType::QVariant)
    return v.toVariant();
  // The object's class must inherit the target class; nil passes as a null pointer.
  if (target.flags() & QMetaType::PointerToQObject) {
    QObject *obj = v.toObject();
    if (obj && target.metaObject() && !obj->metaObject()->inherits(target.metaObject()))
      detail::fail(QStringLiteral("Incompatible types: %1 is not a %2")
                       .arg(QLatin1String(obj->metaObject()->className()),
                            QLatin1String(target.metaObject()->className())));
    return QVariant(target, &obj);
  }
  // Enumerations are given the plain integer in an int QVariant, not the enum type.
  if (target.flags() & QMetaType::IsEnumeration) {
    QVariant r = QVariant::fromValue(static_cast<int>(v.toInt()));
    return r;
  }
  // Unlike toStringList, CRs are kept here and a trailing empty line remains.
  if (target.id() == QMetaType::QStringList) {
    QStringList list;
    if (v.isArray())
      for (const Value &e : v.rawArray()->items)
        list << e.toString();
    else
      list = v.toString().split(QLatin1Char('\n'));
    return list;
  }
  if (target.id() == QMetaType::QString)
    return v.toString();
  if (target.id() == QMetaType::Bool)
    return v.toBool();
  // Goes through the script float and then converts to float when the target is one.
  if (target.id() == QMetaType::Double || target.id() == QMetaType::Float) {
    QVariant r(v.toFloat());
    r.convert(target);
    return r;
  }
  QVariant r = v.toVariant();
  // nil yields a default value of the target type, e.g. 0 for an int.
  if (v.isNil())
    return QVariant(target);
  // Strings bound for integer targets use the script's own toInt rules instead of QVariant's
  // string conversion.
  if (v.isString() && (target.id() == QMetaType::Int || target.id() == QMetaType::LongLong ||
                       target.id() == QMetaType::UInt || target.id() == QMetaType::Short))
    r = QVariant::fromValue<qlonglong>(v.toInt());
  // Any other mismatch is left to QVariant::convert; a failed conversion is an "Incompatible
  // types" error.
  if (r.metaType() != target && !r.convert(target))
    detail::fail(QStringLiteral("Incompatible types: %1 and %2")
                     .arg(v.typeName(), QLatin1String(target.name())));
  return r;
}

// QMetaMethod::invoke takes at most ten generic arguments. store keeps the converted values alive
// until the call. A var argument is dereferenced and passed as a copy, so the method's changes do
// not reach the script variable.
Value invoke(QObject *o, const QMetaMethod &m, const Value *args, int argc) {
  if (argc > 10)
    detail::fail(QStringLiteral("Too many arguments"));
  QVariant store[10];
  QGenericArgument ga[10];
  for (int i = 0; i < argc; ++i) {
    const QMetaType pt = m.parameterMetaType(i);
    const Value &a = args[i].type() == Type::Ref ? *args[i].rawRef() : args[i];
    if (pt.id() == QMetaType::QVariant) {
      store[i] = a.toVariant();
      ga[i] = QGenericArgument("QVariant", &store[i]);
    } else {
      store[i] = convertTo(a, pt);
      ga[i] = QGenericArgument(pt.name(), store[i].data());
    }
  }
  // A QVariant return is written into ret directly. Another non-void type gets a default value of
  // that type whose buffer receives the result. void leaves ret invalid, and that invalid QVariant
  // is what fromVariant converts.
  const QMetaType rt = m.returnMetaType();
  QVariant ret;
  QGenericReturnArgument gr;
  if (rt.id() == QMetaType::QVariant) {
    gr = QGenericReturnArgument("QVariant", &ret);
  } else if (rt.isValid() && rt.id() != QMetaType::Void) {
    ret = QVariant(rt);
    gr = QGenericReturnArgument(rt.name(), ret.data());
  }
  if (!m.invoke(o, Qt::DirectConnection, gr, ga[0], ga[1], ga[2], ga[3], ga[4], ga[5], ga[6], ga[7],
                ga[8], ga[9]))
    detail::fail(QStringLiteral("Method '%1' cannot be called").arg(QLatin1String(m.name())));
  return Value::fromVariant(ret);
}

[[noreturn]] void unknownMember(QObject *o, const QString &name) {
  // Names the object by its objectName, or by its class when it has none.
  const QString who =
      o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className()) : o->objectName();
  detail::fail(QStringLiteral("Unknown member '%1' of '%2'").arg(name, who));
}

// Finds what the name means on the object; fills the cache for class-wide
// meanings (properties, methods, vocabulary).
int resolve(QObject *o, const QString &name, int argc, MemberCache &cache) {
  // A hit needs the same meta-object and argc, so one cache serves every object of a class at a
  // call site. Visible matches QWidget's own visible property, whose index lies below QWidget's
  // count, so widgetBase holds and the vocabulary's Visible wins. A QLineEdit's text lies above it
  // and stays a Property.
  const QMetaObject *mo = o->metaObject();
  if (cache.mo == mo && cache.argc == argc)
    return cache.kind;
  // A property a class declares itself wins over the vocabulary; QWidget's
  // own (visible, enabled, width ...) give way to it.
  const int prop = findProperty(mo, name);
  const bool widgetBase =
      prop >= 0 && o->isWidgetType() && prop < QWidget::staticMetaObject.propertyCount();
  int idx = prop < 0 || widgetBase ? findVirtual(o, name) : -1;
  int kind = None;
  if (idx >= 0) {
    kind = Virtual;
  } else if ((idx = prop) >= 0) {
    kind = Property;
  } else if ((idx = findMethod(mo, name, argc < 0 ? 0 : argc)) >= 0) {
    kind = Method;
  } else if (idx == -2 && argc < 0) {
    kind = None;
  } else {
    // Dynamic properties and children depend on the object, not its class, so the cache is
    // emptied, including any remembered child.
    cache = {};
    if (!findDynamic(o, name).isEmpty())
      return Dynamic;
    if (vcl::FindComponent(o, name))
      return Child;
    return None;
  }
  cache.mo = mo;
  cache.kind = kind;
  cache.argc = argc;
  cache.index = idx;
  return kind;
}

} // namespace

// A "ClassName" property, declared or dynamic, is checked first, then the Qt class chain. Case is
// ignored, and null gives false.
bool inheritsClass(QObject *o, const QString &className) {
  if (!o)
    return false;
  if (o->property("ClassName").toString().compare(className, Qt::CaseInsensitive) == 0)
    return true;
  for (const QMetaObject *mo = o->metaObject(); mo; mo = mo->superClass())
    if (className.compare(QLatin1String(mo->className()), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

Value get(QObject *o, const QString &name, MemberCache &cache) {
  // Fast path: the cache still holds no meta-object only after a Dynamic, Child or unknown result.
  // It returns the child remembered for this owner while that child's name still matches.
  if (cache.child && cache.owner == o && cache.mo == nullptr &&
      cache.child->objectName().compare(name, Qt::CaseInsensitive) == 0)
    return Value(cache.child.data());
  switch (resolve(o, name, -1, cache)) {
  case Virtual:
    return virtualProperties[cache.index].get(o);
  case Property:
    return Value::fromVariant(o->metaObject()->property(cache.index).read(o));
  case Method:
    // A parameterless method read as a value is called.
    return invoke(o, o->metaObject()->method(cache.index), nullptr, 0);
  case Dynamic:
    return Value::fromVariant(o->property(findDynamic(o, name).constData()));
  case Child:
    // Remembered with its owner for the fast path above.
    cache.owner = o;
    cache.child = vcl::FindComponent(o, name);
    return Value(cache.child.data());
  default:
    unknownMember(o, name);
  }
}

Value call(QObject *o, const QString &name, const Value *args, int argc, MemberCache &cache) {
  // Only an exact argument-count match is called. Otherwise a name with other counts gives a count
  // error, and any other name gives an unknown-member error.
  if (resolve(o, name, argc, cache) == Method)
    return invoke(o, o->metaObject()->method(cache.index), args, argc);
  if (findMethod(o->metaObject(), name, argc) == -2)
    detail::fail(QStringLiteral("Wrong number of arguments for '%1'").arg(name));
  unknownMember(o, name);
}

void set(QObject *o, const QString &name, const Value &v, MemberCache &cache) {
  // Methods, children and unknown names all fail with "cannot be set".
  switch (resolve(o, name, -1, cache)) {
  case Virtual:
    virtualProperties[cache.index].set(o, v);
    return;
  case Property: {
    const QMetaProperty p = o->metaObject()->property(cache.index);
    // Read-only properties fail before any conversion is tried.
    if (!p.isWritable() || !p.write(o, convertTo(v, p.metaType())))
      detail::fail(QStringLiteral("Property '%1' cannot be set").arg(name));
    return;
  }
  case Dynamic:
    // Dynamic properties take the value as a QVariant, without converting to the existing type.
    o->setProperty(findDynamic(o, name).constData(), v.toVariant());
    return;
  default:
    detail::fail(QStringLiteral("Property '%1' cannot be set").arg(name));
  }
}

bool has(QObject *o, const QString &name) {
  // A fresh cache keeps this query from disturbing any call site's cache; a method known only with
  // arguments also counts.
  MemberCache c;
  return resolve(o, name, -1, c) != None || findMethod(o->metaObject(), name, 0) == -2;
}

namespace {

// The first meta-object of the chain that belongs to Qt itself.
const QMetaObject *qtBase(const QMetaObject *mo) {
  // Walks up the chain until a class name starts with 'Q'; null when none does.
  while (mo && !QByteArray(mo->className()).startsWith('Q'))
    mo = mo->superClass();
  return mo;
}

void sortUnique(QStringList &names) {
  // Sorts without regard to case. unique then keeps the first of each run of names that differ
  // only in case.
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const QString &a, const QString &b) {
                            return a.compare(b, Qt::CaseInsensitive) == 0;
                          }),
              names.end());
}

} // namespace

QStringList members(QObject *o) {
  if (!o)
    return {};
  QStringList names;
  const QMetaObject *mo = o->metaObject();
  // A widget's QWidget-level properties are left out, since the vocabulary names stand for them.
  const int widgetProps = o->isWidgetType() ? QWidget::staticMetaObject.propertyCount() : 0;
  for (int i = 0; i < mo->propertyCount(); ++i)
    if (i >= widgetProps)
      names << QLatin1String(mo->property(i).name());
  for (const VirtualProperty &v : virtualProperties)
    if (v.applies(o))
      names << QLatin1String(v.name);
  // Public non-signal methods declared past QObject, whatever their argument counts.
  for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
    const QMetaMethod m = mo->method(i);
    if (m.access() == QMetaMethod::Public && m.methodType() != QMetaMethod::Signal)
      names << QString::fromLatin1(m.name());
  }
  for (const QByteArray &dynamic : o->dynamicPropertyNames())
    names << QString::fromLatin1(dynamic);
  sortUnique(names);
  return names;
}

QStringList publishedProperties(QObject *o) {
  if (!o)
    return {};
  QStringList names;
  const QMetaObject *mo = o->metaObject();
  // Only properties declared below the first Qt class count, so a QLineEdit subclass lists its
  // added properties and not text.
  const QMetaObject *base = qtBase(mo);
  const int own = base ? base->propertyCount() : 0;
  for (int i = own; i < mo->propertyCount(); ++i)
    names << QLatin1String(mo->property(i).name());
  // A property of the class's own takes the place of the vocabulary name.
  // A caption or text that would only be the title of a window that is none
  // means nothing for a control.
  auto meaningful = [o](const VirtualProperty &v) {
    const QLatin1String name(v.name);
    const char *p = name == QLatin1String("Caption") ? captionProperty(o)
                    : name == QLatin1String("Text")  ? textProperty(o)
                                                     : "";
    return p && (qstrcmp(p, "windowTitle") != 0 || !widget(o) || widget(o)->isWindow());
  };
  for (const VirtualProperty &v : virtualProperties)
    if (v.applies(o) && findProperty(mo, QLatin1String(v.name)) < own && meaningful(v))
      names << QLatin1String(v.name);
  sortUnique(names);
  return names;
}

QStringList events(QObject *o) { return o ? vcl::eventsOf(o) : QStringList(); }

bool hasMethod(QObject *o, const QString &name, int argc) {
  // False when the name is also a vocabulary or declared property, since resolve would take those
  // before the method.
  return findVirtual(o, name) < 0 && findProperty(o->metaObject(), name) < 0 &&
         findMethod(o->metaObject(), name, argc) >= 0;
}

} // namespace script::host
