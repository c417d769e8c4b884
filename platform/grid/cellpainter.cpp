/*
 * Paints item-view cells of plain text straight with QPainter instead of the style's item
 * painting, and keeps the layouts of the texts it draws. CellDelegate::paint fills a copy of the
 * option through initStyleOption and hands it to paintPlainCell. When isPlainCell refuses the
 * cell, paintPlainCell returns false and the style draws it instead. CellTexts holds prepared
 * QStaticText layouts with their widths, per font and text, bounded in both counts. CellDelegate
 * also tracks the editor it has open, through opened and destroyEditor.
 */
#include "platform/grid/cellpainter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>
#include <QStyle>

#include <vector>

namespace grid {

struct CellTexts::Entry {
  // Laid out once, with its width kept, so alignment and the fit test need no new measuring.
  QStaticText text;
  qreal width = 0;
};

// Up to four fonts, each with up to 4096 texts (then started afresh).
struct CellTexts::Fonts {
  static constexpr size_t MaxFonts = 4;
  static constexpr qsizetype MaxTexts = 4096;
  // Searched linearly; it holds four fonts at most.
  std::vector<std::pair<QFont, QHash<QString, Entry>>> byFont;
};

CellTexts::CellTexts() : fonts_(std::make_unique<Fonts>()) {}
CellTexts::~CellTexts() = default;

// Fonts are matched by QFont equality. A fifth font clears every font's texts, and text 4097 of
// one font clears that font's texts. The reference points into a QHash, so it must be used before
// the next call adds or clears entries.
const CellTexts::Entry &CellTexts::laidOut(const QString &text, const QFont &font) {
  auto &byFont = fonts_->byFont;
  auto it = std::find_if(byFont.begin(), byFont.end(),
                         [&font](const auto &known) { return known.first == font; });
  if (it == byFont.end()) {
    if (byFont.size() >= Fonts::MaxFonts)
      byFont.clear();
    byFont.emplace_back(font, QHash<QString, Entry>());
    it = std::prev(byFont.end());
  }
  QHash<QString, Entry> &texts = it->second;
  if (const auto known = texts.constFind(text); known != texts.cend())
    return *known;
  if (texts.size() >= Fonts::MaxTexts)
    texts.clear();
  Entry entry;
  entry.text.setText(text);
  entry.text.setTextFormat(Qt::PlainText);
  // Preparing with an identity transform and the font does the layout now, so drawStaticText does
  // not lay out again at each paint.
  entry.text.prepare(QTransform(), font);
  entry.width = QFontMetricsF(font).horizontalAdvance(text);
  return *texts.insert(text, std::move(entry));
}

CellDelegate::CellDelegate(QObject *parent)
    : QStyledItemDelegate(parent), texts_(std::make_unique<CellTexts>()) {}

CellDelegate::~CellDelegate() = default;

QWidget *CellDelegate::opened(QWidget *editor) const {
  // editor_ is a QPointer, so it becomes null by itself if the editor is deleted without going
  // through destroyEditor.
  editor_ = editor;
  return editor;
}

void CellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const {
  // Only the editor being kept is forgotten, so destroying an older editor leaves a newer one
  // recorded.
  if (editor == editor_)
    editor_ = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
  // A copy, because initStyleOption fills in text, font and state from the index. The widget's
  // style is used when the option has a widget.
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
  if (!paintPlainCell(painter, cell, style, texts_.get()))
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

namespace {

// A cell is plain only when it has no wrapping, check box or icon, no focus or editing state, runs
// left to right, has a one-line text, and the style is not Qt's style sheet style (tested by class
// name).
bool isPlainCell(const QStyleOptionViewItem &cell, const QStyle *style) {
  constexpr QStyleOptionViewItem::ViewItemFeatures drawnByStyle =
      QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
      QStyleOptionViewItem::HasDecoration;
  constexpr QStyle::State styleStates = QStyle::State_HasFocus | QStyle::State_Editing;
  if ((cell.features & drawnByStyle) || (cell.state & styleStates) ||
      cell.direction == Qt::RightToLeft)
    return false;
  if ((cell.state & QStyle::State_Selected) && !cell.showDecorationSelected)
    return false; // the highlight is the text's own size
  if (cell.text.contains(QChar::LineSeparator))
    return false;
  return !style->inherits("QStyleSheetStyle");
}

// Disabled when not enabled; otherwise Normal for an active window and Inactive for an inactive
// one.
QPalette::ColorGroup colorGroup(const QStyleOptionViewItem &cell, bool enabled) {
  if (!enabled)
    return QPalette::Disabled;
  return cell.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

bool paintPlainCell(QPainter *painter, const QStyleOptionViewItem &cell, const QStyle *style,
                    CellTexts *texts) {
  if (!isPlainCell(cell, style))
    return false;
  const QWidget *widget = cell.widget;
  const bool selected = cell.state & QStyle::State_Selected;
  const QRect &rect = cell.rect;

  // The background: the highlight over the whole cell, else its own brush.
  const QPalette::ColorGroup panelGroup =
      colorGroup(cell, widget ? widget->isEnabled() : bool(cell.state & QStyle::State_Enabled));
  const QBrush highlight = cell.palette.brush(panelGroup, QPalette::Highlight);
  // When the style draws the selection over the whole item, the highlight replaces the background.
  // Otherwise the cell's own brush is drawn and the highlight goes on top of it.
  if (selected && style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &cell, widget)) {
    painter->fillRect(rect, highlight);
  } else {
    if (cell.backgroundBrush.style() != Qt::NoBrush) {
      // The brush origin moves to the cell's corner so a patterned or gradient brush starts at
      // each cell; it is restored afterwards.
      const QPointF origin = painter->brushOrigin();
      painter->setBrushOrigin(rect.topLeft());
      painter->fillRect(rect, cell.backgroundBrush);
      painter->setBrushOrigin(origin);
    }
    if (selected)
      painter->fillRect(rect, highlight);
  }
  // An empty text needs only the background.
  if (cell.text.isEmpty())
    return true;

  // The text in one line, inside the focus frame's margins.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect area = rect.adjusted(margin, 0, -margin, 0);
  const QFontMetricsF metrics(cell.font);
  QString text = cell.text;
  const CellTexts::Entry *laidOut = texts ? &texts->laidOut(text, cell.font) : nullptr;
  qreal width = laidOut ? laidOut->width : metrics.horizontalAdvance(text);
  // The kept layout is of the full text. Once the text is elided it is drawn directly, and the
  // shorter width is measured again for alignment.
  if (width > area.width()) {
    text = cell.fontMetrics.elidedText(text, cell.textElideMode, area.width());
    width = metrics.horizontalAdvance(text);
    laidOut = nullptr;
  }
  const Qt::Alignment align = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
  qreal x = area.left();
  // Example: in an area 100 wide, a text 40 wide starts at 60 when right-aligned and at 30 when
  // centred.
  if (align & Qt::AlignRight)
    x += area.width() - width;
  else if (align & Qt::AlignHCenter)
    x += (area.width() - width) / 2;
  // Example: an area 24 high with a line of 15 starts the text 4 pixels down when centred, since
  // (24 − 15)/2 rounds down to 4.
  const int lineHeight = qCeil(metrics.ascent() + metrics.descent());
  int top = area.top();
  if (align & Qt::AlignBottom)
    top += area.height() - lineHeight;
  else if (!(align & Qt::AlignTop))
    top += (area.height() - lineHeight) / 2;

  const QPalette::ColorGroup textGroup = colorGroup(cell, cell.state & QStyle::State_Enabled);
  painter->save();
  // Clipping to the cell keeps text from running into the next cell. save and restore return clip,
  // font and pen to the view.
  painter->setClipRect(rect, Qt::IntersectClip);
  painter->setFont(cell.font);
  painter->setPen(
      cell.palette.color(textGroup, selected ? QPalette::HighlightedText : QPalette::Text));
  // A static text is placed by its top-left corner; drawText is placed by its baseline, hence the
  // added ascent.
  if (laidOut)
    painter->drawStaticText(QPointF(x, top), laidOut->text);
  else
    painter->drawText(QPointF(x, top + metrics.ascent()), text);
  painter->restore();
  return true;
}

} // namespace grid
