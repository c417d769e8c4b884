#pragma once
// Report files from the update server and the opening of the report query
// form: the report menu and the script routine RaporHazirla call
// PrepareReport with a definition's file name and a version text. The
// version of each local copy is kept in CONFIG, section "Rapor Versiyon",
// keyed by the file name.

#include <QString>
#include <QStringList>

namespace reports {

inline const QString ReportVersionSection = QStringLiteral("Rapor Versiyon");

// Refreshes the definition and its design twin, then opens the report.
void PrepareReport(const QString &reportFile, const QString &version);
void RefreshAndOpenReport(const QString &reportFile, const QString &version);
// Downloads folder\name when missing or when its stored version differs;
// true when a download was tried. Does nothing while [ftp] "Raporlari
// Otomatik ftp sitesinden guncelle" is "0".
bool UpdateReportFile(const QString &name, const QString &folder, const QString &version);

// Downloads the entries ("folder\name", relative to the program folder) in
// one transfer. A definition (an entry of the report folder) that arrived is
// kept only when IsUsableDefinitionFile accepts it; otherwise it is removed,
// the copy that was there comes back and a message tells why. The version is
// stored under versionedName only when that file arrived and was kept.
// Returns the entries that arrived and were kept.
QStringList FetchReportFiles(const QStringList &entries, const QString &versionedName = {},
                             const QString &version = {});

// Raises "<name> raporunu almaya yetkili degilsiniz." when [Raporlar]
// "Menudeki Raporlar Liste Yetkisi Ile Sinirli" is "1" and the signed-in
// group may not list the report.
void CheckReportListRight(const QString &name);

// Fills the script API's report preparer (data::ReportPreparer) with PrepareReport.
void RegisterReportQuery();

} // namespace reports
