#pragma once
// The preview window of a prepared report: the pages in a print preview, with
// print, PDF, zoom and page navigation.

#include <QDialog>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace report {

class Report;

class PreviewDialog : public QDialog {
  Q_OBJECT
public:
  explicit PreviewDialog(Report &report, QWidget *parent = nullptr);
  ~PreviewDialog() override;

  QPrintPreviewWidget *previewWidget() const { return preview_; }
  QAction *printAction() const { return print_; }
  QAction *pdfAction() const { return pdf_; }
  QAction *zoomInAction() const { return zoomIn_; }
  QAction *zoomOutAction() const { return zoomOut_; }
  QAction *firstPageAction() const { return first_; }
  QAction *previousPageAction() const { return previous_; }
  QAction *nextPageAction() const { return next_; }
  QAction *lastPageAction() const { return last_; }

  // Writes the report to a PDF file the user chooses.
  void savePdf();
  void printReport();

private:
  void paintPages(QPrinter *printer);
  void updatePageLabel();

  Report &report_;
  QPrinter *printer_;
  QPrintPreviewWidget *preview_;
  QLabel *pageLabel_;
  QAction *print_, *pdf_, *zoomIn_, *zoomOut_, *fit_, *first_, *previous_, *next_, *last_;
};

} // namespace report
