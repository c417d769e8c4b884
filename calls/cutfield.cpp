/*
 * Cuts a field out of a call line by 1-based column settings that are read per field name. For
 * multi-record lines the first "&" is first padded out to a fixed column. CutField reads the
 * settings and hands the work to CutColumns.
 */
#include "calls/cutfield.h"

#include "data/services/config.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

namespace calls {

namespace {

int columnSetting(const QString &key) {
  return vcl::StrToIntDef(data::ReadSetting(data::cfg::FieldColumn, key), 0);
}

} // namespace

QString PadAmpersandToColumn(const QString &line) {
  const qsizetype mark = vcl::Pos(QStringLiteral("&"), line);
  // vcl::Pos is 1-based and returns 0 when nothing is found. Example: an "&" at column 75 gets 5
  // blanks inserted at index 74, which moves it to column 80.
  if (mark == 0 || mark >= AmpersandColumn)
    return line;
  QString padded = line;
  padded.insert(mark - 1, QString(AmpersandColumn - mark, QLatin1Char(' ')));
  return padded;
}

QString CutColumns(const QString &line, int first, int last, bool multiRecord) {
  if (first == 0 || last == 0)
    return {};
  const QString source = multiRecord ? PadAmpersandToColumn(line) : line;
  // A first column below 1 is raised to 1, and a last column before it gives an empty field.
  const int start = first < 1 ? 1 : first;
  if (last < start)
    return {};
  QString field = vcl::Copy(source, start, last - start + 1);
  field.remove(QLatin1Char('\r'));
  field.remove(QLatin1Char(' '));
  return field;
}

QString CutField(const QString &line, const QString &name) {
  if (name.isEmpty())
    return {};
  const int first = columnSetting(name + QStringLiteral(" Bas Kolon No"));
  const int last = columnSetting(name + QStringLiteral(" Bitis Kolon No"));
  if (first == 0 || last == 0)
    return {};
  const bool multiRecord = data::SettingOn(data::cfg::MultiRecordLines);
  return CutColumns(line, first, last, multiRecord);
}

} // namespace calls
