#pragma once
// A prepared report: pages of placed items, ready to draw on any device.

#include "platform/report/design.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace report {

struct PreparedItem {
  ObjectKind kind = ObjectKind::Memo;
  QString objectName;
  QRectF rect; // px on the paper, at 96 dpi
  QString text;
  int font = -1; // index into PreparedReport::fonts
  int flags = 0; // Qt alignment and word-wrap flags
  QColor color;  // text colour
  QColor fill;   // invalid: none
  FrameSpec frame;
  QImage picture;
  bool keepAspect = true;
};

struct PreparedPage {
  QSizeF paperPx;
  bool landscape = false;
  std::vector<PreparedItem> items;
};

struct PreparedReport {
  std::vector<QFont> fonts; // point sizes at 96 dpi
  std::vector<PreparedPage> pages;
};

// Draws one prepared page into target (device coordinates of the painter).
void drawPreparedPage(const PreparedReport &report, int page, QPainter &painter,
                      const QRectF &target);

} // namespace report
