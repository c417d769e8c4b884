/*
 * Keeps one application-wide printer and lets the user choose its target and pick fonts through
 * vcl::prompt requests. Each request names a dialog class; registerPrintPresenters installs
 * presenters for those classes that show the standard Qt dialogs. A printer choice is kept as a
 * string, a printer name or a PDF file path, which applyPrinterChoice and printerChoice convert to
 * and from the printer's settings.
 */
#include "platform/print/printdialogs.h"

#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace print {

QPrinter &sharedPrinter() {
  // Made on first call and kept for the rest of the run, so every caller shares its settings.
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

void applyPrinterChoice(QPrinter &printer, const QString &choice) {
  // An empty choice leaves the printer as it is; the Qt presenter replies this way after setting
  // the printer itself.
  if (choice.isEmpty())
    return;
  // A name ending in ".pdf", in any case, means a PDF file at that path.
  if (choice.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(choice);
    return;
  }
  // The file name is cleared first so output goes to the named printer, not a leftover file.
  printer.setOutputFileName({});
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(choice);
}

static QString printerChoice(const QPrinter &printer) {
  return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                       : printer.printerName();
}

bool PrinterSetupDialog::Execute() {
  vcl::PromptRequest request;
  request.type = vcl::MessageType::Confirmation;
  request.buttons = vcl::mbOK | vcl::mbCancel;
  request.title = QStringLiteral("Yazıcı Ayarları");
  request.text = QStringLiteral("Yazıcı");
  // The current choice is offered as the default, so a presenter can show or keep it.
  request.defaultValue = printerChoice(sharedPrinter());
  request.dialogClass = QStringLiteral("PrinterSetup");
  const vcl::PromptReply reply = vcl::prompt(request);
  if (reply.result != vcl::mrOk)
    return false;
  applyPrinterChoice(sharedPrinter(), reply.value);
  return true;
}

bool chooseFont(QFont &font, bool fixedPitchOnly, const QString &title) {
  vcl::PromptRequest request;
  request.type = vcl::MessageType::Confirmation;
  request.buttons = vcl::mbOK | vcl::mbCancel;
  request.title = title.isEmpty() ? QStringLiteral("Font") : title;
  request.text = fixedPitchOnly ? QStringLiteral("Sabit genişlikli font") : QStringLiteral("Font");
  request.defaultValue = font.toString();
  request.filter = fixedPitchOnly ? QStringLiteral("fixed") : QString();
  request.dialogClass = QStringLiteral("FontDialog");
  const vcl::PromptReply reply = vcl::prompt(request);
  if (reply.result != vcl::mrOk)
    return false;
  QFont chosen;
  // Cancel or an unparsable reply leaves the caller's font unchanged.
  if (!chosen.fromString(reply.value))
    return false;
  font = chosen;
  return true;
}

void registerPrintPresenters() {
  vcl::setPromptPresenter(QStringLiteral("PrinterSetup"), [](const vcl::PromptRequest &) {
    QPrintDialog dialog(&sharedPrinter());
    // Printing to a file is offered in the dialog.
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    vcl::PromptReply reply;
    reply.result = dialog.exec() == QDialog::Accepted ? vcl::mrOk : vcl::mrCancel;
    return reply; // the dialog has set the printer itself
  });
  vcl::setPromptPresenter(QStringLiteral("FontDialog"), [](const vcl::PromptRequest &request) {
    QFont font;
    font.fromString(request.defaultValue);
    QFontDialog::FontDialogOptions options;
    // Any filter text asks for monospaced fonts only; chooseFont sets one only for fixed-pitch
    // requests.
    if (!request.filter.isEmpty())
      options |= QFontDialog::MonospacedFonts;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, nullptr, request.title, options);
    vcl::PromptReply reply;
    reply.result = ok ? vcl::mrOk : vcl::mrCancel;
    reply.value = chosen.toString();
    return reply;
  });
}

} // namespace print
