// The call path end to end: generated call lines (a mix of extensions,
// numbers, durations, pulses and Internet-telephony lines; a third of the
// extensions in rooms with a guest in house, whose priced calls are posted
// to the folio) fed through the line intake with its journal, pricing,
// storing and posting, on an SQLite file on disk and on PostgreSQL: a
// durable cluster the benchmark makes on the same disk (fsync and
// synchronous_commit on), and the server of SANTRAL_TEST_PG when set.
//
// Beside each path, in the same run, a bare baseline: as many durable
// single-row inserts into SANTRAL, one transaction each, on the same database.
// Each engine has two company databases, one under the Turkish text rules
// and one without them (SQLite without the TURKISH collation, Turkish
// LIKE/UPPER/LOWER and the translator's COLLATE TURKISH; PostgreSQL a
// database in the C locale beside the ICU tr-TR one); the runs alternate
// between them, each session after a warm-up feed. Prints per engine, rules
// and mode (one line per read, one burst) the median lines/s of several runs,
// the ratio to the baseline, for one line per read the p99 of a line's time
// from arrival to commit, and the rules' cost (time with / without them).
//
//   bench_calls_path [lines (default 3000)] [folder on the disk to measure] [runs (default 5)]
//
// The soak ("soak" as the first argument): bursts of 1,000 lines into one
// intake on an SQLite file, [lines (default 100000)] in all, printing the
// resident memory every 10,000 lines: once on one program date, once with
// the program date moved to the next day half way.
//
//   bench_calls_path soak [lines] [folder on the disk to measure]
//
// The black-box figure ("blackbox" as the first argument): the program
// started as its tests start it (tests/calls/mainwin/programfixture.h: the
// shared module on a program folder with the demo seed on the file engine,
// the call data module, the main window with its port on a socat
// pseudo-terminal pair), [lines] call lines written at once into the
// exchange's end, timed from the write until SANTRAL holds them all; beside
// it, in the same run, durable single-row inserts into the same file. Two
// bursts: the demo's extensions in turn (a third of the lines a guest's),
// and every line a guest's call posted to the folio. Medians of [runs].
//
//   bench_calls_path blackbox [lines] [folder on the disk to measure] [runs (default 5)]
//
// CALLS_BENCH_ENGINES (for example "sqlite" to profile one engine) names the
// engines to run: sqlite, postgresql-durable, postgresql-test-fsyncoff.
// CALLS_BENCH_MODES ("bare one burst guests" by default) names the modes, so
// a profile can take one of them alone; "guests" is a burst in which every
// line is a call of a guest's room, posted to the folio. The bursts also
// give their lines per second of the program's processor time ("cpu-s").
// CALLS_BENCH_STATEMENTS set: prints the statements run (the 40 most
// frequent, with their counts) per engine.
#include "app/dbinit.h"
#include "bench/benchutil.h"
#include "calls/callpathsettings.h"
#include "calls/fdm.h"
#include "calls/folioposting.h"
#include "calls/intakejournal.h"
#include "calls/lineintake.h"
#include "calls/storecall.h"
#include "data/base/globals.h"
#include "data/forms/presenters.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/connection.h"
#include "platform/db/sqlscript.h"
#include "platform/vcl/component.h"
#include "tests/calls/mainwin/programfixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using bench::pgPart;

bool runScript(db::Connection &connection) {
  const db::SqlScriptResult result = db::runSqlBatches(
      connection, db::splitSqlScript(dbinit::builtInScript()),
      [](const db::SqlBatch &batch) { return !db::isServerOnlyBatch(batch.sql); },
      [](const db::SqlBatchFailure &f) {
        std::fprintf(stderr, "script line %d: %s\n", f.batch.firstLine, qPrintable(f.message));
      });
  return result.ok() && result.executed > 0;
}

// A fresh company database; returns its ADO connection string (empty on failure).
QString makeSqliteDb(const QString &folder, bool turkish) {
  const QString path = QDir(folder).filePath(turkish ? QStringLiteral("tr/DB/KORVANE.MDB")
                                                     : QStringLiteral("c/DB/KORVANE.MDB"));
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  const QString ado =
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
          .arg(path);
  db::Connection c;
  c.setTurkishTextRules(turkish);
  c.setConnectionString(ado);
  c.setCreateIfMissing(true);
  c.open();
  return runScript(c) ? ado : QString();
}

// With the Turkish rules the database is created in the ICU locale tr-TR,
// without them in the C locale.
QString makePgDb(const QString &info, bool turkish) {
  const QString server = pgPart(info, "host") + QLatin1Char(',') + pgPart(info, "port");
  auto ado = [&](const QString &catalog) {
    return QStringLiteral("Provider=SQLOLEDB;User ID=%1;Password=%2;Persist Security Info=True;"
                          "Initial Catalog=%3;Data Source=%4")
        .arg(pgPart(info, "user"), pgPart(info, "password"), catalog, server);
  };
  const QString name =
      turkish ? QStringLiteral("santral_bench_calls") : QStringLiteral("santral_bench_calls_c");
  {
    db::Connection master;
    master.setTurkishTextRules(turkish);
    master.setConnectionString(ado(QStringLiteral("master")));
    master.open();
    master.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    master.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
  }
  db::Connection company;
  company.setTurkishTextRules(turkish);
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
// With guestsOnly every extension is one of a room with a guest in house.
QStringList generateLines(int count, quint32 seed, bool guestsOnly = false) {
  QRandomGenerator random(seed);
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    const int drawn = static_cast<int>(random.bounded(60));
    // 100-149 are defined; every third has a guest
    const QString ext = QString::number(guestsOnly ? 102 + 3 * (drawn % 16) : 100 + drawn);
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

int count(TFSDM &module, const char *table) {
  QSqlQuery q = module.DB->exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
  return q.next() ? q.value(0).toInt() : -1;
}

// The settings of the line layout and pricing, the extensions and their
// rooms, a guest in house in every third room.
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
  set("Genel", "Telefon Departman", "TEL");
  set("Santral", "Telefon Gelir Grup Kodu", "TELG");
  module.DB->exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,STDGELIRGRUBU) VALUES "
                                 "('TEL','Telefon','TELG')"));
  const QDate today = QDate::currentDate();
  for (int e = 100; e < 150; ++e) {
    module.DB->exec(QStringLiteral("INSERT INTO ICHAT (KODU,YERI,CARPAN) VALUES ('%1','%1',%2)")
                        .arg(e)
                        .arg(e % 5 == 0 ? "1.5" : "0"));
    module.DB->exec(
        QStringLiteral("INSERT INTO ODALAR (ODANO,DURUM) VALUES ('%1','TEMIZ')").arg(e));
    if (e % 3 == 0)
      module.DB->exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,MADI1,CITARIHI,COUTTARIHI,"
                                     "KONAKLAMA,KISI,FOLYOIND) VALUES (%1,'I','%2','Misafir "
                                     "%2',%3,%4,'SATIS',1,0)")
                          .arg(e)
                          .arg(e)
                          .arg(data::SqlDate(today.addDays(-1)), data::SqlDate(today.addDays(3))));
  }
  module.DB->exec(QStringLiteral("UPDATE KNO SET SONNO=200"));
  for (int i = 0; i < 20; ++i)
    module.DB->exec(
        QStringLiteral("INSERT INTO EXTRATEL (TELNO,CARPAN) VALUES ('0212%1',2)").arg(1000000 + i));
  module.DB->exec(QStringLiteral(
      "INSERT INTO TELTARIFE (TARIFEID,ULKE,ULKEKODU,FIYAT) VALUES (1,'UK','00441',0.2)"));
  calls::CallPath = calls::ReadCallPathSettings();
  calls::ReadLinkValues(calls::CallPath);
}

struct Run {
  double seconds = 0;
  double cpuSeconds = 0; // the program's own processor time (not the server's)
  int stored = 0, posted = 0;
  QList<double> lineMs; // one line per read: arrival to commit of each line
};

// The processor time of this process so far, in seconds.
double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

Run feed(TFSDM &module, calls::CallLineIntake &intake, QueueSource &source,
         const QStringList &reads) {
  Run run;
  const int stored = count(module, "SANTRAL"), posted = count(module, "FOLYOISL");
  QElapsedTimer total, line;
  const double cpuBefore = processCpuSeconds();
  total.start();
  for (const QString &r : reads) {
    line.start();
    source.reads << r;
    intake.ComPortRxFlag();
    run.lineMs << static_cast<double>(line.nsecsElapsed()) / 1e6;
  }
  run.seconds = static_cast<double>(total.nsecsElapsed()) / 1e9;
  run.cpuSeconds = processCpuSeconds() - cpuBefore;
  run.stored = count(module, "SANTRAL") - stored;
  run.posted = count(module, "FOLYOISL") - posted;
  return run;
}

// The bare baseline: durable single-row inserts, one transaction each,
// straight through the driver on the same database.
double bareInsertsPerSecond(TFSDM &module, const QStringList &lines) {
  QSqlQuery insert(module.DB->database());
  insert.prepare(QStringLiteral("INSERT INTO SANTRAL (ICHAT, ARANANNO, SURE, KONTUR, NOTE, "
                                "TARIH) VALUES (?, ?, ?, ?, ?, ?)"));
  QElapsedTimer timer;
  timer.start();
  for (const QString &l : lines) {
    insert.addBindValue(l.mid(0, 4).trimmed());
    insert.addBindValue(l.mid(5, 15).trimmed());
    insert.addBindValue(l.mid(21, 8).trimmed());
    insert.addBindValue(l.mid(30, 5).trimmed().toInt());
    insert.addBindValue(l.mid(36, 4).trimmed());
    insert.addBindValue(QDate::currentDate().toString(Qt::ISODate));
    if (!insert.exec()) {
      std::fprintf(stderr, "bare insert: %s\n", qPrintable(insert.lastError().text()));
      return 0;
    }
  }
  return static_cast<double>(lines.size()) / (static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? 0 : values[values.size() / 2];
}
double percentile(QList<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values.isEmpty()
             ? 0
             : values[qMin(values.size() - 1, qsizetype(static_cast<double>(values.size()) * p))];
}

// cpuRates: lines a second of the program's processor time, what a quiet
// machine approaches when the disk is not what waits.
void report(const QString &engine, const char *mode, int lines, const QList<double> &rates,
            double bare, const QList<double> &lineMs = {}, const QList<double> &cpuRates = {}) {
  const double m = median(rates);
  std::printf("%-22s %-13s %6d lines  median %9.1f lines/s  x%5.2f of bare", qPrintable(engine),
              mode, lines, m, bare > 0 ? m / bare : 0);
  if (!cpuRates.isEmpty())
    std::printf("  %9.1f lines/cpu-s", median(cpuRates));
  if (!lineMs.isEmpty())
    std::printf("  p99 line %6.2f ms", percentile(lineMs, 0.99));
  std::printf("\n");
  std::fflush(stdout);
}

// One company database of an engine under one of the two rules.
struct Database {
  QString ado;
  bool turkish = true;
  bool prepared = false;
  // medians are taken over these
  QList<double> bare, oneRates, burstRates, guestRates, lineMs, burstCpu, guestCpu;
  int posted = 0, guestPosted = 0;
};

struct Modes {
  bool bare = false, one = false, burst = false, guests = false;
};

// One session on the database: the module opened, a warm-up feed, then the
// bare baseline and the measured feeds of this run's lines.
bool session(const QString &engine, Database &base, const QStringList &generated,
             const Modes &modes, const QString &home, QHash<QString, int> *statements) {
  TFSDM module;
  module.DB->setTurkishTextRules(base.turkish);
  module.DB->setConnectionString(base.ado);
  module.DB->open();
  data::CacheClear();
  TFDM fdm;
  if (!std::exchange(base.prepared, true)) {
    prepare(module);
  } else {
    calls::CallPath = calls::ReadCallPathSettings();
    calls::ReadLinkValues(calls::CallPath);
  }
  QueueSource source;
  calls::CallLineIntake intake;
  calls::PrepareHotelPostings();
  intake.setSource(&source);
  const QString rules = base.turkish ? QStringLiteral("_TR") : QStringLiteral("_C");
  calls::IntakeJournal journal(QDir(home).filePath(QStringLiteral("SANTRAL_") + engine + rules));
  intake.startJournal(&journal);
  if (statements)
    QObject::connect(module.DB, &db::Connection::willExecute,
                     [statements](const QString &sql) { ++(*statements)[sql.left(160)]; });

  auto perRead = [](const QStringList &lines) {
    QStringList reads;
    for (const QString &l : lines)
      reads << l + QLatin1Char('\r');
    return reads;
  };
  const int lines = static_cast<int>(generated.size());
  // The warm-up feeds as the measured modes do: one line per read when that
  // mode is measured, else in one read (a profile of the bursts sees bursts).
  const QStringList warmUp = perRead(generateLines(qMax(50, lines / 10), 4711));
  feed(module, intake, source, modes.one ? warmUp : QStringList{warmUp.join(QString())});
  const QStringList oneByOne = perRead(generated);
  if (modes.bare)
    base.bare << bareInsertsPerSecond(module, generated);
  Run one, burst;
  if (modes.one) {
    one = feed(module, intake, source, oneByOne);
    base.oneRates << lines / one.seconds;
    base.lineMs << one.lineMs;
  }
  if (modes.burst) {
    burst = feed(module, intake, source, {oneByOne.join(QString())});
    base.burstRates << lines / burst.seconds;
    base.burstCpu << lines / burst.cpuSeconds;
  }
  Run guests;
  if (modes.guests) {
    const QStringList guestLines =
        generateLines(lines, generated.value(0).mid(6, 9).toUInt(), true);
    guests = feed(module, intake, source, {perRead(guestLines).join(QString())});
    base.guestRates << lines / guests.seconds;
    base.guestCpu << lines / guests.cpuSeconds;
    base.guestPosted += guests.posted;
  }
  base.posted += one.posted + burst.posted;
  calls::ClearCallPathState();
  if ((modes.one && one.stored != lines) || (modes.burst && burst.stored != lines) ||
      (modes.guests && guests.stored != lines)) {
    std::fprintf(stderr, "%s: lines lost (%d, %d and %d of %d stored)\n", qPrintable(engine),
                 one.stored, burst.stored, guests.stored, lines);
    return false;
  }
  return true;
}

// The runs alternate between the database with the Turkish rules and the
// one without them.
bool benchEngine(const QString &engine, const QString &turkishAdo, const QString &plainAdo,
                 int lines, int runs, const QString &home) {
  if (turkishAdo.isEmpty() || plainAdo.isEmpty()) {
    std::fprintf(stderr, "%s: no company database\n", qPrintable(engine));
    return false;
  }
  Database bases[2];
  bases[0].ado = turkishAdo;
  bases[1].ado = plainAdo;
  bases[1].turkish = false;
  const QStringList modeNames =
      qEnvironmentVariable("CALLS_BENCH_MODES", QStringLiteral("bare one burst guests"))
          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  Modes modes;
  modes.one = modeNames.contains(QStringLiteral("one"));
  modes.burst = modeNames.contains(QStringLiteral("burst"));
  modes.bare = modeNames.contains(QStringLiteral("bare"));
  modes.guests = modeNames.contains(QStringLiteral("guests"));
  QHash<QString, int> statements;
  const bool countStatements = qEnvironmentVariableIsSet("CALLS_BENCH_STATEMENTS");
  bool ok = true;
  for (int r = 0; r < runs; ++r) {
    const QStringList generated = generateLines(lines, 20261215 + r);
    for (Database &base : bases)
      ok = session(engine, base, generated, modes, home,
                   countStatements && base.turkish ? &statements : nullptr) &&
           ok;
  }
  for (const Database &base : bases) {
    const QString name = engine + (base.turkish ? QStringLiteral(" tr") : QStringLiteral(" C"));
    const double bareMedian = median(base.bare);
    std::printf("%-22s bare inserts  %6d rows   median %9.1f rows/s   (%d runs; %d folio lines "
                "posted)\n",
                qPrintable(name), lines, bareMedian, runs, base.posted);
    if (modes.one)
      report(name, "one per read", lines, base.oneRates, bareMedian, base.lineMs);
    if (modes.burst)
      report(name, "burst", lines, base.burstRates, bareMedian, {}, base.burstCpu);
    if (modes.guests) {
      report(name, "burst, guests", lines, base.guestRates, bareMedian, {}, base.guestCpu);
      std::printf(
          "%-22s guests' burst / burst %.2f  (%d folio lines posted, %d lines)\n", qPrintable(name),
          median(base.burstRates) > 0 ? median(base.guestRates) / median(base.burstRates) : 0,
          base.guestPosted, lines * runs);
    }
    if ((modes.one || modes.burst) && base.posted == 0) {
      std::fprintf(stderr, "%s: no folio posting\n", qPrintable(name));
      ok = false;
    }
  }
  // time with the rules / time without them (the inverse of the rates)
  auto cost = [&](const QList<double> Database::*rates) {
    const double with = median(bases[0].*rates), without = median(bases[1].*rates);
    return with > 0 ? without / with : 0;
  };
  std::printf("%-22s rules on/off (time):", qPrintable(engine));
  if (modes.bare)
    std::printf("  bare %.2f", cost(&Database::bare));
  if (modes.one)
    std::printf("  one per read %.2f", cost(&Database::oneRates));
  if (modes.burst)
    std::printf("  burst %.2f", cost(&Database::burstRates));
  if (modes.guests)
    std::printf("  guests %.2f", cost(&Database::guestRates));
  std::printf("\n");
  QList<std::pair<int, QString>> byCount;
  for (auto it = statements.cbegin(); it != statements.cend(); ++it)
    byCount.append({it.value(), it.key()});
  std::sort(byCount.begin(), byCount.end(), std::greater<>());
  for (const auto &[n, sql] : byCount.mid(0, 40))
    std::printf("%8d  %s\n", n, qPrintable(sql.simplified()));
  return ok;
}

// Resident memory of the process in MB.
double residentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// One soak: lines in bursts of 1,000 through one intake; with a second
// date, the program date moves to the next day half way.
bool soak(const QString &ado, int lines, bool secondDate, const QString &home) {
  TFSDM module;
  module.DB->setConnectionString(ado);
  module.DB->open();
  data::CacheClear();
  TFDM fdm;
  prepare(module);
  const QDate first = QDate::currentDate();
  auto setDate = [&](const QDate &date) {
    module.DB->exec(QStringLiteral("DELETE FROM PTARIH"));
    module.DB->exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (") + data::SqlDate(date) +
                    QLatin1Char(')'));
  };
  setDate(first);
  QueueSource source;
  calls::CallLineIntake intake;
  calls::PrepareHotelPostings();
  intake.setSource(&source);
  calls::IntakeJournal journal(QDir(home).filePath(secondDate ? QStringLiteral("SOAK_TWO_DATES")
                                                              : QStringLiteral("SOAK_ONE_DATE")));
  intake.startJournal(&journal);
  constexpr int burst = 1000, every = 10000;
  const char *name = secondDate ? "across two dates" : "one program date";
  QElapsedTimer timer;
  timer.start();
  int fed = 0;
  double atFirstMark = 0;
  for (quint32 b = 0; fed < lines; ++b) {
    if (secondDate && fed == lines / 2)
      setDate(first.addDays(1));
    QString text;
    for (const QString &l : generateLines(qMin(burst, lines - fed), 9000 + b))
      text += l + QLatin1Char('\r');
    source.reads << text;
    intake.ComPortRxFlag();
    fed += qMin(burst, lines - fed);
    if (fed % every == 0 || fed == lines) {
      const double rss = residentMb();
      if (atFirstMark == 0)
        atFirstMark = rss;
      std::printf("soak %-17s %7d lines  RSS %7.1f MB  (%+.1f %% of the first mark)  %6.1f s\n",
                  name, fed, rss, atFirstMark > 0 ? (rss / atFirstMark - 1) * 100 : 0,
                  static_cast<double>(timer.elapsed()) / 1000);
    }
  }
  calls::ClearCallPathState();
  const int stored = count(module, "SANTRAL");
  if (stored != lines) {
    std::fprintf(stderr, "soak %s: %d of %d lines stored\n", name, stored, lines);
    return false;
  }
  return true;
}

// The black-box figure: the program on a pseudo-terminal pair.
namespace blackbox {

// The lines of one burst: numbered calls of the demo's extensions in turn
// (101 is the room with a guest) or, guestsOnly, all of room 101.
QByteArray burst(int count, int first, bool guestsOnly) {
  static const QStringList extensions{QStringLiteral("101"), QStringLiteral("102"),
                                      QStringLiteral("103")};
  QByteArray bytes;
  for (int i = 0; i < count; ++i) {
    const int n = first + i;
    const QString number = QStringLiteral("0212%1").arg(n, 7, 10, QChar('0'));
    bytes +=
        callLine(guestsOnly ? extensions[0] : extensions[n % 3], number, 1 + n % 50).toLatin1() +
        '\r';
  }
  return bytes;
}

// Writes bytes into the exchange's end in one write, from a thread of its
// own, so that the program's event loop reads them meanwhile.
std::thread writeAtOnce(const QString &end, QByteArray bytes) {
  return std::thread([path = QFile::encodeName(end), bytes = std::move(bytes)] {
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY);
    for (qsizetype done = 0; fd >= 0 && done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
      if (n <= 0)
        break;
      done += n;
    }
    if (fd >= 0)
      ::close(fd);
  });
}

// Seconds from the write until SANTRAL holds target rows (read on a
// connection of its own every few milliseconds); a negative value after a
// minute without them.
double storeSeconds(Program &p, const QByteArray &bytes, int target) {
  QSqlDatabase reader = QSqlDatabase::database(QStringLiteral("blackbox-count"));
  auto stored = [&] {
    QSqlQuery q(reader);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM SANTRAL")) && q.next() ? q.value(0).toInt()
                                                                              : -1;
  };
  QElapsedTimer clock;
  clock.start();
  std::thread writer = writeAtOnce(p.pty->exchangeEnd, bytes);
  QEventLoop loop;
  QTimer poll;
  double seconds = -1;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (stored() >= target) {
      seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
      loop.quit();
    } else if (clock.elapsed() > 60000) {
      loop.quit();
    }
  });
  poll.start(2);
  loop.exec();
  writer.join();
  return seconds;
}

bool run(int lines, int runs) {
  Program p;
  if (!p.error.isEmpty()) {
    std::fprintf(stderr, "blackbox: %s\n", qPrintable(p.error));
    return false;
  }
  p.create();
  if (!p.window) {
    std::fprintf(stderr, "blackbox: the program did not start\n");
    return false;
  }
  p.window->FormShow();
  if (!p.window->StartUpComplete() || !p.window->ComPort->connected()) {
    std::fprintf(stderr, "blackbox: the program did not start with its port open\n");
    return false;
  }
  {
    QSqlDatabase reader =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blackbox-count"));
    reader.setDatabaseName(p.folder.filePath(QStringLiteral("DB/KORVANE.MDB")));
    reader.open();
  }
  QList<double> bare, mixed, guests, mixedCpu, guestsCpu;
  int next = 1;
  auto burstRate = [&](bool guestsOnly, QList<double> &rates, QList<double> &cpuRates) {
    const int before = p.value(QStringLiteral("SELECT COUNT(*) FROM SANTRAL")).toInt();
    const QByteArray bytes = burst(lines, next, guestsOnly);
    const double cpuBefore = processCpuSeconds();
    const double s = storeSeconds(p, bytes, before + lines);
    const double cpu = processCpuSeconds() - cpuBefore;
    next += lines;
    if (s <= 0)
      return false;
    rates << lines / s;
    cpuRates << lines / cpu;
    return true;
  };
  bool ok = burstRate(false, mixed, mixedCpu); // warm-up
  mixed.clear();
  mixedCpu.clear();
  const int postedBefore = p.value(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL")).toInt();
  for (int r = 0; r < runs && ok; ++r) {
    bare << bareInsertsPerSecond(*p.module, generateLines(lines, 31000 + r));
    ok = burstRate(false, mixed, mixedCpu) && burstRate(true, guests, guestsCpu);
  }
  const int posted =
      p.value(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL")).toInt() - postedBefore;
  QSqlDatabase::database(QStringLiteral("blackbox-count")).close();
  QSqlDatabase::removeDatabase(QStringLiteral("blackbox-count"));
  if (!ok) {
    std::fprintf(stderr, "blackbox: a burst was not stored within a minute\n");
    return false;
  }
  const double bareMedian = median(bare);
  std::printf("%-22s bare inserts  %6d rows   median %9.1f rows/s   (%d runs; %d folio lines "
              "posted)\n",
              "blackbox sqlite", lines, bareMedian, runs, posted);
  report(QStringLiteral("blackbox sqlite"), "burst", lines, mixed, bareMedian, {}, mixedCpu);
  report(QStringLiteral("blackbox sqlite"), "burst, guests", lines, guests, bareMedian, {},
         guestsCpu);
  std::printf("%-22s guests' burst / burst %.2f\n", "blackbox sqlite",
              median(mixed) > 0 ? median(guests) / median(mixed) : 0);
  return true;
}

} // namespace blackbox

// A durable PostgreSQL cluster in folder (fsync, synchronous_commit and
// full-page writes on, as a production server runs), stopped at the end.
class DurableCluster {
public:
  explicit DurableCluster(const QString &folder) : dir_(folder + QStringLiteral("/pg")) {
    QString bin;
    for (const QString &d :
         QDir(QStringLiteral("/usr/lib/postgresql"))
             .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
      if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(d))) {
        bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(d);
        break;
      }
    if (bin.isEmpty())
      return;
    bin_ = bin;
    QDir().mkpath(dir_);
    QFile pw(dir_ + QStringLiteral("/pwfile"));
    pw.open(QIODevice::WriteOnly);
    pw.write("santralbench\n");
    pw.close();
    asPostgres({QStringLiteral("chown"), QStringLiteral("-R"), QStringLiteral("postgres:"), dir_},
               true);
    if (!run({bin + QStringLiteral("initdb"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
              QStringLiteral("-U"), QStringLiteral("postgres"),
              QStringLiteral("--auth=scram-sha-256"), QStringLiteral("--pwfile=") + pw.fileName(),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}))
      return;
    port_ = 20000 + int(::getpid() % 20000);
    if (!run({bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
              QStringLiteral("-l"), dir_ + QStringLiteral("/server.log"), QStringLiteral("-w"),
              QStringLiteral("-o"),
              QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -c fsync=on -c synchronous_commit=on "
                             "-c full_page_writes=on")
                  .arg(port_)
                  .arg(dir_),
              QStringLiteral("start")}))
      return;
    info_ = QStringLiteral("host=127.0.0.1 port=%1 user=postgres password=santralbench "
                           "dbname=postgres")
                .arg(port_);
  }
  ~DurableCluster() {
    if (!info_.isEmpty())
      run({bin_ + QStringLiteral("pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
           QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
           QStringLiteral("stop")});
  }
  QString connInfo() const { return info_; }

private:
  // initdb refuses root: the cluster is the postgres user's then.
  bool run(const QStringList &command) { return asPostgres(command, false); }
  static bool asPostgres(QStringList command, bool plainAsRoot) {
    if (::geteuid() == 0 && !plainAsRoot)
      command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"),
                            QStringLiteral("postgres"), QStringLiteral("--")} +
                command;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
    if (!ok)
      std::fprintf(stderr, "%s: %s\n", qPrintable(command.join(' ')), p.readAll().constData());
    return ok;
  }
  QString dir_, bin_, info_;
  int port_ = 0;
};

} // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SANTRAL_UNATTENDED", "1");
  QApplication app(argc, argv);
  data::RegisterPresenters();
  vcl::KeepLocalTimeZone(); // as the program's application object does
  const bool soakRun = argc > 1 && qstrcmp(argv[1], "soak") == 0;
  const bool blackboxRun = argc > 1 && qstrcmp(argv[1], "blackbox") == 0;
  if (soakRun || blackboxRun) {
    --argc;
    ++argv;
  }
  const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : soakRun ? 100000 : 3000;
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
  const int runs = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 5;
  QTemporaryDir home(QDir(folder).filePath(QStringLiteral("calls_path_XXXXXX")));
  QFile::setPermissions(home.path(),
                        QFile::permissions(home.path()) | QFile::ExeOther | QFile::ReadOther);
  qputenv("SANTRAL_HOME", home.path().toLocal8Bit());
  qputenv("SANTRAL_WINDIR", home.path().toLocal8Bit());
  data::ProgName = QStringLiteral("SANTRAL");
  data::ModuleNo = 4;
  std::printf("folder %s; SQLite in WAL mode, synchronous FULL\n", qPrintable(home.path()));

  const QStringList engines =
      qEnvironmentVariable("CALLS_BENCH_ENGINES",
                           QStringLiteral("sqlite postgresql-durable postgresql-test-fsyncoff"))
          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  bool ok = true;
  if (blackboxRun) {
    // The program's folder on the disk to measure, as the fixture makes it.
    qputenv("TMPDIR", home.path().toLocal8Bit());
    try {
      data::SqlServerMode = false;
      return blackbox::run(lines, runs) ? 0 : 1;
    } catch (const std::exception &e) {
      std::fprintf(stderr, "bench_calls_path blackbox: %s\n", e.what());
      return 1;
    }
  }
  if (soakRun) {
    try {
      data::SqlServerMode = false;
      for (const bool secondDate : {false, true}) {
        const QString where = QDir(home.path()).filePath(secondDate ? "soak2" : "soak1");
        ok = soak(makeSqliteDb(where, true), lines, secondDate, where) && ok;
      }
    } catch (const std::exception &e) {
      std::fprintf(stderr, "bench_calls_path soak: %s\n", e.what());
      return 1;
    }
    return ok ? 0 : 1;
  }
  try {
    data::SqlServerMode = false;
    if (engines.contains(QStringLiteral("sqlite")))
      ok = benchEngine(QStringLiteral("sqlite"), makeSqliteDb(home.path(), true),
                       makeSqliteDb(home.path(), false), lines, runs, home.path()) &&
           ok;
    data::SqlServerMode = true;
    if (engines.contains(QStringLiteral("postgresql-durable"))) {
      DurableCluster cluster(home.path());
      if (cluster.connInfo().isEmpty()) {
        std::fprintf(stderr, "no durable PostgreSQL cluster could be made\n");
        ok = false;
      } else {
        data::CacheClear();
        ok = benchEngine(QStringLiteral("postgresql-durable"), makePgDb(cluster.connInfo(), true),
                         makePgDb(cluster.connInfo(), false), lines, runs, home.path()) &&
             ok;
      }
    }
    const QString pg = qEnvironmentVariable("SANTRAL_TEST_PG");
    if (!pg.isEmpty() && engines.contains(QStringLiteral("postgresql-test-fsyncoff"))) {
      data::CacheClear();
      ok = benchEngine(QStringLiteral("postgresql-test-fsyncoff"), makePgDb(pg, true),
                       makePgDb(pg, false), lines, runs, home.path()) &&
           ok;
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench_calls_path: %s\n", e.what());
    return 1;
  }
  return ok ? 0 : 1;
}
