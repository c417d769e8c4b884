#pragma once
// Report designs in our own XML (see README.md): read and write.

#include "platform/report/design.h"

#include <QByteArray>
#include <QString>

namespace report {

inline constexpr int kDesignVersion = 1;
inline constexpr qint64 kMaxDesignBytes = 16 * 1024 * 1024;

QByteArray writeDesignXml(const Design &design);

// Reads a design; false with the reason (Turkish, without the path) when
// the bytes are no design of ours. The design is only written on success.
bool readDesignXml(const QByteArray &bytes, Design &design, QString &reason);

// True for a design of the original report component (its XML root or a
// gzip stream), which this program cannot read.
bool isForeignDesign(const QByteArray &bytes);

} // namespace report
