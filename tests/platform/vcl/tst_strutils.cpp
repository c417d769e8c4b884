// Text helpers with Delphi's semantics.
#include "platform/vcl/strutils.h"
#include "tests/support/testsupport.h"

using namespace vcl;

class TestStrUtils : public QObject {
  Q_OBJECT
private slots:
  void copy_data() {
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // Copy counts from 1: index 2, count 3 of "Santral" gives "ant"; an index below 1 counts as 1,
    // a count past the end is clipped, and an index past the end or a negative count gives "".
    QTest::newRow("middle") << "Santral" << 2 << 3 << "ant";
    QTest::newRow("index 0 counts as 1") << "Santral" << 0 << 2 << "Sa";
    QTest::newRow("negative index") << "Santral" << -5 << 3 << "San";
    QTest::newRow("count past end") << "Santral" << 5 << 100 << "ral";
    QTest::newRow("index past end") << "Santral" << 8 << 1 << "";
    QTest::newRow("negative count") << "Santral" << 2 << -1 << "";
    QTest::newRow("empty") << "" << 1 << 1 << "";
  }
  void copy() {
    QFETCH(QString, s);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(Copy(s, index, count), expected);
  }

  void pos_data() {
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    // Pos returns a position from 1, or 0 when not found: "ra" starts at 5 in "Santral" (S1 a2 n3
    // t4 r5); from offset 3 the next 'a' is at 6; an empty needle or offset 0 gives 0.
    QTest::newRow("found") << "ra"
                           << "Santral" << 1 << 5;
    QTest::newRow("first char") << "S"
                                << "Santral" << 1 << 1;
    QTest::newRow("absent") << "x"
                            << "Santral" << 1 << 0;
    QTest::newRow("empty needle") << ""
                                  << "Santral" << 1 << 0;
    QTest::newRow("empty both") << ""
                                << "" << 1 << 0;
    QTest::newRow("case matters") << "s"
                                  << "Santral" << 1 << 0;
    QTest::newRow("from offset") << "a"
                                 << "Santral" << 3 << 6;
    QTest::newRow("offset past end") << "a"
                                     << "Santral" << 9 << 0;
    QTest::newRow("offset 0") << "a"
                              << "Santral" << 0 << 0;
  }
  void pos() {
    QFETCH(QString, sub);
    QFETCH(QString, s);
    QFETCH(int, offset);
    QFETCH(int, expected);
    QCOMPARE(Pos(sub, s, offset), expected);
  }

  void deleteInsert() {
    QString s = "Santral";
    // Removes "ant" from index 2, leaving "Sral"; a count past the end is clipped.
    Delete(s, 2, 3);
    QCOMPARE(s, QString("Sral"));
    Delete(s, 3, 100);
    QCOMPARE(s, QString("Sr"));
    Delete(s, 0, 1); // index below 1: nothing
    QCOMPARE(s, QString("Sr"));
    // The text goes in before the character at the given index; an index past the end appends.
    Insert("a", s, 2);
    QCOMPARE(s, QString("Sar"));
    Insert("!", s, 99);
    QCOMPARE(s, QString("Sar!"));
  }

  void stringReplace_data() {
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("expected");
    // Without rfReplaceAll only the first match is replaced; an empty pattern changes nothing; "no
    // rescan" shows the replacement text is not searched again ("aaa" becomes "aaaaaa").
    QTest::newRow("first only") << "a-b-c"
                                << "-"
                                << "+" << 0u << "a+b-c";
    QTest::newRow("all") << "a-b-c"
                         << "-"
                         << "+" << uint(rfReplaceAll) << "a+b+c";
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x" << uint(rfReplaceAll) << "abc";
    QTest::newRow("case differs") << "Oda ODA oda"
                                  << "oda"
                                  << "X" << uint(rfReplaceAll) << "Oda ODA X";
    QTest::newRow("ignore case") << "Oda ODA oda"
                                 << "oda"
                                 << "X" << uint(rfReplaceAll | rfIgnoreCase) << "X X X";
    // rfIgnoreCase folds Turkish letters as well.
    QTest::newRow("turkish ignore case") << "Şube ŞUBE"
                                         << "şube"
                                         << "S" << uint(rfReplaceAll | rfIgnoreCase) << "S S";
    QTest::newRow("no rescan") << "aaa"
                               << "a"
                               << "aa" << uint(rfReplaceAll) << "aaaaaa";
    QTest::newRow("quote doubling") << "O'Brien"
                                    << "'"
                                    << "''" << uint(rfReplaceAll) << "O''Brien";
  }
  void stringReplace() {
    QFETCH(QString, s);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(uint, flags);
    QFETCH(QString, expected);
    QCOMPARE(StringReplace(s, from, to, flags), expected);
  }

  void trim() {
    const QString s = QString("\t\r\n  a b \x01") + QChar(0x00A0);
    // Trim drops characters up to ' ' only at the ends: the inner \x01 stays, and the trailing
    // NBSP is above ' ', so the end is not trimmed.
    QCOMPARE(Trim(s), QString("a b \x01") + QChar(0x00A0)); // NBSP is above ' '
    QCOMPARE(Trim(" \t a b\x1f "), QString("a b"));
    QCOMPARE(TrimLeft("  a  "), QString("a  "));
    QCOMPARE(TrimRight("  a  "), QString("  a"));
    QCOMPARE(Trim("   "), QString(""));
  }

  void caseFolding_data() {
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("ansiUpper");
    QTest::addColumn<QString>("ansiLower");
    // UpperCase changes only ASCII letters ('ı' and the Turkish letters stay); AnsiUpperCase turns
    // both 'i' and 'ı' into 'I' and keeps 'İ'; AnsiLowerCase turns 'I' and 'İ' into 'i'; 'ß' never
    // changes.
    QTest::newRow("ascii") << "Santral 1"
                           << "SANTRAL 1"
                           << "SANTRAL 1"
                           << "santral 1";
    QTest::newRow("turkish") << "çğöşü ÇĞÖŞÜ"
                             << "çğöşü ÇĞÖŞÜ"
                             << "ÇĞÖŞÜ ÇĞÖŞÜ"
                             << "çğöşü çğöşü";
    QTest::newRow("dotted and dotless i") << "iıIİ"
                                          << "IıIİ"
                                          << "IIIİ"
                                          << "iıii";
    QTest::newRow("sharp s stays") << "ß"
                                   << "ß"
                                   << "ß"
                                   << "ß";
  }
  void caseFolding() {
    QFETCH(QString, s);
    QFETCH(QString, upper);
    QFETCH(QString, ansiUpper);
    QFETCH(QString, ansiLower);
    QCOMPARE(UpperCase(s), upper);
    // LowerCase is ASCII only, so 'İ' stays.
    QCOMPARE(LowerCase("SaNtRaL İ"), QString("santral İ"));
    QCOMPARE(AnsiUpperCase(s), ansiUpper);
    QCOMPARE(AnsiLowerCase(s), ansiLower);
  }

  void sameText() {
    QVERIFY(SameText("Oda", "ODA"));
    // SameText folds only ASCII, so Turkish capitals do not match; AnsiSameText folds them.
    QVERIFY(!SameText("şube", "ŞUBE")); // ASCII only
    QVERIFY(AnsiSameText("şube", "ŞUBE"));
    QVERIFY(!AnsiSameText("Oda", "Odalar"));
    // CompareText ignores case and is negative when the first text sorts before the second ("abc"
    // before "ABD").
    QVERIFY(CompareText("abc", "ABD") < 0);
  }

  void padding_data() {
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("left");
    // PadRight cuts to the width and PadLeft never cuts, so with width 0 PadRight gives "" and
    // PadLeft keeps "ab".
    QTest::newRow("pad") << "ab" << 4 << "ab  "
                         << "  ab";
    QTest::newRow("exact") << "abcd" << 4 << "abcd"
                           << "abcd";
    QTest::newRow("longer") << "abcdef" << 4 << "abcd"
                            << "abcdef";
    QTest::newRow("zero width") << "ab" << 0 << ""
                                << "ab";
  }
  void padding() {
    QFETCH(QString, s);
    QFETCH(int, width);
    QFETCH(QString, right);
    QFETCH(QString, left);
    QCOMPARE(PadRight(s, width), right);
    QCOMPARE(PadLeft(s, width), left);
    QCOMPARE(PadLeft("7", 3, '0'), QString("007"));
  }

  void smallHelpers() {
    QCOMPARE(IntToStr(-42), QString("-42"));
    // The hex digits are upper case and zero-padded to the given width.
    QCOMPARE(IntToHex(255, 4), QString("00FF"));
    // Inner quotes are doubled and the whole text is wrapped in quotes, so "" becomes "''".
    QCOMPARE(QuotedStr("O'Brien"), QString("'O''Brien'"));
    QCOMPARE(QuotedStr(""), QString("''"));
  }
};

QTEST_GUILESS_MAIN(TestStrUtils)
#include "tst_strutils.moc"
