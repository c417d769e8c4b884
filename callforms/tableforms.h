#pragma once
// Two classic grids of the call program: the rooms and guests in house
// ("Oda Listesi", read-only, on the call data module's dsCIn2) and the
// Internet-telephony tariffs ("Tel Tarife", TELTARIFE; a new row's TARIFEID
// is drawn from SAYACLAR).

#include "StdForms/classicforms.h"

class TDDSet;

namespace db {
class DataSource;
}

namespace callforms {

class TFCIN2 : public stdforms::TFStdDao {
  Q_OBJECT
public:
  explicit TFCIN2(QWidget *parent = nullptr);
  void FormShow() override;
};

class TFTELTARIFE : public stdforms::TFStdDao {
  Q_OBJECT
public:
  explicit TFTELTARIFE(QWidget *parent = nullptr);

  TDDSet *tTELTARIFE = nullptr;
  db::DataSource *dsTELTARIFE = nullptr;
};

} // namespace callforms
