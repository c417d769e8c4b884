#pragma once
// The text-report engine: templates of plain text lines with placeholders
// in square brackets, printer codes in angle brackets, one detail band line
// in braces repeated per record (with totals, groups and sub-groups) and an
// optional embedded SQL statement that feeds the band.

#include "data/base/globals.h"
#include "platform/report/listtemplate.h"
#include "platform/vcl/hooks.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Dataset;
class Field;
} // namespace db
namespace vcl {
class SaveDialog;
}

namespace reports {

// The marks of one band column, parsed once from the band line.
struct BandColumn {
  qsizetype start = 0; // position of "[" in the band line
  int width = 0;       // from "[" to "]" inclusive
  QChar flag;          // the character after "[" as written
  QChar second;        // the character after the flag as written
  bool multiply = false, divide = false;
  bool rowNumber = false;
  bool group = false, subGroup = false;
  bool calculated = false, difference = false, balance = false;
  int left = 0, right = 0; // the column numbers of a calculated cell
  QChar op;
  int decimals = 0;
  bool alignRight = false, centre = false;
  QString name; // a field cell's name (blanks and type mark removed)
  // Filled while rows are produced.
  bool numeric = false, currency = false;
};

// The state of one band line while it is expanded.
struct BandState {
  QString line;       // braces blanked, the text after "}" dropped
  qsizetype open = 0; // position of "{"
  qsizetype split = -1;
  int minimumLines = 0;
  std::vector<BandColumn> columns;
  std::vector<double> rowValues, subTotals, groupTotals, grandTotals;
  int listed = 0, groupRows = 0, subRows = 0, rowNumber = 0;
  QString groupValue, subValue, pendingSub;
  bool groupMet = false, subMet = false, questionAnswered = false;
  bool ledger = false;
};

// One run of PrintTextReport.
struct TextReportRun {
  QString templateName;
  db::Dataset *header = nullptr;
  db::Dataset *band = nullptr;
  QString printerName;
  QStringList lines;     // loaded from the template, expanded in place
  int index = 0;         // the current line
  QString work;          // the current line as a working text
  bool bandKind = false; // the current template line is a band line
  BandState state;
};

// True when the template line is a detail band line: a "{" followed by a "}".
bool IsBandLine(const QString &line);

// Reads Tsr/<template name> beside the program into run.lines (UTF-8, else
// Windows-1254). Throws "<folder>Tsr/<name> Form Dosyasi Bulunamadi" when it
// cannot be read, and refuses a name that is not a plain file name.
void LoadTemplateLines(TextReportRun &run);
// Turns the printer-code groups "<027015>" of run.work into their characters.
void ExpandPrinterCodes(TextReportRun &run);
// Fills the placeholders of run.work from the header dataset and stores the
// line at run.index; does nothing for a band line.
void ExpandPlaceholders(TextReportRun &run);
// Expands the band line at run.index over the band dataset: rows, group and
// sub-group breaks, the rule line, the grand total, the minimum count and
// the listed count. The band line becomes one blank line, the produced lines
// stand in front of it and run.index is left on it.
void ExpandDetailBand(TextReportRun &run);
// Row values and the three levels of totals of every band column to 0.
void ClearReportTotals(TextReportRun &run);
// The column a placeholder (brackets included) stands for, as the band reads it.
BandColumn ParseBandColumn(const QString &placeholder);

// The next group from position from: start is its opener, end the first
// closer after it. False when there is none.
bool FindGroup(const QString &line, QChar opener, QChar closer, qsizetype from, qsizetype &start,
               qsizetype &end);
// The placeholder value fitted to its width: cut, right-aligned or centred
// (an odd blank in front), padded behind, brackets inside made blanks.
QString FitValue(const QString &value, int width, bool alignRight, bool centre);
// The same written over line's width characters from at (cut at its end).
void FitValueInto(QString &line, qsizetype at, const QString &value, int width, bool alignRight,
                  bool centre);
// The number in the locale's number format with thousands grouped.
QString NumberText(double value, int decimals);
// The text a placeholder prints for a field that is not read as a number: a
// Boolean with display values prints them ("Evet", "Hayır"), as the grid
// shows it; any other field its text.
QString FieldPrintText(const db::Field *f);
// The character of a printer code: the Windows-1254 character of byte code.
QChar PrinterCodeChar(int code);

// Every WHERE of sql (a token, outside literals and comments) gets the
// filter: WHERE (filter) AND (condition), the condition running to the end
// of its clause.
QString FilterAfterWhere(QString sql, const QString &filter);

// The outputs a run hands its lines or its band to.
enum class ReportOutput {
  Viewer,  // the report viewer
  Preview, // the report preview built from the template
  Excel,   // the band to Excel
  Design,  // a list's own design (.LST as .FR3) over the band
  Raw      // raw printing
};
// Hands the run to the output.
void SendReportOutput(TextReportRun &run, ReportOutput output);
// The design a list template runs as (the name upper-cased, .LST as .FR3).
QString ListDesignName(const QString &templateName);
// The step every run's output passes: SendReportOutput, unless a test
// replaces it to see what the run produced.
extern vcl::Hook<void(TextReportRun &run, ReportOutput output)> TextReportOutput;

// Runs one text report: loads and expands the template and sends the lines
// to output (the folio and invoice forms follow their own setting; a record
// form goes to the viewer unless it is printed raw, and the program-wide
// OutputKind goes there with it). Errors propagate to the caller.
void PrintTextReport(const QString &templateName, db::Dataset *header, db::Dataset *band,
                     const QString &printerName, data::TextOutput output);
// The same to the program-wide OutputKind.
void PrintTextReport(const QString &templateName, db::Dataset *header, db::Dataset *band,
                     const QString &printerName = {});

// The band dataset saved in the ADO XML format to XMLDosya.XML in the Windows folder.
void SaveBandXml(TextReportRun &run);
// FSDM's save dialog with the default extension, the filter "Text|*.txt"
// (both kept afterwards) and the folder Text beside the program (created
// when missing) to start in; throws without FSDM.
vcl::SaveDialog &TextSaveDialog(const QString &defaultExt);
// The lines written to the file as UTF-8, one per CR LF; throws when the
// file cannot be created.
void SaveTextLines(const QStringList &lines, const QString &path);
// The output lines saved to a file chosen with FSDM's save dialog, started
// in the folder Text beside the program.
void SaveReportTextFile(TextReportRun &run);

// A column of the grid a default list template is made from.
using TemplateColumn = report::ListColumn;
// Writes Tsr/<fileName> with the default list layout for the columns when
// it does not exist; never overwrites. dataset (may be null) gives the field
// types that make a column numeric.
void MakeDefaultTemplate(const std::vector<TemplateColumn> &columns, db::Dataset *dataset,
                         const QString &fileName, const QString &title);

} // namespace reports
