// The program as its users start it, on both engines: the program's own
// start-up, the first sign-in through the log-in form, and then the screens
// the main window's menu actions and tool-bar buttons open, each showing its
// rows and closing without an error message: the call list, the
// administration screens, the archive, a report to the viewer and to Excel,
// and the port's settings dialog.

#include "callforms/fgorusme.h"
#include "callforms/manualtransfer.h"
#include "calls/callpathsettings.h"
#include "calls/fayar.h"
#include "calls/seriallink.h"
#include "data/forms/flogin.h"
#include "data/forms/stdformbase.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/modalresult.h"
#include "reports/fcikti.h"
#include "reports/ffilitre.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"
#include "tests/support/shownforms.h"
#include "tests/support/xlsxread.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using callforms::TFGorusme;
using calllisttest::CallProgram;
using calllisttest::typeAndLeave;
using journey::press;
using journey::rows;
using journey::visit;

namespace {

const QString numberA = "02124441122", numberB = "05321234567";

} // namespace

class TestJourney : public QObject {
  Q_OBJECT

private slots:
  void firstDay_data();
  void firstDay();
  void settingsAtStartUp_data() { firstDay_data(); }
  void settingsAtStartUp();
};

void TestJourney::firstDay_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

void TestJourney::firstDay() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  QCOMPARE(p.count("SELECT COUNT(*) FROM [USER]"), 0);
  QVERIFY(p.sendCall("101", numberA, 4));
  QTest::qWait(1100); // one call a second: the list's order is the time of storing
  QVERIFY(p.sendCall("102", numberB, 2));

  // Sistem > Giriş: the first sign-in makes user S with an empty password,
  // who then chooses a password of his own.
  journey::signInFirstUser(p.window, prompts, "gizli");
  if (QTest::currentTestFailed())
    return;
  QCOMPARE(p.value("SELECT SIFRESI FROM [USER] WHERE KODU = 'S'").toString(),
           QStringLiteral("GIZLI"));
  QCOMPARE(FSDM->UserCode, QStringLiteral("S"));
  QCOMPARE(data::UserLevel, 7);

  // F4 on the tool bar: the day's calls, by extension; B to room 101 by hand.
  QVERIFY(visit(
      "FGorusme", [&] { press(p.window, "SpeedButton2"); },
      [&](QWidget *w) {
        auto *list = qobject_cast<TFGorusme *>(w);
        QVERIFY(list);
        QCOMPARE(rows(list), 2);
        typeAndLeave(list->EIcHat, "102");
        QCOMPARE(rows(list), 1);
        saveScreen(list, "journey-calllist");
        prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
        prompts.expectInput("101", "Aktarılacak Oda Numarasını Yazınız");
        prompts.expectMessage(vcl::mrOk, callforms::TransferDoneText);
        list->core()->SelectRec->click();
        QVERIFY(prompts.verifyDone());
        QCOMPARE(p.count("SELECT COUNT(*) FROM SANTRAL WHERE AKTARILDI <> 0"), 2);

        // The call's history, then the list's rights with the users and groups behind them.
        QVERIFY(visit(
            "FLog", [&] { press(list, "sblOG"); },
            [&](QWidget *log) { QVERIFY2(rows(log) >= 1, "no history of the transferred call"); }));
        prompts.expectPassword("", "System Password");
        QVERIFY(visit(
            "FYetkiT", [&] { press(list, "YetkiTanmlar1"); },
            [&](QWidget *rights) {
              prompts.expectMessage(vcl::mrOk, "Listede Olmayan Gruplar Eklenecektir");
              press(rights, "GruplarEkle1");
              QCOMPARE(rows(rights), 1);
              QVERIFY(visit(
                  "FUser", [&] { press(rights, "KullancTanmlarFormu1"); },
                  [&](QWidget *users) {
                    QCOMPARE(rows(users), 1);
                    QVERIFY(visit(
                        "FUserGrup", [&] { press(users, "SpeedButton1"); },
                        [&](QWidget *groups) {
                          QCOMPARE(rows(groups), 1);
                          // Its record page, left without a change.
                          prompts.expectMessage(vcl::mrOk, "Kaydetmeden kapatıyorsunuz");
                        }));
                  }));
            }));
        QVERIFY(prompts.verifyDone());
      }));

  // Santral > Servis > Arşivleme: nothing before this month moves.
  prompts.expectMessage(vcl::mrOk, "Arşivleme İşlemi Tamamlandı");
  QVERIFY(visit(
      "FArsivleme", [&] { press(p.window, "Arivleme1"); },
      [&](QWidget *w) { press(w, "BtnPost"); }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.calls(), 2);

  // Santral > Raporlar > Tüm Görüşmeler: the query form, run to the viewer.
  QDir(p.folder.path()).mkpath("RPR");
  QVERIFY(
      vcl::writeTextFile(p.folder.filePath("RPR/SGGL.RPR"), journey::AllCallsReport.join("\r\n")));
  {
    testsupport::ShownForms shown({"TFFilitre"});
    QVERIFY(visit(
        "FFilitre", [&] { press(p.window, "SGGL1"); },
        [&](QWidget *w) {
          auto *query = qobject_cast<TFFilitre *>(w);
          QVERIFY(query);
          query->setOutputChoice(0);
          QVERIFY(visit(
              "FCikti", [&] { query->Raporla->click(); },
              [&](QWidget *viewer) {
                saveScreen(viewer, "journey-report");
                const QString text = qobject_cast<reports::TFCikti *>(viewer)->lines().join('\n');
                QVERIFY2(text.contains("TÜM GÖRÜŞMELER") && text.contains(numberA) &&
                             text.contains(numberB),
                         qPrintable(text));
              }));
          // The same report to Excel, saved without opening it.
          data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
          query->setOutputChoice(2);
          query->Raporla->click();
          QString error;
          const QJsonObject book =
              testsupport::readXlsx(data::ExportFolder() + "TEST.xlsx", &error);
          QVERIFY2(!book.isEmpty(), qPrintable(error));
          const testsupport::XlsxSheet sheet{book.value("sheets").toArray().first().toObject()};
          const QStringList cells = sheet.texts();
          QVERIFY2(cells.contains(numberA) && cells.contains(numberB), qPrintable(cells.join(' ')));
        }));
  }
  QVERIFY(prompts.verifyDone());

  // Sistem > Kuruluş > Konfigürasyon Tablosu: the settings of the program.
  prompts.expectPassword("", "System Password");
  QVERIFY(visit(
      "FConfig", [&] { press(p.window, "GenelParametreler1"); },
      [&](QWidget *w) { QVERIFY(rows(w) > 10); }));
  QVERIFY(prompts.verifyDone());

  // Sistem > Mesaj: a message to S.
  p.exec("INSERT INTO MESAJ (ID,GONDEREN,ALAN,MESAJ,OKUNDU) VALUES (1,'S','S','Hoş geldiniz',0)");
  QVERIFY(visit(
      "FMesaj", [&] { press(p.window, "Mesaj1"); }, [&](QWidget *w) { QCOMPARE(rows(w), 1); }));
  QVERIFY(prompts.verifyDone());

  // Sistem > Kuruluş > İletişim Ayarları: the port's settings dialog drawn,
  // left as it was, the port opened again.
  prompts.expectPassword("", "System Password");
  prompts.expectMessage(vcl::mrOk, calls::PortReopenedText);
  {
    testsupport::ShownForms shown({"TSerialFrm"});
    QVERIFY(visit(
        "SerialFrm", [&] { press(p.window, "Ayarlar1"); },
        [&](QWidget *w) {
          QVERIFY(QTest::qWaitForWindowExposed(w));
          QStringList labels;
          for (QLabel *label : w->findChildren<QLabel *>())
            labels << label->text();
          QVERIFY2(labels.contains(u"Olay Karakteri"), qPrintable(labels.join(", ")));
          saveScreen(w, "journey-portsettings");
        }));
  }
  QVERIFY(prompts.verifyDone());
  QVERIFY(p.window->ComPort->connected());
}

// A price setting that does not read as a number: the start-up asks the
// system password and opens the settings dialog "Ayarlar"; the price typed
// there holds once the start-up goes on.
void TestJourney::settingsAtStartUp() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts;
  p.startModules();
  p.set("Genel", "Kontür ücreti", "elli");
  prompts.expectPassword("", "System Password");
  {
    testsupport::ShownForms shown({"TFAyar"});
    QVERIFY(visit(
        "FAyar", [&] { p.startWindow(true); },
        [&](QWidget *w) {
          auto *dialog = qobject_cast<calls::TFAyar *>(w);
          QVERIFY(dialog);
          QVERIFY(QTest::qWaitForWindowExposed(dialog));
          QCOMPARE(dialog->KonturUcret->text(), QStringLiteral("elli"));
          saveScreen(dialog, "journey-settings");
          dialog->KonturUcret->selectAll();
          QTest::keyClicks(dialog->KonturUcret, "20000");
          press(dialog, "BtnPost");
        }));
  }
  QVERIFY(prompts.verifyDone());
  QVERIFY(p.window->StartUpComplete());
  QCOMPARE(data::ReadConfig("Genel", "Kontür ücreti", {}), QStringLiteral("20000"));
  QCOMPARE(calls::CallPath.UnitPrice, 0.02);
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
