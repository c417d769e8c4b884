/*
 * Builds pieces of SQL text from program values. Date and time literals follow SqlServerMode: SQL
 * Server gets quoted strings, and the other engine gets DATEVALUE and TIMEVALUE calls. Caption
 * matching folds both sides the same way, with CaptionKey in C++ and CaptionFoldSql in SQL, so
 * case and Turkish letters do not matter.
 */
#include "data/base/sqltext.h"

#include "data/base/globals.h"
#include "data/base/texthelpers.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace data {

namespace {

// The twelve Turkish letters and their upper-case ASCII stand-ins. After
// UPPER and these replacements a caption holds no lower-case letter, so the
// comparison does not depend on the engine's collation of expressions.
constexpr std::pair<const char16_t *, const char *> turkishLetters[] = {
    {u"Ç", "C"}, {u"İ", "I"}, {u"Ş", "S"}, {u"Ğ", "G"}, {u"Ü", "U"}, {u"Ö", "O"},
    {u"ç", "C"}, {u"ı", "I"}, {u"ş", "S"}, {u"ğ", "G"}, {u"ü", "U"}, {u"ö", "O"},
};

} // namespace

QString QuoteSql(const QString &text) {
  QString quoted = text;
  // Doubling each single quote keeps the text one literal: O'Neil becomes 'O''Neil'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString FloatToSql(double value) {
  // A comma decimal separator becomes a point, so 1,5 is written as 1.5.
  return vcl::FloatToStr(value).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString SqlDate(const QDate &date) {
  if (SqlServerMode)
    return QLatin1Char('\'') + date.toString(QStringLiteral("MM.dd.yyyy")) + QLatin1Char('\'');
  return QStringLiteral("DATEVALUE('") + vcl::DateToStr(date) + QStringLiteral("')");
}

QString SqlTime(const QString &format, const QTime &time) {
  if (SqlServerMode)
    return QLatin1Char('\'') + vcl::FormatDateTime(format, QDateTime(QDate(1899, 12, 30), time)) +
           QLatin1Char('\'');
  return QStringLiteral("TIMEVALUE('") + vcl::TimeToStr(time) + QStringLiteral("')");
}

bool IsPlainIdentifier(const QString &name) {
  static const QRegularExpression re(QStringLiteral(R"(^[\p{L}_][\p{L}\p{N}_]*$)"));
  return re.match(name).hasMatch();
}

QString QuoteTableName(const QString &name) {
  QStringList parts = name.trimmed().split(QLatin1Char('.'));
  for (QString &part : parts) {
    // A part is bracketed only when its first ']' is its last character, so "[a]b]" is refused;
    // "dbo.USERS" becomes "[dbo].[USERS]".
    const bool bracketed = part.size() > 2 && part.startsWith(QLatin1Char('[')) &&
                           part.indexOf(QLatin1Char(']')) == part.size() - 1;
    const bool quoted = part.size() > 2 && part.startsWith(QLatin1Char('"')) &&
                        part.indexOf(QLatin1Char('"'), 1) == part.size() - 1;
    if (IsPlainIdentifier(part))
      part = QLatin1Char('[') + part + QLatin1Char(']');
    else if (!bracketed && !quoted)
      throw vcl::Exception(QStringLiteral("Geçersiz tablo adı : ") + name);
  }
  return parts.join(QLatin1Char('.'));
}

bool IsSelectText(const QString &sql) {
  // Only the first eight characters are searched, case-sensitively: " SELECT" passes, while
  // "select" and three leading spaces do not.
  const qsizetype at = sql.left(8).indexOf(QStringLiteral("SELECT"));
  return at >= 0 && at <= 2;
}

bool IsConnectionLostText(const QString &message) {
  return message.contains(QStringLiteral("Bağlantı "));
}

QString CaptionKey(const QString &caption) { return vcl::UpperCase(FoldTurkish(caption)); }

QString CaptionFoldSql(const QString &column) {
  QString sql = QStringLiteral("UPPER(") + column + QLatin1Char(')');
  // Each REPLACE wraps the previous expression, nesting twelve around UPPER(column); the N''
  // literal keeps the Turkish letter Unicode.
  for (const auto &[letter, ascii] : turkishLetters)
    sql = QStringLiteral("REPLACE(") + sql + QStringLiteral(",N'") + QString::fromUtf16(letter) +
          QStringLiteral("','") + QLatin1String(ascii) + QStringLiteral("')");
  return sql;
}

QString CaptionMatchSql(const QString &column, const QString &caption) {
  return CaptionFoldSql(column) + QLatin1Char('=') + QuoteSql(CaptionKey(caption));
}

} // namespace data
