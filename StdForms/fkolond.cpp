/*
 * Sets up the column design dialog on the list mover: its object name, title and size, with OkBtn
 * closing it with OK.
 */
#include "StdForms/fkolond.h"

#include "platform/vcl/modalresult.h"

#include <QPushButton>

namespace stdforms {

TFKolonD::TFKolonD(QWidget *parent) : data::TListMover(parent) {
  setObjectName(QStringLiteral("FKolonD"));
  setWindowTitle(QStringLiteral("Kolon Dizayn"));
  connect(OkBtn, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  resize(520, 380);
}

} // namespace stdforms
