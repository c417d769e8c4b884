#pragma once
// A fresh company database made from the company database script, on the
// file engine (an SQLite file in a temporary folder) or on the PostgreSQL
// test server (a database of its own, dropped again at the end).

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class CompanyDb {
public:
  enum class Engine { SQLite, PostgreSQL };

  // Check ok() afterwards; PostgreSQL needs SANTRAL_TEST_PG (use
  // SANTRAL_REQUIRE_PG() first).
  explicit CompanyDb(Engine engine);
  ~CompanyDb();
  CompanyDb(const CompanyDb &) = delete;
  CompanyDb &operator=(const CompanyDb &) = delete;

  bool ok() const { return ok_; }
  QString error() const { return error_; }
  Engine engine() const { return engine_; }

  // The ADO connection string the program uses for this database.
  QString connectionString() const { return connectionString_; }
  // SQLite: the file; PostgreSQL: the database name.
  QString databaseName() const { return databaseName_; }
  // PostgreSQL: the server part of the connection string ("host,port"), the
  // user and the password.
  QString server() const { return server_; }
  QString user() const { return user_; }
  QString password() const { return password_; }

private:
  Engine engine_;
  bool ok_ = false;
  QString error_, connectionString_, databaseName_, server_, user_, password_;
  QTemporaryDir dir_;
};

// Both engines as QTest data rows: call in a _data() function after
// QTest::addColumn<int>("engine"); rows for PostgreSQL only when the test
// server is configured.
void addEngineRows();

} // namespace testsupport
