#pragma once
// Names the report units share.

#include <QChar>
#include <QString>

namespace reports {

// The workstation settings' section of the printers (ReadPcConfig).
inline const QString PrinterConfigSection = QStringLiteral("Printer");
// The euro sign, a currency flag of report columns beside "$".
inline constexpr QChar EuroSign(0x20AC);

} // namespace reports
