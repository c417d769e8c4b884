// Comparisons and orders for the engine: the Turkish rules of text on
// SQLite (COLLATE TURKISH, or NOCASE where both agree and an index serves),
// texts compared with numbers as numbers, the server's date-time literals,
// times of day, and the place of NULLs in ORDER BY.
//
// SQL Server compares a text with a number as numbers (it converts the text
// side): so do both engines. A text column's values are read by
// santral_number() (a value that reads as no number matches nothing), a text
// literal is written as its number, and a text literal that reads as no
// number, compared with a number, is refused.

#include "platform/db/translator_p.h"

#include "platform/db/sqlitefunctions.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace db::dialect {

// The width of a time of day written as text ending before op:
// CONVERT(text, x, 8 or 108), or SUBSTRING/MID of it from 1; -1 otherwise.
int Run::timeTextWidth(int op, int b) const {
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
int Run::timeOfDayComparison(int op, int b, int e, QString &out) {
  const int fn = nextSig(op + 1, e);
  const int open = nextSig(fn + 1, e);
  if (!isWord(fn, "TIMEVALUE") || !isPunct(open, "("))
    return -1;
  const int value = nextSig(open + 1, e);
  if (t_[value].kind != Tk::String || nextSig(value + 1, e) != match_[open] ||
      !endsOperand(match_[open], e))
    return -1;
  const int width = timeTextWidth(op, b);
  static const QRegularExpression time(QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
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

Run::Operand Run::operandAt(int i, int chain) const {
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

bool Run::opensCondition(int before, int b) const {
  static const char *const openers[] = {"AND", "OR", "NOT", "WHERE", "ON", "WHEN", "HAVING"};
  return before < b || isPunct(before, "(") || isPunct(before, ",") ||
         std::any_of(std::begin(openers), std::end(openers),
                     [&](const char *w) { return isWord(before, w); });
}

// The left operand of op: a column (its last token) or a literal alone.
std::pair<int, Run::Operand> Run::leftOperand(int op, int b) const {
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
std::pair<int, Run::Operand> Run::rightOperand(int r, int e) const {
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
QString Run::numberOf(int i) const {
  const QString text = t_[i].text.trimmed();
  if (text.isEmpty())
    return QStringLiteral("0"); // SQL Server converts blank text to 0
  if (!numberText(text))
    fail("comparison of a number with the text '" + t_[i].text + '\'');
  return text;
}

// out from the operand that starts at token first, cut off and returned.
QString Run::takeOperand(int first, int b, const std::vector<qsizetype> &starts, QString &out) {
  const qsizetype at = starts[static_cast<size_t>(first - b)];
  const QString text = out.mid(at).trimmed();
  out.truncate(at);
  return text;
}

// The comparison at op (=, <, ...) between a number and a text. Returns
// the last index consumed, or -1.
int Run::mixedComparison(int op, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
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
int Run::mixedList(int at, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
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
int Run::prefixRange(int like, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
  const int column = columnBefore(like, b);
  const int v = nextSig(like + 1, e);
  if (column < 0 || knownClass(column) != ColumnClass::Text || v >= e || t_[v].kind != Tk::String ||
      !endsOperand(v, e) || isWord(nextSig(v + 1, e), "ESCAPE") ||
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
int Run::columnBefore(int op, int b) const {
  const int column = prevSig(op, b);
  if (column < b || !isNameLike(column) || (t_[column].kind == Tk::Word && isKeyword(column)))
    return -1;
  return opensCondition(prevSig(chainStart(column, b), b), b) ? column : -1;
}

// Whether the left operand of the comparison at op is a column that
// holds no text: it compares in its own order.
bool Run::untextedOperand(int op, int b) const {
  const int column = columnBefore(op, b);
  const ColumnClass kind = column >= 0 ? columnClass(column) : ColumnClass::Text;
  return kind == ColumnClass::Number || kind == ColumnClass::Date;
}

QString Run::onDayZero(const QString &s) {
  static const QRegularExpression time(QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
  const auto m = time.match(s);
  if (!m.hasMatch())
    return s;
  return QStringLiteral("1899-12-30 %1:%2:%3")
      .arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0'))
      .arg(m.captured(2), m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3));
}

// A literal compared with a value: the server engine's date-time
// 'mm.dd.yyyy[ hh:mm[:ss]]' (and ISO without seconds) becomes SQLite's
// stored form, so that text order is time order.
QString Run::literalText(int b, int i) const {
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
int Run::orderBy(int i, int e, int stop, QString &out) {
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
bool Run::plainConstant(int i, bool equality) const {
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
bool Run::endsOperand(int i, int e) const {
  const int after = nextSig(i + 1, e);
  return after >= e || t_[after].kind == Tk::Word || isPunct(after, ")") || isPunct(after, ",") ||
         isPunct(after, ";");
}

// The comparison at op (=, <, ... ; IN or BETWEEN) runs as NOCASE.
bool Run::plainComparison(int op, int e) const {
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

// A column compared equal to a text whose Turkish forms differ from its
// NOCASE ones ('Çağrı', 'kayıt'): the column's index is asked for each
// NOCASE form the Turkish rules may match, and the rows found are compared
// with the Turkish rules; COLLATE TURKISH alone reads the whole table.
// [column, op) is the column as written, at starts[column - b] in out.
// Returns the constant's index once written, or -1.
int Run::keyedEquality(int op, int b, int e, const std::vector<qsizetype> &starts, QString &out) {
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
QLatin1String Run::collation(int op, int left, int b, int e) const {
  if (untextedOperand(left, b))
    return QLatin1String(" ");
  return plainComparison(op, e) ? QLatin1String(" COLLATE NOCASE ")
                                : QLatin1String(" COLLATE TURKISH ");
}

QString Run::orderItem(int b, int e) {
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

} // namespace db::dialect
