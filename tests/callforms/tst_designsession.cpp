// A design session on the settings table "Konfigürasyon Tablosu" as the
// program opens it, on both engines: signed in, the form opened from its
// menu item, design mode and the menu designer started from the form's
// "Araçlar" menu, every prompt answered through the prompt service. The
// form carries a design stored earlier: a label and a button on its design
// root, and a script that names the label and whose routine the button's
// click runs. A refused save on close keeps the session; a command tried in
// the menu designer's editor leaves the buttons' routines and an open
// session alone; the script editor opens Windows-1254 files; only labels
// store a caption; a top menu item moved into another keeps its kind.

#include "StdForms/design/debugform.h"
#include "StdForms/design/designmode.h"
#include "StdForms/design/menudesigner.h"
#include "StdForms/design/toolform.h"
#include "StdForms/stddev.h"
#include "data/base/sqltext.h"
#include "data/services/korvanedesigner.h"
#include "platform/designer/formdesigner.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

using calllisttest::CallProgram;
using stdforms::TFToolForm;

namespace {

const QString kScript =
    QStringLiteral("procedure BtnDeneClick(Sender: TObject); begin ShowMessage('tıklandı'); end; "
                   "procedure Yaz; begin cxLabel1.Caption := 'x'; end; begin end.");

// The program started and signed in as the first user, with the settings
// table's stored design: its FORMLAR row is the one the program makes at
// the form's first opening.
void startWithStoredDesign(CallProgram &p, vcl::ScriptedResponder &prompts) {
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  journey::signInFirstUser(p.window, prompts, "gizli");
  if (QTest::currentTestFailed())
    return;
  prompts.expectPassword("", "System Password");
  QVERIFY(journey::visit(
      "FConfig", [&] { journey::press(p.window, "GenelParametreler1"); }, [](QWidget *) {}));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.count("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FConfig'"), 1);
  p.exec("INSERT INTO FORMDETAY (FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,YUKSEKLIK,GENISLIK,"
         "GORUNUR,SIRALAMA,CAPTION) VALUES ('FConfig','cxLabel1','TcxLabel','Panel3',150,20,17,"
         "60,1,0,'Etiket')");
  p.exec("INSERT INTO FORMDETAY (FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,YUKSEKLIK,GENISLIK,"
         "GORUNUR,SIRALAMA) VALUES ('FConfig','BtnDene','TBitBtn','Panel3',180,20,25,75,1,0)");
  p.exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=%1,SCRIPTEVENTS='BtnDene,OnClick,BtnDeneClick' "
                        "WHERE FORMADI='FConfig'")
             .arg(data::QuoteSql(kScript)));
}

// The form's stored rows as "OBJEADI|CLASSNAME|left,top", by name.
QStringList storedRows(CallProgram &p) {
  QStringList out;
  QSqlQuery q = p.module->DB->exec(
      "SELECT OBJEADI,CLASSNAME,SOL,UST FROM FORMDETAY WHERE FORMADI='FConfig' ORDER BY OBJEADI");
  while (q.next())
    out << QStringLiteral("%1|%2|%3,%4")
               .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString());
  return out;
}

// The settings table opened from its menu item behind the system password;
// work runs while it shows, then it is closed.
void onSettingsForm(CallProgram &p, vcl::ScriptedResponder &prompts,
                    const std::function<void(stdforms::TFStdDev *)> &work) {
  prompts.expectPassword("", "System Password");
  QVERIFY(journey::visit(
      "FConfig", [&] { journey::press(p.window, "GenelParametreler1"); },
      [&](QWidget *w) {
        auto *form = qobject_cast<stdforms::TFStdDev *>(w);
        QVERIFY(form);
        work(form);
        stdforms::CloseToolForm(); // a session a failed step left open
      }));
}

// The designed form, its design session started from "Araçlar" behind the
// system password, and the user's gestures on the designer's overlay and
// the tool window.
struct Session {
  stdforms::TFStdDev *form;
  void start(vcl::ScriptedResponder &prompts) {
    prompts.expectPassword("", "System Password");
    journey::press(form, "AFormDizayn");
  }
  TFToolForm *tool() const { return stdforms::ToolForm(); }
  bool designing() const { return form->SefroDesigner->IsDesigning(); }
  QWidget *overlay() const { return stdforms::FormDesignerOf(form->SefroDesigner)->overlay(); }
  QWidget *control(const char *name) const {
    return vcl::FindComponentAs<QWidget>(form, QString::fromLatin1(name));
  }
  QPoint at(QWidget *w) const { return w->mapTo(form->Panel3, QPoint(4, 4)); }
  void select(QWidget *w) { QTest::mouseClick(overlay(), Qt::LeftButton, {}, at(w)); }
  // A control of the class placed through its palette button at pos.
  QWidget *place(const QString &className, QPoint pos) {
    auto *button = tool()->findChild<QToolButton *>(QStringLiteral("pb") + className);
    if (!button)
      return nullptr;
    for (int i = 0; i < tool()->pgcMain->count(); ++i)
      if (tool()->pgcMain->widget(i)->isAncestorOf(button))
        tool()->pgcMain->setCurrentIndex(i);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(overlay(), Qt::LeftButton, {}, pos);
    return stdforms::FormDesignerOf(form->SefroDesigner)->currentControl();
  }
  // The script editor shown by "Load from file".
  stdforms::TFDebugForm *scriptEditor() {
    QTest::mouseClick(tool()->sbtOpen, Qt::LeftButton);
    return tool()->editor();
  }
  void close() {
    tool()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// The stored button's click shows its routine's message.
void buttonRunsItsRoutine(Session &s, vcl::ScriptedResponder &prompts) {
  auto *button = qobject_cast<QAbstractButton *>(s.control("BtnDene"));
  QVERIFY(button);
  prompts.expectMessage(vcl::mrOk, "tıklandı");
  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(prompts.verifyDone());
}

using stdforms::TFMenuDesigner;

// "Menu Olustur" (behind the system password): work runs on the menu
// designer while it shows, then it is closed.
void inMenuDesigner(stdforms::TFStdDev *form, vcl::ScriptedResponder &prompts,
                    const std::function<void(TFMenuDesigner *)> &work) {
  prompts.expectPassword("", "System Password");
  QVERIFY(journey::visit(
      "FMenuDesigner", [&] { journey::press(form, "AMenuTasarim"); },
      [&](QWidget *w) {
        auto *d = qobject_cast<TFMenuDesigner *>(w);
        QVERIFY(d);
        work(d);
      }));
  QVERIFY(prompts.verifyDone());
}

// "Yeni Menü Ekle" and the new item's caption typed in its place.
void addItem(TFMenuDesigner *d, const char *caption) {
  d->YeniMenEkle1->trigger();
  QWidget *captionEditor = d->Tree->indexWidget(d->Tree->currentIndex());
  QVERIFY2(captionEditor, "the new item opened no caption editor");
  QTest::keyClicks(captionEditor, caption);
  QTest::keyClick(captionEditor, Qt::Key_Return);
  QTRY_COMPARE(d->Tree->currentItem()->text(TFMenuDesigner::ColCaption),
               QString::fromLatin1(caption));
}

// The node of that caption.
QTreeWidgetItem *node(TFMenuDesigner *d, const char *caption) {
  const QList<QTreeWidgetItem *> found =
      d->Tree->findItems(QString::fromLatin1(caption), Qt::MatchExactly | Qt::MatchRecursive);
  return found.size() == 1 ? found.first() : nullptr;
}

// A top node moved into another, as the tree's drop moves it (the
// offscreen platform the tests run on performs no drag).
void moveInto(QTreeWidget *tree, QTreeWidgetItem *moved, QTreeWidgetItem *target) {
  QVERIFY(moved && target && !moved->parent());
  tree->takeTopLevelItem(tree->indexOfTopLevelItem(moved));
  target->addChild(moved);
}

// TDMENU's rows of the form as "CAPTION:parent's caption:TUR", by id (a
// top item's parent "-").
QStringList menuRows(CallProgram &p) {
  QStringList rows;
  QSqlQuery q = p.module->DB->exec("SELECT CAPTION,USTMENU,TUR FROM TDMENU WHERE "
                                   "FORMADI='FConfig' ORDER BY MENUID");
  while (q.next())
    rows << QStringLiteral("%1:%2:%3")
                .arg(q.value(0).toString(),
                     q.value(1).toLongLong() == 0
                         ? QStringLiteral("-")
                         : p.value("SELECT CAPTION FROM TDMENU WHERE MENUID=" +
                                   q.value(1).toString())
                               .toString(),
                     q.value(2).toString());
  return rows;
}

// A new item whose command is written and run (F9) in "Kaynak Kodunu
// Oluştur/Göster", the editor closed and the menu designer left with İptal.
void tryMenuCommand(stdforms::TFStdDev *form, vcl::ScriptedResponder &prompts) {
  inMenuDesigner(form, prompts, [&](TFMenuDesigner *d) {
    addItem(d, "Dene");
    // The tree's popup menu on the new item.
    d->PopupMenu1->popup(
        d->Tree->viewport()->mapToGlobal(d->Tree->visualItemRect(d->Tree->currentItem()).center()));
    QVERIFY(d->KaynakKodunuOlutur1->isEnabled());
    d->PopupMenu1->hide();
    prompts.expectMessage(vcl::mrOk, "denendi");
    QVERIFY(journey::visit(
        "FDebugForm", [&] { d->KaynakKodunuOlutur1->trigger(); },
        [&](QWidget *e) {
          auto *editor = qobject_cast<stdforms::TFDebugForm *>(e);
          QVERIFY(editor);
          editor->setScriptText(QStringLiteral("ShowMessage('denendi');"));
          editor->acRun->trigger(); // Run (F9)
        }));
    QCOMPARE(d->Tree->currentItem()->text(TFMenuDesigner::ColCommand),
             QStringLiteral("ShowMessage('denendi');"));
    QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
  });
}

} // namespace

#define STORED_DESIGN(p, prompts)                                                                  \
  QFETCH_GLOBAL(int, engine);                                                                      \
  CALL_PROGRAM(p, engine);                                                                         \
  vcl::ScriptedResponder prompts;                                                                  \
  startWithStoredDesign(p, prompts);                                                               \
  if (QTest::currentTestFailed())                                                                  \
  return

class TestDesignSession : public QObject {
  Q_OBJECT

private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  // Yes to the close question with a save that does not complete (the
  // label the script names deleted; a script that does not compile): the
  // tool window stays in design mode with every change, nothing is
  // stored, and once the script is mended the next close saves it all.
  void refusedSaveKeepsTheSession_data() {
    QTest::addColumn<bool>("deleteNamed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("deleted label the script names")
        << true << QStringLiteral("Undeclared identifier: 'cxLabel1'");
    QTest::newRow("script that does not compile") << false << QStringLiteral("Error at line");
  }
  void refusedSaveKeepsTheSession() {
    QFETCH(bool, deleteNamed);
    QFETCH(QString, refusal);
    STORED_DESIGN(p, prompts);
    const QStringList stored = storedRows(p);
    onSettingsForm(p, prompts, [&](stdforms::TFStdDev *form) {
      Session s{form};
      s.start(prompts);
      QVERIFY(s.tool() && s.designing());
      QWidget *placed = s.place("TcxLabel", s.at(s.control("BtnDene")) + QPoint(120, 0));
      QVERIFY(placed);
      const QString placedName = placed->objectName();
      stdforms::TFDebugForm *editor = s.scriptEditor();
      QVERIFY(editor && editor->isVisible());
      if (deleteNamed) {
        s.select(s.control("cxLabel1"));
        QTest::keyClick(s.overlay(), Qt::Key_Delete);
        QVERIFY(!s.control("cxLabel1"));
      } else {
        editor->setScriptText(QStringLiteral("procedure Yeni; begin"));
      }
      prompts.expectMessage(vcl::mrYes, "Değişiklikleri kaydetmek istiyor musunuz ?");
      prompts.expectMessage(vcl::mrOk, refusal);
      s.close();
      QVERIFY(prompts.verifyDone());
      // With SANTRAL_SCREENSHOT_DIR set, the tool window kept open and the
      // form it designs.
      if (qEnvironmentVariableIsSet("SANTRAL_SCREENSHOT_DIR")) {
        QTest::qWait(300);
        for (QWidget *w : {static_cast<QWidget *>(s.tool()), static_cast<QWidget *>(form)})
          testsupport::saveScreenshot(
              w, QStringLiteral("refused-save-%1-%2").arg(w->objectName()).arg(deleteNamed));
      }
      QVERIFY(s.tool() && s.tool()->isVisible());
      QVERIFY(s.designing());
      // A refused deletion stores nothing; a script that does not compile
      // stores the controls, not the script.
      if (deleteNamed)
        QCOMPARE(storedRows(p), stored);
      else
        QCOMPARE(storedRows(p).filter(placedName + "|TcxLabel|").size(), 1);
      QCOMPARE(p.value("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FConfig'").toString(), kScript);
      // Nothing the user did is lost.
      QVERIFY(s.control(qPrintable(placedName)));
      QCOMPARE(s.tool()->changedControls().size(), deleteNamed ? 1 : 0);
      QCOMPARE(!s.control("cxLabel1"), deleteNamed);
      QCOMPARE(editor->scriptText() == kScript, deleteNamed);
      // Mended, the next close saves (a script change alone asks nothing).
      const QString mended =
          QStringLiteral("procedure BtnDeneClick(Sender: TObject); begin ShowMessage('tamam'); "
                         "end; begin end.");
      editor->setScriptText(mended);
      if (deleteNamed)
        prompts.expectMessage(vcl::mrYes, "Değişiklikleri kaydetmek istiyor musunuz ?");
      else
        QTest::mouseClick(s.tool()->sbtSave, Qt::LeftButton);
      s.close();
      QVERIFY(prompts.verifyDone());
      QVERIFY(!s.tool());
      QVERIFY(!s.designing());
      QCOMPARE(p.value("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FConfig'").toString(), mended);
      const QStringList rows = storedRows(p);
      QVERIFY2(rows.filter(placedName + "|TcxLabel|").size() == 1, qPrintable(rows.join(' ')));
      QCOMPARE(rows.filter("cxLabel1|").isEmpty(), deleteNamed);
    });
    QVERIFY(prompts.verifyDone());
  }

  // A command tried in the menu designer's editor, on the form out of
  // design mode: the form's buttons still run their routines.
  void menuCommandKeepsTheButtonsRoutines() {
    STORED_DESIGN(p, prompts);
    onSettingsForm(p, prompts, [&](stdforms::TFStdDev *form) {
      Session s{form};
      buttonRunsItsRoutine(s, prompts);
      tryMenuCommand(form, prompts);
      QVERIFY(!s.tool());
      buttonRunsItsRoutine(s, prompts);
    });
    QVERIFY(prompts.verifyDone());
  }

  // A command tried in the menu designer's editor while a design session
  // is open on the form: the session goes on with its change, which the
  // close question then saves, and the buttons keep their routines.
  void menuCommandLeavesTheSessionAlone() {
    STORED_DESIGN(p, prompts);
    onSettingsForm(p, prompts, [&](stdforms::TFStdDev *form) {
      Session s{form};
      s.start(prompts);
      QPointer<TFToolForm> tool = s.tool();
      QWidget *placed = s.place("TcxLabel", s.at(s.control("BtnDene")) + QPoint(120, 0));
      QVERIFY(placed);
      const QString placedName = placed->objectName();
      tryMenuCommand(form, prompts);
      QVERIFY(tool && tool->isVisible());
      QVERIFY(s.designing());
      QCOMPARE(tool->changedControls().size(), 1);
      prompts.expectMessage(vcl::mrYes, "Değişiklikleri kaydetmek istiyor musunuz ?");
      s.close();
      QVERIFY(prompts.verifyDone());
      QVERIFY(!tool);
      QCOMPARE(storedRows(p).filter(placedName + "|TcxLabel|").size(), 1);
      buttonRunsItsRoutine(s, prompts);
    });
    QVERIFY(prompts.verifyDone());
  }

  // The script editor's Open reads a script saved as UTF-8 or, by an older
  // editor, as Windows-1254, with its Turkish letters.
  void scriptEditorOpensTurkishFiles_data() {
    QTest::addColumn<bool>("windows1254");
    QTest::newRow("utf-8") << false;
    QTest::newRow("windows-1254") << true;
  }
  void scriptEditorOpensTurkishFiles() {
    QFETCH(bool, windows1254);
    STORED_DESIGN(p, prompts);
    const QString text = QStringLiteral("begin\n  ShowMessage('ığüşöç İĞÜŞÖÇ');\nend.");
    const QString path = p.folder.filePath(QStringLiteral("betik.psc"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(windows1254 ? vcl::toWindows1254(text) : text.toUtf8());
    file.close();
    onSettingsForm(p, prompts, [&](stdforms::TFStdDev *form) {
      Session s{form};
      s.start(prompts);
      stdforms::TFDebugForm *editor = s.scriptEditor();
      QVERIFY(editor && editor->isVisible());
      prompts.expectFile(vcl::PromptKind::OpenFile, path);
      editor->acFileOpen->trigger(); // File > Open
      QVERIFY(prompts.verifyDone());
      QCOMPARE(editor->scriptText(), text);
      s.close(); // script edits alone ask nothing
    });
    QVERIFY(prompts.verifyDone());
  }

  // A placed label stores its caption; a placed button stores none.
  void onlyLabelsStoreACaption_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("captionStored");
    QTest::newRow("label") << QStringLiteral("TcxLabel") << true;
    QTest::newRow("button") << QStringLiteral("TBitBtn") << false;
  }
  void onlyLabelsStoreACaption() {
    QFETCH(QString, className);
    QFETCH(bool, captionStored);
    STORED_DESIGN(p, prompts);
    onSettingsForm(p, prompts, [&](stdforms::TFStdDev *form) {
      Session s{form};
      s.start(prompts);
      QWidget *placed = s.place(className, s.at(s.control("BtnDene")) + QPoint(120, 0));
      QVERIFY(placed);
      const QString caption = placed->property("Caption").toString();
      QVERIFY(!caption.isEmpty());
      QTest::mouseClick(s.tool()->sbtSave, Qt::LeftButton);
      const QVariant stored =
          p.value("SELECT CAPTION FROM FORMDETAY WHERE FORMADI='FConfig' AND OBJEADI=" +
                  data::QuoteSql(placed->objectName()));
      QCOMPARE(stored.toString(), captionStored ? caption : QString());
      s.close();
    });
    QVERIFY(prompts.verifyDone());
  }

  // A top item moved into another keeps the kind it was given at the top.
  void movedTopItemKeepsItsKind() {
    STORED_DESIGN(p, prompts);
    onSettingsForm(p, prompts, [&](stdforms::TFStdDev *form) {
      const auto keep = [&](TFMenuDesigner *d) {
        prompts.expectMessage(vcl::mrOk, "Yaptığınız Değişiklikler Kaydedilecek");
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
      };
      inMenuDesigner(form, prompts, [&](TFMenuDesigner *d) {
        addItem(d, "A");
        addItem(d, "B");
        keep(d);
      });
      QCOMPARE(menuRows(p), (QStringList{"A:-:1", "B:-:1"}));
      inMenuDesigner(form, prompts, [&](TFMenuDesigner *d) {
        moveInto(d->Tree, node(d, "B"), node(d, "A"));
        keep(d);
      });
      QCOMPARE(menuRows(p), (QStringList{"A:-:1", "B:A:1"}));
    });
    QVERIFY(prompts.verifyDone());
  }
};

QTEST_MAIN(TestDesignSession)
#include "tst_designsession.moc"
