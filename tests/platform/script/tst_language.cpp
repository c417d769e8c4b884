// The language: each statement kind, routines, errors, the library.

#include "platform/script/engine.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <QtTest>

using script::ScriptEngine;
using script::ScriptError;

namespace {

// Runs a script and returns what it printed, one line per print.
QString runPrinting(const QString &source) {
  // Each call uses a fresh engine. Prints are joined with '|', so expected strings list outputs
  // separated by '|'. A ScriptError from runText reaches the caller.
  ScriptEngine engine;
  QStringList out;
  engine.setPrintHandler([&](const QString &s) { out << s; });
  engine.runText(source);
  return out.join(QLatin1Char('|'));
}

} // namespace

class TestScriptLanguage : public QObject {
  Q_OBJECT
private slots:
  void printsExpectedOutput_data();
  void printsExpectedOutput();
  void appendingLeavesOtherHoldersAlone_data();
  void appendingLeavesOtherHoldersAlone();
  void sizesAreBounded_data();
  void sizesAreBounded();
  void operatorRunsAreBounded_data();
  void operatorRunsAreBounded();
};

// Expected outputs follow the language's rules: unset Integer prints 0, string is empty and an
// untyped variable gives an empty VarToStr. -7 mod 3 is -1 and not 0 is -1. Floats print with a
// decimal comma and dot grouping (3,5; 1.234,50). Both operands of and are evaluated, so n ends at
// 2. '5' + 1 is 6.
void TestScriptLanguage::printsExpectedOutput_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("expected");
  QTest::newRow("bare statement") << "print('abc');"
                                  << "abc";
  QTest::newRow("main block, typed and untyped vars") << R"(
var i: Integer; s: string; v;
begin
  print(i); print('[' + s + ']'); print(VarToStr(v) + '.');
  v := 5; print(v * 2);
end.)"
                                                      << "0|[]|.|10";
  QTest::newRow("comments and case-insensitive names") << R"(
{ braces } (* parens *) // line
VAR Total: integer;
BEGIN total := 2; PRINT(ToTaL) END.)"
                                                       << "2";
  QTest::newRow("strings: quotes and char codes") << R"(
print('it''s' + #65#$42 + 'c'); print(Length('a'#13#10'b'));)"
                                                  << "it'sABc|4";
  QTest::newRow("integer arithmetic") << R"(
print(7 div 2); print(-7 mod 3); print(2 + 3 * 4); print((2 + 3) * 4);
print(1 shl 4); print(256 shr 2); print(6 and 3); print(6 or 3); print(6 xor 3);
print(not 0);)"
                                      << "3|-1|14|20|16|64|2|7|5|-1";
  QTest::newRow("floats use the program's format settings") << R"(
print(7 / 2); print(1.5 + 1); print(FloatToStr(0.1 + 0.2)); print(FormatFloat('#,##0.00', 1234.5));)"
                                                            << "3,5|2,5|0,3|1.234,50";
  QTest::newRow("comparisons and Booleans") << R"(
print(1 < 2); print('abc' = 'abc'); print('a' <> 'b'); print(True and False);
print(True or False); print(True xor True); print(not True); print(3 >= 3.0);)"
                                            << "True|True|True|False|True|False|False|True";
  QTest::newRow("complete Boolean evaluation") << R"(
var n: Integer;
function Touch(b: Boolean): Boolean; begin n := n + 1; Result := b; end;
begin
  if Touch(False) and Touch(True) then print('yes') else print('no');
  print(n);
end.)"
                                               << "no|2";
  QTest::newRow("variant string meets number") << R"(
print('5' + 1); print('a' + 'b'); print(IntToStr(3) + 'x');)"
                                               << "6|ab|3x";
  QTest::newRow("if / else chain") << R"(
var x: Integer;
begin
  for x := 1 to 3 do
    if x = 1 then print('one') else if x = 2 then print('two') else print('many');
end.)"
                                   << "one|two|many";
  QTest::newRow("case with lists, ranges and else") << R"(
var i: Integer;
begin
  for i := 0 to 6 do
    case i of
      0: print('zero');
      1, 2: print('small');
      3..4: print('mid');
    else
      print('big');
    end;
end.)"
                                                    << "zero|small|small|mid|mid|big|big";
  QTest::newRow("case over strings") << R"(
case 'b' of 'a': print('A'); 'b': print('B'); end;)"
                                     << "B";
  QTest::newRow("for to and downto") << R"(
var i: Integer; s: string;
begin
  for i := 1 to 3 do s := s + IntToStr(i);
  for i := 3 downto 1 do s := s + IntToStr(i);
  for i := 5 to 4 do s := s + 'never';
  print(s);
end.)"
                                     << "123321";
  // The while sums odd i 1, 3, 5, 7 (16), skips 8 and stops at 9; the repeat then goes 6, 3, 0,
  // -3.
  QTest::newRow("while, repeat, break and continue") << R"(
var i, sum: Integer;
begin
  i := 0;
  while True do begin
    i := i + 1;
    if i mod 2 = 0 then continue;
    if i > 7 then break;
    sum := sum + i;
  end;
  print(sum);
  repeat i := i - 3 until i < 0;
  print(i);
end.)"
                                                     << "16|-3";
  QTest::newRow("procedures, functions and Result") << R"(
function Twice(x: Integer): Integer;
begin
  Result := x * 2;
end;
function Greet(const name: string = 'you'): string;
begin
  Greet := 'hi ' + name;
end;
procedure Show(a, b: Integer);
begin
  print(a + b);
end;
begin
  Show(Twice(2), 1);
  print(Greet('ali')); print(Greet);
end.)"
                                                    << "5|hi ali|hi you";
  QTest::newRow("a routine called before its declaration") << R"(
procedure A; begin B(3); end;
procedure B(n: Integer); begin print(n); end;
begin A; end.)"
                                                           << "3";
  QTest::newRow("var parameters") << R"(
procedure Swap(var a, b: Integer);
var t: Integer;
begin
  t := a; a := b; b := t;
end;
procedure AddOne(var x: Integer); begin Inc(x); end;
procedure Outer(var x: Integer); begin AddOne(x); AddOne(x); end;
var x, y: Integer; arr: array[1..3] of Integer;
begin
  x := 1; y := 2; Swap(x, y); print(x); print(y);
  Outer(x); print(x);
  arr[2] := 10; AddOne(arr[2]); print(arr[2]);
end.)"
                                  << "2|1|4|11";
  QTest::newRow("recursion") << R"(
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
function Fact(n: Integer): Integer;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;
begin print(Fib(15)); print(Fact(10)); end.)"
                             << "610|3628800";
  QTest::newRow("exit leaves the routine, Exit(value) sets Result") << R"(
function Find(n: Integer): string;
var i: Integer;
begin
  Result := 'none';
  for i := 1 to 10 do
    if i = n then Exit('found ' + IntToStr(i));
end;
procedure Early; begin print('a'); exit; print('b'); end;
begin print(Find(4)); print(Find(11)); Early; end.)"
                                                                    << "found 4|none|a";
  QTest::newRow("try except with on, message and re-raise")
      << R"(
begin
  try
    raise Exception.Create('boom');
  except
    on E: Exception do print('caught ' + E.Message);
  end;
  try
    try
      StrToInt('abc');
    except
      on E: EConvertError do begin print('convert'); raise; end;
    end;
  except
    print('outer ' + ExceptionMessage);
  end;
  try
    print(1 div 0);
  except
    on E: EDivByZero do print(E.ClassName);
  end;
end.)"
      << "caught boom|convert|outer 'abc' is not a valid integer value|EDivByZero";
  QTest::newRow("try finally runs on error and on exit") << R"(
procedure P;
begin
  try
    exit;
  finally
    print('fin1');
  end;
end;
begin
  P;
  try
    try
      raise Exception.Create('x');
    finally
      print('fin2');
    end;
  except
    print('after');
  end;
end.)"
                                                         << "fin1|fin2|after";
  // c := a copies the array, so changing c[0] leaves a[0] at 0.
  QTest::newRow("arrays, sets and in") << R"(
var a: array[0..4] of Integer; b: array of string; m: array[1..2, 1..2] of Integer;
    i: Integer; c: array[0..1] of Integer;
begin
  for i := 0 to 4 do a[i] := i * i;
  print(a[3]); print(Low(a)); print(High(a)); print(Length(a));
  SetLength(b, 2); b[1] := 'x'; print(Length(b)); print(b[1]);
  m[2, 1] := 7; print(m[2][1]);
  print(3 in [1, 3, 5]); print(4 in [1..3, 6]); print('b' in ['a'..'c']);
  c := a; c[0] := 99; print(a[0]);
end.)"
                                       << "9|0|4|5|2|x|7|True|False|True|0";
  QTest::newRow("constants") << R"(
const Max = 10; Name = 'n' + 'm';
var x: Integer = 3;
begin print(Max * x); print(Name); end.)"
                             << "30|nm";
  // Copy(s, 7, 5) is "World", Pos of an empty text is 0, and Delete(s, 1, 6) leaves "World";
  // Insert then gives "big World", whose first character is 'b'.
  QTest::newRow("string routines")
      << R"(
var s: string;
begin
  s := 'Hello World';
  print(Copy(s, 7, 5)); print(Pos('World', s)); print(Pos('', s)); print(UpperCase(s));
  print(LowerCase(s)); print('[' + Trim('  x  ') + ']');
  Delete(s, 1, 6); print(s);
  Insert('big ', s, 1); print(s);
  print(Chr(65) + IntToStr(Ord('a'))); print(s[1]);
  s[1] := 'B'; print(s);
  print(StringReplace('a-b-c', '-', '+', [rfReplaceAll]));
  print(Format('%d items, %s', [3, 'ok']));
end.)"
      << "World|7|0|HELLO WORLD|hello world|[x]|World|big World|A97|b|Big World|a+b+c|3 items, ok";
  // 5 + 1 + 10 - 2 is 14, Round(2.5) gives 2, and Trunc(-2.7) gives -2.
  QTest::newRow("number routines") << R"(
var i: Integer;
begin
  print(StrToInt('42') + 1); print(StrToIntDef('x', -1)); print(StrToFloat('2,5') * 2);
  i := 5; Inc(i); Inc(i, 10); Dec(i, 2); print(i);
  print(Round(2.5)); print(Trunc(-2.7)); print(Abs(-3));
end.)"
                                   << "43|-1|5|14|2|-2|3";
  // IncMonth of 31 January 2024 gives 29.02.2024, the last day of that month, and DayOfWeek gives
  // 4 for that Wednesday.
  QTest::newRow("date parts and more text routines") << R"(
var d: TDateTime;
begin
  d := EncodeDate(2024, 1, 31);
  print(YearOf(d)); print(DateToStr(IncMonth(d))); print(DayOfWeek(d));
  print(DaysBetween(d, IncDay(d, 10)));
  print(LeftStr('abcdef', 2) + RightStr('abcdef', 2) + StringOfChar('-', 3));
  print(IfThen(1 > 2, 'y', 'n'));
end.)"
                                                     << "2024|29.02.2024|4|10|abef---|n";
  // IndexOf('A') finds 'a' at 1, so it ignores case, and Assigned is False after Free.
  QTest::newRow("TStringList") << R"(
var L;
begin
  L := TStringList.Create;
  try
    L.Add('b'); L.Add('a');
    print(L.Count); print(L[0] + L.Strings[1]); print(L.IndexOf('A'));
  finally
    L.Free;
  end;
  print(Assigned(L));
end.)"
                               << "2|ba|1|False";
  QTest::newRow("appending to a variable") << R"(
var s, t, v; n: Integer;
begin
  s := 'a'; t := s;
  for n := 1 to 3 do s := s + 'b';
  print(s); print(t);
  v := '5'; v := v + 1; print(v);
  n := 5; n := n + 2; print(n);
end.)"
                                           << "abbb|a|6|7";
  QTest::newRow("dates") << R"(
var d: TDateTime;
begin
  d := EncodeDate(2024, 2, 29);
  print(FormatDateTime('dd.mm.yyyy', d)); print(DateToStr(d + 1));
  print(FormatDateTime('yyyy', Now) = FormatDateTime('yyyy', Date));
end.)"
                         << "29.02.2024|01.03.2024|True";
}

// A ScriptError becomes a test failure carrying its text, so the failing line and message show in
// the output.
void TestScriptLanguage::printsExpectedOutput() {
  QFETCH(QString, source);
  QFETCH(QString, expected);
  try {
    QCOMPARE(runPrinting(source), expected);
  } catch (const ScriptError &e) {
    QFAIL(qPrintable(e.text()));
  }
}

// s := s + ... grows the variable's own text in place; whatever else holds
// that text keeps its value, and the sum means what "+" means.
void TestScriptLanguage::appendingLeavesOtherHoldersAlone_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("expected");
  QTest::newRow("copy, then append to either") << R"(
var s, t: string; i: Integer;
begin
  s := 'ab'; t := s;
  for i := 1 to 3 do s := s + IntToStr(i);
  print(s); print(t);
  t := t + 'x' + 'y'; print(s); print(t);
end.)"
                                               << "ab123|ab|ab123|abxy";
  QTest::newRow("array element's text") << R"(
var a: array[0..1] of string; s: string;
begin
  a[0] := 'row'; s := a[0];
  s := s + '-1'; s := s + IntToStr(2) + '-' + a[0];
  print(a[0]); print(s);
  a[1] := a[0]; a[1] := a[1] + '!'; print(a[0] + ' ' + a[1]);
end.)"
                                        << "row|row-12-row|row row!";
  QTest::newRow("value parameter, var parameter") << R"(
var s: string;
function Grown(p: string): string;
begin
  p := p + '+' + p; p := p + UpperCase('x');
  Result := p;
end;
procedure Grow(var p: string);
begin
  p := p + IntToStr(Length(p));
end;
begin
  s := 'ab';
  print(Grown(s)); print(s);
  Grow(s); Grow(s); print(s);
end.)"
                                                  << "ab+abX|ab|ab23";
  QTest::newRow("the text added to itself") << R"(
var s, t: string;
begin
  s := 'ab'; t := s;
  s := s + s; print(s);
  s := s + s + s; print(s); print(t);
end.)"
                                            << "abab|abababababab|ab";
  QTest::newRow("a piece's routine reads and assigns the variable")
      << R"(
var s, seen: string;
function Peek: string;
begin
  seen := s; Result := '.';
end;
function Reset: string;
begin
  s := 'new'; Result := '!';
end;
begin
  s := 'old';
  s := s + Peek; print(s + ' ' + seen);
  s := s + Reset; print(s);
  s := s + Peek + Reset + Peek; print(s + ' ' + seen);
end.)"
      << "old. old|old.!|old.!.!. new";
  QTest::newRow("numbers and texts mix as + does, left to right") << R"(
var s, n; i: Integer;
function Loud: string;
begin
  print('ran'); Result := 'z';
end;
begin
  s := '5'; s := s + 1 + '2'; print(s);
  n := 2; n := n + 3 + '4'; print(n);
  i := 10; i := i + i mod 4 + 1; print(i);
  s := 'abc';
  try
    s := s + 1 + Loud;
  except
    print('not a number: ' + s);
  end;
end.)"
                                                                  << "8|9|13|not a number: abc";
}

// The same check as printsExpectedOutput, over its own table.
void TestScriptLanguage::appendingLeavesOtherHoldersAlone() { printsExpectedOutput(); }

// Each call runs inside procedure Q, and the script prints the caught exception's class and
// message. A precision of 30 digits is reported as the qint64 maximum, so an overflowing number is
// clamped before the length check. In bounds, '%5.2f' right-aligns to " 1,50" and '%-3d'
// left-aligns to "7  ".
void TestScriptLanguage::sizesAreBounded_data() {
  QTest::addColumn<QString>("call");
  QTest::addColumn<QString>("expected");
  const QString tooLong = QStringLiteral("ERangeError: Invalid length (%1)");
  QTest::newRow("IntToHex digits") << "IntToHex(-1, 1000000000)" << tooLong.arg(1000000000);
  QTest::newRow("IntToHex in bounds") << "IntToHex(255, 4)"
                                      << "00FF";
  QTest::newRow("Format precision") << "Format('%.1000000000d', [1])" << tooLong.arg(1000000000);
  QTest::newRow("Format width") << "Format('%20000000s', ['a'])" << tooLong.arg(20000000);
  QTest::newRow("Format width from the arguments")
      << "Format('%*d', [1000000000, 1])" << tooLong.arg(1000000000);
  QTest::newRow("Format precision of 30 digits")
      << "Format('%.999999999999999999999999999999f', [1.5])"
      << tooLong.arg(std::numeric_limits<qint64>::max());
  QTest::newRow("Format in bounds") << "Format('%5.2f|%-3d|', [1.5, 7])"
                                    << " 1,50|7  |";
  QTest::newRow("StringOfChar") << "StringOfChar('x', 20000000)" << tooLong.arg(20000000);
  QTest::newRow("SetLength") << "SetLength(S, 20000000)" << tooLong.arg(20000000);
}

void TestScriptLanguage::sizesAreBounded() {
  QFETCH(QString, call);
  QFETCH(QString, expected);
  // SetLength is a statement and is used as it stands; every other call is wrapped in print.
  const QString source =
      QStringLiteral(
          "var S: string;\n"
          "procedure Q; begin %1; end;\n"
          "begin\n"
          "  try Q; except on E: Exception do print(E.ClassName + ': ' + E.Message); end;\n"
          "end.")
          .arg(call.startsWith(QLatin1String("SetLength")) ? call
                                                           : QStringLiteral("print(%1)").arg(call));
  try {
    QCOMPARE(runPrinting(source), expected);
  } catch (const ScriptError &e) {
    QFAIL(qPrintable(e.text()));
  }
}

// Operators of one level in a row are counted up to 4096 (the tree's
// depth); each level has its own count, so a long sum of products compiles.
void TestScriptLanguage::operatorRunsAreBounded_data() {
  QTest::addColumn<QString>("expression");
  QTest::addColumn<bool>("refused");
  // Builds "1" followed by n copies of " op 1", so the expression holds exactly n operators.
  const auto run = [](const char *op, int n) {
    return QStringLiteral("1") + QStringLiteral(" %1 1").arg(QLatin1String(op)).repeated(n);
  };
  QTest::newRow("4096 adds") << run("+", 4096) << false;
  QTest::newRow("4097 adds") << run("+", 4097) << true;
  QTest::newRow("4097 products") << run("*", 4097) << true;
  QTest::newRow("4097 comparisons") << run("=", 4097) << true;
  // 4096 products followed by 4096 adds compile, because each level has its own count.
  QTest::newRow("4096 products, then 4096 adds")
      << run("*", 4096) + QStringLiteral(" + 1").repeated(4096) << false;
  // Every product run has a single '*', and the sum has 2999 '+', so no run reaches the bound.
  QTest::newRow("3000 products in a sum")
      << QStringList(3000, QStringLiteral("1 * 1")).join(QLatin1String(" + ")) << false;
}

void TestScriptLanguage::operatorRunsAreBounded() {
  QFETCH(QString, expression);
  QFETCH(bool, refused);
  const QString line = QStringLiteral("  X := %1;").arg(expression);
  ScriptEngine engine;
  engine.setSource(QStringLiteral("var X: Variant;\nbegin\n%1\nend.").arg(line));
  try {
    engine.compile();
    QVERIFY(!refused);
  } catch (const ScriptError &e) {
    QVERIFY2(refused, qPrintable(e.text()));
    QCOMPARE(e.message(), QStringLiteral("Expression too complex"));
    QCOMPARE(e.line(), 3);
    QCOMPARE(e.column(), line.size()); // at the ";" after the last operand
  }
}

QTEST_MAIN(TestScriptLanguage)
#include "tst_language.moc"
