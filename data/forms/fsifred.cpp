/*
 * Builds the password change dialog and the upper-case edit used for its fields. FormShow fills
 * the user box from ForcedUser when set (read-only, with the mandatory notice shown), otherwise
 * from the signed-in user. Enter moves between fields and submits from the last one. BtnPostClick
 * checks the input, reopens the user table, matches the old password, asks for confirmation and
 * writes the new one, closing the table on every path; each refusal is raised as a translated
 * exception. On success Changed is set and, for the signed-in user, the session password is
 * replaced.
 */
#include "data/forms/fsifred.h"

#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/events.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace data {

// Only user edits are upper-cased, since textEdited does not fire for setText. The text is cut to
// maxLength because upper-casing can lengthen it (ß becomes SS), and the cursor stays at its old
// place or at the new end.
QLineEdit *UpperCaseEdit(QWidget *owner, const char *name, int maxLength, bool masked) {
  auto *edit = new QLineEdit(owner);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  if (masked)
    vcl::MaskWithStars(edit);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
    const QString upper = text.toUpper();
    // Text that is already upper-case returns early; the setText below does not emit textEdited
    // again, so the handler cannot loop.
    if (upper == text)
      return;
    const int at = edit->cursorPosition();
    edit->setText(upper.left(edit->maxLength()));
    edit->setCursorPosition(std::min(at, int(edit->text().size())));
  });
  return edit;
}

namespace {

void refuse(const QString &message) { throw vcl::Exception(Translate(message)); }

} // namespace

TFSifreD::TFSifreD(QWidget *parent) : TFSimple(parent) {
  setObjectName(QStringLiteral("FSifreD"));
  setWindowTitle(QStringLiteral("Sifre Degistirme"));
  resize(360, 250);
  // The user code takes at most 15 characters; the three password fields are limited by
  // PasswordWidth.
  EUser = UpperCaseEdit(Panel3, "EUser", 15, false);
  EESifre = UpperCaseEdit(Panel3, "EESifre", PasswordWidth, true);
  EYSifre = UpperCaseEdit(Panel3, "EYSifre", PasswordWidth, true);
  EYSifre2 = UpperCaseEdit(Panel3, "EYSifre2", PasswordWidth, true);
  LblZorunlu = new QLabel(
      QStringLiteral("Devam Etmek İçin Kendinize Yeni Bir Şifre Belirlemelisiniz."), Panel3);
  LblZorunlu->setObjectName(QStringLiteral("LblZorunlu"));
  LblZorunlu->setWordWrap(true);
  LblZorunlu->hide();
  BtnPost->setText(QStringLiteral("&Değiştir"));

  auto *fields = new QFormLayout(Panel3);
  fields->addRow(LblZorunlu);
  fields->addRow(QStringLiteral("Kullanıcı Kodu"), EUser);
  fields->addRow(QStringLiteral("Eski Şifre"), EESifre);
  fields->addRow(QStringLiteral("Yeni Şifre"), EYSifre);
  fields->addRow(QStringLiteral("Yeni Şifre (Tekrar)"), EYSifre2);
  // The dialog filters the key presses of the four edits itself, so Enter is handled in each of
  // them.
  for (QLineEdit *e : {EUser, EESifre, EYSifre, EYSifre2})
    e->installEventFilter(this);
}

void TFSifreD::FormShow() {
  TFSimple::FormShow();
  // With neither ForcedUser nor FSDM, the box starts empty.
  EUser->setText(!ForcedUser.isEmpty() ? ForcedUser : FSDM ? FSDM->UserCode : QString());
  EUser->setReadOnly(!ForcedUser.isEmpty());
  LblZorunlu->setVisible(!ForcedUser.isEmpty());
  EESifre->setFocus();
}

bool TFSifreD::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter)
    return false;
  // Shift+Enter moves back one field. Plain Enter in EYSifre2 submits and elsewhere moves forward.
  // Every Enter is consumed, so the default button does not also fire.
  const bool back = modifiers & Qt::ShiftModifier;
  // Enter in the last field changes the password, as "&Değiştir" does.
  if (!back && focusWidget() == EYSifre2)
    vcl::guarded([this] { BtnPostClick(); });
  else
    focusNextPrevChild(!back);
  return true;
}

bool TFSifreD::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (FormKeyDown(key->key(), key->modifiers()))
      return true;
  }
  return TFSimple::eventFilter(watched, event);
}

void TFSifreD::BtnPostClick() {
  // An empty user code only moves the focus back, with no message.
  if (EUser->text().isEmpty()) {
    EUser->setFocus();
    return;
  }
  // The repeat must match for every user, forced or not.
  if (EYSifre->text() != EYSifre2->text())
    refuse(QStringLiteral("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."));
  // The rules that follow apply only to a forced change: the same user, a non-empty new password,
  // one that differs from the old and is not temporary. A voluntary change may set an empty
  // password.
  const bool forced = !ForcedUser.isEmpty();
  if (forced && EUser->text() != ForcedUser)
    refuse(QStringLiteral("Yalnızca Giriş Yapan Kullanıcının Şifresi Değiştirilebilir."));
  if (forced && EYSifre->text().isEmpty())
    refuse(QStringLiteral("Yeni Şifre Boş Olamaz; Lütfen Yeni Bir Şifre Giriniz."));
  if (forced && EYSifre->text() == EESifre->text())
    refuse(
        QStringLiteral("Yeni Şifre Eski Şifre İle Aynı Olamaz; Lütfen Farklı Bir Şifre Giriniz."));
  if (forced && IsTemporaryPassword(EYSifre->text()))
    refuse(QStringLiteral("Geçici Şifre Yeni Şifre Olarak Kullanılamaz; Lütfen Farklı Bir Şifre "
                          "Giriniz."));
  if (!FSDM)
    refuse(QStringLiteral("Kullanıcı Kodu Geçersiz."));
  // The table is closed and opened again, so the check reads current rows.
  TDDSet *users = FSDM->tUser;
  users->close();
  users->open();
  // A refusal inside this block closes the table before the exception goes on.
  try {
    if (!users->locate(QStringLiteral("KODU"), EUser->text()))
      refuse(QStringLiteral("Kullanıcı Kodu Geçersiz."));
    // SIFRESI is compared with the old password as typed, while the new value is stored through
    // UserPasswordText.
    if (users->fieldByName(QStringLiteral("SIFRESI"))->asString() != EESifre->text())
      refuse(QStringLiteral("Eski Şifreniz Hatalı"));
  } catch (...) {
    users->close();
    throw;
  }
  // Declining closes the table and returns with nothing stored, leaving the dialog open.
  if (!Confirm(QStringLiteral("Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?"))) {
    users->close();
    return;
  }
  try {
    users->edit();
    users->fieldByName(QStringLiteral("SIFRESI"))->setValue(UserPasswordText(EYSifre->text()));
    users->post();
  } catch (...) {
    // A failed write cancels any pending edit before closing, so the table is not left in edit
    // state.
    if (users->active() && users->state() != db::DatasetState::Browse)
      users->cancel();
    users->close();
    throw;
  }
  users->close();
  Changed = true;
  // Only the signed-in user's session password is replaced; a change for another user leaves it
  // alone.
  if (EUser->text() == FSDM->UserCode)
    FSDM->UserPassword = UserPasswordText(EYSifre->text());
  // The base click runs only after the new password has been stored, and the success notice
  // follows it.
  TFSimple::BtnPostClick();
  ShowInfo(QStringLiteral("Şifreniz Başarı ile Değiştirildi"));
}

} // namespace data
