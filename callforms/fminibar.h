#pragma once
// The minibar products ("Minibar Ürünleri", MINIBAR): the codes dialled from
// room telephones with their price and currency, each tied to a stock item
// of type 'Mamul' (tUrun) whose code and name the list shows. The first
// opening on a database makes the table when it is missing and marks it
// done in CONFIG ("Sistem", "MINIBAR tablosu olusturuldu"); a new product
// takes the main currency. The products are typed into the list itself, and
// each needs its code (KODU).

#include "StdForms/stddev.h"
#include "data/services/settingkeys.h"

class TDDSet;

namespace db {
class DataSource;
}

namespace callforms {

inline const QString MinibarTableMarker = QString::fromUtf8(data::cfg::MinibarTableCreated.key);

class TFMinibar : public stdforms::TFStdDev {
  Q_OBJECT
public:
  explicit TFMinibar(QWidget *parent = nullptr);

  TDDSet *tUrun = nullptr; // the stock items of type 'Mamul'
  db::DataSource *dsUrun = nullptr;

  void FormShow() override;
  void tDBGNewRecord();

private:
  void createTableOnce();
};

} // namespace callforms
