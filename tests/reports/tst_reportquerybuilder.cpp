// The report query built from a request alone, without the query form or a
// database: criteria rows, extra conditions, grouping and order over one
// definition's SQL, with the file engine's and the server's date literals.
#include "data/base/globals.h"
#include "platform/vcl/exceptions.h"
#include "reports/reportquery.h"

#include <QtTest>

namespace {

// Definition SQL used by most rows. As the expected strings show, criteria are bracketed and
// placed ahead of its own WHERE condition, its ORDER BY is replaced when a group or order is
// given, and its aliases DAHILI and TUTAR are written back as the source columns ICHAT and FIYAT.
const QString Base = QStringLiteral("SELECT ICHAT AS DAHILI, TARIH, KONTUR, FIYAT AS TUTAR FROM "
                                    "SANTRAL WHERE KONTUR > 0 ORDER BY TARIH");
// Column layout the builder reads types from: TARIH carries :D and is written as a date literal,
// KONTUR and TUTAR carry :N and are written unquoted, and DAHILI has no type and is quoted as
// text.
const QString Layout = QStringLiteral("{[DAHILI ] [TARIH:D   ] [>KONTUR:N] [$TUTAR:N ]}");

// "field|first|last" with "|or" when the row joins the one before with OR.
reports::CriterionRow rowOf(const QString &text) {
  // QStringList::value returns an empty string past the end, so "KONTUR|abc|" gives an empty last
  // value and no OR flag, while "TUTAR||10|or" gives field TUTAR, no first value, last value 10
  // and OR set.
  const QStringList parts = text.split(QLatin1Char('|'));
  return {parts.value(0), parts.value(1), parts.value(2), parts.value(3) == QLatin1String("or")};
}

} // namespace

class TestReportQueryBuilder : public QObject {
  Q_OBJECT

private slots:
  // build sets the global server mode from each row's data, so it is cleared after every row to
  // keep a server row from changing the date literals of later rows or tests.
  void cleanup() { data::SqlServerMode = false; }
  void build_data();
  void build();
};

void TestReportQueryBuilder::build_data() {
  QTest::addColumn<bool>("server");
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("extra");
  QTest::addColumn<QString>("group");
  QTest::addColumn<QString>("order");
  QTest::addColumn<QString>("built"); // the working SQL, or the start of the error
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("conditions");
  QTest::addColumn<QString>("orderText");

  // Expected shape whenever criteria or extra conditions exist: %1 is the joined condition text,
  // bracketed and ANDed before the definition's own condition.
  const QString where = QStringLiteral("SELECT ICHAT AS DAHILI, TARIH, KONTUR, FIYAT AS TUTAR "
                                       "FROM SANTRAL WHERE (%1) AND (KONTUR > 0) ORDER BY TARIH");
  // Dot grouping and comma decimals are read as 1250.5; a first value alone becomes >=. The filter
  // text ends in two spaces, and the conditions text lists "field: first .. last, " with the
  // values as typed.
  QTest::newRow("grouped number") << false << Base << QStringList{"KONTUR|1.250,5|"} << ""
                                  << ""
                                  << "" << where.arg("KONTUR   >= 1250.5") << "KONTUR   >= 1250.5  "
                                  << " Koşullar : KONTUR: 1.250,5 .. , "
                                  << "";
  // A non-numeric value for a :N column is refused with a message naming the row, counted from 1,
  // and the value.
  QTest::newRow("not a number") << false << Base << QStringList{"KONTUR|abc|"} << ""
                                << ""
                                << ""
                                << "1. satırdaki KONTUR değeri sayı değil: abc"
                                << ""
                                << ""
                                << "";
  // With both values given the row becomes BETWEEN; the file engine keeps the typed day.month.year
  // inside DATEVALUE calls.
  QTest::newRow("dates, file engine")
      << false << Base << QStringList{"TARIH|14.12.2026|15.12.2026"} << ""
      << ""
      << "" << where.arg("TARIH   BETWEEN DATEVALUE('14.12.2026') AND DATEVALUE('15.12.2026')")
      << "TARIH   BETWEEN DATEVALUE('14.12.2026') AND DATEVALUE('15.12.2026')  "
      << " Koşullar : TARIH: 14.12.2026 .. 15.12.2026, "
      << "";
  // The server literal swaps day and month, so 14.12.2026 becomes '12.14.2026', while the
  // conditions text still shows the typed dates.
  QTest::newRow("dates, server") << true << Base << QStringList{"TARIH|14.12.2026|15.12.2026"} << ""
                                 << ""
                                 << "" << where.arg("TARIH   BETWEEN '12.14.2026' AND '12.15.2026'")
                                 << "TARIH   BETWEEN '12.14.2026' AND '12.15.2026'  "
                                 << " Koşullar : TARIH: 14.12.2026 .. 15.12.2026, "
                                 << "";
  // The second row's OR flag joins it to the first with OR; the SQL uses ICHAT and FIYAT, but the
  // conditions text keeps the offered names.
  QTest::newRow("aliases, OR") << false << Base << QStringList{"DAHILI|100|", "TUTAR||10|or"} << ""
                               << ""
                               << "" << where.arg("ICHAT   >= '100'    OR  FIYAT   <= 10")
                               << "ICHAT   >= '100'    OR  FIYAT   <= 10  "
                               << " Koşullar : DAHILI: 100 .. , TUTAR:  .. 10, "
                               << "";
  // The single quote is doubled, so the whole input, including its OR and comment marks, stays
  // inside one text literal.
  QTest::newRow("text stays a literal")
      << false << Base << QStringList{"DAHILI|x' OR 1=1 --|"} << ""
      << ""
      << "" << where.arg("ICHAT   >= 'x'' OR 1=1 --'") << "ICHAT   >= 'x'' OR 1=1 --'  "
      << " Koşullar : DAHILI: x' OR 1=1 -- .. , "
      << "";
  // A row without a field, or with both values empty, is dropped; with nothing left the SQL comes
  // back unchanged and the three texts stay empty.
  QTest::newRow("rows without a field or a value")
      << false << Base << QStringList{"|5|", "KONTUR||"} << ""
      << ""
      << "" << Base << ""
      << ""
      << "";
  // With no criteria before it, the leading AND of the extra condition is removed so the bracketed
  // condition still parses.
  QTest::newRow("extra alone loses its joiner")
      << false << Base << QStringList{} << "AND KONTUR < 9"
      << ""
      << "" << where.arg("KONTUR < 9") << "KONTUR < 9"
      << ""
      << "";
  // A semicolon in the extra condition refuses the whole query.
  QTest::newRow("extra with ;") << false << Base << QStringList{} << "AND 1=1; DELETE FROM SANTRAL"
                                << ""
                                << ""
                                << "Ek Koşullar tek bir koşul olmalıdır"
                                << ""
                                << ""
                                << "";
  // Brackets that close and reopen inside the extra condition are refused with the same message as
  // a semicolon.
  QTest::newRow("extra leaves its brackets") << false << Base << QStringList{} << "1=1) OR (1=1"
                                             << ""
                                             << ""
                                             << "Ek Koşullar tek bir koşul olmalıdır"
                                             << ""
                                             << ""
                                             << "";
  // The group name becomes the first sort key, ahead of the order text; both are mapped to source
  // columns in the SQL, while orderText keeps DAHILI.
  QTest::newRow("group before the order")
      << false << Base << QStringList{} << ""
      << "DAHILI"
      << "TARIH DESC"
      << "SELECT ICHAT AS DAHILI, TARIH, KONTUR, FIYAT AS TUTAR FROM SANTRAL WHERE KONTUR > 0 "
         "ORDER BY ICHAT,TARIH DESC"
      << ""
      << ""
      << "DAHILI,TARIH DESC";
  // Only the start of the message is given, since build accepts any refusal whose message begins
  // with the expected text.
  QTest::newRow("order that is not a name") << false << Base << QStringList{} << ""
                                            << ""
                                            << "TARIH; DROP TABLE SANTRAL"
                                            << "Geçersiz sıralama alanı: "
                                            << ""
                                            << ""
                                            << "";
  // A field holding characters outside a plain name is refused before any SQL is built.
  QTest::newRow("field that is not a name") << false << Base << QStringList{"KONTUR)--|5|"} << ""
                                            << ""
                                            << ""
                                            << "Geçersiz alan adı: KONTUR)--"
                                            << ""
                                            << ""
                                            << "";
  // A definition reading USERS is refused even with no criteria at all.
  QTest::newRow("users table") << false << QStringLiteral("SELECT KODU FROM USERS WHERE 1=1")
                               << QStringList{} << ""
                               << ""
                               << ""
                               << "Bu tablolarla rapor alinamaz"
                               << ""
                               << ""
                               << "";
}

void TestReportQueryBuilder::build() {
  QFETCH(bool, server);
  QFETCH(QString, sql);
  QFETCH(QStringList, rows);
  QFETCH(QString, extra);
  QFETCH(QString, group);
  QFETCH(QString, order);
  QFETCH(QString, built);
  data::SqlServerMode = server;

  reports::QueryRequest request;
  request.baseSql = sql;
  request.layoutText = Layout;
  request.offered = QStringList{"DAHILI", "TARIH", "KONTUR", "TUTAR"};
  for (const QString &row : rows)
    request.rows.push_back(rowOf(row));
  request.extraWhere = extra;
  request.groupName = group;
  request.orderText = order;

  // A row expects a refusal exactly when its expected text does not begin with SELECT; such rows
  // hold the message's beginning instead of SQL.
  const bool refused = !built.startsWith(QLatin1String("SELECT"));
  try {
    const reports::BuiltQuery query = reports::BuildReportQuery(request);
    // A query built for a row that expected a refusal fails here, with the SQL shown.
    QVERIFY2(!refused, qPrintable(query.sql));
    QCOMPARE(query.sql, built);
    // filter, conditions and orderText are fetched only on this path, because refusal rows leave
    // them empty.
    QTEST(query.filterText, "filter");
    QTEST(query.conditions, "conditions");
    QTEST(query.orderText, "orderText");
  } catch (const vcl::Exception &e) {
    // An exception passes only when the row expected one and the message begins with the expected
    // text; otherwise the message is shown.
    QVERIFY2(refused && e.message().startsWith(built), qPrintable(e.message()));
  }
}

QTEST_GUILESS_MAIN(TestReportQueryBuilder)
#include "tst_reportquerybuilder.moc"
