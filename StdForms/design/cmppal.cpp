/*
 * Paints 20×20 palette and tool bar glyphs from a name-keyed table of drawing functions, caches
 * each picture under its upper-cased name, and builds palette pages of checkable tool buttons from
 * those glyphs. CreatePalettePage puts an arrow button first, then one button per class 28 pixels
 * apart. CreatePaletteButton gives each button a glyph, falling back to the TCOMPONENT picture for
 * unknown classes, adds it to the page's exclusive button group and passes clicks on to the
 * caller's function. The table and the cache are function-local statics shared by every page.
 */
#include "StdForms/design/cmppal.h"

#include <QButtonGroup>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>

namespace stdforms {

namespace {

using Draw = std::function<void(QPainter &)>;

// Shared colours of all drawings; kPaper is the default fill of box.
const QColor kInk(32, 32, 32), kBlue(30, 80, 170), kPaper(255, 255, 240), kRed(190, 40, 40),
    kGreen(40, 130, 60), kGold(200, 150, 30);

// Pen and brush stay set after the call, so later lines in the same drawing use kInk unless they
// reset the pen.
void box(QPainter &p, const QRect &r, const QColor &fill = kPaper) {
  p.setPen(kInk);
  p.setBrush(fill);
  p.drawRect(r);
}

// Font and pen stay changed on the painter; the text is bold, sized in pixels and centred in r.
void letters(QPainter &p, const QRect &r, const QString &text, const QColor &color = kInk,
             int px = 10) {
  QFont f = p.font();
  f.setPixelSize(px);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

// The small data mark of the data-aware editors: a cylinder at the bottom right.
void dataMark(QPainter &p) {
  // The mark keeps inside x 13 to 19 and y 12 to 19: the ellipse at y 12 with height 3 caps the
  // top of the rectangle starting at y 14, making a small cylinder in the glyph's corner.
  p.setPen(kBlue);
  p.setBrush(QColor(150, 190, 240));
  p.drawRect(13, 14, 6, 5);
  p.drawEllipse(13, 12, 6, 3);
}

// The triangle hangs off r's centre; for QRect(11, 4, 7, 9) the centre is (14, 8), giving points
// (12, 7), (16, 7) and (14, 10).
void comboArrow(QPainter &p, const QRect &r) {
  box(p, r, QColor(220, 220, 220));
  p.setBrush(kInk);
  const QPoint c = r.center();
  p.drawPolygon(QPolygon(
      {QPoint(c.x() - 2, c.y() - 1), QPoint(c.x() + 2, c.y() - 1), QPoint(c.x(), c.y() + 2)}));
}

const QHash<QString, Draw> &drawings() {
  // Keys mix upper-case and mixed-case names; DesignGlyph compares them without case, so either
  // spelling finds its drawing.
  static const QHash<QString, Draw> table = {
      // palette classes
      {"TCOMPONENT", [](QPainter &p) { box(p, QRect(3, 3, 14, 14), QColor(200, 200, 230)); }},
      {"EDITMODE",
       [](QPainter &p) {
         p.setPen(kInk);
         p.setBrush(Qt::white);
         p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(6, 17), QPoint(9, 13), QPoint(12, 19),
                                 QPoint(14, 18), QPoint(11, 12), QPoint(16, 12)}));
       }},
      {"TBEVEL",
       [](QPainter &p) {
         // A grey frame and a white frame one pixel lower and to the right give the raised edge.
         p.setPen(Qt::gray);
         p.drawRect(3, 4, 14, 12);
         p.setPen(Qt::white);
         p.drawRect(4, 5, 14, 12);
       }},
      {"TBITBTN",
       [](QPainter &p) {
         box(p, QRect(1, 5, 18, 10), QColor(225, 225, 225));
         p.setPen(QPen(kGreen, 2));
         // The check mark uses a pen two pixels wide; the label text then resets the pen to kInk.
         p.drawPolyline(QPolygon({QPoint(4, 10), QPoint(6, 12), QPoint(10, 7)}));
         letters(p, QRect(10, 5, 9, 10), QStringLiteral("O"), kInk, 7);
       }},
      {"TSPEEDBUTTON",
       [](QPainter &p) {
         box(p, QRect(3, 3, 14, 14), QColor(225, 225, 225));
         p.setBrush(kGold);
         p.drawPolygon(QPolygon({QPoint(11, 5), QPoint(7, 11), QPoint(10, 11), QPoint(8, 16),
                                 QPoint(13, 9), QPoint(10, 9)}));
       }},
      {"TMASKEDIT",
       [](QPainter &p) {
         box(p, QRect(1, 5, 18, 10));
         letters(p, QRect(1, 5, 18, 10), QStringLiteral("#-#"), kBlue, 8);
       }},
      {"TIMAGE",
       [](QPainter &p) {
         box(p, QRect(2, 3, 16, 14), QColor(200, 230, 255));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawPolygon(QPolygon(
             {QPoint(3, 16), QPoint(8, 9), QPoint(12, 14), QPoint(14, 11), QPoint(17, 16)}));
         p.setBrush(kGold);
         p.drawEllipse(12, 5, 4, 4);
       }},
      {"TSHAPE",
       [](QPainter &p) {
         p.setPen(kInk);
         p.setBrush(QColor(120, 170, 230));
         p.drawEllipse(2, 6, 10, 10);
         p.setBrush(kRed);
         p.drawRect(9, 3, 9, 9);
       }},
      {"TSTATICTEXT",
       [](QPainter &p) {
         box(p, QRect(1, 4, 18, 12), QColor(235, 235, 235));
         letters(p, QRect(1, 4, 18, 12), QStringLiteral("Ab"), kInk, 9);
       }},
      // the "Standard" page's pictures, in its class order
      {"cxLabel",
       [](QPainter &p) { letters(p, QRect(0, 0, 20, 20), QStringLiteral("A"), kInk, 15); }},
      {"cxDBLabel",
       [](QPainter &p) {
         letters(p, QRect(0, 0, 15, 18), QStringLiteral("A"), kInk, 14);
         dataMark(p);
       }},
      {"cxDBTextEdit",
       [](QPainter &p) {
         box(p, QRect(1, 4, 17, 9));
         letters(p, QRect(1, 4, 12, 9), QStringLiteral("ab"), kBlue, 8);
         dataMark(p);
       }},
      {"cxDBMemo",
       [](QPainter &p) {
         box(p, QRect(2, 1, 14, 17));
         p.setPen(kBlue);
         // Lines at y 4, 7, 10 and 13 draw four text rows.
         for (int y = 4; y < 14; y += 3)
           p.drawLine(4, y, 13, y);
         dataMark(p);
       }},
      {"cxDBCheckBox",
       [](QPainter &p) {
         box(p, QRect(3, 4, 10, 10), Qt::white);
         p.setPen(QPen(kGreen, 2));
         p.drawPolyline(QPolygon({QPoint(5, 9), QPoint(7, 11), QPoint(11, 6)}));
         dataMark(p);
       }},
      {"cxDBRadioGroup",
       [](QPainter &p) {
         p.setPen(kInk);
         p.setBrush(Qt::white);
         p.drawEllipse(2, 2, 7, 7);
         p.drawEllipse(2, 11, 7, 7);
         p.setBrush(kInk);
         p.drawEllipse(4, 4, 3, 3);
         dataMark(p);
       }},
      {"cxDBMaskEdit",
       [](QPainter &p) {
         box(p, QRect(1, 4, 17, 9));
         letters(p, QRect(1, 4, 12, 9), QStringLiteral("#-#"), kBlue, 7);
         dataMark(p);
       }},
      {"cxDBComboBox",
       [](QPainter &p) {
         box(p, QRect(1, 4, 17, 9));
         comboArrow(p, QRect(11, 4, 7, 9));
         dataMark(p);
       }},
      {"cxDBCurrencyEdit",
       [](QPainter &p) {
         box(p, QRect(1, 4, 17, 9));
         letters(p, QRect(1, 4, 12, 9), QStringLiteral("$"), kGreen, 9);
         dataMark(p);
       }},
      {"cxDBLookupComboBox",
       [](QPainter &p) {
         box(p, QRect(1, 2, 17, 8));
         comboArrow(p, QRect(11, 2, 7, 8));
         p.setPen(kBlue);
         p.drawLine(3, 12, 10, 12);
         p.drawLine(3, 15, 10, 15);
         dataMark(p);
       }},
      {"TDBEdit",
       [](QPainter &p) {
         box(p, QRect(1, 4, 17, 9), Qt::white);
         letters(p, QRect(1, 4, 12, 9), QStringLiteral("db"), kRed, 8);
         dataMark(p);
       }},
      {"TDBMemo",
       [](QPainter &p) {
         box(p, QRect(2, 1, 14, 17), Qt::white);
         p.setPen(kRed);
         for (int y = 4; y < 14; y += 3)
           p.drawLine(4, y, 13, y);
         dataMark(p);
       }},
      // the tool bar
      {"sbtOpen",
       [](QPainter &p) {
         box(p, QRect(2, 6, 15, 11), kGold);
         p.drawLine(2, 6, 6, 3);
         p.drawLine(6, 3, 10, 6);
       }},
      {"sbtSave",
       [](QPainter &p) {
         box(p, QRect(2, 2, 15, 15), kBlue);
         box(p, QRect(5, 3, 9, 5), Qt::white);
         box(p, QRect(6, 11, 7, 6), QColor(200, 200, 200));
       }},
      {"sbtAlignToGrid",
       [](QPainter &p) {
         p.setPen(kInk);
         // Points at 2, 6, 10, 14 and 18 on each axis make a grid of 25 dots behind the square.
         for (int y = 2; y < 19; y += 4)
           for (int x = 2; x < 19; x += 4)
             p.drawPoint(x, y);
         box(p, QRect(6, 6, 8, 8), QColor(120, 170, 230));
       }},
      {"sbtLock",
       [](QPainter &p) {
         p.setPen(QPen(kInk, 2));
         p.setBrush(Qt::NoBrush);
         // Arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half as the
         // shackle.
         p.drawArc(6, 2, 8, 10, 0, 180 * 16);
         p.drawLine(6, 7, 6, 9);
         p.drawLine(14, 7, 14, 9);
         box(p, QRect(4, 9, 12, 9), kGold);
       }},
      {"sbtCut",
       [](QPainter &p) {
         p.setPen(QPen(kInk, 1.5));
         p.drawLine(6, 2, 12, 12);
         p.drawLine(14, 2, 8, 12);
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(3, 12, 5, 5);
         p.drawEllipse(12, 12, 5, 5);
       }},
      {"sbtCopy",
       [](QPainter &p) {
         box(p, QRect(2, 2, 10, 12), Qt::white);
         box(p, QRect(7, 6, 10, 12), Qt::white);
       }},
      {"sbtPaste",
       [](QPainter &p) {
         box(p, QRect(3, 3, 12, 15), QColor(190, 140, 80));
         box(p, QRect(7, 1, 5, 4), QColor(200, 200, 200));
         box(p, QRect(9, 8, 9, 10), Qt::white);
       }},
      {"sbtDelete",
       [](QPainter &p) {
         p.setPen(QPen(kRed, 3));
         p.drawLine(4, 4, 15, 15);
         p.drawLine(15, 4, 4, 15);
       }},
      {"sbtSetup",
       [](QPainter &p) {
         p.setPen(QPen(kInk, 3));
         p.drawLine(10, 1, 10, 19);
         p.drawLine(1, 10, 19, 10);
         p.setBrush(QColor(180, 180, 180));
         p.setPen(kInk);
         // The ring of the wheel is drawn over the cross, then a white hole in its middle.
         p.drawEllipse(5, 5, 10, 10);
         p.setBrush(Qt::white);
         p.drawEllipse(8, 8, 4, 4);
       }},
      {"sbtAbout",
       [](QPainter &p) {
         box(p, QRect(2, 2, 15, 16), Qt::white);
         p.setPen(kBlue);
         // Four rows at y 5, 8, 11 and 14, each a small square bullet and a line.
         for (int y = 5; y < 17; y += 3) {
           p.drawRect(4, y - 1, 2, 2);
           p.drawLine(8, y, 15, y);
         }
       }},
      {"sbtAlign",
       [](QPainter &p) {
         p.setPen(kInk);
         p.drawLine(3, 2, 3, 17);
         box(p, QRect(4, 4, 12, 4), QColor(120, 170, 230));
         box(p, QRect(4, 11, 8, 4), QColor(120, 170, 230));
       }},
      {"sbtSize",
       [](QPainter &p) {
         box(p, QRect(3, 3, 14, 14), Qt::white);
         p.setPen(QPen(kBlue, 1.5));
         p.drawLine(6, 14, 14, 6);
         p.drawLine(14, 6, 10, 6);
         p.drawLine(14, 6, 14, 10);
       }},
      {"sbtAlignPalette",
       [](QPainter &p) {
         box(p, QRect(2, 2, 16, 16), QColor(235, 235, 235));
         // i % 2 and i / 2 lay out a 2×2 block: x is 4 or 11 and y is 4 or 11.
         for (int i = 0; i < 4; ++i)
           box(p, QRect(4 + (i % 2) * 7, 4 + (i / 2) * 7, 5, 5), QColor(120, 170, 230));
       }},
      {"sbtTabOrder",
       [](QPainter &p) {
         letters(p, QRect(0, 0, 10, 10), QStringLiteral("1"), kBlue, 9);
         letters(p, QRect(9, 9, 10, 10), QStringLiteral("2"), kBlue, 9);
         p.setPen(kInk);
         p.drawLine(7, 10, 11, 10);
       }},
      {"sbtSelectAll",
       [](QPainter &p) {
         // A dashed, unfilled frame around two small selected squares.
         p.setPen(QPen(kInk, 1, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(2, 2, 15, 15);
         box(p, QRect(5, 5, 4, 4), QColor(120, 170, 230));
         box(p, QRect(11, 10, 4, 4), QColor(120, 170, 230));
       }},
      {"sbtObjectInspector",
       [](QPainter &p) {
         box(p, QRect(2, 2, 15, 16), Qt::white);
         p.setPen(kInk);
         p.drawLine(9, 2, 9, 18);
         // The vertical line splits name and value columns; rows fall at y 6, 10 and 14.
         for (int y = 6; y < 18; y += 4)
           p.drawLine(2, y, 17, y);
       }},
  };
  return table;
}

} // namespace

QPixmap DesignGlyph(const QString &resourceName) {
  // Keyed by the upper-cased name, so "tbevel" and "TBEVEL" share one pixmap; a name with no
  // drawing is not stored and is searched again on each call.
  static QHash<QString, QPixmap> made;
  const QString key = resourceName.toUpper();
  if (const auto it = made.constFind(key); it != made.constEnd())
    return *it;
  const QHash<QString, Draw> &table = drawings();
  Draw draw;
  // The table's keys are not case-normalised, so its keys are scanned one by one; the loop stops
  // at the first match.
  for (auto i = table.begin(); i != table.end() && !draw; ++i)
    if (i.key().compare(resourceName, Qt::CaseInsensitive) == 0)
      draw = i.value();
  // A null pixmap tells the caller no drawing exists; CreatePaletteButton then uses the TCOMPONENT
  // glyph.
  if (!draw)
    return {};
  QPixmap picture(20, 20);
  // The pixmap starts transparent so only the drawn shapes show on the button.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  // Painting is ended before the pixmap is cached and returned.
  p.end();
  made.insert(key, picture);
  return picture;
}

TPaletteButton *CreatePaletteButton(QWidget *sheet, const QString &className, int left,
                                    std::function<void(TPaletteButton *)> onClick, int top) {
  auto *button = new TPaletteButton(sheet);
  button->componentClass = className;
  // An empty class name makes the arrow button, which starts checked and shows the EDITMODE glyph.
  if (className.isEmpty()) {
    button->setObjectName(QStringLiteral("qt_paletteArrow"));
    button->setIcon(DesignGlyph(QStringLiteral("EDITMODE")));
    button->setToolTip(QStringLiteral("Arrow"));
  } else {
    button->setObjectName(QStringLiteral("pb") + className);
    QPixmap glyph = DesignGlyph(className);
    button->setIcon(glyph.isNull() ? DesignGlyph(QStringLiteral("TCOMPONENT")) : glyph);
    // The tooltip drops the first character: "TBEVEL" shows "BEVEL" and "cxLabel" shows "xLabel".
    button->setToolTip(className.mid(1));
  }
  button->setIconSize(QSize(20, 20));
  button->setGeometry(left, top, 28, 28);
  button->setAutoRaise(true);
  button->setCheckable(true);
  button->setFocusPolicy(Qt::NoFocus);
  // One pressed button per page.
  auto *group = sheet->findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly);
  if (!group) {
    group = new QButtonGroup(sheet);
    group->setExclusive(true);
  }
  group->addButton(button);
  if (className.isEmpty())
    button->setChecked(true);
  // The callback is moved into the lambda, and the connection's context is the button itself; a
  // null callback makes clicks do nothing.
  QObject::connect(button, &QToolButton::clicked, button, [button, onClick = std::move(onClick)] {
    if (onClick)
      onClick(button);
  });
  return button;
}

QWidget *CreatePalettePage(QTabWidget *pages, const QString &caption, const QStringList &classes,
                           std::function<void(TPaletteButton *)> onClick) {
  auto *sheet = new QWidget(pages);
  // Spaces are removed from the caption for the object name: "Data Controls" gives
  // "tsDataControls".
  sheet->setObjectName(QStringLiteral("ts") + QString(caption).remove(QLatin1Char(' ')));
  // The arrow sits at left 0; class k sits at (k + 1) * 28 + 4, so the first class is at 32 and
  // the second at 60.
  CreatePaletteButton(sheet, {}, 0, onClick);
  for (int k = 0; k < classes.size(); ++k)
    CreatePaletteButton(sheet, classes.at(k), (k + 1) * 28 + 4, onClick);
  // The page is added as a tab only after all of its buttons exist.
  pages->addTab(sheet, caption);
  return sheet;
}

} // namespace stdforms
