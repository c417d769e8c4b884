#pragma once
// The printer as a text device: each written line is one printed line in
// the current font, a form feed starts a new page, a full page goes on to
// the next by itself, and control characters (below 32, other than the
// form feed) are not drawn and take no space.

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

namespace print {

class TextDevice {
public:
  explicit TextDevice(QPrinter &printer);
  ~TextDevice();
  TextDevice(const TextDevice &) = delete;
  TextDevice &operator=(const TextDevice &) = delete;

  // Starts the job; false (with the printer's reason in errorText) when the
  // printer refuses it.
  bool begin(const QString &title);
  // The font of the following lines.
  void setFont(const QFont &font);
  QFont font() const { return font_; }
  void writeLine(const QString &line);
  // Ends the job; false when it could not be ended.
  bool end();

  int pageCount() const { return pages_; }
  QString errorText() const { return error_; }

private:
  void newPage();
  void drawText(const QString &text);

  QPrinter &printer_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  double y_ = 0;
  int pages_ = 0;
  bool pagePending_ = false; // a form feed was written: the next text starts a new page
  QString error_;
};

// The text without control characters below 32 other than the form feed.
QString printableText(const QString &text);

} // namespace print
