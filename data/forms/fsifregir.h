#pragma once
// The password entry dialog "Şifre Giriş" (a TFSimple): the caption bar
// "Sistem Şifrenizi Giriniz." (the form's caption once shown), one masked
// field, "&Tamam" and "&Vazgeç". The password routines show it through the
// prompt service (registerSifreGirPresenter, called by RegisterPresenters).

#include "data/forms/fsimple.h"

#include <QString>

class QLineEdit;

namespace data {

class TFSifreGir : public TFSimple {
  Q_OBJECT
public:
  explicit TFSifreGir(QWidget *parent = nullptr);

  QLineEdit *ESifre = nullptr;
  // BtnPost is "&Tamam", the default button.

  void FormShow() override;
  // OK: the flag set and the entry kept (SifreGirConfirmed, SifreGirText).
  void BtnPostClick() override;
  // Cancel: the flag cleared and the entry emptied.
  void BtnVazgecClick() override;
  void reject() override;

protected:
  // Enter in the password field confirms.
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows password prompts whose dialogClass is "TFSifreGir" in this dialog.
void registerSifreGirPresenter();
// Shows the security code's prompt (SecurityCodeDialog): the challenge of
// its title in large type inside the box, the prompt under it and the entry,
// the box wide enough for all of them.
void registerSecurityCodePresenter();

} // namespace data
