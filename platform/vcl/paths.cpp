/*
 * Gives the program folder, the Windows folder and the program's file stem, each from an
 * environment variable first and the running executable otherwise, and resolves paths whose stored
 * spelling differs from the disk's in case. FindFileCaseInsensitive is the base that
 * ProgramWindowsFile, ProgramFilePath, ProgramSubFolder and FileExistsCaseInsensitive build on;
 * each of them normalizes backslashes before looking anything up.
 */
#include "platform/vcl/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vcl {

QString NormalizePath(const QString &path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

QString ProgramFolder() {
  const QString home = qEnvironmentVariable("SANTRAL_HOME");
  if (!home.isEmpty())
    return QDir::cleanPath(NormalizePath(home));
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  // Without a QCoreApplication the executable is found through the /proc link, and section('/', 0,
  // -2) drops its last part: "/opt/s/bin/app" gives "/opt/s/bin".
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

QString WindowsFolder() {
  const QString windir = qEnvironmentVariable("SANTRAL_WINDIR");
  if (!windir.isEmpty())
    return QDir::cleanPath(NormalizePath(windir));
  return ProgramFolder();
}

QString ProgramFileStem(const QString &programFile) {
  QString name = programFile;
  if (name.isEmpty())
    name = QCoreApplication::instance()
               ? QCoreApplication::applicationFilePath()
               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  name = NormalizePath(name).section(QLatin1Char('/'), -1);
  // The first dot is taken, not the last, so "app.v2.exe" gives "app".
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QString ProgramWindowsFile(const QString &extension) {
  return FindFileCaseInsensitive(WindowsFolder() + QLatin1Char('/') + ProgramFileStem() +
                                 extension);
}

// Fast path: a path that exists as written is returned untouched, with no directory listing.
QString FindFileCaseInsensitive(const QString &path) {
  const QString normalized = NormalizePath(path);
  if (normalized.isEmpty() || QFileInfo::exists(normalized))
    return normalized;
  const bool absolute = normalized.startsWith(QLatin1Char('/'));
  // SkipEmptyParts folds "a//b" into "a/b" and drops a trailing slash from the result.
  const QStringList parts = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  for (const QString &part : parts) {
    // A relative path is listed from the current directory until its first part has been joined.
    const QString base = current.isEmpty() ? QStringLiteral(".") : current;
    auto join = [&](const QString &name) {
      return current.isEmpty()                    ? name
             : current.endsWith(QLatin1Char('/')) ? current + name
                                                  : current + QLatin1Char('/') + name;
    };
    // "." and ".." are kept as they are, since listing with NoDotAndDotDot would never match them.
    if (part == QLatin1String(".") || part == QLatin1String("..") ||
        QFileInfo::exists(join(part))) {
      current = join(part);
      continue;
    }
    const QStringList entries =
        QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString match;
    for (const QString &entry : entries)
      if (entry.compare(part, Qt::CaseInsensitive) == 0) {
        match = entry;
        break;
      }
    // If any part has no match, the whole normalized input is returned, not the part of it that
    // was resolved.
    if (match.isEmpty())
      return normalized;
    current = join(match);
  }
  return current;
}

bool FileExistsCaseInsensitive(const QString &path) {
  return QFileInfo::exists(FindFileCaseInsensitive(path));
}

QString ProgramFilePath(const QString &relative) {
  return FindFileCaseInsensitive(ProgramFolder() + QLatin1Char('/') + NormalizePath(relative));
}

QString ProgramSubFolder(const QString &name, bool create) {
  const QString path = ProgramFilePath(name);
  if (create && !QFileInfo(path).isDir())
    QDir().mkpath(path);
  return path;
}

bool IsSafeFileName(const QString &name) {
  // contains("..") also refuses names such as "a..b", not only "..".
  if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c == '/' || c == '\\' || c.unicode() < 0x20)
      return false;
  // A name such as "C:x" is refused as a drive path; ":" elsewhere in the name is allowed.
  if (name.size() >= 2 && name[1] == ':' && name[0].isLetter())
    return false;
  return true;
}

} // namespace vcl
