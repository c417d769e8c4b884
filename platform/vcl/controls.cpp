/*
 * Implements the design controls' drawing and setters, and registers them by name. Each setter
 * stores its value and calls update(), so every paintEvent works out its geometry afresh from the
 * stored fields (pictureRect, shapeRect). TShape also repaints when its brush or pen child emits
 * changed. MaskWithStars gives a line edit a proxy style that changes only the password character.
 */
#include "platform/vcl/controls.h"

#include "platform/vcl/component.h"
#include "platform/vcl/editmask.h"

#include <QPainter>
#include <QProxyStyle>

namespace vcl {

// The caption is a child label laid over the contents. It is transparent for mouse events so
// clicks reach the panel, and it is lowered beneath the panel's other children so it never covers
// controls placed on it.
TPanel::TPanel(QWidget *parent) : QFrame(parent), caption_(new QLabel(this)) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  caption_->lower();
}

void TPanel::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  // Keeps the label on the area inside the frame, so the caption stays centred as the panel
  // resizes.
  caption_->setGeometry(contentsRect());
}

void TMaskEdit::setEditMask(const QString &mask) {
  editMask_ = mask;
  setInputMask(QtInputMask(mask));
}

TImage::TImage(QWidget *parent) : QWidget(parent) { resize(105, 105); }

void TImage::setPicture(const QPixmap &picture) {
  picture_ = picture;
  update();
}

void TImage::setStretch(bool on) {
  stretch_ = on;
  update();
}

void TImage::setCenter(bool on) {
  center_ = on;
  update();
}

void TImage::setProportional(bool on) {
  proportional_ = on;
  update();
}

QRect TImage::pictureRect() const {
  // Example: a 200x100 picture in a 150x150 control with Stretch, Proportional and Center set
  // scales to 150x75 and moves to (0,37). With none of them set, it keeps its own size at (0,0),
  // and the widget's edges clip any excess.
  if (picture_.isNull())
    return {};
  QSize size = picture_.size();
  if (stretch_)
    size = proportional_ ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
  QRect r(QPoint(0, 0), size);
  if (center_)
    r.moveCenter(rect().center());
  return r;
}

void TImage::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (!picture_.isNull())
    p.drawPixmap(pictureRect(), picture_);
}

TShape::TShape(QWidget *parent) : QWidget(parent), brush_(new TBrush(this)), pen_(new TPen(this)) {
  resize(65, 65);
  // qOverload<> picks the no-argument update(), which schedules a repaint of the whole shape.
  connect(brush_, &TBrush::changed, this, qOverload<>(&QWidget::update));
  connect(pen_, &TPen::changed, this, qOverload<>(&QWidget::update));
}

void TShape::setShape(ShapeType shape) {
  shape_ = shape;
  update();
}

QRect TShape::shapeRect() const {
  QRect r = rect();
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    const int side = qMin(r.width(), r.height());
    QRect square(0, 0, side, side);
    square.moveCenter(r.center());
    r = square;
  }
  // Half the pen width comes off each side so the stroke, centred on the outline, is not clipped
  // by the control's edges; right and bottom lose one pixel more. Example: 65x65 with width 3
  // gives (1,1) to (62,62).
  const int inset = pen_->width() / 2;
  return r.adjusted(inset, inset, -inset - 1, -inset - 1);
}

void TShape::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(brush_->color());
  // A width of 0 means only the fill is drawn, with no outline.
  p.setPen(pen_->width() > 0 ? QPen(pen_->color(), pen_->width()) : QPen(Qt::NoPen));
  const QRect r = shapeRect();
  // Corner radius for the rounded kinds: a quarter of the shorter side.
  const int radius = qMin(r.width(), r.height()) / 4;
  switch (shape_) {
  case stEllipse:
  case stCircle:
    p.drawEllipse(r);
    break;
  case stRoundRect:
  case stRoundSquare:
    p.drawRoundedRect(r, radius, radius);
    break;
  default:
    p.drawRect(r);
  }
}

TBevel::TBevel(QWidget *parent) : QWidget(parent) { resize(50, 50); }

void TBevel::setShape(BevelShape shape) {
  shape_ = shape;
  update();
}

void TBevel::setStyle(BevelStyle style) {
  style_ = style;
  update();
}

void TBevel::paintEvent(QPaintEvent *) {
  if (shape_ == bsSpacer)
    return;
  QPainter p(this);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  // Lowered draws the top and left in dark and the bottom and right in light; raised swaps them.
  const QColor first = style_ == bsLowered ? dark : light;
  const QColor second = style_ == bsLowered ? light : dark;
  const int right = width() - 1, bottom = height() - 1;
  // Each line is a dark and a light stroke side by side.
  auto line = [&](QPoint a, QPoint b, QPoint step) {
    p.setPen(first);
    p.drawLine(a, b);
    p.setPen(second);
    p.drawLine(a + step, b + step);
  };
  switch (shape_) {
  case bsBox:
    p.setPen(first);
    p.drawLine(0, 0, right, 0);
    p.drawLine(0, 0, 0, bottom);
    p.setPen(second);
    p.drawLine(0, bottom, right, bottom);
    p.drawLine(right, 0, right, bottom);
    break;
  case bsFrame:
    p.setPen(first);
    // Two outlines one pixel apart. With right = 49 (a 50-wide bevel), the first covers columns
    // 0-48 and the second 1-49.
    p.drawRect(0, 0, right - 1, bottom - 1);
    p.setPen(second);
    p.drawRect(1, 1, right - 1, bottom - 1);
    break;
  case bsTopLine:
    line({0, 0}, {right, 0}, {0, 1});
    break;
  case bsBottomLine:
    // One row up from the bottom, so the second stroke, one row lower, lands on the last row.
    line({0, bottom - 1}, {right, bottom - 1}, {0, 1});
    break;
  case bsLeftLine:
    line({0, 0}, {0, bottom}, {1, 0});
    break;
  case bsRightLine:
    line({right - 1, 0}, {right - 1, bottom}, {1, 0});
    break;
  case bsSpacer:
    break;
  }
}

TStaticText::TStaticText(QWidget *parent) : QLabel(parent) {}

void TStaticText::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  // Any value other than centre or right falls back to left; the text always sits at the top.
  const Qt::Alignment h = alignment == taCenter         ? Qt::AlignHCenter
                          : alignment == taRightJustify ? Qt::AlignRight
                                                        : Qt::AlignLeft;
  setAlignment(h | Qt::AlignTop);
}

void TStaticText::setBorderStyle(StaticBorderStyle style) {
  border_ = style;
  // sbsSunken and any other value give a sunken panel. The int() casts let NoFrame and the
  // combined flags share one ternary.
  setFrameStyle(style == sbsNone     ? QFrame::NoFrame
                : style == sbsSingle ? int(QFrame::Box | QFrame::Plain)
                                     : int(QFrame::Panel | QFrame::Sunken));
}

void registerControlClasses() {
  // Until this runs, ClassRegistry::create() returns nullptr for these names. TBrush and TPen are
  // left out because each TShape makes its own.
  ClassRegistry &registry = ClassRegistry::instance();
  registry.registerDesignClass<TcxLabel>(QStringLiteral("TcxLabel"));
  registry.registerDesignClass<TBitBtn>(QStringLiteral("TBitBtn"));
  registry.registerDesignClass<TSpeedButton>(QStringLiteral("TSpeedButton"));
  registry.registerDesignClass<TPanel>(QStringLiteral("TPanel"));
  registry.registerDesignClass<TMaskEdit>(QStringLiteral("TMaskEdit"));
  registry.registerDesignClass<TImage>(QStringLiteral("TImage"));
  registry.registerDesignClass<TShape>(QStringLiteral("TShape"));
  registry.registerDesignClass<TBevel>(QStringLiteral("TBevel"));
  registry.registerDesignClass<TStaticText>(QStringLiteral("TStaticText"));
}

namespace {

class StarMaskStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *returnData) const override {
    // Only the mask character changes; every other hint comes from the base style.
    if (hint == SH_LineEdit_PasswordCharacter)
      return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

} // namespace

void MaskWithStars(QLineEdit *edit) {
  edit->setEchoMode(QLineEdit::Password);
  auto *style = new StarMaskStyle;
  // The edit owns the style, so it is deleted with the edit; setStyle does not take ownership.
  style->setParent(edit);
  edit->setStyle(style);
}

} // namespace vcl
