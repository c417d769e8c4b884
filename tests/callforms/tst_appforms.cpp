// The small application forms of the call program on a company database:
// the lira calculator, the manual's picture, the phone book's numbering, the
// room list, the tariffs and the minibar products.

#include "callforms/fdestek.h"
#include "callforms/fmanual.h"
#include "callforms/fminibar.h"
#include "callforms/frehber.h"
#include "callforms/fytlcevir.h"
#include "callforms/tableforms.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/callforms/screens.h"
#include "tests/calls/callmodules.h"

#include <QBuffer>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using callstest::CallModules;

namespace {

// A modeless form shown for a test and closed (and freed) when it ends.
template <typename T> struct Shown {
  QPointer<T> form = new T;
  Shown() { form->show(); }
  ~Shown() {
    if (form)
      form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete form.data();
  }
  T *operator->() const { return form.data(); }
};

QByteArray encoded(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage sample() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(QColor(200, 10, 10));
  return image;
}

// The statements the main connection runs that make the minibar table.
struct MinibarCreates {
  QStringList seen;
  QMetaObject::Connection link;
  explicit MinibarCreates(db::Connection *connection) {
    link = QObject::connect(connection, &db::Connection::willExecute, [this](const QString &sql) {
      if (sql.contains(QStringLiteral("CREATE TABLE [dbo].[MINIBAR]")))
        seen.append(sql);
    });
  }
  ~MinibarCreates() { QObject::disconnect(link); }
};

QString minibarMarker() {
  return data::ReadConfig(QStringLiteral("Sistem"), callforms::MinibarTableMarker,
                          QStringLiteral("missing"));
}

} // namespace

class TestAppForms : public QObject {
  Q_OBJECT

  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  void initTestCase() { data::UserLevel = 7; }

  // Old lira to new and back, by Enter or by the button after the edit that
  // last had the focus; the scratch row is gone after the close.
  void liraCalculator_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("fromOld");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("oldLira");
    QTest::addColumn<double>("newLira");
    struct Case {
      const char *name;
      bool fromOld, byButton;
      const char *typed;
      double oldLira, newLira;
    };
    const Case cases[] = {
        {"1,234,567 old", true, false, "1234567", 1234567, 1.23},
        {"1,235,000 old rounds up", true, false, "1235000", 1235000, 1.24},
        {"3,000,000,000 old (64-bit)", true, true, "3000000000", 3000000000.0, 3000},
        {"1.5 new", false, false, "1,5", 1500000, 1.5},
        {"1.5 new by the button", false, true, "1,5", 1500000, 1.5},
    };
    for (int engine : {int(callstest::SQLite), int(callstest::PostgreSQL)}) {
      if (engine == callstest::PostgreSQL && testsupport::pgConnInfo().isEmpty())
        continue;
      for (const Case &c : cases)
        QTest::newRow(qPrintable(QString(engine ? "pg: " : "sqlite: ") + c.name))
            << engine << c.fromOld << c.byButton << QString(c.typed) << c.oldLira << c.newLira;
    }
  }
  void liraCalculator() {
    QFETCH(int, engine);
    QFETCH(bool, fromOld);
    QFETCH(bool, byButton);
    QFETCH(QString, typed);
    QFETCH(double, oldLira);
    QFETCH(double, newLira);
    SANTRAL_MODULE_DB(CallModules, f, engine);
    vcl::ScriptedResponder prompts; // any prompt fails the test
    {
      callforms::TFYTLCevir form;
      form.show();
      QCOMPARE(form.q->state(), db::DatasetState::Insert);
      QCOMPARE(form.q->fieldByName("KODU")->asString(), QString("XXX"));
      QCOMPARE(form.q->fieldByName("TARIH")->asDateTime().date(), QDate(1999, 1, 1));
      QLineEdit *edit = fromOld ? form.ETL : form.EYTL;
      QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
      QCoreApplication::sendEvent(edit, &in);
      QTest::keyClicks(edit, typed);
      if (byButton)
        form.Btncevir->click();
      else
        QTest::keyClick(edit, Qt::Key_Return);
      QCOMPARE(form.q->fieldByName("KUR1")->asFloat(), oldLira);
      QVERIFY2(qAbs(form.q->fieldByName("KUR2")->asFloat() - newLira) < 1e-9,
               qPrintable(QString::number(form.q->fieldByName("KUR2")->asFloat(), 'f', 12)));
      QCOMPARE(edit->text(), typed); // the typed amount is never overwritten
      saveScreen(&form, "lira");
      QCOMPARE(f.value("SELECT COUNT(*) FROM DOVIZISL WHERE KODU = 'XXX'").toInt(), 1);
      form.BitBtn1->click();
      QVERIFY(!form.q->active());
    }
    QCOMPARE(f.value("SELECT COUNT(*) FROM DOVIZISL WHERE KODU = 'XXX'").toInt(), 0);
  }

  // A pasted picture is stored as a BMP and read back; Delete empties RESIM.
  void manualPicture_data() { engines(); }
  void manualPicture() {
    QFETCH(int, engine);
    SANTRAL_MODULE_DB(CallModules, f, engine);
    vcl::ScriptedResponder prompts; // any prompt fails the test
    Shown<callforms::TFManual> form;
    QVERIFY(form->tDBG->active());
    QCOMPARE(form->core()->BitBtn22->text(), QStringLiteral("Hafızadan Al"));
    form->tDBG->append();
    form->tDBG->fieldByName("KONU")->setAsString("Kurulum");
    form->tDBG->post();
    const int id = form->tDBG->fieldByName("KONUID")->asInteger();
    QVERIFY(id > 0);

    QGuiApplication::clipboard()->setImage(sample());
    form->core()->BitBtn22->click();
    QCOMPARE(form->tDBG->state(), db::DatasetState::Edit);
    form->tDBG->post();
    QCOMPARE(form->DBImage1->picture().size(), QSize(4, 3));
    form->core()->PC->setCurrentWidget(form->core()->TSR);
    form->PCManual->setCurrentIndex(1);
    saveScreen(form.form, "manual");
    const QByteArray stored =
        f.value("SELECT RESIM FROM MANUAL WHERE KONUID = " + QString::number(id)).toByteArray();
    QVERIFY(stored.startsWith("BM"));
    QCOMPARE(QImage::fromData(stored).pixelColor(1, 1), QColor(200, 10, 10));

    QTest::keyClick(form->DBImage1, Qt::Key_Delete);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Edit);
    form->tDBG->post();
    QVERIFY(form->DBImage1->picture().isNull());
    QVERIFY(f.value("SELECT RESIM FROM MANUAL WHERE KONUID = " + QString::number(id)).isNull());
  }

  // Pictures stored by other programs are shown whatever their format.
  void pictureFormats_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");
    QTest::newRow("bmp") << encoded(sample(), "BMP") << true;
    QTest::newRow("png") << encoded(sample(), "PNG") << true;
    QTest::newRow("jpeg") << encoded(sample(), "JPEG") << true;
    QTest::newRow("not a picture") << QByteArray("GIF89a-broken") << false;
    QTest::newRow("empty") << QByteArray() << false;
  }
  void pictureFormats() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);
    const QImage image = callforms::PictureOf(bytes);
    QCOMPARE(!image.isNull(), shown);
    if (shown)
      QCOMPARE(image.size(), QSize(4, 3));
    QVERIFY(callforms::PictureBytes(sample()).startsWith("BM"));
  }

  // The phone book numbers COUNTER as the call data module does; its record
  // page holds the work and home addresses.
  void phoneBook_data() { engines(); }
  void phoneBook() {
    QFETCH(int, engine);
    SANTRAL_MODULE_DB(CallModules, f, engine);
    vcl::ScriptedResponder prompts; // any prompt fails the test
    Shown<callforms::TFRehber> form;
    QCOMPARE(form->core()->DBG->dataSource(), form->dsRehber);
    QVERIFY(form->tRehber->active());
    for (int expected : {0, 1}) {
      form->tRehber->append();
      QCOMPARE(form->tRehber->fieldByName("COUNTER")->asInteger(), expected);
      form->tRehber->fieldByName("ADISOYADI")->setAsString("Kişi " + QString::number(expected));
      form->tRehber->post();
    }
    QCOMPARE(f.value("SELECT MAX(COUNTER) FROM REHBER").toInt(), 1);
    QCOMPARE(form->findChild<QGroupBox *>("GBIsAdresi")->title(), QStringLiteral("İş Adresi"));
    QCOMPARE(form->findChild<QGroupBox *>("GBEvAdresi")->title(), QStringLiteral("Ev Adresi"));
    QVERIFY(form->core()->TSR); // the record page stays: it has controls of its own
    saveScreen(form.form, "rehber-list");
    form->core()->PC->setCurrentWidget(form->core()->TSR);
    saveScreen(form.form, "rehber-record");
  }

  // The room list shows the stays and changes nothing.
  void roomList_data() { engines(); }
  void roomList() {
    QFETCH(int, engine);
    SANTRAL_MODULE_DB(CallModules, f, engine);
    vcl::ScriptedResponder prompts; // any prompt fails the test
    f.exec("INSERT INTO RES (KNO,DURUM,ODANO,MADI1,KONAKLAMA) VALUES (7,'I','101','Ali','SATIS')");
    f.exec("INSERT INTO RES (KNO,DURUM,ODANO,MADI1,KONAKLAMA) VALUES (8,'C','102','Gone','SATIS')");
    Shown<callforms::TFCIN2> form;
    QCOMPARE(form->windowTitle(), QStringLiteral("Oda Listesi"));
    QCOMPARE(form->core()->DBG->dataSource(), FDM->dsCIn2);
    QVERIFY(FDM->tCIn2->active());
    QCOMPARE(FDM->tCIn2->recordCount(), 1);
    saveScreen(form.form, "roomlist");
    QVERIFY(form->core()->DBG->readOnly());
    for (QPushButton *b : {form->core()->NewRec, form->core()->DeleteRec, form->core()->CloneRec})
      QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
  }

  // A new tariff row takes its TARIFEID from SAYACLAR.
  void tariffNumbers_data() { engines(); }
  void tariffNumbers() {
    QFETCH(int, engine);
    SANTRAL_MODULE_DB(CallModules, f, engine);
    vcl::ScriptedResponder prompts; // any prompt fails the test
    f.exec("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('TELTARIFE',40)");
    Shown<callforms::TFTELTARIFE> form;
    QCOMPARE(form->windowTitle(), QStringLiteral("Tel Tarife"));
    QVERIFY(form->tTELTARIFE->active());
    for (int expected : {40, 41}) {
      form->tTELTARIFE->append();
      QCOMPARE(form->tTELTARIFE->fieldByName("TARIFEID")->asInteger(), expected);
      form->tTELTARIFE->fieldByName("ULKE")->setAsString("Almanya");
      form->tTELTARIFE->fieldByName("ULKEKODU")->setAsString("0049");
      form->tTELTARIFE->post();
    }
    QCOMPARE(f.value("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'TELTARIFE'").toInt(), 42);
    QCOMPARE(f.value("SELECT COUNT(*) FROM TELTARIFE").toInt(), 2);
    saveScreen(form.form, "tariffs");
  }

  // The first opening makes the table when it is missing (and only then),
  // marks it done whatever the statement came to, and a second opening runs
  // no CREATE. The list works on the table it finds.
  void minibarTableOnce_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("creates");
    QTest::addColumn<bool>("fails");
    for (int engine : {int(callstest::SQLite), int(callstest::PostgreSQL)}) {
      if (engine == callstest::PostgreSQL && testsupport::pgConnInfo().isEmpty())
        continue;
      const QString e = engine ? QStringLiteral("pg: ") : QStringLiteral("sqlite: ");
      QTest::newRow(qPrintable(e + "missing table"))
          << engine << "DROP TABLE MINIBAR" << 1 << false;
      QTest::newRow(qPrintable(e + "table of the company script")) << engine << "" << 0 << false;
      // A view holds the name: the CREATE fails, the marker is set all the same.
      QTest::newRow(qPrintable(e + "failing create"))
          << engine
          << "DROP TABLE MINIBAR;CREATE VIEW MINIBAR AS SELECT STOKID AS COUNTER,KODU,KODU AS "
             "URUNKODU,ADI AS URUNADI,TURU AS DOVIZKODU,STOKID AS FIYAT,STOKID FROM STOK"
          << 1 << true;
    }
  }
  void minibarTableOnce() {
    QFETCH(int, engine);
    QFETCH(QString, before);
    QFETCH(int, creates);
    QFETCH(bool, fails);
    SANTRAL_MODULE_DB(CallModules, f, engine);
    for (const QString &sql : before.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      f.exec(sql);
    vcl::ScriptedResponder prompts; // any other prompt fails the test
    if (fails)
      prompts.expectMessage(vcl::mrOk, QStringLiteral("MINIBAR"));
    MinibarCreates made(f.module.DB);
    {
      Shown<callforms::TFMinibar> form;
      QCOMPARE(made.seen.size(), creates);
      QVERIFY(prompts.verifyDone());
      QCOMPARE(minibarMarker(), QStringLiteral("1"));
      QVERIFY(form->tDBG->active());
      if (!fails) {
        // Added, changed and read back through the form's list.
        form->AEkleExecute();
        form->tDBG->fieldByName("KODU")->setAsString("7");
        form->tDBG->fieldByName("FIYAT")->setValue(2.5);
        form->tDBG->post();
        form->tDBG->edit();
        form->tDBG->fieldByName("FIYAT")->setValue(3.0);
        form->tDBG->post();
        QCOMPARE(f.value("SELECT FIYAT FROM MINIBAR WHERE KODU='7'").toDouble(), 3.0);
        QVERIFY(form->tDBG->fieldByName("COUNTER")->asInteger() > 0);
      }
    }
    Shown<callforms::TFMinibar> again;
    QCOMPARE(made.seen.size(), creates);
    QCOMPARE(minibarMarker(), QStringLiteral("1"));
    QVERIFY(again->tDBG->active());
  }

  // A new product takes the main currency; the products offered are the
  // 'Mamul' stock items in code order, and the list shows the chosen one's
  // code and name.
  void minibarProducts_data() { engines(); }
  void minibarProducts() {
    QFETCH(int, engine);
    SANTRAL_MODULE_DB(CallModules, f, engine);
    vcl::ScriptedResponder prompts; // any prompt fails the test
    f.exec("INSERT INTO STOK (STOKID,KODU,ADI,TURU) VALUES (1,'M2','Kola','Mamul')");
    f.exec("INSERT INTO STOK (STOKID,KODU,ADI,TURU) VALUES (2,'M1','Su','Mamul')");
    f.exec("INSERT INTO STOK (STOKID,KODU,ADI,TURU) VALUES (3,'A0','Un','Hammadde')");
    f.exec("INSERT INTO STOK (STOKID,KODU,ADI,TURU) VALUES (4,'M0','Çay',NULL)");
    f.exec("INSERT INTO MINIBAR (KODU,DOVIZKODU,FIYAT,STOKID) VALUES ('9','TL',1,3)");
    const QString mainCurrency = data::MainCurrency;
    data::MainCurrency = QStringLiteral("EUR");
    Shown<callforms::TFMinibar> form;
    QCOMPARE(form->windowTitle(), QStringLiteral("Minibar Ürünleri"));
    QStringList offered;
    for (form->tUrun->first(); !form->tUrun->eof(); form->tUrun->next())
      offered << form->tUrun->fieldByName("KODU")->asString();
    QCOMPARE(offered, QStringList({"M1", "M2"}));
    // A product that is no 'Mamul' shows no code or name.
    QVERIFY(form->tDBG->locate(QStringLiteral("KODU"), QStringLiteral("9")));
    QCOMPARE(form->tDBG->fieldByName("LURUNADI")->asString(), QString());

    form->AEkleExecute();
    data::MainCurrency = mainCurrency;
    QCOMPARE(form->tDBG->fieldByName("DOVIZKODU")->asString(), QStringLiteral("EUR"));
    form->tDBG->fieldByName("KODU")->setAsString("5");
    form->tDBG->fieldByName("STOKID")->setValue(2);
    QCOMPARE(form->tDBG->fieldByName("LURUNKODU")->asString(), QStringLiteral("M1"));
    QCOMPARE(form->tDBG->fieldByName("LURUNADI")->asString(), QStringLiteral("Su"));
    form->tDBG->fieldByName("FIYAT")->setValue(4.5);
    form->tDBG->post();
    QCOMPARE(f.value("SELECT DOVIZKODU FROM MINIBAR WHERE KODU='5' AND STOKID=2").toString(),
             QStringLiteral("EUR"));
    saveScreen(form.form, "minibar");
  }

  // The information window names the program and its version; Escape closes it.
  void aboutWindow() {
    QPointer<callforms::TFDestek> form = new callforms::TFDestek;
    form->show();
    QCOMPARE(form->windowTitle(), QStringLiteral("Tanitim ve Destek"));
    QVERIFY(form->LVersion->text().contains(callforms::ProgramVersion()));
    QVERIFY(!callforms::ProgramVersion().isEmpty());
    saveScreen(form, "destek");
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(!form || !form->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!form); // a modeless show frees the window on close
  }
};

QTEST_MAIN(TestAppForms)
#include "tst_appforms.moc"
