/*
 * Sets up two classic list forms on the shared standard form core. The room list binds its grid to
 * the call data module's stay source and keeps every row unchangeable. The tariff form builds its
 * own TELTARIFE table dataset with four fields, and a data source for its grid.
 */
#include "callforms/tableforms.h"

#include "calls/fdm.h"
#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"

#include <QLabel>
#include <QPushButton>

namespace callforms {

// ---- TFCIN2 ---------------------------------------------------------------------

TFCIN2::TFCIN2(QWidget *parent) : stdforms::TFStdDao(parent) {
  setObjectName(QStringLiteral("FCIN2"));
  setWindowTitle(QStringLiteral("Oda Listesi"));
  core()->Panel1->setText(windowTitle()); // until the design file gives the title
  // With no FDM, the grid is left without a data source.
  core()->DBG->setDataSource(FDM ? FDM->dsCIn2 : nullptr);
  core()->DBG->setReadOnly(true);
}

void TFCIN2::FormShow() {
  stdforms::TFStdDao::FormShow();
  // The list only shows the stays: no button changes a row.
  stdforms::ClassicCore *c = core();
  // This runs after the base FormShow, so these settings are the last ones applied to the buttons
  // and the grid.
  for (QPushButton *b : {c->NewRec, c->DeleteRec, c->CloneRec})
    b->setEnabled(false);
  c->DBG->setReadOnly(true);
}

// ---- TFTELTARIFE ----------------------------------------------------------------

TFTELTARIFE::TFTELTARIFE(QWidget *parent) : stdforms::TFStdDao(parent) {
  setObjectName(QStringLiteral("FTELTARIFE"));
  setWindowTitle(QStringLiteral("Tel Tarife"));
  core()->Panel1->setText(windowTitle()); // until the design file gives the title
  // With no FSDM, the dataset is created on a null database.
  tTELTARIFE = CreateTableDataset(this, "tTELTARIFE", FSDM ? FSDM->DB : nullptr, "TELTARIFE");
  tTELTARIFE->addField(QStringLiteral("TARIFEID"), db::FieldType::Integer)
      ->setDisplayLabel(QStringLiteral("Tarife No"));
  tTELTARIFE->addField(QStringLiteral("ULKE"), db::FieldType::String, 50)
      ->setDisplayLabel(QStringLiteral("Ülke"));
  tTELTARIFE->addField(QStringLiteral("ULKEKODU"), db::FieldType::String, 10)
      ->setDisplayLabel(QStringLiteral("Ülke Kodu"));
  // FIYAT is kept in a local so that it gets both its label and the currency display.
  db::Field *price = tTELTARIFE->addField(QStringLiteral("FIYAT"), db::FieldType::Float);
  price->setDisplayLabel(QStringLiteral("Fiyat"));
  price->setCurrency(true);
  dsTELTARIFE = CreateDataSource(this, "dsTELTARIFE", tTELTARIFE);
  core()->DBG->setDataSource(dsTELTARIFE);
}

} // namespace callforms
