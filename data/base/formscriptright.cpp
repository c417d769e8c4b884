#include "data/base/formscriptright.h"

#include "platform/vcl/exceptions.h"

namespace data {

namespace {
std::function<bool()> &designRightCheck() {
  static std::function<bool()> check;
  return check;
}
} // namespace

void setDesignRightCheck(std::function<bool()> check) { designRightCheck() = std::move(check); }

bool AskDesignRight() {
  if (!designRightCheck())
    throw vcl::Exception(
        QStringLiteral("No check of the design right is registered (data::RegisterPresenters)"));
  return designRightCheck()();
}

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
  return !WritesFormScript(tables, columns) || AskDesignRight();
}

} // namespace data
