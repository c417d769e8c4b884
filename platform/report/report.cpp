/*
 * Loads, saves and runs a band report, then sends its prepared pages to a PDF file, a printer or a
 * preview. `Report` holds the design, the datasets bound by upper-cased name, and the pages
 * produced by `prepare`. Loading or clearing a design drops those pages. Every output first calls
 * `ensurePrepared`, then draws each prepared page through `drawPreparedPage` onto a `QPainter`
 * that covers the whole device. Windows are opened only through the `vcl::Hook` presenters at the
 * end of the file. In unattended runs, the preview, the print dialog and the designer each write
 * one line to standard error instead of opening.
 */
#include "platform/report/report.h"

#include "platform/db/dataset.h"
#include "platform/report/designxml.h"
#include "platform/report/preview.h"
#include "platform/vcl/prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <cstdio>

namespace report {

namespace {

void unattendedLine(const QString &line) {
  // The text is converted to the local 8-bit encoding and flushed at once, so the line is out
  // before any later output.
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

QString unreadable(const QString &path, const QString &reason) {
  return QStringLiteral("Rapor tasarımı okunamadı: %1 (%2)").arg(path, reason);
}

// Margins are zero because every page is drawn over the full device rectangle.
QPageLayout a4Layout(bool landscape) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

Report::Report(QObject *parent) : QObject(parent) { clear(); }

Report::~Report() = default;

// Each check can throw, and the parsed result goes into a local `Design`. The member design is
// replaced only after every check has passed, which is what lets a failed load leave the report as
// it was.
void Report::loadFromFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ReportError(unreadable(path, file.errorString()));
  // Checking the size before reading avoids pulling a huge file into memory.
  if (file.size() > kMaxDesignBytes)
    throw ReportError(unreadable(path, QStringLiteral("dosya 16 MB'tan büyük")));
  // Reading one byte more than the limit catches a file that is larger than its reported size: a
  // read of `kMaxDesignBytes + 1` bytes means the file is too big.
  const QByteArray bytes = file.read(kMaxDesignBytes + 1);
  if (bytes.size() > kMaxDesignBytes)
    throw ReportError(unreadable(path, QStringLiteral("dosya 16 MB'tan büyük")));
  if (isForeignDesign(bytes))
    throw ReportError(unreadable(path, QStringLiteral("FastReport dosyası bu programda açılamaz")));
  Design loaded;
  QString reason;
  if (!readDesignXml(bytes, loaded, reason))
    throw ReportError(unreadable(path, reason));
  // The prepared pages belong to the old design, so they are dropped and the next output prepares
  // again.
  design_ = std::move(loaded);
  fileName_ = path;
  prepared_ = false;
  pages_ = {};
}

void Report::saveToFile(const QString &path) {
  QSaveFile file(path);
  // `QSaveFile` writes to a temporary file and only `commit` replaces the target. If any step
  // fails, the existing file stays untouched and `fileName_` keeps its old value.
  if (!file.open(QIODevice::WriteOnly) || file.write(writeDesignXml(design_)) < 0 || !file.commit())
    throw ReportError(
        QStringLiteral("Rapor tasarımı kaydedilemedi: %1 (%2)").arg(path, file.errorString()));
  fileName_ = path;
}

// The constructor calls this too, so a report always has at least one page to work with.
void Report::clear() {
  design_ = Design{};
  Page page;
  page.name = QStringLiteral("Page1");
  design_.pages.push_back(std::move(page));
  prepared_ = false;
  pages_ = {};
}

// Pages are searched in order, so the first page holding the name wins.
ReportObject *Report::findObject(const QString &name) {
  for (int i = 0; i < static_cast<int>(design_.pages.size()); ++i)
    if (ReportObject *o = findObjectOnPage(i, name))
      return o;
  return nullptr;
}

ReportObject *Report::findObjectOnPage(int page, const QString &name) {
  // An index out of range gives null instead of throwing.
  if (page < 0 || page >= static_cast<int>(design_.pages.size()))
    return nullptr;
  for (Band &b : design_.pages[static_cast<size_t>(page)].bands)
    if (ReportObject *o = b.findObject(name))
      return o;
  return nullptr;
}

bool Report::hasVariable(const QString &name) const {
  for (const auto &[n, v] : design_.variables)
    if (n.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// A missing name and a variable set to an empty string both give an empty result; use
// `hasVariable` to tell them apart.
QString Report::variable(const QString &name) const {
  for (const auto &[n, v] : design_.variables)
    if (n.compare(name, Qt::CaseInsensitive) == 0)
      return v;
  return {};
}

// When the name already exists, only the value changes and the stored spelling stays. For example,
// setting "total" after "Total" updates "Total".
void Report::setVariable(const QString &name, const QString &value) {
  for (auto &[n, v] : design_.variables)
    if (n.compare(name, Qt::CaseInsensitive) == 0) {
      v = value;
      return;
    }
  design_.variables.emplace_back(name, value);
}

// The name is removed from the list first, so rebinding replaces the entry instead of adding
// another. For example, binding "Orders" and then "ORDERS" leaves only "ORDERS" in the list. A
// null dataset only unbinds.
void Report::setDataset(const QString &name, db::Dataset *dataset, bool opensOnDemand) {
  datasetNames_.removeIf(
      [&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
  if (!dataset) {
    datasets_.remove(name.toUpper());
    return;
  }
  datasets_.insert(name.toUpper(), DatasetBinding{dataset, opensOnDemand});
  datasetNames_ << name;
  datasetNames_.sort(Qt::CaseInsensitive);
}

QStringList Report::datasetNames() const { return datasetNames_; }

db::Dataset *Report::dataset(const QString &name) const {
  // An unbound name yields the dataset of a default-constructed binding.
  return datasets_.value(name.toUpper()).dataset;
}

bool Report::prepare(QString *error) {
  // The engine receives the variables keyed by upper-cased name.
  QHash<QString, QString> variables;
  for (const auto &[n, v] : design_.variables)
    variables.insert(n.toUpper(), v);
  try {
    pages_ = prepareDesign(design_, datasets_, variables);
    prepared_ = true;
    return true;
  } catch (const std::exception &e) {
    pages_ = {};
    prepared_ = false;
    if (error)
      *error = vcl::exceptionMessage(e);
    return false;
  }
}

const PreparedPage &Report::preparedPage(int index) const {
  // `at` throws `std::out_of_range` for an index outside the prepared pages.
  return pages_.pages.at(static_cast<size_t>(index));
}

void Report::renderPage(int index, QPainter &painter, const QRectF &target) const {
  drawPreparedPage(pages_, index, painter, target);
}

// Existing pages are reused as they are. `setVariable` and `setDataset` do not clear `prepared_`,
// so new values take effect only after an explicit `prepare`.
void Report::ensurePrepared() {
  if (prepared_)
    return;
  QString error;
  if (!prepare(&error))
    throw ReportError(error);
}

QString Report::documentName() const {
  // `completeBaseName` strips only the last suffix, so "sales.q1.xml" gives "sales.q1".
  return fileName_.isEmpty() ? QStringLiteral("Rapor") : QFileInfo(fileName_).completeBaseName();
}

void Report::exportPdf(const QString &path) {
  ensurePrepared();
  QPdfWriter writer(path);
  writer.setResolution(300);
  writer.setCreator(QStringLiteral("SANTRAL"));
  writer.setTitle(documentName());
  // The layout must be set before `painter.begin`, because the first page is created with the
  // layout in effect at that moment.
  const bool firstLandscape = pageCount() > 0 && preparedPage(0).landscape;
  writer.setPageLayout(a4Layout(firstLandscape));
  QPainter painter;
  if (!painter.begin(&writer))
    throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(path));
  for (int i = 0; i < pageCount(); ++i) {
    if (i > 0) {
      // Later pages set their own orientation before `newPage`, so a PDF can mix portrait and
      // landscape pages.
      writer.setPageLayout(a4Layout(preparedPage(i).landscape));
      writer.newPage();
    }
    renderPage(i, painter, QRectF(0, 0, writer.width(), writer.height()));
  }
  if (!painter.end())
    throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(path));
}

void Report::print(const QString &printerName, bool offerDialog) {
  ensurePrepared();
  QPrinter printer(QPrinter::HighResolution);
  if (!printerName.isEmpty()) {
    // The name must match one of the available printer names exactly. An empty name needs a
    // default printer to exist.
    if (!QPrinterInfo::availablePrinterNames().contains(printerName))
      throw ReportError(QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName));
    printer.setPrinterName(printerName);
  } else if (QPrinterInfo::defaultPrinter().isNull()) {
    throw ReportError(QStringLiteral("Yazıcı bulunamadı: varsayılan yazıcı tanımlı değil"));
  }
  printer.setDocName(documentName());
  if (offerDialog) {
    bool accepted = false;
    // In unattended runs, `accepted` stays false, so nothing is printed when a dialog was
    // requested. Without `offerDialog`, printing goes ahead even when unattended.
    if (vcl::isUnattended())
      unattendedLine(
          QStringLiteral("Yazdırma penceresi: %1 (vazgeçildi)").arg(printer.printerName()));
    else
      accepted = PrintDialogPresenter(*this, printer);
    if (!accepted)
      return;
  }
  printTo(printer);
}

void Report::printTo(QPrinter &printer) {
  ensurePrepared();
  // Full-page mode puts the origin at the paper corner, which matches the zero-margin layout.
  printer.setFullPage(true);
  QPainter painter;
  // A printer keeps one page layout per job: the first page's.
  if (pageCount() > 0)
    printer.setPageLayout(a4Layout(preparedPage(0).landscape));
  for (int i = 0; i < pageCount(); ++i) {
    if (i == 0) {
      // The painter begins only on the first page, so a report with no pages never starts a print
      // job, and `end` is skipped because the painter is not active.
      if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Yazdırılamadı: %1").arg(printer.printerName()));
    } else {
      printer.newPage();
    }
    renderPage(i, painter, QRectF(0, 0, printer.width(), printer.height()));
  }
  if (painter.isActive() && !painter.end())
    throw ReportError(QStringLiteral("Yazdırılamadı: %1").arg(printer.printerName()));
}

void Report::showReport() {
  // Unlike `showPreparedReport`, this always runs the design again.
  QString error;
  if (!prepare(&error))
    throw ReportError(error);
  showPreparedReport();
}

void Report::showPreparedReport() {
  ensurePrepared();
  if (vcl::isUnattended()) {
    unattendedLine(
        QStringLiteral("Rapor önizleme: %1 (%2 sayfa)").arg(documentName()).arg(pageCount()));
    return;
  }
  PreviewPresenter(*this);
}

void Report::designReport() {
  // The unattended check comes first, so unattended runs never throw for a missing designer.
  if (vcl::isUnattended()) {
    unattendedLine(
        QStringLiteral("Rapor tasarımı: %1 (tasarım penceresi gösterilmedi)").arg(documentName()));
    return;
  }
  // `filled` is false until some layer registers a designer; this hook has no default.
  if (!DesignerPresenter.filled())
    throw ReportError(
        QStringLiteral("Rapor tasarım penceresi bu programda henüz yok: %1").arg(documentName()));
  DesignerPresenter(*this);
}

// The default preview is modal: `exec` returns only once the window closes.
vcl::Hook<void(Report &report)> PreviewPresenter("report::PreviewPresenter", [](Report &report) {
  PreviewDialog dialog(report);
  dialog.exec();
});

vcl::Hook<bool(Report &report, QPrinter &printer)>
    PrintDialogPresenter("report::PrintDialogPresenter", [](Report &, QPrinter &printer) {
      // The dialog edits the printer's settings in place, and only an accepted dialog counts as a
      // confirmation.
      return QPrintDialog(&printer).exec() == QDialog::Accepted;
    });

vcl::Hook<void(Report &report)> DesignerPresenter("report::DesignerPresenter");

} // namespace report
