// The component model: FindComponent, the class registry, and exceptions
// that escape event handlers shown in the application's error box.
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/testsupport.h"

#include <QEventLoop>
#include <QTimer>

using namespace vcl;

namespace {
class TFRehber : public QObject {
  Q_OBJECT
public:
  explicit TFRehber(QObject *parent = nullptr) : QObject(parent) { setObjectName("FRehber"); }
};

class Thrower : public QObject {
  Q_OBJECT
signals:
  void fire();
public slots:
  void fail() { throw std::runtime_error("slot failed"); }
};

QObject *child(QObject *parent, const QString &name) {
  auto *o = new QObject(parent);
  o->setObjectName(name);
  return o;
}
} // namespace

class TestComponent : public QObject {
  Q_OBJECT
private slots:
  void findComponent() {
    QObject form;
    form.setObjectName("FMain");
    QObject *panel = child(&form, "Panel1");
    QObject *deepPost = child(panel, "BtnPost");
    QObject *sb = child(&form, "SB");
    QCOMPARE(FindComponent(&form, "sb"), sb);
    QCOMPARE(FindComponent(&form, "BTNPOST"), deepPost);
    // A direct child wins over a deeper one of the same name.
    QObject *shallowPost = child(&form, "btnpost");
    QCOMPARE(FindComponent(&form, "BtnPost"), shallowPost);
    QCOMPARE(FindComponent(&form, "FMain"), nullptr); // the owner is not its own component
    QCOMPARE(FindComponent(&form, "PCForms"), nullptr);
    QCOMPARE(FindComponent(&form, ""), nullptr);
    QCOMPARE(FindComponent(nullptr, "SB"), nullptr);
  }

  void classRegistry() {
    ClassRegistry &registry = ClassRegistry::instance();
    registry.registerClass<TFRehber>("TFRehber");
    registry.registerClass("TcxDBTextEdit", [](QObject *parent) { return child(parent, "Edit"); });
    QVERIFY(registry.contains("tfrehber"));
    QVERIFY(!registry.contains("TFYok"));
    QObject owner;
    QObject *form = registry.create("TFREHBER", &owner);
    QVERIFY(qobject_cast<TFRehber *>(form));
    QCOMPARE(form->parent(), &owner);
    QCOMPARE(registry.create("TcxDBTextEdit", &owner)->objectName(), QString("Edit"));
    QCOMPARE(registry.create("TFYok", &owner), nullptr);
    QVERIFY(registry.names().contains("TFRehber"));
  }

  // Exceptions thrown in timer and slot handlers are shown; the loop goes on.
  void exceptionsInHandlersAreShown() {
    ScriptedResponder prompts;
    prompts.expectMessage(mrOk, "bozuk kayıt").expectMessage(mrOk, "slot failed");
    Thrower thrower;
    connect(&thrower, &Thrower::fire, &thrower, &Thrower::fail, Qt::QueuedConnection);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [] { throw EConvertError("bozuk kayıt"); });
    QTimer::singleShot(0, &loop, [] { Abort(); }); // silent
    QTimer::singleShot(0, &loop, [&] { emit thrower.fire(); });
    QTimer::singleShot(0, &loop, [&] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
    loop.exec();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(prompts.requests()[0].type, MessageType::Error);
    QCOMPARE(prompts.requests()[0].title, QCoreApplication::applicationName());
  }

  void guardedSlots() {
    ScriptedResponder prompts;
    prompts.expectMessage(mrOk, "oda 7 yok");
    Thrower thrower;
    QStringList seen;
    connect(&thrower, &QObject::objectNameChanged, &thrower, guard([&](const QString &name) {
      seen << name;
      throw Exception("oda " + name + " yok");
    }));
    int calls = 0;
    connect(&thrower, &QObject::objectNameChanged, &thrower, guard([&] { ++calls; }));
    thrower.setObjectName("7"); // a direct call: no event loop in between
    QCOMPARE(seen, QStringList{"7"});
    QCOMPARE(calls, 1); // the next handler still ran
    QVERIFY(prompts.verifyDone());
  }

  void guardedCalls() {
    ScriptedResponder prompts;
    prompts.expectMessage(mrOk, "dosya yok");
    bool ran = false;
    QVERIFY(guarded([&] { ran = true; }));
    QVERIFY(ran);
    QVERIFY(!guarded([] { throw Exception("dosya yok"); }));
    QVERIFY(!guarded([] { Abort(); }));
    QVERIFY(prompts.verifyDone());
  }

  // Wait cursors nest: each gives its caller's cursor back, also when an
  // exception unwinds it; the arrow-after one leaves the arrow only once the
  // outermost has ended.
  void waitCursorsNest() {
    auto shape = [] {
      return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                               : Qt::BitmapCursor; // none
    };
    {
      WaitCursor outer;
      QCOMPARE(shape(), Qt::WaitCursor);
      SetScreenCursor(Qt::IBeamCursor); // an assignment replaces, it does not stack
      try {
        WaitCursor inner(WaitCursor::After::Arrow);
        QCOMPARE(shape(), Qt::WaitCursor);
        throw Exception("yok");
      } catch (const Exception &) {
      }
      QCOMPARE(shape(), Qt::IBeamCursor); // not the arrow: outer still runs
    }
    QCOMPARE(shape(), Qt::BitmapCursor);
    {
      WaitCursor alone(WaitCursor::After::Arrow);
      QCOMPARE(shape(), Qt::WaitCursor);
    }
    QCOMPARE(shape(), Qt::ArrowCursor);
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(shape(), Qt::BitmapCursor);
  }
};

int main(int argc, char **argv) {
  Application app(argc, argv);
  TestComponent tc;
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_component.moc"
