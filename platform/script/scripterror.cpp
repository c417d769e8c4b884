#include "platform/script/scripterror.h"

namespace script {

ScriptError::ScriptError(QString message, Kind kind, QString className, int line, int column)
    : message_(std::move(message)), className_(std::move(className)), kind_(kind), line_(line),
      column_(column), what_(text().toUtf8()) {}

void ScriptError::setPosition(int line, int column) {
  line_ = line;
  column_ = column;
  what_ = text().toUtf8();
}

QString ScriptError::text() const {
  // An error without a place in the source (a routine looked up by name) is its message alone.
  if (!hasPosition())
    return message_;
  return QStringLiteral("Error at line %1: %2").arg(line_).arg(message_);
}

} // namespace script
