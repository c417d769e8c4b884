// The call list on the running program: calls from the exchange, the list
// by day, tab and extension, and the manual transfer to a folio, once.

#include "callforms/fgorusme.h"
#include "callforms/manualtransfer.h"
#include "data/forms/launcher.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/formatsettings.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/screens.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>

using callforms::TFGorusme;
using calllisttest::CallProgram;
using calllisttest::typeAndLeave;

namespace {

// The dialled numbers of the scenario's calls.
const QString numberA = "02124441122", numberB = "05321234567", numberC = "03125556677",
              numberD = "02165550000", numberE = "02166660000";

QStringList listed(TFGorusme *form, const char *field = "ARANANNO") {
  QStringList out;
  TDDSet *list = form->tSantral3;
  const int index = list->fieldByName(QString::fromLatin1(field))->index();
  for (int row = 0; row < list->recordCount(); ++row)
    out << list->valueAt(row, index).toString();
  return out;
}

// The numbers of the rows the grid draws in red (through the grid's cell hook).
QStringList redRows(TFGorusme *form) {
  grid::DBGrid *grid = form->core()->DBG;
  QStringList out;
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    QStyleOptionViewItem option;
    option.palette = grid->palette();
    grid->prepareCell(grid->model()->index(row, 0), option);
    if (option.palette.color(QPalette::Text) == QColor(Qt::red))
      out << listed(form).value(row);
  }
  return out;
}

// The numbers of the rows whose every cell with text is painted in red: the
// grid painted as it shows, red text pixels looked for cell by cell.
QStringList paintedRedRows(TFGorusme *form) {
  grid::DBGrid *grid = form->core()->DBG;
  const QImage shot = grid->viewport()->grab().toImage();
  auto redIn = [&](const QRect &rect) {
    for (int y = rect.top(); y <= rect.bottom() && y < shot.height(); ++y)
      for (int x = rect.left(); x <= rect.right() && x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
          return true;
      }
    return false;
  };
  QStringList out;
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    int cells = 0, red = 0;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
      const QModelIndex index = grid->model()->index(row, column);
      const QRect rect = grid->visualRect(index);
      if (grid->isColumnHidden(column) || !rect.isValid() || index.data().toString().isEmpty() ||
          !rect.intersects(shot.rect()))
        continue;
      ++cells;
      red += redIn(rect) ? 1 : 0;
    }
    if (cells > 0 && red == cells)
      out << listed(form).value(row);
  }
  return out;
}

// A tab chosen; the tab shown already is read again as a change of it would.
void showTab(TFGorusme *form, int tab) {
  if (form->core()->TabG->currentIndex() == tab)
    form->TabGChange();
  else
    form->core()->TabG->setCurrentIndex(tab);
}

int callNo(CallProgram &p, const QString &number) {
  return p.count("SELECT NO FROM SANTRAL WHERE ARANANNO = '" + number + "'");
}

void selectCall(TFGorusme *form, CallProgram &p, const QString &number) {
  QVERIFY(form->tSantral3->locate("NO", callNo(p, number)));
}

// "&Aktar" pressed on the call.
void transfer(TFGorusme *form) { form->core()->SelectRec->click(); }

// "&Aktar" on the call, to the room of its extension: posted.
void transferToItsRoom(TFGorusme *form, CallProgram &p, vcl::ScriptedResponder &prompts,
                       const QString &number) {
  selectCall(form, p, number);
  prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
  prompts.expectInput("", "Aktarılacak Oda Numarasını Yazınız");
  prompts.expectMessage(vcl::mrOk, callforms::TransferDoneText);
  transfer(form);
  QVERIFY(prompts.verifyDone());
}

// What the front office refuses in the intake's tests.
enum class Refused { FolioLine, Mark, MinibarBill };

// The numbers of the guest's calls the front office refuses, and the others.
QString refusedNumber(int i) { return QStringLiteral("0212999%1").arg(i, 4, 10, QChar('0')); }
QString postedNumber(int i) { return QStringLiteral("0212100%1").arg(i, 4, 10, QChar('0')); }

// A minibar line of room 101's extension: the marker 66669, the quantity
// and product 05. The bill of three is refused.
QString minibarLine(int quantity) {
  return "M        101 66669" + QString::number(quantity) + "05   ";
}

// A trigger of the front office's database that refuses the change of the
// table (INSERT or UPDATE) for the rows the condition names.
bool refuse(CallProgram &p, const QString &change, const QString &table, const QString &condition) {
  if (p.engine == calllisttest::SQLite)
    return p.rawExec("CREATE TRIGGER REFUSE_" + table + " BEFORE " + change + " ON " + table +
                     " WHEN " + condition +
                     " BEGIN SELECT RAISE(ABORT,'refused by the front office'); END");
  return p.rawExec("CREATE OR REPLACE FUNCTION refuse_change() RETURNS trigger LANGUAGE plpgsql "
                   "AS $$ BEGIN RAISE EXCEPTION 'refused by the front office'; END $$") &&
         p.rawExec("CREATE TRIGGER refuse_" + table.toLower() + " BEFORE " + change + " ON " +
                   table.toLower() + " FOR EACH ROW WHEN (" + condition +
                   ") EXECUTE FUNCTION refuse_change()");
}

bool allowAgain(CallProgram &p, const QString &table) {
  if (p.engine == calllisttest::SQLite)
    return p.rawExec("DROP TRIGGER REFUSE_" + table);
  return p.rawExec("DROP TRIGGER refuse_" + table.toLower() + " ON " + table.toLower());
}

} // namespace

class TestCallList : public QObject {
  Q_OBJECT

private slots:
  void endToEnd_data();
  void endToEnd();
  void menuAndToolBarOpenTheForms_data();
  void menuAndToolBarOpenTheForms();
  void phoneBookFromTheCallList_data();
  void phoneBookFromTheCallList();
  void refusedPostingKeepsTheCall_data();
  void refusedPostingKeepsTheCall();
};

void TestCallList::endToEnd_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

void TestCallList::endToEnd() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.start();
  QVERIFY(p.window->StartUpComplete());
  p.exec("INSERT INTO REHBER (ADISOYADI,COUNTER,ISTEL) VALUES ('Ali Veli',0,'" + numberA + "')");

  // 1. Four calls; only A has a guest in its room and is posted.
  QVERIFY(p.sendCall("101", numberA, 4));
  for (const auto &[ichat, number, pulses] :
       {std::tuple{"102", numberB, 2}, {"200", numberC, 3}, {"102", numberD, 0}}) {
    QTest::qWait(1100); // one call a second: the list's order is the time of storing
    QVERIFY(p.sendCall(ichat, number, pulses));
  }
  QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL"), 1);
  QCOMPARE(p.count("SELECT COUNT(*) FROM SANTRAL WHERE AKTARILDI <> 0"), 1);
  p.exec("INSERT INTO RES (KNO,DURUM,ODANO,MADI1,KONAKLAMA,KISI,FOLYOIND) VALUES "
         "(2,'I','102','Mehmet Kaya','SATIS',1,10)");
  p.set("Folyo", "Folyo Ind Tel Ucretine Uygula", "1");
  FSDM->UserCode = "S";
  data::UserLevel = 7;

  // 2.-5. run inside the call list, which F4 opens modally.
  bool opened = false;
  int counts = 0; // the record counter's queries while the list opens
  const QMetaObject::Connection counting =
      connect(p.module->DB, &db::Connection::willExecute, this, [&counts](const QString &sql) {
        counts += sql.startsWith(QLatin1String("SELECT COUNT(*) FROM (")) ? 1 : 0;
      });
  QTimer::singleShot(0, [&] {
    auto *form = qobject_cast<TFGorusme *>(QApplication::activeModalWidget());
    QVERIFY(form);
    opened = true;
    const auto closeForm = qScopeGuard([form] { form->close(); });
    disconnect(counting);
    QVERIFY(counts <= 1);
    // The first opening in a fresh program folder has the whole filter row.
    QVERIFY(form->core()->filterEdit("ICHAT"));
    QVERIFY(form->core()->filterEdit("ARANANNO"));
    const QDate today = data::ProgramDate();
    const int folio = 1;

    // 2. The day's calls, newest first, with their names and rooms.
    QCOMPARE(form->windowTitle(), QStringLiteral("Görüşme Listesi"));
    QCOMPARE(form->ETarih->text(), vcl::DateToStr(today));
    QCOMPARE(form->core()->TabG->count(), 3);
    QCOMPARE(form->core()->TabG->currentIndex(), 0);
    QCOMPARE(listed(form), QStringList({numberD, numberC, numberB, numberA}));
    QCOMPARE(listed(form, "ADI").value(3), QStringLiteral("Ali Veli"));
    QCOMPARE(listed(form, "ODANO"), QStringList({"102", "", "102", "101"}));
    QVERIFY(!form->core()->NewRec->isEnabled());
    QVERIFY(!form->core()->CloneRec->isEnabled());
    QVERIFY(!form->core()->BtnDetay->isEnabled());
    for (int i = 0; i < form->core()->DBG->columnCount(); ++i) {
      grid::DBGridColumn *column = form->core()->DBG->column(i);
      const bool editable = column->fieldName() == "FIYAT" || column->fieldName() == "NOTE";
      QCOMPARE(column->readOnly(), !editable);
      QCOMPARE(column->color() == QColor(Qt::yellow), !editable);
    }
    QCOMPARE(redRows(form), QStringList{numberB});
    QCOMPARE(paintedRedRows(form), QStringList{numberB});
    form->tSantral3->locate("NO", callNo(p, numberA));
    saveScreen(form, "calllist");
    showTab(form, 1);
    QCOMPARE(listed(form), QStringList{numberA});
    showTab(form, 2);
    QCOMPARE(listed(form), QStringList({numberD, numberC, numberB}));
    showTab(form, 0);
    typeAndLeave(form->EIcHat, "102");
    QCOMPARE(listed(form), QStringList({numberD, numberB}));
    typeAndLeave(form->EIcHat, "");
    typeAndLeave(form->ETarih, vcl::DateToStr(today.addDays(-1)));
    QCOMPARE(listed(form), QStringList());
    typeAndLeave(form->ETarih, vcl::DateToStr(today));
    QCOMPARE(listed(form).size(), 4);

    // 3. B to the folio of room 102, the room taken from the extension.
    selectCall(form, p, numberB);
    const int b = callNo(p, numberB);
    prompts.expectMessage(vcl::mrOk, QString::number(b) + " Nolu Telefon Görüşmesi Odaya");
    prompts.expectInput("", "Aktarılacak Oda Numarasını Yazınız");
    prompts.expectMessage(vcl::mrOk, callforms::TransferDoneText);
    transfer(form);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL"), folio + 1);
    QSqlQuery line = p.module->DB->exec(
        "SELECT FOLYONO,ILKKNO,BORC,DOVIZTUTAR,DEPT,TARIH,SAAT,YETKILI,NOTE FROM FOLYOISL "
        "WHERE FOLYONO = 2");
    QVERIFY(line.next());
    QCOMPARE(line.value(0).toInt(), 2);
    QCOMPARE(line.value(1).toInt(), 2);
    const double price =
        p.value("SELECT FIYAT FROM SANTRAL WHERE NO = " + QString::number(b)).toDouble();
    QVERIFY(price > 0);
    QCOMPARE(line.value(2).toDouble(), 0.9 * price);
    QCOMPARE(line.value(3).toDouble(), 0.9 * price);
    QCOMPARE(line.value(4).toString(), QStringLiteral("TEL"));
    QCOMPARE(testsupport::dateTimeOf(line.value(5)).date(), today);
    QCOMPARE(testsupport::dateTimeOf(line.value(6)),
             testsupport::dateTimeOf(
                 p.value("SELECT SAAT FROM SANTRAL WHERE NO = " + QString::number(b))));
    QCOMPARE(line.value(7).toString(), QStringLiteral("S Oto"));
    QCOMPARE(line.value(8).toString(), numberB + " (" + vcl::DateToStr(QDate::currentDate()) + ")");
    line.finish();
    QCOMPARE(p.count("SELECT AKTARILDI FROM SANTRAL WHERE NO = " + QString::number(b)), 1);
    QVERIFY(p.value("SELECT NOTE FROM SANTRAL WHERE NO = " + QString::number(b))
                .toString()
                .endsWith(" AKTARILAN YER:102"));
    showTab(form, 1);
    QCOMPARE(listed(form), QStringList({numberB, numberA}));
    QCOMPARE(redRows(form), QStringList());
    QCOMPARE(paintedRedRows(form), QStringList());

    // 4. Posted calls are refused, from the list's own mark.
    for (const QString &posted : {numberB, numberA}) {
      selectCall(form, p, posted);
      prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
      prompts.expectMessage(vcl::mrOk, callforms::AlreadyPostedText);
      transfer(form);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL"), folio + 1);

    // A stale list: C is posted by another connection after the list was read.
    showTab(form, 0);
    const int c = callNo(p, numberC);
    {
      db::Connection other;
      other.setConnectionString(p.module->DB->connectionString());
      other.open();
      other.exec("INSERT INTO FOLYOISL (FOLYONO,ILKKNO,BORC,NOTE) VALUES (1,1,1,'" + numberC +
                 "')");
      other.exec("UPDATE SANTRAL SET AKTARILDI = 1 WHERE NO = " + QString::number(c));
    }
    selectCall(form, p, numberC);
    QVERIFY(!form->tSantral3->fieldByName("AKTARILDI")->asBoolean());
    prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
    prompts.expectInput("101", "Aktarılacak Oda");
    prompts.expectMessage(vcl::mrOk, callforms::AlreadyPostedText);
    transfer(form);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL WHERE NOTE LIKE '" + numberC + "%'"), 1);
    QVERIFY(form->tSantral3->fieldByName("AKTARILDI")->asBoolean()); // the list was read again

    // Cancel, a room without a stay: nothing is written.
    const int d = callNo(p, numberD);
    const int lines = p.count("SELECT COUNT(*) FROM FOLYOISL");
    selectCall(form, p, numberD);
    prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
    prompts.expectInput("", "Aktarılacak Oda", vcl::mrCancel);
    transfer(form);
    prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
    prompts.expectInput("103", "Aktarılacak Oda");
    prompts.expectMessage(vcl::mrOk, "Oda Bulunamadi : 103");
    prompts.expectMessage(vcl::mrOk, "aktar false");
    transfer(form);
    QVERIFY(prompts.verifyDone());

    // A failing update of the call leaves neither the line nor the mark.
    QVERIFY(p.failSantralUpdates(true));
    prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
    prompts.expectInput("", "Aktarılacak Oda");
    prompts.expectMessage(vcl::mrOk, "injected failure");
    transfer(form);
    QVERIFY(prompts.verifyDone());
    QVERIFY(p.failSantralUpdates(false));
    QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL"), lines);
    QCOMPARE(p.count("SELECT AKTARILDI FROM SANTRAL WHERE NO = " + QString::number(d)), 0);
    QVERIFY(!form->tSantral3->fieldByName("AKTARILDI")->asBoolean());

    // 5. A call arriving while the list is open: stored once, shown after a tab change.
    QTest::qWait(1100);
    QVERIFY(p.sendCall("999", numberE, 1));
    QCOMPARE(p.count("SELECT COUNT(*) FROM SANTRAL WHERE ARANANNO = '" + numberE + "'"), 1);
    QVERIFY(!listed(form).contains(numberE));
    showTab(form, 2);
    QCOMPARE(listed(form).first(), numberE);
    // Its extension is not in ICHAT.
    selectCall(form, p, numberE);
    prompts.expectMessage(vcl::mrOk, "Nolu Telefon Görüşmesi Odaya");
    prompts.expectMessage(vcl::mrOk, "999 Nolu İçhat Tanımsız");
    transfer(form);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL"), lines);

    // A NOTE of 80 characters: transferred, the NOTE cut to its column.
    const QString longNote = QString("N").repeated(80);
    p.exec("UPDATE SANTRAL SET NOTE = '" + longNote + "' WHERE NO = " + QString::number(d));
    showTab(form, 2);
    transferToItsRoom(form, p, prompts, numberD);
    QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL"), lines + 1);
    QCOMPARE(p.value("SELECT NOTE FROM SANTRAL WHERE NO = " + QString::number(d)).toString(),
             longNote);
    QCOMPARE(p.count("SELECT AKTARILDI FROM SANTRAL WHERE NO = " + QString::number(d)), 1);
  });
  p.window->findChild<QAction *>("Grmeler1")->trigger();
  QVERIFY(opened);
  if (QTest::currentTestFailed())
    return;
  // Every call reached a folio once at most.
  QCOMPARE(p.count("SELECT COUNT(*) FROM (SELECT NOTE FROM FOLYOISL GROUP BY FOLYONO, NOTE "
                   "HAVING COUNT(*) > 1) AS D"),
           0);
  QVERIFY(prompts.verifyDone());
}

void TestCallList::menuAndToolBarOpenTheForms_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("formClass");
  QTest::addColumn<QString>("formName");
  QTest::newRow("F4") << "Grmeler1"
                      << "TFGorusme"
                      << "FGorusme";
  QTest::newRow("F5") << "Rehber1"
                      << "TFRehber"
                      << "FRehber";
  QTest::newRow("F6") << "OdaListesi1"
                      << "TFCIN2"
                      << "FCIN2";
  QTest::newRow("Iç Hatlar") << "Hatlar1"
                             << "TFStdDao"
                             << "FICHAT";
  QTest::newRow("Extra") << "ExtracretlenecekTelefonlar1"
                         << "TFStdDao"
                         << "FEXTRATEL";
  QTest::newRow("Fiyat Tarifesi") << "Fiyattarifesi1"
                                  << "TFTELTARIFE"
                                  << "FTELTARIFE";
  QTest::newRow("Tanitim") << "TantmDestek1"
                           << "TFDestek"
                           << "FDestek";
  QTest::newRow("button F4") << "SpeedButton2"
                             << "TFGorusme"
                             << "FGorusme";
  QTest::newRow("button F5") << "SpeedButton3"
                             << "TFRehber"
                             << "FRehber";
  QTest::newRow("button F6") << "SpeedButton5"
                             << "TFCIN2"
                             << "FCIN2";
  QTest::newRow("button Iç Hatlar") << "SpeedButton1"
                                    << "TFStdDao"
                                    << "FICHAT";
}

void TestCallList::menuAndToolBarOpenTheForms() {
  QFETCH(QString, command);
  QFETCH(QString, formClass);
  QFETCH(QString, formName);
  CALL_PROGRAM(p, calllisttest::SQLite);
  vcl::ScriptedResponder prompts;
  p.start();
  data::UserLevel = 7;
  QString seen;
  QTimer::singleShot(0, [&] {
    QWidget *form = QApplication::activeModalWidget();
    if (!form)
      return;
    seen = form->objectName();
    QVERIFY(data::InheritsClassNamed(form, qPrintable(formClass)));
    form->close();
  });
  if (auto *action = p.window->findChild<QAction *>(command))
    action->trigger();
  else
    p.window->findChild<QToolButton *>(command)->click();
  QCOMPARE(seen, formName);
  QVERIFY(prompts.verifyDone());
}

// "F5 Rehber" and the button beside the tabs open the phone book.
void TestCallList::phoneBookFromTheCallList_data() {
  QTest::addColumn<bool>("byButton");
  QTest::newRow("F5 Rehber") << false;
  QTest::newRow("SpeedButton1") << true;
}

void TestCallList::phoneBookFromTheCallList() {
  QFETCH(bool, byButton);
  CALL_PROGRAM(p, calllisttest::SQLite);
  vcl::ScriptedResponder prompts;
  p.start();
  data::UserLevel = 7;
  QPointer<TFGorusme> list =
      qobject_cast<TFGorusme *>(data::FormClass::named("TFGorusme").create());
  QVERIFY(list);
  list->show();
  QString seen;
  QTimer::singleShot(0, [&] {
    if (QWidget *form = QApplication::activeModalWidget()) {
      seen = form->objectName();
      form->close();
    }
  });
  if (byButton)
    list->SpeedButton1->click();
  else
    list->F5Rehber1->trigger();
  QCOMPARE(seen, QStringLiteral("FRehber"));
  QCOMPARE(list->F5Rehber1->shortcut(), QKeySequence(Qt::Key_F5));
  list->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete list.data();
  QVERIFY(prompts.verifyDone());
}

// The front office refuses a step after a guest's call was stored (its
// folio line, the call's AKTARILDI mark, a minibar bill): the call stays
// stored once, AKTARILDI false and without a folio line, the error is in
// "Santral_.log", the other lines of a burst are stored and posted once, in
// order, and the call list's manual transfer posts the refused call later.
void TestCallList::refusedPostingKeepsTheCall_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<int>("refused");
  QTest::addColumn<bool>("burst");
  for (int engine : {int(calllisttest::SQLite), int(calllisttest::PostgreSQL)}) {
    const char *e = engine == calllisttest::SQLite ? "SQLite" : "PostgreSQL";
    for (const auto &[name, refused] : {std::pair{"folio line", Refused::FolioLine},
                                        {"AKTARILDI mark", Refused::Mark},
                                        {"minibar bill", Refused::MinibarBill}})
      for (bool burst : {false, true})
        QTest::addRow("%s, %s refused, %s", e, name, burst ? "burst" : "single line")
            << engine << int(refused) << burst;
  }
}

void TestCallList::refusedPostingKeepsTheCall() {
  QFETCH(int, engine);
  QFETCH(int, refused);
  QFETCH(bool, burst);
  const auto what = Refused(refused);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts; // any prompt not expected fails the test
  p.startModules();
  const bool sqlite = engine == calllisttest::SQLite;
  switch (what) {
  case Refused::FolioLine:
    QVERIFY(refuse(p, "INSERT", "FOLYOISL", "NEW.NOTE LIKE '0212999%'"));
    break;
  case Refused::Mark:
    QVERIFY(refuse(p, "UPDATE", "SANTRAL",
                   QString("NEW.ARANANNO LIKE '0212999%' AND ") +
                       (sqlite ? "NEW.AKTARILDI <> 0" : "NEW.AKTARILDI::text IN ('1','true')")));
    break;
  case Refused::MinibarBill:
    QVERIFY(refuse(p, "INSERT", "ADSSATIR", "NEW.ADET = 3"));
    p.set("SANTRAL ALANLAR", "MINIBAR Bas Kolon No", "14");
    p.set("SANTRAL ALANLAR", "MINIBAR Bitis Kolon No", "18");
    p.set("Minibar", "Ichat Kodu Baslangic Karakter No", "10");
    p.exec("INSERT INTO STOK (STOKID,KODU,ADI,TURU,GGRUP) VALUES (50,'P50','Su','Mamul','ICECEK')");
    p.exec("INSERT INTO MINIBAR (KODU,URUNADI,FIYAT,STOKID) VALUES ('05','Su Mb',7.5,50)");
    break;
  }
  p.startWindow(false);
  QVERIFY(p.window->StartUpComplete());

  // The lines, in the order sent; the guest of room 101 calls from 101.
  QStringList lines, sentCalls, refusedCalls, minibarRefused;
  int minibarPosted = 0;
  auto call = [&](const QString &number) {
    lines << callLine("101", number, 4);
    sentCalls << number;
  };
  auto minibar = [&](int quantity) {
    lines << minibarLine(quantity);
    if (quantity == 3)
      minibarRefused << lines.last();
    else
      ++minibarPosted;
  };
  if (what == Refused::MinibarBill) {
    if (burst) {
      call(postedNumber(1));
      minibar(2);
      minibar(3);
      call(postedNumber(2));
      minibar(1);
    } else {
      minibar(3);
    }
  } else {
    for (int i = 1; i <= (burst ? 5 : 1); ++i) {
      const bool refusedLine = !burst || i % 2 == 0;
      call(refusedLine ? refusedNumber(i) : postedNumber(i));
      if (refusedLine)
        refusedCalls << sentCalls.last();
    }
  }
  const char *errorStart =
      what == Refused::MinibarBill ? "Minibar aktarmada hata :" : "Database aktarmada hata :";
  const QStringList refusedLines = what == Refused::MinibarBill ? minibarRefused : refusedCalls;
  auto logged = [&](const QString &part) {
    int n = 0;
    for (const QString &line : p.folder.actionLines(calls::CallPathLogFile))
      n += line.startsWith(QLatin1String(errorStart)) && line.contains(part) ? 1 : 0;
    return n;
  };
  QByteArray bytes;
  for (const QString &line : lines)
    bytes += (line + '\r').toLatin1();
  p.pty->write(bytes);
  QVERIFY2(QTest::qWaitFor(
               [&] {
                 if (p.calls() != lines.size()) // a minibar line is stored too, unpriced
                   return false;
                 for (const QString &part : refusedLines)
                   if (logged(part) == 0)
                     return false;
                 return true;
               },
               30000),
           qPrintable(p.folder.actionLines(calls::CallPathLogFile).join('\n')));

  // Every call once, in order; the refused ones without a folio line and
  // AKTARILDI false, the others posted once.
  QStringList stored;
  for (QSqlQuery q = p.module->DB->exec("SELECT ARANANNO FROM SANTRAL WHERE ARANANNO LIKE "
                                        "'0212%' ORDER BY NO");
       q.next();)
    stored << q.value(0).toString();
  QCOMPARE(stored, sentCalls);
  auto folioLines = [&](const QString &number) {
    return p.count("SELECT COUNT(*) FROM FOLYOISL WHERE NOTE LIKE '" + number + "%'");
  };
  auto posted = [&](const QString &number) {
    return p.count("SELECT AKTARILDI FROM SANTRAL WHERE ARANANNO = '" + number + "'");
  };
  for (const QString &number : sentCalls) {
    const bool refusedCall = refusedCalls.contains(number);
    QCOMPARE(folioLines(number), refusedCall ? 0 : 1);
    QCOMPARE(posted(number), refusedCall ? 0 : 1);
  }
  for (const QString &part : refusedLines)
    QCOMPARE(logged(part), 1);
  if (what == Refused::MinibarBill) {
    // No half bill: a bill with its line and its folio line, or nothing.
    QCOMPARE(p.count("SELECT COUNT(*) FROM ADISYON"), minibarPosted);
    QCOMPARE(p.count("SELECT COUNT(*) FROM ADSSATIR"), minibarPosted);
    QCOMPARE(p.count("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER NOT IN "
                     "(SELECT FISCOUNTER FROM ADSSATIR)"),
             0);
    QCOMPARE(p.count("SELECT COUNT(*) FROM FOLYOISL WHERE NOTE = '101 Otm. Aktarim'"),
             minibarPosted);
    // The refused line's trace stays in the log.
    const QStringList log = p.folder.actionLines(calls::CallPathLogFile);
    for (const QString &line : minibarRefused)
      QVERIFY2(log.contains(line + " odano : 101 İçhat: 101"), qPrintable(log.join('\n')));
  }
  QVERIFY(prompts.verifyDone());
  if (refusedCalls.isEmpty())
    return;

  // The front office takes them again: the call list's "&Aktar" posts each.
  QVERIFY(allowAgain(p, what == Refused::FolioLine ? "FOLYOISL" : "SANTRAL"));
  FSDM->UserCode = "S";
  data::UserLevel = 7;
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto *form = qobject_cast<TFGorusme *>(QApplication::activeModalWidget());
    QVERIFY(form);
    opened = true;
    const auto closeForm = qScopeGuard([form] { form->close(); });
    for (const QString &number : refusedCalls)
      transferToItsRoom(form, p, prompts, number);
  });
  p.window->findChild<QAction *>("Grmeler1")->trigger();
  QVERIFY(opened);
  for (const QString &number : sentCalls) {
    QCOMPARE(folioLines(number), 1);
    QCOMPARE(posted(number), 1);
  }
  QVERIFY(prompts.verifyDone());
}

QTEST_MAIN(TestCallList)
#include "tst_calllist.moc"
