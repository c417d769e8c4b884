/*
 * Creates the call module's datasets and data sources and connects the SANTRAL, REHBER and
 * FOLYOISL events. The constructor makes every table dataset on the shared module's connection and
 * declares the columns of tSantral, tSantral2 and the two FOLYOISL datasets. It then adds
 * tSantral2's lookup fields, sets the Turkish display labels, creates one data source per dataset
 * and connects the events. A post of tSantral first records whether it inserts and cuts its texts;
 * after the post, the record goes to the folio posting or to the FolioPosting replacement. The
 * first instance becomes the global FDM and clears it when destroyed.
 */
#include "calls/fdm.h"

#include "calls/folioposting.h"
#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"

// Set by the first TFDM that is constructed. A later instance leaves it pointing to the first one.
TFDM *FDM = nullptr;

namespace {

using db::FieldType;

using vcl::CreateComponent;

// The module's datasets are on the shared module's main connection.
TDDSet *makeTable(QObject *owner, const char *name, const char *table,
                  const char *order = nullptr) {
  // When there is no shared module, the connection passed is null.
  return CreateTableDataset(owner, name, FSDM ? FSDM->DB : nullptr, table, order);
}

// The columns of SANTRAL and SANTARV as the module declares them; the price
// is money, so a print shows its two decimals.
void addCallFields(db::Dataset *dataset, bool withCallCode) {
  dataset->addField("TARIH", FieldType::DateTime);
  dataset->addField("SAAT", FieldType::DateTime)->setDisplayFormat("HH:MM");
  dataset->addField("ICHAT", FieldType::String, 10);
  dataset->addField("ARANANNO", FieldType::String, 50);
  dataset->addField("SURE", FieldType::String, 8);
  dataset->addField("KONTUR", FieldType::Integer);
  db::Field *price = dataset->addField("FIYAT", FieldType::Float);
  price->setDisplayFormat("#,###.##");
  price->setCurrency(true);
  dataset->addField("NOTE", FieldType::String, 80);
  dataset->addField("AKTARILDI", FieldType::Boolean);
  dataset->addField("KCN", FieldType::String, 1);
  db::Field *no = dataset->addField("NO", FieldType::Integer);
  no->setAutoIncrement(true);
  no->setReadOnly(true);
  if (withCallCode)
    dataset->addField("ARAMAKODU", FieldType::String, 50);
}

// A folio line; its food, drink, debit and foreign amounts are money.
void addFolioFields(db::Dataset *dataset) {
  dataset->addField("KISINO", FieldType::String, 1);
  dataset->addField("TARIH", FieldType::DateTime);
  dataset->addField("SAAT", FieldType::DateTime);
  dataset->addField("DEPT", FieldType::String, 5);
  dataset->addField("ENO", FieldType::String, 15);
  dataset->addField("NOTE", FieldType::String, 60);
  dataset->addField("YIYECEK", FieldType::Float)->setCurrency(true);
  dataset->addField("ICECEK", FieldType::Float)->setCurrency(true);
  dataset->addField("BORC", FieldType::Float)->setCurrency(true);
  dataset->addField("YETKILI", FieldType::String, 5);
  dataset->addField("ADISYON", FieldType::Float);
  dataset->addField("DOVIZKODU", FieldType::String, 5);
  dataset->addField("DOVIZTUTAR", FieldType::Float)->setCurrency(true);
  dataset->addField("IADE", FieldType::String, 1);
  dataset->addField("RECID", FieldType::Float);
  dataset->addField("TTARIH", FieldType::DateTime);
  // COUNTER is handled like NO in the call tables: it is auto-increment and read-only.
  db::Field *counter = dataset->addField("COUNTER", FieldType::Integer);
  counter->setAutoIncrement(true);
  counter->setReadOnly(true);
  dataset->addField("FOLYONO", FieldType::Integer);
  dataset->addField("GELIRGRUBU", FieldType::String, 5);
  dataset->addField("ILKKNO", FieldType::Integer);
}

// Creates a string field of the Lookup kind and sets, in turn, its lookup dataset, its key fields
// in this dataset, the matching key fields in the source, and the source field whose value it
// takes.
db::Field *addLookup(db::Dataset *dataset, const char *name, int size, db::Dataset *source,
                     const char *keyFields, const char *lookupKeys, const char *result) {
  db::Field *f = dataset->addField(name, FieldType::String, size, db::FieldKind::Lookup);
  f->setLookupDataset(source);
  f->setKeyFields(keyFields);
  f->setLookupKeyFields(lookupKeys);
  f->setLookupResultField(result);
  return f;
}

} // namespace

namespace calls {

// The hash is built once, on the first call, as a function-local static and returned by reference.
// Every caller and dataset shares the same hash.
const QHash<QString, QString> &ExtensionLabels() {
  static const QHash<QString, QString> labels = {{"KODU", "İç Hat"},         {"YERI", "Oda No"},
                                                 {"KULLANICI", "Kullanıcı"}, {"NOTE", "Açıklama"},
                                                 {"GRUBU", "Grubu"},         {"CARPAN", "Çarpan"}};
  return labels;
}

const QHash<QString, QString> &ExtraPhoneLabels() {
  static const QHash<QString, QString> labels = {{"TELNO", "Telefon No"}, {"CARPAN", "Çarpan"}};
  return labels;
}

const QHash<QString, QString> &StayLabels() {
  static const QHash<QString, QString> labels = {{"KNO", "Folyo No"},
                                                 {"DURUM", "Durum"},
                                                 {"ODANO", "Oda No"},
                                                 {"MADI1", "Misafir Adı"},
                                                 {"CITARIHI", "Giriş"},
                                                 {"COUTTARIHI", "Çıkış"},
                                                 {"KONAKLAMA", "Konaklama"},
                                                 {"ACENTAID", "Acenta No"},
                                                 {"FACENTAID", "Fatura Acenta No"},
                                                 {"ACENTA", "Acenta"},
                                                 {"ODA", "Oda"},
                                                 {"KISI", "Kişi"},
                                                 {"EK", "Ek Yatak"},
                                                 {"COCUK", "Çocuk"},
                                                 {"COCUK2", "Çocuk 2"},
                                                 {"UCCK", "Ücretsiz Çocuk"},
                                                 {"FCCK", "Fiyatlı Çocuk"},
                                                 {"KYAPAN", "Kaydı Yapan"},
                                                 {"FIYATKODU", "Fiyat Kodu"},
                                                 {"EK2", "Kaynak"},
                                                 {"EK3", "Ek 3"},
                                                 {"FOLYOIND", "Folyo İndirimi %"},
                                                 {"CCTYPE", "Kart Tipi"},
                                                 {"GRUP", "Grup"},
                                                 {"RGUEST", "Tekrar Gelen"}};
  return labels;
}

const QHash<QString, QString> &PhoneBookLabels() {
  static const QHash<QString, QString> labels = {
      {"ADISOYADI", "Adı Soyadı"},  {"COUNTER", "No"},
      {"DYERI", "Doğum Yeri"},      {"BABAADI", "Baba Adı"},
      {"DTARIHI", "Doğum Tarihi"},  {"CINSIYETI", "Cinsiyeti"},
      {"YAZISMA", "Yazışma"},       {"NOT", "Not"},
      {"FIRMA", "Firma"},           {"ISADRES", "İş Adresi"},
      {"ISADRES2", "İş Adresi 2"},  {"ISADRES3", "İş Adresi 3"},
      {"ISPKODU", "İş Posta Kodu"}, {"VD", "Vergi Dairesi"},
      {"EMAIL", "E-Posta"},         {"ISTEL", "İş Tel"},
      {"ISTEL2", "İş Tel 2"},       {"ISTEL3", "İş Tel 3"},
      {"ISFAXNO", "İş Faks"},       {"CEPTEL", "Cep Tel"},
      {"EVADRES", "Ev Adresi"},     {"EVADRES2", "Ev Adresi 2"},
      {"EVADRES3", "Ev Adresi 3"},  {"EVPKODU", "Ev Posta Kodu"},
      {"EVTEL", "Ev Tel"},          {"EVFAX", "Ev Faks"},
      {"GRUBU", "Grubu"},           {"GOREVI", "Görevi"},
      {"ARACTEL", "Araç Tel"},      {"VDNO", "Vergi No"}};
  return labels;
}

} // namespace calls

TFDM::TFDM(QObject *owner) : QObject(owner) {
  setObjectName(QStringLiteral("FDM"));
  // A second TFDM does not replace the global, and the destructor clears the global only for this
  // instance.
  if (!FDM)
    FDM = this;

  tSantral = makeTable(this, "tSantral", "SANTRAL");
  tSantral->setCommandText(QStringLiteral("SELECT  * FROM [SANTRAL]"));
  addCallFields(tSantral, true);
  tRehber = makeTable(this, "tRehber", "REHBER", "ADISOYADI");
  tIcHat = makeTable(this, "tIcHat", "ICHAT");
  // tIcHat2 is a second dataset over ICHAT, separate from tIcHat. It is the source that
  // tSantral2's ODANO lookup reads.
  tIcHat2 = makeTable(this, "tIcHat2", "ICHAT");
  tSantral2 = makeTable(this, "tSantral2", "SANTRAL", "TARIH,SAAT");
  addCallFields(tSantral2, true);
  // ADI matches tSantral2's ARANANNO to REHBER's ISTEL and takes ADISOYADI. ODANO, below, matches
  // ICHAT to ICHAT's KODU and takes YERI.
  addLookup(tSantral2, "ADI", 30, tRehber, "ARANANNO", "ISTEL", "ADISOYADI");
  addLookup(tSantral2, "ODANO", 50, tIcHat2, "ICHAT", "KODU", "YERI");
  tSantarv = makeTable(this, "tSantarv", "SANTARV");
  tFIsl = makeTable(this, "tFIsl", "FOLYOISL");
  addFolioFields(tFIsl);
  tFIsl2 = makeTable(this, "tFIsl2", "FOLYOISL");
  // The filter 1=2 is never true, so tFIsl2 opens with no rows.
  tFIsl2->setEFilter(QStringLiteral("1=2"));
  addFolioFields(tFIsl2);
  tCIn = makeTable(this, "tCIn", "CIN");
  tCIn2 = makeTable(this, "tCIn2", "CIN");
  tCIN3 = makeTable(this, "tCIN3", "CIN");
  tRehberL = makeTable(this, "tRehberL", "REHBER", "ISTEL");
  tRehberL->setEColumns(QStringLiteral("ADISOYADI,ISTEL"));
  tExtraTel = makeTable(this, "tExtraTel", "EXTRATEL");
  qDummy = CreateComponent<TDDSet>(this, "qDummy");
  // qDummy gets no table name and receives a connection only when the shared module exists.
  if (FSDM)
    qDummy->setConnection(FSDM->DB);

  tRehber->setDisplayLabels(calls::PhoneBookLabels());
  tIcHat->setDisplayLabels(calls::ExtensionLabels());
  tIcHat2->setDisplayLabels(calls::ExtensionLabels());
  // All three datasets over CIN share the same stay labels.
  for (TDDSet *stays : {tCIn, tCIn2, tCIN3})
    stays->setDisplayLabels(calls::StayLabels());
  tExtraTel->setDisplayLabels(calls::ExtraPhoneLabels());

  dsSantral = CreateDataSource(this, "dsSantral", tSantral);
  dsSantral2 = CreateDataSource(this, "dsSantral2", tSantral2);
  dsSantarv = CreateDataSource(this, "dsSantarv", tSantarv);
  dsIcHat = CreateDataSource(this, "dsIcHat", tIcHat);
  dsIcHat2 = CreateDataSource(this, "dsIcHat2", tIcHat2);
  dsFIsl = CreateDataSource(this, "dsFIsl", tFIsl);
  dsFIsl2 = CreateDataSource(this, "dsFIsl2", tFIsl2);
  dsCIn = CreateDataSource(this, "dsCIn", tCIn);
  dsCIn2 = CreateDataSource(this, "dsCIn2", tCIn2);
  dsCIN3 = CreateDataSource(this, "dsCIN3", tCIN3);
  dsCIN3->setAutoEdit(false);
  dsRehber = CreateDataSource(this, "dsRehber", tRehber);
  dsExtraTel = CreateDataSource(this, "dsExtraTel", tExtraTel);

  // Only tSantral gets before-post, after-post and new-record handlers. tRehber gets only
  // new-record, and tFIsl's before-post goes straight to the text cutting. Every other dataset has
  // no handlers here.
  connect(tSantral, &db::Dataset::beforePost, this, &TFDM::tSantralBeforePost);
  connect(tSantral, &db::Dataset::afterPost, this, &TFDM::tSantralAfterPost);
  connect(tSantral, &db::Dataset::newRecord, this, &TFDM::tSantralNewRecord);
  connect(tRehber, &db::Dataset::newRecord, this, &TFDM::tRehberNewRecord);
  connect(tFIsl, &db::Dataset::beforePost, this, &calls::CutTextsToFieldSizes);
}

TFDM::~TFDM() {
  if (FDM == this)
    FDM = nullptr;
}

void TFDM::tSantralBeforePost(db::Dataset *dataset) {
  // This is recorded before the post is carried out, so the after-post folio posting can tell an
  // insert from an edit.
  SantralInserting = dataset->state() == db::DatasetState::Insert;
  calls::CutTextsToFieldSizes(dataset);
}

void TFDM::tSantralAfterPost(db::Dataset *dataset) {
  // When the FolioPosting function is set, it runs instead of PostInsertedCallToFolio. Exceptions
  // from either one leave the post.
  if (FolioPosting)
    FolioPosting(dataset);
  else
    calls::PostInsertedCallToFolio(this, dataset);
}

void TFDM::tSantralNewRecord(db::Dataset *dataset) {
  // A new call row starts as not yet transferred.
  dataset->fieldByName(QStringLiteral("AKTARILDI"))->setAsBoolean(false);
}

void TFDM::tRehberNewRecord(db::Dataset *dataset) {
  // Asks the server, through the shared query FSDM->q, for one more than the largest COUNTER in
  // REHBER. For example, a largest value of 40 gives 41.
  data::RunSqlQ(QStringLiteral("SELECT (MAX(COUNTER)+1) FROM REHBER"));
  int counter = 0;
  // If there is no shared module, the query is not open, it returned no row or it has no column,
  // the new record gets COUNTER 0.
  if (FSDM && FSDM->q->active() && !FSDM->q->isEmpty() && FSDM->q->fieldCount() > 0)
    counter = static_cast<int>(FSDM->q->field(0)->asFloat());
  dataset->fieldByName(QStringLiteral("COUNTER"))->setAsInteger(counter);
}

namespace calls {

// Lookup and calculated fields, non-text fields and null values are skipped. For example, with
// size 10 the value "AB<tab>CDEFGHIJKL" (13 characters) loses the tab, leaving 12 characters, and
// is cut to "ABCDEFGHIJ". A size of 0 means no cut.
void CutTextsToFieldSizes(db::Dataset *dataset) {
  for (int i = 0; i < dataset->fieldCount(); ++i) {
    db::Field *f = dataset->field(i);
    if (!f->isDataField() || f->dataType() != db::FieldType::String || f->isNull())
      continue;
    QString text = f->asString();
    // Control characters (a NUL would cut the statement on the server) are
    // never part of a stored value; the daily call file keeps the line whole.
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    if (f->size() > 0 && text.size() > f->size())
      text.truncate(f->size());
    // The field is written only when its text changed, so values that need no change are left
    // untouched.
    if (text != f->asString())
      f->setAsString(text);
  }
}

} // namespace calls
