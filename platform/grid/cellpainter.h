#pragma once
// The cell painter of the grids: a delegate base that draws a cell of plain
// text (its background, the selection, the text in one line in the cell's
// font, colour and alignment, cut with "…" where it does not fit) straight
// with QPainter, measured by the font's metrics. The style's own item
// painting lays every cell's text out three times over (its size, its
// elision, its drawing), the most of a grid's paint.
//
// Cells the style draws otherwise are left to it: a check box or an icon,
// wrapped or several lines, right-to-left, the focused cell (its focus
// frame), a cell being edited, a selection drawn around the text only, and
// every cell under a style sheet.

#include <QStyledItemDelegate>

#include <memory>

namespace grid {

class CellTexts;

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit CellDelegate(QObject *parent = nullptr);
  ~CellDelegate() override;

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;

private:
  std::unique_ptr<CellTexts> texts_;
};

// The texts of the cells drawn lately, laid out once per font: a grid shows
// the same dates, times and amounts on many rows and at every paint.
class CellTexts {
public:
  CellTexts();
  ~CellTexts();
  struct Entry;
  const Entry &laidOut(const QString &text, const QFont &font);

private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

// Draws a prepared cell of plain text as the style draws it; false (nothing
// drawn) for a cell the style must draw. texts, when given, keeps the
// layouts of the texts drawn.
bool paintPlainCell(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style,
                    CellTexts *texts = nullptr);

} // namespace grid
