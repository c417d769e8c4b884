// Two workstations at once on one company database, as two processes: the
// first reads of missing settings, reads mixed with writes, and two start-ups
// on a fresh database leave one row per setting and one program date.

#include "app/dbinit.h"
#include "settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

class TestConcurrency : public QObject {
  Q_OBJECT

private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void twoWorkstations_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("count");
    QTest::newRow("first reads") << "reads" << 300;
    QTest::newRow("reads and writes") << "mixed" << 100;
    QTest::newRow("two start-ups") << "startup" << 0;
  }
  void twoWorkstations() {
    QFETCH(QString, mode);
    QFETCH(int, count);
    SETTINGS_MODULE(m);
    const QString barrier = m.folder.filePath("go");
    QStringList arguments{mode};
    if (mode == "startup") {
      arguments += settingstest::startUpParameters(m.company, m.folder);
      m.db().close(); // the start-ups work on the copy (file engine) or the database itself
    } else {
      arguments << m.company.connectionString() << QString::number(count);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SANTRAL_BARRIER", barrier);
    env.insert("SANTRAL_UNATTENDED", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first, second;
    QStringList pids;
    for (QProcess *p : {&first, &second}) {
      p->setProcessEnvironment(env);
      p->start(QStringLiteral(SETTINGS_WORKER), arguments);
      QVERIFY(p->waitForStarted());
      pids << QString::number(p->processId());
    }
    QTest::qWait(300); // both are connected and waiting
    QFile go(barrier);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    for (QProcess *p : {&first, &second}) {
      QVERIFY(p->waitForFinished(240000));
      QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
               p->readAllStandardError().constData());
    }

    if (mode == "startup" && m.company.engine() == testsupport::CompanyDb::Engine::SQLite) {
      m.fsdm->DB->setConnectionString(
          dbinit::fileConnectionString(m.folder.filePath("DB/KORVANE.MDB")));
    }
    const QStringList doubled =
        m.rows("SELECT PROGNAME,SECTIONSTR,KEYNAME,COUNT(*) FROM CONFIG GROUP BY "
               "PROGNAME,SECTIONSTR,KEYNAME HAVING COUNT(*) > 1");
    QVERIFY2(doubled.isEmpty(), qPrintable(doubled.join('\n')));
    if (mode == "startup") {
      QVERIFY(m.count("SELECT COUNT(*) FROM CONFIG") > 20);
      QCOMPARE(m.count("SELECT COUNT(*) FROM PTARIH"), 1);
      QCOMPARE(m.count("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'"), 1);
    } else {
      QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Yarış'"), count);
      QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR LIKE '%-Yarış'"), count);
    }
    if (mode == "mixed") {
      // The last writer of each key wins; both wrote every key.
      const QStringList values = m.rows("SELECT DISTINCT VALUESTR FROM CONFIG WHERE "
                                        "SECTIONSTR='Yarış'");
      QVERIFY(!values.isEmpty());
      for (const QString &v : values)
        QVERIFY2(pids.contains(v), qPrintable(v));
    }
  }
};

QTEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
