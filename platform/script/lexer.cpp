/*
 * Turns script source into a flat vector of tokens in one left-to-right pass. The Lexer walks src_
 * with pos_ and keeps line_ and lineStart_ current, so each token records its 1-based line and
 * column and its offset. Before each token skipBlanks drops whitespace and comments. The first
 * character then picks ident, number, string or symbol. A run always ends with one default token
 * of kind End at the source's end, and malformed input throws a Compile ScriptError placed at the
 * token's start.
 */
#include "platform/script/lexer.h"

#include "platform/script/scripterror.h"

#include <QSet>

namespace script::detail {

namespace {

// Built once, on first use. Entries are upper-case, so callers upper-case a word before looking it
// up.
const QSet<QString> &keywords() {
  static const QSet<QString> k = {
      QStringLiteral("AND"),     QStringLiteral("AS"),    QStringLiteral("ARRAY"),
      QStringLiteral("BEGIN"),   QStringLiteral("CASE"),  QStringLiteral("CONST"),
      QStringLiteral("DIV"),     QStringLiteral("DO"),    QStringLiteral("DOWNTO"),
      QStringLiteral("ELSE"),    QStringLiteral("END"),   QStringLiteral("EXCEPT"),
      QStringLiteral("FINALLY"), QStringLiteral("FOR"),   QStringLiteral("FUNCTION"),
      QStringLiteral("IF"),      QStringLiteral("IN"),    QStringLiteral("IS"),
      QStringLiteral("MOD"),     QStringLiteral("NIL"),   QStringLiteral("NOT"),
      QStringLiteral("OF"),      QStringLiteral("OR"),    QStringLiteral("PROCEDURE"),
      QStringLiteral("PROGRAM"), QStringLiteral("RAISE"), QStringLiteral("RECORD"),
      QStringLiteral("REPEAT"),  QStringLiteral("SHL"),   QStringLiteral("SHR"),
      QStringLiteral("THEN"),    QStringLiteral("TO"),    QStringLiteral("TRY"),
      QStringLiteral("TYPE"),    QStringLiteral("UNTIL"), QStringLiteral("USES"),
      QStringLiteral("VAR"),     QStringLiteral("WHILE"), QStringLiteral("WITH"),
      QStringLiteral("XOR"),     QStringLiteral("SET"),

  };
  return k;
}

class Lexer {
public:
  explicit Lexer(const QString &s) : src_(s) {}

  // Column is the distance from the current line's start plus one. For example, with lineStart_ at
  // 10, a token at offset 12 gets col 3.
  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      skipBlanks();
      Token t;
      t.line = line_;
      t.col = static_cast<int>(pos_ - lineStart_ + 1);
      t.offset = static_cast<int>(pos_);
      if (pos_ >= src_.size()) {
        out.push_back(t);
        return out;
      }
      const QChar c = src_[pos_];
      // QChar::isLetter also accepts non-ASCII letters. A '$' starts a number only when a hex
      // digit follows; otherwise it reaches symbol, which rejects it.
      if (c.isLetter() || c == u'_')
        ident(t);
      else if (c.isDigit() || (c == u'$' && pos_ + 1 < src_.size() && isHex(src_[pos_ + 1])))
        number(t);
      else if (c == u'\'' || c == u'#')
        string(t);
      else
        symbol(t);
      out.push_back(std::move(t));
    }
  }

private:
  static bool isHex(QChar c) {
    return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  }

  [[noreturn]] void fail(const QString &msg, int line, int col) const {
    throw ScriptError(msg, ScriptError::Kind::Compile, QStringLiteral("Exception"), line, col);
  }

  // Returns a null QChar past the end, so lookaheads like at(pos_ + 2) need no bounds check of
  // their own.
  QChar at(qsizetype p) const { return p < src_.size() ? src_[p] : QChar(); }

  // Called while pos_ is still on the '\n', so lineStart_ becomes the offset of the next line's
  // first character.
  void newline() {
    ++line_;
    lineStart_ = pos_ + 1;
  }

  void skipBlanks() {
    while (pos_ < src_.size()) {
      const QChar c = src_[pos_];
      // '\n' is tested before isSpace so that the line count advances; '\r' is skipped as ordinary
      // space.
      if (c == u'\n') {
        newline();
        ++pos_;
      } else if (c.isSpace()) {
        ++pos_;
      } else if (c == u'/' && at(pos_ + 1) == u'/') {
        // Stops on the '\n' and leaves it for the next round, which counts the line.
        while (pos_ < src_.size() && src_[pos_] != u'\n')
          ++pos_;
      } else if (c == u'{') {
        closeComment(pos_ + 1, QStringLiteral("}"));
      } else if (c == u'(' && at(pos_ + 1) == u'*') {
        closeComment(pos_ + 2, QStringLiteral("*)"));
      } else {
        break;
      }
    }
  }

  // The error position is taken at the opener, before pos_ moves. Comments do not nest: "{ a { b
  // }" ends at the first '}'. Newlines inside the comment still advance line_.
  void closeComment(qsizetype from, const QString &closer) {
    const int line = line_;
    const int col = static_cast<int>(pos_ - lineStart_ + 1);
    pos_ = from;
    while (pos_ < src_.size()) {
      if (src_.mid(pos_, closer.size()) == closer) {
        pos_ += closer.size();
        return;
      }
      if (src_[pos_] == u'\n')
        newline();
      ++pos_;
    }
    fail(QStringLiteral("Unterminated comment"), line, col);
  }

  void ident(Token &t) {
    const qsizetype start = pos_;
    while (pos_ < src_.size() && (src_[pos_].isLetterOrNumber() || src_[pos_] == u'_'))
      ++pos_;
    t.text = src_.mid(start, pos_ - start);
    // Keywords keep their upper-cased spelling; identifiers keep the case they were written in.
    const QString upper = t.text.toUpper();
    if (keywords().contains(upper)) {
      t.kind = Tok::Keyword;
      t.text = upper;
    } else {
      t.kind = Tok::Ident;
    }
  }

  void number(Token &t) {
    const qsizetype start = pos_;
    // Hex form: "$FF" gives Int 255. A value too large for int64 makes toLongLong fail, which
    // raises "Invalid number".
    if (src_[pos_] == u'$') {
      ++pos_;
      while (pos_ < src_.size() && isHex(src_[pos_]))
        ++pos_;
      bool ok = false;
      t.i = src_.mid(start + 1, pos_ - start - 1).toLongLong(&ok, 16);
      t.kind = Tok::Int;
      if (!ok)
        fail(QStringLiteral("Invalid number"), t.line, t.col);
      return;
    }
    while (pos_ < src_.size() && src_[pos_].isDigit())
      ++pos_;
    bool isFloat = false;
    // A fraction needs a digit after the dot, so "1..5" lexes as 1, "..", 5, which keeps ranges
    // working.
    if (at(pos_) == u'.' && at(pos_ + 1).isDigit()) {
      isFloat = true;
      ++pos_;
      while (pos_ < src_.size() && src_[pos_].isDigit())
        ++pos_;
    }
    // An exponent counts only when a digit follows 'e' or its sign, so "12.5e-3" becomes Float
    // 0.0125, while "2e" is Int 2 followed by identifier e.
    if ((at(pos_) == u'e' || at(pos_) == u'E') &&
        (at(pos_ + 1).isDigit() ||
         ((at(pos_ + 1) == u'+' || at(pos_ + 1) == u'-') && at(pos_ + 2).isDigit()))) {
      isFloat = true;
      pos_ += 2;
      while (pos_ < src_.size() && src_[pos_].isDigit())
        ++pos_;
    }
    const QString text = src_.mid(start, pos_ - start);
    bool ok = false;
    if (isFloat) {
      t.kind = Tok::Float;
      t.d = text.toDouble(&ok);
    } else {
      t.kind = Tok::Int;
      t.i = text.toLongLong(&ok);
      // A decimal integer too large for int64 is kept as a Float instead of failing.
      if (!ok) {
        t.kind = Tok::Float;
        t.d = text.toDouble(&ok);
      }
    }
    if (!ok)
      fail(QStringLiteral("Invalid number"), t.line, t.col);
  }

  // Concatenates adjacent quoted pieces and #codes into one String token, e.g. 'a'#13#10'b' is
  // four characters. Inside quotes a doubled quote is one quote, and a line break or the end of
  // the source is an error.
  void string(Token &t) {
    t.kind = Tok::String;
    while (pos_ < src_.size()) {
      const QChar c = src_[pos_];
      if (c == u'\'') {
        ++pos_;
        for (;;) {
          if (pos_ >= src_.size() || src_[pos_] == u'\n')
            fail(QStringLiteral("Unterminated string"), t.line, t.col);
          if (src_[pos_] == u'\'') {
            if (at(pos_ + 1) == u'\'') {
              t.text += u'\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          t.text += src_[pos_++];
        }
      } else if (c == u'#') {
        ++pos_;
        const qsizetype start = pos_;
        bool ok = false;
        uint code = 0;
        if (at(pos_) == u'$') {
          ++pos_;
          while (pos_ < src_.size() && isHex(src_[pos_]))
            ++pos_;
          code = src_.mid(start + 1, pos_ - start - 1).toUInt(&ok, 16);
        } else {
          while (pos_ < src_.size() && src_[pos_].isDigit())
            ++pos_;
          code = src_.mid(start, pos_ - start).toUInt(&ok);
        }
        // An empty code ("#" with no digits) fails to parse and is rejected. Codes above 0xFFFF
        // are rejected because the value is stored as one UTF-16 unit.
        if (!ok || code > 0xFFFF)
          fail(QStringLiteral("Invalid character code"), t.line, t.col);
        t.text += QChar(static_cast<char16_t>(code));
      } else {
        break;
      }
    }
  }

  void symbol(Token &t) {
    // Two-character symbols are tried first so that ":=" is not split into ':' and '='. The "(."
    // and ".)" spellings are normalised to "[" and "]". "(*" never gets here because skipBlanks
    // consumes it as a comment.
    static const char *twoChar[] = {":=", "<=", ">=", "<>", "..", "(.", ".)"};
    t.kind = Tok::Symbol;
    const QString two = src_.mid(pos_, 2);
    for (const char *s : twoChar) {
      if (two == QLatin1String(s)) {
        pos_ += 2;
        t.text = two == QLatin1String("(.")   ? QStringLiteral("[")
                 : two == QLatin1String(".)") ? QStringLiteral("]")
                                              : two;
        return;
      }
    }
    const QChar c = src_[pos_];
    static const QString single = QStringLiteral("+-*/=<>()[],;:.^@");
    if (!single.contains(c))
      fail(QStringLiteral("Illegal character '%1'").arg(c), t.line, t.col);
    ++pos_;
    t.text = QString(c);
  }

  // Holds a reference to the source, which must outlive the Lexer. tokenize keeps its argument
  // alive for the whole run.
  const QString &src_;
  qsizetype pos_ = 0;
  int line_ = 1;
  qsizetype lineStart_ = 0;
};

} // namespace

// Expects an already upper-cased word; no case folding happens here.
bool isKeyword(const QString &upper) { return keywords().contains(upper); }

std::vector<Token> tokenize(const QString &source) { return Lexer(source).run(); }

} // namespace script::detail
