// The dataset class, its data source and table model, on SQLite and PostgreSQL.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/tablemodel.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/platform/db/tst_dataset_fixture.h"

#include <QSignalSpy>

using db::Dataset;
using db::DatasetState;
using db::FieldType;

namespace {
// Name of the PostgreSQL database that initTestCase recreates once, and only when PostgreSQL
// connection info is set; connect() passes it to the fixture macro with the temporary directory.
const QString kPgDatabase = QStringLiteral("santral_ds_dataset");

// One column for each declared type, twelve in all, written in the program's bracketed dialect.
// fieldKindsFollowDeclaredTypes expects exactly one FieldType for each column.
// postedValuesReadBackEqual writes a value through most of them and reads each value back.
const QString kKinds = QStringLiteral(
    "CREATE TABLE [KINDS] ([ID] INT NOT NULL PRIMARY KEY, [ADI] NVARCHAR(30), [MAAS] MONEY, "
    "[DOGUM] DATETIME, [AKTIF] BIT, [ORAN] FLOAT, [NOTLAR] NTEXT, [RESIM] IMAGE, [SAYI] SMALLINT, "
    "[BUYUK] BIGINT, [TUTAR] DECIMAL(12,2), [BAYT] TINYINT)");
} // namespace

// Every slot runs once for each engine row from initTestCase_data. conn_ is closed after each
// test, so each test body begins with connect() and rebuilds the tables it uses.
class TestDataset : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // The single connection every dataset here is pointed at through setConnection. cleanup() closes
  // it after each test.
  db::Connection conn_;

  // Every test calls this first, because cleanup() leaves conn_ closed.
  void connect() { DSTEST_CONNECT(conn_, dir_, kPgDatabase); }

  // KISI with five rows: ID 1..5, ADI A..E.
  void makePeople() {
    // Rebuilding KISI gives each test exactly the five rows added below, whatever an earlier test
    // did to the table.
    dstest::recreateTable(conn_, QStringLiteral("KISI"),
                          QStringLiteral("CREATE TABLE [KISI] ([ID] INT NOT NULL PRIMARY KEY, "
                                         "[ADI] NVARCHAR(20), [YAS] INT)"));
    // Each row is derived from i. For i = 3 the values are ID 3, ADI 'A' + 2 = "C" and YAS 23.
    // Later checks rely on YAS being 20 + ID, for example 22 for ID 2 and 25 for the last row.
    for (int i = 1; i <= 5; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [KISI] ([ID],[ADI],[YAS]) VALUES (?,?,?)"),
                 {i, QString(QChar('A' + i - 1)), 20 + i});
  }

  // The connection and the statement must both be set before open().
  // openingConnectsAClosedConnection relies on open() bringing up a closed conn_ by itself.
  void openOn(Dataset &ds, const QString &sql) {
    ds.setConnection(&conn_);
    ds.setCommandText(sql);
    ds.open();
  }

private slots:
  // Global data rows: QtTest repeats the whole class once per engine row that dstest::engineRows
  // adds.
  void initTestCase_data() { dstest::engineRows(); }
  // The PostgreSQL database is rebuilt only when connection info exists, so a run without a server
  // still goes through the SQLite row.
  void initTestCase() {
    if (!testsupport::pgConnInfo().isEmpty())
      dstest::recreatePgDatabase(kPgDatabase);
  }
  // Runs before every slot and applies SANTRAL_REQUIRE_PG on the PostgreSQL row, so no test body
  // runs against a server that is not there.
  void init() {
    if (dstest::isPg())
      SANTRAL_REQUIRE_PG();
  }
  // Closing here also ends whatever the test left on the connection; the next test reconnects from
  // scratch.
  void cleanup() { conn_.close(); }

  void fieldKindsFollowDeclaredTypes() {
    connect();
    dstest::recreateTable(conn_, QStringLiteral("KINDS"), kKinds);
    // SAYAC exists only so that an IDENTITY column can be checked for isAutoIncrement further
    // down.
    dstest::recreateTable(conn_, QStringLiteral("SAYAC"),
                          QStringLiteral("CREATE TABLE [SAYAC] ([NO] INT IDENTITY(1,1) "
                                         "PRIMARY KEY, [ADI] NVARCHAR(10))"));
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT * FROM [KINDS]"));
    // Declared type to field type, in declared order. MONEY maps to Currency, NTEXT to Memo, IMAGE
    // to Blob, DECIMAL(12,2) to BCD and TINYINT to Word.
    const QList<QPair<QString, FieldType>> expected = {
        {"ID", FieldType::Integer},    {"ADI", FieldType::String},
        {"MAAS", FieldType::Currency}, {"DOGUM", FieldType::DateTime},
        {"AKTIF", FieldType::Boolean}, {"ORAN", FieldType::Float},
        {"NOTLAR", FieldType::Memo},   {"RESIM", FieldType::Blob},
        {"SAYI", FieldType::SmallInt}, {"BUYUK", FieldType::LargeInt},
        {"TUTAR", FieldType::BCD},     {"BAYT", FieldType::Word}};
    // Comparing the counts makes sure the open added no field beyond the twelve declared columns.
    QCOMPARE(ds.fieldNames().size(), expected.size());
    for (const auto &[name, type] : expected) {
      // findField returns null for an unknown name, which QVERIFY2 reports with the column name.
      // fieldByName throws instead, as the last line of this test checks.
      db::Field *f = ds.findField(name);
      QVERIFY2(f, qPrintable(name));
      // On a mismatch the message gives the column and the type actually found, through
      // fieldTypeName.
      QVERIFY2(f->dataType() == type,
               qPrintable(name + QStringLiteral(": ") + db::fieldTypeName(f->dataType())));
    }
    QCOMPARE(ds.fieldNames().first(), QStringLiteral("ID")); // upper-cased on both engines
    // The size comes from the declared NVARCHAR(30).
    QCOMPARE(ds.fieldByName("ADI")->size(), 30);
    // ID is the primary key but is not IDENTITY, so it is a key without being auto-increment. Only
    // SAYAC's NO is both.
    QVERIFY(ds.fieldByName("ID")->isKey());
    QVERIFY(!ds.fieldByName("ID")->isAutoIncrement());

    Dataset counter;
    openOn(counter, QStringLiteral("SELECT * FROM [SAYAC]"));
    QVERIFY(counter.fieldByName("NO")->isAutoIncrement());
    // Asking fieldByName for a name the dataset lacks throws DatasetError; it does not return
    // null.
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.fieldByName("YOK"));
  }

  void cursorAndStates() {
    connect();
    makePeople();
    Dataset ds;
    QCOMPARE(ds.state(), DatasetState::Inactive);
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    QCOMPARE(ds.state(), DatasetState::Browse);
    QCOMPARE(ds.recordCount(), 5);
    // After open the cursor is on the first record, with bof set and a one-based record number.
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    QCOMPARE(ds.recNo(), 1);
    QStringList seen;
    // The loop ends when next() runs past the last record. The record number stays at 5, the
    // count, and does not go beyond it.
    for (; !ds.eof(); ds.next())
      seen << ds.fieldByName("ADI")->asString();
    QCOMPARE(seen, QStringList({"A", "B", "C", "D", "E"}));
    QCOMPARE(ds.recNo(), 5);
    // From the eof state, prior() moves back from record 5 to record 4.
    ds.prior();
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 4);
    ds.first();
    // prior() on the first record sets bof and leaves the cursor on record 1.
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 1);
    // last() sets eof at once while staying on the fifth record, whose YAS is 20 + 5 = 25.
    ds.last();
    QVERIFY(ds.eof());
    QCOMPARE(ds.fieldByName("YAS")->asInteger(), 25);
    ds.setRecNo(3);
    QCOMPARE(ds.fieldByName("ADI")->asString(), QStringLiteral("C"));
    // edit() and cancel() only switch the state between Browse and Edit here; no field is changed.
    ds.edit();
    QCOMPARE(ds.state(), DatasetState::Edit);
    ds.cancel();
    QCOMPARE(ds.state(), DatasetState::Browse);
    ds.close();
    QCOMPARE(ds.state(), DatasetState::Inactive);

    // An empty result has bof and eof both true and record number 0, and its fields still exist
    // and read as null.
    Dataset empty;
    openOn(empty, QStringLiteral("SELECT * FROM [KISI] WHERE [ID] > 100"));
    QVERIFY(empty.bof() && empty.eof() && empty.isEmpty());
    QCOMPARE(empty.recNo(), 0);
    QVERIFY(empty.fieldByName("ADI")->isNull());
  }

  void openingConnectsAClosedConnection() {
    connect();
    makePeople();
    // The connection is closed on purpose, so the open below must reconnect it.
    conn_.close();
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    QVERIFY(conn_.isOpen());
    QCOMPARE(ds.recordCount(), 5);
  }

  void postWritesInsertUpdateDelete() {
    connect();
    makePeople();
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    // append() enters the Insert state. post() writes the row and adds it to the dataset's count,
    // going from 5 to 6.
    ds.append();
    QCOMPARE(ds.state(), DatasetState::Insert);
    ds.fieldByName("ID")->setValue(6);
    // The apostrophe has to reach the table unchanged; the scalar read below compares it character
    // for character.
    ds.fieldByName("ADI")->setAsString(QStringLiteral("F'G"));
    ds.post();
    QCOMPARE(ds.recordCount(), 6);
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 6").toString(),
             QStringLiteral("F'G"));
    // YAS was never set on the new record, so the row holds NULL there.
    QVERIFY(dstest::scalar(conn_, "SELECT [YAS] FROM [KISI] WHERE [ID] = 6").isNull());

    // locate() moves the cursor to ID 2. In Edit, oldValue is the value read from the table, 22,
    // and it stays 22 after the field is changed.
    QVERIFY(ds.locate("ID", 2));
    ds.edit();
    QCOMPARE(ds.fieldByName("YAS")->oldValue().toInt(), 22);
    ds.fieldByName("YAS")->setAsInteger(40);
    QCOMPARE(ds.fieldByName("YAS")->oldValue().toInt(), 22);
    ds.post();
    QCOMPARE(dstest::scalar(conn_, "SELECT [YAS] FROM [KISI] WHERE [ID] = 2").toInt(), 40);
    // ADI was not touched in this edit and still reads "B" after the update.
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 2").toString(),
             QStringLiteral("B"));

    // The delete removes the row from the table and from the dataset, and the following record, ID
    // 3, becomes current.
    ds.deleteRecord();
    QCOMPARE(ds.recordCount(), 5);
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [KISI] WHERE [ID] = 2").toInt(), 0);
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 3); // the next record becomes current

    // A change the database refuses leaves the record in edit mode; a key
    // taken already is said in Turkish, the engine's text after it.
    ds.edit();
    // ID 1 is still in the table, so the engine refuses the change. The message check accepts
    // either the SQLite or the PostgreSQL wording after the Turkish prefix.
    ds.fieldByName("ID")->setValue(1);
    try {
      ds.post();
      QFAIL("post succeeded");
    } catch (const db::DatasetError &e) {
      QVERIFY2(e.message().startsWith(u"Bu anahtar değerle bir kayıt zaten var : "),
               qPrintable(e.message()));
      QVERIFY2(e.message().contains("UNIQUE constraint failed") ||
                   e.message().contains("duplicate key value"),
               qPrintable(e.message()));
    }
    // The refused post leaves the dataset in Edit. cancel() then brings back the record's ID of 3.
    QCOMPARE(ds.state(), DatasetState::Edit);
    ds.cancel();
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 3);
  }

  void autoIncrementKeyAndTableWithoutKey() {
    connect();
    dstest::recreateTable(conn_, QStringLiteral("SAYAC"),
                          QStringLiteral("CREATE TABLE [SAYAC] ([NO] INT IDENTITY(1,1) "
                                         "PRIMARY KEY, [ADI] NVARCHAR(10))"));
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT * FROM [SAYAC]"));
    // Neither post sets NO. After the second post the field reads 2, so the generated key is
    // carried back into the current record.
    for (const char *name : {"x", "y"}) {
      ds.append();
      ds.fieldByName("ADI")->setAsString(QString::fromLatin1(name));
      ds.post();
    }
    QCOMPARE(ds.fieldByName("NO")->asInteger(), 2);

    // Without a primary key the row is found by its original values.
    dstest::recreateTable(conn_, QStringLiteral("HAM"),
                          QStringLiteral("CREATE TABLE [HAM] ([A] INT, [B] NVARCHAR(10))"));
    conn_.exec(QStringLiteral("INSERT INTO [HAM] ([A],[B]) VALUES (1,'bir')"));
    conn_.exec(QStringLiteral("INSERT INTO [HAM] ([A],[B]) VALUES (1,'iki')"));
    Dataset ham;
    // Sorting by B makes the 'bir' row current. The two rows differ only in B, so matching on the
    // original values reaches exactly one of them, and the row count for A = 1 drops from 2 to 1.
    openOn(ham, QStringLiteral("SELECT * FROM [HAM] ORDER BY [B]"));
    ham.edit();
    ham.fieldByName("A")->setValue(7);
    ham.post();
    QCOMPARE(dstest::scalar(conn_, "SELECT [B] FROM [HAM] WHERE [A] = 7").toString(),
             QStringLiteral("bir"));
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [HAM] WHERE [A] = 1").toInt(), 1);
  }

  // Two equal rows, reached without a key (no primary key, or the key not
  // among the dataset's columns): a change that would touch both is refused
  // and undone, inside a transaction too, and the dataset stays as it was.
  void changeOfSeveralRowsIsRefused_data() {
    // Each row gives a table definition, the statement the dataset opens, and whether the caller
    // holds a transaction while the change is refused.
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("inTransaction");
    const QString noKey = QStringLiteral("CREATE TABLE [CIFT] ([A] INT, [B] NVARCHAR(10))");
    const QString key = QStringLiteral(
        "CREATE TABLE [CIFT] ([ID] INT NOT NULL PRIMARY KEY, [A] INT, [B] NVARCHAR(10))");
    // Both plain rows build a table without a key. The third row builds a keyed table but selects
    // only A and B, so the dataset cannot tell the two rows apart either.
    QTest::newRow("no key") << noKey << QStringLiteral("SELECT * FROM [CIFT]") << false;
    QTest::newRow("no key, in a transaction")
        << noKey << QStringLiteral("SELECT * FROM [CIFT]") << true;
    QTest::newRow("key not selected")
        << key << QStringLiteral("SELECT [A],[B] FROM [CIFT]") << false;
  }
  void changeOfSeveralRowsIsRefused() {
    QFETCH(QString, create);
    QFETCH(QString, select);
    QFETCH(bool, inTransaction);
    connect();
    dstest::recreateTable(conn_, QStringLiteral("CIFT"), create);
    // A keyed definition is recognised by its [ID] column. It decides both the INSERT text and
    // whether an ID parameter is bound.
    const bool keyed = create.contains(QLatin1String("[ID]"));
    // Two rows that are equal in every column the dataset sees. With a key, only their IDs, 1 and
    // 2, differ.
    for (int i = 1; i <= 2; ++i)
      conn_.exec(keyed ? QStringLiteral("INSERT INTO [CIFT] ([ID],[A],[B]) VALUES (?,1,'eş')")
                       : QStringLiteral("INSERT INTO [CIFT] ([A],[B]) VALUES (1,'eş')"),
                 keyed ? QVariantList{i} : QVariantList{});
    // IZ holds the caller's own work. Its single row must survive the refused change when the test
    // runs inside a transaction.
    dstest::recreateTable(conn_, QStringLiteral("IZ"),
                          QStringLiteral("CREATE TABLE [IZ] ([X] INT)"));
    Dataset ds;
    openOn(ds, select);
    // The transaction starts after the open, and the insert into IZ is done inside it before the
    // dataset tries to write.
    if (inTransaction) {
      conn_.beginTrans();
      conn_.exec(QStringLiteral("INSERT INTO [IZ] ([X]) VALUES (1)"));
    }
    ds.edit();
    ds.fieldByName("A")->setValue(7);
    try {
      ds.post();
      QFAIL("an edit of two rows was posted");
    } catch (const db::DatasetError &e) {
      // The refusal names the row count it would have touched. The post runs the check before the
      // dataset leaves Edit.
      QVERIFY2(e.message().contains(QLatin1String("Too many rows")), qPrintable(e.message()));
    }
    QCOMPARE(ds.state(), DatasetState::Edit);
    ds.cancel();
    // A delete reaching the same two rows is refused in the same way, and the dataset keeps both
    // records.
    try {
      ds.deleteRecord();
      QFAIL("a delete of two rows was done");
    } catch (const db::DatasetError &e) {
      QVERIFY2(e.message().contains(QLatin1String("Too many rows")), qPrintable(e.message()));
    }
    QCOMPARE(ds.recordCount(), 2);
    if (inTransaction) {
      // The refusal leaves the caller's transaction open, and committing it keeps IZ's one row.
      QVERIFY(conn_.inTransaction());
      conn_.commitTrans(); // the caller's own work survives the refusal
      QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [IZ]").toInt(), 1);
    }
    // Both rows still hold A = 1, so nothing from the refused update or delete stayed in the
    // table.
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [CIFT] WHERE [A] = 1").toInt(), 2);
  }

  void postedValuesReadBackEqual() {
    connect();
    dstest::recreateTable(conn_, QStringLiteral("KINDS"), kKinds);
    // A second within the last minute of a day, read back below both as a QDateTime and in the
    // display text form.
    const QDateTime when(QDate(2026, 2, 28), QTime(23, 59, 58));
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT * FROM [KINDS]"));
    ds.append();
    ds.fieldByName("ID")->setAsInteger(1);
    ds.fieldByName("DOGUM")->setAsDateTime(when);
    ds.fieldByName("AKTIF")->setAsBoolean(true);
    ds.fieldByName("MAAS")->setAsCurrency(1234.56);
    // The decimal comma is accepted on input and reads back as 0.25.
    ds.fieldByName("ORAN")->setAsString(QStringLiteral("0,25"));
    // The text "10,50" is stored as a decimal and reads back without the trailing zero, as "10,5".
    ds.fieldByName("TUTAR")->setAsString(QStringLiteral("10,50"));
    ds.fieldByName("NOTLAR")->setAsString(QStringLiteral("çok satırlı\nmetin"));
    // The explicit length of 3 keeps the zero byte, which a plain C-string constructor would stop
    // at. The 0xff byte checks that the blob round trip keeps bytes above 127.
    ds.fieldByName("RESIM")->setValue(QByteArray("\x00\x01\xff", 3));
    ds.post();
    // The second row sets only ID and AKTIF, so its DOGUM stays NULL. This is why only one row
    // matches the date condition at the end.
    ds.append();
    ds.fieldByName("ID")->setAsInteger(2);
    ds.fieldByName("AKTIF")->setAsBoolean(false);
    ds.post();

    Dataset back;
    openOn(back, QStringLiteral("SELECT * FROM [KINDS] ORDER BY [ID]"));
    QCOMPARE(back.fieldByName("DOGUM")->asDateTime(), when);
    // A date-time field's text takes the day.month.year hours:minutes:seconds form.
    QCOMPARE(back.fieldByName("DOGUM")->asString(), QStringLiteral("28.02.2026 23:59:58"));
    QCOMPARE(back.fieldByName("AKTIF")->asBoolean(), true);
    QCOMPARE(back.fieldByName("MAAS")->asCurrency(), 1234.56);
    // Currency text uses the decimal comma.
    QCOMPARE(back.fieldByName("MAAS")->asString(), QStringLiteral("1234,56"));
    QCOMPARE(back.fieldByName("ORAN")->asFloat(), 0.25);
    QCOMPARE(back.fieldByName("TUTAR")->asString(), QStringLiteral("10,5"));
    QCOMPARE(back.fieldByName("NOTLAR")->asString(), QStringLiteral("çok satırlı\nmetin"));
    QCOMPARE(back.fieldByName("RESIM")->asBytes(), QByteArray("\x00\x01\xff", 3));
    back.next();
    QCOMPARE(back.fieldByName("AKTIF")->asBoolean(), false);
    // Row 2 never set DOGUM, so the field reads null. Its AKTIF reads false, because false was set
    // and stored.
    QVERIFY(back.fieldByName("DOGUM")->isNull());
    // Date conditions of the program's dialect match the stored form.
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [KINDS] WHERE [DOGUM] > ?",
                            {QStringLiteral("2026-02-28 00:00:00")})
                 .toInt(),
             1);
  }

  void eventsRunInOrderAndAbortCancels() {
    connect();
    makePeople();
    Dataset ds;
    QStringList log;
    // Each handler captures the log by reference and the name pointer by value. The names are
    // string literals, so the pointers outlive the dataset's connections.
    const auto record = [&log](const char *name) {
      return [&log, name](Dataset *) { log << QString::fromLatin1(name); };
    };
    QObject::connect(&ds, &Dataset::beforeOpen, record("BeforeOpen"));
    QObject::connect(&ds, &Dataset::afterOpen, record("AfterOpen"));
    QObject::connect(&ds, &Dataset::afterScroll, record("AfterScroll"));
    QObject::connect(&ds, &Dataset::beforeInsert, record("BeforeInsert"));
    // The newRecord handler fills YAS with 99, and the value is visible right after append()
    // returns.
    QObject::connect(&ds, &Dataset::newRecord, [&log](Dataset *d) {
      log << "OnNewRecord";
      d->fieldByName("YAS")->setAsInteger(99);
    });
    QObject::connect(&ds, &Dataset::beforePost, record("BeforePost"));
    QObject::connect(&ds, &Dataset::afterPost, record("AfterPost"));
    QObject::connect(&ds, &Dataset::beforeClose, record("BeforeClose"));
    QObject::connect(&ds, &Dataset::afterClose, record("AfterClose"));
    // The expected log shows exactly one AfterScroll, between AfterOpen and BeforeInsert. The
    // append and the post that follow add only the insert and post events.
    openOn(ds, QStringLiteral("SELECT * FROM [KISI]"));
    ds.append();
    QCOMPARE(ds.fieldByName("YAS")->asInteger(), 99);
    ds.fieldByName("ID")->setValue(10);
    ds.post();
    ds.close();
    QCOMPARE(log,
             QStringList({"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeInsert", "OnNewRecord",
                          "BeforePost", "AfterPost", "BeforeClose", "AfterClose"}));

    // Abort in a Before handler cancels silently; nothing reaches the table.
    Dataset guarded;
    // db::Abort inside the Before handlers makes post() and deleteRecord() throw EAbort. The
    // guarded dataset opens after ID 10 was posted above.
    QObject::connect(&guarded, &Dataset::beforePost, [](Dataset *) { db::Abort(); });
    QObject::connect(&guarded, &Dataset::beforeDelete, [](Dataset *) { db::Abort(); });
    openOn(guarded, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    guarded.edit();
    guarded.fieldByName("ADI")->setAsString(QStringLiteral("Z"));
    QVERIFY_THROWS_EXCEPTION(db::EAbort, guarded.post());
    guarded.cancel();
    QVERIFY_THROWS_EXCEPTION(db::EAbort, guarded.deleteRecord());
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 1").toString(),
             QStringLiteral("A"));
    // The count is 6: the five rows from makePeople plus the record with ID 10 posted by the first
    // dataset. The aborted delete removed nothing.
    QCOMPARE(guarded.recordCount(), 6);
  }

  void calculatedAndLookupFields() {
    connect();
    makePeople();
    dstest::recreateTable(conn_, QStringLiteral("ISLEM"),
                          QStringLiteral("CREATE TABLE [ISLEM] ([NO] INT NOT NULL PRIMARY KEY, "
                                         "[KISIID] INT, [TUTAR] FLOAT)"));
    conn_.exec(QStringLiteral("INSERT INTO [ISLEM] ([NO],[KISIID],[TUTAR]) VALUES (1, 3, 10)"));
    Dataset people;
    openOn(people, QStringLiteral("SELECT * FROM [KISI]"));
    Dataset ds;
    // Fields added before the open define the dataset's field list. The table's NO, KISIID and
    // TUTAR bind to the first three by name.
    ds.addField(QStringLiteral("NO"), FieldType::Integer);
    ds.addField(QStringLiteral("KISIID"), FieldType::Integer);
    ds.addField(QStringLiteral("TUTAR"), FieldType::Float);
    // A calculated field has no column and no size; its value comes from the calcFields handler.
    ds.addField(QStringLiteral("KDVLI"), FieldType::Float, 0, db::FieldKind::Calculated);
    db::Field *name =
        ds.addField(QStringLiteral("KISIADI"), FieldType::String, 20, db::FieldKind::Lookup);
    // The lookup matches this dataset's KISIID against ID in people and shows that row's ADI. The
    // ISLEM row has KISIID 3, so it shows "C".
    name->setLookupDataset(&people);
    name->setKeyFields(QStringLiteral("KISIID"));
    name->setLookupKeyFields(QStringLiteral("ID"));
    name->setLookupResultField(QStringLiteral("ADI"));
    // KDVLI is TUTAR times 1.2: 10 gives 12 at open, and 20 gives 24 after the edit below.
    QObject::connect(&ds, &Dataset::calcFields, [](Dataset *d) {
      d->fieldByName("KDVLI")->setAsFloat(d->fieldByName("TUTAR")->asFloat() * 1.2);
    });
    openOn(ds, QStringLiteral("SELECT * FROM [ISLEM]"));
    QCOMPARE(ds.fieldByName("KDVLI")->asFloat(), 12.0);
    QCOMPARE(ds.fieldByName("KISIADI")->asString(), QStringLiteral("C"));
    ds.edit();
    // Both the calculated value and the lookup follow the edited fields at once, before any post.
    // KISIID 5 gives "E".
    ds.fieldByName("TUTAR")->setAsFloat(20);
    ds.fieldByName("KISIID")->setAsInteger(5);
    QCOMPARE(ds.fieldByName("KDVLI")->asFloat(), 24.0);
    QCOMPARE(ds.fieldByName("KISIADI")->asString(), QStringLiteral("E"));
    ds.post(); // calculated and look-up fields are not written
    QCOMPARE(dstest::scalar(conn_, "SELECT [KISIID] FROM [ISLEM]").toInt(), 5);
    ds.close();
    // The five fields added before the open remain after close(); they are not dropped with the
    // data.
    QCOMPARE(ds.fieldCount(), 5); // persistent fields stay

    // A persistent field the table lacks makes the open fail.
    Dataset missing;
    // The object name is the prefix of the error text checked below.
    missing.setObjectName(QStringLiteral("tIslem"));
    missing.addField(QStringLiteral("YOK"), FieldType::Integer);
    missing.setConnection(&conn_);
    missing.setCommandText(QStringLiteral("SELECT * FROM [ISLEM]"));
    try {
      missing.open();
      QFAIL("open succeeded");
    } catch (const db::DatasetError &e) {
      QCOMPARE(e.message(), QStringLiteral("tIslem: Field 'YOK' not found"));
    }
    // An open that fails on a missing column leaves the dataset inactive.
    QVERIFY(!missing.active());
  }

  void joinedColumnsAreShownButNotWritten() {
    connect();
    makePeople();
    dstest::recreateTable(conn_, QStringLiteral("ISLEM"),
                          QStringLiteral("CREATE TABLE [ISLEM] ([NO] INT NOT NULL PRIMARY KEY, "
                                         "[ID] INT, [TUTAR] MONEY, [ACIKLAMA] NVARCHAR(40))"));
    conn_.exec(QStringLiteral("INSERT INTO [ISLEM] ([NO],[ID],[TUTAR],[ACIKLAMA]) "
                              "VALUES (1, 2, 9.5, 'ilk')"));
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT K.*, I.ID, I.TUTAR, I.ACIKLAMA FROM [KISI] K "
                              "JOIN [ISLEM] I ON I.ID = K.ID"));
    // The second ID in the select list gets the suffix _1, so both columns keep their own names.
    QCOMPARE(ds.fieldNames(), QStringList({"ID", "ADI", "YAS", "ID_1", "TUTAR", "ACIKLAMA"}));
    QCOMPARE(ds.fieldByName("ID_1")->asInteger(), 2);
    QCOMPARE(ds.fieldByName("TUTAR")->asCurrency(), 9.5);
    // The joined column's declared type and size are checked only on SQLite.
    if (conn_.engine() == db::Engine::SQLite) {
      QCOMPARE(ds.fieldByName("TUTAR")->dataType(), FieldType::Currency);
      QCOMPARE(ds.fieldByName("ACIKLAMA")->size(), 40);
    }
    ds.edit();
    ds.fieldByName("YAS")->setAsInteger(50);
    ds.fieldByName("ID_1")->setAsInteger(3);
    ds.fieldByName("TUTAR")->setAsCurrency(1);
    ds.post();
    // Only KISI's column YAS is written. TUTAR keeps 9.5 in ISLEM, and KISI still has exactly one
    // row with ID 3, so the change to ID_1 touched neither table.
    QCOMPARE(dstest::scalar(conn_, "SELECT [YAS] FROM [KISI] WHERE [ID] = 2").toInt(), 50);
    QCOMPARE(dstest::scalar(conn_, "SELECT [TUTAR] FROM [ISLEM]").toDouble(), 9.5);
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [KISI] WHERE [ID] = 3").toInt(), 1);
  }

  void locateLookupAndBookmarks() {
    connect();
    makePeople();
    conn_.exec(QStringLiteral("INSERT INTO [KISI] ([ID],[ADI],[YAS]) VALUES (6,'Çağla',30)"));
    conn_.exec(QStringLiteral("INSERT INTO [KISI] ([ID],[ADI],[YAS]) VALUES (7,'IĞDIR',31)"));
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    // Case-insensitive whole-value match: "c" finds "C" at ID 3.
    QVERIFY(ds.locate("ADI", QStringLiteral("c"), db::loCaseInsensitive));
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 3);
    // With no options the match is exact and case-sensitive, so "c" finds nothing.
    QVERIFY(!ds.locate("ADI", QStringLiteral("c"), 0));
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 3); // a failed locate stays
    // Partial and case-insensitive together: "ça" matches the start of "Çağla", ID 6.
    QVERIFY(ds.locate("ADI", QStringLiteral("ça"), db::loCaseInsensitive | db::loPartialKey));
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 6);
    // Case is ignored by the Turkish pairs: I goes with ı, not with i.
    QVERIFY(!ds.locate("ADI", QStringLiteral("iğdir"), db::loCaseInsensitive));
    QVERIFY(ds.locate("ADI", QStringLiteral("ığdır"), db::loCaseInsensitive));
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 7);
    // Several fields are named with ';' and given values in the same order. "D" with 24 is the row
    // with ID 4.
    QVERIFY(ds.locate("ADI;YAS", QVariantList{"D", 24}));
    // lookup() returns ADI of the row with ID 5 while the cursor stays on the record found by the
    // previous locate.
    QCOMPARE(ds.lookup("ID", 5, "ADI").toString(), QStringLiteral("E"));
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 4); // lookup does not move

    const db::Bookmark mark = ds.bookmark();
    ds.first();
    ds.gotoBookmark(mark);
    QCOMPARE(ds.fieldByName("ID")->asInteger(), 4);
    // Deleting the bookmarked record makes the bookmark invalid, and going to it throws.
    ds.deleteRecord();
    QVERIFY(!ds.bookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.gotoBookmark(mark));
  }

  void masterDetailFollowsTheMaster() {
    connect();
    makePeople();
    dstest::recreateTable(conn_, QStringLiteral("ISLEM"),
                          QStringLiteral("CREATE TABLE [ISLEM] ([NO] INT NOT NULL PRIMARY KEY, "
                                         "[ID] INT, [TUTAR] FLOAT)"));
    // ISLEM gets NO 1 and 2 for master ID 1, with amounts 10 and 20, and NO 3 for master ID 2,
    // with amount 30.
    for (int i = 1; i <= 3; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [ISLEM] ([NO],[ID],[TUTAR]) VALUES (?,?,?)"),
                 {i, i == 3 ? 2 : 1, i * 10.0});
    Dataset master;
    openOn(master, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    db::DataSource source(&master);
    Dataset detail;
    // :ID in the detail's statement takes the master's current ID through the data source.
    detail.setMasterSource(&source);
    // SKIP is set in upper case while the statement says :skip, so parameter names match
    // regardless of case. The value 0 excludes no row.
    detail.setParamValue(QStringLiteral("SKIP"), 0);
    openOn(detail, QStringLiteral("SELECT * FROM [ISLEM] WHERE [ID] = :ID AND [NO] <> :skip"));
    // The master is on ID 1, so the detail has NO 1 and 2. After next() the master is on ID 2 and
    // the detail has only NO 3.
    QCOMPARE(detail.recordCount(), 2);
    master.next();
    QCOMPARE(detail.recordCount(), 1);
    QCOMPARE(detail.fieldByName("TUTAR")->asFloat(), 30.0);
    // While the master's controls are disabled the detail keeps its old rows. enableControls()
    // refreshes it for master ID 3, which has none.
    master.disableControls();
    master.next();
    QCOMPARE(detail.recordCount(), 1); // controls disabled: the detail waits
    master.enableControls();
    QCOMPARE(detail.recordCount(), 0);
  }

  void readOnlyAndRequired() {
    connect();
    makePeople();
    Dataset ds;
    ds.setReadOnly(true);
    openOn(ds, QStringLiteral("SELECT * FROM [KISI]"));
    // A read-only dataset refuses every way into a change, down to a field's own setter.
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.edit());
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.append());
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.deleteRecord());
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.fieldByName("ADI")->setAsString("x"));
    ds.close();
    // The read-only flag is changed only while the dataset is closed, then the dataset is opened
    // again.
    ds.setReadOnly(false);
    ds.open();
    // ID is NOT NULL with no default, so it is required. ADI allows NULL, so it is not.
    QVERIFY(ds.fieldByName("ID")->required()); // NOT NULL without a default
    QVERIFY(!ds.fieldByName("ADI")->required());
    ds.append();
    try {
      ds.post();
      QFAIL("post succeeded");
    } catch (const db::DatasetError &e) {
      // The message is the field name followed by RequiredFieldMessage; the dataset's own required
      // check stops the post.
      QCOMPARE(e.message(), QStringLiteral("ID") + db::RequiredFieldMessage);
    }
    ds.cancel();

    // A NOT NULL column with a default is not required; emptied, the engine
    // refuses the row, which is said in Turkish with the engine's text after.
    dstest::recreateTable(conn_, QStringLiteral("ODA"),
                          QStringLiteral("CREATE TABLE [ODA] ([NO] INT NOT NULL PRIMARY KEY, "
                                         "[ADI] NVARCHAR(20) NOT NULL DEFAULT 'x')"));
    conn_.exec(QStringLiteral("INSERT INTO [ODA] ([NO],[ADI]) VALUES (1,'Mavi')"));
    Dataset rooms;
    openOn(rooms, QStringLiteral("SELECT * FROM [ODA]"));
    // A NOT NULL column with a DEFAULT is not required, so the dataset lets the post go on and the
    // engine refuses it.
    QVERIFY(!rooms.fieldByName("ADI")->required());
    rooms.edit();
    rooms.fieldByName("ADI")->clear();
    try {
      rooms.post();
      QFAIL("post succeeded");
    } catch (const db::DatasetError &e) {
      QVERIFY2(e.message().startsWith(u"Boş bırakılamayan bir alan boş : "),
               qPrintable(e.message()));
      QVERIFY2(e.message().contains("NOT NULL constraint failed") ||
                   e.message().contains("null value in column"),
               qPrintable(e.message()));
    }
    // As with the duplicate key, a refusal from the engine leaves the record in Edit.
    QCOMPARE(rooms.state(), DatasetState::Edit);
    rooms.cancel();
  }

  // Moving away from a new record nothing was typed into drops it; one with
  // a value is posted; an edit without a change writes nothing.
  void movingOffAnUntouchedRecordStoresNothing() {
    connect();
    makePeople();
    Dataset ds;
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    ds.append();
    // Moving with first() on an untouched appended record drops it, and the count stays 5.
    ds.first(); // checkBrowseMode
    QCOMPARE(ds.state(), DatasetState::Browse);
    QCOMPARE(ds.recordCount(), 5);
    ds.append();
    // insert() drops the untouched appended record and starts another. Setting ID on it counts as
    // typing, so last() posts it and the table holds 6 rows.
    ds.insert(); // the untouched one gives way to the next
    ds.fieldByName("ID")->setValue(6);
    ds.last();
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [KISI]").toInt(), 6);
    // An edit with no change, left by next(), writes nothing and returns to Browse.
    ds.edit();
    ds.next();
    QCOMPARE(ds.state(), DatasetState::Browse);
    // Only ADI is set, so leaving Insert tries a post that fails on the required ID. The record
    // stays in Insert until cancel().
    ds.append();
    ds.fieldByName("ADI")->setAsString(QStringLiteral("Z"));
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, ds.checkBrowseMode()); // ID required
    QCOMPARE(ds.state(), DatasetState::Insert);
    ds.cancel();
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [KISI]").toInt(), 6);
  }

  void cachedUpdatesApplyInOneTransaction() {
    connect();
    makePeople();
    Dataset ds;
    ds.setCachedUpdates(true);
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    ds.edit();
    ds.fieldByName("ADI")->setAsString(QStringLiteral("AA"));
    // With cached updates, post() only records the change: oldValue still reads "A", and the table
    // is untouched until updateBatch().
    ds.post();
    QCOMPARE(ds.fieldByName("ADI")->oldValue().toString(), QStringLiteral("A"));
    // The batch now holds three changes: ID 1 renamed, ID 2 deleted and ID 7 added. Applying them
    // gives 5 − 1 + 1 = 5 rows.
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.fieldByName("ID")->setValue(7);
    ds.post();
    QVERIFY(ds.updatesPending());
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 1").toString(),
             QStringLiteral("A"));
    ds.updateBatch();
    QVERIFY(!ds.updatesPending());
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 1").toString(),
             QStringLiteral("AA"));
    QCOMPARE(dstest::scalar(conn_, "SELECT COUNT(*) FROM [KISI]").toInt(), 5);

    // One failing change writes none of the batch.
    ds.first();
    // The edit of ID 1 to "BB" comes before the insert that fails, so the rollback has to undo a
    // change that had already been applied.
    ds.edit();
    ds.fieldByName("ADI")->setAsString(QStringLiteral("BB"));
    ds.post();
    ds.append();
    // ID 3 already exists, so this insert is the change that fails.
    ds.fieldByName("ID")->setValue(3); // a key that exists
    ds.post();
    QVERIFY_THROWS_EXCEPTION(db::SqlError, ds.updateBatch());
    // The failed batch leaves no transaction open, and ID 1 still reads "AA", not "BB".
    QVERIFY(!conn_.inTransaction());
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 1").toString(),
             QStringLiteral("AA"));
    // cancelBatch() drops the cached changes. The dataset is back to the table's 5 rows, with ID 1
    // as "AA".
    ds.cancelBatch();
    QCOMPARE(ds.recordCount(), 5);
    QVERIFY(ds.locate("ID", 1));
    QCOMPARE(ds.fieldByName("ADI")->asString(), QStringLiteral("AA"));
  }

  void dataSourceRelaysAndControlsCanBeDisabled() {
    connect();
    makePeople();
    Dataset ds;
    db::DataSource source(&ds);
    QSignalSpy data(&source, &db::DataSource::dataChanged);
    QSignalSpy state(&source, &db::DataSource::stateChanged);
    openOn(ds, QStringLiteral("SELECT * FROM [KISI]"));
    // Opening sends at least one dataChanged and exactly one stateChanged through the source.
    QVERIFY(data.count() >= 1);
    QCOMPARE(state.count(), 1);
    data.clear();
    // Three moves while controls are disabled relay nothing; enableControls() sends one
    // dataChanged for all of them.
    ds.disableControls();
    for (int i = 0; i < 3; ++i)
      ds.next();
    QCOMPARE(data.count(), 0);
    ds.enableControls();
    QCOMPARE(data.count(), 1);
    // A disabled source relays nothing and reports Inactive, while the dataset itself stays open.
    source.setEnabled(false);
    data.clear();
    ds.next();
    QCOMPARE(data.count(), 0);
    QCOMPARE(source.state(), DatasetState::Inactive);
  }

  void modelShowsVisibleFieldsAndEdits() {
    connect();
    makePeople();
    Dataset ds;
    db::DataSource source(&ds);
    db::DatasetModel model(&source);
    // The hidden ID leaves two model columns. ADI's display label becomes the header, and YAS's
    // format "0.00" with the decimal comma shows 22 as "22,00".
    ds.addField(QStringLiteral("ID"), FieldType::Integer)->setVisible(false);
    ds.addField(QStringLiteral("ADI"), FieldType::String, 20)
        ->setDisplayLabel(QStringLiteral("Adı"));
    ds.addField(QStringLiteral("YAS"), FieldType::Integer)
        ->setDisplayFormat(QStringLiteral("0.00"));
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Adı"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("B"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("22,00"));
    // Row 3, column 0 is ADI of the record with ID 4. setData() writes it to the table and leaves
    // that record current, so recNo is 4.
    QVERIFY(model.setData(model.index(3, 0), QStringLiteral("Dd")));
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 4").toString(),
             QStringLiteral("Dd"));
    QCOMPARE(ds.recNo(), 4);

    // A text that is no number is shown and refused by the model itself:
    // nothing is thrown into the view that called it, and the next cell
    // is written as before.
    vcl::ScriptedResponder prompts;
    // The scripted responder expects this one message and answers it with Ok. setData() then
    // returns false and throws nothing, and verifyDone() confirms the message was shown.
    prompts.expectMessage(vcl::mrOk, "Sayısal bir değer giriniz : iki");
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("iki")));
    QVERIFY(prompts.verifyDone());
    QCOMPARE(dstest::scalar(conn_, "SELECT [YAS] FROM [KISI] WHERE [ID] = 2").toInt(), 22);
    ds.cancel();
    // After cancel() the next numeric cell is written normally, and YAS of ID 2 becomes 30.
    QVERIFY(model.setData(model.index(1, 1), 30));
    QCOMPARE(dstest::scalar(conn_, "SELECT [YAS] FROM [KISI] WHERE [ID] = 2").toInt(), 30);
  }

  // Another statement's rows reach a grid's model in one reset, not as an
  // empty list first; an open that fails leaves the model empty and the
  // controls told again.
  void reopenWithTellsTheControlsOnce() {
    connect();
    makePeople();
    Dataset ds;
    db::DataSource source(&ds);
    db::DatasetModel model(&source);
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    QList<int> rowsSeen;
    // Each reset records the row count the model shows at that moment, so an empty first reset
    // would appear in the list as 0.
    QObject::connect(&model, &QAbstractItemModel::modelReset, this,
                     [&] { rowsSeen << model.rowCount(); });
    ds.reopenWith(QStringLiteral("SELECT * FROM [KISI] WHERE [ID] > 3 ORDER BY [ID]"));
    // The new statement returns IDs 4 and 5. There is one reset, with two rows already in it, and
    // column 1 is ADI because no fields were added before the open.
    QCOMPARE(rowsSeen, QList<int>{2});
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("D"));
    // The same number of rows: the cells change in place.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Again two rows, IDs 1 and 2, so there is no reset, only dataChanged with the new cells.
    ds.reopenWith(QStringLiteral("SELECT * FROM [KISI] WHERE [ID] < 3 ORDER BY [ID]"));
    QCOMPARE(rowsSeen.size(), 1);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("A"));
    // An open on a missing table throws, leaves the dataset inactive and empties the model.
    QVERIFY_THROWS_EXCEPTION(std::exception, ds.reopenWith(QStringLiteral("SELECT * FROM [YOK]")));
    QVERIFY(!ds.active());
    QCOMPARE(model.rowCount(), 0);
    openOn(ds, QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    // After the failed reopen the model still follows the dataset, showing all five rows on the
    // next open.
    QCOMPARE(model.rowCount(), 5); // the controls hear of opens again
  }

  // A Boolean column is a check box: any non-zero value checked, no text,
  // toggling writes 1 and 0; display texts of the field keep their words.
  void modelShowsBooleansAsCheckBoxes() {
    connect();
    dstest::recreateTable(conn_, QStringLiteral("BAYRAK"),
                          QStringLiteral("CREATE TABLE [BAYRAK] ([ID] INT NOT NULL PRIMARY KEY, "
                                         "[LISTE] BIT, [EKLE] BIT)"));
    // Stored values 1, 0, −1 and NULL. They are shown as Checked, Unchecked, Checked (any
    // non-zero) and Unchecked (NULL).
    const QVariantList flags = {1, 0, -1, QVariant()};
    for (int i = 0; i < flags.size(); ++i)
      conn_.exec(QStringLiteral("INSERT INTO [BAYRAK] ([ID],[LISTE],[EKLE]) VALUES (?,?,?)"),
                 {i + 1, flags[i], flags[i]});
    Dataset ds;
    db::DataSource source(&ds);
    db::DatasetModel model(&source);
    openOn(ds, QStringLiteral("SELECT [ID],[LISTE],[EKLE] FROM [BAYRAK] ORDER BY [ID]"));
    // Display values turn EKLE into a text column, so it has no check state, "Evet" stands for the
    // stored 1 and "Hayır" for 0.
    ds.fieldByName(QStringLiteral("EKLE"))->setDisplayValues(QStringLiteral("Evet;Hayır"));
    const QList<Qt::CheckState> shown = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (int row = 0; row < shown.size(); ++row) {
      const QModelIndex liste = model.index(row, 1);
      QCOMPARE(model.data(liste, Qt::CheckStateRole).toInt(), int(shown[row]));
      QCOMPARE(model.data(liste, Qt::DisplayRole).toString(), QString());
      QVERIFY(model.flags(liste) & Qt::ItemIsUserCheckable);
      QVERIFY(!model.data(model.index(row, 2), Qt::CheckStateRole).isValid());
      QVERIFY(!(model.flags(model.index(row, 2)) & Qt::ItemIsUserCheckable));
    }
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("Evet"));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("Hayır"));
    // An integer column offers no check state at all.
    QVERIFY(!model.data(model.index(0, 0), Qt::CheckStateRole).isValid());

    // Reads LISTE straight from the table for the given ID, bypassing the dataset.
    const auto stored = [&](int id) {
      return dstest::scalar(conn_, QStringLiteral("SELECT [LISTE] FROM [BAYRAK] WHERE [ID] = ") +
                                       QString::number(id))
          .toInt();
    };
    // Toggling writes 1 for checked and 0 for unchecked, even on row 4, whose stored NULL becomes
    // 1 and then shows checked.
    QVERIFY(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(stored(2), 1);
    QVERIFY(model.setData(model.index(2, 1), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(stored(3), 0);
    QVERIFY(model.setData(model.index(3, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(stored(4), 1);
    QCOMPARE(model.data(model.index(3, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // EKLE has display values, so setting a check state on it is refused.
    QVERIFY(!model.setData(model.index(0, 2), Qt::Unchecked, Qt::CheckStateRole));

    // A view that does not edit shows the boxes without letting them toggle.
    model.setEditing(false);
    // With editing off the check box is no longer user-checkable, but its state is still reported.
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
    QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  }
};

// The test main creates a QCoreApplication, with no GUI, before running TestDataset; the engine
// rows repeat every slot.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
