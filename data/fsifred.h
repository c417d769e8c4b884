#pragma once
// The password change dialog "Sifre Degistirme" over the user dataset
// FSDM->tUser. Its checks raise their messages as exceptions (shown by the
// button's handler); the password changes only after the final confirmation.

#include "data/formml.h"

#include <QString>

class QLineEdit;
class QWidget;
class QPushButton;

namespace data {

// A line edit whose text is typed in upper case (user codes and passwords of
// the log-in and password-change forms).
QLineEdit *UpperCaseEdit(QWidget *owner, const char *name, int maxLength, bool masked);

class TFSifreD : public TFormML {
  Q_OBJECT
public:
  // The width of USER.SIFRESI: longer passwords cannot be typed.
  static constexpr int PasswordWidth = 15;

  explicit TFSifreD(QWidget *parent = nullptr);

  QLineEdit *EUser = nullptr;       // "Kullanıcı Kodu"
  QLineEdit *EESifre = nullptr;     // "Eski Şifre"
  QLineEdit *EYSifre = nullptr;     // "Yeni Şifre"
  QLineEdit *EYSifre2 = nullptr;    // "Yeni Şifre (Tekrar)"
  QPushButton *BtnPost = nullptr;   // "&Değiştir"; does not close the form by itself
  QPushButton *BtnVazgec = nullptr; // "&Vazgeç"

  // Refuses an empty new password (the first user and temporary passwords).
  bool RequireNewPassword = false;
  // Set once the new password is stored.
  bool Changed = false;

  void FormShow() override;
  // Enter: focus to the next control; Shift+Enter: to the previous one.
  // True when the key was taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

public slots:
  // The checks and the change; throws vcl::Exception with the message.
  void BtnPostClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace data
