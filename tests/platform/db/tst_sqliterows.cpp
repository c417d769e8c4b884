// Rows read straight from SQLite's statement: every stored kind read into
// every field type gives what Qt's driver and fromStorage give, texts kept
// for reuse never leak into another value, and a row that fails to read is
// an error, not the end of the list.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/sqliterows.h"
#include "platform/db/valuetext.h"
#include "tests/platform/db/tst_dataset_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

using db::FieldType;

namespace {

// The value a field of this type holds, or the error converting gives.
using Outcome = std::optional<QVariant>;

template <typename F> Outcome outcome(F &&read) {
  try {
    return read();
  } catch (const db::DatasetError &) {
    return std::nullopt;
  }
}

QString describe(const Outcome &o) {
  if (!o)
    return QStringLiteral("<error>");
  return QStringLiteral("%1 %2%3").arg(
      QString::fromLatin1(o->typeName() ? o->typeName() : "invalid"), o->toString(),
      o->isNull() ? QStringLiteral(" (null)") : QString());
}

bool same(const Outcome &a, const Outcome &b) {
  if (!a || !b)
    return !a && !b;
  return a->typeId() == b->typeId() && a->isNull() == b->isNull() && *a == *b;
}

constexpr FieldType kTypes[] = {
    FieldType::Unknown,  FieldType::String,   FieldType::SmallInt, FieldType::Integer,
    FieldType::Word,     FieldType::LargeInt, FieldType::Boolean,  FieldType::Float,
    FieldType::Currency, FieldType::BCD,      FieldType::Date,     FieldType::Time,
    FieldType::DateTime, FieldType::Memo,     FieldType::Blob,     FieldType::Graphic};

} // namespace

class TestSqliteRows : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  db::Connection conn_;
  int files_ = 0;

  void connect() {
    conn_.close();
    conn_.setConnectionString(
        dstest::sqliteConnectionString(dir_.filePath(QString::number(++files_) + ".mdb")));
    conn_.setCreateIfMissing(true);
    conn_.open();
  }

private slots:
  void cleanup() { conn_.close(); }

  // SQLite keeps any kind in any column: one column of mixed values, read
  // as every field type, both ways.
  void everyStoredKindAsEveryFieldType() {
    connect();
    conn_.exec(QStringLiteral("CREATE TABLE [K] ([N] INT, [V] NTEXT)"));
    const QString longText = QString(60, QChar(0x131)) + QStringLiteral("son"); // ı × 60
    const QVariantList values = {
        QVariant(),                            // NULL
        QString(),                             // bound as NULL too
        QStringLiteral(""),                    // empty text, not NULL
        QStringLiteral("ÇağrıİĞÜŞÖç"),         // Turkish letters in UTF-8
        QStringLiteral("ÇağrıİĞÜŞÖç"),         // the same again (kept and reused)
        QStringLiteral("42"),                  // digits as text
        QStringLiteral(" 7"),                  // not strictly an integer
        QStringLiteral("1,5"),                 // a decimal comma
        QStringLiteral("2026-12-16 00:00:00"), // the stored date form
        QStringLiteral("1899-12-30 14:30:05"), // a time on day zero
        QStringLiteral("True"),
        longText,
        longText,
        QVariant(qlonglong(0)),
        QVariant(qlonglong(1)),
        QVariant(qlonglong(-1)),
        QVariant(qlonglong(5000000000)),
        QVariant(2.5),
        QVariant(-0.0),
        QVariant(45641.75),
        QByteArray("\x00\x01\xffz", 4),
        QByteArray(""),
    };
    for (int i = 0; i < values.size(); ++i)
      conn_.exec(QStringLiteral("INSERT INTO [K] ([N],[V]) VALUES (?,?)"), {i, values[i]});
    const QString sql = QStringLiteral("SELECT [N],[V] FROM [K] ORDER BY [N]");
    for (const FieldType type : kTypes) {
      QSqlQuery viaQt = conn_.exec(sql);
      QSqlQuery direct = conn_.exec(sql);
      db::SqliteRowReader reader(direct);
      QVERIFY(reader.hasRow());
      QVERIFY(reader.valid());
      int rows = 0;
      do {
        QVERIFY(viaQt.next());
        const Outcome expected = outcome([&] { return db::fromStorage(type, viaQt.value(1)); });
        const Outcome got = outcome([&] { return reader.value(1, type); });
        QVERIFY2(same(got, expected),
                 qPrintable(QStringLiteral("row %1 as %2: %3, expected %4")
                                .arg(viaQt.value(0).toInt())
                                .arg(db::fieldTypeName(type), describe(got), describe(expected))));
        ++rows;
      } while (reader.next());
      QVERIFY(!reader.error().isValid());
      QCOMPARE(rows, values.size());
      QVERIFY(!viaQt.next());
    }
  }

  // Rows sharing a kept text keep their own values when one of them changes.
  void aSharedTextChangesInOneRowOnly() {
    connect();
    conn_.exec(QStringLiteral("CREATE TABLE [G] ([ID] INT NOT NULL PRIMARY KEY, [GUN] DATETIME, "
                              "[ICHAT] NVARCHAR(10))"));
    for (int i = 1; i <= 4; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [G] VALUES (?, '2026-12-16 00:00:00', '101')"), {i});
    db::Dataset ds;
    ds.setConnection(&conn_);
    ds.setCommandText(QStringLiteral("SELECT * FROM [G] ORDER BY [ID]"));
    ds.open();
    QCOMPARE(ds.recordCount(), 4);
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName(QStringLiteral("ICHAT"))->setValue(QStringLiteral("102"));
    ds.post();
    const int ichat = ds.fieldByName(QStringLiteral("ICHAT"))->index();
    QStringList seen;
    for (int row = 0; row < ds.recordCount(); ++row)
      seen << ds.valueAt(row, ichat).toString();
    QCOMPARE(seen, QStringList({"101", "102", "101", "101"}));
    ds.close();
    ds.open();
    QCOMPARE(ds.valueAt(1, ichat).toString(), QStringLiteral("102"));
    QCOMPARE(ds.valueAt(2, ichat).toString(), QStringLiteral("101"));
  }

  // The third row raises an error while it is read: the open fails with the
  // engine's message instead of listing two rows as if they were all.
  void aRowThatFailsFailsTheOpen() {
    connect();
    conn_.exec(QStringLiteral("CREATE TABLE [R] ([N] INT)"));
    for (int i = 1; i <= 5; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [R] VALUES (?)"), {i});
    db::Dataset ds;
    ds.setConnection(&conn_);
    ds.setCommandText(QStringLiteral("SELECT [N], CASE WHEN [N] = 3 THEN json('{bad') ELSE [N] END "
                                     "AS [X] FROM [R] ORDER BY [N]"));
    try {
      ds.open();
      QFAIL("the open listed the rows before the failing one as the whole list");
    } catch (const db::SqlError &e) {
      QVERIFY2(e.message().contains(QLatin1String("malformed JSON")), qPrintable(e.message()));
    }
    QVERIFY(!ds.active());
    QCOMPARE(ds.recordCount(), 0);
    // The connection goes on serving.
    ds.setCommandText(QStringLiteral("SELECT [N] FROM [R] ORDER BY [N]"));
    ds.open();
    QCOMPARE(ds.recordCount(), 5);
  }
};

QTEST_GUILESS_MAIN(TestSqliteRows)
#include "tst_sqliterows.moc"
