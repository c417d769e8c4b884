// A user designs a data-driven form from start to end, on both engines,
// with the design-mode service and the inspector windows installed as the
// program installs them: the system password, a field dragged from the
// field list with its caption label, the record grid moved, a button
// placed whose OnClick routine is made on the events page, the save; the
// reopened form shows the same design and the click runs.

#include "StdForms/design/debugform.h"
#include "StdForms/design/designmode.h"
#include "StdForms/design/fieldlist.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/objectinspector.h"
#include "StdForms/design/toolform.h"
#include "StdForms/stddev.h"
#include "data/forms/launcher.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/korvanedesigner.h"
#include "data/services/passwords.h"
#include "platform/designer/formdesigner.h"
#include "platform/designer/propertygrid.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "tests/support/formsenv.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using testsupport::currentEngine;

namespace {

// Must match FORMADI of the FORMLAR row the test inserts.
const QString kForm = QStringLiteral("FTstYol");

// Deletes now the objects queued by `deleteLater`, so windows closed by a step are really gone
// before the next check.
void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Null if the form did not open or is not a `TFStdDev`.
stdforms::TFStdDev *openForm() {
  data::OpenDataDrivenForm(kForm, 0, false);
  return qobject_cast<stdforms::TFStdDev *>(data::FindOpenForm(kForm));
}

// The flush after delete keeps objects from this form from outliving it into the next open.
void closeForm(stdforms::TFStdDev *form) {
  form->close();
  delete form;
  flush();
}

// The field item of the list's groups.
QTreeWidgetItem *fieldItem(QTreeWidget *bar, const QString &field) {
  for (int g = 0; g < bar->topLevelItemCount(); ++g)
    for (int i = 0; i < bar->topLevelItem(g)->childCount(); ++i)
      if (bar->topLevelItem(g)->child(i)->text(0) == field)
        return bar->topLevelItem(g)->child(i);
  return nullptr;
}

// The editor bound to ADI on the design root.
grid::TcxDBTextEdit *boundEdit(QWidget *root) {
  for (auto *edit : root->findChildren<grid::TcxDBTextEdit *>())
    if (edit->dataBinding()->dataField() == QStringLiteral("ADI"))
      return edit;
  return nullptr;
}

// The caption label that ends where the editor begins.
QWidget *captionOf(QWidget *root, const QWidget *edit) {
  for (QWidget *w : root->findChildren<QWidget *>())
    if (w != edit && w->property("Caption").isValid() && w->y() <= edit->y() + edit->height() &&
        w->geometry().right() < edit->x() && edit->x() - w->geometry().right() <= 16)
      return w;
  return nullptr;
}

// With SANTRAL_SCREENSHOT_DIR set (a run on a real display), the whole
// screen into that folder.
void shootScreen(const QString &name) {
  const QString dir = qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR");
  if (dir.isEmpty() || !QGuiApplication::primaryScreen())
    return;
  // The short wait lets the windows paint before `grabWindow(0)` takes the whole screen.
  QTest::qWait(200);
  QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name);
}

// Drags data onto the design overlay at pos (root coordinates).
void dropOn(QWidget *overlay, const QMimeData *data, QPoint pos) {
  // The enter event is sent before the drop, as in a real drag.
  QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(overlay, &enter);
  QDropEvent drop(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(overlay, &drop);
}

} // namespace

class TestDesignJourney : public QObject {
  Q_OBJECT
private slots:
  // Global data: every test function runs once for each engine row.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void initTestCase() {
    stdforms::RegisterStdDevForm();
    stdforms::RegisterDesignMode();
    data::TKorvaneDesigner::RegisterDesignClasses();
  }

  void designSaveAndReopen() {
    testsupport::FormsEnv env(currentEngine());
    QVERIFY(env.open());
    env.exec(QStringLiteral("CREATE TABLE TSTYOL ([KARTID] [int] NOT NULL, [ADI] [nvarchar] (30) "
                            "NULL, CONSTRAINT [PK_TSTYOL] PRIMARY KEY ([KARTID]))"));
    env.exec(QStringLiteral("INSERT INTO TSTYOL (KARTID,ADI) VALUES (1,'Ali')"));
    env.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,ETABLENAME,EORDER,"
                            "TASARIMAKTIF,KAYITSAYFASIAKTIF) VALUES ('FTstYol','Yol','Yol',"
                            "'TSTYOL','KARTID',1,1)"));
    // Makes the design action ask for a password, which `expectPassword` answers with the same
    // 123.
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, QStringLiteral("123"));

    QRect gridPlace;
    {
      stdforms::TFStdDev *form = openForm();
      QVERIFY(form);
      env.prompts.expectPassword(QStringLiteral("123"));
      form->action(QStringLiteral("AFormDizayn"))->execute();
      QVERIFY(env.prompts.verifyDone());
      stdforms::TFToolForm *tool = stdforms::ToolForm();
      QVERIFY(tool);
      stdforms::TFObjectInspector *inspector = stdforms::ObjectInspectorWindow();
      QVERIFY(inspector && inspector->isVisible());
      designer::FormDesigner *designer = stdforms::FormDesignerOf(form->SefroDesigner);
      QVERIFY(designer && designer->root() == form->Panel3);
      QWidget *overlay = designer->overlay();

      // The field ADI from the field list, with its caption label.
      QTest::mouseClick(tool->sbtAbout, Qt::LeftButton);
      stdforms::TFFieldList *list = stdforms::FieldListWindow();
      QVERIFY(list);
      // With `chkBaslik` checked, the drop must bring the caption label that `captionOf` looks
      // for.
      list->chkBaslik->setChecked(true);
      QTreeWidgetItem *adi = fieldItem(list->NBar, QStringLiteral("ADI"));
      QVERIFY(adi);
      std::unique_ptr<QMimeData> mime(list->dragData(adi));
      QVERIFY(mime);
      const QPoint dropAt = QPoint(300, 40);
      dropOn(overlay, mime.get(), dropAt);
      grid::TcxDBTextEdit *edit = boundEdit(form->Panel3);
      QVERIFY(edit);
      // The dropped editor becomes the selection, which the grid selection below replaces.
      QVERIFY(designer->selection().contains(edit));
      const QString editName = edit->objectName();
      const QRect editPlace = edit->geometry();
      QWidget *label = captionOf(form->Panel3, edit);
      QVERIFY(label);
      const QString labelName = label->objectName();
      const QString labelText = label->property("Caption").toString();
      QVERIFY(!labelText.isEmpty());

      // The record grid moved by the keyboard.
      QWidget *grid = vcl::FindComponentAs<QWidget>(form, QStringLiteral("RDBD"));
      QVERIFY(grid);
      designer->select(grid);
      const QRect gridBefore = grid->geometry();
      QTest::keyClick(overlay, Qt::Key_Right, Qt::ControlModifier);
      QTest::keyClick(overlay, Qt::Key_Down, Qt::ControlModifier);
      gridPlace = grid->geometry();
      // Ctrl+Right and Ctrl+Down each move the selection 8 px, so (x, y) becomes (x+8, y+8).
      QCOMPARE(gridPlace.topLeft(), gridBefore.topLeft() + QPoint(8, 8));

      // A button from the palette, its OnClick made on the events page.
      auto *pb = tool->findChild<QToolButton *>(QStringLiteral("pbTBitBtn"));
      QVERIFY(pb);
      // Shows the palette page holding the button, so the mouse click reaches it.
      for (int i = 0; i < tool->pgcMain->count(); ++i)
        if (tool->pgcMain->widget(i)->isAncestorOf(pb))
          tool->pgcMain->setCurrentIndex(i);
      QTest::mouseClick(pb, Qt::LeftButton);
      // The click at (300, 120) places the palette's control, which becomes the designer's current
      // control.
      QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(300, 120));
      QWidget *button = designer->currentControl();
      QVERIFY(button && button != edit);
      const QString buttonName = button->objectName();
      if (!qEnvironmentVariableIsEmpty("SANTRAL_SCREENSHOT_DIR")) {
        tool->move(0, 0);
        inspector->setGeometry(960, 0, 300, 600);
        form->move(0, 100);
        list->move(960, 620);
        shootScreen(QStringLiteral("designjourney.png"));
      }
      // Page 1 is the events page, where OnClick is listed.
      inspector->tbc1->setCurrentIndex(1);
      designer::PropertyGrid *props = inspector->Inspector;
      const int onClick = props->indexOfProperty(QStringLiteral("OnClick"));
      QVERIFY(onClick >= 0);
      props->createEventRoutine(onClick);
      stdforms::TFDebugForm *editor = tool->editor();
      const QString routine = buttonName + QStringLiteral("Click");
      QString text = editor->scriptText();
      const qsizetype at = text.indexOf(QStringLiteral("procedure ") + routine);
      QVERIFY(at >= 0);
      const qsizetype body = text.indexOf(QStringLiteral("begin"), at);
      QVERIFY(body > at);
      // "begin" is 5 characters, so the Caption assignment becomes the first statement of the new
      // routine.
      text.insert(body + 5, QStringLiteral("\n  Caption := 'tıklandı';"));
      editor->setScriptText(text);

      QTest::mouseClick(tool->sbtSave, Qt::LeftButton);
      QVERIFY(env.prompts.verifyDone());
      // Everything was saved, so no prompt is queued and none may come.
      tool->close(); // saved: no question
      flush();
      QVERIFY(!stdforms::ToolForm());
      QVERIFY(!stdforms::ObjectInspectorWindow() ||
              !stdforms::ObjectInspectorWindow()->isVisible());
      // The form is closed and deleted so the reopened one is built from the saved design.
      closeForm(form);

      // The reopened form shows the same design, and the click runs.
      stdforms::TFStdDev *again = openForm();
      QVERIFY(again);
      QCOMPARE(vcl::FindComponentAs<QWidget>(again, QStringLiteral("RDBD"))->geometry(), gridPlace);
      auto *editAgain = vcl::FindComponentAs<grid::TcxDBTextEdit>(again, editName);
      QVERIFY(editAgain);
      QCOMPARE(editAgain->geometry(), editPlace);
      QCOMPARE(editAgain->dataBinding()->dataField(), QStringLiteral("ADI"));
      // Shows the reopened editor bound to row 1's ADI.
      QCOMPARE(editAgain->text(), QStringLiteral("Ali"));
      auto *labelAgain = vcl::FindComponentAs<QWidget>(again, labelName);
      QVERIFY(labelAgain);
      QCOMPARE(labelAgain->property("Caption").toString(), labelText);
      auto *buttonAgain = vcl::FindComponentAs<QWidget>(again, buttonName);
      QVERIFY(buttonAgain);
      QTest::mouseClick(buttonAgain, Qt::LeftButton);
      // The saved OnClick script ran and set the form's Caption, read back as the window title.
      QCOMPARE(again->windowTitle(), QStringLiteral("tıklandı"));
      closeForm(again);
    }
  }
};

QTEST_MAIN(TestDesignJourney)
#include "tst_designjourney.moc"
