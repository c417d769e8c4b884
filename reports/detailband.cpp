// The detail band: rows per record, calculated columns, three levels of
// totals, group and sub-group breaks, and the lines after the last record.
#include "reports/reportnames.h"
#include "reports/textreport.h"

#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// A row or totals line that holds this character is put as two lines: the text before it and the
// text after it. Its position in the band line (st_.split) also sets how far the group and closing
// rules run.
const QChar kSplit(0x00E9); // é splits a row into two lines
const QChar kEsc(27);
// These are messages for subGroupLines, compared by value. kNoHeading writes a sub-group's closing
// totals but no new heading; kNoTotal writes the heading but no totals.
const QString kNoHeading = QStringLiteral("No Baslik");
const QString kNoTotal = QStringLiteral("No Toplam");

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Past the end this gives a null character, so a flag test on a short placeholder fails instead of
// reading out of range; blank ignores such an index in the same way.
QChar charAt(const QString &s, qsizetype i) { return i < s.size() ? s[i] : QChar(); }
void blank(QString &s, qsizetype i) {
  if (i < s.size())
    s[i] = QLatin1Char(' ');
}

// The whole upper-cased template name must match. A ledger template adds a row's numbers to the
// grand and group totals only when the KODU field's text has three characters, and it leaves
// sub-group totals and row values at zero.
bool isLedgerTemplate(const QString &upper) {
  static const QStringList names = {"FMIZAN.LST",     "FMIZAN0.LST",  "FMIZAN1.LST",
                                    "FMIZANKUM0.LST", "FMIZAN2.LST",  "FMIZAN3.LST",
                                    "FMIZANX.LST",    "FMUHFISI.RPF", "YEVDEF.RPR"};
  return names.contains(upper);
}

// Both the global switch and one of these names are needed; expand then recomputes grand totals
// five and six from three and four.
bool balancesByDifference(const QString &upper) {
  static const QStringList names = {"FMIZAN.LST", "FMIZAN2.LST", "FMIZANKUM0.LST", "FMIZAN3.LST",
                                    "FMIZANX.LST"};
  return data::BalanceByDifference && names.contains(upper);
}

// 64-bit integers count as numbers too: the server engine gives SUM and
// COUNT of integer columns as bigint.
bool isBandNumeric(db::FieldType type) {
  return db::isIntegerType(type) || type == db::FieldType::Float || type == db::FieldType::Currency;
}

QString balanceSuffix(double value) {
  if (value > 0)
    return QStringLiteral(" (B)");
  if (value == 0)
    return QStringLiteral(" (-)");
  return QStringLiteral(" (A)");
}

// Each scaling goes through the value's text form (FloatToStr, then StrToFloat), so the result
// keeps only the digits that text carries. With both flags set, the value is multiplied by a
// million and then divided by a million, passing through text twice.
double scaledNumber(double value, bool multiply, bool divide) {
  if (multiply)
    value = vcl::StrToFloat(vcl::FloatToStr(value * 1e6));
  if (divide)
    value = vcl::StrToFloat(vcl::FloatToStr(value / 1e6));
  return value;
}

// A column of the band parsed from its placeholder text (brackets included).
// A column number that does not read is kept as an error for the first row.
struct ParsedColumn {
  BandColumn column;
  QString error;
};

// The placeholder is taken apart by blanking. First the brackets go, then the first *M and /M
// markers, then the flag at index 1 and any digit after ~ or |; removing the spaces left gives the
// field name. For example, "[$TUTAR]" gives flag '$', 2 decimals, right alignment and the name
// TUTAR. flag and second keep the raw characters from before any blanking, and totalsLine reads
// them.
ParsedColumn parseColumn(QString t, qsizetype start) {
  ParsedColumn parsed;
  BandColumn &c = parsed.column;
  const qsizetype w = t.size();
  c.start = start;
  c.width = static_cast<int>(w);
  c.flag = charAt(t, 1);
  c.second = charAt(t, 2);
  t[0] = QLatin1Char(' ');
  t[w - 1] = QLatin1Char(' ');
  if (const qsizetype p = t.indexOf(QLatin1String("*M")); p >= 0) {
    c.multiply = true;
    t[p] = t[p + 1] = QLatin1Char(' ');
  }
  if (const qsizetype p = t.indexOf(QLatin1String("/M")); p >= 0) {
    c.divide = true;
    t[p] = t[p + 1] = QLatin1Char(' ');
  }
  c.rowNumber = charAt(t, 2) == QLatin1Char('#');
  if (charAt(t, 1) == QLatin1Char('^')) {
    c.group = true;
    blank(t, 1);
  } else if (charAt(t, 1) == QLatin1Char('_')) {
    c.subGroup = true;
    blank(t, 1);
  }
  // A calculated column names two columns by 1-based two-digit numbers around an operator:
  // "[+&01-02]" is column 1 minus column 2. A second '&' makes it a difference of totals and moves
  // everything one place right: "[+&&03-04]" gives left 3, op '-', right 4.
  if (charAt(t, 2) == QLatin1Char('&')) {
    c.calculated = true;
    c.difference = charAt(t, 3) == QLatin1Char('&');
    const qsizetype at = c.difference ? 4 : 3;
    try {
      c.left = vcl::StrToInt(t.mid(at, 2));
      c.op = charAt(t, at + 2);
      c.right = vcl::StrToInt(t.mid(at + 3, 2));
    } catch (const std::exception &e) {
      parsed.error = QString::fromUtf8(e.what());
    }
    c.balance = t.contains(QLatin1String("BA"));
  }
  const QChar flag = charAt(t, 1);
  // '~' and '|' take an optional decimals digit and then become '+' and '>', so the alignment test
  // below right-aligns them; "[~3ADET]" gets 3 decimals. c.flag still holds the original
  // character.
  if (flag == QLatin1Char('~') || flag == QLatin1Char('|')) {
    const QChar d = charAt(t, 2);
    if (isAsciiDigit(d)) {
      c.decimals = d.digitValue();
      blank(t, 2);
    }
    t[1] = flag == QLatin1Char('~') ? QLatin1Char('+') : QLatin1Char('>');
  } else if (flag == QLatin1Char('$') || flag == EuroSign) {
    c.decimals = 2;
  }
  if (c.calculated)
    c.decimals = 2;
  const QChar align = charAt(t, 1);
  if (align == QLatin1Char('$') || align == QLatin1Char('+') || align == QLatin1Char('>') ||
      align == EuroSign) {
    c.alignRight = true;
    blank(t, 1);
  } else if (align == QLatin1Char(':')) {
    c.centre = true;
    blank(t, 1);
  }
  QString name = t.remove(QLatin1Char(' '));
  // A colon takes the character after it with it, so "NAME:X" becomes "NAME".
  if (const qsizetype p = name.indexOf(QLatin1Char(':')); p >= 0)
    name.remove(p, 2);
  c.name = name;
  return parsed;
}

// What the band knows about its dataset, resolved on the first record.
struct ColumnSource {
  db::Field *field = nullptr;
  QString lookupError; // the error of a field that cannot be found or read
  bool timeText = false;
  QString parseError;
  // A date column repeats its value over the rows of a day: the text of the
  // last value is kept.
  QDateTime lastDate;
  QString lastDateText;
  // A number column repeats a few values (pulses, tariffs): their texts.
  QHash<double, QString> numberTexts;
  // -1 matches no decimals count, so a column's first number clears the cache and records its
  // decimals.
  int numberDecimals = -1;
};

// Same wall-clock date and time (no time-zone look-up, unlike ==).
bool sameDateTime(const QDateTime &a, const QDateTime &b) {
  return a.isValid() == b.isValid() && a.date() == b.date() && a.time() == b.time();
}

// Expands one band line of a text report into the report's lines, in place. It is bound to the run
// and to run.state, so every reset and total it makes is visible to the run afterwards. expand
// calls prepare and resolveSources, then produceRow once per record, then writes the closing group
// lines and totals. cellValue feeds the totals that totalsLine prints.
class BandExpander {
public:
  explicit BandExpander(TextReportRun &run) : run_(run), st_(run.state) {}

  void expand();

private:
  void prepare();
  void resolveSources();
  void produceRow();
  QString cellValue(std::size_t k, BandColumn &c);
  void groupBreak(const QString &newValue);
  void subGroupLines(const QString &message);
  QString totalsLine(int level) const; // 0 grand, 1 group, 2 sub-group
  // Each line is inserted at the current index and the index moves on, so lines come out in order
  // at the band's place, ahead of the template lines that follow it.
  void put(const QString &line) { run_.lines.insert(run_.index++, line); }
  void putSplit(const QString &line, qsizetype secondLimit);
  int length() const { return static_cast<int>(st_.line.size()); }

  TextReportRun &run_;
  BandState &st_;
  QString upperName_;
  std::vector<ColumnSource> sources_;
  db::Field *kodu_ = nullptr;
  db::Field *font_ = nullptr;
  bool boldOn_ = false;
  QString boldOn_Code_, boldOff_Code_;
};

// The band line has the form "{...}NN". The braces mark the band, and the two characters after '}'
// give a minimum line count: "{ [ADI] }05" pads the listing to five lines. Everything after '}' is
// cut off and the braces become spaces. Each bracketed group becomes a column, and its source and
// parse error sit at the same index.
void BandExpander::prepare() {
  QString line = run_.lines[run_.index];
  const qsizetype open = line.indexOf(QLatin1Char('{'));
  const qsizetype close = line.indexOf(QLatin1Char('}'), open + 1);
  // st_ is run.state, so this clears anything a previous band left in the run.
  st_ = BandState();
  int minimum = 0;
  const QString count = line.mid(close + 1, 2);
  if (count.size() == 2 && vcl::TryStrToInt(count, minimum))
    st_.minimumLines = minimum;
  line.truncate(close + 1);

  const int i = run_.index;
  data::ReportHeaderLines[0] = i >= 2 ? run_.lines[i - 2] : QString();
  data::ReportHeaderLines[1] = i >= 1 ? run_.lines[i - 1] : QString();

  if ((upperName_.contains(QLatin1String(".RPR")) || upperName_.contains(QLatin1String(".LST"))) &&
      !data::ReportConditions.isEmpty()) {
    // The conditions get a leading space and are cut one character short of the band's width. Two
    // inserts at the same place put the conditions first and a blank line after them, above the
    // two header lines. The index moves by two so it stays on the band line.
    data::ReportConditions =
        (QLatin1Char(' ') + vcl::Trim(data::ReportConditions)).left(line.size() - 1);
    const int at = std::max(0, i - 2);
    run_.lines.insert(at, QString());
    run_.lines.insert(at, data::ReportConditions);
    run_.index += 2;
  }
  // The band line becomes a single space. Because put inserts at the index, this line ends up
  // after all the rows and totals.
  run_.lines[run_.index] = QStringLiteral(" ");

  st_.open = open;
  line[open] = QLatin1Char(' ');
  line[close] = QLatin1Char(' ');
  st_.line = line;
  st_.split = line.indexOf(kSplit);
  qsizetype from = 0;
  std::vector<QString> errors;
  qsizetype s = 0, e = 0;
  while (FindGroup(line, QLatin1Char('['), QLatin1Char(']'), from, s, e)) {
    ParsedColumn parsed = parseColumn(line.mid(s, e - s + 1), s);
    st_.columns.push_back(parsed.column);
    errors.push_back(parsed.error);
    from = e + 1;
  }
  sources_.assign(st_.columns.size(), {});
  for (std::size_t k = 0; k < errors.size(); ++k)
    sources_[k].parseError = errors[k];
  // This must come after the columns are parsed, because it sizes the four total vectors to the
  // column count that cellValue indexes by k.
  ClearReportTotals(run_);
  st_.ledger = isLedgerTemplate(upperName_);
}

// Binds each plain column to a field once, on the first record. A failure is stored as text rather
// than thrown, so it only shows when cellValue asks for that column. A name with a dot is a field
// index: the first dot is dropped and the rest must be an integer within the field count, so "3."
// gives field 3.
void BandExpander::resolveSources() {
  db::Dataset *band = run_.band;
  for (std::size_t k = 0; k < st_.columns.size(); ++k) {
    const BandColumn &c = st_.columns[k];
    ColumnSource &src = sources_[k];
    if (c.rowNumber || c.calculated)
      continue;
    const QString upper = c.name.toUpper();
    src.timeText = upper.contains(QLatin1String("SAAT")) || upper.contains(QLatin1String("TIME"));
    if (c.name.contains(QLatin1Char('.'))) {
      int index = 0;
      const QString number = QString(c.name).remove(c.name.indexOf(QLatin1Char('.')), 1);
      if (!vcl::TryStrToInt(number, index))
        src.lookupError = QStringLiteral("'%1' is not a valid integer value").arg(number);
      else if (index < 0 || index >= band->fieldCount())
        src.lookupError = QStringLiteral("List index out of bounds (%1)").arg(index);
      else
        src.field = band->field(index);
    } else {
      src.field = band->findField(c.name);
      if (!src.field)
        src.lookupError =
            QStringLiteral("%1: Field '%2' not found")
                .arg(band->objectName().isEmpty() ? QStringLiteral("Dataset") : band->objectName(),
                     c.name);
    }
  }
  kodu_ = st_.ledger ? band->findField(QStringLiteral("KODU")) : nullptr;
  boldOn_ = data::PcSettingOn(data::cfg::BandBoldByFont);
  font_ = boldOn_ ? band->findField(QStringLiteral("Font")) : nullptr;
  if (boldOn_) {
    // Each code is the escape character plus a printer code from the setting; the given defaults
    // apply when the setting does not read as an integer.
    boldOn_Code_ =
        QString(kEsc) +
        PrinterCodeChar(vcl::StrToIntDef(data::ReadPcSetting(data::cfg::BandBoldOn), 71));
    boldOff_Code_ =
        QString(kEsc) +
        PrinterCodeChar(vcl::StrToIntDef(data::ReadPcSetting(data::cfg::BandBoldOff), 72));
  }
}

// Builds the text of column k for the current record and adds its number to the totals. The cases
// are tried in order: a parse error (which throws), a row number, a difference of totals, a
// calculated column, a missing field, then the field by its type. The total lambda takes 1-based
// column numbers and gives 0 for one out of range.
QString BandExpander::cellValue(std::size_t k, BandColumn &c) {
  ColumnSource &src = sources_[k];
  if (!src.parseError.isEmpty())
    throw vcl::EConvertError(src.parseError);
  const auto total = [this](const std::vector<double> &level, int column) {
    return column >= 1 && column <= static_cast<int>(level.size()) ? level[column - 1] : 0.0;
  };
  if (c.rowNumber)
    return QString::number(st_.rowNumber + 1);

  double number = 0;
  bool isNumber = false;
  QString value;
  if (c.difference) {
    // A difference column recomputes its own slot at all three levels. The row shows the innermost
    // level that the band uses: sub-group, then group, then grand.
    st_.subTotals[k] = total(st_.subTotals, c.left) - total(st_.subTotals, c.right);
    st_.groupTotals[k] = total(st_.groupTotals, c.left) - total(st_.groupTotals, c.right);
    st_.grandTotals[k] = total(st_.grandTotals, c.left) - total(st_.grandTotals, c.right);
    number = st_.subMet ? st_.subTotals[k] : st_.groupMet ? st_.groupTotals[k] : st_.grandTotals[k];
    isNumber = true;
    c.numeric = true;
  } else if (c.calculated) {
    // The operands come from this row's values, which produceRow zeroes first, so only columns to
    // the left of this one have values. "&01*02" multiplies columns 1 and 2, and a zero divisor
    // gives 0.
    const double a = total(st_.rowValues, c.left), b = total(st_.rowValues, c.right);
    switch (c.op.unicode()) {
    case '+':
      number = a + b;
      break;
    case '-':
      number = a - b;
      break;
    case '*':
      number = a * b;
      break;
    case '/':
      number = b == 0 ? 0 : a / b;
      break;
    default:
      number = 0;
    }
    st_.rowValues[k] = number;
    // The grand total takes the exact value, while the group and sub-group totals take the value
    // as read back from its text.
    st_.grandTotals[k] += number;
    const double readBack = vcl::StrToFloat(vcl::FloatToStr(number));
    st_.groupTotals[k] += readBack;
    st_.subTotals[k] += readBack;
    isNumber = true;
    c.numeric = true;
  } else if (!src.field) {
    // A name starting with '3' gives an empty cell without asking. Otherwise the user is asked on
    // the first row, and on each later row until one answer says to continue. A refusal throws the
    // stored lookup error.
    if (!c.name.startsWith(QLatin1Char('3')) && (st_.rowNumber == 0 || !st_.questionAnswered)) {
      if (!data::AskYesNoCancel(
              c.name + data::Translate(QStringLiteral(" isimli alan hatali ; Devam Edilsin mi ?"))))
        throw db::DatasetError(src.lookupError);
      st_.questionAnswered = true;
    }
    return QString();
  } else {
    db::Field *f = src.field;
    const db::FieldType type = f->dataType();
    // A record number (auto-increment) is a text cell: never totalled nor grouped.
    c.numeric = isBandNumeric(type) && !f->isAutoIncrement();
    c.currency =
        ((type == db::FieldType::Float || type == db::FieldType::Currency) && f->currency()) ||
        c.name.contains(QLatin1Char('$')) || c.name.contains(EuroSign);
    // A time column shows hours and minutes. A date-time field uses its value; any other field
    // uses its text, but only when that text reads as a date-time.
    if (src.timeText) {
      if (type == db::FieldType::DateTime) {
        const QVariant v = f->value();
        value = db::isNullValue(v) ? QString()
                                   : vcl::FormatDateTime(QStringLiteral("hh:nn"),
                                                         db::toDateTime(db::coerceValue(type, v)));
      } else {
        value = f->text();
        QDateTime dt;
        if (vcl::TryStrToDateTime(value, dt))
          value = vcl::FormatDateTime(QStringLiteral("hh:nn"), dt);
      }
      isNumber = c.numeric && !value.isEmpty() && vcl::TryStrToFloat(value, number);
    } else if (c.numeric) {
      // One read of the value: a number field holds a number.
      const QVariant v = f->value();
      if (!db::isNullValue(v)) {
        const int id = v.typeId();
        const bool plain = id == QMetaType::Int || id == QMetaType::Double;
        // A large integer comes through asLargeInt, and plain Int or Double variants are read
        // directly; anything else goes through asFloat. A NULL leaves the cell empty and out of
        // the totals.
        number = type == db::FieldType::LargeInt ? static_cast<double>(f->asLargeInt())
                 : plain                         ? v.toDouble()
                                                 : f->asFloat();
        isNumber = true;
      }
    } else if (db::isDateType(type)) {
      const QVariant v = f->value();
      const QDateTime dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
      // A record with the same wall-clock value as the last one reuses the last text instead of
      // formatting it again.
      if (dt.isValid() && src.lastDate.isValid() && sameDateTime(dt, src.lastDate)) {
        value = src.lastDateText;
      } else {
        value = f->text();
        src.lastDate = dt;
        src.lastDateText = value;
      }
    } else {
      value = FieldPrintText(f);
    }
    if (isNumber) {
      if (st_.ledger) {
        if (kodu_ && kodu_->asString().size() == 3) {
          st_.grandTotals[k] += number;
          st_.groupTotals[k] += number;
        }
      } else {
        st_.grandTotals[k] += number;
        st_.groupTotals[k] += number;
        st_.subTotals[k] += number;
        st_.rowValues[k] = number;
      }
    }
  }
  // Scaling is for display only. The totals keep the unscaled number, and the balance mark reads
  // the sign of raw. Texts are cached per column, keyed by the scaled number. A change of decimals
  // clears the cache, non-finite numbers are never stored, and the cache stops growing at 512
  // entries.
  if (isNumber) {
    const double raw = number;
    number = scaledNumber(number, c.multiply, c.divide);
    const int decimals = c.currency ? 2 : c.decimals;
    if (src.numberDecimals != decimals) {
      src.numberTexts.clear();
      src.numberDecimals = decimals;
    }
    if (const auto known = src.numberTexts.constFind(number); known != src.numberTexts.cend()) {
      value = *known;
    } else {
      value = NumberText(number, decimals);
      if (std::isfinite(number) && src.numberTexts.size() < 512)
        src.numberTexts.insert(number, value);
    }
    if (c.calculated && c.balance)
      value += balanceSuffix(raw);
  }
  return value;
}

// Fills one copy of the band line for each record. A group break happens mid-row, at the group
// column, after earlier columns have already added this row to the totals. totalsLine takes
// rowValues back out, and groupBreak starts the new group from them, so the row that triggers the
// break counts only in the new group.
void BandExpander::produceRow() {
  QString row = st_.line;
  std::fill(st_.rowValues.begin(), st_.rowValues.end(), 0.0);
  for (std::size_t k = 0; k < st_.columns.size(); ++k) {
    BandColumn &c = st_.columns[k];
    if (c.group)
      st_.groupMet = true;
    if (c.subGroup)
      st_.subMet = true;
    const QString display = cellValue(k, c);
    FitValueInto(row, c.start, display, c.width, c.alignRight, c.centre);
    if (c.group && display != st_.groupValue) {
      // A new group first closes the open sub-group: its totals, but no heading. Clearing subValue
      // then makes the check below write the group's first sub-heading.
      if (st_.subMet && st_.subRows > 0)
        subGroupLines(kNoHeading);
      groupBreak(display);
      if (st_.subMet)
        st_.subValue.clear();
      st_.groupValue = display;
    } else if (c.subGroup) {
      st_.pendingSub = display;
    }
  }
  // At the start of a group, groupRows is zero, so kNoTotal writes only the heading. Inside a
  // group, a changed value writes the old sub-group's totals and then the new heading.
  if (st_.subMet && st_.pendingSub != st_.subValue) {
    subGroupLines(st_.groupRows > 0 ? QString() : kNoTotal);
    st_.subValue = st_.pendingSub;
  }
  ++st_.rowNumber;
  if (font_ && font_->asInteger() == 1)
    row = boldOn_Code_ + row + boldOff_Code_;
  putSplit(row, -1);
  ++st_.listed;
  ++st_.groupRows;
  ++st_.subRows;
}

// The second part takes at most secondLimit characters, where -1 means the rest: "ABéCD" gives
// "AB" and "CD".
void BandExpander::putSplit(const QString &line, qsizetype secondLimit) {
  const qsizetype at = line.indexOf(kSplit);
  if (at < 0) {
    put(line);
    return;
  }
  put(line.left(at));
  put(line.mid(at + 1, secondLimit));
}

// Writes each column's total into a copy of the band line, so the template's literal text stays
// and columns without totals are blanked. Columns flagged $, + or ~ get totals at every level; the
// euro sign gets them only on group and sub-group lines.
QString BandExpander::totalsLine(int level) const {
  QString line = st_.line;
  for (std::size_t k = 0; k < st_.columns.size(); ++k) {
    const BandColumn &c = st_.columns[k];
    const bool totalled = c.flag == QLatin1Char('$') || c.flag == QLatin1Char('+') ||
                          c.flag == QLatin1Char('~') || (level > 0 && c.flag == EuroSign);
    QString value;
    if (totalled) {
      double x = level == 0   ? st_.grandTotals[k]
                 : level == 1 ? st_.groupTotals[k] - st_.rowValues[k] + 1e-11
                              : st_.subTotals[k] - st_.rowValues[k] + 1e-11;
      // Money and balance columns get two decimals. '~' takes its own digit, or two without one;
      // all other columns show whole numbers.
      int decimals = 0;
      if (c.flag == QLatin1Char('$') || c.flag == EuroSign || c.currency ||
          (c.calculated && c.balance))
        decimals = 2;
      if (c.flag == QLatin1Char('~'))
        decimals = isAsciiDigit(c.second) ? c.second.digitValue() : 2;
      value = NumberText(x, decimals);
      if (c.calculated && c.balance && level < 2)
        value += balanceSuffix(x);
    }
    FitValueInto(line, c.start, value, c.width, true, false);
  }
  return line;
}

void BandExpander::groupBreak(const QString &newValue) {
  const int L = length();
  // Only an open group gets closing lines, so the break on the first record writes just a heading.
  if (!st_.groupValue.isEmpty()) {
    // The rule runs to the split position, or across the whole line. For example, a 40-character
    // line with no split gives a space and 38 underscores.
    const int run = std::max(0, (st_.split >= 0 ? static_cast<int>(st_.split) + 1 : L) - 3);
    put(QLatin1Char(' ') + QString(run, QLatin1Char('_')) + QLatin1Char('_'));
    const QString total = totalsLine(1);
    // The count text is twelve characters wide with a four-digit count, as in " Adet :    7". It
    // replaces the first twelve characters of the totals line, so the totals keep their columns.
    putSplit(vcl::Format(QStringLiteral(" Adet : %4d"), st_.groupRows) + total.mid(12), 255);
    put(QString());
  }
  // At the end of the data no heading follows, so the final call from expand writes only closing
  // lines.
  if (!run_.band->eof()) {
    QString heading;
    if (upperName_.contains(QLatin1String("YEVDEF"))) {
      heading = QLatin1Char(' ') + newValue.left(std::max(0, L - 4));
      if (boldOn_)
        heading = boldOn_Code_ + QLatin1Char(' ') + heading + boldOff_Code_;
    } else {
      heading = QStringLiteral(" Grup : ") + newValue.left(std::max(0, L - 12));
    }
    put(heading);
    put(QLatin1Char(' ') + QString(std::max<qsizetype>(0, heading.size() - 1), QLatin1Char('.')));
  }
  st_.groupTotals = st_.rowValues;
  st_.groupRows = 0;
}

void BandExpander::subGroupLines(const QString &message) {
  const int L = length();
  // Totals appear only for a sub-group that was open, and never under kNoTotal. The count text is
  // twelve characters wide, as in the group line.
  if (!st_.subValue.isEmpty() && message != kNoTotal) {
    put(QStringLiteral("   ") + QString(std::max(0, L - 5), QLatin1Char('.')) + QLatin1Char('.'));
    putSplit(vcl::Format(QStringLiteral("   Adet:%4d"), st_.subRows) + totalsLine(2).mid(12), -1);
    put(QString());
  }
  if (!run_.band->eof() && message != kNoHeading) {
    QString heading = QStringLiteral("   Alt Grup : ") + st_.pendingSub.left(std::max(0, L - 12));
    // The heading is padded with dots to one less than the band width.
    if (heading.size() < L - 1)
      heading += QString(L - 1 - heading.size(), QLatin1Char('.'));
    put(heading);
  }
  st_.subTotals = st_.rowValues;
  st_.subRows = 0;
}

// upperName_ must be set before prepare, which reads it. prepare runs even without a dataset, so
// the band line is still rewritten.
void BandExpander::expand() {
  upperName_ = vcl::UpperCase(run_.templateName);
  prepare();
  db::Dataset *band = run_.band;
  if (!band)
    return;
  band->first();
  band->disableControls();
  // Re-enables the dataset's controls and rewinds it on every exit, exceptions included. A failure
  // in first() is swallowed because this runs in a destructor.
  struct Restore {
    db::Dataset *band;
    ~Restore() {
      band->enableControls();
      try {
        if (band->active())
          band->first();
      } catch (...) {
      }
    }
  } restore{band};

  resolveSources();
  // A line per record (two with the split character) and a few after them.
  if (band->active())
    run_.lines.reserve(run_.lines.size() + band->recordCount() * (st_.split >= 0 ? 2 : 1) + 16);
  while (!band->eof()) {
    produceRow();
    band->next();
  }

  // Zeroing the row values makes the closing totals include the last record in full.
  std::fill(st_.rowValues.begin(), st_.rowValues.end(), 0.0);
  if (st_.subMet && st_.subRows > 0)
    subGroupLines(QString());
  groupBreak(QString());

  const int L = length();
  if (st_.split >= 0)
    put(QLatin1Char(' ') + QString(std::max(0, static_cast<int>(st_.split) - 2), QLatin1Char('=')) +
        QLatin1Char('='));
  else
    put(QString(st_.open + 1, QLatin1Char(' ')) +
        QString(std::max<qsizetype>(0, L - st_.open - 1), QLatin1Char('=')));

  // Grand totals 5 and 6 (1-based) become the positive part of column 3 minus column 4, and of
  // column 4 minus column 3. For example, 100 and 40 give 60 and 0.
  if (balancesByDifference(upperName_) && st_.grandTotals.size() >= 6) {
    st_.grandTotals[4] = std::max(0.0, st_.grandTotals[2] - st_.grandTotals[3]);
    st_.grandTotals[5] = std::max(0.0, st_.grandTotals[3] - st_.grandTotals[2]);
  }
  putSplit(totalsLine(0), 255);

  // Blank lines are added until the output reaches the minimum line count from the band line.
  for (int n = st_.listed; n < st_.minimumLines; ++n)
    put(QString());

  if (data::PcSettingOn(data::cfg::ListedPartOnly) && !upperName_.contains(QLatin1String(".RPF"))) {
    put(QStringLiteral(" "));
    put(QStringLiteral(" _______________"));
    put(vcl::Format(data::Translate(QStringLiteral(" Listelenen")) + QStringLiteral("%5d"),
                    st_.listed));
  }
}

} // namespace

void ClearReportTotals(TextReportRun &run) {
  BandState &st = run.state;
  const std::size_t n = st.columns.size();
  st.rowValues.assign(n, 0.0);
  st.subTotals.assign(n, 0.0);
  st.groupTotals.assign(n, 0.0);
  st.grandTotals.assign(n, 0.0);
}

// A placeholder shorter than two characters has no brackets to blank, so a default column comes
// back.
BandColumn ParseBandColumn(const QString &placeholder) {
  return placeholder.size() < 2 ? BandColumn{} : parseColumn(placeholder, 0).column;
}

// Does nothing unless the index points at a non-empty band line and the run has a band kind.
void ExpandDetailBand(TextReportRun &run) {
  if (run.index < 0 || run.index >= run.lines.size())
    return;
  const QString &line = run.lines[run.index];
  if (line.isEmpty() || !run.bandKind || !IsBandLine(line))
    return;
  BandExpander(run).expand();
}

} // namespace reports
