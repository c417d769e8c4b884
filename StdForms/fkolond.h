#pragma once
// The column design dialog "Kolon Dizayn" of the classic forms: the fields
// offered (SrcList, "Alan Seçenekleri") and the columns chosen (DstList,
// "Seçilenler"); "&Aktar" closes it with OK.

#include "data/forms/listmover.h"

namespace stdforms {

class TFKolonD : public data::TListMover {
  Q_OBJECT
public:
  explicit TFKolonD(QWidget *parent = nullptr);
};

} // namespace stdforms
