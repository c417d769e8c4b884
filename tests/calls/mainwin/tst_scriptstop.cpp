// Endless scripts in the running program, on both engines: a form's
// onFormBeforeShow and a menu command loop until the user presses the stop
// window's button; meanwhile call lines written on the port are stored once
// each, in order; afterwards the form is open and usable.

#include "StdForms/stddev.h"
#include "data/forms/launcher.h"
#include "data/forms/tabbar.h"
#include "data/services/sqlfunctions.h"
#include "platform/script/engine.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "tests/callforms/callprogram.h"

#include <QAction>
#include <QPushButton>

using calllisttest::CallProgram;

namespace {

// The exchange and the user while a script loops: once the stop window
// shows, three call lines go to the port; once they are stored, the stop
// button is pressed.
struct ExchangeAndUser {
  CallProgram &p;
  QTimer timer;
  int before;
  bool sent = false, pressed = false;
  QStringList numbers{"02125550101", "02125550102", "02125550103"};
  explicit ExchangeAndUser(CallProgram &program) : p(program), before(program.calls()) {
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [this] { step(); });
    timer.start();
  }
  void step() {
    QWidget *w = testsupport::scriptStopWindow();
    if (!w || pressed)
      return;
    if (!sent) {
      sent = true;
      QByteArray bytes;
      for (const QString &n : numbers)
        bytes += (callLine("2001", n, 4) + '\r').toLatin1();
      p.pty->write(bytes);
      return;
    }
    if (p.calls() < before + numbers.size())
      return;
    pressed = true;
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("StopButton")), Qt::LeftButton);
  }
  void verify() {
    QVERIFY(pressed);
    QCOMPARE(p.calls(), before + numbers.size());
    QStringList stored;
    QSqlQuery q = p.module->DB->exec(QStringLiteral(
        "SELECT ARANANNO FROM SANTRAL WHERE ARANANNO LIKE '0212555010%' ORDER BY NO"));
    while (q.next())
      stored << q.value(0).toString().trimmed();
    QCOMPARE(stored, numbers);
  }
};

void startQuietly(CallProgram &p) {
  vcl::ScriptedResponder quiet;
  p.start();
  stdforms::RegisterStdDevForm();
  data::RightsOn = false;
  data::UserLevel = 7;
  QVERIFY(quiet.verifyDone());
}

} // namespace

class TestScriptStop : public QObject {
  Q_OBJECT
private slots:
  void endlessScriptStoppedWhileCallsGoOn_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("menu");
    for (int engine : {calllisttest::SQLite, calllisttest::PostgreSQL}) {
      const char *name = engine == calllisttest::SQLite ? "SQLite" : "PostgreSQL";
      QTest::addRow("%s, form event", name) << engine << false;
      QTest::addRow("%s, menu command", name) << engine << true;
    }
  }
  void endlessScriptStoppedWhileCallsGoOn();
};

void TestScriptStop::endlessScriptStoppedWhileCallsGoOn() {
  QFETCH(int, engine);
  QFETCH(bool, menu);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  if (QTest::currentTestFailed())
    return;
  QVERIFY(p.window->ComPort->connected());
  const QString loop = QStringLiteral("var i: Integer;\n"
                                      "procedure onFormBeforeShow;\nbegin\n"
                                      "  while True do i := i + 1;\nend;\n"
                                      "begin end.");
  p.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,ETABLENAME,EORDER,FSCRIPT) "
                        "VALUES ('FTstDongu','Döngü','Döngü','DOVIZ','KODU',") +
         data::QuoteSql(loop) + QLatin1Char(')'));
  p.exec(QStringLiteral("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES "
                        "(90,'FMain','Döngü',0,'begin while True do ; end.')"));
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, script::ScriptEngine::stoppedMessage());
  ExchangeAndUser exchange(p);
  if (menu) {
    QAction item;
    item.setProperty("Tag", 90);
    vcl::guarded([&] { p.module->MenuItemClick(&item); });
  } else {
    data::OpenDataDrivenForm(QStringLiteral("FTstDongu"), 0, false);
  }
  QVERIFY(prompts.verifyDone());
  exchange.verify();
  if (!menu) {
    // The form opened after the stop and takes its commands.
    auto *form =
        qobject_cast<stdforms::TFStdDev *>(data::FindOpenForm(QStringLiteral("FTstDongu")));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(form->action(QStringLiteral("AYenile"))->execute());
    form->close();
  }
  // The port goes on after the stop.
  QVERIFY(p.sendCall("2002", "02125550199", 2));
}

QTEST_MAIN(TestScriptStop)
#include "tst_scriptstop.moc"
