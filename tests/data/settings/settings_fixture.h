#pragma once
// A shared module on a fresh company database in a temporary program folder,
// for the settings tests on both engines.

#include "data/base/globals.h"
#include "data/services/fsdm.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace settingstest {

inline testsupport::CompanyDb::Engine currentEngine() {
  return testsupport::CompanyDb::Engine(
      *static_cast<int *>(QTest::qGlobalData("engine", QMetaType::Int)));
}

// Program-wide values as the main block and the log-in leave them.
inline void resetProgramValues(bool serverEngine) {
  data::ModuleNo = 4;
  data::ProgName = QStringLiteral("SANTRAL");
  data::ProgramFamily = QStringLiteral("Hotel");
  data::SqlServerMode = serverEngine;
  data::ParameterCacheOn = true;
  data::ProgramDateFromTable = true;
  data::FormNameMode = false;
  data::LanguageCode = QStringLiteral("tr");
  data::ForeignLanguage = false;
  data::UserLevel = 0;
}

// The command line of a start-up on the fixture's database: the file engine
// works on a copy in the folder DB beside the program.
inline QStringList startUpParameters(const testsupport::CompanyDb &company,
                                     const testsupport::TempProgramFolder &folder) {
  if (company.engine() == testsupport::CompanyDb::Engine::SQLite) {
    QDir().mkpath(folder.filePath("DB"));
    QFile::copy(company.databaseName(), folder.filePath("DB/KORVANE.MDB"));
    return {QStringLiteral("KORVANE.MDB")};
  }
  return {company.databaseName(), company.server(), company.user(), company.password()};
}

struct Module {
  vcl::ScriptedResponder prompts; // an unexpected box fails the test
  testsupport::TempProgramFolder folder;
  testsupport::CompanyDb company;
  std::unique_ptr<TFSDM> fsdm;

  explicit Module(testsupport::CompanyDb::Engine engine) : company(engine) {
    resetProgramValues(engine == testsupport::CompanyDb::Engine::PostgreSQL);
  }

  // The module with DB open on the company database (no start-up).
  bool open() {
    if (!company.ok())
      return false;
    fsdm = std::make_unique<TFSDM>();
    fsdm->DB->setConnectionString(company.connectionString());
    fsdm->DB->open();
    return true;
  }

  db::Connection &db() { return *fsdm->DB; }

  // Rows of a query, each row's columns joined by "|".
  QStringList rows(const QString &sql) {
    QStringList out;
    QSqlQuery q = db().exec(sql);
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < q.record().count(); ++i)
        cols << q.value(i).toString();
      out << cols.join(QLatin1Char('|'));
    }
    return out;
  }
  int count(const QString &sql) { return rows(sql).value(0, QStringLiteral("-1")).toInt(); }

  // Saying no to the error box and its file, so failures stay quiet.
  void silenceErrorReports() {
    db().exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                             "('SANTRAL','Error Handling','Error Mesajlarini Goster','0')"));
    db().exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                             "('SANTRAL','Error Handling','Error Mesajlarini Kaydet','0')"));
  }
};

// Counts the statements the connection runs whose text contains a word.
class StatementCounter {
public:
  StatementCounter(db::Connection &conn, const QString &word) : word_(word) {
    link_ = QObject::connect(&conn, &db::Connection::willExecute, [this](const QString &sql) {
      if (sql.contains(word_, Qt::CaseInsensitive))
        ++count_;
    });
  }
  ~StatementCounter() { QObject::disconnect(link_); }
  int count() const { return count_; }
  void reset() { count_ = 0; }

private:
  QString word_;
  int count_ = 0;
  QMetaObject::Connection link_;
};

} // namespace settingstest

#define SETTINGS_MODULE(name)                                                                      \
  if (settingstest::currentEngine() == testsupport::CompanyDb::Engine::PostgreSQL)                 \
    SANTRAL_REQUIRE_PG();                                                                          \
  settingstest::Module name(settingstest::currentEngine());                                        \
  QVERIFY2(name.open(), qPrintable(name.company.error()))
