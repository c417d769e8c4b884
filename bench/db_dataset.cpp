// Opens a 100,000-row table through db::Dataset, opens it ordered by a text
// column, looks rows up by an indexed name with Turkish letters and by an
// indexed code, and posts inserts in a transaction,
// beside the same work done with bare prepared QSqlQuery statements, on
// SQLite and on PostgreSQL. Each engine has two databases: one under the
// Turkish text rules, one without them (SQLite without the TURKISH collation,
// Turkish LIKE/UPPER/LOWER and the translator's COLLATE TURKISH; PostgreSQL a
// database in the C locale beside the ICU tr-TR one). After a warm-up the
// four variants (rules on/off, bare/dataset) run in turn; the medians of the
// runs are printed: rows per second, the dataset's cost relative to bare, and
// the rules' cost (rules on / rules off).
//
// PostgreSQL: SANTRAL_BENCH_PG names a durable server (fsync and synchronous
// commit on: `scripts/pg-test-server start DIR durable`); without it the
// test server of SANTRAL_TEST_PG is used, and the figures say it is not durable.
#include "bench/benchutil.h"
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
#include <memory>
#include <vector>

namespace {

using bench::median;
using bench::pgAdo;
using bench::pgPart;
using bench::seconds;

constexpr int kRows = 100000;
constexpr int kInserts = 2000; // per run
constexpr int kLookups = 300;  // per run
constexpr int kRuns = 5;

// A fresh database, created as the program creates one: with the Turkish
// rules in the ICU locale tr-TR, without them in the C locale.
bool recreatePgDatabase(const QString &info, const QString &name, bool turkish) {
  try {
    db::Connection master;
    master.setTurkishTextRules(turkish);
    master.setConnectionString(pgAdo(info, QStringLiteral("master")));
    master.open();
    master.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    master.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    return true;
  } catch (const db::SqlError &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return false;
  }
}

// The work of one variant: the rules on (0) or off (1), bare or dataset.
struct Variant {
  int side;
  bool dataset;
};
constexpr Variant kVariants[] = {{0, false}, {0, true}, {1, false}, {1, true}};
constexpr int kVariantCount = 4;

// One warm-up of each variant, then kRuns runs of each, the variants in
// turn. run(variant, index, round) does the work once. Returns the medians
// in the order of kVariants.
std::vector<double> alternate(const std::function<void(const Variant &, int, int)> &run) {
  for (int v = 0; v < kVariantCount; ++v)
    run(kVariants[v], v, 0);
  std::vector<std::vector<double>> times(kVariantCount);
  for (int round = 1; round <= kRuns; ++round)
    for (int v = 0; v < kVariantCount; ++v)
      times[static_cast<size_t>(v)].push_back(seconds([&] { run(kVariants[v], v, round); }));
  std::vector<double> medians;
  for (const auto &t : times)
    medians.push_back(median(t));
  return medians;
}

void fill(db::Connection &conn) {
  QSqlQuery drop(conn.database());
  drop.exec(conn.translate(QStringLiteral("DROP TABLE [BENCH]")));
  conn.exec(QStringLiteral("CREATE TABLE [BENCH] ([ID] INT NOT NULL PRIMARY KEY, "
                           "[ADI] NVARCHAR(30), [TUTAR] MONEY, [TARIH] DATETIME, [AKTIF] BIT, "
                           "[SAYI] INT, [KOD] NVARCHAR(10))"));
  conn.exec(QStringLiteral("CREATE INDEX [BENCH_ADI] ON [BENCH] ([ADI])"));
  conn.exec(QStringLiteral("CREATE INDEX [BENCH_KOD] ON [BENCH] ([KOD])"));
  QSqlQuery insert(conn.database());
  insert.prepare(conn.translate(
      QStringLiteral("INSERT INTO [BENCH] ([ID],[ADI],[TUTAR],[TARIH],[AKTIF],[SAYI],[KOD]) "
                     "VALUES (?,?,?,?,?,?,?)")));
  conn.beginTrans();
  for (int i = 1; i <= kRows; ++i) {
    insert.addBindValue(i);
    insert.addBindValue(QStringLiteral("Kayıt %1").arg(i));
    insert.addBindValue(i * 1.25);
    insert.addBindValue(QStringLiteral("2026-01-01 10:00:00"));
    insert.addBindValue(i % 2);
    insert.addBindValue(i % 100);
    insert.addBindValue(QStringLiteral("R%1").arg(i));
    insert.exec();
  }
  conn.commitTrans();
}

// Per work: each rules side's dataset/bare line, then the rules' cost.
void report(const char *engine, const char *work, int rows, const std::vector<double> &t) {
  static const char *sides[] = {"rules on", "rules off"};
  for (int side = 0; side < 2; ++side) {
    const double bare = t[static_cast<size_t>(side * 2)];
    const double dataset = t[static_cast<size_t>(side * 2 + 1)];
    std::printf("%-10s %-27s %-9s bare %10.0f rows/s   dataset %10.0f rows/s   dataset/bare "
                "%.2f\n",
                engine, work, sides[side], rows / bare, rows / dataset, dataset / bare);
  }
  std::printf("%-10s %-27s rules on/off: bare %.2f   dataset %.2f\n", engine, work, t[0] / t[2],
              t[1] / t[3]);
  std::fflush(stdout);
}

void readAll(QSqlQuery &q, size_t expected) {
  const auto rows = static_cast<size_t>(bench::readAllRows(q));
  if (rows != expected)
    std::fprintf(stderr, "bare read %zu rows\n", rows);
}

// Opens the whole table (ordered as given) through a dataset or bare.
void openAll(db::Connection &conn, const QString &select, bool dataset) {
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
  readAll(q, kRows);
}

// One side of the comparison: a connection and its insert statements.
struct Side {
  db::Connection *conn = nullptr;
  std::unique_ptr<db::Dataset> appender;
  std::unique_ptr<QSqlQuery> insert, lookup;
};

void run(const char *engine, db::Connection &turkish, db::Connection &plain) {
  Side sides[2];
  sides[0].conn = &turkish;
  sides[1].conn = &plain;
  for (Side &s : sides)
    fill(*s.conn);

  const auto open = alternate([&](const Variant &v, int, int) {
    openAll(*sides[v.side].conn, QStringLiteral("SELECT * FROM [BENCH]"), v.dataset);
  });
  report(engine, "open 100,000 rows", kRows, open);

  const auto ordered = alternate([&](const Variant &v, int, int) {
    openAll(*sides[v.side].conn, QStringLiteral("SELECT * FROM [BENCH] ORDER BY [ADI]"), v.dataset);
  });
  report(engine, "open ordered by text", kRows, ordered);

  // A name with Turkish letters ('kayıt 5') takes the Turkish collation,
  // which no index serves; a code of plain letters and digits ('r5')
  // compares as NOCASE there.
  const auto lookUp = [&](const char *work, const QString &column, const QString &form) {
    const QString sql = QStringLiteral("SELECT [ID] FROM [BENCH] WHERE [%1] = ?").arg(column);
    for (Side &s : sides) {
      s.lookup = std::make_unique<QSqlQuery>(s.conn->database());
      s.lookup->prepare(s.conn->translate(sql));
    }
    const auto times = alternate([&](const Variant &v, int, int round) {
      Side &s = sides[v.side];
      for (int i = 0; i < kLookups; ++i) {
        const int id = 1 + (round * 7919 + i * 331) % kRows;
        const QString value = form.arg(id); // found by both rules
        int found = 0;
        if (v.dataset) {
          found = s.conn->firstValue(sql, {value}).value_or(QVariant()).toInt();
        } else {
          s.lookup->addBindValue(value);
          s.lookup->exec();
          found = s.lookup->next() ? s.lookup->value(0).toInt() : 0;
          s.lookup->finish();
        }
        if (found != id)
          std::fprintf(stderr, "look-up of %s found %d\n", qPrintable(value), found);
      }
    });
    report(engine, work, kLookups, times);
  };
  lookUp("look-ups by Turkish name", QStringLiteral("ADI"), QStringLiteral("kayıt %1"));
  lookUp("look-ups by code", QStringLiteral("KOD"), QStringLiteral("r%1"));

  const QDateTime when(QDate(2026, 1, 2), QTime(11, 0));
  for (Side &s : sides) {
    s.appender = std::make_unique<db::Dataset>();
    s.appender->setConnection(s.conn);
    s.appender->setCommandText(QStringLiteral("SELECT * FROM [BENCH] WHERE [ID] > %1").arg(kRows));
    s.appender->open();
    s.insert = std::make_unique<QSqlQuery>(s.conn->database());
    s.insert->prepare(
        s.conn->translate(QStringLiteral("INSERT INTO [BENCH] ([ID],[ADI],[TUTAR],[TARIH],[AKTIF],"
                                         "[SAYI]) VALUES (?,?,?,?,?,?)")));
  }
  const auto inserts = alternate([&](const Variant &v, int index, int round) {
    Side &s = sides[v.side];
    const int first = kRows + 1 + (round * kVariantCount + index) * kInserts;
    s.conn->beginTrans();
    for (int i = 0; i < kInserts; ++i) {
      if (v.dataset) {
        db::Dataset &ds = *s.appender;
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
      QSqlQuery &insert = *s.insert;
      insert.addBindValue(first + i);
      insert.addBindValue(QStringLiteral("Yeni %1").arg(i));
      insert.addBindValue(i * 0.5);
      insert.addBindValue(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
      insert.addBindValue(1);
      insert.addBindValue(i);
      if (!insert.exec())
        std::fprintf(stderr, "%s\n", qPrintable(insert.lastError().text()));
    }
    s.conn->commitTrans();
  });
  report(engine, "post inserts (in a trans.)", kInserts, inserts);
  for (Side &s : sides) {
    s.appender->close();
    s.insert.reset();
    s.lookup.reset();
  }
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  try {
    db::Connection sqlite, sqlitePlain;
    sqlitePlain.setTurkishTextRules(false);
    sqlite.setCreateIfMissing(true);
    sqlitePlain.setCreateIfMissing(true);
    sqlite.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1")
                                   .arg(dir.filePath("b.mdb")));
    sqlitePlain.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1")
            .arg(dir.filePath("plain.mdb")));
    sqlite.open();
    sqlitePlain.open();
    run("SQLite", sqlite, sqlitePlain);

    const bool durable = qEnvironmentVariableIsSet("SANTRAL_BENCH_PG");
    const QString info = qEnvironmentVariable(durable ? "SANTRAL_BENCH_PG" : "SANTRAL_TEST_PG");
    const QString trName = QStringLiteral("santral_bench_dataset");
    const QString cName = QStringLiteral("santral_bench_dataset_c");
    if (!info.isEmpty() && recreatePgDatabase(info, trName, true) &&
        recreatePgDatabase(info, cName, false)) {
      std::printf("PostgreSQL: %s; rules on: ICU tr-TR, rules off: C locale\n",
                  durable ? "durable server (SANTRAL_BENCH_PG)"
                          : "test server, fsync off (SANTRAL_TEST_PG)");
      db::Connection pg, pgPlain;
      pgPlain.setTurkishTextRules(false);
      pg.setConnectionString(pgAdo(info, trName));
      pgPlain.setConnectionString(pgAdo(info, cName));
      pg.open();
      pgPlain.open();
      run("PostgreSQL", pg, pgPlain);
    } else {
      std::printf("PostgreSQL skipped (neither SANTRAL_BENCH_PG nor SANTRAL_TEST_PG set)\n");
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
