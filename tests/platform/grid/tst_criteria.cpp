// Filter criteria: the text of items and lists and which rows they pass.
#include "platform/grid/filtercriteria.h"

#include <QDateTime>
#include <QtTest>

using grid::FilterBoolOperator;
using grid::FilterList;
using grid::FilterOperator;

namespace {

// The fixture rows: ADI, YAS, ORAN (NULL in row 3).
struct Row {
  // Builds grid::FilterList criteria, checks the SQL-like text each one gives, and runs them over
  // four fixture rows through a getter that maps field names to values. In itemsAndLists each data
  // row names a shape number, and a switch turns that number into the matching addItem or addList
  // calls. Further tests cover empty nested lists, Turkish ordering in text ranges, and
  // grid::likeMatches on its own. The expected texts show doubled quotes, decimal commas and NOT
  // written before a nested list.
  QString adi;
  int yas;
  QVariant oran;
};
// Row 3 has no ORAN, so NULL handling shows up in which rows pass.
const Row kRows[] = {
    {QStringLiteral("Abdul"), 20, 1.5},
    {QStringLiteral("abc"), 30, 2.0},
    {QStringLiteral("Bekir"), 40, QVariant()},
    {QStringLiteral("Ab_x"), 50, 0.5},
};

// The 1-based numbers of the rows a list passes, as "1,2".
QString passing(const FilterList &list) {
  QStringList out;
  int n = 0;
  for (const Row &r : kRows) {
    ++n;
    // ADI and YAS are answered by name; any other name, ORAN in these tests, gets the ORAN value.
    const auto get = [&r](const QString &name) -> QVariant {
      if (name == QLatin1String("ADI"))
        return r.adi;
      if (name == QLatin1String("YAS"))
        return r.yas;
      return r.oran;
    };
    if (list.matches(get))
      out << QString::number(n);
  }
  // Gives an empty string when no row passes.
  return out.join(QLatin1Char(','));
}

} // namespace

class TestCriteria : public QObject {
  Q_OBJECT
private slots:
  void itemsAndLists_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");
    // With no wildcard, the list item still passes Abdul, abc and Ab_x, the rows that begin with
    // ab, case ignored. likeMatches on its own needs the whole text, as its "whole text" row
    // shows.
    QTest::newRow("prefix") << 0 << "(ADI LIKE 'ab')"
                            << "1,2,4";
    // a, any one letter, c, then anything: only abc passes. Ab_x has an underscore where the c
    // must be.
    QTest::newRow("underscore") << 1 << "(ADI LIKE 'a_c%')"
                                << "2";
    QTest::newRow("equal ignores case") << 2 << "(ADI = 'ABC')"
                                        << "2";
    QTest::newRow("null equal") << 3 << "(ORAN IS NULL)"
                                << "3";
    QTest::newRow("null not equal") << 4 << "(ORAN IS NOT NULL)"
                                    << "1,2,4";
    // Both bounds count, and YAS 30 and 40 fall inside, so rows 2 and 3 pass.
    QTest::newRow("between") << 5 << "(YAS BETWEEN 25 AND 45)"
                             << "2,3";
    QTest::newRow("not between") << 6 << "(YAS NOT BETWEEN 25 AND 45)"
                                 << "1,4";
    // YAS >= 20 holds for every row. The inner list is NOT (LIKE 'b%' OR ORAN < 1): Bekir matches
    // the LIKE with case ignored, and row 4 has 0.5, so only rows 1 and 2 remain.
    QTest::newRow("nested not or") << 7 << "(YAS >= 20) AND (NOT ((ADI LIKE 'b%') OR (ORAN < 1)))"
                                   << "1,2";
    // The apostrophe is doubled in the text. No name matches, so all four rows pass, including row
    // 3.
    QTest::newRow("not like and quote") << 8 << "(ADI NOT LIKE 'o''k')"
                                        << "1,2,3,4";
    // The number is written with a decimal comma. Only 2.0 is above 1.5, and the NULL row does not
    // pass.
    QTest::newRow("float compare") << 9 << "(ORAN > 1,5)"
                                   << "2";
  }
  void itemsAndLists() {
    QFETCH(int, shape);
    QFETCH(QString, text);
    QFETCH(QString, rows);
    FilterList list;
    switch (shape) {
    case 0:
      list.addItem("ADI", FilterOperator::Like, "ab");
      break;
    case 1:
      list.addItem("ADI", FilterOperator::Like, "a_c%");
      break;
    case 2:
      list.addItem("ADI", FilterOperator::Equal, "ABC");
      break;
    case 3:
      list.addItem("ORAN", FilterOperator::Equal, QVariant());
      break;
    case 4:
      list.addItem("ORAN", FilterOperator::NotEqual, QVariant());
      break;
    case 5:
      list.addItem("YAS", FilterOperator::Between, 25, 45);
      break;
    case 6:
      list.addItem("YAS", FilterOperator::NotBetween, 25, 45);
      break;
    case 7: {
      list.addItem("YAS", FilterOperator::GreaterEqual, 20);
      FilterList &inner = list.addList(FilterBoolOperator::NotOr);
      inner.addItem("ADI", FilterOperator::Like, "b%");
      inner.addItem("ORAN", FilterOperator::Less, 1);
      break;
    }
    case 8:
      list.addItem("ADI", FilterOperator::NotLike, "o'k");
      break;
    case 9:
      list.addItem("ORAN", FilterOperator::Greater, 1.5);
      break;
    }
    QCOMPARE(list.text(), text);
    QCOMPARE(passing(list), rows);
  }

  void emptyListsPassEverything() {
    // A NotAnd list that holds only an empty Or list counts as empty, has no text, and passes
    // every row instead of negating to none.
    FilterList list(FilterBoolOperator::NotAnd);
    list.addList(FilterBoolOperator::Or);
    QVERIFY(list.isEmpty());
    QCOMPARE(list.text(), QString());
    QCOMPARE(passing(list), QStringLiteral("1,2,3,4"));
  }

  // Ranges over texts follow the Turkish alphabet, case ignored by its pairs.
  void textRanges_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("passing");
    // In Turkish order c < ç < d, so Cem and Çelik fall in the range. Dilek sorts after the bare
    // D, so the upper bound leaves it out.
    QTest::newRow("Ç between C and D") << int(FilterOperator::Between) << "c"
                                       << "D"
                                       << "Cem Çelik";
    // ı comes before i, so ılık is less than i. İnci is not, because İ pairs with i.
    QTest::newRow("ı before i") << int(FilterOperator::Less) << "i"
                                << ""
                                << "Cem Çelik Dilek ılık";
    QTest::newRow("İ is the capital of i") << int(FilterOperator::GreaterEqual) << "İ"
                                           << ""
                                           << "İnci Zeki";
    QTest::newRow("outside the range") << int(FilterOperator::NotBetween) << "Ç"
                                       << "IZ"
                                       << "Cem İnci Zeki";
  }
  void textRanges() {
    QFETCH(int, op);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, passing);
    FilterList list;
    // An empty high column means no second value.
    list.addItem("ADI", FilterOperator(op), low, high.isEmpty() ? QVariant() : QVariant(high));
    QStringList passed;
    for (const char *name : {"Cem", "Çelik", "Dilek", "ılık", "İnci", "Zeki"}) {
      const QString text = QString::fromUtf8(name);
      // The getter ignores the field name and returns the name under test for every field.
      if (list.matches([&](const QString &) { return QVariant(text); }))
        passed << text;
    }
    QCOMPARE(passed.join(' '), passing);
  }

  void likePatterns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::newRow("percent inside") << "Ankara"
                                    << "A%a" << true;
    QTest::newRow("underscore needs one") << "ab"
                                          << "a_b" << false;
    QTest::newRow("ignores case") << "İSTANBUL"
                                  << "i%" << true;
    QTest::newRow("dotless I pairs with ı") << "IRMAK"
                                            << "ı%" << true;
    QTest::newRow("I is not i") << "IRMAK"
                                << "i%" << false;
    QTest::newRow("whole text") << "abc"
                                << "ab" << false;
  }
  void likePatterns() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(grid::likeMatches(text, pattern), match);
  }
};

QTEST_GUILESS_MAIN(TestCriteria)
#include "tst_criteria.moc"
