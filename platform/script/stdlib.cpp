// The routines and constants every script has.

#include "platform/script/engine.h"
#include "platform/script/nodes.h"
#include "platform/script/stringsadapter.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/strutils.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>

namespace script {

namespace {

using detail::fail;

// Arguments are read through Value's own conversions, so a string argument "12" reads as 12, and a
// value that cannot convert throws the usual conversion error from inside the routine.
QString str(const CallArgs &a, int i) { return a[i].toString(); }
std::int64_t num(const CallArgs &a, int i) { return a[i].toInt(); }
double flt(const CallArgs &a, int i) { return a[i].toFloat(); }

// Dates cross into scripts as a day count (toDateTimeValue and fromDateTimeValue), and dateArg
// reads any numeric argument as such a count.
Value dateValue(const QDateTime &dt) { return Value::date(toDateTimeValue(dt)); }
QDateTime dateArg(const CallArgs &a, int i) { return fromDateTimeValue(a[i].toFloat()); }

// A set literal of ordinals, or one ordinal, as bits.
unsigned setBits(const Value &v) {
  // Each ordinal is masked to 0..31 so the shift stays inside an unsigned. For example, [0, 1, 3]
  // gives 0b1011 = 11, ordinal 33 lands on bit 1, and nil gives an empty set.
  unsigned bits = 0;
  if (v.isArray()) {
    for (const Value &e : v.rawArray()->items)
      bits |= 1u << (e.toInt() & 31);
  } else if (!v.isNil()) {
    bits = 1u << (v.toInt() & 31);
  }
  return bits;
}

// Delphi's TMsgDlgType order.
vcl::MessageType messageType(std::int64_t t) {
  // Numbers follow the mt* constants installed below (mtWarning 0 to mtCustom 4); any other
  // number, negatives included, falls to Custom.
  switch (t) {
  case 0:
    return vcl::MessageType::Warning;
  case 1:
    return vcl::MessageType::Error;
  case 2:
    return vcl::MessageType::Information;
  case 3:
    return vcl::MessageType::Confirmation;
  default:
    return vcl::MessageType::Custom;
  }
}

// Builds a set constant as an array with low bound 0, the shape setBits reads, so ordinals({0, 1,
// 3}) reaches MessageDlg as bits 11.
Value ordinals(std::initializer_list<int> list) {
  std::vector<Value> items;
  for (int i : list)
    items.emplace_back(i);
  return Value::array(0, std::move(items));
}

// Arrays count their elements and nil counts 0; anything else counts the characters of its string
// form, so Length(123) is 3.
std::int64_t lengthOf(const Value &v) {
  if (v.isArray())
    return static_cast<std::int64_t>(v.rawArray()->items.size());
  if (v.isNil())
    return 0;
  return v.toString().size();
}

// Changes the target in place by its type. Integers go through detail::wrapAdd, with nil read as
// 0, and dates move by whole days. A one-character string moves its code unit modulo 16 bits, so
// Inc of 'a' gives 'b'. Anything else becomes a float.
void addDelta(Value &target, std::int64_t delta) {
  if (target.isInt() || target.isNil())
    target = Value(detail::wrapAdd(target.isNil() ? 0 : target.rawInt(), delta));
  else if (target.type() == Type::Date)
    target = Value::date(target.rawFloat() + static_cast<double>(delta));
  else if (target.isString() && target.rawString().size() == 1)
    target =
        Value(QString(QChar(static_cast<char16_t>(target.rawString().at(0).unicode() + delta))));
  else
    target = Value(target.toFloat() + static_cast<double>(delta));
}

} // namespace

// Registers the host routines, the TStringList class and the constant table. def takes the minimum
// and maximum argument counts and a mask. A routine that writes its argument i back through
// a.var(i) sets bit i of that mask.
void ScriptEngine::installLibrary() {
  auto def = [this](const char *name, int minArgs, int maxArgs, HostFunction fn,
                    unsigned varMask = 0) {
    addFunction(QLatin1String(name), minArgs, maxArgs, std::move(fn), varMask);
  };
  auto constant = [this](const char *name, Value v) {
    // Keys are stored upper-cased, e.g. "mbYes" under "MBYES".
    rt_->constants.insert(QString::fromLatin1(name).toUpper(), std::move(v));
  };

  // Output and prompts.
  def("print", 1, 1, [](CallArgs &a) {
    // Output goes to the runtime's print hook rather than to a dialog.
    a.engine->rt_->print(str(a, 0));
    return Value();
  });
  def("ShowMessage", 1, 1, [](CallArgs &a) {
    vcl::showMessage(str(a, 0));
    return Value();
  });
  def("MessageDlg", 3, 4, [](CallArgs &a) {
    // The third argument is a button set, either a set literal or one mb* ordinal, turned into
    // bits by setBits; the dialog's result is returned for comparison with the mr* constants.
    return Value(vcl::messageDlg(str(a, 0), messageType(num(a, 1)), setBits(a[2])));
  });
  def("Confirm", 1, 1, [](CallArgs &a) {
    // Only mrYes gives True, so closing the dialog any other way gives False.
    return Value(vcl::messageDlg(str(a, 0), vcl::MessageType::Confirmation,
                                 vcl::mbYes | vcl::mbNo) == vcl::mrYes);
  });
  def("InputBox", 3, 3, [](CallArgs &a) {
    // The edit starts with the default text; on OK the edited text is returned, otherwise the
    // third argument is returned as it was.
    QString value = str(a, 2);
    return Value(vcl::inputQuery(str(a, 0), str(a, 1), value) ? value : str(a, 2));
  });
  def(
      "InputQuery", 3, 3,
      [](CallArgs &a) {
        // The var argument (mask bit 2) is written only on OK, so a cancelled query leaves the
        // script's variable untouched.
        QString value = a[2].toString();
        const bool ok = vcl::inputQuery(str(a, 0), str(a, 1), value);
        if (ok)
          a.var(2) = Value(value);
        return Value(ok);
      },
      1u << 2);
  // Marks where a bound routine calls the form's own handler.
  def("inherited", 0, -1, [](CallArgs &) { return Value(); });

  // Numbers and text.
  def("IntToStr", 1, 1, [](CallArgs &a) { return Value(vcl::IntToStr(num(a, 0))); });
  def("StrToInt", 1, 1,
      [](CallArgs &a) { return Value(static_cast<std::int64_t>(vcl::StrToInt64(str(a, 0)))); });
  def("StrToIntDef", 2, 2, [](CallArgs &a) {
    return Value(static_cast<std::int64_t>(vcl::StrToInt64Def(str(a, 0), num(a, 1))));
  });
  def("IntToHex", 2, 2, [](CallArgs &a) { return Value(vcl::IntToHex(num(a, 0), num(a, 1))); });
  def("FloatToStr", 1, 1, [](CallArgs &a) { return Value(vcl::FloatToStr(flt(a, 0))); });
  def("StrToFloat", 1, 1, [](CallArgs &a) { return Value(vcl::StrToFloat(str(a, 0))); });
  def("StrToFloatDef", 2, 2,
      [](CallArgs &a) { return Value(vcl::StrToFloatDef(str(a, 0), flt(a, 1))); });
  def("FormatFloat", 2, 2,
      [](CallArgs &a) { return Value(vcl::FormatFloat(str(a, 0), flt(a, 1))); });
  // The second argument is either an array literal or a single value, flattened into one
  // QVariantList, so Format('%d', 5) and Format('%d', [5]) pass the same list.
  def("Format", 2, 2, [](CallArgs &a) {
    QVariantList list;
    if (a[1].isArray())
      for (const Value &v : a[1].rawArray()->items)
        list << v.toVariant();
    else
      list << a[1].toVariant();
    return Value(vcl::Format(str(a, 0), list));
  });
  // Without a second argument, or with it false, the result is "-1" or "0", matching toInt of
  // True; with it true the result is "True" or "False".
  def("BoolToStr", 1, 2, [](CallArgs &a) {
    const bool b = a[0].toBool();
    if (a.size() > 1 && a[1].toBool())
      return Value(b ? QStringLiteral("True") : QStringLiteral("False"));
    return Value(b ? QStringLiteral("-1") : QStringLiteral("0"));
  });
  def("VarToStr", 1, 1, [](CallArgs &a) { return Value(str(a, 0)); });
  def("VarIsNull", 1, 1, [](CallArgs &a) { return Value(a[0].isNil()); });
  // Null and Unassigned are both installed as nil below, so VarIsNull and VarIsEmpty make the same
  // test.
  def("VarIsEmpty", 1, 1, [](CallArgs &a) { return Value(a[0].isNil()); });
  // Nil is unassigned, and so is an object value whose pointer is null.
  def("Assigned", 1, 1,
      [](CallArgs &a) { return Value(!a[0].isNil() && !(a[0].isObject() && !a[0].rawObject())); });
  def("Round", 1, 1,
      [](CallArgs &a) { return Value(static_cast<std::int64_t>(vcl::Round(flt(a, 0)))); });
  def("Trunc", 1, 1,
      [](CallArgs &a) { return Value(static_cast<std::int64_t>(vcl::Trunc(flt(a, 0)))); });
  def("Int", 1, 1, [](CallArgs &a) { return Value(std::trunc(flt(a, 0))); });
  def("Frac", 1, 1, [](CallArgs &a) {
    const double d = flt(a, 0);
    return Value(d - std::trunc(d));
  });
  def("Abs", 1, 1, [](CallArgs &a) {
    // Integers stay integers, negated through detail::wrapSub; every other type is read as a
    // float, so Abs('-2.5') gives 2.5.
    if (a[0].isInt())
      return Value(a[0].rawInt() < 0 ? detail::wrapSub(0, a[0].rawInt()) : a[0].rawInt());
    return Value(std::fabs(flt(a, 0)));
  });
  def("Sqr", 1, 1, [](CallArgs &a) {
    if (a[0].isInt())
      return Value(detail::wrapMul(a[0].rawInt(), a[0].rawInt()));
    return Value(flt(a, 0) * flt(a, 0));
  });
  def("Sqrt", 1, 1, [](CallArgs &a) { return Value(std::sqrt(flt(a, 0))); });
  // Max and Min return one of the arguments unchanged, so its type is kept; on a tie the first
  // argument is returned.
  def("Max", 2, 2, [](CallArgs &a) {
    return detail::compareValues(a[0], a[1]) >= 0 ? Value(a[0]) : Value(a[1]);
  });
  def("Min", 2, 2, [](CallArgs &a) {
    return detail::compareValues(a[0], a[1]) <= 0 ? Value(a[0]) : Value(a[1]);
  });
  // With no argument the result is a float in [0, 1); with n > 0 it is an integer in [0, n); with
  // n <= 0 it is 0.
  def("Random", 0, 1, [](CallArgs &a) {
    if (a.size() == 0)
      return Value(QRandomGenerator::global()->generateDouble());
    const std::int64_t n = num(a, 0);
    return Value(n > 0 ? static_cast<std::int64_t>(
                             QRandomGenerator::global()->bounded(static_cast<quint64>(n)))
                       : std::int64_t{0});
  });
  // Randomize is accepted and does nothing.
  def("Randomize", 0, 0, [](CallArgs &) { return Value(); });

  // Strings.
  def("Length", 1, 1, [](CallArgs &a) { return Value(lengthOf(a[0])); });
  // With two arguments the whole string length is passed as the count, so Copy takes everything
  // from the start position onward; positions are 1-based, as LeftStr's Copy(s, 1, n) relies on.
  def("Copy", 2, 3, [](CallArgs &a) {
    const QString s = str(a, 0);
    return Value(vcl::Copy(s, num(a, 1), a.size() > 2 ? num(a, 2) : s.size()));
  });
  // Without a third argument the search starts at position 1.
  def("Pos", 2, 3, [](CallArgs &a) {
    return Value(
        static_cast<std::int64_t>(vcl::Pos(str(a, 0), str(a, 1), a.size() > 2 ? num(a, 2) : 1)));
  });
  def(
      "Delete", 3, 3,
      [](CallArgs &a) {
        // Works on a copy of the string and writes it back to var argument 0 (mask 1u) only after
        // vcl::Delete returns.
        QString s = a[0].toString();
        vcl::Delete(s, num(a, 1), num(a, 2));
        a.var(0) = Value(s);
        return Value();
      },
      1u);
  def(
      "Insert", 3, 3,
      [](CallArgs &a) {
        // The target is argument 1 (mask 1u << 1), as in Insert(Source, Target, Index); the source
        // string is argument 0.
        QString s = a[1].toString();
        vcl::Insert(str(a, 0), s, num(a, 2));
        a.var(1) = Value(s);
        return Value();
      },
      1u << 1);
  def("AnsiPos", 2, 2,
      [](CallArgs &a) { return Value(static_cast<std::int64_t>(vcl::Pos(str(a, 0), str(a, 1)))); });
  def("LeftStr", 2, 2, [](CallArgs &a) { return Value(vcl::Copy(str(a, 0), 1, num(a, 1))); });
  def("RightStr", 2, 2, [](CallArgs &a) {
    const QString s = str(a, 0);
    // Negative counts clamp to 0, and a count at or past the length returns the whole string:
    // RightStr('abc', 5) is 'abc' and RightStr('abc', 2) is 'bc'.
    const std::int64_t n = std::max<std::int64_t>(0, num(a, 1));
    return Value(n >= s.size() ? s : s.right(n));
  });
  def("StringOfChar", 2, 2, [](CallArgs &a) {
    const QString c = str(a, 0);
    const std::int64_t n = num(a, 1);
    // Only the first character of the first argument repeats; an empty string or a count <= 0
    // returns early, before CheckLength sees the count.
    if (c.isEmpty() || n <= 0)
      return Value(QString());
    vcl::CheckLength(n);
    return Value(QString(static_cast<qsizetype>(n), c.at(0)));
  });
  def("IfThen", 2, 3, [](CallArgs &a) {
    // Both branches arrive already evaluated as arguments; a missing third argument gives nil.
    return a[0].toBool() ? Value(a[1]) : (a.size() > 2 ? Value(a[2]) : Value());
  });
  def("UpperCase", 1, 1, [](CallArgs &a) { return Value(vcl::UpperCase(str(a, 0))); });
  def("LowerCase", 1, 1, [](CallArgs &a) { return Value(vcl::LowerCase(str(a, 0))); });
  def("AnsiUpperCase", 1, 1, [](CallArgs &a) { return Value(vcl::AnsiUpperCase(str(a, 0))); });
  def("AnsiLowerCase", 1, 1, [](CallArgs &a) { return Value(vcl::AnsiLowerCase(str(a, 0))); });
  def("Trim", 1, 1, [](CallArgs &a) { return Value(vcl::Trim(str(a, 0))); });
  def("TrimLeft", 1, 1, [](CallArgs &a) { return Value(vcl::TrimLeft(str(a, 0))); });
  def("TrimRight", 1, 1, [](CallArgs &a) { return Value(vcl::TrimRight(str(a, 0))); });
  def("QuotedStr", 1, 1, [](CallArgs &a) { return Value(vcl::QuotedStr(str(a, 0))); });
  def("SameText", 2, 2, [](CallArgs &a) { return Value(vcl::SameText(str(a, 0), str(a, 1))); });
  def("CompareText", 2, 2, [](CallArgs &a) {
    return Value(static_cast<std::int64_t>(vcl::CompareText(str(a, 0), str(a, 1))));
  });
  def("StringReplace", 4, 4, [](CallArgs &a) {
    // The flags are a set of rf* ordinals, so [rfReplaceAll, rfIgnoreCase] reaches StringReplace
    // as bits 3.
    return Value(vcl::StringReplace(str(a, 0), str(a, 1), str(a, 2), setBits(a[3])));
  });
  def("Chr", 1, 1, [](CallArgs &a) {
    const std::int64_t c = num(a, 0);
    // Codes outside a single UTF-16 code unit raise ERangeError; Chr(65) is 'A'.
    if (c < 0 || c > 0xFFFF)
      fail(QStringLiteral("Character code out of range (%1)").arg(c), "ERangeError");
    return Value(QString(QChar(static_cast<char16_t>(c))));
  });
  def("Ord", 1, 1, [](CallArgs &a) {
    const Value &v = a[0];
    // A string gives the code of its first character and fails when empty. A Boolean gives 1 or 0,
    // unlike toInt's -1 for True. Everything else goes through toInt.
    if (v.isString()) {
      if (v.rawString().isEmpty())
        fail(QStringLiteral("Ord of an empty string"));
      return Value(static_cast<std::int64_t>(v.rawString().at(0).unicode()));
    }
    if (v.type() == Type::Bool)
      return Value(std::int64_t{v.rawBool() ? 1 : 0});
    return Value(v.toInt());
  });
  // Inc and Dec share one closure: the step defaults to 1 and is multiplied by sign, so Dec(x, 3)
  // adds -3 to var argument 0 in place.
  auto incDec = [](int sign) {
    return [sign](CallArgs &a) {
      const std::int64_t n = a.size() > 1 ? num(a, 1) : 1;
      addDelta(a.var(0), sign * n);
      return Value();
    };
  };
  def("Inc", 1, 2, incDec(1), 1u);
  def("Dec", 1, 2, incDec(-1), 1u);
  def("Succ", 1, 1, [](CallArgs &a) {
    // Succ and Pred adjust a copy, so the argument itself is unchanged.
    Value v = a[0];
    addDelta(v, 1);
    return v;
  });
  def("Pred", 1, 1, [](CallArgs &a) {
    Value v = a[0];
    addDelta(v, -1);
    return v;
  });

  // Arrays.
  def(
      "SetLength", 2, 2,
      [](CallArgs &a) {
        // A string is padded with spaces or cut to n characters. Any value that is neither a
        // string nor an array is first replaced by an empty array, so SetLength on a nil variable
        // gives n default Values. mutableArray unshares the array before the resize, so other
        // holders of it keep their length.
        Value &v = a.var(0);
        const std::int64_t n = num(a, 1);
        vcl::CheckLength(n);
        if (v.isString()) {
          QString s = v.rawString();
          s.resize(n, QLatin1Char(' '));
          v = Value(s);
        } else {
          if (!v.isArray())
            v = Value::array(0, {});
          v.mutableArray()->items.resize(static_cast<std::size_t>(n));
        }
        return Value();
      },
      1u);
  def("High", 1, 1, [](CallArgs &a) {
    if (a[0].isArray())
      return Value(a[0].rawArray()->low + static_cast<std::int64_t>(a[0].rawArray()->items.size()) -
                   1);
    return Value(lengthOf(a[0]));
  });
  def("Low", 1, 1,
      [](CallArgs &a) { return Value(a[0].isArray() ? a[0].rawArray()->low : std::int64_t{1}); });
  // An array passes through unchanged; anything else gives nil.
  def("VarArrayOf", 1, 1, [](CallArgs &a) { return a[0].isArray() ? Value(a[0]) : Value(); });

  // Dates.
  def("Now", 0, 0, [](CallArgs &) { return dateValue(QDateTime::currentDateTime()); });
  // Date is midnight today; Time is the fraction of the day since midnight, so 06:00 gives 0.25.
  def("Date", 0, 0,
      [](CallArgs &) { return dateValue(QDateTime(QDate::currentDate(), QTime(0, 0))); });
  def("Time", 0, 0, [](CallArgs &) {
    return Value::date(static_cast<double>(QTime::currentTime().msecsSinceStartOfDay()) /
                       86400000.0);
  });
  def("FormatDateTime", 2, 2,
      [](CallArgs &a) { return Value(vcl::FormatDateTime(str(a, 0), dateArg(a, 1))); });
  def("DateToStr", 1, 1, [](CallArgs &a) { return Value(vcl::DateToStr(dateArg(a, 0).date())); });
  def("TimeToStr", 1, 1, [](CallArgs &a) { return Value(vcl::TimeToStr(dateArg(a, 0).time())); });
  def("DateTimeToStr", 1, 1, [](CallArgs &a) { return Value(vcl::DateTimeToStr(dateArg(a, 0))); });
  def("StrToDate", 1, 1,
      [](CallArgs &a) { return dateValue(QDateTime(vcl::StrToDate(str(a, 0)), QTime(0, 0))); });
  def("StrToDateTime", 1, 1, [](CallArgs &a) { return dateValue(vcl::StrToDateTime(str(a, 0))); });
  def("EncodeDate", 3, 3, [](CallArgs &a) {
    const QDate d(static_cast<int>(num(a, 0)), static_cast<int>(num(a, 1)),
                  static_cast<int>(num(a, 2)));
    // An invalid date such as month 13 raises EConvertError instead of producing a null date.
    if (!d.isValid())
      fail(QStringLiteral("Invalid argument to date encode"), "EConvertError");
    return dateValue(QDateTime(d, QTime(0, 0)));
  });
  def(
      "DecodeDate", 4, 4,
      [](CallArgs &a) {
        // Year, month and day go into var arguments 1, 2 and 3, matching mask bits 1 to 3.
        const QDate d = dateArg(a, 0).date();
        a.var(1) = Value(d.year());
        a.var(2) = Value(d.month());
        a.var(3) = Value(d.day());
        return Value();
      },
      (1u << 1) | (1u << 2) | (1u << 3));

  def("DayOfWeek", 1, 1, [](CallArgs &a) { // Sunday is 1
    // Qt numbers Monday 1 to Sunday 7, so % 7 + 1 maps Monday to 2 and Sunday to 1.
    return Value(dateArg(a, 0).date().dayOfWeek() % 7 + 1);
  });
  def("YearOf", 1, 1, [](CallArgs &a) { return Value(dateArg(a, 0).date().year()); });
  def("MonthOf", 1, 1, [](CallArgs &a) { return Value(dateArg(a, 0).date().month()); });
  def("DayOf", 1, 1, [](CallArgs &a) { return Value(dateArg(a, 0).date().day()); });
  def("HourOf", 1, 1, [](CallArgs &a) { return Value(dateArg(a, 0).time().hour()); });
  def("MinuteOf", 1, 1, [](CallArgs &a) { return Value(dateArg(a, 0).time().minute()); });
  def("SecondOf", 1, 1, [](CallArgs &a) { return Value(dateArg(a, 0).time().second()); });
  def("IncDay", 1, 2, [](CallArgs &a) {
    // IncDay adds whole days to the day count directly. IncMonth goes through
    // QDateTime::addMonths, which clamps to the month's last day, so 31 January plus one month
    // gives the end of February.
    return Value::date(flt(a, 0) + static_cast<double>(a.size() > 1 ? num(a, 1) : 1));
  });
  def("IncMonth", 1, 2, [](CallArgs &a) {
    return dateValue(dateArg(a, 0).addMonths(static_cast<int>(a.size() > 1 ? num(a, 1) : 1)));
  });
  def("DaysBetween", 2, 2, [](CallArgs &a) {
    // The difference ignores argument order and is truncated, so a span of 1.9 days gives 1.
    return Value(static_cast<std::int64_t>(std::trunc(std::fabs(flt(a, 0) - flt(a, 1)))));
  });

  // Exceptions.
  def("ExceptionMessage", 0, 0, [](CallArgs &a) {
    // Returns the message of the last error on the runtime's handling stack; when nothing is being
    // handled it returns an empty string.
    const auto &h = a.engine->rt_->handling;
    return h.empty() ? Value(QString()) : Value(h.back().message());
  });

  // Each TStringList is a standalone adapter with its own list, parented to the given owner.
  addClass(QStringLiteral("TStringList"),
           [](QObject *owner) -> QObject * { return StringsAdapter::createList(owner); });

  // Constants of the dialogs and string routines.
  constant("mtWarning", 0);
  constant("mtError", 1);
  constant("mtInformation", 2);
  constant("mtConfirmation", 3);
  constant("mtCustom", 4);
  // Each button constant's ordinal is its index in this array, so mbYes is 0 and mbCancel is 3;
  // setBits turns ordinal i into bit 1 << i.
  const char *buttons[] = {"mbYes",    "mbNo",  "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                           "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp"};
  for (int i = 0; i < static_cast<int>(std::size(buttons)); ++i)
    constant(buttons[i], i);
  // Button-set constants are arrays of those indexes, e.g. mbYesNoCancel holds Yes 0, No 1 and
  // Cancel 3.
  constant("mbYesNoCancel", ordinals({0, 1, 3}));
  constant("mbOKCancel", ordinals({2, 3}));
  constant("mbAbortRetryIgnore", ordinals({4, 5, 6}));
  constant("mbAbortIgnore", ordinals({4, 6}));
  constant("mrNone", vcl::mrNone);
  constant("mrOk", vcl::mrOk);
  constant("mrCancel", vcl::mrCancel);
  constant("mrAbort", vcl::mrAbort);
  constant("mrRetry", vcl::mrRetry);
  constant("mrIgnore", vcl::mrIgnore);
  constant("mrYes", vcl::mrYes);
  constant("mrNo", vcl::mrNo);
  constant("mrAll", vcl::mrAll);
  constant("rfReplaceAll", 0);
  constant("rfIgnoreCase", 1);
  // Colours are laid out as 0xBBGGRR, so clRed is 0x0000FF and clBlue is 0xFF0000.
  const std::pair<const char *, int> colors[] = {
      {"clBlack", 0x000000}, {"clMaroon", 0x000080},  {"clGreen", 0x008000},
      {"clOlive", 0x008080}, {"clNavy", 0x800000},    {"clPurple", 0x800080},
      {"clTeal", 0x808000},  {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},   {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},
  };
  for (const auto &[name, value] : colors)
    constant(name, value);
  // CR LF is also the separator StringsAdapter uses for Text.
  constant("sLineBreak", Value(QStringLiteral("\r\n")));
  constant("Null", Value());
  constant("Unassigned", Value());
  // MaxInt is the 32-bit maximum, although script integers are 64-bit.
  constant("MaxInt", 2147483647);
}

} // namespace script
