// The template language, the detail band, its totals and the group breaks,
// one row per case: template lines, datasets over the test table, settings,
// scripted answers and the exact lines the run hands to the viewer.
#include "reportfixture.h"

#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <QtTest>

using testsupport::ReportDb;

namespace {

// Pads with n spaces, so expected lines spell out the exact width each placeholder fills.
QString S(int n) { return QString(n, QLatin1Char(' ')); }
// Repeats one character, used for the "=" rule under the grand total, the "_" rule under a group
// and the "." lines under group headings.
QString R(int n, char c) { return QString(n, QLatin1Char(c)); }

const QString kAll = QStringLiteral("SELECT * FROM T ORDER BY ID");
// A header dataset holding only record 1, so every placeholder outside the band reads that
// record's values.
const QString kFirst = QStringLiteral("SELECT * FROM T WHERE ID=1");

} // namespace

class TestTextReport : public QObject {
  Q_OBJECT
private slots:
  void engine_data();
  void engine();
  // One row per database engine, from the shared support helper, under an int column named
  // "engine".
  void equalTotalsOnBothEngines_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void equalTotalsOnBothEngines();
  // The record number check runs over the same engine rows.
  void recordNumberIsText_data() { equalTotalsOnBothEngines_data(); }
  void recordNumberIsText();
};

// Each row is one template run: the template lines, which datasets feed the header and the band,
// flags and settings applied first, the prompts the run must show with their answers, and either
// the exact viewer lines or a fragment of the expected exception text.
void TestTextReport::engine_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("header");   // SQL, "" none, "same:N" the band dataset at record N
  QTest::addColumn<QString>("band");     // SQL, "" none
  QTest::addColumn<QString>("currency"); // a field given the currency flag in both datasets
  QTest::addColumn<QStringList>("settings");
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QString>("error");

  const QStringList none;
  // Trailing defaults give no currency field, no settings, no prompts, the template name T.TXT and
  // no error; a row that sets the error must also pass the name, because it comes after it.
  auto row = [&](const char *tag, const QStringList &lines, const QString &header,
                 const QString &band, const QStringList &expected, const QString &currency = {},
                 const QStringList &settings = {}, const QStringList &answers = {},
                 const QString &name = QStringLiteral("T.TXT"), const QString &error = {}) {
    // Values are streamed in addColumn order, so name goes first even though the lambda takes it
    // near the end.
    QTest::newRow(tag) << name << lines << header << band << currency << settings << answers
                       << expected << error;
  };

  // ---- lines outside the band ----
  row("dollar widened to 11", {"[$TUTAR   ]"}, kFirst, {}, {"   1.234,50"});
  // A placeholder fills as many characters as its bracketed text: "[$TUTAR   ]" is 11 long and
  // gives "   1.234,50"; ">" right-aligns and, without the currency flag, rounds 12,60 to 13.
  row("right mark, no decimals", {"[>ORAN]"}, kFirst, {}, {"     13"});
  // With the currency flag the same right-aligned field keeps two decimals.
  row("right mark, currency flag", {"[>ORAN]"}, kFirst, {}, {"  12,60"}, "ORAN");
  // "~3" asks for three decimals and "~ " for two; "~ORAN" with no digit or space is read as an
  // unknown name and prints UNDEFINED cut to 7.
  row("tilde decimals", {"[~3ORAN] [~ ORAN] [~ORAN]"}, kFirst, {}, {"  12,600    12,60 UNDEFIN"});
  row("marks per placeholder", {"[$TUTAR] [ORAN] [TUTAR*M        ] [TUTAR  ]"}, kFirst, {},
      {"1.234,50 13     1.234.500.000     1.235    "});
  // ":" centres: 12 characters minus ALI leaves 9, split as 5 before and 4 after.
  row("centred", {"[:ADI      ]"}, kFirst, {}, {S(5) + "ALI" + S(4)});
  // ":N" formats a number and ":D" a date cut to the width; a space after the colon makes the
  // whole text an unknown name.
  row("type marks", {"[TUTAR:N] [TARIH:D] [TUTAR: N]"}, kFirst, {},
      {"1.235     15.12.202 UNDEFINED "});
  // ".N" takes the Nth field of the header dataset, counting from 0: field 0 is the ID 1, field 1
  // is ALI.
  row("field by position", {"[.0] [.1  ]"}, kFirst, {}, {"1    ALI   "});
  // BUGUN+1 is one day after BUGUN; lowercase bugun is not a keyword and gives UNDEFINED; unvan1
  // and PYETKILI print fixture values.
  row("keywords", {"[BUGUN+1  ] [bugun] [unvan1      ] [PYETKILI] [BUGUN   ]"}, kFirst, {},
      {"16.12.2026  UNDEFIN KORVANE OTEL   S          15.12.2026"});
  row("brackets in a value", {"[ADI  ]"}, "SELECT * FROM T WHERE ID=2", {}, {"V E LI "});
  // "<027015>" becomes the bytes 27 and 15, shown escaped by the fixture, and its eight characters
  // turn into eight spaces so the text after it keeps its column.
  row("printer codes", {"ABC<027015>DEF"}, kFirst, {}, {"ABC\\x1B\\x0F" + S(8) + "DEF"});
  // A lone "<", ">" or "]" is not a mark and stays in the line unchanged.
  row("unpaired marks keep their text", {"A<B", "A>B", "A>B<C", "]X[ADI  ]"}, kFirst, {},
      {"A<B", "A>B", "A>B<C", "]XALI    "});
  // FILITRE prints blanks across its width.
  row("filter keyword", {"[FILITRE]"}, kFirst, {}, {S(9)});
  // With no header dataset, named and positional fields alike print UNDEFINED cut to their width.
  row("no header dataset", {"[ADI  ] [.0  ]"}, {}, {}, {"UNDEFIN UNDEFI"});
  // A non-digit in a code shows an info prompt, which the script answers OK, and the code still
  // gives way to eight spaces.
  row("bad printer code", {"<02A015>X"}, kFirst, {}, {S(8) + "X"}, {}, {},
      {"info:Yazıcı Komutları Hatalı"});
  // Code values are bytes in Windows-1254, so 128 prints the euro sign and 233 prints é.
  row("printer code is a Windows-1254 byte", {"<128233>X"}, kFirst, {}, {"€é" + S(8) + "X"});
  // The "<" and ">" produced by 060 and 062 are not read again as a new code.
  row("inserted codes are not read again", {"<060062>X[ADI]"}, kFirst, {},
      {"<>" + S(8) + "XALI  "});
  // SAAT prints the time part of a date-time field as hours and minutes.
  row("time of a date-time field", {"[SAAT ]"}, kFirst, {}, {"10:04  "});
  // "%" writes the amount in words, left-aligned in the placeholder width.
  row("amount in words", {"[%TUTAR" + S(20) + "]"}, kFirst, {}, {"BinİkiYüzOtuzDörtTL-ElliKR  "});
  // "$" with "*M" keeps two decimals after scaling, and "/M" divides by a million, so "~4" shows
  // 0,0012.
  row("scaling", {"[$TUTAR*M        ] [~4TUTAR/M]"}, kFirst, {},
      {"  1.234.500.000,00      0,0012"});
  // A day offset that is no integer throws; the test only checks that the message contains this
  // text.
  row("bad day count stops the run", {"[BUGUN+X ]"}, kFirst, {}, {}, {}, {}, {}, "T.TXT",
      "not a valid integer");
  // A field position past the last field throws an index error that names the position.
  row("field position past the fields stops the run", {"[.99 ]"}, kFirst, {}, {}, {}, {}, {},
      "T.TXT", "List index out of bounds (99)");
  // Outside the band the currency flag changes neither "~ " (two decimals) nor "~3" (three).
  row("tilde and currency outside the band", {"[~ ORAN] [~3ORAN]"}, kFirst, {},
      {"   12,60   12,600"}, "ORAN");

  // ---- the detail band ----
  const QString adiTutar = "SELECT ADI, TUTAR FROM T ORDER BY ID";
  // Lines before the braces print once; each record prints the band between a leading and a
  // trailing space (ALI + 8 spaces, one separator, then 1.234,50 right-aligned in 11); then the
  // "=" rule, the total line and, with this setting, the listed count.
  row("band with totals and listed count", {"H1", "H2", "{[ADI      ] [$TUTAR   ]}"}, {}, adiTutar,
      {"H1", "H2", " ALI" + S(12) + "1.234,50 ", " V E LI" + S(12) + "10,00 ",
       " AYSE" + S(14) + "-5,25 ", " " + R(24, '='), S(16) + "1.239,25 ", " ", " _______________",
       " Listelenen    3", " "},
      {}, {"pc:Rapor Ciktisi|Listelenen Kismi Yazsin|1"});
  // Rows for the 10-wide "[$TUTAR  ]" column, reused by the line count rows.
  const QStringList tutarRows = {" " + S(2) + "1.234,50 ", " " + S(5) + "10,00 ",
                                 " " + S(5) + "-5,25 "};
  // With "}25" and three records, the expected output puts 22 empty lines after the total and
  // before the final space line.
  QStringList min25 =
      QStringList{"H1", "H2"} + tutarRows + QStringList{" " + R(11, '='), " " + S(2) + "1.239,25 "};
  for (int i = 0; i < 22; ++i)
    min25 << QString();
  min25 << " ";
  row("minimum line count", {"H1", "H2", "{[$TUTAR  ]}25"}, {}, adiTutar, min25);
  // A count after the brace that is not a number adds no padding lines.
  row("count that is no number", {"H1", "H2", "{[$TUTAR  ]}2X"}, {}, adiTutar,
      QStringList{"H1", "H2"} + tutarRows +
          QStringList{" " + R(11, '='), " " + S(2) + "1.239,25 ", " "});
  // An empty band dataset still prints the rule, a 0,00 total and a listed count of 0.
  row("empty band dataset", {"H1", "H2", "{[ADI  ] [$TUTAR  ]}"}, {},
      "SELECT ADI, TUTAR FROM T WHERE ID=0",
      {"H1", "H2", " " + R(19, '='), " " + S(14) + "0,00 ", " ", " _______________",
       " Listelenen    0", " "},
      {}, {"pc:Rapor Ciktisi|Listelenen Kismi Yazsin|1"});
  // With no band dataset, the band line prints as a single space and nothing else.
  row("no band dataset", {"H1", "H2", "{[ADI]}"}, {}, {}, {"H1", "H2", " "});
  // "&01*02" multiplies the first and second columns of the row (12 × 1.234,50 = 14.814,00);
  // calculated and ">" columns leave their total blank.
  row("calculated product", {"H1", "H2", "{[>ADET] [$TUTAR   ] [ &01*02    ]}"}, {},
      "SELECT ADET, TUTAR FROM T ORDER BY ID",
      {"H1", "H2", " " + S(5) + "12 " + S(3) + "1.234,50 14.814,00" + S(5),
       " " + S(6) + "3 " + S(6) + "10,00 30,00" + S(9),
       " " + S(6) + "1 " + S(6) + "-5,25 -5,25" + S(9), " " + R(34, '='),
       " " + S(8) + S(3) + "1.239,25" + S(15), " "});
  // Column 4 is still empty when column 3 is computed, so "&04+01" gives 0+12 = 12,00, and 12/0
  // gives 0,00; with no "+" column the total line is all blanks.
  row("division by zero and a column to the right",
      {"H1", "H2", "{[>ADET] [>SIFIR] [ &04+01 ] [>ADET] [ &01/02 ]}"}, {},
      "SELECT ADET, 0 AS SIFIR FROM T WHERE ID=1",
      {"H1", "H2",
       " " + S(5) + "12 " + S(7) + "0 12,00" + S(5) + " " + S(5) + "12 0,00" + S(6) + " ",
       " " + R(47, '='), S(48), " "});
  // "&&" carries the result forward: 12−1 = 11, then 11 + (3−2) = 12, then 12 + (1−3) = 10; only
  // the "+" columns are totalled (16 and 6).
  row("running total difference", {"H1", "H2", "{[+ADET] [+ID] [ &&01-02]}"}, {},
      "SELECT ADET, ID FROM T ORDER BY ID",
      {"H1", "H2", " " + S(5) + "12 " + S(4) + "1 11,00" + S(5) + " ",
       " " + S(6) + "3 " + S(4) + "2 12,00" + S(5) + " ",
       " " + S(6) + "1 " + S(4) + "3 10,00" + S(5) + " ", " " + R(25, '='),
       " " + S(5) + "16 " + S(4) + "6 " + S(10) + " ", " "});
  // "BA" marks positive results (B), zero (-) and negative (A): rows 9, 0 and −2, total 7,00 (B).
  row("balance mark on rows and total", {"H1", "H2", "{[+ADET] [+UC] [+&01-02BA   ]}"}, {},
      "SELECT ADET, 3 AS UC FROM T ORDER BY ID",
      {"H1", "H2", " " + S(5) + "12 " + S(4) + "3 " + S(6) + "9,00 (B) ",
       " " + S(6) + "3 " + S(4) + "3 " + S(6) + "0,00 (-) ",
       " " + S(6) + "1 " + S(4) + "3 " + S(5) + "-2,00 (A) ", " " + R(29, '='),
       " " + S(5) + "16 " + S(4) + "9 " + S(6) + "7,00 (B) ", " "});
  // "#" numbers the printed rows from 1 and gets no total.
  row("row numbers", {"H1", "H2", "{[ #  ] [ADI  ]}"}, {}, adiTutar,
      {"H1", "H2", " 1" + S(5) + " ALI" + S(4) + " ", " 2" + S(5) + " V E LI  ",
       " 3" + S(5) + " AYSE" + S(3) + " ", " " + R(15, '='), S(16), " "});
  // The rows follow each placeholder's decimals (12,60 versus 13), but both totals print 15,10.
  row("tilde decimals in rows and total", {"H1", "H2", "{[~2ORAN ] [~ORAN  ]}"}, {},
      "SELECT ORAN FROM T ORDER BY ID",
      {"H1", "H2", " " + S(4) + "12,60 " + S(7) + "13 ", " " + S(5) + "0,50 " + S(8) + "1 ",
       " " + S(5) + "2,00 " + S(8) + "2 ", " " + R(20, '='),
       " " + S(4) + "15,10 " + S(4) + "15,10 ", " "});
  // The euro and ">" columns leave the total line blank, while the "+" column still totals 16.
  row("euro and right columns have no grand total", {"H1", "H2", "{[€TUTAR   ] [>ADET] [+ADET]}"},
      {}, "SELECT TUTAR, ADET FROM T ORDER BY ID",
      {"H1", "H2", " " + S(3) + "1.234,50 " + S(5) + "12 " + S(5) + "12 ",
       " " + S(6) + "10,00 " + S(6) + "3 " + S(6) + "3 ",
       " " + S(6) + "-5,25 " + S(6) + "1 " + S(6) + "1 ", " " + R(28, '='),
       " " + S(11) + " " + S(7) + " " + S(5) + "16 ", " "});
  // "*M" scales each row, but the total is the unscaled sum 1.239,25.
  row("scaled rows, unscaled total", {"H1", "H2", "{[$TUTAR*M        ]}"}, {}, adiTutar,
      {"H1", "H2", " " + S(2) + "1.234.500.000,00 ", " " + S(5) + "10.000.000,00 ",
       " " + S(5) + "-5.250.000,00 ", " " + R(19, '='), " " + S(10) + "1.239,25 ", " "});
  // "é" splits each band row into two printed lines, and the total line splits the same way.
  row("split rows", {"H1", "H2", "{[ADI  ]é[$TUTAR  ]}"}, {}, adiTutar,
      {"H1", "H2", " ALI    ", "  1.234,50 ", " V E LI ", "     10,00 ", " AYSE   ", "     -5,25 ",
       " " + R(7, '='), " " + S(7), "  1.239,25 ", " "});
  // An unknown field asks whether to go on; "yes" blanks that column for every row.
  row("missing field answered yes", {"H1", "H2", "{[ADI  ] [YOK  ]}"}, {}, adiTutar,
      {"H1", "H2", " ALI" + S(13), " V E LI" + S(10), " AYSE" + S(12), " " + R(16, '='), S(17),
       " "},
      {}, {}, {"yes:YOK isimli alan hatali ; Devam Edilsin mi ?"});
  // Answering "no" stops the run with an exception whose text contains the field name.
  row("missing field answered no", {"H1", "H2", "{[ADI  ] [YOK  ]}"}, {}, adiTutar, {}, {}, {},
      {"no:YOK isimli alan hatali"}, "T.TXT", "YOK");
  // A name starting with "3" prints blanks and raises no prompt.
  row("names beginning with 3 are skipped", {"H1", "H2", "{[3YOK ]}"}, {}, adiTutar,
      {"H1", "H2", S(9), S(9), S(9), " " + R(8, '='), S(9), " "});
  // "+" over a currency field totals with two decimals and over an integer field without any.
  row("plus over currency and integer", {"H1", "H2", "{[+PARA  ] [+ADET ]}"}, {},
      "SELECT PARA, ADET FROM T ORDER BY ID",
      {"H1", "H2", " " + S(4) + "10,00 " + S(6) + "12 ", " " + S(4) + "20,00 " + S(7) + "3 ",
       " " + S(4) + "30,50 " + S(7) + "1 ", " " + R(19, '='), " " + S(4) + "60,50 " + S(6) + "16 ",
       " "});
  // "same:2" points the header at the band dataset on record 2; after the band, the last header
  // line reads record 1 again.
  row("header dataset is the band dataset", {"[ADI   ]", "H2", "{[ADI  ]}", "[ADI   ]"}, "same:2",
      adiTutar,
      {"V E LI  ", "H2", " ALI" + S(5), " V E LI" + S(2), " AYSE" + S(4), " " + R(8, '='), S(9),
       " ", "ALI     "});
  // With this setting, record 2, whose FONT field is set, is wrapped in the escaped ESC G and ESC
  // H bold codes.
  row("bold rows by the Font field", {"H1", "H2", "{[ADI  ]}"}, {},
      "SELECT ADI, FONT FROM T ORDER BY ID",
      {"H1", "H2", " ALI" + S(5), "\\x1BG V E LI  \\x1BH", " AYSE" + S(4), " " + R(8, '='), S(9),
       " "},
      {}, {"pc:Printer|FONT Alanina Göre Koyu Yaz|1"});
  // For FMIZAN.LST with BalanceByDifference, the expected total adds only codes 100 and 101 (ID
  // 1+3 = 4, ADET 12+1 = 13) and the fifth column shows 13−4 = 9.
  row("ledger totals and balances by difference",
      {"H1", "H2", "{[KODU  ] [+ID] [+ADET] [+ID ] [+A5 ] [+B6 ]}"}, {},
      "SELECT KODU, ID, ADET, ID AS ID2, 0 AS A5, 0 AS B6 FROM T ORDER BY ID",
      {"H1", "H2",
       " 100" + S(6) + S(4) + "1 " + S(5) + "12 " + S(5) + "1 " + S(5) + "0 " + S(5) + "0 ",
       " 10001" + S(4) + S(4) + "2 " + S(6) + "3 " + S(5) + "2 " + S(5) + "0 " + S(5) + "0 ",
       " 101" + S(6) + S(4) + "3 " + S(6) + "1 " + S(5) + "3 " + S(5) + "0 " + S(5) + "0 ",
       " " + R(44, '='),
       " " + S(8) + " " + S(4) + "4 " + S(5) + "13 " + S(5) + "4 " + S(5) + "9 " + S(5) + "0 ",
       " "},
      {}, {"global:BalanceByDifference|1"}, {}, "FMIZAN.LST");
  // For R.RPR, a leading part of the report conditions and an empty line print above the header
  // lines.
  row("report conditions above the header lines", {"H1", "H2", "{[ADI  ]}"}, {},
      "SELECT ADI FROM T WHERE ID=1",
      {" ICHAT =", "", "H1", "H2", " ALI" + S(5), " " + R(8, '='), S(9), " "}, {},
      {"global:ReportConditions|  ICHAT = 100 VE TARIH"}, {}, "R.RPR");
  row("64-bit integers are numbers", {"H1", "H2", "{[+BUYUK        ]}"}, {},
      "SELECT BUYUK FROM T ORDER BY ID",
      {"H1", "H2", " " + S(3) + "5.000.000.000 ", " " + S(15) + "1 ", " " + S(15) + "2 ",
       " " + R(17, '='), " " + S(3) + "5.000.000.003 ", " "});
  // Inside the band "~ " rounds to 13, while the total and the line outside the band show 12,60.
  row("tilde without digit in the band", {"[~ ORAN]", "H2", "{[~ ORAN]}"}, kFirst,
      "SELECT ORAN FROM T WHERE ID=1",
      {"   12,60", "H2", " " + S(6) + "13 ", " " + R(9, '='), " " + S(3) + "12,60 ", " "});
  // With the currency flag, the band row shows two decimals, but the total and the outside line
  // keep "~3".
  row("currency in the band and outside", {"[~3ORAN]", "H2", "{[~3ORAN]}"}, kFirst,
      "SELECT ORAN FROM T WHERE ID=1",
      {"  12,600", "H2", " " + S(3) + "12,60 ", " " + R(9, '='), " " + S(2) + "12,600 ", " "},
      "ORAN");
  // Braces that a printer code inserts do not start a band, so the band dataset goes unused.
  row("a value holding braces is no band", {"H1", "<123125>[ADI]"}, kFirst, adiTutar,
      {"H1", "{}" + S(8) + "ALI  "});

  // ---- groups and sub-groups ----
  const QString gBand = "{[ADI      ] [$TUTAR   ] [^GRUP ]}";
  const QString g = "SELECT ADI, TUTAR, GRUP, ALT FROM T ORDER BY ID";
  // 32 underscores match the band's width; the "=" rule under the grand total is always one
  // longer.
  const QString under34 = " " + R(32, '_');
  // Each new "^GRUP" value opens a heading and a dot line; the group closes with the underscore
  // rule, a count line carrying the subtotal, and an empty line.
  row("group breaks and subtotals", {"H1", "H2", gBand}, {}, g,
      {"H1", "H2", " Grup : A", " ........", " ALI" + S(8) + " " + S(3) + "1.234,50 A" + S(7) + " ",
       " V E LI" + S(5) + " " + S(6) + "10,00 A" + S(7) + " ", under34,
       " Adet :    2" + S(4) + "1.244,50" + S(10), "", " Grup : B", " ........",
       " AYSE" + S(7) + " " + S(6) + "-5,25 B" + S(7) + " ", under34,
       " Adet :    1" + S(7) + "-5,25" + S(10), "", " " + R(33, '='),
       " " + S(11) + " " + S(3) + "1.239,25" + S(10), " "});
  // The count text takes the first 12 columns of the subtotal line, so a total that falls inside
  // them is not shown.
  row("count takes the first 12 columns", {"H1", "H2", "{[$TUTAR   ] [^GRUP ]}"}, {}, g,
      {"H1", "H2", " Grup : A", " ........", " " + S(3) + "1.234,50 A" + S(7) + " ",
       " " + S(6) + "10,00 A" + S(7) + " ", " " + R(20, '_'), " Adet :    2" + S(10), "",
       " Grup : B", " ........", " " + S(6) + "-5,25 B" + S(7) + " ", " " + R(20, '_'),
       " Adet :    1" + S(10), "", " " + R(21, '='), " " + S(3) + "1.239,25" + S(10), " "});
  // An empty group value prints a bare heading, and that last group gets no rule or subtotal
  // before the grand total.
  row("empty group value", {"H1", "H2", gBand}, {},
      "SELECT ADI, TUTAR, CASE WHEN ID=3 THEN '' ELSE GRUP END AS GRUP FROM T ORDER BY ID",
      {"H1", "H2", " Grup : A", " ........", " ALI" + S(8) + " " + S(3) + "1.234,50 A" + S(7) + " ",
       " V E LI" + S(5) + " " + S(6) + "10,00 A" + S(7) + " ", under34,
       " Adet :    2" + S(4) + "1.244,50" + S(10), "", " Grup : ", " .......",
       " AYSE" + S(7) + " " + S(6) + "-5,25 " + S(8) + " ", " " + R(33, '='),
       " " + S(11) + " " + S(3) + "1.239,25" + S(10), " "});
  const QString subHead = "   Alt Grup : ";
  // "_ALT" nests sub-groups inside each group, each with its own indented heading, dot rule and
  // "Adet:" subtotal.
  row("group and sub-group", {"H1", "H2", "{[ADI      ] [$TUTAR   ] [^GRUP ] [_ALT ]}"}, {}, g,
      {"H1",
       "H2",
       " Grup : A",
       " ........",
       subHead + "X" + R(26, '.'),
       " ALI" + S(8) + " " + S(3) + "1.234,50 A" + S(7) + " X" + S(6) + " ",
       "   " + R(38, '.'),
       "   Adet:   1" + S(4) + "1.234,50" + S(18),
       "",
       subHead + "Y" + R(26, '.'),
       " V E LI" + S(5) + " " + S(6) + "10,00 A" + S(7) + " Y" + S(6) + " ",
       "   " + R(38, '.'),
       "   Adet:   1" + S(7) + "10,00" + S(18),
       "",
       " " + R(40, '_'),
       " Adet :    2" + S(4) + "1.244,50" + S(18),
       "",
       " Grup : B",
       " ........",
       subHead + "Y" + R(26, '.'),
       " AYSE" + S(7) + " " + S(6) + "-5,25 B" + S(7) + " Y" + S(6) + " ",
       "   " + R(38, '.'),
       "   Adet:   1" + S(7) + "-5,25" + S(18),
       "",
       " " + R(40, '_'),
       " Adet :    1" + S(7) + "-5,25" + S(18),
       "",
       " " + R(41, '='),
       " " + S(11) + " " + S(3) + "1.239,25" + S(18),
       " "});
  // A sub-group without a group still closes with its own subtotal: 10,00 − 5,25 = 4,75 for Y.
  row("sub-group alone", {"H1", "H2", "{[ADI      ] [$TUTAR   ] [_ALT ]}"}, {}, g,
      {"H1", "H2", subHead + "X" + R(17, '.'),
       " ALI" + S(8) + " " + S(3) + "1.234,50 X" + S(6) + " ", "   " + R(29, '.'),
       "   Adet:   1" + S(4) + "1.234,50" + S(9), "", subHead + "Y" + R(17, '.'),
       " V E LI" + S(5) + " " + S(6) + "10,00 Y" + S(6) + " ",
       " AYSE" + S(7) + " " + S(6) + "-5,25 Y" + S(6) + " ", "   " + R(29, '.'),
       "   Adet:   2" + S(8) + "4,75" + S(9), "", " " + R(32, '='),
       " " + S(11) + " " + S(3) + "1.239,25" + S(9), " "});
  // The euro column is summed in the subtotals but left blank in the grand total.
  row("euro column in subtotals only", {"H1", "H2", "{[ADI      ] [€TUTAR   ] [^GRUP ]}"}, {}, g,
      {"H1", "H2", " Grup : A", " ........", " ALI" + S(8) + " " + S(3) + "1.234,50 A" + S(7) + " ",
       " V E LI" + S(5) + " " + S(6) + "10,00 A" + S(7) + " ", under34,
       " Adet :    2" + S(4) + "1.244,50" + S(10), "", " Grup : B", " ........",
       " AYSE" + S(7) + " " + S(6) + "-5,25 B" + S(7) + " ", under34,
       " Adet :    1" + S(7) + "-5,25" + S(10), "", " " + R(33, '='), S(34), " "});
  const QString under45 = " " + R(43, '_');
  // Zero rows carry (-) and zero subtotals carry (B), while the zero grand total carries (-).
  row("balance mark: zero row, zero subtotal, zero total",
      {"H1", "H2", "{[ADI      ] [+ADET] [+&02-02BA   ] [^GRUP ]}"}, {},
      "SELECT ADI, ADET, GRUP FROM T ORDER BY ID",
      {"H1", "H2", " Grup : A", " ........",
       " ALI" + S(8) + " " + S(5) + "12 " + S(6) + "0,00 (-) A" + S(7) + " ",
       " V E LI" + S(5) + " " + S(6) + "3 " + S(6) + "0,00 (-) A" + S(7) + " ", under45,
       " Adet :    2" + S(6) + "15" + S(7) + "0,00 (B)" + S(10), "", " Grup : B", " ........",
       " AYSE" + S(7) + " " + S(6) + "1 " + S(6) + "0,00 (-) B" + S(7) + " ", under45,
       " Adet :    1" + S(7) + "1" + S(7) + "0,00 (B)" + S(10), "", " " + R(44, '='),
       " " + S(11) + " " + S(5) + "16 " + S(6) + "0,00 (-) " + S(8) + " ", " "});
  // The heading cuts the group value to 8 characters, the row cuts it to the placeholder's 6, and
  // the count overlaps the subtotal.
  row("long group value", {"H1", "H2", "{[^G  ] [$TUTAR   ]}"}, {},
      "SELECT 'GRUPLARIN EN UZUNU' AS G, TUTAR FROM T WHERE ID=1",
      {"H1", "H2", " Grup : GRUPLARI", " " + R(15, '.'), " GRUPLA " + S(3) + "1.234,50 ",
       " " + R(18, '_'), " Adet :    1.234,50 ", "", " " + R(19, '='),
       " " + S(6) + " " + S(3) + "1.234,50 ", " "});
  // For YEVDEF.RPR with the bold setting, the group heading itself is wrapped in the bold codes.
  row("journal heading", {"H1", "H2", "{[^GRUP ] [ADI  ]}"}, {},
      "SELECT GRUP, ADI FROM T WHERE ID<3 ORDER BY ID",
      {"H1", "H2", "\\x1BG  A\\x1BH", " " + R(6, '.'), " A" + S(8) + "ALI" + S(5),
       " A" + S(8) + "V E LI" + S(2), " " + R(16, '_'), " Adet :    2" + S(6), "", " " + R(17, '='),
       S(18), " "},
      {}, {"pc:Printer|FONT Alanina Göre Koyu Yaz|1"}, {}, "YEVDEF.RPR");
}

// Applies settings, writes the template and builds the datasets before the run, then checks
// prompts, the error or the single viewer call, and where the band dataset ends up.
void TestTextReport::engine() {
  QFETCH(QString, name);
  QFETCH(QStringList, lines);
  QFETCH(QString, header);
  QFETCH(QString, band);
  QFETCH(QString, currency);
  QFETCH(QStringList, settings);
  QFETCH(QStringList, answers);
  QFETCH(QStringList, expected);
  QFETCH(QString, error);

  // These rows run on SQLite only.
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  // "pc:a|b|c" writes a per-computer setting; any other kind sets a global named in its first
  // part.
  for (const QString &s : settings) {
    const QString kind = s.section(':', 0, 0);
    const QStringList p = s.section(':', 1).split('|');
    if (kind == "pc")
      data::WritePcConfig(p[0], p[1], p[2]);
    else if (p[0] == "BalanceByDifference")
      data::BalanceByDifference = p[1] == "1";
    else if (p[0] == "ReportConditions")
      data::ReportConditions = p[1];
  }
  db.writeTemplate(name, lines);

  // headerSet owns a separate header dataset only; with "same:" the header borrows the band's.
  std::unique_ptr<db::Dataset> bandSet, headerSet;
  if (!band.isEmpty())
    bandSet = db.query(band);
  db::Dataset *headerData = nullptr;
  if (header.startsWith("same:")) {
    headerData = bandSet.get();
    bandSet->setRecNo(header.mid(5).toInt());
  } else if (!header.isEmpty()) {
    headerSet = db.query(header);
    headerData = headerSet.get();
  }
  // The flag goes on every dataset that exists, so header and band lines format the field alike.
  for (db::Dataset *d : {bandSet.get(), headerSet.get()})
    if (d && !currency.isEmpty())
      d->fieldByName(currency)->setCurrency(true);

  // Each answer maps yes and no to their results and any other kind to OK, with the text the
  // prompt must show.
  vcl::ScriptedResponder prompts;
  for (const QString &a : answers) {
    const QString kind = a.section(':', 0, 0), text = a.section(':', 1);
    prompts.expectMessage(kind == "yes" ? vcl::mrYes : kind == "no" ? vcl::mrNo : vcl::mrOk, text);
  }
  try {
    reports::PrintTextReport(name, headerData, bandSet.get(), {});
    QVERIFY2(error.isEmpty(), "the run should have failed");
  } catch (const std::exception &e) {
    QVERIFY2(!error.isEmpty(), e.what());
    QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
    // A failed run must hand nothing to the viewer.
    QVERIFY(db.calls.isEmpty());
  }
  // Every scripted prompt must have been shown.
  QVERIFY(prompts.verifyDone());
  if (!error.isEmpty())
    return;
  QCOMPARE(db.calls.size(), 1);
  QCOMPARE(db.calls[0].output, QStringLiteral("viewer"));
  // Lines are compared in escaped form, with control bytes written as \x text.
  QCOMPARE(testsupport::escaped(db.calls[0].lines), expected);
  // After the run the band dataset stands on its first record, or on 0 when it is empty.
  if (bandSet)
    QCOMPARE(bandSet->recNo(), bandSet->isEmpty() ? 0 : 1);
}

// The same band over an aggregate query: PostgreSQL gives bigint, SQLite
// integer, and both give the same lines.
void TestTextReport::equalTotalsOnBothEngines() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ReportDb, db, engine);
  // Two calls for 100, one for 200 and a large KONTUR for 300, so the grouped query yields counts,
  // sums and a product that needs thousands grouping.
  const char *calls[][3] = {{"100", "5", "2026-12-15"},
                            {"100", "7", "2026-12-15"},
                            {"200", "1", "2026-12-15"},
                            {"300", "4000000", "2026-12-16"}};
  for (auto &c : calls)
    db.exec(QStringLiteral("INSERT INTO SANTRAL (ICHAT, KONTUR, TARIH) VALUES ('%1', %2, '%3')")
                .arg(c[0], c[1], c[2]));
  db.writeTemplate("K.RPR", {"H1", "H2", "{[ICHAT ] [+ADET ] [+KONTUR   ] [ &02*03      ]}"});
  auto band = db.query("SELECT ICHAT, COUNT(*) AS ADET, SUM(KONTUR) AS KONTUR FROM SANTRAL "
                       "GROUP BY ICHAT ORDER BY ICHAT");
  // The same dataset feeds both header and band.
  reports::PrintTextReport("K.RPR", band.get(), band.get(), {});
  QCOMPARE(db.calls.size(), 1);
  const auto l = [](const QString &v, int w) { return v.leftJustified(w); };
  const auto r = [](const QString &v, int w) { return v.rightJustified(w); };
  // Widths 8, 8, 12 and 15 equal the lengths of the four placeholders.
  const auto line = [&](const QString &a, const QString &b, const QString &c, const QString &d) {
    return " " + l(a, 8) + " " + r(b, 8) + " " + r(c, 12) + " " + l(d, 15) + " ";
  };
  // 100 gives 2 × 12 = 24,00; the total adds ADET to 4 and KONTUR to 4.000.013, and the product
  // column stays blank.
  QCOMPARE(db.calls[0].lines,
           QStringList({"H1", "H2", line("100", "2", "12", "24,00"), line("200", "1", "1", "1,00"),
                        line("300", "1", "4.000.000", "4.000.000,00"), " " + R(47, '='),
                        line("", "4", "4.000.013", ""), " "}));
}

// A record number (the auto-increment NO of SANTRAL) is a text cell: written
// as it is, without thousands grouping, and not added up, also in a "+"
// column; the number beside it is grouped and totalled.
void TestTextReport::recordNumberIsText() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ReportDb, db, engine);
  // NO is set explicitly, so both engines print the same record numbers.
  db.exec("INSERT INTO SANTRAL (NO, ICHAT, KONTUR, TARIH) VALUES (12345, '100', 5000, "
          "'2026-12-15')");
  db.exec("INSERT INTO SANTRAL (NO, ICHAT, KONTUR, TARIH) VALUES (12346, '200', 7, '2026-12-15')");
  db.writeTemplate("N.RPR", {"H1", "H2", "{[NO      ] [+NO     ] [+KONTUR  ]}"});
  auto band = db.query("SELECT NO, KONTUR FROM SANTRAL ORDER BY NO");
  // The check depends on NO being flagged as auto-increment.
  QVERIFY(band->fieldByName("NO")->isAutoIncrement());
  reports::PrintTextReport("N.RPR", band.get(), band.get(), {});
  QCOMPARE(db.calls.size(), 1);
  const QStringList lines = db.calls[0].lines;
  QVERIFY2(lines.size() >= 5, qPrintable(lines.join('|')));
  // NO prints without grouping in both columns, while KONTUR beside it prints as 5.000.
  QCOMPARE(lines[2], QStringLiteral(" 12345           12345       5.000 "));
  QCOMPARE(lines[3], QStringLiteral(" 12346           12346           7 "));
  // The "+" column of record numbers adds nothing up (its total stays 0).
  QCOMPARE(lines[5], QStringLiteral("                     0       5.007 "));
}

// Builds the test executable's main, which runs every slot of this class.
QTEST_MAIN(TestTextReport)
#include "tst_textreport.moc"
