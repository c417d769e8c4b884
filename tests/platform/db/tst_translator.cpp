// Every SQL shape the program builds, run on both engines against a small
// fixture: the rows or the effect are checked, not only the text.
#include "dbtestutil.h"
#include "platform/db/translator.h"

#include <QTemporaryDir>

using db::Engine;
using db::ErrorKind;
using db::SqlError;

namespace {

// The fixture, in the program's own dialect.
const char *const fixture[] = {
    "CREATE TABLE [USER] (KODU nvarchar(15) NOT NULL, ADI nvarchar(50), SIFRESI nvarchar(20), "
    "YGRUBU int, AKTIF bit, DIL nvarchar(3), SUBEID int)",
    "CREATE TABLE USERD (KODU nvarchar(15), FORM nvarchar(50))",
    "CREATE TABLE SUBELER (SUBEID int NOT NULL, SUBEKODU nvarchar(10), SUBEADI nvarchar(50))",
    "CREATE TABLE FORMLAR (FORMADI nvarchar(50) NOT NULL, CLASSNAME nvarchar(50), TABSQL "
    "nvarchar(100))",
    "CREATE TABLE TDMENU ([MENUID] [int] IDENTITY(1,1) NOT NULL, FORMADI nvarchar(50), CAPTION "
    "nvarchar(200), USTMENU int, TUR nvarchar(15), KOMUT nvarchar(200))",
    "CREATE TABLE SANTRAL ([COUNTER] [int] IDENTITY(1,1) NOT NULL, TARIH datetime, SAAT "
    "datetime, ICHAT nvarchar(10), ARANANNO nvarchar(30), SURE int, KONTUR int, FIYAT float, "
    "[NOTE] nvarchar(50), AKTARILDI bit, KCN int)",
    "CREATE TABLE SANTARV ([COUNTER] int, TARIH datetime, SAAT datetime, ICHAT nvarchar(10), "
    "ARANANNO nvarchar(30), SURE int, KONTUR int, FIYAT float, [NOTE] nvarchar(50), AKTARILDI "
    "bit, KCN int)",
    "CREATE TABLE SAYACLAR (TABLENAME char(50) NOT NULL PRIMARY KEY, SIRANO int)",
    "CREATE TABLE LOG (LOGID int IDENTITY(1,1) NOT NULL, TARIH datetime, SAAT nvarchar(11), "
    "[USER] nvarchar(15), ISLEM nvarchar(25), [TABLE] nvarchar(15), KAYITNO nvarchar(25), "
    "DEGISIKLIK nvarchar(100), ICERIK1 ntext)",
    "CREATE TABLE LANGSENT (LANGSENTID int NOT NULL, FORMNAME nvarchar(50), COMPNAME "
    "nvarchar(50), LANGSENT nvarchar(255))",
    "CREATE TABLE LANGSENTD (LANGSENTDID int IDENTITY(1,1) NOT NULL, LANGSENTID int, LANGCODE "
    "nvarchar(3), TRANSLATION nvarchar(500), CTYPE int)",
    "CREATE TABLE OTEL (OTEL nvarchar(50) NOT NULL, ODASAYI int)",
    "CREATE TABLE KNO (SONNO int)",
    "CREATE TABLE DOVIZISL (DOVIZISLID int IDENTITY(1,1) NOT NULL, TARIH datetime, KODU "
    "nvarchar(10), KUR1 float)",
    "CREATE TABLE ADISYON (FISCOUNTER int, DEPKODU nvarchar(10), TOPLAM money)",
    "CREATE TABLE STOK (STOKID int, ADI nvarchar(50))",
    "CREATE TABLE ERISIM (ERISIMID int IDENTITY(1,1) NOT NULL, USERID int, SUBEID int, TARIH "
    "datetime, SAAT datetime, STATU nvarchar(1))",
    "CREATE TABLE TF (ID int NOT NULL, AD nvarchar(20), SOYAD nvarchar(20), F datetime, X float, "
    "N int)",
    "INSERT INTO TF VALUES (1, 'Ali  ', 'Veli', '2026-03-05 14:30:00', 2.675, 7)",
    "INSERT INTO TF VALUES (2, N'Çağrı', N'Işık', '2026-03-05 09:15:00', 12.345, NULL)",
    "INSERT INTO TF VALUES (3, NULL, 'Zeki', NULL, -1.5, 3)",
    "CREATE TABLE CAGRI (DAHILI nvarchar(10), SURE int)",
    "INSERT INTO CAGRI VALUES ('201', 60)",
    "INSERT INTO CAGRI VALUES ('0202', 30)",
    "INSERT INTO CAGRI VALUES ('99', 120)",
    "INSERT INTO CAGRI VALUES ('abc', NULL)",
    "CREATE TABLE HARF (H nvarchar(5))",
    "INSERT INTO HARF VALUES ('D')",
    "INSERT INTO HARF VALUES (N'Ç')",
    "INSERT INTO HARF VALUES ('c')",
    "INSERT INTO HARF VALUES (N'ı')",
    "INSERT INTO HARF VALUES (N'İ')",
    "INSERT INTO HARF VALUES ('Z')",
    "INSERT INTO USERD (KODU, FORM) VALUES ('ADM', 'FREHBER')",
    "INSERT INTO USERD (KODU, FORM) VALUES ('OPR', 'FREHBER')",
    "INSERT INTO USERD (KODU, FORM) VALUES ('YON', N'Kullanıcı İşlemleri')",
    "INSERT INTO SUBELER VALUES (1, 'IST', N'İstanbul')",
    "INSERT INTO SUBELER VALUES (2, 'ANK', 'Ankara')",
    "INSERT INTO SUBELER VALUES (3, 'IZM', N'İzmir')",
    "INSERT INTO FORMLAR (FORMADI) VALUES ('FREHBER')",
    "INSERT INTO FORMLAR (FORMADI, CLASSNAME) VALUES ('FSANTRAL', 'TFSantralList')",
    "INSERT INTO TDMENU (FORMADI, CAPTION, USTMENU) VALUES ('FMAIN', 'Dosya', 0)",
    "INSERT INTO TDMENU (FORMADI, CAPTION, USTMENU) VALUES ('FMAIN', 'Raporlar', 0)",
    "INSERT INTO TDMENU (FORMADI, CAPTION, USTMENU) VALUES ('FMAIN', N'Aç', 1)",
    "INSERT INTO SAYACLAR VALUES ('SANTRAL', 10)",
    "INSERT INTO LANGSENT VALUES (5, 'FMAIN', 'BtnOk', 'Tamam')",
    "INSERT INTO LANGSENT VALUES (120, NULL, 'Lbl', 'Genel')",
    "INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION) VALUES (5, 'EN', 'OK')",
    "INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, CTYPE) VALUES (120, 'EN', '', 0)",
    "INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, CTYPE) VALUES (120, 'DE', "
    "'Allgemein', 1)",
    "INSERT INTO OTEL (OTEL) VALUES ('MERKEZ')",
    "INSERT INTO KNO VALUES (7)",
};

// Each shape becomes two rows in shapes_data, one per engine, and a pg field left empty takes the
// sqlite expectation. A check starting with "!" means the statement runs first and then the rest
// of the check must throw SqlError. For expected, "!" accepts an error of any kind but
// Untranslatable, "!U" requires Untranslatable, and "-" skips the engine. Any other text is
// compared with dbtest::rowsText. The rows run in table order on one database per engine, so later
// shapes see what earlier ones did. For example, "identity numbers new rows" expects 4 because
// "identity added to filled table" numbered the three fixture rows of USERD first.
struct Shape {
  const char *name;
  const char *sql;
  const char *check;  // run after sql when set; "!" first: it must fail
  const char *sqlite; // expected: rows "a|b;c|d", "#n" rows, "~x" a row x among them,
  const char *pg;     // "!" an error, "!U" untranslatable, "-" not run on the engine
};

// {D:yyyy-mm-dd} and {T:hh:mm:ss} are the engine's date and time literals as
// the program writes them; {DB} the database's name in sysdatabases.
const Shape shapeTable[] = {
    {"no TOP", "SELECT  * FROM [SUBELER]", "", "1|IST|İstanbul;2|ANK|Ankara;3|IZM|İzmir", ""},
    {"TOP 1", "SELECT TOP 1  * FROM [SUBELER]", "", "1|IST|İstanbul", ""},
    {"DISTINCT TOP",
     "SELECT DISTINCT TOP 2 ICHAT FROM [SANTRAL] WHERE ( (SURE > 0) ) ORDER BY ICHAT ", "",
     "101;102", ""},
    {"TOP 0", "SELECT TOP 0 * FROM ADISYON", "", "#0", ""},
    {"TOP in a sub-query",
     "SELECT MENUID, CAPTION, (select top 1 sm.ustmenu from tdmenu sm where sm.ustmenu= "
     "TDMENU.MENUID) AS  HASSUBITEM   FROM TDMENU  WHERE USTMENU=0",
     "", "1|Dosya|1;2|Raporlar|NULL", ""},
    {"menu with star and sub-query",
     "SELECT *,   (select top 1 sm.ustmenu from tdmenu sm where sm.ustmenu= TDMENU.MENUID) AS  "
     "HASSUBITEM   FROM TDMENU    WHERE (USTMENU=0 OR USTMENU IS NULL) AND  FORMADI='FMAIN'",
     "", "#2", ""},
    {"TOP over a derived table",
     "SELECT TOP 1 KODU AS XYZALANI, * FROM (SELECT KODU, FORM FROM USERD) AS TBL1 WHERE KODU < "
     "'OPR' ORDER BY KODU DESC",
     "", "ADM|ADM|FREHBER", ""},
    {"text compare ignores case", "SELECT FORMADI FROM FORMLAR WHERE FORMADI = 'frehber'", "",
     "FREHBER", ""},
    {"caption folded in SQL",
     "SELECT KODU FROM USERD WHERE KODU = 'YON' AND "
     "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
     "REPLACE(UPPER(FORM),N'Ç','C'),N'İ','I'),N'Ş','S'),N'Ğ','G'),N'Ü','U'),N'Ö','O'),N'ç','c'),"
     "N'ı','i'),N'ş','s'),N'ğ','g'),N'ü','u'),N'ö','o') = 'KULLANICI ISLEMLERI'",
     "", "YON", ""},
    {"N literal", "SELECT KODU FROM USERD WHERE KODU = N'OPR'", "", "OPR", ""},
    {"string plus and CHARINDEX",
     "SELECT SUBEKODU+' '+SUBEADI FROM SUBELER WHERE CHARINDEX(','+SUBEKODU+',',',IST,ANK,')>0", "",
     "IST İstanbul;ANK Ankara", ""},
    {"branch list", "SELECT SUBEKODU+' '+SUBEADI FROM SUBELER ", "",
     "IST İstanbul;ANK Ankara;IZM İzmir", ""},
    {"CHARINDEX start and absent", "SELECT CHARINDEX('a', 'banana', 3), CHARINDEX('X', 'abc')", "",
     "4|0", ""},
    {"ISNULL with concatenation",
     "SELECT ISNULL(CLASSNAME,'T' + FORMADI)  FROM FORMLAR WHERE FORMADI = 'FREHBER'", "",
     "TFREHBER", ""},
    {"ISNULL in a condition", "SELECT * FROM LANGSENT WHERE ISNULL(FORMNAME,'')=''", "",
     "120|NULL|Lbl|Genel", ""},
    {"translation join",
     "SELECT COMPNAME,LANGSENT AS CAPTION,TRANSLATION,ISNULL(CTYPE,0) AS CTYPE FROM LANGSENTD "
     "INNER JOIN LANGSENT ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE (FORMNAME='FMAIN') "
     "AND LANGCODE='EN'",
     "", "BtnOk|Tamam|OK|0", ""},
    {"TOP with a join",
     "SELECT TOP 1 LANGSENT.LANGSENTID FROM LANGSENT INNER JOIN LANGSENTD ON LANGSENT.LANGSENTID "
     "= LANGSENTD.LANGSENTID WHERE LANGSENT.FORMNAME='FMAIN' AND LANGSENTD.LANGCODE = 'EN'",
     "", "5", ""},
    {"delete with ISNULL",
     "DELETE FROM LANGSENTD WHERE ISNULL(TRANSLATION,'')='' AND  LANGCODE='EN'",
     "SELECT COUNT(*) FROM LANGSENTD", "2", ""},
    {"Jet functions",
     "SELECT UCASE(FORMADI), LEN(CLASSNAME), IIF(CLASSNAME IS NULL, 'Y', 'N'), "
     "LCASE('ABC') FROM FORMLAR WHERE FORMADI = 'FSANTRAL'",
     "", "FSANTRAL|13|N|abc", ""},
    {"comments and literals stay",
     "SELECT 'a [b] TOP 1 + ISNULL(x) -- no' FROM FORMLAR WHERE FORMADI = 'FREHBER' -- [USER] TOP "
     "3",
     "", "a [b] TOP 1 + ISNULL(x) -- no", ""},
    {"date literal", "SELECT ICHAT FROM SANTRAL WHERE TARIH = {D:2026-03-05}", "", "102", ""},
    {"date range",
     "SELECT COUNT(*) FROM SANTRAL WHERE TARIH BETWEEN {D:2026-03-04} AND {D:2026-03-05}", "", "2",
     ""},
    {"time literal", "SELECT ICHAT FROM SANTRAL WHERE SAAT >= {T:10:00:00} ORDER BY SAAT", "",
     "102;101", ""},
    {"access row added",
     "INSERT INTO ERISIM (USERID,TARIH,SAAT,SUBEID,STATU) VALUES (01,{D:2026-03-05},{T:09:00:00},"
     "01,'G') ",
     "SELECT USERID, TARIH, SAAT, STATU FROM ERISIM", "1|2026-03-05 00:00:00|1899-12-30 09:00:00|G",
     ""},
    {"access row updated",
     "UPDATE ERISIM SET TARIH={D:2026-03-06},SAAT={T:14:30:00},SUBEID=01,STATU='C' WHERE USERID=01",
     "SELECT USERID, TARIH, SAAT, STATU FROM ERISIM", "1|2026-03-06 00:00:00|1899-12-30 14:30:00|C",
     ""},
    {"CONVERT style 8",
     "SELECT ICHAT FROM SANTRAL WHERE ( SUBSTRING(CONVERT(NVARCHAR(10),SAAT,8),1,5)= '10:30')", "",
     "102", ""},
    {"CONVERT style 126 as a date",
     "SELECT ICHAT FROM SANTRAL WHERE CAST(CONVERT(NVARCHAR(10),[TARIH],126) AS DATETIME) = "
     "{D:2026-03-06}",
     "", "101", ""},
    {"Jet date part", "SELECT ICHAT FROM SANTRAL WHERE CDate(Int([TARIH])) = {D:2026-03-06}", "",
     "101", ""},
    {"DATEVALUE and TIMEVALUE", "SELECT DATEVALUE('5.3.2026'), TIMEVALUE('9:05')", "",
     "2026-03-05 00:00:00|1899-12-30 09:05:00", ""},
    {"GETDATE", "SELECT COUNT(*) FROM SANTRAL WHERE TARIH < GETDATE()", "", "3", ""},
    {"DATEDIFF in days", "SELECT DATEDIFF(d, {D:2026-03-04}, TARIH) FROM SANTRAL ORDER BY TARIH",
     "", "0;1;2", ""},
    {"database list",
     "SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
     "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')",
     "", "~{DB}", ""},
    {"database exists", "SELECT * FROM master.dbo.sysdatabases WHERE name='{DB}'", "", "#1", ""},
    {"create table once",
     "if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[TDCONNSTR]') and "
     "OBJECTPROPERTY(id, N'IsUserTable') = 1) CREATE TABLE [dbo].TDCONNSTR ( TDCONNSTRID int "
     "IDENTITY(1,1) NOT NULL, DEFAULTSTR nvarchar(250), CONNSTR nvarchar(250), ADI nvarchar(50), "
     "DBNAME nvarchar(50)) ON [PRIMARY]",
     "SELECT COUNT(*) FROM sysobjects WHERE name = 'TDCONNSTR'", "1", ""},
    {"create table once again",
     "if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[TDCONNSTR]') and "
     "OBJECTPROPERTY(id, N'IsUserTable') = 1) CREATE TABLE [dbo].TDCONNSTR ( TDCONNSTRID int "
     "IDENTITY(1,1) NOT NULL, DEFAULTSTR nvarchar(250)) ON [PRIMARY]",
     "SELECT COUNT(*) FROM syscolumns WHERE id = object_id('TDCONNSTR')", "5", ""},
    {"primary key and unique index",
     "ALTER TABLE [dbo].[OTEL] WITH NOCHECK ADD CONSTRAINT [PK_OTEL] PRIMARY KEY  CLUSTERED \t( "
     "[OTEL] )  ON [PRIMARY] ,\tCONSTRAINT [IX_OTEL] UNIQUE  NONCLUSTERED \t(\t\t[OTEL] \t)  ON "
     "[PRIMARY] ",
     "!INSERT INTO OTEL (OTEL, ODASAYI) VALUES ('merkez', 1)", "", ""},
    {"add column once",
     "IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = "
     "SYSCOLUMNS.id  WHERE SYSCOLUMNS.NAME = 'OTELADI' AND SYSOBJECTS.name = 'OTEL')  ALTER "
     "TABLE [OTEL] ADD OTELADI NVARCHAR(20)",
     "SELECT COUNT(*) FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = SYSCOLUMNS.id "
     "WHERE SYSCOLUMNS.NAME = 'oteladi' AND SYSOBJECTS.name = 'OTEL'",
     "1", ""},
    {"add column once again",
     "IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = "
     "SYSCOLUMNS.id  WHERE SYSCOLUMNS.NAME = 'OTELADI' AND SYSOBJECTS.name = 'OTEL')  ALTER "
     "TABLE [OTEL] ADD OTELADI NVARCHAR(20)",
     "SELECT OTEL, OTELADI FROM OTEL", "MERKEZ|NULL", ""},
    {"identity added to filled table",
     "ALTER TABLE dbo.[USERD] ADD USERDID int NOT NULL IDENTITY (1, 1)",
     "SELECT KODU, USERDID FROM USERD ORDER BY USERDID", "ADM|1;OPR|2;YON|3", ""},
    {"identity numbers new rows", "INSERT INTO USERD (KODU, FORM) VALUES ('MUH', 'FSANTRAL')",
     "SELECT MAX(USERDID) FROM USERD", "4", ""},
    {"Jet counter added", "ALTER TABLE [SUBELER] ADD COLUMN NO COUNTER ",
     "SELECT SUBEKODU, NO FROM SUBELER ORDER BY NO", "IST|1;ANK|2;IZM|3", ""},
    {"Jet small integer added", "ALTER TABLE [FORMLAR] ADD COLUMN DOVRA SMALLINT ",
     "SELECT COUNT(DOVRA) FROM FORMLAR", "0", ""},
    {"update after upgrade", "UPDATE [FORMLAR] SET DOVRA=1 WHERE DOVRA IS NULL ",
     "SELECT SUM(DOVRA) FROM FORMLAR", "2", ""},
    {"tinyint added", "ALTER TABLE dbo.[FORMLAR] ADD DOVRA2 tinyint ",
     "SELECT COUNT(DOVRA2) FROM [FORMLAR]", "0", ""},
    {"minibar table",
     "CREATE TABLE [dbo].[MINIBAR]([COUNTER] [int] IDENTITY(1,1) NOT NULL,[KODU] [nvarchar](25) "
     "NOT NULL,[URUNKODU] [nvarchar](50) NULL, [URUNADI] [nvarchar](100) NULL,\t[DOVIZKODU] "
     "[nvarchar](10) NULL,[FIYAT] [float] NULL,[STOKID] [int] NULL) ON [PRIMARY]",
     "INSERT INTO MINIBAR (KODU, URUNADI, FIYAT) VALUES ('5', 'Su', 2.5)", "#0", ""},
    {"minibar counter", "SELECT COUNTER, KODU, FIYAT FROM MINIBAR", "", "1|5|2.5", ""},
    {"minibar product",
     "SELECT ISNULL(STOK.ADI,MINIBAR.URUNADI) AS ADI,MINIBAR.FIYAT FROM MINIBAR LEFT JOIN STOK ON "
     "STOK.STOKID=MINIBAR.STOKID WHERE MINIBAR.KODU='5'",
     "", "Su|2.5", ""},
    {"alter column size", "ALTER TABLE FORMLAR ALTER COLUMN TABSQL NVARCHAR(250)",
     "SELECT COUNT(*) FROM FORMLAR", "2", ""},
    {"column added to calls", "ALTER TABLE SANTRAL ADD  ARAMAKODU NVARCHAR(50)",
     "SELECT COUNT(ARAMAKODU) FROM SANTRAL", "0", ""},
    {"audit view",
     " CREATE VIEW LOGLISTESI AS \r\n SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] "
     "AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG] ",
     "SELECT COUNT(*) FROM sysobjects WHERE name = 'LOGLISTESI'", "1", ""},
    {"audit row",
     "INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
     "({D:2026-03-05},'14:30:00','ADM (PC1)','EKLE','USER','ADM','BP : ','KODU        : ADM\r')",
     "SELECT KULLANICI, ISLEM, TABLOADI, TARIH FROM LOGLISTESI",
     "ADM (PC1)|EKLE|USER|2026-03-05 00:00:00", ""},
    {"access row",
     "INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES  "
     "({D:2026-03-05},'14:31:00','SANTRAL','ADM','GIRIS','0','x')",
     "SELECT COUNT(*) FROM [LOG]", "2", ""},
    {"drop view", " DROP VIEW LOGLISTESI",
     "SELECT COUNT(*) FROM sysobjects WHERE name = 'LOGLISTESI'", "0", ""},
    {"counter step",
     "UPDATE SAYACLAR SET SIRANO = ISNULL(SIRANO,0) + 1 WHERE [TABLENAME] = 'SANTRAL'",
     "SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = 'santral'", "11", ""},
    {"counter row", "INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES('ADISYON',2)",
     "SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYON'", "2", ""},
    {"sentence counter reset", "DELETE FROM SAYACLAR WHERE TABLENAME = 'LANGSENT' ",
     "INSERT INTO SAYACLAR VALUES('LANGSENT',1) ", "#0", ""},
    {"sentence counter",
     "UPDATE SAYACLAR SET SIRANO = (SELECT MAX(LANGSENTID)+10 FROM LANGSENT) WHERE TABLENAME = "
     "'LANGSENT' ",
     "SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'LANGSENT'", "130", ""},
    {"stay counter", "UPDATE KNO SET SONNO=SONNO+1", "SELECT SONNO FROM KNO", "8", ""},
    {"empty structure", "SELECT  * FROM [DOVIZISL] WHERE -1=1 ", "", "#0", ""},
    {"count wrapper", "SELECT COUNT(*) FROM (SELECT * FROM SANTRAL WHERE SURE > 30 ) AS TBL1 ", "",
     "2", ""},
    {"summary",
     "SELECT ICHAT,SUM(FIYAT) AS FIYAT FROM (SELECT ICHAT, FIYAT FROM SANTRAL ) AS TBL1 "
     "GROUP BY ICHAT ORDER BY ICHAT",
     "", "101|14;102|3.25", ""},
    {"archive",
     "INSERT INTO SANTARV (TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,[NOTE],AKTARILDI,KCN ) "
     "SELECT TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,[NOTE],AKTARILDI,KCN  FROM SANTRAL WHERE "
     "TARIH <= {D:2026-03-05}",
     "SELECT ICHAT, AKTARILDI FROM SANTARV ORDER BY TARIH", "101|0;102|1", ""},
    {"archive delete", "DELETE FROM SANTRAL WHERE TARIH <= {D:2026-03-05}",
     "SELECT COUNT(*) FROM SANTRAL", "1", ""},
    {"branch filter",
     "SELECT SUBEKODU FROM SUBELER WHERE  (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU "
     "IN ('IST','ANK') )) ORDER BY SUBEKODU",
     "", "ANK;IST", ""},
    {"server process id", "SELECT HOST_ID()", "", "-", "#1"},
    {"REVERSE", "SELECT REVERSE('rapor.fr3') AS DOSYAAD", "", "!", "3rf.ropar"},
    {"TOP PERCENT", "SELECT TOP 10 PERCENT * FROM [USER]", "", "!U", "!U"},
    {"create database", "CREATE DATABASE [SANTRALX] COLLATE Turkish_CI_AS", "", "!U", "-"},
    {"database options", "ALTER  DATABASE [SEFROSETUP] SET RECOVERY SIMPLE", "", "#0", "#0"},
};

// Rewrites the {D:…}, {T:…} and {DB} placeholders into each engine's own form. For example,
// {D:2026-03-05} becomes '03.05.2026' on PostgreSQL, ordered month, day, year. On the other engine
// it becomes DATEVALUE('05.03.2026'), ordered day, month, year. {T:10:00:00} becomes '10:00:00' on
// PostgreSQL or TIMEVALUE('10:00:00') on the other engine. The sql is taken by value, so the
// caller's text is left as it was.
QString literals(QString sql, Engine engine, const QString &dbName) {
  // Matches only a four-digit year with two-digit month and day. A placeholder written any other
  // way stays in the text and reaches the translator as it is.
  static const QRegularExpression date(QStringLiteral(R"(\{D:(\d{4})-(\d\d)-(\d\d)\})"));
  // Accepts any run of digits and colons, so {T:9:05} and {T:14:30} are both rewritten without
  // checking the time's shape.
  static const QRegularExpression time(QStringLiteral(R"(\{T:([0-9:]+)\})"));
  // Any engine other than PostgreSQL takes the DATEVALUE/TIMEVALUE form.
  const bool pg = engine == Engine::PostgreSQL;
  // The back-references reorder the captured year (\1), month (\2) and day (\3) for each engine.
  sql.replace(date, pg ? "'\\2.\\3.\\1'" : "DATEVALUE('\\3.\\2.\\1')");
  sql.replace(time, pg ? "'\\1'" : "TIMEVALUE('\\1')");
  // Runs after the date and time rewrites. An empty dbName, as dialectForms passes, simply deletes
  // any {DB}.
  return sql.replace("{DB}", dbName);
}

} // namespace

// The slots run in declaration order against the same two databases, which are filled once in
// initTestCase. Later slots therefore see what shapes changed. dialectForms' "UPDATE FROM INNER
// JOIN" expects only LANGSENTID 5 and 120 rows because "delete with ISNULL" already removed the
// empty English translation.
class TestTranslator : public QObject {
  Q_OBJECT

  dbtest::BothEngines engines_;

  // Runs the fixture in array order, so every CREATE comes before the INSERTs into its table. It
  // then adds three SANTRAL rows with bound values, which the IDENTITY column COUNTER numbers.
  // These rows back many expectations. "summary" sums FIYAT per ICHAT as 1.5 + 12.5 = 14 for 101
  // and 3.25 for 102. "count wrapper" counts SURE > 30 as 2, from the values 60 and 120.
  void fill(db::Connection &c) {
    // The fixture holds Turkish letters in N'…' literals, so it is decoded as UTF-8 before it
    // runs.
    for (const char *sql : fixture)
      c.exec(QString::fromUtf8(sql));
    // All ten columns are bound by position. COUNTER is left out, so the engine assigns it.
    const QString insert =
        "INSERT INTO SANTRAL (TARIH, SAAT, ICHAT, ARANANNO, SURE, KONTUR, FIYAT, "
        "[NOTE], AKTARILDI, KCN) VALUES (?,?,?,?,?,?,?,?,?,?)";
    // This first call is row 101 of 2026-03-04 with AKTARILDI false. "archive" copies it together
    // with row 102, because both dates are at or before 2026-03-05. The copies read back as
    // "101|0;102|1".
    c.exec(insert, {QDate(2026, 3, 4), QTime(9, 15), "101", "02121234567", 60, 2, 1.5, QVariant(),
                    false, 0});
    // This second call is the only row with a NOTE and the only one with AKTARILDI true. Its SAAT
    // of 10:30 is what "CONVERT style 8" finds as '10:30'.
    c.exec(insert,
           {QDate(2026, 3, 5), QTime(10, 30), "102", "05321112233", 120, 4, 3.25, "x", true, 0});
    // This third call is the only row dated after 2026-03-05, so it is the one row left once
    // "archive delete" runs. Its 14:45:10 time sorts after 102's 10:30 in "time of day" style
    // filters.
    c.exec(insert, {QDate(2026, 3, 6), QTime(14, 45, 10), "101", "00441234", 30, 10, 12.5,
                    QVariant(), false, 0});
  }

private slots:
  // Asserts that engines_'s directory is valid before anything is opened under it. It then hands
  // fill to engines_.open for each connection.
  void initTestCase() {
    QVERIFY(engines_.dir.isValid());
    engines_.open([this](db::Connection &c) { fill(c); });
  }

  // Closes both engines once every slot has run.
  void cleanupTestCase() { engines_.close(); }

  // The engine column is 0 for SQLite and 1 for PostgreSQL. All SQLite rows are added before the
  // PostgreSQL rows, and shapes run in table order within each engine.
  void shapes_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    for (int e = 0; e < 2; ++e)
      for (const Shape &s : shapeTable) {
        // Picks the expectation for this engine. A pg field of "" means the same result as on
        // SQLite.
        QString expected = QString::fromUtf8(e == 0 ? s.sqlite : s.pg);
        if (e == 1 && expected.isEmpty())
          expected = QString::fromUtf8(s.sqlite);
        // Names rows like "sqlite: TOP 1" so a failure shows both the engine and the shape.
        QTest::addRow("%s: %s", e == 0 ? "sqlite" : "pg", s.name)
            << e << QString::fromUtf8(s.sql) << QString::fromUtf8(s.check) << expected;
      }
  }

  // Each row goes through these steps in order: fill in the placeholders, handle expected errors,
  // run the statement and any check, then compare the rows of whichever query ran last.
  void shapes() {
    QFETCH(int, engine);
    QFETCH(QString, sql);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    // PostgreSQL rows pass through SANTRAL_REQUIRE_PG before engine 1 is touched.
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    // "-" marks a shape that belongs to only one engine, such as HOST_ID on SQLite.
    if (expected == "-")
      QSKIP("not a shape of this engine");
    db::Connection &c = engines_.engine(engine);
    // On SQLite the database is named "main". On PostgreSQL it is the pg database's name in upper
    // case. This is the name that "database list" and "database exists" look for through {DB}.
    const QString dbName = engine == 0 ? QStringLiteral("main") : engines_.pgDb->name().toUpper();
    // The translated placeholders go into both the statement and its check.
    sql = literals(sql, c.engine(), dbName);
    check = literals(check, c.engine(), dbName);
    // Only {DB} can appear in an expectation, so a plain replace is enough and no date rewriting
    // is needed.
    expected.replace("{DB}", dbName);

    // Both "!" and "!U" land here. The comparison requires an Untranslatable error exactly when
    // "!U" was given. For example, REVERSE on SQLite must fail with some other kind of error,
    // while TOP PERCENT must be refused as Untranslatable on both engines.
    if (expected.startsWith('!')) {
      try {
        c.exec(sql);
        // Reached only when exec returned. The translated text is shown so the statement that
        // should have failed is visible.
        QFAIL(qPrintable("no error from: " + c.translate(sql)));
      } catch (const SqlError &e) {
        QCOMPARE(e.kind() == ErrorKind::Untranslatable, expected == "!U");
      }
      // An expected error ends the row here, and no rows are compared.
      return;
    }
    // Holds whichever query ran last, either the statement or its check, for the comparison below.
    QSqlQuery q;
    try {
      q = c.exec(sql);
      // Used by "primary key and unique index". After the key is added, inserting 'merkez' is
      // expected to throw against the fixture's 'MERKEZ'. Text comparison here ignores case, as
      // the shape "text compare ignores case" also expects.
      if (check.startsWith('!')) {
        // mid(1) drops the "!" marker. The return skips the row comparison, because a failing
        // check yields no rows.
        QVERIFY_THROWS_EXCEPTION(SqlError, c.exec(check.mid(1)));
        return;
      }
      // The check replaces q, so an expectation on a DDL or DML shape describes the check's rows
      // and not the statement's.
      if (!check.isEmpty())
        q = c.exec(check);
    } catch (const SqlError &e) {
      // Any unexpected SqlError fails with the engine's message, the statement as given, and its
      // translation, so a translator mistake can be told apart from an engine one.
      QFAIL(qPrintable(e.message() + "\n  " + e.sql() + "\n  as: " + c.translate(e.sql())));
    }
    // "#n" compares only the number of rows. "~x" needs x to be one of the ';'-separated rows in
    // any position, which suits lists whose other entries vary. Anything else must match the whole
    // row text exactly.
    if (expected.startsWith('#'))
      QCOMPARE(dbtest::rowCount(q), expected.mid(1).toInt());
    else if (expected.startsWith('~'))
      QVERIFY(dbtest::rowsText(q).split(';').contains(expected.mid(1)));
    else
      QCOMPARE(dbtest::rowsText(q), expected);
  }

  // Text-only properties that no fixture row shows.
  void texts_data() {
    // The engine column uses the same 0/1 numbering as shapes. These rows never reach a database.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // On PostgreSQL a bracketed name becomes a double-quoted lower-case name. The unbracketed ADI
    // is left exactly as written.
    QTest::newRow("PG folds bracketed names") << 1 << "SELECT [KODU], ADI FROM [USER]"
                                              << "SELECT \"kodu\", ADI FROM \"user\"";
    // Aliases written in double quotes, brackets or single quotes all end up as double-quoted
    // lower-case names. The 'AS' inside the WHERE literal stays a string.
    QTest::newRow("PG quoted aliases stay names")
        << 1 << "SELECT KODU AS \"T$\", ADI AS [A$], 'x' AS 'B$' FROM X WHERE ADI = 'AS'"
        << "SELECT KODU AS \"t$\", ADI AS \"a$\", 'x' AS \"b$\" FROM X WHERE ADI = 'AS'";
    // A single-quoted alias turns into a double-quoted name on SQLite too, but keeps its case and
    // its space.
    QTest::newRow("SQLite literal alias a name") << 0 << "SELECT SUM(FIYAT) AS 'Tutar $' FROM X"
                                                 << "SELECT SUM(FIYAT) AS \"Tutar $\" FROM X";
    // SQLite quotes bracketed names without changing their case, unlike PostgreSQL.
    QTest::newRow("SQLite keeps bracketed names") << 0 << "SELECT [KODU] FROM [USER]"
                                                  << "SELECT \"KODU\" FROM \"USER\"";
    // DO is quoted only on PostgreSQL, and it is lower-cased there like any other quoted name.
    QTest::newRow("PG-only reserved word quoted") << 1 << "SELECT DO FROM T"
                                                  << "SELECT \"do\" FROM T";
    // LIMIT goes before the trailing line comment. Placed after it, the comment would swallow it.
    QTest::newRow("LIMIT before a trailing comment") << 0 << "SELECT TOP 2 A FROM T -- note"
                                                     << "SELECT A FROM T LIMIT 2 -- note";
    // texts() joins the statements with ";\n", so this shows that the input became two separate
    // statements.
    QTest::newRow("statements split at semicolons") << 0 << "DELETE FROM A; DELETE FROM B"
                                                    << "DELETE FROM A;\nDELETE FROM B";
    // The master. and dbo. qualifiers are stripped, and the bracketed X becomes a quoted name.
    QTest::newRow("owner and database dropped")
        << 0 << "SELECT * FROM master.dbo.sysdatabases, dbo.[X]"
        << "SELECT * FROM sysdatabases, \"X\"";
    // SQL Server's named DEFAULT constraint becomes ALTER COLUMN … SET DEFAULT, keeping the
    // default's own parentheses.
    QTest::newRow("default constraint on PG")
        << 1 << "ALTER TABLE [dbo].[T] ADD  CONSTRAINT [DF_T_A]  DEFAULT ((0)) FOR [A]"
        << "ALTER TABLE \"t\" ALTER COLUMN \"a\" SET DEFAULT ((0))";
    // An empty expectation means the statement translates to no statements at all, so the join
    // yields "".
    QTest::newRow("constraint checks switched")
        << 1 << "ALTER TABLE [dbo].[T] CHECK CONSTRAINT [FK_T]"
        << "";
    // Likewise, IDENTITY_INSERT produces no statement on SQLite.
    QTest::newRow("identity insert") << 0 << "SET IDENTITY_INSERT [T] ON"
                                     << "";
    // comparisons the Turkish rules answer as NOCASE does run as NOCASE, so
    // that the columns' indexes serve them
    QTest::newRow("SQLite NOCASE where the answer is the same")
        << 0 << "SELECT A FROM T WHERE A = 'abc' AND B = N'kayıt' AND C <> 'XYZ' AND D = 'Ali'"
        << "SELECT A FROM T WHERE A  COLLATE NOCASE = 'abc' AND (B COLLATE NOCASE IN (SELECT "
           "value FROM json_each(santral_nocase_forms('kayıt'))) AND B COLLATE TURKISH = 'kayıt') "
           "AND C  COLLATE NOCASE <> 'XYZ' AND (D COLLATE NOCASE IN (SELECT value FROM "
           "json_each(santral_nocase_forms('Ali'))) AND D COLLATE TURKISH = 'Ali')";
    // a column equal to other text is looked up by the text's NOCASE forms;
    // not where the column is part of an expression or the forms are too many
    QTest::newRow("SQLite look-ups by NOCASE forms")
        << 0
        << "SELECT A FROM T x WHERE x.B = 'Çağ' OR NOT C = 'ış' AND (D = 'ş') AND A + B = 'ş' "
           "AND UPPER(E) = 'ş' AND F = 'şşşşşşşşşş'"
        << "SELECT A FROM T x WHERE (x.B COLLATE NOCASE IN (SELECT value FROM "
           "json_each(santral_nocase_forms('Çağ'))) AND x.B COLLATE TURKISH = 'Çağ') OR NOT (C "
           "COLLATE NOCASE IN (SELECT value FROM json_each(santral_nocase_forms('ış'))) AND C "
           "COLLATE TURKISH = 'ış') AND ((D COLLATE NOCASE IN (SELECT value FROM "
           "json_each(santral_nocase_forms('ş'))) AND D COLLATE TURKISH = 'ş')) AND santral_add(A, "
           "B)  "
           "COLLATE TURKISH = 'ş' AND UPPER(E)  COLLATE TURKISH = 'ş' AND F  COLLATE TURKISH = "
           "'şşşşşşşşşş'";
    // A column compared with a number or a date-time literal gets NOCASE, while a text compared
    // with < gets TURKISH. The date-time literal is also widened with seconds: '2026-03-05 14:00'
    // becomes '2026-03-05 14:00:00'.
    QTest::newRow("SQLite NOCASE for numbers and dates")
        << 0 << "SELECT A FROM T WHERE N = 5 AND F >= '2026-03-05 14:00' AND G < 'b'"
        << "SELECT A FROM T WHERE N  COLLATE NOCASE = 5 AND F  COLLATE NOCASE >= '2026-03-05 "
           "14:00:00' AND G  COLLATE TURKISH < 'b'";
    // BETWEEN and IN get NOCASE, but NOT IN and an equality against an expression get TURKISH. The
    // text + becomes ||.
    QTest::newRow("SQLite NOCASE for BETWEEN and IN")
        << 0
        << "SELECT A FROM T WHERE F BETWEEN '1' AND '2' AND H IN ('x', 'y') AND H NOT IN ('x', "
           "'k') AND A = 'x' + B"
        << "SELECT A FROM T WHERE F  COLLATE NOCASE BETWEEN '1' AND '2' AND H  COLLATE NOCASE IN "
           "('x', 'y') AND H  COLLATE TURKISH NOT IN ('x', 'k') AND A  COLLATE TURKISH = 'x' || B";
    // Text types get COLLATE NOCASE. Text(20) becomes VARCHAR(20), memo becomes TEXT and image
    // becomes BLOB, while money passes through unchanged.
    QTest::newRow("text types on SQLite")
        << 0 << "CREATE TABLE T (A nvarchar(5), B Text (20), C memo, D image, E money)"
        << "CREATE TABLE T (A NVARCHAR(5) COLLATE NOCASE, B VARCHAR(20) COLLATE NOCASE, C TEXT "
           "COLLATE NOCASE, D BLOB, E MONEY)";
  }

  // Runs only the translator, with no connection, and compares the output statements joined by
  // ";\n".
  void texts() {
    QFETCH(int, engine);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // Engine 0 picks SQLite and any other value picks PostgreSQL.
    const db::Translator t(engine == 0 ? Engine::SQLite : Engine::PostgreSQL);
    QCOMPARE(t.translate(sql).statements.join(";\n"), expected);
  }

  // A statement binding a value twice (a keyed look-up) or moving one (TOP ?)
  // reaches the engine with "?" alone and the caller's parameter for each.
  void parametersInTheirPlaces() {
    // keyedParameters is a bit mask over the caller's zero-based placeholders. 0b100 marks
    // parameter 2, the "?" compared with B, for the keyed look-up.
    db::TranslatorOptions keyed{Engine::SQLite, true};
    keyed.keyedParameters = 0b100;
    // Three parameters are in play: TOP ? is parameter 0, N = ? is 1 and B = ? is 2. The "?9" and
    // the lone quote inside the trailing comment must not count as a parameter or start a string.
    const auto both =
        db::Translator(keyed).translate("SELECT TOP ? A FROM T WHERE N = ? AND B = ? -- ?9 'x");
    // The keyed B appears twice in the output, once inside santral_nocase_forms and once in the
    // TURKISH equality. The TOP count moves to LIMIT ? at the end, still before the comment.
    QCOMPARE(both.statements.value(0),
             QString("SELECT A FROM T WHERE N  COLLATE TURKISH = ? AND (B COLLATE NOCASE IN "
                     "(SELECT value FROM json_each(santral_nocase_forms(?))) AND B COLLATE "
                     "TURKISH = ?) LIMIT ? -- ?9 'x"));
    // Each entry names the caller's parameter for one output "?" in order: N takes 1, both places
    // for B take 2, and LIMIT takes 0.
    QCOMPARE(both.parameters, QList<int>({1, 2, 2, 0}));
    // PostgreSQL has no keyed look-up and adds no collation, so only TOP's move reorders the
    // parameters.
    const auto pg =
        db::Translator(Engine::PostgreSQL).translate("SELECT TOP ? A FROM T WHERE N = ?");
    // The statement keeps N = ? with no collation and ends in LIMIT ?.
    QCOMPARE(pg.statements.value(0), QString("SELECT A FROM T WHERE N = ? LIMIT ?"));
    // The output N = ? takes the caller's parameter 1 and the moved LIMIT takes parameter 0.
    QCOMPARE(pg.parameters, QList<int>({1, 0}));
    // When nothing is repeated or moved, parameters stays empty, meaning the caller's values are
    // bound in their own order.
    QVERIFY(db::Translator(Engine::SQLite)
                .translate("SELECT A FROM T WHERE N = ?")
                .parameters.isEmpty());
  }

  // The forms users write in report definitions and the classic forms'
  // filters: the same rows on both engines, or the translator's refusal
  // naming the construct ("!U:construct").
  void dialectForms_data() {
    // The rows run against the same databases after shapes, so they see the state shapes left
    // behind.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // Only the name, sql, check and expected fields exist here. There is no per-engine field, so
    // each form must give the same rows on both engines.
    struct Form {
      const char *name, *sql, *check, *expected;
    };
    // A few traces show how the expectations follow from the TF rows. ROUND(X * 1000, 5 - N) gives
    // 2675 to -2 places = 2700 for ID 1, NULL for ID 2 where N is NULL, and -1500 to 2 places =
    // -1500 for ID 3. DATEPART counts weeks from Sunday and numbers Sunday 1. So 2022-01-01, a
    // Saturday, is week 1 with weekday 7, and the Sunday after starts week 2. On the text column,
    // '0202' counts as 202 when compared with a number.
    static const Form forms[] = {
        {"UPDATE FROM INNER JOIN",
         "UPDATE LANGSENTD SET TRANSLATION = 'Tamam!' FROM LANGSENT INNER JOIN LANGSENTD ON "
         "LANGSENT.LANGSENTID = LANGSENTD.LANGSENTID WHERE CTYPE IS NULL AND LANGCODE='EN' AND "
         "LANGSENT='Tamam'",
         "SELECT LANGSENTID, TRANSLATION FROM LANGSENTD ORDER BY LANGSENTID",
         "5|Tamam!;120|Allgemein"},
        {"UPDATE FROM LEFT JOIN",
         "UPDATE LANGSENTD SET TRANSLATION = 'x' FROM LANGSENT LEFT JOIN LANGSENTD ON "
         "LANGSENT.LANGSENTID = LANGSENTD.LANGSENTID",
         "", "!U:UPDATE ... FROM ... LEFT JOIN"},
        {"aliases quoted three ways",
         "SELECT T.ID AS \"T$\", T.ID AS [U$], T.ID AS 'V$' FROM (SELECT ID FROM TF WHERE ID = 1) "
         "AS T",
         "", "1|1|1"},
        {"DATEADD month to a month end", "SELECT DATEADD(month, 1, {D:2026-01-31})", "",
         "2026-02-28 00:00:00"},
        {"DATEADD whole hours back", "SELECT DATEADD(hh, -2.7, {D:2026-03-01})", "",
         "2026-02-28 22:00:00"},
        {"DATEADD of a column", "SELECT DATEADD(d, 10, F) FROM TF WHERE ID = 1", "",
         "2026-03-15 14:30:00"},
        {"DATEADD unknown unit", "SELECT DATEADD(fortnight, 1, F) FROM TF", "",
         "!U:DATEADD unit fortnight"},
        {"YEAR MONTH DAY", "SELECT YEAR(F), MONTH(F), DAY(F) FROM TF WHERE ID = 2", "", "2026|3|5"},
        {"DATEPART",
         "SELECT DATEPART(qq, F), DATEPART(dy, F), DATEPART(mi, F), DATEPART(ss, F) "
         "FROM TF WHERE ID = 1",
         "", "1|64|30|0"},
        {"DATEPART week and weekday of a column",
         "SELECT DATEPART(week, F), DATEPART(dw, F), DATEPART(ww, F), DATEPART(weekday, F) "
         "FROM TF ORDER BY ID",
         "", "10|5|10|5;10|5|10|5;NULL|NULL|NULL|NULL"},
        {"DATEPART 1 January on a Saturday",
         "SELECT DATEPART(wk, {D:2022-01-01}), DATEPART(dw, {D:2022-01-01}), "
         "DATEPART(wk, {D:2022-01-02}), DATEPART(weekday, {D:2022-01-02}), "
         "DATEPART(wk, {D:2022-12-31}), DATEPART(dw, {D:2022-12-31})",
         "", "1|7|2|1|53|7"},
        {"DATEPART 1 January on a Sunday",
         "SELECT DATEPART(week, {D:2023-01-01}), DATEPART(dw, {D:2023-01-01}), "
         "DATEPART(week, {D:2023-01-07}), DATEPART(week, {D:2023-01-08}), "
         "DATEPART(wk, {D:2023-12-31}), DATEPART(w, {D:2023-12-31})",
         "", "1|1|1|2|53|1"},
        {"DATEPART 31 December of a 54-week year",
         "SELECT DATEPART(wk, {D:2000-12-30}), DATEPART(wk, {D:2000-12-31}), "
         "DATEPART(wk, {D:2024-12-31}), DATEPART(dw, {D:2024-12-31})",
         "", "53|54|53|3"},
        {"DATEADD takes no weekday", "SELECT DATEADD(dw, 1, F) FROM TF", "", "!U:DATEADD unit dw"},
        {"ROUND float", "SELECT ROUND(X, 1) FROM TF WHERE ID = 1", "", "2.7"},
        {"ROUND half away from zero", "SELECT ROUND(X, 0) FROM TF WHERE ID = 3", "", "-2"},
        {"ROUND to tens and hundreds",
         "SELECT ROUND(X, -1), ROUND(1234.5, -2), ROUND(748.58, -4), ROUND(149, -2) FROM TF "
         "WHERE ID = 2",
         "", "10|1200|0|100"},
        {"ROUND negative places, halves away from zero",
         "SELECT ROUND(125, -1), ROUND(-125, -1), ROUND(150, - 2), ROUND(-150, (-2)), "
         "ROUND(X, -1) FROM TF WHERE ID = 3",
         "", "130|-130|200|-200|0"},
        {"ROUND to places of a column", "SELECT ROUND(X * 1000, 5 - N) FROM TF ORDER BY ID", "",
         "2700;NULL;-1500"},
        {"GETDATE minus days", "SELECT DATEDIFF(d, GETDATE() - 3, GETDATE())", "", "3"},
        {"GETDATE minus days in a filter", "SELECT COUNT(*) FROM TF WHERE F >= GETDATE() - 100000",
         "", "2"},
        {"LEN with trailing blanks", "SELECT LEN(AD) FROM TF WHERE ID = 1", "", "3"},
        {"string plus string", "SELECT AD + SOYAD, SOYAD + ' ' + AD FROM TF WHERE ID = 2", "",
         "ÇağrıIşık|Işık Çağrı"},
        {"string plus NULL", "SELECT SOYAD + AD FROM TF WHERE ID = 3", "", "NULL"},
        {"numbers still add", "SELECT N + ID, ID + N * 2 FROM TF WHERE ID = 1", "", "8|15"},
        {"SELECT INTO", "SELECT ID, SOYAD INTO TF2 FROM TF WHERE ID < 3",
         "SELECT ID, SOYAD FROM TF2 ORDER BY ID", "1|Veli;2|Işık"},
        {"server date-time literal", "SELECT ID FROM TF WHERE F >= '03.05.2026 14:00'", "", "1"},
        {"server date-time range",
         "SELECT ID FROM TF WHERE F BETWEEN '03.05.2026 09:00' AND '03.05.2026 10:00'", "", "2"},
        {"time of day",
         "SELECT ID FROM TF WHERE SUBSTRING(CONVERT(NVARCHAR(10),F,8),1,5) >= '14:00'", "", "1"},
        {"CAST and CONVERT truncate",
         "SELECT CAST(X AS INT), CONVERT(INT, X), CAST(-X AS INT) FROM TF WHERE ID = 1", "",
         "2|2|-2"},
        {"DATEDIFF week and quarter",
         "SELECT DATEDIFF(wk, {D:2026-03-07}, {D:2026-03-08}), DATEDIFF(wk, {D:2026-03-08}, "
         "{D:2026-03-14}), DATEDIFF(qq, {D:2026-03-31}, {D:2026-04-01})",
         "", "1|0|1"},
        {"DATEDIFF unknown unit", "SELECT DATEDIFF(fortnight, F, F) FROM TF", "",
         "!U:DATEDIFF unit fortnight"},
        {"NULLs last descending", "SELECT TOP 1 ID FROM TF ORDER BY F DESC", "", "1"},
        {"NULLs first ascending", "SELECT ID FROM TF ORDER BY F, ID", "", "3;2;1"},
        {"Turkish equality", "SELECT ID FROM TF WHERE AD = N'ÇAĞRI'", "", "2"},
        {"Turkish LIKE", "SELECT ID FROM TF WHERE SOYAD LIKE N'IŞIK'", "", "2"},
        {"Turkish LIKE of literals and expressions",
         "SELECT (SELECT COUNT(*) FROM TF WHERE N'ısparta' LIKE 'ISPARTA'), (SELECT COUNT(*) FROM "
         "TF WHERE SOYAD + '' LIKE N'ışık'), (SELECT COUNT(*) FROM TF WHERE UPPER(SOYAD) NOT LIKE "
         "N'ışık' AND ID = 2), (SELECT COUNT(*) FROM TF WHERE 'İ' LIKE 'I')",
         "", "3|1|0|0"},
        {"Turkish I is not i", "SELECT COUNT(*) FROM TF WHERE SOYAD = N'işik'", "", "0"},
        {"Turkish UPPER and LOWER",
         "SELECT UPPER('i'), LOWER('I'), UPPER(SOYAD) FROM TF WHERE ID = 2", "", "İ|ı|IŞIK"},
        {"Turkish order", "SELECT H FROM HARF ORDER BY H", "", "c;Ç;D;ı;İ;Z"},
        {"Turkish IN", "SELECT COUNT(*) FROM HARF WHERE H IN (N'ç', N'i')", "", "2"},
        // A text column and a number compare as numbers, as SQL Server
        // converts the text side; a text that reads as no number is refused.
        {"text column against numbers",
         "SELECT (SELECT COUNT(*) FROM CAGRI WHERE DAHILI = 201), (SELECT COUNT(*) FROM CAGRI "
         "WHERE DAHILI <> 201), (SELECT COUNT(*) FROM CAGRI WHERE DAHILI > 99), (SELECT COUNT(*) "
         "FROM CAGRI WHERE 202 = DAHILI), (SELECT COUNT(*) FROM CAGRI WHERE DAHILI IN (201, "
         "202)), (SELECT COUNT(*) FROM CAGRI WHERE DAHILI NOT IN (201, '202')), (SELECT COUNT(*) "
         "FROM CAGRI WHERE DAHILI BETWEEN 100 AND 201)",
         "", "1|2|2|1|2|1|1"},
        {"number column against texts",
         "SELECT (SELECT COUNT(*) FROM CAGRI WHERE SURE = '60'), (SELECT COUNT(*) FROM CAGRI "
         "WHERE SURE IN ('60', 30)), (SELECT COUNT(*) FROM CAGRI WHERE SURE BETWEEN ' 30' AND "
         "'60'), (SELECT COUNT(*) FROM CAGRI WHERE '100' < SURE), CASE WHEN '5' = 5 THEN 1 ELSE "
         "0 END",
         "", "1|2|2|1|1"},
        {"number column against a word", "SELECT COUNT(*) FROM CAGRI WHERE SURE = 'abc'", "",
         "!U:comparison of a number with the text 'abc'"},
        {"text literal against a number", "SELECT CASE WHEN 'x' = 5 THEN 1 END", "",
         "!U:comparison of a number with the text 'x'"},
        // the classic forms' time-of-day filter
        {"time of day as text",
         "SELECT (SELECT COUNT(*) FROM TF WHERE  ( SUBSTRING(CONVERT(NVARCHAR(10),F,8),1,5)>= "
         "{T:14:30})), (SELECT COUNT(*) FROM TF WHERE  ( SUBSTRING(CONVERT(NVARCHAR(10),F,8),1,5)< "
         "{T:14:30}))",
         "", "1|1"},
        {"Turkish equality of ASCII text",
         "SELECT (SELECT COUNT(*) FROM HARF WHERE H = 'd'), (SELECT COUNT(*) FROM HARF WHERE H = "
         "'C'), (SELECT COUNT(*) FROM HARF WHERE H = 'I'), (SELECT COUNT(*) FROM HARF WHERE H <> "
         "'z'), (SELECT COUNT(*) FROM TF WHERE SOYAD = 'VELI')",
         "", "1|1|1|5|0"},
    };
    // Every form is added once for each engine, SQLite first, with names like "pg: Turkish order".
    for (int e = 0; e < 2; ++e)
      for (const Form &f : forms)
        QTest::addRow("%s: %s", e == 0 ? "sqlite" : "pg", f.name)
            << e << QString::fromUtf8(f.sql) << QString::fromUtf8(f.check)
            << QString::fromUtf8(f.expected);
  }

  // Works like shapes but accepts fewer forms. An expectation is either "!U:construct" or the
  // exact row text, and there are no "#", "~" or failing-check forms.
  void dialectForms() {
    QFETCH(int, engine);
    QFETCH(QString, sql);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    // PostgreSQL rows pass through SANTRAL_REQUIRE_PG before engine 1 is used.
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    db::Connection &c = engines_.engine(engine);
    // No form uses {DB}, so the name is left empty and only the date and time placeholders matter.
    sql = literals(sql, c.engine(), QString());
    // Here a refusal must name its construct, for example "DATEADD unit fortnight", rather than
    // only being of the right kind.
    if (expected.startsWith(QLatin1String("!U:"))) {
      try {
        c.exec(sql);
        // Reached only when exec returned. The translation is printed so the form that should have
        // been refused is visible.
        QFAIL(qPrintable("no error from: " + c.translate(sql)));
      } catch (const SqlError &e) {
        // Any other error kind, such as one raised by the engine, fails the row.
        QCOMPARE(e.kind(), ErrorKind::Untranslatable);
        // mid(3) drops "!U:". The message may carry any prefix as long as it ends with the
        // construct.
        QVERIFY2(e.message().endsWith(expected.mid(3)), qPrintable(e.message()));
      }
      return;
    }
    // Ends up holding the check's rows when a check is given, and otherwise the statement's own
    // rows.
    QSqlQuery q;
    try {
      // SELECT INTO is the one form here with a check. It creates TF2, and the check reads it
      // back.
      q = c.exec(sql);
      if (!check.isEmpty())
        q = c.exec(check);
    } catch (const SqlError &e) {
      // Shows the engine's message, the failing statement and its translation together.
      QFAIL(qPrintable(e.message() + "\n  " + e.sql() + "\n  as: " + c.translate(e.sql())));
    }
    // Unlike shapes, this always compares the full row text, for example "c;Ç;D;ı;İ;Z" for the
    // Turkish order of HARF.
    QCOMPARE(dbtest::rowsText(q), expected);
  }

  // Nesting is bounded: deep text is refused with the translator's message,
  // never a crash.
  void deepNestingIsRefused() {
    // Only the translator is exercised, without a connection.
    const db::Translator t(Engine::SQLite);
    // 150 levels of parentheses must still translate to at least one statement.
    QVERIFY(
        !t.translate("SELECT " + QString(150, '(') + '1' + QString(150, ')')).statements.isEmpty());
    // 15000 levels sit far above the limit the message names.
    const QString deep = "SELECT " + QString(15000, '(') + '1' + QString(15000, ')');
    try {
      // Expected to throw before returning anything, which makes the QFAIL below unreachable.
      t.translate(deep);
      QFAIL("translated");
    } catch (const SqlError &e) {
      // The refusal is an Untranslatable SqlError like any other construct.
      QCOMPARE(e.kind(), ErrorKind::Untranslatable);
      // The message must name the depth of 200.
      QVERIFY2(e.message().contains(QLatin1String("deeper than 200")), qPrintable(e.message()));
    }
  }

  // Each row pairs a statement with the text its Untranslatable message must end with.
  void untranslatableNamesTheConstruct_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("construct");
    // A TOP … PERCENT select has no translation.
    QTest::newRow("percent") << "SELECT TOP 5 PERCENT * FROM T"
                             << "TOP ... PERCENT";
    // CONVERT with an unknown style number is refused, and the message names that style.
    QTest::newRow("style") << "SELECT CONVERT(NVARCHAR(10), X, 999) FROM T"
                           << "CONVERT style 999";
    // The column type is named in upper case even though it was written in lower case.
    QTest::newRow("type") << "CREATE TABLE T (A sql_variant)"
                          << "column type SQL_VARIANT";
    // USE, which switches databases, is refused by name.
    QTest::newRow("use") << "USE [OTEL]"
                         << "USE";
    // CREATE PROCEDURE is refused by name.
    QTest::newRow("procedure") << "CREATE PROCEDURE P AS SELECT 1"
                               << "CREATE PROCEDURE";
    // TOP is refused in any SELECT joined by UNION, whether the TOP comes first or last.
    QTest::newRow("TOP before UNION") << "SELECT TOP 1 A FROM T UNION SELECT B FROM U"
                                      << "TOP in a SELECT joined by UNION";
    // The TOP in the second SELECT is refused with the same wording as the row above.
    QTest::newRow("TOP after UNION") << "SELECT A FROM T UNION ALL SELECT TOP 1 B FROM U"
                                     << "TOP in a SELECT joined by UNION";
    // Malformed text is refused the same way, as a string opened and never closed.
    QTest::newRow("string") << "SELECT 'open"
                            << "unterminated string literal";
    // An opening parenthesis left without its closing one is refused as unbalanced.
    QTest::newRow("parenthesis") << "SELECT (1"
                                 << "unbalanced parentheses";
  }

  // Uses only a PostgreSQL translator. The error must carry the caller's statement unchanged, not
  // a partial translation.
  void untranslatableNamesTheConstruct() {
    QFETCH(QString, sql);
    QFETCH(QString, construct);
    try {
      // Expected to throw before returning anything.
      db::Translator(Engine::PostgreSQL).translate(sql);
      QFAIL("translated");
    } catch (const SqlError &e) {
      // Every row must be refused as Untranslatable rather than with any other error kind.
      QCOMPARE(e.kind(), ErrorKind::Untranslatable);
      // Only the end of the message is fixed, so any prefix the translator adds is allowed.
      QVERIFY2(e.message().endsWith(construct), qPrintable(e.message()));
      // e.sql() must be the statement exactly as passed in.
      QCOMPARE(e.sql(), sql);
    }
  }
};

// Builds main for this test object. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestTranslator)
#include "tst_translator.moc"
