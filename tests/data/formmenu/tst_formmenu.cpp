// Menus from TDMENU: building a form's menu and a tool bar, the clicks that
// run the rows' commands, and the caption files of the main window's menu.

#include "data/base/scriptapi.h"
#include "data/services/formmenu.h"
#include "data/services/korvanedesigner.h"
#include "platform/script/engine.h"
#include "tests/data/formmenu/menufixture.h"

#include "platform/vcl/inifile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using menutest::Env;

namespace {

// "caption#tag{children}" for every item, comma separated.
QString dump(const QWidget *container) {
  // Each item becomes one part, and nested menus are dumped recursively inside braces, so an empty
  // container yields an empty string and a menu with no rows yields nothing between its braces.
  QStringList parts;
  for (QAction *item : container->actions()) {
    // Separators carry no caption or tag, so TestForm's designed separator never shows in the
    // expected strings.
    if (item->isSeparator())
      continue;
    // An action that never got a "Tag" property reads as 0 here, which is why the untouched
    // designed item dumps as "Sil#0".
    QString part =
        item->text() + QLatin1Char('#') + QString::number(item->property("Tag").toLongLong());
    if (item->menu())
      part += QLatin1Char('{') + dump(item->menu()) + QLatin1Char('}');
    parts << part;
  }
  return parts.join(QLatin1Char(','));
}

// Depth-first search by exact, case-sensitive text, descending into submenus; the first match wins
// and nullptr means no item has that caption.
QAction *findItem(const QWidget *container, const QString &caption) {
  for (QAction *item : container->actions()) {
    if (item->text() == caption)
      return item;
    if (item->menu())
      if (QAction *found = findItem(item->menu(), caption))
        return found;
  }
  return nullptr;
}

// A form with a designed menu: "Sil" with a handler of its own, a separator.
struct TestForm {
  // The dialog owns the menu bar and its actions, so they all go away with this member.
  QDialog form;
  QMenuBar *menu;
  QAction *designedSil;
  // Counts runs of the designed handler; the click test expects it to stay 0 once a TDMENU row has
  // taken over the item.
  int designedClicks = 0;
  TestForm() {
    form.setObjectName(QStringLiteral("FTest"));
    menu = new QMenuBar(&form);
    menu->setObjectName(QStringLiteral("StdMenu"));
    designedSil = menu->addAction(QStringLiteral("Sil"));
    designedSil->setObjectName(QStringLiteral("Sil1"));
    // The lambda captures this, so the counter belongs to this TestForm object for as long as the
    // form lives.
    QObject::connect(designedSil, &QAction::triggered, &form, [this] { ++designedClicks; });
    menu->addSeparator();
  }
};

// Menu rows "id,ust,caption[,form]"; ust -1 is NULL; the form is FTest.
void addRows(Env &env, const QStringList &rows) {
  // Fields are split on commas, so captions here cannot contain a comma; a missing fourth field
  // falls back to FTest.
  for (const QString &row : rows) {
    const QStringList f = row.split(QLatin1Char(','));
    // A second field of -1 reaches menuRow as a negative parent and is stored as NULL.
    env.menuRow(f[0].toInt(), f[1].toInt(), f[2], f.size() > 3 ? f[3] : QStringLiteral("FTest"));
  }
}

// Sums the objects under qApp, every parentless top-level widget with its descendants, and the
// command script engine's children; comparing two sums shows whether clicks leave objects behind.
int objectCount() {
  int n = static_cast<int>(qApp->findChildren<QObject *>().size());
  for (QWidget *w : QApplication::topLevelWidgets())
    if (!w->parent())
      n += 1 + static_cast<int>(w->findChildren<QObject *>().size());
  // Each link is checked because the scripter may not exist yet when this is called.
  if (FSDM && FSDM->KorvaneScripter && FSDM->KorvaneScripter->commandScripter())
    n += static_cast<int>(
        FSDM->KorvaneScripter->commandScripter()->findChildren<QObject *>().size());
  return n;
}

// Rows 1 and 2 are top-level through USTMENU 0 and NULL respectively; rows 10 and 11 belong to
// FBaska, so they must not appear on FTest's menu.
const QStringList TreeRows{"1,0,Dosya",        "2,-1,Araçlar",      "3,1,Aç",          "4,1,Kapat",
                           "5,3,Son Dosyalar", "10,0,Başka,FBaska", "11,10,Alt,FBaska"};
// The designed "Sil" stays first and untagged, then row 1 with its child 3 (holding grandchild 5)
// and child 4, then row 2.
const QString Tree = QStringLiteral("Sil#0,Dosya#1{Aç#3{Son Dosyalar#5},Kapat#4},Araçlar#2");

} // namespace

class TestFormMenu : public QObject {
  Q_OBJECT
private slots:
  // Every test in this class runs once for each engine row added here.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void buildMenu_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("withoutKey");
    QTest::addColumn<int>("builds");
    // The 1-based build before which TDMENU is dropped; 0 never matches the loop counter.
    QTest::addColumn<int>("dropBeforeBuild"); // 0: never
    QTest::addColumn<QString>("expected");
    QTest::newRow("top rows, children and a grandchild") << TreeRows << false << 1 << 0 << Tree;
    // A second build must give the same tree, so existing items are not added again.
    QTest::newRow("built twice") << TreeRows << false << 2 << 0 << Tree;
    // The row "&sil" is expected to take over the designed "Sil" item, renaming and tagging it,
    // rather than adding a second item beside it.
    QTest::newRow("row beside a designed item reuses it")
        << QStringList{"6,0,&sil", "7,6,Tümünü Sil"} << false << 1 << 0
        << QStringLiteral("&sil#6{Tümünü Sil#7}");
    // With no key, two rows share MENUID 7: the one parented to itself is dropped, while row 0
    // under parent 0 is still shown at the top with tag 0.
    QTest::newRow("self-parented rows") << QStringList{"7,0,Ana", "7,7,Kendisi", "0,0,Sıfır"}
                                        << true << 1 << 0 << QStringLiteral("Sil#0,Ana#7,Sıfır#0");
    // Row 8 again under 9 would close the loop 8 → 9 → 8; it is left out and the build still ends.
    QTest::newRow("two-row cycle") << QStringList{"8,0,Bir", "9,8,İki", "8,9,Bir Yine"} << true << 1
                                   << 0 << QStringLiteral("Sil#0,Bir#8{İki#9}");
    // The table is dropped before the only build, so just the designed item remains, and
    // verifyDone below shows no prompt was raised.
    QTest::newRow("no TDMENU table") << QStringList{} << false << 1 << 1 << QStringLiteral("Sil#0");
    // Dropping the table after the first build must leave the menu that build made unchanged.
    QTest::newRow("table gone before the second build") << TreeRows << false << 2 << 2 << Tree;
  }
  void buildMenu() {
    QFETCH(QStringList, rows);
    QFETCH(bool, withoutKey);
    QFETCH(int, builds);
    QFETCH(int, dropBeforeBuild);
    QFETCH(QString, expected);
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    // The table is replaced before any row goes in, so the duplicate MENUIDs of the cycle rows can
    // be inserted.
    if (withoutKey)
      env.menuTableWithoutKey();
    addRows(env, rows);
    TestForm form;
    for (int i = 1; i <= builds; ++i) {
      if (i == dropBeforeBuild)
        env.exec(QStringLiteral("DROP TABLE TDMENU"));
      data::BuildFormMenu(&form.form);
    }
    QCOMPARE(dump(form.menu), expected);
    QVERIFY(env.prompts.verifyDone());
  }

  // A form with no menu bar gets exactly one QMenu named StdMenu, hidden, even after two builds,
  // and no QMenuBar is created for it.
  void formWithoutMenuGetsAHiddenOne() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    addRows(env, {"1,0,Dosya"});
    QDialog form;
    form.setObjectName(QStringLiteral("FTest"));
    data::BuildFormMenu(&form);
    data::BuildFormMenu(&form);
    const auto menus = form.findChildren<QMenu *>(QStringLiteral("StdMenu"));
    QCOMPARE(menus.size(), 1);
    QVERIFY(menus.first()->isHidden());
    QCOMPARE(dump(menus.first()), QStringLiteral("Dosya#1"));
    QVERIFY(!form.findChild<QMenuBar *>());
  }

  void toolBar() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    addRows(env, {"1,0,Yazdır", "2,0,Raporlar", "3,2,Günlük", "4,3,Ayrıntı", "5,0,yazdır"});
    // Each quoting level doubles the quotes: once for the SQL literal of this UPDATE and once more
    // for the string inside the stored script.
    env.exec(QStringLiteral("UPDATE TDMENU SET KOMUT='FSDM.DB.Execute(''INSERT INTO DOVIZ "
                            "(KODU,ADI) VALUES (''''AYR'''',''''Ayrıntı'''')'')' WHERE MENUID=4"));
    QDialog form;
    form.setObjectName(QStringLiteral("FTest"));
    auto *bar = new QToolBar(&form);
    // The designed button takes row 1 ("Yazdır"), while row 5 ("yazdır") gets a button of its own,
    // because the bar lookup is case-sensitive.
    QAction *designed = bar->addAction(QStringLiteral("Yazdır"));
    designed->setObjectName(QStringLiteral("BtnYazdir"));
    data::BuildFormMenu(&form, bar);
    // The second build must not duplicate any buttons.
    data::BuildFormMenu(&form, bar);
    QCOMPARE(dump(bar), QStringLiteral("Yazdır#1,Raporlar#2{Günlük#3{Ayrıntı#4}},yazdır#5"));
    QCOMPARE(data::FindBarItemByCaption(QStringLiteral("Yazdır"), bar->actions()), designed);
    QVERIFY(!data::FindBarItemByCaption(QStringLiteral("YAZDIR"), bar->actions()));
    // Row 4 sits two menus deep under a tool bar button, so findItem descends through Raporlar and
    // Günlük; triggering it runs its KOMUT, which inserts the row checked next.
    findItem(bar, QStringLiteral("Ayrıntı"))->trigger();
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='AYR'")).toString(),
             QStringLiteral("Ayrıntı"));
    QVERIFY(env.prompts.verifyDone());
  }

  void click_data() {
    QTest::addColumn<QString>("command");
    // Statements containing CONFIG are ignored, so only the command lookup and what the script
    // itself executes are compared.
    QTest::addColumn<QStringList>("statements"); // what the click runs, settings reads aside
    QTest::addColumn<QString>("error");
    const QString insert =
        QStringLiteral("FSDM.DB.Execute('INSERT INTO DOVIZ (KODU,ADI) VALUES (''JPY'',''Yen'')')");
    // Every click reads its command from TDMENU at click time, so this select is the first
    // statement in each row.
    const QString select = QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID = 6");
    const QString inserted = QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('JPY','Yen')");
    QTest::newRow("command writes a row") << insert << QStringList{select, inserted} << QString();
    // A command of only whitespace and line breaks runs nothing after the lookup.
    QTest::newRow("blank command") << QStringLiteral("  \r\n ") << QStringList{select} << QString();
    QTest::newRow("no command") << QString() << QStringList{select} << QString();
    QTest::newRow("script error") << (insert + QStringLiteral(";\nFSDM.Yok := 1;"))
                                  << QStringList{select, inserted}
                                  << QStringLiteral("Error at line 2: ");
  }
  void click() {
    QFETCH(QString, command);
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    env.menuRow(6, 0, QStringLiteral("&sil"), QStringLiteral("FTest"), command);
    TestForm form;
    data::BuildFormMenu(&form.form);
    // Building tags the designed "Sil" with row 6's MENUID, which is what ties the click to that
    // row.
    QCOMPARE(form.designedSil->property("Tag").toInt(), 6);
    if (!error.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, error);
    QStringList executed;
    // The lambda captures executed by reference, so it is disconnected right after the trigger,
    // before executed goes out of scope.
    connect(env.fsdm->DB, &db::Connection::willExecute, this, [&](const QString &sql) {
      if (!sql.contains(QLatin1String("CONFIG")))
        executed << sql;
    });
    form.designedSil->trigger();
    disconnect(env.fsdm->DB, &db::Connection::willExecute, this, nullptr);
    // The row's command replaces the designed handler; it is not run in addition to it.
    QCOMPARE(form.designedClicks, 0);
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(executed, statements);
    // The JPY row exists only in the cases whose statement list includes the insert.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU='JPY'")).toInt(),
             statements.size() > 1 ? 1 : 0);
  }

  // The command walks every TDMENU row into Label1; there is only one row, so the label ends as
  // "Say".
  void clicksLeaveNoObjectsBehind() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    env.menuRow(1, 0, QStringLiteral("Say"), QStringLiteral("FTest"),
                QStringLiteral("FSDM.q2.Close; FSDM.q2.CommandText := 'SELECT * FROM TDMENU';\n"
                               "FSDM.q2.Open;\nwhile not FSDM.q2.Eof do begin\n"
                               "  FMain.Label1.Caption := FSDM.q2.FieldByName('CAPTION').Value;\n"
                               "  FSDM.q2.Next;\nend;"));
    TestForm form;
    data::BuildFormMenu(&form.form);
    QAction *item = findItem(form.menu, QStringLiteral("Say"));
    QVERIFY(item);
    // The first click happens before counting, so any objects the first run creates once do not
    // count as a leak.
    item->trigger();
    QCOMPARE(env.label->text(), QStringLiteral("Say"));
    const int before = objectCount();
    for (int i = 0; i < 100; ++i)
      item->trigger();
    // Objects queued with deleteLater are destroyed here, so only objects that truly remain are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(objectCount(), before);
    QVERIFY(env.prompts.verifyDone());
  }

  // ---- caption files ---------------------------------------------------------

  void captionFile() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    // Five levels below the menu bar "mm", an unnamed item on the second.
    auto *mm = new QMenuBar(env.main.get());
    mm->setObjectName(QStringLiteral("mm"));
    QMenu *system = mm->addMenu(QStringLiteral("&Sistem"));
    system->setObjectName(QStringLiteral("Sistem1"));
    system->addAction(QStringLiteral("Giriş"))->setObjectName(QStringLiteral("Giri1"));
    // An item without an object name gets no key in the caption file.
    system->addAction(QStringLiteral("Adsız"));
    system->addSeparator();
    QMenu *level2 = system->addMenu(QStringLiteral("Kuruluş"));
    level2->setObjectName(QStringLiteral("Kurulus1"));
    QMenu *level3 = level2->addMenu(QStringLiteral("Üç"));
    level3->setObjectName(QStringLiteral("Uc1"));
    QMenu *level4 = level3->addMenu(QStringLiteral("Dört"));
    level4->setObjectName(QStringLiteral("Dort1"));
    QAction *level5 = level4->addAction(QStringLiteral("Beş"));
    level5->setObjectName(QStringLiteral("Bes1"));

    // The file does not exist yet; the first TranslateMainMenu call creates it from the current
    // captions.
    const QString path = env.folder.filePath(QStringLiteral("Lng/SANTRALFMainmm.Ln2"));
    data::TranslateMainMenu(env.main.get(), QStringLiteral("mm"));
    {
      vcl::IniFile file(path);
      // Keys are the object names prefixed with dots by depth; level 5 (Bes1) and the unnamed item
      // are absent from the file.
      QCOMPARE(file.ReadSection(QStringLiteral("tr")),
               (QStringList{"Menu Sistem1", "..Menu Giri1", "..Menu Kurulus1", "...Menu Uc1",
                            "....Menu Dort1"}));
      QCOMPARE(file.ReadString(QStringLiteral("tr"), QStringLiteral("....Menu Dort1")),
               QStringLiteral("Dört"));
      QCOMPARE(file.ReadString(QStringLiteral("tr"), QStringLiteral("Menu Sistem1")),
               QStringLiteral("&Sistem"));
      // The scope closes the IniFile before the menu reads the file again; Bes1 is added by hand
      // and Kurulus1 is set blank.
      file.WriteString(QStringLiteral("tr"), QStringLiteral("..Menu Giri1"),
                       QStringLiteral("Oturum"));
      file.WriteString(QStringLiteral("tr"), QStringLiteral("....Menu Dort1"),
                       QStringLiteral("Dördüncü"));
      file.WriteString(QStringLiteral("tr"), QStringLiteral("....Menu Bes1"),
                       QStringLiteral("Beşinci"));
      file.WriteString(QStringLiteral("tr"), QStringLiteral("..Menu Kurulus1"), QString());
    }
    // Editing the file alone does not touch the menu; only the next TranslateMainMenu applies it.
    QCOMPARE(system->title(), QStringLiteral("&Sistem"));
    data::TranslateMainMenu(env.main.get(), QStringLiteral("mm"));
    QCOMPARE(findItem(mm, QStringLiteral("Oturum")), system->actions().first());
    QCOMPARE(level4->title(), QStringLiteral("Dördüncü"));
    // The fifth-level caption from the file is not applied.
    QCOMPARE(level5->text(), QStringLiteral("Beş"));
    // A blank value is not applied, and the file gets the current caption written back, as checked
    // next.
    QCOMPARE(level2->title(), QStringLiteral("Kuruluş"));
    QCOMPARE(vcl::IniFile(path).ReadString(QStringLiteral("tr"), QStringLiteral("..Menu Kurulus1")),
             QStringLiteral("Kuruluş"));

    // Read-only: an edited caption is not taken, nothing is written.
    vcl::IniFile(path).WriteString(QStringLiteral("tr"), QStringLiteral("Menu Sistem1"),
                                   QStringLiteral("Sistem Menüsü"));
    // With the file read-only, the edited caption must not be taken and no EN section may be
    // written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup);
    data::LanguageCode = QStringLiteral("EN");
    data::TranslateMainMenu(env.main.get(), QStringLiteral("mm"));
    data::LanguageCode = QStringLiteral("tr");
    data::TranslateMainMenu(env.main.get(), QStringLiteral("mm"));
    QCOMPARE(system->title(), QStringLiteral("&Sistem"));
    // Write permission comes back so the IniFile below and the removal that follows can work.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!vcl::IniFile(path).SectionExists(QStringLiteral("EN")));

    // A folder Lng that cannot be made.
    QDir(env.folder.filePath(QStringLiteral("Lng"))).removeRecursively();
    // A plain file named Lng stands where the folder should be, so the folder cannot be created;
    // the call must leave the caption alone and raise no prompt.
    QFile blocker(env.folder.filePath(QStringLiteral("Lng")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    data::TranslateMainMenu(env.main.get(), QStringLiteral("mm"));
    QCOMPARE(system->title(), QStringLiteral("&Sistem"));
    // A menu name with no matching object changes nothing and raises no prompt.
    data::TranslateMainMenu(env.main.get(), QStringLiteral("yok")); // no such menu
    QVERIFY(env.prompts.verifyDone());
  }
};

QTEST_MAIN(TestFormMenu)
#include "tst_formmenu.moc"
