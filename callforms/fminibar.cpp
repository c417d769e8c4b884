#include "callforms/fminibar.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/schema.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/gridview.h"

namespace callforms {

namespace {


// The table as the front-office program expects it.
const QString CreateMinibarSql = QStringLiteral(
    "CREATE TABLE [dbo].[MINIBAR]([COUNTER] [int] IDENTITY(1,1) NOT NULL,[KODU] [nvarchar](25) NOT "
    "NULL,[URUNKODU] [nvarchar](50) NULL, [URUNADI] [nvarchar](100) NULL,\t[DOVIZKODU] "
    "[nvarchar](10) NULL,[FIYAT] [float] NULL,[STOKID] [int] NULL) ON [PRIMARY]");

// A look-up of the product's column result by STOKID.
void addProductLookup(TDDSet *list, TDDSet *products, const char *name, const char *result,
                      int size, const char *title) {
  db::Field *f =
      list->addField(QString::fromLatin1(name), db::FieldType::String, size, db::FieldKind::Lookup);
  f->setDisplayLabel(QString::fromUtf8(title));
  f->setLookupDataset(products);
  f->setKeyFields(QStringLiteral("STOKID"));
  f->setLookupKeyFields(QStringLiteral("STOKID"));
  f->setLookupResultField(QString::fromLatin1(result));
}

} // namespace

TFMinibar::TFMinibar(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FMinibar"));
  setWindowTitle(QStringLiteral("Minibar Ürünleri"));

  tUrun = CreateTableDataset(this, "tUrun", FSDM ? FSDM->DB : nullptr, "STOK", "KODU");
  tUrun->setEColumns(QStringLiteral("STOKID,KODU,ADI"));
  tUrun->setEFilter(QStringLiteral("TURU='Mamul'"));
  dsUrun = CreateDataSource(this, "dsUrun", tUrun);

  tDBG->setConnection(FSDM ? FSDM->DB : nullptr);
  tDBG->setETableName(QStringLiteral("MINIBAR"));
  tDBG->setEOrder(QStringLiteral("KODU"));
  tDBG->addField(QStringLiteral("COUNTER"), db::FieldType::Integer)
      ->setDisplayLabel(QStringLiteral("No"));
  tDBG->addField(QStringLiteral("KODU"), db::FieldType::String, 25)
      ->setDisplayLabel(QStringLiteral("Kodu"));
  addProductLookup(tDBG, tUrun, "LURUNADI", "ADI", 50, "Ürün Adı");
  tDBG->addField(QStringLiteral("DOVIZKODU"), db::FieldType::String, 10)
      ->setDisplayLabel(QStringLiteral("Döviz"));
  db::Field *price = tDBG->addField(QStringLiteral("FIYAT"), db::FieldType::Float);
  price->setDisplayLabel(QStringLiteral("Fiyat"));
  price->setCurrency(true);
  tDBG->addField(QStringLiteral("STOKID"), db::FieldType::Integer)
      ->setDisplayLabel(QStringLiteral("Stok No"));
  addProductLookup(tDBG, tUrun, "LURUNKODU", "KODU", 20, "Ürün Kodu");
  connect(tDBG, &db::Dataset::newRecord, this, [this] { tDBGNewRecord(); });
  // Products are entered in the list: a new form row allows it, and a row
  // without its code is refused with the required-field message.
  DBG->setEditing(true);
  connect(tDBG, &db::Dataset::beforePost, this,
          [this] { CheckFieldsFilled(QStringLiteral("KODU")); });
}

// The table is made before the inherited show opens the list on it.
void TFMinibar::FormShow() {
  createTableOnce();
  if (!tUrun->active())
    tUrun->open();
  TFStdDev::FormShow();
}

// Once per database: the marker is written whatever the statement came to,
// and a table that is there already (the company script makes it) is not
// made again.
void TFMinibar::createTableOnce() {
  if (data::MarkerSet(data::cfg::MinibarTableCreated))
    return;
  if (!data::TableExists(QStringLiteral("MINIBAR")))
    data::RunSqlQ(CreateMinibarSql);
  data::SetMarker(data::cfg::MinibarTableCreated);
}

void TFMinibar::tDBGNewRecord() {
  tDBG->fieldByName(QStringLiteral("DOVIZKODU"))->setValue(data::MainCurrency);
}

} // namespace callforms
