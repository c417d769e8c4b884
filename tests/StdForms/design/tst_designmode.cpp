// Design mode on a dialog, on both engines, driven through the designer's
// overlay and the tool window: the buttons that follow the current control
// and the keys, the store into FORMDETAY and FORMLAR as a table of cases,
// the close question, a script that does not compile, saving and reopening,
// and the system password in front of the design buttons.

#include "StdForms/design/debugform.h"
#include "StdForms/design/designmode.h"
#include "StdForms/design/menudesigner.h"
#include "StdForms/design/toolform.h"
#include "StdForms/stddev.h"
#include "StdForms/stddevservices.h"
#include "data/forms/fsimple.h"
#include "data/forms/launcher.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/korvanedesigner.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/designer/formdesigner.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/script/engine.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/modalresult.h"
#include "tests/support/formsenv.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using stdforms::TFToolForm;
using testsupport::CompanyDb;
using testsupport::currentEngine;

namespace {

// The FORMADI value every SQL helper below filters on, and the object name the dialog takes, so
// the stored rows and the live form are matched by the same key.
const QString kForm = QStringLiteral("FTstDizayn");

// A dialog with an edit, a panel and a button on its design root Panel3.
class TFTstDizayn : public data::TFSimple {
  Q_OBJECT
public:
  // The three children get fixed geometries that the expected rows in the store cases are built
  // from: EAdi starts at 10,10 with size 120x22, so one Right key gives the row "11,10,120x22".
  explicit TFTstDizayn(QWidget *parent = nullptr) : TFSimple(parent) {
    setObjectName(kForm);
    EAdi = make<QLineEdit>("EAdi", QRect(10, 10, 120, 22));
    PnlKutu = make<vcl::TPanel>("PnlKutu", QRect(10, 60, 200, 100));
    BtnTamam = make<vcl::TBitBtn>("BtnTamam", QRect(220, 10, 75, 25));
    resize(420, 320);
  }
  // Each widget is parented to Panel3, the design root, so the designer treats it as a control of
  // the form.
  template <typename T> T *make(const char *name, QRect geometry) {
    auto *w = new T(Panel3);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
  }
  QLineEdit *EAdi;
  vcl::TPanel *PnlKutu;
  vcl::TBitBtn *BtnTamam;
};

// Opens the company database for one engine and offers helpers that write the FORMLAR and
// FORMDETAY rows a case starts from and read back what a save wrote.
struct Env : testsupport::FormsEnv {
  explicit Env(CompanyDb::Engine engine) : FormsEnv(engine) {}
  // Data-driven forms go first: their pop-up menus are top-level widgets
  // that die with them.
  ~Env() {
    // The tool window is closed before any form is deleted.
    stdforms::CloseToolForm();
    // The forms are gathered into guarded pointers before any is deleted. If deleting one form
    // also deletes another widget in the list, that pointer reads null when its turn comes, and
    // deleting a null pointer does nothing.
    QList<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<stdforms::TFStdDev *>(w))
        forms.append(w);
    for (const QPointer<QWidget> &form : forms)
      delete form.data();
    // Runs the deleteLater calls the closes and deletes above queued, before the base class tears
    // the database down.
    flush();
  }
  // Sends pending DeferredDelete events to every receiver now. This makes the effects of close and
  // deleteLater visible at once, so a QPointer or ToolForm() checked right after it already reads
  // null.
  static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // The default 333x222 is what the maximized case expects WIDTH and HEIGHT to keep.
  void formRow(int width = 333, int height = 222) {
    exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,WIDTH,HEIGHT,TASARIMAKTIF) "
                        "VALUES (%1,'Tasarım',%2,%3,1)")
             .arg(data::QuoteSql(kForm))
             .arg(width)
             .arg(height));
  }
  // The argument order matches the column list: UST is the top, SOL the left, YUKSEKLIK the height
  // and GENISLIK the width. For example, QRect(30, 30, 100, 20) stores UST 30, SOL 30, YUKSEKLIK
  // 20 and GENISLIK 100. PARENT is always Panel3.
  void storedRow(const QString &name, const QString &className, QRect g) {
    exec(QStringLiteral("INSERT INTO FORMDETAY (FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,"
                        "YUKSEKLIK,GENISLIK,GORUNUR) VALUES (%1,%2,%3,'Panel3',%4,%5,%6,%7,1)")
             .arg(data::QuoteSql(kForm), data::QuoteSql(name), data::QuoteSql(className))
             .arg(g.top())
             .arg(g.left())
             .arg(g.height())
             .arg(g.width()));
  }
  // The form's rows as "OBJEADI|CLASSNAME|PARENT|left,top,wxh|GORUNUR|CAPTION", by name.
  QStringList rows() {
    // The rows helper is the value each store case compares against.
    QStringList out;
    // An older table without CAPTION lists an empty caption.
    QSqlRecord table = fsdm->DB->database().record(QStringLiteral("FORMDETAY"));
    // If the upper-case lookup finds no fields, the lower-case name is tried.
    if (table.isEmpty()) // PostgreSQL folds the name
      table = fsdm->DB->database().record(QStringLiteral("formdetay"));
    // With no CAPTION column, a literal '' is selected in its place, so every row still has six
    // fields.
    const bool hasCaption = table.indexOf(QStringLiteral("CAPTION")) >= 0;
    // SOL and UST come before GENISLIK and YUKSEKLIK, so the geometry prints as left,top,wxh. For
    // example, EAdi moved right twice and made one pixel taller prints "12,10,120x23".
    QSqlQuery q = fsdm->DB->exec(
        QStringLiteral("SELECT OBJEADI,CLASSNAME,PARENT,SOL,UST,GENISLIK,YUKSEKLIK,GORUNUR,"
                       "%1 FROM FORMDETAY WHERE FORMADI=%2")
            .arg(hasCaption ? QStringLiteral("CAPTION") : QStringLiteral("''"),
                 data::QuoteSql(kForm)));
    // The five numeric columns go through toInt, so a NULL prints as 0. The caption goes through
    // toString, so a NULL caption prints as empty.
    while (q.next())
      out.append(QStringLiteral("%1|%2|%3|%4,%5,%6x%7|%8|%9")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                     .arg(q.value(3).toInt())
                     .arg(q.value(4).toInt())
                     .arg(q.value(5).toInt())
                     .arg(q.value(6).toInt())
                     .arg(q.value(7).toInt())
                     .arg(q.value(8).toString()));
    // The sort ignores case, so the order does not depend on what order the database returns the
    // rows in. In a plain compare 'c' sorts after 'P', which would put "PnlKutu" before
    // "cxLabel1". Here "cxLabel1" comes first.
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Within a case the list is compared as a whole, so any extra or missing row fails the
    // comparison.
    return out;
  }
  // Returns a NULL QVariant when the column is NULL. The isNull checks below rely on this to tell
  // that a save left a column untouched.
  QVariant formValue(const char *column) {
    return value(QStringLiteral("SELECT %1 FROM FORMLAR WHERE FORMADI=%2")
                     .arg(QLatin1String(column), data::QuoteSql(kForm)));
  }
  // The form's row with a stored label cxLabel1 and a script that names
  // it; the script's text.
  QString labelAndScriptNamingIt() {
    // The FORMLAR row must exist before the UPDATE below, which has no WHERE clause and so sets
    // FSCRIPT on every row. Here that is just this form's row.
    formRow();
    // A stored row that the form builds when shown, so the label exists without any placing.
    storedRow(QStringLiteral("cxLabel1"), QStringLiteral("TcxLabel"), QRect(20, 30, 60, 17));
    // The routine assigns to cxLabel1. Deleting the label therefore makes the script fail with an
    // undeclared identifier, which is how the later cases block a save.
    const QString script =
        QStringLiteral("procedure Yaz; begin cxLabel1.Caption := 'x'; end; begin end.");
    // data::QuoteSql supplies the quotes around the script.
    exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=") + data::QuoteSql(script));
    return script;
  }
  // The table refuses rows of that control name.
  void refuse(const QString &name) {
    // The refusal is built differently per engine. PostgreSQL gets a CHECK constraint. Otherwise a
    // BEFORE INSERT trigger aborts any insert with that OBJEADI, so an update-then-insert or
    // delete-then-insert store of that control fails.
    if (currentEngine() == CompanyDb::Engine::PostgreSQL) {
      exec(QStringLiteral("ALTER TABLE FORMDETAY ADD CONSTRAINT CK_RED CHECK (OBJEADI <> '%1')")
               .arg(name));
      // The PostgreSQL branch stops here and leaves the trigger below to the other engine.
      return;
    }
    // A plain QSqlQuery is used so a failed CREATE TRIGGER shows the driver's error text through
    // QVERIFY2. That macro returns from refuse and marks the case failed.
    QSqlQuery q(fsdm->DB->database());
    QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER TRG_RED BEFORE INSERT ON FORMDETAY WHEN "
                                   "NEW.OBJEADI = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(name)),
             qPrintable(q.lastError().text()));
  }
};

// Opens the form's menu designer, gives a new item a command in its script
// editor, runs it there and leaves the designer with İptal; the command the
// item got.
QString tryMenuCommand(QWidget *form, const QString &command) {
  // Holds the command column read inside the handler, since the handler runs while
  // ShowMenuDesigner is still inside its modal call.
  QString tried;
  // The handler is armed before ShowMenuDesigner opens the designer modally. Without it, the modal
  // loop would never end.
  testsupport::whenModal([&](QWidget *w) {
    auto *d = qobject_cast<stdforms::TFMenuDesigner *>(w);
    // A failed QVERIFY here returns only from the lambda. The failure is still recorded for the
    // running test.
    QVERIFY(d);
    d->YeniMenEkle1Click();
    // The new item gets the caption "Dene" before the source step runs on it.
    d->Tree->currentItem()->setText(stdforms::TFMenuDesigner::ColCaption, QStringLiteral("Dene"));
    // A second handler is armed inside the first for the script editor dialog, which also shows
    // modally. It sets the command and runs it there, so the expected ShowMessage prompt appears.
    testsupport::whenModal([&](QWidget *e) {
      auto *editor = qobject_cast<stdforms::TFDebugForm *>(e);
      QVERIFY(editor);
      editor->setScriptText(command);
      editor->acRunExecute();
    });
    d->KaynakKodunuOlutur1Click();
    // The command is read after the editor step, so the caller can compare it with what it passed
    // in.
    tried = d->Tree->currentItem()->text(stdforms::TFMenuDesigner::ColCommand);
    // Leaves the designer without applying anything to the form's menu.
    d->BitBtn2->click();
  });
  // Returns only after the first handler has finished and the designer is gone, so tried is filled
  // by then.
  stdforms::ShowMenuDesigner(form, nullptr);
  return tried;
}

// A designed dialog: shown, in design mode, with its tool window.
struct Session {
  // A guarded pointer, so a dialog that deletes itself on close leaves form null rather than
  // dangling. Deleting null in the destructor then does nothing.
  QPointer<TFTstDizayn> form = new TFTstDizayn; // a closed dialog frees itself
  // Passing false lets a case add datasets first, or go through the password gate by the dialog's
  // own button, before design starts.
  explicit Session(bool start = true) {
    form->show();
    if (start)
      stdforms::StartDesign(form->SefroDesigner, true);
  }
  // The tool window is closed and its deferred deletes are run before the form goes, so the design
  // session ends while its form still exists.
  ~Session() {
    stdforms::CloseToolForm();
    Env::flush();
    delete form.data();
  }
  // Reads the current tool window each time rather than caching it. Cases compare it with null to
  // learn whether a close went through.
  TFToolForm *tool() const { return stdforms::ToolForm(); }
  designer::FormDesigner *designer() const { return stdforms::FormDesignerOf(form->SefroDesigner); }
  // Every mouse and key event in a session goes to this overlay, not to the controls under it.
  QWidget *overlay() const { return designer()->overlay(); }
  // Maps a point inside w into Panel3 coordinates, which the session uses as overlay positions.
  // For EAdi at 10,10 the default offset 4,4 gives 14,14. For PnlKutu with offset 20,30 it gives
  // 30,90.
  QPoint at(QWidget *w, QPoint offset = {4, 4}) const { return w->mapTo(form->Panel3, offset); }
  void click(QPoint pos, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(overlay(), Qt::LeftButton, mods, pos);
  }
  void select(QWidget *w) { click(at(w)); }
  void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(overlay(), Qt::Key(k), mods); }
  // The press, the move to the midpoint, the final move and the release make the overlay see a
  // drag. Dragging EAdi from 14,14 to 44,54 passes through 29,34 and moves it by 30,40, to 40,50.
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(overlay(), Qt::LeftButton, {}, from);
    QTest::mouseMove(overlay(), (from + to) / 2);
    QTest::mouseMove(overlay(), to);
    QTest::mouseRelease(overlay(), Qt::LeftButton, {}, to);
  }
  // Places a control of the class through the palette's button.
  QWidget *place(const QString &className, QPoint pos) {
    // Palette buttons are named "pb" followed by the class name, as pbTMaskEdit is checked below.
    auto *button = tool()->findChild<QToolButton *>(QStringLiteral("pb") + className);
    if (!button)
      return nullptr;
    // The page holding the button is brought to the front first, so the button is shown when it is
    // clicked.
    for (int i = 0; i < tool()->pgcMain->count(); ++i)
      if (tool()->pgcMain->widget(i)->isAncestorOf(button))
        tool()->pgcMain->setCurrentIndex(i);
    QTest::mouseClick(button, Qt::LeftButton);
    // Clicking the palette button arms the class. The overlay click then drops a control of that
    // class at pos.
    click(pos);
    return designer()->currentControl();
  }
  void save() { QTest::mouseClick(tool()->sbtSave, Qt::LeftButton); }
};

// A row of the store table. The before step runs ahead of the Session, so stored rows apply when
// the form opens. The act step runs during design and is followed by a save. The rows field is the
// expected list from Env::rows, and the check step, when set, runs last.
struct StoreCase {
  const char *name;
  std::function<void(Env &)> before;
  std::function<void(Env &, Session &)> act;
  QStringList rows;
  std::function<void(Env &, Session &)> check;
};

// A function-local static, built on first use, so store_data and store index the same list.
const QList<StoreCase> &storeCases() {
  static const QList<StoreCase> cases = {
      {"moved twice and sized once gives one row",
       [](Env &e) { e.formRow(); },
       [](Env &, Session &s) {
         s.select(s.form->EAdi);
         // Two Right presses move the left edge from 10 to 12. Shift+Down then grows the height
         // from 22 to 23, and the result is one row: "12,10,120x23".
         s.key(Qt::Key_Right);
         s.key(Qt::Key_Right);
         s.key(Qt::Key_Down, Qt::ShiftModifier);
       },
       {"EAdi|QLineEdit|Panel3|12,10,120x23|1|"},
       [](Env &, Session &s) { QVERIFY(s.tool()->changedControls().isEmpty()); }},
      {"deleted gives its row removed",
       [](Env &e) {
         e.formRow();
         // This row's geometry differs from the constructor's 10,10,120x22, which shows that
         // stored rows are applied when the form is shown.
         e.storedRow("EAdi", "QLineEdit", QRect(30, 30, 100, 20));
         e.storedRow("BtnTamam", "TBitBtn", QRect(220, 10, 75, 25));
       },
       [](Env &, Session &s) {
         QCOMPARE(s.form->EAdi->geometry(), QRect(30, 30, 100, 20)); // as stored
         s.select(s.form->EAdi);
         // Deleting a stored control removes its row on save. BtnTamam's row, which was not
         // touched, stays as stored.
         s.key(Qt::Key_Delete);
         QVERIFY(!vcl::FindComponent(s.form, "EAdi"));
       },
       {"BtnTamam|TBitBtn|Panel3|220,10,75x25|1|"},
       nullptr},
      {"added then deleted gives no row",
       [](Env &e) { e.formRow(); },
       [](Env &, Session &s) {
         // A placed label is auto-numbered from 1. Deleting it before a save leaves no row and no
         // pending change.
         QWidget *made = s.place("TcxLabel", QPoint(300, 200));
         QVERIFY(made);
         QCOMPARE(made->objectName(), QStringLiteral("cxLabel1"));
         s.key(Qt::Key_Delete);
         QVERIFY(s.tool()->changedControls().isEmpty());
       },
       {},
       nullptr},
      {"a cut, then save, removes the row",
       [](Env &e) {
         e.formRow();
         e.storedRow("BtnTamam", "TBitBtn", QRect(220, 10, 75, 25));
       },
       [](Env &, Session &s) {
         s.select(s.form->BtnTamam);
         // Shift+Delete cuts: the control goes, its name is queued for removal in quoted form, and
         // the clipboard carries the designer's own format.
         s.key(Qt::Key_Delete, Qt::ShiftModifier);
         QVERIFY(!vcl::FindComponent(s.form, "BtnTamam"));
         QCOMPARE(s.tool()->RemovedNames, QStringLiteral("'BtnTamam'"));
         QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(
             designer::FormDesigner::clipboardFormat()));
       },
       {},
       nullptr},
      {"a panel with a new label gives two rows with PARENT",
       [](Env &e) { e.formRow(); },
       [](Env &, Session &s) {
         s.select(s.form->PnlKutu);
         // One Right press moves the panel to left 11, which puts it in the changed list.
         s.key(Qt::Key_Right);
         // The label is dropped inside the panel at panel point 20,30, so its row has PARENT
         // PnlKutu and coordinates relative to the panel. A new label stores its caption,
         // cxLabel1, while the moved panel stores none.
         QWidget *label = s.place("TcxLabel", s.at(s.form->PnlKutu, {20, 30}));
         QVERIFY(label);
         // A fixed size makes the label's stored 60x17 independent of its default size.
         s.designer()->resizeControl(label, QSize(60, 17));
       },
       {"cxLabel1|TcxLabel|PnlKutu|20,30,60x17|1|cxLabel1",
        "PnlKutu|TPanel|Panel3|11,60,200x100|1|"},
       nullptr},
      {"a moved button stores no caption",
       [](Env &e) { e.formRow(); },
       [](Env &, Session &s) {
         // Even with button text set, the expected row has an empty CAPTION field.
         s.form->BtnTamam->setText(QStringLiteral("Tamam"));
         s.select(s.form->BtnTamam);
         s.key(Qt::Key_Right);
       },
       {"BtnTamam|TBitBtn|Panel3|221,10,75x25|1|"},
       nullptr},
      {"without a CAPTION column a moved button is still stored",
       [](Env &e) {
         e.formRow();
         // With the column gone, the store still writes the row, and Env::rows falls back to
         // printing an empty caption.
         e.exec(QStringLiteral("ALTER TABLE FORMDETAY DROP COLUMN CAPTION"));
       },
       [](Env &, Session &s) {
         s.select(s.form->BtnTamam);
         s.key(Qt::Key_Right);
       },
       {"BtnTamam|TBitBtn|Panel3|221,10,75x25|1|"},
       nullptr},
      {"maximized gives WSTATE 2 with WIDTH and HEIGHT kept",
       [](Env &e) { e.formRow(); },
       [](Env &, Session &s) {
         // A maximized window stores WSTATE 2 and leaves WIDTH and HEIGHT at the 333 and 222
         // written by formRow.
         s.form->showMaximized();
         s.select(s.form->EAdi);
         s.key(Qt::Key_Right);
       },
       {"EAdi|QLineEdit|Panel3|11,10,120x22|1|"},
       [](Env &e, Session &) {
         QCOMPARE(e.formValue("WSTATE").toInt(), 2);
         QCOMPARE(e.formValue("WIDTH").toInt(), 333);
         QCOMPARE(e.formValue("HEIGHT").toInt(), 222);
       }},
      {"a normal window gives WSTATE 1 with its size",
       [](Env &e) { e.formRow(); },
       [](Env &, Session &s) {
         // A normal window stores WSTATE 1 together with its own size of 410 by 310.
         s.form->resize(410, 310);
         s.select(s.form->EAdi);
         s.key(Qt::Key_Right);
       },
       {"EAdi|QLineEdit|Panel3|11,10,120x22|1|"},
       [](Env &e, Session &) {
         QCOMPARE(e.formValue("WSTATE").toInt(), 1);
         QCOMPARE(e.formValue("WIDTH").toInt(), 410);
         QCOMPARE(e.formValue("HEIGHT").toInt(), 310);
       }},
      {"no FORMLAR row stores the controls only",
       nullptr,
       [](Env &, Session &s) {
         s.select(s.form->EAdi);
         s.key(Qt::Key_Right);
       },
       {"EAdi|QLineEdit|Panel3|11,10,120x22|1|"},
       [](Env &e, Session &) {
         QVERIFY(!e.value(QStringLiteral("SELECT COUNT(*) FROM FORMLAR")).toInt());
       }},
      {"a refused row leaves the list unemptied",
       [](Env &e) {
         e.formRow();
         // BtnTamam's row is refused. The one message that follows is answered with OK.
         e.refuse(QStringLiteral("BtnTamam"));
         e.prompts.expectMessage(vcl::mrOk);
       },
       [](Env &, Session &s) {
         s.select(s.form->EAdi);
         s.key(Qt::Key_Right);
         s.select(s.form->BtnTamam);
         s.key(Qt::Key_Right);
         // A script is also pending, so the check can show that it was not stored either.
         s.tool()->editor()->setScriptText(QStringLiteral("begin end."));
       },
       {"EAdi|QLineEdit|Panel3|11,10,120x22|1|"},
       [](Env &e, Session &s) {
         // EAdi's row is stored, yet both controls stay in the changed list. FSCRIPT and WSTATE
         // remain NULL because the form-level columns were not written after the refused row.
         QCOMPARE(s.tool()->changedControls(), (QList<QWidget *>{s.form->EAdi, s.form->BtnTamam}));
         QVERIFY(e.formValue("FSCRIPT").isNull());
         QVERIFY(e.formValue("WSTATE").isNull());
       }},
  };
  return cases;
}

} // namespace

class TestDesignMode : public QObject {
  Q_OBJECT
private slots:
  // Each engine row makes every test run once per engine.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  // The design classes are registered once for the whole run, before any Session starts design.
  void initTestCase() {
    stdforms::RegisterDesignMode();
    stdforms::RegisterStdDevForm();
    stdforms::RegisterMenuDesigner();
    data::TKorvaneDesigner::RegisterDesignClasses();
  }

  void toolWindowAndButtons() {
    Env env(currentEngine());
    QVERIFY(env.open());
    Session s;
    TFToolForm *tool = s.tool();
    QVERIFY(tool && tool->isVisible());
    QCOMPARE(tool->windowTitle(), QStringLiteral("Sefro Form Designer"));
    QCOMPARE(tool->size(), QSize(570, 57));
    QVERIFY(tool->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(tool->sbtTabOrder->toolTip(), QStringLiteral("Tab order"));
    QVERIFY(s.form->SefroDesigner->IsDesigning());
    QCOMPARE(s.designer()->root(), s.form->Panel3);
    QStringList pages;
    for (int i = 0; i < tool->pgcMain->count(); ++i)
      pages.append(tool->pgcMain->tabText(i));
    QCOMPARE(pages, (QStringList{"Standard", "Advanced", "DB Controls"}));
    auto *mask = tool->findChild<QToolButton *>(QStringLiteral("pbTMaskEdit"));
    QVERIFY(mask);
    QCOMPARE(mask->toolTip(), QStringLiteral("MaskEdit"));
    // The MaskEdit button is the fourth on its page. With 28-pixel buttons and a left offset of 4,
    // its x is 3 * 28 + 4 = 88.
    QCOMPARE(mask->geometry(), QRect(3 * 28 + 4, 0, 28, 28));

    // These seven buttons act on the current control, so they are enabled only while one is
    // selected.
    const QList<QToolButton *> followers = {tool->sbtAlignToGrid, tool->sbtLock,   tool->sbtCut,
                                            tool->sbtCopy,        tool->sbtDelete, tool->sbtAlign,
                                            tool->sbtSize};
    auto enabled = [&] {
      int n = 0;
      for (QToolButton *b : followers)
        n += b->isEnabled();
      return n;
    };
    QCOMPARE(enabled(), 0);
    // Paste and save stay enabled with no selection.
    QVERIFY(tool->sbtPaste->isEnabled() && tool->sbtSave->isEnabled());
    s.select(s.form->BtnTamam);
    QCOMPARE(enabled(), 7);
    // The point 400,5 lies on Panel3 to the right of every control, since BtnTamam ends at x 295.
    // Clicking there clears the selection, and all seven buttons turn off.
    s.click(QPoint(400, 5));
    QCOMPARE(enabled(), 0);

    // The four keys: Ctrl+Ins copies, Shift+Ins pastes, Shift+Del cuts, Del deletes.
    s.select(s.form->BtnTamam);
    // Copy and paste produce a second button auto-named BitBtn1. It becomes current and is the
    // only changed control.
    s.key(Qt::Key_Insert, Qt::ControlModifier);
    s.key(Qt::Key_Insert, Qt::ShiftModifier);
    auto *copy = vcl::FindComponentAs<QWidget>(s.form, QStringLiteral("BitBtn1"));
    QVERIFY(copy);
    QCOMPARE(s.designer()->currentControl(), copy);
    QCOMPARE(tool->changedControls(), QList<QWidget *>{copy});
    s.key(Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!vcl::FindComponent(s.form, QStringLiteral("BitBtn1")));
    // Keys typed on the tool window reach the design.
    s.select(s.form->EAdi);
    // The key is sent to the tool window, not the overlay, and still deletes the current control.
    QTest::keyClick(tool, Qt::Key_Delete);
    QVERIFY(!vcl::FindComponent(s.form, QStringLiteral("EAdi")));
    // RemovedNames collects every removed name as a comma-separated quoted list, in removal order.
    QCOMPARE(tool->RemovedNames, QStringLiteral("'BitBtn1','EAdi'"));
    QVERIFY(tool->changedControls().isEmpty());
    QCOMPARE(enabled(), 0);

    // Lock and align from the tool bar.
    s.select(s.form->PnlKutu);
    // Moved off alignment to 13,61, the panel is brought to 16,64 by sbtAlign.
    s.form->PnlKutu->move(13, 61);
    QTest::mouseClick(tool->sbtAlign, Qt::LeftButton);
    QCOMPARE(s.form->PnlKutu->pos(), QPoint(16, 64));
    QTest::mouseClick(tool->sbtLock, Qt::LeftButton);
    QVERIFY(s.designer()->isLocked(s.form->PnlKutu));
    s.form->PnlKutu->move(13, 61);
    // A locked control is not moved by the palette's align, so it stays at 13,61.
    QTest::mouseClick(tool->sbtAlignPalette, Qt::LeftButton);
    QCOMPARE(s.form->PnlKutu->pos(), QPoint(13, 61));
    tool->eveLock(); // from elsewhere: toggles the button first
    QVERIFY(!tool->sbtLock->isChecked());
    QVERIFY(!s.designer()->isLocked(s.form->PnlKutu));

    // A second start only raises the window.
    stdforms::StartDesign(s.form->SefroDesigner, true);
    // The same tool window object is returned after a second StartDesign.
    QCOMPARE(s.tool(), tool);
  }

  void store_data() {
    QTest::addColumn<int>("index");
    // The case names become the row tags, and the index selects the case.
    for (int i = 0; i < storeCases().size(); ++i)
      QTest::newRow(storeCases().at(i).name) << i;
  }
  void store() {
    QFETCH(int, index);
    const StoreCase &c = storeCases().at(index);
    // env is declared before s, so s is destroyed first. The tool window and form therefore go
    // before Env's cleanup runs.
    Env env(currentEngine());
    QVERIFY(env.open());
    if (c.before)
      c.before(env);
    Session s;
    c.act(env, s);
    s.save();
    // Confirms that every prompt the case's before step queued was shown, and no other.
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.rows(), c.rows);
    if (c.check)
      c.check(env, s);
  }

  void dataBoundEditorsAreStored() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow();
    // The session starts without design, so tKart and dsKart exist before StartDesign and dsYeni
    // is made only after it.
    Session s(false);
    auto *kart = new db::Dataset(s.form);
    kart->setObjectName(QStringLiteral("tKart"));
    // These field settings are what the stored row carries: TStringField, 30 and Adı in ALANTIPI,
    // ALANUZUNLUK and ALANETIKETI.
    kart->addField(QStringLiteral("ADI"), db::FieldType::String, 30)
        ->setDisplayLabel(QStringLiteral("Adı"));
    auto *dsKart = new db::DataSource(kart, s.form);
    dsKart->setObjectName(QStringLiteral("dsKart"));
    stdforms::StartDesign(s.form->SefroDesigner, true);
    // A source made during the session, as the new data source dialog does.
    auto *dsYeni = new db::DataSource(new db::Dataset(s.form), s.form);
    dsYeni->setObjectName(QStringLiteral("dsYeni"));

    auto *bound = qobject_cast<grid::TcxDBTextEdit *>(s.place("TcxDBTextEdit", QPoint(10, 200)));
    QVERIFY(bound);
    bound->dataBinding()->setDataSource(dsKart);
    bound->dataBinding()->setDataField(QStringLiteral("ADI"));
    auto *fresh = qobject_cast<grid::TcxDBTextEdit *>(s.place("TcxDBTextEdit", QPoint(150, 200)));
    fresh->dataBinding()->setDataSource(dsYeni);
    fresh->dataBinding()->setDataField(QStringLiteral("X"));
    auto *combo = qobject_cast<grid::TcxDBComboBox *>(s.place("TcxDBComboBox", QPoint(300, 200)));
    QVERIFY(combo);
    combo->properties()->setItems({QStringLiteral("a"), QStringLiteral("b")});
    // The message names the editor bound to the data source made during the session. Its row keeps
    // TABLOADI dsYeni and ALANADI X but has no type, length or label.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("cxDBTextEdit2 (dsYeni)"));
    s.save();
    QVERIFY(env.prompts.verifyDone());
    QSqlQuery q = env.fsdm->DB->exec(
        QStringLiteral("SELECT OBJEADI,TABLOADI,ALANADI,ALANTIPI,ALANUZUNLUK,ALANETIKETI,"
                       "SECIMLISTESI FROM FORMDETAY WHERE FORMADI=%1")
            .arg(data::QuoteSql(kForm)));
    QStringList stored;
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < 7; ++i)
        values.append(q.isNull(i) ? QString() : q.value(i).toString());
      stored.append(values.join(QLatin1Char('|')));
    }
    std::sort(stored.begin(), stored.end());
    QCOMPARE(stored, (QStringList{"cxDBComboBox1||||||a\r\nb",
                                  "cxDBTextEdit1|dsKart|ADI|TStringField|30|Adı|",
                                  "cxDBTextEdit2|dsYeni|X||||"}));
  }

  void closeQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("rows");
    // Only yes writes EAdi's moved row. Cancel keeps both the tool window and design mode.
    QTest::newRow("yes saves and closes") << int(vcl::mrYes) << true << 1;
    QTest::newRow("no closes") << int(vcl::mrNo) << true << 0;
    QTest::newRow("cancel stays") << int(vcl::mrCancel) << false << 0;
  }
  void closeQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, rows);
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow();
    Session s;
    s.select(s.form->EAdi);
    s.key(Qt::Key_Right);
    env.prompts.expectMessage(answer, QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?"));
    // Closing the tool window with a pending control change asks the question queued above.
    s.tool()->close();
    Env::flush();
    QVERIFY(env.prompts.verifyDone());
    // The tool window is null exactly when the answer let the close go through, and design mode
    // ends in the same cases.
    QCOMPARE(!s.tool(), closed);
    QCOMPARE(s.form->SefroDesigner->IsDesigning(), !closed);
    QCOMPARE(env.rows().size(), rows);
  }

  void closingEndsDesignMode() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow();
    Session s;
    // Script edits alone ask nothing; the text stays the form's script.
    const QString text = QStringLiteral("procedure P;\nbegin\nend;\n\nbegin\nend.");
    // Only the script changed. The close below asks nothing, and FSCRIPT stays NULL.
    s.tool()->editor()->setScriptText(text);
    QPointer<stdforms::TFDebugForm> editor = s.tool()->editor();
    s.tool()->close();
    Env::flush();
    QVERIFY(!s.tool());
    // The editor window goes away with the tool window.
    QVERIFY(!editor);
    QVERIFY(!s.designer()->active());
    // The engine keeps the edited source and its routine P after design ends.
    QCOMPARE(s.form->SefroDesigner->Scripter()->source(), text);
    QVERIFY(s.form->SefroDesigner->Scripter()->hasRoutine(QStringLiteral("P")));
    QVERIFY(env.formValue("FSCRIPT").isNull());
    // The overlay is looked up by its object name under Panel3 and must be gone.
    QVERIFY(!s.form->Panel3->findChild<QWidget *>(QStringLiteral("qt_designoverlay")));

    // Closing the designed form asks the tool window's question first.
    stdforms::StartDesign(s.form->SefroDesigner, true);
    s.select(s.form->EAdi);
    s.key(Qt::Key_Right);
    // Closing the form itself with a pending change asks the same question. Cancel keeps the form
    // shown and the session open.
    env.prompts.expectMessage(vcl::mrCancel, QStringLiteral("Değişiklikleri kaydetmek"));
    s.form->close();
    QVERIFY(s.form->isVisible());
    QVERIFY(s.tool());
    env.prompts.expectMessage(vcl::mrNo, QStringLiteral("Değişiklikleri kaydetmek"));
    s.form->close();
    Env::flush();
    // After No, the form is either deleted or hidden. Both count as closed.
    QVERIFY(!s.form || !s.form->isVisible());
    QVERIFY(!s.tool());
    QVERIFY(env.prompts.verifyDone());
  }

  void brokenScriptIsNotStored() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow();
    // SCRIPTEVENTS holds one binding of control, event and routine, so one binding is loaded.
    env.exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT='procedure Eski; begin end; begin end.',"
                            "SCRIPTEVENTS='BtnTamam,OnClick,Eski'"));
    Session s;
    QCOMPARE(s.form->SefroDesigner->Scripter()->bindings().size(), 1);
    s.select(s.form->EAdi);
    s.key(Qt::Key_Right);
    s.tool()->editor()->setScriptText(QStringLiteral("procedure Yeni; begin"));
    // A script that does not compile shows this message. The control rows and WSTATE are still
    // stored, while FSCRIPT and SCRIPTEVENTS keep their old values.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Error at line"));
    s.save();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.rows().size(), 1);
    QCOMPARE(env.formValue("FSCRIPT").toString(),
             QStringLiteral("procedure Eski; begin end; begin end."));
    QCOMPARE(env.formValue("SCRIPTEVENTS").toString(), QStringLiteral("BtnTamam,OnClick,Eski"));
    QCOMPARE(env.formValue("WSTATE").toInt(), 1);
  }

  void deletedControlTheScriptNames() {
    Env env(currentEngine());
    QVERIFY(env.open());
    const QString script = env.labelAndScriptNamingIt();
    Session s;
    auto *label = vcl::FindComponentAs<QWidget>(s.form, QStringLiteral("cxLabel1"));
    QVERIFY(label);
    s.select(label);
    // The label is deleted through the tool bar button rather than the key.
    QTest::mouseClick(s.tool()->sbtDelete, Qt::LeftButton);
    QVERIFY(!vcl::FindComponentAs<QWidget>(s.form, QStringLiteral("cxLabel1")));
    // Neither the deletion nor the script is stored, and the message says why.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Undeclared identifier: 'cxLabel1'"));
    s.save();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.rows().size(), 1);
    QCOMPARE(env.formValue("FSCRIPT").toString(), script);
    // With the script changed to match, both are.
    const QString changed = QStringLiteral("procedure Yaz; begin end; begin end.");
    s.tool()->editor()->setScriptText(changed);
    // With no prompt queued, this save must ask nothing. It removes the label row and stores the
    // new script.
    s.save();
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(env.rows().isEmpty());
    QCOMPARE(env.formValue("FSCRIPT").toString(), changed);
  }

  // Yes to the close question with a save that does not complete: the
  // window stays in design mode and the next close can still save or drop.
  void refusedSaveOnCloseKeepsTheSession_data() {
    QTest::addColumn<bool>("deleteNamed");
    QTest::addColumn<QString>("message");
    QTest::newRow("deleted control the script names")
        << true << QStringLiteral("Undeclared identifier: 'cxLabel1'");
    QTest::newRow("script that does not compile") << false << QStringLiteral("Error at line");
  }
  void refusedSaveOnCloseKeepsTheSession() {
    QFETCH(bool, deleteNamed);
    QFETCH(QString, message);
    Env env(currentEngine());
    QVERIFY(env.open());
    const QString script = env.labelAndScriptNamingIt();
    Session s;
    // Dragging EAdi by 30,40 gives a pending change at 40,50.
    s.drag(s.at(s.form->EAdi), s.at(s.form->EAdi, {34, 44}));
    if (deleteNamed) {
      s.select(vcl::FindComponentAs<QWidget>(s.form, QStringLiteral("cxLabel1")));
      QTest::mouseClick(s.tool()->sbtDelete, Qt::LeftButton);
    } else {
      s.tool()->editor()->setScriptText(QStringLiteral("procedure Yeni; begin"));
    }
    env.prompts.expectMessage(vcl::mrYes, QStringLiteral("Değişiklikleri kaydetmek"));
    // Two prompts are queued in order: yes to the close question, then OK to the save's error.
    env.prompts.expectMessage(vcl::mrOk, message);
    s.tool()->close();
    Env::flush();
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(s.tool() && s.tool()->isVisible());
    QVERIFY(s.form->SefroDesigner->IsDesigning());
    QCOMPARE(env.formValue("FSCRIPT").toString(), script);
    // The editor text equals the stored script only in the deletion case, because only the other
    // case edited it.
    QCOMPARE(s.tool()->editor()->scriptText() == script, deleteNamed);
    if (deleteNamed) {
      // Nothing stored: the deleted row is there, the moved edit is not.
      QCOMPARE(env.rows().size(), 1);
      QCOMPARE(s.tool()->RemovedNames, QStringLiteral("'cxLabel1'"));
      // EAdi is still listed as changed, so the next save can write it.
      QCOMPARE(s.tool()->changedControls().size(), 1);
      // Mended, the next close saves both.
      s.tool()->editor()->setScriptText(QStringLiteral("procedure Yaz; begin end; begin end."));
      env.prompts.expectMessage(vcl::mrYes, QStringLiteral("Değişiklikleri kaydetmek"));
      s.tool()->close();
      Env::flush();
      QVERIFY(env.prompts.verifyDone());
      QVERIFY(!s.tool());
      // The second close stores both changes: the label row is removed and EAdi's row is at 40,50.
      QCOMPARE(env.rows(), QStringList{QStringLiteral("EAdi|QLineEdit|Panel3|40,50,120x22|1|")});
    }
  }

  // A command tried in the menu designer's script editor leaves the form
  // alone: an open design session with its changes, and the form's event
  // routines.
  void menuCommandLeavesTheFormAlone() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow();
    // Doubled quotes put single quotes inside the SQL literal. The routine appends "!" to the
    // caption on each click of BtnTamam.
    env.exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT='procedure BtnTamamClick(Sender: "
                            "TObject); begin Caption := Caption + ''!''; end; begin end.',"
                            "SCRIPTEVENTS='BtnTamam,OnClick,BtnTamamClick'"));
    const QString command = QStringLiteral("ShowMessage('denendi');");
    Session s;
    // A known title makes each run of the click routine show as one more "!".
    s.form->setWindowTitle(QStringLiteral("T"));
    s.drag(s.at(s.form->EAdi), s.at(s.form->EAdi, {34, 44}));
    QPointer<TFToolForm> tool = s.tool();
    // The ShowMessage run in the menu designer's editor shows this prompt.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("denendi"));
    QCOMPARE(tryMenuCommand(s.form, command), command);
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(tool && tool->isVisible());
    QVERIFY(s.form->SefroDesigner->IsDesigning());
    // The moved EAdi is still pending, so the menu designer's run did not reset the session.
    QCOMPARE(tool->changedControls().size(), 1);
    env.prompts.expectMessage(vcl::mrNo, QStringLiteral("Değişiklikleri kaydetmek"));
    tool->close();
    Env::flush();
    QVERIFY(env.prompts.verifyDone());
    // After design ends, the click still runs BtnTamamClick and gives "T!".
    QTest::mouseClick(s.form->BtnTamam, Qt::LeftButton);
    QCOMPARE(s.form->windowTitle(), QStringLiteral("T!"));
    // Out of design mode too, the buttons keep their routines.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("denendi"));
    QCOMPARE(tryMenuCommand(s.form, command), command);
    QVERIFY(env.prompts.verifyDone());
    QTest::mouseClick(s.form->BtnTamam, Qt::LeftButton);
    // A second run outside design mode leaves the binding in place, so the title gains another
    // "!".
    QCOMPARE(s.form->windowTitle(), QStringLiteral("T!!"));
  }

  void saveThenReopen() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow();
    {
      Session s;
      s.drag(s.at(s.form->EAdi), s.at(s.form->EAdi, {34, 44}));
      QCOMPARE(s.form->EAdi->pos(), QPoint(40, 50));
      // The label is dropped at 8,8 inside PnlKutu, so the stored row has PARENT PnlKutu.
      QWidget *label = s.place("TcxLabel", s.at(s.form->PnlKutu, {8, 8}));
      QVERIFY(label);
      stdforms::TFDebugForm *editor = s.tool()->editor();
      editor->setScriptText(QStringLiteral("procedure BtnTamamClick(Sender: TObject);\nbegin\n  "
                                           "Caption := 'tıklandı';\nend;\n\nprocedure Degisti;\n"
                                           "begin\nend;\n\nbegin\n  EAdi.OnChange := @Degisti;\n"
                                           "end."));
      QVERIFY(editor->compileScript());
      script::ScriptEngine *scripter = s.form->SefroDesigner->Scripter();
      scripter->bindEvent(s.form->BtnTamam, QStringLiteral("OnClick"),
                          QStringLiteral("BtnTamamClick"));
      // Running the main block makes the OnChange assignment, a second binding.
      scripter->execute(); // a binding the running script makes
      QCOMPARE(scripter->bindings().size(), 2);
      // Only the binding made by bindEvent is listed. That one line is what SCRIPTEVENTS gets.
      QCOMPARE(s.tool()->ScriptEventLines(), QStringLiteral("BtnTamam,OnClick,BtnTamamClick"));
      s.save();
      s.tool()->close(); // saved: no question
      Env::flush();
      QVERIFY(!s.tool());
      QVERIFY(env.prompts.verifyDone());
      s.form->close();
    }
    QCOMPARE(env.formValue("SCRIPTEVENTS").toString(),
             QStringLiteral("BtnTamam,OnClick,BtnTamamClick"));
    // A fresh instance shows the stored layout and script: EAdi at 40,50, the label in the panel
    // with its caption, and the click routine setting the title.
    TFTstDizayn form;
    form.show();
    QCOMPARE(form.EAdi->geometry(), QRect(40, 50, 120, 22));
    auto *label = vcl::FindComponentAs<QWidget>(&form, QStringLiteral("cxLabel1"));
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), form.PnlKutu);
    QCOMPARE(label->pos(), QPoint(8, 8));
    QCOMPARE(label->property("Caption").toString(), QStringLiteral("cxLabel1"));
    QTest::mouseClick(form.BtnTamam, Qt::LeftButton);
    QCOMPARE(form.windowTitle(), QStringLiteral("tıklandı"));
  }

  void passwordGates() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.formRow();
    // The system password is "123". Each design button prompts for a password and compares the
    // answer to it.
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, QStringLiteral("123"));
    Session s(false);
    // A wrong password shows this message and no tool window opens. The chained calls queue the
    // prompts in order.
    env.prompts.expectPassword(QStringLiteral("999")).expectMessage(vcl::mrOk, "Yetkiniz Yok");
    s.form->btnStartDesign->click();
    QVERIFY(!s.tool());
    env.prompts.expectPassword(QStringLiteral("123"));
    s.form->btnStartDesign->click();
    QVERIFY(s.tool());
    QVERIFY(env.prompts.verifyDone());
    stdforms::CloseToolForm();
    Env::flush();

    // The data-driven form asks too, and designs its record page.
    env.exec(QStringLiteral("CREATE TABLE TSTDIZ ([KARTID] [int] NOT NULL, [ADI] [nvarchar] (30) "
                            "NULL, CONSTRAINT [PK_TSTDIZ] PRIMARY KEY ([KARTID]))"));
    // TASARIMAKTIF and KAYITSAYFASIAKTIF are set to 1 for this form, which the AFormDizayn action
    // runs against below.
    env.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,ETABLENAME,EORDER,"
                            "TASARIMAKTIF,KAYITSAYFASIAKTIF) VALUES ('FTstDiz','Diz','Diz',"
                            "'TSTDIZ','KARTID',1,1)"));
    data::OpenDataDrivenForm(QStringLiteral("FTstDiz"), 0, false);
    auto *form = qobject_cast<stdforms::TFStdDev *>(data::FindOpenForm(QStringLiteral("FTstDiz")));
    QVERIFY(form);
    env.prompts.expectPassword(QStringLiteral("999")).expectMessage(vcl::mrOk, "Yetkiniz Yok");
    form->action(QStringLiteral("AFormDizayn"))->execute();
    QVERIFY(!stdforms::ToolForm());
    env.prompts.expectPassword(QStringLiteral("123"));
    form->action(QStringLiteral("AFormDizayn"))->execute();
    QVERIFY(stdforms::ToolForm());
    // Design starts with TSR as the current page and uses Panel3 as the designer's root.
    QCOMPARE(form->PC->currentWidget(), form->TSR.data());
    QCOMPARE(stdforms::FormDesignerOf(form->SefroDesigner)->root(), form->Panel3);
    QVERIFY(env.prompts.verifyDone());
    stdforms::CloseToolForm();
    // Any form still open here is deleted by Env's destructor.
    form->close();
    Env::flush();
  }
};

// Builds main for a QApplication and runs every slot of the class, once per engine row.
QTEST_MAIN(TestDesignMode)
#include "tst_designmode.moc"
