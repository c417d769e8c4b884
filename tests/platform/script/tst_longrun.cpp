// Long and endless runs: the stop window and its keys end them with the stop
// error (not caught by try/except, finally blocks still run), the program's
// timers go on meanwhile, script events raised meanwhile are held, and the
// form of a running script is neither closed nor freed under it.

#include "platform/script/engine.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using script::ScriptEngine;
using script::ScriptError;

namespace {

// Acts once the stop window shows; counts its ticks meanwhile.
struct User {
  QTimer timer;
  int ticks = 0;
  bool acted = false;
  explicit User(std::function<void(QWidget *)> act) {
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [this, act] {
      ++ticks;
      if (QWidget *w = testsupport::scriptStopWindow(); w && !acted) {
        acted = true;
        act(w);
      }
    });
    timer.start();
  }
};

void pressStop(QWidget *w) {
  QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("StopButton")), Qt::LeftButton);
}

} // namespace

class TestScriptLongRun : public QObject {
  Q_OBJECT
private slots:
  void stopEndsTheRun_data();
  void stopEndsTheRun();
  void eventsAndFormsHeldDuringARun();
};

void TestScriptLongRun::stopEndsTheRun_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<int>("stopBy");    // 0 button, 1 Ctrl+Break, 2 Esc
  QTest::addColumn<QString>("marks"); // the globals Marks holds after the stop
  const QString head = QStringLiteral("var i, Marks: Integer;\n");
  QTest::newRow("while, button") << head + "begin while True do i := i + 1; end." << 0 << "0";
  QTest::newRow("repeat, ctrl+break")
      << head + "begin repeat i := i + 1 until False; end." << 1 << "0";
  QTest::newRow("empty for, esc") << head + "begin for i := 1 to 9000000000000000000 do ; end." << 2
                                  << "0";
  QTest::newRow("loop in a routine")
      << head + "procedure Spin; begin while i >= 0 do Inc(i); end;\nbegin Spin; end." << 0 << "0";
  QTest::newRow("except does not catch")
      << head + "begin try while True do ; except Marks := 1; end; end." << 0 << "0";
  QTest::newRow("finally runs")
      << head + "begin try while True do ; finally Marks := Marks + 2; end; end." << 0 << "2";
  QTest::newRow("loop in finally")
      << head + "begin try while True do ; finally while True do Marks := 3; end; end." << 0 << "3";
}

void TestScriptLongRun::stopEndsTheRun() {
  QFETCH(QString, source);
  QFETCH(int, stopBy);
  QFETCH(QString, marks);
  ScriptEngine engine;
  engine.setSource(source);
  engine.compile();
  User user([stopBy](QWidget *w) {
    if (stopBy == 0)
      pressStop(w);
    else
      QTest::keyClick(w, stopBy == 1 ? Qt::Key_Pause : Qt::Key_Escape,
                      stopBy == 1 ? Qt::ControlModifier : Qt::NoModifier);
  });
  QElapsedTimer clock;
  clock.start();
  try {
    engine.execute();
    QFAIL("the run ended by itself");
  } catch (const ScriptError &e) {
    QCOMPARE(e.kind(), ScriptError::Kind::Stopped);
    QCOMPARE(e.message(), ScriptEngine::stoppedMessage());
    QVERIFY(e.line() > 0);
  }
  QVERIFY(user.acted);
  QVERIFY2(user.ticks > 10, "the timer ran during the script"); // 1 s at 20 ms
  QVERIFY(!engine.isRunning());
  QCOMPARE(engine.evaluate(QStringLiteral("Marks")).toString(), marks);
  QTRY_VERIFY(!testsupport::scriptStopWindow());
  // The engine runs again, and a stop asked for with nothing running is no stop.
  ScriptEngine::stopRunningScripts();
  QVERIFY(engine.runText(QStringLiteral("var k: Integer; begin k := 1; end.")));
  qInfo("stopped after %lld ms", static_cast<long long>(clock.elapsed()));
}

void TestScriptLongRun::eventsAndFormsHeldDuringARun() {
  auto *form = new QWidget;
  form->setObjectName(QStringLiteral("Form1"));
  form->setAttribute(Qt::WA_DeleteOnClose);
  auto *button = new QPushButton(form);
  button->setObjectName(QStringLiteral("Button1"));
  form->show();
  QPointer<QWidget> alive(form);
  auto *engine = new ScriptEngine(form);
  QPointer<ScriptEngine> engineAlive(engine);
  engine->setScopeObject(form);
  engine->setSource(QStringLiteral("var Clicks: Integer;\n"
                                   "procedure Button1Click(Sender: TObject); begin Clicks := "
                                   "Clicks + 1; end;\n"
                                   "procedure Spin; begin while True do ; end;\n"
                                   "begin end."));
  engine->compile();
  engine->bindEvent(button, QStringLiteral("OnClick"), QStringLiteral("Button1Click"));
  QVERIFY(engine->connectSignal(button, QStringLiteral("OnClick")));
  button->click();
  QCOMPARE(engine->evaluate(QStringLiteral("Clicks")).toString(), QStringLiteral("1"));

  // During the run a timer clicks the button, closes and frees the form and
  // starts another script; none of it happens under the running script.
  bool closedDuring = true, startRefused = false;
  int ownHandler = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++ownHandler; });
  QTimer::singleShot(50, [&] {
    button->click();
    form->close();
    closedDuring = !form->isVisible();
    form->deleteLater();
    ScriptEngine other;
    try {
      other.runText(QStringLiteral("begin end."));
    } catch (const ScriptError &) {
      startRefused = true;
    }
  });
  User user(pressStop);
  QVERIFY_THROWS_EXCEPTION(ScriptError, engine->call(QStringLiteral("Spin")));
  QVERIFY(user.acted);
  QCOMPARE(ownHandler, 1);
  QVERIFY(!closedDuring);
  QVERIFY(startRefused);
  QVERIFY(alive && engineAlive);
  QCOMPARE(engine->evaluate(QStringLiteral("Clicks")).toString(), QStringLiteral("1"));
  // The deletion asked for meanwhile is done once the run is over.
  QTRY_VERIFY(!alive);
  QVERIFY(!engineAlive);
}

QTEST_MAIN(TestScriptLongRun)
#include "tst_longrun.moc"
