// The inspector's property grid over live controls: the rows it offers and
// their editors, values set from text (and refused), dotted sub-objects,
// several controls at once, the four hooks, and the events page binding
// routines of a form script.

#include "platform/designer/propertygrid.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/script/engine.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/exceptions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A control with a flag set, for the set editor.
class Anchored : public QWidget {
  Q_OBJECT
public:
  // Each value is its own bit, so Q_DECLARE_FLAGS can combine them. The set rows read
  // "[akRight,akleft]" back as "[akLeft,akRight]", in the enum's order.
  enum Anchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
  Q_DECLARE_FLAGS(Anchors, Anchor)
  Q_FLAG(Anchors)

private:
  // The Q_FLAG registration and this property expose Anchors through the meta-object, which gives
  // the grid its set row for Anchored1.
  Q_PROPERTY(Anchors Anchors READ anchors WRITE setAnchors)

public:
  using QWidget::QWidget;
  Anchors anchors() const { return anchors_; }
  void setAnchors(Anchors a) { anchors_ = a; }

private:
  // Starts as akLeft|akTop, so refused set rows must read back this pair unchanged.
  Anchors anchors_ = Anchors(akLeft) | akTop;
};

// A form with a label, a shape, a combo editor, an anchored control and a
// data source to refer to.
struct Form {
  // Members are initialised in declaration order, so form exists before each child is created with
  // it as parent. grid is declared last, so it is destroyed first, before the form and its
  // children.
  QWidget form;
  vcl::TcxLabel *label = new vcl::TcxLabel(&form);
  vcl::TShape *shape = new vcl::TShape(&form);
  grid::TcxDBComboBox *combo = new grid::TcxDBComboBox(&form);
  Anchored *anchored = new Anchored(&form);
  // dsKart is the data source that the reference rows name; it is a non-widget child found by name
  // through the component owner.
  db::DataSource *source = new db::DataSource(&form);
  designer::PropertyGrid grid;
  Form() {
    form.setObjectName(QStringLiteral("FTest"));
    label->setObjectName(QStringLiteral("cxLabel1"));
    shape->setObjectName(QStringLiteral("Shape1"));
    combo->setObjectName(QStringLiteral("cxDBComboBox1"));
    anchored->setObjectName(QStringLiteral("Anchored1"));
    source->setObjectName(QStringLiteral("dsKart"));
    // The form becomes the grid's component owner. The reference rows rely on it ("dskart"
    // resolving to dsKart), and so does the Name row that finds "shape1" already taken.
    grid.setComponentOwner(&form);
  }
  // Gives -1 when the grid has no row of that name, as the beginUpdate check at the end of hooks
  // expects.
  int index(const char *name) const { return grid.indexOfProperty(QLatin1String(name)); }
};

// Collects the full dotted name of every row in grid order, such as Brush.Color, so a case can
// check both whether a row exists and where it sits.
QStringList rowNames(const designer::PropertyGrid &grid) {
  QStringList names;
  for (int i = 0; i < grid.propertyCount(); ++i)
    names << grid.propertyFullName(i);
  return names;
}

} // namespace

class TestPropertyGrid : public QObject {
  Q_OBJECT
private slots:
  // The rows of a shape: Delphi's names sorted, sub-objects unfolded after
  // their row, Qt's own property names left out.
  void rowsOfAControl() {
    Form f;
    f.grid.setInstances({f.shape});
    const QStringList names = rowNames(f.grid);
    for (const char *name : {"Brush", "Brush.Color", "Pen", "Pen.Color", "Pen.Width", "Shape",
                             "Left", "Top", "Width", "Height", "Name", "Visible", "Font", "Hint"})
      QVERIFY2(names.contains(QLatin1String(name)), name);
    QVERIFY(!names.contains(QStringLiteral("geometry")));
    QVERIFY(!names.contains(QStringLiteral("objectName")));
    QCOMPARE(names.indexOf(QStringLiteral("Brush.Color")),
             names.indexOf(QStringLiteral("Brush")) + 1);
    QVERIFY(names.indexOf(QStringLiteral("Brush")) < names.indexOf(QStringLiteral("Height")));
    // A sub-object row shows its class in parentheses, (TBrush), instead of a value, and its own
    // properties follow as dotted rows.
    QCOMPARE(f.grid.propertyKind(f.index("Brush")), designer::EditorKind::SubObject);
    QCOMPARE(f.grid.valueText(f.index("Brush")), QStringLiteral("(TBrush)"));
    QCOMPARE(f.grid.propertyKind(f.index("Brush.Color")), designer::EditorKind::Colour);
    QCOMPARE(f.grid.propertyKind(f.index("Shape")), designer::EditorKind::Enum);
    QCOMPARE(f.grid.propertyKind(f.index("Visible")), designer::EditorKind::Bool);
    QCOMPARE(f.grid.propertyKind(f.index("Font")), designer::EditorKind::Font);
    // Enum values are offered by name; Shape's list starts with stRectangle.
    QCOMPARE(f.grid.valuesList(f.index("Shape")).first(), QStringLiteral("stRectangle"));
    // Each row has an editor of its kind.
    QVERIFY(qobject_cast<QComboBox *>(f.grid.editorWidget(f.index("Shape"))));
    QVERIFY(qobject_cast<QLineEdit *>(f.grid.editorWidget(f.index("Pen.Width"))));
  }

  // property, text typed, the value read back ("!message" for a refusal)
  void setValues_data() {
    // Enum, set, reference and Name-collision text is matched without regard to case (stcircle,
    // akleft, dskart, shape1), and the value reads back in its declared spelling.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caption") << "cxLabel1"
                             << "Caption"
                             << "Adı :"
                             << "Adı :";
    QTest::newRow("left") << "cxLabel1"
                          << "Left"
                          << "12"
                          << "12";
    QTest::newRow("left not a number") << "cxLabel1"
                                       << "Left"
                                       << "12a"
                                       << "!'12a' is not a valid integer value";
    QTest::newRow("visible") << "cxLabel1"
                             << "Visible"
                             << "false"
                             << "False";
    QTest::newRow("visible other") << "cxLabel1"
                                   << "Visible"
                                   << "evet"
                                   << "!Invalid property value";
    QTest::newRow("enum") << "Shape1"
                          << "Shape"
                          << "stcircle"
                          << "stCircle";
    QTest::newRow("enum unknown") << "Shape1"
                                  << "Shape"
                                  << "stStar"
                                  << "!Invalid property value";
    QTest::newRow("sub-object colour") << "Shape1"
                                       << "Brush.Color"
                                       << "clRed"
                                       << "clRed";
    // A $-prefixed colour that has a name reads back as that name ($00FF0000 as clBlue); one
    // without a name, $00123456, stays in hex.
    QTest::newRow("colour as TColor") << "Shape1"
                                      << "Pen.Color"
                                      << "$00FF0000"
                                      << "clBlue";
    QTest::newRow("colour other") << "Shape1"
                                  << "Pen.Color"
                                  << "$00123456"
                                  << "$00123456";
    QTest::newRow("colour bad") << "Shape1"
                                << "Pen.Color"
                                << "mavi"
                                << "!'mavi' is not a valid colour";
    QTest::newRow("sub-object number") << "Shape1"
                                       << "Pen.Width"
                                       << "3"
                                       << "3";
    QTest::newRow("font") << "cxLabel1"
                          << "Font"
                          << "Sans, 14"
                          << "Sans, 14";
    QTest::newRow("set") << "Anchored1"
                         << "Anchors"
                         << "[akRight,akleft]"
                         << "[akLeft,akRight]";
    QTest::newRow("set empty") << "Anchored1"
                               << "Anchors"
                               << "[]"
                               << "[]";
    QTest::newRow("set bad") << "Anchored1"
                             << "Anchors"
                             << "[akMiddle]"
                             << "!Invalid property value";
    // The trailing newline adds no empty item, so "Bir\nİki\n" reads back as two lines with no
    // newline at the end.
    QTest::newRow("value list") << "cxDBComboBox1"
                                << "Properties.Items"
                                << "Bir\nİki\n"
                                << "Bir\nİki";
    QTest::newRow("reference") << "cxDBComboBox1"
                               << "DataBinding.DataSource"
                               << "dskart"
                               << "dsKart";
    QTest::newRow("reference unknown") << "cxDBComboBox1"
                                       << "DataBinding.DataSource"
                                       << "dsYok"
                                       << "!Invalid property value";
    QTest::newRow("name") << "cxLabel1"
                          << "Name"
                          << "LblAdi"
                          << "LblAdi";
    // Name rows refuse text that is not an identifier and a name another component already has,
    // compared without regard to case (shape1 against Shape1). The refusal messages are matched as
    // given.
    QTest::newRow("name not an identifier") << "cxLabel1"
                                            << "Name"
                                            << "Lbl Adi"
                                            << "!'Lbl Adi' geçerli bir bileşen adı değil";
    QTest::newRow("name taken") << "cxLabel1"
                                << "Name"
                                << "shape1"
                                << "!shape1 adında bir bileşen zaten var";
  }
  // A refused value must throw vcl::Exception, leave the row's text as it was and trigger no
  // onChanged call. An accepted value must read back as expected and trigger onChanged exactly
  // once, with the edited control.
  void setValues() {
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Form f;
    QList<QObject *> changed;
    f.grid.onChanged = [&](QObject *o) { changed << o; };
    // The row's control is found among the form's components by object name.
    QObject *target = vcl::FindComponent(&f.form, control);
    f.grid.setInstances({target});
    // Sub-object rows are reached by their dotted names, such as Pen.Width or
    // DataBinding.DataSource.
    const int index = f.grid.indexOfProperty(property);
    QVERIFY(index >= 0);
    const QString before = f.grid.valueText(index);
    if (expected.startsWith(QLatin1Char('!'))) {
      try {
        f.grid.setValue(index, text);
        // Reached only when setValue accepted text that the row expects to be refused.
        QFAIL("no refusal");
      } catch (const vcl::Exception &e) {
        // Only the start of the message is compared, so a refusal may add detail after the
        // expected text.
        QVERIFY2(e.message().startsWith(expected.mid(1)), qPrintable(e.message()));
      }
      QCOMPARE(f.grid.valueText(index), before);
      QVERIFY(changed.isEmpty());
      return;
    }
    f.grid.setValue(index, text);
    QCOMPARE(f.grid.valueText(f.grid.indexOfProperty(property)), expected);
    QCOMPARE(changed, QList<QObject *>{target});
  }

  // Grid values must reach the controls themselves. clYellow sets the brush's QColor, Left moves
  // the shape, and the reference row points the combo's binding at the DataSource object, which
  // objectValue returns and valuesList offers by name. Empty text then clears the reference to
  // null.
  void valuesReachTheControls() {
    Form f;
    f.grid.setInstances({f.shape});
    f.grid.setValue(f.index("Brush.Color"), QStringLiteral("clYellow"));
    f.grid.setValue(f.index("Left"), QStringLiteral("40"));
    QCOMPARE(f.shape->brush()->color(), QColor(Qt::yellow));
    QCOMPARE(f.shape->x(), 40);
    // Changing instances rebuilds the rows, so f.index looks each name up again for the combo
    // instead of reusing the shape's indexes.
    f.grid.setInstances({f.combo});
    f.grid.setValue(f.index("DataBinding.DataSource"), QStringLiteral("dsKart"));
    QCOMPARE(f.combo->dataBinding()->dataSource(), f.source);
    QCOMPARE(f.grid.objectValue(f.index("DataBinding.DataSource")), f.source);
    QVERIFY(
        f.grid.valuesList(f.index("DataBinding.DataSource")).contains(QStringLiteral("dsKart")));
    f.grid.setValue(f.index("DataBinding.DataSource"), QString());
    QCOMPARE(f.combo->dataBinding()->dataSource(), nullptr);
  }

  // Several controls: the rows they share (never Name), a value each gets,
  // an empty text while they differ.
  void multiSelect() {
    Form f;
    auto *second = new vcl::TcxLabel(&f.form);
    second->setObjectName(QStringLiteral("cxLabel2"));
    // second starts at a different x from the other two controls, so Left differs across the
    // selection and reads as empty text until it is set.
    second->move(5, 7);
    // Only rows that all three controls have are offered. Left stays, Name is left out, and Shape
    // and Caption drop out because some selected control lacks them.
    f.grid.setInstances({f.label, second, f.shape});
    const QStringList names = rowNames(f.grid);
    QVERIFY(names.contains(QStringLiteral("Left")));
    QVERIFY(!names.contains(QStringLiteral("Name")));
    QVERIFY(!names.contains(QStringLiteral("Shape")));
    QVERIFY(!names.contains(QStringLiteral("Caption")));
    QCOMPARE(f.grid.valueText(f.index("Left")), QString());
    QList<QObject *> changed;
    f.grid.onChanged = [&](QObject *o) { changed << o; };
    // One setValue writes each selected control and triggers onChanged once per control, three
    // times here; afterwards the shared value reads 24.
    f.grid.setValue(f.index("Left"), QStringLiteral("24"));
    QCOMPARE(f.label->x(), 24);
    QCOMPARE(second->x(), 24);
    QCOMPARE(f.shape->x(), 24);
    QCOMPARE(f.grid.valueText(f.index("Left")), QStringLiteral("24"));
    QCOMPARE(changed.size(), 3);
    // Without the shape, both labels have Caption, so its row comes back.
    f.grid.setInstances({f.label, second});
    QVERIFY(rowNames(f.grid).contains(QStringLiteral("Caption")));
  }

  // onGetButtonType and onGetValuesList may change a row's button and its values list, onSetValue
  // may rewrite the typed text before it is applied, and onUpdate runs after a value is set. Here
  // choosing <Yeni> for Caption is turned into another caption text.
  void hooks() {
    Form f;
    QStringList updates;
    f.grid.onUpdate = [&] { updates << QStringLiteral("update"); };
    f.grid.onGetButtonType = [&](int i, designer::ButtonType &t) {
      if (f.grid.propertyName(i) == QLatin1String("Caption"))
        t = designer::ButtonType::DropDown;
    };
    f.grid.onGetValuesList = [&](int i, QStringList &v) {
      if (f.grid.propertyName(i) == QLatin1String("Caption"))
        v = {QStringLiteral("<Yeni>"), QStringLiteral("Adı")};
    };
    // v is passed by reference, so assigning to it replaces the text the grid goes on to apply.
    f.grid.onSetValue = [&](int i, QString &v) {
      if (f.grid.propertyName(i) == QLatin1String("Caption") && v == QLatin1String("<Yeni>"))
        v = QStringLiteral("Yeni başlık");
    };
    f.grid.setInstances({f.label});
    const int caption = f.index("Caption");
    QCOMPARE(f.grid.buttonType(caption), designer::ButtonType::DropDown);
    QCOMPARE(f.grid.valuesList(caption), (QStringList{"<Yeni>", "Adı"}));
    // The hook's button type gives the row a drop-down editor.
    auto *combo = qobject_cast<QComboBox *>(f.grid.editorWidget(caption));
    QVERIFY(combo);
    f.grid.setValue(caption, QStringLiteral("<Yeni>"));
    QCOMPARE(f.label->text(), QStringLiteral("Yeni başlık"));
    // One setValue gives exactly one onUpdate call.
    QCOMPARE(updates, QStringList{"update"});
    // The row's editor shows the value and applies what is typed into it.
    QCOMPARE(combo->currentText(), QStringLiteral("Yeni başlık"));
    // The combo applies its text when its line edit emits editingFinished, emitted here by hand in
    // place of a focus change.
    combo->setEditText(QStringLiteral("Soyadı"));
    emit combo->lineEdit()->editingFinished();
    QCOMPARE(f.label->text(), QStringLiteral("Soyadı"));
    // beginUpdate/endUpdate rebuild once, at the end.
    f.grid.beginUpdate();
    // Mode 1 is the events page, which has no Caption row. Caption is still found before
    // endUpdate, so the row rebuild waits until the update block ends.
    f.grid.setMode(1);
    QVERIFY(f.grid.indexOfProperty(QStringLiteral("Caption")) >= 0);
    f.grid.endUpdate();
    QCOMPARE(f.grid.indexOfProperty(QStringLiteral("Caption")), -1);
  }

  // Events page: a routine made in the editor's text and bound, another
  // routine of the script chosen, the binding removed; the click runs the
  // bound routine.
  void eventsPage() {
    QWidget form;
    form.setObjectName(QStringLiteral("FTest"));
    auto *button = new QPushButton(&form);
    button->setObjectName(QStringLiteral("Button1"));
    script::ScriptEngine engine;
    engine.setScopeObject(&form);
    QStringList printed;
    engine.setPrintHandler([&](const QString &s) { printed << s; });
    QString editorText =
        QStringLiteral("procedure Baska;\nbegin\n  print('başka');\nend;\n\nbegin\nend.\n");
    int shownLine = 0;
    designer::PropertyGrid grid;
    grid.setComponentOwner(&form);
    grid.setScripter(&engine);
    // The editor is passed as three callbacks: read the script text, write it back, and show a
    // line. They work on editorText and shownLine, so the test sees what the grid writes.
    grid.setEditor({[&] { return editorText; }, [&](const QString &t) { editorText = t; },
                    [&](int line) { shownLine = line; }});
    grid.setInstances({button});
    grid.setMode(1);
    const int onClick = grid.indexOfProperty(QStringLiteral("OnClick"));
    QVERIFY(onClick >= 0);
    QCOMPARE(grid.propertyKind(onClick), designer::EditorKind::Event);
    // An event row with nothing bound reads as empty text.
    QCOMPARE(grid.valueText(onClick), QString());

    // The new routine is named after the control and the event without its On prefix (Button1 +
    // Click). It is added to the editor text next to the existing Baska, bound in the engine, and
    // its line is shown.
    grid.createEventRoutine(onClick);
    QCOMPARE(grid.valueText(onClick), QStringLiteral("Button1Click"));
    QVERIFY(editorText.contains(QStringLiteral("procedure Button1Click;")));
    QVERIFY(editorText.contains(QStringLiteral("procedure Baska;")));
    QVERIFY(shownLine > 0);
    // shownLine is one-based: entry shownLine - 1 of the split text is the new procedure's header.
    QCOMPARE(editorText.split(QLatin1Char('\n')).at(shownLine - 1).trimmed(),
             QStringLiteral("procedure Button1Click;"));
    QCOMPARE(engine.eventRoutine(button, QStringLiteral("OnClick")),
             QStringLiteral("Button1Click"));
    // The values list offers the script's routines; Baska is looked for without regard to case.
    QVERIFY(grid.valuesList(onClick).contains(QStringLiteral("Baska"), Qt::CaseInsensitive));

    // Choosing another routine rebinds OnClick, so the click prints from Baska.
    grid.setValue(onClick, QStringLiteral("Baska"));
    button->click();
    QCOMPARE(printed, QStringList{"başka"});

    // An empty value unbinds: the engine reports no routine, keeps no bindings, and a later click
    // prints nothing more.
    grid.setValue(onClick, QString());
    QCOMPARE(engine.eventRoutine(button, QStringLiteral("OnClick")), QString());
    QVERIFY(engine.bindings().isEmpty());
    button->click();
    QCOMPARE(printed, QStringList{"başka"});
  }

  // An editor text that does not compile leaves the engine's script and
  // bindings as they were.
  void eventsPageWithBrokenText() {
    QWidget form;
    auto *button = new QPushButton(&form);
    button->setObjectName(QStringLiteral("Button1"));
    script::ScriptEngine engine;
    engine.setScopeObject(&form);
    QString editorText = QStringLiteral("procedure Tik;\nbegin\nend;\n\nbegin\nend.\n");
    designer::PropertyGrid grid;
    grid.setScripter(&engine);
    grid.setEditor({[&] { return editorText; }, [&](const QString &t) { editorText = t; }, {}});
    grid.setInstances({button});
    grid.setMode(1);
    const int onClick = grid.indexOfProperty(QStringLiteral("OnClick"));
    // Binds Tik while the editor text still compiles.
    grid.setValue(onClick, QStringLiteral("Tik"));
    // The text is broken after binding, so the next setValue has to compile it again.
    editorText = QStringLiteral("procedure Tik;\nbegin\n  x := ;\nend;\n");
    // The refusal comes from compiling, as a ScriptError. The binding to Tik and the compiled Tik
    // stay, and no Yeni routine is made.
    QVERIFY_THROWS_EXCEPTION(script::ScriptError, grid.setValue(onClick, QStringLiteral("Yeni")));
    QCOMPARE(engine.eventRoutine(button, QStringLiteral("OnClick")), QStringLiteral("Tik"));
    QVERIFY(engine.hasRoutine(QStringLiteral("Tik")));
    QVERIFY(!engine.hasRoutine(QStringLiteral("Yeni")));
    // A routine name with a space is refused as vcl::Exception.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, grid.setValue(onClick, QStringLiteral("Bad name")));
  }
};

QTEST_MAIN(TestPropertyGrid)
#include "tst_propertygrid.moc"
