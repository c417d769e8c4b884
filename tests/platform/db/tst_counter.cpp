// The counter draw over SAYACLAR on both engines, within one process and
// from two processes drawing at once.
#include "dbtestutil.h"
#include "platform/db/counter.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

using db::Connection;

namespace {

qint64 stored(Connection &c, const QString &name) {
  QSqlQuery q = c.exec("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?", {name});
  return q.next() ? (q.value(0).isNull() ? -1 : q.value(0).toLongLong()) : -2;
}

// The child process: draws count numbers and prints one per line.
int drawMain(const QString &ado, const QString &name, int count) {
  Connection c;
  c.setConnectionString(ado);
  try {
    for (int i = 0; i < count; ++i)
      std::printf("%lld\n", static_cast<long long>(db::drawCounter(c, name, [] { return 1; })));
  } catch (const db::SqlError &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}

} // namespace

class TestCounter : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<dbtest::PgDatabase> pgDb_;
  int files_ = 0;

  QString freshAdo(int engine) {
    if (engine == 1) {
      pgDb_ = std::make_unique<dbtest::PgDatabase>();
      return pgDb_->ado();
    }
    return dbtest::jetAdo(dir_.filePath(QString("c%1.mdb").arg(++files_)));
  }

  std::unique_ptr<Connection> withCounters(const QString &ado) {
    auto c = std::make_unique<Connection>();
    c->setConnectionString(ado);
    c->setCreateIfMissing(true);
    c->exec("CREATE TABLE SAYACLAR (TABLENAME char(50) NOT NULL PRIMARY KEY, SIRANO int)");
    return c;
  }

  void engines() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << 0;
    QTest::newRow("pg") << 1;
  }

private slots:
  void cleanup() { pgDb_.reset(); }

  void numbering_data() { engines(); }
  void numbering() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = withCounters(freshAdo(engine));
    c->exec("CREATE TABLE REHBER (REHBERID int, ADI nvarchar(20))");
    c->exec("INSERT INTO REHBER VALUES (41, 'x')");
    const auto maxPlusOne = [&] {
      QSqlQuery q = c->exec("SELECT MAX(REHBERID) FROM REHBER");
      return q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() + 1 : 1;
    };
    // no row: the first number from the table, SIRANO one past it
    QCOMPARE(db::drawCounter(*c, "REHBER", maxPlusOne), 42);
    QCOMPARE(stored(*c, "REHBER"), 43);
    QCOMPARE(db::drawCounter(*c, "REHBER", maxPlusOne), 43);
    QCOMPARE(stored(*c, "REHBER"), 44);
    // a NULL SIRANO starts again from the table
    c->exec("INSERT INTO SAYACLAR VALUES ('EMPTY', NULL)");
    QCOMPARE(db::drawCounter(*c, "EMPTY", [] { return 7; }), 7);
    QCOMPARE(stored(*c, "EMPTY"), 8);
    // names compare without regard to case, as the key column does
    QCOMPARE(db::drawCounter(*c, "rehber", maxPlusOne), 44);
    // a draw inside the caller's transaction goes with it
    c->beginTrans();
    QCOMPARE(db::drawCounter(*c, "REHBER", maxPlusOne), 45);
    c->rollbackTrans();
    QCOMPARE(stored(*c, "REHBER"), 45);
  }

  // A draw inside a caller's transaction that has already read, while
  // another connection draws: no "database is locked", and a failed draw
  // leaves the caller's transaction and its work as they were.
  void drawInsideTheCallersTransaction_data() { engines(); }
  void drawInsideTheCallersTransaction() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    const QString ado = freshAdo(engine);
    auto c = withCounters(ado);
    c->exec("CREATE TABLE ISLER (NO int)");
    QCOMPARE(db::drawCounter(*c, "ISLER", [] { return 1; }), 1);
    Connection other;
    other.setConnectionString(ado);
    other.setLockWait(200);
    c->beginTrans();
    QCOMPARE(stored(*c, "ISLER"), 2); // the caller's transaction reads
    // the other connection draws meanwhile, or waits for the caller's lock
    // and gives up
    qint64 theirs = 0;
    try {
      theirs = db::drawCounter(other, "ISLER", [] { return 1; });
    } catch (const db::SqlError &e) {
      QCOMPARE(e.kind(), db::ErrorKind::Timeout);
    }
    const qint64 mine = db::drawCounter(*c, "ISLER", [] { return 1; });
    QCOMPARE(mine, theirs + (theirs ? 1 : 2));
    c->exec("INSERT INTO ISLER VALUES (?)", {mine});
    // a draw that fails undoes only itself
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, db::drawCounter(*c, "YENI", []() -> qint64 {
                               throw std::runtime_error("no first number");
                             }));
    QVERIFY(c->inTransaction());
    c->commitTrans();
    QCOMPARE(stored(*c, "ISLER"), mine + 1);
    QCOMPARE(stored(*c, "YENI"), -2);
    QSqlQuery q = c->exec("SELECT COUNT(*) FROM ISLER");
    QCOMPARE(dbtest::rowsText(q), QString("1"));
    QCOMPARE(db::drawCounter(other, "ISLER", [] { return 1; }), mine + 1);
  }

  void twoProcessesNeverShareANumber_data() { engines(); }
  void twoProcessesNeverShareANumber() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    const QString ado = freshAdo(engine);
    auto c = withCounters(ado);
    constexpr int perProcess = 500;
    QProcess a, b;
    for (QProcess *p : {&a, &b})
      p->start(QCoreApplication::applicationFilePath(),
               {"--draw", ado, "CALLS", QString::number(perProcess)});
    QSet<qint64> numbers;
    for (QProcess *p : {&a, &b}) {
      QVERIFY(p->waitForFinished(300000));
      QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
      const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
      int count = 0;
      for (const QByteArray &line : lines)
        if (!line.isEmpty()) {
          numbers.insert(line.toLongLong());
          ++count;
        }
      QCOMPARE(count, perProcess);
    }
    QCOMPARE(numbers.size(), 2 * perProcess);
    QCOMPARE(*std::min_element(numbers.begin(), numbers.end()), 1);
    QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), 2 * perProcess);
    QCOMPARE(stored(*c, "CALLS"), 2 * perProcess + 1);
  }
};

int main(int argc, char **argv) {
  if (argc == 5 && qstrcmp(argv[1], "--draw") == 0) {
    QCoreApplication app(argc, argv);
    return drawMain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                    QByteArray(argv[4]).toInt());
  }
  QCoreApplication app(argc, argv);
  TestCounter test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_counter.moc"
