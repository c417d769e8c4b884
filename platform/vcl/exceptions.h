#pragma once
// The exception classes the program raises and catches.

#include <QString>
#include <stdexcept>

namespace vcl {

// Base of the program's exceptions; carries the message shown to the user.
class Exception : public std::runtime_error {
public:
  explicit Exception(const QString &message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString &message() const { return message_; }

private:
  QString message_;
};

// A text that does not convert to a number, date or time.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// A length, index or count out of its range.
class ERangeError : public Exception {
public:
  using Exception::Exception;
};

// A silent exception: it unwinds the current action and is never shown.
class EAbort : public Exception {
public:
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Throws EAbort.
[[noreturn]] inline void Abort() { throw EAbort(); }

// The message of any exception: vcl::Exception's own text, else what().
inline QString exceptionMessage(const std::exception &e) {
  if (const auto *ve = dynamic_cast<const Exception *>(&e))
    return ve->message();
  return QString::fromLocal8Bit(e.what());
}

} // namespace vcl
