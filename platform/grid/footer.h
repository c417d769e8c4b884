#pragma once
// The footer of a grid view and the summaries of its group footers: one
// summary kind per column (chosen from the footer's menu or the header's),
// computed over the view's rows as they are shown.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QHeaderView;

namespace grid {

class GridColumn;
class GridView;

enum class SummaryKind { None, Sum, Min, Max, Count, Average };

// "Toplam", "En Küçük", ...; empty for None.
QString summaryKindText(SummaryKind kind);
// The summary of a column over model rows of the view: Count counts the rows
// with a value, the others read the numeric values and skip the rest; an
// invalid value when nothing was summed (and for a secret field).
QVariant summarize(const GridView *view, const GridColumn *column, SummaryKind kind,
                   const QList<int> &modelRows);
// The text of a summary as a footer cell shows it ("Toplam: 12,5").
QString summaryText(SummaryKind kind, const QVariant &value);

class GridFooter : public QWidget {
  Q_OBJECT
public:
  // The footer of a view, made hidden below its rows on first use.
  static GridFooter *of(GridView *view);

  SummaryKind summaryKind(const GridColumn *column) const;
  void setSummaryKind(const GridColumn *column, SummaryKind kind);
  // A column's summary over every row the view shows.
  QVariant summary(const GridColumn *column) const;
  QString cellText(const GridColumn *column) const;
  // Group footers under every group while grouped.
  bool groupFootersVisible() const { return groupFooters_; }
  void setGroupFootersVisible(bool on);
  // The header the cells line up with (nullptr: the view's own).
  void setAlignedHeader(QHeaderView *header);
  // The menu of summary kinds for a column.
  void showMenu(GridColumn *column, const QPoint &globalPos);
  QSize sizeHint() const override;

signals:
  void summariesChanged();

protected:
  void paintEvent(QPaintEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  explicit GridFooter(GridView *view);
  GridColumn *columnOfSection(int logical) const;
  int headerOrigin() const;
  GridView *view_;
  QPointer<QHeaderView> header_;
  QHash<QString, SummaryKind> kinds_; // by upper-case field name
  bool groupFooters_ = false;
};

} // namespace grid
