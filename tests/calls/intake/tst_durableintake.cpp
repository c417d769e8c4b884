// The intake loses no call: the journal and its recovery at start, lines
// that wait while the database cannot be written (read-only or full file,
// a lock held by another program, a server that went away) and are stored
// in order and once afterwards, input bytes in the Turkish code page,
// control characters kept out of the rows, and a line that never ends.
#include "calls/callpathsettings.h"
#include "calls/fdm.h"
#include "calls/intakejournal.h"
#include "calls/storecall.h"
#include "intakefixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>

#include <sys/mount.h>
#include <unistd.h>

using intaketest::callLine;
using intaketest::Fixture;

namespace {

// Numbered calls: the dialled number tells every sent line apart.
QString numbered(int i) {
  return callLine("101", QStringLiteral("0212%1").arg(i, 7, 10, QChar('0')));
}
QStringList numbers(int from, int to) {
  QStringList list;
  for (int i = from; i <= to; ++i)
    list << QStringLiteral("0212%1").arg(i, 7, 10, QChar('0'));
  return list;
}

// A small tmpfs holding the company database file (root only).
struct SmallDisk {
  QTemporaryDir dir;
  bool mounted = false;
  explicit SmallDisk(const char *size) {
    if (::geteuid() != 0)
      return;
    const QByteArray options = QByteArray("size=") + size;
    mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                      options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted)
      ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
  }
  bool remount(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", flags, nullptr) ==
           0;
  }
  QString path(const QString &name) const { return dir.filePath(name); }
};

// Moves the fixture's SQLite company database onto the small disk.
bool moveDatabaseTo(Fixture &f, const SmallDisk &disk) {
  const QString ado = f.module.DB->connectionString();
  const qsizetype at = ado.indexOf("Data Source=");
  QString source = ado.mid(at + 12);
  source = source.left(source.indexOf(';') < 0 ? source.size() : source.indexOf(';'));
  f.module.DB->close();
  const QString target = disk.path("KORVANE.MDB");
  if (!QFile::copy(source, target))
    return false;
  f.module.DB->setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + target);
  f.module.DB->open();
  return true;
}

// Fills the disk to its last bytes.
void fillDisk(const SmallDisk &disk) {
  QFile filler(disk.path("filler"));
  filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  const QByteArray block(64 * 1024, 'x');
  while (filler.write(block) == block.size()) {
  }
  const QByteArray small(512, 'x');
  while (filler.write(small) > 0) {
  }
  filler.close();
}

// A maintenance session on the test server (from SANTRAL_TEST_PG).
QSqlDatabase pgAdminDatabase(const QString &name) {
  QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
  for (const QString &part : testsupport::pgConnInfo().split(' ', Qt::SkipEmptyParts)) {
    const QString key = part.section('=', 0, 0), value = part.section('=', 1);
    if (key == "host")
      db.setHostName(value);
    else if (key == "port")
      db.setPort(value.toInt());
    else if (key == "user")
      db.setUserName(value);
    else if (key == "password")
      db.setPassword(value);
    else if (key == "dbname")
      db.setDatabaseName(value);
  }
  return db;
}

} // namespace

class TestDurableIntake : public QObject {
  Q_OBJECT

  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  // Text in the journal past the stored position is processed at start,
  // once; the unfinished last line joins the first text that arrives.
  void recoveryTakesWhatTheJournalHolds_data() { engines(); }
  void recoveryTakesWhatTheJournalHolds() {
    QFETCH(int, engine);
    INTAKE_FIXTURE_ON(f, engine);
    const QString folder = f.folder.filePath("SANTRAL");
    {
      // A first run stores two lines, then the program dies while a third
      // and half of a fourth are only in the journal.
      calls::IntakeJournal journal(folder);
      auto &intake = f.start();
      intake.startJournal(&journal);
      f.feed(numbered(1) + "\r" + numbered(2) + "\r");
      QCOMPARE(f.storedNumbers(), numbers(1, 2));
      f.intake.reset();
      journal.append(numbered(3) + "\r" + numbered(4).left(12));
    }
    calls::IntakeJournal journal(folder);
    auto &intake = f.start();
    intake.startJournal(&journal);
    QCOMPARE(f.storedNumbers(), numbers(1, 3));
    f.feed(numbered(4).mid(12) + "\r" + numbered(5) + "\r");
    QCOMPARE(f.storedNumbers(), numbers(1, 5));
    // A further restart finds nothing left to do.
    f.intake.reset();
    calls::IntakeJournal again(folder);
    f.start().startJournal(&again);
    QCOMPARE(f.storedNumbers(), numbers(1, 5));
    QCOMPARE(f.value("SELECT COUNT(*) FROM SANTRALGIRIS").toInt(), 1);
  }

  // Without a stored position the journal's old text is not taken again.
  void firstStartBeginsAtTheJournalsEnd() {
    INTAKE_FIXTURE(f);
    const QString folder = f.folder.filePath("SANTRAL");
    calls::IntakeJournal journal(folder);
    journal.append(numbered(1) + "\r");
    f.start().startJournal(&journal);
    QCOMPARE(f.storedNumbers(), QStringList{});
    f.feed(numbered(2) + "\r");
    QCOMPARE(f.storedNumbers(), numbers(2, 2));
  }

  // A line whose store fails for a reason of its own is logged and passed.
  void ownFailureIsPassed() {
    INTAKE_FIXTURE(f);
    f.set("SANTRAL ALANLAR", "KONTUR Bas Kolon No", "x"); // the pulse note cannot convert
    auto &intake = f.start();
    f.feed(numbered(1) + "\r");
    QCOMPARE(intake.waitingLines(), 0);
    QVERIFY(!intake.waitingForDatabase());
    QCOMPARE(f.errorLines().size(), 1);
    QVERIFY(f.errorLines().first().startsWith("Database aktarmada hata :"));
  }

  // A read-only or full database file: lines wait, then are stored in order,
  // once, with a read-only reopen counted as lost.
  void unwritableFileThenWritable_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("read-only") << false;
    QTest::newRow("disk full") << true;
  }
  void unwritableFileThenWritable() {
    QFETCH(bool, full);
    SmallDisk disk("4m");
    if (!disk.mounted)
      QSKIP("needs root to mount a tmpfs");
    INTAKE_FIXTURE(f);
    QVERIFY(moveDatabaseTo(f, disk));
    auto &intake = f.start();
    f.feed(numbered(1) + "\r");
    QCOMPARE(f.storedNumbers(), numbers(1, 1));
    if (full) {
      f.module.DB->exec("PRAGMA wal_checkpoint(TRUNCATE)");
      fillDisk(disk);
    } else {
      // The connection drops (as after an error) while the file cannot be
      // written: the reconnect must not settle for reading.
      f.module.DB->close();
      QVERIFY(disk.remount(true));
    }
    for (int i = 2; i <= 25; ++i)
      f.feed(numbered(i) + "\r");
    QVERIFY2(intake.waitingForDatabase(),
             qPrintable(f.errorLines().join('\n') + " " +
                        QDir(disk.dir.path()).entryList(QDir::Files).join(',') + " " +
                        QString::number(QFileInfo(disk.path("filler")).size())));
    QVERIFY(intake.waitingLines() > 0);
    if (full)
      QFile::remove(disk.path("filler"));
    else
      QVERIFY(disk.remount(false));
    QTRY_VERIFY_WITH_TIMEOUT(!intake.waitingForDatabase(), 15000);
    QCOMPARE(f.storedNumbers(), numbers(1, 25));
    // One entry when the lines began to wait, one when they were stored
    // (and the errors of steps that report rather than raise).
    const QStringList errors = f.errorLines();
    QVERIFY2(errors.size() <= 4, qPrintable(errors.join('\n')));
    QCOMPARE(errors.filter("Database aktarmada hata").size(), 1);
  }

  // Another program holds the write lock: the window is never held more than
  // a few seconds, the lines wait and are stored once the lock is gone.
  void lockedDatabase() {
    INTAKE_FIXTURE(f);
    auto &intake = f.start();
    f.feed(numbered(1) + "\r"); // the settings the lines read exist from now on
    const QString ado = f.module.DB->connectionString();
    QString file = ado.mid(ado.indexOf("Data Source=") + 12);
    file = file.left(file.indexOf(';') < 0 ? file.size() : file.indexOf(';'));
    QProcess locker;
    locker.start("python3", {"-c",
                             "import sqlite3,sys,time\n"
                             "c=sqlite3.connect(sys.argv[1],timeout=30,isolation_level=None)\n"
                             "c.execute('BEGIN EXCLUSIVE')\nprint('locked',flush=True)\n"
                             "sys.stdin.readline()\nc.execute('ROLLBACK')\n",
                             file});
    QVERIFY(locker.waitForReadyRead(30000));
    QElapsedTimer longest;
    qint64 worst = 0;
    for (int i = 2; i <= 20; ++i) {
      longest.start();
      f.feed(numbered(i) + "\r");
      worst = qMax(worst, longest.elapsed());
    }
    QVERIFY2(worst < 3500, qPrintable(QString::number(worst)));
    QVERIFY(intake.waitingForDatabase());
    locker.write("\n");
    locker.waitForFinished(5000);
    QTRY_VERIFY_WITH_TIMEOUT(!intake.waitingForDatabase(), 15000);
    QCOMPARE(f.storedNumbers(), numbers(1, 20));
  }

  // The database file goes away while a burst is stored (its commit fails)
  // and comes back. The lines run again from the trunk before them: a call
  // without pulses is counted only after a private line on a NetPhone trunk.
  void fileGoneInTheMiddleOfABurst() {
    INTAKE_FIXTURE(f);
    f.setColumns("ICHAT2", 1, 4);
    f.setColumns("ARANANNO2", 6, 20);
    f.setColumns("SURE2", 22, 29);
    f.setColumns("KONTUR2", 31, 35);
    f.set("SANTRAL ALANLAR", "Alan Belirlerken Bas-Bitis Kolon No Kullan", "0");
    f.set("Ozel Hatlar", "Ozel Ic Hatlar", "900");
    f.set("NetPhone", "Netphone Dış Hatları", "T09");
    f.set("IPPhone", "Dad Ovi Aktif", "0");
    auto &intake = f.start();
    const QString ado = f.module.DB->connectionString();
    QString file = ado.mid(ado.indexOf("Data Source=") + 12);
    file = file.left(file.indexOf(';') < 0 ? file.size() : file.indexOf(';'));
    const QString last = numbers(3, 3).first();
    bool moved = false;
    const vcl::HookReplacement storeCall(calls::IntakeStoreCall,
                                         [&](const QString &line, QString &trunk) {
                                           calls::StoreCallRecord(line, trunk);
                                           if (!moved && line.contains(last))
                                             moved = QFile::rename(file, file + ".away");
                                         });
    const QStringList lines{
        callLine("101", numbers(1, 1).first(), "00:01:30", 0, "T01"), // no trunk yet: not counted
        callLine("900", numbers(2, 2).first(), "00:01:30", 0, "T09"),
        callLine("101", last, "00:01:30", 0, "T01")}; // on T09 from the line before
    f.feed(lines.join('\r') + '\r');
    QVERIFY(moved);
    QVERIFY(intake.waitingForDatabase());
    QVERIFY(QFile::rename(file + ".away", file));
    QTRY_VERIFY_WITH_TIMEOUT(!intake.waitingForDatabase(), 15000);
    QCOMPARE(f.storedNumbers(), numbers(2, 3));
  }

  // The server refuses the program's sessions for a while.
  void serverGoneThenBack() {
    SANTRAL_REQUIRE_PG();
    INTAKE_FIXTURE_ON(f, intaketest::PostgreSQL);
    auto &intake = f.start();
    f.feed(numbered(1) + "\r");
    const QString database = f.company.databaseName();
    QSqlDatabase admin = pgAdminDatabase("durable_admin");
    QVERIFY(admin.open());
    auto run = [&](const QString &sql) {
      QSqlQuery q(admin);
      QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    };
    run("ALTER DATABASE \"" + database + "\" ALLOW_CONNECTIONS false");
    run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database +
        "' AND pid <> pg_backend_pid()");
    for (int i = 2; i <= 25; ++i)
      f.feed(numbered(i) + "\r");
    QVERIFY(intake.waitingForDatabase());
    run("ALTER DATABASE \"" + database + "\" ALLOW_CONNECTIONS true");
    QTRY_VERIFY_WITH_TIMEOUT(!intake.waitingForDatabase(), 15000);
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase("durable_admin");
    QCOMPARE(f.storedNumbers(), numbers(1, 25));
    QVERIFY2(f.errorLines().size() <= 3, qPrintable(f.errorLines().join('\n')));
  }

  // Windows-1254 bytes from the port; an ignore text with Turkish letters.
  void turkishBytesFromThePort() {
    INTAKE_FIXTURE(f);
    f.set("Okuma", "Gördüğün Satırı İptal Et !", "ŞEF");
    f.start();
    calls::InputDecoder decoder;
    const QByteArray bytes =
        QByteArray("101  02121111111     00:01:30 00003 \xDD\xDE\xD0\xFD\xFE\xF0\r"
                   "102  02122222222     00:01:30 00003 \xDE"
                   "EF\r");
    f.feed(decoder.decode(bytes));
    const QList<intaketest::Call> rows = f.calls();
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first().note.startsWith(QStringLiteral("İŞĞı")), qPrintable(rows.first().note));
    QCOMPARE(f.dailyLines().first().right(6), QStringLiteral("İŞĞışğ"));
  }

  // A NUL and other control characters never reach a row; the daily file
  // keeps the line as received.
  void controlCharactersKeptOutOfTheRow_data() { engines(); }
  void controlCharactersKeptOutOfTheRow() {
    QFETCH(int, engine);
    INTAKE_FIXTURE_ON(f, engine);
    f.start();
    QString line = callLine("101", "02121111111");
    line.insert(37, QChar(0));
    line.insert(37, QChar(0)); // the first NUL of a read is dropped, this one stays
    line.insert(37, QChar(0x07));
    f.feed(line + "\r");
    QVERIFY(f.dailyLines().first().contains(QChar(0x07)));
    QCOMPARE(f.storedNumbers(), QStringList{"02121111111"});
    const QString note = f.calls().first().note;
    QVERIFY2(!note.contains(QChar(0)) && !note.contains(QChar(7)), qPrintable(note));
    QVERIFY2(note.startsWith("T"), qPrintable(note));
  }

  // A padded line stands in the daily call file letter for letter.
  void paddedLineInTheDailyFile() {
    INTAKE_FIXTURE(f);
    f.start();
    const QString line = callLine(" 12", "02121111111") + "    ";
    f.feed(line + "\r");
    QCOMPARE(f.dailyLines(), QStringList{line});
    QFile file(f.folder.filePath("Actions/" + calls::DailyCallFileName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains("=" + line + "\n"));
    QCOMPARE(f.calls().first().ichat, QString("12"));
  }

  // 2 MB without a line end: linear, cut at the bound with one log entry, and
  // the next call is taken.
  void lineThatNeverEnds() {
    INTAKE_FIXTURE(f);
    auto &intake = f.start();
    QElapsedTimer clock;
    clock.start();
    const QString block(4096, QChar('7'));
    for (int i = 0; i < 512; ++i)
      f.feed(block);
    f.feed("\r" + numbered(1) + "\r");
    const qint64 ms = clock.elapsed();
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(f.storedNumbers().last(), numbers(1, 1).first());
    for (const QString &l : intake.view()->lines())
      QVERIFY(l.size() <= calls::CallLineIntake::MaxLineLength + 3);
    QCOMPARE(f.errorLines().filter("kesildi").size(), 1);
  }
};

QTEST_MAIN(TestDurableIntake)
#include "tst_durableintake.moc"
