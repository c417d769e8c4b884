/*
 * Creates a company database from a script, either as a file or on a server. Each path checks its
 * target first and creates the empty container (the file, or the database on the server). It then
 * opens a connection to it and runs the script through runScript, which leaves out the server-only
 * batches. A run that fails removes the container again. The ADO connection strings used for both
 * engines are built here as well.
 */
#include "app/dbinit.h"

#include "platform/db/connection.h"
#include "platform/db/sqlscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbinit {

namespace {

// Runs the script's batches on the connection, leaving out the server-only
// steps (the caller has made and opened the database itself).
bool runScript(db::Connection &connection, const QString &script, QTextStream &out,
               QTextStream &err) {
  // The script is split into batches, and the filter drops those only a server needs. Each failing
  // batch is reported with its first line and its text.
  const db::SqlScriptResult result = db::runSqlBatches(
      connection, db::splitSqlScript(script),
      [](const db::SqlBatch &batch) { return !db::isServerOnlyBatch(batch.sql); },
      [&](const db::SqlBatchFailure &failure) {
        err << "santral-dbinit: the batch at line " << failure.batch.firstLine
            << " failed: " << failure.message << "\n"
            << failure.batch.sql << "\n";
      });
  out << "  " << result.executed << " statements run, " << result.skipped
      << " server steps left out\n";
  // The caller keeps or removes the database on this result alone.
  return result.ok();
}

// A value of an ADO connection string, quoted when it holds a separator or a
// quote.
QString adoValue(const QString &value) {
  // Plain values pass unchanged. For example, a;b becomes "a;b", and say "hi" becomes "say ""hi"""
  // with inner quotes doubled; a leading or trailing space also forces quotes.
  if (!value.contains(QRegularExpression(QStringLiteral(R"([;'"]|^\s|\s$)"))))
    return value;
  return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

bool isValidDatabaseName(const QString &name) {
  // The name is put into the CREATE and DROP statements as text, so only these characters pass.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,63}$"));
  return pattern.match(name).hasMatch();
}

QString fileConnectionString(const QString &path) {
  return QStringLiteral(
             "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
      .arg(path);
}

QString builtInScript() {
  QFile file(QStringLiteral(":/DB/dbscript.sql"));
  // A missing resource gives an empty script.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

QString serverConnectionString(const ServerTarget &target, const QString &catalog) {
  QString ado = QStringLiteral("Provider=SQLOLEDB;User ID=") + adoValue(target.user);
  // Without a password, the string carries no Password key and does not persist security info.
  if (target.password.isEmpty())
    ado += QStringLiteral(";Persist Security Info=False;");
  else
    ado += QStringLiteral(";Password=") + adoValue(target.password) +
           QStringLiteral(";Persist Security Info=True;");
  // The catalog and the server are appended as given, without adoValue's quoting.
  return ado + QStringLiteral("Initial Catalog=") + catalog + QStringLiteral(";Data Source=") +
         target.server;
}

bool createFileDatabase(const QString &path, const QString &script, QTextStream &out,
                        QTextStream &err) {
  const QFileInfo file(path);
  // An existing file is refused, so a company's data is never overwritten.
  if (file.exists()) {
    err << "santral-dbinit: " << path << " already exists; it is left as it is\n";
    return false;
  }
  if (!QDir().mkpath(file.absolutePath())) {
    err << "santral-dbinit: cannot create the folder " << file.absolutePath() << "\n";
    return false;
  }
  // The file holds the users' passwords: made readable by its owner and group only.
  {
    const QByteArray native = QFile::encodeName(file.absoluteFilePath());
    // O_EXCL fails if the file appeared since the check. fchmod then sets 0660 exactly, whatever
    // the umask removed.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd < 0) {
      err << "santral-dbinit: cannot create " << path << "\n";
      return false;
    }
    ::fchmod(fd, 0660);
    ::close(fd);
  }
  bool ok = false;
  {
    db::Connection connection;
    connection.setConnectionString(fileConnectionString(file.absoluteFilePath()));
    // The file exists but is empty at this point, so the connection must build the database in it.
    connection.setCreateIfMissing(true);
    try {
      connection.open();
      out << "Creating the company database " << file.absoluteFilePath() << "\n";
      ok = runScript(connection, script, out, err);
    } catch (const db::SqlError &e) {
      err << "santral-dbinit: " << e.message() << "\n";
    }
    // The connection is closed before the file may be removed.
    connection.close();
  }
  if (!ok) {
    // Removing the file lets the same command be run again.
    QFile::remove(file.absoluteFilePath());
    err << "santral-dbinit: no database created\n";
    return false;
  }
  out << "Created " << file.absoluteFilePath() << "\n";
  return true;
}

bool createServerDatabase(const ServerTarget &target, const QString &script, QTextStream &out,
                          QTextStream &err) {
  // The name is checked before any connection is opened.
  if (!isValidDatabaseName(target.database)) {
    err << "santral-dbinit: the database name \"" << target.database
        << "\" is refused: use letters, digits and underscore only (at most 63)\n";
    return false;
  }
  // The connection folds the catalog name as PostgreSQL folds unquoted names.
  const QString name = target.database.toLower();
  db::Connection server;
  // Creation runs on a connection to the "master" catalog, not to the new database.
  server.setConnectionString(serverConnectionString(target, QStringLiteral("master")));
  try {
    server.open();
    QSqlQuery found =
        server.exec(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {name});
    if (found.next() && found.value(0).toInt() > 0) {
      err << "santral-dbinit: the database " << name << " already exists on " << target.server
          << "; it is left as it is\n";
      return false;
    }
    server.exec(QStringLiteral("CREATE DATABASE [%1]").arg(name));
  } catch (const db::SqlError &e) {
    err << "santral-dbinit: " << e.message() << "\n";
    return false;
  }
  out << "Created the database " << name << " on " << target.server << "\n";

  bool ok = false;
  {
    db::Connection company;
    company.setConnectionString(serverConnectionString(target, target.database));
    try {
      company.open();
      // Without citext the script is not run at all, and the new database is dropped below.
      if (company.hasCitext())
        ok = runScript(company, script, out, err);
      else
        err << "santral-dbinit: the citext extension is not available on the server\n";
    } catch (const db::SqlError &e) {
      err << "santral-dbinit: " << e.message() << "\n";
    }
    company.close();
  }
  if (!ok) {
    try {
      // The server connection is still open, so the empty database can be dropped. A failed drop
      // is only reported.
      server.exec(QStringLiteral("DROP DATABASE [%1]").arg(name));
      err << "santral-dbinit: the database " << name << " was removed again\n";
    } catch (const db::SqlError &e) {
      err << "santral-dbinit: could not remove the database again: " << e.message() << "\n";
    }
    return false;
  }
  out << "Created the company database " << name << "\n";
  return true;
}

} // namespace dbinit
