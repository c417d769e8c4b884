/*
 * Builds every component of the shared data module (connections, work and table datasets, their
 * data sources, grid styles and look-up editor items), each as a named child so forms and scripts
 * can find it by objectName. The constructor connects dataset events to handlers: new-record
 * handlers fill defaults, an empty currency table gets seeded after it opens, and the account view
 * is picked just before the account tables open. The look-up editors open those tables only when
 * their list drops down. SumField and DebitCreditBalance walk a dataset through forEachRow, which
 * leaves its open state and current record as they were. The first module constructed becomes the
 * global FSDM, and its destructor clears it again.
 */
#include "data/fsdm.h"

#include "data/config.h"
#include "data/fsdm_styles.h"
#include "data/programdate.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

// Set by the first TFSDM constructed and reset to null by that instance's destructor.
TFSDM *FSDM = nullptr;

TcxStyle::TcxStyle(QObject *owner) : QObject(owner) {}

namespace {

// Every component is created through here so that its objectName matches the name it is looked up
// by; the owner takes it over as a QObject child.
template <typename T> T *makeComponent(QObject *owner, const char *name) {
  auto *component = new T(owner);
  component->setObjectName(QString::fromLatin1(name));
  return component;
}

// When given, order becomes the dataset's sort clause, for example "TARIH DESC,SAAT DESC" for the
// log; null leaves the order unset.
TDDSet *makeTable(QObject *owner, const char *name, TKorvaneDB *connection, const char *table,
                  const char *order = nullptr) {
  auto *dataset = makeComponent<TDDSet>(owner, name);
  dataset->setConnection(connection);
  dataset->setETableName(QString::fromLatin1(table));
  if (order)
    dataset->setEOrder(QString::fromLatin1(order));
  return dataset;
}

db::DataSource *makeSource(QObject *owner, const char *name, db::Dataset *dataset) {
  auto *source = makeComponent<db::DataSource>(owner, name);
  source->setDataset(dataset);
  return source;
}

// An invalid QColor (the default-constructed none used below) leaves that colour to the grid; the
// font is always Arial at pointSize.
TcxStyle *makeStyle(QObject *owner, const char *name, const QColor &color, const QColor &text,
                    int pointSize, bool bold = false) {
  auto *style = makeComponent<TcxStyle>(owner, name);
  style->setColor(color);
  style->setTextColor(text);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(pointSize);
  font.setBold(bold);
  style->setFont(font);
  return style;
}

// key is the field the editor stores and list the field or fields it shows, several separated by
// ";" as in "KODU;ACIKLAMA".
TcxEditRepositoryItem *makeLookup(QObject *owner, const char *name, db::DataSource *source,
                                  const char *key, const char *list) {
  auto *item = makeComponent<TcxEditRepositoryItem>(owner, name);
  item->Kind = QStringLiteral("LookupComboBox");
  item->ListSource = source;
  item->KeyFieldNames = QString::fromLatin1(key);
  item->ListFieldNames = QString::fromLatin1(list);
  return item;
}

// Walks every row of a dataset with the controls quiet, opening a closed
// dataset for the walk and closing it again; the current record stays current.
void forEachRow(db::Dataset *dataset, const std::function<void()> &visit) {
  // wasOpen decides what restore does: a dataset opened only for the walk is closed again, and one
  // that was already open stays open.
  const bool wasOpen = dataset->active();
  if (!wasOpen)
    dataset->open();
  // The bookmark is taken after opening, so for a dataset opened here it marks the first record.
  const db::Bookmark current = dataset->bookmark();
  dataset->disableControls();
  auto restore = [&] {
    // With a zero or invalid bookmark nothing is restored, and the cursor stays where the walk
    // ended.
    if (current != 0 && dataset->bookmarkValid(current))
      dataset->gotoBookmark(current);
    dataset->enableControls();
    if (!wasOpen)
      dataset->close();
  };
  // restore runs on both paths, so a throwing visitor does not leave the controls disabled; the
  // exception is then rethrown unchanged.
  try {
    for (dataset->first(); !dataset->eof(); dataset->next())
      visit();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

} // namespace

// Only the first instance becomes FSDM; a later module still builds all its components but cannot
// be reached through the global.
TFSDM::TFSDM(QObject *owner) : QObject(owner) {
  setObjectName(QStringLiteral("FSDM"));
  if (!FSDM)
    FSDM = this;

  DB = makeComponent<TKorvaneDB>(this, "DB");
  DB->setConnectTimeout(45);
  DB->setCommandTimeout(90);
  DBSetup = makeComponent<TKorvaneDB>(this, "DBSetup");
  DBSetup->setConnectTimeout(45);
  DBEnt = makeComponent<TKorvaneDB>(this, "DBEnt");
  ADOdb = makeComponent<TKorvaneDB>(this, "ADOdb");
  // qSec is the only named dataset on ADOdb; every other work dataset here uses DB.
  qSec = makeComponent<TDDSet>(this, "qSec");
  qSec->setConnection(ADOdb);

  // The two arrays run in parallel, slot and name; the static_assert keeps their lengths equal so
  // each slot is paired with its own name.
  TDDSet **onDB[] = {&q,       &q2,          &q3,      &q4,     &qL,    &qRapor,
                     &qRapor2, &qRaporTarih, &qConfig, &qCount, &qDummy};
  const char *names[] = {"q",       "q2",          "q3",      "q4",     "qL",    "qRapor",
                         "qRapor2", "qRaporTarih", "qConfig", "qCount", "qDummy"};
  static_assert(std::size(onDB) == std::size(names));
  for (std::size_t i = 0; i < std::size(onDB); ++i) {
    *onDB[i] = makeComponent<TDDSet>(this, names[i]);
    (*onDB[i])->setConnection(DB);
  }

  // Table datasets and their data sources.
  tUser = makeTable(this, "tUser", DB, "USER");
  tUserD = makeTable(this, "tUserD", DB, "USERD");
  tLog = makeTable(this, "tLog", DB, "LOG", "TARIH DESC,SAAT DESC");
  tSube = makeTable(this, "tSube", DB, "SUBELER");
  tPtarih = makeTable(this, "tPtarih", DB, "PTARIH");
  // tLangCode is the only table read from DBSetup instead of the company database.
  tLangCode = makeTable(this, "tLangCode", DBSetup, "LANGCODE");
  tDoviz = makeTable(this, "tDoviz", DB, "DOVIZ");
  // tDovizD and tKurGir are two datasets over the same table DOVIZISL, each with its own cursor;
  // both stamp new rows with the program date.
  tDovizD = makeTable(this, "tDovizD", DB, "DOVIZISL");
  tKurGir = makeTable(this, "tKurGir", DB, "DOVIZISL");
  tMesaj = makeTable(this, "tMesaj", DB, "MESAJ");
  tRehber = makeTable(this, "tRehber", DB, "REHBER", "ADISOYADI");
  // Both account tables read the same view, one sorted by code and one by description;
  // tHESAPKodBeforeOpen replaces the view before each open.
  tHESAPKod = makeTable(this, "tHESAPKod", DB, "QDOVRA_UCHESAP", "KODU");
  tHESAPAD = makeTable(this, "tHESAPAD", DB, "QDOVRA_UCHESAP", "ACIKLAMA");
  THESAPTUM = makeTable(this, "THESAPTUM", DB, "QDOVRA_HESAP", "KODU");
  tHesap = makeTable(this, "tHesap", DB, "HESAP");

  dsUser = makeSource(this, "dsUser", tUser);
  dsUserD = makeSource(this, "dsUserD", tUserD);
  dsLog = makeSource(this, "dsLog", tLog);
  dsSube = makeSource(this, "dsSube", tSube);
  dsPtarih = makeSource(this, "dsPtarih", tPtarih);
  dsLangCode = makeSource(this, "dsLangCode", tLangCode);
  dsDoviz = makeSource(this, "dsDoviz", tDoviz);
  dsDovizD = makeSource(this, "dsDovizD", tDovizD);
  dsKurGir = makeSource(this, "dsKurGir", tKurGir);
  dsMesaj = makeSource(this, "dsMesaj", tMesaj);
  dsRehber = makeSource(this, "dsRehber", tRehber);
  dsHESAPKod = makeSource(this, "dsHESAPKod", tHESAPKod);
  dsHESAPAD = makeSource(this, "dsHESAPAD", tHESAPAD);
  dsHESAPTUM = makeSource(this, "dsHESAPTUM", THESAPTUM);
  dsHesap = makeSource(this, "dsHesap", tHesap);
  dsq = makeSource(this, "dsq", q);
  // dsq and dsGrafik both show q, so moving q's cursor moves both.
  dsGrafik = makeSource(this, "dsGrafik", q);

  connect(tDoviz, &db::Dataset::afterOpen, this, &TFSDM::tDovizAfterOpen);
  connect(tDovizD, &db::Dataset::newRecord, this, &TFSDM::tDovizDNewRecord);
  connect(tKurGir, &db::Dataset::newRecord, this, &TFSDM::tKurGirNewRecord);
  connect(tMesaj, &db::Dataset::newRecord, this, &TFSDM::tMesajNewRecord);
  // Both account tables share one handler, and it sets the view of both whichever one is opening.
  connect(tHESAPKod, &db::Dataset::beforeOpen, this, &TFSDM::tHESAPKodBeforeOpen);
  connect(tHESAPAD, &db::Dataset::beforeOpen, this, &TFSDM::tHESAPKodBeforeOpen);

  // Components only scripts reach by name.
  for (const char *name : {"q5", "q6", "qRapor3", "qRapor4", "qXML", "qXML2", "qAktar", "qFRF",
                           "qCombo", "qDept", "tDestAdo", "tSrcAdo"})
    makeComponent<TDDSet>(this, name)->setConnection(DB);
  // No pointers are kept for these; they exist only as children and are reached through their
  // names.
  makeTable(this, "tKonfig", DB, "CONFIG");
  makeTable(this, "tLU_User", DB, "USER");
  makeTable(this, "tFaaliyetPlan", DB, "FAALIYET_PLAN");
  makeComponent<TDDSet>(this, "qEnt")->setConnection(DBEnt);
  makeComponent<TDDSet>(this, "qConfigEnt")->setConnection(DBEnt);
  auto *adoq = makeComponent<TDDSet>(this, "ADOq");
  adoq->setConnection(DB);
  // ADOq is the one read-only dataset on DB.
  adoq->setReadOnly(true);
  // DBS and DBD, and DBUpg and dBOrg, are plain connections, each with one dataset; only DBS gets
  // timeouts, longer than DB's.
  auto *dbs = makeComponent<db::Connection>(this, "DBS");
  dbs->setCommandTimeout(600);
  dbs->setConnectTimeout(150);
  auto *dbd = makeComponent<db::Connection>(this, "DBD");
  makeComponent<db::Dataset>(this, "tS")->setConnection(dbs);
  makeComponent<db::Dataset>(this, "tD")->setConnection(dbd);
  auto *dbUpg = makeComponent<db::Connection>(this, "DBUpg");
  auto *dbOrg = makeComponent<db::Connection>(this, "dBOrg");
  makeComponent<db::Dataset>(this, "tDest")->setConnection(dbUpg);
  makeComponent<db::Dataset>(this, "tSrc")->setConnection(dbOrg);

  // Grid styles.
  auto *styles = makeComponent<QObject>(this, "cxStyleRepository1");
  // An invalid colour means the grid's own colour, as TcxStyle documents.
  const QColor none;
  // Only the header and footer styles are bold; every style is 8 points.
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
  // The sheet only points at the styles above; they remain children of the styles object.
  KorvaneSheet = makeComponent<TcxGridBandedTableViewStyleSheet>(styles, "KorvaneSheet");
  KorvaneSheet->Content = cxStyleCOntent;
  KorvaneSheet->ContentEven = cxStyleEven;
  KorvaneSheet->ContentOdd = cxStyleOdd;
  KorvaneSheet->FilterBox = cxStyleFilter;
  KorvaneSheet->Group = cxGroup;
  KorvaneSheet->Header = cxStyleHeader;
  KorvaneSheet->BandHeader = cxStyleDHeader;
  KorvaneSheet->Footer = cxStyleFooter;
  KorvaneSheet->Selection = cxStyleSelection;
  auto *lookAndFeel = makeComponent<QObject>(this, "cxLookAndFeelController1");
  lookAndFeel->setProperty("Kind", QStringLiteral("Flat"));

  // Editor items.
  auto *items = makeComponent<QObject>(this, "cxEditRepository1");
  // For example, LCBSube stores SUBEID and shows SUBEKODU from the branch table.
  LCBSube = makeLookup(items, "LCBSube", dsSube, "SUBEID", "SUBEKODU");
  LCBDoviz = makeLookup(items, "LCBDoviz", dsDoviz, "KODU", "KODU");
  BEEllipsis = makeComponent<TcxEditRepositoryItem>(items, "BEEllipsis");
  BEEllipsis->Kind = QStringLiteral("ButtonEdit");
  BEEllipsis->EllipsisButton = true;
  LCBHesapKodAd = makeLookup(items, "LCBHesapKodAd", dsHESAPKod, "HESAPID", "KODU;ACIKLAMA");
  LCBHesapKodAd->ClearKeyOnDelete = true;
  LCBHesapAdKod = makeLookup(items, "LCBHesapAdKod", dsHESAPAD, "HESAPID", "ACIKLAMA;KODU");
  LCBHesapAdKod->ClearKeyOnDelete = true;
  // The account tables are not read at construction; they open the first time a list drops down.
  connect(LCBHesapKodAd, &TcxEditRepositoryItem::initPopup, this,
          vcl::guard([this] { LCBHesapKodAdPropertiesInitPopup(); }));
  connect(LCBHesapAdKod, &TcxEditRepositoryItem::initPopup, this,
          vcl::guard([this] { LCBHesapAdKodPropertiesInitPopup(); }));

  ExcelRpr = makeComponent<TExcelRprColors>(this, "ExcelRpr");
  cxLocalizer1 = makeComponent<TcxLocalizer>(this, "cxLocalizer1");
  HintTimer = makeComponent<QTimer>(this, "HintTimer");
  // The interval is 2000 ms, and the timer is not started here.
  HintTimer->setInterval(2000);
}

TFSDM::~TFSDM() {
  // DB is closed before the children are torn down, and FSDM is cleared only if it still points at
  // this module.
  vcl::guarded([this] { DataModuleDestroy(); });
  if (FSDM == this)
    FSDM = nullptr;
}

void TFSDM::DataModuleDestroy() { DB->close(); }

// Adds fieldName over every row and, when secondFieldName is given, subtracts it on each row; rows
// (100, 30) and (50, 0) give 120. An empty dataset gives 0.
double TFSDM::SumField(db::Dataset *dataset, const QString &fieldName,
                       const QString &secondFieldName) {
  double sum = 0;
  forEachRow(dataset, [&] {
    sum += dataset->fieldByName(fieldName)->asFloat();
    if (!secondFieldName.isEmpty())
      sum -= dataset->fieldByName(secondFieldName)->asFloat();
  });
  return sum;
}

// With debits 150 and credits 40 the text reads "Borç :" 150, "  Alacak :" 40, "  Bakiye :" 110,
// each in currency format with 2 decimals; the balance goes negative when credits exceed debits.
QString TFSDM::DebitCreditBalance(db::Dataset *dataset, const QString &debitField,
                                  const QString &creditField) {
  double debit = 0, credit = 0;
  forEachRow(dataset, [&] {
    debit += dataset->fieldByName(debitField)->asFloat();
    credit += dataset->fieldByName(creditField)->asFloat();
  });
  auto money = [](double value) { return vcl::FloatToStrF(value, vcl::ffCurrency, 18, 2); };
  return QStringLiteral("Borç :") + money(debit) + QStringLiteral("  Alacak :") + money(credit) +
         QStringLiteral("  Bakiye :") + money(debit - credit);
}

// Seeding happens only when the opened table has fields, holds no rows and its command text has no
// WHERE, so an empty filtered result never adds rows. Each code goes into field(0), so the code
// must be the first field.
void TFSDM::tDovizAfterOpen(db::Dataset *dataset) {
  // The word boundaries mean a name such as NOWHERE does not count as a WHERE clause.
  static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  if (!dataset->isEmpty() || dataset->commandText().contains(where) || dataset->fieldCount() == 0)
    return;
  vcl::guarded([dataset] {
    for (const char *code : {"TL", "USD", "EURO", "GBP"}) {
      dataset->append();
      dataset->field(0)->setValue(QString::fromLatin1(code));
      dataset->post();
    }
  });
}

void TFSDM::tDovizDNewRecord(db::Dataset *dataset) {
  // The program date at midnight, not the wall clock.
  dataset->fieldByName(QStringLiteral("TARIH"))->setValue(QDateTime(data::ProgramDate(), {}));
}

void TFSDM::tKurGirNewRecord(db::Dataset *dataset) {
  dataset->fieldByName(QStringLiteral("TARIH"))->setValue(QDateTime(data::ProgramDate(), {}));
}

void TFSDM::tMesajNewRecord(db::Dataset *dataset) {
  // Unlike the currency rows, TARIH here takes the current date and time; OKUNDU starts at 0 and
  // the sender is the signed-in user.
  dataset->fieldByName(QStringLiteral("GONDEREN"))->setValue(UserCode);
  dataset->fieldByName(QStringLiteral("TARIH"))->setValue(QDateTime::currentDateTime());
  dataset->fieldByName(QStringLiteral("OKUNDU"))->setValue(0);
}

// The setting defaults to "1", so QDOVRA_UCHESAP is used unless it reads something else. Both
// tables get the same view so that both look-ups list the same rows. A table that is already open
// keeps its old view until it is closed and opened again.
void TFSDM::tHESAPKodBeforeOpen(db::Dataset *) {
  const QString view = data::ReadConfig(QStringLiteral("Fis"),
                                        QStringLiteral("Fis Girisinde Sadece Uc Hesaplar Gorunsun"),
                                        QStringLiteral("1")) == QLatin1String("1")
                           ? QStringLiteral("QDOVRA_UCHESAP")
                           : QStringLiteral("QDOVRA_HESAP");
  tHESAPKod->setETableName(view);
  tHESAPAD->setETableName(view);
}

// Opens only when closed, so an open table keeps its rows and view.
void TFSDM::LCBHesapKodAdPropertiesInitPopup() {
  if (!tHESAPKod->active())
    tHESAPKod->open();
}

void TFSDM::LCBHesapAdKodPropertiesInitPopup() {
  if (!tHESAPAD->active())
    tHESAPAD->open();
}
