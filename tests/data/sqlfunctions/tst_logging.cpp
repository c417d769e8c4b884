// Logging on both engines: WriteLog rows, the long-SQL rows and the SQL
// trace on the status line, action files, the error file and its settings,
// access tracking.
#include "data/services/actionfiles.h"
#include "data/services/logging.h"
#include "data/services/messages.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "moduledb.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>

using namespace data;
using vcl::PromptKind;

namespace {

// One LOG row as logRows reads it; the fields follow the order of the SELECT columns, and tarih
// keeps only the date part of TARIH.
struct LogRow {
  QString table, user, islem, kayitNo, degisiklik, icerik;
  QDate tarih;
};

// Reads LOG rows in LOGID order. The caller's where is raw SQL text that starts with its own WHERE
// keyword; when it is empty, every row is returned.
QList<LogRow> logRows(sqltest::ModuleDb &m, const QString &where = {}) {
  QList<LogRow> rows;
  QSqlQuery q = m.module.DB->exec("SELECT [TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK,ICERIK1,TARIH "
                                  "FROM LOG " +
                                  where + " ORDER BY LOGID");
  while (q.next()) {
    // TARIH may come back as a string or as a date. A string's first ten characters are parsed as
    // an ISO date, so "2026-03-05 00:00:00" gives 5 March 2026; any other value is taken as a date
    // directly.
    const QVariant tarih = q.value(6);
    rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                 q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                 tarih.typeId() == QMetaType::QString
                     ? QDate::fromString(tarih.toString().left(10), Qt::ISODate)
                     : tarih.toDate()});
  }
  return rows;
}

// Long-SQL rows are told apart from WriteLog rows by UZUNZAMAN in the TABLE column.
QList<LogRow> slowRows(sqltest::ModuleDb &m) { return logRows(m, "WHERE [TABLE] = 'UZUNZAMAN'"); }

// ReportError and AppendErrorLog write this file inside the module's temporary program folder.
QString errorLogPath(sqltest::ModuleDb &m) { return m.folder.filePath("Errors/ErrorLog.Txt"); }

} // namespace

class TestLogging : public QObject {
  Q_OBJECT

  void engines() {
    // The column name must match the QFETCH(int, engine) in each test that uses these rows.
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  // LongSqlLogOn and UserLevel are globals. A test that stops between setting and clearing them
  // would otherwise leave them set for the next test.
  void cleanup() {
    LongSqlLogOn = false;
    UserLevel = 0;
  }

  void writeLog_data() { engines(); }
  void writeLog() {
    QFETCH(int, engine);
    SQLTEST_MODULE(m, engine);
    // The user part of USER is cut to five characters and the computer name to eight. For example,
    // "ADMINISTRATOR" on a machine named "WORKSTATION-01" is stored as "ADMIN(WORKSTAT)".
    m.module.UserCode = "ADMINISTRATOR";
    vcl::ScriptedResponder prompts;
    // ISLEM is cut to 25 characters, giving "Program Tarihi Degisti ve". DEGISIKLIK loses its
    // single and double quotes and is cut to 100 characters.
    WriteLog("PTARIH", "12", "Program Tarihi Degisti ve uzun bir islem adi",
             "Eski 'bir' \"iki\" " + QString(120, 'x'));
    const QList<LogRow> rows = logRows(m);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].table, QString("PTARIH"));
    QCOMPARE(rows[0].user, "ADMIN(" + ComputerName().left(8) + ")");
    QCOMPARE(rows[0].islem, QString("Program Tarihi Degisti ve"));
    QCOMPARE(rows[0].kayitNo, QString("12"));
    QCOMPARE(rows[0].degisiklik, ("Eski bir iki " + QString(120, 'x')).left(100));
    QCOMPARE(rows[0].tarih, QDate::currentDate());
    // WriteLog leaves ICERIK1 empty; only the long-SQL rows fill it.
    QVERIFY(rows[0].icerik.isEmpty());
    // a failure is shown in a plain box
    m.module.DB->exec("DROP VIEW LOGLISTESI");
    m.module.DB->exec("DROP TABLE LOG");
    // With LOG gone the insert fails, and WriteLog shows exactly one message box, answered with
    // OK. verifyDone fails if that box did not come or if another prompt appeared.
    prompts.expect(PromptKind::Message, vcl::mrOk);
    WriteLog("PTARIH", "1", "X", "Y");
    QVERIFY(prompts.verifyDone());
  }

  // With the threshold at 0 every command is slower than it; commands that
  // write LOG never log themselves; a high threshold logs nothing.
  void longSqlRows_data() { engines(); }
  void longSqlRows() {
    QFETCH(int, engine);
    SQLTEST_MODULE(m, engine);
    vcl::ScriptedResponder prompts;
    // The long-SQL row takes its USER from the connection's user code, cut to 15 characters:
    // "OPERATOR (WORKSTATION-01)" becomes "OPERATOR (WORKS".
    m.module.DB->setEUserCode("OPERATOR (WORKSTATION-01)");
    LongSqlLogOn = true;
    // With the threshold at one hour, the no-op UPDATE stays far below it and logs nothing.
    LongSqlSeconds = 3600;
    m.module.DB->exec("UPDATE CONFIG SET VALUESTR = 'a' WHERE 1 = 0");
    QCOMPARE(slowRows(m).size(), 0);

    LongSqlSeconds = 0;
    const QString slow = "UPDATE CONFIG SET VALUESTR = 'b' WHERE KEYNAME = 'yok'";
    m.module.DB->exec(slow);
    // This insert does reach LOG, as the SAAT = 'x' count below shows, but it adds no UZUNZAMAN
    // row about itself.
    m.module.DB->exec("INSERT INTO LOG (SAAT) VALUES ('x')");
    // The SIFRESI value is replaced by "***" in the logged text.
    m.module.DB->exec("UPDATE [USER] SET SIFRESI = 'gizli' WHERE 1 = 0");
    LongSqlLogOn = false;
    m.module.DB->exec("UPDATE CONFIG SET VALUESTR = 'c' WHERE 1 = 0");

    const QList<LogRow> rows = slowRows(m);
    // Only the 'b' UPDATE and the USER UPDATE are logged; the 'c' UPDATE ran after logging was
    // switched off.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].user, QString("OPERATOR (WORKS"));
    QCOMPARE(rows[0].islem, QString("SQLTEST"));
    QCOMPARE(rows[0].kayitNo, QString("0"));
    // The 11-character prefix "Sure (sn): " is followed by the measured seconds, which
    // longSqlSleep reads back with mid(11).
    QVERIFY2(rows[0].degisiklik.startsWith("Sure (sn): "), qPrintable(rows[0].degisiklik));
    // Single quotes in the logged statement become double quotes.
    QCOMPARE(rows[0].icerik, QString(slow).replace('\'', '"'));
    QCOMPARE(rows[0].tarih, QDate::currentDate());
    QCOMPARE(rows[1].icerik, QString("UPDATE [USER] SET SIFRESI = \"***\" WHERE 1 = 0"));
    QCOMPARE(logRows(m, "WHERE SAAT = 'x'").size(), 1);
    QVERIFY(prompts.verifyDone());
  }

  // A statement that really takes longer than the threshold.
  void longSqlSleep() {
    // pg_sleep is a PostgreSQL function, so this test runs on that engine only.
    SQLTEST_MODULE(m, sqltest::PostgreSQL);
    LongSqlLogOn = true;
    LongSqlSeconds = 1;
    m.module.DB->exec("SELECT pg_sleep(1.2)");
    LongSqlLogOn = false;
    const QList<LogRow> rows = slowRows(m);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].icerik, QString("SELECT pg_sleep(1.2)"));
    // The part after the prefix is the measured duration. It must exceed one second for the row to
    // prove the statement was actually slow.
    const double seconds = vcl::StrToFloat(rows[0].degisiklik.mid(11));
    QVERIFY2(seconds > 1.0, qPrintable(rows[0].degisiklik));
  }

  // The set-up database has no LOG: its slow commands go to the company database.
  void longSqlOfTheSetupConnection() {
    SQLTEST_MODULE(m, sqltest::SQLite);
    m.module.DBSetup->setCreateIfMissing(true);
    // A second database file beside the company one is named by swapping the file name in the
    // connection string; setCreateIfMissing lets it be created on first use.
    m.module.DBSetup->setConnectionString(
        m.company.connectionString().replace("KORVANE.MDB", "SETUP.MDB"));
    m.module.DBSetup->exec("CREATE TABLE LANGCODE (KOD NVARCHAR(5))");
    LongSqlLogOn = true;
    LongSqlSeconds = 0;
    // Although this query runs on the setup connection, slowRows reads its row from the company
    // database's LOG.
    m.module.DBSetup->exec("SELECT * FROM LANGCODE");
    LongSqlLogOn = false;
    const QList<LogRow> rows = slowRows(m);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].icerik, QString("SELECT * FROM LANGCODE"));
  }

  void statusTrace_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    // At level 6 the statement appears on the status line; at level 5 the panel keeps its old
    // text.
    QTest::newRow("level 6") << 6 << true;
    QTest::newRow("level 5") << 5 << false;
  }
  void statusTrace() {
    QFETCH(int, level);
    QFETCH(bool, shown);
    SQLTEST_MODULE(m, sqltest::SQLite);
    QMainWindow main;
    main.setObjectName("FMain");
    auto *bar = new QStatusBar(&main);
    bar->setObjectName("SB");
    main.setStatusBar(bar);
    // The panel starts with "eski", so an untouched panel can be told apart from one the trace
    // wrote.
    AddStatusPanel(bar, 300)->setText("eski");
    UserLevel = level;
    // Every quoted value is masked on the status line, not only the password: KODU's 'A' also
    // shows as '***'.
    m.module.DB->exec("UPDATE [USER] SET SIFRESI = 'gizli' WHERE KODU = 'A'");
    const QString text = StatusPanel(bar, 0)->text();
    if (shown)
      QVERIFY2(text.endsWith(" : UPDATE [USER] SET SIFRESI = '***' WHERE KODU = '***'"),
               qPrintable(text));
    else
      QCOMPARE(text, QString("eski"));
  }

  // Two hundred lines in a burst all stay; "/" in the name becomes ".".
  void actionFileBurst() {
    testsupport::TempProgramFolder folder;
    // Two hundred lines are written in quick succession. Every key must then be two blank-free
    // words, a two-digit number in parentheses and an optional trailing number. Getting 200 keys
    // and 200 distinct values shows that no line overwrote another.
    for (int i = 0; i < 200; ++i)
      AppendSqlAudit("SANTRAL.ACT", "satir " + QString::number(i));
    vcl::IniFile ini(folder.filePath("Actions/SANTRAL.ACT"));
    const QStringList keys = ini.ReadSection("Liste");
    QCOMPARE(keys.size(), 200);
    QSet<QString> values;
    for (const QString &key : keys) {
      QVERIFY2(key.contains(QRegularExpression(R"(^\S+ \S+ \((\d\d)\)( \d+)?$)")), qPrintable(key));
      values.insert(ini.ReadString("Liste", key));
    }
    QCOMPARE(values.size(), 200);

    // Each "/" in the name becomes ".", so "SQL05/03/2026" is written as "SQL05.03.2026".
    AppendSqlAudit("SQL05/03/2026", "bir");
    QVERIFY(QFile::exists(folder.filePath("Actions/SQL05.03.2026")));
    // After the ".." call, Actions still holds only the two files written above, and no Liste file
    // appears in the program folder.
    AppendSqlAudit("..", "iki"); // never outside the folder, never raises
    QCOMPARE(QDir(folder.filePath("Actions")).entryList(QDir::Files).size(), 2);
    QVERIFY(!QFile::exists(folder.filePath("Liste")));
  }

  // Call and log files hold guests' and users' data: created 0640 under the
  // usual umask, an existing wider file narrowed, a narrower one kept.
  void privateFileModes_data() {
    QTest::addColumn<QString>("file");
    // existing is the mode of a file created before the write, or -1 when there is no such file;
    // mode is the permission expected after the write.
    QTest::addColumn<int>("existing"); // -1: none
    QTest::addColumn<int>("mode");
    QTest::newRow("daily call file") << "Actions/05.03.2026.SNT" << -1 << 0640;
    QTest::newRow("SANTRAL.ACT") << "Actions/SANTRAL.ACT" << -1 << 0640;
    QTest::newRow("call path log") << "Actions/Santral_.log" << -1 << 0640;
    QTest::newRow("error log") << "Errors/ErrorLog.Txt" << -1 << 0640;
    QTest::newRow("existing 0644 narrowed") << "Actions/SANTRAL.ACT" << 0644 << 0640;
    QTest::newRow("existing 0666 narrowed") << "Errors/ErrorLog.Txt" << 0666 << 0640;
    QTest::newRow("existing 0600 kept") << "Actions/SANTRAL.ACT" << 0600 << 0600;
  }
  void privateFileModes() {
    QFETCH(QString, file);
    QFETCH(int, existing);
    QFETCH(int, mode);
    testsupport::TempProgramFolder folder;
    // Under umask 022 a plain new file would get 0644, so an expected 0640 shows that the writers
    // narrow the mode themselves. The old mask is restored after the write.
    const mode_t old = ::umask(022);
    const QString path = folder.filePath(file);
    if (existing >= 0) {
      QVERIFY(QDir().mkpath(QFileInfo(path).path()));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.close();
      QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(existing)), 0);
    }
    // Error files go through AppendErrorLog; the others go through AppendSqlAudit, which takes
    // only the file name and places it under Actions.
    if (file.startsWith(QLatin1String("Errors")))
      AppendErrorLog("bir");
    else
      AppendSqlAudit(QFileInfo(file).fileName(), "bir");
    ::umask(old);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the permission bits are compared: a pre-existing 0644 or 0666 becomes 0640, while 0600
    // stays 0600.
    QCOMPARE(int(st.st_mode & 0777), mode);
  }

  void reportError_data() {
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("save");
    QTest::newRow("both") << "1"
                          << "1";
    QTest::newRow("shown only") << "1"
                                << "0";
    QTest::newRow("filed only") << "0"
                                << "1";
    QTest::newRow("neither") << "0"
                             << "0";
    // Each setting is on only when it is exactly "1"; "evet" and "2" both count as off.
    QTest::newRow("not exactly 1") << "evet"
                                   << "2";
  }
  void reportError() {
    QFETCH(QString, show);
    QFETCH(QString, save);
    SQLTEST_MODULE(m, sqltest::SQLite);
    WriteConfig("Error Handling", "Error Mesajlarini Goster", show);
    WriteConfig("Error Handling", "Error Mesajlarini Kaydet", save);
    vcl::ScriptedResponder prompts;
    // When the message is shown, exactly one box with this text is expected. When it is not shown,
    // any prompt makes verifyDone fail.
    if (show == "1")
      prompts.expect(PromptKind::Message, vcl::mrOk, "Kayıt bulunamadı");
    ReportError("Kayıt bulunamadı");
    QVERIFY(prompts.verifyDone());
    // The folder is fresh for each row, so the error file exists only if this call saved to it.
    QCOMPARE(QFile::exists(errorLogPath(m)), save == "1");
    if (save != "1")
      return;
    vcl::IniFile ini(errorLogPath(m));
    // The section is today's date as DateToStr formats it. Its single key ends with " : ADMIN",
    // the module's user code.
    const QString section = vcl::DateToStr(QDate::currentDate());
    const QStringList keys = ini.ReadSection(section);
    QCOMPARE(keys.size(), 1);
    QVERIFY2(keys[0].endsWith(" : ADMIN"), qPrintable(keys[0]));
    QCOMPARE(ini.ReadString(section, keys[0]), QString("Kayıt bulunamadı"));
  }

  // A burst of errors (the folio posting writes nine trace lines at once)
  // keeps every line, in order, each under a key of its own with the time
  // in front and the user behind.
  void errorLogKeepsBurst() {
    testsupport::TempProgramFolder folder;
    QStringList lines;
    // All 120 lines fall in today's section.
    for (int i = 0; i < 120; ++i)
      lines << "hata " + QString::number(i);
    for (const QString &line : lines)
      AppendErrorLog(line);
    vcl::IniFile ini(folder.filePath("Errors/ErrorLog.Txt"));
    const QString today = vcl::DateToStr(QDate::currentDate());
    const QStringList keys = ini.ReadSection(today);
    QStringList values;
    // Each key must be the time, a two-digit number in parentheses, an optional counter and a bare
    // " :", with no user after it because no module is set up. Comparing the values in key order
    // with lines shows that nothing was lost or reordered.
    for (const QString &key : keys) {
      // the time, the line's number, " : " and the user (none signed in)
      QVERIFY2(
          QRegularExpression("^\\d\\d:\\d\\d:\\d\\d \\(\\d\\d\\)( \\d+)? :$").match(key).hasMatch(),
          qPrintable(key));
      values << ini.ReadString(today, key);
    }
    QCOMPARE(values, lines);
  }

  // An error file that cannot take the line is moved aside and the line
  // starts a new file.
  void errorLogMovedAside() {
    testsupport::TempProgramFolder folder;
    // A directory sitting at the file's path makes the write fail. AppendErrorLog then moves it
    // aside under today's date followed by ErrorLog.Txt, and writes the line to a new file.
    QVERIFY(QDir(folder.path()).mkpath("Errors/ErrorLog.Txt")); // not writable as a file
    AppendErrorLog("disk dolu");
    const QString today = vcl::DateToStr(QDate::currentDate());
    QVERIFY(QFileInfo(folder.filePath("Errors/" + today + "ErrorLog.Txt")).isDir());
    QVERIFY(QFileInfo(folder.filePath("Errors/ErrorLog.Txt")).isFile());
    vcl::IniFile ini(folder.filePath("Errors/ErrorLog.Txt"));
    const QStringList keys = ini.ReadSection(today);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(ini.ReadString(today, keys[0]), QString("disk dolu"));
  }

  // The server engine keeps one access row per user; a user without a
  // USERID row writes the row of user id 0; the file engine, or the setting
  // switched off, writes nothing.
  void trackAccess() {
    // Access rows are written only on the server engine, so this test runs on PostgreSQL.
    SQLTEST_MODULE(m, sqltest::PostgreSQL);
    vcl::ScriptedResponder prompts;
    m.module.DB->exec("INSERT INTO [USER] (KODU, ADI) VALUES ('ADMIN', 'Yonetici')");
    const int userId = m.value("SELECT USERID FROM [USER] WHERE KODU = 'ADMIN'").toInt();
    QVERIFY(userId > 0);
    m.module.DB->setESUBEID("3");
    TrackAccess("P");
    // The two calls for the same user leave one row, which holds the last status, "A", and SUBEID
    // 3 taken from ESUBEID.
    TrackAccess("A");
    QSqlQuery q = m.module.DB->exec("SELECT USERID, SUBEID, STATU, TARIH, SAAT FROM ERISIM "
                                    "ORDER BY ERISIMID");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), userId);
    QCOMPARE(q.value(1).toInt(), 3);
    QCOMPARE(q.value(2).toString(), QString("A"));
    QCOMPARE(q.value(3).toDate(), QDate::currentDate());
    // SAAT is only checked for a valid time, because its exact value depends on when the call ran.
    QVERIFY(q.value(4).toDateTime().time().isValid());
    QVERIFY(!q.next());

    m.module.UserCode = "YOK";
    // An unknown user code and an empty ESUBEID give a row with USERID 0 and SUBEID 0.
    m.module.DB->setESUBEID(QString());
    TrackAccess("P");
    QCOMPARE(m.value("SELECT COUNT(*) FROM ERISIM WHERE USERID = 0 AND SUBEID = 0").toInt(), 1);
    QVERIFY(prompts.verifyDone());

    SqlServerMode = false;
    TrackAccess("P");
    SqlServerMode = true;
    WriteConfig("Sistem", "Erisimleri izle", "0");
    m.module.UserCode = "YENI";
    TrackAccess("P");
    // The count stays at 2: neither the file-engine call nor the call made with "Erisimleri izle"
    // at "0" added a row.
    QCOMPARE(m.value("SELECT COUNT(*) FROM ERISIM").toInt(), 2);
  }
};

// QTEST_MAIN creates the application and runs every private slot, with its _data rows and cleanup
// after each.
QTEST_MAIN(TestLogging)
#include "tst_logging.moc"
