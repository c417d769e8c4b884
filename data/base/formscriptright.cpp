/*
 * Decides whether a write may touch a form's script: only a write naming the FORMLAR table
 * together with its FSCRIPT or SCRIPTEVENTS column, matched without regard to case, asks the
 * design-right hook.
 */
#include "data/base/formscriptright.h"

namespace data {

vcl::Hook<bool()> DesignRightCheck("data::DesignRightCheck");

bool AskDesignRight() { return DesignRightCheck(); }

bool WritesFormTable(const QStringList &tables) {
  return tables.contains(QStringLiteral("FORMLAR"), Qt::CaseInsensitive);
}

bool WritesFormScript(const QStringList &tables, const QStringList &columns) {
  if (!WritesFormTable(tables))
    return false;
  for (const QString &column : columns)
    if (column.compare(QLatin1String("FSCRIPT"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("SCRIPTEVENTS"), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool FormScriptWriteAllowed(const QStringList &tables, const QStringList &columns) {
  // The || stops early, so the hook, and with it the password prompt, runs only when the write
  // does reach a script column.
  return !WritesFormScript(tables, columns) || AskDesignRight();
}

} // namespace data
