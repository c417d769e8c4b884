// The text-report designer on both engines: running SQL into the grid, the
// refused and the guarded statements, the default layout, the field chooser,
// the table list, the SQL builder page, the grid outputs and the design
// window as the band reports' designer.
#include "queryfixture.h"
#include "tests/platform/report/reportfixture.h"
#include "tests/support/xlsxread.h"

#include "data/services/passwords.h"
#include "platform/db/field.h"
#include "platform/grid/gridview.h"
#include "platform/querybuilder/querybuilder.h"
#include "platform/report/designwindow.h"
#include "platform/report/report.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/inifile.h"
#include "reports/falansec.h"
#include "reports/ffastreport3.h"
#include "reports/fraportas.h"
#include "reports/gridoutput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using reports::LayoutColumn;
using reports::TFAlanSec;
using reports::TFRaporTas;
using testsupport::QueryDb;

namespace {

// Adds the engine column and one row per database engine, so each test using it runs once on each
// engine.
void engineRows() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// Reads the values from the form's result dataset, not from the grid view, one string per record.
QStringList gridColumn(TFRaporTas &form, int column) {
  QStringList values;
  db::Dataset *d = form.result();
  for (int row = 0; row < d->recordCount(); ++row)
    values << d->valueAt(row, column).toString();
  return values;
}

// Each name must be in the list; its first exact match is selected.
void selectItems(QListWidget *list, const QStringList &names) {
  list->clearSelection();
  for (const QString &name : names)
    list->findItems(name, Qt::MatchExactly).first()->setSelected(true);
}

} // namespace

// Each slot is a Qt Test case; most open a module database with SANTRAL_MODULE_DB, per engine row
// or on SQLite alone, and drive a TFRaporTas form through its handlers and actions.
class TestReportDesigner : public QObject {
  Q_OBJECT
private slots:
  void runSelect_data() { engineRows(); }
  void runSelect();
  void statements_data() { engineRows(); }
  void statements();
  void refusedTables_data();
  void refusedTables();
  void defaultLayout();
  void layoutFromGrid_data() { engineRows(); }
  void layoutFromGrid();
  void fieldChooser_data() { engineRows(); }
  void fieldChooser();
  void buildSelect_data();
  void buildSelect();
  void tableNames_data() { engineRows(); }
  void tableNames();
  void gridDesign_data() { engineRows(); }
  void gridDesign();
  void sqlBuilderPage_data() { engineRows(); }
  void sqlBuilderPage();
  void designWindowIsTheDesigner();
  void gridOutputs_data() { engineRows(); }
  void gridOutputs();
  void systemMenu();
  void listEditingStaysOn();
  void tableListFromKeyboard();
  void tableStructure();
  void previewWithoutUser();
  void korvaneExcelAction();
  void escapeAsks();
  void toolsFitTheScreen();
  void columnsHoldTheirTexts();
};

void TestReportDesigner::runSelect() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  // Cleared first, so the check after FormShow shows that FormShow sets it; FormClose clears it
  // again.
  data::ReportQueryActive = false;
  TFRaporTas form;
  form.FormShow();
  QVERIFY(data::ReportQueryActive);
  // Only the first memo line is run; the next line is layout text, which is why the grid has three
  // columns.
  form.MM->setPlainText("SELECT ICHAT, KONTUR, DATEDIFF(d, TARIH, BUGUN) AS GUN FROM SANTRAL "
                        "ORDER BY KONTUR\nlayout line");
  form.SqlCalistirClick();
  QCOMPARE(form.DBG->columnCount(), 3);
  QCOMPARE(form.DBG->column(2)->fieldName(), QString("GUN"));
  QCOMPARE(form.RCLABEL->text(), QString(" Listelenen  : 4"));
  // An empty title is filled with the table name followed by " Listesi".
  QCOMPARE(form.EBaslik->text(), QString("SANTRAL Listesi"));
  QCOMPARE(gridColumn(form, 1), QStringList({"3", "5", "7", "10"}));
  // One day count per row, in KONTUR order.
  QCOMPARE(gridColumn(form, 2), QStringList({"1", "0", "0", "-1"}));
  // The audit row of the run.
  auto log = db.query("SELECT DEGISIKLIK FROM LOG WHERE [TABLE] = 'SQL' AND ISLEM = 'UPDDEL'");
  QCOMPARE(log->recordCount(), 1);
  QVERIFY(log->field(0)->asString().startsWith("SELECT ICHAT, KONTUR, DATEDIFF"));
  // A given title stays.
  form.EBaslik->setText("Dahililer");
  form.SqlCalistirClick();
  QCOMPARE(form.EBaslik->text(), QString("Dahililer"));
  form.FormClose();
  QVERIFY(!data::ReportQueryActive);
}

void TestReportDesigner::statements() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  // The system password is stored as its hash; a level below 7 is refused before any password,
  // level 7 must give it.
  data::WriteConfig("Sistem", "Sistem Şifresi", data::HashPassword("ANA"));
  TFRaporTas form;
  form.MM->setPlainText("UPDATE SANTRAL SET KONTUR = 99 WHERE ICHAT = '100'");
  // Two rows have ICHAT '100': their KONTUR sum is 8 before the update and 2 × 99 = 198 after it.
  auto kontur = [&] {
    return db.query("SELECT SUM(KONTUR) FROM SANTRAL WHERE ICHAT = '100'")->field(0)->asInteger();
  };
  {
    data::UserLevel = 6;
    vcl::ScriptedResponder prompts;
    // Level 6 gets the refusal and the table stays unchanged.
    prompts.expectMessage(vcl::mrOk, "Yetki Seviyeni Yetersiz !");
    form.SqlCalistirClick();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(kontur(), 8);
  }
  {
    data::UserLevel = 7;
    vcl::ScriptedResponder prompts;
    // A wrong password brings these two messages in this order, and the update does not run.
    prompts.expectPassword("YANLIS", "System Password")
        .expectMessage(vcl::mrOk, "Yetkiniz Yok")
        .expectMessage(vcl::mrOk, "Şifreyi Bilmiyorsunuz !");
    form.SqlCalistirClick();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(kontur(), 8);
  }
  {
    vcl::ScriptedResponder prompts;
    // Still level 7; the right password runs the update and reports success.
    prompts.expectPassword("ANA", "System Password")
        .expectMessage(vcl::mrOk, "İşlem Başarıyla Tamamlandı");
    form.SqlCalistirClick();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(kontur(), 198);
  }
}

void TestReportDesigner::refusedTables_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<bool>("refused");
  // USER, USERS and CONFIG are refused whatever the statement and in any letter case; FOLYOISL
  // only for DELETE and UPDATE.
  QTest::newRow("user") << "SELECT * FROM [USER]" << true;
  QTest::newRow("users lower") << "select kodu from users" << true;
  QTest::newRow("config") << "SELECT * FROM CONFIG" << true;
  QTest::newRow("folio delete") << "DELETE FROM FOLYOISL" << true;
  QTest::newRow("folio update") << "UPDATE FOLYOISL SET X=1" << true;
  QTest::newRow("folio select") << "SELECT * FROM FOLYOISL" << false;
  QTest::newRow("santral") << "SELECT * FROM SANTRAL" << false;
}

void TestReportDesigner::refusedTables() {
  QFETCH(QString, sql);
  QFETCH(bool, refused);
  bool thrown = false;
  try {
    // A refusal is a vcl::Exception with one fixed message; an allowed statement returns normally.
    reports::CheckDesignerSql(sql);
  } catch (const vcl::Exception &e) {
    thrown = true;
    QCOMPARE(QString::fromUtf8(e.what()), QString("Bu tablolarla bu islemler yapilamaz"));
  }
  QCOMPARE(thrown, refused);
}

void TestReportDesigner::defaultLayout() {
  const QList<LayoutColumn> columns = {
      {"ICHAT", "DAHİLİ", 80, db::FieldType::String},
      {"TUTAR", "TUTAR", 300, db::FieldType::Currency},
      {"X", "X", 7, db::FieldType::Integer}, // too narrow: left out
      {"KONTUR", "KONTUR", 40, db::FieldType::Integer},
      {"TARIH", "TARIH", 100, db::FieldType::DateTime}};
  const QString blanks78(78, ' ');
  // Currency fields get "$" and ":N", integers ">" and ":N", date-times ":D", strings neither; the
  // band of fields is wrapped in braces.
  const QStringList expected = {"",
                                "Korvane",
                                blanks78 + "Tarih       : [BUGUN   ]",
                                blanks78 + "Saat        :   [BUSAAT]",
                                blanks78 + "Alındığı T. : [GTARIH  ]",
                                "",
                                "                         ............      LİSTESİ  ",
                                "",
                                "",
                                "  DAHİLİ     TUTAR                KONTUR      TARIH       ",
                                "  ---------- -------------------- ----------- ------------",
                                "{ [ICHAT   ] [$TUTAR:N          ] [>KONTUR:N] [TARIH:D   ]}"};
  QCOMPARE(reports::DefaultLayoutLines(columns), expected);
}

void TestReportDesigner::layoutFromGrid() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  Q_UNUSED(db);
  TFRaporTas form;
  {
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Önce SQL i Yazıp");
    // With an empty memo the template button only shows this message.
    form.findChild<QPushButton *>("BSablon")->click();
    QVERIFY(prompts.verifyDone());
  }
  form.MM->setPlainText("SELECT ICHAT, FIYAT AS TUTAR FROM SANTRAL");
  form.SqlCalistirClick();
  // The same widths as in defaultLayout, so the band gets the same two fields.
  form.DBG->column(0)->setWidth(80);
  form.DBG->column(1)->setWidth(300);
  form.SablonClick();
  QStringList lines = form.MM->toPlainText().split('\n');
  // Thirteen lines: the SQL line kept first, then the twelve layout lines that defaultLayout
  // lists.
  QCOMPARE(lines.size(), 13);
  QCOMPARE(lines.last(), QString("{ [ICHAT   ] [$TUTAR:N          ]}"));
  // Four lines or more: asked first; No keeps the memo as it is.
  vcl::ScriptedResponder prompts;
  // With four lines or more in the memo the template asks first; cancelling leaves the memo as it
  // was.
  prompts.expectMessage(vcl::mrCancel, "Önceki Tasarım Silinmemiş ; Emin misiniz ?");
  form.SablonClick();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(form.MM->toPlainText().split('\n').size(), 13);
}

void TestReportDesigner::fieldChooser() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  TFAlanSec chooser;
  chooser.TableName = "T";
  chooser.FormShow();
  // The source list starts with the table's fields in column order.
  QCOMPARE(chooser.items(chooser.SrcList).mid(0, 4), QStringList({"ID", "ADI", "TUTAR", "ADET"}));
  // Exclude stays disabled while the destination list is empty.
  QVERIFY(!chooser.ExcludeBtn->isEnabled());
  selectItems(chooser.SrcList, {"ADI", "TUTAR", "TARIH"});
  // The selected fields move in source-list order.
  chooser.IncludeBtnClick();
  QCOMPARE(chooser.items(chooser.DstList), QStringList({"ADI", "TUTAR", "TARIH"}));
  QVERIFY(chooser.ExcludeBtn->isEnabled());
  // The item now at the first moved place is selected.
  QCOMPARE(chooser.SrcList->currentItem()->text(), QString("ADET"));
  selectItems(chooser.DstList, {"ADI"});
  // Down swaps the selected field with the one after it.
  chooser.DownBtnClick();
  QCOMPARE(chooser.items(chooser.DstList), QStringList({"TUTAR", "ADI", "TARIH"}));
  selectItems(chooser.DstList, {"TARIH"});
  chooser.DownBtnClick(); // the last one stays
  // Up moves TARIH above ADI.
  chooser.UpBtnClick();
  QCOMPARE(chooser.items(chooser.DstList), QStringList({"TUTAR", "TARIH", "ADI"}));
  // The order combo's text becomes the ORDER BY column.
  chooser.SiraCB->setCurrentText("ID");
  chooser.OkBtnClick();
  // The spacing is what BuildSelect produces, as buildSelect pins down.
  QCOMPARE(chooser.Sql, QString("SELECT TUTAR,TARIH,ADI  FROM T WHERE 1=1  ORDER BY ID"));
  // The text runs.
  QCOMPARE(db.query(chooser.Sql)->recordCount(), 3);
}

void TestReportDesigner::buildSelect_data() {
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<bool>("all");
  QTest::addColumn<QString>("order");
  QTest::addColumn<QString>("sql");
  // No fields and no "all" leaves the field list empty; "all" gives "*" whatever fields are
  // passed; an order adds " ORDER BY" and the column.
  QTest::newRow("nothing chosen") << QStringList() << false << ""
                                  << "SELECT  FROM T WHERE 1=1 ";
  QTest::newRow("all") << QStringList({"A"}) << true << ""
                       << "SELECT * FROM T WHERE 1=1 ";
  QTest::newRow("one, ordered") << QStringList({"A"}) << false << "B"
                                << "SELECT A  FROM T WHERE 1=1  ORDER BY B";
}

void TestReportDesigner::buildSelect() {
  QFETCH(QStringList, fields);
  QFETCH(bool, all);
  QFETCH(QString, order);
  QFETCH(QString, sql);
  QCOMPARE(TFAlanSec::BuildSelect(fields, all, "T", order), sql);
}

void TestReportDesigner::tableNames() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  // Only user tables are listed; the system catalogue tables of both engines are left out.
  const QStringList names = db.module.DB->tableNames();
  QVERIFY(names.contains("SANTRAL"));
  QVERIFY(names.contains("T"));
  QVERIFY(!names.contains("SYSOBJECTS"));
  QVERIFY(!names.contains("SQLITE_SEQUENCE"));
}

void TestReportDesigner::gridDesign() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  TFRaporTas form;
  form.MM->setPlainText("SELECT ICHAT, KONTUR FROM SANTRAL ORDER BY KONTUR");
  form.SqlCalistirClick();
  // Width and title are stored with the SQL and must come back on load.
  form.DBG->column(1)->setWidth(123);
  form.EBaslik->setText("Dahili Liste");
  {
    vcl::ScriptedResponder prompts;
    // Saving confirms with a message naming the title.
    prompts.expectMessage(vcl::mrOk, "Dahili Liste Adlı Rapor Tasarımı Saklanacak");
    form.GridTasarimKaydetClick();
    QVERIFY(prompts.verifyDone());
  }
  // The design file is named after the title in the RprX folder: an INI file with the SQL under
  // "Rapor Tasarim".
  const QString path = db.programFile("RprX/Dahili Liste");
  vcl::IniFile ini(path);
  QCOMPARE(ini.ReadString("Rapor Tasarim", "SQL"),
           QString("SELECT ICHAT, KONTUR FROM SANTRAL ORDER BY KONTUR"));
  TFRaporTas again;
  {
    vcl::ScriptedResponder prompts;
    // The open prompt is answered with the saved path.
    prompts.expectFile(vcl::PromptKind::OpenFile, path);
    again.GridTasarimAcClick();
    QVERIFY(prompts.verifyDone());
  }
  // Loading restores the title and the column width and runs the SQL again, giving its four rows.
  QCOMPARE(again.EBaslik->text(), QString("Dahili Liste"));
  QCOMPARE(again.DBG->columnByFieldName("KONTUR")->width(), 123);
  QCOMPARE(again.result()->recordCount(), 4);
  // A title that is not a plain file name is refused.
  form.EBaslik->setText("../x");
  // A title holding a path throws instead of saving.
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, form.GridTasarimKaydetClick());
}

void TestReportDesigner::sqlBuilderPage() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  Q_UNUSED(db);
  TFRaporTas form;
  form.FormShow();
  // Page 2 is the SQL builder.
  form.PC->setCurrentIndex(2);
  QCOMPARE(form.PC->tabText(2), QString("SQL Sihirbazı"));
  QVERIFY(!form.QB->tableList()->findItems("SANTRAL", Qt::MatchExactly).isEmpty());
  form.QB->addTable("SANTRAL");
  form.QB->setFieldChecked("SANTRAL", "ICHAT", true);
  form.QB->setFieldChecked("SANTRAL", "KONTUR", true);
  // BSqlHazirla writes the builder's statement into SQLMemo, with TOP 100 and bracketed names,
  // over two lines.
  form.findChild<QPushButton *>("BSqlHazirla")->click();
  QCOMPARE(form.SQLMemo->toPlainText(),
           QString("SELECT TOP 100 [SANTRAL].[ICHAT], [SANTRAL].[KONTUR]\nFROM [SANTRAL]"));
  // Screenshots are taken only when the variable names a folder; the USER table added for them is
  // removed again so the statement below is unchanged.
  const QString shots = qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    form.QB->addTable("USER");
    form.QB->addLink({"SANTRAL", "ICHAT", "USER", "KODU"});
    form.QB->setFieldChecked("USER", "ADI", true);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1280, 800);
    form.grab().save(shots + "/sqlsihirbazi.png");
    form.QB->removeTable("USER");
  }
  form.MM->setPlainText("SELECT * FROM SANTRAL\nlayout");
  // BTasarimaGonder puts the builder's statement, its line break turned into a space, in place of
  // the memo's first line, keeps the layout lines and returns to page 0.
  form.findChild<QPushButton *>("BTasarimaGonder")->click();
  QCOMPARE(form.PC->currentIndex(), 0);
  QCOMPARE(form.MM->toPlainText(),
           QString("SELECT TOP 100 [SANTRAL].[ICHAT], [SANTRAL].[KONTUR] FROM [SANTRAL]\nlayout"));
  form.SqlCalistirClick();
  QCOMPARE(gridColumn(form, 1), QStringList({"3", "5", "7", "10"}));
  // The title is still empty, so it is filled from the table.
  QCOMPARE(form.EBaslik->text(), QString("SANTRAL Listesi"));
  if (!shots.isEmpty())
    form.grab().save(shots + "/raportas.png");
  // The syntax memo holds at most 1000 characters.
  form.QB->columnGrid()
      ->item(0, querybuilder::QueryBuilder::ColWhere)
      ->setText("<> '" + QString(1200, 'x') + "'");
  // A 1200-character condition in the first row's WHERE cell makes the statement longer than the
  // memo's cap.
  form.findChild<QPushButton *>("BSqlHazirla")->click();
  QCOMPARE(form.SQLMemo->toPlainText().size(), 1000);
  QVERIFY(form.SQLMemo->toPlainText().endsWith("xxxx"));
  form.FormClose();
}

void TestReportDesigner::designWindowIsTheDesigner() {
  // Registering makes designReport open a report::DesignWindow.
  reports::RegisterReportDesigner();
  reports::TFFastReport3 holder;
  // The holder's designer folders must reach the window it opens.
  holder.frxDesigner1.openDir = "/tmp/acilis";
  holder.frxDesigner1.saveDir = "/tmp/kayit";
  QStringList seen;
  // Runs once the modal designer's own event loop is running, records the window's folders and
  // modality and rejects it so designReport returns; if no visible window is found, seen stays
  // empty and the comparison fails.
  QTimer::singleShot(0, this, [&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *window = qobject_cast<report::DesignWindow *>(w); window && window->isVisible()) {
        seen << window->openDir() << window->saveDir() << QString::number(window->isModal());
        window->reject();
      }
  });
  holder.fr->designReport();
  // The modality flag is recorded as a number, "1" for modal.
  QCOMPARE(seen, QStringList({"/tmp/acilis", "/tmp/kayit", "1"}));
}

void TestReportDesigner::gridOutputs() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  TFRaporTas form;
  form.FormShow();
  {
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Önce SQL i Yazıp");
    // Excel before any run only shows this message.
    form.findChild<QPushButton *>("BExcel")->click();
    QVERIFY(prompts.verifyDone());
  }
  form.MM->setPlainText("SELECT ICHAT, KONTUR, SACIKLAMA FROM SANTRAL ORDER BY KONTUR");
  form.SqlCalistirClick();
  // The shown rows only: a hidden column and the filter row count.
  form.DBG->columnByFieldName("KONTUR")->setVisible(false);
  form.DBG->setFilterRowText(form.DBG->columnByFieldName("ICHAT"), "300");
  form.DBG->applyFilterRow();
  QCOMPARE(form.DBG->rowCount(), 1);
  // The export holds only the shown columns and rows: headers in A1 and B1, one data row, no C
  // column and no third row.
  form.findChild<QPushButton *>("BExcel")->click();
  QString error;
  const testsupport::XlsxSheet sheet =
      testsupport::firstSheet(testsupport::readXlsx(db.programFile("Rapor Tasarim .xlsx"), &error));
  QVERIFY2(error.isEmpty(), qPrintable(error));
  QCOMPARE(sheet.value("A1").toString(), QString("ICHAT"));
  QCOMPARE(sheet.value("B1").toString(), QString("SACIKLAMA"));
  QCOMPARE(sheet.value("A2").toString(), QString("300"));
  // The cell keeps the quote and the dashes as plain text.
  QCOMPARE(sheet.value("B2").toString(), QString("x\" OR 1=1 --"));
  QVERIFY(!sheet.has("A3") && !sheet.has("C1"));

  // The HTML output escapes the quote as &quot;; its two rows are the header and the one data row.
  form.findChild<QPushButton *>("BHtml")->click();
  const QString html = vcl::readTextFile(db.programFile("Rapor Tasarim .html"));
  QVERIFY(html.contains("<tr><th>ICHAT</th><th>SACIKLAMA</th></tr>"));
  QVERIFY(html.contains("<tr><td>300</td><td>x&quot; OR 1=1 --</td></tr>"));
  QCOMPARE(html.count("<tr>"), 2);

  // The print pages: the title above the captions and rows.
  form.DBG->clearFilter();
  // The filter is cleared but KONTUR stays hidden, so the PDF has every row yet not that column.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = db.programFile("liste.pdf");
  printer.setOutputFileName(pdf);
  // ShownGridRows takes the grid's visible columns and rows; PrintGridRows draws the title above
  // their captions.
  reports::PrintGridRows(reports::ShownGridRows(*form.DBG), "Dahili Listesi", printer);
  const QString text = reporttest::pdfText(pdf);
  QVERIFY2(text.contains("Dahili Listesi") && text.contains("SACIKLAMA") && text.contains("VELİ") &&
               text.contains("O'NEIL") && !text.contains("KONTUR"),
           qPrintable(text));
  form.FormClose();
}

void TestReportDesigner::systemMenu() {
  SANTRAL_MODULE_DB(QueryDb, menuDb, int(testsupport::CompanyDb::Engine::SQLite));
  Q_UNUSED(menuDb);
  TFRaporTas form;
  form.FormShow();
  form.show();
  // Waiting for activation so the key clicks below reach the form.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  const QList<QAction *> menus = form.MainMenu->actions();
  QCOMPARE(menus.size(), 1);
  QCOMPARE(menus.first()->text(), QString("Sistem"));
  QStringList entries;
  // Separators are skipped; each entry is recorded as text|shortcut, with nothing after the bar
  // when there is no shortcut.
  for (QAction *a : menus.first()->menu()->actions())
    if (!a->isSeparator())
      entries << a->text() + "|" + a->shortcut().toString();
  QCOMPARE(entries,
           QStringList({"F1 Raporu Seç|F1", "F2 SQL Çalıştır|F2", "F3 Şablonu Oluştur|F3",
                        "F4 Raporu Göster|F4", "F5 Tasarımı Kaydet|F5", "Yeni Rapora Basla|",
                        "SQL Olustur|", "Liste Değişiklik Yapılabilir|", "Font Degistir|",
                        "Çiktilari Ekranda Göster|", "Çiktilari DOS Modunda Yazdir|",
                        "XML Olarak Kaydet|", "Kapat|"}));
  // The key runs the entry.
  form.MM->setPlainText("SELECT ICHAT FROM SANTRAL");
  // F2 runs the SQL through the menu entry's shortcut.
  QTest::keyClick(form.MM, Qt::Key_F2);
  QCOMPARE(form.RCLABEL->text(), QString(" Listelenen  : 4"));
  // Its rows are on screen at once.
  QTreeView *tree = form.DBG->treeView();
  // The first row's rectangle has height and lies in the viewport right after the run, with no
  // extra event processing.
  const QRect first = tree->visualRect(tree->model()->index(0, 0));
  QVERIFY(first.height() > 0 && tree->viewport()->rect().contains(first.center()));

  // Font: fixed-pitch, kept in the per-PC settings; a cancel changes nothing.
  QFont chosen(QStringLiteral("DejaVu Sans Mono"), 13);
  {
    vcl::ScriptedResponder prompts;
    // The responder answers the font dialog with the font's string form.
    prompts.expect(vcl::PromptKind::Message, vcl::mrOk, {}, chosen.toString());
    form.findChild<QAction *>("AFontDegistir")->trigger();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(prompts.requests().first().dialogClass, QStringLiteral("FontDialog"));
  }
  QCOMPARE(form.MM->font().pointSize(), 13);
  // Family and size go to the per-PC "Printer" section, the size as text.
  QCOMPARE(data::ReadPcConfig("Printer", "Ekran Çıktı Font Adı", ""), chosen.family());
  QCOMPARE(data::ReadPcConfig("Printer", "Ekran Çıktı Font Büyüklüğü", ""), QString("13"));
  {
    vcl::ScriptedResponder prompts;
    // Cancel leaves the stored size at 13.
    prompts.expectMessage(vcl::mrCancel);
    form.findChild<QAction *>("AFontDegistir")->trigger();
    QVERIFY(prompts.verifyDone());
  }
  QCOMPARE(data::ReadPcConfig("Printer", "Ekran Çıktı Font Büyüklüğü", ""), QString("13"));
  // A new form reads the stored font when it is built.
  TFRaporTas next;
  QCOMPARE(next.MM->font().pointSize(), 13);

  // The print preferences.
  form.findChild<QAction *>("AEkrandaGoster")->trigger();
  // AEkrandaGoster writes the shared config; ADosModunda writes the per-PC store instead, turning
  // screen output off and DOS output on.
  QCOMPARE(data::ReadConfig("Printer", "Çıktıyı Ekranda Göster", ""), QString("1"));
  form.findChild<QAction *>("ADosModunda")->trigger();
  QCOMPARE(data::ReadPcConfig("Printer", "Çıktıyı Ekranda Göster", ""), QString("0"));
  QCOMPARE(data::ReadPcConfig("Printer", "Dos Çıktısı Kullan", ""), QString("1"));

  // The menu's Kapat closes without a question.
  vcl::ScriptedResponder none;
  // Kapat hides the form with no prompt; FormClose still runs the closing code.
  form.findChild<QAction *>("AKapat")->trigger();
  QVERIFY(!form.isVisible());
  QCOMPARE(none.requests().size(), 0);
  form.FormClose();
}

void TestReportDesigner::listEditingStaysOn() {
  SANTRAL_MODULE_DB(QueryDb, editDb, int(testsupport::CompanyDb::Engine::SQLite));
  Q_UNUSED(editDb);
  // Switching list editing needs level 7 and the system password.
  data::WriteConfig("Sistem", "Sistem Şifresi", data::HashPassword("ANA"));
  data::UserLevel = 7;
  TFRaporTas form;
  form.FormShow();
  form.MM->setPlainText("SELECT ICHAT, KONTUR FROM SANTRAL");
  form.SqlCalistirClick();
  // Editable means a writable dataset, a grid in edit and append mode, and both the action and the
  // button checked.
  auto editable = [&] {
    return !form.result()->readOnly() && form.DBG->editing() && form.DBG->appending() &&
           form.AListeDegisiklik->isChecked() && form.BListeDegisiklik->isChecked();
  };
  // A run starts read-only.
  QVERIFY(form.result()->readOnly() && !form.DBG->editing());
  {
    vcl::ScriptedResponder prompts;
    prompts.expectPassword("ANA", "System Password");
    form.AListeDegisiklik->trigger();
    QVERIFY(prompts.verifyDone());
  }
  QVERIFY(editable());
  // Every new result keeps the switch.
  form.SqlCalistirClick();
  QVERIFY(editable());
  form.MM->setPlainText("SELECT KONTUR FROM SANTRAL");
  form.SqlCalistirClick();
  QVERIFY(editable());
  // The second statement has a single column and still opens editable.
  QCOMPARE(form.DBG->columnCount(), 1);
  // The button turns it off again (after the password), and shows it.
  {
    vcl::ScriptedResponder prompts;
    prompts.expectPassword("ANA", "System Password");
    form.BListeDegisiklik->click();
    QVERIFY(prompts.verifyDone());
  }
  QVERIFY(form.result()->readOnly() && !form.DBG->editing());
  QVERIFY(!form.AListeDegisiklik->isChecked() && !form.BListeDegisiklik->isChecked());
  // With the switch off, a new run stays read-only.
  form.SqlCalistirClick();
  QVERIFY(form.result()->readOnly());
  // A refused press leaves the button unchecked.
  data::UserLevel = 6;
  {
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Yetki Seviyeni Yetersiz !");
    // Level 6 is refused before any password is asked.
    form.BListeDegisiklik->click();
    QVERIFY(prompts.verifyDone());
  }
  QVERIFY(!form.BListeDegisiklik->isChecked() && form.result()->readOnly());
  form.FormClose();
}

void TestReportDesigner::tableListFromKeyboard() {
  SANTRAL_MODULE_DB(QueryDb, listDb, int(testsupport::CompanyDb::Engine::SQLite));
  TFRaporTas form;
  form.FormShow();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The table list is empty until its drop-down is first opened.
  QCOMPARE(form.tableCB->count(), 0);
  // Alt+Down opens the popup, which fills the list with every table name the database reports.
  QTest::keyClick(form.tableCB, Qt::Key_Down, Qt::AltModifier);
  QCOMPARE(form.tableCB->count(), listDb.module.DB->tableNames().size());
  QVERIFY(form.tableCB->findText("SANTRAL") >= 0);
  form.tableCB->hidePopup();

  // Enter on a typed name opens the field chooser even before any drop-down.
  TFRaporTas fresh;
  fresh.FormShow();
  // This form's list has not been filled either.
  QCOMPARE(fresh.tableCB->count(), 0);
  fresh.tableCB->setEditText("SANTRAL");
  QString opened;
  QTimer poll;
  // The chooser runs its own modal loop inside the key click, so a timer polling every 20 ms
  // records its table name and rejects it to let the click return; the timer stops when destroyed
  // at the end of the function.
  connect(&poll, &QTimer::timeout, [&] {
    if (auto *chooser = qobject_cast<TFAlanSec *>(QApplication::activeModalWidget())) {
      opened = chooser->TableName;
      chooser->reject();
    }
  });
  poll.start(20);
  QTest::keyClick(fresh.tableCB->lineEdit(), Qt::Key_Return);
  QCOMPARE(opened, QString("SANTRAL"));
  form.FormClose();
  fresh.FormClose();
}

void TestReportDesigner::tableStructure() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  // One column of each type the structure listing names.
  db.exec("CREATE TABLE TY (AD VARCHAR(12), TUTAR MONEY, ORAN DECIMAL(10,2), F FLOAT, "
          "T DATETIME, N SMALLINT)");
  db.exec("INSERT INTO TY VALUES ('A', 1.5, 2.25, 3.5, '2026-12-01 00:00:00', 1)");
  db.exec("INSERT INTO TY VALUES ('B', 2.5, 3.25, 4.5, '2026-12-02 00:00:00', 2)");
  TFRaporTas form;
  form.FormShow();
  form.tableCB->setEditText("TY");
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, "Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?");
  // After the question, the memo gets the table name, two blank lines, a header and one line per
  // field with the name padded to 16 characters; on SQLite MONEY and DECIMAL are listed as
  // UnKnown, VARCHAR(12) as String(12) and DATETIME as Date.
  form.TabloYapisiClick();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(form.MM->toPlainText().split('\n'),
           QStringList({"TY", "", "", "Field Name          Field Type ",
                        "---------------     ------------", "AD              :  String(12)",
                        "TUTAR           :  UnKnown", "ORAN            :  UnKnown",
                        "F               :  Float", "T               :  Date",
                        "N               :  SmallInt"}));
  // The table itself is open in the grid.
  QCOMPARE(form.result()->recordCount(), 2);
  // The table itself is opened in the grid: two rows, six columns.
  QCOMPARE(form.DBG->columnCount(), 6);
  QCOMPARE(gridColumn(form, 0), QStringList({"A", "B"}));
  form.FormClose();
}

void TestReportDesigner::previewWithoutUser() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  // No signed-in user.
  db.module.UserCode.clear();
  TFRaporTas form;
  form.FormShow();
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  form.MM->setPlainText("SELECT ICHAT FROM SANTRAL\n{[ICHAT ]}");
  vcl::ScriptedResponder script;
  testsupport::QueryFormDriver driver(script);
  QString reportFile, userDuringRun;
  // The driver's hook runs while the query form is shown and captures its report file and the user
  // code of that moment.
  driver.drive = [&](TFFilitre &query) {
    reportFile = query.ReportFile;
    userDuringRun = db.module.UserCode;
  };
  // F4 saves the memo to the RPR folder and runs it through the query form.
  QTest::keyClick(form.MM, Qt::Key_F4);
  QCOMPARE(driver.shown, 1);
  // Without a user, both the report file and, for the run, the user code are "Rapor".
  QCOMPARE(reportFile, QString("Rapor"));
  QCOMPARE(userDuringRun, QString("Rapor"));
  // Saved with CR LF line ends and a final CR LF.
  QCOMPARE(vcl::readTextFile(db.programFile("RPR/Rapor")),
           QString("SELECT ICHAT FROM SANTRAL\r\n{[ICHAT ]}\r\n"));
  // A signed-in user keeps the name and gives the file.
  db.module.UserCode = "AYSEKARAKAYA";
  QTest::keyClick(form.MM, Qt::Key_F4);
  // The file name is the first eight characters of the twelve-character code, while the code
  // itself stays unchanged.
  QCOMPARE(reportFile, QString("AYSEKARA"));
  QCOMPARE(userDuringRun, QString("AYSEKARAKAYA"));
  form.FormClose();
}

void TestReportDesigner::korvaneExcelAction() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  Q_UNUSED(db);
  // The Excel file is saved without opening Excel.
  data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
  TFRaporTas form;
  form.FormShow();
  form.MM->setPlainText("SELECT ICHAT, KONTUR, SACIKLAMA FROM SANTRAL ORDER BY KONTUR");
  form.SqlCalistirClick();
  form.DBG->columnByFieldName("KONTUR")->setVisible(false);
  auto *action = form.findChild<QAction *>("AKorvaneExcel");
  QVERIFY(action);
  QCOMPARE(action->text(), QString("Korvane Excel"));
  // Exports to TEST.xlsx in the export folder; the hidden KONTUR column is left out.
  action->trigger();
  QString error;
  const testsupport::XlsxSheet sheet =
      testsupport::firstSheet(testsupport::readXlsx(data::ExportFolder() + "TEST.xlsx", &error));
  QVERIFY2(error.isEmpty(), qPrintable(error));
  const QStringList texts = sheet.texts();
  QVERIFY2(texts.contains("ICHAT") && texts.contains("SACIKLAMA") && texts.contains("O'NEIL"),
           qPrintable(texts.join('|')));
  QVERIFY(!texts.contains("KONTUR"));
  // Every field is visible again afterwards.
  for (int i = 0; i < form.result()->fieldCount(); ++i)
    QVERIFY(form.result()->field(i)->visible());
  form.FormClose();
}

void TestReportDesigner::escapeAsks() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  Q_UNUSED(db);
  TFRaporTas form;
  form.FormShow();
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  form.MM->setPlainText("SELECT ICHAT FROM SANTRAL");
  const QString question =
      "Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?";
  {
    vcl::ScriptedResponder prompts;
    // Cancel keeps the form open and the memo text as typed.
    prompts.expectMessage(vcl::mrCancel, question);
    QTest::keyClick(form.MM, Qt::Key_Escape);
    QVERIFY(prompts.verifyDone());
  }
  QVERIFY(form.isVisible());
  QCOMPARE(form.MM->toPlainText(), QString("SELECT ICHAT FROM SANTRAL"));
  {
    vcl::ScriptedResponder prompts;
    // OK closes the form.
    prompts.expectMessage(vcl::mrOk, question);
    QTest::keyClick(form.MM, Qt::Key_Escape);
    QVERIFY(prompts.verifyDone());
  }
  QVERIFY(!form.isVisible());
  form.FormClose();
}

// On a 1,280 × 800 screen the two rows of tools wrap: the window is no wider
// than the screen and every button of the page on show lies inside it.
void TestReportDesigner::toolsFitTheScreen() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  Q_UNUSED(db);
  TFRaporTas form;
  form.FormShow();
  // Leaving any maximised state so the resize applies.
  form.setWindowState(Qt::WindowNoState);
  form.resize(1280, 800);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.width(), 1280);
  QStringList outside;
  int buttons = 0;
  // Counts the visible buttons of this window outside the grid and records any whose rectangle,
  // mapped to form coordinates, reaches outside the form.
  for (QAbstractButton *b : form.findChildren<QAbstractButton *>()) {
    // The grid's own buttons scroll with its columns.
    if (!b->isVisible() || b->window() != &form || form.DBG->isAncestorOf(b))
      continue;
    ++buttons;
    const QRect r(b->mapTo(&form, QPoint(0, 0)), b->size());
    if (!form.rect().contains(r))
      outside << b->objectName() + QStringLiteral(" at x %1..%2").arg(r.left()).arg(r.right());
  }
  // At least 20 buttons must be checked, so a search that finds nothing cannot pass.
  QVERIFY(buttons >= 20);
  QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));
  // The memo and the grid keep room below the tools.
  QVERIFY(form.MM->height() > 100 && form.DBG->height() > 100);
  form.FormClose();
}

// A run's columns hold their widest display texts, on the data page and in
// the default layout's fields; a time column shows the time, a date column
// keeps its date.
void TestReportDesigner::columnsHoldTheirTexts() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  // Every row gets the same duration, eight characters as text.
  db.exec("UPDATE SANTRAL SET SURE = '00:05:20'");
  TFRaporTas form;
  form.FormShow();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.MM->setPlainText("SELECT TARIH, SAAT, SURE, SACIKLAMA FROM SANTRAL ORDER BY KONTUR");
  form.SqlCalistirClick();
  QAbstractItemModel *grid = form.DBG->treeView()->model();
  static const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
  // SAAT, column 1, is shown as hh:mm:ss.
  QVERIFY2(time.match(grid->index(0, 1).data().toString()).hasMatch(),
           qPrintable(grid->index(0, 1).data().toString()));
  // TARIH shows the first ten characters of the field's string, with dots.
  QCOMPARE(grid->index(0, 0).data().toString(), form.result()->field(0)->asString().left(10));
  QVERIFY(grid->index(0, 0).data().toString().contains('.'));

  // Page 1 is the plain data view dbg2, with the same four rows and texts.
  form.PC->setCurrentIndex(1);
  QAbstractItemModel *plain = form.dbg2->model();
  QCOMPARE(plain->rowCount(), 4);
  QCOMPARE(plain->index(0, 1).data(), grid->index(0, 1).data());
  // Each section must fit its text plus the focus-frame margin and one pixel on both sides.
  const int margin = 2 * (form.dbg2->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  for (int c = 0; c < plain->columnCount(); ++c)
    for (int r = 0; r < plain->rowCount(); ++r) {
      const QString text = plain->index(r, c).data().toString();
      QVERIFY2(form.dbg2->header()->sectionSize(c) >=
                   form.dbg2->fontMetrics().horizontalAdvance(text) + margin,
               qPrintable(text));
    }
  form.PC->setCurrentIndex(0);

  // The default layout built from this run's columns.
  form.SablonClick();
  const QString band = form.MM->toPlainText().split('\n').last();
  // Each field with its longest text ("00:05:20", "x\" OR 1=1 --").
  const QList<QPair<const char *, int>> fields = {{"SURE", 8}, {"SACIKLAMA", 10}};
  for (const auto &[field, longest] : fields) {
    const QRegularExpression placeholder(QStringLiteral("\\[%1 *\\]").arg(field));
    const QRegularExpressionMatch m = placeholder.match(band);
    // The captured length minus the two brackets is the room inside a placeholder, which must be
    // at least the field's longest text.
    QVERIFY2(m.hasMatch() && m.capturedLength() - 2 >= longest, qPrintable(band));
  }
  form.FormClose();
}

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
