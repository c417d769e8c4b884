// The query builder: the SELECT text of its model's shapes, and a query made
// in the widget (two tables linked by a drag, a sum, a group, a condition, a
// sort) that runs on both engines with the same rows.
#include "platform/db/connection.h"
#include "platform/querybuilder/querybuilder.h"
#include "tests/platform/db/dbtestutil.h"

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using querybuilder::QueryBuilder;
using querybuilder::QueryLink;
using querybuilder::QueryModel;
using querybuilder::SortOrder;

namespace {

// Links two fields the way a user would. It takes the source list's drag data for fromField, aims
// at the centre of toField's row in the target list, and sends a drag-enter followed by a drop to
// the target's viewport, both as link actions. The mime data stays owned here and is freed once
// both events have been handled.
void dropField(QueryBuilder &qb, const QString &fromTable, const QString &fromField,
               const QString &toTable, const QString &toField) {
  querybuilder::FieldList *source = qb.tableBox(fromTable)->fields();
  querybuilder::FieldList *target = qb.tableBox(toTable)->fields();
  std::unique_ptr<QMimeData> mime(source->fieldMimeData(fromField));
  const QPoint at =
      target->visualItemRect(target->findItems(toField, Qt::MatchExactly).first()).center();
  QDragEnterEvent enter(at, Qt::LinkAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target->viewport(), &enter);
  QDropEvent drop(QPointF(at), Qt::LinkAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target->viewport(), &drop);
}

// QVERIFY inside this void helper fails the test but returns only from the helper, so the caller
// carries on. If no entry matches the text, findText gives -1 and the combo box is left with no
// current item.
void setCombo(QueryBuilder &qb, int row, int column, const QString &text) {
  auto *box = qobject_cast<QComboBox *>(qb.columnGrid()->cellWidget(row, column));
  QVERIFY(box);
  box->setCurrentIndex(box->findText(text));
}

// Finds the grid row whose cell text equals column exactly. If several rows match, the first one
// found is used; if none match, -1 is returned.
int gridRow(QueryBuilder &qb, const QString &column) {
  const auto found = qb.columnGrid()->findItems(column, Qt::MatchExactly);
  return found.isEmpty() ? -1 : found.first()->row();
}

} // namespace

// Checks the model's SQL text without any database, then checks the widget end to end on SQLite
// and PostgreSQL. dir_ keeps the SQLite file for as long as this object lives.
class TestQueryBuilder : public QObject {
  Q_OBJECT
private slots:
  void modelText_data();
  void modelText();
  void builtInWidgetRuns_data();
  void builtInWidgetRuns();

private:
  QTemporaryDir dir_;
};

// Each row names a shape that modelText builds by hand, together with the exact SQL text expected,
// line breaks included.
void TestQueryBuilder::modelText_data() {
  QTest::addColumn<QString>("shape");
  QTest::addColumn<QString>("sql");
  // With no tables, the model produces an empty string rather than a partial SELECT.
  QTest::newRow("no table") << "none"
                            << "";
  QTest::newRow("table without columns") << "star"
                                         << "SELECT *\nFROM [A]";
  // Tables that have no usable link between them are joined with CROSS JOIN, in the order they
  // were added.
  QTest::newRow("unlinked tables cross") << "cross"
                                         << "SELECT [A].[X], [B].[Y]\nFROM [A]\nCROSS JOIN [B]";
  // The C table has two links, one to A and one to B. Both conditions end up in a single INNER
  // JOIN for C, after B has been crossed.
  QTest::newRow("link to an earlier table, two conditions")
      << "twoLinks"
      << "SELECT [A].[X]\nFROM [A]\nCROSS JOIN [B]\nINNER JOIN [C] ON [A].[K] = [C].[K] AND "
         "[C].[J] = [B].[J]";
  // A condition with no operator gets "=", while an aggregated column's condition goes to HAVING.
  // A hidden column still filters in WHERE but is left out of the SELECT list. A sort with no
  // direction keyword is ascending.
  QTest::newRow("value, operator, hidden, having, descending")
      << "conditions"
      << "SELECT [A].[X], COUNT([A].[Y]) AS [COUNT_Y]\nFROM [A]\nWHERE [A].[X] = 'K' AND "
         "[A].[Z] like 'A%'\nGROUP BY [A].[X]\nHAVING COUNT([A].[Y]) >= 2\nORDER BY [A].[X] "
         "DESC, COUNT([A].[Y])";
  QTest::newRow("removed table takes its links and columns")
      << "removed"
      << "SELECT [A].[X]\nFROM [A]\nCROSS JOIN [C]";
}

void TestQueryBuilder::modelText() {
  QFETCH(QString, shape);
  QFETCH(QString, sql);
  QueryModel m;
  // Every shape except "none" starts with A, so A is always the FROM table.
  if (shape != "none")
    m.addTable("A");
  if (shape == "cross") {
    m.addTable("B");
    m.addColumn("A", "X");
    m.addColumn("B", "Y");
    // A link within one table, or to a table the model doesn't hold, is refused. The two tables
    // stay crossed.
    QVERIFY(!m.addLink(QueryLink{"A", "X", "A", "Y"})); // one table
    QVERIFY(!m.addLink(QueryLink{"A", "X", "Q", "Y"})); // a table not added
  } else if (shape == "twoLinks") {
    m.addTable("B");
    m.addTable("C");
    m.addColumn("A", "X");
    QVERIFY(m.addLink(QueryLink{"A", "K", "C", "K"}));
    QVERIFY(m.addLink(QueryLink{"C", "J", "B", "J"}));
    // A link that repeats an existing one with its ends swapped is refused, so the join never gets
    // a duplicate condition.
    QVERIFY(!m.addLink(QueryLink{"B", "J", "C", "J"})); // the same link reversed
  } else if (shape == "conditions") {
    // where holds only the right-hand side of the condition. "'K'" has no operator, so it is
    // turned into "= 'K'".
    m.column(m.addColumn("A", "X")).where = "'K'";
    m.column(0).group = true;
    m.column(0).sort = SortOrder::Descending;
    querybuilder::QueryColumn &y = m.column(m.addColumn("A", "Y"));
    y.function = "COUNT";
    y.where = " >= 2";
    y.sort = SortOrder::Ascending;
    querybuilder::QueryColumn &z = m.column(m.addColumn("A", "Z"));
    z.visible = false;
    z.where = "like 'A%'";
    // Adding a column that is already there returns its existing index, 0, and does not add a
    // second copy.
    QCOMPARE(m.addColumn("A", "X"), 0);
  } else if (shape == "removed") {
    m.addTable("B");
    m.addTable("C");
    m.addColumn("A", "X");
    m.addColumn("B", "Y");
    QVERIFY(m.addLink(QueryLink{"A", "K", "B", "K"}));
    // Removing B also drops the A–B link and the B.Y column. That leaves A.X, with C crossed.
    m.removeTable("B");
    QVERIFY(m.links().empty());
  }
  // The comparison is exact, so spacing, bracket quoting and line breaks all count.
  QCOMPARE(m.sql(), sql);
}

void TestQueryBuilder::builtInWidgetRuns_data() {
  QTest::addColumn<bool>("pg");
  // The same widget steps run on both engines, and both must return the same rows.
  QTest::newRow("sqlite") << false;
  QTest::newRow("pg") << true;
}

void TestQueryBuilder::builtInWidgetRuns() {
  QFETCH(bool, pg);
  std::unique_ptr<dbtest::PgDatabase> pgDb;
  db::Connection c;
  if (pg) {
    SANTRAL_REQUIRE_PG();
    pgDb = std::make_unique<dbtest::PgDatabase>();
    c.setConnectionString(pgDb->ado());
  } else {
    // The database file is created in dir_ on first use, because create-if-missing is switched on.
    c.setConnectionString(dbtest::jetAdo(dir_.filePath("qb.mdb")));
    c.setCreateIfMissing(true);
  }
  c.exec("CREATE TABLE DAHILI (DAHILI NVARCHAR(10), ADI NVARCHAR(30))");
  c.exec("CREATE TABLE GORUSME (ID INTEGER, DAHILI NVARCHAR(10), SURE INTEGER, TUTAR FLOAT)");
  // The rows are picked so that the filter and the sums in the query below give clear results.
  c.exec("INSERT INTO DAHILI VALUES ('101', 'Resepsiyon'), ('102', 'Bar'), ('103', 'Mutfak')");
  c.exec("INSERT INTO GORUSME VALUES (1, '101', 30, 1.5), (2, '101', 5, 9), (3, '102', 60, 2.25), "
         "(4, '101', 12, 0.75), (5, '102', 11, 1), (6, '103', 2, 4)");

  QueryBuilder qb;
  qb.resize(900, 600);
  qb.setConnection(&c);
  QStringList tables;
  for (int i = 0; i < qb.tableList()->count(); ++i)
    tables << qb.tableList()->item(i)->text();
  // The widget's table list, read from the connection, has exactly the two tables created above.
  QCOMPARE(tables, (QStringList{"DAHILI", "GORUSME"}));
  // The spy is attached before any edits, so it counts every change signal from the adds, the link
  // and the grid edits.
  QSignalSpy changed(&qb, &QueryBuilder::changed);
  // GORUSME is added first, so it becomes the FROM table and DAHILI is joined to it.
  qb.addTable("GORUSME");
  qb.addTable("DAHILI");
  // The widget is sized and shown before the drops, because dropField aims at an item's on-screen
  // rectangle.
  qb.show();

  // A field dropped on a field of its own box links nothing.
  dropField(qb, "GORUSME", "DAHILI", "GORUSME", "ID");
  QCOMPARE(qb.linkList()->count(), 0);
  dropField(qb, "GORUSME", "DAHILI", "DAHILI", "DAHILI");
  QCOMPARE(qb.linkList()->count(), 1);
  QCOMPARE(qb.linkList()->item(0)->text(), "GORUSME.DAHILI = DAHILI.DAHILI");

  // Each checked field adds a grid row, and unchecking removes it again. ID is checked and then
  // unchecked, which leaves three rows.
  qb.setFieldChecked("DAHILI", "ADI", true);
  qb.setFieldChecked("GORUSME", "TUTAR", true);
  qb.setFieldChecked("GORUSME", "SURE", true);
  qb.setFieldChecked("GORUSME", "ID", true);
  qb.setFieldChecked("GORUSME", "ID", false);
  QCOMPARE(qb.columnGrid()->rowCount(), 3);
  QTableWidget *grid = qb.columnGrid();
  // Rows are looked up by their text, so nothing depends on the order in which the grid lists
  // them.
  const int adi = gridRow(qb, "DAHILI.ADI"), tutar = gridRow(qb, "GORUSME.TUTAR"),
            sure = gridRow(qb, "GORUSME.SURE");
  grid->item(adi, QueryBuilder::ColGroup)->setCheckState(Qt::Checked);
  setCombo(qb, adi, QueryBuilder::ColSort, "Ascending");
  setCombo(qb, tutar, QueryBuilder::ColFunction, "SUM");
  // SURE is hidden but keeps its condition, so it filters in WHERE without appearing in the SELECT
  // list.
  grid->item(sure, QueryBuilder::ColVisible)->setCheckState(Qt::Unchecked);
  grid->item(sure, QueryBuilder::ColWhere)->setText("> 10");
  // Only a lower bound is checked, because one edit may emit more than one change signal.
  QVERIFY(changed.count() >= 8);

  const QString sql = qb.sql();
  QCOMPARE(sql, "SELECT [DAHILI].[ADI], SUM([GORUSME].[TUTAR]) AS [SUM_TUTAR]\n"
                "FROM [GORUSME]\n"
                "INNER JOIN [DAHILI] ON [GORUSME].[DAHILI] = [DAHILI].[DAHILI]\n"
                "WHERE [GORUSME].[SURE] > 10\n"
                "GROUP BY [DAHILI].[ADI]\n"
                "ORDER BY [DAHILI].[ADI]");
  QSqlQuery q = c.exec(sql);
  // Worked result: SURE > 10 keeps ids 1, 3, 4 and 5. Extension 101 sums 1.5 + 0.75 = 2.25
  // (Resepsiyon), and 102 sums 2.25 + 1 = 3.25 (Bar). Extension 103 has no call longer than 10, so
  // it has no row. Ascending ADI puts Bar first.
  QCOMPARE(dbtest::rowsText(q), "Bar|3.25;Resepsiyon|2.25");

  // Removing the link crosses the tables again.
  qb.linkList()->setCurrentRow(0);
  // The button, found by its object name, removes the link in the current row of the list.
  qb.findChild<QPushButton *>("BBaglantiKaldir")->click();
  QCOMPARE(qb.linkList()->count(), 0);
  QVERIFY(qb.sql().contains("\nCROSS JOIN [DAHILI]\n"));
}

QTEST_MAIN(TestQueryBuilder)
#include "tst_querybuilder.moc"
