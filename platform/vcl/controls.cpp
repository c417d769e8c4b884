#include "platform/vcl/controls.h"

#include "platform/vcl/component.h"

namespace vcl {

TPanel::TPanel(QWidget *parent) : QFrame(parent), caption_(new QLabel(this)) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  caption_->lower();
}

void TPanel::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  caption_->setGeometry(contentsRect());
}

void registerControlClasses() {
  ClassRegistry &registry = ClassRegistry::instance();
  registry.registerDesignClass<TcxLabel>(QStringLiteral("TcxLabel"));
  registry.registerDesignClass<TBitBtn>(QStringLiteral("TBitBtn"));
  registry.registerDesignClass<TSpeedButton>(QStringLiteral("TSpeedButton"));
  registry.registerDesignClass<TPanel>(QStringLiteral("TPanel"));
}

} // namespace vcl
