// The small application forms of the call program on a company database:
// the lira calculator, the manual's picture, the phone book's numbering, the
// room list and the tariffs.

#include "calls/forms/fdestek.h"
#include "calls/forms/fmanual.h"
#include "calls/forms/frehber.h"
#include "calls/forms/fytlcevir.h"
#include "calls/forms/tableforms.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/calls/callmodules.h"
#include "tests/calls/forms/screens.h"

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
