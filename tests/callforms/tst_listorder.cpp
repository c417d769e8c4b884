// Lists in the program as started, opened from the menu. Order: the
// settings table (a data-driven form) sorted by a header click with its
// footer on (the rows sorted in memory) and grouped by the column, and the
// phone book (a classic form) sorted by a title click, each in the order the
// engine's ORDER BY gives: the Turkish alphabet, case ignored. Filters: the
// call list (a classic form) and the message list (a data-driven form) with
// each kind of filter entry, a sort after a filter and a refresh, each list
// the rows the same SELECT gives in the engine's own command-line tool.

#include "StdForms/admin/adminforms.h"
#include "StdForms/classiccore.h"
#include "callforms/fgorusme.h"
#include "callforms/frehber.h"
#include "data/services/programdate.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/dbgrid.h"
#include "platform/grid/gridview.h"
#include "platform/grid/grouping.h"
#include "platform/vcl/formatsettings.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"

#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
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

// The first column of a SELECT run by the engine's own command-line tool
// (sqlite3 on the program's file, psql on its database), one text a row.
QStringList cliColumn(CallProgram &p, const QString &sql) {
  QProcess tool;
  if (p.engine == calllisttest::SQLite) {
    tool.start("sqlite3", {"-batch", p.folder.filePath("DB/KORVANE.MDB"), sql});
  } else {
    const QStringList server = p.company.server().split(',');
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", p.company.password());
    tool.setProcessEnvironment(env);
    tool.start("psql", {"-X", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", server.value(0), "-p",
                        server.value(1, "5432"), "-U", p.company.user(), "-d",
                        p.company.databaseName(), "-c", sql});
  }
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
    qWarning() << sql << tool.readAllStandardError();
    return {"(the tool failed)"};
  }
  return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The engine's own forms of a day and a time of day of a column.
QString dayIs(CallProgram &p, const char *column, const QDate &day) {
  const QString iso = "'" + day.toString(Qt::ISODate) + "'";
  return p.engine == calllisttest::SQLite ? QString("date(%1) = %2").arg(column, iso)
                                          : QString("CAST(%1 AS date) = %2").arg(column, iso);
}
QString timeIs(CallProgram &p, const char *column, const QString &hhmm) {
  return p.engine == calllisttest::SQLite
             ? QString("strftime('%H:%M', %1) = '%2'").arg(column, hhmm)
             : QString("to_char(%1, 'HH24:MI') = '%2'").arg(column, hhmm);
}

// A column of the open list, row by row.
QStringList listColumn(db::Dataset *list, const char *field) {
  QStringList out;
  const int index = list->fieldByName(QString::fromLatin1(field))->index();
  for (int row = 0; row < list->recordCount(); ++row)
    out << list->valueAt(row, index).toString();
  return out;
}

// The program started, its user S at the highest level.
void startAsAdministrator(CallProgram &p) {
  p.start();
  FSDM->UserCode = "S";
  data::UserLevel = 7;
}

// The users the look-ups over USER find: the supervisor S and Ahmet Kaya.
void addSupervisorAndAhmet(CallProgram &p) {
  if (p.count("SELECT COUNT(*) FROM [USER] WHERE KODU = 'S'") == 0)
    p.exec("INSERT INTO [USER] (KODU,ADI,YGRUBU) VALUES ('S','Supervisor',0)");
  p.exec("INSERT INTO [USER] (KODU,ADI,YGRUBU) VALUES ('A','Ahmet Kaya',0)");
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

  // The call list of one day and extension, typed into its filter row as a
  // user would (a short date, a full date, a time of day, a text, a number,
  // a look-up in the phone book), then a title click and "Filitrele" after
  // a filter: every list holds the calls the same SELECT gives in the
  // engine's own tool, in its order; the day and extension always hold.
  void callListFiltersAsTheDatabase() {
    QFETCH_GLOBAL(int, engine);
    CALL_PROGRAM(p, engine);
    startAsAdministrator(p);
    vcl::ScriptedResponder prompts;
    const QDate day(QDate::currentDate().year(), 3, 14);
    struct Call {
      QDate day;
      QTime time;
      const char *ichat, *number;
      int pulses;
      double price;
    };
    const Call calls[] = {
        {day, {8, 15}, "101", "02124441122", 3, 1.5},
        {day, {12, 30}, "101", "05321234567", 7, 4.25},
        {day, {12, 30}, "102", "02125550000", 2, 0.75},
        {day, {17, 45}, "101", "03125556677", 12, 9.0},
        {day, {10, 5}, "101", "02126660000", 5, 0.5},
        {day.addDays(1), {12, 30}, "101", "02127770000", 6, 2.0},
    };
    p.exec("DELETE FROM SANTRAL");
    for (const Call &c : calls)
      p.module->DB->exec("INSERT INTO SANTRAL (TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,"
                         "AKTARILDI) VALUES (?,?,?,?,?,?,?,0)",
                         {QDateTime(c.day, {}), QDateTime(QDate(1899, 12, 30), c.time),
                          QString::fromLatin1(c.ichat), QString::fromLatin1(c.number),
                          QStringLiteral("00:01:00"), c.pulses, c.price});
    p.exec("DELETE FROM REHBER");
    p.exec("INSERT INTO REHBER (COUNTER,ADISOYADI,ISTEL) VALUES (1,'Ayşe Yılmaz','05321234567')");
    p.exec("INSERT INTO REHBER (COUNTER,ADISOYADI,ISTEL) VALUES (2,'Ali Veli','02124441122')");

    const QString base =
        "SELECT NO FROM SANTRAL WHERE " + dayIs(p, "TARIH", day) + " AND ICHAT = '101'";
    const QString newestFirst = " ORDER BY TARIH DESC, SAAT DESC";
    struct Entry {
      const char *name, *field;
      QString text, condition;
    };
    const QList<Entry> entries = {
        {"short date", "TARIH", day.toString("dd.MM"), ""},
        {"full date", "TARIH", vcl::DateToStr(day), ""},
        {"time of day", "SAAT", "12:30", " AND " + timeIs(p, "SAAT", "12:30")},
        {"text", "ARANANNO", "0212", " AND ARANANNO LIKE '0212%'"},
        {"number", "KONTUR", ">=5", " AND KONTUR >= 5"},
        {"phone-book look-up", "ADI", "Ay",
         " AND ARANANNO IN (SELECT TEL FROM QFO_REHBER WHERE ADISOYADI LIKE 'Ay%')"},
    };
    // The first show writes the design file; the filter row comes with the next.
    QVERIFY(journey::visit(
        "FGorusme", [&] { journey::press(p.window, "Grmeler1"); }, [](QWidget *) {}));
    QVERIFY(journey::visit(
        "FGorusme", [&] { journey::press(p.window, "Grmeler1"); },
        [&](QWidget *w) {
          auto *form = qobject_cast<callforms::TFGorusme *>(w);
          QVERIFY(form);
          stdforms::ClassicCore *core = form->core();
          form->ETarih->setDate(day);
          calllisttest::typeAndLeave(form->EIcHat, "101");
          QCOMPARE(listColumn(form->tSantral3, "NO"), cliColumn(p, base + newestFirst));
          QCOMPARE(form->tSantral3->recordCount(), 4);
          QLineEdit *last = nullptr;
          for (const Entry &e : entries) {
            for (QLineEdit *edit :
                 core->PFilter->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
              edit->clear();
            last = core->filterEdit(QString::fromLatin1(e.field));
            QVERIFY2(last && last->isVisible(), e.field);
            last->setFocus();
            QTest::keyClicks(last, e.text);
            QTest::keyClick(last, Qt::Key_Return);
            const QStringList expected = cliColumn(p, base + e.condition + newestFirst);
            QVERIFY2(!expected.isEmpty(), e.name);
            QVERIFY2(listColumn(form->tSantral3, "NO") == expected,
                     qPrintable(QString(e.name) + ": " + form->tSantral3->commandText()));
          }
          // The number entry again, then the price title: the filtered calls by price.
          last->clear();
          last = core->filterEdit("KONTUR");
          QTest::keyClicks(last, ">=5");
          QTest::keyClick(last, Qt::Key_Return);
          grid::DBGrid *grid = core->DBG;
          auto *model = qobject_cast<db::DatasetModel *>(grid->model());
          QVERIFY(model);
          clickHeader(grid->horizontalHeader(),
                      model->columnOf(form->tSantral3->fieldByName("FIYAT")));
          const QStringList byPrice = cliColumn(p, base + " AND KONTUR >= 5 ORDER BY FIYAT");
          QCOMPARE(byPrice.size(), 3);
          QCOMPARE(listColumn(form->tSantral3, "NO"), byPrice);
          QCOMPARE(form->EIcHat->text(), QStringLiteral("101"));
          saveScreen(form, "call-list-sorted-by-price");
          core->btnFilitrele->click();
          QCOMPARE(listColumn(form->tSantral3, "NO"), byPrice);
          // Another tab keeps the sort and the filter row too.
          core->TabG->setCurrentIndex(2);
          QCOMPARE(listColumn(form->tSantral3, "NO"),
                   cliColumn(p, base + " AND AKTARILDI = 0 AND KONTUR >= 5 ORDER BY FIYAT"));
        }));
    QVERIFY(prompts.verifyDone());
  }

  // The message list ("Mesaj Listesi") at the size it opens with: its record
  // bar shows the tools menu, and each filter-row entry (the sender's name,
  // looked up in USER, the sender's code and a date) lists the messages the
  // same SELECT gives in the engine's own tool.
  void messageListFiltersAsTheDatabase() {
    QFETCH_GLOBAL(int, engine);
    CALL_PROGRAM(p, engine);
    startAsAdministrator(p);
    vcl::ScriptedResponder prompts;
    addSupervisorAndAhmet(p);
    const QDate first(2026, 5, 4), second(2026, 5, 6);
    struct Message {
      int id;
      QDate day;
      int read;
      const char *from, *to;
    };
    for (const Message &m : {Message{1, first, 0, "S", "S"}, Message{2, second, 0, "A", "S"},
                             Message{3, first, 0, "A", "S"}, Message{4, first, 1, "S", "S"},
                             Message{5, second, 0, "S", "A"}, Message{6, second, 0, "S", "S"}})
      p.module->DB->exec("INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES "
                         "(?,?,?,?,?,?)",
                         {m.id, QDateTime(m.day, {}), m.read, QStringLiteral("mesaj %1").arg(m.id),
                          QString::fromLatin1(m.from), QString::fromLatin1(m.to)});
    const QString users = p.engine == calllisttest::SQLite ? "\"USER\"" : "\"user\"";
    const QString base = "SELECT ID FROM MESAJ WHERE ALAN = 'S' AND (OKUNDU = 0 OR OKUNDU IS NULL)";
    struct Entry {
      const char *name, *field;
      QString text, condition;
    };
    const QList<Entry> entries = {
        {"sender's name", "GONDERENADI", "Sup",
         " AND GONDEREN IN (SELECT KODU FROM " + users + " WHERE ADI LIKE 'Sup%')"},
        {"other sender's name", "GONDERENADI", "Ahm",
         " AND GONDEREN IN (SELECT KODU FROM " + users + " WHERE ADI LIKE 'Ahm%')"},
        {"sender's code", "GONDEREN", "A", " AND GONDEREN LIKE 'A%'"},
        {"date", "TARIH", vcl::DateToStr(first), " AND " + dayIs(p, "TARIH", first)},
    };
    QVERIFY(journey::visit(
        "FMesaj", [&] { journey::press(p.window, "Mesaj1"); },
        [&](QWidget *w) {
          auto *form = qobject_cast<stdforms::TFMesaj *>(w);
          QVERIFY(form);
          QVERIFY(QTest::qWaitForWindowExposed(form));
          auto *tools = form->findChild<QToolButton *>("btnAraclar");
          QVERIFY(tools);
          QVERIFY2(tools->isVisible(), "the tools menu fell into the bar's overflow");
          QVERIFY(form->BMBarSmlStd->rect().contains(tools->geometry()));
          saveScreen(form, "message-list-default-width");
          // Grouped by the sender, the read flag stays a check box.
          journey::press(form, "AGruplama");
          grid::GridGrouping *grouping = grid::GridGrouping::of(form->DBG);
          grouping->groupBy(form->DBG->columnByFieldName("GONDEREN"));
          QStandardItemModel *tree = grouping->groupedModel();
          const QModelIndex firstGroup = tree->index(0, 0);
          QVERIFY(tree->rowCount(firstGroup) > 0);
          int readColumn = -1;
          for (int c = 0; c < tree->columnCount(); ++c)
            if (tree->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == "OKUNDU")
              readColumn = c;
          QVERIFY(readColumn >= 0);
          const QModelIndex readCell = tree->index(0, readColumn, firstGroup);
          QCOMPARE(readCell.data().toString(), QString());
          QCOMPARE(readCell.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
          QCoreApplication::processEvents();
          saveScreen(form, "message-list-grouped");
          journey::press(form, "AGruplama");
          grid::GridView *view = form->DBG;
          auto sortedIds = [&] {
            QStringList ids = listColumn(view->dataset(), "ID");
            ids.sort();
            return ids;
          };
          QCOMPARE(sortedIds(), cliColumn(p, base + " ORDER BY ID"));
          for (const Entry &e : entries) {
            view->clearFilter();
            view->setFilterRowText(view->columnByFieldName(QString::fromLatin1(e.field)), e.text);
            view->applyFilterRow();
            const QStringList expected = cliColumn(p, base + e.condition + " ORDER BY ID");
            QVERIFY2(!expected.isEmpty(), e.name);
            QVERIFY2(sortedIds() == expected,
                     qPrintable(QString(e.name) + ": " + view->dataset()->commandText()));
          }
        }));
    QVERIFY(prompts.verifyDone());
  }

  // The rights of the phone book (a classic form of the other twin, opened
  // from the phone book's menu): the filter row's group name, looked up in
  // USER, lists the rows the same SELECT gives in the engine's own tool.
  void rightsListLooksUpUsers() {
    QFETCH_GLOBAL(int, engine);
    CALL_PROGRAM(p, engine);
    startAsAdministrator(p);
    vcl::ScriptedResponder prompts;
    addSupervisorAndAhmet(p);
    p.exec("INSERT INTO [USER] (KODU,ADI,YGRUBU) VALUES ('SAT','Satış',1)");
    p.exec("DELETE FROM USERD");
    for (const char *code : {"S", "A", "SAT"})
      p.exec(QString("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('%1','FRehber',1)").arg(code));
    p.exec("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('S','FBaska',1)");
    const QString users = p.engine == calllisttest::SQLite ? "\"USER\"" : "\"user\"";
    const QString base = "SELECT USERDID FROM USERD WHERE FORM = 'FRehber'";
    auto rights = [&](const std::function<void(QWidget *)> &work) {
      prompts.expectPassword("", "System Password");
      QVERIFY(journey::visit(
          "FRehber", [&] { journey::press(p.window, "Rehber1"); },
          [&](QWidget *phoneBook) {
            QVERIFY(journey::visit(
                "FYetkiT", [&] { journey::press(phoneBook, "YetkiTanmlar1"); }, work));
          }));
      QVERIFY(prompts.verifyDone());
    };
    // The first show writes the design file; the filter row comes with the next.
    rights([](QWidget *) {});
    rights([&](QWidget *w) {
      auto *form = qobject_cast<stdforms::TFYetkiT *>(w);
      QVERIFY(form);
      QCOMPARE(listColumn(form->tDBG, "USERDID"), cliColumn(p, base + " ORDER BY KODU"));
      for (const char *typed : {"Sup", "Sa", "Ahm"}) {
        QLineEdit *edit = form->core()->filterEdit("ADI");
        QVERIFY(edit && edit->isVisible());
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        const QStringList expected =
            cliColumn(p, base + " AND KODU IN (SELECT KODU FROM " + users + " WHERE ADI LIKE '" +
                             typed + "%') ORDER BY KODU");
        QVERIFY2(!expected.isEmpty(), typed);
        QVERIFY2(listColumn(form->tDBG, "USERDID") == expected,
                 qPrintable(QString(typed) + ": " + form->tDBG->commandText()));
      }
    });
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
