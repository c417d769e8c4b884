// santral-dbinit: creates an empty company database from the company
// database script.
//
//   santral-dbinit FILE
//       an SQLite database file for the file engine (refuses an existing file)
//   santral-dbinit --server HOST[,PORT] --database NAME [--user USER]
//                  [--password-file FILE]
//       a PostgreSQL database on the server; the password comes from the file's
//       first line or from the environment variable SANTRAL_DB_PASSWORD
#include "app/dbinit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// Reads the whole file as UTF-8. On failure, text is left untouched and Qt's error string is
// printed.
bool readText(const QString &path, QString &text, QTextStream &err) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    err << "santral-dbinit: cannot read " << path << ": " << file.errorString() << "\n";
    return false;
  }
  text = QString::fromUtf8(file.readAll());
  return true;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("santral-dbinit"));
  QTextStream out(stdout), err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Creates an empty company database: an SQLite file at FILE, or with "
                     "--server a PostgreSQL database. The server password is read from "
                     "--password-file or from SANTRAL_DB_PASSWORD."));
  parser.addHelpOption();
  const QCommandLineOption server(QStringLiteral("server"),
                                  QStringLiteral("PostgreSQL server: host, optionally ,port."),
                                  QStringLiteral("host[,port]"));
  const QCommandLineOption database(QStringLiteral("database"),
                                    QStringLiteral("Name of the new database on the server."),
                                    QStringLiteral("name"));
  const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Server login."),
                                QStringLiteral("user"));
  const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                        QStringLiteral("File whose first line is the password."),
                                        QStringLiteral("file"));
  const QCommandLineOption scriptFile(
      QStringLiteral("script"),
      QStringLiteral("Script to run instead of the built-in dbscript.sql."),
      QStringLiteral("file"));
  parser.addOptions({server, database, user, passwordFile, scriptFile});
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("The SQLite database file to create."));
  // process() ends the program itself on --help or an unknown option.
  parser.process(app);

  QString script;
  // Without --script, the built-in resource is read. A read failure exits with 2, as do usage
  // errors; a failed creation exits with 1.
  if (!readText(parser.isSet(scriptFile) ? parser.value(scriptFile)
                                         : QStringLiteral(":/DB/dbscript.sql"),
                script, err))
    return 2;

  const QStringList files = parser.positionalArguments();
  if (!parser.isSet(server)) {
    // File mode needs exactly one FILE and no --database.
    if (files.size() != 1 || parser.isSet(database)) {
      err << "santral-dbinit: give one database FILE, or --server and --database\n";
      return 2;
    }
    return dbinit::createFileDatabase(files.first(), script, out, err) ? 0 : 1;
  }

  if (!files.isEmpty() || !parser.isSet(database)) {
    err << "santral-dbinit: with --server give --database NAME and no FILE\n";
    return 2;
  }
  dbinit::ServerTarget target;
  target.server = parser.value(server);
  target.database = parser.value(database);
  // Without --user, the login is the USER environment variable.
  target.user = parser.isSet(user) ? parser.value(user) : qEnvironmentVariable("USER");
  if (parser.isSet(passwordFile)) {
    QString text;
    if (!readText(parser.value(passwordFile), text, err))
      return 2;
    // Only the first line is used, with its carriage return removed; for example, "secret\r\nnext"
    // gives "secret".
    target.password = text.section(u'\n', 0, 0).remove(u'\r');
  } else {
    // When the variable is unset, the password is empty, and the connection string carries no
    // Password key.
    target.password = qEnvironmentVariable("SANTRAL_DB_PASSWORD");
  }
  return dbinit::createServerDatabase(target, script, out, err) ? 0 : 1;
}
