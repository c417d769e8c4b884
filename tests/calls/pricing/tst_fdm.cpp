// The call data module: its components, the phone-book counter and the
// insert flag the folio posting goes by.
#include "calls/storecall.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "pricingfixture.h"

using namespace pricingtest;

class TestFdm : public QObject {
  Q_OBJECT

  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  // Every data source is "ds" + its dataset's name without the t, and every
  // table dataset opens on the company database.
  void components_data() { engines(); }
  void components() {
    QFETCH(int, engine);
    PRICING_FIXTURE(f, engine);
    QCOMPARE(FDM, f.fdm.get());
    QCOMPARE(FDM->objectName(), QString("FDM"));
    const auto sources = FDM->findChildren<db::DataSource *>();
    QCOMPARE(sources.size(), 12);
    for (db::DataSource *source : sources) {
      QVERIFY(source->dataset());
      QCOMPARE(source->objectName(), "ds" + source->dataset()->objectName().mid(1));
    }
    QVERIFY(!FDM->dsCIN3->autoEdit());
    for (TDDSet *t : FDM->findChildren<TDDSet *>()) {
      if (t == FDM->qDummy)
        continue;
      t->open();
      QVERIFY2(t->active(), qPrintable(t->objectName()));
      t->close();
    }
    FDM->tFIsl2->open();
    f.exec("INSERT INTO FOLYOISL (FOLYONO) VALUES (1)");
    FDM->tFIsl2->close();
    FDM->tFIsl2->open();
    QVERIFY(FDM->tFIsl2->isEmpty());
    QCOMPARE(FDM->tSantral2->fieldByName("SAAT")->displayFormat(), QString("HH:MM"));
  }

  void rehberCounter_data() { engines(); }
  void rehberCounter() {
    QFETCH(int, engine);
    PRICING_FIXTURE(f, engine);
    Q_UNUSED(f);
    TDDSet *t = FDM->tRehber;
    t->open();
    for (int expected : {0, 1}) {
      t->append();
      QCOMPARE(t->fieldByName("COUNTER")->asInteger(), expected);
      t->fieldByName("ADISOYADI")->setAsString("Ad " + QString::number(expected));
      t->post();
    }
  }

  // The folio posting hook runs after every post of tSantral; only the
  // insert counts as one, the AKTARILDI edit does not.
  void insertFlag_data() { engines(); }
  void insertFlag() {
    QFETCH(int, engine);
    PRICING_FIXTURE(f, engine);
    QList<bool> inserts;
    FDM->FolioPosting = [&](db::Dataset *) { inserts << FDM->SantralInserting; };
    f.readSettings();
    QString trunk;
    calls::StoreCallRecord(callLine("101", "02125550000", "00:01:30", "3"), trunk);
    QCOMPARE(inserts, QList<bool>{true});
    TDDSet *t = FDM->tSantral;
    t->open();
    QCOMPARE(t->fieldByName("AKTARILDI")->asBoolean(), false);
    t->edit();
    t->fieldByName("AKTARILDI")->setAsBoolean(true);
    t->post();
    QCOMPARE(inserts, QList<bool>({true, false}));
  }
};

QTEST_MAIN(TestFdm)
#include "tst_fdm.moc"
