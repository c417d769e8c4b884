#pragma once
// The shared grid styles and editor items of the data module. They are plain
// named objects with properties; the grids and editors of the forms find them
// by name (FindComponent) and apply them.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include "platform/db/datasource.h"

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
  void setFont(const QFont &font) { font_ = font; }

private:
  QColor color_, textColor_;
  QFont font_;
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

// An editor item of the repository: a look-up over a data source, or a
// button edit.
class TcxEditRepositoryItem : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Kind MEMBER Kind)
  Q_PROPERTY(db::DataSource *ListSource MEMBER ListSource)
  Q_PROPERTY(QString KeyFieldNames MEMBER KeyFieldNames)
  Q_PROPERTY(QString ListFieldNames MEMBER ListFieldNames)
  Q_PROPERTY(bool ClearKeyOnDelete MEMBER ClearKeyOnDelete)
  Q_PROPERTY(bool EllipsisButton MEMBER EllipsisButton)
public:
  using QObject::QObject;
  QString Kind; // "LookupComboBox" or "ButtonEdit"
  db::DataSource *ListSource = nullptr;
  QString KeyFieldNames;  // "SUBEID"
  QString ListFieldNames; // "SUBEKODU", or several separated by ";"
  bool ClearKeyOnDelete = false;
  bool EllipsisButton = false;

signals:
  // Raised by the editor when its list drops down.
  void initPopup();
};

// Background colours the Excel export gives its cells; invalid means the
// export's own colours.
class TExcelRprColors : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor DataBackground MEMBER DataBackground)
  Q_PROPERTY(QColor SummaryBackground MEMBER SummaryBackground)
  Q_PROPERTY(QColor TitleBackground MEMBER TitleBackground)
public:
  using QObject::QObject;
  QColor DataBackground, SummaryBackground, TitleBackground;
};

// The grid suite's localizer: the file of its own texts and the locale.
class TcxLocalizer : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Active MEMBER Active)
  Q_PROPERTY(QString FileName MEMBER FileName)
  Q_PROPERTY(int Locale MEMBER Locale)
public:
  using QObject::QObject;
  bool Active = false;
  QString FileName;
  int Locale = 0;
};
