/*
 * Converts a Delphi edit mask to a Qt input mask one character at a time. The blank-character part
 * is split off the end, each Delphi mask character maps to its Qt counterpart, separators come
 * from the format settings, and any literal that Qt would read as a mask character gets a
 * backslash.
 */
#include "platform/vcl/editmask.h"

#include "platform/vcl/formatsettings.h"

#include <QStringList>

namespace vcl {

namespace {

// The Qt character of a Delphi mask character; a null QChar for a literal.
QChar qtMaskChar(QChar c) {
  switch (c.unicode()) {
  case '0':
    return QLatin1Char('9');
  case '9':
    return QLatin1Char('0');
  case '#':
    return QLatin1Char('#');
  case 'L':
    return QLatin1Char('A');
  case 'l':
    return QLatin1Char('a');
  case 'A':
    return QLatin1Char('N');
  case 'a':
    return QLatin1Char('n');
  case 'C':
    return QLatin1Char('X');
  case 'c':
    return QLatin1Char('x');
  case '>':
    return QLatin1Char('>');
  case '<':
    return QLatin1Char('<');
  default:
    return {};
  }
}

bool specialInQt(QChar c) {
  static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
  return special.contains(c);
}

} // namespace

QString QtInputMask(const QString &delphiMask) {
  if (delphiMask.isEmpty())
    return {};
  // The parts are separated by the last two ";" (a mask may hold "\;").
  QString mask = delphiMask;
  QString blank = QStringLiteral(" ");
  const QStringList parts = delphiMask.split(QLatin1Char(';'));
  // The parts are taken only when there are at least three, the middle part is not empty and the
  // last has at most one character. Example: "!99/99/0000;1;_" gives blank "_" and mask
  // "!99/99/0000", which becomes "00.00.9999;_" when the date separator is ".".
  if (parts.size() >= 3 && !parts.at(parts.size() - 2).isEmpty() &&
      parts.at(parts.size() - 1).size() <= 1) {
    blank = parts.last().isEmpty() ? QStringLiteral(" ") : parts.last();
    mask = parts.mid(0, parts.size() - 2).join(QLatin1Char(';'));
  }
  QString out;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    // "!" counts only as the first character; anywhere else it is escaped as a literal.
    if (c == QLatin1Char('!') && i == 0)
      continue;
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      const QChar literal = mask.at(++i);
      // The literal is re-escaped only when Qt would read it as a mask character. A lone trailing
      // backslash falls through below and is escaped itself.
      if (specialInQt(literal))
        out += QLatin1Char('\\');
      out += literal;
      continue;
    }
    if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
      const QChar separator =
          c == QLatin1Char('/') ? formatSettings().DateSeparator : formatSettings().TimeSeparator;
      if (specialInQt(separator))
        out += QLatin1Char('\\');
      out += separator;
      continue;
    }
    const QChar q = qtMaskChar(c);
    if (!q.isNull()) {
      out += q;
      continue;
    }
    if (specialInQt(c))
      out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char(';') + blank;
}

} // namespace vcl
