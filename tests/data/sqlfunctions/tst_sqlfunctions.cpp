// The SQL toolkit on both engines: literals, the SELECT rule, the RunSqlQ
// family and its errors, report queries, look-ups, counters (also from two
// processes at once), a lost server connection and the SQL audit file.
#include "data/base/ddset.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "moduledb.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>

#include <cstdio>

using namespace data;
using vcl::PromptKind;

namespace {

// The child process: draws count numbers and prints one per line.
int drawMain(const QString &ado, const QString &name, int count) {
  TFSDM module;
  module.DB->setConnectionString(ado);
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    const qint64 number = NextCounter(name, nullptr, &ok);
    if (!ok) {
      std::fprintf(stderr, "draw %d failed\n", i);
      return 1;
    }
    std::printf("%lld\n", static_cast<long long>(number));
  }
  return 0;
}

qint64 storedSirano(sqltest::ModuleDb &m, const QString &name) {
  const QVariant v =
      m.value(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ") + QuoteSql(name));
  return v.isValid() ? v.toLongLong() : -1;
}

} // namespace

class TestSqlFunctions : public QObject {
  Q_OBJECT

private slots:
  void init() {
    SqlServerMode = false;
    ReportQueryActive = false;
  }

  void literals_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("file engine") << false << "DATEVALUE('05.03.2026')"
                                 << "TIMEVALUE('14:30:05')";
    QTest::newRow("server engine") << true << "'03.05.2026'"
                                   << "'14:30:05'";
  }
  void literals() {
    QFETCH(bool, server);
    QFETCH(QString, date);
    QFETCH(QString, time);
    SqlServerMode = server;
    QCOMPARE(SqlDate(QDate(2026, 3, 5)), date);
    QCOMPARE(SqlTime("HH:MM:SS", QTime(14, 30, 5)), time);
    QCOMPARE(QuoteSql("A'B"), QString("'A''B'"));
    QCOMPARE(QuoteSql(""), QString("''"));
    QCOMPARE(FloatToSql(12.5), QString("12.5"));
    QCOMPARE(FloatToSql(-1234567.25), QString("-1234567.25"));
    QCOMPARE(FloatToSql(0.1 + 0.2), QString("0.3"));
  }

  // The literals as the engines take them: a date matches its row, a quoted
  // apostrophe comes back, a float keeps its value.
  void literalsOnTheEngine_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void literalsOnTheEngine() {
    QFETCH(int, engine);
    SQLTEST_MODULE(m, engine);
    vcl::ScriptedResponder prompts;
    QVERIFY(m.module.DB->isOpen());
    const QDate day(2026, 3, 5);
    RunSqlQ("INSERT INTO LOG (TARIH,SAAT,DEGISIKLIK) VALUES (" + SqlDate(day) + ",'x'," +
            QuoteSql("O'nun") + ")");
    RunSqlQ("INSERT INTO LOG (TARIH,SAAT,DEGISIKLIK) VALUES (" + SqlDate(day.addDays(1)) +
            ",'y','ertesi')");
    QCOMPARE(SqlLookup("SELECT DEGISIKLIK FROM LOG WHERE TARIH = " + SqlDate(day)),
             QString("O'nun"));
    QCOMPARE(SqlLookupNumber("SELECT COUNT(*) FROM LOG WHERE TARIH BETWEEN " + SqlDate(day) +
                             " AND " + SqlDate(day.addDays(1))),
             2.0);
    QCOMPARE(SqlLookupNumber("SELECT " + FloatToSql(12.5) + " * 2"), 25.0);
  }

  void selectRule_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("select");
    QTest::newRow("at the start") << "SELECT 1 AS A" << true;
    QTest::newRow("one blank") << " SELECT 1 AS A" << true;
    QTest::newRow("two blanks") << "  SELECT 1 AS A" << true;
    QTest::newRow("three blanks") << "   SELECT 1 AS A" << false;
    QTest::newRow("lower case") << "select 1 AS A" << false;
    QTest::newRow("later in a command") << "DELETE FROM LOG WHERE 1 IN (SELECT 0)" << false;
    QTest::newRow("empty") << "" << false;
  }
  void selectRule() {
    QFETCH(QString, sql);
    QFETCH(bool, select);
    QCOMPARE(IsSelectText(sql), select);
    if (sql.isEmpty())
      return;
    SQLTEST_MODULE(m, sqltest::SQLite);
    vcl::ScriptedResponder prompts; // a command whose rows are dropped raises nothing
    // the wait cursor while the statement runs, the arrow afterwards
    QList<Qt::CursorShape> shapes;
    connect(m.module.DB, &db::Connection::willExecute, this, [&](const QString &text) {
      if (text == sql)
        shapes << QApplication::overrideCursor()->shape();
    });
    RunSqlQ(sql);
    QCOMPARE(shapes, QList<Qt::CursorShape>{Qt::WaitCursor});
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QCOMPARE(m.module.q->active(), select);
    if (select)
      QCOMPARE(m.module.q->fieldByName("A")->asInteger(), 1);
    QVERIFY(prompts.verifyDone());
  }

  // The time-out setting reaches DB; a value that is not a whole number
  // fails the call.
  void commandTimeout() {
    SQLTEST_MODULE(m, sqltest::SQLite);
    QCOMPARE(CommandTimeoutSetting(), 300);
    RunSqlQ("UPDATE CONFIG SET VALUESTR = VALUESTR WHERE 1 = 0");
    QCOMPARE(m.module.DB->commandTimeout(), 300);
    WriteConfig("Raporlar", "Zaman Asimi Suresi", "45");
    RunSqlQ2("SELECT 1 AS A");
    QCOMPARE(m.module.DB->commandTimeout(), 45);
    WriteConfig("Raporlar", "Zaman Asimi Suresi", "4,5");
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, RunSqlQ("SELECT 1 AS A"));
  }

  // Which errors are reported, shown, put on the status line or passed on.
  void runErrors() {
    SQLTEST_MODULE(m, sqltest::SQLite);
    WriteConfig("Error Handling", "Error Mesajlarini Kaydet", "0");
    {
      vcl::ScriptedResponder prompts;
      prompts.expect(PromptKind::Message, vcl::mrOk, "UPDATE NOSUCHTABLE");
      RunSqlQ("UPDATE NOSUCHTABLE SET A = 1");
      prompts.expect(PromptKind::Message, vcl::mrOk, "Query Calismadi : ");
      prompts.expect(PromptKind::Message, vcl::mrOk, "NOSUCHTABLE");
      RunSqlQL("SELECT * FROM NOSUCHTABLE");
      QVERIFY(!m.module.qL->active());
      QVERIFY(prompts.verifyDone());
    }
    {
      vcl::ScriptedResponder
          prompts; // silent: no prompt at all; a command's error on the status line
      QMainWindow main;
      main.setObjectName("FMain");
      auto *bar = new QStatusBar(&main);
      bar->setObjectName("SB");
      main.setStatusBar(bar);
      AddStatusPanel(bar, 300);
      RunSqlQSilent("UPDATE NOSUCHTABLE SET A = 1");
      QVERIFY2(StatusPanel(bar, 0)->text().contains("NOSUCHTABLE"),
               qPrintable(StatusPanel(bar, 0)->text()));
      RunSqlQSilent("SELECT * FROM NOSUCHTABLE");
      QVERIFY(!OpenQueryRaporSilent("SELECT * FROM NOSUCHTABLE"));
      QVERIFY(prompts.verifyDone());
    }
    {
      vcl::ScriptedResponder prompts;
      QVERIFY_THROWS_EXCEPTION(db::SqlError, RunSqlQ3("UPDATE NOSUCHTABLE SET A = 1"));
      prompts.expect(PromptKind::Message, vcl::mrOk, "Query Calismadi : ");
      RunSqlQ4("SELECT * FROM NOSUCHTABLE");
      prompts.expect(PromptKind::Message, vcl::mrOk, "Query Calismadi : ");
      QVERIFY(!OpenQueryRapor2("SELECT * FROM NOSUCHTABLE"));
      QVERIFY(prompts.verifyDone());
    }
  }

  // Report queries and a new query: true only with a row; a colon inside a
  // literal is no parameter; the new query's connection closes on an error.
  void reportQueries() {
    SQLTEST_MODULE(m, sqltest::SQLite);
    vcl::ScriptedResponder prompts;
    RunSqlQ("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
            "('T','S','K','a:b')");
    QVERIFY(OpenQueryRapor("SELECT VALUESTR, ':x' AS P FROM CONFIG WHERE VALUESTR = 'a:b'"));
    QCOMPARE(m.module.qRapor->fieldByName("VALUESTR")->asString(), QString("a:b"));
    QCOMPARE(m.module.qRapor->fieldByName("P")->asString(), QString(":x"));
    QVERIFY(!OpenQueryRaporTarih("SELECT * FROM CONFIG WHERE VALUESTR = 'c:d'"));
    QVERIFY(m.module.qRaporTarih->active());

    TDDSet *fresh = nullptr;
    QVERIFY(OpenNewQuery(fresh, "SELECT KEYNAME FROM CONFIG WHERE PROGNAME = 'T'"));
    std::unique_ptr<TDDSet> owned(fresh);
    QCOMPARE(fresh->parent(), nullptr);
    QCOMPARE(fresh->connection(), m.module.DB);
    QCOMPARE(fresh->fieldByName("KEYNAME")->asString(), QString("K"));
    QVERIFY(m.module.DB->isOpen());

    WriteConfig("Error Handling", "Error Mesajlarini Kaydet", "0");
    prompts.expect(PromptKind::Message, vcl::mrOk, "NOSUCHTABLE");
    TDDSet *failed = nullptr;
    QSignalSpy closed(m.module.DB, &db::Connection::afterDisconnect);
    QVERIFY(!OpenNewQuery(failed, "SELECT * FROM NOSUCHTABLE"));
    owned.reset(failed);
    QCOMPARE(closed.size(), 1);
    QVERIFY(prompts.verifyDone());
    // the next use opens the connection again
    QVERIFY(OpenQueryRapor("SELECT KEYNAME FROM CONFIG WHERE PROGNAME = 'T'"));
  }

  // OpenQueryRapor takes a colon outside quotes literally (a definition's
  // comment, a cast): the text reaches the engine as written, on both
  // engines; the silent twin on the same dataset still binds its markers.
  void reportQueryColonsAreLiteral_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void reportQueryColonsAreLiteral() {
    QFETCH(int, engine);
    SQLTEST_MODULE(m, engine);
    vcl::ScriptedResponder prompts; // any error box fails the test
    RunSqlQ("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
            "('T','S','K','12')");
    QVERIFY(OpenQueryRapor("SELECT KEYNAME FROM CONFIG /* PROGNAME :PROGNAME */ WHERE "
                           "PROGNAME = 'T'"));
    QCOMPARE(m.module.qRapor->fieldByName("KEYNAME")->asString(), QString("K"));
    m.module.qRapor->close();
    m.module.qRapor->setParamValue("P", "T");
    QVERIFY(OpenQueryRaporSilent("SELECT KEYNAME FROM CONFIG WHERE PROGNAME = :P"));
    QCOMPARE(m.module.qRapor->fieldByName("KEYNAME")->asString(), QString("K"));
    QVERIFY(prompts.verifyDone());
  }

  void lookups_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void lookups() {
    QFETCH(int, engine);
    SQLTEST_MODULE(m, engine);
    vcl::ScriptedResponder prompts;
    RunSqlQ("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('BOS',NULL)");
    RunSqlQ("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('DOLU',7)");
    QCOMPARE(SqlLookupNumber("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'BOS'"), 0.0);
    QCOMPARE(SqlLookupNumber("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'YOK'"), 0.0);
    QCOMPARE(SqlLookupNumber("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'DOLU'"), 7.0);
    QCOMPARE(SqlLookup("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'DOLU'"), QString("7"));
    QCOMPARE(SqlLookup("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'YOK'"), QString());
    QVERIFY(!m.module.qL->active());
    // a command gives nothing, whatever qL held before
    RunSqlQL("SELECT TABLENAME FROM SAYACLAR WHERE TABLENAME = 'DOLU'");
    QCOMPARE(SqlLookup("UPDATE SAYACLAR SET SIRANO = 8 WHERE TABLENAME = 'DOLU'"), QString());
    QVERIFY(prompts.verifyDone());
  }

  void nextCounter_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void nextCounter() {
    QFETCH(int, engine);
    SQLTEST_MODULE(m, engine);
    vcl::ScriptedResponder prompts;
    bool ok = false;
    QCOMPARE(NextCounter("MINIBAR", nullptr, &ok), 1);
    QVERIFY(ok);
    QCOMPARE(storedSirano(m, "MINIBAR"), 2);
    QCOMPARE(NextCounter("MINIBAR"), 2);
    QCOMPARE(storedSirano(m, "MINIBAR"), 3);
    QCOMPARE(NextCounterOnQ("MINIBAR", &ok), 3);
    QVERIFY(ok);
    QVERIFY(!m.module.q->active());
    QCOMPARE(NextCounter("MINI'BAR", m.module.DB), 1); // the name is never SQL

    // A failed draw is reported and signalled; the fall-back is today's day count.
    WriteConfig("Error Handling", "Error Mesajlarini Kaydet", "0");
    RunSqlQ("DROP TABLE SAYACLAR");
    prompts.expect(PromptKind::Message, vcl::mrOk, "Sıradaki Fis No Okunamıyor");
    QCOMPARE(NextCounter("MINIBAR", nullptr, &ok),
             QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    QVERIFY(!ok);
    QVERIFY(prompts.verifyDone());
  }

  void nextCounterFromTwoProcesses_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void nextCounterFromTwoProcesses() {
    QFETCH(int, engine);
    SQLTEST_MODULE(m, engine);
    constexpr int perProcess = 150;
    QProcess a, b;
    for (QProcess *p : {&a, &b})
      p->start(QCoreApplication::applicationFilePath(),
               {"--draw", m.company.connectionString(), "FOLYO", QString::number(perProcess)});
    QSet<qint64> numbers;
    for (QProcess *p : {&a, &b}) {
      QVERIFY(p->waitForFinished(300000));
      QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
      for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
          numbers.insert(line.toLongLong());
    }
    QCOMPARE(numbers.size(), 2 * perProcess);
    QCOMPARE(*std::min_element(numbers.begin(), numbers.end()), 1);
    QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), 2 * perProcess);
    QCOMPARE(storedSirano(m, "FOLYO"), 2 * perProcess + 1);
  }

  // The server ends the session: the query reports the lost connection, and
  // the next call works on a new session. Report queries say nothing.
  void lostConnection() {
    SQLTEST_MODULE(m, sqltest::PostgreSQL);
    // settings read once before, so that they come from the cache
    WriteConfig("Error Handling", "Error Mesajlarini Kaydet", "0");
    ReadConfig("Error Handling", "Error Mesajlarini Kaydet", "1");
    ReadConfig("Error Handling", "Error Mesajlarini Goster", "1");
    ReadConfig("Raporlar", "Zaman Asimi Suresi", "300");
    db::Connection killer;
    killer.setConnectionString(m.company.connectionString());
    const auto terminate = [&] {
      const QString pid = SqlLookup("SELECT pg_backend_pid()");
      if (!pid.isEmpty())
        killer.exec("SELECT pg_terminate_backend(" + pid + ")");
      return pid;
    };
    vcl::ScriptedResponder prompts;
    const QString first = terminate();
    QVERIFY(!first.isEmpty());
    prompts.expect(PromptKind::Message, vcl::mrOk, "Bağlantı ");
    RunSqlQ("SELECT * FROM CONFIG");
    QVERIFY(prompts.verifyDone());
    RunSqlQ("SELECT 1 AS A");
    QVERIFY(m.module.q->active());
    const QString second = terminate();
    QVERIFY(second != first);
    QVERIFY(!OpenQueryRapor("SELECT * FROM CONFIG"));
    QVERIFY(!m.module.DB->isOpen());
    QVERIFY(OpenQueryRapor("SELECT * FROM CONFIG"));
    QVERIFY(prompts.verifyDone());
  }

  // While the report query form is open every command goes to the day's
  // SQL file, without password values; queries do not.
  void sqlAuditFile() {
    SQLTEST_MODULE(m, sqltest::SQLite);
    vcl::ScriptedResponder prompts;
    RunSqlQ("UPDATE CONFIG SET VALUESTR = 'a' WHERE 1 = 0"); // not audited
    ReportQueryActive = true;
    RunSqlQ("UPDATE CONFIG SET VALUESTR = 'b' WHERE 1 = 0");
    RunSqlQ("SELECT 1 AS A");
    RunSqlQSilent("UPDATE [USER] SET SIFRESI = 'gizli' WHERE 1 = 0");
    ReportQueryActive = false;
    const QString file = m.folder.filePath("Actions/SQL" + vcl::DateToStr(ProgramDate()));
    QVERIFY2(QFile::exists(file), qPrintable(file));
    vcl::IniFile ini(file);
    const QStringList keys = ini.ReadSection("Liste");
    QCOMPARE(keys.size(), 2);
    // the INI file gives values without their leading blank
    const QString prefix =
        "Program : " + QCoreApplication::applicationFilePath() + " Kullanıcı : ADMIN \"";
    QCOMPARE(ini.ReadString("Liste", keys[0]),
             prefix + "UPDATE CONFIG SET VALUESTR = 'b' WHERE 1 = 0 \"");
    QCOMPARE(ini.ReadString("Liste", keys[1]),
             prefix + "UPDATE [USER] SET SIFRESI = '***' WHERE 1 = 0 \"");
    QVERIFY(prompts.verifyDone());
  }
};

int main(int argc, char **argv) {
  if (argc == 5 && qstrcmp(argv[1], "--draw") == 0) {
    QCoreApplication app(argc, argv);
    return drawMain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                    QByteArray(argv[4]).toInt());
  }
  QApplication app(argc, argv);
  TestSqlFunctions test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sqlfunctions.moc"
