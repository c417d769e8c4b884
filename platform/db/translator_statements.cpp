// The statement shapes: statements split at ";", IF [NOT] EXISTS, TOP as
// LIMIT, UPDATE ... FROM, SELECT ... INTO, and the statements the engines
// have no use for or spell otherwise (SET switches, transactions, TRUNCATE,
// DROP INDEX).

#include "platform/db/translator_p.h"

#include <algorithm>

namespace db::dialect {

// Drops the parts that hold no significant token, then translates each part into
// result.statements. An "IF [NOT] EXISTS (query) statement" part sets result.condition and
// result.runWhenRows instead of passing through as text. When numbered_ is set, every "?n" in the
// output is turned back into "?".
Translation Run::translate() {
  Translation result;
  // A part is dropped when nextSig finds nothing before its end. So "a; ;b;" yields two
  // statements, and a text of only blanks or comments yields none.
  std::vector<std::pair<int, int>> parts = split(0, size(), ";");
  parts.erase(
      std::remove_if(parts.begin(), parts.end(),
                     [this](const auto &p) { return nextSig(p.first, p.second) >= p.second; }),
      parts.end());
  for (const auto &[b, e] : parts) {
    const int first = nextSig(b, e);
    // The text inside the brackets becomes result.condition. Only the text after the matching
    // bracket (match_[open]) is translated as a statement. NOT is the only thing that sets
    // runWhenRows to false.
    if (isWord(first, "IF")) {
      // parts.size() counts only the non-empty parts here. IF must therefore be the sole
      // statement, since a Translation carries a single condition.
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
      // "IF EXISTS (SELECT 1)" with nothing after the bracket fails here instead of producing an
      // empty statement list.
      if (nextSig(match_[open] + 1, e) >= e)
        fail("IF EXISTS without a statement");
      result.condition = render(open + 1, match_[open]).trimmed();
      statement(match_[open] + 1, e, result.statements);
    } else {
      statement(b, e, result.statements);
    }
  }
  // The condition is unnumbered too, but its order is discarded. result.parameters follows the
  // first statement only, e.g. "?2 ... ?1" gives {1, 0}.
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
QList<int> Run::unnumberParameters(QString &text) {
  // Quoted runs and comments are copied untouched. For "a = ?2 AND b = '?1'" the output is "a = ?
  // AND b = '?1'" and the order is {1}.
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
      // The search starts at i + 1 so the opening quote is not taken as its own close. Without a
      // close, the rest of the text is copied. A doubled quote ends one run and opens the next,
      // copying the same characters.
      const qsizetype end = text.indexOf(close, i + 1);
      const qsizetype stop = end < 0 ? text.size() : end + close.size();
      out += QStringView(text).mid(i, stop - i);
      i = stop - 1;
    } else if (c == '?' && next.isDigit()) {
      qsizetype j = i + 1;
      while (j < text.size() && text[j].isDigit())
        ++j;
      // All the digits are read, so "?12" records 11. Parameters are numbered from 1, so the
      // stored value is n - 1.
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

// TOP after SELECT [ALL|DISTINCT]: removed and returned as the LIMIT text.
void Run::takeTop(int b, int select, int e, QString &limit) {
  // ALL or DISTINCT may stand between SELECT and TOP. A SELECT with no TOP leaves limit untouched.
  int k = nextSig(select + 1, e);
  if (isWord(k, "ALL") || isWord(k, "DISTINCT"))
    k = nextSig(k + 1, e);
  if (!isWord(k, "TOP"))
    return;
  // Bracketed spans are jumped through match_, so only a UNION, EXCEPT or INTERSECT outside
  // brackets before this SELECT makes TOP fail.
  for (int i = b; i < select; ++i) {
    if (isPunct(i, "("))
      i = match_[i];
    else if (isWord(i, "UNION") || isWord(i, "EXCEPT") || isWord(i, "INTERSECT"))
      fail("TOP in a SELECT joined by " + upper(i));
  }
  // A limit already filled by an earlier call means a second TOP in the same statement, which
  // fails.
  if (!limit.isEmpty())
    fail("TOP in a SELECT joined by UNION");
  const int arg = nextSig(k + 1, e);
  int end = arg + 1;
  QString text;
  // "TOP 10" and "TOP ?" (the latter through paramText) take one token. "TOP (5)" keeps its
  // brackets as "(5)", and end moves past the closing one.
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
  // The span from TOP to the next significant token after its argument is skipped. The SELECT then
  // renders without it, and the value is handed back through limit.
  skipRange(k, nextSig(end, e));
  limit = text;
}

// "UPDATE t SET ... FROM a INNER JOIN b ON c [WHERE w]" (t one of the
// tables or aliases) becomes "UPDATE t SET ... FROM <the others> WHERE c
// AND (w)" on both engines. Returns false for an UPDATE without FROM.
bool Run::updateFrom(int e, int targetAt, QStringList &out) {
  // stop bounds the FROM list at the WHERE, or at the end of the statement when there is no WHERE.
  // A statement without SET or FROM returns false and is rendered unchanged by the caller.
  const int targetStop = nameEnd(targetAt, e);
  const int set = nextSig(targetStop, e);
  if (!isWord(set, "SET"))
    return false;
  const int from = depthZero(set + 1, e, "FROM");
  if (from < 0)
    return false;
  const int where = depthZero(from + 1, e, "WHERE");
  const int stop = where < 0 ? e : where;
  // A Word token in this list can be neither a table name nor an alias. keyword() upper-cases the
  // token before looking it up.
  static const QStringList joins = {"INNER", "JOIN",  "LEFT", "RIGHT", "FULL",
                                    "CROSS", "OUTER", "ON",   "WHERE"};
  auto keyword = [&](int i) { return t_[i].kind == Tk::Word && joins.contains(upper(i)); };
  std::vector<TableRef> refs;
  int i = nextSig(from + 1, stop);
  bool joined = false;
  // Each pass reads one FROM item: a dotted name, then an optional [AS] alias, then, if the item
  // came after JOIN, its ON condition. The ON condition runs up to the next comma or join word at
  // that level. A comma resets joined, so the next item needs no ON.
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
      // onAt and onStop bound the ON condition. It is later moved into the WHERE, joined with the
      // other conditions by AND.
      ref.onAt = j + 1;
      ref.onStop =
          firstAtLevel(j + 1, stop, {",", "INNER", "JOIN", "LEFT", "RIGHT", "FULL", "CROSS"});
      j = nextSig(ref.onStop, stop);
    }
    refs.push_back(ref);
    if (j >= stop)
      break;
    // Only a comma, JOIN and INNER JOIN go on to the next item. Any other word here, such as LEFT,
    // fails with that word in the message.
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
  // The updated item is the first FROM item matching the target's last name part,
  // case-insensitively. An aliased item matches by its alias, an unaliased one by its last name
  // part. So "UPDATE Orders ... FROM Orders o" fails, while "UPDATE o ... FROM Orders o" matches.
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
    // In "t.Qty = 1" the tokens from t up to Qty are skipped, so "Qty = 1" is written. Only the
    // first name of each assignment is reduced.
    if (isNameLike(c) && isPunct(nextSig(c + 1, y), ".") &&
        isNameLike(nextSig(nextSig(c + 1, y) + 1, y)))
      skipRange(c, nextSig(nextSig(c + 1, y) + 1, y));
  }
  // For "UPDATE o SET Qty = 1 FROM Orders o JOIN Items i ON c WHERE w" the result is "UPDATE
  // Orders AS <o> SET Qty = 1 FROM Items i WHERE (c) AND (w)". Here <o> is the alias as quoteName
  // writes it.
  QString text = "UPDATE " + render(updated->nameAt, updated->nameStop).trimmed();
  if (!updated->alias.isEmpty())
    text += " AS " + quoteName(updated->alias);
  text += ' ' + render(set, from).trimmed();
  QStringList others, conditions;
  // The updated item leaves the FROM list, but its own ON condition, if it came after a JOIN,
  // still goes into the WHERE. Only items read after a JOIN have onAt set.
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
bool Run::selectInto(int b, int e, QStringList &out) {
  const int into = depthZero(b, e, "INTO");
  if (into < 0)
    return false;
  const int name = nextSig(into + 1, e);
  if (!isNameLike(name))
    fail("SELECT ... INTO without a table");
  const int nameStop = nameEnd(name, e);
  // A name starting with "#" becomes CREATE TEMP TABLE, with the whole token passed to quoteName.
  // Other names keep their rendered, possibly dotted, text.
  const bool temporary = t_[name].text.startsWith('#');
  const QString table = temporary ? quoteName(t_[name].text) : render(name, nameStop).trimmed();
  // INTO and the table name are skipped, so render(b, e) yields the query alone after AS.
  skipRange(into, nameStop);
  out << QString(temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") + table + " AS " +
             render(b, e).trimmed();
  return true;
}

void Run::statement(int b, int e, QStringList &out) {
  // The first and second words are upper-cased, and are empty when the token is not a Word. The
  // per-statement flags are set before any branch runs. The first branch that matches writes the
  // output.
  const int w1 = nextSig(b, e);
  const int w2 = nextSig(w1 + 1, e);
  const QString first = t_[w1].kind == Tk::Word ? upper(w1) : QString();
  const QString second = w2 < e && t_[w2].kind == Tk::Word ? upper(w2) : QString();
  ddl_ = first == "CREATE" || first == "ALTER";
  updating_ = first == "UPDATE";
  // A statement opening with "(" counts as data, e.g. a bracketed SELECT.
  data_ = first == "SELECT" || first == "INSERT" || first == "UPDATE" || first == "DELETE" ||
          first == "WITH" || (first.isEmpty() && isPunct(w1, "("));
  dropAscDesc_ = pg() && ddl_ && second == "TABLE";
  // updateFrom and selectInto return false when their shape is absent. The statement then falls
  // through the later branches to plain rendering.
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
    createDatabase(e, nextSig(w2 + 1, e), out);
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
    // BEGIN alone, BEGIN TRAN and BEGIN TRANSACTION all become BEGIN. COMMIT and ROLLBACK keep
    // only their own word. A BEGIN followed by any other word falls to plain rendering.
    out << (first == "BEGIN" ? QStringLiteral("BEGIN") : first);
  } else if (first == "TRUNCATE" && second == "TABLE" && !pg()) {
    // Only off PostgreSQL does TRUNCATE TABLE become DELETE FROM the same target. On PostgreSQL it
    // renders unchanged.
    out << "DELETE FROM " + render(nextSig(w2 + 1, e), e).trimmed();
  } else if (first == "DROP" && second == "INDEX") {
    // Only the last name part is kept. So DROP INDEX Orders.IX_Date drops IX_Date, and whatever
    // follows the name is rendered as it was.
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

} // namespace db::dialect
