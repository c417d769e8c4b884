/*
 * Draws one page of a prepared report through a QPainter, scaling its 96-dpi paper coordinates to
 * a target rectangle. drawPreparedPage walks the page's items in order: it fills, writes and
 * frames memos, and draws pictures and lines. It tracks the current font and text colour to avoid
 * repeated painter changes. drawFrame and drawPicture are helpers called for each item.
 */
#include "platform/report/prepared.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

void drawFrame(QPainter &p, const QRectF &r, const FrameSpec &frame) {
  if (!frame.lines)
    return;
  p.setPen(QPen(frame.color, frame.width));
  // A full frame is one rectangle drawn with no brush, so the fill beneath it stays visible.
  // Partial frames draw each side on its own.
  if (frame.lines == frameAll) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    return;
  }
  if (frame.lines & frameLeft)
    p.drawLine(r.topLeft(), r.bottomLeft());
  if (frame.lines & frameTop)
    p.drawLine(r.topLeft(), r.topRight());
  if (frame.lines & frameRight)
    p.drawLine(r.topRight(), r.bottomRight());
  if (frame.lines & frameBottom)
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawPicture(QPainter &p, const PreparedItem &item) {
  if (item.picture.isNull())
    return;
  QRectF r = item.rect;
  // The image is scaled to fit inside the rectangle from its top-left corner. For example, a
  // 200x100 image in a 100x100 rectangle is drawn at 100x50.
  if (item.keepAspect) {
    const QSizeF s = QSizeF(item.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
    r = QRectF(r.topLeft(), s);
  }
  p.drawImage(r, item.picture);
}

} // namespace

void drawPreparedPage(const PreparedReport &report, int page, QPainter &painter,
                      const QRectF &target) {
  const PreparedPage &pg = report.pages.at(static_cast<size_t>(page));
  painter.save();
  painter.translate(target.topLeft());
  // For example, paper 794 px wide drawn into a 397-wide target gives a scale of 0.5.
  painter.scale(target.width() / pg.paperPx.width(), target.height() / pg.paperPx.height());
  // Point sizes are resolved with the device's resolution before the scale
  // applies; bring them back to 96 dpi.
  const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
  // This works on a copy, so the adjustment leaves the report's own fonts unchanged.
  std::vector<QFont> fonts = report.fonts;
  for (QFont &f : fonts)
    f.setPointSizeF(f.pointSizeF() * 96.0 / dpi);

  int currentFont = -1;
  QColor currentColor;
  for (const PreparedItem &item : pg.items) {
    switch (item.kind) {
    case ObjectKind::Memo:
      if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
      if (!item.text.isEmpty()) {
        if (item.font != currentFont && item.font >= 0) {
          painter.setFont(fonts[static_cast<size_t>(item.font)]);
          currentFont = item.font;
        }
        // The pen is also reset when a frame or line left a different style or width, so text
        // always uses a solid cosmetic pen.
        if (item.color != currentColor || painter.pen().style() != Qt::SolidLine ||
            painter.pen().widthF() != 0) {
          painter.setPen(QPen(item.color, 0));
          currentColor = item.color;
        }
        // The text gets a 2 px inset on the left and right.
        painter.drawText(item.rect.adjusted(2, 0, -2, 0), item.flags, item.text);
      }
      drawFrame(painter, item.rect, item.frame);
      if (item.frame.lines)
        currentColor = QColor();
      break;
    case ObjectKind::Picture:
      drawPicture(painter, item);
      drawFrame(painter, item.rect, item.frame);
      currentColor = QColor();
      break;
    case ObjectKind::Line:
      painter.setPen(QPen(item.frame.color, item.frame.width));
      painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
      currentColor = QColor();
      break;
    }
  }
  painter.restore();
}

} // namespace report
