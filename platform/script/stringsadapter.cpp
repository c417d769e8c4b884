/*
 * Adapts a list held elsewhere to the script's string-list calls. Every operation reads a fresh
 * QStringList through get_, works on that copy and hands the whole list back through set_, so the
 * adapter keeps no list of its own. of reuses a direct child adapter with the same role instead of
 * creating a second one. createList backs a standalone list with one shared QStringList captured
 * by both functions.
 */
#include "platform/script/stringsadapter.h"

#include "platform/script/runtime.h"

#include <memory>

namespace script {

StringsAdapter::StringsAdapter(QObject *owner, const QString &role, Getter get, Setter set)
    : QObject(owner), role_(role), get_(std::move(get)), set_(std::move(set)) {}

StringsAdapter *StringsAdapter::of(QObject *owner, const QString &role, Getter get, Setter set) {
  // Only direct children are searched, and when an adapter for the role already exists, the
  // functions passed in are not used.
  for (auto *a : owner->findChildren<StringsAdapter *>(QString(), Qt::FindDirectChildrenOnly))
    if (a->role_ == role)
      return a;
  return new StringsAdapter(owner, role, std::move(get), std::move(set));
}

StringsAdapter *StringsAdapter::createList(QObject *parent) {
  auto list = std::make_shared<QStringList>();
  return new StringsAdapter(
      parent, QStringLiteral("List"), [list] { return *list; },
      [list](const QStringList &l) { *list = l; });
}

int StringsAdapter::count() const { return static_cast<int>(get_().size()); }

QString StringsAdapter::text() const {
  const QStringList list = get_();
  // Every line, the last one included, ends with CR LF, so ["a", "b"] gives "a\r\nb\r\n"; an empty
  // list gives an empty string.
  return list.isEmpty() ? QString() : list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void StringsAdapter::setText(const QString &text) {
  // Splitting on LF and then dropping a trailing CR accepts both line ends.
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString &s : lines)
    if (s.endsWith(QLatin1Char('\r')))
      s.chop(1);
  // One trailing empty piece is dropped, so "a\r\nb\r\n" reads back as two lines.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  set_(lines);
}

void StringsAdapter::checkIndex(int index, int size) const {
  if (index < 0 || index >= size)
    detail::fail(QStringLiteral("List index out of bounds (%1)").arg(index), "EStringListError");
}

int StringsAdapter::Add(const QString &s) {
  QStringList list = get_();
  list << s;
  set_(list);
  return static_cast<int>(list.size() - 1);
}

void StringsAdapter::Insert(int index, const QString &s) {
  QStringList list = get_();
  // The allowed range is 0 to count, so an index equal to count appends.
  checkIndex(index, static_cast<int>(list.size() + 1));
  list.insert(index, s);
  set_(list);
}

void StringsAdapter::Delete(int index) {
  QStringList list = get_();
  checkIndex(index, static_cast<int>(list.size()));
  list.removeAt(index);
  set_(list);
}

void StringsAdapter::Clear() { set_({}); }

int StringsAdapter::IndexOf(const QString &s) const {
  const QStringList list = get_();
  // Matching ignores case, so "ABC" finds "abc".
  for (int i = 0; i < list.size(); ++i)
    if (list.at(i).compare(s, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString StringsAdapter::Strings(int index) const {
  const QStringList list = get_();
  checkIndex(index, static_cast<int>(list.size()));
  return list.at(index);
}

} // namespace script
