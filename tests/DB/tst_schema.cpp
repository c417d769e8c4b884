// The company database that santral-dbinit makes from DB/dbscript.sql, on
// both engines: every table and view with the columns the program uses,
// text that compares without regard to case, the in-house view over the
// reservations, and the tool's refusals.
#include "platform/db/connection.h"
#include "platform/db/sqlscript.h"
#include "tests/support/testsupport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// exitCode stays -1 unless the tool exited normally.
struct ToolRun {
  int exitCode = -1;
  QString out, err;
};

// The password travels in the SANTRAL_DB_PASSWORD environment variable and is set even when empty.
// The wait is capped at 120000 ms.
ToolRun runDbInit(const QStringList &args, const QString &password = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SANTRAL_DB_PASSWORD", password);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SANTRAL_DBINIT), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// testsupport's connection info is read as blank-separated key=value pairs. Text after the first
// '=' is kept whole, and a missing key gives an empty string.
QString pgValue(const QString &key) {
  for (const QString &part : testsupport::pgConnInfo().split(' ', Qt::SkipEmptyParts))
    if (part.section('=', 0, 0) == key)
      return part.section('=', 1);
  return {};
}

// The columns of a table or view, upper-cased.
QStringList columnsOf(QSqlDatabase &db, const QString &table) {
  QSqlQuery q(db);
  QStringList names;
  if (db.driverName() == "QSQLITE") {
    q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next())
      names << q.value(1).toString().toUpper();
  } else {
    q.prepare("SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' "
              "AND table_name = ?");
    // PostgreSQL stores unquoted names in lower case, so the table name is lowered for the lookup;
    // both branches upper-case the result to match the required lists.
    q.addBindValue(table.toLower());
    q.exec();
    while (q.next())
      names << q.value(0).toString().toUpper();
  }
  return names;
}

} // namespace

class TestSchema : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void columns_data();
  void columns();
  void callsAreNumberedInStoringOrder();
  void sqliteTextIgnoresCase();
  void postgresTextIgnoresCase();
  void inHouseStaysFollowReservations_data();
  void inHouseStaysFollowReservations();
  void sentenceScriptLoads_data();
  void sentenceScriptLoads();
  void existingFileIsRefused();
  void existingServerDatabaseIsRefused();
  void badDatabaseNameIsRefused_data();
  void badDatabaseNameIsRefused();

private:
  // The temporary folder holds the file database and is deleted with the test object.
  QTemporaryDir dir_;
  QString file_;
  // The server database name carries the process id, so test runs that share a server do not
  // collide.
  QString pgName_;
  // Set only after the tool has made the server database, so cleanup drops nothing it did not
  // create.
  bool pgMade_ = false;
};

void TestSchema::initTestCase() {
  // The tool is given a path with a .MDB name, yet the test opens the result with the SQLite
  // driver.
  file_ = dir_.filePath("DB/KORVANE.MDB");
  const ToolRun run = runDbInit({file_});
  QVERIFY2(run.exitCode == 0, qPrintable(run.err));
  QVERIFY(QFile::exists(file_));
  QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "lite");
  lite.setDatabaseName(file_);
  QVERIFY(lite.open());

  // Without PostgreSQL connection info, only the file engine is set up; the server-engine tests
  // then skip.
  if (testsupport::pgConnInfo().isEmpty())
    return;
  pgName_ = QStringLiteral("santral_schema_%1").arg(QCoreApplication::applicationPid());
  // The tool takes the server as "host,port".
  const ToolRun pg = runDbInit({"--server", pgValue("host") + "," + pgValue("port"), "--user",
                                pgValue("user"), "--database", pgName_},
                               pgValue("password"));
  QVERIFY2(pg.exitCode == 0, qPrintable(pg.err));
  pgMade_ = true;
  QSqlDatabase pgdb = QSqlDatabase::addDatabase("QPSQL", "pg");
  pgdb.setHostName(pgValue("host"));
  pgdb.setPort(pgValue("port").toInt());
  pgdb.setUserName(pgValue("user"));
  pgdb.setPassword(pgValue("password"));
  pgdb.setDatabaseName(pgName_);
  QVERIFY2(pgdb.open(), qPrintable(pgdb.lastError().text()));
}

void TestSchema::cleanupTestCase() {
  // database(name, false) fetches the connection without reopening it, so it can be closed before
  // removal.
  QSqlDatabase::database("lite", false).close();
  QSqlDatabase::removeDatabase("lite");
  if (QSqlDatabase::contains("pg")) {
    QSqlDatabase::database("pg", false).close();
    QSqlDatabase::removeDatabase("pg");
  }
  if (!pgMade_)
    return;
  {
    // The drop is sent over a separate connection to the "postgres" database, because a database
    // cannot be dropped from a connection to it; the "pg" connection is already closed.
    QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "admin");
    admin.setHostName(pgValue("host"));
    admin.setPort(pgValue("port").toInt());
    admin.setUserName(pgValue("user"));
    admin.setPassword(pgValue("password"));
    admin.setDatabaseName("postgres");
    if (admin.open())
      QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(pgName_));
  }
  // The braces destroy admin first, so no copy of the connection is alive when it is removed.
  QSqlDatabase::removeDatabase("admin");
}

void TestSchema::columns_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QStringList>("required");
  // Each row pairs a table or view with the comma-separated columns the program needs from it.
  const auto row = [](const char *table, const QString &cols) {
    QTest::newRow(table) << QString::fromLatin1(table) << cols.split(',');
  };
  // Framework
  row("CONFIG", "CONFIGID,PROGNAME,SECTIONSTR,KEYNAME,VALUESTR");
  row("SAYACLAR", "TABLENAME,SIRANO");
  row("LOG", "LOGID,TARIH,SAAT,USER,ISLEM,TABLE,KAYITNO,DEGISIKLIK,ICERIK1");
  row("LOGLISTESI", "LOGID,TARIH,SAAT,KULLANICI,ISLEM,TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK");
  row("USER", "KODU,ADI,GOREVI,DEPT,SIFRESI,YETKISI,DIL,GRUBU,SKODU,SUBEID,YGRUBU,DEPOID,USERID,"
              "ONBURO,STOK,SANTRAL,POS,PELVAR,MUHASEBE,PERSONEL,DOVRA,RAPORLAR,SATINALMA,MORVEL,"
              "BRUNOLEX,DOVRAGIRISIZNI");
  row("USERD",
      "USERDID,USERID,KODU,FGRUBU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY");
  row("ERISIM", "ERISIMID,USERID,SUBEID,TARIH,SAAT,STATU");
  row("SUBELER", "SUBEID,SUBEKODU,SUBEADI,HOTELCONNSTR,PERSONELCONNSTR,DOVRACONNSTR");
  row("DEPO", "DEPOID,DEPOADI,SUBEID");
  row("OTEL", "OTEL,ODASAYI,KISISAYI,UNVAN,ADRES,VD,VDNO,YETKILI,TEL,FAX,CEP,OTELADI");
  row("DOVIZ", "KODU,ADI");
  row("DOVIZISL", "DOVIZISLID,TARIH,KODU,KUR1,KUR2,KUR3,KUR4");
  row("PTARIH", "TARIH");
  row("MESAJ", "ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN");
  row("FORMLAR", "FORMADI,CAPTION,WSTATE,MAXKAYIT,LBASLIK,KBASLIK,DBASLIK,WIDTH,HEIGHT,LGIRIS,"
                 "DGIRIS,TARIHALANI,TABALAN,TABGENISLIK,TABSQL,ETIKETLER,TABS,ETABLENAME,ECOLUMNS,"
                 "EORDER,FSCRIPT,ZORUNLUALAN,TASARIMAKTIF,KAYITSAYFASIAKTIF,DETAYTABLO,DETAYKEY,"
                 "MASTERKEY,SCRIPTEVENTS,CLASSNAME,KAYITAKTIF,EFILTER,RDBDDIZAYN,DBDDIZAYN,"
                 "ETIKETPASIF");
  row("FORMDETAY", "FORMDETAYID,FORMADI,SAHIBI,TABLOADI,ALANADI,ALANTIPI,ALANUZUNLUK,ALANETIKETI,"
                   "ETIKETUZAKLIGI,UST,SOL,YUKSEKLIK,GENISLIK,GORUNUR,SIRALAMA,LTABLOSQL,"
                   "LLISTEALANI,LKEYALANI,SECIMLISTESI,OBJEADI,CLASSNAME,PARENT,CAPTION,"
                   "LVERIKAYNAGI");
  row("TDMENU", "MENUID,FORMADI,CAPTION,USTMENU,TUR,KOMUT");
  row("TDCONNSTR", "TDCONNSTRID,DEFAULTSTR,CONNSTR,ADI,DBNAME");
  row("LANGCODE", "LANGCODE,LANGNAME");
  row("LANGSENT", "LANGSENTID,FORMNAME,COMPNAME,LANGSENT");
  row("LANGSENTD", "LANGSENTDID,LANGSENTID,LANGCODE,TRANSLATION,CTYPE");
  // Calls
  row("SANTRAL", "TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,NOTE,AKTARILDI,KCN,NO,ARAMAKODU");
  row("SANTARV", "TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,NOTE,AKTARILDI,KCN,NO");
  row("ICHAT", "KODU,YERI,KULLANICI,NOTE,GRUBU,CARPAN");
  row("EXTRATEL", "TELNO,CARPAN");
  row("TELTARIFE", "TARIFEID,ULKE,ULKEKODU,FIYAT");
  row("ODALAR", "ODANO,DURUM");
  row("REHBER", "ADISOYADI,COUNTER,DYERI,BABAADI,DTARIHI,CINSIYETI,YAZISMA,NOT,FIRMA,ISADRES,"
                "ISADRES2,ISADRES3,ISPKODU,VD,EMAIL,ISTEL,ISTEL2,ISTEL3,ISFAXNO,CEPTEL,EVADRES,"
                "EVADRES2,EVADRES3,EVPKODU,EVTEL,EVFAX,GRUBU,GOREVI,ARACTEL,VDNO");
  row("QFO_REHBER", "TEL,ADISOYADI");
  row("MANUAL", "KONUID,KONUNO,KONU,SAYFANO,METIN,RESIM");
  // Front office
  row("CIN", "ODANO,KNO,KONAKLAMA,EK3,FOLYOIND,MADI1,ACENTA,EK2,CCTYPE,GRUP,RGUEST");
  row("RES", "DURUM,KNO,ACENTAID,FACENTAID,ODA,KISI,EK,COCUK,COCUK2,UCCK,FCCK,ODANO,MADI1,"
             "CITARIHI,COUTTARIHI,KONAKLAMA,KYAPAN,FIYATKODU");
  row("KNO", "SONNO");
  row("FOLYOISL", "COUNTER,FOLYONO,ILKKNO,KISINO,TARIH,SAAT,DEPT,ENO,NOTE,YIYECEK,ICECEK,BORC,"
                  "YETKILI,ADISYON,DOVIZKODU,DOVIZTUTAR,IADE,RECID,TTARIH,GELIRGRUBU,INDTUTAR");
  row("DEPART", "KODU,STDGELIRGRUBU");
  row("ADISYON", "FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,KSAATI,FISNO,GARSONKODU,YETKILIKODU,TUR,"
                 "MUSTERIKODU,MUSTERIADI,INDORAN,INDTOPLAM,OACIK,MKNO,MODANO,FISLI,FUNVANI,"
                 "STOPLAM,TOPLAM");
  row("ADSSATIR", "FISCOUNTER,STOKID,ADET,BIRIMFIYAT,TUTAR,YAZ,GARSONKODU,SIP,INDORAN,INDID,GGRUP,"
                  "HHOUR");
  row("STOK", "STOKID,KODU,ADI,TURU");
  row("URUN", "STOKID,ADI,KODU,GGRUP");
  row("MINIBAR", "COUNTER,KODU,URUNKODU,URUNADI,DOVIZKODU,FIYAT,STOKID");
  row("INDTANIM", "INDORAN,INDID,BASTARIH,SONTARIH,ACENTA,KAYNAK,DEPART,URUNGRUBU,MISGRUBU,"
                  "REZGRUBU,GELISS,MINGELISS");
}

void TestSchema::columns() {
  QFETCH(QString, table);
  QFETCH(QStringList, required);
  // Each row is checked on the file engine and, when it was set up, on the server engine.
  for (const QString &connection : {QStringLiteral("lite"), QStringLiteral("pg")}) {
    if (!QSqlDatabase::contains(connection))
      continue;
    QSqlDatabase db = QSqlDatabase::database(connection);
    const QStringList present = columnsOf(db, table);
    QStringList missing;
    // All missing columns are gathered, so one failure reports every gap at once.
    for (const QString &c : required)
      if (!present.contains(c))
        missing << c;
    QVERIFY2(missing.isEmpty(),
             qPrintable(connection + ": " + table + " lacks " + missing.join(',')));
  }
}

void TestSchema::callsAreNumberedInStoringOrder() {
  // NO is filled by the database: the last stored call has the highest NO.
  QSqlDatabase lite = QSqlDatabase::database("lite");
  QSqlQuery q(lite);
  QVERIFY(q.exec("INSERT INTO SANTRAL (ICHAT, ARANANNO) VALUES ('101', '5551234')"));
  QVERIFY(q.exec("INSERT INTO SANTRAL (ICHAT, ARANANNO) VALUES ('102', '5551235')"));
  QVERIFY(q.exec("SELECT ICHAT FROM SANTRAL ORDER BY NO DESC"));
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toString(), QString("102"));
  // The rows are removed so SANTRAL is empty again for the later tests.
  QVERIFY(q.exec("DELETE FROM SANTRAL"));
}

void TestSchema::sqliteTextIgnoresCase() {
  QSqlDatabase lite = QSqlDatabase::database("lite");
  const QVariant handle = lite.driver()->handle();
  QVERIFY(handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0);
  // The native handle is cast only after its type name has been confirmed as "sqlite3*".
  sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
  QSqlQuery tables(lite);
  QVERIFY(tables.exec(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
  QStringList caseSensitive;
  int textColumns = 0;
  while (tables.next()) {
    const QString table = tables.value(0).toString();
    for (const QString &column : columnsOf(lite, table)) {
      const char *type = nullptr, *collation = nullptr;
      int notNull = 0, primaryKey = 0, autoIncrement = 0;
      // The SQLite call returns each column's declared type and collation, read directly from the
      // schema.
      QCOMPARE(sqlite3_table_column_metadata(h, nullptr, table.toUtf8().constData(),
                                             column.toUtf8().constData(), &type, &collation,
                                             &notNull, &primaryKey, &autoIncrement),
               SQLITE_OK);
      const QString declared = QString::fromUtf8(type).toUpper();
      // Only declared types containing CHAR, TEXT or CLOB, the types SQLite treats as text, are
      // checked.
      if (!declared.contains("CHAR") && !declared.contains("TEXT") && !declared.contains("CLOB"))
        continue;
      ++textColumns;
      if (QString::fromUtf8(collation).compare("NOCASE", Qt::CaseInsensitive) != 0)
        caseSensitive << table + "." + column;
    }
  }
  // Requiring more than 100 text columns keeps an empty or failed scan from passing.
  QVERIFY(textColumns > 100);
  QVERIFY2(caseSensitive.isEmpty(), qPrintable(caseSensitive.join(", ")));

  QSqlQuery q(lite);
  QVERIFY(q.exec("INSERT INTO ICHAT (KODU, YERI) VALUES ('abc', 'Oda101')"));
  // The row was stored in lower and mixed case but is found in upper case, so both comparisons
  // ignore case.
  QVERIFY(q.exec("SELECT COUNT(*) FROM ICHAT WHERE KODU = 'ABC' AND YERI = 'ODA101'"));
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toInt(), 1);
  QVERIFY(q.exec("INSERT INTO ICHAT (KODU) VALUES ('ABC')") == false); // the key ignores case too
  QVERIFY(q.exec("DELETE FROM ICHAT"));
}

void TestSchema::postgresTextIgnoresCase() {
  // Sized text columns; memo columns (NTEXT) are plain text on this engine.
  SANTRAL_REQUIRE_PG();
  QSqlDatabase pg = QSqlDatabase::database("pg");
  QSqlQuery q(pg);
  // Any character varying or character column in a base table is listed as comparing with case.
  QVERIFY(q.exec("SELECT c.table_name || '.' || c.column_name FROM information_schema.columns c "
                 "JOIN information_schema.tables t ON t.table_schema = c.table_schema AND "
                 "t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
                 "WHERE c.table_schema = 'public' AND c.data_type IN ('character varying', "
                 "'character')"));
  QStringList caseSensitive;
  while (q.next())
    caseSensitive << q.value(0).toString();
  QVERIFY2(caseSensitive.isEmpty(), qPrintable(caseSensitive.join(", ")));
  QVERIFY(q.exec("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = 'public' "
                 "AND udt_name = 'citext'"));
  QVERIFY(q.next());
  // The text columns are expected as citext, and more than 100 of them.
  QVERIFY(q.value(0).toInt() > 100);
}

void TestSchema::inHouseStaysFollowReservations_data() {
  QTest::addColumn<QString>("connectionString");
  // The rows use connection strings in the program's own formats. The server row names pgName_ as
  // the catalog and "host,port" as the data source, and exists only when PostgreSQL is configured.
  QTest::newRow("file engine") << QString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
                                          "Persist Security Info=False")
                                      .arg(file_);
  if (!testsupport::pgConnInfo().isEmpty())
    QTest::newRow("server engine")
        << QString("Provider=SQLOLEDB;User ID=%1;Password=%2;Persist Security Info=True;"
                   "Initial Catalog=%3;Data Source=%4,%5")
               .arg(pgValue("user"), pgValue("password"), pgName_, pgValue("host"),
                    pgValue("port"));
}

void TestSchema::inHouseStaysFollowReservations() {
  // The runaway-room chain of the minibar posting: a stay number from KNO, a
  // reservation in house, and the stay read back through CIN at once.
  QFETCH(QString, connectionString);
  db::Connection c;
  c.setConnectionString(connectionString);
  c.open();
  QSqlQuery q = c.exec("SELECT SONNO FROM KNO");
  QVERIFY(q.next());
  const int kno = q.value(0).toInt();
  // A fresh database starts SONNO at 1.
  QCOMPARE(kno, 1);
  // One reservation is in house ('I') under the current stay number; the next one, under kno + 1,
  // is only reserved ('R').
  c.exec("INSERT INTO RES (DURUM,KNO,ACENTAID,FACENTAID,ODA,KISI,EK,COCUK,COCUK2,UCCK,FCCK,ODANO,"
         "MADI1,KONAKLAMA,KYAPAN,FIYATKODU) VALUES ('I',?,0,0,0,0,0,0,0,0,0,'TSANTRAL',"
         "'SANTRAL Oda','SOLD','SANTRAL','MANUAL')",
         {kno});
  c.exec("INSERT INTO RES (DURUM,KNO,ODANO) VALUES ('R',?,'102')", {kno + 1});
  c.exec("UPDATE KNO SET SONNO=SONNO+1");
  // The room is written "TSANTRAL" but queried in lower case, so the view's comparison must also
  // ignore case.
  q = c.exec("SELECT KNO,KONAKLAMA FROM CIN WHERE ODANO='tsantral'");
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toInt(), kno);
  QCOMPARE(q.value(1).toString(), QString("SOLD"));
  // The reserved-only row must not appear in CIN.
  q = c.exec("SELECT COUNT(*) FROM CIN WHERE ODANO='102'");
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toInt(), 0);
  // RES and SONNO are put back for the next data row, which starts again from 1.
  c.exec("DELETE FROM RES");
  c.exec("UPDATE KNO SET SONNO=1");
}

void TestSchema::sentenceScriptLoads_data() { inHouseStaysFollowReservations_data(); }

void TestSchema::sentenceScriptLoads() {
  // The shipped sentence script runs batch by batch into LANGSENT.
  QFETCH(QString, connectionString);
  QFile file(QStringLiteral(SANTRAL_SOURCE_DIR "/LANG/LANGSENT.sql"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  db::Connection c;
  c.setConnectionString(connectionString);
  c.open();
  // The script is split into batches, and each batch is run in turn.
  const QList<db::SqlBatch> batches = db::splitSqlScript(QString::fromUtf8(file.readAll()));
  const db::SqlScriptResult result = db::runSqlBatches(c, batches);
  // On failure, the message of the first failed batch is shown.
  QVERIFY2(result.ok(), qPrintable(result.failures.value(0).message));
  QVERIFY(result.executed >= 10);
  // The row has an empty FORMNAME; its text is compared exactly as the script holds it.
  QSqlQuery q = c.exec("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME = '' AND "
                       "LANGSENT = 'kullanıcı kodunu gırınız'");
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toInt(), 1);
  c.exec("DELETE FROM LANGSENT");
}

void TestSchema::existingFileIsRefused() {
  // The file's bytes are read before the second run, so any change the refused run makes can be
  // detected.
  const QByteArray before = [&] {
    QFile f(file_);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const ToolRun run = runDbInit({file_});
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.err.contains("already exists"), qPrintable(run.err));
  QFile f(file_);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Identical bytes show the refusal came before anything was written.
  QCOMPARE(f.readAll(), before);
}

void TestSchema::existingServerDatabaseIsRefused() {
  // Also under another spelling: the server folds the name.
  SANTRAL_REQUIRE_PG();
  // The existing database name is given in upper case, so the refusal must hold for the name as
  // the server folds it.
  const ToolRun run = runDbInit({"--server", pgValue("host") + "," + pgValue("port"), "--user",
                                 pgValue("user"), "--database", pgName_.toUpper()},
                                pgValue("password"));
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.err.contains("already exists"), qPrintable(run.err));
  QSqlDatabase pg = QSqlDatabase::database("pg");
  // The existing database still has its schema after the refused run.
  QVERIFY(columnsOf(pg, "SANTRAL").contains("ARAMAKODU"));
}

void TestSchema::badDatabaseNameIsRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("hyphen") << "bad-name";
  QTest::newRow("blank") << "bad name";
  // A name containing a double quote and a semicolon, which must be refused like the others.
  QTest::newRow("quote") << "x\";DROP DATABASE postgres;--";
  QTest::newRow("empty") << "";
  // Sixty-four characters, one more than PostgreSQL's 63-byte identifier limit.
  QTest::newRow("too long") << QString(64, 'a');
  QTest::newRow("Turkish letter") << QString::fromUtf8("ŞİRKET");
}

void TestSchema::badDatabaseNameIsRefused() {
  // Refused before any server is contacted (none listens on port 1).
  QFETCH(QString, name);
  // Port 1 has no listener, so the expected "is refused" message can only come from the check of
  // the name.
  const ToolRun run = runDbInit({"--server", "127.0.0.1,1", "--user", "x", "--database", name});
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.err.contains("is refused"), qPrintable(run.err));
}

// Runs without a GUI application; the tests need only the database drivers and child processes.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
