// The call list at a hotel's size: 1,000,000 calls (three years of 913 calls
// a day, 300 extensions; every value a fixed function of the row number) in
// the call table with its index, on SQLite and on PostgreSQL. Each work runs
// the program's own statement through a db::Dataset on the program's
// connection (translator, Turkish rules, the rows read into the dataset)
// beside the same SELECT written by hand for the engine and read with a bare
// QSqlQuery on a plain connection (no program functions, no translator).
// The month's text report also expands a report template over the opened
// rows (detail band, totals, listed count) with the output kind that sends
// the lines nowhere. After a warm-up the two sides run in turn; the medians
// of the runs are printed with their ratio.
//
// An argument sets the number of calls (bench_list_scale 100000): the day
// and the month are then taken near the end of the smaller table, so the
// works return about as many rows as at 1,000,000.
//
// PostgreSQL: SANTRAL_BENCH_PG names a durable server (`scripts/pg-test-server
// start DIR durable`); without it the test server of SANTRAL_TEST_PG is used,
// and the figures say it is not durable.
#include "app/dbinit.h"
#include "bench/benchutil.h"
#include "bench/callrows.h"
#include "callforms/fgorusme.h"
#include "data/base/globals.h"
#include "data/forms/presenters.h"
#include "data/services/config.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/vcl/encoding.h"
#include "reports/textreport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::pgAdo;
using bench::pgPart;
using bench::seconds;

constexpr int kPerDay = bench::kCallsPerDay;
constexpr int kRuns = 7;
int calls = 1000000;

QDate listDay() { return bench::listedCallDay(calls); }
// The month before the listed day's month.
QDate monthStart() {
  const QDate d = listDay().addMonths(-1);
  return QDate(d.year(), d.month(), 1);
}
QDate monthEnd() { return monthStart().addMonths(1).addDays(-1); }

// A month's call list as a query report: two header lines, the column
// titles and the band with the pulse and price totals.
const QString kReportName = QStringLiteral("AYLIKGRS.RPR");
const QStringList kReportTemplate = {
    QStringLiteral(" Korvane Bilisim                                Tarih : [GTARIH    ]"),
    QStringLiteral("           AYLIK GÖRÜŞME LİSTESİ"),
    QString(),
    QStringLiteral(" Tarih      Saat  Dahili Aranan No      Süre     Kontür       Tutar"),
    QStringLiteral(" ---------- ----- ------ -------------- -------- ------ -----------"),
    QStringLiteral("{[TARIH:D   ] [SAAT ] [ICHAT ] [ARANANNO      ] [SURE    ] [+KONTUR] "
                   "[$FIYAT     ]}")};

// The call table and its indexes as the company database script makes them.
QStringList callTableStatements() {
  QStringList found;
  static const QRegularExpression go(QStringLiteral("^GO\\s*$"),
                                     QRegularExpression::MultilineOption);
  for (const QString &statement : dbinit::builtInScript().split(go))
    if (statement.contains(QLatin1String("[dbo].[SANTRAL] ")) &&
        statement.contains(QLatin1String("CREATE ")))
      found << statement.trimmed();
  return found;
}

QString fillSql(bool pg) { return bench::callFillSql(calls, pg); }

struct Work {
  const char *name;
  QString program; // the program's statement
  QString bare;    // the same SELECT as one writes it for the engine
  bool report = false;
};

// A date as the engine's own literal.
QString dateText(const QDate &d, bool pg) {
  return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) +
         (pg ? QString() : QStringLiteral(" 00:00:00")) + QLatin1Char('\'');
}

std::vector<Work> works(bool pg) {
  data::SqlServerMode = pg;
  const QDate d = listDay();
  const QString dayText = dateText(d, pg);
  const QString monthFrom = dateText(monthStart(), pg), monthTo = dateText(monthEnd(), pg);
  const QString order = QStringLiteral(" ORDER BY TARIH DESC, SAAT DESC");
  const QString reportColumns =
      QStringLiteral("SELECT TARIH, SAAT, ICHAT, ARANANNO, SURE, KONTUR, FIYAT FROM ");
  return {
      {"day list (913 rows)",
       "SELECT * FROM [SANTRAL] WHERE " + callforms::TFGorusme::ListCondition(0, d, QString()) +
           order + ' ',
       "SELECT * FROM SANTRAL WHERE TARIH = " + dayText + order},
      {"day list, extension edit",
       "SELECT * FROM [SANTRAL] WHERE " +
           callforms::TFGorusme::ListCondition(0, d, QStringLiteral("101")) + order + ' ',
       "SELECT * FROM SANTRAL WHERE TARIH = " + dayText + " AND ICHAT = '101'" + order},
      {"day list, filter-row extension",
       "SELECT * FROM [SANTRAL] WHERE ([ICHAT] LIKE '101%') AND " +
           callforms::TFGorusme::ListCondition(0, d, QString()) + order + ' ',
       "SELECT * FROM SANTRAL WHERE ICHAT LIKE '101%' AND TARIH = " + dayText + order},
      {"unfiltered list (1,000 rows)",
       QStringLiteral("SELECT TOP 1000  * FROM [SANTRAL] ORDER BY TARIH DESC, SAAT DESC "),
       "SELECT * FROM SANTRAL" + order + " LIMIT 1000"},
      {"one month, date filter",
       "SELECT * FROM [SANTRAL] WHERE (TARIH BETWEEN " + data::SqlDate(monthStart()) + " AND " +
           data::SqlDate(monthEnd()) + ")" + order + ' ',
       "SELECT * FROM SANTRAL WHERE TARIH BETWEEN " + monthFrom + " AND " + monthTo + order},
      {"one month's text report",
       reportColumns + "[SANTRAL] WHERE (TARIH BETWEEN " + data::SqlDate(monthStart()) + " AND " +
           data::SqlDate(monthEnd()) + ") ORDER BY TARIH, SAAT",
       reportColumns + "SANTRAL WHERE TARIH BETWEEN " + monthFrom + " AND " + monthTo +
           " ORDER BY TARIH, SAAT",
       true},
  };
}

void writeReportTemplate() {
  vcl::writeTextFile(data::TsrFolder() + kReportName,
                     kReportTemplate.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void run(const char *engine, db::Connection &program, QSqlDatabase bare, bool pg) {
  for (const Work &w : works(pg)) {
    int programRows = 0, bareRows = 0;
    auto viaProgram = [&] {
      db::Dataset ds;
      ds.setConnection(&program);
      ds.setCommandText(w.program);
      ds.open();
      programRows = ds.recordCount(); // the counter's figure
      if (w.report)
        reports::PrintTextReport(kReportName, &ds, &ds);
    };
    auto viaBare = [&] {
      QSqlQuery q(bare);
      q.setForwardOnly(true);
      if (!q.exec(w.bare))
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
      bareRows = bench::readAllRows(q);
    };
    viaProgram();
    viaBare();
    std::vector<double> p, b;
    for (int r = 0; r < kRuns; ++r) {
      p.push_back(seconds(viaProgram));
      b.push_back(seconds(viaBare));
    }
    const double mp = median(p), mb = median(b);
    std::printf("%-10s %-32s rows %6d/%6d   program %8.2f ms   bare %8.2f ms   program/bare "
                "%.2f\n",
                engine, w.name, programRows, bareRows, mp * 1e3, mb * 1e3, mp / mb);
    std::fflush(stdout);
  }
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc > 1)
    calls = std::max(kPerDay * 60, QString::fromLocal8Bit(argv[1]).toInt());
  data::RegisterPresenters();
  QTemporaryDir dir;
  qputenv("SANTRAL_HOME", dir.path().toUtf8());
  writeReportTemplate();
  data::OutputKind = 8; // the report's lines go nowhere: the engine alone is measured
  const QString file = dir.filePath(QStringLiteral("KORVANE.MDB"));
  {
    db::Connection program;
    program.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file));
    program.setCreateIfMissing(true);
    for (const QString &sql : callTableStatements())
      program.exec(sql);
    const double made = seconds([&] { program.exec(fillSql(false)); });
    std::printf("sqlite     %d calls made in %.1f s\n", calls, made);
    QSqlDatabase bare =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(file);
    bare.open();
    run("sqlite", program, bare, false);
    bare.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bare"));

  const QString durable = qEnvironmentVariable("SANTRAL_BENCH_PG");
  const QString info = durable.isEmpty() ? qEnvironmentVariable("SANTRAL_TEST_PG") : durable;
  if (info.isEmpty()) {
    std::printf("postgresql: not run (set SANTRAL_BENCH_PG or SANTRAL_TEST_PG)\n");
    return 0;
  }
  const char *engine = durable.isEmpty() ? "pg (test)" : "pg";
  const QString name = QStringLiteral("santral_bench_scale");
  try {
    {
      db::Connection master;
      master.setConnectionString(pgAdo(info, QStringLiteral("master")));
      master.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
      master.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    db::Connection program;
    program.setConnectionString(pgAdo(info, name));
    for (const QString &sql : callTableStatements())
      program.exec(sql);
    const double made = seconds([&] {
      // The fill may take longer than the session's statement time-out on a
      // busy machine: it runs without one, and the session's comes back.
      QSqlQuery q(program.database());
      q.exec(QStringLiteral("SHOW statement_timeout"));
      const QString timeout = q.next() ? q.value(0).toString() : QStringLiteral("0");
      if (!q.exec(QStringLiteral("SET statement_timeout = 0")) || !q.exec(fillSql(true)) ||
          !q.exec(QStringLiteral("ANALYZE santral")) ||
          !q.exec(QStringLiteral("SET statement_timeout = '%1'").arg(timeout)))
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    });
    std::printf("%-10s %d calls made in %.1f s\n", engine, calls, made);
    QSqlDatabase bare =
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("barepg"));
    bare.setHostName(pgPart(info, QStringLiteral("host")));
    bare.setPort(pgPart(info, QStringLiteral("port")).toInt());
    bare.setUserName(pgPart(info, QStringLiteral("user")));
    bare.setPassword(pgPart(info, QStringLiteral("password")));
    bare.setDatabaseName(name);
    if (!bare.open())
      std::fprintf(stderr, "%s\n", qPrintable(bare.lastError().text()));
    run(engine, program, bare, true);
    bare.close();
    program.close();
    db::Connection master;
    master.setConnectionString(pgAdo(info, QStringLiteral("master")));
    master.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  } catch (const db::SqlError &e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  }
  QSqlDatabase::removeDatabase(QStringLiteral("barepg"));
  return 0;
}
