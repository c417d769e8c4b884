#pragma once
// The mode of files that hold guests' or users' data (calls, folios, lists
// and reports of them, logs): 0640 at the most, never readable by others.

#include <QFileDevice>
#include <QString>

namespace vcl {

inline constexpr QFileDevice::Permissions PrivateFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ReadGroup;

// Cuts the mode of an open file (a QFile or QSaveFile, new or replacing
// another) down to PrivateFileMode; false when the mode cannot be set.
bool KeepFilePrivate(QFileDevice &file);

// The same for a file descriptor opened by hand.
bool KeepFilePrivate(int fd);

// The messages of a file that cannot be created (or written) and of one
// that cannot be opened.
QString CannotCreateFileText(const QString &path);
QString CannotOpenFileText(const QString &path);

} // namespace vcl
