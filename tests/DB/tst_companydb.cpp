// The tests' company database fixture on both engines.
#include "platform/db/connection.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

class TestCompanyDb : public QObject {
  Q_OBJECT
private slots:
  // One data row per engine, taken from testsupport's engine rows.
  void opensWithTheProgramsConnectionString_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void opensWithTheProgramsConnectionString() {
    QFETCH(int, engine);
    // The fixture starts with an empty call table, so the count proves the program's connection
    // class reached the right database through the fixture's connection string.
    testsupport::CompanyDb company(static_cast<testsupport::CompanyDb::Engine>(engine));
    QVERIFY2(company.ok(), qPrintable(company.error()));
    db::Connection connection;
    connection.setConnectionString(company.connectionString());
    connection.open();
    QSqlQuery q = connection.exec(QStringLiteral("SELECT COUNT(*) FROM SANTRAL"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
  }
};

QTEST_MAIN(TestCompanyDb)
#include "tst_companydb.moc"
