#pragma once
// The printer link of a grid view: its rows (groups expanded) laid out on
// pages under a report title, with the column captions repeated on every
// page; page setup, a print preview and printing over Qt PrintSupport.

#include "platform/vcl/hooks.h"

#include <QFont>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>

class QPrinter;
class QWidget;

namespace grid {

class GridView;

class PrintLink : public QObject {
  Q_OBJECT
public:
  explicit PrintLink(QObject *parent = nullptr);

  GridView *component() const { return component_; }
  void setComponent(GridView *view) { component_ = view; }
  QString reportTitle() const { return title_; }
  void setReportTitle(const QString &title) { title_ = title; }
  QFont titleFont() const { return titleFont_; }
  void setTitleFont(const QFont &font) { titleFont_ = font; }
  QPageLayout pageLayout() const { return layout_; }
  void setPageLayout(const QPageLayout &layout) { layout_ = layout; }

  // The print preview (PrintPreview below).
  void preview(QWidget *parent = nullptr);
  // The standard preview dialog over print(); a line on standard error in an
  // unattended run.
  void showPreviewDialog(QWidget *parent);
  // Lays the rows out on the printer's pages; the number of pages printed.
  int print(QPrinter *printer) const;

private:
  QPointer<GridView> component_;
  QString title_;
  QFont titleFont_;
  QPageLayout layout_;
};

// The preview a print link shows: by default its standard dialog.
extern vcl::Hook<void(PrintLink &link, QWidget *parent)> PrintPreview;

} // namespace grid
