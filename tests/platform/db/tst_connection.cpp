// Connections: connection strings, opening, the execute path and its hooks,
// bound values, transactions, time-outs and lost connections on both engines.
#include "dbtestutil.h"
#include "platform/db/connectionstring.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlField>
#include <QTemporaryDir>
#include <QThread>

using db::Connection;
using db::Engine;
using db::ErrorKind;
using db::SqlError;

namespace {

// Runs fn and returns the kind of the SqlError it throws; ErrorKind(-1) when nothing is thrown, so
// a comparison with any expected kind fails. Other exceptions pass through.
ErrorKind kindOf(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const SqlError &e) {
    return e.kind();
  }
  return ErrorKind(-1);
}

} // namespace

// SQLite rows each get a new file db1.mdb, db2.mdb and so on in dir_, counted by files_;
// PostgreSQL rows share one database made on first use and dropped in cleanupTestCase.
class TestConnection : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<dbtest::PgDatabase> pgDb_;
  int files_ = 0;

  // A fresh connection of the engine: a new SQLite file or the test database.
  std::unique_ptr<Connection> fresh(int engine) {
    auto c = std::make_unique<Connection>();
    if (engine == 0) {
      // files_ is raised first, so it always names the newest file; lostDatabaseFile removes that
      // one.
      c->setConnectionString(dbtest::jetAdo(dir_.filePath(QString("db%1.mdb").arg(++files_))));
      c->setCreateIfMissing(true);
    } else {
      if (!pgDb_)
        pgDb_ = std::make_unique<dbtest::PgDatabase>();
      c->setConnectionString(pgDb_->ado());
    }
    // Opening here makes set-up failures show before the test body runs.
    c->open();
    return c;
  }

  // Row 0 is SQLite and row 1 PostgreSQL; each PostgreSQL row calls SANTRAL_REQUIRE_PG first.
  void engines() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << 0;
    QTest::newRow("pg") << 1;
  }

private slots:
  void cleanupTestCase() { pgDb_.reset(); }

  void connectionStrings_data() {
    QTest::addColumn<QString>("ado");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("target"); // file, or host:port/database
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Backslashes in the path become slashes.
    QTest::newRow("Jet path with backslashes")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\KSETUP\\DB\\KORVANE.MDB;Persist "
           "Security Info=False"
        << 0 << "C:/KSETUP/DB/KORVANE.MDB"
        << ""
        << "";
    // Keys match in any case, a quoted value may hold ";" and a blank, and the Jet database
    // password key leaves the password empty.
    QTest::newRow("Jet keys in any case, quoted value")
        << "provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Jet OLEDB:Database "
           "Password=123;DATA SOURCE=\"/tmp/a b;c.mdb\""
        << 0 << "/tmp/a b;c.mdb"
        << "Admin"
        << "";
    // The port follows a comma, and the master catalog maps to the postgres database.
    QTest::newRow("server with port, master database")
        << "Provider=SQLOLEDB.1;Password=p;Persist Security Info=True;User ID=sa;Initial "
           "Catalog=master;Data Source=db.local,1444"
        << 1 << "db.local:1444/postgres"
        << "sa"
        << "p";
    // The instance's port comes from InstancePortLookup and the database name is lower-cased;
    // inside the single quotes a doubled quote reads as one.
    QTest::newRow("named instance, quoted password")
        << "Provider=SQLOLEDB;User ID=sa;Password='a;b''c';Initial Catalog=SEFRODEMO;Data "
           "Source=SERVER\\SQLEXPRESS"
        << 1 << "SERVER:5433/sefrodemo"
        << "sa"
        << "a;b'c";
    // An instance the lookup answers with 0 falls back to port 5432.
    QTest::newRow("unknown instance")
        << "Provider=SQLOLEDB;Initial Catalog=X;Data Source=SERVER\\OTHER" << 1 << "SERVER:5432/x"
        << ""
        << "";
  }

  void connectionStrings() {
    QFETCH(QString, ado);
    QFETCH(int, engine);
    QFETCH(QString, target);
    QFETCH(QString, user);
    QFETCH(QString, password);
    // The hook is replaced only inside the lambda, so it is restored before the comparisons run.
    const db::ConnectionDescriptor d = [&] {
      const vcl::HookReplacement ports(
          db::InstancePortLookup, [](const QString &i) { return i == "SQLEXPRESS" ? 5433 : 0; });
      return db::parseConnectionString(ado);
    }();
    QCOMPARE(int(d.engine), engine);
    // SQLite rows compare the file path, PostgreSQL rows host:port/database.
    QCOMPARE(engine == 0 ? d.filePath : d.host + ':' + QString::number(d.port) + '/' + d.database,
             target);
    QCOMPARE(d.user, user);
    QCOMPARE(d.password, password);
  }

  void badConnectionStrings() {
    // An unknown provider and a Jet string without Data Source are both refused as NotConnected.
    QCOMPARE(kindOf([] { db::parseConnectionString("Provider=MSDASQL;Data Source=x"); }),
             ErrorKind::NotConnected);
    QCOMPARE(kindOf([] { db::parseConnectionString("Provider=Microsoft.Jet.OLEDB.4.0"); }),
             ErrorKind::NotConnected);
  }

  void missingFileIsNotCreated() {
    const QString path = dir_.filePath("MISSING.MDB");
    Connection c;
    c.setConnectionString(dbtest::jetAdo(path));
    // Without create-if-missing neither open nor exec makes the file; after
    // setCreateIfMissing(true) open creates it.
    QCOMPARE(kindOf([&] { c.open(); }), ErrorKind::NotConnected);
    QCOMPARE(kindOf([&] { c.exec("SELECT 1"); }), ErrorKind::NotConnected);
    QVERIFY(!QFile::exists(path));
    c.setCreateIfMissing(true);
    c.open();
    QVERIFY(QFile::exists(path));

    const QString junk = dir_.filePath("JUNK.MDB");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are no database: opening fails and the connection stays closed.
    f.write(QByteArray(4096, 'x'));
    f.close();
    Connection j;
    j.setConnectionString(dbtest::jetAdo(junk));
    QCOMPARE(kindOf([&] { j.open(); }), ErrorKind::NotConnected);
    QVERIFY(!j.isOpen());
  }

  void fileFoundInAnyCase() {
    {
      Connection make;
      make.setConnectionString(dbtest::jetAdo(dir_.filePath("Sub/KORVANE.MDB")));
      // The folder has to exist before the first exec, which opens the connection by itself and
      // creates the file.
      QVERIFY(QDir(dir_.path()).mkdir("Sub"));
      make.setCreateIfMissing(true);
      make.exec("CREATE TABLE T (A int)");
    }
    Connection c;
    // The file was made as Sub/KORVANE.MDB but is named here in lower case with backslashes, and
    // must still be found.
    c.setConnectionString(dbtest::jetAdo(
        QDir::toNativeSeparators(dir_.filePath("sub/korvane.mdb")).replace('/', '\\')));
    QSqlQuery q = c.exec("SELECT COUNT(*) FROM T");
    QCOMPARE(dbtest::rowsText(q), QString("0"));
  }

  void eachConnectionHasItsOwnName() {
    Connection a, b;
    // The names differ even before either connection is opened.
    QVERIFY(a.qtConnectionName() != b.qtConnectionName());
    a.setConnectionString(dbtest::jetAdo(dir_.filePath("names.mdb")));
    a.setCreateIfMissing(true);
    a.open();
    const QString name = a.qtConnectionName();
    QVERIFY(QSqlDatabase::contains(name));
    {
      Connection gone;
      gone.setConnectionString(a.connectionString());
      gone.open();
      QVERIFY(QSqlDatabase::contains(gone.qtConnectionName()));
    }
    // Only a's name remains: the destroyed connection removed its own, and b, never opened,
    // registered none.
    QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
  }

  void hooksCarryTheOriginalText_data() { engines(); }
  void hooksCarryTheOriginalText() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE [HOOK] (KODU nvarchar(10))");
    // The spies attach after CREATE TABLE, so only the three statements below are counted.
    QSignalSpy will(c.get(), &Connection::willExecute);
    QSignalSpy done(c.get(), &Connection::executeComplete);
    const QString ok = "SELECT TOP 1 [KODU] FROM [HOOK]";
    const QString bad = "SELECT NOSUCH FROM [HOOK]";
    const QString odd = "SELECT TOP 1 PERCENT * FROM [HOOK]";
    c->exec(ok);
    QCOMPARE(kindOf([&] { c->exec(bad); }), ErrorKind::Statement);
    QCOMPARE(kindOf([&] { c->exec(odd); }), ErrorKind::Untranslatable);
    // Each statement fires both signals once, failing and untranslatable ones too; the text is the
    // one passed in, the second argument is a non-negative duration and the third tells success.
    QCOMPARE(will.size(), 3);
    QCOMPARE(done.size(), 3);
    const QStringList texts = {ok, bad, odd};
    const QList<bool> results = {true, false, false};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(will[i][0].toString(), texts[i]);
      QCOMPARE(done[i][0].toString(), texts[i]);
      QVERIFY(done[i][1].toLongLong() >= 0);
      QCOMPARE(done[i][2].toBool(), results[i]);
    }
  }

  void boundValuesReadBack_data() { engines(); }
  void boundValuesReadBack() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE VAL (ID int, TARIH datetime, GUN datetime, SAAT datetime, AKTIF bit, "
            "TUTAR money, ORAN float, ADI nvarchar(20), NOTLAR ntext)");
    const QString insert = "INSERT INTO VAL VALUES (?,?,?,?,?,?,?,?,?)";
    // IDs 1 to 50 give COUNT 50 and SUM 50*51/2 = 1275.
    for (int i = 1; i <= 50; ++i)
      c->exec(insert,
              {i, QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15)), QDate(2026, 3, 5), QTime(9, 5),
               i % 2 == 1, 12.34, 0.5, QString::fromUtf8("İş'çi"), QVariant()});
    QSqlQuery q = c->exec("SELECT COUNT(*), SUM(ID) FROM VAL");
    QCOMPARE(dbtest::rowsText(q), QString("50|1275"));
    q = c->exec("SELECT TARIH, GUN, SAAT, AKTIF, TUTAR, ORAN, ADI, NOTLAR FROM VAL WHERE ID = ?",
                {1});
    // A date alone is stored at midnight and a time alone on 1899-12-30; true reads back as 1 and
    // the money value as 12.34.
    QCOMPARE(dbtest::rowsText(q), QString::fromUtf8("2026-03-05 14:30:15|2026-03-05 "
                                                    "00:00:00|1899-12-30 09:05:00|1|12.34|0.5|"
                                                    "İş'çi|NULL"));
    // Only odd IDs are true, so 25 rows match; the statement accepts 1 or -1 for true.
    q = c->exec("SELECT COUNT(*) FROM VAL WHERE (AKTIF = 1 OR AKTIF = -1) AND GUN = ?",
                {QDate(2026, 3, 5)});
    QCOMPARE(dbtest::rowsText(q), QString("25"));
  }

  // Bound values compare under the Turkish rules whichever form the
  // statement takes for them (NOCASE for values it answers alike, so that an
  // index serves them), and the same text serves values of both kinds.
  void boundValuesCompareTurkish_data() { engines(); }
  void boundValuesCompareTurkish() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE TRTEXT (ID int, A nvarchar(20))");
    c->exec("CREATE INDEX TRTEXT_A ON TRTEXT (A)");
    int id = 0;
    for (const char *a : {"abc", "ABC", "Kayıt", "kayit", "KAYIT", "5", "2026-03-05 10:00:00", "x",
                          "Çağrı", "ÇAĞRI", "çagri", "İzmir", "IZMIR", "ŞŞŞŞŞŞŞŞŞŞ", "Ç\"\\\t"})
      c->exec("INSERT INTO TRTEXT VALUES (?, ?)", {++id, QString::fromUtf8(a)});
    const QString equal = "SELECT COUNT(*) FROM TRTEXT WHERE A = ?";
    const std::pair<QVariant, int> counts[] = {
        {"aBc", 2},        {"kayıt", 2},  {"KAYIT", 2},  {"kayit", 1}, {5, 1},
        {"x", 1},          {"çağrı", 2},  {"izmir", 1},  {"ızmır", 1}, {"\u212Aayıt", 2},
        {"şşşşşşşşşş", 1}, {"ÇağrıX", 0}, {"ç\"\\\t", 1}};
    for (const auto &[value, count] : counts) {
      QCOMPARE(c->firstValue(equal, {value})->toInt(), count);
      // Each text is also written into the statement itself and must give the same count.
      if (value.typeId() == QMetaType::QString) // the same value written in the statement
        QCOMPARE(c->firstValue(equal.chopped(1) + '\'' + value.toString() + '\'')->toInt(), count);
    }
    // IDs 10 to 13 hold ÇAĞRI, çagri, İzmir and IZMIR; only ÇAĞRI equals çağrı, since g and ğ
    // differ, so the count is 1 with integers and text bound together.
    QCOMPARE(c->firstValue("SELECT COUNT(*) FROM TRTEXT WHERE ID > ? AND A = ? AND ID < ?",
                           {9, "çağrı", 14})
                 ->toInt(),
             1);
    QSqlQuery order = c->exec("SELECT ID FROM TRTEXT WHERE ID IN (2, 3, 5, 9, 10, 11, 13, 15) "
                              "ORDER BY A, ID");
    // ABC (2) comes first, then the texts starting with Ç: the shortest (15), çagri (11) since g
    // sorts before ğ, and the two equal spellings of Çağrı by ID (9, 10); then IZMIR, Kayıt and
    // KAYIT.
    QCOMPARE(dbtest::rowsText(order), QString("2;15;11;9;10;13;3;5")); // texts sharing a beginning
    if (engine == 0) { // the look-up by NOCASE forms reads the column's index
      QSqlQuery plan(c->database());
      // The plan is asked for the translated statement; column 3 of SQLite's plan rows holds its
      // description.
      QVERIFY(plan.exec("EXPLAIN QUERY PLAN " +
                        c->translate("SELECT ID FROM TRTEXT WHERE A = 'Çağrı'")));
      QVERIFY(plan.next());
      QVERIFY2(plan.value(3).toString().contains("INDEX TRTEXT_A"),
               qPrintable(plan.value(3).toString()));
    }
    // A datetime and a text bound together: only the row holding the written date lies between
    // them, while "5" sorts above "3".
    QCOMPARE(c->firstValue("SELECT COUNT(*) FROM TRTEXT WHERE A >= ? AND A < ?",
                           {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "3"})
                 ->toInt(),
             1);
    // Among IDs 1 to 8, ABC equals abc and so is not greater, the digit texts sort below letters,
    // and x is not below itself.
    QCOMPARE(
        c->firstValue("SELECT COUNT(*) FROM TRTEXT WHERE ID <= 8 AND A > ? AND A < ?", {"abc", "x"})
            ->toInt(),
        3); // the three spellings of Kayıt
    c->exec("DROP TABLE TRTEXT");
  }

  // A look-up's kept statement runs again with new values, gives no value
  // for no row, and leaves a query of the same text from exec() alone.
  void firstValueKeepsItsStatement_data() { engines(); }
  void firstValueKeepsItsStatement() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE LK (ID int, ADI nvarchar(20))");
    for (int i = 1; i <= 3; ++i)
      c->exec("INSERT INTO LK VALUES (?, ?)",
              {i, i == 2 ? QVariant() : QVariant(QString("a%1").arg(i))});
    const QString sql = "SELECT ADI FROM LK WHERE ID >= ? ORDER BY ID";
    // The open query stays positioned on its first row while firstValue runs the same text.
    QSqlQuery open = c->exec(sql, {1});
    QVERIFY(open.next());
    // A row gives its value, no row an empty optional, and a NULL value a null QVariant inside a
    // set optional.
    QCOMPARE(c->firstValue(sql, {3}), std::optional<QVariant>(QString("a3")));
    QVERIFY(!c->firstValue(sql, {4}));
    QVERIFY(c->firstValue(sql, {2})->isNull());
    QCOMPARE(c->firstValue("SELECT COUNT(*) FROM LK")->toInt(), 3);
    // TOP ? moves to the end as LIMIT ?: each value still goes to its own "?"
    QCOMPARE(
        c->firstValue("SELECT SUM(ID) FROM (SELECT TOP ? ID FROM LK WHERE ID >= ? ORDER BY ID) X",
                      {1, 2})
            ->toInt(),
        2);
    // The open query still reads its own rows in order: a1, NULL, a3.
    QCOMPARE(open.value(0).toString(), QString("a1"));
    QVERIFY(open.next() && open.value(0).isNull());
    QVERIFY(open.next() && open.value(0).toString() == "a3");
  }

  void namesReachTheProgramUpperCased_data() { engines(); }
  void namesReachTheProgramUpperCased() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE [REC] (KODU nvarchar(10), [Adi] nvarchar(10))");
    QSqlQuery q = c->exec("SELECT KODU, [Adi], KODU AS XYZALANI FROM REC");
    // [Adi] reaches the program as ADI; the alias keeps its upper-case spelling.
    const QSqlRecord r = Connection::programRecord(q.record());
    QCOMPARE(r.fieldName(0), QString("KODU"));
    QCOMPARE(r.fieldName(1), QString("ADI"));
    QCOMPARE(r.fieldName(2), QString("XYZALANI"));
  }

  void declaredColumnTypes_data() { engines(); }
  void declaredColumnTypes() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    // Four columns exist after this, so the loop below names the added ones by the count at each
    // step, C4 to C10.
    c->exec("CREATE TABLE [COLS] ([ID] [int] IDENTITY(1,1) NOT NULL, KODU nvarchar(15) NOT "
            "NULL, GRUP tinyint, TUTAR money)");
    // the column types of the missing-column repair
    for (const char *type :
         {"NVarChar (20)", "NText", "IMAGE", "INTEGER", "FLOAT", "DATETIME", "BIT"})
      c->exec(QString("ALTER TABLE [COLS] ADD C%1 %2").arg(c->columns("COLS").size()).arg(type));
    QStringList got;
    for (const db::ColumnInfo &col : c->columns("cols"))
      got << QString("%1 %2 %3%4%5")
                 .arg(col.name, col.type)
                 .arg(col.size)
                 .arg(col.notNull ? " not null" : "")
                 .arg(col.autoIncrement ? " auto" : "");
    // IDENTITY int reads as an auto COUNTER; types come back upper-cased without the blank, with
    // the length as size and 0 for types without one; the table is found by its name in any case.
    QCOMPARE(got, QStringList({"ID COUNTER 0 not null auto", "KODU NVARCHAR(15) 15 not null",
                               "GRUP TINYINT 0", "TUTAR MONEY 0", "C4 NVARCHAR(20) 20",
                               "C5 NTEXT 0", "C6 IMAGE 0", "C7 INTEGER 0", "C8 FLOAT 0",
                               "C9 DATETIME 0", "C10 BIT 0"}));
    // An unknown table gives an empty list, not an error.
    QVERIFY(c->columns("NOSUCHTABLE").isEmpty());
  }

  void transactionsNestByCount_data() { engines(); }
  void transactionsNestByCount() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE TR (A int)");
    // Ending a transaction that was never begun is a statement error.
    QCOMPARE(kindOf([&] { c->commitTrans(); }), ErrorKind::Statement);
    QCOMPARE(kindOf([&] { c->rollbackTrans(); }), ErrorKind::Statement);
    c->beginTrans();
    c->beginTrans();
    // Depth counts the begins; the row inserted at depth 2 is undone with the rest, as the final
    // 2;4 shows.
    QCOMPARE(c->transactionDepth(), 2);
    c->exec("INSERT INTO TR VALUES (1)");
    c->commitTrans(); // inner: only counts
    QVERIFY(c->inTransaction());
    c->rollbackTrans(); // rolls back everything
    QVERIFY(!c->inTransaction());
    c->beginWriteTrans();
    c->exec("INSERT INTO TR VALUES (2)");
    // a failing statement in runInSavepoint undoes only itself and what ran
    // before it there, on both engines
    QCOMPARE(kindOf([&] {
               c->runInSavepoint([&] {
                 c->exec("INSERT INTO TR VALUES (5)");
                 c->exec("INSERT INTO NOSUCH VALUES (3)");
               });
             }),
             ErrorKind::Statement);
    // The savepoint undid 5 and the failed insert, but the transaction and the 2 written before it
    // remain.
    QVERIFY(c->inTransaction());
    c->exec("INSERT INTO TR VALUES (4)");
    // a time written alone, as for SQL Server, lands on the day of TIMEVALUE
    c->exec("CREATE TABLE TT (SAAT datetime)");
    c->exec(engine == 0 ? "INSERT INTO TT VALUES (TIMEVALUE('14:30:00'))"
                        : "INSERT INTO TT VALUES ('14:30:00')");
    c->commitTrans();
    QSqlQuery t = c->exec("SELECT SAAT FROM TT");
    // Both engines store a time alone on 1899-12-30.
    QCOMPARE(dbtest::rowsText(t), QString("1899-12-30 14:30:00"));
    QSqlQuery q = c->exec("SELECT A FROM TR ORDER BY A");
    // 1 was rolled back and 5 undone by the savepoint, leaving 2 and 4.
    QCOMPARE(dbtest::rowsText(q), QString("2;4"));
    // outside runInSavepoint a failure on PostgreSQL aborts the transaction:
    // its commit is refused, never reported as done
    c->beginTrans();
    c->exec("INSERT INTO TR VALUES (6)");
    QCOMPARE(kindOf([&] { c->exec("INSERT INTO NOSUCH VALUES (3)"); }), ErrorKind::Statement);
    // On PostgreSQL the refused commit still ends the transaction and row 6 is gone; SQLite
    // commits it.
    if (engine == 1) {
      QCOMPARE(kindOf([&] { c->commitTrans(); }), ErrorKind::Statement);
      QVERIFY(!c->inTransaction());
    } else {
      c->commitTrans();
    }
    QCOMPARE(dbtest::rowCount(q = c->exec("SELECT A FROM TR WHERE A = 6")), engine == 1 ? 0 : 1);
  }

  // The rows a data statement changed; none for a SELECT or a skipped IF.
  void affectedRows_data() { engines(); }
  void affectedRows() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE AR (A int, B int)");
    // Worked counts: the INSERT with SELECT copies rows 1 and 2 as 11 and 12, the UPDATE hits 2,
    // 11 and 12, the first DELETE removes 1 and 2 and the second finds none.
    QCOMPARE(c->execAffected("INSERT INTO AR VALUES (?, 0)", {1}), 1);
    c->exec("INSERT INTO AR VALUES (2, 0)");
    QCOMPARE(c->execAffected("INSERT INTO AR (A, B) SELECT A + 10, B FROM AR"), 2);
    QCOMPARE(c->execAffected("UPDATE AR SET B = 1 WHERE A > 1"), 3);
    QCOMPARE(c->execAffected("SELECT * FROM AR"), 0);
    QCOMPARE(c->execAffected("IF EXISTS (SELECT * FROM AR WHERE A = 99) DELETE FROM AR"), 0);
    QCOMPARE(c->execAffected("DELETE FROM AR WHERE A < 10"), 2);
    QCOMPARE(c->execAffected("DELETE FROM AR WHERE A < 10"), 0);
  }

  // A snapshot transaction neither sees nor removes rows another session
  // commits meanwhile (SQLite keeps the other writer out until it ends);
  // inside an open transaction it only counts.
  void snapshotTransaction_data() { engines(); }
  void snapshotTransaction() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    c->exec("CREATE TABLE ST (A int)");
    c->exec("INSERT INTO ST VALUES (1)");
    c->exec("INSERT INTO ST VALUES (2)");
    Connection other;
    other.setConnectionString(c->connectionString());
    // A lock wait of 200 lets other's blocked insert on SQLite end quickly as a time-out.
    other.setLockWait(200);
    other.open();
    c->beginSnapshotTrans();
    QCOMPARE(c->firstValue("SELECT COUNT(*) FROM ST")->toInt(), 2);
    if (engine == 1) {
      other.exec("INSERT INTO ST VALUES (3)");
      // The snapshot still counts 2 after the other session committed a third row, and its DELETE
      // removes only the two it sees, leaving 3.
      QCOMPARE(c->firstValue("SELECT COUNT(*) FROM ST")->toInt(), 2);
    } else {
      QCOMPARE(kindOf([&] { other.exec("INSERT INTO ST VALUES (3)"); }), ErrorKind::Timeout);
    }
    QCOMPARE(c->execAffected("DELETE FROM ST"), 2);
    c->commitTrans();
    QSqlQuery q = c->exec("SELECT A FROM ST");
    QCOMPARE(dbtest::rowsText(q), QString(engine == 1 ? "3" : ""));

    c->beginTrans();
    // The rollback at depth 2 ends both levels and removes row 4.
    c->beginSnapshotTrans();
    QCOMPARE(c->transactionDepth(), 2);
    c->exec("INSERT INTO ST VALUES (4)");
    c->rollbackTrans();
    QVERIFY(!c->inTransaction());
    QCOMPARE(c->firstValue("SELECT COUNT(*) FROM ST WHERE A = 4")->toInt(), 0);
  }

  // The program's Turkish comparisons leave nothing in the file that other
  // SQLite tools lack: the sqlite3 shell reads, sorts, compares and checks
  // the file the program wrote.
  void sqliteFileStaysUsableByOtherTools() {
    auto c = fresh(0);
    c->exec("CREATE TABLE SEHIR (KODU nvarchar(10) NOT NULL PRIMARY KEY, ADI nvarchar(30))");
    c->exec("CREATE INDEX IX_SEHIR_ADI ON SEHIR (ADI)");
    c->exec("CREATE VIEW VSEHIR AS SELECT KODU, ADI FROM SEHIR WHERE ADI >= 'A' ORDER BY ADI");
    // K0 to K5; ISPARTA equals both Isparta and ısparta, and İZMİR equals İzmir and izmir, so the
    // DELETE leaves four rows.
    const QStringList names = {"Isparta", "ısparta", "İzmir", "izmir", "Çanakkale", "Denizli"};
    for (int i = 0; i < names.size(); ++i)
      c->exec("INSERT INTO SEHIR (KODU, ADI) VALUES (?, ?)", {QString("K%1").arg(i), names[i]});
    c->exec("UPDATE SEHIR SET ADI = ADI WHERE ADI = 'ISPARTA'");
    c->exec("DELETE FROM SEHIR WHERE ADI = N'İZMİR'");
    QSqlQuery q = c->exec("SELECT KODU FROM SEHIR WHERE ADI = 'ISPARTA' ORDER BY KODU");
    QCOMPARE(dbtest::rowsText(q), QString("K0;K1"));
    // Closed first so the shell reads the finished file.
    const QString file = c->database().databaseName();
    c->close();
    QProcess shell;
    shell.start("sqlite3", {file, "PRAGMA integrity_check; SELECT count(*) FROM VSEHIR; SELECT "
                                  "KODU FROM SEHIR WHERE ADI = 'Denizli' ORDER BY ADI;"});
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(shell.readAllStandardError()), QString());
    QCOMPARE(shell.exitCode(), 0);
    // Expected: integrity ok, 4 rows in the view, and K5 for Denizli.
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QString("ok\n4\nK5\n"));
  }

  void commandTimeOut_data() { engines(); }
  void commandTimeOut() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    auto c = fresh(engine);
    // A command time-out of 1 turns the endless statements below into a Timeout.
    c->setCommandTimeout(1);
    const QString endless = engine == 0 ? "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                          "FROM n) SELECT COUNT(*) FROM n"
                                        : "SELECT pg_sleep(30)";
    QCOMPARE(kindOf([&] { c->exec(endless); }), ErrorKind::Timeout);
    // A time-out leaves the connection open and usable.
    QVERIFY(c->isOpen());
    QSqlQuery q = c->exec("SELECT 1");
    QCOMPARE(dbtest::rowsText(q), QString("1"));
  }

  // SQLite undoes the whole transaction of an interrupted write: until it is
  // rolled back, no statement runs outside it.
  void interruptedWriteEndsTheTransaction() {
    auto c = fresh(0);
    c->exec("CREATE TABLE W (A int)");
    c->setCommandTimeout(1);
    c->beginTrans();
    c->exec("INSERT INTO W VALUES (1)");
    QCOMPARE(kindOf([&] {
               c->exec("INSERT INTO W WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                       "FROM n) SELECT x FROM n");
             }),
             ErrorKind::Timeout);
    // The transaction still counts as open; the next statement reports ConnectionLost, and after
    // the rollback even row 1 is gone.
    QVERIFY(c->inTransaction());
    QCOMPARE(kindOf([&] { c->exec("INSERT INTO W VALUES (2)"); }), ErrorKind::ConnectionLost);
    c->rollbackTrans();
    QVERIFY(!c->inTransaction());
    QSqlQuery q = c->exec("SELECT COUNT(*) FROM W");
    QCOMPARE(dbtest::rowsText(q), QString("0"));
  }

  void lockedFileTimesOut() {
    auto a = fresh(0);
    a->exec("CREATE TABLE L (A int)");
    Connection b;
    b.setConnectionString(a->connectionString());
    b.setCommandTimeout(1);
    // a holds a write transaction, so b, opened by its first exec, waits 1 and times out; after
    // the rollback its insert succeeds.
    a->beginWriteTrans();
    QCOMPARE(kindOf([&] { b.exec("INSERT INTO L VALUES (1)"); }), ErrorKind::Timeout);
    a->rollbackTrans();
    b.exec("INSERT INTO L VALUES (1)");
  }

  void lostServerConnection() {
    SANTRAL_REQUIRE_PG();
    auto c = fresh(1);
    QSqlQuery q = c->exec("SELECT pg_backend_pid()");
    QVERIFY(q.next());
    const int pid = q.value(0).toInt();
    // finish() releases the result before the backend is ended from a second connection.
    q.finish();
    auto killer = fresh(1);
    killer->exec("SELECT pg_terminate_backend(?)", {pid});
    try {
      c->exec("SELECT COUNT(*) FROM sysobjects");
      QFAIL("no error on a terminated connection");
    } catch (const SqlError &e) {
      // The error tells of the lost connection three ways: its kind, connectionLost() and a fixed
      // message prefix.
      QCOMPARE(e.kind(), ErrorKind::ConnectionLost);
      QVERIFY(e.connectionLost());
      QVERIFY(e.message().startsWith(QString::fromUtf8("Bağlantı ")));
    }
    QVERIFY(!c->isOpen());
    q = c->exec("SELECT 1"); // the next use reconnects
    QCOMPARE(dbtest::rowsText(q), QString("1"));
  }

  // A file removed under the connection: the next statement fails, or inside
  // a transaction at the latest its commit.
  void lostDatabaseFile_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("statement") << false;
    QTest::newRow("transaction") << true;
  }
  void lostDatabaseFile() {
    QFETCH(bool, inTransaction);
    auto c = fresh(0);
    c->exec("CREATE TABLE F (A int)");
    c->exec("INSERT INTO F VALUES (1)");
    if (inTransaction) {
      c->beginTrans();
      c->exec("INSERT INTO F VALUES (?)", {2});
    }
    // files_ still names the file fresh() just made, so exactly this connection's file is removed.
    QVERIFY(QFile::remove(dir_.filePath(QString("db%1.mdb").arg(files_))));
    QCOMPARE(kindOf([&] {
               c->exec("INSERT INTO F VALUES (?)", {3});
               if (inTransaction)
                 c->commitTrans();
             }),
             ErrorKind::ConnectionLost);
    // The failure ends the transaction and closes the connection.
    QVERIFY(!c->inTransaction());
    QVERIFY(!c->isOpen());
    // Without create-if-missing the reconnect cannot make a new file, so the next statement fails
    // as NotConnected.
    c->setCreateIfMissing(false);
    QCOMPARE(kindOf([&] { c->exec("SELECT 1"); }), ErrorKind::NotConnected);
  }

  // Sessions that open at once on a new database all set it up.
  void concurrentSetUp() {
    SANTRAL_REQUIRE_PG();
    dbtest::PgDatabase newDb;
    QList<QThread *> threads;
    QAtomicInt failures, ready;
    for (int i = 0; i < 4; ++i)
      threads << QThread::create([&] {
        ready.fetchAndAddOrdered(1);
        while (ready.loadAcquire() < 4)
          QThread::yieldCurrentThread();
        try {
          Connection c;
          c.setConnectionString(newDb.ado());
          c.exec("SELECT CHARINDEX('b', 'abc') FROM sysobjects");
        } catch (const SqlError &e) {
          qWarning("%s", qPrintable(e.message()));
          // Failures are logged and counted atomically; the test needs none.
          failures.fetchAndAddOrdered(1);
        }
      });
    for (QThread *t : threads)
      t->start();
    for (QThread *t : threads) {
      // Each thread gets up to 60000 ms and is deleted once it ends; the lambdas capture newDb and
      // the counters by reference, and these stay alive until then.
      QVERIFY(t->wait(60000));
      delete t;
    }
    QCOMPARE(failures.loadAcquire(), 0);
  }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
