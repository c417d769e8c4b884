#pragma once
// Program-wide values. The main block sets the first three before the shared
// data module is created; the module's start-up, the log-in and the settings
// screens set the others.

#include <QString>

namespace data {

inline int ModuleNo = 0;      // this program: 4
inline QString ProgName;      // this program: "SANTRAL"
inline QString ProgramFamily; // the Database.ini section of the file-engine database

// The Turkish report folders; in a foreign language the folder names below
// carry "_" and the language code, and are filled from these
// (EnsureLanguageCopy).
inline const QString RprBaseFolderName = QStringLiteral("RPR");
inline const QString Fr3BaseFolderName = QStringLiteral("FR3");
inline const QString FrfBaseFolderName = QStringLiteral("FRF");
inline QString RprFolderName = RprBaseFolderName;
inline QString Fr3FolderName = Fr3BaseFolderName;
inline QString FrfFolderName = FrfBaseFolderName;

inline int UserLevel = 0;
inline QString LanguageCode = QStringLiteral("tr");
inline bool ForeignLanguage = false;

inline bool SqlServerMode = false;
inline QString DatabaseName;
inline QString SqlServerName;
inline QString SqlLoginName;
inline QString SqlPassword;
inline bool ProgramDateFromTable = true;

inline QString WindowsUserName;
inline QString HostName;
// The output of the text reports that choose none themselves, by the
// number that the setting "Listeden Çıktı Türü", the screen and printer
// settings and the output chooser store (TextOutput); the report query form
// stores its own choice here too, numbered by its own list.
inline int OutputKind = 0;
inline QString MenuFile;
inline QString TlCode = QStringLiteral("TL");
inline QString MainCurrency = QStringLiteral("TL");
inline QString CompanyTitle1;
inline QString CompanyTitle2;
inline bool ShowReportSql = false;
inline QString NoRightsMessage;
inline bool RightsOn = true;
inline bool ParameterCacheOn = true;
inline QString ListRowLimit = QStringLiteral("1000");
inline bool FormNameMode = false;
inline bool BalanceByDifference = false;
inline bool ScreenOutputLocked = true;
inline bool MdiTabs = true;
inline bool LongSqlLogOn = false;
inline int LongSqlSeconds = 3;
inline bool ReportQueryActive = false;

// The first field of the record a standard form chose or saved; emptied by
// every form launcher before its form opens.
inline QString ChosenKey;

// Text reports: the two template lines above the last detail band (raw
// printing repeats them on every page), the conditions text of the report
// query form (cut to the band's width by the band) and the report's title.
inline QString ReportHeaderLines[2];
inline QString ReportConditions;
inline QString ReportTitle;

// The outputs of the text-report run by their stored numbers; any other
// number sends a report's lines nowhere.
enum class TextOutput : int {
  ScreenI = 0,      // the report viewer
  ScreenII = 1,     // the report preview built from the template
  Excel = 2,        // the band to Excel
  TextFile = 3,     // the lines to a text file
  EditTemplate = 4, // a list or record template opened for editing
  DesignOrXml = 5,  // a list's report design, else the band as an XML file
  Printer = 9,      // raw printing
};
inline TextOutput ChosenTextOutput() { return static_cast<TextOutput>(OutputKind); }

} // namespace data
