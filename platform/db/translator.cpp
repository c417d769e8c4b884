// The run that renders a statement's tokens for the engine (names, owners,
// joined texts, TOP and the rewritten calls), and the translator's own face.

#include "platform/db/translator.h"

#include "platform/db/translator_p.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace db {

namespace dialect {

namespace {

constexpr size_t maxNesting = 200;

// Words PostgreSQL reserves that SQL Server and Jet allow as plain names.
const QSet<QString> &pgOnlyReserved() {
  static const QSet<QString> words = {
      "ANALYSE",   "ANALYZE",  "ARRAY",    "ASYMMETRIC", "BOTH",    "CONCURRENTLY",
      "DO",        "FREEZE",   "ILIKE",    "LATERAL",    "LEADING", "LIMIT",
      "NOTNULL",   "OFFSET",   "ONLY",     "OVERLAPS",   "PLACING", "SIMILAR",
      "SYMMETRIC", "TRAILING", "VARIADIC", "VERBOSE",    "WINDOW"};
  return words;
}

} // namespace

Run::Run(const TranslatorOptions &options, const QString &sql)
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

// The tables named after FROM, JOIN, UPDATE and INTO (and in FROM lists),
// and the names select-list items are given. A name the look-up does not
// know leaves every column unknown.
void Run::collectTables() {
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
void Run::selectListAliases(int select, int end) {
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
std::optional<ColumnClass> Run::knownClass(int i) const {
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

// A single name token (word or quoted) as the engine receives it.
QString Run::nameText(int i) const {
  if (t_[i].kind == Tk::Name)
    return quoteName(t_[i].text);
  if (pg() && pgOnlyReserved().contains(upper(i)))
    return quoteName(t_[i].text);
  return t_[i].text;
}

// Whether t is an operator that binds at least as tight as "+" or joins
// with it from the left, so that a chain next to it is no whole operand.
bool Run::bindsWithPlus(int i) const {
  static const QStringList ops = {"*", "/", "%", "-", "+", "||", "&", "|", "^", "~", "."};
  return i >= 0 && i < size() && t_[i].kind == Tk::Punct && ops.contains(t_[i].text);
}

// SQLite adds text as numbers ('a' + 'b' = 0) where SQL Server joins it:
// a chain of "+" between operands of unknown type (names, calls,
// parameters) becomes santral_add(), which joins two texts and adds
// anything else. Chains next to a tighter operator stay as they are.
bool Run::plainSum(int b, int e, int first, int last, const std::vector<int> &signs) const {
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

Run::Pluses Run::pluses(int b, int e) const {
  Pluses result;
  result.concat = concatPluses(b, e, &result.sums);
  return result;
}

QSet<int> Run::concatPluses(int b, int e, std::map<int, Sum> *sums) const {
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
    const bool last = k + 1 == pluses.size() || nextSig(pluses[k].rightEnd, e) != pluses[k + 1].pos;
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

QString Run::sumText(const Sum &sum, int first) {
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
QString Run::render(int b, int e) {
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
      // SQL Server takes a literal after AS as a column's name ('T$', as a
      // report's "T$" becomes): a name on both engines.
      if (isWord(prevSig(i, b), "AS"))
        out += quoteName(k.text);
      else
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
      if (data_ && (((isWord(i, "IN") || isWord(i, "BETWEEN")) && !isWord(prevSig(i, b), "NOT")) ||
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

bool Run::isDbo(int i, int e) const {
  return isNameLike(i) && t_[i].text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 &&
         i + 1 < e && isPunct(i + 1, ".");
}

// Drops the owner "dbo." and a database before it ("master.dbo.").
// Returns the last index consumed, or -1 when nothing was dropped.
int Run::dropOwner(int i, int e) {
  if (isDbo(i, e))
    return i + 1;
  if (i + 3 < e && isPunct(i + 1, ".") && isDbo(i + 2, e))
    return i + 3;
  if (i + 2 < e && isPunct(i + 1, ".") && isPunct(i + 2, "."))
    return i + 2;
  return -1;
}

int Run::emitName(int i, int e, QString &out) {
  const int dropped = dropOwner(i, e);
  if (dropped >= 0)
    return dropped;
  out += nameText(i);
  return i;
}

int Run::emitWord(int b, int i, int e, QString &out, QString &limit) {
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

} // namespace dialect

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
  dialect::Run run(options_, sql);
  return run.translate();
}

QString Translator::quoteName(const QString &name) const {
  const QString n = options_.engine == Engine::PostgreSQL ? dialect::lowerAscii(name) : name;
  return '"' + QString(n).replace('"', QLatin1String("\"\"")) + '"';
}

} // namespace db
