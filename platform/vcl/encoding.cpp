/*
 * Converts between QString and three encodings. Windows-1254 is handled by hand through
 * cp1254ToUnicode: decoding goes byte by byte, and encoding searches the upper half for each
 * character. CP857 goes through iconv, with bad input skipped and a substitute written in its
 * place. decodeText tries strict UTF-8 first and falls back to Windows-1254; the file helpers
 * build on it and on QSaveFile.
 */
#include "platform/vcl/encoding.h"

#include "platform/vcl/filemode.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace vcl {

namespace {

// Windows-1254 is Latin-1 except for 0x80-0x9F and six Turkish letters.
constexpr std::array<char16_t, 32> cp1254High{
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};

char16_t cp1254ToUnicode(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F)
    return cp1254High[b - 0x80];
  switch (b) {
  case 0xD0:
    return 0x011E; // Ğ
  case 0xDD:
    return 0x0130; // İ
  case 0xDE:
    return 0x015E; // Ş
  case 0xF0:
    return 0x011F; // ğ
  case 0xFD:
    return 0x0131; // ı
  case 0xFE:
    return 0x015F; // ş
  default:
    return b;
  }
}

// Converts UTF-8 to `charset` with iconv, one '?' for each character that has no code.
QByteArray iconvFromUtf8(const QString &text, const char *charset) {
  const QByteArray in = text.toUtf8();
  iconv_t cd = iconv_open(charset, "UTF-8");
  // This is iconv_open's failure value, so a charset iconv does not support gives an empty result.
  if (cd == reinterpret_cast<iconv_t>(-1))
    return {};
  // Twice the UTF-8 size is ample, since a single-byte charset writes at most one byte per input
  // byte.
  QByteArray out(in.size() * 2 + 16, '\0');
  char *src = const_cast<char *>(in.constData());
  size_t srcLeft = size_t(in.size());
  char *dst = out.data();
  size_t dstLeft = size_t(out.size());
  while (srcLeft > 0) {
    // A result other than -1 means the rest of the input was converted.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
      break;
    if (errno == EILSEQ || errno == EINVAL) {
      // skip one UTF-8 character
      size_t step = 1;
      while (step < srcLeft && (static_cast<unsigned char>(src[step]) & 0xC0) == 0x80)
        ++step;
      src += step;
      srcLeft -= step;
      if (dstLeft == 0)
        break;
      *dst++ = '?';
      --dstLeft;
    } else {
      break; // E2BIG cannot happen: a single-byte code page never grows the text
    }
  }
  iconv_close(cd);
  // dstLeft is the unused tail of the buffer.
  out.truncate(out.size() - qsizetype(dstLeft));
  return out;
}

QString iconvToUtf8(const QByteArray &bytes, const char *charset) {
  iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return {};
  // One input byte gives at most three UTF-8 bytes, and so does the replacement.
  QByteArray out(bytes.size() * 4 + 16, '\0');
  char *src = const_cast<char *>(bytes.constData());
  size_t srcLeft = size_t(bytes.size());
  char *dst = out.data();
  size_t dstLeft = size_t(out.size());
  while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
    if (errno != EILSEQ && errno != EINVAL)
      break;
    // Unlike the other direction, a bad byte is skipped on its own.
    ++src;
    --srcLeft;
    const char replacement[] = "\xEF\xBF\xBD";
    if (dstLeft < 3)
      break;
    for (char c : QByteArrayView(replacement, 3))
      *dst++ = c;
    dstLeft -= 3;
  }
  iconv_close(cd);
  out.truncate(out.size() - qsizetype(dstLeft));
  return QString::fromUtf8(out);
}

} // namespace

QString fromWindows1254(const QByteArray &bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    out[i] = QChar(cp1254ToUnicode(static_cast<unsigned char>(bytes[i])));
  return out;
}

QByteArray toWindows1254(const QString &text) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    char byte = '?';
    if (u < 0x80) {
      byte = char(u);
    } else {
      for (int b = 0x80; b <= 0xFF; ++b)
        if (cp1254ToUnicode(static_cast<unsigned char>(b)) == u && u != 0xFFFD) {
          byte = char(b);
          break;
        }
    }
    out += byte;
  }
  return out;
}

QByteArray toCp857(const QString &text) { return iconvFromUtf8(text, "CP857"); }

QString fromCp857(const QByteArray &bytes) { return iconvToUtf8(bytes, "CP857"); }

// The whole text is one piece: a sequence cut off at the end is an error, not
// a part kept for more bytes (a Windows-1254 file ending in a Turkish letter).
bool isValidUtf8(const QByteArray &bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString ignored = decoder.decode(bytes);
  return !decoder.hasError();
}

QString decodeText(const QByteArray &bytes) {
  // Stateless makes a sequence cut off at the end an error, so such text also falls back to
  // Windows-1254.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (!decoder.hasError())
    return text;
  return fromWindows1254(bytes);
}

QString readTextFile(const QString &path, bool *ok) {
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  if (ok)
    *ok = opened;
  // An empty file also gives an empty string; only ok tells it apart from a failed open.
  return opened ? decodeText(file.readAll()) : QString();
}

bool writeTextFile(const QString &path, const QString &text, TextFileAccess access) {
  // QSaveFile writes beside the target and replaces it only on commit(). An early return discards
  // the partial write and leaves the old file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // Permissions are narrowed before any text is written.
  if (access == TextFileAccess::Private && !KeepFilePrivate(file))
    return false;
  file.write(text.toUtf8());
  return file.commit();
}

} // namespace vcl
