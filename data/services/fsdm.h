#pragma once
// The shared data module: created before any form, lives for the whole run.
// It owns the connections, the shared datasets the service routines run
// their SQL on, and the fields of the signed-in user. Every component is a
// child whose objectName is its name, so forms and scripts find it by name.
//
// The module stands below the services that use its datasets: its members
// that call them are defined in the units above them, the start-up and the
// handlers that read settings or the program date in startup.cpp, the menu
// clicks and the script API in data/forms/fsdm_script.cpp.

#include "data/base/ddset.h"
#include "data/base/korvanedb.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QTimer;
class TcxStyle;
class TcxGridBandedTableViewStyleSheet;
class TcxEditRepositoryItem;
class TcxLocalizer;

namespace db {
class DataSource;
}
namespace excel {
class TscExcelExport;
}
namespace script {
class ScriptEngine;
}
namespace data {
class TKorvaneDesigner;
}
namespace vcl {
class SaveDialog;
}
namespace print {
class TTranPrn;
class PrinterSetupDialog;
} // namespace print

class TFSDM : public QObject {
  Q_OBJECT
public:
  explicit TFSDM(QObject *owner = nullptr);
  ~TFSDM() override;

  // Connections.
  TKorvaneDB *DB = nullptr;      // the company database
  TKorvaneDB *DBSetup = nullptr; // the set-up database (server engine only)
  TKorvaneDB *DBEnt = nullptr;   // another module's database of the user's branch
  TKorvaneDB *ADOdb = nullptr;   // server connection for database creation
  TDDSet *qSec = nullptr;        // forward-only query on ADOdb

  // Work datasets on DB.
  TDDSet *q = nullptr, *q2 = nullptr, *q3 = nullptr, *q4 = nullptr, *qL = nullptr;
  TDDSet *qRapor = nullptr, *qRapor2 = nullptr, *qRaporTarih = nullptr;
  TDDSet *qConfig = nullptr, *qCount = nullptr, *qDummy = nullptr;

  // Table datasets.
  TDDSet *tUser = nullptr, *tUserD = nullptr, *tLog = nullptr, *tSube = nullptr;
  TDDSet *tPtarih = nullptr, *tLangCode = nullptr, *tDoviz = nullptr, *tDovizD = nullptr;
  TDDSet *tKurGir = nullptr, *tMesaj = nullptr, *tRehber = nullptr;
  TDDSet *tHESAPKod = nullptr, *tHESAPAD = nullptr, *THESAPTUM = nullptr, *tHesap = nullptr;

  // Data sources of the table datasets: "ds" + the name without its t.
  db::DataSource *dsUser = nullptr, *dsUserD = nullptr, *dsLog = nullptr, *dsSube = nullptr;
  db::DataSource *dsPtarih = nullptr, *dsLangCode = nullptr, *dsDoviz = nullptr;
  db::DataSource *dsDovizD = nullptr, *dsKurGir = nullptr, *dsMesaj = nullptr;
  db::DataSource *dsRehber = nullptr, *dsHESAPKod = nullptr, *dsHESAPAD = nullptr;
  db::DataSource *dsHESAPTUM = nullptr, *dsHesap = nullptr;
  db::DataSource *dsq = nullptr, *dsGrafik = nullptr; // q, for the chart source

  // Grid styles and the style sheet that combines them.
  TcxStyle *cxStyleHeader = nullptr, *cxStyleOdd = nullptr, *cxStyleEven = nullptr;
  TcxStyle *cxStyleCOntent = nullptr, *cxStyleFilter = nullptr, *cxGroup = nullptr;
  TcxStyle *cxStyleDHeader = nullptr, *cxStyle8 = nullptr, *cxStyleFooter = nullptr;
  TcxStyle *cxStyleSelection = nullptr, *cxSCalculated = nullptr;
  TcxGridBandedTableViewStyleSheet *KorvaneSheet = nullptr;

  // Editor items.
  TcxEditRepositoryItem *LCBSube = nullptr, *LCBDoviz = nullptr, *BEEllipsis = nullptr;
  TcxEditRepositoryItem *LCBHesapKodAd = nullptr, *LCBHesapAdKod = nullptr;

  excel::TscExcelExport *ExcelRpr = nullptr; // the Excel export of lists and reports
  vcl::SaveDialog *SD = nullptr;             // the shared save dialog of the report outputs
  print::TTranPrn *TranPrn1 = nullptr;       // raw printing; no message box, no events
  print::PrinterSetupDialog *PSD = nullptr;  // the setup of the shared printer
  TcxLocalizer *cxLocalizer1 = nullptr;
  QTimer *HintTimer = nullptr;
  data::TKorvaneDesigner *KorvaneScripter = nullptr; // runs menu commands (RunScript, scriptapi.h)

  // The signed-in user.
  QString UserCode;
  QString UserGroup; // key of every rights check; the user code without a group
  QString UserName;
  QString UserPassword;

  // The framework's start-up (settings, connection parameters, schema steps,
  // program date, program-wide values). The main block calls it once right
  // after creating the module; an error is shown and ends the start-up, the
  // program's end asked for by the database choice (data::EProgramEnd) is
  // passed on. The destructor disconnects DB (DataModuleDestroy).
  void DataModuleCreate();
  void DataModuleDestroy();

  // The sum of a field over all rows, minus the second field when given.
  // A closed dataset is opened for the walk and closed again; the current
  // record stays current.
  double SumField(db::Dataset *dataset, const QString &fieldName,
                  const QString &secondFieldName = {});
  // "Borç :" + debits + "  Alacak :" + credits + "  Bakiye :" + balance.
  QString DebitCreditBalance(db::Dataset *dataset, const QString &debitField,
                             const QString &creditField);

  // The click of every menu item built from TDMENU (formmenu.h): runs the
  // item's KOMUT, found by the sender's Tag; a blank command does nothing.
  void MenuItemClick(QObject *sender);
  // Publishes FMain (when it exists), FSDM and the script routines (FCSR,
  // RaporHazirla, FRYazdir, Confirm, inherited) on a script engine.
  void RegisterScriptApi(script::ScriptEngine &scripter);

  // Dataset handlers.
  void tDovizAfterOpen(db::Dataset *dataset);
  void tDovizDNewRecord(db::Dataset *dataset);
  void tKurGirNewRecord(db::Dataset *dataset);
  void tMesajNewRecord(db::Dataset *dataset);
  void tHESAPKodBeforeOpen(db::Dataset *dataset);
  void LCBHesapKodAdPropertiesInitPopup();
  void LCBHesapAdKodPropertiesInitPopup();
  // ExcelRpr's field-count event: shows the count.
  void ExcelRprGetFieldCount(QObject *sender, int &fieldCount);

  // The settings cache of ReadConfig (created on first use).
  std::unique_ptr<QHash<QString, QString>> SettingsCache;

  QString LocalInstanceName; // the standard server instance, "SEFROSQL"

private:
  void runStartUpSteps();
};

// The single instance; null before the main block creates it.
extern TFSDM *FSDM;

namespace data {

// The shared module as the program holds it: owned by the application
// object, where the program's look-ups by name find it; its start-up
// (DataModuleCreate) is the caller's.
std::unique_ptr<TFSDM> MakeSharedModule();
// The same on a company database made beforehand, without the database
// choice of the start-up (the screen tools and the tests of forms).
std::unique_ptr<TFSDM> OpenSharedModule(const QString &connectionString);

// The absolute value with thousands separators and the given decimals,
// followed by " (B)" (positive), " (A)" (negative) or " (-)" (zero).
QString BalanceText(int decimals, double value);

} // namespace data
