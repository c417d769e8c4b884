// The designer driven through its overlay with the mouse and keys: selection
// (click, Shift, rubber band), moving and sizing, locks, grid rounding, the
// live controls kept from input, placing by class, the clipboard, drops and
// the size and tab-order work.

#include "platform/designer/controlrecord.h"
#include "platform/designer/formdesigner.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using designer::Change;
using designer::FormDesigner;

// Lets Change travel inside a QVariant, so the QSignalSpy arguments below can be read back with
// value<Change>().
Q_DECLARE_METATYPE(designer::Change)

namespace {

// A form with Panel3 as root: a label, an edit, a button in a layout and a
// panel holding a label.
struct Surface {
  QWidget form;
  QFrame *root;
  vcl::TcxLabel *label1;
  QLineEdit *edit1;
  QPushButton *button1;
  vcl::TPanel *panel1;
  vcl::TcxLabel *label2;
  // Declared after form so that form exists when the designer is given its address; members are
  // destroyed in reverse order, so the designer also goes before the form.
  FormDesigner designer{&form};
  // Counts button1's clicked signals, which shows whether a mouse click reached the live button or
  // was kept by the overlay.
  int clicks = 0;

  Surface() {
    form.setObjectName(QStringLiteral("FTst"));
    root = new QFrame(&form);
    root->setObjectName(QStringLiteral("Panel3"));
    root->setGeometry(0, 0, 400, 300);
    label1 = make<vcl::TcxLabel>("Label1", root, QRect(10, 10, 60, 20));
    edit1 = make<QLineEdit>("Edit1", root, QRect(100, 50, 80, 22));
    panel1 = make<vcl::TPanel>("Panel1", root, QRect(200, 100, 150, 120));
    label2 = make<vcl::TcxLabel>("Label2", panel1, QRect(5, 5, 40, 20));
    // Covers the edit's top-left 10x10 pixels, so a click at (2,2) on Edit1 lands on this nameless
    // child rather than on the edit itself.
    auto *inner = new QWidget(edit1); // an unnamed part of the edit
    inner->setGeometry(0, 0, 10, 10);
    auto *holder = new QWidget(root);
    holder->setObjectName(QStringLiteral("Holder"));
    holder->setGeometry(0, 250, 120, 40);
    auto *layout = new QVBoxLayout(holder);
    button1 = new QPushButton(QStringLiteral("Bas"), holder);
    button1->setObjectName(QStringLiteral("Button1"));
    // Putting Button1 in a layout lets movingAndSizing check what happens to a laid-out control
    // once the designer moves it.
    layout->addWidget(button1);
    QObject::connect(button1, &QPushButton::clicked, [this] { ++clicks; });
    form.resize(400, 300);
    form.show();
    // The root is set before activation; from then on the overlay spans the root's rect, so root
    // coordinates and overlay coordinates are the same.
    designer.setRoot(root);
    designer.setActive(true);
  }
  // Children made before form.show() appear with the form; any made later must be shown by the
  // caller, as Late is.
  template <typename T> T *make(const char *name, QWidget *parent, QRect geometry) {
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
  }
  QWidget *overlay() const { return designer.overlay(); }
  // Maps a point given in w's coordinates into the root's, which equal the overlay's; for example
  // at(label2) is panel1 (200,100) plus label2 (5,5) plus (3,3), giving (208,108).
  QPoint at(QWidget *w, QPoint offset = {3, 3}) const { return w->mapTo(root, offset); }
  void click(QPoint pos, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(overlay(), Qt::LeftButton, mods, pos);
  }
  // Press, a move to the midpoint, a move to the end, then release, all in overlay coordinates;
  // the press and release carry the same modifiers.
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(overlay(), Qt::LeftButton, mods, from);
    QTest::mouseMove(overlay(), (from + to) / 2);
    QTest::mouseMove(overlay(), to);
    QTest::mouseRelease(overlay(), Qt::LeftButton, mods, to);
  }
  // Keys go to the overlay, not to any control, while the designer is active.
  void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(overlay(), Qt::Key(k), mods); }
  // Keeps the order of selection(), so the list comparisons also check the order in which controls
  // were selected.
  QStringList selectedNames() const {
    QStringList out;
    for (QWidget *w : designer.selection())
      out.append(w->objectName());
    return out;
  }
};

} // namespace

// Each test builds its own Surface, so only the registrations made in initTestCase and the
// application clipboard carry over from one test to the next.
class TestFormDesigner : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    qRegisterMetaType<designer::Change>();
    vcl::registerControlClasses();
  }

  void overlayCoversTheRootAndBlocksInput() {
    Surface s;
    QCOMPARE(s.overlay()->geometry(), s.root->rect());
    s.click(s.at(s.button1));
    // The click selects Button1 but never triggers it, because the overlay receives it.
    QCOMPARE(s.clicks, 0);
    QCOMPARE(s.designer.currentControl(), s.button1);
    s.root->resize(500, 320);
    QCOMPARE(s.overlay()->size(), QSize(500, 320));
    // A control made later stays under the overlay.
    auto *late = s.make<QLineEdit>("Late", s.root, QRect(0, 0, 50, 20));
    late->show();
    // In Qt, raise() moves a widget to the end of its parent's children list; the overlay being
    // last after Late appears shows it was put back on top.
    QCOMPARE(s.root->children().last(), s.overlay());
    s.designer.setActive(false);
    QVERIFY(!s.designer.overlay());
    // Once inactive the overlay is gone, so the same kind of click now reaches the button.
    QTest::mouseClick(s.button1, Qt::LeftButton);
    QCOMPARE(s.clicks, 1);
  }

  void selection() {
    Surface s;
    QSignalSpy changed(&s.designer, &FormDesigner::selectionChanged);
    s.click(s.at(s.label1));
    QCOMPARE(s.selectedNames(), QStringList{"Label1"});
    // The deepest control: the label inside the panel, not the panel.
    s.click(s.at(s.label2));
    QCOMPARE(s.selectedNames(), QStringList{"Label2"});
    // The unnamed inner part selects its edit.
    s.click(s.at(s.edit1, {2, 2}));
    QCOMPARE(s.selectedNames(), QStringList{"Edit1"});
    s.click(s.at(s.label1), Qt::ShiftModifier);
    QCOMPARE(s.selectedNames(), (QStringList{"Edit1", "Label1"}));
    QCOMPARE(s.designer.currentControl(), s.label1);
    // A second Shift-click removes Label1, and the current control falls back to the one that
    // remains.
    s.click(s.at(s.label1), Qt::ShiftModifier);
    QCOMPARE(s.selectedNames(), QStringList{"Edit1"});
    QCOMPARE(s.designer.currentControl(), s.edit1);
    // (390,20) hits no control: Label1 ends at x 70, Edit1 at x 180 and Panel1 at x 350, so the
    // click lands on the bare root and clears the selection.
    s.click(QPoint(390, 20));
    QVERIFY(s.designer.selection().isEmpty());
    QVERIFY(!s.designer.currentControl());
    // Six clicks above, each of which changed the selection, give one signal each.
    QCOMPARE(changed.count(), 6);
    // The rubber band takes the controls of the container it starts on.
    s.drag(QPoint(2, 2), QPoint(190, 60));
    QCOMPARE(s.selectedNames(), (QStringList{"Label1", "Edit1"}));
    // The drag runs backwards from root (300,200) to (201,101); Label2 sits at root
    // (205,105)-(245,125) inside that band, and it is the only child of Panel1.
    s.drag(s.at(s.panel1, {100, 100}), s.at(s.panel1, {1, 1}), Qt::ControlModifier);
    QCOMPARE(s.selectedNames(), QStringList{"Label2"});
    // Tab walks the controls; Escape goes to the parent.
    s.key(Qt::Key_Escape);
    QCOMPARE(s.selectedNames(), QStringList{"Panel1"});
    s.key(Qt::Key_Tab);
    QCOMPARE(s.selectedNames(), QStringList{"Label2"});
    // Order is depth-first through the tree; neither the unnamed inner part nor the overlay is
    // listed.
    s.designer.selectAll();
    QCOMPARE(s.selectedNames(),
             (QStringList{"Label1", "Edit1", "Panel1", "Label2", "Holder", "Button1"}));
  }

  void movingAndSizing() {
    Surface s;
    QSignalSpy changes(&s.designer, &FormDesigner::controlChanged);
    // The drag offset (17,9) moves Edit1 from (100,50) to (117,59), with no grid rounding applied
    // to a mouse move.
    s.drag(s.at(s.edit1, {10, 10}), s.at(s.edit1, {27, 19}));
    QCOMPARE(s.edit1->geometry(), QRect(117, 59, 80, 22));
    QCOMPARE(changes.count(), 1);
    // Argument 0 is the control and argument 1 is the Change.
    QCOMPARE(changes.at(0).at(1).value<Change>(), Change::Moved);
    // Two selected controls move together.
    s.click(s.at(s.label1), Qt::ShiftModifier);
    // A (5,10) drag moves both: Label1 goes (10,10) to (15,20) and Edit1 goes (117,59) to
    // (122,69).
    s.drag(s.at(s.label1), s.at(s.label1, {8, 13}));
    QCOMPARE(s.label1->pos(), QPoint(15, 20));
    QCOMPARE(s.edit1->pos(), QPoint(122, 69));
    changes.clear();
    // The bottom-right handle of a single selection sizes it.
    s.click(QPoint(390, 20));
    s.click(s.at(s.edit1));
    // Offset (80,22) is one past the last pixel of the 80x22 edit, where the bottom-right handle
    // is; dragging it by (10,5) gives 90x27.
    const QPoint corner = s.at(s.edit1, {80, 22});
    s.drag(corner, corner + QPoint(10, 5));
    QCOMPARE(s.edit1->geometry(), QRect(122, 69, 90, 27));
    QCOMPARE(changes.last().at(1).value<Change>(), Change::Sized);
    // The left handle moves the left edge only.
    const QPoint left = s.at(s.edit1, {0, 13});
    // Dragging the left edge by -12 takes x from 122 to 110 and the width from 90 to 102, so the
    // right edge stays at 212.
    s.drag(left, left + QPoint(-12, 0));
    QCOMPARE(s.edit1->geometry(), QRect(110, 69, 102, 27));
    // Keys: move by one, by a grid step with Ctrl, size with Shift.
    s.key(Qt::Key_Right);
    s.key(Qt::Key_Down, Qt::ControlModifier);
    s.key(Qt::Key_Left, Qt::ShiftModifier);
    // Right moves x to 111; Ctrl+Down moves y by 8, from 69 to 77; Shift+Left narrows the width
    // from 102 to 101.
    QCOMPARE(s.edit1->geometry(), QRect(111, 77, 101, 27));
    // A control of a layout leaves it when moved.
    s.click(s.at(s.button1));
    const QRect was = s.button1->geometry();
    s.key(Qt::Key_Up);
    QCOMPARE(s.button1->pos(), was.topLeft() - QPoint(0, 1));
    s.button1->parentWidget()->resize(300, 100);
    // Resizing Holder would normally re-lay out its children; the unchanged size shows the moved
    // button is no longer managed by the layout.
    QCOMPARE(s.button1->geometry().size(), was.size());
  }

  void locking() {
    Surface s;
    s.click(s.at(s.edit1));
    s.designer.lock(s.edit1, true);
    QVERIFY(s.designer.isLocked(s.edit1));
    QSignalSpy changes(&s.designer, &FormDesigner::controlChanged);
    s.drag(s.at(s.edit1), s.at(s.edit1, {30, 30}));
    s.key(Qt::Key_Right);
    s.key(Qt::Key_Right, Qt::ShiftModifier);
    // A direct move bypasses the designer; the lock only blocks the designer's own changes,
    // including alignToGrid.
    s.edit1->move(103, 53);
    s.designer.alignToGrid(s.edit1);
    QCOMPARE(s.edit1->geometry(), QRect(103, 53, 80, 22));
    QCOMPARE(changes.count(), 0);
    s.designer.lock(s.edit1, false);
    s.designer.alignToGrid(s.edit1);
    // With step 8, 103 rounds to 104 and 53 rounds to 56.
    QCOMPARE(s.edit1->pos(), QPoint(104, 56));
    QCOMPARE(changes.count(), 1);
  }

  // Each row gives the nearest multiple of step, with an exact half rounding upward: 12 on step 8
  // gives 16, 4 gives 8, and -5 gives -8.
  void gridRounding_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("rounded");
    QTest::newRow("on the grid") << 16 << 8 << 16;
    QTest::newRow("below half") << 11 << 8 << 8;
    QTest::newRow("half rounds up") << 12 << 8 << 16;
    QTest::newRow("zero") << 0 << 8 << 0;
    QTest::newRow("three") << 3 << 8 << 0;
    QTest::newRow("four") << 4 << 8 << 8;
    QTest::newRow("negative below half") << -3 << 8 << 0;
    QTest::newRow("negative past half") << -5 << 8 << -8;
    QTest::newRow("odd step below half") << 7 << 5 << 5;
    QTest::newRow("odd step past half") << 8 << 5 << 10;
    QTest::newRow("step one") << 7 << 1 << 7;
  }
  void gridRounding() {
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, rounded);
    QCOMPARE(designer::roundToGrid(value, step), rounded);
  }

  void placingByClass() {
    Surface s;
    QSignalSpy changes(&s.designer, &FormDesigner::controlChanged);
    QSignalSpy stopped(&s.designer, &FormDesigner::placingStopped);
    s.designer.startPlacing(QStringLiteral("TcxLabel"));
    // (50,150) is empty root area; the new control goes exactly there, with no grid rounding.
    s.click(QPoint(50, 150));
    auto *made = qobject_cast<vcl::TcxLabel *>(vcl::FindComponent(&s.form, "cxLabel1"));
    QVERIFY(made);
    QCOMPARE(made->parentWidget(), s.root);
    QCOMPARE(made->pos(), QPoint(50, 150));
    // The generated name, here cxLabel1 for TcxLabel and BitBtn1 for TBitBtn below, also becomes
    // the label's text.
    QCOMPARE(made->text(), QStringLiteral("cxLabel1"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(1).value<Change>(), Change::Added);
    // Placing stops after a single control, so the click that follows only selects.
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(s.designer.currentControl(), made);
    // One click places one; the next click selects.
    s.click(s.at(s.label1));
    QCOMPARE(s.designer.currentControl(), s.label1);
    // Inside a panel, in the panel's coordinates.
    s.designer.startPlacing(QStringLiteral("TBitBtn"));
    s.click(s.at(s.panel1, {60, 70}));
    auto *button = vcl::FindComponentAs<QWidget>(&s.form, QStringLiteral("BitBtn1"));
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), s.panel1);
    QCOMPARE(button->pos(), QPoint(60, 70));
    // The overlay stays last among the root's children even when the new control's parent is
    // Panel1.
    QCOMPARE(s.root->children().last(), s.overlay());
  }

  void clipboard() {
    Surface s;
    QSignalSpy changes(&s.designer, &FormDesigner::controlChanged);
    // Root (300,200) lies in Panel1 but misses Label2, so Panel1 alone is selected and copied.
    s.click(s.at(s.panel1, {100, 100}));
    s.designer.copy();
    s.click(QPoint(390, 20));
    const QList<QWidget *> pasted = s.designer.paste();
    QCOMPARE(pasted.size(), 1);
    QWidget *copy = pasted.first();
    QCOMPARE(copy->objectName(), QStringLiteral("Panel2"));
    // With nothing selected, the copy goes into the root, offset by (8,8) from Panel1's (200,100),
    // and takes the next free name, Panel2.
    QCOMPARE(copy->geometry(), QRect(208, 108, 150, 120));
    auto *inner = copy->findChild<vcl::TcxLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(inner);
    QCOMPARE(inner->objectName(), QStringLiteral("cxLabel1"));
    QCOMPARE(inner->geometry(), QRect(5, 5, 40, 20));
    // Two Added-type signals, one for Panel2 and one for its nested label, although paste()
    // returns only the top control.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(s.designer.selection(), pasted);
    // A cut reports each control it removes, the children first.
    QStringList reported;
    connect(&s.designer, &FormDesigner::controlChanged, this, [&](QWidget *w, Change c) {
      reported.append(w->objectName() + (c == Change::Deleted ? " deleted" : " other"));
    });
    // Root (300,104) lies above the copy, which starts at y 108, so this click hits Panel1.
    s.click(s.at(s.panel1, {100, 4})); // off the copy that covers most of it
    QCOMPARE(s.designer.currentControl(), s.panel1);
    QPointer<QWidget> gone = s.panel1;
    s.designer.cut();
    // The QPointer is null right after cut(), so the removal has already taken place by then.
    QVERIFY(!gone);
    QCOMPARE(reported, (QStringList{"Label2 deleted", "Panel1 deleted"}));
    QVERIFY(s.designer.selection().isEmpty());
    // Pasting onto a selected container puts the copy in it.
    s.click(s.at(copy, {100, 100}));
    const QList<QWidget *> again = s.designer.paste();
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first()->parentWidget(), copy);
    // Something else on the clipboard pastes nothing.
    QApplication::clipboard()->setText(QStringLiteral("metin"));
    // Plain text replaces the designer's clipboard contents, and paste() then returns an empty
    // list.
    QVERIFY(s.designer.paste().isEmpty());
  }

  void drops() {
    Surface s;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/x-test-field"), "ADI");
    QWidget *target = nullptr;
    QPoint where;
    // The designer asks this callback whether to accept a drag; drop then builds the controls, and
    // the designer reports them and selects them.
    s.designer.acceptsDrop = [](const QMimeData *m) {
      return m->hasFormat(QStringLiteral("application/x-test-field"));
    };
    s.designer.drop = [&](const QMimeData *, QWidget *t, QPoint pos) {
      target = t;
      where = pos;
      auto *made = new QLineEdit(t);
      made->setObjectName(QStringLiteral("EAdi"));
      made->setGeometry(QRect(pos, QSize(60, 20)));
      return QList<QWidget *>{made};
    };
    QSignalSpy changes(&s.designer, &FormDesigner::controlChanged);
    const QPoint pos = s.at(s.panel1, {40, 60});
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(s.overlay(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(s.overlay(), &drop);
    QCOMPARE(target, s.panel1);
    // The drop target is the container under the cursor, and the position is given in that
    // container's coordinates, not the root's.
    QCOMPARE(where, QPoint(40, 60));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(s.selectedNames(), QStringList{"EAdi"});
    auto *other = new QMimeData;
    other->setText(QStringLiteral("x"));
    QDragEnterEvent refused(pos, Qt::CopyAction, other, Qt::LeftButton, {});
    // Events start out accepted, so ignoring this one first makes the check below show a real
    // refusal.
    refused.ignore();
    QApplication::sendEvent(s.overlay(), &refused);
    QVERIFY(!refused.isAccepted());
    delete data;
    delete other;
  }

  void sizeAndTabOrder() {
    Surface s;
    s.designer.setSelection({s.label1, s.edit1});
    // Label1 is 60x20 and Edit1 is 80x22; the largest width, 80, and the smallest height, 20, make
    // both 80x20, and the numeric arguments are not used in these modes.
    s.designer.applySize(FormDesigner::SizeMode::Largest, 0, FormDesigner::SizeMode::Smallest, 0);
    QCOMPARE(s.label1->size(), QSize(80, 20));
    QCOMPARE(s.edit1->size(), QSize(80, 20));
    // Value sets every selected width to 33, and NoChange keeps the heights at 20.
    s.designer.applySize(FormDesigner::SizeMode::Value, 33, FormDesigner::SizeMode::NoChange, 0);
    QCOMPARE(s.edit1->size(), QSize(33, 20));
    auto *edit2 = s.make<QLineEdit>("Edit2", s.root, QRect(0, 200, 50, 20));
    s.designer.select(s.edit1);
    // With Edit1 selected, only the two edits are listed; labels give -1 from tabOrderOf below.
    QCOMPARE(s.designer.tabOrderControls(), (QList<QWidget *>{s.edit1, edit2}));
    QSignalSpy changes(&s.designer, &FormDesigner::controlChanged);
    s.designer.applyTabOrder({edit2, s.edit1});
    QCOMPARE(s.designer.tabOrderControls(), (QList<QWidget *>{edit2, s.edit1}));
    QCOMPARE(designer::tabOrderOf(edit2), 0);
    QCOMPARE(designer::tabOrderOf(s.edit1), 1);
    QCOMPARE(designer::tabOrderOf(s.label1), -1);
    // Two controlChanged signals follow, one for each of the two edits passed to applyTabOrder.
    QCOMPARE(changes.count(), 2);
  }
};

// Creates the QApplication that the widgets and the clipboard need, then runs each private slot as
// a test; the Q_OBJECT class is defined in this .cpp, which is why the moc output is included
// after it.
QTEST_MAIN(TestFormDesigner)
#include "tst_formdesigner.moc"
