#pragma once
// The editor items and other grid objects of the data module (the grid
// styles are the grid's own, platform/grid/gridstyles.h). They are plain
// named objects with properties; the grids and editors of the forms find them
// by name (FindComponent) and apply them.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include "platform/db/datasource.h"
#include "platform/grid/gridstyles.h"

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
