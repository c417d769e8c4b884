/*
 * Registers each call-list and application form class under its class name in vcl::ClassRegistry.
 * Each entry carries a factory that builds the form for a given parent, so a form can later be
 * created from its name alone.
 */
#include "callforms/callforms.h"

#include "callforms/fdestek.h"
#include "callforms/fgorusme.h"
#include "callforms/fmanual.h"
#include "callforms/fminibar.h"
#include "callforms/frehber.h"
#include "callforms/fytlcevir.h"
#include "callforms/tableforms.h"
#include "calls/farsivleme.h"
#include "platform/vcl/component.h"

namespace callforms {

namespace {

// qobject_cast gives null when the parent is not a QWidget, so such a parent yields a form with no
// parent widget.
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
