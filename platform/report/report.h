#pragma once
// A band report: a design (our own XML), the datasets and variables it runs
// over, the prepared pages, and the outputs: preview, printer and PDF.

#include "platform/report/design.h"
#include "platform/report/engine.h"
#include "platform/report/expression.h"
#include "platform/report/prepared.h"
#include "platform/vcl/hooks.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace db {
class Dataset;
}

namespace report {

class Report : public QObject {
  Q_OBJECT
public:
  explicit Report(QObject *parent = nullptr);
  ~Report() override;

  Design &design() { return design_; }
  const Design &design() const { return design_; }
  // The file last loaded or saved.
  QString fileName() const { return fileName_; }

  // Throws ReportError ("Rapor tasarımı okunamadı: <path> (...)"); a failed
  // load leaves the report as it was.
  void loadFromFile(const QString &path);
  void saveToFile(const QString &path);
  // An empty design: one A4 portrait page "Page1" with 10 mm margins.
  void clear();

  // Objects by name, without regard to case: on any page, or on one page.
  ReportObject *findObject(const QString &name);
  ReportObject *findObjectOnPage(int page, const QString &name);

  // The design's variables, names without regard to case.
  bool hasVariable(const QString &name) const;
  QString variable(const QString &name) const;
  void setVariable(const QString &name, const QString &value);
  // A dataset the design reaches by name. A dataset that does not open on
  // demand prints no rows while closed; none is ever closed by the report.
  void setDataset(const QString &name, db::Dataset *dataset, bool opensOnDemand = true);
  db::Dataset *dataset(const QString &name) const;
  // The names the datasets were bound under, in name order.
  QStringList datasetNames() const;

  // Runs the design; false with the reason when it cannot.
  bool prepare(QString *error = nullptr);
  bool isPrepared() const { return prepared_; }
  int pageCount() const { return static_cast<int>(pages_.pages.size()); }
  const PreparedPage &preparedPage(int index) const;
  const PreparedReport &prepared() const { return pages_; }
  void renderPage(int index, QPainter &painter, const QRectF &target) const;

  // Outputs of the prepared report (prepared first when it is not); throw
  // ReportError on failure.
  void exportPdf(const QString &path);
  // A printer CUPS lists (empty: the default printer), with the print dialog
  // when offerDialog. A printer that does not exist prints nothing.
  void print(const QString &printerName, bool offerDialog);
  void printTo(QPrinter &printer);

  // The preview window (modal); showReport prepares first.
  void showReport();
  void showPreparedReport();
  // The design window; refused while the program has none.
  void designReport();

private:
  void ensurePrepared();
  QString documentName() const;

  Design design_;
  QString fileName_;
  QHash<QString, DatasetBinding> datasets_;
  QStringList datasetNames_; // as bound
  PreparedReport pages_;
  bool prepared_ = false;
};

// The report's windows: the preview and the print dialog (the standard
// windows by default; true when printing was confirmed) and the designer
// (the reports layer's design window, filled by its registration).
// Unattended runs show none of them and write one line to standard error.
extern vcl::Hook<void(Report &report)> PreviewPresenter;
extern vcl::Hook<bool(Report &report, QPrinter &printer)> PrintDialogPresenter;
extern vcl::Hook<void(Report &report)> DesignerPresenter;

} // namespace report
