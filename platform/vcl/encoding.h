#pragma once
// Text encodings: Windows-1254 (files made on Turkish Windows), CP857 (the
// OEM code page raw printing uses) and UTF-8 (what the program writes).

#include <QByteArray>
#include <QString>

namespace vcl {

QString fromWindows1254(const QByteArray &bytes);
// Characters without a Windows-1254 code become '?'.
QByteArray toWindows1254(const QString &text);
// Characters without a CP857 code become '?'.
QByteArray toCp857(const QString &text);
QString fromCp857(const QByteArray &bytes);

bool isValidUtf8(const QByteArray &bytes);
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is
// dropped), else Windows-1254.
QString decodeText(const QByteArray &bytes);

// The whole file decoded with decodeText; ok (when given) tells whether it was read.
QString readTextFile(const QString &path, bool *ok = nullptr);
// Who may read a written file: as the folder gives it, or, for guests' and
// users' data, no one but the owner and the group (filemode.h).
enum class TextFileAccess { Shared, Private };
// Writes the text as UTF-8, replacing the file; false on failure.
bool writeTextFile(const QString &path, const QString &text,
                   TextFileAccess access = TextFileAccess::Shared);

} // namespace vcl
