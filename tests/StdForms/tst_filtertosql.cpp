// The list grid's filter criteria as SQL: every kind of item, nesting and
// refusals, on the file engine's literals.

#include "StdForms/filtertosql.h"
#include "data/base/globals.h"
#include "platform/vcl/exceptions.h"

#include <QtTest>

using grid::FilterBoolOperator;
using grid::FilterList;
using grid::FilterOperator;
using stdforms::FilterField;

namespace {

// The fields of a card list: texts, numbers, a flag, dates, a time column
// shown as HH:MM and a look-up of the group name.
std::optional<FilterField> cardField(const QString &name) {
  // Columns are name, type, display format, a look-up flag, the list column holding the key, the
  // look-up table, its key column and the column to filter on, as the lookup IN row shows.
  static const QList<FilterField> fields = {
      {QStringLiteral("ADI"), db::FieldType::String, {}, false, {}, {}, {}, {}},
      {QStringLiteral("TUTAR"), db::FieldType::Float, {}, false, {}, {}, {}, {}},
      {QStringLiteral("ADET"), db::FieldType::Integer, {}, false, {}, {}, {}, {}},
      {QStringLiteral("AKTIF"), db::FieldType::Boolean, {}, false, {}, {}, {}, {}},
      {QStringLiteral("TARIH"), db::FieldType::Date, {}, false, {}, {}, {}, {}},
      {QStringLiteral("SAAT"),
       db::FieldType::DateTime,
       QStringLiteral("HH:MM"),
       false,
       {},
       {},
       {},
       {}},
      {QStringLiteral("GRUPADI"),
       db::FieldType::String,
       {},
       true,
       QStringLiteral("GRUP"),
       QStringLiteral("GRUPLAR"),
       QStringLiteral("KODU"),
       QStringLiteral("ADI")},
  };
  // Field names match regardless of case.
  for (const FilterField &f : fields)
    if (f.name.compare(name, Qt::CaseInsensitive) == 0)
      return f;
  // An unknown field yields no entry, so its item adds nothing to the SQL.
  return std::nullopt;
}

using Build = std::function<void(FilterList &)>;

} // namespace

// Lets a builder function be a test data column, so each row can build its own criteria.
Q_DECLARE_METATYPE(Build)

class TestFilterToSql : public QObject {
  Q_OBJECT
private slots:
  // Off selects the file engine's literals, such as DATEVALUE and TIMEVALUE.
  void initTestCase() { data::SqlServerMode = false; }

  void items_data() {
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("sql");
    auto one = [](const char *field, FilterOperator op, QVariant value, QVariant value2 = {}) {
      return Build(
          [=](FilterList &l) { l.addItem(QString::fromLatin1(field), op, value, value2); });
    };
    // Equal on a text becomes a prefix LIKE: "Al" gives 'Al%'.
    QTest::newRow("text prefix") << one("ADI", FilterOperator::Equal, QStringLiteral("Al"))
                                 << QStringLiteral(" (ADI LIKE 'Al%')");
    // Like keeps the value as given, with no % added.
    QTest::newRow("existing %") << one("ADI", FilterOperator::Like, QStringLiteral("a%b%"))
                                << QStringLiteral(" (ADI LIKE 'a%b%')");
    // The apostrophe is doubled inside the quoted literal.
    QTest::newRow("apostrophe") << one("ADI", FilterOperator::Equal, QStringLiteral("O'Neil"))
                                << QStringLiteral(" (ADI LIKE 'O''Neil%')");
    QTest::newRow("<> text keeps its operator")
        << one("ADI", FilterOperator::NotEqual, QStringLiteral("x"))
        << QStringLiteral(" (ADI <> 'x')");
    // A Float takes a decimal comma as a dot and stays unquoted: "1,5" gives 1.5.
    QTest::newRow("float comma unquoted")
        << one("TUTAR", FilterOperator::GreaterEqual, QStringLiteral("1,5"))
        << QStringLiteral(" (TUTAR >= 1.5)");
    // Integer values are quoted, so 5 gives '5'.
    QTest::newRow("integer quoted")
        << one("ADET", FilterOperator::Equal, 5) << QStringLiteral(" (ADET = '5')");
    QTest::newRow("integer range") << one("ADET", FilterOperator::Between, 2, 4)
                                   << QStringLiteral(" (ADET BETWEEN '2' AND '4')");
    // True matches both 1 and -1, and NotEqual true becomes = 0.
    QTest::newRow("boolean true") << one("AKTIF", FilterOperator::Equal, true)
                                  << QStringLiteral(" (AKTIF = 1 OR AKTIF = -1)");
    QTest::newRow("boolean false")
        << one("AKTIF", FilterOperator::Equal, false) << QStringLiteral(" (AKTIF = 0)");
    QTest::newRow("boolean not true")
        << one("AKTIF", FilterOperator::NotEqual, true) << QStringLiteral(" (AKTIF = 0)");
    QTest::newRow("null =") << one("ADI", FilterOperator::Equal, QVariant())
                            << QStringLiteral(" (ADI IS NULL)");
    QTest::newRow("null <>") << one("ADET", FilterOperator::NotEqual, QVariant())
                             << QStringLiteral(" (ADET IS NOT NULL)");
    // A null compared with > gives no SQL at all.
    QTest::newRow("null >") << one("ADET", FilterOperator::Greater, QVariant()) << QString();
    // Dates are written dd.MM.yyyy inside DATEVALUE, with no blank before the =.
    QTest::newRow("date") << one("TARIH", FilterOperator::Equal, QDate(2026, 2, 1))
                          << QStringLiteral(" (TARIH= DATEVALUE('01.02.2026'))");
    QTest::newRow("date range")
        << one("TARIH", FilterOperator::Between, QDate(2026, 2, 1), QDate(2026, 2, 28))
        << QStringLiteral(" (TARIH BETWEEN DATEVALUE('01.02.2026') AND DATEVALUE('28.02.2026'))");
    // The column's first five characters of its style-8 time text are compared with the value plus
    // ":00" seconds.
    QTest::newRow("HH:MM") << one("SAAT", FilterOperator::Equal, QStringLiteral("10:30"))
                           << QStringLiteral(" ( SUBSTRING(CONVERT(NVARCHAR(10),SAAT,8),1,5)= "
                                             "TIMEVALUE('10:30:00'))");
    // A 00:00 time is treated as no criterion.
    QTest::newRow("HH:MM midnight adds nothing")
        << one("SAAT", FilterOperator::Equal, QStringLiteral("00:00")) << QString();
    // A look-up field filters its key column through a subquery on the look-up table, built
    // without a leading blank and with a trailing one.
    QTest::newRow("lookup IN")
        << one("GRUPADI", FilterOperator::Equal, QStringLiteral("Per"))
        << QStringLiteral("(GRUP IN (SELECT KODU FROM [GRUPLAR] WHERE  (ADI LIKE 'Per%') )) ");
    QTest::newRow("unknown field adds nothing")
        << one("YOK", FilterOperator::Equal, QStringLiteral("a")) << QString();
    // Each item starts with a blank, so joining with " AND " gives two blanks before the second
    // item.
    QTest::newRow("two items AND") << Build([](FilterList &l) {
      l.addItem(QStringLiteral("ADI"), FilterOperator::Equal, QStringLiteral("a"));
      l.addItem(QStringLiteral("ADET"), FilterOperator::Less, 3);
    }) << QStringLiteral(" (ADI LIKE 'a%') AND  (ADET < '3')");
    // A nested NotOr list becomes NOT around its items joined with OR.
    QTest::newRow("nested NOT keeps its negation") << Build([](FilterList &l) {
      l.addItem(QStringLiteral("ADI"), FilterOperator::Equal, QStringLiteral("a"));
      FilterList &inner = l.addList(FilterBoolOperator::NotOr);
      inner.addItem(QStringLiteral("ADET"), FilterOperator::Equal, 1);
      inner.addItem(QStringLiteral("ADET"), FilterOperator::Equal, 2);
    }) << QStringLiteral(" (ADI LIKE 'a%') AND  NOT ( (ADET = '1') OR  (ADET = '2'))");
  }
  void items() {
    QFETCH(Build, build);
    QFETCH(QString, sql);
    FilterList criteria;
    build(criteria);
    QCOMPARE(stdforms::FilterToSql(criteria, cardField), sql);
  }

  void negatedRootWrapsTheWhole() {
    FilterList criteria(FilterBoolOperator::NotAnd);
    criteria.addItem(QStringLiteral("ADI"), FilterOperator::Equal, QStringLiteral("a"));
    // GridFilterToSql wraps the whole result in NOT when the root list is negated, and returns an
    // empty string for an empty list.
    QCOMPARE(stdforms::GridFilterToSql(criteria, cardField),
             QStringLiteral("NOT ( (ADI LIKE 'a%'))"));
    QCOMPARE(stdforms::GridFilterToSql(FilterList(), cardField), QString());
  }

  // A text that is no number, and a name that is no plain identifier, are
  // refused instead of reaching the SQL.
  void refusals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("integer text") << QStringLiteral("ADET") << QVariant(QStringLiteral("1 OR 1=1"));
    QTest::newRow("float text") << QStringLiteral("TUTAR") << QVariant(QStringLiteral("abc"));
    // Throws even though no such field exists, unlike the YOK row where an unknown field is
    // skipped.
    QTest::newRow("bad name for null") << QStringLiteral("ADI) OR (1") << QVariant();
  }
  void refusals() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    FilterList criteria;
    criteria.addItem(field, FilterOperator::Equal, value);
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, stdforms::FilterToSql(criteria, cardField));
  }
};

// No window is needed, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestFilterToSql)
#include "tst_filtertosql.moc"
