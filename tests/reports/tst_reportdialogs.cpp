// The chart form, the output chooser and the record-report chooser.
#include "data/base/globals.h"
#include "data/services/fsdm.h"
#include "data/services/workstation.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "platform/vcl/scriptedresponder.h"
#include "reports/fgrafik.h"
#include "reports/outputchoice.h"
#include "reports/reportdialogs.h"
#include "tests/support/moduledb.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

using reports::TFGrafik;
using reports::TFLCTuru;
using reports::TFRPFSec;

namespace {

// The table GR of extensions, prices, counts and dates.
struct ChartDb : testsupport::ModuleDb {
  // Opens the module database and creates GR with four rows; if opening fails the constructor
  // returns early and no table is made. D1 appears twice, with counts 1 and 3, so grouping by
  // DAHILI has something to sum.
  explicit ChartDb(int engineRow) : ModuleDb(engineRow) {
    if (!open())
      return;
    exec("CREATE TABLE [GR] ([DAHILI] NVARCHAR(10), [FIYAT] FLOAT, [ADET] INT, "
         "[TARIH] DATETIME, [SIFRE] NVARCHAR(10))");
    // Two of the rows share a day, which lets the bar test check that same-day rows keep separate
    // bars instead of being merged.
    const char *rows[] = {
        "'D1', 4, 1, '2026-12-07 00:00:00', 'X'", "'D2', 1, 2, '2026-12-05 00:00:00', 'X'",
        "'D1', 2, 3, '2026-12-05 00:00:00', 'X'", "'D3', 3, 4, '2026-12-06 00:00:00', 'X'"};
    for (const char *r : rows)
      exec(QStringLiteral("INSERT INTO [GR] VALUES (") + r + ")");
  }
  // FSDM->q on the SQL, the chart's source pointed at it.
  void result(const QString &sql) {
    // The query is closed before its SQL changes and opened again afterwards. SIFRE can only be
    // found after opening, so it is marked secret then, and only when the select includes it. The
    // chart's data source is pointed at q last, after the fields are ready.
    module.q->close();
    module.q->setCommandText(sql);
    module.q->open();
    if (db::Field *f = module.q->findField("SIFRE"))
      f->setSecret(true);
    module.dsGrafik->setDataset(module.q);
  }
};

// Adds the "engine" column and fills it with the rows from testsupport::addEngineRows, so a
// data-driven test runs once per row.
void engines() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// Gathers the labels of every horizontal category axis and strips U+200B from each one.
// Comparisons then use only the visible text.
QStringList categories(TFGrafik &form) {
  QStringList list;
  for (QAbstractAxis *axis : form.GChart->chart()->axes(Qt::Horizontal))
    if (auto *bars = qobject_cast<QBarCategoryAxis *>(axis))
      for (QString c : bars->categories())
        list << c.remove(QChar(0x200B));
  return list;
}

// Reads the values of the first bar set. The list is empty when the series has no set, because
// value(0) then yields null and the loop does not run.
QList<double> barValues(TFGrafik &form) {
  QList<double> values;
  const QBarSet *set = form.Series1->barSets().value(0);
  for (int i = 0; set && i < set->count(); ++i)
    values << set->at(i);
  return values;
}

// Renders the widget and counts pixels whose RGB exactly matches the colour, ignoring alpha. This
// shows the bars were actually painted, not just configured.
int pixelsOf(QWidget *widget, const QColor &color) {
  const QImage image = widget->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() == color.rgb())
        ++n;
  return n;
}

// Saves a PNG only when SANTRAL_SCREENSHOT_DIR is set; otherwise it does nothing.
void screenshot(QWidget *w, const char *name) {
  if (!qEnvironmentVariableIsEmpty("SANTRAL_SCREENSHOT_DIR"))
    w->grab().save(qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR") + "/" + name);
}

// A program standing in for the text editor: logs its argument.
struct EditorLog {
  // Holds both the script and its log, so both disappear when EditorLog is destroyed.
  QTemporaryDir dir;
  EditorLog() {
    QFile f(dir.filePath("edit.sh"));
    f.open(QIODevice::WriteOnly);
    // The script appends its first argument as one line of the log, so every launch leaves one
    // line behind.
    f.write(QString("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(dir.filePath("log")).toUtf8());
    f.close();
    // The owner-execute bit lets the dialog run the script directly.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // For as long as EditorLog lives, NotepadProgramLookup returns the script's path. This member is
  // declared after dir, so dir is built first.
  const vcl::HookReplacement<decltype(data::NotepadProgramLookup)> editor{
      data::NotepadProgramLookup, [this] { return dir.filePath("edit.sh"); }};
  // Returns an empty list while the log does not exist, that is, before the script has ever run.
  // SkipEmptyParts drops the trailing newline.
  QStringList lines() const {
    QFile f(dir.filePath("log"));
    return f.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
               : QStringList();
  }
};

} // namespace

class TestReportDialogs : public QObject {
  Q_OBJECT
private slots:
  // Registers the three dialog classes once before any test, so that registered() can create them
  // by name.
  void initTestCase() { reports::RegisterReportDialogs(); }
  void registered();
  void barsOverDates();
  void pieOverText();
  void summaryTab_data() { engines(); }
  void summaryTab();
  void summarySql_data();
  void summarySql();
  void printsOneLandscapePage();
  void printAsksFirst();
  void outputChooserSelection_data();
  void outputChooserSelection();
  void outputChooserButtons();
  void recordReportChooser();
  void recordReportAddButton();
};

// Builds each class through the registry. Only the part of the class name after the last "::" is
// compared, because the meta-object name carries the namespace.
void TestReportDialogs::registered() {
  for (const char *name : {"TFGrafik", "TFLCTuru", "TFRPFSec"}) {
    std::unique_ptr<QObject> made(vcl::ClassRegistry::instance().create(name, nullptr));
    QVERIFY2(made, name);
    QCOMPARE(QString(made->metaObject()->className()).section("::", -1), QString(name));
  }
}

// A date X: bars ascending by date, labelled day and short month, in
// #0080FF, with no legend; rows of the same day keep their own bars.
void TestReportDialogs::barsOverDates() {
  // Prices in date order give the bars 1, 2, 3, 4. Prices 1 and 2 fall on the same day, and both
  // stay as separate bars.
  SANTRAL_MODULE_DB(ChartDb, db, 0);
  db.result("SELECT TARIH, FIYAT, SIFRE FROM GR");
  TFGrafik form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.windowTitle(), QString("Grafik"));
  QCOMPARE(form.cbXFields->count(), 1); // the secret field is not offered
  QCOMPARE(form.cbXFields->currentText(), QString("TARIH"));
  QCOMPARE(form.cbYFields->currentText(), QString("FIYAT"));
  QVERIFY(form.windowState() & Qt::WindowMaximized);
  QCOMPARE(form.GChart->chart()->series(), QList<QAbstractSeries *>{form.Series1});
  QCOMPARE(barValues(form), (QList<double>{1, 2, 3, 4}));
  QCOMPARE(categories(form), (QStringList{"05 Ara", "05 Ara", "06 Ara", "07 Ara"}));
  QCOMPARE(form.Series1->barSets().first()->color(), QColor(0x00, 0x80, 0xFF));
  QVERIFY(form.Series1->isLabelsVisible());
  QVERIFY(!form.GChart->chart()->legend()->isVisible());
  form.resize(900, 600);
  QTest::qWait(50);
  // Checking more than 500 pixels after the resize and short wait shows the bars were actually
  // drawn in that colour.
  QVERIFY(pixelsOf(form.GChart, QColor(0x00, 0x80, 0xFF)) > 500);
  screenshot(&form, "fgrafik-bars.png");
}

// Any other X: a pie of slices ascending by value, with percentages and a
// legend of the values on the right.
void TestReportDialogs::pieOverText() {
  // FIYAT and ADET are both numeric, so both are offered as Y, while DAHILI becomes a text X and
  // gives a pie.
  SANTRAL_MODULE_DB(ChartDb, db, 0);
  db.result("SELECT DAHILI, FIYAT, ADET FROM GR");
  TFGrafik form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.cbYFields->count(), 2);
  QCOMPARE(form.GChart->chart()->series(), QList<QAbstractSeries *>{form.Series2});
  const QList<QPieSlice *> slices = form.Series2->slices();
  QCOMPARE(slices.size(), 4);
  QList<double> values;
  for (QPieSlice *s : slices)
    values << s->value();
  // The FIYAT values 4, 1, 2, 3 are sorted ascending. Their total is 10, so D2's 1 is labelled "10
  // %" and D1's 4 is labelled "40 %".
  QCOMPARE(values, (QList<double>{1, 2, 3, 4}));
  QCOMPARE(slices[0]->label(), QString("D2 10 %"));
  QCOMPARE(slices[3]->label(), QString("D1 40 %"));
  QVERIFY(slices[0]->isLabelVisible());
  QLegend *legend = form.GChart->chart()->legend();
  QVERIFY(legend->isVisible());
  QCOMPARE(legend->alignment(), Qt::AlignRight);
  QStringList labels;
  for (QLegendMarker *m : legend->markers(form.Series2))
    labels << m->label();
  QCOMPARE(labels, (QStringList{"1", "2", "3", "4"}));
  form.resize(900, 600);
  QTest::qWait(50);
  screenshot(&form, "fgrafik-pie.png");

  // Another Y draws again.
  form.cbYFields->setCurrentIndex(1);
  // With ADET as Y the slices are 1 (D1), 2 (D2), 3 (D1) and 4 (D3). D3's 4 out of 10 gives the
  // "D3 40 %" label.
  QCOMPARE(form.Series2->slices().first()->value(), 1.0);
  QCOMPARE(form.Series2->slices().last()->label(), QString("D3 40 %"));
}

// "ÖZET" runs the sums per X on qOzet, "DETAY" goes back to the result.
// Sums of integers come back as large integers on PostgreSQL.
void TestReportDialogs::summaryTab() {
  // Every SQL statement the connection is about to run is recorded, so the test can check that
  // switching to the summary tab runs exactly one query.
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ChartDb, db, engine);
  db.result("SELECT DAHILI, ADET FROM GR ORDER BY DAHILI");
  TFGrafik form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QStringList executed;
  connect(db.module.DB, &db::Connection::willExecute, &form,
          [&](const QString &sql) { executed << sql; });
  form.tcDetayOzet->setCurrentIndex(1);
  // The ORDER BY is cut from the inner select, which leaves a space before the closing
  // parenthesis.
  QCOMPARE(executed, QStringList{"SELECT DAHILI,SUM(ADET) AS ADET FROM (SELECT DAHILI, ADET FROM "
                                 "GR ) AS TBL1 GROUP BY DAHILI"});
  QCOMPARE(db.module.dsGrafik->dataset(), form.qOzet);
  QList<double> values;
  QStringList labels;
  for (QPieSlice *s : form.Series2->slices()) {
    values << s->value();
    labels << s->label().section(' ', 0, 0);
  }
  // ADET sums per extension are D1 1+3=4, D2 2 and D3 4. D1 and D3 tie at 4, so only D2's first
  // place is checked.
  QCOMPARE(values, (QList<double>{2, 4, 4}));
  QCOMPARE(labels.first(), QString("D2"));
  QVERIFY(labels.contains("D1") && labels.contains("D3"));

  // Going back to the detail tab points the source at q again and brings back one slice per row.
  form.tcDetayOzet->setCurrentIndex(0);
  QCOMPARE(db.module.dsGrafik->dataset(), static_cast<db::Dataset *>(db.module.q));
  QCOMPARE(form.Series2->slices().size(), 4);
}

// The rows cover an ORDER BY in lower case, which is still cut, and a query with no ORDER BY,
// which keeps its text exactly. They also cover names with spaces or a ']' that stay in brackets,
// with ']' doubled inside.
void TestReportDialogs::summarySql_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("x");
  QTest::addColumn<QString>("y");
  QTest::addColumn<QString>("summary");
  QTest::newRow("order by cut")
      << "SELECT DAHILI, FIYAT FROM SANTRAL ORDER BY DAHILI"
      << "DAHILI"
      << "FIYAT"
      << "SELECT DAHILI,SUM(FIYAT) AS FIYAT FROM (SELECT DAHILI, FIYAT FROM SANTRAL ) AS TBL1 "
         "GROUP BY DAHILI";
  QTest::newRow("no order by")
      << "SELECT A, B FROM T"
      << "A"
      << "B"
      << "SELECT A,SUM(B) AS B FROM (SELECT A, B FROM T) AS TBL1 GROUP BY A";
  QTest::newRow("names quoted")
      << "SELECT [ARAN NO], [TUTAR]] X] FROM T order by 1"
      << "ARAN NO"
      << "TUTAR] X"
      << "SELECT [ARAN NO],SUM([TUTAR]] X]) AS [TUTAR]] X] FROM (SELECT [ARAN NO], [TUTAR]] X] "
         "FROM T ) AS TBL1 GROUP BY [ARAN NO]";
}

void TestReportDialogs::summarySql() {
  QFETCH(QString, sql);
  QFETCH(QString, x);
  QFETCH(QString, y);
  QFETCH(QString, summary);
  // SummarySql is static, so these rows need no database.
  QCOMPARE(TFGrafik::SummarySql(sql, x, y), summary);
}

// Prints to a PDF and inspects it with the external pdfinfo tool. If pdfinfo cannot start,
// waitForFinished returns false and the test fails.
void TestReportDialogs::printsOneLandscapePage() {
  SANTRAL_MODULE_DB(ChartDb, db, 0);
  db.result("SELECT TARIH, FIYAT FROM GR");
  TFGrafik form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("chart.pdf"));
  form.PrintChart(printer);
  QProcess info;
  info.start("pdfinfo", {dir.filePath("chart.pdf")});
  QVERIFY(info.waitForFinished(30000));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  QVERIFY2(out.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(out));
  const QRegularExpressionMatch size =
      QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(out);
  QVERIFY(size.hasMatch());
  // A page wider than it is tall means the chart was printed in landscape.
  QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
}

// "&Yazdır" asks first; a refusal prints nothing.
void TestReportDialogs::printAsksFirst() {
  SANTRAL_MODULE_DB(ChartDb, db, 0);
  db.result("SELECT TARIH, FIYAT FROM GR");
  TFGrafik form;
  form.show();
  // The responder answers the confirmation with No. verifyDone then checks that exactly the
  // scripted prompt was shown.
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrNo, "Grafik Yazdırılacaktır. Emin misiniz ?");
  form.BtnYazdir->click();
  QVERIFY(prompts.verifyDone());
}

// Kinds 0, 2 and 5 select their own item, while kind 9 is expected to select item 5.
void TestReportDialogs::outputChooserSelection_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("selected");
  QTest::newRow("screen") << 0 << 0;
  QTest::newRow("excel") << 2 << 2;
  QTest::newRow("report design") << 5 << 5;
  QTest::newRow("printer") << 9 << 5;
}

void TestReportDialogs::outputChooserSelection() {
  QFETCH(int, kind);
  QFETCH(int, selected);
  // OutputKind is global and is read when the form is built, so it must be set before
  // construction.
  data::OutputKind = kind;
  TFLCTuru form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.ItemIndex(), selected);
  QCOMPARE(form.windowTitle(), QString("Çıktı Türünü Seçiniz"));
  if (kind == 9)
    screenshot(&form, "flcturu.png");
}

void TestReportDialogs::outputChooserButtons() {
  // In the inner block, closing with BtnKapat after picking item 1 gives mrCancel and leaves the
  // global at 4. The block also destroys that form before the second one is built.
  data::OutputKind = 4;
  {
    TFLCTuru form;
    form.show();
    form.RGCiktiItems->button(1)->click();
    form.BtnKapat->click();
    QCOMPARE(form.result(), int(vcl::mrCancel));
    QCOMPARE(data::OutputKind, 4);
  }
  TFLCTuru form;
  form.show();
  QCOMPARE(form.RGCiktiItems->button(2)->text(), QString("&3-Excel Çıktısı"));
  form.RGCiktiItems->button(2)->click();
  // Reporting stores the picked index, 2, in the global. The global is reset to 0 afterwards so
  // later tests start from that value.
  form.BtnRaporla->click();
  QCOMPARE(form.result(), int(vcl::mrOk));
  QCOMPARE(data::OutputKind, 2);
  data::OutputKind = 0;
}

void TestReportDialogs::recordReportChooser() {
  SANTRAL_MODULE_DB(ChartDb, db, 0);
  Q_UNUSED(db);
  // Builds a fresh form with two items for each action and returns its result, or -1 if the window
  // is never exposed.
  auto run = [](auto act) {
    TFRPFSec form;
    form.LB->addItems({"Fatura", "Makbuz"});
    form.LB->setCurrentRow(0);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
      return -1;
    act(form);
    return form.result();
  };
  QCOMPARE(run([](TFRPFSec &f) {
             screenshot(&f, "frpfsec.png");
             QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.LB));
             QCOMPARE(f.BtnPost->text(), QString("Seçili Olanı &Hazırla"));
             QVERIFY(f.LDosya->isHidden());
             QCOMPARE(f.SBEkle->toolTip(), QString("Yeni Rapor Ekle"));
             f.BtnPost->click();
           }),
           TFRPFSec::mrPrepare);
  // Both BtnVazgec and Escape end the dialog with mrCancelChoice, while BtnPost gives mrPrepare.
  QCOMPARE(run([](TFRPFSec &f) { f.BtnVazgec->click(); }), TFRPFSec::mrCancelChoice);
  QCOMPARE(run([](TFRPFSec &f) { QTest::keyClick(&f, Qt::Key_Escape); }), TFRPFSec::mrCancelChoice);
}

// "+" opens the design file after the system password; nothing on a
// refusal or without a file.
void TestReportDialogs::recordReportAddButton() {
  SANTRAL_MODULE_DB(ChartDb, db, 0);
  EditorLog editor;
  TFRPFSec form;
  form.show();
  {
    // With LDosya empty, the first click must show no prompt at all.
    vcl::ScriptedResponder none;
    form.SBEkle->click();
    QVERIFY(none.verifyDone());
  }
  const QString design = db.folder.filePath("Tnm/FCARI.Tnm");
  form.LDosya->setText(design);
  vcl::ScriptedResponder prompts;
  // On the first click the password prompt is cancelled and the refusal message is acknowledged.
  // On the second click the password prompt is accepted.
  prompts.expectPassword("", "System Password", vcl::mrCancel)
      .expectMessage(vcl::mrOk, "Yetkiniz Yok")
      .expectPassword("", "System Password");
  form.SBEkle->click();
  // The short wait gives a wrongly launched editor time to write its log before the log is checked
  // for being empty.
  QTest::qWait(300);
  QVERIFY(editor.lines().isEmpty());
  form.SBEkle->click();
  QVERIFY(prompts.verifyDone());
  // The editor runs as a separate process, so the log is polled until it holds the design path.
  QTRY_COMPARE(editor.lines(), QStringList{design});
}

// The moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestReportDialogs)
#include "tst_reportdialogs.moc"
