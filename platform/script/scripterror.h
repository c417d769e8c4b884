#pragma once
// Errors of compiling and running a script. The text shown to users is
// "Error at line %d: %s" (the message alone for an error without a line);
// the column is kept for placing the editor's caret.

#include <QString>

#include <exception>

namespace script {

class ScriptError : public std::exception {
public:
  enum class Kind {
    Compile, // the source does not compile
    Runtime, // an error while running (a failed conversion, a host error, raise)
    Reset,   // the debugger reset the script; never caught by the script
    Stopped, // the user stopped the running scripts; never caught by the script
  };

  explicit ScriptError(QString message, Kind kind = Kind::Runtime,
                       QString className = QStringLiteral("Exception"), int line = 0,
                       int column = 0);

  const QString &message() const { return message_; }
  const QString &className() const { return className_; }
  Kind kind() const { return kind_; }
  int line() const { return line_; }
  int column() const { return column_; }
  bool hasPosition() const { return line_ > 0; }
  void setPosition(int line, int column);
  // "Error at line %d: %s"; the message alone when it has no line.
  QString text() const;
  const char *what() const noexcept override { return what_.constData(); }

private:
  QString message_;
  QString className_;
  Kind kind_;
  int line_;
  int column_;
  QByteArray what_;
};

} // namespace script
