// A day of corrections in the lists, on both engines: after the program's
// own start-up and the first sign-in, every list the menus open that takes
// entries in its grid (İç Hatlar, Fiyat Tarifesi and Extra Ücretlenecek
// Telefonlar in the classic grid; Minibar Ürünleri, a data-driven form whose
// list takes entries, in the banded grid) gets a row added, cells of each
// of its kinds edited with a double-click, F2 and typing, left with Return,
// Tab and Escape, a word typed into a number cell and then another row
// edited, a row deleted, and the form closed and opened again; the table
// then holds what was typed and no empty row, and no prompt came but the
// expected ones. Runs under the sanitizers as well: a cell editor freed
// while Qt still used it was a crash here.

#include "StdForms/stddev.h"
#include "calls/fdm.h"
#include "data/services/fsdm.h"
#include "platform/grid/gridview.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/gridsteps.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"
#include "tests/support/shownforms.h"

#include <QTreeView>

using calllisttest::CallProgram;
using namespace journey;

namespace {

// The open cell editor of a grid as a line edit (nullptr without one): the
// one with the focus, where the keys go (a double-click on a list cell of a
// data-driven form opens the cell's editor and moves the grid's current
// cell to its first column).
QLineEdit *lineEditor(QAbstractItemView *view) {
  auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  if (focused && focused->parentWidget() == view->viewport())
    return focused;
  return qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
}

// F2 on a cell: its editor opens on the value, which the text replaces.
void editWithF2(QAbstractItemView *view, const QModelIndex &cell, const QString &text) {
  clickCell(view, cell);
  QTest::keyClick(view, Qt::Key_F2);
  QLineEdit *editor = lineEditor(view);
  QVERIFY2(editor, "F2 opened no line editor");
  editor->selectAll();
  QTest::keyClicks(editor, text);
}

// A double-click on a cell opens its editor, whose text is replaced.
void editWithDoubleClick(QAbstractItemView *view, const QModelIndex &cell, const QString &text) {
  const QPoint at = view->visualRect(cell).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QLineEdit *editor = lineEditor(view);
  QVERIFY2(editor, "the double-click opened no line editor");
  editor->selectAll();
  QTest::keyClicks(editor, text);
}

// A key to the open cell editor; what Qt queues after it (the commit of a
// Return) runs before the next step, as it would before the user's next key.
void keyToEditor(QAbstractItemView *view, Qt::Key key) {
  QLineEdit *editor = lineEditor(view);
  QVERIFY2(editor, "no cell editor for the key");
  QTest::keyClick(editor, key);
  // As the event loop would: what was queued, the editors freed later, and
  // what those left queued.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The rows of a table, one text a row ("|" between the columns), in order.
QStringList tableRows(CallProgram &p, const QString &select) {
  QStringList rows;
  QSqlQuery q = p.module->DB->exec(select);
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
      values << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
    rows << values.join('|');
  }
  return rows;
}

} // namespace

class TestEditJourney : public QObject {
  Q_OBJECT

private slots:
  void correctionsInTheLists_data();
  void correctionsInTheLists();
};

void TestEditJourney::correctionsInTheLists_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

void TestEditJourney::correctionsInTheLists() {
  QFETCH(int, engine);
  // An editor used by the view after the grid let it go (a freed one, at
  // worst) is a fault even where it does not crash.
  QTest::failOnWarning(QRegularExpression("editor that does not belong to this view"));
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  signInFirstUser(p.window, prompts, "gizli");
  if (QTest::currentTestFailed())
    return;
  const QString extensions = "SELECT KODU, YERI, KULLANICI, CARPAN FROM ICHAT ORDER BY KODU";
  QStringList expected = tableRows(p, extensions);
  QVERIFY(expected.size() >= 3);
  QVERIFY(expected.contains("101|101|Oda 101|-"));

  // Santral > İç Hatlar (classic grid). A new extension typed in with
  // Return from cell to cell; Return past the last column stores it and
  // opens the next row, which Escape drops. F2 on a multiplier; a word in
  // it is refused in the cell, whose editor stays open, Escape undoes the
  // row's edit and the next row's user is typed over and stored.
  // A classic form opened by its menu entry, worked by steps on its list
  // grid and closed; only the prompts expected meanwhile came.
  auto openClassic = [&](const char *name, const char *entry,
                         const std::function<void(QWidget *, grid::DBGrid *)> &steps) {
    QVERIFY(visit(
        name, [&] { press(p.window, entry); },
        [&](QWidget *form) {
          grid::DBGrid *grid = listGrid(form);
          QVERIFY(grid);
          steps(form, grid);
        }));
    QVERIFY(prompts.verifyDone());
  };
  auto openExtensions = [&](const std::function<void(QWidget *, grid::DBGrid *)> &steps) {
    openClassic("FICHAT", "Hatlar1", steps);
  };
  openExtensions([&](QWidget *form, grid::DBGrid *grid) {
    const db::DatasetModel *model = grid->datasetModel();
    pressEkle(form, grid);
    const int added = grid->currentIndex().row();
    typeIntoCell(grid, added, "KODU", "107");
    typeIntoCurrentCell(grid, "307");
    keyToEditor(grid, Qt::Key_Return);
    typeIntoCurrentCell(grid, "Suit 307");
    keyToEditor(grid, Qt::Key_Tab);
    QCOMPARE(grid->selectedField()->fieldName(), QStringLiteral("NOTE"));
    clickCell(grid, cellOf(grid, model, added, "CARPAN"));
    typeIntoCurrentCell(grid, "2");
    keyToEditor(grid, Qt::Key_Return); // past the last column: stored, a new row
    QCOMPARE(p.value("SELECT CARPAN FROM ICHAT WHERE KODU = '107'").toDouble(), 2.0);
    QCOMPARE(grid->dataset()->state(), db::DatasetState::Insert);
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(grid->dataset()->state(), db::DatasetState::Browse);
    QCOMPARE(model->rowCount(), expected.size() + 1);
    QVERIFY(form->isVisible());

    const int row101 = rowWith(grid, "KODU", "101");
    editWithF2(grid, cellOf(grid, model, row101, "CARPAN"), "1,5");
    keyToEditor(grid, Qt::Key_Return); // past the last column again
    QCOMPARE(p.value("SELECT CARPAN FROM ICHAT WHERE KODU = '101'").toDouble(), 1.5);
    QCOMPARE(grid->dataset()->state(), db::DatasetState::Insert);
    clickCell(grid, cellOf(grid, model, rowWith(grid, "KODU", "102"), "YERI"));
    QVERIFY(settled(grid->dataset()));
    QCOMPARE(model->rowCount(), expected.size() + 1);

    prompts.expectMessage(vcl::mrOk, "Sayısal bir değer giriniz : iki");
    editWithF2(grid, cellOf(grid, model, row101, "CARPAN"), "iki");
    keyToEditor(grid, Qt::Key_Return);
    QVERIFY(prompts.verifyDone());
    QVERIFY2(lineEditor(grid), "the refused cell's editor closed");
    QCOMPARE(lineEditor(grid)->text(), QStringLiteral("iki"));
    QTest::keyClick(lineEditor(grid), Qt::Key_Escape);
    QVERIFY(!lineEditor(grid));
    QVERIFY(settled(grid->dataset()));
    QCOMPARE(grid->dataset()->fieldByName("CARPAN")->asFloat(), 1.5);
    typeIntoCell(grid, rowWith(grid, "KODU", "102"), "KULLANICI", "Suit 102");
    clickCell(grid, cellOf(grid, model, row101, "YERI"));
    QCOMPARE(p.value("SELECT KULLANICI FROM ICHAT WHERE KODU = '102'").toString(),
             QStringLiteral("Suit 102"));

    // An extension typed again is refused by the table, in Turkish; "Kapat"
    // says once that the form closes, and closes it.
    pressEkle(form, grid);
    typeIntoCell(grid, grid->currentIndex().row(), "KODU", "101");
    prompts.expectMessage(vcl::mrOk, "Bu anahtar değerle bir kayıt zaten var");
    clickCell(grid, cellOf(grid, model, row101, "YERI"));
    QVERIFY(prompts.verifyDone());
    QCOMPARE(grid->dataset()->state(), db::DatasetState::Insert);
    prompts.expectMessage(vcl::mrOk, " : Form Kapanacaktır !");
    clickButton(form, "BtnPost");
    QVERIFY(prompts.verifyDone());
    QVERIFY(!form->isVisible());
  });
  QVERIFY(settled(FDM->tIcHat));
  expected.replace(expected.indexOf("101|101|Oda 101|-"), "101|101|Oda 101|1.5");
  for (QString &row : expected)
    if (row.startsWith("102|"))
      row = "102|102|Suit 102|0"; // an empty number is stored as 0
  expected << "107|307|Suit 307|2";
  expected.sort();
  QCOMPARE(tableRows(p, extensions), expected);

  // Reopened: the rows as stored; one deleted with " Sil". A row that the
  // table refuses when the window itself is closed: the close says the
  // table could not be closed, once, and the form closes.
  openExtensions([&](QWidget *form, grid::DBGrid *grid) {
    QCOMPARE(grid->datasetModel()->rowCount(), expected.size());
    clickCell(grid, cellOf(grid, grid->datasetModel(), rowWith(grid, "KODU", "107"), "YERI"));
    prompts.expectMessage(vcl::mrYes, "1 Adet Seçili Kayıt Silinecektir");
    press(form, "DeleteRec");
    QVERIFY(prompts.verifyDone());
    pressEkle(form, grid);
    typeIntoCell(grid, grid->currentIndex().row(), "KODU", "102");
    prompts.expectMessage(vcl::mrOk, " : Table Kapatılamıyor");
    form->close();
    QVERIFY(prompts.verifyDone());
    QVERIFY(!form->isVisible());
  });
  QVERIFY(settled(FDM->tIcHat));
  expected.removeAll("107|307|Suit 307|2");
  QCOMPARE(tableRows(p, extensions), expected);

  // Operatör Tanımları > Fiyat Tarifesi (classic grid): two countries; a
  // word in a price is refused, corrected in the same editor; then another
  // row is edited and stored (a refused value once left every later edit
  // unwritten). Return on the last price opens a row nobody types into:
  // it is never stored.
  const QString tariffs = "SELECT ULKE, ULKEKODU, FIYAT FROM TELTARIFE ORDER BY ULKEKODU";
  auto openTariffs = [&](const std::function<void(QWidget *, grid::DBGrid *)> &steps) {
    openClassic("FTELTARIFE", "Fiyattarifesi1", steps);
  };
  openTariffs([&](QWidget *form, grid::DBGrid *grid) {
    const db::DatasetModel *model = grid->datasetModel();
    for (const auto &[country, code, price] :
         {std::tuple{"Almanya", "0049", "2,5"}, std::tuple{"Fransa", "0033", "iki"}}) {
      pressEkle(form, grid);
      typeIntoCell(grid, grid->currentIndex().row(), "ULKE", country);
      typeIntoCurrentCell(grid, code);
      keyToEditor(grid, Qt::Key_Return);
      typeIntoCurrentCell(grid, price);
      if (QString(price) == "iki") {
        prompts.expectMessage(vcl::mrOk, "Sayısal bir değer giriniz : iki");
        keyToEditor(grid, Qt::Key_Return);
        QVERIFY(prompts.verifyDone());
        QVERIFY(lineEditor(grid));
        lineEditor(grid)->selectAll();
        QTest::keyClicks(lineEditor(grid), "3,25");
      }
      keyToEditor(grid, Qt::Key_Return);
    }
    QCOMPARE(grid->dataset()->state(), db::DatasetState::Insert);
    prompts.expectMessage(vcl::mrOk, "Sayısal bir değer giriniz : yedi");
    const int germany = rowWith(grid, "ULKEKODU", "0049");
    editWithF2(grid, cellOf(grid, model, germany, "FIYAT"), "yedi");
    QTest::keyClick(lineEditor(grid), Qt::Key_Tab);
    QVERIFY(prompts.verifyDone());
    QTest::keyClick(lineEditor(grid), Qt::Key_Escape);
    typeIntoCell(grid, rowWith(grid, "ULKEKODU", "0033"), "ULKE", "Fransa Mobil");
    clickCell(grid, cellOf(grid, model, germany, "FIYAT"));
    typeIntoCurrentCell(grid, "2,75");
    saveScreen(form, "edit-tariffs");
    clickButton(form, "BtnPost");
  });
  QCOMPARE(tableRows(p, tariffs), QStringList({"Fransa Mobil|0033|3.25", "Almanya|0049|2.75"}));
  openTariffs([&](QWidget *form, grid::DBGrid *grid) {
    QCOMPARE(grid->datasetModel()->rowCount(), 2);
    pressEkle(form, grid);
    press(form, "NewRec"); // the untouched row is dropped for the next
    QCOMPARE(grid->datasetModel()->rowCount(), 3);
    clickButton(form, "BtnPost");
  });
  QCOMPARE(p.count("SELECT COUNT(*) FROM TELTARIFE"), 2);

  // Santral > Extra Ücretlenecek Telefonlar (classic grid): a number typed
  // and dropped with Escape, another stored, then edited with F2 and Tab.
  openClassic("FEXTRATEL", "ExtracretlenecekTelefonlar1", [&](QWidget *form, grid::DBGrid *grid) {
    const db::DatasetModel *model = grid->datasetModel();
    pressEkle(form, grid);
    clickCell(grid, cellOf(grid, model, grid->currentIndex().row(), "TELNO"));
    typeIntoCurrentCell(grid, "0090555");
    QTest::keyClick(lineEditor(grid), Qt::Key_Escape);
    QCOMPARE(model->rowCount(), 0);
    pressEkle(form, grid);
    typeIntoCell(grid, 0, "TELNO", "00441632960001");
    typeIntoCurrentCell(grid, "3");
    keyToEditor(grid, Qt::Key_Return);
    QCOMPARE(p.count("SELECT COUNT(*) FROM EXTRATEL"), 1);
    clickCell(grid, cellOf(grid, model, 0, "TELNO"));
    QCOMPARE(model->rowCount(), 1);
    editWithF2(grid, cellOf(grid, model, 0, "CARPAN"), "4");
    keyToEditor(grid, Qt::Key_Tab);
    clickButton(form, "BtnPost");
  });
  QCOMPARE(tableRows(p, "SELECT TELNO, CARPAN FROM EXTRATEL"), QStringList({"00441632960001|4"}));

  // Santral > Rehber (classic grid over the phone book): a name saved from
  // the record page, its birth date typed into the list with F2 (a date cell
  // takes digits in its mask); a day the month lacks is refused. In the rights list opened from its
  // menu, Escape drops the new row first and only then closes the list.
  openClassic("FRehber", "Rehber1", [&](QWidget *form, grid::DBGrid *grid) {
    press(form, "NewRec");
    auto *name = form->findChild<QLineEdit *>("EADISOYADI");
    QVERIFY(name);
    QTest::keyClicks(name, "Kemal Sunal");
    press(form, "BtnKaydet");
    QVERIFY(listGrid(form));
    const db::DatasetModel *model = grid->datasetModel();
    QCOMPARE(model->rowCount(), 1);
    prompts.expectMessage(vcl::mrOk, "Geçerli bir tarih giriniz : 31.02.1980");
    editWithF2(grid, cellOf(grid, model, 0, "DTARIHI"), "31021980");
    keyToEditor(grid, Qt::Key_Return);
    QVERIFY(prompts.verifyDone());
    QVERIFY(lineEditor(grid));
    lineEditor(grid)->selectAll();
    QTest::keyClicks(lineEditor(grid), "12031980");
    keyToEditor(grid, Qt::Key_Tab);

    prompts.expectPassword("", "System Password");
    QVERIFY(visit(
        "FYetkiT", [&] { press(form, "YetkiTanmlar1"); },
        [&](QWidget *rights) {
          grid::DBGrid *rightsGrid = qobject_cast<stdforms::TFStdAdo *>(rights)->core()->DBG;
          rights->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(rights));
          const int before = rightsGrid->datasetModel()->rowCount();
          rightsGrid->setFocus();
          press(rights, "NewRec");
          QCOMPARE(rightsGrid->dataset()->state(), db::DatasetState::Insert);
          if (!rightsGrid->isVisible())
            return; // the record page took the new row
          QTest::keyClick(rightsGrid, Qt::Key_Escape);
          QVERIFY(settled(rightsGrid->dataset()));
          QCOMPARE(rightsGrid->datasetModel()->rowCount(), before);
          QVERIFY(rights->isVisible());
          QTest::keyClick(rightsGrid, Qt::Key_Escape);
          QVERIFY(!rights->isVisible());
        }));
    clickButton(form, "BtnPost");
  });
  const QStringList people = tableRows(p, "SELECT ADISOYADI, DTARIHI FROM REHBER");
  QCOMPARE(people.size(), 1);
  QCOMPARE(people.first().left(22), QStringLiteral("Kemal Sunal|1980-03-12")); // and its time
  QCOMPARE(p.count("SELECT COUNT(*) FROM USERD"), 0);

  // Santral > Minibar Ürünleri (the banded grid of a data-driven form): a
  // product added, its price typed after a double-click on the last row and
  // Return (the price is stored before the next row comes); a code typed
  // into that new row and Return; a word in a price refused and the next
  // row's price edited; Escape drops a row's edit; a row deleted.
  testsupport::ShownForms shown({"TFMinibar"});
  const QString products = "SELECT KODU, DOVIZKODU, FIYAT FROM MINIBAR ORDER BY KODU";
  auto openMinibar = [&](const std::function<void(stdforms::TFStdDev *, QTreeView *)> &steps) {
    QVERIFY(visit(
        "FMinibar", [&] { press(p.window, "Minibarrnleri1"); },
        [&](QWidget *w) {
          auto *form = qobject_cast<stdforms::TFStdDev *>(w);
          QVERIFY(form);
          form->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(form));
          steps(form, form->DBG->treeView());
        }));
    QVERIFY(prompts.verifyDone());
  };
  openMinibar([&](stdforms::TFStdDev *form, QTreeView *tree) {
    const db::DatasetModel *model = form->DBG->datasetModel();
    auto rowOf = [&](const char *code) {
      const int column = model->columnOf(form->tDBG->findField("KODU"));
      for (int row = 0; row < tree->model()->rowCount(); ++row)
        if (tree->model()->index(row, column).data(Qt::EditRole).toString() == code)
          return row;
      return -1;
    };
    press(form, "AEkle");
    const int first = tree->currentIndex().row();
    clickCell(tree, cellOf(tree, model, first, "KODU"));
    typeIntoCurrentCell(tree, "SU");
    keyToEditor(tree, Qt::Key_Tab);
    editWithDoubleClick(tree, cellOf(tree, model, first, "FIYAT"), "16,50");
    keyToEditor(tree, Qt::Key_Return); // the last row: stored, and a new row
    QCOMPARE(p.value("SELECT FIYAT FROM MINIBAR WHERE KODU = 'SU'").toDouble(), 16.5);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Insert);
    const int added = tree->currentIndex().row();
    editWithDoubleClick(tree, cellOf(tree, model, added, "KODU"), "KOLA");
    keyToEditor(tree, Qt::Key_Return);
    QCOMPARE(p.count("SELECT COUNT(*) FROM MINIBAR WHERE KODU = 'KOLA'"), 0); // row not left
    clickCell(tree, cellOf(tree, model, rowOf("SU"), "KODU"));
    QCOMPARE(p.count("SELECT COUNT(*) FROM MINIBAR WHERE KODU = 'KOLA'"), 1);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Browse);

    // An existing row's price on the last row, Return: stored, a new row,
    // which Escape drops.
    const int su = rowOf("SU"), kola = rowOf("KOLA");
    QCOMPARE(su, tree->model()->rowCount() - 1);
    editWithDoubleClick(tree, cellOf(tree, model, su, "FIYAT"), "17");
    keyToEditor(tree, Qt::Key_Return);
    QCOMPARE(p.value("SELECT FIYAT FROM MINIBAR WHERE KODU = 'SU'").toDouble(), 17.0);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Insert);
    QTest::keyClick(tree, Qt::Key_Escape);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Browse);
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(form->isVisible());

    // A word in a price is refused in its editor; Escape closes that editor
    // (not the form), and the other row's price is typed and stored.
    prompts.expectMessage(vcl::mrOk, "Sayısal bir değer giriniz : iki");
    editWithDoubleClick(tree, cellOf(tree, model, su, "FIYAT"), "iki");
    keyToEditor(tree, Qt::Key_Return);
    QVERIFY(prompts.verifyDone());
    QVERIFY2(lineEditor(tree), "the refused cell's editor closed");
    QTest::keyClick(lineEditor(tree), Qt::Key_Escape);
    QVERIFY(!lineEditor(tree));
    QVERIFY(form->isVisible());
    QCOMPARE(form->tDBG->state(), db::DatasetState::Edit); // the double-click's "Yenile"
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(settled(form->tDBG));
    QVERIFY(form->isVisible());
    editWithF2(tree, cellOf(tree, model, kola, "FIYAT"), "3,5");
    keyToEditor(tree, Qt::Key_Return);
    clickCell(tree, cellOf(tree, model, su, "KODU"));
    QCOMPARE(p.value("SELECT FIYAT FROM MINIBAR WHERE KODU = 'KOLA'").toDouble(), 3.5);
    // A currency typed and Return on a row above the last, then Escape:
    // the row's edit is undone.
    editWithF2(tree, cellOf(tree, model, kola, "DOVIZKODU"), "EUR");
    keyToEditor(tree, Qt::Key_Return);
    QCOMPARE(form->tDBG->state(), db::DatasetState::Edit);
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(settled(form->tDBG));
    QVERIFY(form->isVisible());
    saveScreen(form, "edit-minibar");
    press(form, "Kapat");
  });
  const QString currency = data::MainCurrency;
  QCOMPARE(tableRows(p, products),
           QStringList({"KOLA|" + currency + "|3.5", "SU|" + currency + "|17"}));
  openMinibar([&](stdforms::TFStdDev *form, QTreeView *tree) {
    const db::DatasetModel *model = form->DBG->datasetModel();
    QCOMPARE(model->rowCount(), 2);
    clickCell(tree, cellOf(tree, model, 0, "KODU"));
    prompts.expect(vcl::PromptKind::Message, vcl::mrYes);
    press(form, "ASil");
    QVERIFY(prompts.verifyDone());
    press(form, "AEkle"); // and left untouched
    press(form, "Kapat");
  });
  QCOMPARE(tableRows(p, products), QStringList({"SU|" + currency + "|17"}));
}

QTEST_MAIN(TestEditJourney)
#include "tst_editjourney.moc"
