#pragma once
// The field chooser "Alan Seçimi" of the text-report designer, on the
// list-mover base it shares with the column design dialog.

#include "data/forms/listmover.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace reports {

using data::TListMover;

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
