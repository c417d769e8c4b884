#pragma once
// Report definitions (RPR files): the report's SQL on line 1, an optional
// output-kind line, then a text-report layout. Reading a definition, its
// field names and title; the report SQL is built in reportquery.h.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reports {

// A definition as read from its file.
struct ReportDefinition {
  QString path;          // the file read
  QStringList fileLines; // the whole file
  QString baseSql;       // line 1
  std::optional<int> outputKind;
  QStringList layout; // the lines after the SQL and a recognised kind line
  QString layoutText; // the layout, set only with a band line or for a .SBL definition
  QString titleLine;  // the last layout line that reads as a title, as written
  QStringList fields; // field names offered for criteria, order and grouping
  bool stockCountView = false;
};

// The file part of a report name; a name holding a backslash or "/" is a path.
QString ReportFileName(const QString &reportFile);
// Where the definition is read: a path as it stands, otherwise the report
// folder plus the name; on the server engine RprSS/<name> when it exists.
QString ReportDefinitionPath(const QString &reportFile);
// The design twin: the name up to its first ".RPR" (any case) plus ".FR3".
QString DesignTwinName(const QString &reportFile);
// True for a definition printed once per record (the name holds ".SBL").
bool IsPerRecordDefinition(const QString &reportFile);

// The output kind of a second line: the line without blanks as an integer.
std::optional<int> OutputKindOfLine(const QString &line);
// True when the line names a report or a list (the title candidates).
bool IsTitleLine(const QString &line);
// The field names of the placeholders of one layout line, as the band reads
// them; row numbers and calculated cells are left out.
QStringList LayoutFieldNames(const QString &line);
// Splits the file's lines into a definition. Throws when there is no second
// line (a definition holds its SQL and at least one more line).
ReportDefinition ParseReportDefinition(const QString &reportFile, const QStringList &fileLines);
// Reads the file: throws "<path> Rapor Dosyasi Bulunamadi" when it cannot be
// read.
QStringList ReadDefinitionLines(const QString &path);
// Writes the copies beside the program: Rprs/<name> (the whole file, errors
// ignored) and Tsr/<name> (the layout, the template of the text-report engine).
void WriteDefinitionCopies(const QString &reportFile, const ReportDefinition &definition);

// Whether a fetched file can be a definition: a regular file of at most
// 1 MiB, no NUL byte, two or more lines and an SQL first line. why tells what
// is wrong.
bool IsUsableDefinitionFile(const QString &path, QString *why = nullptr);
inline constexpr qint64 MaxDefinitionBytes = 1024 * 1024;

// The layout with the group mark "^" put before name in the band line (the
// last line holding "{" and "}", not the first line). False in found when the
// band has no placeholder starting with name.
QStringList GroupedLayout(QStringList layout, const QString &name, bool *found = nullptr);

// The Turkish day name of a date ("Pazartesi" ...).
QString TurkishDayName(const QDate &date);

} // namespace reports
