#pragma once
// The field chooser "Alan Seçimi" of the text-report designer and the
// list-mover base it shares with the column design dialog: a source and a
// destination list, buttons that move the selection or everything between
// them and two that order the chosen items.

#include "data/formml.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace reports {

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

class TFAlanSec : public TListMover {
  Q_OBJECT
public:
  explicit TFAlanSec(QWidget *parent = nullptr);

  // The table whose fields are offered; its fields are read with the
  // filter 1=0 so that no row is fetched.
  QString TableName;
  // The SELECT built by "&Aktar" (also put into the designer's memo).
  QString Sql;

  QComboBox *SiraCB = nullptr;
  QCheckBox *CBHepsi = nullptr;

  void FormShow() override;
  void OkBtnClick();

  // "SELECT <list> FROM <table> WHERE 1=1 [ ORDER BY f]".
  static QString BuildSelect(const QStringList &fields, bool allFields, const QString &table,
                             const QString &orderField);
};

} // namespace reports
