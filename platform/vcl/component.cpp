/*
 * Helpers for components as named QObjects: name checks, look-up by name in an owner's tree or
 * program-wide, class names, generated unique names and tab order. A class registry maps names,
 * case ignored, to factories and a design mark. Exceptions are shown as error messages, and
 * Application catches any exception that escapes event delivery and shows it in the same way.
 */
#include "platform/vcl/component.h"

#include "platform/vcl/appcomponent.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/prompts.h"

#include <QList>
#include <QMetaProperty>
#include <QRegularExpression>

#include <algorithm>
#include <ctime>

namespace vcl {

bool IsValidComponentName(const QString &name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return identifier.match(name).hasMatch();
}

void CheckComponentName(const QString &name) {
  if (!IsValidComponentName(name))
    throw Exception(QStringLiteral("'%1' geçerli bir bileşen adı değil").arg(name));
}

// Breadth-first over the whole tree under owner: every child is checked before any grandchild, so
// a direct child wins over a deeper object of the same name.
QObject *FindComponent(QObject *owner, const QString &name) {
  if (!owner || name.isEmpty())
    return nullptr;
  QList<QObject *> level = owner->children();
  while (!level.isEmpty()) {
    QList<QObject *> next;
    for (QObject *child : level) {
      if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return child;
      next.append(child->children());
    }
    level = std::move(next);
  }
  return nullptr;
}

QObject *FindApplicationComponent(const QString &name) {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || name.isEmpty())
    return nullptr;
  // Direct children of the application come first, so a data module shadows a window of the same
  // name.
  for (QObject *child : app->children())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return child;
  // (topLevelWidgets needs a QApplication, not only a core application)
  if (qobject_cast<QApplication *>(app))
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return w;
  return nullptr;
}

QString ClassNameOf(const QObject *object) {
  if (!object)
    return {};
  // A non-empty ClassName property overrides the meta-object name; otherwise the part after the
  // last colon is kept, so "vcl::Action" gives "Action".
  const QString given = object->property("ClassName").toString();
  if (!given.isEmpty())
    return given;
  const QString name = QString::fromLatin1(object->metaObject()->className());
  return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

bool HasPublishedProperty(const QObject *object, const QString &name) {
  if (!object || name.isEmpty())
    return false;
  const QMetaObject *mo = object->metaObject();
  // propertyCount() includes the properties of base classes, so inherited ones are found too.
  for (int i = 0; i < mo->propertyCount(); ++i)
    if (name.compare(QLatin1String(mo->property(i).name()), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

namespace {

// The class name without its first letter and the smallest number from 1 up
// to 32768 that taken() refuses.
QString firstFreeName(const QString &className, const std::function<bool(const QString &)> &taken) {
  // Example: class "TLabel" with Label1 and Label2 taken gives "Label3"; when all 32768 names are
  // taken the result is empty.
  const QString base = className.mid(1);
  for (int n = 1; n <= 32768; ++n) {
    const QString name = base + QString::number(n);
    if (!taken(name))
      return name;
  }
  return {};
}

} // namespace

QString UniqueComponentName(const QObject *owner, const QString &className) {
  // Only direct children are checked, so a name used deeper in the tree can be returned; a null
  // owner makes the base with 1 free.
  return firstFreeName(className, [owner](const QString &name) {
    if (owner)
      for (const QObject *child : owner->children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
          return true;
    return false;
  });
}

QString UniqueDescendantName(QObject *owner, const QString &className) {
  // The whole tree below owner is checked through FindComponent(); a null owner finds nothing, so
  // the first number is taken.
  return firstFreeName(
      className, [owner](const QString &name) { return FindComponent(owner, name) != nullptr; });
}

void SetTabOrder(QWidget *widget, int order) {
  if (!widget || !widget->parentWidget())
    return;
  widget->setProperty("TabOrder", order);
  // The siblings that were given an order, sorted by it (equal orders keep
  // their creation order).
  QList<QWidget *> ordered;
  // Only siblings that carry a TabOrder property take part, windows excluded; orders A=2, B=0,
  // C=2, created in that order, chain B, A, C.
  for (QObject *child : widget->parentWidget()->children())
    if (auto *w = qobject_cast<QWidget *>(child);
        w && !w->isWindow() && w->property("TabOrder").isValid())
      ordered.append(w);
  std::stable_sort(ordered.begin(), ordered.end(), [](QWidget *a, QWidget *b) {
    return a->property("TabOrder").toInt() < b->property("TabOrder").toInt();
  });
  for (qsizetype i = 1; i < ordered.size(); ++i)
    QWidget::setTabOrder(ordered.at(i - 1), ordered.at(i));
}

ClassRegistry &ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::registerClass(const QString &name, Factory factory) {
  const QString key = name.toCaseFolded();
  // For a new key value() gives a default Item with design false, so a re-registration keeps an
  // earlier design mark while replacing the factory and the stored spelling.
  const bool design = items_.value(key).design;
  items_.insert(key, Item{name, std::move(factory), design});
}

void ClassRegistry::markDesignClass(const QString &name) {
  const auto it = items_.find(name.toCaseFolded());
  // An unknown name is ignored, so a class has to be registered before it can be marked.
  if (it != items_.end())
    it->design = true;
}

bool ClassRegistry::isDesignClass(const QString &name) const {
  const auto it = items_.constFind(name.toCaseFolded());
  return it != items_.constEnd() && it->design;
}

bool ClassRegistry::contains(const QString &name) const {
  return items_.contains(name.toCaseFolded());
}

QObject *ClassRegistry::create(const QString &name, QObject *parent) const {
  const auto it = items_.constFind(name.toCaseFolded());
  // nullptr when the name is unknown or was registered without a factory.
  if (it == items_.constEnd() || !it->factory)
    return nullptr;
  return it->factory(parent);
}

QStringList ClassRegistry::names() const {
  QStringList out;
  for (const Item &item : items_)
    out.append(item.name);
  return out;
}

void showException(const std::exception &e) {
  // EAbort is silent: nothing is shown.
  if (dynamic_cast<const EAbort *>(&e))
    return;
  PromptRequest request;
  request.kind = PromptKind::Message;
  request.type = MessageType::Error;
  request.buttons = mbOK;
  request.title = applicationTitle();
  request.text = exceptionMessage(e);
  prompt(request);
}

void showCurrentException() {
  try {
    // Rethrows the exception being handled, so this may only be called inside a catch block;
    // anything not derived from std::exception is shown with a fixed message.
    throw;
  } catch (const std::exception &e) {
    showException(e);
  } catch (...) {
    showException(Exception(QStringLiteral("Unknown error")));
  }
}

void KeepLocalTimeZone() {
  // An existing TZ is left as it is; the leading colon names a zone file, and tzset() makes the C
  // library's local-time functions read the new value.
  if (qEnvironmentVariableIsSet("TZ"))
    return;
  qputenv("TZ", ":/etc/localtime");
  ::tzset();
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv) { KeepLocalTimeZone(); }

bool Application::notify(QObject *receiver, QEvent *event) {
  try {
    // An exception escaping event delivery is shown and the event counts as not handled, so it
    // does not leave the event loop.
    return QApplication::notify(receiver, event);
  } catch (...) {
    showCurrentException();
    return false;
  }
}

} // namespace vcl
