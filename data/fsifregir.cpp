/*
 * A modal password entry dialog with a caption label, a masked field and OK/cancel buttons. Each
 * button records its outcome in SifreGirConfirmed and SifreGirText before closing with the
 * matching modal result. FormShow copies the window title into the caption label, so the title
 * must be set before the dialog is shown. registerSifreGirPresenter fills the title and default
 * text from a prompt request and runs the dialog modally.
 */
#include "data/fsifregir.h"

#include "data/passwords.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace data {

TFSifreGir::TFSifreGir(QWidget *parent) : TFormML(parent) {
  setObjectName(QStringLiteral("FSifreGir"));
  setWindowTitle(QStringLiteral("Şifre Giriş"));

  LblCaption = new QLabel(QStringLiteral("Sistem Şifrenizi Giriniz."), this);
  LblCaption->setObjectName(QStringLiteral("LblCaption"));
  ESifre = new QLineEdit(this);
  ESifre->setObjectName(QStringLiteral("ESifre"));
  ESifre->setEchoMode(QLineEdit::Password);
  BtnPost = new QPushButton(QStringLiteral("&Tamam"), this);
  BtnPost->setObjectName(QStringLiteral("BtnPost"));
  BtnPost->setDefault(true);
  BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  connect(BtnPost, &QPushButton::clicked, this, &TFSifreGir::BtnPostClick);
  connect(BtnVazgec, &QPushButton::clicked, this, &TFSifreGir::BtnVazgecClick);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnPost);
  buttons->addWidget(BtnVazgec);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LblCaption);
  layout->addWidget(ESifre);
  layout->addLayout(buttons);
  ESifre->setFocus();
}

void TFSifreGir::FormShow() {
  TFormML::FormShow();
  // The label repeats whatever title the presenter set, so each prompt shows its own question.
  LblCaption->setText(windowTitle());
  ESifre->setFocus();
}

void TFSifreGir::BtnPostClick() {
  SifreGirConfirmed = true;
  SifreGirText = ESifre->text();
  done(vcl::mrOk);
}

void TFSifreGir::BtnVazgecClick() {
  SifreGirConfirmed = false;
  SifreGirText.clear();
  done(vcl::mrCancel);
}

// Escape and closing the window take the cancel path, so the flag and text are cleared as with the
// button.
void TFSifreGir::reject() { BtnVazgecClick(); }

void registerSifreGirPresenter() {
  vcl::setPromptPresenter(QStringLiteral("TFSifreGir"), [](const vcl::PromptRequest &r) {
    TFSifreGir form;
    form.setWindowTitle(r.title);
    form.ESifre->setText(r.defaultValue);
    const bool confirmed = form.exec() == vcl::mrOk;
    // Only mrOk counts as confirmed; any other result replies with mrCancel and an empty text.
    return vcl::PromptReply{confirmed ? int(vcl::mrOk) : int(vcl::mrCancel),
                            confirmed ? form.ESifre->text() : QString()};
  });
}

} // namespace data
