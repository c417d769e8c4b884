#pragma once
// The Excel and CSV exports of lists and report results, over the shared
// module's export component FSDM->ExcelRpr: the rows and titles, the
// summary row and a title block above them (product word, company title,
// date and time, the report title merged over the columns).
//
// Settings (workstation, section "Excel"): "CSV formatinda kaydet" = "1"
// writes a CSV file instead; "Exceli acmadan kaydet" other than "0" saves
// the workbook as ExportFolder() + "TEST.xlsx" instead of showing it;
// "CSV formatini Open Office ile ac" = "1" opens the CSV file once written.
// Program-wide "Excel" / "Exceli Açmadan Kaydet" does the same for
// ExportToExcelOle. A workbook that is shown is written to ExportFolder() +
// sheet name + ".xlsx" and opened with its associated program; where no
// program can be started, a message says where the file was saved.

#include "platform/excel/scexcelexport.h"

#include <QString>

#include <optional>

namespace db {
class Dataset;
}

namespace reports::excelexport {

// The column name of column n (1-based) for the title block: "A" for n of
// 0 or less, "ZZ" from 702 on.
QString ColumnLetter(int n);
// The name without , \ / * [ ] ? ( ) : " ' and cut to 30 characters.
QString SheetName(const QString &name);

// The formula of a summary cell: SUMIF over the rows whose SEVIYE is 1 on
// the trial-balance sheets ("FMizan0.lst" to "FMizan2.lst" with SEVIYE last),
// else SUM, MIN or MAX of the column's data rows. The cached result is
// computed from the sheet's cells.
std::optional<excel::SummaryFormula> SummaryFormula(const excel::SummaryCell &cell);

void ExportToExcel(db::Dataset *dataset, const QString &name);
// Closes FSDM->q afterwards, also when the export fails.
void ExportToExcelOle(db::Dataset *dataset, const QString &title);
// Writes every record (the current one is kept) to the file name in upper
// case without ".XLS" and ".RPR", plus ".csv": a header of the field names,
// then one line per record, each value in double quotes (inner quotes
// doubled) and followed by ";". UTF-8, CRLF, through a temporary file;
// throws when the file cannot be written, leaving an earlier one.
void ExportCsv(const QString &fileName, db::Dataset *dataset);
// The path ExportCsv writes for a file name.
QString CsvFileName(const QString &fileName);

// A result saved as a plain workbook: one column per field (secret fields
// left out) under a bold row of the field labels, then every record (the
// current one is kept). Throws when the file cannot be written.
void SaveDatasetWorkbook(db::Dataset *dataset, const QString &fileName);
// Opens a saved workbook with its associated program started in folder;
// where none can be started, a message says where the file was saved.
void OpenSavedWorkbook(const QString &path, const QString &folder);

} // namespace reports::excelexport
