/*
 * Registers each call-path form class with the class registry under its class name, so forms can
 * be created from that name.
 */
#include "calls/forms/callforms.h"

#include "calls/farsivleme.h"
#include "calls/forms/fdestek.h"
#include "calls/forms/fgorusme.h"
#include "calls/forms/fmanual.h"
#include "calls/forms/fminibar.h"
#include "calls/forms/frehber.h"
#include "calls/forms/fytlcevir.h"
#include "calls/forms/tableforms.h"
#include "platform/vcl/component.h"

namespace callforms {

namespace {

// The factory passes qobject_cast's result as the parent, which is null when the given parent is
// not a widget.
template <typename T> void registerForm(const char *name) {
  vcl::ClassRegistry::instance().registerClass(
      QString::fromLatin1(name),
      [](QObject *parent) -> QObject * { return new T(qobject_cast<QWidget *>(parent)); });
}

} // namespace

void RegisterCallForms() {
  registerForm<TFGorusme>("TFGorusme");
  registerForm<calls::TFArsivleme>("TFArsivleme");
  registerForm<TFRehber>("TFRehber");
  registerForm<TFCIN2>("TFCIN2");
  registerForm<TFTELTARIFE>("TFTELTARIFE");
  registerForm<TFManual>("TFManual");
  registerForm<TFYTLCevir>("TFYTLCevir");
  registerForm<TFDestek>("TFDestek");
  registerForm<TFMinibar>("TFMinibar");
}

} // namespace callforms
