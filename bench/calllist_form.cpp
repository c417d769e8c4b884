// The call list form at a hotel's size: the program's shared module on an
// SQLite company database holding 1,000,000 calls (bench/callrows.h), the
// call list "Görüşme Listesi" made by its form class and shown, and its list
// works as a user reaches them, each on the list's day, which every refresh
// keeps: the day (the list's own day list again, as leaving the date edit
// does), one extension (typed into the extension box), the tab of unposted
// calls, and a number typed into the filter row (">=5" pulses). Each work
// is timed twice over: "list" up to the grid's model (the statement, the
// dataset, the look-ups, the record counter, the grid's reset), "shown" until
// the grid has painted its visible rows as well.
//
// Beside each, in the same run, the bare statement: the same SELECT written
// for the engine run by the sqlite3 library on the same file, every value of
// every row copied into memory; and the sqlite3 shell running that SELECT on
// the file, its output thrown away (process start included). The form's first opening (made, shown
// and painted, on the day) is given beside the bare day too. After a warm-up the works run in turn;
// the medians of the runs are printed with their ratio.
//
//   bench_calllist_form [calls (default 1000000)] [runs (default 7)]
//
// CALLLIST_BENCH_SHOT set to a file name saves the form as it opened (PNG).
// With "profile" as the first argument the works run 20 times each in
// profileRounds, without the bare side (for callgrind or perf);
// CALLLIST_BENCH_WORK set to a work's number (0 the day, 1 one extension,
// 2 unposted calls, 3 the filter row) profiles that work alone.

#include "app/scratchprogram.h"
#include "bench/benchutil.h"
#include "bench/callrows.h"
#include "callforms/fgorusme.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/services/fsdm.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"

#include <QLineEdit>
#include <QProcess>
#include <QSignalBlocker>
#include <QTabBar>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace {

using bench::median;
using bench::seconds;

// Every row of a statement read into memory by the sqlite3 library; the
// number of rows, -1 on an error.
int bareRows(sqlite3 *db, const QString &sql) {
  sqlite3_stmt *st = nullptr;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st, nullptr) !=
      SQLITE_OK) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    return -1;
  }
  using Cell = std::variant<std::monostate, sqlite3_int64, double, std::string>;
  std::vector<std::vector<Cell>> rows;
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<Cell> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER:
        row[static_cast<size_t>(i)] = sqlite3_column_int64(st, i);
        break;
      case SQLITE_FLOAT:
        row[static_cast<size_t>(i)] = sqlite3_column_double(st, i);
        break;
      case SQLITE_NULL:
        break;
      default:
        row[static_cast<size_t>(i)] =
            std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                        static_cast<size_t>(sqlite3_column_bytes(st, i)));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return static_cast<int>(rows.size());
}

// The sqlite3 shell running the statement on the file, its rows written
// to nothing: the whole run, the shell's start included, in seconds.
double shellRun(const QString &file, const QString &sql) {
  QProcess shell;
  shell.setStandardOutputFile(QProcess::nullDevice());
  bool ran = false;
  const double time = seconds([&] {
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
    ran = shell.waitForFinished(60000) && shell.exitCode() == 0;
  });
  return ran ? time : std::nan(""); // no shell, or it failed: shown as nan
}

QString engineDate(const QDate &d) {
  return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(" 00:00:00'");
}

struct Work {
  const char *name;
  std::function<void(callforms::TFGorusme *)> show; // the user's step on the open form
  QString bare;
};

// The grid paints the rows it shows, now.
void paint(callforms::TFGorusme *form) {
  grid::DBGrid *g = form->core()->DBG;
  g->viewport()->repaint();
  QCoreApplication::processEvents();
}

callforms::TFGorusme *openForm() {
  auto *form = qobject_cast<callforms::TFGorusme *>(
      data::FormClass::named(QStringLiteral("TFGorusme")).create());
  form->show();
  QCoreApplication::processEvents();
  paint(form);
  return form;
}

void closeForm(callforms::TFGorusme *form) {
  form->close();
  delete form;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The works in turn, rounds times (callgrind: --toggle-collect=profileRounds*).
[[gnu::noinline]] void profileRounds(callforms::TFGorusme *form, const std::vector<Work> &works,
                                     int rounds) {
  for (int r = 0; r < rounds; ++r)
    for (const Work &w : works) {
      w.show(form);
      paint(form);
    }
}

} // namespace

int main(int argc, char **argv) {
  vcl::Application app(argc, argv);
  const bool profile = argc > 1 && qstrcmp(argv[1], "profile") == 0;
  const int argBase = profile ? 2 : 1;
  const int calls = argc > argBase ? std::max(bench::kCallsPerDay * 60,
                                              QString::fromLocal8Bit(argv[argBase]).toInt())
                                   : 1000000;
  const int runs = argc > argBase + 1 ? std::max(1, atoi(argv[argBase + 1])) : 7;

  startup::ScratchProgram scratch;
  if (!scratch.ok())
    return 1;
  TFSDM &module = scratch.module();
  const QString file = scratch.databaseFile();

  const QDate day = bench::listedCallDay(calls);
  const double made = seconds([&] {
    module.DB->exec(QStringLiteral("DELETE FROM SANTRAL"));
    module.DB->exec(bench::callFillSql(calls, false));
    module.DB->exec(QStringLiteral("DELETE FROM PTARIH"));
    module.DB->exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (%1)").arg(engineDate(day)));
  });
  std::printf("sqlite   %d calls made in %.1f s; the list's day %s\n", calls, made,
              qPrintable(day.toString(Qt::ISODate)));

  sqlite3 *bare = nullptr;
  if (sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return 1;

  const QString order = QStringLiteral(" ORDER BY TARIH DESC, SAAT DESC");
  const QString onDay = " TARIH = " + engineDate(day);
  // The list as the user sets it: the tab, the extension box and the filter
  // row's KONTUR box, then the list read again. The day stays the list's own.
  auto setList = [](callforms::TFGorusme *form, int tab, const QString &extension,
                    const QString &pulses) {
    {
      const QSignalBlocker quiet(form->core()->TabG);
      form->core()->TabG->setCurrentIndex(tab);
    }
    form->EIcHat->setText(extension);
    form->core()->filterEdit(QStringLiteral("KONTUR"))->setText(pulses);
    form->TabGChange();
  };
  const std::vector<Work> works{
      {"day", [&](callforms::TFGorusme *form) { setList(form, 0, QString(), QString()); },
       "SELECT * FROM SANTRAL WHERE" + onDay + order},
      {"day, one extension",
       [&](callforms::TFGorusme *form) { setList(form, 0, QStringLiteral("101"), QString()); },
       "SELECT * FROM SANTRAL WHERE" + onDay + " AND ICHAT = '101'" + order},
      {"day, unposted calls",
       [&](callforms::TFGorusme *form) { setList(form, 2, QString(), QString()); },
       "SELECT * FROM SANTRAL WHERE AKTARILDI = 0 AND" + onDay + order},
      {"day, filter row pulses >= 5",
       [&](callforms::TFGorusme *form) { setList(form, 0, QString(), QStringLiteral(">=5")); },
       "SELECT * FROM SANTRAL WHERE KONTUR >= 5 AND" + onDay + order},
  };

  callforms::TFGorusme *form = openForm();
  if (!form || !form->tSantral3->active()) {
    std::fprintf(stderr, "the call list did not open\n");
    return 1;
  }
  // CALLLIST_BENCH_SHOT names a PNG file for the form as it opened.
  if (const QString shot = qEnvironmentVariable("CALLLIST_BENCH_SHOT"); !shot.isEmpty())
    form->grab().save(shot);
  if (profile) {
    bool ok = false;
    const int only = qEnvironmentVariableIntValue("CALLLIST_BENCH_WORK", &ok);
    std::vector<Work> profiled = works;
    if (ok && only >= 0 && only < static_cast<int>(works.size()))
      profiled = {works[static_cast<size_t>(only)]};
    profileRounds(form, profiled, 20);
    closeForm(form);
    sqlite3_close(bare);
    return 0;
  }

  const size_t n = works.size();
  std::vector<std::vector<double>> listTimes(n), shownTimes(n), bareTimes(n), shellTimes(n);
  std::vector<int> formRows(n), bareRowCount(n);
  std::vector<double> opens, bareDay, shellDay;
  for (int r = -1; r < runs; ++r) { // the first round warms up
    for (size_t i = 0; i < n; ++i) {
      const double list = seconds([&] { works[i].show(form); });
      const double painted = seconds([&] { paint(form); });
      formRows[i] = form->tSantral3->recordCount();
      const double b = seconds([&] { bareRowCount[i] = bareRows(bare, works[i].bare); });
      const double sh = shellRun(file, works[i].bare);
      if (r >= 0) {
        listTimes[i].push_back(list);
        shownTimes[i].push_back(list + painted);
        bareTimes[i].push_back(b);
        shellTimes[i].push_back(sh);
      }
    }
    // The form's first opening, on the day.
    closeForm(form);
    const double o = seconds([&] { form = openForm(); });
    const double b = seconds([&] { bareRows(bare, works[0].bare); });
    const double sh = shellRun(file, works[0].bare);
    if (r >= 0) {
      opens.push_back(o);
      bareDay.push_back(b);
      shellDay.push_back(sh);
    }
  }
  std::printf("sqlite   %-24s %13s %9s %9s %9s %9s %10s %11s %12s\n", "work", "rows", "list ms",
              "shown ms", "bare ms", "shell ms", "list/bare", "shown/bare", "shown/shell");
  auto line = [](const char *name, int rows, int bareRows, double list, double shown, double b,
                 double sh) {
    std::printf("sqlite   %-24s %6d/%6d %9.2f %9.2f %9.2f %9.2f %10.2f %11.2f %12.2f\n", name, rows,
                bareRows, list * 1e3, shown * 1e3, b * 1e3, sh * 1e3, list / b, shown / b,
                shown / sh);
  };
  for (size_t i = 0; i < n; ++i)
    line(works[i].name, formRows[i], bareRowCount[i], median(listTimes[i]), median(shownTimes[i]),
         median(bareTimes[i]), median(shellTimes[i]));
  line("form opened on the day", form->tSantral3->recordCount(), bareRowCount[0], median(opens),
       median(opens), median(bareDay), median(shellDay));
  closeForm(form);
  sqlite3_close(bare);
  return 0;
}
