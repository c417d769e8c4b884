// The program's own order of cell values against ORDER BY on both engines:
// Turkish words (case ignored by the Turkish pairs), numbers and dates by
// value, NULL and the empty text first; and its groups against the rows the
// database holds equal.
#include "dbtestutil.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/vcl/textorder.h"

#include <algorithm>

namespace {

// The words in an order no rule gives, each with a number and a date.
struct Row {
  const char *text;
  QVariant number;
  QVariant date;
};
const Row rows[] = {
    {"Zeki", 7, QDate(2026, 3, 5)},
    {"ılık", -2, QVariant()},
    {"Öztürk", 10, QDate(2025, 12, 31)},
    {"Ali", QVariant(), QDate(2026, 3, 4)},
    {"Şahin", 3, QDate(2026, 1, 1)},
    {"iz", 100, QDate(2024, 2, 29)},
    {"Çelik", 0, QDate(2026, 3, 5)},
    {"Ufuk", -15, QDate(2026, 3, 6)},
    {"İnci", 7, QDate(2000, 1, 1)},
    {"", 5, QDate(2026, 3, 5)},
    {"Üzüm", 2, QVariant()},
    {"Oya", 11, QDate(2026, 2, 28)},
    {"ali", 9, QDate(1999, 12, 31)},
    {"Sarp", 1, QDate(2026, 3, 5)},
    {"Ilgaz", 20, QDate(2026, 11, 2)},
    {"Cem", -1, QDate(2026, 3, 1)},
    {nullptr, 4, QDate(2026, 3, 2)},
    {"Kâzım", 12, QDate(2026, 4, 1)},
    {"Âdem", 6, QDate(2026, 4, 2)},
    {"Kazan", -3, QDate(2026, 4, 3)},
    {"Adem", 8, QDate(2026, 4, 4)},
};

// The Turkish alphabet's order, as a Turkish reader expects it: â as a,
// after the a of a text alike but for it.
const QStringList turkishOrder = {"NULL",  "",       "Adem", "Âdem",  "Ali",  "ali",   "Cem",
                                  "Çelik", "Ilgaz",  "ılık", "İnci",  "iz",   "Kazan", "Kâzım",
                                  "Oya",   "Öztürk", "Sarp", "Şahin", "Ufuk", "Üzüm",  "Zeki"};

struct Cell {
  int id;
  QVariant value;
};

QString textOf(const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

} // namespace

class TestTextOrder : public QObject {
  Q_OBJECT
  dbtest::BothEngines engines_;

  // The column's values as the dataset reads them (typed by the column), in
  // the order of the rows' ids.
  std::vector<Cell> cells(db::Connection &c, const QString &column) {
    db::Dataset ds;
    ds.setConnection(&c);
    ds.setCommandText("SELECT ID, " + column + " FROM ORDT ORDER BY ID");
    ds.open();
    std::vector<Cell> out;
    for (ds.first(); !ds.eof(); ds.next())
      out.push_back({ds.fieldByName("ID")->asInteger(), ds.fieldByName(column)->value()});
    return out;
  }

private slots:
  void initTestCase() {
    engines_.open([](db::Connection &c) {
      c.open();
      c.exec("CREATE TABLE ORDT (ID int NOT NULL PRIMARY KEY, A nvarchar(20), N int, D datetime)");
      int id = 0;
      for (const Row &r : rows)
        c.exec("INSERT INTO ORDT (ID, A, N, D) VALUES (?, ?, ?, ?)",
               {++id, r.text ? QVariant(QString::fromUtf8(r.text)) : QVariant(), r.number,
                r.date.isNull() ? QVariant() : QVariant(r.date.toDate().startOfDay())});
    });
  }
  void cleanupTestCase() { engines_.close(); }

  void sortsAsOrderBy_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("column");
    for (const char *column : {"A", "N", "D"}) {
      QTest::addRow("sqlite %s", column) << 0 << column;
      QTest::addRow("pg %s", column) << 1 << column;
    }
  }
  // A stable sort in memory gives the rows of ORDER BY column, ID; the
  // texts read in the Turkish alphabet's order.
  void sortsAsOrderBy() {
    QFETCH(int, engine);
    QFETCH(QString, column);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    db::Connection &c = engines_.engine(engine);
    std::vector<Cell> memory = cells(c, column);
    std::stable_sort(memory.begin(), memory.end(), [](const Cell &a, const Cell &b) {
      return vcl::compareCellValues(a.value, b.value) < 0;
    });
    QStringList inMemory, texts;
    for (const Cell &cell : memory)
      inMemory << QString::number(cell.id);
    QSqlQuery q = c.exec("SELECT ID, A FROM ORDT ORDER BY " + column + ", ID");
    QStringList ordered;
    while (q.next()) {
      ordered << q.value(0).toString();
      texts << textOf(q.value(1));
    }
    QCOMPARE(inMemory, ordered);
    if (column == "A")
      QCOMPARE(texts, turkishOrder);
  }

  void groupsAsTheDatabaseCompares_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << 0;
    QTest::newRow("pg") << 1;
  }
  // Rows the comparison holds equal are the rows "=" finds and GROUP BY puts
  // together: "ali" and "Ali" one group, ılık and Ilgaz apart from İnci.
  void groupsAsTheDatabaseCompares() {
    QFETCH(int, engine);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    db::Connection &c = engines_.engine(engine);
    const std::vector<Cell> all = cells(c, "A");
    QStringList groups;
    for (const Cell &cell : all) {
      if (cell.value.isNull())
        continue;
      const auto size = std::count_if(all.begin(), all.end(), [&](const Cell &other) {
        return vcl::compareCellValues(cell.value, other.value) == 0;
      });
      QCOMPARE(int(size),
               c.firstValue("SELECT COUNT(*) FROM ORDT WHERE A = ?", {cell.value})->toInt());
    }
    QSqlQuery q = c.exec("SELECT COUNT(*) FROM ORDT GROUP BY A ORDER BY A");
    QStringList counts;
    while (q.next())
      counts << q.value(0).toString();
    QCOMPARE(counts.join(' '), QString("1 1 1 1 2") + QString(" 1").repeated(15));
  }

  // Texts the databases hold equal compare equal, the rest in the alphabet's
  // order whatever their case; a case-sensitive comparison parts them.
  void comparesTexts_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("caseSensitive");
    QTest::newRow("Turkish pairs") << "ISPARTA"
                                   << "ısparta" << 0 << -1;
    QTest::newRow("dotted capital") << "İZMİR"
                                    << "izmir" << 0 << 1;
    QTest::newRow("dotless before dotted") << "IĞDIR"
                                           << "iğne" << -1 << -1;
    QTest::newRow("Ç after C, before D") << "çanakkale"
                                         << "Ceyhan" << 1 << 1;
    QTest::newRow("Ş after S") << "Şırnak"
                               << "SİNOP" << 1 << 1;
    QTest::newRow("a shorter text first") << "Ank"
                                          << "ankara" << -1 << -1;
    QTest::newRow("digits before letters") << "9"
                                           << "a" << -1 << -1;
    QTest::newRow("surrogate pair last") << "a\U0001F600"
                                         << "aş" << 1 << 1;
    QTest::newRow("â is a") << "Âdem"
                            << "ahmet" << -1 << -1;
    QTest::newRow("the plain letter first") << "hâlâ"
                                            << "HALA" << 1 << 1;
    QTest::newRow("accents count after letters") << "Kâzım"
                                                 << "Kazan" << 1 << 1;
    QTest::newRow("equal") << "Öz"
                           << "Öz" << 0 << 0;
  }
  void comparesTexts() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QFETCH(int, caseSensitive);
    QCOMPARE(vcl::compareText(a, b), order);
    QCOMPARE(vcl::compareText(b, a), -order);
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    QCOMPARE(vcl::compareTextUtf8(x.constData(), x.size(), y.constData(), y.size()), order);
    QCOMPARE(vcl::compareCellValues(a, b, Qt::CaseSensitive), caseSensitive);
  }

  // Numbers and dates by value, also where one side is their text.
  void comparesCells_data() {
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("NULL first") << QVariant() << QVariant(-5) << -1;
    QTest::newRow("NULL before empty") << QVariant() << QVariant(QString()) << -1;
    QTest::newRow("two NULLs") << QVariant() << QVariant() << 0;
    QTest::newRow("numbers by value") << QVariant(9) << QVariant(10.5) << -1;
    QTest::newRow("number and its text") << QVariant(10) << QVariant("9,5") << 1;
    QTest::newRow("dates by value")
        << QVariant(QDate(2026, 3, 5)) << QVariant(QDateTime(QDate(2026, 3, 5), QTime(9, 0))) << -1;
    QTest::newRow("date and its text")
        << QVariant(QDate(2026, 3, 5)) << QVariant("04.03.2026") << 1;
    QTest::newRow("times by value") << QVariant(QTime(9, 0)) << QVariant(QTime(10, 0)) << -1;
  }
  void comparesCells() {
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(int, order);
    QCOMPARE(vcl::compareCellValues(a, b), order);
    QCOMPARE(vcl::compareCellValues(b, a), -order);
  }
};

QTEST_MAIN(TestTextOrder)
#include "tst_textorder.moc"
