#pragma once
// The password entry dialog "Şifre Giriş": one masked field, "&Tamam" and
// "&Vazgeç". The password routines show it through the prompt service
// (registerSifreGirPresenter).

#include "data/formml.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {

class TFSifreGir : public TFormML {
  Q_OBJECT
public:
  explicit TFSifreGir(QWidget *parent = nullptr);

  QLabel *LblCaption = nullptr; // the caption bar: the form's caption when shown
  QLineEdit *ESifre = nullptr;
  QPushButton *BtnPost = nullptr;   // "&Tamam", default button
  QPushButton *BtnVazgec = nullptr; // "&Vazgeç"

  void FormShow() override;

public slots:
  // OK: the flag set and the entry kept (SifreGirConfirmed, SifreGirText).
  void BtnPostClick();
  // Cancel: the flag cleared and the entry emptied.
  void BtnVazgecClick();
  void reject() override;
};

// Shows password prompts whose dialogClass is "TFSifreGir" in this dialog.
void registerSifreGirPresenter();

} // namespace data
