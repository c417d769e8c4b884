// The test command provides a PostgreSQL server; this checks it answers.
#include "tests/support/testsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

class TestPgServer : public QObject {
  Q_OBJECT
private slots:
  void serverAnswers() {
    SANTRAL_REQUIRE_PG();
    QString host, port, user, password;
    // The connection info is a blank-separated list of key=value pairs; section('=', 1) keeps
    // everything after the first '=', and unknown keys are skipped.
    for (const QString &part : testsupport::pgConnInfo().split(' ', Qt::SkipEmptyParts)) {
      const QString key = part.section('=', 0, 0), value = part.section('=', 1);
      if (key == "host")
        host = value;
      else if (key == "port")
        port = value;
      else if (key == "user")
        user = value;
      else if (key == "password")
        password = value;
    }
    {
      // A named connection leaves the default connection alone; the inner block destroys db before
      // removeDatabase, which Qt expects.
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "probe");
      db.setHostName(host);
      db.setPort(port.toInt());
      db.setUserName(user);
      db.setPassword(password);
      db.setDatabaseName("postgres");
      QVERIFY2(db.open(), qPrintable(db.lastError().text()));
      QSqlQuery q(db);
      QVERIFY(q.exec("SELECT current_setting('server_version_num')::int"));
      QVERIFY(q.next());
      // Requires server_version_num to be at least 150000.
      QVERIFY(q.value(0).toInt() >= 150000);
      db.close();
    }
    QSqlDatabase::removeDatabase("probe");
  }
};

QTEST_MAIN(TestPgServer)
#include "tst_pgserver.moc"
