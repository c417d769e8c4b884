// The grids' cell painter draws a cell of plain text pixel for pixel as the
// style's own item painting does, and leaves the cells it does not draw to
// the style.
#include "platform/grid/cellpainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QtTest>

// Checks grid::paintPlainCell against the style's own CE_ItemViewItem drawing of the same option,
// each on a fresh white 90×20 image. For plain text cells the two images must match pixel for
// pixel across alignments, elision, own colours, bold, selection, an inactive window and a
// disabled cell. For cells with a check box, wrapping, focus, two lines, right-to-left direction
// or selection around the text only, the painter must return false and draw nothing. The metatype
// declaration lets QStyle::State be a QTest data column.
Q_DECLARE_METATYPE(QStyle::State)

namespace {

// The option's rect and every drawn image share this size, so the cell covers the whole image.
constexpr QSize CellSize{90, 20};

// Builds a one-line option that only shows text. initFrom runs first, so the state, font and rect
// set after it replace what it takes from the widget. fontMetrics is rebuilt from the given font,
// so a bold font is also measured bold.
QStyleOptionViewItem cellOption(const QWidget *widget, const QString &text, Qt::Alignment alignment,
                                QStyle::State state, const QFont &font) {
  QStyleOptionViewItem cell;
  cell.initFrom(widget);
  cell.widget = widget;
  cell.rect = QRect(QPoint(0, 0), CellSize);
  cell.state = state;
  cell.font = font;
  cell.fontMetrics = QFontMetrics(font);
  cell.text = text;
  cell.features = QStyleOptionViewItem::HasDisplay;
  cell.displayAlignment = alignment;
  cell.textElideMode = Qt::ElideRight;
  // The selection fills the whole cell; the "selection around the text only" case turns this off.
  cell.showDecorationSelected = true;
  return cell;
}

// Paints onto a white image, so an image nothing was drawn on equals drawn with an empty function.
QImage drawn(const std::function<void(QPainter &)> &paint) {
  QImage image(CellSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  return image;
}

} // namespace

class TestCellPainter : public QObject {
  Q_OBJECT
private slots:
  void drawsAsTheStyle_data();
  void drawsAsTheStyle();
  void leavesOtherCellsToTheStyle();
};

void TestCellPainter::drawsAsTheStyle_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("alignment");
  QTest::addColumn<QStyle::State>("state");
  QTest::addColumn<QColor>("background");
  QTest::addColumn<QColor>("textColour");
  QTest::addColumn<bool>("bold");
  const QStyle::State normal = QStyle::State_Enabled | QStyle::State_Active;
  // An invalid colour marks the column as unset, and drawsAsTheStyle then keeps the option's own
  // background and text colour.
  const QColor none;
  QTest::newRow("left") << "02128391698" << int(Qt::AlignLeft | Qt::AlignVCenter) << normal << none
                        << none << false;
  QTest::newRow("right, number") << "1.234,50" << int(Qt::AlignRight | Qt::AlignVCenter) << normal
                                 << none << none << false;
  QTest::newRow("centred") << "00:01:00" << int(Qt::AlignCenter) << normal << none << none << false;
  QTest::newRow("cut with an ellipsis")
      << "Görüşme ücreti odaya aktarılmadı" << int(Qt::AlignLeft | Qt::AlignVCenter) << normal
      << none << none << false;
  QTest::newRow("cut, right") << "123456789012345678901234567890"
                              << int(Qt::AlignRight | Qt::AlignVCenter) << normal << none << none
                              << false;
  QTest::newRow("own background and colour")
      << "20.02.2024" << int(Qt::AlignLeft | Qt::AlignVCenter) << normal << QColor(Qt::yellow)
      << QColor(Qt::red) << false;
  QTest::newRow("bold") << "Oda 101" << int(Qt::AlignLeft | Qt::AlignVCenter) << normal << none
                        << none << true;
  // Selected over an own yellow background: the selection must cover the background just as the
  // style draws it.
  QTest::newRow("selected") << "Oda 101" << int(Qt::AlignLeft | Qt::AlignVCenter)
                            << (normal | QStyle::State_Selected) << QColor(Qt::yellow) << none
                            << false;
  // Without State_Active the style uses the inactive selection colours.
  QTest::newRow("selected, window inactive")
      << "Oda 101" << int(Qt::AlignLeft | Qt::AlignVCenter)
      << (QStyle::State_Enabled | QStyle::State_Selected) << none << none << false;
  QTest::newRow("disabled") << "Oda 101" << int(Qt::AlignLeft | Qt::AlignVCenter)
                            << QStyle::State(QStyle::State_None) << none << none << false;
  // A null text with a background: the background alone must still match.
  QTest::newRow("empty, coloured") << QString() << int(Qt::AlignLeft | Qt::AlignVCenter) << normal
                                   << QColor(Qt::cyan) << none << false;
}

void TestCellPainter::drawsAsTheStyle() {
  QFETCH(QString, text);
  QFETCH(int, alignment);
  QFETCH(QStyle::State, state);
  QFETCH(QColor, background);
  QFETCH(QColor, textColour);
  QFETCH(bool, bold);
  QTableView view;
  QFont font = view.font();
  font.setBold(bold);
  // The alignment column holds an int, turned back into Qt::Alignment here.
  QStyleOptionViewItem cell = cellOption(&view, text, Qt::Alignment(alignment), state, font);
  if (background.isValid())
    cell.backgroundBrush = background;
  if (textColour.isValid())
    cell.palette.setColor(QPalette::Text, textColour);
  QStyle *style = view.style();
  const QImage byStyle = drawn([&](QPainter &painter) {
    // The reference image is the style's item drawing of the very same option.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, &painter, &view);
  });
  // Measured afresh, then through the layouts kept: laid out, and again.
  grid::CellTexts texts;
  // Three passes: with no kept layouts, then with the same CellTexts twice, so the second pass
  // paints from what the first stored. Each pass must match the reference.
  for (grid::CellTexts *kept : {static_cast<grid::CellTexts *>(nullptr), &texts, &texts}) {
    bool painted = false;
    const QImage byPainter = drawn(
        [&](QPainter &painter) { painted = grid::paintPlainCell(&painter, cell, style, kept); });
    QVERIFY(painted);
    // On a mismatch both images are saved in the temporary directory before the comparison fails.
    if (byPainter != byStyle) {
      byStyle.save(QDir::temp().filePath(QStringLiteral("cell-style.png")));
      byPainter.save(QDir::temp().filePath(QStringLiteral("cell-painter.png")));
    }
    QCOMPARE(byPainter, byStyle);
  }
}

void TestCellPainter::leavesOtherCellsToTheStyle() {
  QTableView view;
  const QStyleOptionViewItem plain =
      cellOption(&view, QStringLiteral("x"), Qt::AlignLeft | Qt::AlignVCenter,
                 QStyle::State_Enabled | QStyle::State_Active, view.font());
  // Each case changes one thing on the plain option that the painter leaves to the style.
  struct Case {
    const char *name;
    std::function<void(QStyleOptionViewItem &)> change;
  };
  const Case cases[] = {
      {"check box",
       [](QStyleOptionViewItem &c) { c.features |= QStyleOptionViewItem::HasCheckIndicator; }},
      {"wrapped", [](QStyleOptionViewItem &c) { c.features |= QStyleOptionViewItem::WrapText; }},
      {"focused", [](QStyleOptionViewItem &c) { c.state |= QStyle::State_HasFocus; }},
      {"two lines",
       [](QStyleOptionViewItem &c) { c.text = QStringLiteral("a") + QChar::LineSeparator + 'b'; }},
      {"right to left", [](QStyleOptionViewItem &c) { c.direction = Qt::RightToLeft; }},
      {"selection around the text only",
       [](QStyleOptionViewItem &c) {
         c.state |= QStyle::State_Selected;
         c.showDecorationSelected = false;
       }},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh copy of the plain option, so the changes never add up.
    QStyleOptionViewItem cell = plain;
    c.change(cell);
    // Starts true, so the check shows that the painter really returned false.
    bool painted = true;
    const QImage image = drawn(
        [&](QPainter &painter) { painted = grid::paintPlainCell(&painter, cell, view.style()); });
    QVERIFY2(!painted, c.name);
    QVERIFY2(image == drawn([](QPainter &) {}), c.name); // nothing drawn
  }
}

QTEST_MAIN(TestCellPainter)
#include "tst_cellpainter.moc"
