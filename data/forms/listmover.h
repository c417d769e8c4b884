#pragma once
// The list-mover dialog base: a source and a destination list, buttons that
// move the selection or everything between them and two that order the
// chosen items. The report designer's field chooser and the classic forms'
// column dialog derive from it.

#include "data/forms/formml.h"

#include <QStringList>

class QListWidget;
class QPushButton;

namespace data {

class TListMover : public data::TFormML {
  Q_OBJECT
public:
  explicit TListMover(QWidget *parent = nullptr);

  QListWidget *SrcList = nullptr, *DstList = nullptr;
  QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr;
  QPushButton *ExcludeBtn = nullptr, *ExAllBtn = nullptr;
  QPushButton *UpBtn = nullptr, *DownBtn = nullptr;
  QPushButton *OkBtn = nullptr, *CancelBtn = nullptr;

  void IncludeBtnClick() { moveSelected(SrcList, DstList); }
  void ExcludeBtnClick() { moveSelected(DstList, SrcList); }
  void IncAllBtnClick() { moveAll(SrcList, DstList); }
  void ExAllBtnClick() { moveAll(DstList, SrcList); }
  void UpBtnClick() { shiftChosen(-1); }
  void DownBtnClick() { shiftChosen(1); }

  QStringList items(const QListWidget *list) const;
  void setSourceItems(const QStringList &items);
  // The four move buttons follow whether their source list holds items.
  void SetButtons();

protected:
  // Holds the two lists and the buttons; descendants add rows below.
  QWidget *body = nullptr;

private:
  void moveSelected(QListWidget *from, QListWidget *to);
  void moveAll(QListWidget *from, QListWidget *to);
  void shiftChosen(int step);
};

} // namespace data
