// The framework's start-up (the creation handler of the shared module) and
// the module's handlers that read settings or the program date. They are
// members of TFSDM defined here, above the services they call, so that the
// module's own unit stands below every service.

#include "data/base/databaseini.h"
#include "data/base/fsdm_styles.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/programdate.h"
#include "data/services/rights.h"
#include "data/services/schema.h"
#include "data/services/sqlfunctions.h"
#include "data/services/sqltrace.h"
#include "data/services/workstation.h"
#include "platform/excel/scexcelexport.h"
#include "platform/vcl/component.h"
#include "platform/vcl/paths.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Runs a step whose errors must never stop the start-up.
template <typename Fn> void ignoringErrors(Fn &&fn) {
  try {
    fn();
  } catch (const std::exception &) {
    // this step is optional for the start-up
  }
}

int numberOr(const QString &text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

QString windowsUserName() {
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty())
    name = qEnvironmentVariable("LOGNAME");
  return name.left(30);
}

void setRowFonts(TFSDM *module) {
  if (data::SettingOn(data::cfg::BoldStdForms))
    for (TcxStyle *style : {module->cxStyleEven, module->cxStyleOdd}) {
      QFont font = style->Font();
      font.setBold(true);
      style->setFont(font);
    }
  if (data::SettingOn(data::cfg::StdFormFontSizeOn)) {
    const int size = numberOr(data::ReadSetting(data::cfg::StdFormFontSize), 9);
    for (TcxStyle *style : {module->cxStyleEven, module->cxStyleOdd}) {
      QFont font = style->Font();
      if (size > 0)
        font.setPointSize(size);
      style->setFont(font);
    }
  }
}

void prepareCurrencies() {
  using namespace data;
  TlCode = data::ReadSetting(data::cfg::LiraCode).toUpper();
  MainCurrency = data::ReadSetting(data::cfg::MainCurrency);
  // Only a query that ran and found nothing adds the row.
  const QueryOutcome found = OpenQueryRaporSilentOutcome(
      QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU=") + QuoteSql(TlCode));
  FSDM->qRapor->close();
  if (found == QueryOutcome::NoRows)
    RunSqlQSilent(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (") + QuoteSql(TlCode) +
                  QLatin1Char(',') + QuoteSql(QStringLiteral("TURK LIRASI")) + QLatin1Char(')'));
}

void switchGridTextsToTurkish(TFSDM *module) {
  if (data::ForeignLanguage)
    return;
  const QString file = vcl::ProgramFilePath(QStringLiteral("DB/Turkce.ini"));
  if (!data::SettingOn(data::cfg::TurkishFormsOn) || !QFileInfo::exists(file))
    return;
  TcxLocalizer *localizer = module->cxLocalizer1;
  localizer->Active = false;
  localizer->FileName = file;
  localizer->Active = true;
  localizer->Locale = 1055;
}

// Module 1024 numbers the branches that have none yet.
void repairBranches(TFSDM *module) {
  TDDSet *branches = module->tSube;
  try {
    ReOpen(branches);
  } catch (const std::exception &) {
    data::SyncTableToDataSet(branches);
    ReOpen(branches);
  }
  for (branches->first(); !branches->eof(); branches->next()) {
    db::Field *id = branches->fieldByName(QStringLiteral("SUBEID"));
    if (id->asLargeInt() != 0)
      continue;
    branches->edit();
    id->setValue(data::NextCounterOnQ(QStringLiteral("SUBELER")));
    branches->post();
  }
}

} // namespace

// An error that escapes a step is shown and skips the remaining steps; the
// end of the program asked for by the database choice goes on to the caller.
void TFSDM::DataModuleCreate() {
  try {
    runStartUpSteps();
  } catch (const data::EProgramEnd &) {
    throw;
  } catch (...) {
    vcl::showCurrentException();
  }
}

void TFSDM::runStartUpSteps() {
  using namespace data;
  // The connections' handlers: parameters read anew at each connect, the SQL
  // trace; the user table's handlers.
  InstallConnectHandlers(this);
  ConnectSqlTrace(this);
  InstallUserHandlers(this);

  // 1. Start values.
  LocalInstanceName = QStringLiteral("SEFROSQL");
  RprFolderName = RprBaseFolderName;
  Fr3FolderName = Fr3BaseFolderName;
  FrfFolderName = FrfBaseFolderName;
  ListRowLimit = QStringLiteral("1000");
  UserLevel = 0;
  ReportQueryActive = false;

  // 2. Branch numbers (another member of the family only).
  if (ModuleNo == 1024)
    repairBranches(this);

  // 3. Connection parameters; may open the database choice or end the program.
  // Without a connection nothing below can work: the user is told once, the
  // choice opens, and cancelling it ends the program.
  if (!DatabaseIniReadableAtStartUp())
    return;
  ReadConnectionParameters();
  if (ProgramEndRequested() || !OpenMainConnectionAtStartUp())
    return;
  EnsureOneRowPerSetting();

  // 4. The audit log's view; DB connects here.
  CreateViewOnce(QStringLiteral("2"), QStringLiteral("LOGLISTESI"),
                 QStringLiteral(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS "
                                "TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG] "),
                 true, false);
  if (!DB->isOpen())
    DB->open(); // the file engine has no view step

  // 5. Who and where.
  WindowsUserName = windowsUserName();
  ignoringErrors([] {
    QString host, address, error;
    if (LocalHostAndIp(host, address, error))
      HostName = host;
  });

  // 6. Excel cell colours.
  if (!data::SettingOn(data::cfg::ExcelBackgrounds)) {
    ExcelRpr->BorderData.backColor = Qt::white;
    ExcelRpr->BorderSummary.backColor = Qt::white;
    ExcelRpr->BorderTitles.backColor = Qt::white;
  }

  // 7. Output kind and menu file.
  OutputKind = numberOr(data::ReadPcSetting(data::cfg::ListOutputKind), 0);
  ignoringErrors([] {
    const QString name =
        data::SettingOn(data::cfg::UserReportsByNetworkUser) ? WindowsUserName : ComputerName();
    MenuFile = AppSubFolder(QStringLiteral("MNU")) + name + QStringLiteral(".MNU");
  });

  // 8. Row fonts of the lists.
  setRowFonts(this);

  // 9. The program date (an empty PTARIH gets today).
  ProgramDate();

  // 10. Currencies.
  ignoringErrors([] { prepareCurrencies(); });

  // 11. Language.
  if (LanguageCode.isEmpty())
    LanguageCode = QStringLiteral("tr");
  ForeignLanguage = LanguageCode != QLatin1String("tr");

  // 12. Folders.
  RprFolder();
  TsrFolder();
  UserFolder();

  // 13. Program-wide settings.
  ReportQueryActive = false;
  // CompanyTitle1: this member of the family keeps its title as it is.
  CompanyTitle2 = ReadDatabaseIni(IniSectionReportDesign, IniKeyCompanyTitle2);
  ShowReportSql = data::SettingOn(data::cfg::ShowReportSql);
  NoRightsMessage = data::ReadSetting(data::cfg::NoRightMessage);
  RightsOn = true;
  ParameterCacheOn = true;
  ParameterCacheOn = data::SettingOn(data::cfg::ParameterCache);
  ListRowLimit = data::ReadSetting(data::cfg::ListRecordCount);
  FormNameMode = data::SettingOn(data::cfg::FormNameMode);
  BalanceByDifference = data::SettingOn(data::cfg::TrialBalanceByDifference);
  ScreenOutputLocked = data::SettingOn(data::cfg::ScreenOutputLocked);
  MdiTabs = data::SettingOn(data::cfg::MdiDefault);
  data::ReadSetting(data::cfg::LogOn);
  data::ReadSetting(data::cfg::LiraDecimals);

  // 14. Schema steps.
  UpgradeAccessAndHotelTables();
  InitSetupDatabase();
  CreateFrameworkTables();

  // 15. Slow-statement log.
  LongSqlLogOn = data::SettingOn(data::cfg::LongSqlLogOn);
  LongSqlSeconds = numberOr(data::ReadSetting(data::cfg::LongSqlSeconds), 3);

  // 16. Bold list content.
  QFont content = cxStyleCOntent->Font();
  content.setBold(data::SettingOn(data::cfg::BoldLists));
  cxStyleCOntent->setFont(content);
  data::ReadSetting(data::cfg::ForeignKeyRepairAlways);

  // 17. The grid suite's own texts in Turkish.
  ignoringErrors([this] { switchGridTextsToTurkish(this); });
}

// ---- handlers of the module's datasets ----------------------------------------

namespace {

// A new rate row is dated on the program date.
void dateOnProgramDate(db::Dataset *dataset) {
  dataset->fieldByName(QStringLiteral("TARIH"))->setValue(QDateTime(data::ProgramDate(), {}));
}

} // namespace

void TFSDM::tDovizDNewRecord(db::Dataset *dataset) { dateOnProgramDate(dataset); }

void TFSDM::tKurGirNewRecord(db::Dataset *dataset) { dateOnProgramDate(dataset); }

void TFSDM::tHESAPKodBeforeOpen(db::Dataset *) {
  const QString view = data::SettingOn(data::cfg::LeafAccountsOnly)
                           ? QStringLiteral("QDOVRA_UCHESAP")
                           : QStringLiteral("QDOVRA_HESAP");
  tHESAPKod->setETableName(view);
  tHESAPAD->setETableName(view);
}
