// The field list window on a designed form, on both engines: its groups and
// items, the search, and fields dropped on the form as design mode drops
// them (DropFieldListFields): the editor by field type, Ctrl with the class
// dialog, caption labels ending where the editor begins, unique names.

#include "StdForms/design/fieldlist.h"
#include "StdForms/design/fieldproperty.h"
#include "StdForms/design/inspectorentries.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/component.h"
#include "tests/StdForms/design/designfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using testsupport::currentEngine;
using testsupport::DesignEnv;

namespace {

// A data source of a class of its own is no plain data source.
class SpecialSource : public db::DataSource {
  Q_OBJECT
public:
  using db::DataSource::DataSource;
};

// Collects the captions of the top-level items in tree order. The list makes one group per data
// source it shows, so this string list says which sources got a group and in what order.
QStringList groups(const QTreeWidget *bar) {
  QStringList out;
  for (int g = 0; g < bar->topLevelItemCount(); ++g)
    out << bar->topLevelItem(g)->text(0);
  return out;
}

// Collects the texts of a group's children that are not hidden, in tree order. The search box
// hides non-matching items, and this list reflects that: after typing "ad" it holds only ADI and
// SOYADI.
QStringList shownItems(const QTreeWidgetItem *group) {
  QStringList out;
  for (int i = 0; i < group->childCount(); ++i)
    if (!group->child(i)->isHidden())
      out << group->child(i)->text(0);
  return out;
}

// What dragging a field of the list carries.
std::unique_ptr<QMimeData> drag(stdforms::TFFieldList *list, const QString &group,
                                const QString &field,
                                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // ShiftState is set before dragData is called, so the modifiers count as held at the press.
  // ctrlChoosesTheClass passes Qt::ControlModifier this way to get the class dialog on drop.
  list->ShiftState = modifiers;
  // Walks the groups, then each group's children, comparing texts. The first group and field that
  // both match give the mime data, which the caller then owns through the unique_ptr.
  for (int g = 0; g < list->NBar->topLevelItemCount(); ++g) {
    QTreeWidgetItem *item = list->NBar->topLevelItem(g);
    if (item->text(0) == group)
      for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == field)
          return std::unique_ptr<QMimeData>(list->dragData(item->child(i)));
  }
  // No group or field with these texts gives null. Callers pass it on as it is, so a mistyped
  // field name surfaces in their own checks.
  return nullptr;
}

} // namespace

class TestFieldList : public QObject {
  Q_OBJECT
private slots:
  // Adds the int column engine through addEngineRows. Every test function then runs once per
  // engine row.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  // Closes the inspector windows after each test function, so the next function opens a window
  // bound to its own DesignEnv.
  void cleanup() { stdforms::CloseInspectorWindows(); }

  void groupsAndSearch() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    // The source has the class SpecialSource, is bound to tKart and is parented to the form. The
    // groups below are only dsKart and dsBos, so a data source of a class of its own gets no group
    // even though it has a dataset.
    auto *special = new SpecialSource(env.tKart, env.form.get());
    special->setObjectName(QStringLiteral("dsOzel"));
    stdforms::OpenFieldListWindow(env.link);
    stdforms::TFFieldList *list = stdforms::FieldListWindow();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Alan Listesi"));
    QCOMPARE(list->chkBaslik->text(), QStringLiteral("Başlıkları Oluştur"));
    // Groups follow the form's plain data sources: dsKart first, then dsBos.
    QCOMPARE(groups(list->NBar), (QStringList{"dsKart", "dsBos"}));
    const QStringList all{"KARTID", "KODU", "ADI", "SOYADI", "TUTAR", "DOGUM", "NOTU"};
    QCOMPARE(shownItems(list->NBar->topLevelItem(0)), all);
    // dsBos still gets a group although it shows no fields.
    QCOMPARE(list->NBar->topLevelItem(1)->childCount(), 0); // the empty group
    // The search ignores case and matches anywhere in the name: "ad" keeps ADI and SOYADI, the
    // latter matching in the middle.
    list->txtSearch->setText(QStringLiteral("ad"));
    QCOMPARE(shownItems(list->NBar->topLevelItem(0)), (QStringList{"ADI", "SOYADI"}));
    list->txtSearch->clear();
    QCOMPARE(shownItems(list->NBar->topLevelItem(0)), all);
    // A group is no drag; a field is.
    QVERIFY(!list->dragData(list->NBar->topLevelItem(0)));
    const auto mime = drag(list, "dsKart", "ADI");
    QVERIFY(mime);
    // AcceptsFieldListDrop tells a field-list drag from other mime data. Plain text holding the
    // same field name is refused.
    QVERIFY(stdforms::AcceptsFieldListDrop(mime.get()));
    QMimeData other;
    other.setText(QStringLiteral("ADI"));
    QVERIFY(!stdforms::AcceptsFieldListDrop(&other));
  }

  void editorByType_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("className");
    // Each row pairs a field of tKart with the editor class its type yields on a plain drop, with
    // no Ctrl and no captions.
    QTest::newRow("integer") << "KARTID"
                             << "TcxDBSpinEdit";
    QTest::newRow("string") << "ADI"
                            << "TcxDBTextEdit";
    QTest::newRow("float") << "TUTAR"
                           << "TcxDBCurrencyEdit";
    QTest::newRow("date-time") << "DOGUM"
                               << "TcxDBDateEdit";
    QTest::newRow("memo") << "NOTU"
                          << "TcxDBMemo";
  }
  void editorByType() {
    QFETCH(QString, field);
    QFETCH(QString, className);
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    stdforms::OpenFieldListWindow(env.link);
    stdforms::TFFieldList *list = stdforms::FieldListWindow();
    const auto mime = drag(list, "dsKart", field);
    const QList<QWidget *> made =
        stdforms::DropFieldListFields(env.link, mime.get(), env.Panel3, QPoint(120, 40));
    // With chkBaslik unchecked, one field gives exactly one widget.
    QCOMPARE(made.size(), 1);
    QWidget *editor = made.first();
    QCOMPARE(vcl::ClassNameOf(editor), className);
    QCOMPARE(editor->parentWidget(), env.Panel3);
    // The editor sits at the drop point, given in Panel3's coordinates, since Panel3 is its
    // parent.
    QCOMPARE(editor->pos(), QPoint(120, 40));
    // The name is the class name without its first character plus a counter. For example,
    // TcxDBSpinEdit gives cxDBSpinEdit1.
    QCOMPARE(editor->objectName(), className.mid(1) + QLatin1Char('1'));
    // The binding is read through Qt properties, so every editor class in the table is checked the
    // same way without casts.
    auto *binding = editor->property("DataBinding").value<QObject *>();
    QCOMPARE(binding->property("DataSource").value<QObject *>(), env.dsKart);
    QCOMPARE(binding->property("DataField").toString(), field);
    // A second drop gets the next number.
    const QList<QWidget *> again =
        stdforms::DropFieldListFields(env.link, mime.get(), env.Panel3, QPoint(120, 70));
    // The counter moves to 2 because the first drop's name is taken on the form.
    QCOMPARE(again.first()->objectName(), className.mid(1) + QLatin1Char('2'));
    if (className == QLatin1String("TcxDBSpinEdit"))
      QCOMPARE(qobject_cast<grid::TcxDBSpinEdit *>(editor)->value(), 1);
  }

  // "Başlıkları Oluştur": a label with the field's display label whose right
  // edge is where the editor begins.
  void captionLabel() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    // The display label is set apart from the field name ADI, so the label text below can only
    // come from displayLabel.
    env.tKart->findField(QStringLiteral("ADI"))->setDisplayLabel(QStringLiteral("Adı"));
    stdforms::OpenFieldListWindow(env.link);
    stdforms::TFFieldList *list = stdforms::FieldListWindow();
    // With chkBaslik checked, a drop makes a label as well as the editor.
    list->chkBaslik->setChecked(true);
    const auto mime = drag(list, "dsKart", "ADI");
    const QList<QWidget *> made =
        stdforms::DropFieldListFields(env.link, mime.get(), env.Panel3, QPoint(150, 30));
    // Two widgets come back: the label first, the editor last.
    QCOMPARE(made.size(), 2);
    QWidget *label = made.first();
    QCOMPARE(vcl::ClassNameOf(label), QStringLiteral("TcxLabel"));
    QCOMPARE(label->objectName(), QStringLiteral("cxLabel1"));
    QCOMPARE(label->property("text").toString(), QStringLiteral("Adı"));
    // The label is right-aligned to the drop x. For a label 40 wide, x is 110 and its right edge
    // is 150, the x the editor gets.
    QCOMPARE(label->x() + label->width(), 150);
    QCOMPARE(label->y(), 30);
    // A positive width is checked apart, since a zero-wide label at x 150 would also end at 150.
    QVERIFY(label->width() > 0);
    QCOMPARE(made.last()->x(), 150);
  }

  // Ctrl at the press: the class dialog picks the editor (a lookup bound to
  // the integer field) and its own caption choice; Vazgeç drops nothing.
  void ctrlChoosesTheClass() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    stdforms::OpenFieldListWindow(env.link);
    stdforms::TFFieldList *list = stdforms::FieldListWindow();
    list->chkBaslik->setChecked(true);
    // Holding Ctrl at the press makes the drop open TFFieldProperty modally instead of choosing
    // the editor by field type.
    const auto mime = drag(list, "dsKart", "KARTID", Qt::ControlModifier);
    QList<QWidget *> made;
    {
      testsupport::ShownForms shown({"TFFieldProperty"});
      // The handler is registered before the drop, because DropFieldListFields blocks while the
      // dialog is shown and the handler runs inside that call.
      testsupport::whenModal([](QWidget *w) {
        auto *dialog = qobject_cast<stdforms::TFFieldProperty *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Kontrol Özellikleri"));
        // The dialog proposes TcxDBTextEdit even for the integer KARTID, offers 10 classes, and
        // starts with the window's caption choice checked.
        QCOMPARE(dialog->txtTipi->currentText(), QStringLiteral("TcxDBTextEdit"));
        QCOMPARE(dialog->txtTipi->count(), 10);
        QVERIFY(dialog->chkBaslik->isChecked());
        dialog->txtTipi->setCurrentText(QStringLiteral("TcxDBLookupComboBox"));
        // Unchecking the box in the dialog overrides the window's checked chkBaslik, so only the
        // lookup is made.
        dialog->chkBaslik->setChecked(false);
        dialog->BtnTamam->click();
      });
      made = stdforms::DropFieldListFields(env.link, mime.get(), env.Panel3, QPoint(100, 10));
    }
    QCOMPARE(made.size(), 1);
    auto *lookup = qobject_cast<grid::TcxDBLookupComboBox *>(made.first());
    QVERIFY(lookup);
    // The counter of the lookup's name starts at 1 on its own class name.
    QCOMPARE(lookup->objectName(), QStringLiteral("cxDBLookupComboBox1"));
    QCOMPARE(lookup->dataBinding()->dataSource(), env.dsKart);
    QCOMPARE(lookup->dataBinding()->dataField(), QStringLiteral("KARTID"));
    {
      testsupport::ShownForms shown({"TFFieldProperty"});
      testsupport::whenModal(
          [](QWidget *w) { qobject_cast<stdforms::TFFieldProperty *>(w)->BtnVazgec->click(); });
      // Vazgeç cancels the dialog: the drop returns an empty list and adds nothing to Panel3.
      made = stdforms::DropFieldListFields(env.link, mime.get(), env.Panel3, QPoint(100, 40));
    }
    QVERIFY(made.isEmpty());
    // The lookup from the first drop is still the only one in Panel3.
    QCOMPARE(env.Panel3->findChildren<grid::TcxDBLookupComboBox *>().size(), 1);
  }
};

QTEST_MAIN(TestFieldList)
#include "tst_fieldlist.moc"
