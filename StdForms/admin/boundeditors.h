#pragma once
// Small data-aware editors of the administration screens: a memo and a
// choice among fixed values or the rows of a query, each bound to a field
// through grid::TcxDataBinding.

#include "platform/grid/editors/dbeditors.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QStringList>

namespace stdforms {

// A memo on a text field; typing writes the field (edit mode first).
class BoundMemo : public QPlainTextEdit {
public:
  BoundMemo(QWidget *parent, db::DataSource *source, const QString &field);
  grid::TcxDataBinding *dataBinding() const { return binding_; }

private:
  grid::TcxDataBinding *binding_;
};

// A choice among codes; the field holds the chosen code (values given), or
// the chosen index when values is empty.
class BoundChoice : public QComboBox {
public:
  BoundChoice(QWidget *parent, db::DataSource *source, const QString &field,
              const QStringList &captions, const QStringList &values = {});
  void setChoices(const QStringList &captions, const QStringList &values);
  grid::TcxDataBinding *dataBinding() const { return binding_; }

private:
  void showField(db::Field *field);
  grid::TcxDataBinding *binding_;
  QStringList values_;
};

} // namespace stdforms
