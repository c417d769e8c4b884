// The translator's tokenizer, and the look-ups made on its tokens for
// callers that read or edit SQL text: keyword positions, statement counts,
// the tables a statement names and its select list.

#include "platform/db/translator.h"

#include "platform/db/translator_p.h"

#include <QRegularExpression>
#include <QSet>

namespace db {

namespace dialect {

// Every tokenizer failure surfaces here as an SqlError of kind Untranslatable, carrying the
// complete SQL text.
[[noreturn]] void untranslatable(const QString &construct, const QString &sql) {
  throw SqlError(ErrorKind::Untranslatable, "Untranslatable SQL construct: " + construct, sql);
}

namespace {

// A word may start with "@" or "#" and may contain "$", so "@id", "#tmp" and "a$b" each read as a
// single Word.
bool isWordStart(QChar c) { return c.isLetter() || c == '_' || c == '@' || c == '#'; }
bool isWordChar(QChar c) {
  return c.isLetterOrNumber() || c == '_' || c == '@' || c == '#' || c == '$';
}

// Reads a quoted run starting at the opening quote; a doubled closing quote
// stands for one. Returns the content and moves i past the closing quote.
QString readQuoted(const QString &s, qsizetype &i, QChar close, const QString &what,
                   const QString &sql) {
  // i enters on the opening quote. For 'it''s' the content is it's, and i ends just past the last
  // quote. Reaching the end of the text without a close throws.
  QString content;
  ++i;
  while (true) {
    if (i >= s.size())
      untranslatable("unterminated " + what, sql);
    if (s[i] == close) {
      if (i + 1 < s.size() && s[i + 1] == close) {
        content += close;
        i += 2;
        continue;
      }
      ++i;
      return content;
    }
    content += s[i++];
  }
}

} // namespace

// Only A to Z and a to z change; every other character is left as it is, so the result is
// independent of locale case rules.
QString lowerAscii(QString s) {
  for (QChar &c : s)
    if (c >= 'A' && c <= 'Z')
      c = QChar(c.unicode() + 32);
  return s;
}

QString upperAscii(QString s) {
  for (QChar &c : s)
    if (c >= 'a' && c <= 'z')
      c = QChar(c.unicode() - 32);
  return s;
}

// starts, when given, receives the position of each token in s.
std::vector<Token> tokenize(const QString &s, std::vector<qsizetype> *starts) {
  // String and Name tokens hold their content without the quotes. Every other token holds its
  // exact source text. starts gets one offset for each token pushed.
  std::vector<Token> out;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s[i];
    const QChar next = i + 1 < n ? s[i + 1] : QChar();
    qsizetype j = i + 1;
    if (c.isSpace()) {
      while (j < n && s[j].isSpace())
        ++j;
      out.push_back({Tk::Space, s.mid(i, j - i)});
    } else if (c == '-' && next == '-') {
      // A "--" comment stops before the newline, which then starts a Space token. At the end of
      // the text, the comment runs to the end.
      j = s.indexOf('\n', i);
      if (j < 0)
        j = n;
      out.push_back({Tk::Comment, s.mid(i, j - i)});
    } else if (c == '/' && next == '*') {
      j = s.indexOf(QLatin1String("*/"), i + 2);
      if (j < 0)
        untranslatable("unterminated comment", s);
      j += 2;
      out.push_back({Tk::Comment, s.mid(i, j - i)});
    } else if (c == '\'') {
      j = i;
      out.push_back({Tk::String, readQuoted(s, j, '\'', "string literal", s)});
    } else if ((c == 'N' || c == 'n') && next == '\'') {
      // N'...' reads as a plain String; the N prefix does not survive into the token.
      j = i + 1;
      out.push_back({Tk::String, readQuoted(s, j, '\'', "string literal", s)});
    } else if (c == '"') {
      j = i;
      out.push_back({Tk::Name, readQuoted(s, j, '"', "quoted name", s)});
    } else if (c == '[') {
      j = i;
      out.push_back({Tk::Name, readQuoted(s, j, ']', "bracketed name", s)});
    } else if (c.isDigit() || (c == '.' && next.isDigit())) {
      // ".5", "12.", "1e5" and "2.5E-3" each read as one Number. In "1ex" the e is not followed by
      // digits, so the number ends at "1" and "ex" reads as a Word.
      j = i;
      while (j < n && s[j].isDigit())
        ++j;
      if (j < n && s[j] == '.') {
        ++j;
        while (j < n && s[j].isDigit())
          ++j;
      }
      if (j + 1 < n && (s[j] == 'e' || s[j] == 'E') &&
          (s[j + 1].isDigit() ||
           ((s[j + 1] == '+' || s[j + 1] == '-') && j + 2 < n && s[j + 2].isDigit()))) {
        j += 2;
        while (j < n && s[j].isDigit())
          ++j;
      }
      out.push_back({Tk::Number, s.mid(i, j - i)});
    } else if (isWordStart(c)) {
      while (j < n && isWordChar(s[j]))
        ++j;
      out.push_back({Tk::Word, s.mid(i, j - i)});
    } else if (c == '?') {
      // Both "?" and ":name" are Param tokens. "::int" is not, since the second colon is not a
      // word start; it becomes the two-character Punct "::".
      out.push_back({Tk::Param, QStringLiteral("?")});
    } else if (c == ':' && isWordStart(next)) {
      while (j < n && isWordChar(s[j]))
        ++j;
      out.push_back({Tk::Param, s.mid(i, j - i)});
    } else {
      // "<>" is one token, while "< >" is two Punct tokens with a Space between. Any character not
      // in the list stands alone.
      static const QStringList pairs = {"<>", "<=", ">=", "!=", "||", "!<", "!>", "::"};
      const QString two = s.mid(i, 2);
      if (two.size() == 2 && pairs.contains(two))
        j = i + 2;
      out.push_back({Tk::Punct, s.mid(i, j - i)});
    }
    if (starts)
      starts->push_back(i);
    i = j;
  }
  return out;
}

} // namespace dialect

// ---- token look-ups for callers that edit SQL text --------------------------

namespace {

using dialect::Tk;
using dialect::Token;
using dialect::tokenize;
using dialect::upperAscii;

// The tokens that carry meaning: no blanks, no comments.
std::vector<Token> significantTokens(const QString &sql) {
  std::vector<Token> out;
  for (Token &t : tokenize(sql))
    if (t.kind != Tk::Space && t.kind != Tk::Comment)
      out.push_back(std::move(t));
  return out;
}

bool isPunct(const Token &t, const char *text) {
  return t.kind == Tk::Punct && t.text == QLatin1String(text);
}

bool isWord(const Token &t, const char *word) {
  return t.kind == Tk::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isNamePart(const Token &t) { return t.kind == Tk::Word || t.kind == Tk::Name; }

// Reads a dotted name from k on: its last part, or empty when none starts at k.
QString dottedName(const std::vector<Token> &t, std::size_t &k) {
  // For dbo.Orders this returns Orders and leaves k after it. For "a." followed by a non-name, it
  // returns a and leaves k on the dot.
  QString last;
  while (k < t.size() && isNamePart(t[k])) {
    last = t[k++].text;
    if (k + 1 < t.size() && isPunct(t[k], ".") && isNamePart(t[k + 1]))
      ++k;
    else
      break;
  }
  return last;
}

// Words that end a FROM item rather than name its alias.
bool endsFromItem(const Token &t) {
  static const QSet<QString> words = {
      "WHERE",  "GROUP",  "ORDER", "HAVING",  "INNER",  "LEFT",      "RIGHT",  "FULL", "CROSS",
      "OUTER",  "JOIN",   "ON",    "UNION",   "EXCEPT", "INTERSECT", "LIMIT",  "WITH", "SET",
      "VALUES", "SELECT", "USING", "NATURAL", "OFFSET", "FOR",       "OPTION", "INTO", "WINDOW"};
  return t.kind == Tk::Word && words.contains(upperAscii(t.text));
}

// PostgreSQL functions that run a query given as text or read a table by name.
bool runsTextAsSql(const Token &t) {
  static const QRegularExpression name(
      QStringLiteral("^(query|table|cursor|schema|database)_to_xml.*$|^dblink.*$"),
      QRegularExpression::CaseInsensitiveOption);
  // The match ignores case: names ending in "_to_xml" from the listed prefixes, and any name
  // beginning with dblink.
  return t.kind == Tk::Word && name.match(t.text).hasMatch();
}

} // namespace

std::vector<KeywordPosition> keywordPositions(const QString &sql, const QStringList &words) {
  // The depth of ")" is lowered before its own entry, and that of "(" raised after, so both
  // brackets of a pair report the outer depth. Words are upper-cased before the look-up, so the
  // list must be in upper case. Text inside strings or comments never matches.
  std::vector<qsizetype> starts;
  const std::vector<Token> tokens = tokenize(sql, &starts);
  std::vector<KeywordPosition> found;
  int depth = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token &t = tokens[k];
    if (t.kind == Tk::Punct && t.text == QLatin1String(")"))
      --depth;
    if (t.kind == Tk::Word || t.kind == Tk::Punct) {
      const QString upper = t.kind == Tk::Word ? t.text.toUpper() : t.text;
      if (words.contains(upper))
        found.push_back({starts[k], t.text.size(), depth, upper});
    }
    if (t.kind == Tk::Punct && t.text == QLatin1String("("))
      ++depth;
  }
  return found;
}

int statementCount(const QString &sql) {
  // Counts runs between semicolons that hold a significant token. "a;;b;" gives 2, and a text of
  // only comments gives 0.
  int count = 0;
  bool content = false;
  for (const Token &t : tokenize(sql)) {
    if (t.kind == Tk::Space || t.kind == Tk::Comment)
      continue;
    if (t.kind == Tk::Punct && t.text == QLatin1String(";")) {
      count += content ? 1 : 0;
      content = false;
    } else {
      content = true;
    }
  }
  return count + (content ? 1 : 0);
}

bool isEnclosedCondition(const QString &sql) {
  std::vector<Token> tokens;
  // A text that fails to tokenize, such as one with an unterminated quote, gives false instead of
  // throwing.
  try {
    tokens = tokenize(sql);
  } catch (const SqlError &) {
    return false;
  }
  int depth = 0;
  for (const Token &t : tokens) {
    if (t.kind == Tk::Comment || isPunct(t, ";"))
      return false;
    if (isPunct(t, "("))
      ++depth;
    else if (isPunct(t, ")") && --depth < 0)
      return false;
  }
  return depth == 0;
}

QStringList tableNames(const QString &sql) {
  // Names come back in text order with duplicates kept. Each is the last part of a dotted name
  // following FROM, JOIN, INTO, UPDATE, DELETE or TABLE, or one named in a string argument of a
  // runsTextAsSql function.
  const std::vector<Token> t = significantTokens(sql);
  QStringList names;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (runsTextAsSql(t[k]) && k + 1 < t.size() && isPunct(t[k + 1], "(")) {
      // The scan runs until the call's brackets close. Each String argument adds itself, with
      // double quotes removed and only its last dotted part kept. It also adds the names its own
      // text yields as SQL; a text that fails to tokenize adds only itself.
      for (std::size_t a = k + 2, depth = 1; a < t.size() && depth > 0; ++a) {
        depth += isPunct(t[a], "(") ? 1 : isPunct(t[a], ")") ? -1 : 0;
        if (t[a].kind != Tk::String)
          continue;
        names << QString(t[a].text).remove(QLatin1Char('"')).section(QLatin1Char('.'), -1);
        try {
          names << tableNames(t[a].text);
        } catch (const SqlError &) {
        }
      }
      continue;
    }
    if (t[k].kind != Tk::Word)
      continue;
    const QString word = upperAscii(t[k].text);
    const bool from = word == QLatin1String("FROM");
    if (!from && word != QLatin1String("JOIN") && word != QLatin1String("INTO") &&
        word != QLatin1String("UPDATE") && word != QLatin1String("DELETE") &&
        word != QLatin1String("TABLE"))
      continue;
    std::size_t n = k + 1;
    if (!from) {
      // DELETE FROM is left to the FROM that follows, so its table is counted once.
      if (word == QLatin1String("DELETE") && n < t.size() && isWord(t[n], "FROM"))
        continue;
      if (const QString name = dottedName(t, n); !name.isEmpty())
        names << name;
      continue;
    }
    while (true) {
      // A FROM list item may start with ONLY. A bracket or other non-name ends the list, so "FROM
      // (SELECT ...)" adds nothing here; the inner FROM is found later in the scan.
      if (n < t.size() && isWord(t[n], "ONLY"))
        ++n;
      const QString name = dottedName(t, n);
      if (name.isEmpty())
        break;
      names << name;
      // An alias, then a comma goes on to the next table of the list.
      if (n < t.size() && isWord(t[n], "AS"))
        ++n;
      // An alias is one name token that does not end the item. So "FROM a b, c" yields a and c,
      // while in "FROM a WHERE" the WHERE stops the item.
      if (n < t.size() && isNamePart(t[n]) && !endsFromItem(t[n]))
        ++n;
      if (n >= t.size() || !isPunct(t[n], ","))
        break;
      ++n;
    }
  }
  return names;
}

SelectList selectList(const QString &sql) {
  // Only the first SELECT at bracket depth zero is read. Its items are split at depth-zero commas
  // up to FROM, INTO, UNION, WHERE, ORDER or ";". When there is no such SELECT, items stays empty
  // and so does derivedReads.
  const std::vector<Token> t = significantTokens(sql);
  SelectList out;
  // The outer SELECT: the first at depth 0.
  std::size_t k = 0;
  for (int depth = 0; k < t.size(); ++k) {
    depth += isPunct(t[k], "(") ? 1 : isPunct(t[k], ")") ? -1 : 0;
    if (depth == 0 && isWord(t[k], "SELECT"))
      break;
  }
  std::size_t itemsEnd = k;
  if (k < t.size()) {
    ++k;
    while (k < t.size() && (isWord(t[k], "DISTINCT") || isWord(t[k], "ALL")))
      ++k;
    if (k < t.size() && isWord(t[k], "TOP")) {
      // TOP and the single token after it are skipped, along with a following PERCENT.
      k += 2;
      if (k < t.size() && isWord(t[k], "PERCENT"))
        ++k;
    }
    std::vector<std::vector<const Token *>> items(1);
    int depth = 0;
    for (; k < t.size(); ++k) {
      if (depth == 0 && (isWord(t[k], "FROM") || isWord(t[k], "INTO") || isWord(t[k], "UNION") ||
                         isWord(t[k], "WHERE") || isWord(t[k], "ORDER") || isPunct(t[k], ";")))
        break;
      depth += isPunct(t[k], "(") ? 1 : isPunct(t[k], ")") ? -1 : 0;
      if (depth == 0 && isPunct(t[k], ","))
        items.emplace_back();
      else
        items.back().push_back(&t[k]);
    }
    itemsEnd = k;
    for (const std::vector<const Token *> &item : items) {
      if (item.empty())
        continue;
      SelectItem s;
      const std::size_t n = item.size();
      // star is set for a lone "*" and for "name.*".
      s.star = isPunct(*item.back(), "*") && (n == 1 || isPunct(*item[n - 2], "."));
      std::size_t readEnd = n;
      // A trailing name not preceded by a dot is taken as the alias when AS, a name, a number, a
      // string or ")" precedes it. In "price * 2 total" the name is total, and the reads stop
      // before it.
      if (n >= 2 && isNamePart(*item.back()) && !isPunct(*item[n - 2], ".")) {
        const bool as = isWord(*item[n - 2], "AS");
        const bool bare = item[n - 2]->kind == Tk::Name || item[n - 2]->kind == Tk::Word ||
                          item[n - 2]->kind == Tk::Number || item[n - 2]->kind == Tk::String ||
                          isPunct(*item[n - 2], ")");
        if (as || bare) {
          s.name = item.back()->text;
          readEnd = n - (as ? 2 : 1);
        }
      }
      bool plain = true;
      // Each name part is recorded upper-cased in reads. An item made only of names and dots, with
      // no alias, is named by its last part, e.g. t.Price is named Price.
      for (std::size_t i = 0; i < readEnd; ++i) {
        if (isNamePart(*item[i]))
          s.reads << upperAscii(item[i]->text);
        else if (!isPunct(*item[i], "."))
          plain = false;
      }
      if (s.name.isEmpty() && plain && !s.reads.isEmpty())
        s.name = item[readEnd - 1]->text;
      out.items.push_back(std::move(s));
    }
  }
  // Everything read inside brackets past the outer items.
  int depth = 0;
  // Every name part inside brackets after the items, such as those in subqueries of FROM or WHERE,
  // goes into derivedReads upper-cased.
  for (std::size_t i = itemsEnd; i < t.size(); ++i) {
    depth += isPunct(t[i], "(") ? 1 : isPunct(t[i], ")") ? -1 : 0;
    if (depth > 0 && isNamePart(t[i]))
      out.derivedReads << upperAscii(t[i].text);
  }
  return out;
}

} // namespace db
