// The menu designer on both engines, driven through its tree: the rows it
// writes for new, edited, moved and removed items and for designed items
// holding user items, the two close questions, the command written in the
// script editor, and the rebuilt menu running it.

#include "StdForms/design/debugform.h"
#include "StdForms/design/designmode.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/menudesigner.h"
#include "StdForms/stddevservices.h"
#include "data/services/formmenu.h"
#include "tests/callforms/screens.h"
#include "tests/data/formmenu/menufixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

using menutest::Env;
using stdforms::TFMenuDesigner;
using testsupport::whenModal;

namespace {

// A form with a designed menu: the sub-menu "&Araçlar" (mnuAraclar) with the
// leaf "Yazdır", and the designed leaf "Kapat" at the top.
struct TestForm {
  // The object name FTest matches the FORMADI that the rows are written under and that menuRows
  // reads back.
  QDialog form;
  QMenuBar *menu;
  QMenu *tools;
  // Builds the designed items with fixed object names. The tree shows mnuAraclar as the name of
  // &Araçlar, and the designed leaves Yazdir1 and Kapat1 are left out of it.
  TestForm() {
    form.setObjectName(QStringLiteral("FTest"));
    menu = new QMenuBar(&form);
    menu->setObjectName(QStringLiteral("StdMenu"));
    tools = menu->addMenu(QStringLiteral("&Araçlar"));
    tools->setObjectName(QStringLiteral("mnuAraclar"));
    tools->addAction(QStringLiteral("Yazdır"))->setObjectName(QStringLiteral("Yazdir1"));
    menu->addAction(QStringLiteral("Kapat"))->setObjectName(QStringLiteral("Kapat1"));
  }
};

// "caption[name]#id{children}" for every node.
QString dumpNodes(const QList<QTreeWidgetItem *> &nodes) {
  // Recurses into the children so the whole tree fits in one string. Column 1 appears in brackets
  // only when it is not empty. Column 2 follows the #: in the expected dump it is 0 for a designed
  // node and the MENUID for a user node.
  QStringList parts;
  for (const QTreeWidgetItem *node : nodes) {
    QString part = node->text(0);
    if (!node->text(1).isEmpty())
      part += QLatin1Char('[') + node->text(1) + QLatin1Char(']');
    part += QLatin1Char('#') + node->text(2);
    QList<QTreeWidgetItem *> children;
    for (int i = 0; i < node->childCount(); ++i)
      children << node->child(i);
    if (!children.isEmpty())
      part += QLatin1Char('{') + dumpNodes(children) + QLatin1Char('}');
    parts << part;
  }
  return parts.join(QLatin1Char(','));
}

// Starts dumpNodes from the top-level items in tree order.
QString dumpTree(const QTreeWidget *tree) {
  QList<QTreeWidgetItem *> top;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    top << tree->topLevelItem(i);
  return dumpNodes(top);
}

// Searches every level for an exact caption in column 0 and takes the first match, so captions
// within a case are kept unique. Returns null when there is no match.
QTreeWidgetItem *findNode(const QTreeWidget *tree, const QString &caption) {
  const QList<QTreeWidgetItem *> found =
      tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive, 0);
  return found.isEmpty() ? nullptr : found.first();
}

// A new node beside (top) or below (sub) the focused one, with its caption.
QTreeWidgetItem *addNode(TFMenuDesigner *d, QTreeWidgetItem *focused, bool sub,
                         const QString &caption, const QString &command = {}) {
  // The focused node decides where the popup's actions add. A null focus adds at the top, as the
  // save cases do for Yeni.
  d->Tree->setCurrentItem(focused);
  // PopupMenu1Popup sets the actions' enabled states for the focused node before one is triggered,
  // as a right click would.
  d->PopupMenu1Popup();
  (sub ? d->YeniAltMenEkle1 : d->YeniMenEkle1)->trigger();
  // The triggered action leaves the new node as the current item.
  QTreeWidgetItem *node = d->Tree->currentItem();
  // The new node's caption is typed into its open editor, which hands it
  // over from the event loop.
  auto *editor = qobject_cast<QLineEdit *>(d->Tree->itemWidget(node, 0));
  if (editor) {
    editor->setText(caption);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  // qWaitFor spins the event loop until the caption arrives or its timeout passes. A missing
  // editor or a timeout only warns, so the later row checks report the failure.
  if (!editor || !QTest::qWaitFor([&] { return node->text(0) == caption; }))
    qWarning("the caption was not taken: %s", qPrintable(node->text(0)));
  // The command goes straight into column 3, because the tree opens no editor on that column.
  node->setText(3, command);
  return node;
}

// TDMENU of FTest as "caption:ust:tur:komut" ordered by MENUID; ust "-" for NULL.
QStringList menuRows(Env &env) {
  QStringList rows;
  QSqlQuery q = env.fsdm->DB->exec(QStringLiteral(
      "SELECT CAPTION,USTMENU,TUR,KOMUT,MENUID FROM TDMENU WHERE FORMADI='FTest' ORDER BY MENUID"));
  while (q.next()) {
    // The parent as its caption, so that the ids drawn do not matter.
    QString parent = QStringLiteral("-");
    // A NULL or 0 USTMENU prints "-". Otherwise the parent's caption is looked up, so Günlük with
    // USTMENU 1 prints Raporlar.
    if (!q.isNull(1) && q.value(1).toLongLong() != 0)
      parent = env.value(QStringLiteral("SELECT CAPTION FROM TDMENU WHERE MENUID=") +
                         q.value(1).toString())
                   .toString();
    // TUR and KOMUT print as text, so a NULL prints empty, as "A:-::" in closeQuestions shows.
    rows << q.value(0).toString() + QLatin1Char(':') + parent + QLatin1Char(':') +
                q.value(2).toString() + QLatin1Char(':') + q.value(3).toString();
  }
  return rows;
}

// Runs the designer on the form's menu with act; true when it closed with OK.
bool runDesigner(TestForm &form, const std::function<void(TFMenuDesigner *)> &act) {
  // Builds the form's menu from the stored rows before the designer opens, as a running form would
  // have it.
  data::BuildFormMenu(&form.form);
  // The handler is queued before ShowMenuDesigner, which blocks while the designer is modal. act
  // runs inside that call.
  whenModal([act](QWidget *w) {
    auto *d = qobject_cast<TFMenuDesigner *>(w);
    QVERIFY(d);
    act(d);
  });
  // Returns ShowMenuDesigner's result: true only when the designer closed with OK.
  return stdforms::ShowMenuDesigner(&form.form, form.menu);
}

} // namespace

class TestMenuDesigner : public QObject {
  Q_OBJECT
private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void initTestCase() {
    // Registers the designer and design mode once, for every function and engine row.
    stdforms::RegisterMenuDesigner();
    stdforms::RegisterDesignMode();
  }

  void showsUserAndDesignedItems() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    // Arguments are id, parent id, caption, form and command. Row 2 hangs under row 1, and row 3
    // belongs to FBaska.
    env.menuRow(1, 0, QStringLiteral("Raporlar"), QStringLiteral("FTest"), QStringLiteral("A;"));
    env.menuRow(2, 1, QStringLiteral("Günlük"), QStringLiteral("FTest"), QStringLiteral("B;"));
    env.menuRow(3, 0, QStringLiteral("Başka"), QStringLiteral("FBaska"));
    TestForm form;
    QString tree, command;
    // The flags start at the opposite of the values checked below, so a check whose code never ran
    // fails instead of passing.
    bool designedEditable = true, userEditable = false, commandEditable = true;
    bool silOnDesigned = true, sourceOnDesigned = true, subOnDesigned = false;
    // The designer is not closed with OK here, so runDesigner is expected to be false.
    QVERIFY(!runDesigner(form, [&](TFMenuDesigner *d) {
      tree = dumpTree(d->Tree);
      command = findNode(d->Tree, QStringLiteral("Günlük"))->text(3);
      d->Tree->setCurrentItem(findNode(d->Tree, QStringLiteral("Günlük")));
      // Saves a screen shot named menudesigner with Günlük focused.
      saveScreen(d, QStringLiteral("menudesigner"));
      QTreeWidgetItem *designed = findNode(d->Tree, QStringLiteral("&Araçlar"));
      QTreeWidgetItem *user = findNode(d->Tree, QStringLiteral("Raporlar"));
      // The tree opens an editor on a user item's caption only.
      d->Tree->editItem(designed, 0);
      designedEditable = d->Tree->itemWidget(designed, 0) != nullptr;
      d->Tree->editItem(user, 3);
      commandEditable = d->Tree->itemWidget(user, 3) != nullptr;
      d->Tree->editItem(user, 0);
      userEditable = d->Tree->itemWidget(user, 0) != nullptr;
      d->Tree->setCurrentItem(designed);
      d->PopupMenu1Popup();
      // On a designed node, Sil and the source-code action are disabled, while adding a sub item
      // stays enabled.
      silOnDesigned = d->Sil1->isEnabled();
      sourceOnDesigned = d->KaynakKodunuOlutur1->isEnabled();
      subOnDesigned = d->YeniAltMenEkle1->isEnabled();
      // Even called directly, a designed node is neither removed nor given a command.
      d->Sil1Click();
      d->KaynakKodunuOlutur1Click();
      QCOMPARE(d->DeletedMenuIds, QList<qint64>{});
      QVERIFY(findNode(d->Tree, QStringLiteral("&Araçlar")));
      // TreeDragOver is false for the designed node and true for the user node.
      QVERIFY(!d->TreeDragOver(designed));
      QVERIFY(d->TreeDragOver(user));
    }));
    // The designed leaves are left out; the other form's row is not shown.
    QCOMPARE(tree, QStringLiteral("&Araçlar[mnuAraclar]#0,Raporlar#1{Günlük#2}"));
    QCOMPARE(command, QStringLiteral("B;"));
    QVERIFY(!designedEditable);
    QVERIFY(userEditable);
    QVERIFY(!commandEditable);
    QVERIFY(!silOnDesigned);
    QVERIFY(!sourceOnDesigned);
    QVERIFY(subOnDesigned);
    QVERIFY(env.prompts.verifyDone());
  }

  void save_data() {
    // The rows are seeded into TDMENU under FTest before the designer opens.
    QTest::addColumn<QStringList>("rows"); // "id,ust,caption[,command]"
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("removed"); // the ids "Sil" noted
    // A at the top with B under it and C under B, and D at the top. The move and removal cases
    // change this shape.
    const QStringList three{"1,0,A", "2,1,B", "3,2,C", "4,0,D"};
    // New top items get TUR 1 and sub items TUR 0. The command given to Alt 1 is stored in KOMUT.
    QTest::newRow("new item with two sub-items")
        << QStringList{} << 0 << QStringList{"Yeni:-:1:", "Alt 1:Yeni:0:X;", "Alt 2:Yeni:0:"}
        << QString();
    QTest::newRow("caption edit updates its row")
        << QStringList{"1,0,Eski,K;"} << 1 << QStringList{"Yeni Ad:-:1:K;"} << QString();
    // &Araçlar gets a row of its own with TUR 1 and no command, so that Benim can name it as
    // USTMENU.
    QTest::newRow("new item under a designed item writes its anchor")
        << QStringList{} << 2 << QStringList{"&Araçlar:-:1:", "Benim:&Araçlar:0:"} << QString();
    // Renaming the designed node writes no row at all.
    QTest::newRow("a designed item's caption is never stored")
        << QStringList{} << 3 << QStringList{} << QString();
    // B keeps TUR 0 under D, and C moves along under B unchanged.
    QTest::newRow("moved item takes its new parent")
        << three << 4 << QStringList{"A:-:1:", "B:D:0:", "C:B:0:", "D:-:1:"} << QString();
    // Moved to the top, B gets no parent and TUR 1, unlike a top item moved down (see
    // movedTopItemKeepsItsKind).
    QTest::newRow("moved to the top")
        << three << 5 << QStringList{"A:-:1:", "B:-:1:", "C:B:0:", "D:-:1:"} << QString();
    // Removing A notes A, B and C, parent first, and all three rows go. Only this case is asked
    // the removal question.
    QTest::newRow("removed parent takes its children")
        << three << 6 << QStringList{"D:-:1:"} << QStringLiteral("1,2,3");
  }
  void save() {
    QFETCH(QStringList, rows);
    QFETCH(int, change);
    QFETCH(QStringList, expected);
    QFETCH(QString, removed);
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    // Each row splits on commas into id, parent id, caption and an optional command, so the seeded
    // captions and commands hold no comma.
    for (const QString &row : rows) {
      const QStringList f = row.split(QLatin1Char(','));
      env.menuRow(f[0].toInt(), f[1].toInt(), f[2], QStringLiteral("FTest"),
                  f.size() > 3 ? f[3] : QString());
    }
    TestForm form;
    QString noted;
    // Every case is asked the save question; a removal adds the second question.
    env.prompts.expectMessage(vcl::mrOk, "Yaptığınız Değişiklikler Kaydedilecek");
    if (!removed.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, "Kaldırılan menüler kalıcı olarak silinecektir");
    QVERIFY(runDesigner(form, [&](TFMenuDesigner *d) {
      QTreeWidget *tree = d->Tree;
      switch (change) {
      case 0: {
        QTreeWidgetItem *top = addNode(d, nullptr, false, QStringLiteral("Yeni"));
        addNode(d, top, true, QStringLiteral("Alt 1"), QStringLiteral("X;"));
        addNode(d, top, true, QStringLiteral("Alt 2"));
        break;
      }
      case 1:
        // Writing column 0 directly stands for an edit finished in the tree.
        findNode(tree, QStringLiteral("Eski"))->setText(0, QStringLiteral("Yeni Ad"));
        break;
      case 2:
        addNode(d, findNode(tree, QStringLiteral("&Araçlar")), true, QStringLiteral("Benim"));
        break;
      case 3:
        findNode(tree, QStringLiteral("&Araçlar"))->setText(0, QStringLiteral("Başka"));
        break;
      case 4:
      case 5: {
        QTreeWidgetItem *b = findNode(tree, QStringLiteral("B"));
        // removeChild detaches B with its whole subtree, so C travels with it.
        b->parent()->removeChild(b);
        if (change == 4)
          findNode(tree, QStringLiteral("D"))->addChild(b);
        else
          tree->addTopLevelItem(b);
        break;
      }
      case 6: {
        d->Tree->setCurrentItem(findNode(tree, QStringLiteral("A")));
        d->PopupMenu1Popup();
        QVERIFY(d->Sil1->isEnabled());
        // Triggering the enabled action goes the way a user's menu click does, and fills
        // DeletedMenuIds.
        d->Sil1->trigger();
        QStringList ids;
        for (qint64 id : d->DeletedMenuIds)
          ids << QString::number(id);
        noted = ids.join(QLatin1Char(','));
        break;
      }
      }
      // BitBtn1 is the OK button. It asks the questions and writes the rows.
      d->BitBtn1->click();
    }));
    QCOMPARE(noted, removed);
    QCOMPARE(menuRows(env), expected);
    QVERIFY(env.prompts.verifyDone());
  }

  // A top item moved into a sub-menu keeps the kind it was given at the top.
  void movedTopItemKeepsItsKind() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    TestForm form;
    env.prompts.expectMessage(vcl::mrOk, "Yaptığınız");
    QVERIFY(runDesigner(form, [&](TFMenuDesigner *d) {
      // The inner call makes A at the top; the outer adds B beside it with sub false, so both get
      // TUR 1.
      addNode(d, addNode(d, nullptr, false, QStringLiteral("A")), false, QStringLiteral("B"));
      d->BitBtn1->click();
    }));
    QCOMPARE(menuRows(env), (QStringList{"A:-:1:", "B:-:1:"}));
    env.prompts.expectMessage(vcl::mrOk, "Yaptığınız");
    QVERIFY(runDesigner(form, [&](TFMenuDesigner *d) {
      QTreeWidgetItem *b = findNode(d->Tree, QStringLiteral("B"));
      // takeTopLevelItem detaches B from the top so addChild can put it under A.
      d->Tree->takeTopLevelItem(d->Tree->indexOfTopLevelItem(b));
      findNode(d->Tree, QStringLiteral("A"))->addChild(b);
      d->BitBtn1->click();
    }));
    // B keeps TUR 1 under A, whereas a sub item added there would get 0.
    QCOMPARE(menuRows(env), (QStringList{"A:-:1:", "B:A:1:"}));
    QVERIFY(env.prompts.verifyDone());
  }

  // A designed item that already carries its anchor row's id gets no second one.
  void anchorWrittenOnce() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    TestForm form;
    // Two runs on the same form. The first writes the anchor row of &Araçlar, and the second
    // reuses its id, so only one anchor row appears.
    for (const char *caption : {"Bir", "İki"}) {
      env.prompts.expectMessage(vcl::mrOk, "Yaptığınız");
      QVERIFY(runDesigner(form, [&](TFMenuDesigner *d) {
        addNode(d, findNode(d->Tree, QStringLiteral("&Araçlar")), true, QString::fromUtf8(caption));
        d->BitBtn1->click();
      }));
    }
    QCOMPARE(menuRows(env), (QStringList{"&Araçlar:-:1:", "Bir:&Araçlar:0:", "İki:&Araçlar:0:"}));
    // Rebuilding the menu puts the stored user items after the designed Yazdır in mnuAraclar.
    data::BuildFormMenu(&form.form);
    QStringList built;
    for (QAction *item : form.tools->actions())
      built << item->text();
    QCOMPARE(built, (QStringList{"Yazdır", "Bir", "İki"}));
    QVERIFY(env.prompts.verifyDone());
  }

  void closeQuestions_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second"); // 0: not asked
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("result");
    // Cancel to the save question writes nothing, yet runDesigner still returns true.
    QTest::newRow("Cancel to the first writes nothing, still OK")
        << int(vcl::mrCancel) << 0 << false << true;
    // OK to the save question then Cancel to the removal question leaves the designer open. It is
    // then closed with BitBtn2, and runDesigner returns false.
    QTest::newRow("Cancel to the removal keeps the designer open")
        << int(vcl::mrOk) << int(vcl::mrCancel) << true << false;
  }
  void closeQuestions() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, stillOpen);
    QFETCH(bool, result);
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    // A seeded row with no TUR and no command, so it prints as "A:-::".
    env.menuRow(1, 0, QStringLiteral("A"), QStringLiteral("FTest"));
    TestForm form;
    env.prompts.expectMessage(first, "Yaptığınız Değişiklikler Kaydedilecek");
    if (second)
      env.prompts.expectMessage(second, "Kaldırılan menüler");
    bool open = false;
    QCOMPARE(runDesigner(form,
                         [&](TFMenuDesigner *d) {
                           addNode(d, nullptr, false, QStringLiteral("Yeni"));
                           d->Tree->setCurrentItem(findNode(d->Tree, QStringLiteral("A")));
                           // Sil1Click on A notes a removal, so OK leads to the second question.
                           d->Sil1Click();
                           d->BitBtn1->click();
                           // Visibility is read right after the click: the designer is still
                           // visible only when a question was cancelled.
                           open = d->isVisible();
                           // Cancel writes nothing either.
                           if (open)
                             d->BitBtn2->click();
                         }),
             result);
    QCOMPARE(open, stillOpen);
    // Either way the rows stay as seeded: Yeni is not written and A is not deleted.
    QCOMPARE(menuRows(env), QStringList{"A:-::"});
    QVERIFY(env.prompts.verifyDone());
  }

  void commandFromTheScriptEditor() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    env.menuRow(1, 0, QStringLiteral("Çalıştır"), QStringLiteral("FTest"),
                QStringLiteral("FMain.Label1.Caption := 'eski';"));
    TestForm form;
    QString shown;
    env.prompts.expectMessage(vcl::mrOk, "Yaptığınız");
    QVERIFY(runDesigner(form, [&](TFMenuDesigner *d) {
      d->Tree->setCurrentItem(findNode(d->Tree, QStringLiteral("Çalıştır")));
      // This handler is registered inside the designer's handler, so it meets the script editor
      // that KaynakKodunuOlutur1Click opens modally.
      whenModal([&](QWidget *w) {
        auto *editor = qobject_cast<stdforms::TFDebugForm *>(w);
        QVERIFY(editor);
        shown = editor->scriptText();
        // The text set here becomes the node's command once the editor closes, and OK then writes
        // it.
        editor->setScriptText(QStringLiteral("FMain.Label1.Caption := 'yeni';"));
      });
      d->KaynakKodunuOlutur1Click();
      d->BitBtn1->click();
    }));
    QCOMPARE(shown, QStringLiteral("FMain.Label1.Caption := 'eski';"));
    // Saving also writes TUR 1 for the seeded top row, whose TUR was empty.
    QCOMPARE(menuRows(env), QStringList{"Çalıştır:-:1:FMain.Label1.Caption := 'yeni';"});
    data::BuildFormMenu(&form.form);
    QAction *item = nullptr;
    // Takes the last top-level action captioned Çalıştır.
    for (QAction *a : form.menu->actions())
      if (a->text() == QStringLiteral("Çalıştır"))
        item = a;
    QVERIFY(item);
    // Triggering the rebuilt item runs the stored KOMUT, which sets env.label to yeni.
    item->trigger();
    QCOMPARE(env.label->text(), QStringLiteral("yeni"));
    QVERIFY(env.prompts.verifyDone());
  }
};

QTEST_MAIN(TestMenuDesigner)
#include "tst_menudesigner.moc"
