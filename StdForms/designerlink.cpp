/*
 * Gives each form a designer link made by an installable factory, falling back to a link that
 * stores its design root and otherwise does nothing.
 */
#include "StdForms/designerlink.h"

namespace stdforms {

namespace {
// A function-local static avoids depending on the order in which globals are initialized.
DesignerLinkFactory &linkFactory() {
  static DesignerLinkFactory factory;
  return factory;
}
} // namespace

TKorvaneDesigner::TKorvaneDesigner(QObject *owner) : QObject(owner) {}

// The base link keeps only the root; the connection is ignored.
void TKorvaneDesigner::SetDesignRoot(QWidget *root, db::Connection *) { root_ = root; }

bool TKorvaneDesigner::DeclaresRoutine(const QString &) const { return false; }

void TKorvaneDesigner::RunRoutine(const QString &) {}

void setDesignerLinkFactory(DesignerLinkFactory factory) { linkFactory() = std::move(factory); }

TKorvaneDesigner *CreateDesignerLink(QObject *owner) {
  // A factory that is empty or returns nullptr falls back to the do-nothing link; either way the
  // link is named "SefroDesigner".
  TKorvaneDesigner *link = linkFactory() ? linkFactory()(owner) : nullptr;
  if (!link)
    link = new TKorvaneDesigner(owner);
  link->setObjectName(QStringLiteral("SefroDesigner"));
  return link;
}

} // namespace stdforms
