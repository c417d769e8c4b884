#pragma once
// The printer setup dialog over one shared QPrinter, and the font dialog.
// Both go through the prompt service (dialog classes "PrinterSetup" and
// "FontDialog"), so tests answer them and unattended runs cancel them.
//
//   PrinterSetup: Message/Confirmation [OK|Cancel]; defaultValue is the
//     printer's name (or its PDF file); the reply's value chooses the
//     printer: a CUPS destination, or a file name ending in ".pdf" to print
//     into that PDF file; an empty value keeps the printer as it is.
//   FontDialog: Message/Confirmation [OK|Cancel]; defaultValue and the
//     reply's value are QFont::toString() texts.

#include <QFont>
#include <QObject>
#include <QString>

#include <memory>

class QPrinter;

namespace print {

// The program's printer (the Windows printer of the text printing).
QPrinter &sharedPrinter();

// TPrinterSetupDialog: Execute shows the setup of sharedPrinter() and is
// true when it was confirmed.
class PrinterSetupDialog : public QObject {
  Q_OBJECT
public:
  explicit PrinterSetupDialog(QObject *owner = nullptr) : QObject(owner) {}
  bool Execute();
};

// The font dialog, started with font: true and the chosen font in font
// when confirmed. fixedPitchOnly lists only fixed-pitch fonts.
bool chooseFont(QFont &font, bool fixedPitchOnly, const QString &title = {});

// Puts the choice of a PrinterSetup reply into the printer.
void applyPrinterChoice(QPrinter &printer, const QString &choice);

// The Qt dialogs for the two dialog classes (the dialog path of the prompt
// service). The program calls it once at start.
void registerPrintPresenters();

} // namespace print
