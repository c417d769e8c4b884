// The lines of one read stored in one transaction, each under a savepoint of
// its own: a line that fails is undone alone, and what a burst writes is what
// the same lines write one by one.

#include "calls/lineintake.h"
#include "hotelfixture.h"

using namespace hoteltest;

namespace {

QString numberOf(int i) { return QStringLiteral("0212%1").arg(i, 7, 10, QChar('0')); }

// Guest calls (201, room 101), calls of a room without a guest (203) and of
// an extension without a room (204), a zero-priced guest call and minibar
// lines of the guest's room.
QStringList mixedLines(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) {
    switch (i % 5) {
    case 0:
    case 1:
      lines << callLine("201", numberOf(i), "00:01:30", i == 11 ? "0" : "200");
      break;
    case 2:
      lines << callLine("203", numberOf(i), "00:02:00", "150");
      break;
    case 3:
      lines << callLine("204", numberOf(i), "00:00:45", "30");
      break;
    default:
      lines << minibarLine("201", i % 10 == 4 ? "66669205" : "66669101");
    }
  }
  return lines;
}

// The rows of a query as text, without the columns named in skip.
QList<QStringList> tableRows(Fixture &f, const QString &sql, const QStringList &skip = {}) {
  QList<QStringList> rows;
  QSqlQuery q = f.module.DB->exec(sql);
  while (q.next()) {
    const QSqlRecord record = db::Connection::programRecord(q.record());
    QStringList row;
    for (int c = 0; c < record.count(); ++c)
      if (!skip.contains(record.fieldName(c)))
        row << record.fieldName(c) + "=" + record.value(c).toString();
    rows << row;
  }
  return rows;
}

struct Written {
  QList<QStringList> santral, folio, bills, billLines, counters;
};

// A burst wrote what the same lines wrote one by one.
void compareWritten(const Written &burst, const Written &one) {
  QCOMPARE(burst.santral, one.santral);
  QCOMPARE(burst.folio, one.folio);
  QCOMPARE(burst.bills, one.bills);
  QCOMPARE(burst.billLines, one.billLines);
  QCOMPARE(burst.counters, one.counters);
}

// Everything the call path writes, in the order written. The time of day a
// row was stored is the one value that may differ between two runs.
// Keys drawn from identity columns are left out on request: PostgreSQL
// never gives back the values of a rolled-back transaction.
Written written(Fixture &f, bool withIdentities = true) {
  QStringList clock{"SAAT", "KAYITSAAT", "ZAMAN", "ASAATI", "KSAATI"};
  if (!withIdentities)
    clock << "NO"
          << "COUNTER";
  return {tableRows(f, "SELECT * FROM SANTRAL ORDER BY [NO]", clock),
          tableRows(f, "SELECT * FROM FOLYOISL ORDER BY COUNTER", clock),
          tableRows(f, "SELECT * FROM ADISYON ORDER BY 1", clock),
          tableRows(f, "SELECT * FROM ADSSATIR ORDER BY 1", clock),
          tableRows(f, "SELECT * FROM KNO", clock) +
              tableRows(f, "SELECT * FROM RES ORDER BY KNO", clock)};
}

// The intake with the hotel postings on the fixture's database.
struct Intake {
  calls::CallLineIntake intake;
  explicit Intake(Fixture &f) {
    f.setColumns("MINIBAR", 14, 18);
    calls::PrepareHotelPostings();
    calls::CallPath.PhoneDepartment = "TEL";
    calls::CallPath.PhoneRevenueGroup = "GG7";
  }
  void feed(const QString &text) {
    intake.appendText(text);
    intake.ComPortRxFlag();
  }
  // The lines in one read (a burst) or one read each.
  void feedLines(const QStringList &lines, bool burst) {
    if (burst)
      feed(lines.join('\r') + '\r');
    else
      for (const QString &line : lines)
        feed(line + '\r');
  }
};

// The entries of an action file without their keys (the time they were written).
QStringList logEntries(const QString &text) {
  QStringList entries;
  for (const QString &line : text.split('\n'))
    if (line.contains('='))
      entries << line.section('=', 1);
  return entries;
}

// The database refuses to store a call to that number ("refused call").
bool refuseCall(Fixture &f, const QString &number) {
  if (f.engine == SQLite)
    return f.rawExec("CREATE TRIGGER REFUSE_ONE BEFORE INSERT ON SANTRAL WHEN NEW.ARANANNO='" +
                     number + "' BEGIN SELECT RAISE(ABORT,'refused call'); END");
  return f.rawExec("CREATE OR REPLACE FUNCTION refuse_one() RETURNS trigger LANGUAGE plpgsql "
                   "AS $$ BEGIN IF NEW.arananno = '" +
                   number + "' THEN RAISE EXCEPTION 'refused call'; END IF; RETURN NEW; END $$") &&
         f.rawExec("CREATE TRIGGER refuse_one BEFORE INSERT ON santral FOR EACH ROW "
                   "EXECUTE FUNCTION refuse_one()");
}

void engines() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

} // namespace

class TestGroupCommit : public QObject {
  Q_OBJECT
private slots:
  void burstWritesWhatSingleLinesWrite_data() { engines(); }
  void burstWritesWhatSingleLinesWrite() {
    QFETCH(int, engine);
    const QStringList lines = mixedLines(60);
    Written one, burst;
    {
      HOTEL_FIXTURE(f, engine);
      Intake in(f);
      for (const QString &line : lines)
        in.feed(line + "\r");
      one = written(f);
    }
    {
      HOTEL_FIXTURE(f, engine);
      Intake in(f);
      in.feed(lines.join("\r") + "\r");
      QCOMPARE(in.intake.takenCount(), lines.size());
      burst = written(f);
    }
    QCOMPARE(one.santral.size(), 60); // the minibar lines are stored as they are too
    QVERIFY(one.folio.size() > 10);
    QVERIFY(!one.bills.isEmpty());
    compareWritten(burst, one);
    if (QTest::currentTestFailed())
      return;
  }

  // A burst with a refused guest call among minibar lines, calls of rooms
  // without a guest and of extensions without a room: the batch is rolled
  // back and stored again line by line; the tables, the counters and the log
  // end as when the lines come one at a time.
  void failingLineInABurstWritesWhatSingleLinesWrite_data() { engines(); }
  void failingLineInABurstWritesWhatSingleLinesWrite() {
    QFETCH(int, engine);
    const QStringList lines = mixedLines(40);
    const QString refused = numberOf(21); // a guest call after minibar bills
    Written one, burst;
    QString oneLog, burstLog;
    {
      HOTEL_FIXTURE(f, engine);
      QVERIFY(refuseCall(f, refused));
      Intake in(f);
      for (const QString &line : lines)
        in.feed(line + "\r");
      one = written(f, engine == SQLite);
      oneLog = f.actionFile(calls::CallPathLogFile);
    }
    {
      HOTEL_FIXTURE(f, engine);
      QVERIFY(refuseCall(f, refused));
      Intake in(f);
      in.feed(lines.join("\r") + "\r");
      QCOMPARE(in.intake.takenCount(), lines.size());
      QVERIFY(!in.intake.waitingForDatabase());
      burst = written(f, engine == SQLite);
      burstLog = f.actionFile(calls::CallPathLogFile);
    }
    QCOMPARE(one.santral.size(), 39);
    QVERIFY(!one.bills.isEmpty());
    compareWritten(burst, one);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(oneLog.count("refused call"), 1);
    QCOMPARE(logEntries(burstLog), logEntries(oneLog));
  }

  // A minibar line whose quantity is no digit in the middle of a burst: the
  // batch is stored again line by line, and every line's trace and the
  // error are in the log once, in order, as when the lines come one by one.
  void failingMinibarLineKeepsItsTrace_data() { engines(); }
  void failingMinibarLineKeepsItsTrace() {
    QFETCH(int, engine);
    QStringList lines = mixedLines(20);
    const int failing = 8; // mixedLines(20)[8] is a minibar line between others
    QVERIFY(lines[failing].startsWith("M "));
    lines[failing] = minibarLine("201", "66669X05");
    QString oneLog, burstLog;
    for (const bool burst : {false, true}) {
      HOTEL_FIXTURE(f, engine);
      Intake in(f);
      in.feedLines(lines, burst);
      QCOMPARE(in.intake.takenCount(), lines.size());
      QCOMPARE(f.count("SANTRAL"), lines.size());
      (burst ? burstLog : oneLog) = f.actionFile(calls::CallPathLogFile);
    }
    QStringList traces;
    for (const QString &line : lines)
      if (line.startsWith("M "))
        traces << line + " odano : 101 İçhat: 201";
    QStringList burstTraces;
    for (const QString &entry : logEntries(burstLog))
      if (entry.contains(" odano : "))
        burstTraces << entry;
    QCOMPARE(burstTraces, traces);
    QCOMPARE(burstLog.count("Minibar aktarmada hata"), 1);
    // Its trace comes before its error.
    const qsizetype trace = burstLog.indexOf(lines[failing] + " odano : ");
    QVERIFY(trace >= 0 && trace < burstLog.indexOf("Minibar aktarmada hata"));
    QCOMPARE(logEntries(burstLog), logEntries(oneLog));
  }

  // Calls priced by the minute, one of them refused by the database after
  // its pricing gave its notes for the call view: every call's notes are
  // shown once, whether the lines come one by one or in a burst.
  void refusedCallKeepsItsPricingNotes_data() { engines(); }
  void refusedCallKeepsItsPricingNotes() {
    QFETCH(int, engine);
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
      lines << callLine("203", numberOf(i), "01:30", "") + " R ";
    for (const bool burst : {false, true}) {
      HOTEL_FIXTURE(f, engine);
      QVERIFY(refuseCall(f, numberOf(3)));
      Intake in(f);
      in.feedLines(lines, burst);
      QCOMPARE(f.count("SANTRAL"), 4);
      QStringList read;
      for (const QString &line : in.intake.view()->lines())
        if (line.startsWith(">>>Ulke Kodu Okundu :"))
          read << line;
      QCOMPARE(read, QStringList(lines.size(), ">>>Ulke Kodu Okundu :" + numberOf(1).mid(1, 5)));
    }
  }

  // A line the database refuses in the middle of a burst is logged and
  // passed; every other line is stored and posted once.
  void refusedLineInABurst_data() { engines(); }
  void refusedLineInABurst() {
    QFETCH(int, engine);
    HOTEL_FIXTURE(f, engine);
    const QString refused = numberOf(26); // a guest call
    QVERIFY(refuseCall(f, refused));
    Intake in(f);
    QStringList lines;
    for (int i = 1; i <= 50; ++i)
      lines << callLine(i % 2 ? "203" : "201", numberOf(i), "00:01:30", "200");
    in.feed(lines.join("\r") + "\r");

    QStringList expected, guest;
    for (int i = 1; i <= 50; ++i)
      if (i != 26) {
        expected << numberOf(i);
        if (i % 2 == 0)
          guest << numberOf(i);
      }
    QStringList stored, posted;
    for (const QStringList &row : tableRows(f, "SELECT ARANANNO FROM SANTRAL ORDER BY [NO]"))
      stored << row.first().section('=', 1);
    QCOMPARE(stored, expected);
    for (const QStringList &row : tableRows(f, "SELECT NOTE FROM FOLYOISL ORDER BY COUNTER"))
      posted << row.first().section('=', 1).section(' ', 0, 0);
    QCOMPARE(posted, guest);
    QCOMPARE(f.value("SELECT COUNT(*) FROM SANTRAL WHERE ICHAT='201' AND AKTARILDI=1").toInt(),
             guest.size());
    const QString log = f.actionFile(calls::CallPathLogFile);
    QCOMPARE(log.count("refused call"), 1);
    QVERIFY(log.contains(refused));
    QVERIFY(!in.intake.waitingForDatabase());
    // Every line of the burst is marked processed in the view.
    int marked = 0;
    for (const QString &line : in.intake.view()->lines())
      marked += line.startsWith(calls::ProcessedMark) ? 1 : 0;
    QCOMPARE(marked, 50);
  }

  // A burst longer than one transaction's bound: all stored, in order.
  void longBurstInSeveralTransactions() {
    HOTEL_FIXTURE(f, SQLite);
    Intake in(f);
    const int count = calls::CallLineIntake::MaxBatchLines * 2 + 7;
    QString text;
    for (int i = 1; i <= count; ++i)
      text += callLine(i % 2 ? "203" : "201", numberOf(i), "00:01:30", "200") + "\r";
    in.feed(text);
    QCOMPARE(f.count("SANTRAL"), count);
    QCOMPARE(f.count("FOLYOISL"), count / 2);
    QCOMPARE(f.value("SELECT MAX(ARANANNO) FROM SANTRAL").toString(), numberOf(count));
  }
};

QTEST_MAIN(TestGroupCommit)
#include "tst_groupcommit.moc"
