/*
 * Reads the ADO connection strings into a ConnectionDescriptor. splitConnectionString cuts the
 * text into upper-cased keys and unquoted values. parseConnectionString picks the engine from the
 * provider prefix, then reads either the file path or the host, port, instance and database from
 * those values. A port after a comma wins; failing that, an instance name asks InstancePortLookup
 * through instancePort; with neither, the port stays 5432.
 */
#include "platform/db/connectionstring.h"

#include <QDir>

namespace db {

namespace {

// Reads one value starting at pos; quoted values end at their closing quote.
QString readValue(const QString &s, qsizetype &pos) {
  while (pos < s.size() && s[pos].isSpace())
    ++pos;
  // A quoted value keeps ";" and "=" as text; after its closing quote, anything up to the next ";"
  // is skipped.
  if (pos < s.size() && (s[pos] == '\'' || s[pos] == '"')) {
    const QChar quote = s[pos++];
    QString value;
    while (pos < s.size()) {
      if (s[pos] == quote) {
        // A doubled quote stands for one: 'it''s' reads as it's.
        if (pos + 1 < s.size() && s[pos + 1] == quote) {
          value += quote;
          pos += 2;
          continue;
        }
        ++pos;
        break;
      }
      value += s[pos++];
    }
    while (pos < s.size() && s[pos] != ';')
      ++pos;
    return value;
  }
  // An unquoted value runs to the next ";" or the end and is trimmed; pos stops on the ";" so the
  // caller steps past it.
  const qsizetype end = s.indexOf(';', pos);
  const QString value = s.mid(pos, end < 0 ? -1 : end - pos).trimmed();
  pos = end < 0 ? s.size() : end;
  return value;
}

} // namespace

QMap<QString, QString> splitConnectionString(const QString &ado) {
  QMap<QString, QString> result;
  qsizetype pos = 0;
  while (pos < ado.size()) {
    const qsizetype eq = ado.indexOf('=', pos);
    // Trailing text with no "=" is dropped.
    if (eq < 0)
      break;
    const QString key = ado.mid(pos, eq - pos).trimmed().toUpper();
    pos = eq + 1;
    const QString value = readValue(ado, pos);
    // An empty key is skipped; a repeated key keeps its last value, since insert replaces.
    if (!key.isEmpty())
      result.insert(key, value);
    if (pos < ado.size() && ado[pos] == ';')
      ++pos;
  }
  return result;
}

ConnectionDescriptor parseConnectionString(const QString &ado) {
  ConnectionDescriptor d;
  d.properties = splitConnectionString(ado);
  d.provider = d.properties.value("PROVIDER");
  const QString provider = d.provider.toUpper();
  const QString source = d.properties.value("DATA SOURCE");
  // USER ID wins over UID, PASSWORD over PWD.
  d.user = d.properties.value("USER ID", d.properties.value("UID"));
  d.password = d.properties.value("PASSWORD", d.properties.value("PWD"));

  if (provider.startsWith("MICROSOFT.JET.OLEDB") || provider.startsWith("MICROSOFT.ACE.OLEDB")) {
    d.engine = Engine::SQLite;
    if (source.isEmpty())
      throw SqlError(ErrorKind::NotConnected, "Data Source is missing in the connection string");
    // "C:\data\..\x.mdb" becomes "C:/x.mdb".
    d.filePath = QDir::cleanPath(QDir::fromNativeSeparators(QString(source).replace('\\', '/')));
    return d;
  }
  if (provider.startsWith("SQLOLEDB") || provider.startsWith("SQLNCLI") ||
      provider.startsWith("MSOLEDBSQL")) {
    d.engine = Engine::PostgreSQL;
    QString host = source.isEmpty() ? QStringLiteral("localhost") : source;
    // The instance is cut off first, so a comma after the backslash stays in the instance name:
    // "db1,5433" gives port 5433, "db1\SALES" asks instancePort("SALES").
    const qsizetype slash = host.indexOf('\\');
    if (slash >= 0) {
      d.instance = host.mid(slash + 1).trimmed();
      host = host.left(slash);
    }
    const qsizetype comma = host.indexOf(',');
    if (comma >= 0) {
      bool ok = false;
      const int port = host.mid(comma + 1).trimmed().toInt(&ok);
      if (!ok || port <= 0 || port > 65535)
        throw SqlError(ErrorKind::NotConnected, "Invalid port in Data Source: " + source);
      d.port = port;
      host = host.left(comma);
    } else if (!d.instance.isEmpty()) {
      d.port = instancePort(d.instance);
    }
    host = host.trimmed();
    // "." and "(local)" both mean this machine.
    if (host == "." || host.compare("(local)", Qt::CaseInsensitive) == 0)
      host = QStringLiteral("localhost");
    d.host = host;
    d.database = d.properties.value("INITIAL CATALOG", d.properties.value("DATABASE"));
    // An empty or master catalog maps to postgres; any other name is lower-cased.
    if (d.database.isEmpty() || d.database.compare("master", Qt::CaseInsensitive) == 0)
      d.database = QStringLiteral("postgres");
    else
      d.database = d.database.toLower(); // PostgreSQL folds unquoted names
    return d;
  }
  throw SqlError(ErrorKind::NotConnected,
                 "Unknown provider in the connection string: " + d.provider);
}

vcl::Hook<int(const QString &instance)> InstancePortLookup("db::InstancePortLookup",
                                                           [](const QString &) { return 0; });

int instancePort(const QString &instance) {
  const int port = InstancePortLookup(instance);
  // A lookup giving 0 or less falls back to 5432.
  return port > 0 ? port : 5432;
}

} // namespace db
