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

#include <QPointer>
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
  void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

  // The cell editor open now (nullptr without one), wherever the view's
  // current cell has gone meanwhile.
  QWidget *openEditor() const { return editor_; }
  // An editor's text is being written (a post it sets off must not write
  // the same editor again).
  bool writingEditor() const { return writing_; }

protected:
  // Marks the delegate writing for as long as it lives.
  struct Writing {
    explicit Writing(const CellDelegate *d) : delegate(d), was(d->writing_) { d->writing_ = true; }
    ~Writing() { delegate->writing_ = was; }
    Writing(const Writing &) = delete;
    Writing &operator=(const Writing &) = delete;
    const CellDelegate *delegate;
    bool was;
  };

  // Every editor made is handed back through this, which keeps it.
  QWidget *opened(QWidget *editor) const;

private:
  std::unique_ptr<CellTexts> texts_;
  mutable QPointer<QWidget> editor_;
  mutable bool writing_ = false;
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
