#pragma once
// The program's hooks: function slots through which a lower layer reaches a
// higher one (forms made by class name, the script API reaching the reports
// and the designer, the dialogs the services show). Every hook is an entry of
// one registry under a name of its own; the registration functions that the
// program's start-up calls fill them. A hook called while empty raises
// "Servis kurulu değil : " and its name.
//
// A hook is a global defined in the lower layer's source, so it is in the
// registry as soon as its library is loaded:
//
//     // data/forms/formhooks.h
//     extern vcl::Hook<void(const QString &formName)> FormTabRemover;
//     // data/forms/formhooks.cpp
//     vcl::Hook<void(const QString &formName)> FormTabRemover("data::FormTabRemover");
//
// A hook may have a fallback, the step it runs while nothing else is set (a
// default behaviour a test or a higher layer replaces); such a hook counts as
// filled. Tests replace a step through HookReplacement, never by filling a
// hook the program fills.

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace vcl {

class HookEntry {
public:
  HookEntry(const HookEntry &) = delete;
  HookEntry &operator=(const HookEntry &) = delete;

  const char *name() const { return name_; }
  // Set, or has a fallback.
  virtual bool filled() const = 0;

protected:
  explicit HookEntry(const char *name);
  virtual ~HookEntry();

private:
  const char *name_;
};

// Every hook of the loaded libraries, in the order they were made.
std::vector<const HookEntry *> Hooks();
// The names of the hooks that are neither set nor have a fallback.
QStringList EmptyHooks();
// Raises vcl::Exception "Servis kurulu değil : <name>".
[[noreturn]] void ThrowHookMissing(const char *name);

template <typename Signature> class Hook;

template <typename R, typename... Args> class Hook<R(Args...)> final : public HookEntry {
public:
  using Function = std::function<R(Args...)>;

  explicit Hook(const char *name, Function fallback = {})
      : HookEntry(name), fallback_(std::move(fallback)) {}

  // An empty function restores the fallback.
  void set(Function function) { function_ = std::move(function); }
  bool filled() const override { return function_ || fallback_; }
  // Set by a registration or a replacement (the fallback aside).
  bool isSet() const { return static_cast<bool>(function_); }
  const Function &current() const { return function_ ? function_ : fallback_; }

  R operator()(Args... args) const {
    const Function &step = current();
    if (!step)
      ThrowHookMissing(name());
    return step(std::forward<Args>(args)...);
  }

private:
  Function fallback_;
  Function function_;
};

// Replaces a hook's step for the replacement's lifetime (a test's stand-in),
// then puts back what the hook held.
template <typename H> class HookReplacement {
public:
  HookReplacement(H &hook, typename H::Function step)
      : hook_(hook), saved_(hook.isSet() ? hook.current() : typename H::Function{}) {
    hook_.set(std::move(step));
  }
  ~HookReplacement() { hook_.set(std::move(saved_)); }
  HookReplacement(const HookReplacement &) = delete;
  HookReplacement &operator=(const HookReplacement &) = delete;

private:
  H &hook_;
  typename H::Function saved_;
};

} // namespace vcl
