// The call view's line list and CutField's column cutting, without a database.
#include "calls/callview.h"
#include "calls/callviewwidget.h"
#include "calls/cutfield.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest>

using calls::CallLineModel;

// Each private slot runs as one test case; a slot ending in _data fills a table whose rows the
// slot of the same name reads with QFETCH, once per row.
class TestCallView : public QObject {
  Q_OBJECT

private slots:
  // Each row gives the reads fed in order, the lines the model should hold afterwards, and whether
  // the last line is still waiting for its end.
  void appendText_data() {
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("open");
    QTest::newRow("no line end") << QStringList{"abc"} << QStringList{"abc"} << true;
    QTest::newRow("CR") << QStringList{"abc\r"} << QStringList{"abc"} << false;
    QTest::newRow("line in two reads") << QStringList{"ab", "c\r"} << QStringList{"abc"} << false;
    // The LF that opens the second read belongs to the CR that closed the first, so no empty line
    // appears between abc and def.
    QTest::newRow("CR LF split over reads")
        << QStringList{"abc\r", "\ndef\r"} << QStringList{"abc", "def"} << false;
    // A lone LF between two LFs makes an empty line, so empty lines are kept; only an LF straight
    // after a CR is folded into it.
    QTest::newRow("LF, empty line, CR LF")
        << QStringList{"a\n\nb\r\n"} << QStringList{"a", "", "b"} << false;
    QTest::newRow("head of the next line in the same read")
        << QStringList{"one\rtw", "o\r"} << QStringList{"one", "two"} << false;
  }
  void appendText() {
    QFETCH(QStringList, reads);
    QFETCH(QStringList, lines);
    QFETCH(bool, open);
    CallLineModel view;
    for (const QString &read : reads)
      view.appendText(read);
    QCOMPARE(view.lines(), lines);
    QCOMPARE(view.lastLineOpen(), open);
    // In every row these three checks must agree with lastLineOpen: an open last line means no
    // line end yet and an unfinished last line.
    QCOMPARE(view.endsWithLineEnd(), !open);
    QCOMPARE(view.lineFinished(view.lineCount() - 1), !open);
  }

  // A note added while a line is still arriving goes before it, so the rest
  // of that line still joins it.
  void noteBeforeOpenLine() {
    CallLineModel view;
    view.appendText("one\rtw");
    // The note is placed ahead of the open line tw, which is why the following o completes it to
    // two.
    view.addLine(">>>note");
    view.appendText("o\r");
    QCOMPARE(view.lines(), (QStringList{"one", ">>>note", "two"}));
    view.addLine(">>>last");
    QCOMPARE(view.line(3), QString(">>>last"));
    // trim(2) keeps only the newest two lines, so of one, >>>note, two and >>>last just the last
    // two stay.
    view.trim(2);
    QCOMPARE(view.lines(), (QStringList{"two", ">>>last"}));
  }

  void cutColumns_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("field");
    // Columns are 1-based and inclusive; columns 1-4 of this line are "101 ", and removing blanks
    // leaves 101.
    QTest::newRow("plain") << "101  0532" << 1 << 4 << false << "101";
    QTest::newRow("blank inside removed") << "12 34" << 1 << 5 << false << "1234";
    QTest::newRow("CR removed") << "ab\rc" << 1 << 4 << false << "abc";
    // A negative first column is raised to 1, but a first or last column of 0 gives an empty field
    // in the rows below.
    QTest::newRow("start below 1") << "abcdef" << -3 << 2 << false << "ab";
    QTest::newRow("last before first") << "abcdef" << 4 << 2 << false << "";
    QTest::newRow("past the end") << "abc" << 2 << 10 << false << "bc";
    QTest::newRow("first 0") << "abc" << 0 << 2 << false << "";
    QTest::newRow("last 0") << "abc" << 1 << 0 << false << "";
    // In multi mode an & that stands before column 80 counts as standing at column 80, so columns
    // 80-82 read &CD and columns 1-3 give only AB.
    QTest::newRow("multi: & moved to 80") << "AB&CD" << 80 << 82 << true << "&CD";
    QTest::newRow("multi: text before & kept") << "AB&CD" << 1 << 3 << true << "AB";
    // Here the & sits at column 85, already past 80, so it is not moved and columns 85-86 read &Z.
    QTest::newRow("multi: & past 80 stays") << QString(84, 'x') + "&Z" << 85 << 86 << true << "&Z";
    QTest::newRow("multi: no &") << "abc" << 1 << 2 << true << "ab";
  }
  void cutColumns() {
    QFETCH(QString, line);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, multi);
    QFETCH(QString, field);
    QCOMPARE(calls::CutColumns(line, first, last, multi), field);
  }

  void widgetShowsTheModel() {
    CallLineModel view;
    calls::CallViewWidget widget(&view);
    QCOMPARE(widget.objectName(), QString("Gorusmeler"));
    QVERIFY(widget.isReadOnly());
    QVERIFY(widget.font().fixedPitch());
    view.appendText("first line\rsecond line\r");
    view.setLine(0, ">>>first line");
    // The widget may pick up the model's change only once events have run, so the comparison is
    // retried until it matches.
    QTRY_COMPARE(widget.toPlainText(), QString(">>>first line\nsecond line"));
    QCOMPARE(widget.textCursor().blockNumber(), widget.blockCount() - 1); // on the newest line
  }

  // A view narrower than its lines (a small screen) shows them from their
  // first column, the newest at the bottom, as lines keep coming.
  void narrowViewShowsTheLinesFromTheStart() {
    CallLineModel view;
    calls::CallViewWidget widget(&view);
    // A 200 by 120 widget is narrower than the 123-character ruler lines and shorter than 20
    // lines, so it has to scroll both ways.
    widget.resize(200, 120);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QString ruler = QString(">>>") + QString("1234567890").repeated(12);
    for (int i = 0; i < 20; ++i)
      view.appendText(ruler + QString::number(i) + "\r");
    QTRY_VERIFY(widget.toPlainText().endsWith(ruler + "19"));
    QVERIFY(widget.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(widget.horizontalScrollBar()->value(), 0);
    // The cursor rectangle lying inside the viewport shows that the newest line is scrolled into
    // view.
    const QRect newest = widget.cursorRect(); // the cursor stands on the newest line
    QVERIFY(newest.top() >= 0 && newest.bottom() <= widget.viewport()->height());
    // A resize keeps the cursor in view, still at the lines' start.
    widget.resize(180, 140);
    // The resize takes effect through events, so the size is polled before the scroll position is
    // checked.
    QTRY_COMPARE(widget.size(), QSize(180, 140));
    QCOMPARE(widget.horizontalScrollBar()->value(), 0);
  }
};

QTEST_MAIN(TestCallView)
#include "tst_callview.moc"
