#pragma once
// Plain controls a stored form design may create, under the class names the
// designs use: a label, two buttons, a panel and the designer palette's
// mask edit, image, shape, bevel and static text, with Delphi's property
// names.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace vcl {

class TcxLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
public:
  explicit TcxLabel(QWidget *parent = nullptr) : QLabel(parent) {}
};

class TBitBtn : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
public:
  explicit TBitBtn(QWidget *parent = nullptr) : QPushButton(parent) { setAutoDefault(false); }
};

// A flat button that does not take the focus.
class TSpeedButton : public QToolButton {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
public:
  explicit TSpeedButton(QWidget *parent = nullptr) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
  }
};

// A raised container; its caption is drawn in the middle when it has one.
class TPanel : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
  explicit TPanel(QWidget *parent = nullptr);
  QString caption() const { return caption_->text(); }
  void setCaption(const QString &text) { caption_->setText(text); }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  QLabel *caption_;
};

// A line edit with a Delphi edit mask ("!99/99/0000;1;_").
class TMaskEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
  Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
  Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
public:
  explicit TMaskEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}
  QString editMask() const { return editMask_; }
  void setEditMask(const QString &mask);

private:
  QString editMask_;
};

// A picture, drawn at its size, centred, or stretched (keeping its
// proportions when Proportional is set).
class TImage : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QPixmap Picture READ picture WRITE setPicture)
  Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
  Q_PROPERTY(bool Center READ center WRITE setCenter)
  Q_PROPERTY(bool Proportional READ proportional WRITE setProportional)
public:
  explicit TImage(QWidget *parent = nullptr);
  QPixmap picture() const { return picture_; }
  void setPicture(const QPixmap &picture);
  bool stretch() const { return stretch_; }
  void setStretch(bool on);
  bool center() const { return center_; }
  void setCenter(bool on);
  bool proportional() const { return proportional_; }
  void setProportional(bool on);
  // Where the picture is drawn inside the control.
  QRect pictureRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPixmap picture_;
  bool stretch_ = false, center_ = false, proportional_ = false;
};

// The fill and the outline of a shape.
class TBrush : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Color READ color WRITE setColor NOTIFY changed)
public:
  using QObject::QObject;
  QColor color() const { return color_; }
  void setColor(const QColor &c) {
    color_ = c;
    emit changed();
  }
signals:
  void changed();

private:
  QColor color_ = Qt::white;
};

class TPen : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(int Width READ width WRITE setWidth NOTIFY changed)
public:
  using QObject::QObject;
  QColor color() const { return color_; }
  void setColor(const QColor &c) {
    color_ = c;
    emit changed();
  }
  int width() const { return width_; }
  void setWidth(int w) {
    width_ = w < 0 ? 0 : w;
    emit changed();
  }
signals:
  void changed();

private:
  QColor color_ = Qt::black;
  int width_ = 1;
};

class TShape : public QWidget {
  Q_OBJECT
public:
  enum ShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
  Q_ENUM(ShapeType)

private:
  Q_PROPERTY(ShapeType Shape READ shape WRITE setShape)
  Q_PROPERTY(QObject *Brush READ brushObject)
  Q_PROPERTY(QObject *Pen READ penObject)

public:
  explicit TShape(QWidget *parent = nullptr);
  ShapeType shape() const { return shape_; }
  void setShape(ShapeType shape);
  TBrush *brush() const { return brush_; }
  TPen *pen() const { return pen_; }
  // The outline's rectangle: the control's, squared for the square kinds.
  QRect shapeRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QObject *brushObject() const { return brush_; }
  QObject *penObject() const { return pen_; }
  ShapeType shape_ = stRectangle;
  TBrush *brush_;
  TPen *pen_;
};

// A lowered or raised line or frame that groups controls visually.
class TBevel : public QWidget {
  Q_OBJECT
public:
  enum BevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
  Q_ENUM(BevelShape)
  enum BevelStyle { bsLowered, bsRaised };
  Q_ENUM(BevelStyle)

private:
  Q_PROPERTY(BevelShape Shape READ shape WRITE setShape)
  Q_PROPERTY(BevelStyle Style READ style WRITE setStyle)

public:
  explicit TBevel(QWidget *parent = nullptr);
  BevelShape shape() const { return shape_; }
  void setShape(BevelShape shape);
  BevelStyle style() const { return style_; }
  void setStyle(BevelStyle style);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  BevelShape shape_ = bsBox;
  BevelStyle style_ = bsLowered;
};

// A label with a border of its own.
class TStaticText : public QLabel {
  Q_OBJECT
public:
  enum StaticBorderStyle { sbsNone, sbsSingle, sbsSunken };
  Q_ENUM(StaticBorderStyle)
  enum TextAlignment { taLeftJustify, taRightJustify, taCenter };
  Q_ENUM(TextAlignment)

private:
  Q_PROPERTY(QString Caption READ text WRITE setText)
  Q_PROPERTY(TextAlignment Alignment READ textAlignment WRITE setTextAlignment)
  Q_PROPERTY(StaticBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)

public:
  explicit TStaticText(QWidget *parent = nullptr);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  StaticBorderStyle borderStyle() const { return border_; }
  void setBorderStyle(StaticBorderStyle style);

private:
  TextAlignment alignment_ = taLeftJustify;
  StaticBorderStyle border_ = sbsNone;
};

// Registers the classes above by name as design classes.
void registerControlClasses();

// A password edit: its text shown as "*" (Delphi's PasswordChar), not the
// style's own mask character.
void MaskWithStars(QLineEdit *edit);

} // namespace vcl
