#pragma once
// Running report designs of the FastReport folder over the program's
// datasets: one dataset with the detail queries a design declares, or up
// to six datasets shown or printed.

#include <QString>

#include <array>

namespace db {
class Dataset;
}

namespace reports {

class TFFastReport3;
struct TextReportRun;

// Runs the design over dataset: the action dialog above level 5 (not while
// the report query form is open), then the preview. A missing design is
// created and designed on request.
void RunFr3Report(const QString &name, db::Dataset *dataset);
// The datasets bound to frDB .. frDB6; null: not given.
using ReportDatasets = std::array<db::Dataset *, 6>;
// Runs the design over up to six datasets; prints when printDirectly or
// when the action dialog chooses print.
void RunFr3ReportMulti(const QString &name, const ReportDatasets &datasets, bool printDirectly);

// Opens the designer on the design over dataset: a missing design is created
// empty first; a design's SQLD links qFRD to frDB2.
void DesignFr3Twin(const QString &name, db::Dataset *dataset);

// Fills Picture1, PictureLogo, PictureLogo2, Unvan1, Unvan2, Kosullar,
// Baslik, YetkiliAdi, Yetkili and Yetkili2 when the design holds them.
void FillStandardObjects(TFFastReport3 &holder);
// The picture LOGO\LOGO.JPG beside the program ("" when missing).
QString LogoPicturePath();

// The name and extension in upper case, the name's last extension replaced.
QString ChangeFileExtUpper(const QString &name, const QString &extension);

// The report preview built from the run's template; the design twin
// Fr3Folder/<template base name>.FR3 is saved when missing.
void ConvertToFr3Output(TextReportRun &run);

// Registers the holder form and the chooser, and fills the script API's
// design runner (data::Fr3ReportRunner).
void RegisterFastReport();

} // namespace reports
