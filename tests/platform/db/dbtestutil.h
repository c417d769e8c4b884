/*
 * Helpers for the database tests: they turn the PostgreSQL test server settings into ADO-style
 * connection strings, create and drop a throwaway database under a random name, print query
 * results as compact text for comparisons, and open one SQLite file and, when a server is
 * configured, one PostgreSQL database filled by the same fixture. Callers pick an engine by row
 * number, 0 for SQLite and 1 for PostgreSQL.
 */
#pragma once
// Helpers of the database tests: connections to a throwaway SQLite file or
// PostgreSQL database, and rows as compact text.

#include "platform/db/connection.h"
#include "tests/support/testsupport.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <memory>

namespace dbtest {

struct PgServer {
  QString host, port, user, password;
};

// Reads space-separated key=value pairs; only the first "=" splits, so a value containing "="
// survives, and keys other than the four are ignored.
inline PgServer pgServer() {
  PgServer s;
  for (const QString &part : testsupport::pgConnInfo().split(' ', Qt::SkipEmptyParts)) {
    const QString key = part.section('=', 0, 0), value = part.section('=', 1);
    if (key == "host")
      s.host = value;
    else if (key == "port")
      s.port = value;
    else if (key == "user")
      s.user = value;
    else if (key == "password")
      s.password = value;
  }
  return s;
}

inline QString pgAdo(const QString &database) {
  const PgServer s = pgServer();
  // Host and port join with a comma in Data Source; PgDatabase passes the master catalog for
  // creating and dropping databases.
  return "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=" + s.user +
         ";Password=" + s.password + ";Initial Catalog=" + database + ";Data Source=" + s.host +
         ',' + s.port;
}

inline QString jetAdo(const QString &path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Persist Security Info=False";
}

// A fresh PostgreSQL database, dropped again at the end.
class PgDatabase {
public:
  // The first 12 of the UUID's 32 hex digits keep the names of separate databases apart.
  PgDatabase() : name_("santral_t" + QUuid::createUuid().toString(QUuid::Id128).left(12)) {
    db::Connection master;
    master.setConnectionString(pgAdo("master"));
    master.exec("CREATE DATABASE [" + name_ + "]");
  }
  // A failing drop is only warned about, since an exception leaving a destructor would end the
  // program; WITH (FORCE) drops the database even while sessions are still attached.
  ~PgDatabase() {
    try {
      db::Connection master;
      master.setConnectionString(pgAdo("master"));
      master.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const db::SqlError &e) {
      qWarning("%s", qPrintable(e.message()));
    }
  }
  PgDatabase(const PgDatabase &) = delete;
  PgDatabase &operator=(const PgDatabase &) = delete;
  QString name() const { return name_; }
  QString ado() const { return pgAdo(name_); }

private:
  QString name_;
};

// Fixed formats keep expected strings stable: dates to the second, doubles with 15 significant
// digits so 12.34 prints as 12.34, bytes as hex, NULL as the word NULL.
inline QString valueText(const QVariant &v) {
  if (v.isNull())
    return QStringLiteral("NULL");
  switch (v.typeId()) {
  case QMetaType::QDateTime:
    return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
  case QMetaType::Double:
  case QMetaType::Float:
    return QString::number(v.toDouble(), 'g', 15);
  case QMetaType::QByteArray:
    return QString::fromLatin1(v.toByteArray().toHex());
  default:
    return v.toString();
  }
}

// Rows joined by ";", values by "|".
inline QString rowsText(QSqlQuery &q) {
  QStringList rows;
  // Reads from the query's current position to its end, so the query is used up afterwards.
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
      values << valueText(q.value(i));
    rows << values.join('|');
  }
  return rows.join(';');
}

// Counts by stepping through the rows, which uses the query up.
inline int rowCount(QSqlQuery &q) {
  int n = 0;
  while (q.next())
    ++n;
  return n;
}

// A throwaway SQLite file and, where the test server is configured, a
// PostgreSQL database, each filled by the same fixture.
struct BothEngines {
  QTemporaryDir dir;
  std::unique_ptr<PgDatabase> pgDb;
  std::unique_ptr<db::Connection> sqlite, pg;

  // fill runs once per engine on an empty database; the PostgreSQL part opens only when server
  // settings exist, so engine(1) may be asked for only then.
  void open(const std::function<void(db::Connection &)> &fill) {
    sqlite = std::make_unique<db::Connection>();
    sqlite->setConnectionString(jetAdo(dir.filePath("KORVANE.MDB")));
    sqlite->setCreateIfMissing(true);
    fill(*sqlite);
    if (!testsupport::pgConnInfo().isEmpty()) {
      pgDb = std::make_unique<PgDatabase>();
      pg = std::make_unique<db::Connection>();
      pg->setConnectionString(pgDb->ado());
      fill(*pg);
    }
  }
  void close() {
    // Connections go first, so the PostgreSQL database is dropped after its last connection
    // closed.
    sqlite.reset();
    pg.reset();
    pgDb.reset();
  }
  db::Connection &engine(int row) { return row == 0 ? *sqlite : *pg; }
};

} // namespace dbtest
