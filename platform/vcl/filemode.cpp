/*
 * Narrows the mode of open files, through Qt or a raw descriptor, and builds the messages for a
 * file that cannot be created or opened.
 */
#include "platform/vcl/filemode.h"

#include <sys/stat.h>

namespace vcl {

bool KeepFilePrivate(QFileDevice &file) {
  return file.setPermissions(file.permissions() & PrivateFileMode);
}

bool KeepFilePrivate(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return false;
  // AND only clears bits, so a stricter mode stays unchanged.
  return ::fchmod(fd, st.st_mode & 0640) == 0;
}

QString CannotCreateFileText(const QString &path) {
  return QStringLiteral("\"%1\" dosyası oluşturulamadı").arg(path);
}

QString CannotOpenFileText(const QString &path) {
  return QStringLiteral("\"%1\" dosyası açılamadı").arg(path);
}

} // namespace vcl
