/*
 * Prepares a PostgreSQL session for the program's SQL. setUpPgSession fixes the date style, string
 * escaping, message level and statement timeout. It then makes sure the functions, the text "+"
 * operator and the catalog views that the program's SQL calls exist in the current schema.
 * compatCurrent finds them through the body of santral_compat_version, which holds compatVersion.
 * When that function is missing or differs, createCompat builds every object in one transaction
 * under an advisory lock. A failure to build them is logged and reported through PgSessionInfo,
 * not thrown.
 */
#include "platform/db/pgsetup.h"

#include "platform/db/connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace db {

namespace {

// Raise when the objects below change.
constexpr int compatVersion = 5;
// The key of the transaction-level advisory lock that lets only one session at a time build the
// objects.
constexpr qint64 compatLockKey = 0x53414e5452414cLL; // "SANTRAL"

// Runs one statement whose result is not read, and throws SqlError with the statement text on
// failure.
void run(QSqlDatabase &db, const QString &sql) {
  QSqlQuery q(db);
  if (!q.exec(sql))
    throw SqlError(ErrorKind::Statement, q.lastError().text(), sql);
}

// With citext, the name columns of the three views are cast to citext, so comparisons against them
// ignore case; without it they stay text. Order matters: santral_concat must exist before the
// operator that uses it, and the views before the GRANT. The DO block creates "+" only when no
// text-plus-text operator exists, so a rerun does not fail.
QStringList compatObjects(bool citext) {
  const QString name = citext ? QStringLiteral("::citext") : QString();
  // Worked cases: charindex('B', 'abcb', 3) searches 'cb', finds it at 2 and returns 2 + 3 - 1 =
  // 4. datevalue reads a two-digit year below 30 as 20xx and any other as 19xx (25 gives 2025, 95
  // gives 1995). Other text is cast to timestamp and cut to the day. santral_number gives 0 for '
  // ', 12 for ' 12 ' and NULL for 'abc'. santral_week gives 1 for day 1 of the year on a Sunday
  // and 2 for day 8. datediff counts the unit's boundaries crossed, so two times a minute apart
  // across an hour change give 1 for 'hh'.
  return {
      // CHARINDEX ignores case as SQL Server's does under a CI collation.
      QStringLiteral("CREATE OR REPLACE FUNCTION charindex(needle text, hay text) RETURNS integer "
                     "LANGUAGE sql IMMUTABLE AS $f$ SELECT CASE WHEN needle = '' THEN 0 ELSE "
                     "strpos(lower(hay), lower(needle)) END $f$"),
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION charindex(needle text, hay text, start integer) "
          "RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ SELECT CASE WHEN needle = '' "
          "THEN 0 WHEN strpos(lower(substr(hay, greatest(start, 1))), lower(needle)) = 0 "
          "THEN 0 ELSE strpos(lower(substr(hay, greatest(start, 1))), lower(needle)) + "
          "greatest(start, 1) - 1 END $f$"),
      // Jet's DATEVALUE with the Turkish short date (day first) or ISO text.
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION datevalue(v text) RETURNS timestamp LANGUAGE plpgsql "
          "IMMUTABLE AS $f$ DECLARE m text[]; y integer; BEGIN IF v IS NULL THEN RETURN NULL; "
          "END IF; m := regexp_match(v, '^\\s*(\\d{1,2})[./-](\\d{1,2})[./-](\\d{2,4})'); IF m IS "
          "NOT NULL THEN y := m[3]::integer; IF length(m[3]) = 2 THEN y := y + CASE WHEN y < 30 "
          "THEN 2000 ELSE 1900 END; END IF; RETURN make_timestamp(y, m[2]::integer, "
          "m[1]::integer, 0, 0, 0); END IF; RETURN date_trunc('day', v::timestamp); END $f$"),
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION timevalue(v text) RETURNS timestamp LANGUAGE sql IMMUTABLE "
          "AS $f$ SELECT timestamp '1899-12-30' + substring(v from "
          "'\\d{1,2}:\\d{1,2}(?::\\d{1,2}(?:\\.\\d+)?)?')::time $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION santral_unknown_unit(fn text, unit text) RETURNS "
                     "integer LANGUAGE plpgsql IMMUTABLE AS $f$ BEGIN RAISE EXCEPTION '%: unknown "
                     "unit %', fn, unit; END $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION santral_key(v text) RETURNS text LANGUAGE sql "
                     "IMMUTABLE AS $f$ SELECT lower(v COLLATE \"C\") $f$"),
      // A text column compared with a number: its values read as numbers
      // (blank text as 0, a value that reads as no number as NULL).
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION santral_number(v text) RETURNS numeric LANGUAGE sql "
          "IMMUTABLE AS $f$ SELECT CASE WHEN btrim(v) = '' THEN 0 WHEN btrim(v) ~ "
          "'^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN CAST(btrim(v) AS "
          "numeric) END $f$"),
      // SQL Server joins strings with "+"
      QStringLiteral("CREATE OR REPLACE FUNCTION santral_concat(a text, b text) RETURNS text "
                     "LANGUAGE sql IMMUTABLE AS $f$ SELECT a || b $f$"),
      QStringLiteral("DO $d$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' "
                     "AND oprleft = 'text'::regtype AND oprright = 'text'::regtype) THEN CREATE "
                     "OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = santral_concat); END "
                     "IF; END $d$"),
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION datediff(unit text, a timestamp, b timestamp) RETURNS "
          "integer LANGUAGE plpgsql IMMUTABLE AS $f$ BEGIN RETURN (CASE lower(unit COLLATE \"C\") "
          "WHEN 'yyyy' THEN extract(year FROM b) - extract(year FROM a) "
          "WHEN 'yy' THEN extract(year FROM b) - extract(year FROM a) "
          "WHEN 'year' THEN extract(year FROM b) - extract(year FROM a) "
          "WHEN 'm' THEN (extract(year FROM b) - extract(year FROM a)) * 12 + extract(month FROM "
          "b) - extract(month FROM a) "
          "WHEN 'mm' THEN (extract(year FROM b) - extract(year FROM a)) * 12 + extract(month FROM "
          "b) - extract(month FROM a) "
          "WHEN 'month' THEN (extract(year FROM b) - extract(year FROM a)) * 12 + extract(month "
          "FROM b) - extract(month FROM a) "
          "WHEN 'h' THEN (b::date - a::date) * 24 + extract(hour FROM b) - extract(hour FROM a) "
          "WHEN 'hh' THEN (b::date - a::date) * 24 + extract(hour FROM b) - extract(hour FROM a) "
          "WHEN 'hour' THEN (b::date - a::date) * 24 + extract(hour FROM b) - extract(hour FROM "
          "a) "
          "WHEN 'n' THEN ((b::date - a::date) * 24 + extract(hour FROM b) - extract(hour FROM a)) "
          "* 60 + extract(minute FROM b) - extract(minute FROM a) "
          "WHEN 'mi' THEN ((b::date - a::date) * 24 + extract(hour FROM b) - extract(hour FROM "
          "a)) * 60 + extract(minute FROM b) - extract(minute FROM a) "
          "WHEN 'minute' THEN ((b::date - a::date) * 24 + extract(hour FROM b) - extract(hour "
          "FROM a)) * 60 + extract(minute FROM b) - extract(minute FROM a) "
          "WHEN 's' THEN floor(extract(epoch FROM date_trunc('second', b) - date_trunc('second', "
          "a))) "
          "WHEN 'ss' THEN floor(extract(epoch FROM date_trunc('second', b) - date_trunc('second', "
          "a))) "
          "WHEN 'second' THEN floor(extract(epoch FROM date_trunc('second', b) - "
          "date_trunc('second', a))) "
          "WHEN 'q' THEN (extract(year FROM b) - extract(year FROM a)) * 4 + extract(quarter "
          "FROM b) - extract(quarter FROM a) "
          "WHEN 'qq' THEN (extract(year FROM b) - extract(year FROM a)) * 4 + extract(quarter "
          "FROM b) - extract(quarter FROM a) "
          "WHEN 'quarter' THEN (extract(year FROM b) - extract(year FROM a)) * 4 + "
          "extract(quarter FROM b) - extract(quarter FROM a) "
          // weeks: the Sundays passed (31 December 1899 was a Sunday)
          "WHEN 'week' THEN floor((b::date - date '1899-12-31') / 7.0) - floor((a::date - date "
          "'1899-12-31') / 7.0) "
          "WHEN 'wk' THEN floor((b::date - date '1899-12-31') / 7.0) - floor((a::date - date "
          "'1899-12-31') / 7.0) "
          "WHEN 'ww' THEN floor((b::date - date '1899-12-31') / 7.0) - floor((a::date - date "
          "'1899-12-31') / 7.0) "
          "WHEN 'd' THEN b::date - a::date WHEN 'dd' THEN b::date - a::date "
          "WHEN 'day' THEN b::date - a::date WHEN 'dayofyear' THEN b::date - a::date "
          "WHEN 'y' THEN b::date - a::date WHEN 'dy' THEN b::date - a::date "
          "ELSE santral_unknown_unit('DATEDIFF', unit) END)::integer; END $f$"),
      // DATEPART(week, t) under DATEFIRST 7: week 1 holds 1 January, each
      // Sunday begins the next.
      QStringLiteral("CREATE OR REPLACE FUNCTION santral_week(t timestamp) RETURNS integer "
                     "LANGUAGE sql IMMUTABLE AS $f$ SELECT 1 + (extract(doy FROM t)::integer - "
                     "extract(dow FROM t)::integer + 5) / 7 $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION host_id() RETURNS text LANGUAGE sql STABLE AS $f$ "
                     "SELECT pg_backend_pid()::text $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION object_id(object_name text) RETURNS bigint "
                     "LANGUAGE sql STABLE AS $f$ SELECT c.oid::bigint FROM pg_class c JOIN "
                     "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                     "AND c.relkind IN ('r','p','v','m') AND lower(c.relname COLLATE \"C\") = "
                     "lower(regexp_replace(regexp_replace(object_name, '^.*\\.', ''), "
                     "'[\\[\\]\"]', '', 'g') COLLATE \"C\") $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION objectproperty(obj bigint, property text) "
                     "RETURNS integer LANGUAGE sql STABLE AS $f$ SELECT CASE lower(property "
                     "COLLATE \"C\") WHEN "
                     "'isusertable' THEN (SELECT CASE WHEN relkind IN ('r','p') THEN 1 ELSE 0 END "
                     "FROM pg_class WHERE oid = obj::oid) WHEN 'isview' THEN (SELECT CASE "
                     "WHEN relkind IN ('v','m') THEN 1 ELSE 0 END FROM pg_class WHERE oid = "
                     "obj::oid) END $f$"),
      // (dropped first: a view keeps the collation of its columns)
      QStringLiteral("DROP VIEW IF EXISTS sysobjects, syscolumns, sysdatabases"),
      "CREATE OR REPLACE VIEW sysobjects AS SELECT c.oid::bigint AS id, upper(c.relname COLLATE "
      "\"C\")" +
          name +
          " COLLATE \"C\" AS name, (CASE WHEN c.relkind IN ('r','p') THEN 'U' ELSE 'V' END)::text "
          "AS xtype, "
          "(CASE WHEN c.relkind IN ('r','p') THEN 'U' ELSE 'V' END)::text AS type FROM pg_class c "
          "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND "
          "c.relkind IN ('r','p','v','m')",
      "CREATE OR REPLACE VIEW syscolumns AS SELECT a.attrelid::bigint AS id, upper(a.attname "
      "COLLATE \"C\")" +
          name +
          " COLLATE \"C\" AS name, a.attnum::integer AS colid FROM pg_attribute a JOIN pg_class c "
          "ON c.oid = "
          "a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
          "current_schema() AND a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN "
          "('r','p','v','m')",
      // The maintenance database plays the part of master.
      "CREATE OR REPLACE VIEW sysdatabases AS SELECT (CASE WHEN datname = 'postgres' THEN "
      "'MASTER' ELSE upper(datname COLLATE \"C\") END)" +
          name +
          " COLLATE \"C\" AS name, oid::bigint AS dbid FROM pg_database WHERE NOT datistemplate",
      // Every login reads them, as every login reads the system tables they stand for.
      QStringLiteral("GRANT SELECT ON sysobjects, syscolumns, sysdatabases TO PUBLIC"),
      QStringLiteral("CREATE OR REPLACE FUNCTION santral_compat_version() RETURNS integer LANGUAGE "
                     "sql IMMUTABLE AS $f$ SELECT %1 $f$")
          .arg(compatVersion),
  };
}

// True only when the query runs, returns a row and its first value is true; any failure reads as
// false.
bool scalarTrue(QSqlDatabase &db, const QString &sql) {
  QSqlQuery q(db);
  return q.exec(sql) && q.next() && q.value(0).toBool();
}

// Compares the trimmed body of santral_compat_version with "SELECT" and the current compatVersion,
// searching only the current schema. Once compatVersion is raised, an older set of objects counts
// as missing and is rebuilt.
bool compatCurrent(QSqlDatabase &db) {
  return scalarTrue(db, QStringLiteral("SELECT count(*) > 0 FROM pg_proc p JOIN pg_namespace n ON "
                                       "n.oid = p.pronamespace WHERE n.nspname = current_schema() "
                                       "AND p.proname = 'santral_compat_version' AND "
                                       "trim(p.prosrc) = 'SELECT %1'")
                            .arg(compatVersion));
}

// Whether the citext extension is installed in this database; a failed query reads as false.
bool hasCitext(QSqlDatabase &db) {
  return scalarTrue(
      db, QStringLiteral("SELECT count(*) > 0 FROM pg_extension WHERE extname = 'citext'"));
}

void createCompat(QSqlDatabase &db) {
  run(db, QStringLiteral("BEGIN"));
  try {
    // The lock is held until COMMIT or ROLLBACK, and the check is repeated after taking it. A
    // session that waited while another built the objects finds them current and creates nothing.
    run(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(compatLockKey));
    if (!compatCurrent(db)) {
      // The savepoint confines a failed CREATE EXTENSION, so the transaction stays usable and the
      // objects are built on plain text instead.
      run(db, QStringLiteral("SAVEPOINT ext"));
      try {
        run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        run(db, QStringLiteral("RELEASE SAVEPOINT ext"));
      } catch (const SqlError &e) {
        qWarning("citext is not available: %s", qPrintable(e.message()));
        run(db, QStringLiteral("ROLLBACK TO SAVEPOINT ext"));
      }
      // hasCitext is asked again after the attempt, so the views use citext exactly when the
      // extension now exists.
      for (const QString &sql : compatObjects(hasCitext(db)))
        run(db, sql);
    }
    run(db, QStringLiteral("COMMIT"));
  } catch (...) {
    // Any failure, SqlError or other, rolls back the whole transaction and every object built so
    // far, then passes the error on. The outcome of ROLLBACK itself is ignored.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

} // namespace

void setPgStatementTimeout(QSqlDatabase &db, int seconds) {
  // The timeout is given in milliseconds, so 30 seconds becomes 30000. A negative value is clamped
  // to 0, which turns the timeout off.
  run(db, QStringLiteral("SET statement_timeout = %1").arg(qMax(0, seconds) * 1000LL));
}

PgSessionInfo setUpPgSession(QSqlDatabase &db, int commandTimeoutSeconds) {
  // Dates come out as ISO text, and ambiguous input is read month first; datevalue's fallback cast
  // parses under this setting.
  run(db, QStringLiteral("SET DateStyle = 'ISO, MDY'"));
  run(db, QStringLiteral("SET standard_conforming_strings = on"));
  run(db, QStringLiteral("SET client_min_messages = warning"));
  setPgStatementTimeout(db, commandTimeoutSeconds);
  PgSessionInfo info;
  info.compatibility = compatCurrent(db);
  // The objects are built only when missing or outdated. On failure, compatibility stays false and
  // the session is still returned for use.
  if (!info.compatibility) {
    try {
      createCompat(db);
      info.compatibility = true;
    } catch (const SqlError &e) {
      qWarning("compatibility objects not created: %s", qPrintable(e.message()));
    }
  }
  // Read after createCompat, so it reflects an extension created just now.
  info.citext = hasCitext(db);
  return info;
}

} // namespace db
