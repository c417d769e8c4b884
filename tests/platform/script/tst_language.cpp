// The language: each statement kind, routines, errors, the library.

#include "platform/script/engine.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <QtTest>

using script::ScriptEngine;
using script::ScriptError;

namespace {

// Runs a script and returns what it printed, one line per print.
QString runPrinting(const QString &source) {
  ScriptEngine engine;
  QStringList out;
  engine.setPrintHandler([&](const QString &s) { out << s; });
  engine.runText(source);
  return out.join(QLatin1Char('|'));
}

} // namespace

class TestScriptLanguage : public QObject {
  Q_OBJECT
private slots:
  void printsExpectedOutput_data();
  void printsExpectedOutput();
};

void TestScriptLanguage::printsExpectedOutput_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("expected");
  QTest::newRow("bare statement") << "print('abc');" << "abc";
}

void TestScriptLanguage::printsExpectedOutput() {
  QFETCH(QString, source);
  QFETCH(QString, expected);
  try {
    QCOMPARE(runPrinting(source), expected);
  } catch (const ScriptError &e) {
    QFAIL(qPrintable(e.text()));
  }
}

QTEST_MAIN(TestScriptLanguage)
#include "tst_language.moc"
