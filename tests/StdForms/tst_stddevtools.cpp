// The standard form's tools on both engines: layouts in the per-user layout
// file, the display switches with grouping and footers, the exports, the
// print preview, required fields, the design reset, the window size, the
// query text, the record history; the form's keys and the clipboard paste.

#include "StdForms/stddev.h"
#include "StdForms/stddevservices.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/flcsecim.h"
#include "data/forms/launcher.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/passwords.h"
#include "data/services/session.h"
#include "data/services/workstation.h"
#include "platform/db/datasource.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/footer.h"
#include "platform/grid/gridview.h"
#include "platform/grid/grouping.h"
#include "platform/grid/printlink.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "tests/support/formsenv.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using stdforms::TFStdDev;
using testsupport::CompanyDb;
using testsupport::currentEngine;

namespace {

// Delivers pending events and then the posted deferred deletes, so forms that closed or called
// deleteLater are actually destroyed before the next step looks at them. Env's destructor,
// closeForm and the key cases rely on this so that a QPointer to a closed form already reads null.
void flushDeletes() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened, so a
// missing export shows up as an empty-text check failing.
QString readAll(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits up to 30 seconds for the program. A nonzero exit code only logs its standard error as a
// warning; callers judge the run by the standard output returned.
QString run(const QString &program, const QStringList &args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  if (p.exitCode() != 0)
    qWarning("%s", p.readAllStandardError().constData());
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A form with editors of its own on the record page.
class TFTstTus : public TFStdDev {
  Q_OBJECT
public:
  // Sets the form on TSTARAC ordered by KARTID and puts three editors and a lookup box on Panel3,
  // named so the key cases can address them. The editors are bound to dsDBG, so typing in them
  // edits the current tDBG record. The branches dataset and its source are only created here;
  // LSube stays unbound until bindBranches runs.
  explicit TFTstTus(QWidget *parent = nullptr) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FTstTus"));
    setWindowTitle(QStringLiteral("Tuşlar"));
    tDBG->setETableName(QStringLiteral("TSTARAC"));
    tDBG->setEOrder(QStringLiteral("KARTID"));
    EKodu = new grid::TcxDBTextEdit(Panel3);
    EKodu->setObjectName(QStringLiteral("EKodu"));
    EKodu->dataBinding()->setDataSource(dsDBG);
    EKodu->dataBinding()->setDataField(QStringLiteral("KODU"));
    EAdi = new grid::TcxDBTextEdit(Panel3);
    EAdi->setObjectName(QStringLiteral("EAdi"));
    EAdi->dataBinding()->setDataSource(dsDBG);
    EAdi->dataBinding()->setDataField(QStringLiteral("ADI"));
    MNotu = new grid::TcxDBMemo(Panel3);
    MNotu->setObjectName(QStringLiteral("MNotu"));
    MNotu->dataBinding()->setDataSource(dsDBG);
    MNotu->dataBinding()->setDataField(QStringLiteral("NOTU"));
    branches = new TDDSet(this);
    branches->setETableName(QStringLiteral("SUBELER"));
    branchSource = new db::DataSource(branches, this);
    LSube = new grid::TcxDBLookupComboBox(Panel3);
    LSube->setObjectName(QStringLiteral("LSube"));
    // The editors are created on Panel3 and also added to its layout so they take part in the
    // record page like the form's own controls.
    for (QWidget *w : std::initializer_list<QWidget *>{EKodu, EAdi, MNotu, LSube})
      Panel3->layout()->addWidget(w);
  }
  // Opens SUBELER and binds LSube: SUBEKODU is the key stored in tDBG's SUBEKODU field, and
  // SUBEADI is the text shown. It must run after tDBG has a current record, which is why the key
  // cases call it after switching to the record page.
  void bindBranches() {
    branches->open();
    LSube->setKeyFieldNames(QStringLiteral("SUBEKODU"));
    LSube->setListFieldNames(QStringLiteral("SUBEADI"));
    LSube->setListSource(branchSource);
    LSube->dataBinding()->setDataSource(dsDBG);
    LSube->dataBinding()->setDataField(QStringLiteral("SUBEKODU"));
  }
  // All of these are parented to Panel3 or the form, so Qt deletes them with the form and the
  // class needs no destructor.
  grid::TcxDBTextEdit *EKodu, *EAdi;
  grid::TcxDBMemo *MNotu;
  grid::TcxDBLookupComboBox *LSube;
  TDDSet *branches;
  db::DataSource *branchSource;
};

// The audit-log form as the record history opens it: it keeps the filter.
class TFTstLog : public data::StdDevFormBase {
  Q_OBJECT
public:
  // Registered under the class name TFLog in initTestCase, so the record history action creates
  // this form instead; it only sets the LOG table.
  explicit TFTstLog(QWidget *parent = nullptr) : data::StdDevFormBase(parent) {
    tDBG->setETableName(QStringLiteral("LOG"));
  }
  // Static so the test can still read what the last shown instance saw after that instance is
  // gone. An empty filter and a mode of -1 mean that no instance has been shown yet.
  static inline QString filter;
  static inline int mode = -1;

protected:
  // Records the filter and OpenMode at show time, after the opener has set them, and then calls
  // QDialog's show handler directly.
  void showEvent(QShowEvent *event) override {
    filter = tDBG->eFilter();
    mode = OpenMode;
    QDialog::showEvent(event);
  }
};

// Each test builds its own Env for the current engine row. The constructor turns FormNameMode off,
// removes any branch restriction and sets the list row limit to 1000 before any form opens.
struct Env : testsupport::FormsEnv {
  explicit Env(CompanyDb::Engine engine) : FormsEnv(engine) {
    data::FormNameMode = false;
    data::AllowedBranches.clear();
    data::ListRowLimit = QStringLiteral("1000");
  }
  // Collects every top-level TFStdDev first and deletes them through QPointer, so a form already
  // destroyed along with another one is skipped. The final flush makes sure no form outlives the
  // database that FormsEnv tears down.
  ~Env() {
    QList<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<TFStdDev *>(w))
        forms.append(w);
    for (const QPointer<QWidget> &form : forms)
      delete form.data();
    flushDeletes();
  }

  // Returns false only when the base environment cannot open. Otherwise it logs in as user S of
  // group GENEL, creates the master and detail tables with their rows, adds two branches and
  // stores the system password that the later password expectations answer.
  bool open(int rows = 4) {
    if (!FormsEnv::open())
      return false;
    fsdm->UserCode = QStringLiteral("S");
    fsdm->UserGroup = QStringLiteral("GENEL");
    exec(QStringLiteral(
        "CREATE TABLE TSTARAC ([KARTID] [int] NOT NULL, [KODU] [nvarchar] (10) NULL, [ADI] "
        "[nvarchar] (30) NULL, [TUTAR] [float] NULL, [TARIH] [datetime] NULL, [SUBEKODU] "
        "[nvarchar] (10) NULL, [SIFRESI] [nvarchar] (20) NULL, [NOTU] [nvarchar] (200) NULL, "
        "CONSTRAINT [PK_TSTARAC] PRIMARY KEY ([KARTID]))"));
    exec(
        QStringLiteral("CREATE TABLE TSTHAR ([HARID] [int] NOT NULL, [KODU] [nvarchar] (10) "
                       "NULL, [MIKTAR] [int] NULL, CONSTRAINT [PK_TSTHAR] PRIMARY KEY ([HARID]))"));
    // Row i gets KARTID i, code Ki, name "Ad i", amount i*1.5, branch S(1+i%2) and a secret value.
    // With four rows, cards 2 and 4 fall in S1 with amounts 3 and 6, and cards 1 and 3 fall in S2
    // with amounts 1.5 and 4.5.
    for (int i = 1; i <= rows; ++i)
      exec(QStringLiteral("INSERT INTO TSTARAC (KARTID,KODU,ADI,TUTAR,TARIH,SUBEKODU,SIFRESI) "
                          "VALUES (%1,'K%1','Ad %1',%2,'2026-02-0%3 00:00:00','S%4','gizli%1')")
               .arg(i)
               .arg(i * 1.5)
               .arg(1 + i % 9)
               .arg(1 + i % 2));
    // A single detail row for K1, which matches card 1 through the KODU master and detail keys.
    exec(QStringLiteral("INSERT INTO TSTHAR (HARID,KODU,MIKTAR) VALUES (1,'K1',10)"));
    exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'S1','Merkez')"));
    exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'S2','Şube')"));
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, QStringLiteral("123"));
    return true;
  }

  // Inserts the FORMLAR row that the launcher reads for name, always with the caption, table
  // TSTARAC and order KARTID. Each extra entry is "COLUMN=value" with the value pasted verbatim as
  // SQL, so text needs its own quotes. Because section takes everything after the first '=', a
  // value such as ETIKETLER='a=b;' keeps its inner '='.
  void formRow(const QString &name, const QStringList &columns = {}) {
    QStringList names = {QStringLiteral("FORMADI"), QStringLiteral("CAPTION"),
                         QStringLiteral("LBASLIK"), QStringLiteral("ETABLENAME"),
                         QStringLiteral("EORDER")};
    QStringList values = {QLatin1Char('\'') + name + QLatin1Char('\''),
                          QStringLiteral("'Araç Kartları'"), QStringLiteral("'Araç Kartları'"),
                          QStringLiteral("'TSTARAC'"), QStringLiteral("'KARTID'")};
    for (const QString &column : columns) {
      names.append(column.section(QLatin1Char('='), 0, 0));
      values.append(column.section(QLatin1Char('='), 1));
    }
    exec(QStringLiteral("INSERT INTO FORMLAR (") + names.join(QLatin1Char(',')) +
         QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
  }

  // Opens the form through the data-driven launcher and then finds it by name. It returns null
  // when nothing of that name opened or when it is not a TFStdDev. The title is reset to the
  // caption because the exports name their files after it.
  TFStdDev *openForm(const QString &name, int mode = 0) {
    data::OpenDataDrivenForm(name, mode, false);
    auto *form = qobject_cast<TFStdDev *>(data::FindOpenForm(name));
    if (form)
      form->setWindowTitle(QStringLiteral("Araç Kartları"));
    return form;
  }
  // Closing alone may leave the widget pending deletion; flushing makes a later openForm of the
  // same name find no stale form.
  void closeForm(TFStdDev *form) {
    form->close();
    flushDeletes();
  }
};

// Field names in the view's current column order, so a moved column shows up as a changed list.
QStringList fieldOrder(grid::GridView *view) {
  QStringList names;
  for (int i = 0; i < view->columnCount(); ++i)
    names << view->column(i)->fieldName();
  return names;
}

} // namespace

// Every test runs once per engine row from initTestCase_data and builds a fresh Env, so no data or
// open form carries over between tests or engines.
class TestStdDevTools : public QObject {
  Q_OBJECT
private slots:
  // Global data, so each test function runs once for every engine that addEngineRows adds;
  // missingServicesAreNamed reads the value with QFETCH_GLOBAL.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  // Mapping TFLog to TFTstLog lets the record history action open the probe form, which records
  // the filter it was given.
  void initTestCase() {
    stdforms::RegisterStdDevForm();
    vcl::ClassRegistry::instance().registerClass(QStringLiteral("TFLog"), [](QObject *parent) {
      return static_cast<QObject *>(new TFTstLog(qobject_cast<QWidget *>(parent)));
    });
  }

  // ---- layouts --------------------------------------------------------------------

  void layoutsPerUserStoreAndReset() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"),
                {QStringLiteral("DETAYTABLO='TSTHAR'"), QStringLiteral("DETAYKEY='KODU'"),
                 QStringLiteral("MASTERKEY='KODU'")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    const QStringList defaults = {"KARTID", "KODU", "ADI", "TUTAR", "TARIH", "SUBEKODU", "NOTU"};
    QCOMPARE(fieldOrder(form->DBG), defaults); // every field but the secret one
    QCOMPARE(fieldOrder(form->DBD), (QStringList{"HARID", "KODU", "MIKTAR"}));
    QVERIFY(!form->TDBD->active()); // opened for the columns and closed again
    // The layout file lives under the user's code S in the Tnm folder, and it does not exist until
    // the first store.
    QVERIFY(form->GridLayoutFileName.endsWith(QStringLiteral("/Tnm/S/FTstArac2.tnm")));
    QVERIFY(!QFile::exists(form->GridLayoutFileName));
    // Moving ADI to the front and widening it gives the stored layout something to prove on the
    // next open.
    form->DBG->columnByFieldName(QStringLiteral("ADI"))->setIndex(0);
    form->DBG->columnByFieldName(QStringLiteral("ADI"))->setWidth(222);
    form->action(QStringLiteral("AFormTasKaydet"))->execute();
    QVERIFY(QFile::exists(form->GridLayoutFileName));
    env.closeForm(form);

    // The reopened form reads the layout file written by AFormTasKaydet, so ADI is first and 222
    // wide.
    form = env.openForm(QStringLiteral("FTstArac"));
    QCOMPARE(form->DBG->column(0)->fieldName(), QStringLiteral("ADI"));
    QCOMPARE(form->DBG->column(0)->width(), 222);
    env.closeForm(form);

    // Another user has a layout of their own; a code that is no file name uses the shared one.
    env.fsdm->UserCode = QStringLiteral("U");
    // User U has no layout file of their own, so the defaults return even though S stored one.
    form = env.openForm(QStringLiteral("FTstArac"));
    QCOMPARE(fieldOrder(form->DBG), defaults);
    env.closeForm(form);
    // A code such as "../x" cannot serve as a folder name, so the path falls back to the shared
    // Tnm folder with no user part.
    env.fsdm->UserCode = QStringLiteral("../x");
    form = env.openForm(QStringLiteral("FTstArac"));
    // Only the path is checked here; the shared file is neither written nor read.
    QVERIFY(form->GridLayoutFileName.endsWith(QStringLiteral("/Tnm/FTstArac2.tnm")));
    env.closeForm(form);

    // The reset restores the defaults at once.
    env.fsdm->UserCode = QStringLiteral("S");
    // Back as user S, the stored layout applies again before the reset.
    form = env.openForm(QStringLiteral("FTstArac"));
    QCOMPARE(form->DBG->column(0)->fieldName(), QStringLiteral("ADI"));
    // The reset both deletes the file and puts the default column order back on the open form,
    // with no reopen needed.
    form->action(QStringLiteral("AKolonTasSifirla"))->execute();
    QVERIFY(!QFile::exists(form->GridLayoutFileName));
    QCOMPARE(fieldOrder(form->DBG), defaults);

    // With the setting on, the store asks the system password.
    data::WriteConfig(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"),
                      QStringLiteral("1"));
    // A wrong answer is refused with a message and writes nothing; the correct one lets the same
    // action write the file.
    env.prompts.expectPassword(QStringLiteral("999")).expectMessage(vcl::mrOk, "Yetkiniz Yok");
    form->action(QStringLiteral("AFormTasKaydet"))->execute();
    QVERIFY(!QFile::exists(form->GridLayoutFileName));
    env.prompts.expectPassword(QStringLiteral("123"));
    form->action(QStringLiteral("AFormTasKaydet"))->execute();
    QVERIFY(QFile::exists(form->GridLayoutFileName));
  }

  // ---- display switches -------------------------------------------------------------

  void switchesGroupFooterAndFilterBox() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    grid::GridView *view = form->DBG;
    grid::GridColumn *branch = view->columnByFieldName(QStringLiteral("SUBEKODU"));
    grid::GridColumn *amount = view->columnByFieldName(QStringLiteral("TUTAR"));

    // AGruplama is a toggle: the first run shows the group box and checks the action.
    form->action(QStringLiteral("AGruplama"))->execute();
    grid::GridGrouping *grouping = grid::GridGrouping::of(view);
    QVERIFY(grouping->boxVisible());
    QVERIFY(form->action(QStringLiteral("AGruplama"))->isChecked());
    // Grouping by SUBEKODU hides that column and splits the four cards into the two branches, two
    // rows each.
    grouping->groupBy(branch);
    QVERIFY(!branch->visible());
    QCOMPARE(grouping->groups().size(), size_t(2));
    QCOMPARE(grouping->groups()[0].rows.size(), 2);
    QVERIFY(grouping->groupedTree()->isVisibleTo(view));

    // Showing the footer takes the view out of grid mode.
    form->action(QStringLiteral("AAltBilgi"))->execute();
    grid::GridFooter *footer = grid::GridFooter::of(view);
    QVERIFY(footer->isVisibleTo(view));
    QVERIFY(!view->gridMode());
    footer->setSummaryKind(amount, grid::SummaryKind::Sum);
    // The sum over all four cards is 1.5 + 3 + 4.5 + 6 = 15, shown with the "Toplam: " prefix.
    QCOMPARE(footer->summary(amount).toDouble(), 1.5 + 3.0 + 4.5 + 6.0);
    QCOMPARE(footer->cellText(amount), QStringLiteral("Toplam: 15"));

    form->action(QStringLiteral("AGrupAltBilgi"))->execute();
    QVERIFY(footer->groupFootersVisible());
    // Each group ends with its footer row: S1 holds cards 2 and 4.
    QStandardItemModel *rows = grouping->groupedModel();
    const QModelIndex first = rows->index(0, 0);
    // The grouped rows are addressed by the amount column's position among the visible columns,
    // since SUBEKODU is hidden while it is grouped on.
    const int amountColumn = int(view->visibleColumns().indexOf(amount));
    // The first group's last child is its footer: S1 holds amounts 3 and 6, which sum to 9.
    QCOMPARE(rows->index(rows->rowCount(first) - 1, amountColumn, first).data().toString(),
             QStringLiteral("Toplam: 9"));

    // A look at the grouped list with its footer, when asked for.
    if (const QString shot = qEnvironmentVariable("SANTRAL_SCREENSHOT"); !shot.isEmpty()) {
      // Runs only when SANTRAL_SCREENSHOT names an output file; the short wait lets the shown form
      // paint before it is grabbed.
      form->resize(900, 500);
      form->show();
      QTest::qWait(300);
      form->grab().save(shot);
    }

    // Running each toggle again reverses it: group footers off, grouping box hidden with grouping
    // ended and the column shown again, the plain tree back, the footer hidden and grid mode
    // restored.
    form->action(QStringLiteral("AGrupAltBilgi"))->execute();
    QVERIFY(!footer->groupFootersVisible());
    form->action(QStringLiteral("AGruplama"))->execute();
    QVERIFY(!grouping->boxVisible());
    QVERIFY(!grouping->active());
    QVERIFY(branch->visible());
    QVERIFY(view->treeView()->isVisibleTo(view));
    form->action(QStringLiteral("AAltBilgi"))->execute();
    QVERIFY(!footer->isVisibleTo(view));
    QVERIFY(view->gridMode());

    // AGFilitre switches the filter box between Always and NonEmpty.
    form->action(QStringLiteral("AGFilitre"))->execute();
    QCOMPARE(view->filterBoxVisible(), grid::GridView::FilterBoxVisible::Always);
    form->action(QStringLiteral("AGFilitre"))->execute();
    QCOMPARE(view->filterBoxVisible(), grid::GridView::FilterBoxVisible::NonEmpty);
  }

  // ---- exports and print ---------------------------------------------------------------

  void exportsAreNamedByTheCaptionAndHoldEveryRow() {
    Env env(currentEngine());
    QVERIFY(env.open());
    const QString opened = env.folder.path() + QStringLiteral("/opened.txt");
    const QString opener = env.folder.path() + QStringLiteral("/opener.sh");
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(opened).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    // The replacement lasts until the end of this test function's scope.
    const vcl::HookReplacement shellOpen(data::ShellOpenProgramLookup, [opener] { return opener; });
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    // Grouping by branch makes every export carry group heading rows as well as the data rows.
    grid::GridGrouping::of(form->DBG)->groupBy(
        form->DBG->columnByFieldName(QStringLiteral("SUBEKODU")));

    // The four exports run in turn, and each must report success.
    for (const char *name : {"AExceleGonder", "AHTMLGonder", "AXMLGonder", "ATextGonder"})
      QVERIFY(form->action(QString::fromLatin1(name))->execute());
    // UserFolder is called before UserFolderPath is read; the exported files are looked for there,
    // named by the window title.
    data::UserFolder();
    const QString base = data::UserFolderPath + QStringLiteral("Araç Kartları.");
    // Each text export must hold all four codes and the S1 heading with its count of 2, in either
    // the plain or the XML form, and must contain neither the secret column's name nor its values.
    for (const char *extension : {"html", "xml", "txt"}) {
      const QString text = readAll(base + QString::fromLatin1(extension));
      QVERIFY2(!text.isEmpty(), extension);
      for (const char *code : {"K1", "K2", "K3", "K4"})
        QVERIFY2(text.contains(QString::fromUtf8(code)), extension);
      QVERIFY2(
          text.contains(QStringLiteral("SUBEKODU : S1 (2)")) ||
              text.contains(QStringLiteral("<Group Field=\"SUBEKODU\" Value=\"S1\" Count=\"2\">")),
          extension);
      QVERIFY2(!text.contains(QStringLiteral("gizli")), extension);
      QVERIFY2(!text.contains(QStringLiteral("SIFRESI")), extension);
    }
    // The text export uses CRLF line ends. Its header lists the visible columns without the
    // grouped SUBEKODU, and card 2's amount of 3 is written without a fraction.
    const QStringList lines = readAll(base + QStringLiteral("txt")).split(QStringLiteral("\r\n"));
    // NOTU stays in the header although no row has a value in it.
    QCOMPARE(lines[0], QStringLiteral("KARTID\tKODU\tADI\tTUTAR\tTARIH\tNOTU"));
    QCOMPARE(lines[1], QStringLiteral("SUBEKODU : S1 (2)"));
    QVERIFY(lines[2].startsWith(QStringLiteral("2\tK2\tAd 2\t3")));

    // The workbook read back typed.
    const QString cells =
        run(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                            "for r in ws.iter_rows(values_only=True):\n"
                            "  print('|'.join(type(v).__name__+':'+str(v) for v in r))"),
             base + QStringLiteral("xlsx")});
    // The Python step prints one line per sheet row, each cell written as type:value and separated
    // by '|'.
    const QStringList rows = cells.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header row, two group headings and four data rows make seven lines.
    QCOMPARE(rows.size(), 1 + 2 + 4);
    QVERIFY2(rows[0].startsWith(QStringLiteral("str:KARTID|str:KODU")), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(QStringLiteral("str:SUBEKODU : S1 (2)")), qPrintable(rows[1]));
    // Card 2's cells keep their types: an integer amount, a datetime and an empty NOTU read back
    // as None.
    QCOMPARE(rows[2], QStringLiteral("int:2|str:K2|str:Ad 2|int:3|datetime:2026-02-03 "
                                     "00:00:00|NoneType:None"));
    // Row 5 is card 1: after the header, the S1 heading and cards 2 and 4 comes the S2 heading at
    // row 4. Its amount 1.5 comes back as a float.
    QVERIFY2(rows[5].startsWith(QStringLiteral("int:1|str:K1|str:Ad 1|float:1.5|")),
             qPrintable(rows[5]));
    QVERIFY(!cells.contains(QStringLiteral("gizli")));
    // Polled because opening may finish after the export returns; one opened path per export gives
    // four.
    QTRY_COMPARE(readAll(opened).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 4);
    QVERIFY(readAll(opened).contains(base + QStringLiteral("xml")));

    // A caption that is no file name refuses the export.
    form->setWindowTitle(QStringLiteral("A/B"));
    // A '/' in the title cannot be part of a file name, so the export throws, and its message
    // names the title.
    try {
      form->action(QStringLiteral("ATextGonder"))->execute();
      QFAIL("the export went through");
    } catch (const vcl::Exception &e) {
      QVERIFY(e.message().contains(QStringLiteral("A/B")));
    }
  }

  void printPreviewRendersEveryRowOnPages() {
    Env env(currentEngine());
    // Two hundred rows make the list run over several printed pages.
    QVERIFY(env.open(200));
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    const QString pdf = env.folder.path() + QStringLiteral("/liste.pdf");
    int pages = 0;
    {
      // For this block only, the preview is replaced by a hook that checks the title font, prints
      // the link to a PDF and keeps the page count that print returns.
      const vcl::HookReplacement toPdf(grid::PrintPreview, [&](grid::PrintLink &link, QWidget *) {
        QCOMPARE(link.titleFont().family(), QStringLiteral("Arial"));
        QCOMPARE(link.titleFont().pointSize(), 14);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        pages = link.print(&printer);
      });
      QVERIFY(form->action(QStringLiteral("AListele"))->execute());
    }
    // More than two pages shows that every row was laid out, not just the visible ones.
    QVERIFY(pages > 2);
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Araç Kartları")));
    // "K1 " has a trailing space so it cannot match K10 or K100; together with K100 and K200 it
    // covers the first, middle and last rows.
    for (const char *code : {"K1 ", "K100", "K200"})
      QVERIFY2(text.contains(QString::fromLatin1(code)), code);
    QVERIFY(!text.contains(QStringLiteral("gizli")));
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:")));

    // The after-scroll handler is back also when the preview fails.
    const vcl::HookReplacement failing(grid::PrintPreview, [](grid::PrintLink &, QWidget *) {
      // A preview that throws lets the exception leave AListele, which the next line checks.
      throw vcl::Exception(QStringLiteral("yazıcı yok"));
    });
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, form->action(QStringLiteral("AListele"))->execute());
    // Moving to the last record must still update the record counter to "200 / 200", which shows
    // the after-scroll handler was put back despite the exception.
    form->tDBG->last();
    QCOMPARE(form->mnuRecInfo->text(), QStringLiteral("200 / 200"));
  }

  // ---- required fields, design reset, window size, queries, history -------------------

  void requiredFieldsNeedLevelFive() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    // Level 4 is below the threshold, so the action throws its level message instead of opening
    // the chooser.
    data::UserLevel = 4;
    try {
      form->action(QStringLiteral("AZorunlu"))->execute();
      QFAIL("level 4 chose required fields");
    } catch (const vcl::Exception &e) {
      QCOMPARE(e.message(), QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."));
    }
    data::UserLevel = 5;
    // The modal handler ticks only KODU and ADI in the chooser's list and presses SB1 to accept.
    testsupport::whenModal([](QWidget *w) {
      auto *chooser = qobject_cast<data::TFLCSecim *>(w);
      QVERIFY(chooser);
      for (int i = 0; i < chooser->CLB->count(); ++i) {
        const QString name = chooser->CLB->item(i)->text();
        chooser->CLB->item(i)->setCheckState(
            name == QLatin1String("KODU") || name == QLatin1String("ADI") ? Qt::Checked
                                                                          : Qt::Unchecked);
      }
      chooser->SB1->click();
    });
    form->action(QStringLiteral("AZorunlu"))->execute();
    // The user level is raised to 7 again once the chooser step is done.
    data::UserLevel = 7;
    // The choice is stored as a comma list in list order, with a trailing comma, and the open
    // dataset's field required flags follow it at once.
    QCOMPARE(env.value(QStringLiteral("SELECT ZORUNLUALAN FROM FORMLAR WHERE FORMADI='FTstArac'"))
                 .toString(),
             QStringLiteral("KODU,ADI,"));
    QVERIFY(form->tDBG->fieldByName(QStringLiteral("ADI"))->required());
    QVERIFY(!form->tDBG->fieldByName(QStringLiteral("TUTAR"))->required());
  }

  void designResetDeletesRowsAndFile() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Each call adds a FORMDETAY row for the given form, so the reset has detail rows to remove.
    auto detailRows = [&](const char *form) {
      env.exec(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI) VALUES ('%1', 'XDetay')")
                   .arg(QString::fromLatin1(form)));
    };
    // A form of its own loses its rows and its layout file.
    env.formRow(QStringLiteral("FTstTus"));
    detailRows("FTstTus");
    // Built directly rather than through the launcher; ListeAlanlariniKaydet writes its layout
    // file so the reset has a file to delete.
    TFTstTus own;
    own.show();
    own.ListeAlanlariniKaydet();
    QVERIFY(QFile::exists(own.GridLayoutFileName));
    // The prompts must come in this order: the password, the warning, the column design question
    // (answered OK) and the reopen notice.
    env.prompts.expectPassword(QStringLiteral("123"))
        .expectMessage(vcl::mrOk, "Form Dizaynı Silinecektir")
        .expectMessage(vcl::mrOk, "Kolon Tasarımları")
        .expectMessage(vcl::mrOk, "Tekrar Açınız");
    own.action(QStringLiteral("AFormSil"))->execute();
    // A form class of its own loses both its FORMDETAY and its FORMLAR rows as well as its layout
    // file.
    QCOMPARE(
        env.value(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FTstTus'")).toInt(),
        0);
    QCOMPARE(
        env.value(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FTstTus'")).toInt(),
        0);
    QVERIFY(!QFile::exists(own.GridLayoutFileName));

    // A bare data-driven form keeps its row; only its script and labels go.
    env.formRow(QStringLiteral("FTstArac"),
                {QStringLiteral("FSCRIPT='begin end.'"), QStringLiteral("ETIKETLER='a=b;'")});
    // This form is only data-driven; answering Cancel to the column design question keeps its
    // layout file.
    detailRows("FTstArac");
    TFStdDev *bare = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(bare);
    env.prompts.expectPassword(QStringLiteral("123"))
        .expectMessage(vcl::mrOk, "Form Dizaynı Silinecektir")
        .expectMessage(vcl::mrCancel, "Kolon Tasarımları")
        .expectMessage(vcl::mrOk, "Tekrar Açınız");
    // The FORMLAR row survives with only FSCRIPT and ETIKETLER cleared, while its FORMDETAY rows
    // are removed.
    bare->action(QStringLiteral("AFormSil"))->execute();
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FTstArac' AND "
                                      "FSCRIPT IS NULL AND ETIKETLER IS NULL"))
                 .toInt(),
             1);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FTstArac'"))
                 .toInt(),
             0);

    // A failure shows its error before the reopen request; nothing is half done.
    env.exec(QStringLiteral("DROP TABLE FORMDETAY"));
    // With FORMDETAY dropped, the delete fails: the error naming it is shown before the column
    // design question and the reopen notice, and the FORMLAR row is left untouched.
    env.prompts.expectPassword(QStringLiteral("123"))
        .expectMessage(vcl::mrOk, "Form Dizaynı Silinecektir")
        .expectMessage(vcl::mrOk, "FORMDETAY")
        .expectMessage(vcl::mrCancel, "Kolon Tasarımları")
        .expectMessage(vcl::mrOk, "Tekrar Açınız");
    bare->action(QStringLiteral("AFormSil"))->execute();
    QCOMPARE(
        env.value(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FTstArac'")).toInt(),
        1);
  }

  void windowSizeQueryTextAndRecordHistory() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"),
                {QStringLiteral("DETAYTABLO='TSTHAR'"), QStringLiteral("DETAYKEY='KODU'"),
                 QStringLiteral("MASTERKEY='KODU'")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    form->resize(640, 480);
    env.prompts.expectMessage(vcl::mrOk, "Form Boyutları Değiştirilecektir");
    // After the confirmation message, the form's current 640 by 480 size is written into WIDTH and
    // HEIGHT of its FORMLAR row.
    form->btnFormBoyutlariniKaydet->trigger();
    QCOMPARE(
        env.value(QStringLiteral("SELECT WIDTH FROM FORMLAR WHERE FORMADI='FTstArac'")).toInt(),
        640);
    QCOMPARE(
        env.value(QStringLiteral("SELECT HEIGHT FROM FORMLAR WHERE FORMADI='FTstArac'")).toInt(),
        480);

    // The text has three lines: the list's command text, the detail line marked closed because the
    // detail dataset is not open, and a non-empty DB line.
    const QString sql = form->ShowSQLText();
    const QStringList lines = sql.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], form->tDBG->commandText());
    QVERIFY(lines[0].contains(QStringLiteral("TSTARAC")));
    QVERIFY(lines[1].startsWith(QStringLiteral("Detay : (Kapalı) ")));
    QVERIFY(lines[2].startsWith(QStringLiteral("DB: ")) && lines[2].size() > 4);

    // The handler leaves the log form alone; showing it is enough for the probe to record its
    // filter.
    TFTstLog::filter.clear();
    testsupport::whenModal([](QWidget *) {});
    form->action(QStringLiteral("AKayitGecmisi"))->execute();
    // The filter is built from the current record's KARTID 1 and the table name, and the log form
    // opens in mode 0.
    QCOMPARE(TFTstLog::filter, QStringLiteral("KAYITNO='1' AND [TABLOADI]='TSTARAC'"));
    QCOMPARE(TFTstLog::mode, 0);
  }

  void missingServicesAreNamed_data() {
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("missing");
    // Each row pairs an action with the name its error must end with when that service is not
    // registered.
    QTest::newRow("menu designer") << "AMenuTasarim"
                                   << "ShowMenuDesigner";
    QTest::newRow("designer") << "AFormDizayn"
                              << "StartDesign";
    QTest::newRow("report designer") << "ARaporlama"
                                     << "TFRaporTas";
  }
  void missingServicesAreNamed() {
    QFETCH_GLOBAL(int, engine);
    // The services do not depend on the engine, so this runs on the SQLite row only.
    if (engine != int(CompanyDb::Engine::SQLite))
      QSKIP("the services do not depend on the engine");
    QFETCH(QString, actionName);
    QFETCH(QString, missing);
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    // The menu designer asks for the system password before it looks for its service, so that
    // prompt is queued for it alone.
    if (actionName == QStringLiteral("AMenuTasarim"))
      env.prompts.expectPassword(QStringLiteral("123"));
    try {
      form->action(actionName)->execute();
      QFAIL("the action ran without its service");
    } catch (const vcl::Exception &e) {
      QVERIFY2(e.message().endsWith(missing), qPrintable(e.message()));
    }
  }

  // The menu designer opens only after the system password, on the form's StdMenu.
  void menuDesignerAsksSystemPassword() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    QList<QPair<QWidget *, QWidget *>> opened;
    const vcl::HookReplacement menuDesigner(stdforms::ShowMenuDesigner,
                                            [&](QWidget *f, QWidget *menu) {
                                              // The hook only records which form and which menu it
                                              // was given, and reports success.
                                              opened.append(qMakePair(f, menu));
                                              return true;
                                            });
    // A wrong password gets the refusal message and never reaches the designer; the correct one
    // calls it exactly once, with the form and its StdMenu.
    env.prompts.expectPassword(QStringLiteral("999")).expectMessage(vcl::mrOk, "Yetkiniz Yok");
    form->action(QStringLiteral("AMenuTasarim"))->execute();
    QVERIFY(opened.isEmpty());
    env.prompts.expectPassword(QStringLiteral("123"));
    form->action(QStringLiteral("AMenuTasarim"))->execute();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].first, form);
    QCOMPARE(opened[0].second, static_cast<QWidget *>(form->StdMenu));
    QVERIFY(env.prompts.verifyDone());
  }

  // In Turkish a label's double-click and a check box's Shift+Ctrl press
  // edit the caption into the form's row, after the system password.
  void labelCaptionEditing() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    // A named label, a named check box and an unnamed label on the list page; only the named ones
    // are stored by object name.
    auto *label = new QLabel(QStringLiteral("Eski Etiket"), form->TSG);
    label->setObjectName(QStringLiteral("LEtiket"));
    auto *box = new QCheckBox(QStringLiteral("Kutu"), form->TSG);
    box->setObjectName(QStringLiteral("CBKutu"));
    auto *unnamed = new QLabel(QStringLiteral("Adsız"), form->TSG);
    for (QWidget *w : std::initializer_list<QWidget *>{label, box, unnamed})
      w->show();
    // Waiting for the window to be exposed makes the mouse events reach the widgets.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto labels = [&env] {
      return env.value(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FTstArac'"))
          .toString();
    };

    // The new caption is typed first and the password asked after it. The label takes the text,
    // and ETIKETLER records it as "name=caption;".
    env.prompts.expectInput(QStringLiteral("Yeni Etiket"), "Yeni Etiket")
        .expectPassword(QStringLiteral("123"));
    QTest::mouseDClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Yeni Etiket"));
    QCOMPARE(labels(), QStringLiteral("LEtiket=Yeni Etiket;"));

    // A refused password changes nothing.
    env.prompts.expectInput(QStringLiteral("Kutum"), "Yeni Etiket")
        .expectPassword(QStringLiteral("999"))
        .expectMessage(vcl::mrOk, "Yetkiniz Yok");
    // With the password refused, the caption stays, and the Shift+Ctrl click does not tick the box
    // either.
    QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("Kutu"));
    QVERIFY(!box->isChecked());
    // The same edit with the correct password goes through, still without ticking the box.
    env.prompts.expectInput(QStringLiteral("Kutum"), "Yeni Etiket")
        .expectPassword(QStringLiteral("123"));
    QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("Kutum"));
    QVERIFY(!box->isChecked());
    // Each edit appends its entry in the order it was made, each one ending with ';'.
    QCOMPARE(labels(), QStringLiteral("LEtiket=Yeni Etiket;CBKutu=Kutum;"));

    // A Ctrl-only click ticks the box; an unnamed label and the caption bar's
    // text are not edited.
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier);
    // A Ctrl-only click is an ordinary click and ticks the box.
    QVERIFY(box->isChecked());
    // Any prompt from these two double-clicks would be unexpected, and verifyDone then confirms
    // that all queued prompts were used.
    QTest::mouseDClick(unnamed, Qt::LeftButton);
    QTest::mouseDClick(form->mnuFormCaption, Qt::LeftButton);
    QVERIFY(env.prompts.verifyDone());
  }

  void languageNotesFile() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    const QString out = env.folder.filePath(QStringLiteral("notepad.args"));
    const QString script = env.folder.filePath(QStringLiteral("notepad.sh"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes its arguments one per line to a temporary file and then renames it, so the
    // polling step sees the file only once it is complete.
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Replacing NotepadProgramLookup makes the design entry start the script in place of the
    // editor.
    const vcl::HookReplacement notepad(data::NotepadProgramLookup, [script] { return script; });
    QAction *design = nullptr;
    for (QAction *a : form->mnuDiliDegistir->actions())
      if (a->objectName() == QStringLiteral("LanguageDesign1"))
        design = a;
    QVERIFY(design);
    design->trigger();
    QTRY_VERIFY(QFile::exists(out));
    // The editor gets a single argument: the form's .Lng file in the Lng folder under the
    // environment's folder.
    QCOMPARE(readAll(out), env.folder.filePath(QStringLiteral("Lng/FTstArac.Lng")) + "\n");
    QStringList names;
    for (QAction *a : form->mnuDiliDegistir->actions())
      names << a->objectName() + QLatin1Char('=') + a->text();
    // The entries of the language menu, by object name and text, in the order they are listed.
    QCOMPARE(names, (QStringList{"ADilTablo=Language Conversion Table",
                                 "LanguageDesign1=Language Design", "AEnglish=English",
                                 "ATurkish=Turkish", "AGerman=German", "ARussian=Russian"}));
  }

  // ---- keys -----------------------------------------------------------------------------

  void keys() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstTus"));
    // openMode is set before the form is shown. act drives the form, and check receives the form
    // pointer, which is null once the form is deleted, together with whether it closed or was
    // hidden.
    struct Case {
      const char *name;
      int openMode;
      std::function<void(TFTstTus &)> act;
      std::function<void(TFTstTus *, bool closed)> check; // null once closed
    };
    // Switches the page control to the record page TSR, where the editors live.
    auto onRecordPage = [](TFTstTus &f) { f.PC->setCurrentWidget(f.TSR); };
    const Case cases[] = {
        {"Esc on the record page in record mode closes", 1,
         [&](TFTstTus &f) {
           // In record mode, Esc on the record page closes the whole form; in list mode the same
           // key returns to the list page.
           onRecordPage(f);
           QTest::keyClick(f.EKodu, Qt::Key_Escape);
         },
         [](TFTstTus *, bool closed) { QVERIFY(closed); }},
        {"Esc on the record page in list mode goes back", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           QTest::keyClick(f.EKodu, Qt::Key_Escape);
         },
         [](TFTstTus *f, bool closed) {
           QVERIFY(!closed);
           QCOMPARE(f->PC->currentWidget(), f->TSG.data());
         }},
        {"Esc while editing does nothing", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           f.tDBG->edit();
           QTest::keyClick(f.EKodu, Qt::Key_Escape);
         },
         [](TFTstTus *f, bool closed) {
           QVERIFY(!closed);
           QCOMPARE(f->PC->currentWidget(), f->TSR.data());
           QCOMPARE(f->tDBG->state(), db::DatasetState::Edit);
         }},
        {"End and Home on the list", 0,
         [](TFTstTus &f) {
           // There are four rows, so End lands on record 4 and Home then on record 1.
           QTest::keyClick(f.DBG->treeView(), Qt::Key_End);
           QCOMPARE(f.tDBG->recNo(), 4);
           QTest::keyClick(f.DBG->treeView(), Qt::Key_Home);
         },
         [](TFTstTus *f, bool) { QCOMPARE(f->tDBG->recNo(), 1); }},
        {"Ctrl+Insert saves and adds", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           f.tDBG->edit();
           f.tDBG->fieldByName(QStringLiteral("ADI"))->setValue(QStringLiteral("Yeni Ad"));
           // Ctrl+Insert posts the pending edit before adding, so card 1's new name is in the
           // table while the dataset is in Insert.
           QTest::keyClick(f.EKodu, Qt::Key_Insert, Qt::ControlModifier);
         },
         [&](TFTstTus *f, bool) {
           QCOMPARE(f->tDBG->state(), db::DatasetState::Insert);
           QCOMPARE(env.value(QStringLiteral("SELECT KARTID FROM TSTARAC WHERE ADI='Yeni Ad'"))
                        .toString(),
                    QStringLiteral("1"));
         }},
        {"Ctrl+Insert on a viewed record adds", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           QCOMPARE(f.tDBG->state(), db::DatasetState::Browse);
           QTest::keyClick(f.EKodu, Qt::Key_Insert, Qt::ControlModifier);
         },
         [](TFTstTus *f, bool) { QCOMPARE(f->tDBG->state(), db::DatasetState::Insert); }},
        {"Home and End in a filter-row box move its cursor", 0,
         [](TFTstTus &f) {
           // Moving to record 2 first shows that typing in the filter row does not move the list;
           // Home and End only move the text cursor, which gives "XabcY".
           f.tDBG->next();
           f.DBG->focusFilterRow(f.DBG->columnByFieldName(QStringLiteral("ADI")));
           auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
           QVERIFY(box);
           QTest::keyClicks(box, QStringLiteral("abc"));
           QTest::keyClick(box, Qt::Key_Home);
           QTest::keyClicks(box, QStringLiteral("X"));
           QTest::keyClick(box, Qt::Key_End);
           QTest::keyClicks(box, QStringLiteral("Y"));
           QCOMPARE(box->text(), QStringLiteral("XabcY"));
           QCOMPARE(f.tDBG->recNo(), 2); // the list stays where it was
           // Clearing the text leaves nothing to filter the list by.
           box->selectAll();             // typed away: nothing left to filter by
           QTest::keyClick(box, Qt::Key_Backspace);
         },
         [](TFTstTus *, bool closed) { QVERIFY(!closed); }},
        {"Ctrl+Insert without the add right", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           // With the add right off, Ctrl+Insert neither posts nor adds, so the dataset stays in
           // Edit.
           f.PermittedActions[size_t(stdforms::Permission::Add)] = false;
           f.tDBG->edit();
           QTest::keyClick(f.EKodu, Qt::Key_Insert, Qt::ControlModifier);
         },
         [](TFTstTus *f, bool) { QCOMPARE(f->tDBG->state(), db::DatasetState::Edit); }},
        {"Enter in an edit moves on", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           f.EKodu->setFocus();
           QTest::keyClick(f.EKodu, Qt::Key_Return);
         },
         [](TFTstTus *f, bool) { QCOMPARE(QApplication::focusWidget(), f->EAdi); }},
        {"Enter in a memo makes a new line", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           f.tDBG->edit();
           f.MNotu->setFocus();
           QTest::keyClicks(f.MNotu, QStringLiteral("a"));
           QTest::keyClick(f.MNotu, Qt::Key_Return);
           QTest::keyClicks(f.MNotu, QStringLiteral("b"));
         },
         [](TFTstTus *f, bool) {
           QCOMPARE(f->MNotu->toPlainText(), QStringLiteral("a\nb"));
           QCOMPARE(QApplication::focusWidget(), f->MNotu);
         }},
        {"Enter on the last row adds", 0,
         [](TFTstTus &f) {
           f.DBG->treeView()->setFocus();
           f.tDBG->last();
           // The handler is called directly with a Return press while the last row is current;
           // that adds a new record.
           QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
           bool consumed = false;
           f.DBGEditKeyDown(f.DBG, f.DBG->column(0), &enter, &consumed);
         },
         [](TFTstTus *f, bool) { QCOMPARE(f->tDBG->state(), db::DatasetState::Insert); }},
        {"Del clears a lookup key", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           f.bindBranches();
           // Card 1 is reset to S2 before each case, so the lookup shows S2's name, Şube.
           QCOMPARE(f.LSube->currentText(), QStringLiteral("Şube")); // card 1 is in S2
           QTest::keyClick(f.LSube, Qt::Key_Delete);
         },
         [](TFTstTus *f, bool) {
           QCOMPARE(f->tDBG->state(), db::DatasetState::Edit);
           QVERIFY(f->tDBG->fieldByName(QStringLiteral("SUBEKODU"))->isNull());
           QCOMPARE(f->LSube->currentIndex(), -1);
         }},
        {"Del in an empty lookup changes nothing", 0,
         [&](TFTstTus &f) {
           // All branch keys are cleared and the dataset reopened so the lookup starts empty;
           // Delete then does not put the dataset into Edit.
           env.exec(QStringLiteral("UPDATE TSTARAC SET SUBEKODU=NULL"));
           f.tDBG->close();
           f.tDBG->open();
           onRecordPage(f);
           f.bindBranches();
           QTest::keyClick(f.LSube, Qt::Key_Delete);
         },
         [](TFTstTus *f, bool) { QCOMPARE(f->tDBG->state(), db::DatasetState::Browse); }},
        {"Up drops the list down", 0,
         [&](TFTstTus &f) {
           onRecordPage(f);
           f.bindBranches();
           // Up opens the lookup's list; closing it again keeps the popup from reaching the next
           // case.
           QTest::keyClick(f.LSube, Qt::Key_Up);
         },
         [](TFTstTus *f, bool) {
           QVERIFY(f->LSube->droppedDown());
           f->LSube->hidePopup();
         }},
    };
    // Card 1's name and branch are restored before each case because earlier cases change them,
    // and each case gets a new form in its own open mode.
    for (const Case &c : cases) {
      env.exec(QStringLiteral("UPDATE TSTARAC SET ADI='Ad 1', SUBEKODU='S2' WHERE KARTID=1"));
      QPointer<TFTstTus> form = new TFTstTus;
      form->OpenMode = c.openMode;
      form->show();
      // The form must be active so that the key clicks go to it.
      QVERIFY(QTest::qWaitForWindowActive(form.data()));
      c.act(*form);
      // A form closed by Esc is deleted here, so its QPointer reads null when check runs.
      flushDeletes();
      // QVERIFY inside the lambdas only returns from the lambda, so each failure is caught here
      // and reported with the case name.
      if (QTest::currentTestFailed())
        QFAIL(c.name);
      c.check(form.data(), form.isNull() || !form->isVisible());
      if (QTest::currentTestFailed())
        QFAIL(c.name);
      // Deleting through the QPointer does nothing when the form is already gone.
      delete form.data();
      flushDeletes();
    }
  }

  // ---- paste ------------------------------------------------------------------------------

  void paste() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstArac"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstArac"));
    QVERIFY(form);
    auto count = [&] { return env.value(QStringLiteral("SELECT COUNT(*) FROM TSTARAC")).toInt(); };
    // The paste entry is hidden, but triggering its action still runs the paste.
    QVERIFY(!form->mnuListeyiClipboardYapistir->isVisible());

    // Without a code the paste is off; a wrong code does nothing.
    QApplication::clipboard()->setText(QStringLiteral("KARTID\tKODU\n10\tP1\n"));
    // With no paste code configured, the paste does nothing and asks nothing.
    form->mnuListeyiClipboardYapistir->trigger();
    // The code is stored hashed; a wrong answer to its prompt leaves the table at four records.
    data::WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Excelden Bilgi Aktarma Şifresi"),
                      data::HashPassword(QStringLiteral("321")));
    env.prompts.expectPassword(QStringLiteral("000"), "excelden bilgi aktarma şifresi");
    form->mnuListeyiClipboardYapistir->trigger();
    QCOMPARE(count(), 4);

    // Three lines with headings add two records.
    QApplication::clipboard()->setText(
        QStringLiteral("KARTID\tKODU\tADI\r\n10\tP1\tBir\r\n11\tP2\tİki\r\n"));
    // The correct code is followed by the question about headings; OK makes the first line the
    // column names, so two records are added with their Turkish text kept.
    env.prompts.expectPassword(QStringLiteral("321"))
        .expectMessage(vcl::mrOk, "İlk satırda kolon başlıkları var mı?");
    form->mnuListeyiClipboardYapistir->trigger();
    QCOMPARE(count(), 6);
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM TSTARAC WHERE KARTID=11")).toString(),
             QStringLiteral("İki"));

    // Without headings the visible columns take the values in order.
    QCOMPARE(form->PasteRows(QStringLiteral("12\tP3"), false), 1);
    // Without headings, the values fill the visible columns in order, KARTID 12 and KODU P3, and
    // PasteRows returns the one row added.
    QCOMPARE(env.value(QStringLiteral("SELECT KODU FROM TSTARAC WHERE KARTID=12")).toString(),
             QStringLiteral("P3"));

    // An unknown heading stops there; the records before it stay.
    try {
      // Card 13 is posted before the unknown heading stops the paste, and the error reports that
      // one record was added. That brings the count from 7 to 8, with the dataset back in Browse.
      form->PasteRows(QStringLiteral("KARTID\tKODU\tYOKALAN\n13\tP4\n14\tP5\tx\n"), true);
      QFAIL("an unknown heading was pasted");
    } catch (const vcl::Exception &e) {
      QVERIFY(e.message().contains(QStringLiteral("YOKALAN")));
      QVERIFY(e.message().contains(QStringLiteral("1 kayıt eklendi")));
    }
    QCOMPARE(count(), 8);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Browse);

    // A value of 101 characters is cut to 100.
    form->PasteRows(QStringLiteral("KARTID\tNOTU\n15\t") + QString(101, QLatin1Char('n')), true);
    // NOTU holds 200 characters, so the cut to 100 comes from the paste itself, not from the
    // column size.
    QCOMPARE(env.value(QStringLiteral("SELECT NOTU FROM TSTARAC WHERE KARTID=15")).toString(),
             QString(100, QLatin1Char('n')));

    // Too many headings or values: refused before anything is posted.
    QStringList many;
    // Fifty-one headings, or one hundred tabs making 101 values, are refused before any row is
    // posted, so the count stays at 9.
    for (int i = 0; i < 51; ++i)
      many << QStringLiteral("KODU");
    QVERIFY_THROWS_EXCEPTION(vcl::Exception,
                             form->PasteRows(many.join(QLatin1Char('\t')) + "\nx", true));
    QVERIFY_THROWS_EXCEPTION(
        vcl::Exception,
        form->PasteRows(QStringLiteral("16\tP6\n") + QString(100, QLatin1Char('\t')), false));
    QCOMPARE(count(), 9);

    // The paste needs the add right.
    form->PermittedActions[size_t(stdforms::Permission::Add)] = false;
    // With the add right off, nothing is pasted, and no code prompt is expected either.
    QApplication::clipboard()->setText(QStringLiteral("KARTID\n30\n"));
    form->mnuListeyiClipboardYapistir->trigger();
    QCOMPARE(count(), 9);
  }
};

// Creates the application and runs every test slot once for each engine row of initTestCase_data.
QTEST_MAIN(TestStdDevTools)
#include "tst_stddevtools.moc"
