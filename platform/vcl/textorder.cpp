#include "platform/vcl/textorder.h"

#include "platform/vcl/formatsettings.h"
#include "platform/vcl/variants.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace vcl {

namespace {

// The weights of a character: first its letter, then its accent. The
// Turkish alphabet's letters in their order (Ç, Ğ, I (ı), Ö, Ş, Ü letters of
// their own); an accented form of another Latin letter (â, î, û, é, ä ...)
// as that letter, with the accent deciding only between texts alike but for
// their accents, the plain letter first; other characters by code point,
// letters after digits and signs.
struct Weight {
  char32_t letter;
  char32_t accent;
};

constexpr char32_t latinTableSize = 0x250;

Weight foldedWeight(char32_t c) {
  static const auto table = [] {
    static const char32_t alphabet[] =
        U"abc\u00e7defg\u011fh\u0131ijklmno\u00f6pqrs\u015ftu\u00fcvwxyz";
    std::array<Weight, latinTableSize> t{};
    for (char32_t i = 0; i < t.size(); ++i)
      t[i] = {i < 0x61 ? i : i + 0x100, 0};
    for (size_t k = 0; alphabet[k]; ++k)
      t[alphabet[k]] = {0x61 + static_cast<char32_t>(k), 0};
    for (char32_t i = 0x80; i < t.size(); ++i) {
      const QChar ch(static_cast<char16_t>(i));
      if (t[i].letter >= 0x100 && ch.decompositionTag() == QChar::Canonical) {
        const char16_t base = ch.decomposition().at(0).unicode();
        if (base >= 'a' && base <= 'z')
          t[i] = {t[base].letter, i};
      }
    }
    return t;
  }();
  return c < table.size() ? table[c] : Weight{c + 0x100, 0};
}

// The weights of any character, ASCII from a table.
Weight sortWeight(char32_t c) {
  static const auto ascii = [] {
    std::array<Weight, 0x80> w{};
    for (char32_t k = 0; k < w.size(); ++k)
      w[k] = foldedWeight(turkishFoldChar(k));
    return w;
  }();
  return c < 0x80 ? ascii[c] : foldedWeight(turkishFoldChar(c));
}

// Code points of UTF-8 bytes.
struct Utf8Points {
  const unsigned char *p, *end;
  bool done() const { return p >= end; }
  char32_t next() {
    const unsigned char c = *p++;
    if (c < 0x80)
      return c;
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    char32_t cp = c & (0x3f >> extra);
    while (extra-- > 0 && p < end && (*p & 0xc0) == 0x80)
      cp = (cp << 6) | (*p++ & 0x3f);
    return cp;
  }
};

// Code points of UTF-16 text.
struct Utf16Points {
  const char16_t *p, *end;
  bool done() const { return p >= end; }
  char32_t next() {
    const char16_t c = *p++;
    if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
      return QChar::surrogateToUcs4(c, *p++);
    return c;
  }
};

// The one comparison loop: letter by letter, a shorter text first; texts
// of the same letters by their first accent that differs.
template <typename Points> int compareWeights(Points a, Points b) {
  int accents = 0;
  while (!a.done() && !b.done()) {
    const Weight wa = sortWeight(a.next()), wb = sortWeight(b.next());
    if (wa.letter != wb.letter)
      return wa.letter < wb.letter ? -1 : 1;
    if (accents == 0 && wa.accent != wb.accent)
      accents = wa.accent < wb.accent ? -1 : 1;
  }
  return !a.done() ? 1 : !b.done() ? -1 : accents;
}

// Equal units weigh alike: the length of the common start, moved back to the
// start of a character.
template <typename Unit, typename Inside>
qsizetype commonStart(const Unit *a, qsizetype lenA, const Unit *b, qsizetype lenB, Inside inside) {
  qsizetype same = 0;
  while (same < lenA && same < lenB && a[same] == b[same])
    ++same;
  while (same > 0 && ((same < lenA && inside(a[same])) || (same < lenB && inside(b[same]))))
    --same;
  return same;
}

bool isNullCell(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isDateOrTimeCell(const QVariant &v) {
  const int type = v.typeId();
  return type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime;
}

// A time alone lies on 30 December 1899, as the databases store it.
QDateTime cellDateTime(const QVariant &v) {
  switch (v.typeId()) {
  case QMetaType::QDate:
    return v.toDate().startOfDay();
  case QMetaType::QDateTime:
    return v.toDateTime();
  case QMetaType::QTime:
    return QDateTime(QDate(1899, 12, 30), v.toTime());
  default:
    break;
  }
  QDateTime dt;
  if (TryStrToDateTime(v.toString(), dt))
    return dt;
  return {};
}

bool cellNumber(const QVariant &v, double &x) {
  bool ok = false;
  x = v.toDouble(&ok);
  if (!ok && v.typeId() == QMetaType::QString)
    ok = TryStrToFloat(v.toString(), x);
  return ok;
}

template <typename T> int threeWay(const T &x, const T &y) { return x < y ? -1 : (y < x ? 1 : 0); }

} // namespace

char32_t turkishFoldChar(char32_t c) {
  if (c < 0x80)
    return c == 'I' ? 0x131 : (c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (c == 0x130)
    return 'i';
  return QChar::toLower(c);
}

QString turkishFold(const QString &text) {
  QList<uint> points = text.toUcs4();
  for (uint &c : points)
    c = turkishFoldChar(c);
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

int compareText(QStringView a, QStringView b) {
  const char16_t *pa = a.utf16(), *pb = b.utf16();
  const qsizetype same =
      commonStart(pa, a.size(), pb, b.size(), [](char16_t c) { return QChar::isLowSurrogate(c); });
  return compareWeights(Utf16Points{pa + same, pa + a.size()},
                        Utf16Points{pb + same, pb + b.size()});
}

int compareTextUtf8(const char *a, qsizetype lenA, const char *b, qsizetype lenB) {
  auto *pa = reinterpret_cast<const unsigned char *>(a);
  auto *pb = reinterpret_cast<const unsigned char *>(b);
  const qsizetype same =
      commonStart(pa, lenA, pb, lenB, [](unsigned char c) { return (c & 0xc0) == 0x80; });
  return compareWeights(Utf8Points{pa + same, pa + lenA}, Utf8Points{pb + same, pb + lenB});
}

void sortTexts(QStringList &texts) { std::stable_sort(texts.begin(), texts.end(), textLess); }

int compareCellValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs) {
  const bool na = isNullCell(a), nb = isNullCell(b);
  if (na || nb)
    return na == nb ? 0 : (na ? -1 : 1);
  if (isNumberOrBool(a) || isNumberOrBool(b)) {
    double x = 0, y = 0;
    if (cellNumber(a, x) && cellNumber(b, y))
      return threeWay(x, y);
  }
  if (isDateOrTimeCell(a) || isDateOrTimeCell(b)) {
    const QDateTime x = cellDateTime(a), y = cellDateTime(b);
    if (x.isValid() && y.isValid())
      return threeWay(x, y);
  }
  const QString x = a.toString(), y = b.toString();
  const int c = compareText(x, y);
  if (c != 0 || cs == Qt::CaseInsensitive)
    return c;
  return threeWay(x.compare(y), 0);
}

} // namespace vcl
