/*
 * Creates and upgrades the program's SQL Server schema objects and makes new company and set-up
 * databases. Each one-off step (a table, a column, a view, the access and hotel upgrade) runs
 * until a marker records that it is done. The marker is set only after a catalog query confirms
 * the object, so a step that failed runs again at the next start. A company database is built from
 * a script, run batch by batch on ADOdb starting from master; the set-up database is built from
 * fixed statements on DB and then DBSetup. For the length of its call, CreateDemoDatabase routes
 * messages through quietFailure into a collected string, and SyncTableToDataSet borrows the shared
 * FSDM->q to compare a table's columns with a dataset's fields.
 */
#include "data/services/schema.h"

#include "data/base/databaseini.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/base/tablelock.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/field.h"
#include "platform/db/sqlscript.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace data {

namespace {

// A database error carries its own message; any other exception falls back to the generic text.
QString errorText(const std::exception &e) {
  if (const auto *sql = dynamic_cast<const db::SqlError *>(&e))
    return sql->message();
  return vcl::exceptionMessage(e);
}

// While the demo database is made at start-up, its errors are collected
// (the first one is kept) instead of shown one by one.
QString *quietFailure = nullptr;

// Outside a demo creation each message is shown at once; inside one only the first is kept and
// later ones are dropped.
void showOrCollect(const QString &text) {
  if (!quietFailure) {
    vcl::showMessage(text);
    return;
  }
  if (quietFailure->isEmpty())
    *quietFailure = text;
}

// ---------------------------------------------------------------------------
// Markers and the statements of the create-once steps
// ---------------------------------------------------------------------------

bool technicalErrorsShown() { return PcSettingOn(cfg::TechnicalErrorsShown); }

// With showErrors false the silent variant runs, so a step that fails on a repeat run, such as
// adding a constraint that already exists, stays quiet.
void runStep(const QString &sql, bool showErrors) {
  if (showErrors)
    RunSqlQ(sql);
  else
    RunSqlQSilent(sql);
}

// One row count on DB; -1 when the query fails (the error goes to the status line).
int countRows(const QString &sql, const QVariantList &params) {
  // Without a connection the count is -1, which every caller's "> 0" treats as absent.
  if (!FSDM || !FSDM->DB)
    return -1;
  try {
    QSqlQuery q = FSDM->DB->exec(sql, params);
    // A query that returns no row counts as 0.
    return q.next() ? q.value(0).toInt() : 0;
  } catch (const std::exception &e) {
    SetStatusText(errorText(e), 0);
    return -1;
  }
}

// Whether DB holds the table ("U") or view ("V"). A check that failed is not
// an answer: it counts as neither, so no marker is set on it.
bool objectExists(const QString &name, const QString &type) {
  // The name and type are bound as parameters, so they never enter the SQL text.
  return countRows(QStringLiteral("SELECT COUNT(*) FROM sysobjects WHERE name = ? AND xtype = ?"),
                   {name, type}) > 0;
}

bool columnExists(const QString &table, const QString &column) {
  return countRows(QStringLiteral("SELECT COUNT(*) FROM syscolumns INNER JOIN sysobjects ON "
                                  "sysobjects.id = syscolumns.id WHERE syscolumns.name = ? AND "
                                  "sysobjects.name = ?"),
                   {column, table}) > 0;
}

// Whether the configured server holds the database: nullopt when the server
// could not tell (the reason in error).
std::optional<bool> databaseOnServer(const QString &databaseName, QString *error = nullptr) {
  // Every caller in this file checks FSDM before coming here.
  TKorvaneDB *server = FSDM->ADOdb;
  std::optional<bool> found;
  try {
    // The check runs on master, since the database in question may not exist to connect to.
    SetConnectionString(server, QStringLiteral("master"));
    server->open();
    QSqlQuery q = server->exec(QStringLiteral("SELECT * FROM master.dbo.sysdatabases WHERE name=") +
                               QuoteSql(databaseName));
    int rows = 0;
    while (q.next())
      ++rows;
    // Exactly one matching row means present and zero means absent; found stays empty when
    // anything threw.
    found = rows == 1;
  } catch (const std::exception &e) {
    if (error)
      *error = errorText(e);
  }
  // The server connection is closed on both the success and the failure path.
  server->close();
  return found;
}

// The steps, each true when its object exists afterwards (its marker set).

bool createTableOnce(const QString &table, const QString &key, const QString &columns) {
  // Outside SQL Server mode nothing is made and the step reports false.
  if (!SqlServerMode)
    return false;
  // For FORMLAR the marker is "FORMLAR Olusturuldu" in the tables section.
  const QString marker = table + QStringLiteral(" Olusturuldu");
  if (MarkerSet(MarkerSectionTables, marker))
    return true;
  const bool show = technicalErrorsShown();
  // The columns text supplies everything after the opening parenthesis, including the closing one
  // and the filegroup clause, as the column constants below do; the if-not-exists guard makes this
  // a no-op for a table that exists.
  runStep(QStringLiteral("if not exists (select * from dbo.sysobjects where id = "
                         "object_id(N'[dbo].[") +
              table +
              QStringLiteral("]') and OBJECTPROPERTY(id, N'IsUserTable') = 1) CREATE TABLE "
                             "[dbo].") +
              table + QStringLiteral(" ( ") + columns,
          show);
  // Adds a clustered primary key and a unique nonclustered index on the key column; on a table
  // that already has them this fails, so errors show only under the technical-errors setting.
  runStep(QStringLiteral("ALTER TABLE [dbo].[") + table +
              QStringLiteral("] WITH NOCHECK ADD CONSTRAINT [PK_") + table +
              QStringLiteral("] PRIMARY KEY  CLUSTERED \t( [") + key +
              QStringLiteral("] )  ON [PRIMARY] ,\tCONSTRAINT [IX_") + table +
              QStringLiteral("] UNIQUE  NONCLUSTERED \t(\t\t[") + key +
              QStringLiteral("] \t)  ON [PRIMARY] "),
          show);
  // The catalog decides: the marker is set only for a table that really exists.
  if (!objectExists(table, QStringLiteral("U")))
    return false;
  SetMarker(MarkerSectionTables, marker);
  return true;
}

bool addColumnOnce(const QString &table, const QString &column, const QString &type,
                   bool silent = false) {
  if (!SqlServerMode)
    return false;
  // Table OTEL and column CEP give the marker "OTEL CEP Eklendi" in the columns section.
  const QString marker = table + u' ' + column + QStringLiteral(" Eklendi");
  if (MarkerSet(MarkerSectionColumns, marker))
    return true;
  // The IF NOT EXISTS guard makes the ALTER harmless on a table that already has the column, so a
  // table created with every column just gains its markers.
  const QString sql = QStringLiteral("IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN "
                                     "SYSOBJECTS ON SYSOBJECTS.id = SYSCOLUMNS.id  WHERE "
                                     "SYSCOLUMNS.NAME = ") +
                      QuoteSql(column) + QStringLiteral(" AND SYSOBJECTS.name = ") +
                      QuoteSql(table) + QStringLiteral(") ") + QStringLiteral(" ALTER TABLE [") +
                      table + QStringLiteral("] ADD ") + column + u' ' + type;
  // silent wins over the technical-errors setting.
  runStep(sql, !silent && technicalErrorsShown());
  if (!columnExists(table, column))
    return false;
  SetMarker(MarkerSectionColumns, marker);
  return true;
}

// ---------------------------------------------------------------------------
// The framework's tables
// ---------------------------------------------------------------------------

const QString FormlarColumns = QStringLiteral(
    "[FORMADI] [nvarchar] (50) NOT NULL , [CAPTION] [nvarchar] (50) NULL , [WSTATE] [tinyint] "
    "NULL , [MAXKAYIT] [int] NULL , [LBASLIK] [nvarchar] (50) NULL , [KBASLIK] [nvarchar] (50) "
    "NULL , [DBASLIK] [nvarchar] (50) NULL , [WIDTH] [int] NULL , [HEIGHT] [int] NULL , "
    "[LGIRIS] [tinyint] NULL , [DGIRIS] [tinyint] NULL , [TARIHALANI] [nvarchar] (15) NULL , "
    "[TABALAN] [nvarchar] (15) NULL , [TABGENISLIK] [int] NULL , [TABSQL] [nvarchar] (100) NULL "
    ", [ETIKETLER] [nvarchar] (255) NULL , [TABS] [nvarchar] (150) NULL , [ETABLENAME] "
    "[nvarchar] (50) NULL , [ECOLUMNS] [nvarchar] (100) NULL , [EORDER] [nvarchar] (15) NULL , "
    "[FSCRIPT] [ntext] NULL , [ZORUNLUALAN] [nvarchar] (100) NULL , [TASARIMAKTIF] [int] NULL , "
    "[KAYITSAYFASIAKTIF] [int] NULL , [DETAYTABLO] [nvarchar] (30) NULL , [DETAYKEY] [nvarchar] "
    "(30) NULL , [MASTERKEY] [nvarchar] (30) NULL , [SCRIPTEVENTS] [ntext] NULL , [CLASSNAME] "
    "[nvarchar] (50) NULL , [KAYITAKTIF] [int] NULL , [EFILTER] [nvarchar] (150) NULL , "
    "[RDBDDIZAYN] [ntext] NULL , [DBDDIZAYN] [ntext] NULL , [ETIKETPASIF] [int] NULL ) ON "
    "[PRIMARY] TEXTIMAGE_ON [PRIMARY]");

// The designer's store inserts rows without a key, so the database numbers
// them; CAPTION and LVERIKAYNAGI are read and written by the designer link.
const QString FormDetayColumns = QStringLiteral(
    "[FORMDETAYID] [int] IDENTITY (1, 1) NOT NULL , [FORMADI] [nvarchar] (50) NOT NULL , "
    "[SAHIBI] [nvarchar] (50) NULL , [TABLOADI] [nvarchar] (50) NULL , [ALANADI] [nvarchar] (50) "
    "NULL , [ALANTIPI] [nvarchar] (25) NULL , [ALANUZUNLUK] [int] NULL , [ALANETIKETI] "
    "[nvarchar] (100) NULL , [ETIKETUZAKLIGI] [int] NULL , [UST] [int] NULL , [SOL] [int] NULL , "
    "[YUKSEKLIK] [int] NULL , [GENISLIK] [int] NULL , [GORUNUR] [bit] NULL , [SIRALAMA] [int] "
    "NULL , [LTABLOSQL] [nvarchar] (255) NULL , [LLISTEALANI] [nvarchar] (50) NULL , [LKEYALANI] "
    "[nvarchar] (50) NULL , [SECIMLISTESI] [nvarchar] (255) NULL , [OBJEADI] [nvarchar] (100) "
    "NULL , [CLASSNAME] [nvarchar] (100) NULL , [PARENT] [nvarchar] (100) NULL , [CAPTION] "
    "[nvarchar] (255) NULL , [LVERIKAYNAGI] [nvarchar] (100) NULL ) ON [PRIMARY]");

const QString TdMenuColumns = QStringLiteral(
    "[MENUID] [int] IDENTITY (1, 1) NOT NULL , [FORMADI] [nvarchar] (50) NULL , [CAPTION] "
    "[nvarchar] (200) NULL , [USTMENU] [int] NULL , [TUR] [nvarchar] (15) NULL , [KOMUT] "
    "[nvarchar] (200) NULL ) ON [PRIMARY]");

const QString TdConnStrColumns = QStringLiteral(
    "[TDCONNSTRID] [int] IDENTITY (1, 1) NOT NULL , [DEFAULTSTR] [nvarchar] (250) NULL , "
    "[CONNSTR] [nvarchar] (250) NULL , [ADI] [nvarchar] (50) NULL , [DBNAME] [nvarchar] (50) "
    "NULL ) ON [PRIMARY]");

// A newly created OTEL already holds every column of OtelLaterColumns, so the column steps only
// set markers for it.
const QString OtelColumns = QStringLiteral(
    "[OTEL] [nvarchar] (50) NOT NULL , [ODASAYI] [int] NULL , [KISISAYI] [int] NULL , [UNVAN] "
    "[nvarchar] (250) NULL , [ADRES] [nvarchar] (250) NULL , [VD] [nvarchar] (30) NULL , [VDNO] "
    "[nvarchar] (15) NULL , [YETKILI] [nvarchar] (20) NULL , [TEL] [nvarchar] (20) NULL , [FAX] "
    "[nvarchar] (50) NULL , [CEP] [nvarchar] (20) NULL , [OTELADI] [nvarchar] (50) NULL ) ON "
    "[PRIMARY]");

// A column's name and SQL type as Latin-1 literals, converted with fromLatin1 when used.
struct ColumnStep {
  const char *name;
  const char *type;
};

// Columns an older OTEL gains, in this order.
constexpr ColumnStep OtelLaterColumns[] = {
    {"OTELADI", "NVARCHAR(20)"}, {"UNVAN", "NVARCHAR(100)"}, {"ADRES", "NVARCHAR(100)"},
    {"VD", "NVARCHAR(30)"},      {"VDNO", "NVARCHAR(15)"},   {"TEL", "NVARCHAR(20)"},
    {"FAX", "NVARCHAR(20)"},     {"CEP", "NVARCHAR(20)"},    {"YETKILI", "NVARCHAR(30)"},
    {"KISISAYI", "INT"},
};

// ERISIM has no marker of its own: its statements run, silently, on each attempt of the upgrade
// until the outer marker is set.
bool createAccessTable() {
  RunSqlQSilent(QStringLiteral(
      "if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[ERISIM]') and "
      "OBJECTPROPERTY(id, N'IsUserTable') = 1) CREATE TABLE [dbo].[ERISIM] ( [ERISIMID] [int] "
      "IDENTITY (1, 1) NOT NULL , [USERID] [int] NULL , [SUBEID] [int] NULL , [TARIH] "
      "[datetime] NULL , [SAAT] [datetime] NULL , [STATU] [nvarchar] (1) NULL ) ON [PRIMARY]"));
  RunSqlQSilent(
      QStringLiteral("ALTER TABLE [dbo].[ERISIM] WITH NOCHECK ADD CONSTRAINT "
                     "[PK_ERISIM] PRIMARY KEY  CLUSTERED \t( [ERISIMID] )  ON [PRIMARY] "));
  // The result is whether ERISIM exists now, whether it was made here or earlier.
  return objectExists(QStringLiteral("ERISIM"), QStringLiteral("U"));
}

// ---------------------------------------------------------------------------
// Database creation
// ---------------------------------------------------------------------------

// New database names: letters, digits and underscore (the server keeps at
// most 63 characters of a name).
bool isValidDatabaseName(const QString &name) {
  // "SHOP_01" passes; "SHOP 01", "SHOP-1", the empty name and any name of 64 or more characters
  // fail.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,63}$"));
  return pattern.match(name).hasMatch();
}

QString companyScriptPath() {
  // ModuleNo 64 takes its own script; every other module takes the common one.
  return vcl::ProgramFilePath(ModuleNo == 64 ? QStringLiteral("DB/Muhasebedbscript.sql")
                                             : QStringLiteral("DB/dbscript.sql"));
}

// The script with its placeholders filled: OTELADI is the database's name,
// DATADIR the DBSQL folder without its trailing separator. A line that
// declares a column named OTELADI (the hotel table's name column) keeps it.
QString fillScriptPlaceholders(const QString &script, const QString &name, const QString &dataDir) {
  // Matches a line that starts, after any spaces, with the bracketed column name followed by
  // whitespace.
  static const QRegularExpression columnLine(QStringLiteral(R"(^\s*\[OTELADI\]\s)"));
  // Splitting on '\n' leaves any '\r' at the end of its line, and the join restores the same line
  // breaks.
  QStringList lines = script.split(u'\n');
  for (QString &line : lines) {
    // With name SHOP_01, "CREATE DATABASE [OTELADI]" becomes "CREATE DATABASE [SHOP_01]", while "
    // [OTELADI] [nvarchar] (50) NULL ," keeps its column; DATADIR is replaced on every line alike.
    if (!columnLine.match(line).hasMatch())
      line.replace(QLatin1String("OTELADI"), name);
    line.replace(QLatin1String("DATADIR"), dataDir);
  }
  return lines.join(u'\n');
}

QString dataFolderWithoutSeparator() {
  QString folder = DbSqlFolder();
  // Removes every trailing separator of either kind: "D:/DBSQL//" becomes "D:/DBSQL".
  while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
    folder.chop(1);
  return folder;
}

int lastLineOf(const db::SqlBatch &batch) {
  return batch.goLine > 0 ? batch.goLine
                          : batch.firstLine + static_cast<int>(batch.sql.count(u'\n'));
}

// Runs the company script's batches on ADOdb. A USE step connects ADOdb to
// that database (the server engine keeps no current database per session);
// when that fails the remaining batches are not run, so they never land in
// the server's maintenance database. A failed batch is shown (among the
// script's first 20 lines) and goes to the status line, at start-up too.
// Returns the first failed batch's text; empty when every batch ran.
QString runCompanyScript(const QString &script) {
  QString firstFailure;
  TKorvaneDB *server = FSDM->ADOdb;
  for (const db::SqlBatch &batch : db::splitSqlScript(script)) {
    // A non-empty target marks the batch as a USE step.
    const QString target = db::useTarget(batch.sql);
    try {
      if (!target.isEmpty()) {
        SetConnectionString(server, target);
        server->open();
        // On PostgreSQL the citext extension must be present before anything runs in the new
        // database; its absence is treated like a failed USE.
        if (server->engine() == db::Engine::PostgreSQL && !server->hasCitext())
          throw db::SqlError(db::ErrorKind::Statement,
                             QStringLiteral("the citext extension is not available on the server"));
      } else {
        // Ordinary batches run on the database that the last successful USE connected to, and on
        // master before any USE.
        server->exec(batch.sql);
      }
    } catch (const std::exception &e) {
      const QString text = QStringLiteral("Error. Command : ") + batch.sql +
                           QStringLiteral("\r\n") + QStringLiteral(" Message : ") + errorText(e);
      if (lastLineOf(batch) <= 20)
        vcl::showMessage(text);
      SetStatusText(text, 0);
      if (firstFailure.isEmpty())
        firstFailure = text;
      // Only a failed USE stops the run; any other failed batch is recorded and the next batch
      // runs.
      if (!target.isEmpty())
        break;
    }
  }
  return firstFailure;
}

// The demo database whose script failed is removed again, so that a later
// start makes it whole rather than taking it half made.
void dropHalfMadeDatabase(const QString &name) {
  TKorvaneDB *server = FSDM->ADOdb;
  try {
    // The drop runs from master, since a connection cannot sit in the database it drops; a failure
    // reaches only the status line.
    SetConnectionString(server, QStringLiteral("master"));
    server->open();
    server->exec(QStringLiteral("DROP DATABASE [") + name + QLatin1Char(']'));
  } catch (const std::exception &e) {
    SetStatusText(errorText(e), 0);
  }
  server->close();
}

// ---------------------------------------------------------------------------
// The set-up database
// ---------------------------------------------------------------------------

TKorvaneDB *setupConnection() {
  // Only the connection string is set here; each caller closes the connection when done.
  SetConnectionString(FSDM->DBSetup, SetupDatabaseName);
  return FSDM->DBSetup;
}

// Each statement on its own; an error is shown and the next one runs.
void runGuarded(TKorvaneDB *connection, const QString &sql) {
  try {
    connection->exec(sql);
  } catch (const std::exception &e) {
    // Shown directly rather than through showOrCollect, so these messages are never collected.
    vcl::showMessage(errorText(e));
  }
}

// Pairs of language code and name, one LANGCODE row each.
const char *const LanguageRows[][2] = {
    {"TR", "TURKCE"}, {"EN", "ENGLISH"}, {"DE", "DEUTSCH"}, {"NL", "DUTCH"},
    {"FR", "FRENCH"}, {"RU", "RUSSIAN"}, {"IT", "ITALIAN"}, {"AR", "ARABIC"},
};

// ---------------------------------------------------------------------------
// Table repair
// ---------------------------------------------------------------------------

void checkName(const QString &name) {
  // Letters of any script, digits and underscore, not starting with a digit: "MUSTERI_2" passes,
  // while "1A", "A B" and "A]" throw. The names are put between brackets in SQL text, so this
  // keeps brackets and spaces out.
  static const QRegularExpression re(QStringLiteral(R"(^[\p{L}_][\p{L}\p{N}_]*$)"));
  if (!re.match(name).hasMatch())
    throw vcl::Exception(QStringLiteral("Invalid table or field name: %1").arg(name));
}

// The column type of a field by the engine; empty for a kind that has none
// (the user is told).
QString columnTypeOf(const db::Field *field) {
  // Server types in SQL Server mode, Text types otherwise.
  const bool server = SqlServerMode;
  switch (field->dataType()) {
  case db::FieldType::String:
    // A string field of size 30 gives "NVarChar (30)" on the server and "Text (30)" otherwise.
    return (server ? QStringLiteral("NVarChar (") : QStringLiteral("Text (")) +
           QString::number(field->size()) + u')';
  case db::FieldType::Memo:
    return server ? QStringLiteral("NText") : QStringLiteral("Text");
  case db::FieldType::Blob:
  case db::FieldType::Graphic:
    return server ? QStringLiteral("IMAGE") : QStringLiteral("Text");
  case db::FieldType::SmallInt:
  case db::FieldType::Integer:
  // Every integer kind maps to INTEGER, LargeInt included.
  case db::FieldType::Word:
  case db::FieldType::LargeInt:
    return QStringLiteral("INTEGER");
  case db::FieldType::Float:
  case db::FieldType::Currency:
    return QStringLiteral("FLOAT");
  case db::FieldType::Date:
  case db::FieldType::Time:
  case db::FieldType::DateTime:
    return QStringLiteral("DATETIME");
  case db::FieldType::Boolean:
    return QStringLiteral("BIT");
  default:
    vcl::showMessage(Translate(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :")) +
                     field->fieldName());
    // An empty type makes the callers skip the field.
    return {};
  }
}

// A missing table, on the user's Yes: created with the dataset's data fields.
void createTableFromFields(const QString &table, TDDSet *dataset) {
  // Names are checked first, so an invalid one throws before any SQL runs.
  checkName(table);
  QStringList columns;
  for (int i = 0; i < dataset->fieldCount(); ++i) {
    const db::Field *f = dataset->field(i);
    // Fields that are not data fields get no column.
    if (!f->isDataField())
      continue;
    checkName(f->fieldName());
    const QString type = columnTypeOf(f);
    if (!type.isEmpty())
      columns << f->fieldName() + u' ' + type;
  }
  // A dataset with no mappable data field creates nothing.
  if (!columns.isEmpty())
    RunSqlQ3(QStringLiteral("CREATE TABLE [") + table + QStringLiteral("] (") +
             columns.join(QStringLiteral(", ")) + u')');
}

// Restores FSDM->q's table name when the repair is done.
class TableNameRestorer {
public:
  // Takes the name when constructed and writes it back in the destructor, so every exit of
  // SyncTableToDataSet, a rethrown error included, restores it.
  explicit TableNameRestorer(TDDSet *q) : q_(q), name_(q->eTableName()) {}
  ~TableNameRestorer() { q_->setETableName(name_); }
  TableNameRestorer(const TableNameRestorer &) = delete;
  TableNameRestorer &operator=(const TableNameRestorer &) = delete;

private:
  TDDSet *q_;
  QString name_;
};

} // namespace

// ---------------------------------------------------------------------------

void CreateViewOnce(const QString &version, const QString &viewName, const QString &selectText,
                    bool dropFirst, bool showErrors) {
  if (!SqlServerMode)
    return;
  // The version is part of the marker: LOGLISTESI at version 2 gives "LOGLISTESI 2 Olusturuldu",
  // so a new version builds the view once more.
  const QString marker = viewName + u' ' + version + QStringLiteral(" Olusturuldu");
  if (MarkerSet(MarkerSectionUpdate, marker))
    return;
  // The drop is silent, so a view that does not exist yet is no obstacle.
  if (dropFirst)
    RunSqlQSilent(QStringLiteral(" DROP VIEW ") + viewName);
  runStep(QStringLiteral(" CREATE VIEW ") + viewName + QStringLiteral(" AS ") +
              QStringLiteral("\r\n") + selectText,
          showErrors || technicalErrorsShown());
  // The marker is set only when the catalog shows the view.
  if (objectExists(viewName, QStringLiteral("V")))
    SetMarker(MarkerSectionUpdate, marker);
}

namespace {

bool settingsKeyIndexExists(db::Connection *conn) {
  // On PostgreSQL the index name is looked up in lower case, the form unquoted names take;
  // otherwise sqlite_master is searched ignoring case.
  const QString sql =
      conn->engine() == db::Engine::PostgreSQL
          ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() "
                           "AND indexname = 'ix_config_key'")
          : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                           "'IX_CONFIG_KEY' COLLATE NOCASE");
  QSqlQuery q = conn->exec(sql);
  return q.next() && q.value(0).toInt() > 0;
}

} // namespace

void EnsureOneRowPerSetting() {
  if (!FSDM)
    return;
  db::Connection *conn = FSDM->DB;
  try {
    // The check runs without the lock first, so the common case takes no lock, and runs again
    // inside it.
    if (!settingsKeyIndexExists(conn))
      WithTableLocked(conn, QStringLiteral("CONFIG"), [conn] {
        if (settingsKeyIndexExists(conn))
          return; // another workstation did it meanwhile
        // Of rows with the same program, section and key the one written
        // last (the highest CONFIGID: every write inserts anew) stays.
        conn->exec(QStringLiteral(
            "DELETE FROM CONFIG WHERE EXISTS (SELECT 1 FROM CONFIG C2 WHERE C2.PROGNAME = "
            "CONFIG.PROGNAME AND C2.SECTIONSTR = CONFIG.SECTIONSTR AND C2.KEYNAME = "
            "CONFIG.KEYNAME AND C2.CONFIGID > CONFIG.CONFIGID)"));
        // Once the unique index exists, no second row for the same program, section and key can be
        // inserted, and the checks above find the index and skip this step.
        conn->exec(QStringLiteral("CREATE UNIQUE INDEX [IX_CONFIG_KEY] ON [CONFIG] ([PROGNAME], "
                                  "[SECTIONSTR], [KEYNAME])"));
      });
    QSqlQuery rows = conn->exec(QStringLiteral("SELECT COUNT(*) FROM PTARIH"));
    // A table with zero or one row is left as it is.
    const bool several = rows.next() && rows.value(0).toInt() > 1;
    // The count's result is released before the lock is taken and the table changed.
    rows.finish();
    if (several)
      WithTableLocked(conn, QStringLiteral("PTARIH"), [conn] {
        // The latest program date stays.
        QSqlQuery latest = conn->exec(QStringLiteral("SELECT MAX(TARIH) FROM PTARIH"));
        // The date is bound as a parameter below, so it keeps the type the query returned.
        const QVariant date = latest.next() ? latest.value(0) : QVariant();
        latest.finish();
        conn->exec(QStringLiteral("DELETE FROM PTARIH"));
        conn->exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"), {date});
      });
  } catch (const std::exception &e) {
    // Errors from either part end up here with the CONFIG prefix; when the CONFIG part throws, the
    // PTARIH part does not run.
    SetStatusText(QStringLiteral("CONFIG: ") + errorText(e), 0);
  }
}

void CreateLogListView() {
  // Version 2, dropped first, with errors shown only under the technical-errors setting.
  CreateViewOnce(QStringLiteral("2"), QStringLiteral("LOGLISTESI"), LogListViewSelect, true, false);
}

void CreateTableOnce(const QString &tableName, const QString &keyColumn, const QString &columns) {
  // The result is discarded, so callers cannot tell whether the table exists.
  createTableOnce(tableName, keyColumn, columns);
}

void AddColumnOnce(const QString &tableName, const QString &columnName, const QString &typeText) {
  // Not silent: errors follow the technical-errors setting.
  addColumnOnce(tableName, columnName, typeText);
}

void CreateFrameworkTables() {
  if (!SqlServerMode)
    return;
  // Each table keeps its own marker, so one that fails does not hold the others back.
  createTableOnce(QStringLiteral("FORMLAR"), QStringLiteral("FORMADI"), FormlarColumns);
  createTableOnce(QStringLiteral("FORMDETAY"), QStringLiteral("FORMDETAYID"), FormDetayColumns);
  createTableOnce(QStringLiteral("TDMENU"), QStringLiteral("MENUID"), TdMenuColumns);
  createTableOnce(QStringLiteral("TDCONNSTR"), QStringLiteral("TDCONNSTRID"), TdConnStrColumns);
}

// The outer marker covers the whole upgrade: it is set when ERISIM and every
// later step are in place, so a step that failed runs again next time.
void UpgradeAccessAndHotelTables() {
  if (!SqlServerMode || MarkerSet(MarkerSectionUpdate, AccessTableMarker))
    return;
  // Each step runs before it is combined with done, so a failed step never skips the later ones.
  bool done = createAccessTable();
  done = createTableOnce(QStringLiteral("OTEL"), QStringLiteral("OTEL"), OtelColumns) && done;
  for (const ColumnStep &step : OtelLaterColumns)
    done = addColumnOnce(QStringLiteral("OTEL"), QString::fromLatin1(step.name),
                         QString::fromLatin1(step.type)) &&
           done;
  // USERID is added with errors never shown, whatever the technical-errors setting.
  done = addColumnOnce(QStringLiteral("USER"), QStringLiteral("USERID"),
                       QStringLiteral("int NOT NULL IDENTITY(1,1)"), true) &&
         done;
  if (done)
    SetMarker(MarkerSectionUpdate, AccessTableMarker);
}

bool TableExists(const QString &tableName) { return objectExists(tableName, QStringLiteral("U")); }

bool SqlDatabaseExists(const QString &databaseName) {
  if (!FSDM)
    return false;
  // A server that cannot tell counts as absent.
  return databaseOnServer(databaseName).value_or(false);
}

namespace {
bool createSqlDatabase(const QString &databaseName, bool readParametersAfter);
}

bool CreateDemoDatabase(const QString &databaseName, QString &failure) {
  failure.clear();
  QString collected;
  // quietFailure points at a local only for this call; both exits below reset it, so it never
  // outlives collected.
  quietFailure = &collected;
  bool made = false;
  try {
    // Inside the start-up's read of the parameters, which goes on after it.
    made = createSqlDatabase(databaseName, false);
  } catch (...) {
    quietFailure = nullptr;
    throw;
  }
  quietFailure = nullptr;
  // failure holds only collected messages; a refused name is shown directly, so failure can be
  // empty while made is false.
  if (!made)
    failure = collected;
  return made;
}

bool CreateSqlDatabase(const QString &databaseName) {
  return createSqlDatabase(databaseName, true);
}

namespace {

bool createSqlDatabase(const QString &databaseName, bool readParametersAfter) {
  if (!SqlServerMode || !FSDM)
    return false;
  QString name = databaseName;
  // An empty name asks the user for one, and cancelling returns false.
  if (name.isEmpty() &&
      !vcl::inputQuery(Translate(QStringLiteral("Şirket Kodunu Giriniz")),
                       Translate(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")),
                       name))
    return false;
  // A name of spaces only ends the call without a message.
  if (name.trimmed().isEmpty())
    return false;
  const bool turkish = SystemLanguageIsTurkish();
  if (!isValidDatabaseName(name)) {
    vcl::showMessage(
        turkish ? QStringLiteral("Veritabanı adı \"%1\" kabul edilmedi: yalnızca harf, rakam ve "
                                 "alt çizgi kullanılabilir.")
                      .arg(name)
                : QStringLiteral("The database name \"%1\" is refused: use letters, digits and "
                                 "underscore only.")
                      .arg(name));
    return false;
  }
  QString serverError;
  const std::optional<bool> there = databaseOnServer(name, &serverError);
  // A database that exists counts as made: nothing runs and the parameters are not read again.
  if (there.value_or(false))
    return true;
  if (!there) {
    // The server did not say whether it has the database: nothing is made.
    showOrCollect(serverError);
    return false;
  }

  const QString path = companyScriptPath();
  bool read = false;
  const QString script = vcl::readTextFile(path, &read);
  QString scriptFailure;
  if (read) {
    // The cursor turns back to an arrow when wait goes out of scope.
    vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
    try {
      // The script starts on master, and its USE step moves the connection to the new database.
      SetConnectionString(FSDM->ADOdb, QStringLiteral("master"));
      FSDM->ADOdb->open();
      scriptFailure =
          runCompanyScript(fillScriptPlaceholders(script, name, dataFolderWithoutSeparator()));
    } catch (const std::exception &e) {
      showOrCollect(errorText(e));
    }
    // Closed after the script, whether it ran cleanly, failed a batch or threw.
    FSDM->ADOdb->close();
  } else {
    // An unreadable script leaves scriptFailure empty, so nothing is dropped below and the
    // existence check decides the result.
    showOrCollect(QStringLiteral("Error. Command : ") + path + QStringLiteral("\r\n") +
                  QStringLiteral(" Message : Cannot read the file"));
  }

  // Only the demo path drops the database on a script failure; an ordinary creation keeps what the
  // script made and goes on.
  if (!readParametersAfter && !scriptFailure.isEmpty()) {
    // The demo database at start-up: half made is not made.
    showOrCollect(scriptFailure);
    dropHalfMadeDatabase(name);
    return false;
  }
  const bool exists = SqlDatabaseExists(name);
  // Names containing DEMO get neither the default prompt nor the success message.
  if (exists && name != QLatin1String("SEFRODEMO") && !name.contains(QLatin1String("DEMO"))) {
    if (Confirm(turkish ? QStringLiteral(
                              "Bu veritabanının açılışta otomatik olarak gelmesini ister misiniz.?")
                        : QStringLiteral("Make New Database Default For All Users ?"))) {
      try {
        WriteDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName, name);
      } catch (const vcl::Exception &e) {
        vcl::showMessage(e.message()); // the default stays what the file says
      }
    }
    vcl::showMessage(turkish ? name + QStringLiteral(" isimli veritabanı başarı ile yaratıldı.")
                             : name + QStringLiteral(" Named Database Successfully Created."));
  }
  // The demo path leaves the read to the start-up that called it.
  if (readParametersAfter)
    ReadConnectionParameters();
  // The result is the server's answer after the script, not whether every batch ran.
  return exists;
}

} // namespace

void InitSetupDatabase() {
  if (!SqlServerMode || !FSDM)
    return;
  QString error;
  // The check goes through master on ADOdb.
  const std::optional<bool> there = databaseOnServer(SetupDatabaseName, &error);
  if (!there) {
    // Not knowing is not "missing": the set-up database is left alone.
    SetStatusText(SetupDatabaseName + QStringLiteral(": ") + error, 0);
    return;
  }
  if (*there)
    return;
  // Sentences are loaded only when this workstation built the database.
  if (BuildSetupDatabase())
    LoadSetupSentences();
}

bool BuildSetupDatabase() {
  if (!SqlServerMode || !FSDM)
    return false;
  DbSqlFolder();
  // The first step sets the Turkish_CI_AS collation; the others set simple recovery and the sizes
  // of the data and log files.
  const QString steps[] = {
      QStringLiteral("CREATE DATABASE [SEFROSETUP] COLLATE Turkish_CI_AS"),
      QStringLiteral("ALTER  DATABASE [SEFROSETUP] SET RECOVERY SIMPLE"),
      QStringLiteral("ALTER  DATABASE [SEFROSETUP] MODIFY FILE (NAME = SEFROSETUP    , SIZE = "
                     "30MB, FILEGROWTH = 10%)"),
      QStringLiteral("ALTER  DATABASE [SEFROSETUP] MODIFY FILE (NAME = SEFROSETUP_log, SIZE =  "
                     "5MB, FILEGROWTH = 10%)"),
  };
  // Only the workstation that created the database fills it: another one
  // starting at the same moment finds it made and leaves it to the first.
  bool created = false;
  try {
    for (const QString &sql : steps) {
      FSDM->DB->exec(sql);
      // created turns true after the first statement, so a failure in a later ALTER leads to no
      // second create.
      created = true;
    }
  } catch (const std::exception &) {
    if (!created) {
      // The create failed but the database is there, so another workstation made it: this one
      // fills nothing and returns false.
      if (SqlDatabaseExists(SetupDatabaseName))
        return false;
      try {
        // A second try without collation or settings; its failure is shown and the table steps run
        // regardless.
        FSDM->DB->exec(QStringLiteral("CREATE DATABASE SEFROSETUP"));
      } catch (const std::exception &e) {
        vcl::showMessage(QStringLiteral("Can not create SEFROSETUP Database. ") + errorText(e));
      }
    }
  }

  // From here each statement runs on its own, so a table that already exists only reports an error
  // and the rest goes on.
  TKorvaneDB *setup = setupConnection();
  runGuarded(setup,
             QStringLiteral("CREATE TABLE [dbo].[SAYACLAR] ( [TABLENAME] [char] (50) NOT NULL , "
                            "[SIRANO] [int] NULL , CONSTRAINT [PK_SAYACLAR] PRIMARY KEY  "
                            "CLUSTERED ( [TABLENAME] )  ON [PRIMARY] ) ON [PRIMARY]"));
  runGuarded(setup, QStringLiteral("CREATE TABLE [dbo].[LANGCODE] ( [LANGCODE] [nvarchar] (3) "
                                   "NOT NULL , [LANGNAME] [nvarchar] (20) NULL ) ON [PRIMARY]"));
  runGuarded(setup, QStringLiteral("ALTER TABLE [dbo].[LANGCODE] WITH NOCHECK ADD CONSTRAINT "
                                   "[PK_LANGCODE] PRIMARY KEY  CLUSTERED ( [LANGCODE] )  ON "
                                   "[PRIMARY] "));
  // Each language row is inserted alone, so a row that is already there fails by itself on the
  // primary key.
  for (const auto &row : LanguageRows)
    runGuarded(setup, QStringLiteral("INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('%1','%2')")
                          .arg(QLatin1String(row[0]), QLatin1String(row[1])));
  runGuarded(setup, QStringLiteral("CREATE TABLE [dbo].[LANGSENT] ( [LANGSENTID] [int] NOT NULL "
                                   ", [FORMNAME] [nvarchar] (50) NULL , [COMPNAME] [nvarchar] (50) "
                                   "NULL , [LANGSENT] [nvarchar] (255) NULL ) ON [PRIMARY]"));
  runGuarded(setup, QStringLiteral("CREATE TABLE [dbo].[LANGSENTD] ( [LANGSENTDID] [int] "
                                   "IDENTITY (1, 1) NOT NULL , [LANGSENTID] [int] NULL , "
                                   "[LANGCODE] [nvarchar] (3) NULL , [TRANSLATION] [nvarchar] "
                                   "(500) NULL , [CTYPE] [int] NULL ) ON [PRIMARY]"));
  runGuarded(setup, QStringLiteral("ALTER TABLE [dbo].[LANGSENT] WITH NOCHECK ADD CONSTRAINT "
                                   "[PK_LANGSENT] PRIMARY KEY  CLUSTERED ( [LANGSENTID] )  ON "
                                   "[PRIMARY] "));
  runGuarded(setup, QStringLiteral("ALTER TABLE [dbo].[LANGSENTD] WITH NOCHECK ADD CONSTRAINT "
                                   "[PK_LANGSENTD] PRIMARY KEY  CLUSTERED ( [LANGSENTDID] )  ON "
                                   "[PRIMARY] "));
  runGuarded(setup, QStringLiteral("CREATE UNIQUE INDEX [IX_LANGSENT] ON [dbo].[LANGSENT] "
                                   "([FORMNAME], [COMPNAME], [LANGSENT]) ON [PRIMARY]"));
  runGuarded(setup, QStringLiteral("CREATE UNIQUE INDEX [IX_LANGSENTD] ON [dbo].[LANGSENTD] "
                                   "([LANGSENTID], [LANGCODE], [CTYPE]) ON [PRIMARY]"));
  setup->close();
  // Reached, with true, on every path except the one where another workstation made the database.
  return true;
}

void LoadSetupSentences() {
  if (!SqlServerMode || !FSDM)
    return;
  TKorvaneDB *setup = setupConnection();
  const QString script = vcl::ProgramFilePath(QStringLiteral("LANG/LANGSENT.sql"));
  // The sentence script is optional and runs with its errors hidden.
  if (QFileInfo(script).isFile())
    RunSqlScriptFile(script, setup, false);
  // The counter row is deleted and inserted anew so that it exists even in a table that had none;
  // the update then sets it 10 above the largest sentence id, so 250 gives 260.
  runGuarded(setup, QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = 'LANGSENT' "));
  runGuarded(setup, QStringLiteral("INSERT INTO SAYACLAR VALUES('LANGSENT',1) "));
  // The next sentence id is 10 above the largest loaded one; 1 for none.
  runGuarded(setup, QStringLiteral("UPDATE SAYACLAR SET SIRANO = ISNULL((SELECT "
                                   "MAX(LANGSENTID)+10 FROM LANGSENT),1) WHERE TABLENAME = "
                                   "'LANGSENT' "));
  setup->close();
}

void RunSqlScriptFile(const QString &path, TKorvaneDB *connection, bool showErrors) {
  // A null connection falls back to DB; with neither FSDM nor DB, nothing runs.
  if (!connection)
    connection = FSDM ? FSDM->DB : nullptr;
  if (!connection)
    return;
  db::runSqlScriptFile(path, *connection, showErrors);
}

void SyncTableToDataSet(TDDSet *dataset) {
  if (!dataset || !FSDM)
    return;
  // The dataset is closed for the repair and reopened at the end, unless the user declines to
  // create a missing table.
  dataset->close();
  // The dataset's table: its eTableName, else the name after FROM in its command text.
  QString target = dataset->TableNameFind();
  // A bracketed name such as "[ORDERS]" is used bare, as "ORDERS".
  if (target.startsWith(u'[') && target.endsWith(u']'))
    target = target.mid(1, target.size() - 2);
  TDDSet *q = FSDM->q;
  const TableNameRestorer restore(q);
  // q is closed before its table name changes.
  q->close();
  // With the table name set and no command text, q builds its own query on the table, so opening
  // it shows whether the table exists and which columns it has.
  q->setETableName(target);
  q->setCommandText(QString());
  QSet<QString> present;
  QString table;
  try {
    q->open();
    // Names are upper-cased so that the comparison with the dataset's fields ignores case.
    for (const QString &name : q->fieldNames())
      present.insert(name.toUpper());
    table = q->TableNameFind();
    q->close();
  } catch (const std::exception &e) {
    const QString message = errorText(e);
    const QString command = q->builtCommandText();
    q->close();
    // Any answer but yes rethrows the original error and leaves the dataset closed.
    if (!AskYesNoCancel(command +
                        Translate(QStringLiteral(" : Belirtilen Table Yok Yaratılsın mı ?")) +
                        QStringLiteral("\r\n") + message))
      throw;
    // The new table comes straight from the dataset's fields, so no column pass follows.
    createTableFromFields(target, dataset);
    dataset->open();
    return;
  }
  // The table name as q resolved it is the one the ALTER statements use.
  checkName(table);
  for (int i = 0; i < dataset->fieldCount(); ++i) {
    const db::Field *f = dataset->field(i);
    // Only data fields missing from the table get a column, each through its own ALTER on
    // RunSqlQ3.
    if (!f->isDataField() || present.contains(f->fieldName().toUpper()))
      continue;
    checkName(f->fieldName());
    const QString type = columnTypeOf(f);
    if (!type.isEmpty())
      RunSqlQ3(QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] ADD ") + f->fieldName() +
               u' ' + type);
  }
  dataset->open();
}

} // namespace data
