// "Yazdır" on a data-driven standard form of the program as its users start
// it, on both engines: the settings table opened from its menu entry, its
// print button pressed, and the report chooser over the form's own report
// folder, with the form's list behind its rows and datasets.

#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/services/config.h"
#include "platform/report/report.h"
#include "platform/vcl/hooks.h"
#include "platform/vcl/modalresult.h"
#include "reports/ffastreport3.h"
#include "reports/fraporsec.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/screens.h"
#include "tests/support/formsenv.h"
#include "tests/support/shownforms.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

using calllisttest::CallProgram;

class TestStdDevPrint : public QObject {
  Q_OBJECT

private slots:
  void printOpensReportChooser_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void printOpensReportChooser();
};

void TestStdDevPrint::printOpensReportChooser() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  // The script API's report runs are wired by the start-up.
  for (const char *hook : {"data::ReportPreparer", "data::Fr3ReportRunner"})
    QVERIFY2(!vcl::EmptyHooks().contains(QString::fromLatin1(hook)), hook);
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  // A user of the highest level, the rights tables not in the way.
  data::RightsOn = false;
  data::UserLevel = 7;
  // The settings table's own report folder, not there before the first print.
  const QString folder = data::RprTsrFolder() + "FConfig/";
  QVERIFY(!QFileInfo::exists(folder));
  QStringList designs; // what the chooser is to list

  testsupport::ShownForms shown({"TFRaporSec"});
  int chooserSeen = 0;
  auto inChooser = [&](QWidget *w) {
    auto *chooser = qobject_cast<reports::TFRaporSec *>(w);
    QVERIFY2(chooser, w ? qPrintable(w->objectName()) : "no modal form");
    ++chooserSeen;
    if (!designs.isEmpty())
      saveScreen(chooser, "stddev-reportchooser");
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Rapor Seç"));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QDir(chooser->Folder).canonicalPath(), QDir(folder).canonicalPath());
    QStringList files;
    for (int i = 0; i < chooser->RFLB->count(); ++i)
      files << chooser->RFLB->item(i)->text();
    QCOMPARE(files, designs);
    QCOMPARE(chooser->selectedFile(), designs.value(0));
    // The focused list row became the selected one.
    QVERIFY(chooser->Rows.selectedCount);
    QCOMPARE(chooser->Rows.selectedCount(), 1);
    QVERIFY(chooser->Holder);
    auto *form = qobject_cast<stdforms::TFStdDev *>(chooser->parentWidget());
    QVERIFY(form);
    QCOMPARE(chooser->Holder->boundDataset(0), static_cast<db::Dataset *>(form->ListDataSet()));
    QCOMPARE(QDir(chooser->Holder->frxDesigner1.saveDir).canonicalPath(),
             QDir(folder).canonicalPath());
  };
  bool formSeen = false;
  testsupport::whenModal([&](QWidget *w) {
    auto *form = qobject_cast<stdforms::TFStdDev *>(w);
    QVERIFY2(form && form->objectName() == "FConfig", w ? qPrintable(w->objectName()) : "none");
    formSeen = true;
    QVERIFY(form->ListDataSet()->recordCount() > 0);
    QAction *print = form->findChild<QAction *>("AYazdir");
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("Ya&zdır"));
    // Without a folder: made, and nothing to list.
    testsupport::whenModal(inChooser);
    print->trigger();
    QCOMPARE(chooserSeen, 1);
    // Two designs of the form: the first one chosen.
    designs = QStringList({"Ayarlar.fr3", "Liste.fr3"});
    for (const QString &name : designs) {
      report::Report design;
      design.clear();
      design.saveToFile(folder + name);
    }
    testsupport::whenModal(inChooser);
    print->trigger();
    QCOMPARE(chooserSeen, 2);
  });
  // Sistem > Kuruluş > Konfigürasyon Tablosu, after the system password.
  prompts.expectPassword("", "System Password");
  p.window->findChild<QAction *>("GenelParametreler1")->trigger();
  QVERIFY(formSeen);
  QCOMPARE(chooserSeen, 2);
  QVERIFY(prompts.verifyDone());
  QVERIFY(!reports::FFastReport3);
}

QTEST_MAIN(TestStdDevPrint)
#include "tst_stddevprint.moc"
