/*
 * Builds the shared data module: the constructor creates its connections, datasets, data sources,
 * grid styles, editor items and helpers as named children, binding each dataset to its connection
 * and the dataset events to the module's handlers. The first instance becomes the global FSDM, and
 * its destructor clears it again. The factory functions create the module under the application
 * object, one of them also opening DB on a given connection string. SumField and
 * DebitCreditBalance walk all rows through forEachRow, which restores the dataset's open state and
 * current record; the handlers seed the currency list and fill new message records.
 */
#include "data/services/fsdm.h"

#include "data/base/ddset.h"
#include "data/base/fsdm_styles.h"
#include "data/base/scriptapi.h"
#include "data/services/korvanedesigner.h"
#include "data/services/messages.h"
#include "platform/db/datasource.h"
#include "platform/excel/scexcelexport.h"
#include "platform/print/printdialogs.h"
#include "platform/print/tranprn.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/savedialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <functional>

TFSDM *FSDM = nullptr;

namespace {

using vcl::CreateComponent;

// The export's design settings: titles in row 5 on dark blue, data from
// row 6 on pale yellow, the summary row under it on purple with double lines.
void designExcelExport(excel::TscExcelExport *e) {
  e->connectTo = excel::ConnectTo::NewWorksheet;
  e->styleColumnWidth = excel::StyleColumnWidth::AutoFit;
  e->ColumnWidth = 0;
  e->FontHeader = {QStringLiteral("Arial"), 8, {}, true, false};
  e->FontTitles = {QStringLiteral("Arial"), 8, QColor(Qt::white), true, false};
  // colorFromBgr reads the number in the platform's blue-green-red order.
  e->BorderTitles = {excel::colorFromBgr(8404992), excel::BorderLine::Thin};
  e->FontData = {QStringLiteral("Arial"), 8, {}, false, false};
  e->BorderData = {excel::colorFromBgr(13434879), excel::BorderLine::Thin};
  e->FontSummary = {QStringLiteral("Arial"), 11, QColor(Qt::white), true, true};
  e->BorderSummary = {excel::colorFromBgr(4194432), excel::BorderLine::Double};
  e->summarySelection = excel::SummarySelection::Values;
  e->summaryCalculation = excel::SummaryCalculation::Sum;
  e->BeginRowTitles = 5;
  e->BeginRowData = 6;
}

// A named style owned by owner, in Arial at the given size; colours left invalid stay unset.
TcxStyle *makeStyle(QObject *owner, const char *name, const QColor &color, const QColor &text,
                    int pointSize, bool bold = false) {
  auto *style = CreateComponent<TcxStyle>(owner, name);
  style->setColor(color);
  style->setTextColor(text);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(pointSize);
  font.setBold(bold);
  style->setFont(font);
  return style;
}

// A lookup editor item showing list (several fields separated by ";") from source and storing key.
TcxEditRepositoryItem *makeLookup(QObject *owner, const char *name, db::DataSource *source,
                                  const char *key, const char *list) {
  auto *item = CreateComponent<TcxEditRepositoryItem>(owner, name);
  item->Kind = QStringLiteral("LookupComboBox");
  item->ListSource = source;
  item->KeyFieldNames = QString::fromLatin1(key);
  item->ListFieldNames = QString::fromLatin1(list);
  return item;
}

// Walks every row of a dataset with the controls quiet, opening a closed
// dataset for the walk and closing it again; the current record stays current.
void forEachRow(db::Dataset *dataset, const std::function<void()> &visit) {
  // Only a dataset this walk opened is closed again afterwards.
  const bool wasOpen = dataset->active();
  if (!wasOpen)
    dataset->open();
  // The bookmark is taken before the walk moves the cursor; 0 counts as no bookmark.
  const db::Bookmark current = dataset->bookmark();
  // Controls are kept quiet so bound editors do not refresh on each row.
  dataset->disableControls();
  auto restore = [&] {
    // A bookmark that is no longer valid is skipped, leaving the cursor where the walk ended.
    if (current != 0 && dataset->bookmarkValid(current))
      dataset->gotoBookmark(current);
    dataset->enableControls();
    if (!wasOpen)
      dataset->close();
  };
  try {
    for (dataset->first(); !dataset->eof(); dataset->next())
      visit();
  } catch (...) {
    // Restoring before rethrowing keeps a failed visit from leaving controls disabled or the
    // dataset open.
    restore();
    throw;
  }
  restore();
}

} // namespace

TFSDM::TFSDM(QObject *owner) : QObject(owner) {
  setObjectName(QStringLiteral("FSDM"));
  // A second module does not replace the global one.
  if (!FSDM)
    FSDM = this;

  DB = CreateComponent<TKorvaneDB>(this, "DB");
  DB->setConnectTimeout(45);
  DB->setCommandTimeout(90);
  DBSetup = CreateComponent<TKorvaneDB>(this, "DBSetup");
  DBSetup->setConnectTimeout(45);
  DBEnt = CreateComponent<TKorvaneDB>(this, "DBEnt");
  ADOdb = CreateComponent<TKorvaneDB>(this, "ADOdb");
  qSec = CreateComponent<TDDSet>(this, "qSec");
  qSec->setConnection(ADOdb);

  TDDSet **onDB[] = {&q,       &q2,          &q3,      &q4,     &qL,    &qRapor,
                     &qRapor2, &qRaporTarih, &qConfig, &qCount, &qDummy};
  const char *names[] = {"q",       "q2",          "q3",      "q4",     "qL",    "qRapor",
                         "qRapor2", "qRaporTarih", "qConfig", "qCount", "qDummy"};
  // The two arrays are parallel; the assertion keeps their counts equal when a dataset is added.
  static_assert(std::size(onDB) == std::size(names));
  for (std::size_t i = 0; i < std::size(onDB); ++i) {
    *onDB[i] = CreateComponent<TDDSet>(this, names[i]);
    (*onDB[i])->setConnection(DB);
  }

  // Table datasets and their data sources.
  tUser = CreateTableDataset(this, "tUser", DB, "USER");
  tUserD = CreateTableDataset(this, "tUserD", DB, "USERD");
  // The fifth argument sets the row order, here LOG rows by TARIH then SAAT, newest first.
  tLog = CreateTableDataset(this, "tLog", DB, "LOG", "TARIH DESC,SAAT DESC");
  tSube = CreateTableDataset(this, "tSube", DB, "SUBELER");
  tPtarih = CreateTableDataset(this, "tPtarih", DB, "PTARIH");
  tLangCode = CreateTableDataset(this, "tLangCode", DBSetup, "LANGCODE");
  tDoviz = CreateTableDataset(this, "tDoviz", DB, "DOVIZ");
  tDovizD = CreateTableDataset(this, "tDovizD", DB, "DOVIZISL");
  // Two datasets on DOVIZISL give separate cursors with separate new-record handlers.
  tKurGir = CreateTableDataset(this, "tKurGir", DB, "DOVIZISL");
  tMesaj = CreateTableDataset(this, "tMesaj", DB, "MESAJ");
  tRehber = CreateTableDataset(this, "tRehber", DB, "REHBER", "ADISOYADI");
  tHESAPKod = CreateTableDataset(this, "tHESAPKod", DB, "QDOVRA_UCHESAP", "KODU");
  // The same view in two orders, one for each of the two account lookup editors.
  tHESAPAD = CreateTableDataset(this, "tHESAPAD", DB, "QDOVRA_UCHESAP", "ACIKLAMA");
  THESAPTUM = CreateTableDataset(this, "THESAPTUM", DB, "QDOVRA_HESAP", "KODU");
  tHesap = CreateTableDataset(this, "tHesap", DB, "HESAP");

  dsUser = CreateDataSource(this, "dsUser", tUser);
  dsUserD = CreateDataSource(this, "dsUserD", tUserD);
  dsLog = CreateDataSource(this, "dsLog", tLog);
  dsSube = CreateDataSource(this, "dsSube", tSube);
  dsPtarih = CreateDataSource(this, "dsPtarih", tPtarih);
  dsLangCode = CreateDataSource(this, "dsLangCode", tLangCode);
  dsDoviz = CreateDataSource(this, "dsDoviz", tDoviz);
  dsDovizD = CreateDataSource(this, "dsDovizD", tDovizD);
  dsKurGir = CreateDataSource(this, "dsKurGir", tKurGir);
  dsMesaj = CreateDataSource(this, "dsMesaj", tMesaj);
  dsRehber = CreateDataSource(this, "dsRehber", tRehber);
  dsHESAPKod = CreateDataSource(this, "dsHESAPKod", tHESAPKod);
  dsHESAPAD = CreateDataSource(this, "dsHESAPAD", tHESAPAD);
  dsHESAPTUM = CreateDataSource(this, "dsHESAPTUM", THESAPTUM);
  dsHesap = CreateDataSource(this, "dsHesap", tHesap);
  dsq = CreateDataSource(this, "dsq", q);
  // dsq and dsGrafik both show q.
  dsGrafik = CreateDataSource(this, "dsGrafik", q);
  SD = CreateComponent<vcl::SaveDialog>(this, "SD");
  TranPrn1 = CreateComponent<print::TTranPrn>(this, "TranPrn1");
  TranPrn1->DefaultMessage = false;
  PSD = CreateComponent<print::PrinterSetupDialog>(this, "PSD");

  connect(tDoviz, &db::Dataset::afterOpen, this, &TFSDM::tDovizAfterOpen);
  connect(tDovizD, &db::Dataset::newRecord, this, &TFSDM::tDovizDNewRecord);
  connect(tKurGir, &db::Dataset::newRecord, this, &TFSDM::tKurGirNewRecord);
  connect(tMesaj, &db::Dataset::newRecord, this, &TFSDM::tMesajNewRecord);
  connect(tHESAPKod, &db::Dataset::beforeOpen, this, &TFSDM::tHESAPKodBeforeOpen);
  // Both account lookups are prepared by the same before-open handler.
  connect(tHESAPAD, &db::Dataset::beforeOpen, this, &TFSDM::tHESAPKodBeforeOpen);

  // Components only scripts reach by name.
  for (const char *name : {"q5", "q6", "qRapor3", "qRapor4", "qXML", "qXML2", "qAktar", "qFRF",
                           "qCombo", "qDept", "tDestAdo", "tSrcAdo"})
    CreateComponent<TDDSet>(this, name)->setConnection(DB);
  CreateTableDataset(this, "tKonfig", DB, "CONFIG");
  CreateTableDataset(this, "tLU_User", DB, "USER");
  CreateTableDataset(this, "tFaaliyetPlan", DB, "FAALIYET_PLAN");
  CreateComponent<TDDSet>(this, "qEnt")->setConnection(DBEnt);
  CreateComponent<TDDSet>(this, "qConfigEnt")->setConnection(DBEnt);
  auto *adoq = CreateComponent<TDDSet>(this, "ADOq");
  adoq->setConnection(DB);
  // ADOq is created read-only.
  adoq->setReadOnly(true);
  auto *dbs = CreateComponent<db::Connection>(this, "DBS");
  dbs->setCommandTimeout(600);
  dbs->setConnectTimeout(150);
  auto *dbd = CreateComponent<db::Connection>(this, "DBD");
  CreateComponent<db::Dataset>(this, "tS")->setConnection(dbs);
  CreateComponent<db::Dataset>(this, "tD")->setConnection(dbd);
  auto *dbUpg = CreateComponent<db::Connection>(this, "DBUpg");
  auto *dbOrg = CreateComponent<db::Connection>(this, "dBOrg");
  CreateComponent<db::Dataset>(this, "tDest")->setConnection(dbUpg);
  CreateComponent<db::Dataset>(this, "tSrc")->setConnection(dbOrg);

  KorvaneScripter = CreateComponent<data::TKorvaneDesigner>(this, "KorvaneScripter");

  // Grid styles.
  auto *styles = CreateComponent<QObject>(this, "cxStyleRepository1");
  // An invalid colour stands for no colour in makeStyle.
  const QColor none;
  cxStyleHeader = makeStyle(styles, "cxStyleHeader", QColor(0x00, 0x00, 0x80), Qt::white, 8, true);
  cxStyleOdd = makeStyle(styles, "cxStyleOdd", none, none, 8);
  cxStyleEven = makeStyle(styles, "cxStyleEven", QColor(0xEA, 0xEA, 0xEA), none, 8);
  cxStyleCOntent = makeStyle(styles, "cxStyleCOntent", none, QColor(0x80, 0x00, 0x00), 8);
  cxStyleFilter = makeStyle(styles, "cxStyleFilter", QColor(0xFF, 0xFF, 0xE1), none, 8);
  cxGroup = makeStyle(styles, "cxGroup", QColor(0xC0, 0xC0, 0xC0), none, 8);
  cxStyleDHeader = makeStyle(styles, "cxStyleDHeader", QColor(0x00, 0x00, 0x80), Qt::white, 8);
  cxStyle8 = makeStyle(styles, "cxStyle8", none, none, 8);
  cxStyleFooter = makeStyle(styles, "cxStyleFooter", QColor(0xC0, 0xC0, 0xC0), none, 8, true);
  cxStyleSelection = makeStyle(styles, "cxStyleSelection", QColor(0x00, 0x00, 0x80), Qt::white, 8);
  cxSCalculated = makeStyle(styles, "cxSCalculated", QColor(0xE1, 0xF0, 0xFF), none, 8);
  // The sheet combines the styles above; it is owned by the style repository.
  KorvaneSheet = CreateComponent<TcxGridBandedTableViewStyleSheet>(styles, "KorvaneSheet");
  KorvaneSheet->Content = cxStyleCOntent;
  KorvaneSheet->ContentEven = cxStyleEven;
  KorvaneSheet->ContentOdd = cxStyleOdd;
  KorvaneSheet->FilterBox = cxStyleFilter;
  KorvaneSheet->Group = cxGroup;
  KorvaneSheet->Header = cxStyleHeader;
  KorvaneSheet->BandHeader = cxStyleDHeader;
  KorvaneSheet->Footer = cxStyleFooter;
  KorvaneSheet->Selection = cxStyleSelection;
  auto *lookAndFeel = CreateComponent<QObject>(this, "cxLookAndFeelController1");
  lookAndFeel->setProperty("Kind", QStringLiteral("Flat"));

  // Editor items.
  auto *items = CreateComponent<QObject>(this, "cxEditRepository1");
  LCBSube = makeLookup(items, "LCBSube", dsSube, "SUBEID", "SUBEKODU");
  LCBDoviz = makeLookup(items, "LCBDoviz", dsDoviz, "KODU", "KODU");
  BEEllipsis = CreateComponent<TcxEditRepositoryItem>(items, "BEEllipsis");
  BEEllipsis->Kind = QStringLiteral("ButtonEdit");
  BEEllipsis->EllipsisButton = true;
  LCBHesapKodAd = makeLookup(items, "LCBHesapKodAd", dsHESAPKod, "HESAPID", "KODU;ACIKLAMA");
  LCBHesapKodAd->ClearKeyOnDelete = true;
  LCBHesapAdKod = makeLookup(items, "LCBHesapAdKod", dsHESAPAD, "HESAPID", "ACIKLAMA;KODU");
  LCBHesapAdKod->ClearKeyOnDelete = true;
  // Opening the lookup's dataset on first popup defers its load until a lookup is used.
  connect(LCBHesapKodAd, &TcxEditRepositoryItem::initPopup, this,
          vcl::guard([this] { LCBHesapKodAdPropertiesInitPopup(); }));
  connect(LCBHesapAdKod, &TcxEditRepositoryItem::initPopup, this,
          vcl::guard([this] { LCBHesapAdKodPropertiesInitPopup(); }));

  ExcelRpr = CreateComponent<excel::TscExcelExport>(this, "ExcelRpr");
  designExcelExport(ExcelRpr);
  connect(ExcelRpr, &excel::TscExcelExport::getFieldCount, this,
          [this](int &count) { ExcelRprGetFieldCount(ExcelRpr, count); });
  cxLocalizer1 = CreateComponent<TcxLocalizer>(this, "cxLocalizer1");
  HintTimer = CreateComponent<QTimer>(this, "HintTimer");
  // The interval is in milliseconds; the timer is not started here.
  HintTimer->setInterval(2000);
}

TFSDM::~TFSDM() {
  // DB is closed before the global pointer is cleared.
  vcl::guarded([this] { DataModuleDestroy(); });
  // Only the instance the global points at clears it.
  if (FSDM == this)
    FSDM = nullptr;
}

void TFSDM::DataModuleDestroy() { DB->close(); }

namespace data {

std::unique_ptr<TFSDM> MakeSharedModule() {
  // The application object is the Qt parent, so look-ups by name from it find the module.
  return std::make_unique<TFSDM>(QCoreApplication::instance());
}

std::unique_ptr<TFSDM> OpenSharedModule(const QString &connectionString) {
  std::unique_ptr<TFSDM> module = MakeSharedModule();
  // The connection string is set before opening, so DB opens on that database without the
  // start-up's database choice.
  module->DB->setConnectionString(connectionString);
  module->DB->open();
  return module;
}

QString BalanceText(int decimals, double value) {
  // The sign is tested on the unrounded value: 0.001 with 2 decimals gives "0.00 (B)", -1234.5
  // gives 1234.50 with separators and " (A)", and zero gives " (-)".
  const QString number = vcl::FloatToStrF(std::fabs(value), vcl::ffNumber, 18, decimals);
  if (value > 0)
    return number + QStringLiteral(" (B)");
  if (value < 0)
    return number + QStringLiteral(" (A)");
  return number + QStringLiteral(" (-)");
}

} // namespace data

void TFSDM::ExcelRprGetFieldCount(QObject *sender, int &fieldCount) {
  Q_UNUSED(sender);
  // The count is only shown, never changed.
  data::ShowInfo(QString::number(fieldCount));
}

double TFSDM::SumField(db::Dataset *dataset, const QString &fieldName,
                       const QString &secondFieldName) {
  double sum = 0;
  forEachRow(dataset, [&] {
    // With a second field the rows (100, 30) and (50, 0) sum to 120.
    sum += dataset->fieldByName(fieldName)->asFloat();
    if (!secondFieldName.isEmpty())
      sum -= dataset->fieldByName(secondFieldName)->asFloat();
  });
  return sum;
}

QString TFSDM::DebitCreditBalance(db::Dataset *dataset, const QString &debitField,
                                  const QString &creditField) {
  double debit = 0, credit = 0;
  forEachRow(dataset, [&] {
    debit += dataset->fieldByName(debitField)->asFloat();
    credit += dataset->fieldByName(creditField)->asFloat();
  });
  // Two decimals in currency format; the balance is negative when credits exceed debits.
  auto money = [](double value) { return vcl::FloatToStrF(value, vcl::ffCurrency, 18, 2); };
  return QStringLiteral("Borç :") + money(debit) + QStringLiteral("  Alacak :") + money(credit) +
         QStringLiteral("  Bakiye :") + money(debit - credit);
}

void TFSDM::tDovizAfterOpen(db::Dataset *dataset) {
  // Compiled once; the word boundaries keep a name such as "SOMEWHERE" from matching.
  static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  // Only an empty, unfiltered result with fields is seeded; an empty result of a query with WHERE
  // does not mean the table is empty.
  if (!dataset->isEmpty() || dataset->commandText().contains(where) || dataset->fieldCount() == 0)
    return;
  vcl::guarded([dataset] {
    // Each code goes into the first field and is posted at once.
    for (const char *code : {"TL", "USD", "EURO", "GBP"}) {
      dataset->append();
      dataset->field(0)->setValue(QString::fromLatin1(code));
      dataset->post();
    }
  });
}

void TFSDM::tMesajNewRecord(db::Dataset *dataset) {
  // A new message takes the signed-in user as sender, the current time and OKUNDU 0.
  dataset->fieldByName(QStringLiteral("GONDEREN"))->setValue(UserCode);
  dataset->fieldByName(QStringLiteral("TARIH"))->setValue(QDateTime::currentDateTime());
  dataset->fieldByName(QStringLiteral("OKUNDU"))->setValue(0);
}

void TFSDM::LCBHesapKodAdPropertiesInitPopup() {
  // The first popup opens the dataset; later popups reuse it.
  if (!tHESAPKod->active())
    tHESAPKod->open();
}

void TFSDM::LCBHesapAdKodPropertiesInitPopup() {
  if (!tHESAPAD->active())
    tHESAPAD->open();
}
