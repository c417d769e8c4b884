/*
 * Converts a Design to and from XML bytes. Writing walks variables, styles and then pages, bands
 * and objects depth first through a QXmlStreamWriter. Most optional attributes are left out when
 * they equal the value of a default-constructed struct, so reading must fall back to the same
 * defaults. Reading is a strict descent over a QXmlStreamReader: any stream error, unknown
 * element, unknown enumerated value, bad number, flag or colour throws a ReadError carrying the
 * line number. readDesignXml turns that into a false return with a reason, and isForeignDesign
 * separately sniffs bytes for another format.
 */
#include "platform/report/designxml.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <optional>

namespace report {

namespace {

// The only root element name accepted by Reader::read; any other root fails the read.
const QString kRoot = QStringLiteral("santral-report");

// Shared by frameText and readFrame so both use the same spellings; for example, lines with the
// left and bottom bits set are written as "left,bottom".
const std::array<std::pair<unsigned, const char *>, 4> kFrameNames{{
    {frameLeft, "left"},
    {frameTop, "top"},
    {frameRight, "right"},
    {frameBottom, "bottom"},
}};

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

QString colorText(const QColor &c) {
  // Opaque colours are written as #rrggbb and translucent ones as #aarrggbb, so alpha survives a
  // round trip through QColor::fromString.
  return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Twelve significant digits keep millimetre values exact while hiding binary noise; for example,
// 0.1 + 0.2 is written as "0.3" rather than 0.30000000000000004.
QString numberText(double v) { return QString::number(v, 'g', 12); }

QString frameText(unsigned lines) {
  QStringList parts;
  for (const auto &[bit, name] : kFrameNames)
    if (lines & bit)
      parts << QString::fromLatin1(name);
  return parts.join(QLatin1Char(','));
}

QString hAlignText(HAlign a) {
  switch (a) {
  case HAlign::Left:
    return QStringLiteral("left");
  case HAlign::Center:
    return QStringLiteral("center");
  case HAlign::Right:
    return QStringLiteral("right");
  }
  return {};
}

QString vAlignText(VAlign a) {
  switch (a) {
  case VAlign::Top:
    return QStringLiteral("top");
  case VAlign::Center:
    return QStringLiteral("center");
  case VAlign::Bottom:
    return QStringLiteral("bottom");
  }
  return {};
}

QString formatKindText(FormatKind k) {
  switch (k) {
  case FormatKind::None:
    return QStringLiteral("none");
  case FormatKind::Number:
    return QStringLiteral("number");
  case FormatKind::DateTime:
    return QStringLiteral("datetime");
  }
  return {};
}

// ---- writing ---------------------------------------------------------------

class Writer {
public:
  // The buffer writes into the caller's array, so `out` must outlive the Writer. The buffer is
  // opened before it becomes the stream's device.
  explicit Writer(QByteArray &out) : buffer_(&out) {
    buffer_.open(QIODevice::WriteOnly);
    xml_.setDevice(&buffer_);
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(2);
  }

  void write(const Design &d) {
    xml_.writeStartDocument();
    xml_.writeStartElement(kRoot);
    // The reader accepts versions 1 to kDesignVersion, so files written here always pass that
    // check.
    xml_.writeAttribute(QStringLiteral("version"), QString::number(kDesignVersion));
    for (const auto &[name, value] : d.variables) {
      xml_.writeStartElement(QStringLiteral("variable"));
      xml_.writeAttribute(QStringLiteral("name"), name);
      xml_.writeCharacters(value);
      xml_.writeEndElement();
    }
    for (const Style &s : d.styles) {
      xml_.writeStartElement(QStringLiteral("style"));
      xml_.writeAttribute(QStringLiteral("name"), s.name);
      writeFont(s.font);
      writeColor(QStringLiteral("fill"), s.fill);
      writeFrame(s.frame);
      xml_.writeEndElement();
    }
    for (const Page &p : d.pages)
      writePage(p);
    xml_.writeEndElement();
    xml_.writeEndDocument();
  }

private:
  void attr(const QString &name, const QString &value) { xml_.writeAttribute(name, value); }
  // Empty strings are omitted because the reader's text() falls back to an empty string, which
  // gives the same value back.
  void attrIf(const QString &name, const QString &value) {
    if (!value.isEmpty())
      attr(name, value);
  }
  void writeColor(const QString &name, const QColor &c) {
    if (c.isValid())
      attr(name, colorText(c));
  }
  // Family and size are always written. Bold, italic and underline appear only when true, because
  // readFont defaults them to false. The colour appears only when it differs from a default
  // FontSpec, and readFont then keeps the incoming colour.
  void writeFont(const FontSpec &f) {
    const FontSpec def;
    attr(QStringLiteral("font-family"), f.family);
    attr(QStringLiteral("font-size"), numberText(f.size));
    if (f.bold)
      attr(QStringLiteral("bold"), boolText(true));
    if (f.italic)
      attr(QStringLiteral("italic"), boolText(true));
    if (f.underline)
      attr(QStringLiteral("underline"), boolText(true));
    if (f.color != def.color)
      writeColor(QStringLiteral("color"), f.color);
  }
  // No frame attribute is written when lines is 0, because readFrame clears lines before parsing
  // it. The colour and width appear only when they differ from a default FrameSpec.
  void writeFrame(const FrameSpec &f) {
    const FrameSpec def;
    if (f.lines)
      attr(QStringLiteral("frame"), frameText(f.lines));
    if (f.color != def.color)
      writeColor(QStringLiteral("frame-color"), f.color);
    if (f.width != def.width)
      attr(QStringLiteral("frame-width"), numberText(f.width));
  }
  void writePage(const Page &p) {
    xml_.writeStartElement(QStringLiteral("page"));
    attr(QStringLiteral("name"), p.name);
    // The paper is always A4, the only value readPage accepts.
    attr(QStringLiteral("paper"), QStringLiteral("A4"));
    attr(QStringLiteral("orientation"),
         p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    attr(QStringLiteral("margin-left"), numberText(p.marginLeft));
    attr(QStringLiteral("margin-top"), numberText(p.marginTop));
    attr(QStringLiteral("margin-right"), numberText(p.marginRight));
    attr(QStringLiteral("margin-bottom"), numberText(p.marginBottom));
    for (const Band &b : p.bands)
      writeBand(b);
    xml_.writeEndElement();
  }
  void writeBand(const Band &b) {
    xml_.writeStartElement(QStringLiteral("band"));
    attr(QStringLiteral("kind"), bandKindName(b.kind));
    attr(QStringLiteral("name"), b.name);
    attr(QStringLiteral("height"), numberText(b.height));
    attrIf(QStringLiteral("dataset"), b.dataset);
    attrIf(QStringLiteral("master"), b.master);
    attrIf(QStringLiteral("data-band"), b.dataBand);
    attrIf(QStringLiteral("condition"), b.condition);
    // Only header bands carry reprint; readBand defaults it to true when the attribute is absent.
    if (b.kind == BandKind::Header)
      attr(QStringLiteral("reprint"), boolText(b.reprintOnNewPage));
    for (const ReportObject &o : b.objects)
      writeObject(o);
    xml_.writeEndElement();
  }
  void writeObject(const ReportObject &o) {
    // Reference values for the alignment and word-wrap comparisons below; an omitted attribute
    // means "same as default".
    const ReportObject def;
    switch (o.kind) {
    case ObjectKind::Memo:
      xml_.writeStartElement(QStringLiteral("memo"));
      break;
    case ObjectKind::Picture:
      xml_.writeStartElement(QStringLiteral("picture"));
      break;
    case ObjectKind::Line:
      xml_.writeStartElement(QStringLiteral("line"));
      break;
    }
    attr(QStringLiteral("name"), o.name);
    attr(QStringLiteral("left"), numberText(o.geometry.left()));
    attr(QStringLiteral("top"), numberText(o.geometry.top()));
    attr(QStringLiteral("width"), numberText(o.geometry.width()));
    attr(QStringLiteral("height"), numberText(o.geometry.height()));
    if (o.kind == ObjectKind::Line) {
      writeFrame(o.frame);
    } else if (o.kind == ObjectKind::Picture) {
      attr(QStringLiteral("keep-aspect"), boolText(o.keepAspect));
      writeFrame(o.frame);
      // The picture is embedded as base64 PNG text in an image child. A null picture writes no
      // image element, so it reads back without one.
      if (!o.picture.isNull()) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        o.picture.save(&buf, "PNG");
        xml_.writeTextElement(QStringLiteral("image"), QString::fromLatin1(png.toBase64()));
      }
    } else {
      // Written only when false, because readObject defaults expressions to true.
      if (!o.expressions)
        attr(QStringLiteral("expressions"), boolText(false));
      writeFont(o.font);
      writeColor(QStringLiteral("fill"), o.fill);
      writeFrame(o.frame);
      if (o.hAlign != def.hAlign)
        attr(QStringLiteral("halign"), hAlignText(o.hAlign));
      if (o.vAlign != def.vAlign)
        attr(QStringLiteral("valign"), vAlignText(o.vAlign));
      if (o.wordWrap != def.wordWrap)
        attr(QStringLiteral("word-wrap"), boolText(o.wordWrap));
      // Kind and format are written together only for a kind other than None. The reader still
      // reads format on its own.
      if (o.displayFormat.kind != FormatKind::None) {
        attr(QStringLiteral("format-kind"), formatKindText(o.displayFormat.kind));
        attr(QStringLiteral("format"), o.displayFormat.format);
      }
      attrIf(QStringLiteral("style"), o.style);
      // Text is always written as a child element, even when empty.
      xml_.writeTextElement(QStringLiteral("text"), o.text);
      // A highlight element exists only when it has a non-empty condition. Its empty colours are
      // skipped by writeColor.
      if (!o.highlightCondition.isEmpty()) {
        xml_.writeStartElement(QStringLiteral("highlight"));
        attr(QStringLiteral("condition"), o.highlightCondition);
        writeColor(QStringLiteral("fill"), o.highlightFill);
        writeColor(QStringLiteral("color"), o.highlightFontColor);
        xml_.writeEndElement();
      }
    }
    xml_.writeEndElement();
  }

  // Declared before xml_, so it is built first and destroyed after the writer that uses it.
  QBuffer buffer_;
  QXmlStreamWriter xml_;
};

// ---- reading -----------------------------------------------------------------

struct ReadError {
  // Set by fail() as the line number followed by the message; readDesignXml passes it to the
  // caller.
  QString reason;
};

class Reader {
public:
  explicit Reader(const QByteArray &bytes) : xml_(bytes) {}

  Design read() {
    // The prolog: a DTD is refused before anything it declares is used.
    while (!xml_.atEnd()) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::DTD)
        fail(QStringLiteral("DTD içeren dosyalar kabul edilmez"));
      if (token == QXmlStreamReader::StartElement)
        break;
    }
    // Catches malformed bytes in the prolog. If the loop reached the end without a start element,
    // the next check fails the read.
    checkStream();
    if (!xml_.isStartElement())
      fail(QStringLiteral("boş dosya"));
    if (xml_.name() != kRoot)
      fail(QStringLiteral("bilinmeyen kök öğe '%1'").arg(xml_.name().toString()));
    bool ok = false;
    // The version must parse as an integer from 1 to kDesignVersion; "0", "abc", a missing
    // attribute or a newer number all fail.
    const int version = xml_.attributes().value(QStringLiteral("version")).toInt(&ok);
    if (!ok || version < 1 || version > kDesignVersion)
      fail(QStringLiteral("desteklenmeyen sürüm '%1'")
               .arg(xml_.attributes().value(QStringLiteral("version")).toString()));
    Design d;
    while (nextChild()) {
      if (xml_.name() == QLatin1String("variable")) {
        const QString name = text(QStringLiteral("name"));
        // Variables keep their file order. Their text may not contain child elements, because
        // readText errors on any.
        d.variables.emplace_back(name, readText());
      } else if (xml_.name() == QLatin1String("style")) {
        Style s;
        s.name = text(QStringLiteral("name"));
        readFont(s.font);
        s.fill = color(QStringLiteral("fill"));
        readFrame(s.frame);
        // A style carries everything in attributes and must have no child elements.
        skipEmpty();
        d.styles.push_back(std::move(s));
      } else if (xml_.name() == QLatin1String("page")) {
        d.pages.push_back(readPage());
      } else {
        unknown();
      }
    }
    // Nothing may follow the root.
    while (!xml_.atEnd())
      if (xml_.readNext() == QXmlStreamReader::StartElement)
        unknown();
    // Reports a stream error found while scanning past the root's end tag.
    checkStream();
    return d;
  }

private:
  // Being [[noreturn]] lets flag and choice end on fail() without a return statement.
  [[noreturn]] void fail(const QString &reason) {
    throw ReadError{QStringLiteral("satır %1: %2").arg(xml_.lineNumber()).arg(reason)};
  }
  void checkStream() {
    if (xml_.hasError())
      fail(xml_.errorString());
  }
  [[noreturn]] void unknown() {
    fail(QStringLiteral("bilinmeyen öğe '%1'").arg(xml_.name().toString()));
  }
  // The next child element of the current one; false at its end.
  bool nextChild() {
    // Returns false at the current element's end tag, skipping text and comments. It also returns
    // false on a stream error, which checkStream then turns into a failure.
    const bool found = xml_.readNextStartElement();
    checkStream();
    return found;
  }
  QString readText() {
    // Consumes up to the element's end tag, so the following nextChild continues among its
    // siblings.
    const QString t = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    checkStream();
    return t;
  }
  // Consumes the element up to its end tag and fails if it has any child element.
  void skipEmpty() {
    if (nextChild())
      unknown();
  }
  bool has(const QString &name) const { return xml_.attributes().hasAttribute(name); }
  QString text(const QString &name, const QString &def = {}) const {
    return has(name) ? xml_.attributes().value(name).toString() : def;
  }
  // A missing attribute gives def; a present but unparseable one fails, for example width="12mm".
  double number(const QString &name, double def) {
    if (!has(name))
      return def;
    bool ok = false;
    const double v = xml_.attributes().value(name).toDouble(&ok);
    if (!ok)
      fail(QStringLiteral("'%1' bir sayı değil").arg(name));
    return v;
  }
  // Only the exact, case-sensitive words "true" and "false" are accepted; "1" or "True" fail.
  bool flag(const QString &name, bool def) {
    if (!has(name))
      return def;
    const QString v = text(name);
    if (v == QLatin1String("true"))
      return true;
    if (v == QLatin1String("false"))
      return false;
    fail(QStringLiteral("'%1' true ya da false olmalı").arg(name));
  }
  QColor color(const QString &name, const QColor &def = {}) {
    if (!has(name))
      return def;
    // Accepts anything QColor::fromString parses, including the hex forms colorText writes.
    const QColor c = QColor::fromString(text(name));
    if (!c.isValid())
      fail(QStringLiteral("'%1' bir renk değil").arg(name));
    return c;
  }
  template <typename T, std::size_t N>
  T choice(const QString &name, T def, const std::array<std::pair<T, const char *>, N> &names) {
    if (!has(name))
      return def;
    const QString v = text(name);
    for (const auto &[value, n] : names)
      if (v == QLatin1String(n))
        return value;
    fail(QStringLiteral("'%1' için bilinmeyen değer '%2'").arg(name, v));
  }
  void readFont(FontSpec &f) {
    // Family, size and colour keep the caller's values when absent, while the three style flags
    // fall back to false, mirroring writeFont.
    f.family = text(QStringLiteral("font-family"), f.family);
    f.size = number(QStringLiteral("font-size"), f.size);
    f.bold = flag(QStringLiteral("bold"), false);
    f.italic = flag(QStringLiteral("italic"), false);
    f.underline = flag(QStringLiteral("underline"), false);
    f.color = color(QStringLiteral("color"), f.color);
  }
  void readFrame(FrameSpec &f) {
    // Lines are cleared so a missing frame attribute means no lines. Parts are trimmed and empty
    // parts skipped, so "left, top" and "left,,top" both give two bits; a duplicate just sets its
    // bit again.
    f.lines = 0;
    for (const QString &part :
         text(QStringLiteral("frame")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      bool known = false;
      for (const auto &[bit, name] : kFrameNames)
        if (part.trimmed() == QLatin1String(name)) {
          f.lines |= bit;
          known = true;
        }
      if (!known)
        fail(QStringLiteral("bilinmeyen çerçeve kenarı '%1'").arg(part));
    }
    f.color = color(QStringLiteral("frame-color"), f.color);
    f.width = number(QStringLiteral("frame-width"), f.width);
  }
  Page readPage() {
    Page p;
    p.name = text(QStringLiteral("name"));
    // A missing paper attribute counts as A4.
    if (text(QStringLiteral("paper"), QStringLiteral("A4")) != QLatin1String("A4"))
      fail(QStringLiteral("yalnız A4 kağıt desteklenir"));
    p.landscape = choice(
        QStringLiteral("orientation"), false,
        std::array<std::pair<bool, const char *>, 2>{{{false, "portrait"}, {true, "landscape"}}});
    p.marginLeft = number(QStringLiteral("margin-left"), p.marginLeft);
    p.marginTop = number(QStringLiteral("margin-top"), p.marginTop);
    p.marginRight = number(QStringLiteral("margin-right"), p.marginRight);
    p.marginBottom = number(QStringLiteral("margin-bottom"), p.marginBottom);
    while (nextChild()) {
      if (xml_.name() != QLatin1String("band"))
        unknown();
      p.bands.push_back(readBand());
    }
    return p;
  }
  Band readBand() {
    Band b;
    // The kind has no default: a missing or unrecognised kind fails the read.
    if (!bandKindFromName(text(QStringLiteral("kind")), b.kind))
      fail(QStringLiteral("bilinmeyen bant türü '%1'").arg(text(QStringLiteral("kind"))));
    b.name = text(QStringLiteral("name"));
    b.height = number(QStringLiteral("height"), b.height);
    b.dataset = text(QStringLiteral("dataset"));
    b.master = text(QStringLiteral("master"));
    b.dataBand = text(QStringLiteral("data-band"));
    b.condition = text(QStringLiteral("condition"));
    // Absent on non-header bands, which therefore read back as true.
    b.reprintOnNewPage = flag(QStringLiteral("reprint"), true);
    while (nextChild()) {
      ReportObject o;
      if (xml_.name() == QLatin1String("memo"))
        o.kind = ObjectKind::Memo;
      else if (xml_.name() == QLatin1String("picture"))
        o.kind = ObjectKind::Picture;
      else if (xml_.name() == QLatin1String("line"))
        o.kind = ObjectKind::Line;
      else
        unknown();
      readObject(o);
      b.objects.push_back(std::move(o));
    }
    return b;
  }
  void readObject(ReportObject &o) {
    o.name = text(QStringLiteral("name"));
    // Missing coordinates default to 0, giving an empty rectangle at the band origin.
    o.geometry = QRectF(number(QStringLiteral("left"), 0), number(QStringLiteral("top"), 0),
                        number(QStringLiteral("width"), 0), number(QStringLiteral("height"), 0));
    // The frame is read for every object kind, matching the writer, which writes it for lines,
    // pictures and memos.
    readFrame(o.frame);
    if (o.kind == ObjectKind::Line) {
      // A line keeps everything in attributes and must have no child elements.
      skipEmpty();
      return;
    }
    if (o.kind == ObjectKind::Picture) {
      o.keepAspect = flag(QStringLiteral("keep-aspect"), true);
      // Only image children are allowed. Each one is decoded and loaded into the picture,
      // replacing any earlier one, so the last image wins.
      while (nextChild()) {
        if (xml_.name() != QLatin1String("image"))
          unknown();
        const QByteArray png = QByteArray::fromBase64(readText().toLatin1());
        if (!o.picture.loadFromData(png, "PNG"))
          fail(QStringLiteral("resim okunamadı"));
      }
      return;
    }
    // From here on the object is a memo; each default matches the writer's omission rule.
    o.expressions = flag(QStringLiteral("expressions"), true);
    readFont(o.font);
    o.fill = color(QStringLiteral("fill"));
    o.hAlign =
        choice(QStringLiteral("halign"), HAlign::Left,
               std::array<std::pair<HAlign, const char *>, 3>{
                   {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}}});
    o.vAlign =
        choice(QStringLiteral("valign"), VAlign::Top,
               std::array<std::pair<VAlign, const char *>, 3>{
                   {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}}});
    o.wordWrap = flag(QStringLiteral("word-wrap"), true);
    o.displayFormat.kind = choice(
        QStringLiteral("format-kind"), FormatKind::None,
        std::array<std::pair<FormatKind, const char *>, 3>{{{FormatKind::None, "none"},
                                                            {FormatKind::Number, "number"},
                                                            {FormatKind::DateTime, "datetime"}}});
    // Read whatever the kind is, so a format with kind None is kept rather than rejected.
    o.displayFormat.format = text(QStringLiteral("format"));
    o.style = text(QStringLiteral("style"));
    while (nextChild()) {
      if (xml_.name() == QLatin1String("text")) {
        // A repeated text element replaces the earlier text.
        o.text = readText();
      } else if (xml_.name() == QLatin1String("highlight")) {
        o.highlightCondition = text(QStringLiteral("condition"));
        o.highlightFill = color(QStringLiteral("fill"));
        o.highlightFontColor = color(QStringLiteral("color"));
        skipEmpty();
      } else {
        unknown();
      }
    }
  }

  QXmlStreamReader xml_;
};

} // namespace

// The temporary Writer lives until the end of the statement, so `out` is complete when returned:
// an indented XML document with a declaration.
QByteArray writeDesignXml(const Design &design) {
  QByteArray out;
  Writer(out).write(design);
  return out;
}

// `design` is assigned only after a full read succeeds, so on failure it is left unchanged and
// only `reason` is set.
bool readDesignXml(const QByteArray &bytes, Design &design, QString &reason) {
  try {
    design = Reader(bytes).read();
    return true;
  } catch (const ReadError &e) {
    reason = e.reason;
    return false;
  }
}

// Returns true when the bytes start with the two-byte prefix checked below, or when the first
// element has the name compared below. A DTD before the first element, malformed XML or empty
// input gives false, leaving readDesignXml to report such files.
bool isForeignDesign(const QByteArray &bytes) {
  if (bytes.startsWith("\x1f\x8b"))
    return true;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd() && !xml.hasError()) {
    if (xml.readNext() == QXmlStreamReader::StartElement)
      return xml.name() == QLatin1String("TfrxReport");
    if (xml.tokenType() == QXmlStreamReader::DTD)
      return false;
  }
  return false;
}

} // namespace report
