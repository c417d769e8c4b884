// The ready-made reports as the demo ships them, on both engines: the
// definitions of tools/demo-reports copied into the program folder and the
// user report menu into the Windows folder (as scripts/start copies them),
// the program's own start-up and first sign-in, and each of the six reports
// of "Santral > Raporlar" run from its menu entry to the report viewer with
// no download asked (the scripted responder fails on any prompt it does not
// expect). Every report's listed count, totals and group counts are those of
// SQL over SANTRAL.

#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/programdate.h"
#include "data/services/workstation.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/paths.h"
#include "reports/fcikti.h"
#include "reports/ffilitre.h"
#include "reports/textreport.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"
#include "tests/support/shownforms.h"
#include "tests/support/xlsxread.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

using calllisttest::CallProgram;
using journey::visit;

namespace {

const QString shippedReports = QStringLiteral(SANTRAL_SOURCE_DIR "/tools/demo-reports");

// The shipped definitions into RPR of the program folder, the report menu
// into the Windows folder under the program's name.
bool installShippedReports(const QString &programFolder) {
  const QDir source(shippedReports + "/RPR");
  const QStringList names = source.entryList({"*.RPR"}, QDir::Files);
  bool ok = names.size() == 6 && QDir(programFolder).mkpath("RPR");
  for (const QString &name : names)
    ok = ok && QFile::copy(source.filePath(name), programFolder + "/RPR/" + name);
  return ok && QFile::copy(shippedReports + "/santral.RPR", vcl::ProgramWindowsFile(".RPR"));
}

// One stored call: days before the program date, time, extension, number,
// duration, pulses and price (NULL: not priced).
struct StoredCall {
  int daysBack;
  const char *time, *ichat, *number, *duration;
  int pulses;
  QVariant price;
};
const StoredCall storedCalls[] = {
    {1, "09:15", "101", "02124441122", "00:02:10", 4, 1.0},
    {1, "10:30", "200", "05321234567", "00:01:00", 2, 0.5},
    {1, "11:00", "102", "02124441122", "00:00:40", 1, 0.25},
    {0, "08:05", "101", "02124441122", "00:03:00", 6, 1.5},
    {0, "08:45", "200", "00441632960001", "00:10:00", 20, 12.75},
    {0, "09:10", "200", "02124441122", "00:00:30", 1, 0.25},
    {0, "09:40", "103", "05321234567", "00:01:20", 2, 2.5},
    {0, "10:00", "300", "02163334455", "00:00:50", 1, 0.25}, // an extension not in ICHAT
    {0, "10:20", "102", "02124441122", "00:01:10", 2, QVariant()},
};

// A report of the menu and what SQL says its output holds: over the rows
// of from (TODAY stands for the program date's literal), the number of
// listed rows, the grand totals left to right with their decimals, and the
// rows of each group in the group column's order.
struct ShippedReport {
  const char *action; // the item of "Santral > Raporlar"
  const char *file;
  const char *title;
  const char *from;
  const char *listed;
  QList<QPair<const char *, int>> totals;
  const char *groupColumn; // null: no groups
};
const char *const allCalls = "FROM SANTRAL";
const char *const officeToday =
    "FROM SANTRAL WHERE TARIH = TODAY AND ICHAT NOT IN (SELECT KODU FROM ICHAT WHERE YERI <> '')";
const QList<QPair<const char *, int>> callTotals = {{"SUM(KONTUR)", 0}, {"SUM(FIYAT)", 2}};
const QList<QPair<const char *, int>> countedTotals = {
    {"COUNT(*)", 0}, {"SUM(KONTUR)", 0}, {"SUM(FIYAT)", 2}};
const QList<ShippedReport> shippedReportCases = {
    {"TGGGL1", "TGGGL.RPR", "TARİHE GÖRE GRUPLU GÖRÜŞME LİSTESİ", allCalls, "COUNT(*)", callTotals,
     "TARIH"},
    {"IHGGL1", "IHGGL.RPR", "İÇ HATLARA GÖRE GRUPLU GÖRÜŞME LİSTESİ", allCalls, "COUNT(*)",
     callTotals, "ICHAT"},
    {"IHGTL1", "IHGTL.RPR", "İÇ HAT GÖRÜŞME TOPLAMLARI LİSTESİ", allCalls, "COUNT(DISTINCT ICHAT)",
     countedTotals, nullptr},
    {"GOGL1", "GOGL.RPR", "GÜNLÜK OFİS GÖRÜŞMELERİ LİSTESİ", officeToday, "COUNT(*)", callTotals,
     "ICHAT"},
    {"SGGL1", "SGGL.RPR", "TÜM GÖRÜŞMELER LİSTESİ", allCalls, "COUNT(*)", callTotals, nullptr},
    {"ECATN1", "ECATN.RPR", "EN ÇOK ARANAN TELEFON NUMARALARI LİSTESİ", allCalls,
     "COUNT(DISTINCT ARANANNO)", countedTotals, nullptr},
};

// What a report's output says: its listed count, the numbers of its grand
// total line, the row counts of its group subtotals and its first row.
struct ReportOutput {
  int listed = -1;
  QStringList totals, groupCounts;
  QString firstRow;
};

ReportOutput readOutput(const QStringList &lines) {
  ReportOutput out;
  for (qsizetype k = 0; k < lines.size(); ++k) {
    const QString line = lines[k];
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith("Listelenen"))
      out.listed = trimmed.mid(10).trimmed().toInt();
    else if (trimmed.startsWith("Adet :"))
      out.groupCounts << trimmed.mid(6).trimmed().section(' ', 0, 0);
    else if (trimmed.startsWith("===") && k + 1 < lines.size())
      out.totals = lines[k + 1].split(' ', Qt::SkipEmptyParts);
    else if (trimmed.startsWith("------") && out.firstRow.isEmpty() && k + 1 < lines.size())
      out.firstRow = lines[k + 1];
  }
  return out;
}

} // namespace

class TestReportJourney : public QObject {
  Q_OBJECT

private slots:
  void shippedReports_data();
  void shippedReports();
  void excelSavedFirst_data();
  void excelSavedFirst();
};

void TestReportJourney::shippedReports_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

void TestReportJourney::shippedReports() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  QVERIFY(installShippedReports(p.folder.path()));
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start(true);
  QVERIFY(p.window->StartUpComplete());

  const QDate today = data::ProgramDate();
  const QString todayLiteral = "'" + today.toString(Qt::ISODate) + " 00:00:00'";
  for (const StoredCall &c : storedCalls)
    p.exec(QString("INSERT INTO SANTRAL (TARIH, SAAT, ICHAT, ARANANNO, SURE, KONTUR, FIYAT, "
                   "AKTARILDI) VALUES ('%1 00:00:00', '1899-12-30 %2:00', '%3', '%4', '%5', %6, "
                   "%7, 0)")
               .arg(today.addDays(-c.daysBack).toString(Qt::ISODate), c.time, c.ichat, c.number,
                    c.duration)
               .arg(c.pulses)
               .arg(c.price.isNull() ? QString("NULL") : QString::number(c.price.toDouble())));
  // One more as the exchange sends it, priced and stored by the program.
  QVERIFY(p.sendCall("101", "05321234567", 3));

  journey::signInFirstUser(p.window, prompts, "gizli");
  if (QTest::currentTestFailed())
    return;

  // "Rap&orlar" lists the six reports after its editor item and separator.
  QStringList listed;
  for (QAction *a : p.window->Raporlar2->actions())
    if (!a->isSeparator())
      listed << a->toolTip();
  QCOMPARE(listed.mid(1), QStringList({"TGGGL.RPR", "IHGGL.RPR", "IHGTL.RPR", "GOGL.RPR",
                                       "SGGL.RPR", "ECATN.RPR"}));

  const auto sql = [&](const char *text) {
    return QString::fromUtf8(text).replace("TODAY", todayLiteral);
  };
  // Runs a report to the viewer from a menu action; the query form's title
  // and output choice are the definition's; criteria fills the form first.
  // The viewer's picture is saved under shot.
  const auto run = [&](QAction *action, const char *title, const QString &shot,
                       const std::function<void(TFFilitre *)> &criteria = {}) {
    QStringList lines;
    testsupport::ShownForms shown({"TFFilitre"});
    const bool shownForm = visit(
        "FFilitre", [&] { action->trigger(); },
        [&](QWidget *w) {
          auto *query = qobject_cast<TFFilitre *>(w);
          QVERIFY(query);
          QCOMPARE(query->Panel1->text(), QString::fromUtf8(title));
          QCOMPARE(query->outputChoice(), 0);
          if (criteria)
            criteria(query);
          QVERIFY(visit(
              "FCikti", [&] { query->Raporla->click(); },
              [&](QWidget *viewer) {
                auto *cikti = qobject_cast<reports::TFCikti *>(viewer);
                lines = cikti->lines();
                // The tool bar is the top of the window: no menu bar above it.
                QCOMPARE(cikti->ToolBar1->y(), 0);
                for (const QMenuBar *bar : cikti->findChildren<QMenuBar *>())
                  QVERIFY(!bar->isVisible());
                saveScreen(viewer, "reportjourney-" + shot);
              }));
        });
    if (!shownForm)
      qWarning() << "no query form for" << shot;
    return lines;
  };

  for (const ShippedReport &r : shippedReportCases) {
    QAction *action = p.window->findChild<QAction *>(r.action);
    QVERIFY2(action, r.action);
    const QStringList lines = run(action, r.title, r.action);
    QVERIFY(prompts.verifyDone());
    const ReportOutput out = readOutput(lines);
    const QString text = QString(r.file) + ":\n" + lines.join('\n');
    const QString from = QString(" ") + sql(r.from);
    QVERIFY2(out.listed > 0 && out.listed == p.count("SELECT " + QString(r.listed) + from),
             qPrintable(text));
    QStringList totals;
    for (const auto &[sum, decimals] : r.totals)
      totals << reports::NumberText(p.value("SELECT " + QString(sum) + from).toDouble(), decimals);
    QVERIFY2(out.totals == totals, qPrintable(totals.join(' ') + " expected in " + text));
    QStringList counts;
    if (r.groupColumn) {
      const QString g = r.groupColumn;
      QSqlQuery q =
          p.module->DB->exec("SELECT COUNT(*)" + from + " GROUP BY " + g + " ORDER BY " + g);
      while (q.next())
        counts << q.value(0).toString();
      QVERIFY2(counts.size() > 1, qPrintable(text));
    }
    QVERIFY2(out.groupCounts == counts, qPrintable(counts.join(' ') + " expected in " + text));
    if (QString(r.file) == "ECATN.RPR") {
      const QString most =
          p.value("SELECT ARANANNO FROM SANTRAL GROUP BY ARANANNO ORDER BY COUNT(*) DESC")
              .toString();
      QVERIFY2(out.firstRow.contains(" 1 ") && out.firstRow.contains(most), qPrintable(text));
    }
  }

  // From "Rap&orlar", by date with the program date as its criterion: the
  // earlier day is left out.
  QAction *byDate = nullptr;
  for (QAction *a : p.window->Raporlar2->actions())
    if (a->toolTip() == "TGGGL.RPR")
      byDate = a;
  QVERIFY(byDate);
  const QStringList lines =
      run(byDate, shippedReportCases[0].title, "menu-TGGGL", [&](TFFilitre *query) {
        query->TableCB[0]->setCurrentText("TARIH");
        query->EDeger[0]->setText(vcl::DateToStr(today));
        query->EDegerS[0]->setText(vcl::DateToStr(today));
      });
  QVERIFY(prompts.verifyDone());
  const ReportOutput out = readOutput(lines);
  const QString text = lines.join('\n');
  const QString todays = " FROM SANTRAL WHERE TARIH = " + todayLiteral;
  QVERIFY2(out.listed == p.count("SELECT COUNT(*)" + todays) && out.listed < p.calls(),
           qPrintable(text));
  QVERIFY2(out.groupCounts == QStringList{QString::number(out.listed)}, qPrintable(text));
  QVERIFY2(
      out.totals ==
          QStringList({reports::NumberText(p.value("SELECT SUM(KONTUR)" + todays).toDouble(), 0),
                       reports::NumberText(p.value("SELECT SUM(FIYAT)" + todays).toDouble(), 2)}),
      qPrintable(text));
  QVERIFY2(text.contains("Koşullar : TARIH: " + vcl::DateToStr(today)), qPrintable(text));
}

// "&3 Excele Gönder" with the per-PC option to save the result first: the
// workbook is written to the user's folder under the definition's name and
// that file is opened there, whatever the export settings of the other
// Excel outputs say; nothing goes to EXPORT.
void TestReportJourney::excelSavedFirst_data() {
  QTest::addColumn<QString>("otherKey");
  QTest::newRow("shown") << QString();
  QTest::newRow("Exceli acmadan kaydet") << "Exceli acmadan kaydet";
  QTest::newRow("CSV formatinda kaydet") << "CSV formatinda kaydet";
}

void TestReportJourney::excelSavedFirst() {
  QFETCH(QString, otherKey);
  CALL_PROGRAM(p, calllisttest::SQLite);
  QVERIFY(installShippedReports(p.folder.path()));
  vcl::ScriptedResponder prompts;
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  journey::signInFirstUser(p.window, prompts, "gizli");
  if (QTest::currentTestFailed())
    return;
  QVERIFY(p.sendCall("101", "05321234567", 3));
  QVERIFY(p.sendCall("200", "02124441122", 5));

  // The desktop's opener stands in as a script that notes where it was
  // started and what it was given.
  const QString log = p.folder.filePath("opened.log");
  const QString opener = p.folder.filePath("open.sh");
  QVERIFY(vcl::writeTextFile(opener, "#!/bin/sh\necho \"$PWD|$1\" >> '" + log + "'\n"));
  QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const vcl::HookReplacement<decltype(data::ShellOpenProgramLookup)> shellOpen{
      data::ShellOpenProgramLookup, [opener] { return opener; }};
  data::WritePcConfig("Excel", "Excel Ciktisini Once Kaydedip Sonra Goster", "1");
  if (!otherKey.isEmpty())
    data::WritePcConfig("Excel", otherKey, "1");

  QAction *action = p.window->findChild<QAction *>("SGGL1");
  QVERIFY(action);
  testsupport::ShownForms shown({"TFFilitre"});
  QVERIFY(visit(
      "FFilitre", [&] { action->trigger(); },
      [&](QWidget *w) {
        auto *query = qobject_cast<TFFilitre *>(w);
        QVERIFY(query);
        query->findChild<QAbstractButton *>("RGCiktiTuru2")->click();
        QCOMPARE(query->outputChoice(), 2);
        query->Raporla->click();
      }));
  QVERIFY(prompts.verifyDone());

  const QString userFolder = QDir(p.folder.filePath("Users/S")).absolutePath();
  const QString workbook = userFolder + "/SGGL.xlsx";
  QString error;
  const QJsonObject book = testsupport::readXlsx(workbook, &error);
  QVERIFY2(!book.isEmpty(), qPrintable(workbook + ": " + error));
  const testsupport::XlsxSheet sheet = testsupport::firstSheet(book);
  QCOMPARE(sheet.value("A1").toString(), QStringLiteral("TARIH"));
  QCOMPARE(sheet.value("D1").toString(), QStringLiteral("ARANANNO"));
  const int calls = p.calls();
  QVERIFY(calls >= 2);
  QVERIFY(sheet.has(QString("D%1").arg(calls + 1)));
  QVERIFY(!sheet.has(QString("D%1").arg(calls + 2)));
  QVERIFY(sheet.texts().contains("05321234567"));

  QVERIFY(QTest::qWaitFor([&] { return QFile::exists(log); }, 5000));
  QFile opened(log);
  QVERIFY(opened.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(opened.readAll()).trimmed(), userFolder + "|" + workbook);
  QCOMPARE(QDir(p.folder.filePath("EXPORT")).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestReportJourney)
#include "tst_reportjourney.moc"
