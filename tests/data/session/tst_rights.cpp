// Rights by user group and form caption, the user dataset's handlers, and
// branch lists, on both engines.
#include "data/forms/branches.h"
#include "data/forms/fsimple.h"
#include "data/services/rights.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "sessionfixture.h"
#include "tests/support/outage.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace data;

namespace {

// Builds one USERD row from its arguments. The numbers in flags are joined in order into the
// VALUES list, so each call needs exactly nine values matching the nine columns, or the insert has
// the wrong column count. Code and caption go through QuoteSql, while the numbers go in unquoted.
// For example, {0,0,1,0,-1,0,0,0,0} sets YENILE to 1 and SEC to -1.
void addRight(sessiontest::SessionDb &m, const QString &code, const QString &form,
              const QList<int> &flags) {
  // flags: LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY
  QStringList values;
  for (int f : flags)
    values << QString::number(f);
  m.exec("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
         "VALUES (" +
         QuoteSql(code) + "," + QuoteSql(form) + "," + values.join(",") + ")");
}

// Returns the [USER] codes that match a filter text, sorted so they can be compared with fixed
// lists. The where text is pasted in as it stands, so it must be a whole condition, like those
// BranchCodeFilter and LikeListFilter return.
QStringList userCodes(sessiontest::SessionDb &m, const QString &where) {
  QStringList codes;
  QSqlQuery q = m.module.DB->exec("SELECT KODU FROM [USER] WHERE " + where + " ORDER BY KODU");
  while (q.next())
    codes << q.value(0).toString();
  return codes;
}

} // namespace

// Each data-driven test gets its rows from engines(), so every check runs once on each engine that
// testsupport::addEngineRows adds.
class TestRights : public QObject {
  Q_OBJECT

  void engines() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

private slots:
  // The rights checks and branch pickers read the globals UserLevel and AllowedBranches. Tests set
  // them freely, so they are reset after each test so that none leaks into the next.
  void cleanup() {
    UserLevel = 0;
    AllowedBranches.clear();
  }

  // A group without rows: the level decides (list above 0, edit and select above 2).
  void levelThresholds_data() { engines(); }
  // G1 has no USERD row for the caption, so only UserLevel decides. Level 0 refuses all three
  // checks, level 1 grants only the list, and level 3 grants list, refresh and select.
  void levelThresholds() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    // The test only needs the open session database that SESSION_DB sets up for the global checks,
    // not m itself.
    Q_UNUSED(m);
    struct Case {
      int level;
      bool list, refresh, select;
    };
    for (const Case &c :
         {Case{0, false, false, false}, Case{1, true, false, false}, Case{3, true, true, true}}) {
      UserLevel = c.level;
      QCOMPARE(CanList("G1", "Çağrı Listesi"), c.list);
      QCOMPARE(CanRefresh("G1", "Çağrı Listesi"), c.refresh);
      QCOMPARE(CanSelect("G1", "Çağrı Listesi"), c.select);
    }
  }

  // A row decides whatever the level; -1 (the file engine's true) grants like 1.
  void rowOverridesLevel_data() { engines(); }
  void rowOverridesLevel() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    // In column order this sets LISTE 0, YENILE 1 and SEC -1. Level 7 then still refuses the list,
    // and level 0 still grants refresh and select, because the row alone decides.
    addRight(m, "G1", "Çağrı Listesi", {0, 0, 1, 0, -1, 0, 0, 0, 0});
    UserLevel = 7;
    QVERIFY(!CanList("G1", "Çağrı Listesi"));
    UserLevel = 0;
    QVERIFY(CanRefresh("G1", "Çağrı Listesi"));
    QVERIFY(CanSelect("G1", "Çağrı Listesi"));
    addRight(m, "", "Rehber", {1, 1, 1, 1, 1, 1, 1, 1, 1});
    UserLevel = 7;
    QVERIFY(!CanList("", "Rehber")); // a row for an empty code never grants the list
    QVERIFY(CanList("G2", "Çağrı Listesi"));
  }

  // Case and Turkish letters do not matter, on either side.
  void captionsMatchOneRow_data() { engines(); }
  // CaptionCondition is appended right after KODU='G1', so its text must begin with its own
  // connector. For each spelling exactly one row must come back, the stored "Çağrı Listesi", and
  // not "Cari Liste" or the other caption.
  void captionsMatchOneRow() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    addRight(m, "G1", "Çağrı Listesi", {1, 0, 0, 0, 0, 0, 0, 0, 0});
    addRight(m, "G1", "GÖRÜŞME ÖZETİ", {1, 0, 0, 0, 0, 0, 0, 0, 0});
    addRight(m, "G1", "Cari Liste", {0, 0, 0, 0, 0, 0, 0, 0, 0});
    const QString key = "SELECT FORM FROM USERD WHERE KODU='G1'";
    for (const QString caption : {"ÇAĞRI LİSTESİ", "Cagri Listesi", "çağrı listesi"}) {
      QSqlQuery q = m.module.DB->exec(key + CaptionCondition(caption));
      QVERIFY2(q.next(), qPrintable(caption));
      QCOMPARE(q.value(0).toString(), QString("Çağrı Listesi"));
      QVERIFY2(!q.next(), qPrintable(caption));
    }
    // Case folding works the other way as well: a lower-case caption finds the row stored in
    // capitals.
    QCOMPARE(m.value(key + CaptionCondition("görüşme özeti")).toString(), QString("GÖRÜŞME ÖZETİ"));
    // At level 0 only a row's LISTE=1 can grant, so these two checks show that CanList matches
    // captions the same way.
    UserLevel = 0;
    QVERIFY(CanList("G1", "ÇAĞRI LİSTESİ"));
    QVERIFY(CanList("G1", "Gorusme Ozeti"));
  }

  // A query that cannot run refuses and says why; the level does not step in.
  void failedQueryRefuses_data() { engines(); }
  // With USERD dropped, the rights query cannot run. Each failing check shows one box, so two
  // checks expect exactly two messages. UserLevel 7 would grant if the level were consulted, which
  // proves it is not.
  void failedQueryRefuses() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    m.exec("DROP TABLE USERD");
    UserLevel = 7;
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Query Calismadi").expectMessage(vcl::mrOk, "Query Calismadi");
    QVERIFY(!CanList("G1", "Rehber"));
    QVERIFY(!CanRefresh("G1", "Rehber"));
    QVERIFY(prompts.verifyDone());
  }

  // A real outage (file removed, server stopped) after checks that ran: a
  // check that could not be made refuses, whatever the shared query held,
  // for the launchers, the grid forms and the dialogs alike.
  void outageRefuses_data() { engines(); }
  void outageRefuses() {
    QFETCH(int, engine);
    // The server objects are declared before SESSION_DB, so they are destroyed after m and the
    // session is closed before its server goes away. On the file engine they stay null, and
    // server.get() passes null to CutDatabase.
    std::unique_ptr<testsupport::OutageServer> server;
    std::unique_ptr<testsupport::UsePgServer> use;
    if (engine == int(testsupport::CompanyDb::Engine::PostgreSQL)) {
      SANTRAL_REQUIRE_PG();
      server = std::make_unique<testsupport::OutageServer>();
      const QString error = server->start();
      QVERIFY2(error.isEmpty(), qPrintable(error));
      use = std::make_unique<testsupport::UsePgServer>(server->connInfo());
    }
    SESSION_DB(m, engine);
    // An all-zero row refuses Rehber even at level 7. Kurlar has no row, so before the outage the
    // level grants it.
    addRight(m, "G1", "Rehber", {0, 0, 0, 0, 0, 0, 0, 0, 0});
    UserLevel = 7;
    QVERIFY(!CanList("G1", "Rehber"));
    QVERIFY(!CanRefresh("G1", "Rehber"));
    QVERIFY(CanSelect("G1", "Kurlar")); // no row: the level grants

    QWidget form;
    // ApplyDaoFormRights finds the buttons by these object names, so the names must match exactly.
    for (const char *name : {"NewRec", "EditRec", "SelectRec"})
      (new QPushButton(&form))->setObjectName(name);
    ApplyDaoFormRights("G1", "Kurlar", &form, nullptr);
    // The menu is null here, so only the buttons are handled. EditRec is enabled because Kurlar
    // has no row and level 7 grants.
    QVERIFY(form.findChild<QPushButton *>("EditRec")->isEnabled());
    TFSimple dialog;
    dialog.setWindowTitle("Kurlar");
    // The editor sits in Panel3 and carries ClassName TDBEdit. The checks below expect
    // ApplyPermissions to disable it together with BtnPost.
    auto *edit = new QLineEdit(dialog.Panel3);
    edit->setProperty("ClassName", "TDBEdit");
    dialog.ApplyPermissions("G1", "Kurlar");
    QVERIFY(dialog.BtnPost->isEnabled() && edit->isEnabled());

    testsupport::CutDatabase(m.company, m.module.DB, server.get());
    vcl::ScriptedResponder prompts(false); // error boxes of the outage are answered
    // Another statement meets the outage first and drops the lost link, so
    // the checks find the connection closed and cannot open it again.
    RunSqlQSilent("UPDATE CONFIG SET VALUESTR=VALUESTR WHERE 1=0");
    // Every check now refuses, including Kurlar, which has no row and was granted by the level
    // before the outage.
    QVERIFY(!CanList("G1", "Rehber"));
    QVERIFY(!CanRefresh("G1", "Rehber"));
    QVERIFY(!CanSelect("G1", "Kurlar"));
    QVERIFY(!CanList("G1", "Kurlar"));
    ApplyDaoFormRights("G1", "Kurlar", &form, nullptr);
    for (const char *name : {"NewRec", "EditRec", "SelectRec"})
      QVERIFY2(!form.findChild<QPushButton *>(name)->isEnabled(), name);
    dialog.ApplyPermissions("G1", "Kurlar");
    QVERIFY(!dialog.BtnPost->isEnabled());
    QVERIFY(!edit->isEnabled());
    // The cancel button stays enabled while everything else is refused, so the dialog can still be
    // closed.
    QVERIFY(dialog.BtnVazgec->isEnabled());
  }

  void daoFormRights_data() { engines(); }
  void daoFormRights() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    QWidget form;
    const QStringList names = {"NewRec",   "EditRec",  "DeleteRec", "SelectRec",
                               "CloneRec", "PrintRec", "Report",    "BtnDetay"};
    for (const QString &name : names)
      (new QPushButton(name, &form))->setObjectName(name);
    auto *grid = new QTableView(&form);
    grid->setObjectName("DBG");
    QMenu menu;
    // The menu has eleven actions. Indexes 0 to 8 follow the nine flags in column order, and
    // indexes 9 and 10 follow RAPOR.
    for (int i = 0; i < 11; ++i)
      menu.addAction(QString::number(i));
    const auto enabled = [&](const QString &name) {
      return form.findChild<QPushButton *>(name)->isEnabled();
    };

    // Without rows: add and the others above level 1, edit above 2, delete above 3.
    UserLevel = 2;
    // At level 2, NewRec and BtnDetay (above 1) are on, and EditRec (above 2) and DeleteRec (above
    // 3) are off. With editing refused, the grid DBG gets no edit triggers, and menu item 10 is
    // on.
    ApplyDaoFormRights("G1", "Rehber", &form, &menu);
    QVERIFY(enabled("NewRec") && enabled("BtnDetay") && !enabled("EditRec") &&
            !enabled("DeleteRec"));
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(menu.actions().at(10)->isEnabled());

    // The buttons follow the row for the plain caption, and the menu follows the row for the
    // caption with " MENU" added. That is why the two rows have opposite patterns.
    addRight(m, "G1", "Rehber", {1, 1, 0, 1, 0, 1, 0, 1, 0});
    addRight(m, "G1", "Rehber MENU", {1, 0, 1, 0, 1, 0, 1, 0, 1});
    UserLevel = 7;
    ApplyDaoFormRights("G1", "rehber", &form, &menu);
    const QList<bool> expected = {true, false, true, false, true, false, true, false};
    for (int i = 0; i < names.size(); ++i)
      QVERIFY2(enabled(names[i]) == expected[i], qPrintable(names[i]));
    // These follow "Rehber MENU": 1,0,1,0,1,0,1,0,1 for items 0 to 8. Items 9 and 10 copy its
    // RAPOR, which is 0.
    const QList<bool> items = {
        true, false, true, false, true, false,
        true, false, true, false, false}; // items after the ninth follow RAPOR
    for (int i = 0; i < items.size(); ++i)
      QVERIFY2(menu.actions().at(i)->isEnabled() == items[i], qPrintable(QString::number(i)));
  }

  // A new user gets level 7; deleting one takes its rights rows along, or nothing.
  void userHandlers_data() { engines(); }
  void userHandlers() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    TDDSet *users = m.module.tUser;
    users->open();
    users->append();
    users->fieldByName("KODU")->setValue("U1");
    users->post();
    // Posting a new user through the dataset stores level 7 in YETKISI.
    QCOMPARE(m.value("SELECT YETKISI FROM [USER] WHERE KODU='U1'").toInt(), 7);
    addRight(m, "U1", "Rehber", {1, 1, 1, 1, 1, 1, 1, 1, 1});
    addRight(m, "U1", "Kurlar", {1, 1, 1, 1, 1, 1, 1, 1, 1});
    addRight(m, "U2", "Rehber", {1, 1, 1, 1, 1, 1, 1, 1, 1});
    // The dataset is reopened and positioned on U1 so that the delete works on a fresh view of the
    // rows added behind it.
    users->close();
    users->open();
    QVERIFY(users->locate("KODU", "U1"));

    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrCancel, "Kullanıcı Yetkileriyle Birlikte Silinecektir");
      // Cancelling the confirmation aborts with vcl::Exception, and nothing is removed: U1 keeps
      // both rights rows and its user row.
      QVERIFY_THROWS_EXCEPTION(vcl::Exception, users->deleteRecord());
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(m.count("SELECT COUNT(*) FROM USERD WHERE KODU='U1'"), 2);
    QCOMPARE(m.count("SELECT COUNT(*) FROM [USER] WHERE KODU='U1'"), 1);

    // The user row went away behind the dataset: its delete fails and the
    // rights rows stay.
    m.exec("DELETE FROM [USER] WHERE KODU='U1'");
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Kullanıcı Yetkileriyle Birlikte Silinecektir");
      // The user row was removed directly, so the dataset's delete fails even after OK. The checks
      // below show that no transaction is left open and that U1's two rights rows are still there,
      // so the user and its rights are deleted together or not at all.
      QVERIFY_THROWS_EXCEPTION(std::exception, users->deleteRecord());
    }
    // Queued events are run before the transaction state is checked.
    QCoreApplication::processEvents();
    QVERIFY(!m.module.DB->inTransaction());
    QCOMPARE(m.count("SELECT COUNT(*) FROM USERD WHERE KODU='U1'"), 2);

    m.exec("INSERT INTO [USER] (KODU) VALUES ('U1')");
    users->close();
    users->open();
    QVERIFY(users->locate("KODU", "U1"));
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Kullanıcı Yetkileriyle Birlikte Silinecektir");
      // After OK with the user row present, both U1 rights rows and the user go away. U2's row
      // shows that only the deleted user's rows are removed.
      users->deleteRecord();
    }
    QCoreApplication::processEvents();
    QVERIFY(!m.module.DB->inTransaction());
    QCOMPARE(m.count("SELECT COUNT(*) FROM USERD WHERE KODU='U1'"), 0);
    QCOMPARE(m.count("SELECT COUNT(*) FROM USERD WHERE KODU='U2'"), 1);
    QCOMPARE(m.count("SELECT COUNT(*) FROM [USER] WHERE KODU='U1'"), 0);
  }

  // ---- branch lists ----------------------------------------------------------------

  void filterTexts_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("branchFilter");
    QTest::addColumn<QString>("likeFilter");
    // Text-only cases with no database. An empty or comma-only list filters nothing (1=1). A bare
    // code "A" works like ",A,". An apostrophe is doubled inside the literals. The LIKE filter
    // always also admits rows whose column is empty or NULL, except for the empty list, which
    // gives no LIKE text at all.
    QTest::newRow("empty") << ""
                           << " 1=1 "
                           << "";
    QTest::newRow("commas only") << ","
                                 << " 1=1 "
                                 << " ISNULL(SKODU,'')=''";
    QTest::newRow("one code")
        << "A"
        << " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A') )) "
        << "(SKODU LIKE '%,A,%') OR  ISNULL(SKODU,'')=''";
    QTest::newRow("two codes")
        << ",A,B,"
        << " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) "
        << "(SKODU LIKE '%,A,%') OR (SKODU LIKE '%,B,%') OR  ISNULL(SKODU,'')=''";
    QTest::newRow("apostrophe")
        << ",O'K,"
        << " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('O''K') )) "
        << "(SKODU LIKE '%,O''K,%') OR  ISNULL(SKODU,'')=''";
  }
  void filterTexts() {
    QFETCH(QString, list);
    QFETCH(QString, branchFilter);
    QFETCH(QString, likeFilter);
    QCOMPARE(BranchCodeFilter(list), branchFilter);
    QCOMPARE(LikeListFilter(list, "SKODU"), likeFilter);
  }

  void filterRows_data() { engines(); }
  void filterRows() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    m.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'A','Merkez')");
    m.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'B','Sahil')");
    m.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (3,'C','Dag')");
    m.exec("INSERT INTO [USER] (KODU,SUBEID,SKODU) VALUES ('U1',1,',A,')");
    m.exec("INSERT INTO [USER] (KODU,SUBEID,SKODU) VALUES ('U2',2,',B,C,')");
    m.exec("INSERT INTO [USER] (KODU,SUBEID,SKODU) VALUES ('U3',3,NULL)");
    m.exec("INSERT INTO [USER] (KODU,SUBEID,SKODU) VALUES ('U4',3,'')");
    // ",A,B," selects SUBEID 1 and 2, so U1 and U2. "C" selects SUBEID 3, so U3 and U4, whatever
    // their SKODU holds.
    QCOMPARE(userCodes(m, BranchCodeFilter(",A,B,")), QStringList({"U1", "U2"}));
    QCOMPARE(userCodes(m, BranchCodeFilter("C")), QStringList({"U3", "U4"}));
    // The quote in this list is doubled, so the whole text stays one code literal. No branch has
    // that code, so no user matches.
    QCOMPARE(userCodes(m, BranchCodeFilter(",A') OR ('1'='1,")), QStringList());
    // ",A," matches U1's ",A,", plus U3 (NULL) and U4 (empty). U2's ",B,C," does not contain
    // ",A,".
    QCOMPARE(userCodes(m, LikeListFilter(",A,", "SKODU")), QStringList({"U1", "U3", "U4"}));
    // A bare "C" is looked for as ",C,", which is inside U2's ",B,C,". U3 and U4 pass through the
    // empty-or-NULL term.
    QCOMPARE(userCodes(m, LikeListFilter("C", "SKODU")), QStringList({"U2", "U3", "U4"}));
  }

  void pickBranches_data() { engines(); }
  void pickBranches() {
    QFETCH(int, engine);
    SESSION_DB(m, engine);
    m.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'A','Merkez')");
    m.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'B','Sahil')");
    m.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (3,'C','Dag')");
    AllowedBranches = ",A,C,";
    QList<CheckListItem> offered;
    QList<bool> answer;
    bool ok = true;
    // For the lifetime of chooser, CheckListChooser is replaced by the lambda. It handles only the
    // caption "Liste": it records the items offered, sets their checks from answer, and returns ok
    // as the user's choice.
    const vcl::HookReplacement chooser(CheckListChooser,
                                       [&](const QString &caption, QList<CheckListItem> &items) {
                                         if (caption != "Liste")
                                           return false;
                                         offered = items;
                                         for (int i = 0; i < items.size() && i < answer.size(); ++i)
                                           items[i].checked = answer[i];
                                         return ok;
                                       });
    QString list;
    answer = {true, true};
    // AllowedBranches ",A,C," leaves out B. The current list ",C," pre-checks C but not A.
    // Checking both gives ",A,C,".
    QVERIFY(PickBranches(",C,", list));
    QCOMPARE(offered.size(), 2);
    QCOMPARE(offered[0].text, QString("A Merkez"));
    QVERIFY(!offered[0].checked);
    QCOMPARE(offered[1].text, QString("C Dag"));
    QVERIFY(offered[1].checked);
    QCOMPARE(list, QString(",A,C,"));

    answer = {false, false};
    // Unchecking all is still a confirmed choice: the call returns true with an empty list.
    QVERIFY(PickBranches(",C,", list));
    QCOMPARE(list, QString());

    ok = false;
    // When the chooser is cancelled, the output becomes the list passed in, ",C,", even though it
    // held the empty result of the previous call.
    QVERIFY(!PickBranches(",C,", list));
    QCOMPARE(list, QString(",C,"));

    AllowedBranches.clear();
    ok = true;
    answer = {false, true, false};
    // With AllowedBranches cleared, all three branches are offered. Checking only the second
    // stores just its code ",B,", not the whole item text.
    QVERIFY(PickFromQuery("SELECT SUBEKODU+' '+SUBEADI FROM SUBELER ORDER BY SUBEKODU", "", list));
    QCOMPARE(offered.size(), 3);
    QCOMPARE(list, QString(",B,"));
  }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
