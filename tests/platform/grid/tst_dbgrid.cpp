// The plain data grid over datasets on SQLite and PostgreSQL: its own column
// collection, title clicks without sorting, the cell-draw hook, column
// positions, the cursor both ways, bookmarks, read-only and edit masks, and
// the appended row: shown, typed into, and posted or dropped when left.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/editmask.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/platform/db/tst_dataset_fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using grid::DBGrid;

namespace {
// Runs the DBGrid tests once per database engine row, against a KISI table recreated with four
// people for each test. Each test opens a Bound, which is a dataset, its data source and a grid
// wired together and shown. It then drives the grid through its header, model indexes and editors,
// and checks the dataset's record, its state and the stored rows. A ScriptedResponder scripts the
// one prompt that is expected, and the last test checks how edit masks are turned into Qt input
// masks. This constant names the PostgreSQL database used.
const QString kPgDatabase = QStringLiteral("santral_dbgrid");
} // namespace

class TestDBGrid : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  db::Connection conn_;

  // The members are declared in dependency order: source is built after ds because it points at
  // it, and on destruction the grid goes first and the dataset last. open() returns the Bound on
  // the heap, so these inner pointers stay valid.
  struct Bound {
    db::Dataset ds;
    db::DataSource source{&ds};
    DBGrid grid;
  };

  // Recreates KISI with IDs 1 to 4, YAS 21 to 24, and TARIH values one day apart at midnight. It
  // attaches the grid before the dataset opens, then sizes and shows the grid so that its layout
  // and painting exist.
  std::unique_ptr<Bound> open() {
    dstest::recreateTable(conn_, QStringLiteral("KISI"),
                          QStringLiteral("CREATE TABLE [KISI] ([ID] INT NOT NULL PRIMARY KEY, "
                                         "[ADI] NVARCHAR(20), [YAS] INT, [TARIH] DATETIME)"));
    const QStringList names = {"Ali", "Veli", "Ayşe", "Can"};
    for (int i = 1; i <= 4; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [KISI] ([ID],[ADI],[YAS],[TARIH]) VALUES (?,?,?,?)"),
                 {i, names[i - 1], 20 + i, QDateTime(QDate(2024, 1, i), QTime(0, 0))});
    auto b = std::make_unique<Bound>();
    b->grid.setDataSource(&b->source);
    b->ds.setConnection(&conn_);
    b->ds.setCommandText(QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    b->ds.open();
    b->grid.resize(600, 300);
    b->grid.show();
    return b;
  }

  // Counts the header sections that are not hidden, across every model column.
  int shownSections(DBGrid &grid) {
    int n = 0;
    for (int s = 0; s < grid.model()->columnCount(); ++s)
      n += grid.horizontalHeader()->isSectionHidden(s) ? 0 : 1;
    return n;
  }

private slots:
  // Every test runs once for each engine row from engineRows.
  void initTestCase_data() { dstest::engineRows(); }
  // The PostgreSQL database is rebuilt only when connection info is configured.
  void initTestCase() {
    if (!testsupport::pgConnInfo().isEmpty())
      dstest::recreatePgDatabase(kPgDatabase);
  }
  // Rows for PostgreSQL go through SANTRAL_REQUIRE_PG before conn_ connects; cleanup closes conn_
  // after each test.
  void init() {
    if (dstest::isPg())
      SANTRAL_REQUIRE_PG();
    DSTEST_CONNECT(conn_, dir_, kPgDatabase);
  }
  void cleanup() { conn_.close(); }

  void columnsAreTheGridsOwn() {
    auto b = open();
    // A fresh grid has one default column per field, so four.
    QVERIFY(b->grid.defaultColumns());
    QCOMPARE(b->grid.columnCount(), 4);
    b->ds.findField(QStringLiteral("YAS"))->setVisible(false);
    // Adding a column ends the default set, so columnCount becomes the three columns added.
    b->grid.addColumn(QStringLiteral("YAS"))->setWidth(40);
    // YOK has no field, so it counts as a column but gets no shown section.
    b->grid.addColumn(QStringLiteral("YOK"));
    // The lowercase name still finds ADI.
    b->grid.addColumn(QStringLiteral("adi"))->setTitle(QStringLiteral("Adı"));
    QVERIFY(!b->grid.defaultColumns());
    QCOMPARE(b->grid.columnCount(), 3);
    // An invisible field still shows as a column; a missing one does not.
    QCOMPARE(shownSections(b->grid), 2);
    QVERIFY(b->grid.columnShown(0));
    QVERIFY(!b->grid.columnShown(1));
    const int yas = b->grid.datasetModel()->columnOf(b->ds.findField(QStringLiteral("YAS")));
    const int adi = b->grid.datasetModel()->columnOf(b->ds.findField(QStringLiteral("ADI")));
    QCOMPARE(b->grid.horizontalHeader()->visualIndex(yas), 0);
    QCOMPARE(b->grid.horizontalHeader()->visualIndex(adi), 1);
    // A width of 40 gives a 41-pixel section, one more than the width, as the columnLeft steps
    // below also show.
    QCOMPARE(b->grid.horizontalHeader()->sectionSize(yas), 41);
    // Reopening keeps the columns.
    b->ds.close();
    b->ds.open();
    QCOMPARE(b->grid.columnCount(), 3);
    QCOMPARE(shownSections(b->grid), 2);
    QCOMPARE(b->grid.column(2)->shownTitle(), QStringLiteral("Adı"));
  }

  void columnPositionsCountTheIndicator() {
    auto b = open();
    b->grid.clearColumns();
    b->grid.addColumn(QStringLiteral("ID"))->setWidth(30);
    b->grid.addColumn(QStringLiteral("ADI"))->setWidth(80);
    b->grid.addColumn(QStringLiteral("YAS"))->setWidth(50);
    // The first column starts after the frame and the row indicator. Each later column starts at
    // the previous one plus its width plus one: 31 after a width of 30, and 81 after 80.
    QCOMPARE(b->grid.columnLeft(0), b->grid.frameWidth() + b->grid.indicatorWidth());
    QVERIFY(b->grid.indicatorWidth() >= DBGrid::IndicatorWidth);
    QCOMPARE(b->grid.columnLeft(1), b->grid.columnLeft(0) + 31);
    QCOMPARE(b->grid.columnLeft(2), b->grid.columnLeft(1) + 81);
    // The drawn columns start where columnLeft says.
    const int section = b->grid.datasetModel()->columnOf(b->ds.findField(QStringLiteral("YAS")));
    // Maps the section's viewport x into grid coordinates so it can be compared with columnLeft.
    QCOMPARE(
        b->grid.viewport()->mapTo(&b->grid, QPoint(b->grid.columnViewportPosition(section), 0)).x(),
        b->grid.columnLeft(2));
  }

  // The row numbers fit their column: two digits from row 10 on (rows 10-19
  // once showed "1"); the columns move with it.
  void indicatorFitsTheRowNumbers() {
    auto b = open();
    const int narrow = b->grid.indicatorWidth();
    QVERIFY(narrow >= b->grid.verticalHeader()->sizeHint().width());
    // Eight more rows make twelve, so the row numbers need two digits and the indicator must widen
    // on reopen.
    for (int i = 5; i <= 12; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [KISI] ([ID],[ADI]) VALUES (?,?)"), {i, "X"});
    b->ds.close();
    b->ds.open();
    QCOMPARE(b->grid.model()->rowCount(), 12);
    QCOMPARE(b->grid.model()->headerData(11, Qt::Vertical).toString(), QString("12"));
    QVERIFY(b->grid.indicatorWidth() > narrow);
    QVERIFY(b->grid.indicatorWidth() >= b->grid.verticalHeader()->sizeHint().width());
    QCOMPARE(b->grid.verticalHeader()->width(), b->grid.indicatorWidth());
    // At once, not at some later layout: the indicator never covers the first column.
    QCOMPARE(b->grid.viewport()->mapTo(&b->grid, QPoint(0, 0)).x(), b->grid.columnLeft(0));
    // The header's right edge is the pixel just before the viewport begins.
    QCOMPARE(b->grid.verticalHeader()->geometry().right() + 1,
             b->grid.viewport()->geometry().left());
  }

  // The grid's own solid lines are Qt's to the pixel: a few rows short of
  // the window, many rows, a column hidden, scrolled sideways, right to left.
  void gridLinesAreTheTablesOwn_data() {
    QTest::addColumn<int>("extraRows");
    QTest::addColumn<bool>("hideColumn");
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("four rows") << 0 << false << 0 << false;
    QTest::newRow("more rows than fit") << 40 << false << 0 << false;
    QTest::newRow("a column hidden") << 0 << true << 0 << false;
    QTest::newRow("scrolled sideways") << 40 << false << 37 << false;
    QTest::newRow("right to left") << 40 << true << 0 << true;
  }
  void gridLinesAreTheTablesOwn() {
    QFETCH(int, extraRows);
    QFETCH(bool, hideColumn);
    QFETCH(int, scrollX);
    QFETCH(bool, rightToLeft);
    auto b = open();
    for (int i = 0; i < extraRows; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [KISI] ([ID],[ADI],[YAS]) VALUES (?,?,?)"),
                 {100 + i, QStringLiteral("Satır %1").arg(i), i});
    b->ds.close();
    b->ds.open();
    b->grid.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    b->grid.resize(260, 300); // narrower than the columns: a scroll bar
    if (hideColumn)
      b->grid.horizontalHeader()->hideSection(2);
    // Lets the resize and the hidden section take effect, so the scroll bar has its range before
    // its value is set.
    QCoreApplication::processEvents();
    b->grid.horizontalScrollBar()->setValue(scrollX);
    // By default the grid draws its own lines, with pen style NoPen while showGrid stays on.
    QVERIFY(b->grid.gridStyle() == Qt::NoPen && b->grid.showGrid());
    const QImage own = b->grid.viewport()->grab().toImage();
    b->grid.setGridStyle(Qt::SolidLine); // Qt's pen strokes instead
    const QImage qts = b->grid.viewport()->grab().toImage();
    QCOMPARE(own.size(), qts.size());
    int differing = 0;
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x)
        differing += own.pixel(x, y) != qts.pixel(x, y);
    QCOMPARE(differing, 0);
    // The lines are there: the grid colour shows on the first row's bottom line.
    b->grid.setShowGrid(false);
    const QImage none = b->grid.viewport()->grab().toImage();
    QVERIFY(none != qts);
  }

  void titleClickDoesNotSort() {
    auto b = open();
    QSignalSpy clicks(&b->grid, &DBGrid::titleClick);
    // Emits the header's signal directly, as a click on the second section would; this must give
    // one titleClick carrying the ADI column.
    b->grid.horizontalHeader()->sectionClicked(1);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<grid::DBGridColumn *>()->fieldName(), QStringLiteral("ADI"));
    // The order is unchanged: record 1 still has ID 1, and the top cell shows 1.
    b->ds.first();
    QCOMPARE(b->ds.fieldByName(QStringLiteral("ID"))->asInteger(), 1);
    QCOMPARE(b->grid.model()->index(0, 0).data().toString(), QStringLiteral("1"));
  }

  void drawHookLearnsRecordAndSelection() {
    auto b = open();
    QList<int> records;
    bool sawSelected = false;
    b->grid.setMultiSelect(true);
    b->ds.setRecNo(3);
    b->grid.selectCurrentRecord(true);
    // The hook receives each painted cell with its 1-based record number and selection flag, and
    // gets the option by reference.
    b->grid.setDrawCellHook([&](const grid::DBGridCell &cell, QStyleOptionViewItem &option) {
      records << cell.recordNumber;
      if (cell.selected && cell.recordNumber == 3)
        sawSelected = true;
      option.backgroundBrush = QColor(Qt::red);
    });
    // Grabbing paints the grid, which calls the hook.
    b->grid.grab();
    QVERIFY(records.contains(1));
    QVERIFY(records.contains(4));
    QVERIFY(sawSelected);
    // Only record 3 is selected so far; selecting record 1 adds a second bookmark.
    QCOMPARE(b->grid.selectedBookmarks().size(), 1);
    b->ds.setRecNo(1);
    b->grid.selectCurrentRecord(true);
    QCOMPARE(b->grid.selectedBookmarks().size(), 2);
    b->grid.clearSelectedRecords();
    QVERIFY(b->grid.selectedBookmarks().isEmpty());
  }

  void cursorFollowsBothWays() {
    auto b = open();
    QSignalSpy colEnter(&b->grid, &DBGrid::colEnter);
    b->ds.setRecNo(3);
    // Record numbers are 1-based and rows are 0-based, so record 3 is row 2.
    QCOMPARE(b->grid.currentIndex().row(), 2);
    // Moving the index moves the dataset to record 2 and makes column 1 the selected one.
    b->grid.setCurrentIndex(b->grid.model()->index(1, 1));
    QCOMPARE(b->ds.recNo(), 2);
    QCOMPARE(b->grid.selectedIndex(), 1);
    QVERIFY(colEnter.count() >= 1);
    b->grid.setSelectedIndex(2);
    QCOMPARE(b->grid.selectedColumn()->fieldName(), QStringLiteral("YAS"));
  }

  void readOnlyRefusesEditors() {
    auto b = open();
    // setProperty returns true only for a declared property, so readOnly must be a Qt property.
    QVERIFY(b->grid.setProperty("readOnly", true));
    QVERIFY(b->grid.readOnly());
    b->grid.setCurrentIndex(b->grid.model()->index(0, 1));
    b->grid.edit(b->grid.currentIndex());
    // No line edit appears while the grid is read-only.
    QVERIFY(!b->grid.findChild<QLineEdit *>());
    b->grid.setReadOnly(false);
    // A read-only column refuses the editor as well.
    b->grid.column(1)->setReadOnly(true);
    b->grid.edit(b->grid.currentIndex());
    QVERIFY(!b->grid.findChild<QLineEdit *>());
    // An edit in a writable column posts the record; the mask comes from the field.
    b->ds.findField(QStringLiteral("TARIH"))->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    b->grid.setCurrentIndex(b->grid.model()->index(0, 3));
    b->grid.edit(b->grid.currentIndex());
    auto *editor = b->grid.findChild<QLineEdit *>();
    QVERIFY(editor);
    // The field's Delphi mask becomes a Qt mask: 0 and 9 swap, and the slash becomes the date
    // separator shown.
    QCOMPARE(editor->inputMask(), QStringLiteral("00.00.9999;_"));
    QCOMPARE(editor->text(), QStringLiteral("01.01.2024"));
    editor->setText(QStringLiteral("05.02.2024"));
    b->grid.setCurrentIndex(b->grid.model()->index(0, 2)); // leaving the cell writes it
    QCOMPARE(b->ds.fieldByName(QStringLiteral("TARIH"))->asDateTime().date(), QDate(2024, 2, 5));
  }

  // An appended row is the grid's last row and its current one; its cells
  // fill the new record only, and leaving the row posts it, drops it when
  // nothing was typed, or stays on it when the post fails.
  void appendedRowIsShownAndLeft_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("typed, posted") << "5"
                                   << "Ece" << 5 << "";
    QTest::newRow("untouched, dropped") << ""
                                        << "" << 4 << "";
    QTest::newRow("key missing, refused") << ""
                                          << "Ece" << 4 << "ID Alanı Doldurulması Zorunludur";
  }
  void appendedRowIsShownAndLeft() {
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(int, stored);
    QFETCH(QString, refusal);
    auto b = open();
    vcl::ScriptedResponder prompts; // any other prompt fails the test
    b->grid.setCurrentIndex(b->grid.model()->index(0, 1));
    b->ds.append();
    // append adds the new record as row 4, after the four stored rows, and makes it current.
    const int added = b->grid.model()->rowCount() - 1;
    QCOMPARE(added, 4);
    QCOMPARE(b->grid.currentIndex().row(), added);
    // An empty text leaves its cell untouched. The editor is found as the index widget, and
    // QVERIFY here returns only from the lambda.
    auto type = [&](int column, const QString &text) {
      if (text.isEmpty())
        return;
      b->grid.setCurrentIndex(b->grid.model()->index(added, column));
      b->grid.edit(b->grid.currentIndex());
      auto *editor = qobject_cast<QLineEdit *>(b->grid.indexWidget(b->grid.currentIndex()));
      QVERIFY(editor);
      editor->setText(text);
    };
    // Returns -1 if the count query gives no row.
    auto rowsStored = [this] {
      QSqlQuery q = conn_.exec(QStringLiteral("SELECT COUNT(*) FROM [KISI]"));
      return q.next() ? q.value(0).toInt() : -1;
    };
    type(0, id);
    type(1, name);
    b->grid.setCurrentIndex(b->grid.model()->index(added, 2)); // the cell is written, not posted
    QCOMPARE(rowsStored(), 4);
    QCOMPARE(b->ds.state(), db::DatasetState::Insert);
    QCOMPARE(b->ds.fieldByName("ADI")->asString(), name);
    // Only the refused case expects a prompt: the message about the missing ID, answered with OK.
    if (!refusal.isEmpty())
      prompts.expectMessage(vcl::mrOk, refusal);
    // Leaving the appended row for row 1 posts the record, drops it when nothing was typed, or
    // stays on it when the post is refused.
    b->grid.setCurrentIndex(b->grid.model()->index(1, 1));
    // Fails if the expected prompt was never shown.
    QVERIFY(prompts.verifyDone());
    QCOMPARE(rowsStored(), stored);
    QSqlQuery first = conn_.exec(QStringLiteral("SELECT [ADI] FROM [KISI] WHERE [ID] = 1"));
    QVERIFY(first.next());
    QCOMPARE(first.value(0).toString(), QStringLiteral("Ali")); // the first row untouched
    // After a post or a drop, the dataset browses record ID 2, the row the grid moved to.
    if (refusal.isEmpty()) {
      QCOMPARE(b->ds.state(), db::DatasetState::Browse);
      QCOMPARE(b->ds.fieldByName("ID")->asInteger(), 2);
      QCOMPARE(b->grid.currentIndex().row(), 1);
    } else {
      QCOMPARE(b->ds.state(), db::DatasetState::Insert);
      QCOMPARE(b->grid.currentIndex().row(), added);
    }
  }

  // A post while a cell is being typed (a form closing) stores the cell's
  // text; an editor on another row is left alone.
  void postTakesTheCellBeingTyped() {
    auto b = open();
    b->ds.append();
    const int added = b->grid.model()->rowCount() - 1;
    auto typeCell = [&](int row, int column, const QString &text) {
      b->grid.setCurrentIndex(b->grid.model()->index(row, column));
      b->grid.edit(b->grid.currentIndex());
      auto *editor = qobject_cast<QLineEdit *>(b->grid.indexWidget(b->grid.currentIndex()));
      QVERIFY(editor);
      editor->setText(text);
    };
    // Moving to column 1 writes the ID typed in column 0, while the name stays in the open editor.
    typeCell(added, 0, "5");
    typeCell(added, 1, "Ece");
    // The post takes the open editor's text and closes the editor.
    b->ds.post();
    QSqlQuery q = conn_.exec(QStringLiteral("SELECT [ADI] FROM [KISI] WHERE [ID] = 5"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Ece"));
    QVERIFY(!b->grid.indexWidget(b->grid.currentIndex()));
  }

  void editMasks_data() {
    QTest::addColumn<QString>("delphi");
    QTest::addColumn<QString>("qt");
    // Qt's 9 requires a digit and 0 permits one, the reverse of the Delphi mask. The ! and the ;1
    // part are dropped, and the blank character is kept.
    QTest::newRow("date, with the date separator") << "!99/99/0000;1;_"
                                                   << "00.00.9999;_";
    QTest::newRow("time") << "!90:00;1;_"
                          << "09:99;_";
    // L becomes Qt's A, a required letter. The 0 part is dropped, and the blank character stays a
    // space.
    QTest::newRow("letters and a blank") << "LL-000;0; "
                                         << "AA-999; ";
    // An escaped 9 stays a literal while the other digits change.
    QTest::newRow("an escaped digit") << "\\9-00;1;_"
                                      << "\\9-99;_";
    // h is a mask character in Qt, so a literal h must be escaped.
    QTest::newRow("a Qt special literal") << "0h0;1;_"
                                          << "9\\h9;_";
    // An empty mask gives no input mask.
    QTest::newRow("no mask") << ""
                             << "";
  }
  void editMasks() {
    QFETCH(QString, delphi);
    QFETCH(QString, qt);
    QCOMPARE(vcl::QtInputMask(delphi), qt);
  }
};

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
