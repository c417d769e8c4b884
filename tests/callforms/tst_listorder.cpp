// Lists of Turkish words in the program as started, opened from the menu:
// the settings table (a data-driven form) sorted by a header click with its
// footer on (the rows sorted in memory) and grouped by the column, and the
// phone book (a classic form) sorted by a title click. Each shows the order
// the engine's ORDER BY gives: the Turkish alphabet, case ignored.

#include "StdForms/admin/adminforms.h"
#include "StdForms/classiccore.h"
#include "callforms/frehber.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/dbgrid.h"
#include "platform/grid/gridview.h"
#include "platform/grid/grouping.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"

#include <QHeaderView>
#include <QTreeView>

using calllisttest::CallProgram;

namespace {

// The words in an order no rule gives ("ali" and "Ali" apart, the empty
// text and NULL among them).
const QVariantList words = {"Zeki",  "ılık", "Öztürk", "Ali", "Şahin",   "iz",
                            "Çelik", "Ufuk", "İnci",   "",    "Üzüm",    "Oya",
                            "ali",   "Sarp", "Ilgaz",  "Cem", QVariant()};
// The Turkish alphabet's order; NULL and the empty text show alike.
const QStringList turkishOrder = {"",      "",      "Ali",  "ali",  "Cem", "Çelik",
                                  "Ilgaz", "ılık",  "İnci", "iz",   "Oya", "Öztürk",
                                  "Sarp",  "Şahin", "Ufuk", "Üzüm", "Zeki"};
const QString section = QStringLiteral("Sıralama");

// The first column of the rows of a query, NULL as an empty text.
QStringList column(CallProgram &p, const QString &sql) {
  QStringList out;
  for (QSqlQuery q = p.module->DB->exec(sql); q.next();)
    out << q.value(0).toString();
  return out;
}

void clickHeader(QHeaderView *header, int logical, Qt::KeyboardModifiers mods = {}) {
  QTest::mouseClick(header->viewport(), Qt::LeftButton, mods,
                    QPoint(header->sectionViewportPosition(logical) + 5, 5));
}

// The program started, its user S at the highest level.
void startAsAdministrator(CallProgram &p) {
  p.start();
  FSDM->UserCode = "S";
  data::UserLevel = 7;
}

} // namespace

class TestListOrder : public QObject {
  Q_OBJECT

private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  // The settings table filtered to the words' section (the value NULL is
  // written as an empty text there): with the footer on a
  // header click on the value ("Değeri", worked out from VALUESTR) sorts the
  // rows in memory (the words, then their keys), and
  // grouping by the column makes one group of "ali" and "Ali", the groups in
  // the same order.
  void dataDrivenFormSortsAndGroupsAsTheDatabase() {
    QFETCH_GLOBAL(int, engine);
    CALL_PROGRAM(p, engine);
    startAsAdministrator(p);
    vcl::ScriptedResponder prompts;
    for (int i = 0; i < words.size(); ++i)
      data::WriteConfig(section, QStringLiteral("K%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                        words[i].toString());
    const QString where = QStringLiteral(" FROM CONFIG WHERE SECTIONSTR = 'Sıralama' ");
    QCOMPARE(column(p, "SELECT VALUESTR" + where + "ORDER BY VALUESTR, KEYNAME"), turkishOrder);
    prompts.expectPassword("");
    QVERIFY(journey::visit(
        "FConfig", [&] { journey::press(p.window, "GenelParametreler1"); },
        [&](QWidget *w) {
          auto *form = qobject_cast<stdforms::TFConfig *>(w);
          QVERIFY(form);
          grid::GridView *view = form->DBG;
          view->setFilterRowText(view->columnByFieldName("SECTIONSTR"), section);
          view->applyFilterRow();
          journey::press(form, "AAltBilgi");
          QVERIFY(!view->gridMode());
          QCOMPARE(view->rowCount(), int(words.size()));
          QHeaderView *header = view->treeView()->header();
          const auto logical = [view](const char *field) {
            return view->datasetModel()->columnOf(view->dataset()->findField(field));
          };
          clickHeader(header, logical("DEGERI"));
          clickHeader(header, logical("KEYNAME"), Qt::ShiftModifier);
          QCOMPARE(view->sorting(), (QList<grid::SortEntry>{{"DEGERI", Qt::AscendingOrder},
                                                            {"KEYNAME", Qt::AscendingOrder}}));
          QStringList shown, keys;
          const QAbstractItemModel *m = view->treeView()->model();
          for (int row = 0; row < view->rowCount(); ++row) {
            shown << m->index(row, logical("DEGERI")).data().toString();
            keys << m->index(row, logical("KEYNAME")).data().toString();
          }
          QCOMPARE(shown, turkishOrder);
          QCOMPARE(keys, column(p, "SELECT KEYNAME" + where + "ORDER BY VALUESTR, KEYNAME"));
          saveScreen(form, "config-turkish-order");

          journey::press(form, "AGruplama");
          grid::GridGrouping *grouping = grid::GridGrouping::of(view);
          grouping->groupBy(view->columnByFieldName("DEGERI"));
          QStringList groups;
          for (const grid::RowGroup &group : grouping->groups())
            groups << QString::number(group.rows.size());
          QCOMPARE(groups,
                   column(p, "SELECT COUNT(*)" + where + "GROUP BY VALUESTR ORDER BY VALUESTR"));
          QCOMPARE(grouping->groups().at(1).text.toLower(), QStringLiteral("ali"));
          QCOMPARE(grouping->groups().at(1).rows.size(), 2);
          QCoreApplication::processEvents(); // the box shows its new buttons
          saveScreen(form, "config-turkish-groups");
        }));
    QVERIFY(prompts.verifyDone());
  }

  // The phone book sorted by a title click on the name: the database's
  // order, which the grid shows as it comes.
  void classicFormSortsAsTheDatabase() {
    QFETCH_GLOBAL(int, engine);
    CALL_PROGRAM(p, engine);
    startAsAdministrator(p);
    vcl::ScriptedResponder prompts;
    p.exec("DELETE FROM REHBER");
    for (int i = 0; i < words.size(); ++i)
      p.module->DB->exec("INSERT INTO REHBER (COUNTER, ADISOYADI, ISTEL) VALUES (?, ?, ?)",
                         {i + 1, words[i], QStringLiteral("0212%1").arg(i)});
    QVERIFY(journey::visit(
        "FRehber", [&] { journey::press(p.window, "Rehber1"); },
        [&](QWidget *w) {
          auto *form = qobject_cast<callforms::TFRehber *>(w);
          QVERIFY(form);
          grid::DBGrid *grid = form->core()->DBG;
          grid::DBGridColumn *name = grid->columnByFieldName("ADISOYADI");
          QVERIFY(name);
          auto *model = qobject_cast<db::DatasetModel *>(grid->model());
          QVERIFY(model);
          const int section = model->columnOf(name->field());
          clickHeader(grid->horizontalHeader(), section);
          QStringList shown;
          for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, section).data().toString();
          // "ali" and "Ali" are one value to the database: their order is its own.
          QCOMPARE(shown.mid(0, 2), turkishOrder.mid(0, 2));
          QCOMPARE((QSet<QString>{shown.value(2), shown.value(3)}), (QSet<QString>{"Ali", "ali"}));
          QCOMPARE(shown.mid(4), turkishOrder.mid(4));
          saveScreen(form, "phonebook-turkish-order");
        }));
    QVERIFY(prompts.verifyDone());
  }
};

QTEST_MAIN(TestListOrder)
#include "tst_listorder.moc"
