// Batch splitting of SQL scripts and running them batch by batch.
#include "platform/db/connection.h"
#include "platform/db/sqlscript.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>

// Each *_data slot fills a table of named rows, and Qt Test runs the slot of the same name once
// per row. The other slots build their own input, up to a real database file for the two runs.
class TestSqlScript : public QObject {
  Q_OBJECT
private slots:
  void batchEnd_data();
  void batchEnd();
  void split_data();
  void split();
  void lineNumbers();
  void serverOnly_data();
  void serverOnly();
  void useStep_data();
  void useStep();
  void failingBatchDoesNotStopTheRun();
  void scriptFileShowsEachFailure_data();
  void scriptFileShowsEachFailure();
};

// The rows set the batch-end rule. A line ends a batch only when it starts with upper-case GO in
// the first column and has nothing after it but blanks or tabs. A leading blank, lower case, a
// longer word, a repeat count and an empty line are all ordinary SQL.
void TestSqlScript::batchEnd_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("ends");
  QTest::newRow("GO") << "GO" << true;
  QTest::newRow("GO and blanks") << "GO   " << true;
  QTest::newRow("GO and tab") << "GO\t" << true;
  QTest::newRow("blank before GO") << " GO" << false;
  QTest::newRow("lower case") << "go" << false;
  QTest::newRow("GOTO") << "GOTO" << false;
  QTest::newRow("GO with a count") << "GO 2" << false;
  QTest::newRow("empty") << "" << false;
}

void TestSqlScript::batchEnd() {
  QFETCH(QString, line);
  QFETCH(bool, ends);
  QCOMPARE(db::isBatchEnd(line), ends);
}

// Expected batches never hold their GO line or a line end at either edge, and a trailing CR of CR
// LF input is gone too. Batches that are empty or only blanks are dropped. A final batch with no
// GO after it is still kept.
void TestSqlScript::split_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QStringList>("batches");
  QTest::newRow("two batches") << "A\nGO\nB\nGO\n" << QStringList{"A", "B"};
  QTest::newRow("final batch without GO runs") << "A\nGO\nB\nC" << QStringList{"A", "B\nC"};
  QTest::newRow("indented GO stays in the batch") << "A\n GO\nB\nGO" << QStringList{"A\n GO\nB"};
  QTest::newRow("GO with trailing blanks ends") << "A\nGO  \nB" << QStringList{"A", "B"};
  QTest::newRow("CR LF line ends") << "A\r\nGO\r\nB\r\n" << QStringList{"A", "B"};
  QTest::newRow("empty batches dropped") << "GO\n\nGO\nA\nGO\n  \n" << QStringList{"A"};
  QTest::newRow("GO inside a line") << "SELECT 'GO'\nGO" << QStringList{"SELECT 'GO'"};
  QTest::newRow("no GO at all") << "A\nB" << QStringList{"A\nB"};
}

// Only the sql text of each batch is compared here; the line bookkeeping of the same splitter is
// checked in lineNumbers.
void TestSqlScript::split() {
  QFETCH(QString, script);
  QFETCH(QStringList, batches);
  QStringList got;
  for (const db::SqlBatch &b : db::splitSqlScript(script))
    got << b.sql;
  QCOMPARE(got, batches);
}

void TestSqlScript::lineNumbers() {
  // Trace: lines count from 1. The comment line joins the first batch, so it starts at 1 with its
  // GO on 3. The second starts at 4, the blank line right after the GO, not at 5 where B stands,
  // and its GO is on 6. The last batch starts at 7 and has goLine 0 because no GO follows it.
  const QList<db::SqlBatch> batches = db::splitSqlScript("-- head\nA\nGO\n\nB\nGO\nC\n");
  QCOMPARE(batches.size(), 3);
  QCOMPARE(batches[0].firstLine, 1);
  QCOMPARE(batches[0].goLine, 3);
  QCOMPARE(batches[1].firstLine, 4);
  QCOMPARE(batches[1].goLine, 6);
  QCOMPARE(batches[2].firstLine, 7);
  QCOMPARE(batches[2].goLine, 0);
}

// A batch is server-only when its first statement, after line comments, block comments and blanks,
// is CREATE, ALTER or DROP DATABASE or USE. Case does not matter and several blanks may sit
// between the words. DATABASE or USER as a bracketed table name, and the bare word USER, do not
// count.
void TestSqlScript::serverOnly_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<bool>("serverOnly");
  QTest::newRow("create database") << "CREATE DATABASE [X] ON (NAME = N'X')" << true;
  QTest::newRow("alter database") << "alter  database [X] SET RECOVERY SIMPLE" << true;
  QTest::newRow("drop database") << "DROP DATABASE X" << true;
  QTest::newRow("use") << "USE [X]" << true;
  QTest::newRow("after comments") << "-- one\n/* two */\n  USE [X]" << true;
  QTest::newRow("create table") << "CREATE TABLE [DATABASE] (A int)" << false;
  QTest::newRow("user table") << "-- users\nCREATE TABLE [USER] (A int)" << false;
  QTest::newRow("USER is not USE") << "USER" << false;
  QTest::newRow("insert") << "INSERT INTO X VALUES (1)" << false;
}

void TestSqlScript::serverOnly() {
  QFETCH(QString, sql);
  QFETCH(bool, serverOnly);
  QCOMPARE(db::isServerOnlyBatch(sql), serverOnly);
}

// useTarget returns the database name of a lone USE statement with brackets stripped and case
// kept. It returns empty for a batch that is not a USE or that carries more after the name.
void TestSqlScript::useStep_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("target");
  QTest::newRow("bracketed") << "USE [KORVANE]"
                             << "KORVANE";
  QTest::newRow("plain, lower case") << "use korvane"
                                     << "korvane";
  QTest::newRow("after a comment") << "-- switch\nUSE [A_1]\n"
                                   << "A_1";
  QTest::newRow("not a use step") << "USER"
                                  << "";
  QTest::newRow("more than a name") << "USE A; DROP TABLE B"
                                    << "";
}

void TestSqlScript::useStep() {
  QFETCH(QString, sql);
  QFETCH(QString, target);
  QCOMPARE(db::useTarget(sql), target);
}

// Five batches are run. The CREATE runs, the insert into a missing table fails, the next insert
// runs, USE [X] is turned away by the filter, and the last insert runs although no GO follows it.
void TestSqlScript::failingBatchDoesNotStopTheRun() {
  QTemporaryDir dir;
  db::Connection c;
  c.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.filePath("t.mdb") +
                        ";Persist Security Info=False");
  c.setCreateIfMissing(true);
  c.open();
  const QList<db::SqlBatch> batches = db::splitSqlScript("CREATE TABLE T (A int)\nGO\n"
                                                         "INSERT INTO NOSUCHTABLE VALUES (1)\nGO\n"
                                                         "INSERT INTO T (A) VALUES (1)\nGO\n"
                                                         "USE [X]\nGO\n"
                                                         "INSERT INTO T (A) VALUES (2)");
  QList<int> reported;
  // The filter returns false for server-only batches, which are then counted as skipped and not
  // run. The second lambda is called once for each failing batch.
  const db::SqlScriptResult result = db::runSqlBatches(
      c, batches, [](const db::SqlBatch &b) { return !db::isServerOnlyBatch(b.sql); },
      [&](const db::SqlBatchFailure &f) { reported << f.batch.goLine; });
  QCOMPARE(result.executed, 3);
  QCOMPARE(result.skipped, 1);
  QCOMPARE(reported, QList<int>{4});
  QCOMPARE(result.failures.size(), 1);
  QVERIFY(!result.failures[0].message.isEmpty());
  // Two rows show that the insert after the failure and the one after the skipped USE both reached
  // the table.
  QSqlQuery q = c.exec("SELECT COUNT(*) FROM T");
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toInt(), 2);
}

void TestSqlScript::scriptFileShowsEachFailure_data() {
  QTest::addColumn<bool>("showErrors");
  QTest::newRow("errors shown") << true;
  QTest::newRow("errors silent") << false;
}

void TestSqlScript::scriptFileShowsEachFailure() {
  // A file in Windows-1254 with a failing middle batch and a final batch
  // without GO: the others run, and only with showErrors a message appears.
  QFETCH(bool, showErrors);
  QTemporaryDir dir;
  const QString path = dir.filePath("LANGSENT.sql");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The text goes to disk in the single-byte code page with a CR LF after the last line. The
  // read-back of Şirket below therefore only matches if the runner decodes the file in that
  // encoding and drops the CR.
  file.write(vcl::toWindows1254(QString::fromUtf8("CREATE TABLE T (A nvarchar(20))\nGO\n"
                                                  "INSERT INTO NOSUCHTABLE VALUES (1)\nGO\n"
                                                  "INSERT INTO T (A) VALUES ('Şirket')\r\n")));
  file.close();
  db::Connection c;
  c.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.filePath("t.mdb"));
  c.setCreateIfMissing(true);
  c.open();
  vcl::ScriptedResponder prompts;
  // With showErrors the responder expects one message naming NOSUCHTABLE, answered with OK.
  // Without it no prompt is scripted, so verifyDone also checks that none appeared.
  if (showErrors)
    prompts.expectMessage(vcl::mrOk, "NOSUCHTABLE");
  const db::SqlScriptResult result = db::runSqlScriptFile(path, c, showErrors);
  QVERIFY(prompts.verifyDone());
  // 2 executed: the CREATE and the final insert without GO. The failing middle batch counts only
  // as a failure.
  QCOMPARE(result.executed, 2);
  QCOMPARE(result.failures.size(), 1);
  QSqlQuery q = c.exec("SELECT A FROM T");
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toString(), QString::fromUtf8("Şirket"));
}

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
