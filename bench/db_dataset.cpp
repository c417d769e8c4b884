// Opens a 100,000-row table through db::Dataset and posts inserts in a
// transaction, beside the same work done with bare prepared QSqlQuery
// statements, on SQLite and on PostgreSQL. After a warm-up, bare and dataset
// runs alternate; the medians of the runs are printed (rows per second and
// the dataset's cost relative to bare).
//
// PostgreSQL: SANTRAL_BENCH_PG names a durable server (fsync and synchronous
// commit on: `scripts/pg-test-server start DIR durable`); without it the
// test server of SANTRAL_TEST_PG is used, and the figures say it is not durable.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kInserts = 2000; // per run
constexpr int kRuns = 5;

QString pgPart(const QString &info, const QString &key) {
  for (const QString &part : info.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (part.section(QLatin1Char('='), 0, 0) == key)
      return part.section(QLatin1Char('='), 1);
  return {};
}

bool recreatePgDatabase(const QString &info, const QString &name) {
  bool ok = false;
  {
    QSqlDatabase admin =
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
    admin.setHostName(pgPart(info, QStringLiteral("host")));
    admin.setPort(pgPart(info, QStringLiteral("port")).toInt());
    admin.setUserName(pgPart(info, QStringLiteral("user")));
    admin.setPassword(pgPart(info, QStringLiteral("password")));
    admin.setDatabaseName(QStringLiteral("postgres"));
    if (admin.open()) {
      QSqlQuery q(admin);
      ok = q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)) &&
           q.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
      if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(admin.lastError().text()));
    }
    admin.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin"));
  return ok;
}

double seconds(const std::function<void()> &work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One warm-up of each, then kRuns runs of each, bare and dataset in turn.
// run(dataset, round) does the work once. Returns the medians.
std::pair<double, double> alternate(const std::function<void(bool, int)> &run) {
  run(false, 0);
  run(true, 0);
  std::vector<double> bare, dataset;
  for (int round = 1; round <= kRuns; ++round) {
    bare.push_back(seconds([&] { run(false, round); }));
    dataset.push_back(seconds([&] { run(true, round); }));
  }
  return {median(bare), median(dataset)};
}

void fill(db::Connection &conn) {
  QSqlQuery drop(conn.database());
  drop.exec(conn.translate(QStringLiteral("DROP TABLE [BENCH]")));
  conn.exec(QStringLiteral("CREATE TABLE [BENCH] ([ID] INT NOT NULL PRIMARY KEY, "
                           "[ADI] NVARCHAR(30), [TUTAR] MONEY, [TARIH] DATETIME, [AKTIF] BIT, "
                           "[SAYI] INT)"));
  QSqlQuery insert(conn.database());
  insert.prepare(conn.translate(
      QStringLiteral("INSERT INTO [BENCH] ([ID],[ADI],[TUTAR],[TARIH],[AKTIF],[SAYI]) "
                     "VALUES (?,?,?,?,?,?)")));
  conn.beginTrans();
  for (int i = 1; i <= kRows; ++i) {
    insert.addBindValue(i);
    insert.addBindValue(QStringLiteral("Kayıt %1").arg(i));
    insert.addBindValue(i * 1.25);
    insert.addBindValue(QStringLiteral("2026-01-01 10:00:00"));
    insert.addBindValue(i % 2);
    insert.addBindValue(i % 100);
    insert.exec();
  }
  conn.commitTrans();
}

void report(const char *engine, const char *work, int rows, double bare, double dataset) {
  std::printf("%-10s %-24s bare %10.0f rows/s   dataset %10.0f rows/s   dataset/bare %.2f\n",
              engine, work, rows / bare, rows / dataset, dataset / bare);
}

void run(const char *engine, db::Connection &conn) {
  fill(conn);
  const QString select = QStringLiteral("SELECT * FROM [BENCH]");
  const auto [bareOpen, datasetOpen] = alternate([&](bool dataset, int) {
    if (dataset) {
      db::Dataset ds;
      ds.setConnection(&conn);
      ds.setCommandText(select);
      ds.open();
      if (ds.recordCount() != kRows)
        std::fprintf(stderr, "dataset read %d rows\n", ds.recordCount());
      return;
    }
    QSqlQuery q(conn.database());
    q.setForwardOnly(true);
    q.exec(conn.translate(select));
    std::vector<std::vector<QVariant>> rows;
    const int n = q.record().count();
    while (q.next()) {
      std::vector<QVariant> row(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i)
        row[static_cast<size_t>(i)] = q.value(i);
      rows.push_back(std::move(row));
    }
    if (rows.size() != kRows)
      std::fprintf(stderr, "bare read %zu rows\n", rows.size());
  });
  report(engine, "open 100,000 rows", kRows, bareOpen, datasetOpen);

  const QDateTime when(QDate(2026, 1, 2), QTime(11, 0));
  db::Dataset ds;
  ds.setConnection(&conn);
  ds.setCommandText(QStringLiteral("SELECT * FROM [BENCH] WHERE [ID] > %1").arg(kRows));
  ds.open();
  QSqlQuery insert(conn.database());
  insert.prepare(
      conn.translate(QStringLiteral("INSERT INTO [BENCH] ([ID],[ADI],[TUTAR],[TARIH],[AKTIF],"
                                    "[SAYI]) VALUES (?,?,?,?,?,?)")));
  const auto [bareInsert, datasetInsert] = alternate([&](bool dataset, int round) {
    const int first = kRows + 1 + (round * 2 + (dataset ? 1 : 0)) * kInserts;
    conn.beginTrans();
    for (int i = 0; i < kInserts; ++i) {
      if (dataset) {
        ds.append();
        ds.fieldByName(QStringLiteral("ID"))->setAsInteger(first + i);
        ds.fieldByName(QStringLiteral("ADI"))->setAsString(QStringLiteral("Yeni %1").arg(i));
        ds.fieldByName(QStringLiteral("TUTAR"))->setAsCurrency(i * 0.5);
        ds.fieldByName(QStringLiteral("TARIH"))->setAsDateTime(when);
        ds.fieldByName(QStringLiteral("AKTIF"))->setAsBoolean(true);
        ds.fieldByName(QStringLiteral("SAYI"))->setAsInteger(i);
        ds.post();
        continue;
      }
      insert.addBindValue(first + i);
      insert.addBindValue(QStringLiteral("Yeni %1").arg(i));
      insert.addBindValue(i * 0.5);
      insert.addBindValue(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
      insert.addBindValue(1);
      insert.addBindValue(i);
      if (!insert.exec())
        std::fprintf(stderr, "%s\n", qPrintable(insert.lastError().text()));
    }
    conn.commitTrans();
  });
  report(engine, "post inserts (in a trans.)", kInserts, bareInsert, datasetInsert);
  ds.close();
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  try {
    db::Connection sqlite;
    sqlite.setCreateIfMissing(true);
    sqlite.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1")
                                   .arg(dir.filePath("b.mdb")));
    sqlite.open();
    run("SQLite", sqlite);

    const bool durable = qEnvironmentVariableIsSet("SANTRAL_BENCH_PG");
    const QString info = qEnvironmentVariable(durable ? "SANTRAL_BENCH_PG" : "SANTRAL_TEST_PG");
    if (!info.isEmpty() && recreatePgDatabase(info, QStringLiteral("santral_bench_dataset"))) {
      std::printf("PostgreSQL: %s\n", durable ? "durable server (SANTRAL_BENCH_PG)"
                                              : "test server, fsync off (SANTRAL_TEST_PG)");
      db::Connection pg;
      pg.setConnectionString(
          QStringLiteral("Provider=SQLOLEDB;User ID=%1;Password=%2;Initial Catalog=%3;"
                         "Data Source=%4,%5")
              .arg(pgPart(info, QStringLiteral("user")), pgPart(info, QStringLiteral("password")),
                   QStringLiteral("santral_bench_dataset"), pgPart(info, QStringLiteral("host")),
                   pgPart(info, QStringLiteral("port"))));
      pg.open();
      run("PostgreSQL", pg);
    } else {
      std::printf("PostgreSQL skipped (neither SANTRAL_BENCH_PG nor SANTRAL_TEST_PG set)\n");
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
