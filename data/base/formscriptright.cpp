#include "data/base/formscriptright.h"

#include "data/services/passwords.h"

namespace data {

bool AskDesignRight() { return AskSystemPassword(); }

bool WritesFormScript(const QStringList &tables, const QStringList &columns) {
  if (!tables.contains(QStringLiteral("FORMLAR"), Qt::CaseInsensitive))
    return false;
  for (const QString &column : columns)
    if (column.compare(QLatin1String("FSCRIPT"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("SCRIPTEVENTS"), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool FormScriptWriteAllowed(const QStringList &tables, const QStringList &columns) {
  return !WritesFormScript(tables, columns) || AskDesignRight();
}

} // namespace data
