/*
 * A modal dialog that shows a Report in a QPrintPreviewWidget, with a toolbar for printing, PDF
 * export, zoom and page moves. The widget asks for pages through paintRequested, and paintPages
 * answers by printing the report onto the widget's printer. The page label is refreshed when the
 * preview changes, after navigation and when the view scrolls. The dialog deletes its QPrinter on
 * destruction and holds the Report by reference, so the report must outlive the dialog.
 */
#include "platform/report/preview.h"

#include "platform/report/report.h"
#include "platform/vcl/component.h"
#include "platform/vcl/prompts.h"

#include <QAction>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

PreviewDialog::PreviewDialog(Report &report, QWidget *parent)
    : QDialog(parent), report_(report), printer_(new QPrinter(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("PreviewDialog"));
  // The title uses the file's complete base name, so "a.b.frf" gives "a.b".
  const QString doc =
      report.fileName().isEmpty() ? QString() : QFileInfo(report.fileName()).completeBaseName();
  setWindowTitle(doc.isEmpty() ? QStringLiteral("Önizleme")
                               : QStringLiteral("Önizleme - %1").arg(doc));
  setModal(true);

  preview_ = new QPrintPreviewWidget(printer_, this);
  preview_->setObjectName(QStringLiteral("Preview"));
  connect(preview_, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paintPages);
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::updatePageLabel);

  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("PreviewToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Adds an action with a standard style icon and sets a shortcut only when one is given.
  auto add = [&](const QString &text, QStyle::StandardPixmap icon, const QKeySequence &key) {
    QAction *a = bar->addAction(style()->standardIcon(icon), text);
    if (!key.isEmpty())
      a->setShortcut(key);
    return a;
  };
  print_ = add(QStringLiteral("&Yazdır"), QStyle::SP_DialogOkButton, QKeySequence::Print);
  pdf_ = add(QStringLiteral("&PDF"), QStyle::SP_DialogSaveButton, QKeySequence::Save);
  bar->addSeparator();
  zoomIn_ = add(QStringLiteral("Yakınlaştır"), QStyle::SP_ArrowUp, QKeySequence::ZoomIn);
  zoomOut_ = add(QStringLiteral("Uzaklaştır"), QStyle::SP_ArrowDown, QKeySequence::ZoomOut);
  fit_ = add(QStringLiteral("Sayfa genişliği"), QStyle::SP_TitleBarMaxButton, {});
  bar->addSeparator();
  first_ = add(QStringLiteral("İlk"), QStyle::SP_MediaSkipBackward, Qt::Key_Home);
  previous_ = add(QStringLiteral("Önceki"), QStyle::SP_MediaSeekBackward, Qt::Key_PageUp);
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  pageLabel_->setContentsMargins(8, 0, 8, 0);
  bar->addWidget(pageLabel_);
  next_ = add(QStringLiteral("Sonraki"), QStyle::SP_MediaSeekForward, Qt::Key_PageDown);
  last_ = add(QStringLiteral("Son"), QStyle::SP_MediaSkipForward, Qt::Key_End);
  bar->addSeparator();
  QAction *close = add(QStringLiteral("&Kapat"), QStyle::SP_DialogCloseButton, {});
  // Zoom and page buttons show their icons; their texts are tool tips.
  for (QAction *a : {zoomIn_, zoomOut_, fit_, first_, previous_, next_, last_}) {
    a->setToolTip(a->text());
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }

  connect(print_, &QAction::triggered, this, vcl::guard([this] { printReport(); }));
  connect(pdf_, &QAction::triggered, this, vcl::guard([this] { savePdf(); }));
  connect(zoomIn_, &QAction::triggered, preview_, [this] { preview_->zoomIn(); });
  connect(zoomOut_, &QAction::triggered, preview_, [this] { preview_->zoomOut(); });
  connect(fit_, &QAction::triggered, preview_, &QPrintPreviewWidget::fitToWidth);
  // Each page function is called when the action fires, so previous and next step from the page
  // current at that moment. The label is refreshed right after the move.
  auto go = [this](auto page) {
    return [this, page] {
      preview_->setCurrentPage(page());
      updatePageLabel();
    };
  };
  // Pages in the preview widget are numbered from 1.
  connect(first_, &QAction::triggered, this, go([] { return 1; }));
  connect(previous_, &QAction::triggered, this, go([this] { return preview_->currentPage() - 1; }));
  connect(next_, &QAction::triggered, this, go([this] { return preview_->currentPage() + 1; }));
  connect(last_, &QAction::triggered, this, go([this] { return preview_->pageCount(); }));
  // Scrolling through the pages moves the current page too.
  if (auto *view = preview_->findChild<QGraphicsView *>())
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PreviewDialog::updatePageLabel);
  connect(close, &QAction::triggered, this, &QDialog::accept);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(preview_, 1);
  resize(900, 1000);
  // Fitting to width before updatePreview makes the first rendering appear at page width.
  preview_->fitToWidth();
  preview_->updatePreview();
}

PreviewDialog::~PreviewDialog() { delete printer_; }

void PreviewDialog::paintPages(QPrinter *printer) { report_.printTo(*printer); }

void PreviewDialog::updatePageLabel() {
  // With no pages the label reads 0 / 0.
  pageLabel_->setText(QStringLiteral("Sayfa %1 / %2")
                          .arg(preview_->pageCount() ? preview_->currentPage() : 0)
                          .arg(preview_->pageCount()));
}

void PreviewDialog::savePdf() {
  // The suggested name is the report's base name plus ".pdf", for example "Sales.pdf", or
  // "Rapor.pdf" when the report has no file. The same variable is then passed to exportPdf.
  QString file = report_.fileName().isEmpty()
                     ? QStringLiteral("Rapor.pdf")
                     : QFileInfo(report_.fileName()).completeBaseName() + QStringLiteral(".pdf");
  if (!vcl::saveFileDialog(QStringLiteral("PDF olarak kaydet"), file,
                           QStringLiteral("PDF (*.pdf)")))
    return;
  report_.exportPdf(file);
}

// Printing goes through Report::print rather than the preview's own printer.
void PreviewDialog::printReport() { report_.print(QString(), true); }

} // namespace report
