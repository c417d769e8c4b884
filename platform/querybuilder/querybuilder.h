#pragma once
// The visual query builder: a list of the database's tables, an area of
// table boxes with checkable fields (a field dragged onto a field of another
// box links the two tables by an inner join), the links with a remove
// button, and the column grid "Collumn", "Visible", "Where", "Sort",
// "Function", "Group". sql() gives the SELECT text.

#include "platform/db/connection.h"
#include "platform/querybuilder/querymodel.h"

#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMimeData;
class QTableWidget;

namespace querybuilder {

// The drag format of a field: "TABLE\tFIELD".
inline constexpr const char *kFieldMimeType = "application/x-santral-query-field";

// The field list of one table box; takes drops of other boxes' fields.
class FieldList : public QListWidget {
  Q_OBJECT
public:
  FieldList(const QString &table, QWidget *parent);
  QString table() const { return table_; }
  QMimeData *fieldMimeData(const QString &field) const;

signals:
  // A field of sourceTable was dropped on targetField of this list.
  void fieldDropped(const QString &sourceTable, const QString &sourceField,
                    const QString &targetField);

protected:
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  bool acceptsDrag(const QMimeData *mime) const;
  QString table_;
};

// A table on the area: its name (drag it to move the box), a close button
// and the checkable fields.
class TableBox : public QFrame {
  Q_OBJECT
public:
  TableBox(const QString &table, const QStringList &fields, QWidget *parent);
  QString table() const { return table_; }
  FieldList *fields() const { return fields_; }
  // The centre of a field's row, in the coordinates of the box's parent.
  QPoint fieldAnchor(const QString &field) const;

signals:
  void closeRequested(const QString &table);
  void moved();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QString table_;
  QLabel *title_ = nullptr;
  FieldList *fields_ = nullptr;
  QPoint grab_;
};

// The area holding the boxes; draws the links between their fields.
class TableArea : public QWidget {
  Q_OBJECT
public:
  explicit TableArea(QWidget *parent);
  void setLinks(std::vector<QueryLink> links);
  TableBox *box(const QString &table) const;
  void fitToBoxes();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::vector<QueryLink> links_;
};

class QueryBuilder : public QWidget {
  Q_OBJECT
public:
  explicit QueryBuilder(QWidget *parent = nullptr);

  // Fills the table list (tables and views, system tables left out).
  void setConnection(db::Connection *connection);
  db::Connection *connection() const { return connection_; }

  QString sql() const { return model_.sql(); }
  const QueryModel &model() const { return model_; }

  // Puts a box of the table on the area (its fields read from the database).
  void addTable(const QString &table);
  void removeTable(const QString &table);
  bool addLink(const QueryLink &link);
  void removeLink(int index);
  // Ticks or clears a field of a box: a ticked field is a row of the grid.
  void setFieldChecked(const QString &table, const QString &field, bool checked);

  QListWidget *tableList() const { return tableList_; }
  QListWidget *linkList() const { return linkList_; }
  QTableWidget *columnGrid() const { return grid_; }
  TableBox *tableBox(const QString &table) const { return area_->box(table); }

  // The grid's columns.
  enum GridColumn { ColColumn, ColVisible, ColWhere, ColSort, ColFunction, ColGroup };

signals:
  void changed();

private:
  void fieldToggled(QListWidgetItem *item);
  void gridEdited(int row, int column);
  void refreshGrid();
  void refreshLinks();
  void emitChanged();
  QStringList fieldNames(const QString &table) const;

  QPointer<db::Connection> connection_;
  QueryModel model_;
  QListWidget *tableList_ = nullptr;
  QListWidget *linkList_ = nullptr;
  TableArea *area_ = nullptr;
  QTableWidget *grid_ = nullptr;
  bool filling_ = false;
};

} // namespace querybuilder
