// The first day at the front desk, on both engines: after the program's own
// start-up and the first sign-in, the set-up tables are filled through their
// forms as a user does it (the menu entry, "Ekle", typing into the cells,
// moving to another row, "Kapat") and found in the tables by SQL: an
// extension with its room, a tariff, an extra-charged number and a minibar
// product. A row typed into or edited leaves the other rows as they were, a
// close whose post fails closes cleanly, the phone book counts a saved row,
// and the users list shows its six titled columns.

#include "StdForms/classiccore.h"
#include "StdForms/classicforms.h"
#include "StdForms/stddev.h"
#include "calls/fdm.h"
#include "data/base/globals.h"
#include "data/services/fsdm.h"
#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/dbgrid.h"
#include "platform/grid/gridview.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/gridsteps.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"
#include "tests/support/shownforms.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>

using calllisttest::CallProgram;
using namespace journey;

namespace {

// The columns of a classic grid titled with their bare field names.
QStringList rawTitles(grid::DBGrid *grid) {
  QStringList raw;
  for (int i = 0; i < grid->columnCount(); ++i)
    if (grid->column(i)->shownTitle() == grid->column(i)->fieldName())
      raw << grid->column(i)->fieldName();
  return raw;
}

} // namespace

class TestSetupJourney : public QObject {
  Q_OBJECT

private slots:
  void firstDayAtTheDesk_data();
  void firstDayAtTheDesk();
};

void TestSetupJourney::firstDayAtTheDesk_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

void TestSetupJourney::firstDayAtTheDesk() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  signInFirstUser(p.window, prompts, "gizli");
  if (QTest::currentTestFailed())
    return;
  auto room = [&](const char *extension) {
    return p.value(QStringLiteral("SELECT YERI FROM ICHAT WHERE KODU = '%1'").arg(extension))
        .toString();
  };
  const int extensions = p.count("SELECT COUNT(*) FROM ICHAT");

  // Santral > İç Hatlar: extension 106 in room 306, typed into the new row
  // and stored when the user moves to extension 101's row; then extension
  // 102's user changed in its own row.
  QVERIFY(visit(
      "FICHAT", [&] { press(p.window, "Hatlar1"); },
      [&](QWidget *form) {
        grid::DBGrid *grid = listGrid(form);
        QVERIFY(grid);
        QCOMPARE(grid->datasetModel()->rowCount(), extensions);
        QCOMPARE(grid->column(0)->shownTitle(), QStringLiteral("İç Hat"));
        QCOMPARE(rawTitles(grid), QStringList());
        pressEkle(form, grid);
        const int added = grid->currentIndex().row();
        typeIntoCell(grid, added, "KODU", "106");
        QCOMPARE(grid->selectedField()->fieldName(), QStringLiteral("YERI"));
        typeIntoCurrentCell(grid, "306");
        QCOMPARE(p.count("SELECT COUNT(*) FROM ICHAT WHERE KODU = '106'"), 0); // not yet posted
        saveScreen(form, "setup-ichat-after-ekle");
        clickCell(grid, cellOf(grid, grid->datasetModel(), rowWith(grid, "KODU", "101"), "NOTE"));
        QCOMPARE(room("106"), QStringLiteral("306"));
        QCOMPARE(grid->dataset()->state(), db::DatasetState::Browse);
        QCOMPARE(grid->dataset()->fieldByName("KODU")->asString(), QStringLiteral("101"));
        typeIntoCell(grid, rowWith(grid, "KODU", "102"), "KULLANICI", "Suit 102");
        clickButton(form, "BtnPost");
      }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.count("SELECT COUNT(*) FROM ICHAT"), extensions + 1);
  QCOMPARE(room("101"), QStringLiteral("101"));
  QCOMPARE(room("102"), QStringLiteral("102"));
  QCOMPARE(p.value("SELECT KULLANICI FROM ICHAT WHERE KODU = '102'").toString(),
           QStringLiteral("Suit 102"));
  QCOMPARE(p.value("SELECT KULLANICI FROM ICHAT WHERE KODU = '101'").toString(),
           QStringLiteral("Oda 101"));
  QVERIFY(settled(FDM->tIcHat));

  // A new row left untouched for another row is dropped; a room typed
  // without its extension cannot be stored: "Kapat" says so once, drops
  // the row and closes, and the shared extension list is left browsing.
  prompts.expectMessage(vcl::mrOk, " : Form Kapanacaktır !");
  QVERIFY(visit(
      "FICHAT", [&] { press(p.window, "Hatlar1"); },
      [&](QWidget *form) {
        grid::DBGrid *grid = listGrid(form);
        QVERIFY(grid);
        pressEkle(form, grid);
        clickCell(grid, cellOf(grid, grid->datasetModel(), 0, "YERI"));
        QCOMPARE(grid->dataset()->state(), db::DatasetState::Browse);
        QCOMPARE(grid->datasetModel()->rowCount(), extensions + 1);
        pressEkle(form, grid);
        clickCell(grid, cellOf(grid, grid->datasetModel(), grid->currentIndex().row(), "YERI"));
        typeIntoCurrentCell(grid, "401");
        clickButton(form, "BtnPost");
        QVERIFY(!form->isVisible());
      }));
  QVERIFY(prompts.verifyDone());
  QVERIFY(settled(FDM->tIcHat));
  QCOMPARE(p.count("SELECT COUNT(*) FROM ICHAT"), extensions + 1);
  QVERIFY(visit(
      "FICHAT", [&] { press(p.window, "Hatlar1"); },
      [&](QWidget *form) { QCOMPARE(rows(form), extensions + 1); }));
  QVERIFY(prompts.verifyDone());

  // Operatör Tanımları > Fiyat Tarifesi: a country's price per minute.
  QVERIFY(visit(
      "FTELTARIFE", [&] { press(p.window, "Fiyattarifesi1"); },
      [&](QWidget *form) {
        grid::DBGrid *grid = listGrid(form);
        QVERIFY(grid);
        pressEkle(form, grid);
        const int added = grid->currentIndex().row();
        typeIntoCell(grid, added, "ULKE", "Almanya");
        typeIntoCurrentCell(grid, "0049");
        QTest::keyClick(grid->indexWidget(grid->currentIndex()), Qt::Key_Return);
        typeIntoCurrentCell(grid, "2,5");
        clickButton(form, "BtnPost");
      }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.count("SELECT COUNT(*) FROM TELTARIFE"), 1);
  QCOMPARE(p.value("SELECT ULKE FROM TELTARIFE WHERE ULKEKODU = '0049'").toString(),
           QStringLiteral("Almanya"));
  QCOMPARE(p.value("SELECT FIYAT FROM TELTARIFE WHERE ULKEKODU = '0049'").toDouble(), 2.5);
  QVERIFY(p.value("SELECT TARIFEID FROM TELTARIFE").toInt() > 0);

  // Santral > Extra Ücretlenecek Telefonlar: Enter past the last column
  // stores the row and opens the next, which "Kapat" drops untouched.
  QVERIFY(visit(
      "FEXTRATEL", [&] { press(p.window, "ExtracretlenecekTelefonlar1"); },
      [&](QWidget *form) {
        grid::DBGrid *grid = listGrid(form);
        QVERIFY(grid);
        QCOMPARE(grid->column(0)->shownTitle(), QStringLiteral("Telefon No"));
        QCOMPARE(rawTitles(grid), QStringList());
        pressEkle(form, grid);
        typeIntoCell(grid, grid->currentIndex().row(), "TELNO", "00441632960001");
        typeIntoCurrentCell(grid, "3");
        QTest::keyClick(grid->indexWidget(grid->currentIndex()), Qt::Key_Return);
        QCOMPARE(grid->dataset()->state(), db::DatasetState::Insert);
        QCOMPARE(grid->currentIndex().row(), 1);
        clickButton(form, "BtnPost");
      }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.count("SELECT COUNT(*) FROM EXTRATEL"), 1);
  QCOMPARE(p.value("SELECT CARPAN FROM EXTRATEL WHERE TELNO = '00441632960001'").toDouble(), 3.0);
  QVERIFY(settled(FDM->tExtraTel));

  // Santral > Oda Listesi: the stays in house under Turkish titles.
  QVERIFY(visit(
      "FCIN2", [&] { press(p.window, "OdaListesi1"); },
      [&](QWidget *form) {
        grid::DBGrid *grid = listGrid(form);
        QVERIFY(grid);
        QVERIFY(grid->columnCount() > 10);
        QCOMPARE(grid->columnByFieldName("MADI1")->shownTitle(), QStringLiteral("Misafir Adı"));
        QCOMPARE(rawTitles(grid), QStringList());
        saveScreen(form, "setup-roomlist");
      }));
  QVERIFY(prompts.verifyDone());

  // Santral > Minibar Ürünleri: a product typed into the list; a row without
  // its code gets the required-field message when the list closes.
  testsupport::ShownForms shown({"TFMinibar"});
  auto minibar = [&](const std::function<void(stdforms::TFStdDev *, QTreeView *)> &steps) {
    return visit(
        "FMinibar", [&] { press(p.window, "Minibarrnleri1"); },
        [&](QWidget *w) {
          auto *form = qobject_cast<stdforms::TFStdDev *>(w);
          QVERIFY(form);
          form->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(form));
          press(form, "AEkle");
          QTreeView *tree = form->DBG->treeView();
          QCOMPARE(form->tDBG->state(), db::DatasetState::Insert);
          steps(form, tree);
        });
  };
  QVERIFY(minibar([&](stdforms::TFStdDev *form, QTreeView *tree) {
    const int added = tree->currentIndex().row();
    const db::DatasetModel *model = form->DBG->datasetModel();
    clickCell(tree, cellOf(tree, model, added, "KODU"));
    typeIntoCurrentCell(tree, "7");
    clickCell(tree, cellOf(tree, model, added, "FIYAT"));
    typeIntoCurrentCell(tree, "2,5");
    saveScreen(form, "setup-minibar");
    press(form, "Kapat"); // the price being typed goes into the post
  }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.value("SELECT FIYAT FROM MINIBAR WHERE KODU = '7'").toDouble(), 2.5);
  QCOMPARE(p.value("SELECT DOVIZKODU FROM MINIBAR WHERE KODU = '7'").toString(),
           data::MainCurrency);
  prompts.expectMessage(vcl::mrOk, "Kodu Alanı Doldurulması Zorunludur");
  QVERIFY(minibar([&](stdforms::TFStdDev *form, QTreeView *tree) {
    const db::DatasetModel *model = form->DBG->datasetModel();
    const int added = tree->currentIndex().row();
    clickCell(tree, cellOf(tree, model, added, "FIYAT"));
    typeIntoCurrentCell(tree, "1");
    press(form, "Kapat");
  }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.count("SELECT COUNT(*) FROM MINIBAR"), 1);

  // Santral > Rehber: a name saved from the record page is counted beside it.
  QVERIFY(visit(
      "FRehber", [&] { press(p.window, "Rehber1"); },
      [&](QWidget *form) {
        auto *rehber = qobject_cast<stdforms::TFStdDao *>(form);
        QVERIFY(rehber);
        QLabel *counter = rehber->core()->LCount;
        QCOMPARE(counter->text(), QStringLiteral("Toplam : 0 Kayıt"));
        QCOMPARE(rehber->core()->DBG->column(0)->shownTitle(), QStringLiteral("Adı Soyadı"));
        QCOMPARE(rawTitles(rehber->core()->DBG), QStringList());
        press(form, "NewRec");
        auto *name = form->findChild<QLineEdit *>("EADISOYADI");
        QVERIFY(name);
        QTest::keyClicks(name, "Kemal Sunal");
        press(form, "BtnKaydet");
        QCOMPARE(p.count("SELECT COUNT(*) FROM REHBER"), 1);
        QCOMPARE(counter->text(), QStringLiteral("Toplam : 1 Kayıt"));
        saveScreen(form, "setup-phonebook");

        // The grid's "Yetki Tanimlari": the users list of the rights form.
        prompts.expectPassword("", "System Password");
        QVERIFY(visit(
            "FYetkiT", [&] { press(form, "YetkiTanmlar1"); },
            [&](QWidget *rights) {
              QVERIFY(visit(
                  "FUser", [&] { press(rights, "KullancTanmlarFormu1"); },
                  [&](QWidget *w) {
                    auto *users = qobject_cast<stdforms::TFStdDev *>(w);
                    QVERIFY(users);
                    QStringList names, titles;
                    for (grid::GridColumn *c : users->DBG->visibleColumns()) {
                      names << c->fieldName();
                      titles << c->caption();
                    }
                    QCOMPARE(names,
                             QStringList({"KODU", "ADI", "GOREVI", "DEPT", "YETKISI", "GRUBU"}));
                    QCOMPARE(titles, QStringList({"Kodu", "Adı", "Görevi", "Departmanı", "Yetkisi",
                                                  "Grubu"}));
                    saveScreen(users, "setup-users");
                  }));
            }));
      }));
  QVERIFY(prompts.verifyDone());
}

QTEST_MAIN(TestSetupJourney)
#include "tst_setupjourney.moc"
