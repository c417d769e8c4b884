// The design window: a report laid out with the window's tools and the mouse
// prepares to the same pages as the same design built in code; the closing
// question; designs of the original component are neither read nor
// overwritten.
#include "reportfixture.h"

#include "platform/report/designwindow.h"
#include "platform/report/designxml.h"
#include "platform/vcl/scriptedresponder.h"

#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTreeWidget>

using report::BandKind;
using report::DesignWindow;
using report::ObjectKind;
using reporttest::CallsDb;

namespace {

// Every page's items as "object: text", in order.
QStringList pageTexts(const report::Report &r) {
  // A "-- page N" marker opens each page, so page breaks take part in the comparison and not just
  // the texts.
  QStringList out;
  for (int p = 0; p < r.pageCount(); ++p) {
    out << QStringLiteral("-- page %1").arg(p + 1);
    for (const report::PreparedItem &i : r.preparedPage(p).items)
      out << i.objectName + QStringLiteral(": ") + i.text;
  }
  return out;
}

// Searches only top-level items and their direct children, and returns the first child under the
// first matching parent. Returns nullptr if there is no match.
QTreeWidgetItem *treeItem(QTreeWidget *tree, const QString &parent, const QString &child) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *top = tree->topLevelItem(i);
    if (top->text(0) != parent)
      continue;
    for (int c = 0; c < top->childCount(); ++c)
      if (top->child(c)->text(0) == child)
        return top->child(c);
  }
  return nullptr;
}

// A move event carries NoButton as its cause. Presses and releases carry the left button. buttons
// describes what is held down after the event.
void mouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// The press comes first, then a move to the midpoint and one to the target, then the release. The
// canvas therefore sees motion while the button is held before the drop.
void drag(QWidget *w, const QPoint &from, const QPoint &to) {
  mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
  mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The same report written in code.
report::Design codedDesign() {
  report::Design d;
  report::Page page;
  page.name = QStringLiteral("Page1");
  report::Band data = reporttest::band(BandKind::MasterData, "MasterData1", 18);
  data.dataset = QStringLiteral("frDB");
  for (const auto &[name, x, text] : {std::tuple{"Memo1", 0.0, "[frDB.\"DAHILI\"]"},
                                      std::tuple{"Memo2", 130.0, "[frDB.\"TUTAR\"]"}}) {
    report::ReportObject m = reporttest::memo(name, QRectF(x, 0, 100, 16), text);
    m.font.size = 9;
    m.wordWrap = true;
    data.objects.push_back(m);
  }
  report::Band footer = reporttest::band(BandKind::PageFooter, "PageFooter1", 30);
  report::ReportObject pageNo = reporttest::memo("Memo3", QRectF(0, 0, 100, 16), "Sayfa [Page#]");
  pageNo.font.size = 9;
  pageNo.wordWrap = true;
  footer.objects.push_back(pageNo);
  page.bands = {data, footer};
  d.pages.push_back(page);
  return d;
}

} // namespace

class TestDesignWindow : public QObject {
  Q_OBJECT
private slots:
  void builtInWindowPreparesAsCoded_data();
  void builtInWindowPreparesAsCoded();
  void closingAsksAboutChanges();
  void previewShowsTheUnsavedDesign();
  void foreignDesignRefused_data();
  void foreignDesignRefused();

private:
  QTemporaryDir dir_;
};

void TestDesignWindow::builtInWindowPreparesAsCoded_data() {
  QTest::addColumn<bool>("pg");
  QTest::newRow("sqlite") << false;
  QTest::newRow("pg") << true;
}

void TestDesignWindow::builtInWindowPreparesAsCoded() {
  QFETCH(bool, pg);
  if (pg)
    SANTRAL_REQUIRE_PG();
  CallsDb db(pg);
  // The dataset is not opened. The window must describe its fields without fetching rows.
  auto calls = db.dataset(reporttest::kCallsSql, "q");
  const QString path = dir_.filePath(pg ? "pg.fr3" : "lite.fr3");
  {
    report::Report r;
    r.setDataset("frDB", calls.get());
    DesignWindow w(r, dir_.path(), dir_.path());
    w.show();
    // The unopened query's fields are described, its rows not fetched.
    QVERIFY(treeItem(w.dataTree(), "frDB", "TUTAR"));
    QVERIFY(!calls->active());

    // addBand returns the new band's index. A new MasterData band is bound to frDB, the only
    // dataset the report has.
    const int data = w.addBand(BandKind::MasterData);
    QCOMPARE(w.design().pages[0].bands[0].dataset, "frDB");
    for (const char *field : {"DAHILI", "TUTAR"}) {
      // The band is selected with no object before each double click, so every field memo is
      // placed in the data band.
      w.select({data, -1});
      emit w.dataTree()->itemDoubleClicked(treeItem(w.dataTree(), "frDB", field), 0);
    }
    // The second memo dragged 26 px to the right with the mouse.
    const QRect second = w.canvas()->objectRect(data, 1);
    drag(w.canvas(), second.center(), second.center() + QPoint(26, 0));
    // Band index 0 is the data band, and objects[1] is the TUTAR memo added second.
    QCOMPARE(w.design().pages[0].bands[0].objects[1].geometry, QRectF(130, 0, 100, 16));
    // The page footer's height dragged from 24 to 30 at its lower edge.
    const int footer = w.addBand(BandKind::PageFooter);
    const QRect area = w.canvas()->bandRect(footer);
    drag(w.canvas(), QPoint(area.center().x(), area.bottom()),
         QPoint(area.center().x(), area.bottom() + 6));
    QCOMPARE(w.design().pages[0].bands[1].height, 30.0);
    w.select({footer, -1});
    // This is the first object in the empty footer, so its index is 0.
    QCOMPARE(w.addObject(ObjectKind::Memo), 0);
    w.findChild<QPlainTextEdit *>("objText")->setPlainText("Sayfa [Page#]");
    QVERIFY(w.isModified());
    // The screenshot is taken only when SANTRAL_SCREENSHOT_DIR is set, and the window is resized
    // just for that.
    if (const QString shots = qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR"); !shots.isEmpty()) {
      w.resize(1280, 800);
      w.select({data, 1});
      w.grab().save(shots + "/designwindow.png");
    }
    // Saving clears the modified flag and points the report at the new file.
    QVERIFY(w.saveAs(path));
    QVERIFY(!w.isModified());
    QCOMPARE(r.fileName(), path);
  }
  report::Report reopened;
  reopened.loadFromFile(path);
  reopened.setDataset("frDB", calls.get());
  QString error;
  QVERIFY2(reopened.prepare(&error), qPrintable(error));
  report::Report coded;
  coded.design() = codedDesign();
  coded.setDataset("frDB", calls.get());
  QVERIFY2(coded.prepare(&error), qPrintable(error));
  // More than one page, so the page footer and [Page#] are compared on several pages.
  QVERIFY(coded.pageCount() > 1);
  QCOMPARE(pageTexts(reopened), pageTexts(coded));
  QCOMPARE(report::writeDesignXml(reopened.design()), report::writeDesignXml(coded.design()));
}

// The report is saved first so it has a file name, and its XML is kept as a snapshot. Close raises
// no prompt while nothing has changed. Cancel keeps the window open, and No closes it without
// touching the report. Yes saves everything added since, so the file then holds both bands.
void TestDesignWindow::closingAsksAboutChanges() {
  const QString path = dir_.filePath("kapat.fr3");
  report::Report r;
  r.saveToFile(path);
  const QByteArray saved = report::writeDesignXml(r.design());
  {
    DesignWindow w(r);
    w.show();
    w.close(); // nothing changed: no question
    QVERIFY(!w.isVisible());
  }
  DesignWindow w(r);
  w.show();
  w.addBand(BandKind::ReportTitle);
  {
    // Two answers are scripted in the order the two closes raise the prompt. verifyDone checks
    // that both were used.
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrCancel, "kaydedilsin mi");
    prompts.expectMessage(vcl::mrNo, "kaydedilsin mi");
    w.close();
    QVERIFY(w.isVisible());
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(prompts.verifyDone());
  }
  // The report's design still matches the snapshot, because answering No discarded nothing in the
  // window but saved nothing either.
  QCOMPARE(report::writeDesignXml(r.design()), saved);
  w.show();
  w.addBand(BandKind::PageHeader);
  {
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrYes, "kaydedilsin mi");
    w.close();
    QVERIFY(prompts.verifyDone());
  }
  report::Report again;
  again.loadFromFile(path);
  // The ReportTitle band stayed in the window after the No answer, so Yes saves it together with
  // PageHeader, giving two bands.
  QCOMPARE(again.design().pages[0].bands.size(), size_t(2));
}

// The replaced presenter receives the report the window prepares. "[1+2]" is evaluated to 3, and
// the report passed in stays unchanged.
void TestDesignWindow::previewShowsTheUnsavedDesign() {
  report::Report r;
  DesignWindow w(r);
  w.select({w.addBand(BandKind::ReportTitle), -1});
  w.addObject(ObjectKind::Memo);
  w.findChild<QPlainTextEdit *>("objText")->setPlainText("Önizleme [1+2]");
  QStringList shown;
  const vcl::HookReplacement preview(report::PreviewPresenter,
                                     [&](report::Report &rep) { shown = pageTexts(rep); });
  w.preview();
  QCOMPARE(shown, (QStringList{"-- page 1", "Memo1: Önizleme 3"}));
  // The report keeps its design until the window saves.
  QVERIFY(r.design().pages[0].bands.empty());
  QVERIFY(w.isModified());
}

// Two foreign contents: an XML design under a different root element, and a short binary header.
void TestDesignWindow::foreignDesignRefused_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("xml") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                     "<TfrxReport Version=\"4.9\"><TfrxReportPage/></TfrxReport>");
  QTest::newRow("gzip") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8);
}

// Opening is refused with one message, and the band added beforehand is kept, so the count stays
// at before + 1. Saving over the foreign file is refused with a second message. The window stays
// modified and the file keeps its bytes.
void TestDesignWindow::foreignDesignRefused() {
  QFETCH(QByteArray, bytes);
  const QString path = dir_.filePath(QString("yabanci%1.fr3").arg(QTest::currentDataTag()));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  report::Report r;
  DesignWindow w(r);
  const int before = static_cast<int>(w.design().pages[0].bands.size());
  w.addBand(BandKind::MasterData);
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, "Rapor tasarımı okunamadı");
  prompts.expectMessage(vcl::mrOk, "üzerine yazılmaz");
  QVERIFY(!w.openDesign(path));
  QCOMPARE(static_cast<int>(w.design().pages[0].bands.size()), before + 1);
  QVERIFY(!w.saveAs(path));
  QVERIFY(prompts.verifyDone());
  QVERIFY(w.isModified());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), bytes);
}

QTEST_MAIN(TestDesignWindow)
#include "tst_designwindow.moc"
