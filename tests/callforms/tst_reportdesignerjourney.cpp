// The text-report designer as the program opens it, on both engines: the
// main window's entry "Rapor Tasarim" behind its entry password, then the
// designer's menu "Sistem", its keys and tools as a user presses them, and
// its closing by Escape, which asks before the memo is dropped.

#include "data/services/config.h"
#include "data/services/passwords.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/encoding.h"
#include "reports/fraportas.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/support/xlsxread.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>

using calllisttest::CallProgram;
using reports::TFRaporTas;

namespace {

const char *const entryPassword = "Rapor Tasarıma Giriş Şifresi";
const char *const closeQuestion =
    "Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?";

// The designer opened by the main window's entry (its password answered)
// and worked on while it shows; whatever work leaves open is closed by the
// menu's "Kapat", which asks nothing.
void workInDesigner(CallProgram &p, const std::function<void(TFRaporTas *)> &work) {
  vcl::ScriptedResponder prompts;
  prompts.expectPassword("rapor", entryPassword);
  QVERIFY(journey::visit(
      "FRaporTas", [&] { journey::press(p.window, "RaporHazrla1"); },
      [&](QWidget *w) {
        auto *designer = qobject_cast<TFRaporTas *>(w);
        QVERIFY(designer);
        designer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(designer));
        work(designer);
        if (designer->isVisible())
          journey::press(designer, "AKapat");
      }));
  QVERIFY(prompts.verifyDone());
}

// The program started, with the designer's entry password set.
void startProgram(CallProgram &p) {
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  data::WriteConfig(data::PasswordSection, QString::fromUtf8(entryPassword),
                    data::HashPassword("rapor"));
}

// A key pressed in the memo, its prompts answered in order.
void keyInMemo(TFRaporTas *d, Qt::Key key, const QList<journey::Prompt> &expected = {},
               Qt::KeyboardModifiers modifiers = {}) {
  vcl::ScriptedResponder prompts;
  for (const journey::Prompt &e : expected)
    prompts.expect(e.kind, e.result, QString::fromUtf8(e.textPart), QString::fromUtf8(e.value));
  QTest::keyClick(d->MM, key, modifiers);
  QVERIFY(prompts.verifyDone());
}

// The tool buttons of the page on show that do not lie inside the window
// (the grid's own scroll with its columns).
QStringList buttonsOutside(TFRaporTas *d) {
  QStringList outside;
  for (QAbstractButton *b : d->findChildren<QAbstractButton *>()) {
    if (!b->isVisible() || b->window() != d || d->DBG->isAncestorOf(b))
      continue;
    const QRect r(b->mapTo(d, QPoint(0, 0)), b->size());
    if (!d->rect().contains(r))
      outside << QStringLiteral("%1 at %2,%3 %4x%5")
                     .arg(b->objectName().isEmpty() ? b->text() : b->objectName())
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height());
  }
  return outside;
}

} // namespace

class TestReportDesignerJourney : public QObject {
  Q_OBJECT
private slots:
  void nobodySignedIn_data() { engines(); }
  void nobodySignedIn();
  void signedIn_data() { engines(); }
  void signedIn();

private:
  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
};

// Before anyone signs in: the preview runs as the user "Rapor"; Escape asks
// the close question, No keeps the designer and its memo, Yes closes.
void TestReportDesignerJourney::nobodySignedIn() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startProgram(p);
  QVERIFY(FSDM->UserCode.isEmpty());
  const QString memo = QStringLiteral("SELECT ICHAT FROM SANTRAL\n{[ICHAT ]}");
  bool closedByEscape = false;
  workInDesigner(p, [&](TFRaporTas *d) {
    d->MM->setPlainText(memo);
    {
      vcl::ScriptedResponder prompts;
      // The report query form shown over the file "Rapor", cancelled.
      prompts.expectMessage(vcl::mrCancel, "Rapor");
      QTest::keyClick(d->MM, Qt::Key_F4);
      QVERIFY(prompts.verifyDone());
      QCOMPARE(prompts.requests().first().dialogClass, QStringLiteral("TFFilitre"));
      QCOMPARE(prompts.requests().first().text, QStringLiteral("Rapor"));
    }
    QCOMPARE(FSDM->UserCode, QStringLiteral("Rapor"));
    QCOMPARE(vcl::readTextFile(QDir(data::RprFolder()).filePath("Rapor")),
             QStringLiteral("SELECT ICHAT FROM SANTRAL\r\n{[ICHAT ]}\r\n"));

    keyInMemo(d, Qt::Key_Escape, {journey::message(closeQuestion, vcl::mrCancel)});
    QVERIFY(d->isVisible());
    QCOMPARE(d->MM->toPlainText(), memo);
    keyInMemo(d, Qt::Key_Escape, {journey::message(closeQuestion, vcl::mrOk)});
    closedByEscape = !d->isVisible();
  });
  QVERIFY(closedByEscape);
}

// Signed in as the first user (level 7): the menu "Sistem" and its keys, the
// rows of a run on both pages, the list editing kept over runs, the table
// list from the keyboard, the table structure, the spreadsheet action by its
// name and the tool rows on a 1,280 × 800 screen.
void TestReportDesignerJourney::signedIn() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startProgram(p);
  {
    vcl::ScriptedResponder prompts;
    journey::signInFirstUser(p.window, prompts, "gizli");
  }
  data::WritePcConfig("Excel", "Exceli acmadan kaydet", "1");
  // Two calls from the exchange.
  QVERIFY(p.sendCall("101", "02124441122", 4));
  QVERIFY(p.sendCall("102", "05321234567", 2));
  const int calls = p.calls();
  QCOMPARE(calls, 2);
  workInDesigner(p, [&](TFRaporTas *d) {
    // The menu "Sistem" with its entries and keys.
    QCOMPARE(d->MainMenu->actions().size(), 1);
    QMenu *sistem = d->MainMenu->actions().first()->menu();
    QCOMPARE(d->MainMenu->actions().first()->text(), QStringLiteral("Sistem"));
    QStringList entries;
    for (QAction *a : sistem->actions())
      if (!a->isSeparator())
        entries << a->objectName() + "|" + a->shortcut().toString();
    QCOMPARE(entries, QStringList({"ARaporSec|F1", "ASqlCalistir|F2", "ASablon|F3",
                                   "ARaporGoster|F4", "ATasarimKaydet|F5", "AYeniRapor|",
                                   "ASqlOlustur|", "AListeDegisiklik|", "AFontDegistir|",
                                   "AEkrandaGoster|", "ADosModunda|", "AXmlKaydet|", "AKapat|"}));
    // F1 and F5 ask for their files; cancelled, the memo stays.
    d->MM->setPlainText("SELECT TARIH, SAAT, ICHAT, SURE, KONTUR FROM SANTRAL ORDER BY NO");
    keyInMemo(d, Qt::Key_F1, {journey::openFile("")});
    keyInMemo(d, Qt::Key_F5, {{vcl::PromptKind::SaveFile, "", vcl::mrCancel}});
    QVERIFY(d->MM->toPlainText().startsWith("SELECT TARIH"));

    // F2: the rows are on screen at once.
    keyInMemo(d, Qt::Key_F2);
    QCOMPARE(d->RCLABEL->text(), QStringLiteral(" Listelenen  : %1").arg(calls));
    QTreeView *tree = d->DBG->treeView();
    const QRect first = tree->visualRect(tree->model()->index(0, 0));
    QVERIFY2(first.height() > 0, "the first row has no height");
    QVERIFY(tree->viewport()->rect().contains(first.center()));

    // The data page: every column as wide as its texts, SAAT as the time.
    d->PC->setCurrentIndex(1);
    QTreeView *plain = d->dbg2;
    QAbstractItemModel *model = plain->model();
    QCOMPARE(model->rowCount(), calls);
    int saat = -1;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("SAAT"))
        saat = c;
    QVERIFY(saat >= 0);
    static const QRegularExpression timeOfDay(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(timeOfDay.match(model->index(0, saat).data().toString()).hasMatch(),
             qPrintable(model->index(0, saat).data().toString()));
    for (int c = 0; c < model->columnCount(); ++c)
      for (int r = 0; r < model->rowCount(); ++r) {
        const QString text = model->index(r, c).data().toString();
        QVERIFY2(plain->header()->sectionSize(c) >= plain->fontMetrics().horizontalAdvance(text),
                 qPrintable(QStringLiteral("column %1 cuts \"%2\"").arg(c).arg(text)));
      }
    d->PC->setCurrentIndex(0);
    // F3: the default layout holds every duration whole.
    keyInMemo(d, Qt::Key_F3);
    const QString band = d->MM->toPlainText().split('\n').last();
    static const QRegularExpression sureField(QStringLiteral("\\[SURE *\\]"));
    const QRegularExpressionMatch sure = sureField.match(band);
    QVERIFY2(sure.hasMatch(), qPrintable(band));
    QVERIFY2(sure.capturedLength() - 2 >= 8, qPrintable(band));

    // "Liste Değişiklik Yapılabilir" from the menu stays on over new runs.
    {
      vcl::ScriptedResponder prompts;
      prompts.expectPassword("", "System Password");
      journey::press(d, "AListeDegisiklik");
      QVERIFY(prompts.verifyDone());
    }
    for (int run = 0; run < 2; ++run) {
      QVERIFY(d->AListeDegisiklik->isChecked());
      QVERIFY(!d->result()->readOnly() && d->DBG->editing());
      keyInMemo(d, Qt::Key_F2);
    }

    // The table list dropped down by Alt+Down, then the structure of SANTRAL
    // with the table open in the grid.
    QCOMPARE(d->tableCB->count(), 0);
    d->tableCB->setFocus();
    QTest::keyClick(d->tableCB, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(d->tableCB->count(), p.module->DB->tableNames().size());
    d->tableCB->hidePopup();
    d->tableCB->setEditText("SANTRAL");
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Tablo Yapısı Tasarım Alanına Yazdırılacaktır");
      journey::press(d, "BTabloYapisi");
      QVERIFY(prompts.verifyDone());
    }
    const QStringList structure = d->MM->toPlainText().split('\n');
    QCOMPARE(structure.first(), QStringLiteral("SANTRAL"));
    QVERIFY2(structure.contains("SAAT            :  Date") &&
                 structure.contains("SURE            :  String(8)"),
             qPrintable(structure.join('|')));
    QCOMPARE(d->result()->recordCount(), calls);

    // The spreadsheet action found by its name.
    auto *excel = d->findChild<QAction *>("AKorvaneExcel");
    QVERIFY(excel);
    excel->trigger();
    QString error;
    const testsupport::XlsxSheet sheet =
        testsupport::firstSheet(testsupport::readXlsx(data::ExportFolder() + "TEST.xlsx", &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sheet.texts().contains("SACIKLAMA"));

    // The tool rows on a 1,280 × 800 screen: every button reachable.
    d->setWindowState(Qt::WindowNoState);
    d->resize(1280, 800);
    QTest::qWait(50);
    QVERIFY2(d->width() <= 1280, qPrintable(QString::number(d->width())));
    const QStringList outside = buttonsOutside(d);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join("; ")));
    testsupport::saveScreenshot(d, QStringLiteral("report-designer-1280"));
  });
}

QTEST_MAIN(TestReportDesignerJourney)
#include "tst_reportdesignerjourney.moc"
