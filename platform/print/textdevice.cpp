/*
 * Draws lines on a QPrinter with one QPainter that lives from begin() to end(). y_ is the top of
 * the next line in device pixels and grows by the font's line spacing. drawText starts a new page
 * when a form feed is pending or when the next line would pass the bottom of the printable area.
 * writeLine does nothing outside begin() and end().
 */
#include "platform/print/textdevice.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace print {

QString printableText(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (c.unicode() >= 32 || c == QLatin1Char('\f'))
      out += c;
  return out;
}

TextDevice::TextDevice(QPrinter &printer) : printer_(printer) {}

TextDevice::~TextDevice() {
  if (painter_)
    end();
}

bool TextDevice::begin(const QString &title) {
  printer_.setDocName(title);
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    painter_.reset();
    error_ = QStringLiteral("The printer refused the job: ") + printer_.printerName();
    return false;
  }
  painter_->setFont(font_);
  y_ = 0;
  pages_ = 1;
  return true;
}

void TextDevice::setFont(const QFont &font) {
  font_ = font;
  if (painter_)
    painter_->setFont(font_);
}

void TextDevice::newPage() {
  printer_.newPage();
  ++pages_;
  y_ = 0;
  pagePending_ = false;
}

void TextDevice::drawText(const QString &text) {
  const QFontMetricsF metrics(font_, &printer_);
  const double height = printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
  // The y_ > 0 test lets a line taller than the page be drawn at the top instead of breaking
  // forever. With a 1000 px page, 50 px lines and y_ at 960, 960 + 50 > 1000 starts a page.
  if (pagePending_ || (y_ > 0 && y_ + metrics.height() > height))
    newPage();
  if (!text.isEmpty())
    painter_->drawText(QPointF(0, y_ + metrics.ascent()), text);
  y_ += metrics.lineSpacing();
}

void TextDevice::writeLine(const QString &line) {
  if (!painter_)
    return;
  const QStringList parts = printableText(line).split(QLatin1Char('\f'));
  // Text before a form feed ends its page; the page after it is started
  // only when something is written there, so a closing form feed leaves no
  // empty page behind.
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    // A line that is empty on its own ("" gives one part) still advances one line. The empty
    // pieces around form feeds do not, so "abc\f" draws abc and only sets pagePending_.
    if (!parts[i].isEmpty() || (last && parts.size() == 1))
      drawText(parts[i]);
    if (!last)
      pagePending_ = true;
  }
}

bool TextDevice::end() {
  if (!painter_)
    return false;
  const bool ok = painter_->end();
  painter_.reset();
  if (!ok)
    error_ = QStringLiteral("The print job could not be ended");
  return ok;
}

} // namespace print
