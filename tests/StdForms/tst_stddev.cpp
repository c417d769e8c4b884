// The data-driven standard form on a company database, on both engines: its
// FORMLAR row, the upgrade of the table, the pages, the list query from the
// grid filter, tabs, dates and branches, and the record actions.

#include "StdForms/datebox.h"
#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/branches.h"
#include "data/forms/launcher.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "tests/support/formsenv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using stdforms::TFStdDev;
using testsupport::CompanyDb;
using testsupport::currentEngine;

namespace {

// Tests the data-driven standard form TFStdDev once per engine row that addEngineRows supplies.
// Env opens a company database, creates and fills TSTKART and TSTHAR plus two SUBELER rows, and
// records every statement the main connection runs after setup. Each test writes a FORMLAR row
// with formRow, opens it through OpenDataDrivenForm, and checks what the form shows and runs
// against the stored rows: titles, pages, list query, tabs, date and branch filters, rights and
// record actions. Two small subclasses cover forms built in code: one names its date column
// through the date bar, the other owns a control on the record page. flushDeletes runs pending
// deferred deletions so that closed forms are gone before the checks and the teardown.
void flushDeletes() {
  QCoreApplication::processEvents();
  // The deferred deletions are sent explicitly because processEvents alone need not run them when
  // it is called outside a running event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form whose date bar names the list's date column, over an open list.
class TFTstTarihli : public TFStdDev {
  Q_OBJECT
public:
  explicit TFTstTarihli(QWidget *parent = nullptr) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FTstTarihli"));
    setWindowTitle(QStringLiteral("Tarihli Kartlar"));
    // PStdT's title names the date column. When TARIHALANI is empty the form takes this title if
    // it names a field, and the list is opened here, before show().
    PStdT->setWindowTitle(QStringLiteral("TARIH"));
    tDBG->setETableName(QStringLiteral("TSTKART"));
    tDBG->open();
  }
};

// A form with a control of its own on the record page.
class TFTstKendi : public TFStdDev {
  Q_OBJECT
public:
  explicit TFTstKendi(QWidget *parent = nullptr) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FTstKendi"));
    setWindowTitle(QStringLiteral("Kendi Kayıt Sayfası"));
    tDBG->setETableName(QStringLiteral("TSTKART"));
    // An edit parented to Panel3 counts as a control of the form's own, and such a control keeps
    // the record page.
    auto *edit = new QLineEdit(Panel3);
    edit->setObjectName(QStringLiteral("EKodu"));
  }
};

struct Env : testsupport::FormsEnv {
  explicit Env(CompanyDb::Engine engine) : FormsEnv(engine) {
    // These globals are reset because a test before this one may have changed them: FormNameMode,
    // the allowed branches, the default row limit of 1000 and ChosenKey.
    data::FormNameMode = false;
    data::AllowedBranches.clear();
    data::ListRowLimit = QStringLiteral("1000");
    data::ChosenKey.clear();
  }
  // The forms go first: their tool bars' pop-up menus are top-level widgets
  // that die with them.
  ~Env() {
    // QPointer entries become null if deleting one form also destroys another, and deleting a null
    // pointer does nothing.
    QList<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<TFStdDev *>(w))
        forms.append(w);
    for (const QPointer<QWidget> &form : forms)
      delete form.data();
    // Flushed so that widgets queued for deletion go before the base environment is torn down.
    flushDeletes();
  }

  bool open() {
    if (!FormsEnv::open())
      return false;
    fsdm->UserCode = QStringLiteral("S");
    // rightsRowOrLevel and listEditingByRecordPageAndRights insert their USERD rows for this
    // group, GENEL.
    fsdm->UserGroup = QStringLiteral("GENEL");
    // ID and OTOIDNO are there for cloneRules, and SUBEID and SUBEKODU for the branch filters.
    exec(QStringLiteral(
        "CREATE TABLE TSTKART ([KARTID] [int] NOT NULL, [KODU] [nvarchar] (10) NULL, [ADI] "
        "[nvarchar] (30) NULL, [TUTAR] [float] NULL, [ADET] [int] NULL, [TARIH] [datetime] NULL, "
        "[SUBEID] [int] NULL, [SUBEKODU] [nvarchar] (10) NULL, [ID] [int] NULL, [OTOIDNO] [int] "
        "NULL, [NOTU] [nvarchar] (30) NULL, CONSTRAINT [PK_TSTKART] PRIMARY KEY ([KARTID]))"));
    exec(QStringLiteral(
        "CREATE TABLE TSTHAR ([HARID] [int] NOT NULL, [KODU] [nvarchar] (10) NULL, [MIKTAR] "
        "[int] NULL, CONSTRAINT [PK_TSTHAR] PRIMARY KEY ([HARID]))"));
    // There are four cards: KODU A1, A2, B1, B2; ADET 5, 7, 5, 9; branches S1, S2, S1, S2. The
    // expected lists in the tab, filter and branch tests follow from these values.
    const char *cards[] = {"1,'A1','Ali',1.5,5,'2026-02-01 00:00:00',1,'S1',7,8",
                           "2,'A2','Ayşe',2.5,7,'2026-02-10 00:00:00',2,'S2',7,8",
                           "3,'B1','Berk',3.5,5,'2026-03-05 00:00:00',1,'S1',7,8",
                           "4,'B2','Banu',4.5,9,'2026-03-20 00:00:00',2,'S2',7,8"};
    for (const char *card : cards)
      exec(QStringLiteral("INSERT INTO TSTKART (KARTID,KODU,ADI,TUTAR,ADET,TARIH,SUBEID,SUBEKODU,"
                          "ID,OTOIDNO) VALUES (") +
           QString::fromUtf8(card) + QLatin1Char(')'));
    // A1 has two lines and A2 has one, so the detail page shows 2 rows and then 1.
    for (const char *line : {"1,'A1',10", "2,'A1',11", "3,'A2',20"})
      exec(QStringLiteral("INSERT INTO TSTHAR (HARID,KODU,MIKTAR) VALUES (") +
           QString::fromLatin1(line) + QLatin1Char(')'));
    // SUBELER maps SUBEID 1 to S1 and 2 to S2; the branch-code filters resolve the codes through
    // it.
    exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'S1','Merkez')"));
    exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'S2','Şube')"));
    // Connected after the setup inserts, so statements holds only what the forms and tests run.
    QObject::connect(fsdm->DB, &db::Connection::willExecute, fsdm.get(),
                     [this](const QString &sql) { statements.append(sql); });
    return true;
  }

  // A FORMLAR row over TSTKART; columns as "NAME=value literal".
  void formRow(const QString &name, const QStringList &columns = {}) {
    // Every row gets its FORMADI, 'Kartlar' as both CAPTION and LBASLIK, TSTKART as its table and
    // KARTID as its order. The extra columns follow.
    QStringList names = {QStringLiteral("FORMADI"), QStringLiteral("CAPTION"),
                         QStringLiteral("LBASLIK"), QStringLiteral("ETABLENAME"),
                         QStringLiteral("EORDER")};
    QStringList values = {QLatin1Char('\'') + name + QLatin1Char('\''), QStringLiteral("'Kartlar'"),
                          QStringLiteral("'Kartlar'"), QStringLiteral("'TSTKART'"),
                          QStringLiteral("'KARTID'")};
    for (const QString &column : columns) {
      // The split is at the first '=' only, so ETIKETLER='LCount=Adet Sayısı;...' keeps the whole
      // 'LCount=Adet Sayısı;...' as its value.
      names.append(column.section(QLatin1Char('='), 0, 0));
      values.append(column.section(QLatin1Char('='), 1));
    }
    exec(QStringLiteral("INSERT INTO FORMLAR (") + names.join(QLatin1Char(',')) +
         QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
  }

  // The form OpenDataDrivenForm opens for the row.
  TFStdDev *openForm(const QString &name, int mode = 0) {
    // qobject_cast yields null when no form of that name is open or the open one is not a
    // TFStdDev; the tests check for that.
    data::OpenDataDrivenForm(name, mode, false);
    return qobject_cast<TFStdDev *>(data::FindOpenForm(name));
  }

  // Counts the statements that start with SELECT and name the table anywhere, without regard to
  // case.
  int selectsOf(const QString &table) const {
    int n = 0;
    for (const QString &sql : statements)
      if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
          sql.contains(table, Qt::CaseInsensitive))
        ++n;
    return n;
  }

  QStringList statements;
};

QStringList codesOf(db::Dataset *dataset) {
  QStringList codes;
  // Walks the whole dataset from its first row and leaves the cursor at eof.
  for (dataset->first(); !dataset->eof(); dataset->next())
    codes.append(dataset->fieldByName(QStringLiteral("KODU"))->asString());
  return codes;
}

} // namespace

class TestStdDev : public QObject {
  Q_OBJECT
private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    // Every test function runs once per engine row added here.
    testsupport::addEngineRows();
  }
  // Registered once, before any test opens a data-driven form.
  void initTestCase() { stdforms::RegisterStdDevForm(); }
  // A test that switches to a foreign language and fails midway would otherwise leave it on for
  // the next test.
  void cleanup() { data::ForeignLanguage = false; }

  // ---- the FORMLAR row --------------------------------------------------------

  void bareFormInsertsItsRowAndOpens() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // The limit in force when the row is written becomes MAXKAYIT, here 250.
    data::ListRowLimit = QStringLiteral("250");
    // This caption is 63 characters, so the stored titles lose the last 13.
    const QString caption = QStringLiteral("Kart Listesi ") + QString(50, QLatin1Char('x'));
    TFStdDev form;
    form.setObjectName(QStringLiteral("FTstBos"));
    form.setWindowTitle(caption);
    form.tDBG->setETableName(QStringLiteral("TSTKART"));
    form.show();
    // Showing a form that has no FORMLAR row writes its row.
    QVERIFY(form.formCreated());
    const QString stored = caption.left(50); // cut to the column's width
    for (const char *column : {"CAPTION", "LBASLIK", "KBASLIK", "DBASLIK"})
      QCOMPARE(env.value(QStringLiteral("SELECT %1 FROM FORMLAR WHERE FORMADI='FTstBos'")
                             .arg(QString::fromLatin1(column)))
                   .toString(),
               stored);
    QCOMPARE(env.value(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FTstBos'"))
                 .toInt(),
             1);
    QCOMPARE(
        env.value(QStringLiteral("SELECT MAXKAYIT FROM FORMLAR WHERE FORMADI='FTstBos'")).toInt(),
        250);
    QCOMPARE(form.ListTitle, stored);
    QCOMPARE(form.RowLimit, QStringLiteral("250"));
    QVERIFY(form.tDBG->active());
    // The limit reaches the list query as text: eTop is "250".
    QCOMPARE(form.tDBG->eTop(), QStringLiteral("250"));
    QCOMPARE(form.tDBG->recordCount(), 4);
    QCOMPARE(form.mnuFormCaption->text(), stored);
    QVERIFY(!form.hasRecordPage()); // nothing of its own on Panel3
    QVERIFY(!form.hasDetailPage());
  }

  void titlesTranslateOnceAndWindowFollowsTheRow() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstBaslik"),
                {QStringLiteral("KBASLIK='Kartlar'"), QStringLiteral("DBASLIK='Hareketler'"),
                 QStringLiteral("WIDTH=100"), QStringLiteral("HEIGHT=420"),
                 QStringLiteral("WSTATE=0")});
    env.formRow(QStringLiteral("FTstBuyuk"), {QStringLiteral("WSTATE=2")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstBaslik"));
    QVERIFY(form);
    QHash<QString, int> asked;
    // The hook counts the lookups for each text. CAPTION, LBASLIK and KBASLIK all hold 'Kartlar',
    // yet it is asked for only once.
    const vcl::HookReplacement lookUp(
        data::TranslationLookUp, [&asked](const QString &text, const QString &, const QString &) {
          ++asked[text];
          return QStringLiteral("T:") + text;
        });
    data::ForeignLanguage = true;
    const bool serverMode = data::SqlServerMode;
    data::SqlServerMode = true; // translations run on the server engine only
    form->ReadFormValues();
    // Both flags are restored straight away, so the checks below and the later tests run in native
    // mode.
    data::SqlServerMode = serverMode;
    data::ForeignLanguage = false;
    QCOMPARE(form->ListTitle, QStringLiteral("T:Kartlar"));
    QCOMPARE(form->RecordTitle, QStringLiteral("T:Kartlar"));
    QCOMPARE(form->DetailTitle, QStringLiteral("T:Hareketler"));
    QCOMPARE(asked.value(QStringLiteral("Kartlar")), 1);
    QCOMPARE(form->width(), 800); // WIDTH 100 keeps the layout's width
    QCOMPARE(form->height(), 420);
    QVERIFY(!form->isMaximized());
    // WSTATE 2 opens the form maximised; FTstBaslik's WSTATE 0 does not.
    TFStdDev *big = env.openForm(QStringLiteral("FTstBuyuk"));
    QVERIFY(big);
    QVERIFY(big->windowState() & Qt::WindowMaximized);
  }

  // The caption text gets the form's width less 260 while that fits its
  // bar; narrower, it keeps to the room beside the bar's buttons and never
  // goes into the bar's overflow.
  void captionStaysOnItsBar_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("560") << 560;
    QTest::newRow("700") << 700;
    QTest::newRow("790") << 790;
    QTest::newRow("1000") << 1000;
  }
  void captionStaysOnItsBar() {
    QFETCH(int, width);
    Env env(currentEngine());
    QVERIFY(env.open());
    const QString name = QStringLiteral("FTstGenislik%1").arg(width);
    env.formRow(name, {QStringLiteral("KBASLIK='Minibar Ürünleri'"),
                       QStringLiteral("WIDTH=%1").arg(width), QStringLiteral("WSTATE=0")});
    TFStdDev *form = env.openForm(name);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->width(), width);
    QToolBar *bar = form->BMBarCaption;
    QTRY_VERIFY(form->mnuFormCaption->isVisible());
    // The right edge inside the bar's width means the caption sits on the bar itself and has not
    // gone into its overflow.
    QVERIFY(form->mnuFormCaption->geometry().right() < bar->width());
    // Every visible action's widget is still shown, so the caption pushed none of the buttons into
    // the overflow.
    for (QAction *a : bar->actions())
      if (QWidget *item = bar->widgetForAction(a); item && a->isVisible())
        QVERIFY2(item->isVisible(), qPrintable(a->objectName()));
    // The exact width is checked only at 1000, where 1000 − 260 = 740 fits; at the narrower widths
    // the caption only has to stay on the bar.
    if (width >= 1000)
      QCOMPARE(form->mnuFormCaption->width(), width - 260);
    testsupport::saveScreenshot(form, QStringLiteral("stddev-caption-%1").arg(width));
  }

  void labelsRequiredFieldsAndDateColumn() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // ETIKETLER holds name=text pairs separated by ';'. LCount gets its text, while the unknown
    // YOKBOYLE and the entry without '=' pass without an error.
    env.formRow(QStringLiteral("FTstEtiket"),
                {QStringLiteral("ETIKETLER='LCount=Adet Sayısı;YOKBOYLE=X;ucuncu;'"),
                 QStringLiteral("ZORUNLUALAN='KODU,ADI'")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstEtiket"));
    QVERIFY(form);
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LCount"))->text(),
             QStringLiteral("Adet Sayısı"));
    QVERIFY(form->tDBG->fieldByName(QStringLiteral("KODU"))->required());
    QVERIFY(!form->tDBG->fieldByName(QStringLiteral("ADI"))->required()); // no trailing comma
    // The row has no date column, so the date bar stays hidden.
    QVERIFY(!form->PStdT->isVisibleTo(form));

    // An empty TARIHALANI takes the date bar's caption when it names a field.
    env.formRow(QStringLiteral("FTstTarihli"));
    // FTstTarihli's row was written without TARIHALANI; showing the form fills it from PStdT's
    // title, TARIH.
    TFTstTarihli dated;
    dated.show();
    QCOMPARE(env.value(QStringLiteral("SELECT TARIHALANI FROM FORMLAR WHERE FORMADI='FTstTarihli'"))
                 .toString(),
             QStringLiteral("TARIH"));
    QVERIFY(dated.DateFilterOn);
    QVERIFY(dated.PStdT->isVisibleTo(&dated));
  }

  void detailFollowsTheMasterAndEmptyPagesGo() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // The detail joins TSTHAR.KODU to the master's KODU, and ':KODU' in DBASLIK becomes the
    // current card's code.
    env.formRow(QStringLiteral("FTstDetay"),
                {QStringLiteral("DETAYTABLO='TSTHAR'"), QStringLiteral("DETAYKEY='KODU'"),
                 QStringLiteral("MASTERKEY='KODU'"), QStringLiteral("DBASLIK='Hareket :KODU'")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstDetay"));
    QVERIFY(form);
    QVERIFY(form->hasDetailPage());
    // The row has neither KAYITSAYFASIAKTIF nor a control of its own, so the record page is
    // dropped.
    QVERIFY(!form->hasRecordPage());
    form->action(QStringLiteral("ADetay"))->execute();
    QCOMPARE(form->PC->currentWidget(), form->TSD.data());
    QVERIFY(form->TDBD->active());
    // A1 has two TSTHAR lines.
    QCOMPARE(form->TDBD->recordCount(), 2);
    QCOMPARE(form->mnuFormCaption->text(), QStringLiteral("Hareket A1"));
    // Moving to A2 requeries the detail, which leaves one line with MIKTAR 20.
    form->tDBG->next();
    QCOMPARE(form->TDBD->recordCount(), 1);
    QCOMPARE(form->TDBD->fieldByName(QStringLiteral("MIKTAR"))->asInteger(), 20);

    // KAYITSAYFASIAKTIF keeps the record page; so does a control of the form's own.
    env.formRow(QStringLiteral("FTstKayit"), {QStringLiteral("KAYITSAYFASIAKTIF=1")});
    TFStdDev *withRecord = env.openForm(QStringLiteral("FTstKayit"));
    QVERIFY(withRecord && withRecord->hasRecordPage());
    QVERIFY(!withRecord->hasDetailPage());
    env.formRow(QStringLiteral("FTstKendi"));
    TFTstKendi own;
    own.show();
    QVERIFY(own.hasRecordPage());
  }

  void upgradeKeepsFilterValuesAndRunsOnce() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Dropping KAYITSAYFASIAKTIF and clearing TASARIMAKTIF leaves FORMLAR lacking what the upgrade
    // supplies, and the config value "0" makes the upgrade run.
    env.exec(QStringLiteral("ALTER TABLE FORMLAR DROP COLUMN KAYITSAYFASIAKTIF"));
    // The doubled quotes store KODU LIKE 'A%', which has to come through the upgrade unchanged.
    env.formRow(QStringLiteral("FTstEski"), {QStringLiteral("EFILTER='KODU LIKE ''A%'''")});
    env.exec(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=NULL"));
    data::WriteConfig(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"),
                      QStringLiteral("0"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstEski"));
    QVERIFY(form);
    QCOMPARE(env.value(QStringLiteral("SELECT EFILTER FROM FORMLAR WHERE FORMADI='FTstEski'"))
                 .toString(),
             QStringLiteral("KODU LIKE 'A%'"));
    // After the upgrade the column exists again but is empty, and the one row has TASARIMAKTIF set
    // to 1.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE KAYITSAYFASIAKTIF IS "
                                      "NULL AND TASARIMAKTIF=1"))
                 .toInt(),
             1);
    // The kept filter matches only A1 and A2.
    QCOMPARE(form->tDBG->recordCount(), 2); // the kept filter
    QCOMPARE(data::ReadConfig(QStringLiteral("Guncelleme"),
                              QStringLiteral("Formlar Tablosu Yenilendi"), QStringLiteral("0")),
             QStringLiteral("1"));
    // Now that the flag is "1", opening a second form must run no ALTER TABLE.
    env.statements.clear();
    env.formRow(QStringLiteral("FTstYeni"));
    QVERIFY(env.openForm(QStringLiteral("FTstYeni")));
    for (const QString &sql : env.statements)
      QVERIFY2(!sql.contains(QLatin1String("ALTER TABLE"), Qt::CaseInsensitive), qPrintable(sql));
  }

  void expandCaption_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expanded");
    // ':NAME' becomes the value of that field in the current record, here card A1.
    QTest::newRow("field") << QStringLiteral("Kart :KODU hareketleri")
                           << QStringLiteral("Kart A1 hareketleri");
    // An unknown field expands to nothing, so 'Kart :YOK - :KODU' gives 'Kart ' + '' + ' - ' +
    // 'A1', with two spaces.
    QTest::newRow("missing field")
        << QStringLiteral("Kart :YOK - :KODU") << QStringLiteral("Kart  - A1");
    // NOTU holds 'x:KODU'; text that has been put in is not scanned for colons again.
    QTest::newRow("value with a colon is not scanned again")
        << QStringLiteral("Not :NOTU") << QStringLiteral("Not x:KODU");
    // A colon followed by nothing or by a blank names an empty field, which expands to nothing; 'A
    // : B' becomes 'A  B'.
    QTest::newRow("trailing colon") << QStringLiteral("Kart :") << QStringLiteral("Kart ");
    QTest::newRow("colon and blank") << QStringLiteral("A : B") << QStringLiteral("A  B");
  }
  void expandCaption() {
    QFETCH(QString, title);
    QFETCH(QString, expanded);
    Env env(currentEngine());
    QVERIFY(env.open());
    // Card 1, the first record, carries the colon in its NOTU.
    env.exec(QStringLiteral("UPDATE TSTKART SET NOTU='x:KODU' WHERE KARTID=1"));
    env.formRow(QStringLiteral("FTstBaslik"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstBaslik"));
    QVERIFY(form);
    // ExpandCaption works on DetailTitle.
    form->DetailTitle = title;
    QCOMPARE(form->ExpandCaption(), expanded);
  }

  // ---- the list query -------------------------------------------------------------

  void filterRowNarrowsAndLiftsTheLimit() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // MAXKAYIT 3 gives eTop "3", so only 3 of the 4 cards load.
    env.formRow(QStringLiteral("FTstListe"), {QStringLiteral("MAXKAYIT=3")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstListe"));
    QVERIFY(form);
    QCOMPARE(form->tDBG->eTop(), QStringLiteral("3"));
    QCOMPARE(form->tDBG->recordCount(), 3);
    grid::GridColumn *name = form->DBG->columnByFieldName(QStringLiteral("ADI"));
    QVERIFY(name);
    // 'ay' is used as a prefix, LIKE 'ay%', and matches only Ayşe. A filter-row condition also
    // lifts the row limit, so eTop becomes empty.
    form->DBG->setFilterRowText(name, QStringLiteral("ay"));
    form->DBG->applyFilterRow();
    QCOMPARE(codesOf(form->tDBG), QStringList{QStringLiteral("A2")}); // Turkish case rules
    QVERIFY(form->tDBG->eTop().isEmpty());
    QVERIFY(form->tDBG->eFilterUser().contains(QLatin1String("LIKE 'ay%'")));

    // The same conditions again: no query.
    env.statements.clear();
    // The conditions are unchanged, so RefreshList runs no SELECT on TSTKART.
    form->RefreshList();
    QCOMPARE(env.selectsOf(QStringLiteral("TSTKART")), 0);

    // The grid's sort becomes the order of the query.
    form->DBG->setFilterRowText(name, QString());
    form->DBG->applyFilterRow();
    QCOMPARE(form->tDBG->eTop(), QStringLiteral("3"));
    // With the limit of 3, KODU descending gives B2, B1, A2 and cuts A1.
    form->DBG->setColumnSort(form->DBG->columnByFieldName(QStringLiteral("KODU")),
                             Qt::DescendingOrder);
    QCOMPARE(form->tDBG->eOrder(), QStringLiteral("KODU DESC"));
    QCOMPARE(codesOf(form->tDBG),
             (QStringList{QStringLiteral("B2"), QStringLiteral("B1"), QStringLiteral("A2")}));
  }

  void tabs() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // A TABS line is value:caption. '5::' gives the unquoted ADET=5, '9:' the quoted ADET='9', and
    // 'x::' is no number, so choosing it shows a message and keeps the previous condition.
    env.formRow(QStringLiteral("FTstSekme"),
                {QStringLiteral("TABALAN='ADET'"),
                 QStringLiteral("TABS='5:: Beşli\n9: Dokuzlu\nx:: Bozuk'")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstSekme"));
    QVERIFY(form);
    QVERIFY(form->TabG->isVisibleTo(form));
    // Three TABS lines plus the leading all-rows tab, '&0 HEPSI'.
    QCOMPARE(form->TabG->count(), 4);
    QCOMPARE(form->TabG->tabText(0), QStringLiteral("&0 HEPSI"));
    form->TabG->setCurrentIndex(1);
    QCOMPARE(form->TabCondition, QStringLiteral("ADET=5"));
    QCOMPARE(codesOf(form->tDBG), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
    // A tab condition lifts the row limit as well.
    QVERIFY(form->tDBG->eTop().isEmpty());
    form->TabG->setCurrentIndex(2);
    QCOMPARE(form->TabCondition, QStringLiteral("ADET='9'"));
    QCOMPARE(codesOf(form->tDBG), QStringList{QStringLiteral("B2")});
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("sayı değil"));
    form->TabG->setCurrentIndex(3);
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(form->TabCondition, QStringLiteral("ADET='9'"));
    // The all-rows tab clears the condition and brings back all four cards.
    form->TabG->setCurrentIndex(0);
    QVERIFY(form->TabCondition.isEmpty());
    QCOMPARE(form->tDBG->recordCount(), 4);

    // On the TARIH column the tab value is read as a day, and it selects only A2.
    env.formRow(QStringLiteral("FTstTarihSekme"),
                {QStringLiteral("TABALAN='TARIH'"), QStringLiteral("TABS='10.02.2026: Onu'")});
    TFStdDev *dated = env.openForm(QStringLiteral("FTstTarihSekme"));
    QVERIFY(dated);
    dated->TabG->setCurrentIndex(1);
    QCOMPARE(codesOf(dated->tDBG), QStringList{QStringLiteral("A2")});
  }

  void dateRangeAndBranches() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstTarih"), {QStringLiteral("TARIHALANI='TARIH'")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstTarih"));
    QVERIFY(form);
    QVERIFY(form->PStdT->isVisibleTo(form));
    QCOMPARE(form->SDTP1->date(), QDate::currentDate()); // Tag 1: today
    // This range covers only A1 and A2.
    form->SDTP1->setDate(QDate(2026, 2, 1));
    form->SDTP2->setDate(QDate(2026, 2, 28));
    form->action(QStringLiteral("AFilitre"))->execute();
    QCOMPARE(codesOf(form->tDBG), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    // A start after the end moves the end.
    form->SDTP1->setDate(QDate(2026, 3, 1));
    QCOMPARE(form->SDTP2->date(), QDate(2026, 3, 1));
    // An emptied box keeps the last range.
    form->SDTP1->setDate({});
    form->RefreshList();
    QCOMPARE(codesOf(form->tDBG), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));

    // The branch box over a list with SUBEKODU filters by SUBEID through SUBELER.
    form->setBranchBoxShown(true);
    form->BESubeler->setText(QStringLiteral(",S2,"));
    form->RefreshList();
    QVERIFY(form->tDBG->eFilterSube().contains(QLatin1String("SUBELER")));
    QCOMPARE(codesOf(form->tDBG), QStringList{QStringLiteral("A2")});
  }

  // ---- actions ---------------------------------------------------------------------

  void cloneRules_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("copied");
    // KARTID is the first field and contains 'ID', so it is not copied. ID and OTOIDNO are skipped
    // as well, while text, float and date fields are copied.
    QTest::newRow("first field with ID") << QStringLiteral("KARTID") << false;
    QTest::newRow("ID") << QStringLiteral("ID") << false;
    QTest::newRow("OTOID") << QStringLiteral("OTOIDNO") << false;
    QTest::newRow("text") << QStringLiteral("ADI") << true;
    QTest::newRow("float") << QStringLiteral("TUTAR") << true;
    QTest::newRow("date") << QStringLiteral("TARIH") << true;
  }
  void cloneRules() {
    QFETCH(QString, field);
    QFETCH(bool, copied);
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstKlon"), {QStringLiteral("KAYITSAYFASIAKTIF=1")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstKlon"));
    QVERIFY(form);
    const QVariant original = form->tDBG->fieldByName(field)->value();
    // The action leaves the list in Insert on the record page, holding the copied values.
    QVERIFY(form->action(QStringLiteral("ACogalt"))->execute());
    QCOMPARE(form->tDBG->state(), db::DatasetState::Insert);
    QCOMPARE(form->PC->currentWidget(), form->TSR.data());
    const QVariant copy = form->tDBG->fieldByName(field)->value();
    // A skipped field must be null or differ from the original.
    if (copied)
      QCOMPARE(copy, original);
    else
      QVERIFY(copy.isNull() || copy != original);
  }

  void deleteAsksTheCountAndRemovesThoseRows() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstSil"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstSil"));
    QVERIFY(form);
    // The focus is on row 3 and rows 0, 2 and 3 are selected, so all three selected rows go and A2
    // in row 1 stays.
    form->DBG->setFocusedRowIndex(3);
    QTreeView *tree = form->DBG->treeView();
    for (int row : {0, 2, 3}) // as control-clicks do
      tree->selectionModel()->select(tree->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The prompt states the number of selected rows, here 3.
    env.prompts.expectMessage(vcl::mrYes, QStringLiteral("3 Adet Seçili Kayıt Silinecektir"));
    QVERIFY(form->action(QStringLiteral("ASil"))->execute());
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 1);
    QCOMPARE(env.value(QStringLiteral("SELECT KODU FROM TSTKART")).toString(),
             QStringLiteral("A2"));

    // One focused row, nothing selected: that row goes.
    form->DBG->clearSelection();
    env.prompts.expectMessage(vcl::mrYes, QStringLiteral("1 Adet"));
    QVERIFY(form->action(QStringLiteral("ASil"))->execute());
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 0);
    // On an empty list the action is disabled, so execute returns false.
    QVERIFY(!form->action(QStringLiteral("ASil"))->execute()); // empty list: disabled
  }

  void saveInRecordModeClosesAndSetsChosenKey() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstKaydet"), {QStringLiteral("KAYITSAYFASIAKTIF=1")});
    // Mode 1 opens the form on its record page.
    QPointer<TFStdDev> form = env.openForm(QStringLiteral("FTstKaydet"), 1);
    QVERIFY(form);
    QCOMPARE(form->PC->currentWidget(), form->TSR.data());
    form->tDBG->last();
    form->tDBG->edit();
    form->tDBG->fieldByName(QStringLiteral("ADI"))->setValue(QStringLiteral("Banu Yeni"));
    QVERIFY(form->action(QStringLiteral("AKaydet"))->execute());
    // The form closes through a deferred deletion, so the QPointer is null only after the flush.
    flushDeletes();
    QVERIFY(form.isNull());
    // ChosenKey holds the saved record's key as text, "4" for the last card.
    QCOMPARE(data::ChosenKey, QStringLiteral("4"));
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM TSTKART WHERE KARTID=4")).toString(),
             QStringLiteral("Banu Yeni"));
  }

  void nextSavesAndStays() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstSonraki"),
                {QStringLiteral("KAYITSAYFASIAKTIF=1"), QStringLiteral("ZORUNLUALAN='ADI,'")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstSonraki"));
    QVERIFY(form);
    // AYenile edits the current record, card 1, on the record page.
    QVERIFY(form->action(QStringLiteral("AYenile"))->execute());
    QCOMPARE(form->PC->currentWidget(), form->TSR.data());
    form->tDBG->fieldByName(QStringLiteral("ADI"))->setValue(QStringLiteral("Ali Yeni"));
    // The action posts the edit, moves on to record 2 and stays on the record page.
    QVERIFY(form->action(QStringLiteral("ASonraki"))->execute());
    QVERIFY(form->isVisible());
    QCOMPARE(form->PC->currentWidget(), form->TSR.data());
    QCOMPARE(form->tDBG->recNo(), 2);
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM TSTKART WHERE KARTID=1")).toString(),
             QStringLiteral("Ali Yeni"));
    // SavingInPlace is cleared again once the save is done.
    QVERIFY(!form->SavingInPlace);

    // A save that fails (a required field left empty) stops the move.
    form->tDBG->fieldByName(QStringLiteral("ADI"))->setDisplayLabel(QStringLiteral("Adı"));
    form->tDBG->edit();
    // 'ADI,' makes ADI required, so emptying it makes the post throw.
    form->tDBG->fieldByName(QStringLiteral("ADI"))->setValue(QString());
    try {
      form->action(QStringLiteral("ASonraki"))->execute();
      QFAIL("the save did not fail");
    } catch (const vcl::Exception &e) {
      QCOMPARE(e.message(), QStringLiteral("Adı Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden "
                                           "Önce Bu Alanı Doldurunuz"));
    }
    // After the failed save the flag is cleared, the record is still in Edit and the cursor has
    // not moved from record 2.
    QVERIFY(!form->SavingInPlace);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Edit);
    QCOMPARE(form->tDBG->recNo(), 2);
  }

  void enabledStateFollowsAllowedKindsAndReadOnly() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstHak"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstHak"));
    QVERIFY(form);
    form->UpdateActions();
    QVERIFY(form->action(QStringLiteral("ASil"))->isEnabled());
    // Without ukDelete among the allowed kinds, ASil is disabled and its execute does nothing, so
    // the four rows stay.
    form->tDBG->setEAllowedUpdateKinds(TDDSet::ukModify | TDDSet::ukInsert);
    form->UpdateActions();
    QVERIFY(!form->action(QStringLiteral("ASil"))->isEnabled());
    QVERIFY(form->action(QStringLiteral("AEkle"))->isEnabled());
    QVERIFY(!form->action(QStringLiteral("ASil"))->execute());
    QCOMPARE(form->tDBG->recordCount(), 4);

    // When the list is read-only, AEkle still runs but only shows a message, and the list stays in
    // Browse.
    form->tDBG->setReadOnly(true);
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Sadece Okuma Modu Aktif"));
    QVERIFY(form->action(QStringLiteral("AEkle"))->execute());
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(form->tDBG->state(), db::DatasetState::Browse);
  }

  void cancelAndCloseAnsweredNoKeepTheEdit() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstVazgec"), {QStringLiteral("KAYITSAYFASIAKTIF=1")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstVazgec"));
    QVERIFY(form);
    QVERIFY(form->action(QStringLiteral("AYenile"))->execute());
    form->tDBG->fieldByName(QStringLiteral("ADI"))->setValue(QStringLiteral("Değişti"));
    // Answering No to the cancel prompt keeps the edit; the prompt's default button is No.
    env.prompts.expectMessage(vcl::mrNo, QStringLiteral("kaydedilmeyecek"));
    form->BtnVazgecClick();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.prompts.requests().last().defaultButton, vcl::MessageButtons(vcl::mbNo));
    QCOMPARE(form->tDBG->state(), db::DatasetState::Edit);
    QCOMPARE(form->tDBG->fieldByName(QStringLiteral("ADI"))->asString(), QStringLiteral("Değişti"));

    // Cancel on the close prompt keeps the form open and the edit in progress.
    env.prompts.expectMessage(vcl::mrCancel, QStringLiteral("Kaydetmeden kapatıyorsunuz"));
    form->close();
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(form->isVisible());
    QCOMPARE(form->tDBG->state(), db::DatasetState::Edit);

    // Answering Yes drops the edit: the list returns to Browse on the list page and the database
    // keeps 'Ali'.
    env.prompts.expectMessage(vcl::mrYes, QStringLiteral("kaydedilmeyecek"));
    form->BtnVazgecClick();
    QCOMPARE(form->tDBG->state(), db::DatasetState::Browse);
    QCOMPARE(form->PC->currentWidget(), form->TSG.data());
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM TSTKART WHERE KARTID=1")).toString(),
             QStringLiteral("Ali"));
  }

  // Rights of the caption's USERD row (compared folded), else of the level.
  void rightsRowOrLevel() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstSeviye"));
    // At level 3 with no USERD row, adding, editing and choosing are allowed but deleting is not.
    data::UserLevel = 3;
    TFStdDev *byLevel = env.openForm(QStringLiteral("FTstSeviye"));
    QVERIFY(byLevel);
    for (const char *name : {"AEkle", "AYenile", "ASec"})
      QVERIFY2(byLevel->action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!byLevel->action(QStringLiteral("ASil"))->isEnabled());

    data::UserLevel = 7;
    // The row's FORM is written 'kartlar' yet matches the caption 'Kartlar'. Its SIL 0 denies
    // deleting even at level 7.
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,"
                            "RAPOR,DETAY) VALUES ('GENEL','kartlar',1,1,1,0,1,1,1,1,1)"));
    env.formRow(QStringLiteral("FTstSatir"));
    TFStdDev *byRow = env.openForm(QStringLiteral("FTstSatir"));
    QVERIFY(byRow);
    QVERIFY(!byRow->permitted(stdforms::Permission::Delete));
    QVERIFY(!byRow->action(QStringLiteral("ASil"))->isEnabled());
    QVERIFY(byRow->action(QStringLiteral("AEkle"))->isEnabled());
  }

  // The list grid edits and inserts by LGIRIS when the form has a record
  // page; without one the list is the only place to edit, and the rights
  // alone decide.
  void listEditingByRecordPageAndRights_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("rights"); // EKLE,YENILE of GENEL's row; empty: none
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("inserting");
    QTest::newRow("no record page, LGIRIS 0")
        << QStringList{"LGIRIS=0"} << QString() << true << true;
    QTest::newRow("record page, LGIRIS 0")
        << QStringList{"LGIRIS=0", "KAYITSAYFASIAKTIF=1"} << QString() << false << false;
    QTest::newRow("record page, LGIRIS 1")
        << QStringList{"LGIRIS=1", "KAYITSAYFASIAKTIF=1"} << QString() << true << true;
    // The rights '1,0' mean EKLE 1 and YENILE 0: inserting is allowed, editing is not.
    QTest::newRow("no record page, no edit right")
        << QStringList{"LGIRIS=0"} << QStringLiteral("1,0") << false << true;
    QTest::newRow("no record page, no add right")
        << QStringList{"LGIRIS=0"} << QStringLiteral("0,1") << true << false;
  }
  void listEditingByRecordPageAndRights() {
    QFETCH(QStringList, columns);
    QFETCH(QString, rights);
    QFETCH(bool, editing);
    QFETCH(bool, inserting);
    Env env(currentEngine());
    QVERIFY(env.open());
    data::UserLevel = 7;
    // The rights fill EKLE and YENILE, and every other right is 1.
    if (!rights.isEmpty())
      env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,"
                              "YAZDIR,RAPOR,DETAY) VALUES ('GENEL','Kartlar',1,%1,1,1,1,1,1,1)")
                   .arg(rights));
    env.formRow(QStringLiteral("FTstGiris"), columns);
    TFStdDev *form = env.openForm(QStringLiteral("FTstGiris"));
    QVERIFY(form);
    QCOMPARE(form->hasRecordPage(), columns.contains(QStringLiteral("KAYITSAYFASIAKTIF=1")));
    QCOMPARE(form->DBG->editing(), editing);
    QCOMPARE(form->DBG->inserting(), inserting);
    // Appending follows the same setting as inserting.
    QCOMPARE(form->DBG->appending(), inserting);
  }

  // The branch box takes the last rule that matches the list's fields; the
  // user's allowed branches take every one, joined with AND.
  void allowedBranchesJoinEveryRule() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstSube"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstSube"));
    QVERIFY(form);
    form->tDBG->setESubeZorunlu(true); // SUBEKODU and SUBEID both match
    // ',S2,' allows A2 and B2.
    data::AllowedBranches = QStringLiteral(",S2,");
    form->RefreshList();
    const QString rule = data::BranchCodeFilter(data::AllowedBranches);
    // Each of the two matching rules gets the same allowed-branch filter, and the two are joined
    // with AND.
    QCOMPARE(form->tDBG->eFilterSube(), rule + QStringLiteral(" AND ") + rule);
    QCOMPARE(codesOf(form->tDBG), (QStringList{QStringLiteral("A2"), QStringLiteral("B2")}));
    form->setBranchBoxShown(true);
    // The box's ',S1,S2,' is put in front with AND, so the allowed S2 still limits the list to A2
    // and B2.
    form->BESubeler->setText(QStringLiteral(",S1,S2,"));
    form->RefreshList();
    QCOMPARE(form->tDBG->eFilterSube(), data::BranchCodeFilter(QStringLiteral(",S1,S2,")) +
                                            QStringLiteral(" AND ") + rule +
                                            QStringLiteral(" AND ") + rule);
    QCOMPARE(codesOf(form->tDBG), (QStringList{QStringLiteral("A2"), QStringLiteral("B2")}));
    data::AllowedBranches.clear();
  }

  // Without controls of its own the record page edits the record in lines.
  void recordPageLinesEditTheRecord() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow(QStringLiteral("FTstSatirlar"), {QStringLiteral("KAYITSAYFASIAKTIF=1")});
    TFStdDev *form = env.openForm(QStringLiteral("FTstSatirlar"));
    QVERIFY(form);
    QVERIFY(form->action(QStringLiteral("AYenile"))->execute());
    // The record page's line for ADI is named EADI.
    auto *line = form->findChild<QLineEdit *>(QStringLiteral("EADI"));
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("Ali"));
    // setText leaves the cursor at the end, so the typed text is appended: 'Ali' becomes 'Alican'.
    QTest::keyClicks(line, QStringLiteral("can"));
    QVERIFY(form->action(QStringLiteral("AKaydet"))->execute());
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM TSTKART WHERE KARTID=1")).toString(),
             QStringLiteral("Alican"));
    // After the save the form returns to the list page.
    QCOMPARE(form->PC->currentWidget(), form->TSG.data());
  }

  void scriptErrorDoesNotStopThePost() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Every event routine notes its call in the form's caption and fails.
    QString script;
    // Each routine appends its own name to Caption and then raises an exception.
    for (const char *routine :
         {"onFormBeforeShow", "onFormAfterShow", "onRecordBeforePost", "onRecordAfterPost"})
      script += QStringLiteral("procedure %1; begin Caption := Caption + ' %1'; "
                               "raise Exception.Create('Betik hatası %1'); end;\n")
                    .arg(QLatin1String(routine));
    script += QStringLiteral("begin end.");
    env.formRow(QStringLiteral("FTstBetik"), {QStringLiteral("KAYITSAYFASIAKTIF=1"),
                                              QStringLiteral("FSCRIPT=") + data::QuoteSql(script)});
    // The first show-time error appears as a message, and the form still opens.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Betik hatası onFormBeforeShow"));
    TFStdDev *form = env.openForm(QStringLiteral("FTstBetik"));
    QVERIFY(form);
    // onFormAfterShow still ran after onFormBeforeShow failed, so its name ends the title.
    QVERIFY(form->windowTitle().endsWith(QStringLiteral(" onFormAfterShow")));
    QVERIFY(form->action(QStringLiteral("AYenile"))->execute());
    form->tDBG->fieldByName(QStringLiteral("ADI"))->setValue(QStringLiteral("Betikli"));
    // Both post routines fail with messages, yet the post is stored, as 'Betikli' below shows.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Betik hatası onRecordBeforePost"))
        .expectMessage(vcl::mrOk, QStringLiteral("Betik hatası onRecordAfterPost"));
    QVERIFY(form->action(QStringLiteral("AKaydet"))->execute());
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM TSTKART WHERE KARTID=1")).toString(),
             QStringLiteral("Betikli"));
  }
};

QTEST_MAIN(TestStdDev)
#include "tst_stddev.moc"
