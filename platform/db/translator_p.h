#pragma once
// The translator's insides: the SQL tokens, the column types it maps, and
// the run that turns one text into the engine's statements. Its jobs lie in
// files of their own: the tokenizer (translator_tokens.cpp), the rendering
// of a statement's tokens (translator.cpp), the comparisons and orders under
// the Turkish rules (translator_comparisons.cpp), the function rewrites
// (translator_functions.cpp), the DDL (translator_ddl.cpp) and the statement
// shapes (translator_statements.cpp).

#include "platform/db/translator.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace db::dialect {

enum class Tk { Space, Comment, Word, Name, String, Number, Param, Punct };

struct Token {
  Tk kind;
  QString text; // Name: the name without quotes; String: the content, unescaped
};

[[noreturn]] void untranslatable(const QString &construct, const QString &sql);

QString lowerAscii(QString s);
QString upperAscii(QString s);

// starts, when given, receives the position of each token in s.
std::vector<Token> tokenize(const QString &s, std::vector<qsizetype> *starts = nullptr);

struct TypeSpec {
  QString name;     // upper-cased
  QStringList args; // "50", "MAX", "19", "4"
  int end = 0;      // token index after the type
};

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
  Run(const TranslatorOptions &options, const QString &sql);

  Translation translate();
  static QList<int> unnumberParameters(QString &text);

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

  // ---- tokens ----
  bool trivia(int i) const { return t_[i].kind == Tk::Space || t_[i].kind == Tk::Comment; }
  // The first token of the dotted name that ends at i ("dbo.T", "x.COL").
  int chainStart(int i, int b) const {
    while (isPunct(prevSig(i, b), ".") && isNameLike(prevSig(prevSig(i, b), b)))
      i = prevSig(prevSig(i, b), b);
    return i;
  }
  bool isKeyword(int i) const {
    static const QSet<QString> words = {"NULL", "END", "AND", "OR", "NOT", "THEN", "ELSE"};
    return words.contains(upper(i));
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
  void skipRange(int b, int e) {
    for (int i = b; i < e; ++i)
      skip_[i] = true;
  }
  // The name of a table or view: words, quoted names and dots without blanks.
  int nameEnd(int i, int e) const {
    int j = i;
    while (j < e && (isNameLike(j) || isPunct(j, ".")))
      ++j;
    return j;
  }
  int depthZero(int from, int e, const char *word) const {
    const int at = firstAtLevel(from, e, {word});
    return at < e ? at : -1;
  }

  // ---- text for the engine ----
  QString quoteString(const QString &s) const {
    return '\'' + QString(s).replace('\'', QLatin1String("''")) + '\'';
  }
  QString quoteName(const QString &s) const {
    const QString name = pg() ? lowerAscii(s) : s;
    return '"' + QString(name).replace('"', QLatin1String("\"\"")) + '"';
  }
  QString paramText(int i) const {
    return numbered_ ? '?' + QString::number(paramIndex_[static_cast<size_t>(i)] + 1) : t_[i].text;
  }

  // ---- rendering ----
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
  void collectTables();
  void selectListAliases(int select, int end);
  std::optional<ColumnClass> knownClass(int i) const;
  QString nameText(int i) const;
  bool bindsWithPlus(int i) const;
  bool plainSum(int b, int e, int first, int last, const std::vector<int> &signs) const;
  Pluses pluses(int b, int e) const;
  QSet<int> concatPluses(int b, int e, std::map<int, Sum> *sums) const;
  QString sumText(const Sum &sum, int first);
  QString render(int b, int e);
  bool isDbo(int i, int e) const;
  int dropOwner(int i, int e);
  int emitName(int i, int e, QString &out);
  int emitWord(int b, int i, int e, QString &out, QString &limit);

  // ---- comparisons and orders ----
  // What an operand of a comparison between a number and a text is.
  enum class Operand { TextColumn, NumberColumn, NumberLiteral, TextLiteral, Other };
  // SQLite: text compares with the Turkish rules of the program's
  // connections. The collation goes into statements only, never into the
  // schema (views, indexes), so that other SQLite tools read the file.
  bool collating() const { return !pg() && opt_.turkishText && data_ && !catalog_; }
  static bool isComparison(const QString &op) {
    return op == "=" || op == "<>" || op == "!=" || op == "<" || op == ">" || op == "<=" ||
           op == ">=";
  }
  ColumnClass columnClass(int i) const { return knownClass(i).value_or(ColumnClass::Text); }
  QString numberColumn(const QString &column) const { return "santral_number(" + column + ')'; }
  int timeTextWidth(int op, int b) const;
  int timeOfDayComparison(int op, int b, int e, QString &out);
  Operand operandAt(int i, int chain) const;
  bool opensCondition(int before, int b) const;
  std::pair<int, Operand> leftOperand(int op, int b) const;
  std::pair<int, Operand> rightOperand(int r, int e) const;
  QString numberOf(int i) const;
  QString takeOperand(int first, int b, const std::vector<qsizetype> &starts, QString &out);
  int mixedComparison(int op, int b, int e, const std::vector<qsizetype> &starts, QString &out);
  int mixedList(int at, int b, int e, const std::vector<qsizetype> &starts, QString &out);
  int prefixRange(int like, int b, int e, const std::vector<qsizetype> &starts, QString &out);
  int columnBefore(int op, int b) const;
  bool untextedOperand(int op, int b) const;
  static QString onDayZero(const QString &s);
  QString literalText(int b, int i) const;
  int orderBy(int i, int e, int stop, QString &out);
  bool plainConstant(int i, bool equality) const;
  bool endsOperand(int i, int e) const;
  bool plainComparison(int op, int e) const;
  int keyedEquality(int op, int b, int e, const std::vector<qsizetype> &starts, QString &out);
  QLatin1String collation(int op, int left, int b, int e) const;
  QString orderItem(int b, int e);

  // ---- function rewrites ----
  QStringList args(int open);
  QString lastIdentity() const;
  QString nowText() const;
  static QString styleFormat(int style, bool pgFormat);
  QString castType(const TypeSpec &s);
  QString castExpr(const QString &value, const TypeSpec &s);
  QString convert(int open);
  QString cast(int open);
  QString dateUnit(const QString &fn, const std::pair<int, int> &part, bool weekday = false) const;
  QString round(const QStringList &a);
  QString dateAdd(int open);
  QString datePart(const QString &fn, int open);
  int nowArithmetic(int close, int e, QString &out);
  bool rewriteCall(const QString &fn, int open, QString &out);

  // ---- DDL ----
  TypeSpec readType(int i, int e);
  Kind kindOf(const TypeSpec &s);
  QString columnType(const TypeSpec &s, bool identity, bool inAlter);
  QString declaredFor(const TypeSpec &s, bool identity);
  int dropDdlWord(int i, int e, const QString &w);
  bool isConstraintStart(int i) const;
  ColumnDef columnDef(int b, int e, bool inAlter);
  QString commentStatement(const QString &table, const ColumnDef &def) const;
  void createTable(int e, int nameAt, QStringList &out);
  QString sqliteConstraintIndex(int b, int e, const QString &table);
  QString defaultConstraint(int b, int e);
  void alterTable(int e, int nameAt, QStringList &out);
  void createIndex(int b, int e, QStringList &out);
  void createDatabase(int e, int nameAt, QStringList &out);

  // ---- statement shapes ----
  void takeTop(int b, int select, int e, QString &limit);
  // One table of a FROM list: its name, an alias, and the ON condition that
  // joined it.
  struct TableRef {
    int nameAt = 0, nameStop = 0;
    QString alias;
    int onAt = -1, onStop = -1;
  };
  bool updateFrom(int e, int targetAt, QStringList &out);
  bool selectInto(int b, int e, QStringList &out);
  void statement(int b, int e, QStringList &out);
};

} // namespace db::dialect
