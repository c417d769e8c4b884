// Stored designs and form scripts restored on the forms, on both engines:
// FORMDETAY rows applied to a dialog, data bindings and lookup lists, the
// SCRIPTEVENTS placements around the form's own handlers, the dialog's
// script events, and a designed data-driven form opened by the launcher.

#include "StdForms/stddev.h"
#include "data/base/scriptapi.h"
#include "data/forms/fsimple.h"
#include "data/forms/launcher.h"
#include "data/forms/tabbar.h"
#include "data/services/korvanedesigner.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/designer/controlrecord.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/events.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "tests/support/formsenv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using testsupport::CompanyDb;
using testsupport::currentEngine;

namespace {

// The lookup editor's published parts, for a build without that editor.
class LookupStandIn : public QComboBox {
  Q_OBJECT
  using TcxDataBinding = grid::TcxDataBinding;
  using TcxProperties = grid::TcxProperties;
  SANTRAL_DB_EDITOR
public:
  explicit LookupStandIn(QWidget *parent = nullptr) : QComboBox(parent) {
    // Reports the lookup editor's class name through the ClassName property, the name under which
    // initTestCase registers this class when the registry has none.
    setProperty("ClassName", QStringLiteral("TcxDBLookupComboBox"));
  }
};

// A dialog with a control of its own layout, a button with its own handler
// and two data sources: over a dataset with design-time fields and over one
// without.
class TFTstTasarim : public data::TFSimple {
  Q_OBJECT
public:
  // The tests refer to Panel3, EMevcut, BtnKendi, dsKart and dsAcik by object name in FORMDETAY
  // rows and event lines, so these names must match the rows the tests write. The tests insert
  // those rows before constructing the dialog and check the designed controls once it is shown.
  explicit TFTstTasarim(QWidget *parent = nullptr) : TFSimple(parent) {
    setObjectName(QStringLiteral("FTstTasarim"));
    auto *layout = new QVBoxLayout(Panel3);
    EMevcut = new QLineEdit(Panel3);
    EMevcut->setObjectName(QStringLiteral("EMevcut"));
    layout->addWidget(EMevcut);
    BtnKendi = new QPushButton(QStringLiteral("Kendi"), Panel3);
    BtnKendi->setObjectName(QStringLiteral("BtnKendi"));
    layout->addWidget(BtnKendi);
    // The own handler notes the caption it sees, so the order shows.
    vcl::connectEvent(BtnKendi, QStringLiteral("OnClick"), [this] { calls << windowTitle(); });
    // tKart gets one field at construction and tAcik none; dataBindingAddsDesignTimeFields expects
    // a bound field to be added only to tKart, while tAcik keeps a field count of 0.
    tKart = new db::Dataset(this);
    tKart->setObjectName(QStringLiteral("tKart"));
    tKart->addField(QStringLiteral("KODU"), db::FieldType::String, 10);
    dsKart = new db::DataSource(tKart, this);
    dsKart->setObjectName(QStringLiteral("dsKart"));
    tAcik = new db::Dataset(this);
    tAcik->setObjectName(QStringLiteral("tAcik"));
    dsAcik = new db::DataSource(tAcik, this);
    dsAcik->setObjectName(QStringLiteral("dsAcik"));
  }
  QLineEdit *EMevcut;
  QPushButton *BtnKendi;
  db::Dataset *tKart, *tAcik;
  db::DataSource *dsKart, *dsAcik;
  // Captions seen by the own OnClick handler, one entry per call, in call order.
  QStringList calls;
};

// One company database on the given engine per test function; each test builds its own Env, so
// rows written in one test are not seen by the next.
struct Env : testsupport::FormsEnv {
  explicit Env(CompanyDb::Engine engine) : FormsEnv(engine) {}
  // The data-driven forms go first: their tool bars' pop-up menus are
  // top-level widgets that die with them.
  ~Env() {
    // Pointers are gathered before any delete because deleting one form can destroy other
    // top-level widgets; QPointer turns null for those, and deleting a null pointer does nothing.
    QList<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<stdforms::TFStdDev *>(w))
        forms.append(w);
    for (const QPointer<QWidget> &form : forms)
      delete form.data();
    // Runs pending deleteLater deletions now, so nothing queued for deletion outlives the
    // environment.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Adds TSTKART with exactly two rows; lookupLists expects the count to stay 2, and
  // dialogScriptEvents expects it to drop to 1 after KARTID 2 is deleted.
  bool open() {
    if (!FormsEnv::open())
      return false;
    exec(QStringLiteral("CREATE TABLE TSTKART ([KARTID] [int] NOT NULL, [KODU] [nvarchar] (10) "
                        "NULL, [ADI] [nvarchar] (30) NULL, CONSTRAINT [PK_TSTKART] PRIMARY KEY "
                        "([KARTID]))"));
    exec(QStringLiteral("INSERT INTO TSTKART (KARTID,KODU,ADI) VALUES (1,'A1','Ali')"));
    exec(QStringLiteral("INSERT INTO TSTKART (KARTID,KODU,ADI) VALUES (2,'A2','Ayşe')"));
    return true;
  }
  // A FORMDETAY row of the form: "OBJEADI|CLASSNAME|PARENT|UST|SOL|YUKSEKLIK|
  // GENISLIK|GORUNUR" and further columns as "NAME=value literal".
  void detail(const QString &form, const QString &spec, const QStringList &more = {}) {
    // The spec needs at least eight '|' fields, because p[7] is read without a check.
    const QStringList p = spec.split(QLatin1Char('|'));
    QStringList names = {"FORMADI", "OBJEADI",   "CLASSNAME", "PARENT", "UST",
                         "SOL",     "YUKSEKLIK", "GENISLIK",  "GORUNUR"};
    // The text columns are quoted, while UST, SOL, YUKSEKLIK, GENISLIK and GORUNUR go in as bare
    // literals. For example, "LblYeni|TcxLabel|Panel3|10|10|17|75|1" gives
    // 'FTstTasarim','LblYeni','TcxLabel','Panel3',10,10,17,75,1.
    QStringList values = {data::QuoteSql(form),
                          data::QuoteSql(p[0]),
                          data::QuoteSql(p[1]),
                          data::QuoteSql(p[2]),
                          p[3],
                          p[4],
                          p[5],
                          p[6],
                          p[7]};
    // Each extra column is split at its first '=': the name is what comes before it, and
    // everything after it is inserted unchanged. The caller must therefore pass a ready SQL
    // literal, such as "ALANUZUNLUK=20" or "TABLOADI='dsKart'".
    for (const QString &column : more) {
      names.append(column.section(QLatin1Char('='), 0, 0));
      values.append(column.section(QLatin1Char('='), 1));
    }
    exec(QStringLiteral("INSERT INTO FORMDETAY (") + names.join(QLatin1Char(',')) +
         QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
  }
  // The form's FORMLAR row with its script and event lines.
  void script(const QString &form, const QString &source, const QString &events,
              const QString &table = QStringLiteral("TSTKART")) {
    // Writes the FORMLAR row with caption 'Tasarım' and TASARIMAKTIF 1. The events text holds one
    // "control,event,routine" binding per CRLF-separated line.
    exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,ETABLENAME,TASARIMAKTIF,FSCRIPT,"
                        "SCRIPTEVENTS) VALUES (") +
         data::QuoteSql(form) + QStringLiteral(",'Tasarım',") + data::QuoteSql(table) +
         QStringLiteral(",1,") + data::QuoteSql(source) + QLatin1Char(',') +
         data::QuoteSql(events) + QLatin1Char(')'));
  }
};

// Builds "class|parent|left,top,widthxheight|shown or hidden", followed by "|text" only for
// controls with a caption. A row with UST 40, SOL 10, YUKSEKLIK 25 and GENISLIK 75 reads
// "10,40,75x25", because SOL is x and UST is y. EMevcut's expected value has no trailing '|',
// since a QLineEdit has no caption here. The widget must have a parent.
QString describe(QWidget *w) {
  return vcl::ClassNameOf(w) + QLatin1Char('|') + w->parentWidget()->objectName() +
         QStringLiteral("|%1,%2,%3x%4|").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()) +
         (w->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown")) +
         (designer::hasCaption(w) ? QLatin1Char('|') + w->property("text").toString() : QString());
}

} // namespace

class TestFormDesign : public QObject {
  Q_OBJECT
private slots:
  // Each test function runs once per row added here; currentEngine picks the engine for the
  // running row.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  // Registers the standard form and the designer's classes once for the whole run; the lookup
  // class is registered only if no class of that name exists yet.
  void initTestCase() {
    stdforms::RegisterStdDevForm();
    data::TKorvaneDesigner::RegisterDesignClasses();
    auto &registry = vcl::ClassRegistry::instance();
    if (!registry.contains(QStringLiteral("TcxDBLookupComboBox")))
      registry.registerDesignClass<LookupStandIn>(QStringLiteral("TcxDBLookupComboBox"));
  }

  // Rows as "OBJEADI|CLASSNAME|PARENT|UST|SOL|YUKSEKLIK|GENISLIK|GORUNUR[|CAPTION]";
  // each expected control as "name=class|parent|left,top,wxh|shown[|caption]",
  // "name=" for none.
  void rows_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");
    // The ninth field becomes CAPTION; a TBitBtn row without one is shown with an empty caption,
    // hence the trailing '|'.
    QTest::newRow("new label and button on Panel3")
        << QStringList{"LblYeni|TcxLabel|Panel3|10|10|17|75|1|before",
                       "BtnYeni|TBitBtn|Panel3|40|10|25|75|1"}
        << QStringList{"LblYeni=TcxLabel|Panel3|10,10,75x17|shown|before",
                       "BtnYeni=TBitBtn|Panel3|10,40,75x25|shown|"}
        << QString();
    // An empty CLASSNAME on an existing control's name moves and resizes that control and hides it
    // (GORUNUR 0), with no new control made.
    QTest::newRow("an existing control moved and hidden")
        << QStringList{"EMevcut||Panel3|5|50|20|100|0"}
        << QStringList{"EMevcut=QLineEdit|Panel3|50,5,100x20|hidden"} << QString();
    // LblIc names PnlYeni as its parent before PnlYeni's row; both must still end up placed as
    // designed.
    QTest::newRow("a parent made by a later row")
        << QStringList{"LblIc|TcxLabel|PnlYeni|4|4|17|60|1|iç",
                       "PnlYeni|TPanel|Panel3|60|10|80|200|1"}
        << QStringList{"LblIc=TcxLabel|PnlYeni|4,4,60x17|shown|iç",
                       "PnlYeni=TPanel|Panel3|10,60,200x80|shown|"}
        << QString();
    QTest::newRow("an unknown class and a form class create nothing")
        << QStringList{"Yok|TNoSuchClass|Panel3|1|1|10|10|1", "FrmYok|TFStdDev|Panel3|1|1|10|10|1"}
        << QStringList{"Yok=", "FrmYok="} << QString();
    // An object name with a space brings up this message and skips only that row; LblIyi is still
    // created.
    QTest::newRow("a name that is no identifier fails its row only")
        << QStringList{"Lbl Kotu|TcxLabel|Panel3|1|1|10|10|1|x",
                       "LblIyi|TcxLabel|Panel3|30|1|17|50|1|iyi"}
        << QStringList{"LblIyi=TcxLabel|Panel3|1,30,50x17|shown|iyi"}
        << QStringLiteral("'Lbl Kotu' geçerli bir bileşen adı değil");
  }
  void rows() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    Env env(currentEngine());
    QVERIFY(env.open());
    for (const QString &row : rows) {
      const QStringList p = row.split(QLatin1Char('|'));
      // Rebuilds the eight-field spec and turns the optional ninth field into a quoted CAPTION
      // column.
      env.detail(QStringLiteral("FTstTasarim"), p.mid(0, 8).join(QLatin1Char('|')),
                 p.size() > 8 ? QStringList{QStringLiteral("CAPTION=") + data::QuoteSql(p[8])}
                              : QStringList{});
    }
    // Expected before show, because the design is loaded when the dialog is shown and the message
    // appears during that load.
    if (!message.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, message);
    TFTstTasarim form;
    form.resize(400, 300);
    form.show();
    QVERIFY(env.prompts.verifyDone());
    // For "name=", want is empty, and the lookup must return null so that both sides are empty.
    for (const QString &e : expected) {
      const QString name = e.section(QLatin1Char('='), 0, 0);
      const QString want = e.section(QLatin1Char('='), 1);
      auto *w = qobject_cast<QWidget *>(vcl::FindComponent(&form, name));
      QCOMPARE(w ? describe(w) : QString(), want);
    }
    // A second load leaves one control per row.
    const qsizetype children = form.findChildren<QWidget *>().size();
    if (!message.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, message);
    form.SefroDesigner->LoadDesign();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(form.findChildren<QWidget *>().size(), children);
  }

  // Enter moves on from a control the designer added while the dialog was shown.
  void enterMovesOnInDesignedControls() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.detail(QStringLiteral("FTstTasarim"),
               QStringLiteral("ETasarim1|TcxDBTextEdit|Panel3|10|10|21|100|1"));
    env.detail(QStringLiteral("FTstTasarim"),
               QStringLiteral("ETasarim2|TcxDBTextEdit|Panel3|40|10|21|100|1"));
    TFTstTasarim form;
    form.show();
    // Keyboard focus needs an active window; without the wait, setFocus and the key press might
    // not reach the designed control.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *first = qobject_cast<QWidget *>(vcl::FindComponent(&form, QStringLiteral("ETasarim1")));
    auto *second = qobject_cast<QWidget *>(vcl::FindComponent(&form, QStringLiteral("ETasarim2")));
    QVERIFY(first && second);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    // Return on the first designed editor must move focus to the second and must not close the
    // dialog.
    QCOMPARE(QApplication::focusWidget(), second);
    QVERIFY(form.isVisible());
  }

  void dataBindingAddsDesignTimeFields() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // The EKSTRA field is not in tKart; the row's type, length and label describe the field, and
    // the designer adds it to tKart with size 20 and label 'Ekstra Alan'.
    env.detail(QStringLiteral("FTstTasarim"),
               QStringLiteral("EdEkstra|TcxDBMaskEdit|Panel3|1|1|20|80|1"),
               {"TABLOADI='dsKart'", "ALANADI='EKSTRA'", "ALANTIPI='TStringField'",
                "ALANUZUNLUK=20", "ALANETIKETI='Ekstra Alan'"});
    // dsAcik's dataset has no fields, so this binding sets DataField ADI but adds no field to
    // tAcik.
    env.detail(QStringLiteral("FTstTasarim"),
               QStringLiteral("EdAcik|TcxDBMaskEdit|Panel3|30|1|20|80|1"),
               {"TABLOADI='dsAcik'", "ALANADI='ADI'", "ALANTIPI='TStringField'"});
    TFTstTasarim form;
    form.show();
    const db::Field *added = form.tKart->findField(QStringLiteral("EKSTRA"));
    QVERIFY(added);
    QCOMPARE(added->size(), 20);
    QCOMPARE(added->displayLabel(), QStringLiteral("Ekstra Alan"));
    QCOMPARE(form.tAcik->fieldCount(), 0);
    auto *ekstra = vcl::FindComponentAs<grid::TcxDBMaskEdit>(&form, QStringLiteral("EdEkstra"));
    auto *acik = vcl::FindComponentAs<grid::TcxDBMaskEdit>(&form, QStringLiteral("EdAcik"));
    QVERIFY(ekstra && acik);
    QCOMPARE(ekstra->dataBinding()->dataSource(), form.dsKart);
    QCOMPARE(acik->dataBinding()->dataSource(), form.dsAcik);
    QCOMPARE(acik->dataBinding()->dataField(), QStringLiteral("ADI"));
  }

  void lookupLists() {
    Env env(currentEngine());
    QVERIFY(env.open());
    const QString form_ = QStringLiteral("FTstTasarim");
    // Four lookup rows: a valid SELECT, a DELETE, a second SELECT, and a row with an existing data
    // source (LVERIKAYNAGI) whose LTABLOSQL is not used for the list.
    env.detail(
        form_, QStringLiteral("Lk1|TcxDBLookupComboBox|Panel3|1|1|20|80|1"),
        {"LTABLOSQL='SELECT KARTID, ADI FROM TSTKART'", "LLISTEALANI='ADI'", "LKEYALANI='KARTID'"});
    env.detail(form_, QStringLiteral("LkSil|TcxDBLookupComboBox|Panel3|30|1|20|80|1"),
               {"LTABLOSQL='DELETE FROM TSTKART'"});
    env.detail(form_, QStringLiteral("Lk2|TcxDBLookupComboBox|Panel3|60|1|20|80|1"),
               {"LTABLOSQL='SELECT KODU FROM TSTKART'", "LLISTEALANI='KODU'", "LKEYALANI='KODU'"});
    env.detail(form_, QStringLiteral("LkKaynak|TcxDBLookupComboBox|Panel3|90|1|20|80|1"),
               {"LVERIKAYNAGI='dsKart'", "LTABLOSQL='SELECT 1'"});
    // LkSil's DELETE is refused with a message: its control is not created and TSTKART keeps both
    // rows. The full text is checked after show.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("DELETE FROM TSTKART"));
    TFTstTasarim form;
    form.show();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.prompts.requests().last().text,
             QStringLiteral("LTABLOSQL tek bir SELECT cümlesi olmalıdır : DELETE FROM TSTKART"));
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 2);
    QVERIFY(!vcl::FindComponent(&form, QStringLiteral("LkSil")));
    // The data sources and datasets the designer creates for lookups belong to SefroDesigner and
    // are numbered in creation order: Lk1 gets DataSource1 and Lk2 DataSource2. LkKaynak uses
    // dsKart, so no DataSource3 exists.
    QObject *link = form.SefroDesigner;
    // Returns the control's Properties->ListSource, or null when the control or its Properties is
    // missing.
    auto listOf = [&](const char *name) {
      auto *w = vcl::FindComponent(&form, QLatin1String(name));
      auto *properties = w ? w->property("Properties").value<QObject *>() : nullptr;
      return properties ? properties->property("ListSource").value<QObject *>() : nullptr;
    };
    QCOMPARE(listOf("Lk1"), vcl::FindComponent(link, QStringLiteral("DataSource1")));
    QCOMPARE(listOf("Lk2"), vcl::FindComponent(link, QStringLiteral("DataSource2")));
    QCOMPARE(listOf("LkKaynak"), form.dsKart);
    QVERIFY(!vcl::FindComponent(link, QStringLiteral("DataSource3")));
    // Lk2's list dataset, opened during load, holds both TSTKART rows.
    auto *list = vcl::FindComponentAs<db::Dataset>(link, QStringLiteral("ADODataSet2"));
    QVERIFY(list && list->active());
    QCOMPARE(list->recordCount(), 2);
    auto *properties =
        vcl::FindComponent(&form, QStringLiteral("Lk1"))->property("Properties").value<QObject *>();
    QCOMPARE(properties->property("ListFieldNames").toString(), QStringLiteral("ADI"));
    QCOMPARE(properties->property("KeyFieldNames").toString(), QStringLiteral("KARTID"));
  }

  // A bound routine runs before, after or instead of the form's own handler:
  // the caption at the end, and the one the own handler saw.
  void scriptEvents_data() {
    // Each row gives a routine body and "final caption|captions the own handler saw".
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("order");
    // Without inherited, the own handler is never called, so calls stays empty.
    QTest::newRow("instead") << "Caption := 'script';"
                             << "script|";
    QTest::newRow("before") << "Caption := 'script'; inherited;"
                            << "script|script";
    // inherited runs first, so the own handler sees the starting caption before the script changes
    // it.
    QTest::newRow("after") << "inherited; Caption := 'script';"
                           << "script|Tasarım";
    QTest::newRow("only inherited") << "inherited;"
                                    << "Tasarım|Tasarım";
  }
  void scriptEvents() {
    QFETCH(QString, body);
    QFETCH(QString, order);
    Env env(currentEngine());
    QVERIFY(env.open());
    // The first event line names Gone, which is no control on the form; the binding count of 1
    // shows it binds nothing.
    env.script(QStringLiteral("FTstTasarim"),
               QStringLiteral("procedure BtnKendiClick(Sender: TObject); begin ") + body +
                   QStringLiteral(" end; begin end."),
               QStringLiteral("Gone,OnClick,BtnKendiClick\r\nBtnKendi,OnClick,BtnKendiClick"));
    TFTstTasarim form;
    // Set before show, so "Tasarım" is the caption the own handler sees when the script has not
    // yet changed it.
    form.setWindowTitle(QStringLiteral("Tasarım"));
    form.show();
    form.BtnKendi->click();
    QCOMPARE(form.windowTitle() + QLatin1Char('|') + form.calls.join(QLatin1Char(',')), order);
    QCOMPARE(form.SefroDesigner->Scripter()->bindings().size(), 1);
    // Reloading must not stack a second binding on BtnKendi.
    form.SefroDesigner->LoadDesign(); // a second load: one binding per line
    QCOMPARE(form.SefroDesigner->Scripter()->bindings().size(), 1);
  }

  void missingRoutineStopsTheBindings() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.detail(QStringLiteral("FTstTasarim"),
               QStringLiteral("LblYeni|TcxLabel|Panel3|1|1|17|50|1"));
    // The first line names Yok, which the script does not define; Var1 exists and is bound on the
    // second line.
    env.script(QStringLiteral("FTstTasarim"),
               QStringLiteral("procedure Var1(Sender: TObject); begin end; begin end."),
               QStringLiteral("BtnKendi,OnClick,Yok\r\nBtnKendi,OnDblClick,Var1"));
    // The missing routine brings up the script engine's message once during show.
    env.prompts.expectMessage(vcl::mrOk,
                              QStringLiteral("Subroutine 'Yok' does not exist in script"));
    TFTstTasarim form;
    form.show();
    QVERIFY(env.prompts.verifyDone());
    // The engine's message as it stands: the routine has no line of its own.
    QCOMPARE(env.prompts.requests().last().text,
             QStringLiteral("Subroutine 'Yok' does not exist in script"));
    // The dialog still opens and the design rows still apply, but no binding is kept, not even the
    // valid Var1 line after the failing one.
    QVERIFY(form.isVisible());
    QVERIFY(vcl::FindComponent(&form, QStringLiteral("LblYeni")));
    QVERIFY(form.SefroDesigner->Scripter()->bindings().isEmpty());
    form.BtnKendi->click();
    // One entry means the click reached only the dialog's own handler.
    QCOMPARE(form.calls.size(), 1); // the own handler alone
  }

  // onFormBeforeShow and onFormBeforeClose of a dialog; their errors stop
  // neither the show nor the close.
  void dialogScriptEvents_data() {
    QTest::addColumn<bool>("failing");
    QTest::newRow("run") << false;
    QTest::newRow("fail") << true;
  }
  void dialogScriptEvents() {
    QFETCH(bool, failing);
    Env env(currentEngine());
    QVERIFY(env.open());
    // When failing, each routine raises after its work; Panel2 must still show 'betikten' and the
    // delete must still take effect.
    const QString fail =
        failing ? QStringLiteral(" raise Exception.Create('betik bozuk');") : QString();
    env.script(QStringLiteral("FTstTasarim"),
               QStringLiteral("procedure onFormBeforeShow; begin Caption := 'betikten';") + fail +
                   QStringLiteral(" end;\nprocedure onFormBeforeClose; begin "
                                  "FSDM.DB.Execute('DELETE FROM TSTKART WHERE KARTID=2');") +
                   fail + QStringLiteral(" end;\nbegin end."),
               QString());
    if (failing)
      env.prompts.expectMessage(vcl::mrOk, QStringLiteral("betik bozuk"));
    // Heap-allocated with WA_DeleteOnClose so that closing destroys it; the QPointer shows the
    // destruction.
    auto *form = new TFTstTasarim;
    QPointer<TFTstTasarim> alive(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QVERIFY(form->isVisible());
    QCOMPARE(form->Panel2->text(), QStringLiteral("betikten"));
    // Cancel closes the dialog, which runs onFormBeforeClose and so deletes row 2.
    form->BtnVazgec->click();
    QVERIFY(env.prompts.verifyDone());
    // Deletion on close is deferred, so this waits until the form is gone before counting rows.
    QTRY_VERIFY(!alive);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 1);
  }

  void scriptsCannotReadConnectionSecrets_data() {
    QTest::addColumn<QString>("member");
    QTest::newRow("connection string") << "FSDM.DB.ConnectionString";
    QTest::newRow("user password") << "FSDM.UserPassword";
    QTest::newRow("password") << "FSDM.DB.Password";
  }
  // Each row prints one connection member from a script; the run must end in a vcl::Exception
  // instead of producing the value.
  void scriptsCannotReadConnectionSecrets() {
    QFETCH(QString, member);
    Env env(currentEngine());
    QVERIFY(env.open());
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, data::RunScript(QStringLiteral("begin print(") +
                                                             member + QStringLiteral("); end.")));
  }

  // A data-driven form designed in FORMDETAY and scripted in FORMLAR, opened
  // by the launcher; a routine renamed in the script is reported and the
  // controls stay.
  void designedFormThroughTheLauncher_data() {
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("message");
    QTest::newRow("bound") << "BtnTestClick" << QString();
    QTest::newRow("renamed") << "BtnTestTik"
                             << "Subroutine 'BtnTestClick' does not exist in script";
  }
  void designedFormThroughTheLauncher() {
    QFETCH(QString, routine);
    QFETCH(QString, message);
    Env env(currentEngine());
    QVERIFY(env.open());
    // The event line always names BtnTestClick, while the script defines either that routine or
    // BtnTestTik. Rows are written for form FTEST over table REHBER.
    env.script(QStringLiteral("FTEST"),
               QStringLiteral("procedure %1(Sender: TObject); begin LblTest.Caption := "
                              "'clicked'; end; begin end.")
                   .arg(routine),
               QStringLiteral("BtnTest,OnClick,BtnTestClick"), QStringLiteral("REHBER"));
    env.detail(QStringLiteral("FTEST"), QStringLiteral("LblTest|TcxLabel|Panel3|10|10|17|75|1"),
               {"CAPTION='before'"});
    env.detail(QStringLiteral("FTEST"), QStringLiteral("BtnTest|TBitBtn|Panel3|40|10|25|75|1"));
    if (!message.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, message);
    // Opens the FTEST form through the launcher, which must create it as a TFStdDev found by its
    // name.
    data::OpenDataDrivenForm(QStringLiteral("FTEST"), 0, false);
    auto *form = qobject_cast<stdforms::TFStdDev *>(data::FindOpenForm(QStringLiteral("FTEST")));
    QVERIFY(form);
    QVERIFY(env.prompts.verifyDone());
    auto *label = vcl::FindComponentAs<vcl::TcxLabel>(form, QStringLiteral("LblTest"));
    auto *button = vcl::FindComponentAs<vcl::TBitBtn>(form, QStringLiteral("BtnTest"));
    QVERIFY(label && button);
    QCOMPARE(label->parentWidget(), form->Panel3);
    QCOMPARE(button->parentWidget(), form->Panel3);
    QCOMPARE(label->geometry().topLeft(), QPoint(10, 10));
    // The button keeps its designed left 10, top 40, width 75 and height 25 inside Panel3.
    QCOMPARE(button->geometry(), QRect(10, 40, 75, 25));
    QCOMPARE(label->text(), QStringLiteral("before"));
    button->click();
    // With the routine renamed, no binding exists, so the click leaves the caption as designed.
    QCOMPARE(label->text(),
             message.isEmpty() ? QStringLiteral("clicked") : QStringLiteral("before"));
    // Closing alone may leave the form alive; Env's destructor deletes any remaining TFStdDev
    // forms.
    form->close();
  }
};

QTEST_MAIN(TestFormDesign)
#include "tst_formdesign.moc"
