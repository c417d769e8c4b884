#include "data/forms/fsifregir.h"

#include "data/services/passwords.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace data {

TFSifreGir::TFSifreGir(QWidget *parent) : TFSimple(parent) {
  setObjectName(QStringLiteral("FSifreGir"));
  setWindowTitle(QStringLiteral("Şifre Giriş"));
  resize(540, 150);
  Panel2->setText(QStringLiteral("Sistem Şifrenizi Giriniz."));

  ESifre = new QLineEdit(Panel3);
  ESifre->setObjectName(QStringLiteral("ESifre"));
  vcl::MaskWithStars(ESifre);
  ESifre->installEventFilter(this);
  BtnPost->setText(QStringLiteral("&Tamam"));
  BtnPost->setDefault(true);

  auto *layout = new QVBoxLayout(Panel3);
  layout->addWidget(ESifre);
  ESifre->setFocus();
}

void TFSifreGir::FormShow() {
  TFSimple::FormShow();
  ESifre->setFocus();
}

void TFSifreGir::BtnPostClick() {
  SifreGirConfirmed = true;
  SifreGirText = ESifre->text();
  TFSimple::BtnPostClick();
}

void TFSifreGir::BtnVazgecClick() {
  SifreGirConfirmed = false;
  SifreGirText.clear();
  TFSimple::BtnVazgecClick();
}

void TFSifreGir::reject() { BtnVazgecClick(); }

bool TFSifreGir::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ESifre && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
      BtnPostClick();
      return true;
    }
  }
  return TFSimple::eventFilter(watched, event);
}

void registerSifreGirPresenter() {
  vcl::setPromptPresenter(QStringLiteral("TFSifreGir"), [](const vcl::PromptRequest &r) {
    TFSifreGir form;
    form.setWindowTitle(r.title);
    form.ESifre->setText(r.defaultValue);
    const bool confirmed = form.exec() == vcl::mrOk;
    return vcl::PromptReply{confirmed ? int(vcl::mrOk) : int(vcl::mrCancel),
                            confirmed ? form.ESifre->text() : QString()};
  });
}

} // namespace data
