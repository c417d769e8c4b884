/*
 * Converts between a QTextDocument and RTF text in both directions. Writing walks each block's
 * fragments and emits per-run controls and escaped text into a body, while Tables collects the
 * fonts and colours used. The font and colour tables are then put in front of that body. Reading
 * runs Reader over the bytes: a State is pushed at '{' and restored at '}', and control words
 * change that state or fill the font and colour tables. Text gathers in a buffer that is written
 * as one formatted run whenever the formatting or the paragraph changes.
 */
#include "data/base/rtf.h"

#include "platform/vcl/encoding.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cctype>

namespace data {

namespace {

constexpr int defaultHalfPoints = 20; // 10 pt
const QString defaultFont = QStringLiteral("Arial");

// ---- writing -------------------------------------------------------------

QByteArray escaped(const QString &text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator) {
      out += "\\line ";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u >= 0x80) {
      // Signed 16-bit as RTF readers expect, with "?" for those that cannot.
      out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
    }
  }
  return out;
}

// Collects the fonts and colours the runs use, in first-use order; a run's \f and \cf numbers are
// indices into these lists, which later become \fonttbl and \colortbl.
struct Tables {
  QStringList fonts;
  QList<QRgb> colours; // index 0 is the automatic colour

  int font(const QString &family) {
    const QString name = family.isEmpty() ? defaultFont : family;
    qsizetype i = fonts.indexOf(name);
    if (i < 0) {
      fonts << name;
      i = fonts.size() - 1;
    }
    return int(i);
  }
  // A format without a foreground gets 0, the automatic colour; otherwise the RGB without alpha is
  // searched from index 1, so black gets its own entry instead of matching the reserved 0.
  int colour(const QTextCharFormat &format) {
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
      return 0;
    const QRgb rgb = format.foreground().color().rgb() & 0xffffff;
    qsizetype i = colours.indexOf(rgb, 1);
    if (i < 0) {
      colours << rgb;
      i = colours.size() - 1;
    }
    return int(i);
  }
};

// The controls of one run; what the format leaves open comes from the
// document's default font.
QByteArray runControls(const QTextCharFormat &f, const QFont &base, Tables &tables) {
  // Only the first family is written; a missing family or size comes from the document's default
  // font, then Arial and 10 pt.
  QString family = f.fontFamilies().toStringList().value(0);
  if (family.isEmpty())
    family = base.family();
  double points = f.fontPointSize();
  if (points <= 0)
    points = base.pointSizeF() > 0 ? base.pointSizeF() : defaultHalfPoints / 2.0;
  // \plain resets every character property, so each run carries its whole formatting; e.g. bold
  // 11.5 pt in the first font gives \plain\f0\fs23\b.
  QByteArray out = "\\plain\\f" + QByteArray::number(tables.font(family)) + "\\fs" +
                   QByteArray::number(qRound(points * 2));
  if (f.fontWeight() >= QFont::Bold)
    out += "\\b";
  if (f.fontItalic())
    out += "\\i";
  if (f.fontUnderline())
    out += "\\ul";
  if (const int colour = tables.colour(f))
    out += "\\cf" + QByteArray::number(colour);
  return out + ' ';
}

// ---- reading -------------------------------------------------------------

struct State {
  // One group level's formatting; run() copies it onto a stack at each '{' so that '}' restores
  // the outer values.
  bool bold = false, italic = false, underline = false;
  int font = 0, halfPoints = defaultHalfPoints, colour = 0;
  int skipAfterUnicode = 1;
  bool skip = false; // inside a destination that is not text
  enum class Table { None, Fonts, Colours } table = Table::None;
};

class Reader {
public:
  Reader(const QByteArray &rtf, QTextDocument &document) : in_(rtf), cursor_(&document) {}

  void run() {
    State state;
    QList<State> stack;
    while (pos_ < in_.size()) {
      const char c = in_.at(pos_++);
      if (c == '{') {
        // Buffered text is written with the current formatting before a group can change it.
        flush(state);
        stack.append(state);
        // "{\*\dest ...}" is an optional destination: skipped as a whole.
        if (in_.mid(pos_, 2) == "\\*")
          state.skip = true;
      } else if (c == '}') {
        flush(state);
        if (state.table == State::Table::Fonts && !fontName_.trimmed().isEmpty())
          finishFont();
        // A '}' with no open group ends the reading; bytes after the outer group are ignored.
        if (stack.isEmpty())
          break;
        const State::Table table = state.table;
        state = stack.takeLast();
        if (table == State::Table::Fonts && state.table != State::Table::Fonts)
          fontName_.clear();
      } else if (c == '\\') {
        control(state);
      } else if (c == '\r' || c == '\n') {
        continue;
      } else {
        text(state, QString(QChar(uchar(c))));
      }
    }
    flush(state);
  }

private:
  void control(State &state) {
    if (pos_ >= in_.size())
      return;
    const char c = in_.at(pos_);
    if (!std::isalpha(uchar(c))) {
      ++pos_;
      if (c == '\'') {
        const QByteArray hex = in_.mid(pos_, 2);
        pos_ += 2;
        bytes(state, QByteArray::fromHex(hex));
      } else if (c == '\\' || c == '{' || c == '}') {
        text(state, QString(QLatin1Char(c)));
      } else if (c == '~') {
        text(state, QString(QChar(0xa0)));
      } else if (c == '\r' || c == '\n') {
        paragraph(state);
      }
      return;
    }
    // A control word: its letters, then an optional signed number, then one space that belongs to
    // the word.
    const qsizetype start = pos_;
    while (pos_ < in_.size() && std::isalpha(uchar(in_.at(pos_))))
      ++pos_;
    const QByteArray word = in_.mid(start, pos_ - start);
    bool hasNumber = false;
    int number = 0;
    const qsizetype numberStart = pos_;
    if (pos_ < in_.size() && (in_.at(pos_) == '-' || std::isdigit(uchar(in_.at(pos_))))) {
      ++pos_;
      while (pos_ < in_.size() && std::isdigit(uchar(in_.at(pos_))))
        ++pos_;
      // A word without a number, or with one toInt cannot read, gets 1, so \b means on and \b0
      // off.
      number = in_.mid(numberStart, pos_ - numberStart).toInt(&hasNumber);
    }
    if (pos_ < in_.size() && in_.at(pos_) == ' ')
      ++pos_;
    apply(state, word, hasNumber ? number : 1, hasNumber);
  }

  void apply(State &state, const QByteArray &word, int n, bool hasNumber) {
    // These destinations hold no document text; skip lives in the state, so the whole group is
    // skipped and its '}' ends the skipping.
    static const QList<QByteArray> skipped = {
        "stylesheet", "info",      "pict",      "header",       "footer",  "object",
        "themedata",  "listtable", "generator", "latentstyles", "xmlnstbl"};
    if (skipped.contains(word)) {
      flush(state);
      state.skip = true;
    } else if (word == "fonttbl") {
      state.table = State::Table::Fonts;
    } else if (word == "colortbl") {
      state.table = State::Table::Colours;
      colours_.clear();
      pending_ = QColor(0, 0, 0);
      colourSeen_ = false;
    } else if (state.table == State::Table::Colours) {
      // Any control word in the colour table marks the entry as given, so "\red0\green0\blue0;" is
      // black, not automatic.
      colourSeen_ = true;
      if (word == "red")
        pending_.setRed(qBound(0, n, 255));
      else if (word == "green")
        pending_.setGreen(qBound(0, n, 255));
      else if (word == "blue")
        pending_.setBlue(qBound(0, n, 255));
    } else if (state.table == State::Table::Fonts) {
      if (word == "f")
        fontIndex_ = n;
    } else if (word == "par") {
      paragraph(state);
    } else if (word == "line") {
      text(state, QString(QChar::LineSeparator));
    } else if (word == "tab") {
      text(state, QStringLiteral("\t"));
    } else if (word == "plain") {
      flush(state);
      const State old = state;
      state = State{};
      state.skip = old.skip;
      state.skipAfterUnicode = old.skipAfterUnicode;
    } else if (word == "b" || word == "i" || word == "ul" || word == "ulnone") {
      flush(state);
      const bool on = word != "ulnone" && (!hasNumber || n != 0);
      (word == "b" ? state.bold : word == "i" ? state.italic : state.underline) = on;
    } else if (word == "f") {
      flush(state);
      state.font = n;
    } else if (word == "fs") {
      flush(state);
      state.halfPoints = n > 0 ? n : defaultHalfPoints;
    } else if (word == "cf") {
      flush(state);
      state.colour = n;
    } else if (word == "uc") {
      state.skipAfterUnicode = n;
    } else if (word == "u") {
      text(state, QString(QChar(char16_t(n < 0 ? n + 65536 : n))));
      skipFallback(state.skipAfterUnicode);
    } else if (word == "ansicpg" || word == "rtf" || word == "ansi" || word == "deff" ||
               word == "pard" || word == "viewkind") {
      // The code page is 1254 for the files of this program; the rest is layout.
    }
  }

  // The characters a \uN stands in for: one "?" or one \'hh each.
  void skipFallback(int count) {
    for (int i = 0; i < count && pos_ < in_.size(); ++i) {
      if (in_.at(pos_) == '\\' && pos_ + 1 < in_.size() && in_.at(pos_ + 1) == '\'')
        pos_ += 4;
      else if (in_.at(pos_) != '{' && in_.at(pos_) != '}' && in_.at(pos_) != '\\')
        ++pos_;
    }
  }

  void bytes(State &state, const QByteArray &raw) { text(state, vcl::fromWindows1254(raw)); }

  void text(State &state, const QString &t) {
    if (state.skip)
      return;
    if (state.table == State::Table::Fonts) {
      for (const QChar c : t) {
        if (c == QLatin1Char(';'))
          finishFont();
        else
          fontName_ += c;
      }
      return;
    }
    if (state.table == State::Table::Colours) {
      // An entry without values is the automatic colour.
      for (const QChar c : t)
        if (c == QLatin1Char(';')) {
          // A colour-table entry with no values, such as the leading ';', is stored as an invalid
          // colour, which flush does not apply.
          colours_ << (colourSeen_ ? pending_ : QColor());
          pending_ = QColor(0, 0, 0);
          colourSeen_ = false;
        }
      return;
    }
    buffer_ += t;
  }

  void finishFont() {
    // Names are keyed by their \f number, so a table need not start at 0 or be in order; a
    // repeated number replaces the earlier name.
    fonts_.insert(fontIndex_, fontName_.trimmed());
    fontName_.clear();
  }

  // A paragraph end becomes a new block only when something follows it, so
  // the closing \par of a file adds no empty paragraph.
  void paragraph(State &state) {
    if (state.skip || state.table != State::Table::None)
      return;
    flush(state);
    // A deferred break is inserted when a second \par arrives, so "a\par\par b" gives a, an empty
    // block, then b.
    if (breakPending_)
      cursor_.insertBlock();
    breakPending_ = true;
  }

  void flush(const State &state) {
    // An empty buffer writes nothing, so formatting changes alone make no runs and leave a pending
    // break pending.
    if (buffer_.isEmpty())
      return;
    if (breakPending_)
      cursor_.insertBlock();
    breakPending_ = false;
    QTextCharFormat f;
    f.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(state.italic);
    f.setFontUnderline(state.underline);
    f.setFontFamilies({fonts_.value(state.font, defaultFont)});
    f.setFontPointSize(state.halfPoints / 2.0);
    // Colour 0 and unknown or automatic entries leave the foreground unset, so such text takes the
    // document's default colour.
    if (state.colour > 0 && state.colour < colours_.size() && colours_.at(state.colour).isValid())
      f.setForeground(colours_.at(state.colour));
    cursor_.insertText(buffer_, f);
    buffer_.clear();
  }

  const QByteArray &in_;
  qsizetype pos_ = 0;
  QTextCursor cursor_;
  QString buffer_;
  bool breakPending_ = false, colourSeen_ = false;
  QHash<int, QString> fonts_;
  QString fontName_;
  int fontIndex_ = 0;
  QList<QColor> colours_;
  QColor pending_;
};

} // namespace

QByteArray WriteRtf(const QTextDocument &document) {
  Tables tables;
  // Reserves index 0 for the automatic colour, which the written table gives as the bare ';'
  // before the loop.
  tables.colours << 0;
  QByteArray body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    body += "\\pard ";
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid())
        continue;
      body += runControls(fragment.charFormat(), document.defaultFont(), tables);
      body += escaped(fragment.text());
    }
    // No \par follows the last block, so reading the text back adds no empty paragraph.
    if (block.next().isValid())
      body += "\\par\r\n";
  }
  // Ensures the font table holds Arial; in a document with no runs it becomes \f0, the font \deff0
  // names.
  tables.font(defaultFont);
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1{\\fonttbl";
  for (int i = 0; i < tables.fonts.size(); ++i)
    out += "{\\f" + QByteArray::number(i) + "\\fnil " + escaped(tables.fonts.at(i)) + ";}";
  out += "}\r\n{\\colortbl ;";
  for (int i = 1; i < tables.colours.size(); ++i) {
    const QRgb c = tables.colours.at(i);
    out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
           "\\blue" + QByteArray::number(qBlue(c)) + ';';
  }
  out += "}\r\n" + body + "\r\n}\r\n";
  return out;
}

void ReadRtf(const QByteArray &rtf, QTextDocument &document) {
  document.clear();
  // Input that does not start with {\rtf after leading whitespace is decoded as plain text instead
  // of parsed.
  if (!rtf.trimmed().startsWith("{\\rtf")) {
    document.setPlainText(vcl::decodeText(rtf));
    return;
  }
  Reader(rtf, document).run();
}

} // namespace data
