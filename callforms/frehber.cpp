/*
 * Maintains the phone book, the REHBER table ordered by ADISOYADI, with its display labels taken
 * from the call data module. The record page has editors for the person and phones, and two group
 * boxes for the work and home addresses, all bound to dsRehber. The call data module fills in each
 * new row when it exists. FormShow points the standard list grid at dsRehber before the inherited
 * show.
 */
#include "callforms/frehber.h"

#include "callforms/recordeditors.h"
#include "calls/fdm.h"
#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "platform/db/datasource.h"
#include "platform/grid/dbgrid.h"

#include <QGroupBox>
#include <QLabel>

namespace callforms {

TFRehber::TFRehber(QWidget *parent) : stdforms::TFStdDao(parent) {
  setObjectName(QStringLiteral("FRehber"));
  setWindowTitle(QStringLiteral("FRehber"));
  core()->Panel1->setText(windowTitle()); // until the design file gives the title
  tRehber = CreateTableDataset(this, "tRehber", FSDM ? FSDM->DB : nullptr, "REHBER", "ADISOYADI");
  tRehber->setDisplayLabels(calls::PhoneBookLabels());
  dsRehber = CreateDataSource(this, "dsRehber", tRehber);
  // Without the call data module, a new row gets no values from it.
  connect(tRehber, &db::Dataset::newRecord, this, [](db::Dataset *dataset) {
    if (FDM)
      FDM->tRehberNewRecord(dataset);
  });
  buildRecordPage();
}

void TFRehber::buildRecordPage() {
  QWidget *page = core()->Panel3;
  RecordEditors person(page, dsRehber, 10, 10, 120, 230);
  person.add("ADISOYADI", QStringLiteral("Adı Soyadı"));
  person.add("FIRMA", QStringLiteral("Firma"));
  person.add("GOREVI", QStringLiteral("Görevi"));
  person.add("GRUBU", QStringLiteral("Grubu"));
  RecordEditors phones(page, dsRehber, 380, 10, 100, 230);
  phones.add("CEPTEL", QStringLiteral("Cep Tel"));
  phones.add("ARACTEL", QStringLiteral("Araç Tel"));
  phones.add("EMAIL", QStringLiteral("E-Posta"));
  phones.add("NOT", QStringLiteral("Not"));

  // Both address boxes share the same top, width and height, and differ only in their horizontal
  // position.
  auto group = [page](const char *name, const QString &title, int x) {
    auto *box = new QGroupBox(title, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, 120, 360, 270);
    return box;
  };
  QGroupBox *work = group("GBIsAdresi", QStringLiteral("İş Adresi"), 10);
  RecordEditors w(work, dsRehber, 8, 22, 90, 250);
  w.add("ISADRES", QStringLiteral("Adres"));
  // The extra address lines have no caption of their own; they continue the "Adres" line above
  // them.
  w.add("ISADRES2", QString());
  w.add("ISADRES3", QString());
  w.add("ISPKODU", QStringLiteral("Posta Kodu"));
  w.add("ISTEL", QStringLiteral("Tel"));
  w.add("ISTEL2", QStringLiteral("Tel 2"));
  w.add("ISTEL3", QStringLiteral("Tel 3"));
  w.add("ISFAXNO", QStringLiteral("Faks"));
  w.add("VD", QStringLiteral("Vergi Dairesi"));
  w.add("VDNO", QStringLiteral("Vergi No"));
  QGroupBox *home = group("GBEvAdresi", QStringLiteral("Ev Adresi"), 380);
  RecordEditors h(home, dsRehber, 8, 22, 90, 250);
  h.add("EVADRES", QStringLiteral("Adres"));
  h.add("EVADRES2", QString());
  h.add("EVADRES3", QString());
  h.add("EVPKODU", QStringLiteral("Posta Kodu"));
  h.add("EVTEL", QStringLiteral("Tel"));
  h.add("EVFAX", QStringLiteral("Faks"));
}

void TFRehber::FormShow() {
  // The grid must have its data source before the inherited show opens and shows the list.
  core()->DBG->setDataSource(dsRehber);
  stdforms::TFStdDao::FormShow();
}

} // namespace callforms
