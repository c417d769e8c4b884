#include "platform/db/translator.h"

#include "platform/db/sqlitefunctions.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

#include <vector>

namespace db {

namespace {

enum class Tk { Space, Comment, Word, Name, String, Number, Param, Punct };

struct Token {
  Tk kind;
  QString text; // Name: the name without quotes; String: the content, unescaped
};

constexpr size_t maxNesting = 200;

[[noreturn]] void untranslatable(const QString &construct, const QString &sql) {
  throw SqlError(ErrorKind::Untranslatable, "Untranslatable SQL construct: " + construct, sql);
}

bool isWordStart(QChar c) { return c.isLetter() || c == '_' || c == '@' || c == '#'; }
bool isWordChar(QChar c) {
  return c.isLetterOrNumber() || c == '_' || c == '@' || c == '#' || c == '$';
}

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

// Reads a quoted run starting at the opening quote; a doubled closing quote
// stands for one. Returns the content and moves i past the closing quote.
QString readQuoted(const QString &s, qsizetype &i, QChar close, const QString &what,
                   const QString &sql) {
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

// starts, when given, receives the position of each token in s.
std::vector<Token> tokenize(const QString &s, std::vector<qsizetype> *starts = nullptr) {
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
      j = i + 1;
      out.push_back({Tk::String, readQuoted(s, j, '\'', "string literal", s)});
    } else if (c == '"') {
      j = i;
      out.push_back({Tk::Name, readQuoted(s, j, '"', "quoted name", s)});
    } else if (c == '[') {
      j = i;
      out.push_back({Tk::Name, readQuoted(s, j, ']', "bracketed name", s)});
    } else if (c.isDigit() || (c == '.' && next.isDigit())) {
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
      out.push_back({Tk::Param, QStringLiteral("?")});
    } else if (c == ':' && isWordStart(next)) {
      while (j < n && isWordChar(s[j]))
        ++j;
      out.push_back({Tk::Param, s.mid(i, j - i)});
    } else {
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

// Words PostgreSQL reserves that SQL Server and Jet allow as plain names.
const QSet<QString> &pgOnlyReserved() {
  static const QSet<QString> words = {
      "ANALYSE",   "ANALYZE",  "ARRAY",    "ASYMMETRIC", "BOTH",    "CONCURRENTLY",
      "DO",        "FREEZE",   "ILIKE",    "LATERAL",    "LEADING", "LIMIT",
      "NOTNULL",   "OFFSET",   "ONLY",     "OVERLAPS",   "PLACING", "SIMILAR",
      "SYMMETRIC", "TRAILING", "VARIADIC", "VERBOSE",    "WINDOW"};
  return words;
}

struct TypeSpec {
  QString name;     // upper-cased
  QStringList args; // "50", "MAX", "19", "4"
  int end = 0;      // token index after the type
};

QString declaredText(const TypeSpec &s) {
  return s.args.isEmpty() ? s.name : s.name + '(' + s.args.join(',') + ')';
}

enum class Kind {
  Text,
  Memo,
  Blob,
  Bool,
  Byte,
  Small,
  Int,
  Big,
  Float,
  Real,
  Money,
  Exact,
  Date,
  Counter,
  Guid
};

std::optional<Kind> typeKind(const TypeSpec &s) {
  const QString &n = s.name;
  const bool sized = !s.args.isEmpty();
  if (n == "NVARCHAR" || n == "VARCHAR" || n == "CHAR" || n == "NCHAR" || n == "CHARACTER" ||
      n == "VARCHAR2" || n == "STRING")
    return s.args.value(0) == "MAX" ? Kind::Memo : Kind::Text;
  if (n == "TEXT")
    return sized ? Kind::Text : Kind::Memo; // Jet "Text (n)" is a sized text
  if (n == "NTEXT" || n == "MEMO" || n == "LONGTEXT" || n == "LONGCHAR" || n == "CLOB")
    return Kind::Memo;
  if (n == "IMAGE" || n == "VARBINARY" || n == "BINARY" || n == "OLEOBJECT" || n == "LONGBINARY" ||
      n == "BLOB" || n == "GENERAL" || n == "BYTEA")
    return Kind::Blob;
  if (n == "BIT" || n == "YESNO" || n == "LOGICAL" || n == "BOOLEAN" || n == "LOGICAL1")
    return Kind::Bool;
  if (n == "TINYINT" || n == "BYTE" || n == "INTEGER1")
    return Kind::Byte;
  if (n == "SMALLINT" || n == "SHORT" || n == "INTEGER2")
    return Kind::Small;
  if (n == "INT" || n == "INTEGER" || n == "LONG" || n == "INTEGER4")
    return Kind::Int;
  if (n == "BIGINT")
    return Kind::Big;
  if (n == "FLOAT" || n == "DOUBLE" || n == "FLOAT8" || n == "IEEEDOUBLE" || n == "NUMBER")
    return Kind::Float;
  if (n == "REAL" || n == "SINGLE" || n == "FLOAT4" || n == "IEEESINGLE")
    return Kind::Real;
  if (n == "MONEY" || n == "SMALLMONEY" || n == "CURRENCY")
    return Kind::Money;
  if (n == "DECIMAL" || n == "NUMERIC" || n == "DEC")
    return Kind::Exact;
  if (n == "DATETIME" || n == "SMALLDATETIME" || n == "DATE" || n == "TIME" || n == "DATETIME2")
    return Kind::Date;
  if (n == "COUNTER" || n == "AUTOINCREMENT")
    return Kind::Counter;
  if (n == "UNIQUEIDENTIFIER" || n == "GUID")
    return Kind::Guid;
  return std::nullopt;
}

// The declared type the program's own dialect gives a column; kept on
// PostgreSQL as the column's comment so that field kinds and sizes survive.
QString declaredType(Kind kind, const TypeSpec &s, bool identity) {
  if (identity || kind == Kind::Counter)
    return QStringLiteral("COUNTER");
  switch (kind) {
  case Kind::Text:
    return (s.name == "TEXT" || s.name == "STRING" ? QStringLiteral("NVARCHAR") : s.name) + '(' +
           s.args.value(0, "1") + ')';
  case Kind::Memo:
    return QStringLiteral("NTEXT");
  case Kind::Blob:
    return QStringLiteral("IMAGE");
  case Kind::Bool:
    return QStringLiteral("BIT");
  case Kind::Byte:
    return QStringLiteral("TINYINT");
  case Kind::Small:
    return QStringLiteral("SMALLINT");
  case Kind::Int:
    return QStringLiteral("INTEGER");
  case Kind::Big:
    return QStringLiteral("BIGINT");
  case Kind::Float:
    return QStringLiteral("FLOAT");
  case Kind::Real:
    return QStringLiteral("REAL");
  case Kind::Money:
    return QStringLiteral("MONEY");
  case Kind::Exact:
    return declaredText(s);
  case Kind::Date:
    return QStringLiteral("DATETIME");
  case Kind::Guid:
    return QStringLiteral("UNIQUEIDENTIFIER");
  case Kind::Counter:
    break;
  }
  return {};
}

struct ColumnDef {
  QString sql;
  QString name;     // as emitted
  QString declared; // the declared type in the program's dialect (comments on PostgreSQL)
  bool identity = false;
  bool constraint = false;
  bool dropped = false;
};

class Run {
public:
  Run(const TranslatorOptions &options, const QString &sql)
      : opt_(options), sql_(sql), t_(tokenize(sql)), count_(static_cast<int>(t_.size())) {
    // An end marker: looking one token past a range never leaves the vector.
    t_.push_back({Tk::Punct, QString()});
    match_.assign(t_.size(), -1);
    skip_.assign(t_.size(), false);
    paramIndex_.assign(t_.size(), -1);
    std::vector<int> stack;
    int params = 0;
    // "?" are numbered where the engine's text uses one twice (keyed
    // look-ups) or moves one (TOP ? becomes LIMIT ? at the end), and put back
    // in order by unnumberParameters: the engine gets "?" alone.
    numbered_ = opt_.keyedParameters != 0 && !pg();
    bool onlyQuestionMarks = true;
    for (int i = 0; i < size(); ++i) {
      if (t_[i].kind == Tk::Param) {
        paramIndex_[static_cast<size_t>(i)] = params++;
        onlyQuestionMarks = onlyQuestionMarks && t_[i].text == QLatin1String("?");
        if (isWord(prevSig(i, 0), "TOP"))
          numbered_ = true;
      }
      if (isPunct(i, "(")) {
        // Rendering recurses once per level: deeper text is refused
        // before it can exhaust the stack.
        if (stack.size() >= maxNesting)
          fail(QStringLiteral("parentheses nested deeper than %1 levels").arg(maxNesting));
        stack.push_back(i);
      } else if (isPunct(i, ")")) {
        if (stack.empty())
          fail("unbalanced parentheses");
        match_[i] = stack.back();
        match_[stack.back()] = i;
        stack.pop_back();
      }
    }
    if (!stack.empty())
      fail("unbalanced parentheses");
    numbered_ = numbered_ && onlyQuestionMarks;
    for (int i = 0; i < size() && !catalog_; ++i) {
      if (t_[i].kind != Tk::Word && t_[i].kind != Tk::Name)
        continue;
      const QString name = t_[i].text.toLower();
      catalog_ = name == "sysobjects" || name == "syscolumns" || name == "sysdatabases" ||
                 name == "sqlite_master";
    }
    if (opt_.tables)
      collectTables();
  }

  Translation translate() {
    Translation result;
    std::vector<std::pair<int, int>> parts = split(0, size(), ";");
    parts.erase(
        std::remove_if(parts.begin(), parts.end(),
                       [this](const auto &p) { return nextSig(p.first, p.second) >= p.second; }),
        parts.end());
    for (const auto &[b, e] : parts) {
      const int first = nextSig(b, e);
      if (isWord(first, "IF")) {
        if (parts.size() > 1)
          fail("IF followed by more than one statement");
        int k = nextSig(first + 1, e);
        if (isWord(k, "NOT")) {
          result.runWhenRows = false;
          k = nextSig(k + 1, e);
        }
        if (!isWord(k, "EXISTS"))
          fail("IF without EXISTS");
        const int open = nextSig(k + 1, e);
        if (!isPunct(open, "("))
          fail("IF EXISTS without a query");
        if (nextSig(match_[open] + 1, e) >= e)
          fail("IF EXISTS without a statement");
        result.condition = render(open + 1, match_[open]).trimmed();
        statement(match_[open] + 1, e, result.statements);
      } else {
        statement(b, e, result.statements);
      }
    }
    if (numbered_) {
      unnumberParameters(result.condition);
      for (qsizetype n = 0; n < result.statements.size(); ++n) {
        const QList<int> order = unnumberParameters(result.statements[n]);
        if (n == 0)
          result.parameters = order;
      }
    }
    return result;
  }

  // "?n" (written by paramText) back to "?": returns n - 1 of each, in order.
  static QList<int> unnumberParameters(QString &text) {
    QList<int> order;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
      const QString close = c == '\''                 ? QStringLiteral("'")
                            : c == '"'                ? QStringLiteral("\"")
                            : c == '['                ? QStringLiteral("]")
                            : c == '-' && next == '-' ? QStringLiteral("\n")
                            : c == '/' && next == '*' ? QStringLiteral("*/")
                                                      : QString();
      if (!close.isEmpty()) { // a literal, quoted name or comment: copied whole
        const qsizetype end = text.indexOf(close, i + 1);
        const qsizetype stop = end < 0 ? text.size() : end + close.size();
        out += QStringView(text).mid(i, stop - i);
        i = stop - 1;
      } else if (c == '?' && next.isDigit()) {
        qsizetype j = i + 1;
        while (j < text.size() && text[j].isDigit())
          ++j;
        order << QStringView(text).mid(i + 1, j - i - 1).toInt() - 1;
        out += '?';
        i = j - 1;
      } else {
        out += c;
      }
    }
    text = out;
    return order;
  }

private:
  const TranslatorOptions &opt_;
  const QString &sql_;
  std::vector<Token> t_;
  int count_ = 0; // tokens of the text, without the end marker
  std::vector<int> match_;
  std::vector<bool> skip_;
  std::vector<int> paramIndex_; // of a "?": its place among the parameters
  bool numbered_ = false;       // "?" written as "?1", "?2", ...
  bool ddl_ = false;
  bool dropAscDesc_ = false;
  bool updating_ = false; // the statement is an UPDATE
  bool data_ = true;      // SELECT, INSERT, UPDATE, DELETE or WITH
  bool catalog_ = false;  // it reads the system views (names compare as ASCII)
  // The known tables the text names, whether every table it reads is known,
  // the names given to select-list items, and whether it joins SELECTs.
  std::vector<const TableColumns *> tables_;
  bool tablesKnown_ = false;
  QSet<QString> aliases_;
  bool compound_ = false;

  int size() const { return count_; }
  bool pg() const { return opt_.engine == Engine::PostgreSQL; }
  [[noreturn]] void fail(const QString &construct) const { untranslatable(construct, sql_); }

  bool trivia(int i) const { return t_[i].kind == Tk::Space || t_[i].kind == Tk::Comment; }

  // The first token of the dotted name that ends at i ("dbo.T", "x.COL").
  int chainStart(int i, int b) const {
    while (isPunct(prevSig(i, b), ".") && isNameLike(prevSig(prevSig(i, b), b)))
      i = prevSig(prevSig(i, b), b);
    return i;
  }

  // The tables named after FROM, JOIN, UPDATE and INTO (and in FROM lists),
  // and the names select-list items are given. A name the look-up does not
  // know leaves every column unknown.
  void collectTables() {
    tablesKnown_ = true;
    std::vector<bool> fromList{false};
    std::vector<int> selects{-1}; // per depth: the SELECT whose list is open
    auto closeList = [&](int end) {
      const int select = selects.back();
      selects.back() = -1;
      if (select >= 0)
        selectListAliases(select, end);
    };
    for (int i = 0; i < size(); ++i) {
      if (isPunct(i, "(")) {
        fromList.push_back(false);
        selects.push_back(-1);
        continue;
      }
      if (isPunct(i, ")")) {
        closeList(i);
        if (fromList.size() > 1) {
          fromList.pop_back();
          selects.pop_back();
        }
        continue;
      }
      if (t_[i].kind == Tk::Word) {
        const QString w = upper(i);
        if (w == "SELECT") {
          selects.back() = i;
          fromList.back() = false;
          continue;
        }
        if (w == "FROM" || w == "INTO") {
          closeList(i);
          fromList.back() = w == "FROM";
          continue;
        }
        if (w == "UNION" || w == "EXCEPT" || w == "INTERSECT")
          compound_ = true;
        if (w == "WHERE" || w == "GROUP" || w == "ORDER" || w == "HAVING" || w == "UNION" ||
            w == "EXCEPT" || w == "INTERSECT" || w == "SET" || w == "VALUES" || w == "LIMIT") {
          fromList.back() = false;
          continue;
        }
      }
      if (!isNameLike(i) || isPunct(nextSig(i + 1, size()), ".") ||
          isPunct(nextSig(i + 1, size()), "("))
        continue;
      const int before = prevSig(chainStart(i, 0), 0);
      const bool table = isWord(before, "FROM") || isWord(before, "JOIN") ||
                         isWord(before, "UPDATE") || isWord(before, "INTO") ||
                         (isPunct(before, ",") && fromList.back());
      if (!table)
        continue;
      const TableColumns *columns = opt_.tables(t_[i].text);
      if (columns)
        tables_.push_back(columns);
      else
        tablesKnown_ = false;
    }
    closeList(size());
  }

  // Select-list items [select + 1, end) whose last word names them
  // ("expr AS X", "expr X"): such a name may stand for anything later.
  void selectListAliases(int select, int end) {
    for (const auto &[x, y] : split(select + 1, end, ",")) {
      int first = nextSig(x, y);
      while (isWord(first, "DISTINCT") || isWord(first, "ALL"))
        first = nextSig(first + 1, y);
      if (isWord(first, "TOP")) {
        const int arg = nextSig(first + 1, y);
        first = nextSig(isPunct(arg, "(") ? match_[arg] + 1 : arg + 1, y);
      }
      const int last = prevSig(y, x);
      if (last > first && isNameLike(last) && !isPunct(prevSig(last, x), "."))
        aliases_.insert(t_[last].text.toUpper());
    }
  }

  // What the column named at i holds: known only where every table the
  // statement reads is known, the name is no select-list alias, and each
  // known table that has the column agrees. Anything else counts as text.
  std::optional<ColumnClass> knownClass(int i) const {
    if (!tablesKnown_ || tables_.empty() || !isNameLike(i))
      return std::nullopt;
    const QString name = t_[i].text.toUpper();
    if (aliases_.contains(name))
      return std::nullopt;
    std::optional<ColumnClass> found;
    for (const TableColumns *table : tables_) {
      const auto it = table->constFind(name);
      if (it == table->constEnd())
        continue;
      if (found && *found != *it)
        return std::nullopt;
      found = *it;
    }
    return found;
  }
  ColumnClass columnClass(int i) const { return knownClass(i).value_or(ColumnClass::Text); }

  // The width of a time of day written as text ending before op:
  // CONVERT(text, x, 8 or 108), or SUBSTRING/MID of it from 1; -1 otherwise.
  int timeTextWidth(int op, int b) const {
    const int close = prevSig(op, b);
    if (!isPunct(close, ")"))
      return -1;
    const int open = match_[close];
    const int fn = prevSig(open, b);
    if (!opensCondition(prevSig(fn, b), b))
      return -1;
    const auto parts = split(open + 1, close, ",");
    auto number = [&](const std::pair<int, int> &part) {
      const int n = nextSig(part.first, part.second);
      return t_[n].kind == Tk::Number && nextSig(n + 1, part.second) >= part.second
                 ? t_[n].text.toInt()
                 : -1;
    };
    if (isWord(fn, "CONVERT") && parts.size() == 3) {
      const int type = nextSig(parts[0].first, parts[0].second);
      const int style = number(parts[2]);
      if (!isNameLike(type) || (style != 8 && style != 108))
        return -1;
      const int size = isPunct(nextSig(type + 1, parts[0].second), "(")
                           ? number({nextSig(type + 1, parts[0].second) + 1,
                                     match_[nextSig(type + 1, parts[0].second)]})
                           : 8;
      return size > 0 ? qMin(size, 8) : 8;
    }
    if ((isWord(fn, "SUBSTRING") || isWord(fn, "MID")) && parts.size() == 3 &&
        number(parts[1]) == 1 && number(parts[2]) > 0) {
      const int inner = prevSig(parts[0].second, parts[0].first);
      if (nextSig(parts[0].first, parts[0].second) != prevSig(match_[inner], parts[0].first) ||
          timeTextWidth(parts[0].second, parts[0].first) < 0)
        return -1;
      return qMin(number(parts[2]), timeTextWidth(parts[0].second, parts[0].first));
    }
    return -1;
  }

  // SQLite: a time of day as text compared with TIMEVALUE('hh:mm[:ss]') (the
  // file engine's time literal) compares with the time as the same text.
  // Returns the last index consumed, or -1.
  int timeOfDayComparison(int op, int b, int e, QString &out) {
    const int fn = nextSig(op + 1, e);
    const int open = nextSig(fn + 1, e);
    if (!isWord(fn, "TIMEVALUE") || !isPunct(open, "("))
      return -1;
    const int value = nextSig(open + 1, e);
    if (t_[value].kind != Tk::String || nextSig(value + 1, e) != match_[open] ||
        !endsOperand(match_[open], e))
      return -1;
    const int width = timeTextWidth(op, b);
    static const QRegularExpression time(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
    const auto m = time.match(t_[value].text);
    if (width < 0 || !m.hasMatch())
      return -1;
    const QString text =
        QStringLiteral("%1:%2:%3")
            .arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0'))
            .arg(m.captured(2), m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3));
    out += ' ' + t_[op].text + ' ' + quoteString(text.left(width));
    return match_[open];
  }

  // ---- comparisons of numbers with texts --------------------------------
  // SQL Server compares a text with a number as numbers (it converts the
  // text side): so do both engines. A text column's values are read by
  // santral_number() (a value that reads as no number matches nothing), a
  // text literal is written as its number, and a text literal that reads as
  // no number, compared with a number, is refused.

  enum class Operand { TextColumn, NumberColumn, NumberLiteral, TextLiteral, Other };

  Operand operandAt(int i, int chain) const {
    if (t_[i].kind == Tk::Number)
      return Operand::NumberLiteral;
    if (t_[i].kind == Tk::String)
      return Operand::TextLiteral;
    if (chain < 0)
      return Operand::Other;
    if (const std::optional<ColumnClass> kind = knownClass(i)) {
      if (*kind == ColumnClass::Text)
        return Operand::TextColumn;
      if (*kind == ColumnClass::Number)
        return Operand::NumberColumn;
    }
    return Operand::Other;
  }

  bool opensCondition(int before, int b) const {
    static const char *const openers[] = {"AND", "OR", "NOT", "WHERE", "ON", "WHEN", "HAVING"};
    return before < b || isPunct(before, "(") || isPunct(before, ",") ||
           std::any_of(std::begin(openers), std::end(openers),
                       [&](const char *w) { return isWord(before, w); });
  }

  // The left operand of op: a column (its last token) or a literal alone.
  std::pair<int, Operand> leftOperand(int op, int b) const {
    const int column = columnBefore(op, b);
    if (column >= 0)
      return {column, operandAt(column, column)};
    const int l = prevSig(op, b);
    if (l >= b && (t_[l].kind == Tk::Number || t_[l].kind == Tk::String) &&
        opensCondition(prevSig(l, b), b))
      return {l, operandAt(l, -1)};
    return {-1, Operand::Other};
  }

  // The right operand starting at r: a literal or a column alone; its last token.
  std::pair<int, Operand> rightOperand(int r, int e) const {
    if (r >= e)
      return {-1, Operand::Other};
    if (t_[r].kind == Tk::Number || t_[r].kind == Tk::String)
      return endsOperand(r, e) ? std::pair{r, operandAt(r, -1)} : std::pair{-1, Operand::Other};
    int last = r;
    while (isNameLike(last) && isPunct(nextSig(last + 1, e), ".") &&
           isNameLike(nextSig(nextSig(last + 1, e) + 1, e)))
      last = nextSig(nextSig(last + 1, e) + 1, e);
    if (!isNameLike(last) || (t_[last].kind == Tk::Word && isKeyword(last)) ||
        isPunct(nextSig(last + 1, e), "(") || !endsOperand(last, e))
      return {-1, Operand::Other};
    return {last, operandAt(last, r)};
  }

  // A text literal compared with a number: its number, or refused.
  QString numberOf(int i) const {
    const QString text = t_[i].text.trimmed();
    if (text.isEmpty())
      return QStringLiteral("0"); // SQL Server converts blank text to 0
    if (!numberText(text))
      fail("comparison of a number with the text '" + t_[i].text + '\'');
    return text;
  }

  QString numberColumn(const QString &column) const { return "santral_number(" + column + ')'; }

  // out from the operand that starts at token first, cut off and returned.
  QString takeOperand(int first, int b, const std::vector<qsizetype> &starts, QString &out) {
    const qsizetype at = starts[static_cast<size_t>(first - b)];
    const QString text = out.mid(at).trimmed();
    out.truncate(at);
    return text;
  }

  // The comparison at op (=, <, ...) between a number and a text. Returns
  // the last index consumed, or -1.
  int mixedComparison(int op, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
    const auto [l, left] = leftOperand(op, b);
    const auto [r, right] = rightOperand(nextSig(op + 1, e), e);
    if (l < 0 || r < 0)
      return -1;
    const bool number = left == Operand::NumberColumn || left == Operand::NumberLiteral;
    const bool rightNumber = right == Operand::NumberColumn || right == Operand::NumberLiteral;
    const bool text = left == Operand::TextColumn || left == Operand::TextLiteral;
    const bool rightText = right == Operand::TextColumn || right == Operand::TextLiteral;
    if (!(number && rightText) && !(text && rightNumber))
      return -1;
    if (left == Operand::TextColumn && right == Operand::NumberColumn)
      return -1; // two columns: left to the engines
    if (left == Operand::NumberColumn && right == Operand::TextColumn)
      return -1;
    const int first = left == Operand::TextLiteral ? l : chainStart(l, b);
    if (starts[static_cast<size_t>(first - b)] < 0)
      return -1;
    const QString leftText = takeOperand(first, b, starts, out);
    out += left == Operand::TextColumn    ? numberColumn(leftText)
           : left == Operand::TextLiteral ? numberOf(l)
                                          : leftText;
    out += ' ' + t_[op].text + ' ';
    const int rFirst = nextSig(op + 1, e);
    const QString rightText2 = render(rFirst, r + 1).trimmed();
    out += right == Operand::TextColumn    ? numberColumn(rightText2)
           : right == Operand::TextLiteral ? numberOf(r)
                                           : rightText2;
    return r;
  }

  // "x [NOT] IN (literals)" and "x [NOT] BETWEEN a AND b" between a number
  // and texts. at is the NOT, IN or BETWEEN. Returns the last index
  // consumed, or -1.
  int mixedList(int at, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
    const int column = columnBefore(at, b);
    if (column < 0)
      return -1;
    const Operand kind = operandAt(column, column);
    if (kind != Operand::TextColumn && kind != Operand::NumberColumn)
      return -1;
    const bool negated = isWord(at, "NOT");
    const int word = negated ? nextSig(at + 1, e) : at;
    std::vector<int> items;
    int last = -1;
    if (isWord(word, "IN")) {
      const int open = nextSig(word + 1, e);
      if (!isPunct(open, "("))
        return -1;
      for (int j = nextSig(open + 1, e); j < match_[open]; j = nextSig(j + 1, e)) {
        if (isPunct(j, ","))
          continue;
        if (t_[j].kind != Tk::Number && t_[j].kind != Tk::String)
          return -1;
        items.push_back(j);
      }
      last = match_[open];
    } else if (isWord(word, "BETWEEN")) {
      const int low = nextSig(word + 1, e), conj = nextSig(low + 1, e), high = nextSig(conj + 1, e);
      if (low >= e || high >= e || !isWord(conj, "AND") || !endsOperand(high, e))
        return -1;
      for (const int j : {low, high})
        if (t_[j].kind != Tk::Number && t_[j].kind != Tk::String)
          return -1;
      items = {low, high};
      last = high;
    } else {
      return -1;
    }
    const auto number = [this](int j) { return t_[j].kind == Tk::Number; };
    const bool numbers = std::any_of(items.begin(), items.end(), number);
    const bool texts = !std::all_of(items.begin(), items.end(), number);
    if (items.empty() || (kind == Operand::TextColumn ? !numbers : !texts))
      return -1;
    const int first = chainStart(column, b);
    if (starts[static_cast<size_t>(first - b)] < 0)
      return -1;
    const QString columnText = takeOperand(first, b, starts, out);
    QStringList values;
    for (const int j : items)
      values << (number(j) ? t_[j].text : numberOf(j));
    out += (kind == Operand::TextColumn ? numberColumn(columnText) : columnText) +
           (negated ? QLatin1String(" NOT ") : QLatin1String(" "));
    if (isWord(word, "IN"))
      out += "IN (" + values.join(", ") + ')';
    else
      out += "BETWEEN " + values[0] + " AND " + values[1];
    return last;
  }

  // "COLUMN LIKE 'digits%'" on a text column: the rows lie between the
  // digits and the next number of as many digits, a range the column's
  // index reads; the LIKE stays to give exactly its own answer. Returns the
  // pattern's index once written, or -1.
  int prefixRange(int like, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
    const int column = columnBefore(like, b);
    const int v = nextSig(like + 1, e);
    if (column < 0 || knownClass(column) != ColumnClass::Text || v >= e ||
        t_[v].kind != Tk::String || !endsOperand(v, e) || isWord(nextSig(v + 1, e), "ESCAPE") ||
        isWord(nextSig(v + 1, e), "COLLATE"))
      return -1;
    static const QRegularExpression digits(QStringLiteral("^([0-9]+)%$"));
    const auto m = digits.match(t_[v].text);
    const int first = chainStart(column, b);
    if (!m.hasMatch() || starts[static_cast<size_t>(first - b)] < 0)
      return -1;
    const QString low = m.captured(1);
    QString high = low;
    while (!high.isEmpty() && high.back() == '9')
      high.chop(1);
    if (!high.isEmpty())
      high.back() = QChar(high.back().unicode() + 1);
    const qsizetype at = starts[static_cast<size_t>(first - b)];
    const QString name = out.mid(at).trimmed();
    out.truncate(at);
    out += '(' + name + " >= " + quoteString(low);
    if (!high.isEmpty())
      out += " AND " + name + " < " + quoteString(high);
    out += " AND " + name + (pg() ? " ILIKE " : " LIKE ") + quoteString(t_[v].text) + ')';
    return v;
  }

  // The column that forms the whole left operand of the operator at op: a
  // (dotted) name after the start, "(", ",", or a word that opens a
  // condition. -1 when the operand is anything else.
  int columnBefore(int op, int b) const {
    const int column = prevSig(op, b);
    if (column < b || !isNameLike(column) || (t_[column].kind == Tk::Word && isKeyword(column)))
      return -1;
    return opensCondition(prevSig(chainStart(column, b), b), b) ? column : -1;
  }

  bool isKeyword(int i) const {
    static const QSet<QString> words = {"NULL", "END", "AND", "OR", "NOT", "THEN", "ELSE"};
    return words.contains(upper(i));
  }

  // Whether the left operand of the comparison at op is a column that
  // holds no text: it compares in its own order.
  bool untextedOperand(int op, int b) const {
    const int column = columnBefore(op, b);
    const ColumnClass kind = column >= 0 ? columnClass(column) : ColumnClass::Text;
    return kind == ColumnClass::Number || kind == ColumnClass::Date;
  }
  bool isPunct(int i, const char *p) const {
    return i >= 0 && i < size() && t_[i].kind == Tk::Punct && t_[i].text == QLatin1String(p);
  }
  bool isWord(int i, const char *w) const {
    return i >= 0 && i < size() && t_[i].kind == Tk::Word &&
           t_[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  bool isNameLike(int i) const {
    return i >= 0 && i < size() && (t_[i].kind == Tk::Word || t_[i].kind == Tk::Name);
  }
  QString upper(int i) const { return t_[i].text.toUpper(); }

  int nextSig(int i, int e) const {
    while (i < e && trivia(i))
      ++i;
    return i;
  }
  int prevSig(int i, int b) const {
    --i;
    while (i >= b && trivia(i))
      --i;
    return i;
  }

  // The first token in [b, e) outside parentheses that is one of marks
  // (words or punctuation); e when there is none.
  int firstAtLevel(int b, int e, std::initializer_list<const char *> marks) const {
    for (int i = b; i < e; ++i) {
      if (isPunct(i, "(")) {
        i = match_[i];
        continue;
      }
      for (const char *m : marks)
        if (isPunct(i, m) || isWord(i, m))
          return i;
    }
    return e;
  }

  // Ranges between depth-0 separators.
  std::vector<std::pair<int, int>> split(int b, int e, const char *sep) const {
    std::vector<std::pair<int, int>> parts;
    int start = b;
    for (int i = b; i < e; ++i) {
      if (isPunct(i, "("))
        i = match_[i];
      else if (isPunct(i, sep)) {
        parts.emplace_back(start, i);
        start = i + 1;
      }
    }
    parts.emplace_back(start, e);
    return parts;
  }

  static QString onDayZero(const QString &s) {
    static const QRegularExpression time(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
    const auto m = time.match(s);
    if (!m.hasMatch())
      return s;
    return QStringLiteral("1899-12-30 %1:%2:%3")
        .arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0'))
        .arg(m.captured(2), m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3));
  }

  QString quoteString(const QString &s) const {
    return '\'' + QString(s).replace('\'', QLatin1String("''")) + '\'';
  }
  QString quoteName(const QString &s) const {
    const QString name = pg() ? lowerAscii(s) : s;
    return '"' + QString(name).replace('"', QLatin1String("\"\"")) + '"';
  }

  // A single name token (word or quoted) as the engine receives it.
  QString nameText(int i) const {
    if (t_[i].kind == Tk::Name)
      return quoteName(t_[i].text);
    if (pg() && pgOnlyReserved().contains(upper(i)))
      return quoteName(t_[i].text);
    return t_[i].text;
  }

  // "+" signs in [b, e) that join strings: each chain of operands joined by
  // "+" in which one operand is a string literal.
  struct Sum {
    int end = 0;            // one past the chain's last operand
    std::vector<int> signs; // the "+" tokens of the chain
  };
  struct Pluses {
    QSet<int> concat;        // "+" that joins strings
    std::map<int, Sum> sums; // SQLite: chains of operands of unknown type, by first token
  };

  // Whether t is an operator that binds at least as tight as "+" or joins
  // with it from the left, so that a chain next to it is no whole operand.
  bool bindsWithPlus(int i) const {
    static const QStringList ops = {"*", "/", "%", "-", "+", "||", "&", "|", "^", "~", "."};
    return i >= 0 && i < size() && t_[i].kind == Tk::Punct && ops.contains(t_[i].text);
  }

  // SQLite adds text as numbers ('a' + 'b' = 0) where SQL Server joins it:
  // a chain of "+" between operands of unknown type (names, calls,
  // parameters) becomes santral_add(), which joins two texts and adds
  // anything else. Chains next to a tighter operator stay as they are.
  bool plainSum(int b, int e, int first, int last, const std::vector<int> &signs) const {
    if (pg() || ddl_)
      return false;
    if (bindsWithPlus(prevSig(first, b)) || isWord(prevSig(first, b), "COLLATE"))
      return false;
    const int after = nextSig(last, e);
    if (after < e && (bindsWithPlus(after) || isPunct(after, "(") || isWord(after, "COLLATE")))
      return false;
    int from = first;
    for (size_t m = 0; m <= signs.size(); ++m) {
      const int to = m < signs.size() ? signs[m] : last;
      const int a = nextSig(from, to);
      const int z = prevSig(to, from);
      if (a >= to || t_[a].kind == Tk::Number || t_[a].kind == Tk::String || isWord(a, "CASE") ||
          isWord(z, "END") || isWord(a, "NULL"))
        return false;
      from = to + 1;
    }
    return true;
  }

  Pluses pluses(int b, int e) const {
    Pluses result;
    result.concat = concatPluses(b, e, &result.sums);
    return result;
  }

  QSet<int> concatPluses(int b, int e, std::map<int, Sum> *sums) const {
    struct Plus {
      int pos, leftStart, rightEnd;
      bool stringSide;
    };
    std::vector<Plus> pluses;
    for (int i = b; i < e; ++i) {
      if (isPunct(i, "("))
        i = match_[i];
      else if (isPunct(i, "+")) {
        Plus p{i, i, i + 1, false};
        int l = prevSig(i, b);
        if (l >= b) {
          bool str = t_[l].kind == Tk::String;
          int start = l;
          if (isPunct(l, ")")) {
            start = match_[l];
            const int f = prevSig(start, b);
            if (f >= b && t_[f].kind == Tk::Word)
              start = f;
          }
          while (true) {
            const int dot = prevSig(start, b);
            if (!isPunct(dot, "."))
              break;
            const int before = prevSig(dot, b);
            if (!isNameLike(before))
              break;
            start = before;
          }
          p.leftStart = start;
          p.stringSide = str;
        }
        int r = nextSig(i + 1, e);
        if (r < e) {
          if (t_[r].kind == Tk::String)
            p.stringSide = true;
          int end = r + 1;
          if (isPunct(r, "("))
            end = match_[r] + 1;
          else if (t_[r].kind == Tk::Word) {
            const int n = nextSig(r + 1, e);
            if (isPunct(n, "("))
              end = match_[n] + 1;
          }
          while (true) {
            const int dot = nextSig(end, e);
            if (!isPunct(dot, "."))
              break;
            const int after = nextSig(dot + 1, e);
            if (!isNameLike(after))
              break;
            end = after + 1;
          }
          p.rightEnd = end;
        }
        pluses.push_back(p);
      }
    }
    QSet<int> result;
    size_t chainStart = 0;
    for (size_t k = 0; k < pluses.size(); ++k) {
      const bool last =
          k + 1 == pluses.size() || nextSig(pluses[k].rightEnd, e) != pluses[k + 1].pos;
      if (!last)
        continue;
      bool str = false;
      for (size_t m = chainStart; m <= k; ++m)
        str = str || pluses[m].stringSide;
      if (str) {
        for (size_t m = chainStart; m <= k; ++m)
          result.insert(pluses[m].pos);
      } else if (sums) {
        Sum sum;
        sum.end = pluses[k].rightEnd;
        for (size_t m = chainStart; m <= k; ++m)
          sum.signs.push_back(pluses[m].pos);
        const int first = pluses[chainStart].leftStart;
        if (plainSum(b, e, first, sum.end, sum.signs))
          sums->emplace(first, std::move(sum));
      }
      chainStart = k + 1;
    }
    return result;
  }

  void skipRange(int b, int e) {
    for (int i = b; i < e; ++i)
      skip_[i] = true;
  }

  // SQLite: text compares with the Turkish rules of the program's
  // connections. The collation goes into statements only, never into the
  // schema (views, indexes), so that other SQLite tools read the file.
  bool collating() const { return !pg() && opt_.turkishText && data_ && !catalog_; }

  static bool isComparison(const QString &op) {
    return op == "=" || op == "<>" || op == "!=" || op == "<" || op == ">" || op == "<=" ||
           op == ">=";
  }

  // A literal compared with a value: the server engine's date-time
  // 'mm.dd.yyyy[ hh:mm[:ss]]' (and ISO without seconds) becomes SQLite's
  // stored form, so that text order is time order.
  QString literalText(int b, int i) const {
    const QString &text = t_[i].text;
    if (opt_.timesOnDayZero)
      return onDayZero(text);
    const int before = prevSig(i, b);
    if (pg()) {
      // The system views hold names in ASCII upper case, and citext
      // compares them with the Turkish rules ('oteladi' <> 'OTELADI'):
      // a name compared with them is written the same way.
      const bool nameCompared =
          catalog_ && before >= b &&
          ((t_[before].kind == Tk::Punct && isComparison(t_[before].text)) ||
           isWord(before, "LIKE")) &&
          isNameLike(prevSig(before, b)) &&
          t_[prevSig(before, b)].text.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0;
      return nameCompared ? upperAscii(text) : text;
    }
    const bool compared =
        (before >= b && t_[before].kind == Tk::Punct && isComparison(t_[before].text)) ||
        isWord(before, "BETWEEN") ||
        (isWord(before, "AND") && t_[prevSig(before, b)].kind == Tk::String &&
         isWord(prevSig(prevSig(before, b), b), "BETWEEN"));
    if (!compared)
      return text;
    static const QRegularExpression monthFirst(QStringLiteral(
        R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression isoMinutes(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})[ T](\d{1,2}):(\d{2})\s*$)"));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (const auto m = monthFirst.match(text); m.hasMatch()) {
      mo = m.captured(1).toInt();
      d = m.captured(2).toInt();
      y = m.captured(3).toInt();
      h = m.captured(4).toInt();
      mi = m.captured(5).toInt();
      sec = m.captured(6).toInt();
    } else if (const auto m2 = isoMinutes.match(text); m2.hasMatch()) {
      y = m2.captured(1).toInt();
      mo = m2.captured(2).toInt();
      d = m2.captured(3).toInt();
      h = m2.captured(4).toInt();
      mi = m2.captured(5).toInt();
    } else {
      return text;
    }
    const QDateTime when(QDate(y, mo, d), QTime(h, mi, sec));
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text;
  }

  // ORDER BY: each item keeps the order of NULLs of the original engines
  // (first ascending, last descending) and, on SQLite, sorts text with the
  // Turkish rules. Returns the last index consumed.
  int orderBy(int i, int e, int stop, QString &out) {
    const int by = nextSig(i + 1, e);
    out += t_[i].text + render(i + 1, by) + t_[by].text + ' ';
    const int end =
        firstAtLevel(by + 1, stop, {";", "LIMIT", "OFFSET", "FOR", "UNION", "EXCEPT", "INTERSECT"});
    QStringList items;
    for (const auto &[x, y] : split(by + 1, end, ","))
      items << orderItem(x, y);
    out += items.join(QLatin1String(", "));
    if (end < stop)
      out += ' ';
    return end - 1;
  }

  // Comparisons with a constant under which the Turkish rules and NOCASE
  // (the collation of the text columns) give the same answer run with
  // NOCASE, so that the columns' indexes serve them (no index serves
  // COLLATE TURKISH). Ordered (<, BETWEEN, ...): a constant of digits,
  // blanks and signs below 'a' (numbers, dates, times), which sort before
  // every letter under both. Equal (=, <>, IN): also any ASCII letter but
  // I, i, K and k, onto which no other letter folds ('İ' onto 'i', the
  // Kelvin sign onto 'k'), so that ignoring ASCII case is the Turkish rule.
  bool plainConstant(int i, bool equality) const {
    if (t_[i].kind == Tk::Number) // as text (a text column): digits and a point
      return t_[i].text.size() <= 15 && !t_[i].text.contains('e', Qt::CaseInsensitive);
    if (t_[i].kind == Tk::Param) {
      const int n = paramIndex_[static_cast<size_t>(i)];
      const quint64 plain = equality ? opt_.plainEqualParameters : opt_.plainOrderedParameters;
      return n < 64 && (plain >> n & 1) != 0;
    }
    return t_[i].kind == Tk::String && plainTurkishText(t_[i].text, !equality);
  }

  // Whether the constant at i ends its operand: nothing joined to it.
  bool endsOperand(int i, int e) const {
    const int after = nextSig(i + 1, e);
    return after >= e || t_[after].kind == Tk::Word || isPunct(after, ")") || isPunct(after, ",") ||
           isPunct(after, ";");
  }

  // The comparison at op (=, <, ... ; IN or BETWEEN) runs as NOCASE.
  bool plainComparison(int op, int e) const {
    if (isWord(op, "BETWEEN")) {
      const int low = nextSig(op + 1, e), conj = nextSig(low + 1, e), high = nextSig(conj + 1, e);
      return low < e && plainConstant(low, false) && isWord(conj, "AND") && high < e &&
             plainConstant(high, false) && endsOperand(high, e);
    }
    if (isWord(op, "IN")) {
      const int open = nextSig(op + 1, e);
      if (!isPunct(open, "("))
        return false;
      for (int j = nextSig(open + 1, e); j < match_[open]; j = nextSig(j + 1, e))
        if (!isPunct(j, ",") && !plainConstant(j, true))
          return false;
      return true;
    }
    const QString &o = t_[op].text;
    const int v = nextSig(op + 1, e);
    return v < e && plainConstant(v, o == "=" || o == "<>" || o == "!=") && endsOperand(v, e);
  }

  QString paramText(int i) const {
    return numbered_ ? '?' + QString::number(paramIndex_[static_cast<size_t>(i)] + 1) : t_[i].text;
  }

  // A column compared equal to a text whose Turkish forms differ from its
  // NOCASE ones ('Çağrı', 'kayıt'): the column's index is asked for each
  // NOCASE form the Turkish rules may match, and the rows found are compared
  // with the Turkish rules; COLLATE TURKISH alone reads the whole table.
  // [column, op) is the column as written, at starts[column - b] in out.
  // Returns the constant's index once written, or -1.
  int keyedEquality(int op, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
    const int v = nextSig(op + 1, e);
    if (v >= e || !endsOperand(v, e) || isWord(nextSig(v + 1, e), "COLLATE") ||
        isWord(nextSig(v + 1, e), "ESCAPE"))
      return -1;
    if (t_[v].kind == Tk::Param) {
      const int n = paramIndex_[static_cast<size_t>(v)];
      if (!numbered_ || n >= 64 || (opt_.keyedParameters >> n & 1) == 0)
        return -1;
    } else if (t_[v].kind != Tk::String || plainTurkishText(t_[v].text, false) ||
               turkishNocaseFormCount(t_[v].text) > turkishNocaseFormLimit) {
      return -1;
    }
    int column = prevSig(op, b);
    if (!isNameLike(column) || untextedOperand(op, b))
      return -1;
    column = chainStart(column, b);
    if (column < b || starts[static_cast<size_t>(column - b)] < 0 ||
        !opensCondition(prevSig(column, b), b))
      return -1;
    const qsizetype at = starts[static_cast<size_t>(column - b)];
    const QString name = out.mid(at).trimmed();
    const QString value = t_[v].kind == Tk::Param ? paramText(v) : quoteString(literalText(b, v));
    out.truncate(at);
    out += '(' + name + QLatin1String(" COLLATE NOCASE IN (SELECT value FROM json_each(") +
           QLatin1String("santral_nocase_forms(") + value + QLatin1String("))) AND ") + name +
           QLatin1String(" COLLATE TURKISH = ") + value + ')';
    return v;
  }

  // The collation of the comparison at op whose left operand ends before
  // left: none for a column that holds no text.
  QLatin1String collation(int op, int left, int b, int e) const {
    if (untextedOperand(left, b))
      return QLatin1String(" ");
    return plainComparison(op, e) ? QLatin1String(" COLLATE NOCASE ")
                                  : QLatin1String(" COLLATE TURKISH ");
  }

  QString orderItem(int b, int e) {
    for (int j = b; j < e; ++j)
      if (isWord(j, "NULLS"))
        return render(b, e).trimmed();
    const int last = prevSig(e, b);
    const bool direction = isWord(last, "DESC") || isWord(last, "ASC");
    const int end = direction ? last : e;
    QString text = render(b, end).trimmed();
    const int column = prevSig(end, b);
    const bool untexted =
        !compound_ && column >= b && chainStart(column, b) == nextSig(b, end) &&
        (columnClass(column) == ColumnClass::Number || columnClass(column) == ColumnClass::Date);
    if (collating() && !untexted)
      text += QLatin1String(" COLLATE TURKISH");
    if (direction)
      text += ' ' + upper(last);
    if (pg())
      text += isWord(last, "DESC") ? QLatin1String(" NULLS LAST") : QLatin1String(" NULLS FIRST");
    return text;
  }

  QString sumText(const Sum &sum, int first) {
    QString text;
    int from = first;
    for (size_t m = 0; m <= sum.signs.size(); ++m) {
      const int to = m < sum.signs.size() ? sum.signs[m] : sum.end;
      const QString operand = render(from, to).trimmed();
      text = m == 0 ? operand : "santral_add(" + text + ", " + operand + ')';
      from = to + 1;
    }
    return text;
  }

  // Emits [b, e) for the engine.
  QString render(int b, int e) {
    QString out;
    QString limit;
    const Pluses plus = pluses(b, e);
    bool inSet = false; // the SET list of an UPDATE: "=" assigns there
    int trail = e;
    while (trail > b && (trivia(trail - 1) || skip_[trail - 1]))
      --trail;
    std::vector<qsizetype> starts(static_cast<size_t>(qMax(0, e - b)), -1);
    for (int i = b; i < e; ++i) {
      if (i == trail && !limit.isEmpty()) {
        out += " LIMIT " + limit;
        limit.clear();
      }
      if (skip_[i])
        continue;
      starts[static_cast<size_t>(i - b)] = out.size();
      if (const auto sum = plus.sums.find(i); sum != plus.sums.end()) {
        out += sumText(sum->second, i);
        i = sum->second.end - 1;
        continue;
      }
      const Token &k = t_[i];
      switch (k.kind) {
      case Tk::Space:
      case Tk::Comment:
      case Tk::Number:
        out += k.text;
        break;
      case Tk::Param:
        out += paramText(i);
        break;
      case Tk::String:
        out += quoteString(literalText(b, i));
        break;
      case Tk::Name:
        i = emitName(i, e, out);
        break;
      case Tk::Punct:
        if (k.text == "(") {
          const int j = match_[i];
          out += '(' + render(i + 1, j) + ')';
          i = j;
        } else if (k.text == "+" && plus.concat.contains(i)) {
          out += QLatin1String("||");
        } else if (const int t = !pg() && data_ && !inSet && isComparison(k.text)
                                     ? timeOfDayComparison(i, b, e, out)
                                     : -1;
                   t >= 0) {
          i = t;
        } else if (const int m = data_ && !inSet && isComparison(k.text)
                                     ? mixedComparison(i, b, e, starts, out)
                                     : -1;
                   m >= 0) {
          i = m;
        } else if (const int v = collating() && !inSet && k.text == QLatin1String("=")
                                     ? keyedEquality(i, b, e, starts, out)
                                     : -1;
                   v >= 0) {
          i = v;
        } else {
          if (collating() && !inSet && isComparison(k.text))
            out += collation(i, i, b, e);
          out += k.text;
        }
        break;
      case Tk::Word:
        if (isWord(i, "ORDER") && isWord(nextSig(i + 1, e), "BY")) {
          i = orderBy(i, e, trail, out);
          break;
        }
        if (isWord(i, "SET") && updating_)
          inSet = true;
        else if (isWord(i, "WHERE") || isWord(i, "FROM"))
          inSet = false;
        if (data_ &&
            (((isWord(i, "IN") || isWord(i, "BETWEEN")) && !isWord(prevSig(i, b), "NOT")) ||
             (isWord(i, "NOT") &&
              (isWord(nextSig(i + 1, e), "IN") || isWord(nextSig(i + 1, e), "BETWEEN"))))) {
          if (const int m = mixedList(i, b, e, starts, out); m >= 0) {
            i = m;
            break;
          }
        }
        if (collating() &&
            (((isWord(i, "IN") || isWord(i, "BETWEEN")) && !isWord(prevSig(i, b), "NOT")) ||
             (isWord(i, "NOT") &&
              (isWord(nextSig(i + 1, e), "IN") || isWord(nextSig(i + 1, e), "BETWEEN")))))
          out += collation(isWord(i, "NOT") ? nextSig(i + 1, e) : i, i, b, e);
        if (data_ && isWord(i, "LIKE") && !isWord(prevSig(i, b), "NOT")) {
          if (const int v = prefixRange(i, b, e, starts, out); v >= 0) {
            i = v;
            break;
          }
        }
        if (pg() && data_ && isWord(i, "LIKE")) {
          // Case-insensitive under the database's tr-TR rules whatever the
          // operands' types, as LIKE is on SQLite (citext alone would leave
          // literals and text expressions case-sensitive).
          out += QLatin1String("ILIKE");
          break;
        }
        i = emitWord(b, i, e, out, limit);
        break;
      }
    }
    if (!limit.isEmpty())
      out += " LIMIT " + limit;
    return out;
  }

  bool isDbo(int i, int e) const {
    return isNameLike(i) && t_[i].text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 &&
           i + 1 < e && isPunct(i + 1, ".");
  }

  // Drops the owner "dbo." and a database before it ("master.dbo.").
  // Returns the last index consumed, or -1 when nothing was dropped.
  int dropOwner(int i, int e) {
    if (isDbo(i, e))
      return i + 1;
    if (i + 3 < e && isPunct(i + 1, ".") && isDbo(i + 2, e))
      return i + 3;
    if (i + 2 < e && isPunct(i + 1, ".") && isPunct(i + 2, "."))
      return i + 2;
    return -1;
  }

  int emitName(int i, int e, QString &out) {
    const int dropped = dropOwner(i, e);
    if (dropped >= 0)
      return dropped;
    out += nameText(i);
    return i;
  }

  // TOP after SELECT [ALL|DISTINCT]: removed and returned as the LIMIT text.
  void takeTop(int b, int select, int e, QString &limit) {
    int k = nextSig(select + 1, e);
    if (isWord(k, "ALL") || isWord(k, "DISTINCT"))
      k = nextSig(k + 1, e);
    if (!isWord(k, "TOP"))
      return;
    for (int i = b; i < select; ++i) {
      if (isPunct(i, "("))
        i = match_[i];
      else if (isWord(i, "UNION") || isWord(i, "EXCEPT") || isWord(i, "INTERSECT"))
        fail("TOP in a SELECT joined by " + upper(i));
    }
    if (!limit.isEmpty())
      fail("TOP in a SELECT joined by UNION");
    const int arg = nextSig(k + 1, e);
    int end = arg + 1;
    QString text;
    if (arg < e && (t_[arg].kind == Tk::Number || t_[arg].kind == Tk::Param)) {
      text = t_[arg].kind == Tk::Param ? paramText(arg) : t_[arg].text;
    } else if (isPunct(arg, "(")) {
      text = '(' + render(arg + 1, match_[arg]) + ')';
      end = match_[arg] + 1;
    } else {
      fail("TOP without a number");
    }
    const int after = nextSig(end, e);
    if (isWord(after, "PERCENT"))
      fail("TOP ... PERCENT");
    if (isWord(after, "WITH"))
      fail("TOP ... WITH TIES");
    skipRange(k, nextSig(end, e));
    limit = text;
  }

  // Arguments of a call whose "(" is at open.
  QStringList args(int open) {
    const int close = match_[open];
    QStringList result;
    if (nextSig(open + 1, close) >= close)
      return result;
    for (const auto &[b, e] : split(open + 1, close, ","))
      result << render(b, e).trimmed();
    return result;
  }

  QString lastIdentity() const {
    return pg() ? QStringLiteral("lastval()") : QStringLiteral("last_insert_rowid()");
  }

  QString nowText() const {
    return pg() ? QStringLiteral("LOCALTIMESTAMP(0)")
                : QStringLiteral("datetime('now','localtime')");
  }

  static QString styleFormat(int style, bool pgFormat) {
    struct Style {
      int code;
      const char *pg;
      const char *sqlite;
    };
    static const Style styles[] = {
        {8, "HH24:MI:SS", "%H:%M:%S"},
        {108, "HH24:MI:SS", "%H:%M:%S"},
        {20, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
        {120, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
        {21, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f"},
        {121, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f"},
        {126, "YYYY-MM-DD\"T\"HH24:MI:SS.MS", "%Y-%m-%dT%H:%M:%f"},
        {23, "YYYY-MM-DD", "%Y-%m-%d"},
        {112, "YYYYMMDD", "%Y%m%d"},
        {101, "MM/DD/YYYY", "%m/%d/%Y"},
        {102, "YYYY.MM.DD", "%Y.%m.%d"},
        {103, "DD/MM/YYYY", "%d/%m/%Y"},
        {104, "DD.MM.YYYY", "%d.%m.%Y"},
        {105, "DD-MM-YYYY", "%d-%m-%Y"},
        {110, "MM-DD-YYYY", "%m-%d-%Y"},
        {111, "YYYY/MM/DD", "%Y/%m/%d"},
    };
    for (const Style &s : styles)
      if (s.code == style)
        return QString::fromLatin1(pgFormat ? s.pg : s.sqlite);
    return {};
  }

  TypeSpec readType(int i, int e) {
    TypeSpec spec;
    if (!isNameLike(i))
      fail("a type name expected");
    spec.name = t_[i].text.toUpper();
    spec.end = i + 1;
    int n = nextSig(i + 1, e);
    if (spec.name == "DOUBLE" && isWord(n, "PRECISION")) {
      spec.end = n + 1;
      n = nextSig(n + 1, e);
    }
    if (isPunct(n, "(")) {
      for (const auto &[b, x] : split(n + 1, match_[n], ","))
        spec.args << render(b, x).trimmed().toUpper();
      spec.end = match_[n] + 1;
    }
    return spec;
  }

  Kind kindOf(const TypeSpec &s) {
    const std::optional<Kind> kind = typeKind(s);
    if (!kind)
      fail("column type " + declaredText(s));
    return *kind;
  }

  // The column type on the engine; identity makes it the table's counter.
  QString columnType(const TypeSpec &s, bool identity, bool inAlter) {
    const Kind kind = kindOf(s);
    if (identity || kind == Kind::Counter) {
      if (pg())
        return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY");
      return inAlter ? QStringLiteral("INTEGER")
                     : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    const QString size = s.args.value(0);
    switch (kind) {
    case Kind::Text: {
      if (pg())
        return opt_.citext ? QStringLiteral("citext") : "varchar(" + size + ')';
      QString name =
          s.name == "TEXT" || s.name == "STRING" || s.name == "VARCHAR2" || s.name == "CHARACTER"
              ? QStringLiteral("VARCHAR")
              : s.name;
      return name + '(' + (size.isEmpty() ? QStringLiteral("1") : size) + ") COLLATE NOCASE";
    }
    case Kind::Memo:
      if (pg())
        return opt_.citext ? QStringLiteral("citext") : QStringLiteral("text");
      return s.name == "NTEXT" ? QStringLiteral("NTEXT COLLATE NOCASE")
                               : QStringLiteral("TEXT COLLATE NOCASE");
    case Kind::Blob:
      return pg() ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    case Kind::Bool:
      return pg() ? QStringLiteral("smallint") : QStringLiteral("BIT");
    case Kind::Byte:
      return pg() ? QStringLiteral("smallint") : QStringLiteral("TINYINT");
    case Kind::Small:
      return pg() ? QStringLiteral("smallint") : QStringLiteral("SMALLINT");
    case Kind::Int:
      return pg() ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case Kind::Big:
      return pg() ? QStringLiteral("bigint") : QStringLiteral("BIGINT");
    case Kind::Float:
      return pg() ? QStringLiteral("double precision") : QStringLiteral("FLOAT");
    case Kind::Real:
      return pg() ? QStringLiteral("real") : QStringLiteral("REAL");
    case Kind::Money:
      return pg() ? QStringLiteral("numeric(19,4)") : QStringLiteral("MONEY");
    case Kind::Exact: {
      const QString args = s.args.isEmpty() ? QString() : '(' + s.args.join(',') + ')';
      return (pg() ? QStringLiteral("numeric") : QStringLiteral("NUMERIC")) + args;
    }
    case Kind::Date:
      return pg() ? QStringLiteral("timestamp(3)") : QStringLiteral("DATETIME");
    case Kind::Guid:
      return pg() ? QStringLiteral("citext") : QStringLiteral("VARCHAR(38) COLLATE NOCASE");
    case Kind::Counter:
      break;
    }
    return {};
  }

  QString declaredFor(const TypeSpec &s, bool identity) {
    return declaredType(kindOf(s), s, identity);
  }

  // The type of CAST/CONVERT on the engine.
  QString castType(const TypeSpec &s) {
    const Kind kind = kindOf(s);
    const QString size = s.args.value(0);
    switch (kind) {
    case Kind::Text:
    case Kind::Memo:
    case Kind::Guid:
      if (pg())
        return size.isEmpty() || size == "MAX" ? QStringLiteral("text") : "varchar(" + size + ')';
      return QStringLiteral("TEXT");
    case Kind::Blob:
      return pg() ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    case Kind::Bool:
    case Kind::Byte:
    case Kind::Small:
      return pg() ? QStringLiteral("smallint") : QStringLiteral("INTEGER");
    case Kind::Int:
    case Kind::Counter:
      return pg() ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case Kind::Big:
      return pg() ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
    case Kind::Float:
    case Kind::Real:
      return pg() ? QStringLiteral("double precision") : QStringLiteral("REAL");
    case Kind::Money:
      return pg() ? QStringLiteral("numeric(19,4)") : QStringLiteral("NUMERIC");
    case Kind::Exact:
      return pg() ? "numeric" + (s.args.isEmpty() ? QString() : '(' + s.args.join(',') + ')')
                  : QStringLiteral("NUMERIC");
    case Kind::Date:
      return pg() ? QStringLiteral("timestamp(3)") : QString();
    }
    return {};
  }

  QString castExpr(const QString &value, const TypeSpec &s) {
    const Kind kind = kindOf(s);
    if (kind == Kind::Date && !pg())
      return "cdate(" + value + ')';
    // SQL Server cuts the fraction off; PostgreSQL would round
    if (pg() && (kind == Kind::Byte || kind == Kind::Small || kind == Kind::Int ||
                 kind == Kind::Big || kind == Kind::Counter))
      return "CAST(trunc(CAST(" + value + " AS numeric)) AS " + castType(s) + ')';
    QString result = "CAST(" + value + " AS " + castType(s) + ')';
    const QString size = s.args.value(0);
    if (!pg() && (kind == Kind::Text) && !size.isEmpty() && size != "MAX")
      result = "substr(" + result + ", 1, " + size + ')';
    return result;
  }

  QString convert(int open) {
    const int close = match_[open];
    const auto parts = split(open + 1, close, ",");
    if (parts.size() < 2 || parts.size() > 3)
      fail("CONVERT with " + QString::number(parts.size()) + " arguments");
    const TypeSpec type = readType(nextSig(parts[0].first, parts[0].second), parts[0].second);
    const QString value = render(parts[1].first, parts[1].second).trimmed();
    const Kind kind = kindOf(type);
    if (parts.size() == 2 || (kind != Kind::Text && kind != Kind::Memo))
      return castExpr(value, type);
    bool ok = false;
    const int style = render(parts[2].first, parts[2].second).trimmed().toInt(&ok);
    const QString format = ok ? styleFormat(style, pg()) : QString();
    if (format.isEmpty())
      fail("CONVERT style " + render(parts[2].first, parts[2].second).trimmed());
    const QString size = type.args.value(0);
    const bool cut = !size.isEmpty() && size != "MAX";
    if (pg()) {
      const QString text = "to_char(CAST(" + value + " AS timestamp), " + quoteString(format) + ')';
      return cut ? "left(" + text + ", " + size + ')' : text;
    }
    const QString text = "strftime(" + quoteString(format) + ", " + value + ')';
    return cut ? "substr(" + text + ", 1, " + size + ')' : text;
  }

  QString cast(int open) {
    const int close = match_[open];
    int as = -1;
    for (int i = open + 1; i < close; ++i) {
      if (isPunct(i, "("))
        i = match_[i];
      else if (isWord(i, "AS"))
        as = i;
    }
    if (as < 0)
      fail("CAST without AS");
    const TypeSpec type = readType(nextSig(as + 1, close), close);
    return castExpr(render(open + 1, as).trimmed(), type);
  }

  // The unit of DATEDIFF/DATEADD/DATEPART (a word, or a string as Jet
  // writes it) in its canonical name; an unknown unit is refused.
  // DATEPART also takes the weekday (weekday, dw, w).
  QString dateUnit(const QString &fn, const std::pair<int, int> &part, bool weekday = false) const {
    const int u = nextSig(part.first, part.second);
    if (u >= part.second || nextSig(u + 1, part.second) < part.second ||
        (t_[u].kind != Tk::Word && t_[u].kind != Tk::String))
      fail(fn + " without a unit name");
    static const QHash<QString, QString> units = {{"year", "year"},     {"yy", "year"},
                                                  {"yyyy", "year"},     {"quarter", "quarter"},
                                                  {"qq", "quarter"},    {"q", "quarter"},
                                                  {"month", "month"},   {"mm", "month"},
                                                  {"m", "month"},       {"dayofyear", "dayofyear"},
                                                  {"dy", "dayofyear"},  {"y", "dayofyear"},
                                                  {"day", "day"},       {"dd", "day"},
                                                  {"d", "day"},         {"week", "week"},
                                                  {"wk", "week"},       {"ww", "week"},
                                                  {"hour", "hour"},     {"hh", "hour"},
                                                  {"h", "hour"},        {"minute", "minute"},
                                                  {"mi", "minute"},     {"n", "minute"},
                                                  {"second", "second"}, {"ss", "second"},
                                                  {"s", "second"}};
    const QString name = lowerAscii(t_[u].text);
    if (weekday && (name == "weekday" || name == "dw" || name == "w"))
      return QStringLiteral("weekday");
    const auto it = units.constFind(name);
    if (it == units.constEnd())
      fail(fn + " unit " + t_[u].text);
    return *it;
  }

  // ROUND(x, n[, f]): PostgreSQL rounds exact numbers only. SQLite's round
  // takes no negative places: santral_round() rounds to tens, hundreds, ...
  // there (halves away from zero, as SQL Server does) whenever n is not a
  // number of places written out.
  QString round(const QStringList &a) {
    const bool truncate = a.size() == 3 && a[2].trimmed() != "0";
    if (truncate && !pg())
      fail("ROUND with a truncation argument");
    if (pg())
      return QString("CAST(%1(CAST(%2 AS numeric), %3) AS double precision)")
          .arg(truncate ? "trunc" : "round", a[0], a[1]);
    bool written = false;
    const int places = a[1].trimmed().toInt(&written);
    return (written && places >= 0 ? "round(" : "santral_round(") + a[0] + ", " + a[1] + ')';
  }

  // DATEADD(unit, n, date): n whole units added, as SQL Server does (a
  // month added to the 31st lands on the month's last day).
  QString dateAdd(int open) {
    const auto parts = split(open + 1, match_[open], ",");
    if (parts.size() != 3)
      fail("DATEADD with " + QString::number(parts.size()) + " arguments");
    const QString unit = dateUnit("DATEADD", parts[0]);
    const QString n = render(parts[1].first, parts[1].second).trimmed();
    const QString date = render(parts[2].first, parts[2].second).trimmed();
    if (!pg())
      return "dateadd(" + quoteString(unit) + ", " + n + ", " + date + ')';
    static const QHash<QString, QString> steps = {
        {"year", "1 year"},     {"quarter", "3 months"}, {"month", "1 month"},
        {"dayofyear", "1 day"}, {"day", "1 day"},        {"week", "7 days"},
        {"hour", "1 hour"},     {"minute", "1 minute"},  {"second", "1 second"}};
    return "(CAST(" + date + " AS timestamp(3)) + CAST(trunc(CAST(" + n +
           " AS numeric)) AS integer) * interval '" + steps.value(unit) + "')";
  }

  // DATEPART(unit, date), YEAR/MONTH/DAY(date): whole numbers.
  QString datePart(const QString &fn, int open) {
    const auto parts = split(open + 1, match_[open], ",");
    QString unit = fn.toLower();
    std::pair<int, int> value = parts[0];
    if (fn == "DATEPART") {
      if (parts.size() != 2)
        fail("DATEPART with " + QString::number(parts.size()) + " arguments");
      unit = dateUnit(fn, parts[0], true);
      value = parts[1];
    } else if (parts.size() != 1) {
      fail(fn + " with " + QString::number(parts.size()) + " arguments");
    }
    // The week and the weekday as SQL Server counts them by default (first
    // day of the week Sunday, DATEFIRST 7): the weekday from Sunday = 1 to
    // Saturday = 7; week 1 holds 1 January, each Sunday begins a new week.
    const QString date = render(value.first, value.second).trimmed();
    if (unit == "week")
      return pg() ? "santral_week(CAST(" + date + " AS timestamp(3)))"
                  : "santral_week(" + date + ')';
    if (pg()) {
      if (unit == "weekday")
        return "(CAST(EXTRACT(dow FROM CAST(" + date + " AS timestamp(3))) AS integer) + 1)";
      static const QHash<QString, QString> fields = {
          {"year", "year"}, {"quarter", "quarter"}, {"month", "month"},   {"dayofyear", "doy"},
          {"day", "day"},   {"hour", "hour"},       {"minute", "minute"}, {"second", "second"}};
      return "CAST(floor(EXTRACT(" + fields.value(unit) + " FROM CAST(" + date +
             " AS timestamp(3)))) AS integer)";
    }
    static const QHash<QString, QString> formats = {
        {"year", "%Y"}, {"quarter", "%m"}, {"month", "%m"},  {"dayofyear", "%j"}, {"day", "%d"},
        {"hour", "%H"}, {"minute", "%M"},  {"second", "%S"}, {"weekday", "%w"}};
    const QString part =
        "CAST(strftime('" + formats.value(unit) + "', cdate(" + date + ")) AS INTEGER)";
    if (unit == "weekday")
      return "(" + part + " + 1)";
    return unit == "quarter" ? "((" + part + " + 2) / 3)" : part;
  }

  // GETDATE() + n / GETDATE() - n: n days (a fraction is part of a day).
  // Returns the last index consumed, or -1 when no such operand follows.
  int nowArithmetic(int close, int e, QString &out) {
    const int op = nextSig(close + 1, e);
    if (!isPunct(op, "+") && !isPunct(op, "-"))
      return -1;
    const int a = nextSig(op + 1, e);
    if (a >= e || t_[a].kind == Tk::String)
      return -1;
    int end = a + 1;
    if (isPunct(a, "("))
      end = match_[a] + 1;
    else if (t_[a].kind == Tk::Word && isPunct(nextSig(a + 1, e), "("))
      end = match_[nextSig(a + 1, e)] + 1;
    else if (t_[a].kind != Tk::Number && t_[a].kind != Tk::Param && !isNameLike(a))
      return -1;
    const int after = nextSig(end, e);
    if (isPunct(after, "*") || isPunct(after, "/") || isPunct(after, "%") || isPunct(after, "."))
      fail("GETDATE() " + t_[op].text + " an expression with " + t_[after].text);
    const QString days = render(a, end).trimmed();
    if (pg())
      out += "(LOCALTIMESTAMP(0) " + t_[op].text + " (" + days + ") * interval '1 day')";
    else
      out += "datetime('now', 'localtime', (" + t_[op].text + '(' + days + ")) || ' days')";
    return end - 1;
  }

  // A call of a function the engines spell differently; returns false to
  // emit the call unchanged.
  bool rewriteCall(const QString &fn, int open, QString &out) {
    const int close = match_[open];
    auto need = [&](const QStringList &a, int lo, int hi) {
      if (a.size() < lo || a.size() > hi)
        fail(fn + " with " + QString::number(a.size()) + " arguments");
      return a;
    };
    if (fn == "SCOPE_IDENTITY" || fn == "IDENT_CURRENT") {
      // the key the last insert of this session gave
      out += lastIdentity();
    } else if (fn == "ISNULL") {
      const QStringList a = need(args(open), 1, 2);
      out += a.size() == 2 ? "COALESCE(" + a[0] + ", " + a[1] + ')' : "((" + a[0] + ") IS NULL)";
    } else if (fn == "LEN") {
      // SQL Server's LEN leaves trailing blanks out
      const QString a = need(args(open), 1, 1)[0];
      out += "length(rtrim(" + (pg() ? "CAST(" + a + " AS text)" : a) + "))";
    } else if (fn == "ROUND") {
      out += round(need(args(open), 2, 3));
    } else if (fn == "DATEADD") {
      out += dateAdd(open);
    } else if (fn == "DATEPART" || fn == "YEAR" || fn == "MONTH" || fn == "DAY") {
      out += datePart(fn, open);
    } else if (fn == "GETDATE" || fn == "NOW") {
      need(args(open), 0, 0);
      out += nowText();
    } else if (fn == "DATE" && nextSig(open + 1, close) >= close) {
      out += pg() ? QStringLiteral("CAST(CURRENT_DATE AS timestamp(0))")
                  : QStringLiteral("(date('now','localtime') || ' 00:00:00')");
    } else if (fn == "UCASE" || fn == "LCASE") {
      out += QString(fn == "UCASE" ? "upper(" : "lower(") + need(args(open), 1, 1)[0] + ')';
    } else if (fn == "IIF") {
      const QStringList a = need(args(open), 3, 3);
      out += "(CASE WHEN " + a[0] + " THEN " + a[1] + " ELSE " + a[2] + " END)";
    } else if (fn == "SUBSTRING" || fn == "MID") {
      out += "substr(" + need(args(open), 2, 3).join(", ") + ')';
    } else if (!pg() && fn == "LEFT") {
      const QStringList a = need(args(open), 2, 2);
      out += "substr(" + a[0] + ", 1, " + a[1] + ')';
    } else if (!pg() && fn == "RIGHT") {
      const QStringList a = need(args(open), 2, 2);
      out +=
          "(CASE WHEN (" + a[1] + ") > 0 THEN substr(" + a[0] + ", -(" + a[1] + ")) ELSE '' END)";
    } else if (fn == "CONVERT") {
      out += convert(open);
    } else if (fn == "CAST") {
      out += cast(open);
    } else if (fn == "CDATE" && pg()) {
      // CDate(Int(x)): the day of a date-time.
      const int inner = nextSig(open + 1, close);
      const int innerOpen = nextSig(inner + 1, close);
      if (isWord(inner, "INT") && isPunct(innerOpen, "(") &&
          nextSig(match_[innerOpen] + 1, close) >= close)
        out += "CAST(date_trunc('day', CAST(" + render(innerOpen + 1, match_[innerOpen]).trimmed() +
               " AS timestamp)) AS timestamp(3))";
      else
        out += "CAST(" + need(args(open), 1, 1)[0] + " AS timestamp(3))";
    } else if (fn == "DATEDIFF") {
      const auto parts = split(open + 1, close, ",");
      if (parts.size() != 3)
        fail("DATEDIFF with " + QString::number(parts.size()) + " arguments");
      const QString unit = dateUnit("DATEDIFF", parts[0]);
      out += "datediff(" + quoteString(unit) + ", " +
             render(parts[1].first, parts[1].second).trimmed() + ", " +
             render(parts[2].first, parts[2].second).trimmed() + ')';
    } else {
      return false;
    }
    return true;
  }

  // DDL clauses the engines do not have.
  int dropDdlWord(int i, int e, const QString &w) {
    const int n = nextSig(i + 1, e);
    if (w == "CLUSTERED" || w == "NONCLUSTERED" || w == "ROWGUIDCOL")
      return i;
    if (dropAscDesc_ && (w == "ASC" || w == "DESC"))
      return i;
    if (w == "ON" &&
        (isWord(n, "PRIMARY") || (n < e && t_[n].kind == Tk::Name &&
                                  t_[n].text.compare("PRIMARY", Qt::CaseInsensitive) == 0)))
      return n;
    if (w == "TEXTIMAGE_ON" && isNameLike(n))
      return n;
    if (w == "WITH") {
      if (isWord(n, "NOCHECK") || isWord(n, "CHECK"))
        return n;
      if (isPunct(n, "("))
        return match_[n];
      if (isWord(n, "FILLFACTOR")) {
        const int eq = nextSig(n + 1, e);
        return nextSig(eq + 1, e);
      }
    }
    if (w == "NOT" && isWord(n, "FOR")) {
      const int r = nextSig(n + 1, e);
      if (isWord(r, "REPLICATION"))
        return r;
    }
    return -1;
  }

  int emitWord(int b, int i, int e, QString &out, QString &limit) {
    const int dropped = dropOwner(i, e);
    if (dropped >= 0)
      return dropped;
    const QString w = upper(i);
    if (w == "SELECT") {
      out += t_[i].text;
      takeTop(b, i, e, limit);
      return i;
    }
    if (!limit.isEmpty() && (w == "UNION" || w == "EXCEPT" || w == "INTERSECT"))
      fail("TOP in a SELECT joined by " + w); // TOP would limit the whole union
    if (w == "@@IDENTITY") {
      out += lastIdentity();
      return i;
    }
    if (w == "COLLATE") {
      const int n = nextSig(i + 1, e);
      return isNameLike(n) ? n : i;
    }
    if (ddl_) {
      const int last = dropDdlWord(i, e, w);
      if (last >= 0)
        return last;
    }
    const int n = nextSig(i + 1, e);
    if ((w == "GETDATE" || w == "NOW") && isPunct(n, "(") && nextSig(n + 1, e) == match_[n]) {
      const int last = nowArithmetic(match_[n], e, out);
      if (last >= 0)
        return last;
    }
    if (isPunct(n, "(") && rewriteCall(w, n, out))
      return match_[n];
    if (isPunct(n, "(")) {
      out += t_[i].text;
      return i;
    }
    out += nameText(i);
    return i;
  }

  // --- statements -------------------------------------------------------

  // The name of a table or view: words, quoted names and dots without blanks.
  int nameEnd(int i, int e) const {
    int j = i;
    while (j < e && (isNameLike(j) || isPunct(j, ".")))
      ++j;
    return j;
  }

  bool isConstraintStart(int i) const {
    return isWord(i, "CONSTRAINT") || isWord(i, "PRIMARY") || isWord(i, "UNIQUE") ||
           isWord(i, "FOREIGN") || isWord(i, "CHECK");
  }

  ColumnDef columnDef(int b, int e, bool inAlter) {
    ColumnDef def;
    const int first = nextSig(b, e);
    if (first >= e)
      fail("an empty column definition");
    if (isConstraintStart(first)) {
      def.constraint = true;
      def.sql = render(b, e).trimmed();
      return def;
    }
    if (!isNameLike(first))
      fail("a column name expected");
    def.name = nameText(first);
    const int typeAt = nextSig(first + 1, e);
    if (isWord(typeAt, "AS"))
      fail("computed column");
    const TypeSpec type = readType(typeAt, e);
    for (int i = type.end; i < e; ++i) {
      if (isPunct(i, "("))
        i = match_[i];
      else if (isWord(i, "IDENTITY")) {
        def.identity = true;
        const int n = nextSig(i + 1, e);
        skipRange(i, isPunct(n, "(") ? match_[n] + 1 : i + 1);
      }
    }
    const bool counter = def.identity || kindOf(type) == Kind::Counter;
    def.identity = counter;
    if (counter && !pg()) {
      for (int i = type.end; i < e; ++i) {
        if (isWord(i, "PRIMARY")) {
          const int k = nextSig(i + 1, e);
          if (isWord(k, "KEY"))
            skipRange(i, k + 1);
        } else if (inAlter && isWord(i, "NOT")) {
          const int k = nextSig(i + 1, e);
          if (isWord(k, "NULL"))
            skipRange(i, k + 1);
        }
      }
    }
    def.declared = declaredFor(type, def.identity);
    def.sql = def.name + ' ' + columnType(type, def.identity, inAlter) + render(type.end, e);
    def.sql = def.sql.trimmed();
    return def;
  }

  QString commentStatement(const QString &table, const ColumnDef &def) const {
    return "COMMENT ON COLUMN " + table + '.' + def.name + " IS " + quoteString(def.declared);
  }

  void createTable(int e, int nameAt, QStringList &out) {
    const int open = nextSig(nameEnd(nameAt, e), e);
    if (!isPunct(open, "("))
      fail("CREATE TABLE without a column list");
    const QString table = render(nameAt, nameEnd(nameAt, e)).trimmed();
    std::vector<ColumnDef> defs;
    for (const auto &[x, y] : split(open + 1, match_[open], ","))
      defs.push_back(columnDef(x, y, false));
    const bool hasCounter =
        std::any_of(defs.begin(), defs.end(), [](const ColumnDef &d) { return d.identity; });
    QStringList items;
    for (const ColumnDef &d : defs) {
      // SQLite's counter column is the primary key already.
      if (d.constraint && !pg() && hasCounter &&
          d.sql.contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive))
        continue;
      items << d.sql;
    }
    out << "CREATE TABLE " + table + " (" + items.join(", ") + ')' +
               render(match_[open] + 1, e).trimmed();
    if (pg())
      for (const ColumnDef &d : defs)
        if (!d.constraint)
          out << commentStatement(table, d);
  }

  // ALTER TABLE t ADD CONSTRAINT on SQLite: keys become unique indexes.
  QString sqliteConstraintIndex(int b, int e, const QString &table) {
    int i = nextSig(b, e);
    QString name;
    if (isWord(i, "CONSTRAINT")) {
      const int n = nextSig(i + 1, e);
      if (!isNameLike(n))
        fail("CONSTRAINT without a name");
      name = nameText(n);
      i = nextSig(n + 1, e);
    }
    if (isWord(i, "PRIMARY") || isWord(i, "UNIQUE")) {
      int open = i;
      while (open < e && !isPunct(open, "("))
        ++open;
      if (open >= e)
        fail("a key without columns");
      const QString columns = render(open + 1, match_[open]).trimmed();
      if (name.isEmpty())
        name = quoteName("IX_" + QString(table).remove('"') + '_' + QString(columns).remove('"'));
      return "CREATE UNIQUE INDEX IF NOT EXISTS " + name + " ON " + table + " (" + columns + ')';
    }
    fail("ALTER TABLE ADD CONSTRAINT " + (i < e ? upper(i) : QString()));
  }

  // "CONSTRAINT name DEFAULT value FOR column" of SQL Server: the column's
  // default on PostgreSQL. Empty when the item is not of that form.
  QString defaultConstraint(int b, int e) {
    int i = nextSig(b, e);
    if (isWord(i, "CONSTRAINT"))
      i = nextSig(nextSig(i + 1, e) + 1, e);
    if (!isWord(i, "DEFAULT"))
      return {};
    int forAt = -1;
    for (int j = i + 1; j < e; ++j) {
      if (isPunct(j, "("))
        j = match_[j];
      else if (isWord(j, "FOR"))
        forAt = j;
    }
    if (forAt < 0)
      return {};
    if (!pg())
      fail("ALTER TABLE ADD DEFAULT ... FOR");
    const int column = nextSig(forAt + 1, e);
    if (!isNameLike(column))
      fail("DEFAULT ... FOR without a column");
    return "ALTER COLUMN " + nameText(column) + " SET DEFAULT " + render(i + 1, forAt).trimmed();
  }

  void alterTable(int e, int nameAt, QStringList &out) {
    const int nameStop = nameEnd(nameAt, e);
    const QString table = render(nameAt, nameStop).trimmed();
    int k = nextSig(nameStop, e);
    if (isWord(k, "WITH")) {
      const int n = nextSig(k + 1, e);
      if (!isWord(n, "NOCHECK") && !isWord(n, "CHECK"))
        fail("ALTER TABLE WITH " + (n < e ? upper(n) : QString()));
      k = nextSig(n + 1, e);
    }
    if (isWord(k, "CHECK") || isWord(k, "NOCHECK"))
      return; // switching constraint checks on or off: nothing to do
    if (isWord(k, "ADD")) {
      int from = k + 1;
      const int n = nextSig(from, e);
      if (isWord(n, "COLUMN"))
        from = n + 1;
      QStringList adds;
      QStringList after;
      for (const auto &[x, y] : split(from, e, ",")) {
        const int first = nextSig(x, y);
        const QString defaultFor = defaultConstraint(x, y);
        if (!defaultFor.isEmpty()) {
          adds << defaultFor;
          continue;
        }
        if (isConstraintStart(first)) {
          if (pg())
            adds << "ADD " + render(x, y).trimmed();
          else
            after << sqliteConstraintIndex(x, y, table);
          continue;
        }
        const ColumnDef def = columnDef(x, y, true);
        if (pg()) {
          adds << "ADD " + def.sql;
          after << commentStatement(table, def);
        } else {
          out << "ALTER TABLE " + table + " ADD COLUMN " + def.sql;
          if (def.identity) {
            const QString trigger = quoteName(QString(table).remove('"') + '_' +
                                              QString(def.name).remove('"') + "_counter");
            out << "UPDATE " + table + " SET " + def.name + " = rowid";
            out << "CREATE TRIGGER IF NOT EXISTS " + trigger + " AFTER INSERT ON " + table +
                       " FOR EACH ROW WHEN NEW." + def.name + " IS NULL BEGIN UPDATE " + table +
                       " SET " + def.name + " = (SELECT COALESCE(MAX(" + def.name +
                       "), 0) + 1 FROM " + table + ") WHERE rowid = NEW.rowid; END";
          }
        }
      }
      if (pg() && !adds.isEmpty())
        out << "ALTER TABLE " + table + ' ' + adds.join(", ");
      out << after;
      return;
    }
    if (isWord(k, "ALTER")) {
      int c = nextSig(k + 1, e);
      if (isWord(c, "COLUMN"))
        c = nextSig(c + 1, e);
      if (!isNameLike(c))
        fail("ALTER COLUMN without a column");
      if (!pg())
        return; // SQLite keeps any value in any column: a new size or type changes nothing
      ColumnDef def;
      def.name = nameText(c);
      const TypeSpec type = readType(nextSig(c + 1, e), e);
      def.declared = declaredFor(type, false);
      const QString sqlType = columnType(type, false, true);
      QString text = "ALTER TABLE " + table + " ALTER COLUMN " + def.name + " TYPE " + sqlType +
                     " USING CAST(" + def.name + " AS " + sqlType + ')';
      const int rest = nextSig(type.end, e);
      if (isWord(rest, "NOT") && isWord(nextSig(rest + 1, e), "NULL"))
        text += ", ALTER COLUMN " + def.name + " SET NOT NULL";
      else if (isWord(rest, "NULL"))
        text += ", ALTER COLUMN " + def.name + " DROP NOT NULL";
      out << text << commentStatement(table, def);
      return;
    }
    if (isWord(k, "DROP") && !pg()) {
      const int n = nextSig(k + 1, e);
      if (isWord(n, "CONSTRAINT")) {
        const int c = nextSig(n + 1, e);
        if (!isNameLike(c))
          fail("DROP CONSTRAINT without a name");
        out << "DROP INDEX IF EXISTS " + nameText(c);
        return;
      }
    }
    out << "ALTER TABLE " + table + ' ' + render(k, e).trimmed();
  }

  int depthZero(int from, int e, const char *word) const {
    const int at = firstAtLevel(from, e, {word});
    return at < e ? at : -1;
  }

  // One table of a FROM list: its name, an alias, and the ON condition that
  // joined it.
  struct TableRef {
    int nameAt = 0, nameStop = 0;
    QString alias;
    int onAt = -1, onStop = -1;
  };

  // "UPDATE t SET ... FROM a INNER JOIN b ON c [WHERE w]" (t one of the
  // tables or aliases) becomes "UPDATE t SET ... FROM <the others> WHERE c
  // AND (w)" on both engines. Returns false for an UPDATE without FROM.
  bool updateFrom(int e, int targetAt, QStringList &out) {
    const int targetStop = nameEnd(targetAt, e);
    const int set = nextSig(targetStop, e);
    if (!isWord(set, "SET"))
      return false;
    const int from = depthZero(set + 1, e, "FROM");
    if (from < 0)
      return false;
    const int where = depthZero(from + 1, e, "WHERE");
    const int stop = where < 0 ? e : where;
    static const QStringList joins = {"INNER", "JOIN",  "LEFT", "RIGHT", "FULL",
                                      "CROSS", "OUTER", "ON",   "WHERE"};
    auto keyword = [&](int i) { return t_[i].kind == Tk::Word && joins.contains(upper(i)); };
    std::vector<TableRef> refs;
    int i = nextSig(from + 1, stop);
    bool joined = false;
    while (i < stop) {
      if (!isNameLike(i) || keyword(i))
        fail("UPDATE ... FROM with " + (i < stop ? t_[i].text : QString()));
      TableRef ref;
      ref.nameAt = i;
      ref.nameStop = nameEnd(i, stop);
      int j = nextSig(ref.nameStop, stop);
      if (isWord(j, "AS"))
        j = nextSig(j + 1, stop);
      if (j < stop && isNameLike(j) && !keyword(j)) {
        ref.alias = t_[j].text;
        j = nextSig(j + 1, stop);
      }
      if (joined) {
        if (!isWord(j, "ON"))
          fail("UPDATE ... FROM ... JOIN without ON");
        ref.onAt = j + 1;
        ref.onStop =
            firstAtLevel(j + 1, stop, {",", "INNER", "JOIN", "LEFT", "RIGHT", "FULL", "CROSS"});
        j = nextSig(ref.onStop, stop);
      }
      refs.push_back(ref);
      if (j >= stop)
        break;
      if (isPunct(j, ",")) {
        joined = false;
      } else if (isWord(j, "INNER") && isWord(nextSig(j + 1, stop), "JOIN")) {
        j = nextSig(j + 1, stop);
        joined = true;
      } else if (isWord(j, "JOIN")) {
        joined = true;
      } else {
        fail("UPDATE ... FROM ... " + upper(j) + " JOIN");
      }
      i = nextSig(j + 1, stop);
    }
    const QString target = t_[prevSig(targetStop, targetAt)].text;
    auto named = [&](const TableRef &r) {
      const QString table = t_[prevSig(r.nameStop, r.nameAt)].text;
      return r.alias.isEmpty() ? table.compare(target, Qt::CaseInsensitive) == 0
                               : r.alias.compare(target, Qt::CaseInsensitive) == 0;
    };
    const auto updated = std::find_if(refs.begin(), refs.end(), named);
    if (updated == refs.end())
      fail("UPDATE ... FROM without the updated table");
    // "SET t.COLUMN = ...": the engines take the column alone
    for (const auto &[x, y] : split(set + 1, from, ",")) {
      const int c = nextSig(x, y);
      if (isNameLike(c) && isPunct(nextSig(c + 1, y), ".") &&
          isNameLike(nextSig(nextSig(c + 1, y) + 1, y)))
        skipRange(c, nextSig(nextSig(c + 1, y) + 1, y));
    }
    QString text = "UPDATE " + render(updated->nameAt, updated->nameStop).trimmed();
    if (!updated->alias.isEmpty())
      text += " AS " + quoteName(updated->alias);
    text += ' ' + render(set, from).trimmed();
    QStringList others, conditions;
    for (const TableRef &r : refs) {
      if (&r != &*updated)
        others << render(r.nameAt, r.nameStop).trimmed() +
                      (r.alias.isEmpty() ? QString() : ' ' + quoteName(r.alias));
      if (r.onAt >= 0)
        conditions << '(' + render(r.onAt, r.onStop).trimmed() + ')';
    }
    if (where >= 0)
      conditions << '(' + render(where + 1, e).trimmed() + ')';
    if (!others.isEmpty())
      text += " FROM " + others.join(", ");
    if (!conditions.isEmpty())
      text += " WHERE " + conditions.join(" AND ");
    out << text;
    return true;
  }

  // "SELECT ... INTO t FROM ...": a new table from the query.
  bool selectInto(int b, int e, QStringList &out) {
    const int into = depthZero(b, e, "INTO");
    if (into < 0)
      return false;
    const int name = nextSig(into + 1, e);
    if (!isNameLike(name))
      fail("SELECT ... INTO without a table");
    const int nameStop = nameEnd(name, e);
    const bool temporary = t_[name].text.startsWith('#');
    const QString table = temporary ? quoteName(t_[name].text) : render(name, nameStop).trimmed();
    skipRange(into, nameStop);
    out << QString(temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") + table + " AS " +
               render(b, e).trimmed();
    return true;
  }

  // PostgreSQL: index keys hold NULLs first ascending, as SQL Server
  // orders them, so that the ORDER BY the translator writes (NULLS FIRST
  // ascending, NULLS LAST descending) reads an index either way.
  void createIndex(int b, int e, QStringList &out) {
    const int on = firstAtLevel(b, e, {"ON"});
    int open = on;
    while (open < e && !isPunct(open, "("))
      ++open;
    if (open >= e) {
      out << render(b, e).trimmed();
      return;
    }
    QStringList keys;
    for (const auto &[x, y] : split(open + 1, match_[open], ",")) {
      QString key = render(x, y).trimmed();
      bool nulls = false;
      for (int j = x; j < y; ++j)
        nulls = nulls || isWord(j, "NULLS");
      if (!nulls)
        key += isWord(prevSig(y, x), "DESC") ? QLatin1String(" NULLS LAST")
                                             : QLatin1String(" NULLS FIRST");
      keys << key;
    }
    const QString rest = render(match_[open] + 1, e).trimmed();
    out << render(b, open).trimmed() + " (" + keys.join(", ") + ')' +
               (rest.isEmpty() ? QString() : ' ' + rest);
  }

  void statement(int b, int e, QStringList &out) {
    const int w1 = nextSig(b, e);
    const int w2 = nextSig(w1 + 1, e);
    const QString first = t_[w1].kind == Tk::Word ? upper(w1) : QString();
    const QString second = w2 < e && t_[w2].kind == Tk::Word ? upper(w2) : QString();
    ddl_ = first == "CREATE" || first == "ALTER";
    updating_ = first == "UPDATE";
    data_ = first == "SELECT" || first == "INSERT" || first == "UPDATE" || first == "DELETE" ||
            first == "WITH" || (first.isEmpty() && isPunct(w1, "("));
    dropAscDesc_ = pg() && ddl_ && second == "TABLE";
    if (first == "UPDATE" && updateFrom(e, w2, out)) {
      // written above
    } else if (first == "SELECT" && selectInto(b, e, out)) {
      // written above
    } else if (first == "CREATE" && pg() &&
               (second == "INDEX" || (second == "UNIQUE" && isWord(nextSig(w2 + 1, e), "INDEX")))) {
      createIndex(b, e, out);
    } else if (first == "CREATE" && second == "TABLE") {
      createTable(e, nextSig(w2 + 1, e), out);
    } else if (first == "ALTER" && second == "TABLE") {
      alterTable(e, nextSig(w2 + 1, e), out);
    } else if (first == "CREATE" && second == "DATABASE") {
      if (!pg())
        fail("CREATE DATABASE");
      const int n = nextSig(w2 + 1, e);
      // text compares and sorts as a Turkish installation does
      out << "CREATE DATABASE " + render(n, nameEnd(n, e)).trimmed() +
                 (opt_.turkishText ? " LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR' TEMPLATE template0"
                                   : " LOCALE_PROVIDER libc LOCALE 'C' TEMPLATE template0");
    } else if (first == "ALTER" && second == "DATABASE") {
      // recovery model and file sizes: nothing to do on these engines
    } else if (first == "SET" &&
               (second == "NOCOUNT" || second == "ANSI_NULLS" || second == "QUOTED_IDENTIFIER" ||
                second == "IDENTITY_INSERT" || second == "ANSI_PADDING" ||
                second == "ANSI_WARNINGS" || second == "ARITHABORT" ||
                second == "CONCAT_NULL_YIELDS_NULL" || second == "DATEFORMAT")) {
      // session switches of SQL Server; the connection sets its own
    } else if (first == "CREATE" && (second == "PROCEDURE" || second == "PROC" ||
                                     second == "FUNCTION" || second == "TRIGGER")) {
      fail("CREATE " + second);
    } else if (first == "TRANSFORM") {
      fail("TRANSFORM");
    } else if (first == "USE") {
      fail("USE");
    } else if (first == "EXEC" || first == "EXECUTE") {
      fail(first);
    } else if ((first == "BEGIN" || first == "COMMIT" || first == "ROLLBACK") &&
               (second == "TRAN" || second == "TRANSACTION" || second.isEmpty())) {
      out << (first == "BEGIN" ? QStringLiteral("BEGIN") : first);
    } else if (first == "TRUNCATE" && second == "TABLE" && !pg()) {
      out << "DELETE FROM " + render(nextSig(w2 + 1, e), e).trimmed();
    } else if (first == "DROP" && second == "INDEX") {
      const int n = nextSig(w2 + 1, e);
      if (!isNameLike(n))
        fail("DROP INDEX without a name");
      int stop = nameEnd(n, e);
      int last = n;
      for (int i = n; i < stop; ++i)
        if (isNameLike(i))
          last = i;
      // SQL Server 2000 writes DROP INDEX table.index
      out << "DROP INDEX " + nameText(last) + render(stop, e);
    } else {
      out << render(b, e).trimmed();
    }
  }
};

} // namespace

Translator::Translator(TranslatorOptions options) : options_(options) {}

bool plainTurkishText(QStringView text, bool ordered) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (u >= 0x80 || (letter && (ordered || u == 'I' || u == 'i' || u == 'K' || u == 'k')) ||
        (!letter && u >= 0x61 && ordered))
      return false;
  }
  return true;
}

Translation Translator::translate(const QString &sql) const {
  Run run(options_, sql);
  return run.translate();
}

QString canonicalColumnType(const QString &declared) {
  QString text = declared.trimmed().toUpper();
  const qsizetype collate = text.indexOf(QLatin1String(" COLLATE"));
  if (collate >= 0)
    text.truncate(collate);
  TypeSpec spec;
  const qsizetype open = text.indexOf('(');
  spec.name = (open < 0 ? text : text.left(open)).simplified();
  if (open >= 0) {
    const qsizetype close = text.indexOf(')', open);
    for (const QString &a : text.mid(open + 1, close - open - 1).split(','))
      spec.args << a.trimmed();
  }
  // PostgreSQL's own type names
  if (spec.name == "CITEXT")
    return QStringLiteral("NVARCHAR");
  if (spec.name == "CHARACTER VARYING")
    spec.name = QStringLiteral("NVARCHAR");
  else if (spec.name == "CHARACTER" || spec.name == "BPCHAR")
    spec.name = QStringLiteral("CHAR");
  else if (spec.name == "TEXT" && spec.args.isEmpty())
    spec.name = QStringLiteral("NTEXT");
  else if (spec.name.startsWith(QLatin1String("TIMESTAMP")))
    return QStringLiteral("DATETIME");
  else if (spec.name == "DOUBLE PRECISION")
    spec.name = QStringLiteral("FLOAT");
  else if (spec.name == "NUMERIC" && spec.args == QStringList{"19", "4"})
    return QStringLiteral("MONEY");
  else if (spec.name == "SMALLINT" || spec.name == "INTEGER" || spec.name == "BIGINT" ||
           spec.name == "REAL")
    spec.args.clear();
  const std::optional<Kind> kind = typeKind(spec);
  return kind ? declaredType(*kind, spec, false) : declaredText(spec);
}

QString Translator::quoteName(const QString &name) const {
  const QString n = options_.engine == Engine::PostgreSQL ? lowerAscii(name) : name;
  return '"' + QString(n).replace('"', QLatin1String("\"\"")) + '"';
}

// ---- token look-ups for callers that edit SQL text --------------------------

std::vector<KeywordPosition> keywordPositions(const QString &sql, const QStringList &words) {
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

} // namespace db

namespace db {

namespace {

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
  return t.kind == Tk::Word && name.match(t.text).hasMatch();
}

} // namespace

bool isEnclosedCondition(const QString &sql) {
  std::vector<Token> tokens;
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
  const std::vector<Token> t = significantTokens(sql);
  QStringList names;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (runsTextAsSql(t[k]) && k + 1 < t.size() && isPunct(t[k + 1], "(")) {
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
      if (word == QLatin1String("DELETE") && n < t.size() && isWord(t[n], "FROM"))
        continue;
      if (const QString name = dottedName(t, n); !name.isEmpty())
        names << name;
      continue;
    }
    while (true) {
      if (n < t.size() && isWord(t[n], "ONLY"))
        ++n;
      const QString name = dottedName(t, n);
      if (name.isEmpty())
        break;
      names << name;
      // An alias, then a comma goes on to the next table of the list.
      if (n < t.size() && isWord(t[n], "AS"))
        ++n;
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
      s.star = isPunct(*item.back(), "*") && (n == 1 || isPunct(*item[n - 2], "."));
      std::size_t readEnd = n;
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
  for (std::size_t i = itemsEnd; i < t.size(); ++i) {
    depth += isPunct(t[i], "(") ? 1 : isPunct(t[i], ")") ? -1 : 0;
    if (depth > 0 && isNamePart(t[i]))
      out.derivedReads << upperAscii(t[i].text);
  }
  return out;
}

} // namespace db
