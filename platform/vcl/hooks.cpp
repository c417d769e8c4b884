#include "platform/vcl/hooks.h"

#include "platform/vcl/exceptions.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vcl {

namespace {

// Hooks are made while libraries load, before main() and on no other thread,
// but the lock keeps a late dlopen safe as well.
struct Registry {
  std::mutex lock;
  std::vector<const HookEntry *> entries;
};

Registry &registry() {
  static Registry instance;
  return instance;
}

} // namespace

HookEntry::HookEntry(const char *name) : name_(name) {
  Registry &r = registry();
  const std::lock_guard guard(r.lock);
  for (const HookEntry *entry : r.entries)
    Q_ASSERT_X(std::strcmp(entry->name(), name) != 0, "vcl::Hook", "two hooks of one name");
  r.entries.push_back(this);
}

HookEntry::~HookEntry() {
  Registry &r = registry();
  const std::lock_guard guard(r.lock);
  r.entries.erase(std::remove(r.entries.begin(), r.entries.end(), this), r.entries.end());
}

std::vector<const HookEntry *> Hooks() {
  Registry &r = registry();
  const std::lock_guard guard(r.lock);
  return r.entries;
}

QStringList EmptyHooks() {
  QStringList names;
  for (const HookEntry *entry : Hooks())
    if (!entry->filled())
      names << QString::fromLatin1(entry->name());
  return names;
}

void ThrowHookMissing(const char *name) {
  throw Exception(QStringLiteral("Servis kurulu değil : ") + QString::fromLatin1(name));
}

} // namespace vcl
