#pragma once
// Grid styles: a style (background, text colour, font) and the style sheet
// that says which style each part of a grid view uses. They are named
// objects with properties, so the data module can own them and forms and
// scripts find them by name.

#include <QColor>
#include <QFont>
#include <QObject>

// One grid style: background, text colour and font.
class TcxStyle : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Color READ Color WRITE setColor)
  Q_PROPERTY(QColor TextColor READ TextColor WRITE setTextColor)
  Q_PROPERTY(QFont Font READ Font WRITE setFont)
public:
  explicit TcxStyle(QObject *owner = nullptr);

  QColor Color() const { return color_; } // invalid: the grid's own background
  void setColor(const QColor &color) { color_ = color; }
  QColor TextColor() const { return textColor_; } // invalid: the grid's own text colour
  void setTextColor(const QColor &color) { textColor_ = color; }
  QFont Font() const { return font_; }
  void setFont(const QFont &font) {
    font_ = font;
    hasFont_ = true;
  }
  bool hasFont() const { return hasFont_; }

private:
  QColor color_, textColor_;
  QFont font_;
  bool hasFont_ = false;
};

// The banded grid style sheet: which style each part of a grid uses.
class TcxGridBandedTableViewStyleSheet : public QObject {
  Q_OBJECT
  Q_PROPERTY(TcxStyle *Content MEMBER Content)
  Q_PROPERTY(TcxStyle *ContentEven MEMBER ContentEven)
  Q_PROPERTY(TcxStyle *ContentOdd MEMBER ContentOdd)
  Q_PROPERTY(TcxStyle *FilterBox MEMBER FilterBox)
  Q_PROPERTY(TcxStyle *Group MEMBER Group)
  Q_PROPERTY(TcxStyle *Header MEMBER Header)
  Q_PROPERTY(TcxStyle *BandHeader MEMBER BandHeader)
  Q_PROPERTY(TcxStyle *Footer MEMBER Footer)
  Q_PROPERTY(TcxStyle *Selection MEMBER Selection)
public:
  using QObject::QObject;
  TcxStyle *Content = nullptr, *ContentEven = nullptr, *ContentOdd = nullptr, *FilterBox = nullptr,
           *Group = nullptr, *Header = nullptr, *BandHeader = nullptr, *Footer = nullptr,
           *Selection = nullptr;
};
