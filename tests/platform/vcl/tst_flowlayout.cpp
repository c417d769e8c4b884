// The wrapping layout: items placed left to right in their sizes, a new row
// when the next would pass the right edge, hidden items left out, and the
// height a width needs.
#include "platform/vcl/flowlayout.h"

#include <QtTest>

#include <memory>

using vcl::FlowLayout;

class TestFlowLayout : public QObject {
  Q_OBJECT
private slots:
  void rows_data();
  void rows();
};

void TestFlowLayout::rows_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<QList<int>>("itemWidths"); // 0: a hidden item
  QTest::addColumn<QList<int>>("rowOfItem");  // -1: not placed
  // Spacing 10, no margins, every item 20 high.
  QTest::newRow("one row") << 300 << QList<int>{100, 100, 80} << QList<int>{0, 0, 0};
  QTest::newRow("exactly full") << 210 << QList<int>{100, 100} << QList<int>{0, 0};
  QTest::newRow("one pixel short") << 209 << QList<int>{100, 100} << QList<int>{0, 1};
  QTest::newRow("three rows") << 250 << QList<int>{120, 120, 120, 60, 200}
                              << QList<int>{0, 0, 1, 1, 2};
  // An item wider than the layout takes a row of its own.
  QTest::newRow("too wide") << 150 << QList<int>{50, 400, 50} << QList<int>{0, 1, 2};
  QTest::newRow("hidden item") << 210 << QList<int>{100, 0, 100} << QList<int>{0, -1, 0};
}

void TestFlowLayout::rows() {
  QFETCH(int, width);
  QFETCH(QList<int>, itemWidths);
  QFETCH(QList<int>, rowOfItem);
  QWidget host;
  auto *layout = new FlowLayout(&host, 10);
  layout->setContentsMargins(0, 0, 0, 0);
  QList<QWidget *> items;
  for (int w : itemWidths) {
    auto *item = new QWidget(&host);
    item->setFixedSize(std::max(w, 1), 20);
    item->setVisible(w > 0);
    layout->addWidget(item);
    items << item;
  }
  const int rows = *std::max_element(rowOfItem.begin(), rowOfItem.end()) + 1;
  QCOMPARE(layout->heightForWidth(width), rows * 20 + (rows - 1) * 10);
  layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
  int previousRight = -1, previousRow = -1;
  for (int i = 0; i < items.size(); ++i) {
    if (rowOfItem[i] < 0)
      continue;
    const QRect r = items[i]->geometry();
    QCOMPARE(r.y(), rowOfItem[i] * 30);
    // A row starts at the left edge; its items follow one another.
    QCOMPARE(r.x(), rowOfItem[i] == previousRow ? previousRight + 11 : 0);
    QVERIFY(r.right() < width || r.x() == 0);
    previousRight = r.right();
    previousRow = rowOfItem[i];
  }
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
