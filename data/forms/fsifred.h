#pragma once
// The password change dialog "Sifre Degistirme" (a TFSimple) over the user
// dataset FSDM->tUser. Its checks raise their messages as exceptions (shown
// by the button's handler); the password changes only after the final
// confirmation.
//
// The change forced at sign-in (ForcedUser set) is for that user only and
// must give a new password: not empty, not the old one, not the temporary
// password.

#include "data/forms/fsimple.h"

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace data {

// A line edit whose text is typed in upper case (user codes and passwords of
// the log-in and password-change forms).
QLineEdit *UpperCaseEdit(QWidget *owner, const char *name, int maxLength, bool masked);

class TFSifreD : public TFSimple {
  Q_OBJECT
public:
  // The width of USER.SIFRESI: longer passwords cannot be typed.
  static constexpr int PasswordWidth = 15;

  explicit TFSifreD(QWidget *parent = nullptr);

  QLineEdit *EUser = nullptr;    // "Kullanıcı Kodu"
  QLineEdit *EESifre = nullptr;  // "Eski Şifre"
  QLineEdit *EYSifre = nullptr;  // "Yeni Şifre"
  QLineEdit *EYSifre2 = nullptr; // "Yeni Şifre (Tekrar)"
  QLabel *LblZorunlu = nullptr;  // why the change is forced; hidden otherwise
  // BtnPost is "&Değiştir" and does not close the form by itself.

  // The user signing in who must choose a password of his own; empty for a
  // change asked from the menu.
  QString ForcedUser;
  // Set once the new password is stored.
  bool Changed = false;

  void FormShow() override;
  // Enter: focus to the next control, in the last field the change;
  // Shift+Enter: to the previous one. True when the key was taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

  // The checks and the change; throws vcl::Exception with the message.
  void BtnPostClick() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace data
