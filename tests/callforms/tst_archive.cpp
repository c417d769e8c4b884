// The archive dialog on a company database: the proposed day, the move of
// the old calls, the faults that leave both tables as they were, a crash in
// the middle of the run and a call stored by another workstation meanwhile.

#include "callforms/callforms.h"
#include "calls/farsivleme.h"
#include "data/forms/launcher.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/connection.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/callforms/screens.h"
#include "tests/support/moduledb.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <cstdlib>
#include <cstring>

namespace {

const QDate archiveDay(2024, 2, 29);
const QString copiedColumns =
    QStringLiteral("TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,[NOTE],AKTARILDI,KCN");
const QString doneText = QStringLiteral("Arşivleme İşlemi Tamamlandı");
const QString failedText = QStringLiteral("Arşivleme İşlemi Tamamlanamadı.");

void setProgramGlobals() {
  data::ModuleNo = 4;
  data::ProgName = QStringLiteral("SANTRAL");
  data::UserLevel = 0;
}

// One call: the day, the extension, the number and the fields that the
// archive copies; NULL where a value is invalid.
struct Call {
  QDate day;
  const char *ichat, *number;
  QVariant kontur, fiyat, note;
};

// The company database with calls on both sides of the archive day. Later
// calls are stored first, so the old ones have numbers the archive's own
// numbering does not give.
struct ArchiveDb : testsupport::ModuleDb {
  explicit ArchiveDb(int engineRow) : ModuleDb(engineRow) {
    setProgramGlobals();
    if (!open())
      return;
    const QList<Call> calls{
        {QDate(2024, 3, 1), "201", "02125550001", 2, 1.25, "T01"},
        {QDate(2024, 3, 15), "202", "02125550002", 4, 2.5, "T02"},
        {QDate(2024, 2, 10), "201", "05321110003", 3, 1.75, "T01 NOTLU"},
        {archiveDay, "203", "02125550004", 1, 0.5, "T03"},
        {QDate(2023, 12, 31), "204", "0090", QVariant(), QVariant(), QVariant()},
    };
    int n = 0;
    for (const Call &c : calls)
      addCall(c, ++n);
  }

  void addCall(const Call &c, int n) {
    module.DB->exec("INSERT INTO SANTRAL (TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,[NOTE],"
                    "AKTARILDI,KCN,ARAMAKODU,SACIKLAMA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                    {QDateTime(c.day, {}), QDateTime(QDate(1899, 12, 30), QTime(8 + n, n, n)),
                     QString::fromLatin1(c.ichat), QString::fromLatin1(c.number),
                     QStringLiteral("00:0%1:00").arg(n), c.kontur, c.fiyat, c.note, n % 2,
                     n % 2 ? QStringLiteral("K") : QString(), QStringLiteral("AK%1").arg(n),
                     QStringLiteral("açıklama")});
  }

  // The copied fields of a table's rows (in date and time order), up to the
  // archive day or after it.
  QStringList rows(const QString &table, const QString &where = {}) {
    QStringList list;
    QSqlQuery q = module.DB->exec("SELECT " + copiedColumns + " FROM " + table + where +
                                  " ORDER BY TARIH, SAAT");
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i)
        values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
      list << values.join('|');
    }
    return list;
  }
  QStringList upToDay(const QString &table) {
    return rows(table, " WHERE TARIH <= " + data::SqlDate(archiveDay));
  }
  QStringList afterDay(const QString &table) {
    return rows(table, " WHERE TARIH > " + data::SqlDate(archiveDay));
  }
  int count(const QString &sql) { return value(sql).toInt(); }
};

#define ARCHIVE_DB(name, engine) SANTRAL_MODULE_DB(ArchiveDb, name, engine)

// Runs the dialog's archive up to the archive day; gives the message shown.
QString runArchive(const QDate &day = archiveDay) {
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk);
  calls::TFArsivleme form;
  form.DTP->setDate(day);
  form.ArchiveCalls();
  return prompts.requests().isEmpty() ? QString() : prompts.requests().first().text;
}

// The archive run in a child process on the database of SANTRAL_ARCHIVE_DB:
// it leaves at once, without any clean-up, when the DELETE is about to run.
int archiveChild() {
  setProgramGlobals();
  data::SqlServerMode = qEnvironmentVariable("SANTRAL_ARCHIVE_ENGINE") == QLatin1String("1");
  TFSDM module;
  module.DB->setConnectionString(qEnvironmentVariable("SANTRAL_ARCHIVE_DB"));
  module.DB->open();
  QObject::connect(module.DB, &db::Connection::willExecute, [](const QString &sql) {
    if (sql.startsWith(QLatin1String("DELETE FROM SANTRAL")))
      std::_Exit(7);
  });
  calls::TFArsivleme form;
  form.DTP->setDate(archiveDay);
  form.ArchiveCalls();
  return 3; // the DELETE never came
}

} // namespace

class TestArchive : public QObject {
  Q_OBJECT

  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  // The dialog as the menu opens it, and the day it proposes: the last day
  // of the month before the program date.
  void proposedDay_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QDate>("programDate");
    QTest::addColumn<QDate>("proposed");
    const QList<std::tuple<const char *, QDate, QDate>> cases{
        {"leap February", QDate(2024, 3, 15), QDate(2024, 2, 29)},
        {"across the year", QDate(2025, 1, 31), QDate(2024, 12, 31)},
    };
    for (const auto &[name, date, proposed] : cases) {
      QTest::addRow("sqlite %s", name) << 0 << date << proposed;
      if (!testsupport::pgConnInfo().isEmpty())
        QTest::addRow("postgresql %s", name) << 1 << date << proposed;
    }
  }
  void proposedDay() {
    QFETCH(int, engine);
    QFETCH(QDate, programDate);
    QFETCH(QDate, proposed);
    ARCHIVE_DB(db, engine);
    db.exec("INSERT INTO PTARIH (TARIH) VALUES (" + data::SqlDate(programDate) + ")");
    callforms::RegisterCallForms();
    std::unique_ptr<QWidget> widget(data::FormClass::named("TFArsivleme").create());
    auto *form = qobject_cast<calls::TFArsivleme *>(widget.get());
    QVERIFY(form);
    form->FormShow();
    QCOMPARE(form->DTP->date(), proposed);
    QCOMPARE(calls::ArchiveProposal(programDate), proposed);
    QCOMPARE(form->windowTitle(), QString("Arşivleme Programı"));
    QCOMPARE(form->Panel2->text(), QString("Arşivleme Programı"));
    QCOMPARE(form->BtnPost->text(), QString("&Başlat"));
    QCOMPARE(form->Label1->text(),
             QString("Seçtiğiniz tarihe kadarki işlemler arşive kaldırılacaktır."));
    QVERIFY(form->Panel3->isAncestorOf(form->DTP));
    form->show();
    QCoreApplication::processEvents();
    saveScreen(form, QStringLiteral("TFArsivleme"));
  }

  // Every call up to the day moves once with its fields (ARAMAKODU and NO
  // are not copied), later calls stay, a second run moves nothing; the
  // run has the long time-out and the earlier one afterwards.
  void movesOldCalls_data() { engines(); }
  void movesOldCalls() {
    QFETCH(int, engine);
    ARCHIVE_DB(db, engine);
    const QStringList old = db.upToDay("SANTRAL"), later = db.afterDay("SANTRAL");
    QCOMPARE(old.size(), 3);
    db.module.DB->setCommandTimeout(45);
    int runTimeout = 0;
    const auto hook =
        connect(db.module.DB, &db::Connection::willExecute, this, [&](const QString &sql) {
          if (sql.startsWith(QLatin1String("INSERT INTO SANTARV")))
            runTimeout = db.module.DB->commandTimeout();
        });

    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, doneText);
    calls::TFArsivleme form;
    form.DTP->setDate(archiveDay);
    form.BtnPostClick();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(form.result(), int(vcl::mrOk));
    disconnect(hook);
    QCOMPARE(runTimeout, 1800);
    QCOMPARE(db.module.DB->commandTimeout(), 45);

    QCOMPARE(db.rows("SANTARV"), old);
    QCOMPARE(db.upToDay("SANTRAL"), QStringList());
    QCOMPARE(db.rows("SANTRAL"), later);
    QCOMPARE(db.count("SELECT COUNT(*) FROM SANTARV WHERE [NO] IN (1, 2, 3)"), 3);

    QCOMPARE(runArchive(), doneText);
    QCOMPARE(db.rows("SANTARV"), old);
    QCOMPARE(db.rows("SANTRAL"), later);
  }

  // A failing step leaves both tables as they were and shows the error under
  // the failure text; the time-out is the earlier one again.
  void faultsChangeNothing_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    const QList<std::tuple<const char *, const char *>> cases{
        {"archive table dropped", "santarv"},
        {"foreign key refuses the delete", "foreign key"},
        {"SQL Server 2000 form copies COUNTER", "counter"},
        {"a trigger keeps a call", "3 kayıt eklendi, 2 kayıt silindi"},
    };
    for (const auto &[fault, error] : cases) {
      QTest::addRow("sqlite, %s", fault) << 0 << QString(fault) << QString(error);
      if (!testsupport::pgConnInfo().isEmpty())
        QTest::addRow("postgresql, %s", fault) << 1 << QString(fault) << QString(error);
    }
  }
  void faultsChangeNothing() {
    QFETCH(int, engine);
    QFETCH(QString, fault);
    QFETCH(QString, error);
    ARCHIVE_DB(db, engine);
    const bool pg = engine == 1;
    QSqlQuery raw(db.module.DB->database());
    if (fault.startsWith("archive")) {
      db.exec("DROP TABLE SANTARV");
    } else if (fault.startsWith("foreign")) {
      db.exec("CREATE TABLE SANTRALREF (CALLNO INT REFERENCES SANTRAL ([NO]))");
      db.exec("INSERT INTO SANTRALREF (CALLNO) SELECT MIN([NO]) FROM SANTRAL WHERE TARIH <= " +
              data::SqlDate(archiveDay));
    } else if (fault.startsWith("SQL")) {
      db.set("Database", "SQL Server 2000", "1");
    } else if (pg) {
      QVERIFY(raw.exec("CREATE FUNCTION keepcall() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF OLD.ichat = '203' THEN RETURN NULL; END IF; RETURN OLD; END $$"));
      QVERIFY(raw.exec("CREATE TRIGGER keepcall BEFORE DELETE ON santral FOR EACH ROW "
                       "EXECUTE FUNCTION keepcall()"));
    } else {
      QVERIFY(raw.exec("CREATE TRIGGER KEEPCALL BEFORE DELETE ON SANTRAL WHEN OLD.ICHAT = '203' "
                       "BEGIN SELECT RAISE(IGNORE); END"));
    }
    const QStringList before = db.rows("SANTRAL");
    const QStringList archived = fault.startsWith("archive") ? QStringList() : db.rows("SANTARV");
    db.module.DB->setCommandTimeout(45);

    const QString shown = runArchive();
    QVERIFY2(shown.startsWith(failedText + "\n\r"), qPrintable(shown));
    const QString reason = shown.mid(failedText.size() + 2);
    QVERIFY2(reason.contains(error, Qt::CaseInsensitive), qPrintable(reason));
    QCOMPARE(db.module.DB->commandTimeout(), 45);
    QVERIFY(!db.module.DB->inTransaction());
    QCOMPARE(db.rows("SANTRAL"), before);
    if (!fault.startsWith("archive"))
      QCOMPARE(db.rows("SANTARV"), archived);
  }

  // The run dies at the DELETE: on reopen both tables are as they were, and
  // the next run moves each call once.
  void crashAtTheDelete_data() { engines(); }
  void crashAtTheDelete() {
    QFETCH(int, engine);
    ARCHIVE_DB(db, engine);
    const QStringList old = db.upToDay("SANTRAL"), all = db.rows("SANTRAL");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SANTRAL_ARCHIVE_DB", db.company.connectionString());
    env.insert("SANTRAL_ARCHIVE_ENGINE", db.serverEngine() ? "1" : "0");
    env.insert("SANTRAL_UNATTENDED", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--archive-child"});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 7);

    db.module.DB->close();
    db.module.DB->open();
    QCOMPARE(db.rows("SANTRAL"), all);
    QCOMPARE(db.rows("SANTARV"), QStringList());
    QCOMPARE(runArchive(), doneText);
    QCOMPARE(db.rows("SANTARV"), old);
    QCOMPARE(db.upToDay("SANTRAL"), QStringList());
  }

  // Another workstation stores an old-dated call while the archive runs:
  // that call ends in exactly one of the two tables.
  void callStoredMeanwhile() {
    SANTRAL_REQUIRE_PG();
    ARCHIVE_DB(db, 1);
    db::Connection other;
    other.setConnectionString(db.company.connectionString());
    other.open();
    const auto hook =
        connect(db.module.DB, &db::Connection::willExecute, this, [&](const QString &sql) {
          if (sql.startsWith(QLatin1String("DELETE FROM SANTRAL")))
            other.exec("INSERT INTO SANTRAL (TARIH, ICHAT, ARANANNO) "
                       "VALUES (" +
                       data::SqlDate(QDate(2024, 2, 20)) + ", '205', 'MEANWHILE')");
        });
    QCOMPARE(runArchive(), doneText);
    disconnect(hook);
    const QString late = " WHERE ARANANNO = 'MEANWHILE'";
    QCOMPARE(db.count("SELECT COUNT(*) FROM SANTRAL" + late) +
                 db.count("SELECT COUNT(*) FROM SANTARV" + late),
             1);
    QCOMPARE(db.count("SELECT COUNT(*) FROM SANTARV"), 3);
  }
};

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--archive-child") == 0)
    return archiveChild();
  TestArchive tc;
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_archive.moc"
