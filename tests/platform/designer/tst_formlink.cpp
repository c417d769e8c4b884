// Component helpers, event relays raised through a form's script engine, the
// stand-in controls and stored rows applied to controls.

#include "platform/db/fieldclasses.h"
#include "platform/designer/controlrecord.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/script/engine.h"
#include "platform/script/host.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/events.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

// Qt Test runs initTestCase once before the other private slots, so every case can create the
// registered control classes; each case builds its own form, so no widgets or bindings carry over
// between cases.
class TestFormLink : public QObject {
  Q_OBJECT
private slots:
  // Registers the control and data-editor classes before any case runs, so the registry lookups in
  // designClassMark and the published-property checks can find these classes by name.
  void initTestCase() {
    vcl::registerControlClasses();
    grid::registerDataEditorClasses();
  }

  // ClassNameOf uses a dynamic ClassName property over the control's own class name, as the TMine
  // override shows. HasPublishedProperty is expected to match the lowercase "caption" and to
  // return false for a null object.
  void componentHelpers() {
    QWidget form;
    auto *label = new vcl::TcxLabel(&form);
    QCOMPARE(vcl::ClassNameOf(label), QStringLiteral("TcxLabel"));
    label->setProperty("ClassName", QStringLiteral("TMine"));
    QCOMPARE(vcl::ClassNameOf(label), QStringLiteral("TMine"));
    QVERIFY(vcl::HasPublishedProperty(label, QStringLiteral("caption")));
    QVERIFY(!vcl::HasPublishedProperty(label, QStringLiteral("DataBinding")));
    QVERIFY(
        vcl::HasPublishedProperty(new grid::TcxDBMaskEdit(&form), QStringLiteral("DataBinding")));
    QVERIFY(!vcl::HasPublishedProperty(nullptr, QStringLiteral("Caption")));

    // The name is the class name without its leading T plus the first free number, so an empty
    // form gives DataSource1. With DataSource1 and datasource2 taken, the result is DataSource3,
    // so taken names are compared without regard to case.
    QCOMPARE(vcl::UniqueComponentName(&form, QStringLiteral("TDataSource")),
             QStringLiteral("DataSource1"));
    (new QObject(&form))->setObjectName(QStringLiteral("DataSource1"));
    (new QObject(&form))->setObjectName(QStringLiteral("datasource2"));
    QCOMPARE(vcl::UniqueComponentName(&form, QStringLiteral("TDataSource")),
             QStringLiteral("DataSource3"));
  }

  // isDesignClass accepts the built-in control classes in any letter case. A class added later
  // through registerClass is contained in the registry but is not a design class, and an unknown
  // name is neither.
  void designClassMark() {
    auto &registry = vcl::ClassRegistry::instance();
    QVERIFY(registry.isDesignClass(QStringLiteral("tcxlabel")));
    QVERIFY(registry.isDesignClass(QStringLiteral("TcxDBSpinEdit")));
    QVERIFY(registry.isDesignClass(QStringLiteral("TPanel")));
    registry.registerClass(QStringLiteral("TFSomeForm"), [](QObject *) { return new QObject; });
    QVERIFY(registry.contains(QStringLiteral("TFSomeForm")));
    QVERIFY(!registry.isDesignClass(QStringLiteral("TFSomeForm")));
    QVERIFY(!registry.isDesignClass(QStringLiteral("TNoSuchClass")));
  }

  // Class names map to field types without regard to case ("tintegerfield"), a non-field class
  // such as TButton gives Unknown, and fieldClassOf maps a type back to its class name.
  void fieldClasses() {
    QCOMPARE(db::fieldTypeOfClass(QStringLiteral("TStringField")), db::FieldType::String);
    QCOMPARE(db::fieldTypeOfClass(QStringLiteral("tintegerfield")), db::FieldType::Integer);
    QCOMPARE(db::fieldTypeOfClass(QStringLiteral("TBlobField")), db::FieldType::Blob);
    QCOMPARE(db::fieldTypeOfClass(QStringLiteral("TDateTimeField")), db::FieldType::DateTime);
    QCOMPARE(db::fieldTypeOfClass(QStringLiteral("TButton")), db::FieldType::Unknown);
    QCOMPARE(db::fieldClassOf(db::FieldType::Float), QStringLiteral("TFloatField"));
  }

  // The three placements of a bound routine around the form's own handler.
  void eventPlacement_data() {
    // The order column lists, joined by commas, what ran on one click: "own" is the handler from
    // connectEvent and "script" is the print in routine P. Where the body calls inherited, the own
    // handler is expected at that point; without inherited it does not run at all.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("order");
    QTest::newRow("replace") << "print('script');"
                             << "script";
    QTest::newRow("before") << "print('script'); inherited;"
                            << "script,own";
    QTest::newRow("after") << "inherited; print('script');"
                           << "own,script";
    QTest::newRow("only inherited") << "inherited;"
                                    << "own";
  }
  // The body's inherited call goes to a script function registered to return an empty Value, so it
  // compiles and runs. The rows expect the own handler's position in calls to follow where
  // inherited appears in the body.
  void eventPlacement() {
    QFETCH(QString, body);
    QFETCH(QString, order);
    QWidget form;
    auto *button = new vcl::TBitBtn(&form);
    button->setObjectName(QStringLiteral("BtnPost"));
    QStringList calls;
    vcl::connectEvent(button, QStringLiteral("OnClick"), [&] { calls << QStringLiteral("own"); });
    script::ScriptEngine engine;
    engine.setScopeObject(&form);
    engine.addFunction(QStringLiteral("inherited"), 0, -1,
                       [](script::CallArgs &) { return script::Value(); });
    engine.setPrintHandler([&](const QString &t) { calls << t; });
    // Each row's body becomes routine P, and the source ends with an empty main block.
    engine.setSource(QStringLiteral("procedure P(Sender: TObject); begin ") + body +
                     QStringLiteral(" end; begin end."));
    // bindEvents reads CRLF-separated lines of control, event and routine and returns how many it
    // bound. The Gone line names no control on the form, so only the BtnPost line counts and the
    // result is 1.
    QCOMPARE(engine.bindEvents(&form, QStringLiteral("BtnPost,OnClick,P\r\nGone,OnClick,P")), 1);
    // A second binding of the same line leaves one binding and one relay.
    engine.bindEvents(&form, QStringLiteral("BtnPost,OnClick,P"));
    QCOMPARE(engine.bindings().size(), 1);
    QCOMPARE(engine.bindings().first().event, QStringLiteral("OnClick"));
    // calls gathers the own handler's entry and each print in the order they happen, so one click
    // must give exactly the row's order.
    button->click();
    QCOMPARE(calls.join(QLatin1Char(',')), order);
  }

  // With no scope object and no inherited function, a bound routine replaces the own handler:
  // after binding, a click prints x while own stays 1. P has no parameters and still binds to
  // OnClick. unbindEvent accepts the event name in any case ("onclick") and brings the own handler
  // back, so own reaches 2 and nothing more is printed.
  void eventWithoutDispatcherRunsOwnAndUnbind() {
    QWidget form;
    auto *button = new vcl::TSpeedButton(&form);
    button->setObjectName(QStringLiteral("SB"));
    int own = 0;
    vcl::connectEvent(button, QStringLiteral("OnClick"), [&] { ++own; });
    button->click();
    QCOMPARE(own, 1);
    script::ScriptEngine engine;
    QStringList printed;
    engine.setPrintHandler([&](const QString &t) { printed << t; });
    engine.setSource(QStringLiteral("procedure P; begin print('x'); end; begin end."));
    engine.bindEvents(&form, QStringLiteral("SB,OnClick,P"));
    button->click();
    QCOMPARE(own, 1);
    QCOMPARE(printed, QStringList{"x"});
    engine.unbindEvent(button, QStringLiteral("onclick"));
    button->click();
    QCOMPARE(own, 2);
    QCOMPARE(printed.size(), 1);
    // Binding a routine the script does not define throws ScriptError.
    QVERIFY_THROWS_EXCEPTION(script::ScriptError,
                             engine.bindEvent(button, QStringLiteral("OnClick"), "Missing"));
  }

  // eventsOf lists OnKeyPress and OnChange even for a plain QLineEdit. K takes Key as a var
  // parameter and sets it to #0 for 'x'; typing "axb" must leave "ab", so a zeroed Key drops that
  // keystroke.
  void keyPressAndFocusEvents() {
    QWidget form;
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("Edit1"));
    QVERIFY(vcl::eventsOf(edit).contains(QStringLiteral("OnKeyPress")));
    QVERIFY(vcl::eventsOf(edit).contains(QStringLiteral("OnChange")));
    script::ScriptEngine engine;
    engine.setSource(QStringLiteral(
        "procedure K(Sender: TObject; var Key: Char); begin if Key = 'x' then Key := #0; end;"
        "begin end."));
    engine.bindEvents(&form, QStringLiteral("Edit1,OnKeyPress,K"));
    QTest::keyClicks(edit, QStringLiteral("axb"));
    QCOMPARE(edit->text(), QStringLiteral("ab"));
  }

  // host::members is expected to list published properties, a dynamic property (Extra) and methods
  // such as click, but not deleteLater. Each name appears once whatever its case (one "visible"),
  // the list is sorted without regard to case, and a null object gives an empty list.
  void membersAndEvents() {
    QWidget form;
    auto *button = new vcl::TBitBtn(&form);
    button->setProperty("Extra", 1);
    const QStringList members = script::host::members(button);
    for (const char *name : {"Caption", "Left", "Visible", "click", "Extra"})
      QVERIFY2(members.contains(QLatin1String(name)), name);
    QVERIFY(!members.contains(QStringLiteral("deleteLater")));
    QCOMPARE(std::count_if(members.begin(), members.end(),
                           [](const QString &m) {
                             return m.compare(QLatin1String("visible"), Qt::CaseInsensitive) == 0;
                           }),
             1);
    QStringList sorted = members;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(members, sorted);
    QVERIFY(script::host::events(button).contains(QStringLiteral("OnClick")));
    QVERIFY(script::host::members(nullptr).isEmpty());
  }

  // A stored row is applied in two steps. applyPlacement takes the label out of its layout.
  // applyParent then moves it under the control that r.parent names on the form and sets its
  // geometry, caption and visibility from the record.
  void recordApplied() {
    QWidget form;
    form.resize(300, 200);
    auto *panel = new vcl::TPanel(&form);
    panel->setObjectName(QStringLiteral("Panel3"));
    auto *layout = new QHBoxLayout(panel);
    auto *label = new vcl::TcxLabel(panel);
    label->setObjectName(QStringLiteral("Lbl"));
    layout->addWidget(label);
    auto *later = new vcl::TPanel(&form);
    later->setObjectName(QStringLiteral("Later"));

    designer::ControlRecord r;
    r.name = QStringLiteral("Lbl");
    r.parent = QStringLiteral("Later");
    r.top = 10, r.left = 20, r.height = 25, r.width = 75;
    r.visible = false;
    r.caption = QStringLiteral("before");
    r.applyPlacement(label);
    QCOMPARE(layout->indexOf(label), -1); // out of its layout
    r.applyParent(label, &form);
    QCOMPARE(label->parentWidget(), later);
    // QRect takes x, y, width, height, so left 20, top 10, width 75 and height 25 give QRect(20,
    // 10, 75, 25).
    QCOMPARE(label->geometry(), QRect(20, 10, 75, 25));
    QCOMPARE(label->text(), QStringLiteral("before"));
    QVERIFY(label->isHidden());
    // A parent the form lacks puts the control on the form; NULL caption stays.
    r.parent = QStringLiteral("Nowhere");
    r.caption = QVariant();
    r.visible = true;
    r.applyParent(label, &form);
    QCOMPARE(label->parentWidget(), &form);
    QCOMPARE(label->text(), QStringLiteral("before"));
    QVERIFY(!label->isHidden());
  }
};

// QTEST_MAIN creates the application object that the widget cases need and runs every slot. The
// moc include provides the Q_OBJECT code for a class defined in this .cpp.
QTEST_MAIN(TestFormLink)
#include "tst_formlink.moc"
