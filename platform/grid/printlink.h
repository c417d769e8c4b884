#pragma once
// The printer link of a grid view: its rows (groups expanded) laid out on
// pages under a report title, with the column captions repeated on every
// page; page setup, a print preview and printing over Qt PrintSupport.

#include <QFont>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>

#include <functional>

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

  // The print preview (a test or a headless run may put its own in place).
  void preview(QWidget *parent = nullptr);
  // Lays the rows out on the printer's pages; the number of pages printed.
  int print(QPrinter *printer) const;

  using PreviewRunner = std::function<void(PrintLink &link)>;
  // An empty runner restores the dialog.
  static void setPreviewRunner(PreviewRunner runner);

private:
  QPointer<GridView> component_;
  QString title_;
  QFont titleFont_;
  QPageLayout layout_;
};

} // namespace grid
