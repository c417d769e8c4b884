// The hook registry: an empty hook raises an error naming it, a fallback
// counts as filled and comes back when the step is cleared, and a
// replacement puts back what the hook held.
#include "platform/vcl/exceptions.h"
#include "platform/vcl/hooks.h"

#include <QTest>

namespace {
vcl::Hook<int(int)> Doubler("test::Doubler");
vcl::Hook<QString()> Greeting("test::Greeting", [] { return QStringLiteral("default"); });
} // namespace

class TestHooks : public QObject {
  Q_OBJECT
private slots:
  void emptyHookRaisesItsName() {
    QVERIFY(vcl::EmptyHooks().contains("test::Doubler"));
    QVERIFY(!vcl::EmptyHooks().contains("test::Greeting"));
    try {
      Doubler(2);
      QFAIL("an empty hook ran");
    } catch (const vcl::Exception &e) {
      QCOMPARE(e.message(), QStringLiteral("Servis kurulu değil : test::Doubler"));
    }
  }

  void setReplaceAndRestore() {
    Doubler.set([](int v) { return 2 * v; });
    QCOMPARE(Doubler(4), 8);
    {
      const vcl::HookReplacement stand(Doubler, [](int v) { return -v; });
      QCOMPARE(Doubler(4), -4);
    }
    QCOMPARE(Doubler(4), 8);
    Doubler.set({});
    QVERIFY(!Doubler.filled());

    {
      const vcl::HookReplacement stand(Greeting, [] { return QStringLiteral("test"); });
      QCOMPARE(Greeting(), QStringLiteral("test"));
    }
    QVERIFY(!Greeting.isSet());
    QCOMPARE(Greeting(), QStringLiteral("default"));
  }

  void everyHookListedOnce() {
    int seen = 0;
    for (const vcl::HookEntry *entry : vcl::Hooks())
      if (QByteArray(entry->name()).startsWith("test::"))
        ++seen;
    QCOMPARE(seen, 2);
  }
};

QTEST_GUILESS_MAIN(TestHooks)
#include "tst_hooks.moc"
