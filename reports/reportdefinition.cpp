/*
 * Locates, reads, checks and splits report definition files. ReportDefinitionPath resolves a
 * report name to a file, and ReadDefinitionLines loads it as lines. ParseReportDefinition
 * separates the SQL, the optional kind line and the layout, and collects the title and field
 * names. WriteDefinitionCopies stores the whole file and the layout beside the program.
 * IsUsableDefinitionFile is a separate gate for fetched files, and GroupedLayout marks the
 * grouping field in a copy of a layout.
 */
#include "reports/reportdefinition.h"

#include "reports/textreport.h"

#include "data/base/globals.h"
#include "data/forms/secretsettings.h"
#include "data/services/config.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/translator.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/strutils.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace reports {

namespace {

QString notFoundText(const QString &path) {
  return path + QLatin1Char(' ') + data::Translate(QStringLiteral("Rapor Dosyasi Bulunamadi"));
}

bool holdsBand(const QString &line) {
  return line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
}

} // namespace

QString ReportFileName(const QString &reportFile) {
  const QString normalized = vcl::NormalizePath(reportFile);
  // With no "/" lastIndexOf gives -1 and mid(0) keeps the whole name; "a/b/Stok.RPR" gives
  // "Stok.RPR".
  return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ReportDefinitionPath(const QString &reportFile) {
  const QString name = ReportFileName(reportFile);
  // A name failing the check is reported like a missing file.
  if (!vcl::IsSafeFileName(name))
    throw vcl::Exception(notFoundText(reportFile));
  QString path = reportFile.contains(QLatin1Char('\\')) || reportFile.contains(QLatin1Char('/'))
                     ? vcl::NormalizePath(reportFile)
                     : data::RprFolder() + name;
  // On the server engine, a file in RprSS beside the program overrides the path chosen above.
  if (data::SqlServerMode) {
    const QString server = vcl::ProgramFilePath(QStringLiteral("RprSS/") + name);
    if (QFileInfo(server).isFile())
      path = server;
  }
  return vcl::FindFileCaseInsensitive(path);
}

QString DesignTwinName(const QString &reportFile) {
  const QString name = ReportFileName(reportFile);
  // "Stok.rpr" gives "Stok.FR3"; a name without ".RPR" keeps its extension, so "Stok.txt" gives
  // "Stok.txt.FR3".
  const qsizetype at = vcl::UpperCase(name).indexOf(QLatin1String(".RPR"));
  return (at >= 0 ? name.left(at) : name) + QStringLiteral(".FR3");
}

bool IsPerRecordDefinition(const QString &reportFile) {
  return vcl::UpperCase(reportFile).contains(QLatin1String(".SBL"));
}

std::optional<int> OutputKindOfLine(const QString &line) {
  QString text = line;
  // Blanks are removed anywhere, so " 3 " gives 3 and "1 2" gives 12; other text gives no kind.
  text.remove(QLatin1Char(' '));
  int kind = 0;
  if (!vcl::TryStrToInt(text, kind))
    return std::nullopt;
  return kind;
}

bool IsTitleLine(const QString &line) {
  static const char *words[] = {"LİSTESİ", "R A P O R U", "RAPORU",      "L İ S T E S İ",
                                "L I S T", "LIST",        "R E P O R T", "REPORT"};
  const QString upper = vcl::UpperCase(line);
  for (const char *w : words)
    if (upper.contains(QString::fromUtf8(w)))
      return true;
  return false;
}

QStringList LayoutFieldNames(const QString &line) {
  QStringList names;
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = line.indexOf(QLatin1Char('['), from);
    if (open < 0)
      break;
    const qsizetype close = line.indexOf(QLatin1Char(']'), open);
    if (close < 0)
      break;
    const QString placeholder = line.mid(open, close - open + 1);
    from = close + 1;
    const BandColumn column = ParseBandColumn(placeholder);
    // Row-number and calculated cells, empty names and placeholders holding "#" give no field, and
    // scanning goes on after them; a "[" with no later "]" ends the scan.
    if (column.rowNumber || column.calculated || column.name.isEmpty() ||
        placeholder.contains(QLatin1Char('#')))
      continue;
    names << column.name;
  }
  return names;
}

QStringList ReadDefinitionLines(const QString &path) {
  bool ok = false;
  const QString text = QFileInfo(path).isFile() ? vcl::readTextFile(path, &ok) : QString();
  // A path that is not a regular file fails with the same message as an unreadable one.
  if (!ok)
    throw vcl::Exception(notFoundText(path));
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString &line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  // Only the empty piece after a final newline is dropped: "a\n\n" gives "a" and one empty line.
  if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(QLatin1Char('\n')))
    lines.removeLast();
  return lines;
}

ReportDefinition ParseReportDefinition(const QString &reportFile, const QStringList &fileLines) {
  ReportDefinition d;
  d.fileLines = fileLines;
  if (fileLines.size() < 2)
    throw vcl::Exception(ReportFileName(reportFile) +
                         data::Translate(QStringLiteral(" : rapor dosyasında ikinci satır yok")));
  QStringList lines = fileLines;
  // Only the second line is tried as a kind line; when it parses, it is removed so the layout
  // starts after it.
  d.outputKind = OutputKindOfLine(lines[1]);
  if (d.outputKind)
    lines.removeAt(1);
  d.baseSql = lines.takeFirst();
  d.layout = lines;
  d.stockCountView = vcl::UpperCase(d.baseSql).contains(QLatin1String("QDOVRA_SAYIM2"));
  const bool everyLine = IsPerRecordDefinition(reportFile);
  for (const QString &line : std::as_const(d.layout)) {
    // Each title line overwrites the previous one, so the last one wins.
    if (IsTitleLine(line))
      d.titleLine = line;
    if (everyLine || holdsBand(line)) {
      // layoutText is set once at least one band line is met, since each band line joins the whole
      // layout again. Fields from every band line are appended, with duplicates kept.
      d.layoutText = d.layout.join(QStringLiteral("\r\n"));
      d.fields << LayoutFieldNames(line);
    }
  }
  return d;
}

void WriteDefinitionCopies(const QString &reportFile, const ReportDefinition &definition) {
  const QString name = ReportFileName(reportFile);
  const QString crlf = QStringLiteral("\r\n");
  vcl::writeTextFile(vcl::ProgramSubFolder(QStringLiteral("Rprs")) + QLatin1Char('/') + name,
                     definition.fileLines.join(crlf) + crlf);
  const QString tsr = data::TsrFolder() + name;
  // The Tsr copy holds only the layout, without the SQL and kind lines; unlike the Rprs copy, a
  // failure to write it throws.
  if (!vcl::writeTextFile(tsr, definition.layout.join(crlf) + crlf))
    throw vcl::Exception(vcl::CannotCreateFileText(tsr));
}

bool IsUsableDefinitionFile(const QString &path, QString *why) {
  const auto refuse = [why](const QString &reason) {
    if (why)
      *why = reason;
    return false;
  };
  const QFileInfo info(path);
  // A symbolic link is refused even when it points to a regular file.
  if (!info.isFile() || info.isSymLink())
    return refuse(data::Translate(QStringLiteral("dosya değil")));
  if (info.size() > MaxDefinitionBytes)
    return refuse(data::Translate(QStringLiteral("dosya 1 MB'tan büyük")));
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return refuse(f.errorString());
  const QByteArray bytes = f.read(MaxDefinitionBytes + 1);
  if (bytes.contains('\0'))
    return refuse(data::Translate(QStringLiteral("ikili (binary) dosya")));
  const QString text = vcl::decodeText(bytes);
  QStringList lines = text.split(QLatin1Char('\n'));
  // The last piece is dropped only when it is blank, so a trailing newline does not count as a
  // line.
  if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
    lines.removeLast();
  if (lines.size() < 2)
    return refuse(data::Translate(QStringLiteral("tek satırlık dosya")));
  const QString first = vcl::UpperCase(lines.first()).trimmed();
  static const QRegularExpression sqlStart(
      QStringLiteral("^(SELECT|TRANSFORM|UPDATE|INSERT|DELETE|EXEC|WITH)\\b"));
  if (!sqlStart.match(first).hasMatch())
    return refuse(data::Translate(QStringLiteral("ilk satır SQL değil")));
  return true;
}

QStringList GroupedLayout(QStringList layout, const QString &name, bool *found) {
  if (found)
    *found = false;
  // The walk goes up from the last line and stops at the first band line it finds; the first
  // layout line (index 0) is never changed.
  for (qsizetype k = layout.size() - 1; k >= 1; --k) {
    QString &line = layout[k];
    if (!holdsBand(line))
      continue;
    // The band's first existing "^" is removed before the new mark is placed.
    if (const qsizetype mark = line.indexOf(QLatin1Char('^')); mark >= 0)
      line.remove(mark, 1);
    const qsizetype at = line.indexOf(QLatin1Char('[') + name, 0, Qt::CaseInsensitive);
    if (at >= 0) {
      // The mark goes just after "[": name "Tarih" turns "[Tarih]" into "[^Tarih]". The match is a
      // case-insensitive prefix, so "[TarihX]" is marked too.
      line.insert(at + 1, QLatin1Char('^'));
      if (found)
        *found = true;
    }
    break;
  }
  return layout;
}

QString TurkishDayName(const QDate &date) {
  static const char *names[] = {"Pazartesi", "Salı",      "Çarşamba", "Perşembe",
                                "Cuma",      "Cumartesi", "Pazar"};
  // dayOfWeek runs from 1 for Monday to 7 for Sunday, matching the table's order.
  return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

} // namespace reports
