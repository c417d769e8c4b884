// The grid view over datasets on SQLite and PostgreSQL: the filter row, the
// hand-off in grid mode, sorting, the focused row as the current record,
// selection, in-place editing, layouts and styles.
#include "data/base/ddset.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/filterbuilder.h"
#include "platform/grid/gridview.h"
#include "platform/grid/grouping.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/platform/db/tst_dataset_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>

using db::DatasetState;
using db::FieldType;
using grid::FilterOperator;
using grid::GridView;

namespace {
// Drives a GridView bound through a DataSource to a Dataset, acting as a user would and checking
// both the screen and the database. Tests build their tables with dstest::recreateTable, mostly
// the KISI rows of makePeople, and either open them through openPeople or wire their own Dataset,
// DataSource and GridView. They act through key and mouse events on the tree view, its header and
// the filter-row editors that filterEditor finds. Results are read back from the view, the
// dataset, signal spies and direct SQL through ids or dstest::scalar. initTestCase_data makes
// every test run once per engine row; init connects conn_ before each run and cleanup closes it.
const QString kPgDatabase = QStringLiteral("santral_grid_view");

// The filter-row editor of a column.
QWidget *filterEditor(GridView &view, const QString &field) {
  auto *header = view.treeView()->header();
  // The dataset model's column for the field serves as the header's logical section in the
  // position match below.
  const int logical = view.datasetModel()->columnOf(view.dataset()->findField(field));
  // Editors sit as direct children of the header, and one belongs to the column when its left edge
  // lines up with the section's viewport position and it is visible; the first such widget wins.
  for (QWidget *w : header->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
         qobject_cast<QCheckBox *>(w)) &&
        w->geometry().left() == header->sectionViewportPosition(logical) && w->isVisible())
      return w;
  // Without a match the result is nullptr, so callers that QVERIFY it fail there instead of
  // dereferencing it.
  return nullptr;
}

// Builds an index on the tree view's own model, with the column taken from the dataset model; the
// tests use it for reading cells and also for selecting and editing them.
QModelIndex cell(GridView &view, int row, const QString &field) {
  return view.treeView()->model()->index(
      row, view.datasetModel()->columnOf(view.dataset()->findField(field)));
}

} // namespace

class TestGridView : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Opened in init through connect and closed in cleanup, so each test function and engine row
  // gets its own connection.
  db::Connection conn_;

  void connect() { DSTEST_CONNECT(conn_, dir_, kPgDatabase); }

  // KISI: ID 1..5, ADI Ali, abdul, Bekir, Abla, Cem; YAS 25..21; ORAN 1.5 steps.
  void makePeople() {
    // Called at the start of each test that uses KISI; the delete and insert tests change its
    // rows, and later tests still expect the five rows.
    dstest::recreateTable(conn_, QStringLiteral("KISI"),
                          QStringLiteral("CREATE TABLE [KISI] ([ID] INT NOT NULL PRIMARY KEY, "
                                         "[ADI] NVARCHAR(20), [YAS] INT, [ORAN] FLOAT, "
                                         "[SEHIRID] INT)"));
    const QStringList names = {"Ali", "abdul", "Bekir", "Abla", "Cem"};
    // Row i gets YAS 26 - i and ORAN 0.5 * i, and SEHIRID 1 + i % 2 alternates: IDs 1, 3 and 5 get
    // 2, IDs 2 and 4 get 1, which the lookup and sort tests count on.
    for (int i = 1; i <= 5; ++i)
      conn_.exec(QStringLiteral("INSERT INTO [KISI] ([ID],[ADI],[YAS],[ORAN],[SEHIRID]) "
                                "VALUES (?,?,?,?,?)"),
                 {i, names[i - 1], 26 - i, 0.5 * i, 1 + i % 2});
  }

  // Member order matters: source is built from &ds, so ds must be declared first, and members are
  // destroyed in reverse, taking the view down before the source and the dataset.
  struct Bound {
    db::Dataset ds;
    db::DataSource source{&ds};
    GridView view;
  };

  // The view is named, bound and has its filter row turned on before the dataset opens; the name
  // DBG is what stored layouts are keyed on. The returned pointer lets a test free the whole set
  // at once, as the requery test does with reset.
  std::unique_ptr<Bound> openPeople(bool gridMode) {
    makePeople();
    auto b = std::make_unique<Bound>();
    b->view.setObjectName(QStringLiteral("DBG"));
    b->view.setGridMode(gridMode);
    b->view.setFilterRowVisible(true);
    b->view.setDataSource(&b->source);
    b->ds.setConnection(&conn_);
    b->ds.setCommandText(QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    b->ds.open();
    b->view.resize(700, 300);
    b->view.show();
    return b;
  }

  // Reads IDs straight from the table over conn_, not through the dataset, so a test sees what was
  // actually written.
  QList<int> ids() {
    QList<int> out;
    QSqlQuery q = conn_.exec(QStringLiteral("SELECT [ID] FROM [KISI] ORDER BY [ID]"));
    while (q.next())
      out << q.value(0).toInt();
    return out;
  }

private slots:
  // Global test data: every test function runs once for each engine row that dstest::engineRows
  // adds.
  void initTestCase_data() { dstest::engineRows(); }
  void initTestCase() {
    // The PostgreSQL database is rebuilt once per run, and only when connection info is
    // configured.
    if (!testsupport::pgConnInfo().isEmpty())
      dstest::recreatePgDatabase(kPgDatabase);
  }
  void init() {
    if (dstest::isPg())
      SANTRAL_REQUIRE_PG();
    connect();
  }
  void cleanup() { conn_.close(); }

  void gridModeHandsTheFilterRowToTheOwner() {
    auto b = openPeople(true);
    QSignalSpy before(&b->view, &GridView::filterBeforeChange);
    QList<grid::FilterList> seen;
    // The lambda keeps each criteria list in its own type, while the spy's arguments are read
    // below as QVariant.
    QObject::connect(&b->view, &GridView::filterBeforeChange, this,
                     [&seen](const grid::FilterList &c, const QString &) { seen << c; });
    auto *editor = qobject_cast<QLineEdit *>(filterEditor(b->view, "ADI"));
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, "ab");
    QCOMPARE(before.count(), 0); // applied on Enter, not while typing
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(before.count(), 1);
    QCOMPARE(seen.first().items.size(), size_t(1));
    QCOMPARE(seen.first().items.front().op, FilterOperator::Like);
    QCOMPARE(seen.first().items.front().value.toString(), QStringLiteral("ab"));
    // Argument 1 is the filter text, in the same bracketed form that FilterList::text gives in the
    // builder test.
    QCOMPARE(before.first().at(1).toString(), QStringLiteral("(ADI LIKE 'ab')"));
    QCOMPARE(b->view.rowCount(), 5); // the owner queries; the view keeps its rows
    b->view.treeView()->setFocus();  // leaving with the same text changes nothing
    QCOMPARE(before.count(), 1);
  }

  // The owner queries again when the filter changes, which rebuilds the
  // filter row while the box's Enter is still being handled; and a view freed
  // while an edited filter box has the focus applies nothing.
  void ownerRequeryingFromTheFilterRow() {
    auto b = openPeople(true);
    int requeries = 0;
    QObject::connect(&b->view, &GridView::filterBeforeChange, this, [&] {
      ++requeries;
      b->ds.close();
      // Only two columns, so the reopened dataset no longer has the columns the filter row was
      // built for.
      b->ds.setCommandText(QStringLiteral("SELECT [ID], [ADI] FROM [KISI] ORDER BY [ID]"));
      b->ds.open();
    });
    auto *editor = qobject_cast<QLineEdit *>(filterEditor(b->view, "ADI"));
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, "ab");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(requeries, 1);
    QCoreApplication::processEvents();
    // The editor is looked up again rather than reusing editor, and the typed text must have
    // carried over to it.
    auto *rebuilt = qobject_cast<QLineEdit *>(filterEditor(b->view, "ADI"));
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->text(), QStringLiteral("ab"));

    rebuilt->setFocus();
    QTest::keyClicks(rebuilt, "d");
    b.reset(); // no requery of a view being freed
    QCOMPARE(requeries, 1);
  }

  void outsideGridModeTheRowsNarrowAtOnce() {
    auto b = openPeople(false);
    // Outside grid mode the view narrows its own rows; immediate apply makes each keystroke count
    // without Enter.
    b->view.setFilterRowApplyImmediately(true);
    auto *editor = qobject_cast<QLineEdit *>(filterEditor(b->view, "ADI"));
    QVERIFY(editor);
    QTest::keyClicks(editor, "ab");
    QCOMPARE(b->view.rowCount(), 2); // abdul, Abla
    // Runs only when the environment names a directory: the view gets an even-row and a header
    // style, is shown, saved as an image and then handed nullptr, since the sheet and styles are
    // locals that end with this block.
    if (!qEnvironmentVariableIsEmpty("SANTRAL_SCREENSHOT_DIR")) {
      TcxStyle even, header;
      even.setColor(QColor(0xEA, 0xEA, 0xEA));
      header.setColor(QColor(0x00, 0x00, 0x80));
      header.setTextColor(Qt::white);
      TcxGridBandedTableViewStyleSheet sheet;
      sheet.ContentEven = &even;
      sheet.Header = &header;
      b->view.setStyles(&sheet);
      b->view.resize(520, 200);
      b->view.show();
      QVERIFY(QTest::qWaitForWindowExposed(&b->view));
      b->view.grab().save(qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR") + "/gridview.png");
      b->view.setStyles(nullptr);
    }
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(b->view.rowCount(), 3); // Ali too
    QTest::keyClick(editor, Qt::Key_Backspace);
    // With the box empty the filter goes and all five rows return.
    QCOMPARE(b->view.rowCount(), 5);
  }

  void numberColumnsReadTheDecimalComma_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("value");
    // 1,5 reads as 1.5, the ORAN of ID 3 alone (0.5 * 3).
    QTest::newRow("decimal comma") << "1,5" << true << 1 << 1.5;
    // The dot is read as a group separator, so 1.000 is one thousand; read as 1.0 it would match
    // ID 2 (ORAN 1.0) and give one row, while the expected count is 0.
    QTest::newRow("grouped") << "1.000" << true << 0 << 1000.0;
    QTest::newRow("grouped with decimals") << "-1.250,00" << true << 0 << -1250.0;
    // Refused with a message (once, though Enter and leaving both apply).
    for (const char *text : {"x", "nan", "inf", "1.2.3", "1,5,5"})
      QTest::newRow(text) << text << false << 5 << 0.0;
  }
  // For each typed text, either the ORAN filter becomes Equal to the read number, or a message
  // comes up and the filter stays empty with every row shown.
  void numberColumnsReadTheDecimalComma() {
    QFETCH(QString, typed);
    QFETCH(bool, applied);
    QFETCH(int, rows);
    QFETCH(double, value);
    auto b = openPeople(false);
    vcl::ScriptedResponder prompts;
    // The responder expects that message text followed by what was typed, answered with mrOk;
    // verifyDone below checks the scripted answers were used up.
    if (!applied)
      prompts.expectMessage(vcl::mrOk, QStringLiteral("Sayısal bir değer giriniz : ") + typed);
    QSignalSpy before(&b->view, &GridView::filterBeforeChange);
    auto *editor = qobject_cast<QLineEdit *>(filterEditor(b->view, "ORAN"));
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Leaving the box is a second attempt to apply; for the accepted texts it must not add a
    // second filterBeforeChange either, as the count of 1 shows.
    b->view.treeView()->setFocus();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(before.count(), applied ? 1 : 0);
    if (applied) {
      const grid::FilterItem *item = b->view.filter().itemFor("ORAN");
      QVERIFY(item);
      QCOMPARE(item->op, FilterOperator::Equal);
      QCOMPARE(item->value.toDouble(), value);
    } else {
      QVERIFY(b->view.filter().isEmpty());
    }
    QCOMPARE(b->view.rowCount(), rows);
  }

  void filterBuilderGivesTheCriteria() {
    auto b = openPeople(false);
    // The starting list is joined with Or, and the condition the dialog adds is joined with the
    // same operator, as the built text shows.
    grid::FilterList start(grid::FilterBoolOperator::Or);
    start.addItem("ADI", FilterOperator::Like, "c");
    grid::FilterBuilderDialog dialog(&b->view, start);
    dialog.addCondition("YAS", FilterOperator::Between, "22", "23");
    dialog.addCondition("ORAN", FilterOperator::Greater, "x"); // not a number: left out
    const grid::FilterList built = dialog.criteria();
    QCOMPARE(built.text(), QStringLiteral("(ADI LIKE 'c') OR (YAS BETWEEN 22 AND 23)"));
    b->view.setFilter(built);
    QCOMPARE(b->view.rowCount(), 3); // Cem; Abla and Bekir by age
    // Setting a filter from code fills the filter row as well: the ADI box shows the value of its
    // Like item.
    QCOMPARE(b->view.filterRowText(b->view.columnByFieldName("ADI")), QStringLiteral("c"));
    b->view.clearFilter();
    QCOMPARE(b->view.rowCount(), 5);
  }

  void lookupColumnTakesTheHooksEditor() {
    makePeople();
    dstest::recreateTable(
        conn_, QStringLiteral("SEHIR"),
        QStringLiteral("CREATE TABLE [SEHIR] ([SEHIRID] INT NOT NULL PRIMARY KEY, "
                       "[ADI] NVARCHAR(20))"));
    conn_.exec(QStringLiteral("INSERT INTO [SEHIR] VALUES (1, 'Ankara')"));
    conn_.exec(QStringLiteral("INSERT INTO [SEHIR] VALUES (2, 'Bursa')"));
    // The lookup dataset is opened first and lives for the whole test, since SEHIRADI is pointed
    // at it.
    db::Dataset cities;
    cities.setConnection(&conn_);
    cities.setCommandText(QStringLiteral("SELECT * FROM [SEHIR]"));
    cities.open();
    db::Dataset ds;
    ds.addField("ID", FieldType::Integer);
    ds.addField("ADI", FieldType::String, 20);
    ds.addField("SEHIRID", FieldType::Integer);
    // SEHIRADI is not a table column: it takes the ADI of the SEHIR row whose SEHIRID equals this
    // row's SEHIRID, so ID 1 with SEHIRID 2 shows Bursa.
    db::Field *city = ds.addField("SEHIRADI", FieldType::String, 20, db::FieldKind::Lookup);
    city->setLookupDataset(&cities);
    city->setKeyFields("SEHIRID");
    city->setLookupKeyFields("SEHIRID");
    city->setLookupResultField("ADI");
    // IKIKAT is filled in the calcFields handler as ID * 2, so row 0 (ID 1) shows 2.
    db::Field *calc = ds.addField("IKIKAT", FieldType::Integer, 0, db::FieldKind::Calculated);
    QObject::connect(&ds, &db::Dataset::calcFields, [calc](db::Dataset *d) {
      calc->setValue(d->fieldByName("ID")->asInteger() * 2);
    });
    db::DataSource source(&ds);
    GridView view;
    view.setFilterRowVisible(true);
    view.setDataSource(&source);
    ds.setConnection(&conn_);
    ds.setCommandText(QStringLiteral("SELECT * FROM [KISI] ORDER BY [ID]"));
    ds.open();
    view.show();
    // Left alone, the lookup column's filter editor is a combo box.
    QVERIFY(qobject_cast<QComboBox *>(filterEditor(view, "SEHIRADI")));
    // The hook returns Text, so the next lookup finds a line edit in the combo box's place.
    view.columnByFieldName("SEHIRADI")
        ->setFilterEditorHook(
            [](grid::GridColumn *, grid::EditorKind) { return grid::EditorKind::Text; });
    auto *text = qobject_cast<QLineEdit *>(filterEditor(view, "SEHIRADI"));
    QVERIFY(text);
    QTest::keyClicks(text, "bur");
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(view.rowCount(), 3); // SEHIRID 2: rows 1, 3, 5
    // Typed into a text box, the lookup filter is a Like on the lookup column itself, not on
    // SEHIRID.
    QCOMPARE(view.filter().itemFor("SEHIRADI")->op, FilterOperator::Like);

    // Styles by field kind; calculated cells are not editable.
    TcxStyle lookupStyle, calcStyle;
    // Lookup columns get the first style, calculated columns the second, and plain fields keep
    // none.
    view.setFieldKindStyles(&lookupStyle, &calcStyle);
    QCOMPARE(view.columnByFieldName("SEHIRADI")->contentStyle(), &lookupStyle);
    QCOMPARE(view.columnByFieldName("IKIKAT")->contentStyle(), &calcStyle);
    QCOMPARE(view.columnByFieldName("ADI")->contentStyle(), nullptr);
    QCOMPARE(view.cellStyle(0, view.columnByFieldName("IKIKAT")), &calcStyle);
    QCOMPARE(view.datasetModel()->data(cell(view, 0, "IKIKAT")).toString(), QStringLiteral("2"));
    QVERIFY(!(view.treeView()->model()->flags(cell(view, 0, "IKIKAT")) & Qt::ItemIsEditable));
    QVERIFY(view.treeView()->model()->flags(cell(view, 0, "ADI")) & Qt::ItemIsEditable);

    // The lookup cell edits with the list; Del clears the key field.
    view.clearFilter();
    view.setEditing(true);
    QTreeView *tree = view.treeView();
    const QModelIndex at = cell(view, 0, "SEHIRADI");
    tree->setCurrentIndex(at);
    tree->edit(at);
    auto *combo = qobject_cast<QComboBox *>(tree->indexWidget(at));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Bursa"));
    // The change goes into the record buffer without a post, so ds.cancel brings SEHIRID 2 back.
    QTest::keyClick(combo, Qt::Key_Delete);
    QCOMPARE(ds.state(), DatasetState::Edit);
    QVERIFY(ds.fieldByName("SEHIRID")->isNull());
    QCOMPARE(tree->model()->data(at).toString(), QString());
    ds.cancel();
    QCOMPARE(ds.fieldByName("SEHIRID")->asInteger(), 2);
  }

  void editKeyDownCanConsumeTheKey() {
    auto b = openPeople(true);
    QSignalSpy before(&b->view, &GridView::filterBeforeChange);
    int keys = 0;
    // The handler sees every key the filter boxes get and may set *consumed; here it takes only
    // Enter in the ADI box.
    QObject::connect(&b->view, &GridView::editKeyDown, this,
                     [&keys](grid::GridColumn *column, QKeyEvent *event, bool *consumed) {
                       ++keys;
                       if (column && column->fieldName() == QLatin1String("ADI") &&
                           event->key() == Qt::Key_Return)
                         *consumed = true;
                     });
    auto *adi = qobject_cast<QLineEdit *>(filterEditor(b->view, "ADI"));
    auto *yas = qobject_cast<QLineEdit *>(filterEditor(b->view, "YAS"));
    QTest::keyClicks(adi, "a");
    QTest::keyClick(adi, Qt::Key_Return);
    QCOMPARE(before.count(), 0); // the handler took the Enter
    QTest::keyClicks(yas, "23");
    QTest::keyClick(yas, Qt::Key_Return);
    QCOMPARE(before.count(), 1);
    // The consumed Enter still left 'a' in the ADI box, so the YAS Enter applies both items,
    // joined with AND.
    QCOMPARE(before.first().at(1).toString(), QStringLiteral("(ADI LIKE 'a') AND (YAS = 23)"));
    // Five keys reached the handler: 'a', Enter, '2', '3', Enter; the consumed Enter counts too.
    QCOMPARE(keys, 5);
  }

  void autoIncrementCellsAreNotEditable() {
    dstest::recreateTable(conn_, QStringLiteral("SAYAC"),
                          QStringLiteral("CREATE TABLE [SAYAC] ([NO] INT IDENTITY(1,1) "
                                         "PRIMARY KEY, [ADI] NVARCHAR(10))"));
    conn_.exec(QStringLiteral("INSERT INTO [SAYAC] ([ADI]) VALUES ('a')"));
    db::Dataset ds;
    db::DataSource source(&ds);
    GridView view;
    view.setDataSource(&source);
    ds.setConnection(&conn_);
    ds.setCommandText(QStringLiteral("SELECT * FROM [SAYAC]"));
    ds.open();
    // The IDENTITY column comes up as auto-increment, and its cells must lack ItemIsEditable.
    QVERIFY(ds.fieldByName("NO")->isAutoIncrement());
    QVERIFY(!(view.treeView()->model()->flags(cell(view, 0, "NO")) & Qt::ItemIsEditable));
  }

  void shiftClickSortsByTwoColumns() {
    auto b = openPeople(false);
    QSignalSpy sorted(&b->view, &GridView::sortingChanged);
    QHeaderView *header = b->view.treeView()->header();
    // Clicks the middle of the field's header section, 5 pixels down, with the given modifiers.
    auto click = [&](const QString &field, Qt::KeyboardModifiers mods) {
      const int logical = b->view.datasetModel()->columnOf(b->ds.findField(field));
      const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                      5);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, mods, at);
    };
    // A plain click starts the sort on SEHIRID, the first Shift click adds ADI ascending and the
    // second turns it to descending; each click emits sortingChanged once, hence 3.
    click("SEHIRID", Qt::NoModifier);
    click("ADI", Qt::ShiftModifier);
    click("ADI", Qt::ShiftModifier); // the second click turns it round
    QCOMPARE(sorted.count(), 3);
    const QList<grid::SortEntry> last = b->view.sorting();
    QCOMPARE(last.size(), 2);
    QCOMPARE(last[0], (grid::SortEntry{"SEHIRID", Qt::AscendingOrder}));
    QCOMPARE(last[1], (grid::SortEntry{"ADI", Qt::DescendingOrder}));
    QCOMPARE(sorted.last().at(0).value<QList<grid::SortEntry>>(), last);
    // In memory: SEHIRID 1 (IDs 2 and 4) first, the names descending
    // without regard to case.
    const QAbstractItemModel *m = b->view.treeView()->model();
    // SEHIRID 1 holds IDs 2 and 4; descending without case, 'abla' comes before 'abdul' because l
    // follows d, and SEHIRID 2 then starts with ID 5.
    QCOMPARE(m->data(cell(b->view, 0, "ADI")).toString(), QStringLiteral("Abla"));
    QCOMPARE(m->data(cell(b->view, 1, "ADI")).toString(), QStringLiteral("abdul"));
    QCOMPARE(m->data(cell(b->view, 2, "ADI")).toString(), QStringLiteral("Cem"));
    // A plain click sorts by that column alone.
    click("YAS", Qt::NoModifier);
    QCOMPARE(b->view.sorting().size(), 1);
  }

  // Outside grid mode a header click sorts the rows in memory and grouping
  // groups them there: both as the database orders and compares the words
  // (Turkish alphabet, case ignored; the empty values first).
  void turkishWordsSortAndGroupAsTheDatabase() {
    dstest::recreateTable(conn_, QStringLiteral("AD"),
                          QStringLiteral("CREATE TABLE [AD] ([ID] INT NOT NULL PRIMARY KEY, "
                                         "[ADI] NVARCHAR(20))"));
    // Dotted and dotless I, letters with cedilla and umlaut, a case pair (IDs 4 and 13), an empty
    // string (ID 10) and a NULL (ID 17).
    const QVariantList words = {"Zeki",  "ılık", "Öztürk", "Ali", "Şahin",   "iz",
                                "Çelik", "Ufuk", "İnci",   "",    "Üzüm",    "Oya",
                                "ali",   "Sarp", "Ilgaz",  "Cem", QVariant()};
    for (int i = 0; i < words.size(); ++i)
      conn_.exec(QStringLiteral("INSERT INTO [AD] ([ID],[ADI]) VALUES (?,?)"), {i + 1, words[i]});
    db::Dataset ds;
    db::DataSource source{&ds};
    GridView view;
    view.setGridMode(false);
    view.setDataSource(&source);
    ds.setConnection(&conn_);
    ds.setCommandText(QStringLiteral("SELECT * FROM [AD] ORDER BY [ID]"));
    ds.open();
    view.resize(500, 600);
    view.show();
    QHeaderView *header = view.treeView()->header();
    const int logical = view.datasetModel()->columnOf(ds.findField(QStringLiteral("ADI")));
    // Runs SQL and joins its first two columns with a space, the same shape as shown and groups,
    // so the view's order can be compared with the database's own.
    const auto dbRows = [this](const QString &sql) {
      QStringList out;
      for (QSqlQuery q = conn_.exec(sql); q.next();)
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
      return out;
    };
    // Each click turns the order round; descending puts the empty values last.
    for (const auto &[order, by] :
         {std::pair{Qt::AscendingOrder, "ADI"}, {Qt::DescendingOrder, "ADI DESC"}}) {
      // Clicks 10 pixels into the ADI title; the first pass sorts ascending, the second
      // descending.
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(header->sectionViewportPosition(logical) + 10, 5));
      QCOMPARE(view.sorting(), (QList<grid::SortEntry>{{"ADI", order}}));
      QStringList shown;
      for (int row = 0; row < view.rowCount(); ++row)
        shown << view.treeView()->model()->data(cell(view, row, "ID")).toString() +
                     QLatin1Char(' ') +
                     view.treeView()->model()->data(cell(view, row, "ADI")).toString();
      // ID breaks ties in the SQL, so the view must also keep equal names, such as IDs 4 and 13,
      // in ID order.
      QCOMPARE(shown, dbRows(QStringLiteral("SELECT ID, ADI FROM AD ORDER BY %1, ID").arg(by)));
    }

    grid::GridGrouping *grouping = grid::GridGrouping::of(&view);
    grouping->groupBy(view.columnByFieldName(QStringLiteral("ADI")));
    QStringList groups;
    for (const grid::RowGroup &group : grouping->groups()) {
      // A group's first row is its smallest ID, matching MIN(ID) in the SQL, and its row count
      // matches COUNT(*).
      int first = INT_MAX;
      for (int row : group.rows)
        first = std::min(first, view.cellValue(row, view.columnByFieldName("ID")).toInt());
      groups << QString::number(first) + QLatin1Char(' ') + QString::number(group.rows.size());
    }
    QCOMPARE(groups,
             dbRows(QStringLiteral("SELECT MIN(ID), COUNT(*) FROM AD GROUP BY ADI ORDER BY ADI")));
    QCOMPARE(groups.at(2), QStringLiteral("4 2")); // Ali and ali
  }

  void focusedRowIsTheCurrentRecord() {
    auto b = openPeople(false);
    int scrolls = 0;
    bool locked = false;
    // afterScroll records whether the view holds its provider lock at that moment.
    QObject::connect(&b->ds, &db::Dataset::afterScroll, this, [&] {
      ++scrolls;
      locked = b->view.providerLocked();
    });
    QSignalSpy focused(&b->view, &GridView::focusedRecordChanged);
    // Row index 2 is the third record, since recNo counts from 1; the view moves the dataset once,
    // holds the lock while doing so and releases it after.
    b->view.setFocusedRowIndex(2);
    QCOMPARE(b->ds.recNo(), 3);
    QCOMPARE(scrolls, 1);
    QVERIFY(locked);
    QVERIFY(!b->view.providerLocked());
    QCOMPARE(focused.count(), 1);
    // Moving the dataset from code moves the focused row the other way: last() focuses row 4 and
    // leaves rowCount alone.
    b->ds.last();
    QCOMPARE(b->view.focusedRowIndex(), 4);
    QCOMPARE(b->view.rowCount(), 5);
  }

  void deleteSelectionRemovesTheSelectedRecords() {
    auto b = openPeople(false);
    b->view.setMultiSelect(true);
    b->view.clearSelection();
    QItemSelectionModel *sel = b->view.treeView()->selectionModel();
    // Rows 1, 3 and 4 are IDs 2, 4 and 5, so IDs 1 and 3 remain after deleteSelection.
    for (int row : {1, 3, 4})
      sel->select(cell(b->view, row, "ADI"),
                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(b->view.selectedCount(), 3);
    QCOMPARE(b->view.selectedBookmarks().size(), 3);
    const QString copied = b->view.selectionText();
    QCOMPARE(copied.split('\n').size(), 4); // captions and three rows
    QVERIFY(copied.split('\n').at(1).startsWith(QStringLiteral("2\tabdul")));
    b->view.deleteSelection();
    // ids() reads the table, so this checks the deletes reached the database and not only the
    // dataset.
    QCOMPARE(ids(), (QList<int>{1, 3}));
    QCOMPARE(b->ds.recordCount(), 2);
    QCOMPARE(b->view.rowCount(), 2);
    // Only the focused row is selected afterwards.
    QCOMPARE(b->view.selectedBookmarks(), (QList<db::Bookmark>{b->ds.bookmark()}));
  }

  void cellEditsStayPendingUntilTheRowChanges() {
    auto b = openPeople(false);
    b->view.setEditing(true);
    QTreeView *tree = b->view.treeView();
    const QModelIndex at = cell(b->view, 0, "ADI");
    tree->setCurrentIndex(at);
    tree->edit(at);
    auto *editor = qobject_cast<QLineEdit *>(tree->indexWidget(at));
    QVERIFY(editor);
    // The editor's maxLength follows the NVARCHAR(20) size of ADI.
    QCOMPARE(editor->maxLength(), 20);
    editor->setText(QStringLiteral("Veli"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(b->ds.state(), DatasetState::Edit); // the editor commits from the event loop
    QCOMPARE(b->ds.fieldByName("ADI")->asString(), QStringLiteral("Veli"));
    // The database still has the old name: the edit sits in the record buffer, not yet posted.
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 1").toString(),
             QStringLiteral("Ali"));
    b->view.setFocusedRowIndex(1); // leaving the row posts
    QCOMPARE(b->ds.state(), DatasetState::Browse);
    QCOMPARE(b->ds.recNo(), 2);
    QCOMPARE(dstest::scalar(conn_, "SELECT [ADI] FROM [KISI] WHERE [ID] = 1").toString(),
             QStringLiteral("Veli"));

    // A number cell reads the decimal comma; Esc puts the old value back.
    const QModelIndex oran = cell(b->view, 1, "ORAN");
    tree->setCurrentIndex(oran);
    tree->edit(oran);
    editor = qobject_cast<QLineEdit *>(tree->indexWidget(oran));
    QVERIFY(editor);
    // Row 1 is ID 2 with ORAN 0.5 * 2 = 1.0, shown as 1.
    QCOMPARE(editor->text(), QStringLiteral("1"));
    editor->setText(QStringLiteral("7,25"));
    QTest::keyClick(editor, Qt::Key_Return);
    // 7,25 is read with the decimal comma as 7.25 and again waits unposted in Edit state.
    QTRY_COMPARE(b->ds.fieldByName("ORAN")->asFloat(), 7.25);
    // Esc goes to the tree once the editor has closed and cancels the whole pending edit back to
    // Browse.
    QTest::keyClick(tree, Qt::Key_Escape);
    QCOMPARE(b->ds.state(), DatasetState::Browse);
    QCOMPARE(b->ds.fieldByName("ORAN")->asFloat(), 1.0);
    QCOMPARE(tree->model()->data(oran).toString(), QStringLiteral("1"));
  }

  void theRecordBeingInsertedIsARow() {
    auto b = openPeople(false);
    // With row 1 focused, the insert makes 6 rows, and the new row sits at index 1 with ID 2
    // pushed below it.
    b->view.setFocusedRowIndex(1);
    b->ds.insert();
    QCOMPARE(b->view.rowCount(), 6);
    QCOMPARE(b->view.focusedRowIndex(), 1); // the new row takes the place of the current one
    b->ds.fieldByName("ID")->setAsInteger(9);
    b->ds.fieldByName("ADI")->setAsString(QStringLiteral("Yeni"));
    // Values set on the dataset show in the new row at once, before any post.
    QCOMPARE(b->view.treeView()->model()->data(cell(b->view, 1, "ADI")).toString(),
             QStringLiteral("Yeni"));
    b->ds.cancel();
    // Cancel takes the row away, so index 1 is ID 2 again.
    QCOMPARE(b->view.rowCount(), 5);
    QCOMPARE(b->view.treeView()->model()->data(cell(b->view, 1, "ADI")).toString(),
             QStringLiteral("abdul"));
    // Posted, it stays where it was shown.
    b->ds.insert();
    b->ds.fieldByName("ID")->setAsInteger(9);
    b->ds.fieldByName("ADI")->setAsString(QStringLiteral("Yeni"));
    b->ds.post();
    QCOMPARE(b->view.rowCount(), 6);
    QCOMPARE(ids(), (QList<int>{1, 2, 3, 4, 5, 9}));
  }

  // A cancelled insert takes its row away also while the rows are sorted
  // by a column and the view is hidden (a record page in front of it).
  void cancelledInsertLeavesSortedHiddenRows_data() {
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("focused");
    QTest::newRow("shown, first row") << false << 0;
    QTest::newRow("hidden, first row") << true << 0;
    QTest::newRow("hidden, last row") << true << 4;
  }
  // With ADI sorted descending and the view perhaps hidden, an insert and a cancel must leave
  // exactly the five stored rows.
  void cancelledInsertLeavesSortedHiddenRows() {
    QFETCH(bool, hidden);
    QFETCH(int, focused);
    auto b = openPeople(false);
    b->view.setColumnSort(b->view.columnByFieldName(QStringLiteral("ADI")), Qt::DescendingOrder);
    b->view.setFocusedRowIndex(focused);
    if (hidden)
      b->view.hide();
    b->ds.insert();
    b->ds.cancel();
    b->view.show();
    QCOMPARE(b->view.rowCount(), 5);
    QCOMPARE(b->ds.state(), db::DatasetState::Browse);
    // An empty ADI would mean the blank inserted row stayed in place of a real one.
    for (int row = 0; row < 5; ++row)
      QVERIFY(!b->view.treeView()->model()->data(cell(b->view, row, "ADI")).toString().isEmpty());
  }

  void layoutsAreStoredAndRestored() {
    auto b = openPeople(true);
    GridView &view = b->view;
    // What gets stored: YAS moved first, ADI widened to 155, ORAN hidden, ADI sorted descending,
    // plus a column GONE that has no field.
    view.columnByFieldName("YAS")->setIndex(0);
    view.columnByFieldName("ADI")->setWidth(155);
    view.columnByFieldName("ORAN")->setVisible(false);
    view.setColumnSort(view.columnByFieldName("ADI"), Qt::DescendingOrder);
    QVERIFY(view.createColumn("GONE")); // a field the dataset lacks
    // A second view named DBD stores under the same FKisi prefix; entries are kept apart by object
    // name, as the F.DBG section in the password test shows.
    GridView detail;
    detail.setObjectName(QStringLiteral("DBD"));
    db::DataSource detailSource(&b->ds);
    detail.setDataSource(&detailSource);
    detail.columnByFieldName("ID")->setWidth(33);
    const QString file = dir_.filePath(QStringLiteral("FKisi2.tnm"));
    {
      vcl::IniFile ini(file);
      view.storeLayout(ini, "FKisi");
      detail.storeLayout(ini, "FKisi");
    }
    GridView fresh;
    fresh.setObjectName(QStringLiteral("DBG"));
    fresh.setGridMode(true);
    db::DataSource freshSource(&b->ds);
    fresh.setDataSource(&freshSource);
    // fresh already has a SEHIRID column of width 50 before restoring, and it ends up after the
    // stored columns.
    fresh.createColumn("SEHIRID")->setWidth(50);
    QSignalSpy sorted(&fresh, &GridView::sortingChanged);
    vcl::IniFile ini(file);
    QVERIFY(fresh.restoreLayout(ini, "FKisi"));
    QStringList order;
    for (int i = 0; i < fresh.columnCount(); ++i)
      order << fresh.column(i)->fieldName();
    // The stored order still lists the hidden ORAN; the column that was already there follows.
    QCOMPARE(order, (QStringList{"YAS", "ID", "ADI", "ORAN", "SEHIRID"}));
    QCOMPARE(fresh.columnByFieldName("ADI")->width(), 155);
    QVERIFY(!fresh.columnByFieldName("ORAN")->visible());
    QVERIFY(!fresh.columnByFieldName("GONE"));
    QCOMPARE(fresh.sorting(), (QList<grid::SortEntry>{{"ADI", Qt::DescendingOrder}}));
    // Restoring the sort emits sortingChanged exactly once.
    QCOMPARE(sorted.count(), 1);
    GridView freshDetail;
    freshDetail.setObjectName(QStringLiteral("DBD"));
    freshDetail.setDataSource(&freshSource);
    QVERIFY(freshDetail.restoreLayout(ini, "FKisi"));
    QCOMPARE(freshDetail.columnByFieldName("ID")->width(), 33);
    QCOMPARE(freshDetail.columnByFieldName("ADI")->width(), 100);
    GridView other;
    other.setObjectName(QStringLiteral("RDBD"));
    // Nothing is stored under the RDBD name, so restoreLayout returns false.
    QVERIFY(!other.restoreLayout(ini, "FKisi"));
  }

  // While the columns fill the view, a width the user drags a title to is
  // the column's width: stored with the layout and restored from it.
  void widthSetWhileColumnsFitIsStored() {
    auto b = openPeople(true);
    GridView &view = b->view;
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Auto width fits the columns to the view, and the drag below must still set ADI's own width.
    view.setColumnAutoWidth(true);
    QHeaderView *header = view.treeView()->header();
    const int logical = view.datasetModel()->columnOf(b->ds.findField("ADI"));
    const int fitted = header->sectionSize(logical);
    const int dragged = fitted + 60;
    // The user's drag on the title's right edge.
    const int edge = header->sectionViewportPosition(logical) + fitted - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 5));
    QTest::mouseMove(header->viewport(), QPoint(edge + 60, 5));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 60, 5));
    QCOMPARE(header->sectionSize(logical), dragged);
    QCOMPARE(view.columnByFieldName("ADI")->width(), dragged);
    const QString file = dir_.filePath(QStringLiteral("FAuto2.tnm"));
    {
      vcl::IniFile ini(file);
      view.storeLayout(ini, "FAuto");
    }
    GridView fresh;
    fresh.setObjectName(view.objectName());
    db::DataSource freshSource(&b->ds);
    fresh.setDataSource(&freshSource);
    vcl::IniFile ini(file);
    QVERIFY(fresh.restoreLayout(ini, "FAuto"));
    QCOMPARE(fresh.columnByFieldName("ADI")->width(), dragged);
  }

  void passwordsAreNeverColumns() {
    dstest::recreateTable(
        conn_, QStringLiteral("USER"),
        QStringLiteral("CREATE TABLE [USER] ([KODU] NVARCHAR(10) NOT NULL "
                       "PRIMARY KEY, [ADI] NVARCHAR(20), [SIFRESI] NVARCHAR(20))"));
    conn_.exec(QStringLiteral(
        "INSERT INTO [USER] ([KODU],[ADI],[SIFRESI]) VALUES ('S','Sistem','gizli')"));
    // TDDSet marks SIFRESI as secret, and the view keeps it out of the auto-made columns,
    // createColumn, createAllColumns, the copied text and a restored layout.
    TDDSet ds;
    ds.setConnection(&conn_);
    ds.setCommandText(QStringLiteral("SELECT * FROM [USER]"));
    db::DataSource source(&ds);
    GridView view;
    view.setMultiSelect(true);
    view.setDataSource(&source);
    ds.open();
    QVERIFY(ds.fieldByName("SIFRESI")->secret());
    QCOMPARE(view.columnCount(), 2);
    QVERIFY(!view.columnByFieldName("SIFRESI"));
    QVERIFY(!view.createColumn("SIFRESI"));
    view.createAllColumns();
    QCOMPARE(view.columnCount(), 2);
    view.selectAll();
    const QString copied = view.selectionText();
    // A captions line and one row, tab-separated, with no trailing newline.
    QCOMPARE(copied, QStringLiteral("KODU\tADI\nS\tSistem"));
    QVERIFY(!copied.contains(QStringLiteral("gizli")));
    vcl::IniFile ini(dir_.filePath(QStringLiteral("U.tnm")));
    // A hand-written section F.DBG lists SIFRESI as its only column; restoring it succeeds but
    // leaves no columns, because the listed one is refused.
    ini.WriteInteger("F.DBG", "ColumnCount", 1);
    ini.WriteString("F.DBG", "Column0", "SIFRESI,80,1,-,-1,-1");
    view.setObjectName(QStringLiteral("DBG"));
    QVERIFY(view.restoreLayout(ini, "F"));
    QCOMPARE(view.columnCount(), 0);
  }
  // A shown view whose columns are made after the dataset opens (every
  // section hidden while the rows are laid out): each run's rows have their
  // height and show at once, with no event in between.
  void rowsShowWhenTheColumnsFollowTheOpen() {
    makePeople();
    db::Dataset ds;
    ds.setConnection(&conn_);
    db::DataSource source(&ds);
    GridView view;
    // Auto columns off: the columns come only from createAllColumns after each open.
    view.setAutoCreateColumns(false);
    view.setDataSource(&source);
    view.resize(700, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTreeView *tree = view.treeView();
    // The second query has a single column, so the previous run's columns are cleared and made
    // anew from a different field list.
    for (const char *sql : {"SELECT * FROM [KISI] ORDER BY [ID]", "SELECT [ADI] FROM [KISI]"}) {
      view.clearColumns();
      ds.close();
      ds.setCommandText(QString::fromLatin1(sql));
      ds.open();
      view.createAllColumns();
      // The first row's rectangle must have a height and lie in the viewport, and hit-testing its
      // centre must give row 0.
      const QRect first = tree->visualRect(tree->model()->index(0, 0));
      QVERIFY2(first.height() > 0, sql);
      QVERIFY2(tree->viewport()->rect().contains(first.center()), sql);
      QCOMPARE(tree->indexAt(first.center()).row(), 0);
    }
  }
};

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
