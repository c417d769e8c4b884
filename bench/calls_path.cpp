// The call path end to end: generated call lines (a mix of extensions,
// numbers, durations, pulses and Internet-telephony lines) fed through the
// line intake, pricing and storing into SANTRAL, on an SQLite file on disk
// and (when SANTRAL_TEST_PG holds a libpq connection string) on PostgreSQL.
// Each row is committed by its own insert before its line is marked, so every
// marked line is durable. Prints lines per second, the cost per line and the
// statements per line, for lines arriving one per read and for one burst.
//
//   bench_calls_path [lines (default 3000)] [folder for the SQLite file]
#include "calls/callpathsettings.h"
#include "calls/fdm.h"
#include "calls/lineintake.h"
#include "calls/storecall.h"
#include "data/config.h"
#include "data/fsdm.h"
#include "data/globals.h"
#include "data/sqlfunctions.h"
#include "platform/db/connection.h"
#include "platform/db/sqlscript.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString pgPart(const QString &info, const QString &key) {
  for (const QString &part : info.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (part.section(QLatin1Char('='), 0, 0) == key)
      return part.section(QLatin1Char('='), 1);
  return {};
}

QString companyScript() {
  QFile file(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
             QStringLiteral("/../DB/dbscript.sql"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool runScript(db::Connection &connection) {
  const db::SqlScriptResult result = db::runSqlBatches(
      connection, db::splitSqlScript(companyScript()),
      [](const db::SqlBatch &batch) { return !db::isServerOnlyBatch(batch.sql); },
      [](const db::SqlBatchFailure &f) {
        std::fprintf(stderr, "script line %d: %s\n", f.batch.firstLine, qPrintable(f.message));
      });
  return result.ok() && result.executed > 0;
}

// A fresh company database; returns its ADO connection string (empty on failure).
QString makeSqliteDb(const QString &folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("DB/KORVANE.MDB"));
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  const QString ado =
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
          .arg(path);
  db::Connection c;
  c.setConnectionString(ado);
  c.setCreateIfMissing(true);
  c.open();
  return runScript(c) ? ado : QString();
}

QString makePgDb(const QString &info) {
  const QString server = pgPart(info, "host") + QLatin1Char(',') + pgPart(info, "port");
  auto ado = [&](const QString &catalog) {
    return QStringLiteral("Provider=SQLOLEDB;User ID=%1;Password=%2;Persist Security Info=True;"
                          "Initial Catalog=%3;Data Source=%4")
        .arg(pgPart(info, "user"), pgPart(info, "password"), catalog, server);
  };
  const QString name = QStringLiteral("santral_bench_calls");
  {
    db::Connection master;
    master.setConnectionString(ado(QStringLiteral("master")));
    master.open();
    master.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    master.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
  }
  db::Connection company;
  company.setConnectionString(ado(name));
  company.open();
  return runScript(company) ? ado(name) : QString();
}

class QueueSource : public calls::LineSource {
public:
  QStringList reads;
  QString readWaiting() override { return reads.isEmpty() ? QString() : reads.takeFirst(); }
  void reopen() override {}
};

// Columns: extension 1-4, number 6-20, duration 22-29, pulses 31-35, trunk 37-40.
QStringList generateLines(int count) {
  QRandomGenerator random(20261215);
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    const QString ext = QString::number(100 + random.bounded(60)); // 100-149 are defined
    QString number = QStringLiteral("0") + QString::number(2120000000LL + random.bounded(9999999));
    const int seconds = random.bounded(3600);
    const QString sure = random.bounded(2) ? QStringLiteral("%1:%2")
                                                 .arg(seconds / 60, 2, 10, QChar('0'))
                                                 .arg(seconds % 60, 2, 10, QChar('0'))
                                           : QStringLiteral("00:%1:%2")
                                                 .arg(seconds / 60, 2, 10, QChar('0'))
                                                 .arg(seconds % 60, 2, 10, QChar('0'));
    const int kind = random.bounded(10);
    QString pulses = QString::number(random.bounded(1, 60));
    QString tail;
    if (kind == 0) { // Internet telephony by marker
      number = QStringLiteral("0044") + number.mid(4);
      pulses.clear();
      tail = QStringLiteral(" R ");
    } else if (kind == 1) {
      pulses = QStringLiteral("0");
    }
    lines << ext.leftJustified(5, ' ') + number.leftJustified(16, ' ') +
                 sure.leftJustified(9, ' ') + pulses.leftJustified(6, ' ') + QStringLiteral("T0") +
                 QString::number(random.bounded(1, 9)) + tail;
  }
  return lines;
}

struct Run {
  double seconds = 0;
  qint64 statements = 0;
  int stored = 0;
};

int storedRows(TFSDM &module) {
  QSqlQuery q = module.DB->exec(QStringLiteral("SELECT COUNT(*) FROM SANTRAL"));
  return q.next() ? q.value(0).toInt() : -1;
}

void prepare(TFSDM &module) {
  auto set = [](const char *section, const char *key, const QString &value) {
    data::WriteConfig(QString::fromUtf8(section), QString::fromUtf8(key), value);
  };
  const QList<std::pair<const char *, std::pair<int, int>>> columns = {{"ICHAT", {1, 4}},
                                                                       {"ARANANNO", {6, 20}},
                                                                       {"SURE", {22, 29}},
                                                                       {"KONTUR", {31, 35}},
                                                                       {"NOTE", {37, 40}}};
  for (const auto &c : columns) {
    set("SANTRAL ALANLAR", (QString(c.first) + " Bas Kolon No").toUtf8(),
        QString::number(c.second.first));
    set("SANTRAL ALANLAR", (QString(c.first) + " Bitis Kolon No").toUtf8(),
        QString::number(c.second.second));
  }
  set("Genel", "Bazi Telefonlara Carpan Uygula", "1");
  set("Tarife", "Ichat carpan uygula ", "1");
  for (int e = 100; e < 150; ++e)
    module.DB->exec(QStringLiteral("INSERT INTO ICHAT (KODU,YERI,CARPAN) VALUES ('%1','%1',%2)")
                        .arg(e)
                        .arg(e % 5 == 0 ? "1.5" : "0"));
  for (int i = 0; i < 20; ++i)
    module.DB->exec(
        QStringLiteral("INSERT INTO EXTRATEL (TELNO,CARPAN) VALUES ('0212%1',2)").arg(1000000 + i));
  module.DB->exec(QStringLiteral(
      "INSERT INTO TELTARIFE (TARIFEID,ULKE,ULKEKODU,FIYAT) VALUES (1,'UK','00441',0.2)"));
  calls::CallPath = calls::ReadCallPathSettings();
  calls::ReadLinkValues(calls::CallPath);
}

Run feed(TFSDM &module, calls::CallLineIntake &intake, QueueSource &source,
         const QStringList &reads) {
  Run run;
  qint64 statements = 0;
  auto counter = QObject::connect(module.DB, &db::Connection::willExecute,
                                  [&](const QString &) { ++statements; });
  const int before = storedRows(module);
  QElapsedTimer timer;
  timer.start();
  for (const QString &r : reads) {
    source.reads << r;
    intake.ComPortRxFlag();
  }
  run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  QObject::disconnect(counter);
  run.statements = statements;
  run.stored = storedRows(module) - before;
  return run;
}

void report(const char *engine, const char *mode, int lines, const Run &run) {
  std::printf(
      "%-10s %-16s %6d lines  %6d stored  %8.1f lines/s  %7.3f ms/line  %5.1f statements/line\n",
      engine, mode, lines, run.stored, lines / run.seconds, run.seconds * 1000 / lines,
      static_cast<double>(run.statements) / lines);
  std::fflush(stdout);
}

bool benchEngine(const char *engine, const QString &ado, int count, bool wal = false) {
  if (ado.isEmpty()) {
    std::fprintf(stderr, "%s: no company database\n", engine);
    return false;
  }
  TFSDM module;
  module.DB->setConnectionString(ado);
  module.DB->open();
  if (wal) { // the file's journal mode (kept by the file); commits stay synchronous
    QSqlQuery pragma(module.DB->database());
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  }
  data::CacheClear();
  TFDM fdm;
  prepare(module);
  QueueSource source;
  calls::CallLineIntake intake;
  intake.setSource(&source);

  const QStringList lines = generateLines(count);
  QStringList oneByOne;
  for (const QString &l : lines)
    oneByOne << l + QLatin1Char('\r');
  const Run steady = feed(module, intake, source, oneByOne);
  report(engine, "one per read", count, steady);

  const Run burst = feed(module, intake, source, {oneByOne.join(QString())});
  report(engine, "one burst", count, burst);

  // The parts alone: storing without the intake, the intake without storing.
  Run store;
  {
    qint64 statements = 0;
    auto counter = QObject::connect(module.DB, &db::Connection::willExecute,
                                    [&](const QString &) { ++statements; });
    const int before = storedRows(module);
    QElapsedTimer timer;
    timer.start();
    for (const QString &l : lines) {
      calls::CurrentCallLine = l;
      calls::StoreCallRecord();
    }
    store.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    QObject::disconnect(counter);
    store.statements = statements;
    store.stored = storedRows(module) - before;
  }
  report(engine, "store only", count, store);

  // With CALLS_BENCH_DETAIL set: where the time of storing goes, by statement.
  if (qEnvironmentVariableIsSet("CALLS_BENCH_DETAIL")) {
    QHash<QString, std::pair<qint64, qint64>> byStatement; // count, elapsed ms
    auto timing = QObject::connect(module.DB, &db::Connection::executeComplete,
                                   [&](const QString &sql, qint64 ms, bool) {
                                     auto &entry = byStatement[sql.left(60)];
                                     ++entry.first;
                                     entry.second += ms;
                                   });
    QElapsedTimer timer;
    timer.start();
    for (const QString &l : lines) {
      calls::CurrentCallLine = l;
      calls::StoreCallRecord();
    }
    const double total = static_cast<double>(timer.elapsed());
    QObject::disconnect(timing);
    for (auto it = byStatement.cbegin(); it != byStatement.cend(); ++it)
      std::printf("  %6lld x %7lld ms  %s\n", static_cast<long long>(it.value().first),
                  static_cast<long long>(it.value().second), qPrintable(it.key()));
    std::printf("  %.0f ms in all\n", total);
  }
  // The whole path without the daily call file ("Gelen Satırı Yaz" off).
  calls::CallPath.WriteIncomingLine = false;
  report(engine, "no daily file", count, feed(module, intake, source, oneByOne));
  calls::CallPath.WriteIncomingLine = true;
  intake.storeCallRecord = nullptr;
  report(engine, "intake only", count, feed(module, intake, source, oneByOne));
  bool ok = steady.stored == count && burst.stored == count;
  if (!ok)
    std::fprintf(stderr, "%s: lines lost (%d and %d of %d stored)\n", engine, steady.stored,
                 burst.stored, count);
  calls::ClearCallPathState();
  return ok;
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SANTRAL_UNATTENDED", "1");
  QApplication app(argc, argv);
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000;
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
  QTemporaryDir home(QDir(folder).filePath(QStringLiteral("calls_path_XXXXXX")));
  qputenv("SANTRAL_HOME", home.path().toLocal8Bit());
  qputenv("SANTRAL_WINDIR", home.path().toLocal8Bit());
  data::ProgName = QStringLiteral("SANTRAL");
  data::ModuleNo = 4;

  bool ok = true;
  try {
    data::SqlServerMode = false;
    ok = benchEngine("sqlite", makeSqliteDb(home.path()), count) && ok;
    data::CacheClear();
    ok = benchEngine("sqlite-wal", makeSqliteDb(home.path()), count, true) && ok;
    const QString pg = qEnvironmentVariable("SANTRAL_TEST_PG");
    if (!pg.isEmpty()) {
      data::SqlServerMode = true;
      data::CacheClear();
      ok = benchEngine("postgresql", makePgDb(pg), count) && ok;
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench_calls_path: %s\n", e.what());
    return 1;
  }
  return ok ? 0 : 1;
}
