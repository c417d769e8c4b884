// The first day at the front desk, on both engines: after the program's own
// start-up and the first sign-in, the set-up tables are filled through their
// forms as a user does it (the menu entry, "Ekle", typing into the cells,
// moving to another row, "Kapat") and found in the tables by SQL: an
// extension with its room, a tariff, an extra-charged number and a minibar
// product. A row typed into or edited leaves the other rows as they were, a
// close whose post fails closes cleanly, the phone book counts a saved row,
// and the users list shows its six titled columns.
//
// And the demo hotel as scripts/start makes it (scripts/demo-folder on a
// fresh folder, the program started on it, the exchange simulator on the
// other end of the cable): room-telephone commands dialled from the rooms
// change the room's status and charge the guest's folio, and a minibar
// product chosen among the seeded stock is billed from a minibar line.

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

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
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

// Santral > Minibar Ürünleri opened by its menu item and "Ekle" pressed:
// steps run on the form and its grid with the new row current. False when
// the form never showed.
using MinibarSteps = std::function<void(stdforms::TFStdDev *, QTreeView *)>;
bool onNewMinibarProduct(QWidget *window, const MinibarSteps &steps) {
  return visit(
      "FMinibar", [&] { press(window, "Minibarrnleri1"); },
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
}

// The program in the demo program folder as scripts/start makes it: the
// folder set up by scripts/demo-folder, the cable at the links its port
// setting names, and the program's own start-up on the folder's
// Database.Ini.
struct DemoProgram {
  testsupport::TempProgramFolder folder;
  std::unique_ptr<PtyPair> pty;
  std::unique_ptr<startup::Program> program;
  TFMain *window = nullptr;
  QString error;

  DemoProgram() {
    startup::SetProgramNames();
    data::UserLevel = 0;
    QProcess setUp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SANTRAL_BUILD_DIR", SANTRAL_BUILD_DIR);
    setUp.setProcessEnvironment(env);
    setUp.start("bash", {SANTRAL_SOURCE_DIR "/scripts/demo-folder"});
    if (!setUp.waitForFinished(120000) || setUp.exitStatus() != QProcess::NormalExit ||
        setUp.exitCode() != 0) {
      error = "scripts/demo-folder failed: " + QString::fromUtf8(setUp.readAllStandardError());
      return;
    }
    data::setCommandLineParameters(QStringList{});
    pty = std::make_unique<PtyPair>(folder.path());
    if (!pty->ok())
      error = "socat made no pseudo-terminal pair";
    startup::RegisterProgram();
  }
  ~DemoProgram() {
    program.reset();
    calls::ClearCallPathState();
    calls::CallPath = calls::CallPathSettings{};
    data::setCommandLineParameters(std::nullopt);
    data::UserLevel = 0;
  }

  void start() {
    program = std::make_unique<startup::Program>();
    QVERIFY(!program->createSharedModule());
    program->createCallData();
    program->createMainWindow();
    window = program->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  // The exchange simulator writes the records of the numbers dialled
  // ("extension:number") and ends.
  void dial(const QStringList &dialled) {
    QStringList arguments{"--device", pty->exchangeEnd};
    for (const QString &d : dialled)
      arguments << "--dial" << d;
    QProcess sim;
    sim.start(QStringLiteral(EXCHANGE_SIM), arguments);
    QVERIFY(sim.waitForFinished(30000));
    QVERIFY2(sim.exitStatus() == QProcess::NormalExit && sim.exitCode() == 0,
             sim.readAllStandardError().constData());
  }
  QVariant value(const QString &sql) {
    QSqlQuery q = FSDM->DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
  int count(const QString &sql) { return value(sql).toInt(); }
};

// The check box of a cell clicked, where the style draws it.
void clickCheckBox(QAbstractItemView *view, const QModelIndex &index) {
  struct Options : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
  } options;
  QStyleOptionViewItem option;
  option.initFrom(view->viewport());
  option.rect = view->visualRect(index);
  option.widget = view;
  options.initStyleOption(&option, index);
  const QRect box =
      view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

// The rights columns under their titles in the rights lists.
const QList<std::pair<QString, QString>> rightsUnderTitles = {
    {"Liste", "LISTE"},   {"Ekle", "EKLE"},   {"Yenile", "YENILE"},
    {"Sil", "SIL"},       {"Seç", "SEC"},     {"Çoğalt", "COGALT"},
    {"Yazdır", "YAZDIR"}, {"Detay", "DETAY"}, {"Listele", "RAPOR"}};

// Types into a line edit of a form as a user does.
void typeInto(QWidget *form, const char *name, const QString &text) {
  auto *edit = form->findChild<QLineEdit *>(QString::fromLatin1(name));
  QVERIFY2(edit, name);
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

} // namespace

class TestSetupJourney : public QObject {
  Q_OBJECT

private slots:
  void firstDayAtTheDesk_data();
  void firstDayAtTheDesk();
  void theDemoHotel();
  void newUserSignsInWithTheRightsGiven_data();
  void newUserSignsInWithTheRightsGiven();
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
  auto minibar = [&](const MinibarSteps &steps) { return onNewMinibarProduct(p.window, steps); };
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

void TestSetupJourney::theDemoHotel() {
  DemoProgram p;
  QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start();
  QVERIFY(p.window->StartUpComplete());
  signInFirstUser(p.window, prompts, "gizli");
  QCOMPARE(p.value("SELECT DURUM FROM ODALAR WHERE ODANO = '103'").toString(), "KIRLI");

  // Room 103 reports itself clean; the guest in 101 dials a minibar
  // charge of 25 (the prefix 88, the minibar command 99, the amount).
  p.dial({"103:8810", "101:889925"});
  const QString minibarLines = "SELECT COUNT(*) FROM FOLYOISL WHERE FOLYONO = 1 AND DEPT = '13'";
  QVERIFY(QTest::qWaitFor(
      [&] {
        return p.value("SELECT DURUM FROM ODALAR WHERE ODANO = '103'").toString() == "TEMIZ" &&
               p.count(minibarLines) == 1;
      },
      30000));
  QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL"), 1);
  QCOMPARE(p.value("SELECT BORC FROM FOLYOISL").toDouble(), 25.0);
  QCOMPARE(p.value("SELECT DOVIZTUTAR FROM FOLYOISL").toDouble(), 25.0);
  QCOMPARE(p.value("SELECT GELIRGRUBU FROM FOLYOISL").toString(), "12");

  // Santral > Minibar Ürünleri: the products offered are the seeded stock
  // items of type 'Mamul', in code order; the second is chosen for code 01.
  QVERIFY(onNewMinibarProduct(p.window, [&](stdforms::TFStdDev *form, QTreeView *tree) {
    const db::DatasetModel *model = form->DBG->datasetModel();
    const int added = tree->currentIndex().row();
    const QModelIndex product = cellOf(tree, model, added, "LURUNADI");
    clickCell(tree, product);
    QTest::keyClick(tree, Qt::Key_F2);
    auto *list = qobject_cast<QComboBox *>(tree->indexWidget(product));
    QVERIFY2(list, "the product cell opened no list");
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
      offered << list->itemText(i);
    QCOMPARE(offered, QStringList({"", "Su", "Kola", "Meyve Suyu", "Çikolata"}));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), "Kola");
    saveScreen(form, "demo-minibar-product");
    clickCell(tree, cellOf(tree, model, added, "KODU"));
    QCOMPARE(form->tDBG->fieldByName("STOKID")->asInteger(), 2);
    typeIntoCurrentCell(tree, "01");
    clickCell(tree, cellOf(tree, model, added, "FIYAT"));
    typeIntoCurrentCell(tree, "2,5");
    saveScreen(form, "demo-minibar");
    press(form, "Kapat");
  }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.value("SELECT STOKID FROM MINIBAR WHERE KODU = '01'").toInt(), 2);

  // The exchange's minibar line: two of product 01 in room 101, billed and
  // charged to the guest's folio.
  p.dial({"101:66669201"});
  QVERIFY(QTest::qWaitFor([&] { return p.count("SELECT COUNT(*) FROM ADISYON") == 1; }, 30000));
  QCOMPARE(p.value("SELECT TOPLAM FROM ADISYON").toDouble(), 5.0);
  QCOMPARE(p.value("SELECT MODANO FROM ADISYON").toString(), "101");
  QCOMPARE(p.value("SELECT ADET FROM ADSSATIR WHERE STOKID = 2").toDouble(), 2.0);
  QCOMPARE(p.value("SELECT BORC FROM FOLYOISL WHERE FOLYONO = 1 AND DEPT = '44'").toDouble(), 5.0);
  QCOMPARE(p.value("SELECT GELIRGRUBU FROM FOLYOISL WHERE DEPT = '44'").toString(), "MINI");
}

void TestSetupJourney::newUserSignsInWithTheRightsGiven_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// The administrator makes a user with a lower-case password in "Kullanıcı
// Tanımları", in a new group; gives the group its rights on the phone book
// (the classic rights screen) and on the minibar products (the data-driven
// one) by clicking the cell under each title; signs out; the new user signs
// in with that password and finds the forms as the rows say.
void TestSetupJourney::newUserSignsInWithTheRightsGiven() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  signInFirstUser(p.window, prompts, "gizli");
  if (QTest::currentTestFailed())
    return;
  // The rights row of the group for a caption, its nine columns by name.
  auto rightsOf = [&](const QString &caption) {
    QMap<QString, int> row;
    for (const auto &[title, column] : rightsUnderTitles)
      row[column] = p.value(QStringLiteral("SELECT %1 FROM USERD WHERE KODU='RESEPSIYON' AND "
                                           "FORM='%2'")
                                .arg(column, caption))
                        .toInt();
    return row;
  };
  // A click under each title changes exactly the column the title names.
  auto clickUnderEachTitle = [&](const QString &caption, const std::function<void(int)> &click,
                                 const QStringList &titles,
                                 const std::function<int(const QString &)> &columnOfTitle) {
    for (const QString &title : titles) {
      const int column = columnOfTitle(title);
      QVERIFY2(column >= 0, qPrintable("no column titled " + title));
      QMap<QString, int> expected = rightsOf(caption);
      const QString named =
          std::find_if(rightsUnderTitles.begin(), rightsUnderTitles.end(), [&](const auto &t) {
            return t.first == title;
          })->second;
      expected[named] = expected[named] ? 0 : 1;
      click(column);
      QCOMPARE(rightsOf(caption), expected);
    }
  };
  QStringList allTitles;
  for (const auto &[title, column] : rightsUnderTitles)
    allTitles << title;

  QString phoneBook;
  QVERIFY(visit(
      "FRehber", [&] { press(p.window, "Rehber1"); },
      [&](QWidget *form) {
        phoneBook = form->windowTitle();
        prompts.expectPassword("", "System Password");
        QVERIFY(visit(
            "FYetkiT", [&] { press(form, "YetkiTanmlar1"); },
            [&](QWidget *rights) {
              // Sistem's users form: the user, in a group made on the way.
              QVERIFY(visit(
                  "FUser", [&] { press(rights, "KullancTanmlarFormu1"); },
                  [&](QWidget *users) {
                    users->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(users));
                    press(users, "AEkle");
                    typeInto(users, "EUserKodu", "AHMET");
                    typeInto(users, "EUserAdi", "Ahmet Yilmaz");
                    typeInto(users, "EUserSifresi", "ahmet123");
                    QVERIFY(visit(
                        "FUserGrup", [&] { press(users, "SpeedButton1"); },
                        [&](QWidget *groups) {
                          press(groups, "AEkle");
                          typeInto(groups, "EGrupKodu", "RESEPSIYON");
                          typeInto(groups, "EGrupAdi", "Resepsiyon");
                          auto *level = groups->findChild<QComboBox *>();
                          QVERIFY(level);
                          level->setCurrentIndex(3);
                          emit level->activated(3);
                          press(groups, "AKaydet");
                          press(groups, "ASec");
                        }));
                    press(users, "AKaydet");
                  }));
              QCOMPARE(p.value("SELECT SIFRESI FROM [USER] WHERE KODU='AHMET'").toString(),
                       QStringLiteral("AHMET123"));
              QCOMPARE(p.value("SELECT GRUBU FROM [USER] WHERE KODU='AHMET'").toString(),
                       QStringLiteral("RESEPSIYON"));

              auto *classic = qobject_cast<stdforms::TFStdAdo *>(rights);
              QVERIFY(classic);
              rights->activateWindow();
              QVERIFY(QTest::qWaitForWindowActive(rights));
              grid::DBGrid *grid = classic->core()->DBG;
              prompts.expectMessage(vcl::mrOk, "Listede Olmayan Gruplar Eklenecektir");
              press(rights, "GruplarEkle1");
              QCOMPARE(classic->core()->LCount->text(), QStringLiteral("Toplam : 2 Kayıt"));
              QCOMPARE(rightsOf(phoneBook).values(), QList<int>(9, 1));
              const int row = rowOf(grid->datasetModel(), "KODU", "RESEPSIYON");
              QVERIFY(row >= 0);
              auto columnOfTitle = [grid](const QString &title) {
                for (int i = 0; i < grid->columnCount(); ++i)
                  if (grid->column(i)->shownTitle() == title)
                    return grid->datasetModel()->columnOf(grid->column(i)->field());
                return -1;
              };
              auto click = [&](int column) { clickCell(grid, grid->model()->index(row, column)); };
              // Every right taken, then listing, editing and choosing given back.
              clickUnderEachTitle(phoneBook, click, allTitles, columnOfTitle);
              clickUnderEachTitle(phoneBook, click, {"Liste", "Yenile", "Seç"}, columnOfTitle);
              QCOMPARE(grid->datasetModel()
                           ->valueAt(row, grid->datasetModel()->columnOf(
                                              grid->dataset()->findField("ADI")))
                           .toString(),
                       QStringLiteral("Resepsiyon"));
              saveScreen(rights, "rights-classic");
            }));
      }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(p.count("SELECT COUNT(*) FROM USERD WHERE KODU='GENEL' AND LISTE=1 AND EKLE=1 AND "
                   "YENILE=1 AND SIL=1 AND SEC=1 AND COGALT=1 AND YAZDIR=1 AND RAPOR=1 AND "
                   "DETAY=1"),
           1);

  // The minibar products' rights from its tools item "Form Yetki Tanımları".
  QString minibar;
  QVERIFY(visit(
      "FMinibar", [&] { press(p.window, "Minibarrnleri1"); },
      [&](QWidget *form) {
        minibar = form->windowTitle();
        prompts.expectPassword("", "System Password");
        QVERIFY(visit(
            "FYetkiTDev", [&] { press(form, "AYetkiler"); },
            [&](QWidget *w) {
              auto *rights = qobject_cast<stdforms::TFStdDev *>(w);
              QVERIFY(rights);
              rights->activateWindow();
              QVERIFY(QTest::qWaitForWindowActive(rights));
              prompts.expectMessage(vcl::mrOk, "Listede Olmayan Gruplar Eklenecektir");
              press(rights, "GruplarEkle1");
              QTreeView *tree = rights->DBG->treeView();
              const db::DatasetModel *model = rights->DBG->datasetModel();
              const int row = rowOf(model, "KODU", "RESEPSIYON");
              QVERIFY(row >= 0);
              auto columnOfTitle = [rights, model](const QString &title) {
                for (grid::GridColumn *c : rights->DBG->visibleColumns())
                  if (c->caption() == title)
                    return model->columnOf(c->field());
                return -1;
              };
              auto click = [&](int column) {
                clickCheckBox(tree, tree->model()->index(row, column));
                // The row is stored when the user moves to another one.
                clickCell(tree, tree->model()->index(row == 0 ? 1 : 0, columnOfTitle("Grup Kodu")));
              };
              clickUnderEachTitle(minibar, click, allTitles, columnOfTitle);
              saveScreen(rights, "rights-datadriven");
            }));
      }));
  QVERIFY(prompts.verifyDone());

  // Signed out; the new user signs in with the password typed in lower case.
  QVERIFY(visit(
      "FLogin", [&] { press(p.window, "Giri1"); },
      [&](QWidget *w) { fillLogin(w, "ahmet", "ahmet123"); }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(FSDM->UserCode, QStringLiteral("AHMET"));
  QCOMPARE(FSDM->UserGroup, QStringLiteral("RESEPSIYON"));
  QCOMPARE(data::UserLevel, 3);

  // The phone book lists and edits but does not add or delete.
  QVERIFY(visit(
      "FRehber", [&] { press(p.window, "Rehber1"); },
      [&](QWidget *form) {
        for (const auto &[name, enabled] :
             {std::pair{"NewRec", false}, std::pair{"EditRec", true}, std::pair{"DeleteRec", false},
              std::pair{"SelectRec", true}, std::pair{"CloneRec", false},
              std::pair{"PrintRec", false}}) {
          auto *button = form->findChild<QWidget *>(QString::fromLatin1(name));
          QVERIFY2(button, name);
          QVERIFY2(button->isEnabled() == enabled, name);
        }
      }));
  QVERIFY(prompts.verifyDone());
  // The minibar products are not to be opened.
  prompts.expectMessage(vcl::mrOk, "Minibar Ürünleri Formunu Açma Yetkisi Yok");
  press(p.window, "Minibarrnleri1");
  QVERIFY(prompts.verifyDone());
  QVERIFY(!openForm("FMinibar"));
}

QTEST_MAIN(TestSetupJourney)
#include "tst_setupjourney.moc"
