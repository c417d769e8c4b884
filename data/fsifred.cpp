/*
 * A password-change dialog with four upper-casing line edits in a form layout, where Enter moves
 * focus between fields, and a post button that checks the entries, verifies the old password
 * against the USER table and writes the new one. FormShow fills in the signed-in user's code. On
 * success Changed is set and the dialog closes with mrOk; the in-memory password follows only when
 * the changed user is the signed-in one. Check failures throw translated exceptions through fail.
 */
#include "data/fsifred.h"

#include "data/fsdm.h"
#include "data/messages.h"
#include "data/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace data {

// Typed text is upper-cased in place. textEdited fires only on user edits, so the setText here
// does not trigger it again. The result is cut back to maxLength because upper-casing can lengthen
// text ("ß" becomes "SS"), and the cursor is clamped to the new length.
QLineEdit *UpperCaseEdit(QWidget *owner, const char *name, int maxLength, bool masked) {
  auto *edit = new QLineEdit(owner);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  if (masked)
    edit->setEchoMode(QLineEdit::Password);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
    const QString upper = text.toUpper();
    if (upper == text)
      return;
    const int at = edit->cursorPosition();
    edit->setText(upper.left(edit->maxLength()));
    edit->setCursorPosition(std::min(at, int(edit->text().size())));
  });
  return edit;
}

namespace {

// Never returns; the message is translated before it is thrown.
void fail(const QString &message) { throw vcl::Exception(Translate(message)); }

} // namespace

TFSifreD::TFSifreD(QWidget *parent) : TFormML(parent) {
  setObjectName(QStringLiteral("FSifreD"));
  setWindowTitle(QStringLiteral("Sifre Degistirme"));
  EUser = UpperCaseEdit(this, "EUser", 15, false);
  EESifre = UpperCaseEdit(this, "EESifre", PasswordWidth, true);
  EYSifre = UpperCaseEdit(this, "EYSifre", PasswordWidth, true);
  EYSifre2 = UpperCaseEdit(this, "EYSifre2", PasswordWidth, true);
  BtnPost = new QPushButton(QStringLiteral("&Değiştir"), this);
  BtnPost->setObjectName(QStringLiteral("BtnPost"));
  // autoDefault is off so that Enter presses no button; FormKeyDown uses it to move focus instead.
  BtnPost->setAutoDefault(false);
  BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  BtnVazgec->setAutoDefault(false);
  connect(BtnPost, &QPushButton::clicked, this, vcl::guard([this] { BtnPostClick(); }));
  connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });

  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("Kullanıcı Kodu"), EUser);
  fields->addRow(QStringLiteral("Eski Şifre"), EESifre);
  fields->addRow(QStringLiteral("Yeni Şifre"), EYSifre);
  fields->addRow(QStringLiteral("Yeni Şifre (Tekrar)"), EYSifre2);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnPost);
  buttons->addWidget(BtnVazgec);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  // The filter sends the edits' key presses to FormKeyDown before they reach the edits.
  for (QLineEdit *e : {EUser, EESifre, EYSifre, EYSifre2})
    e->installEventFilter(this);
}

void TFSifreD::FormShow() {
  TFormML::FormShow();
  EUser->setText(FSDM ? FSDM->UserCode : QString());
  EESifre->setFocus();
}

bool TFSifreD::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter)
    return false;
  // Enter moves focus forward and Shift+Enter backward; returning true consumes the key, and every
  // other key is passed on.
  focusNextPrevChild(!(modifiers & Qt::ShiftModifier));
  return true;
}

bool TFSifreD::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (FormKeyDown(key->key(), key->modifiers()))
      return true;
  }
  return TFormML::eventFilter(watched, event);
}

// The checks run in this order: empty user code, repeat mismatch, empty new password (only when
// RequireNewPassword is set), user look-up, old password, confirmation. Without RequireNewPassword
// an empty new password is accepted.
void TFSifreD::BtnPostClick() {
  if (EUser->text().isEmpty()) {
    EUser->setFocus();
    return;
  }
  if (EYSifre->text() != EYSifre2->text())
    fail(QStringLiteral("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."));
  if (RequireNewPassword && EYSifre->text().isEmpty())
    fail(QStringLiteral("Yeni Şifre Boş Olamaz; Lütfen Yeni Bir Şifre Giriniz."));
  if (!FSDM)
    fail(QStringLiteral("Kullanıcı Kodu Geçersiz."));
  TDDSet *users = FSDM->tUser;
  // Reopened so that locate sees the current rows; every exit below closes the table again,
  // including throws and a declined confirmation.
  users->close();
  users->open();
  try {
    if (!users->locate(QStringLiteral("KODU"), EUser->text()))
      fail(QStringLiteral("Kullanıcı Kodu Geçersiz."));
    // A plain, case-sensitive compare; the entry is upper-cased, so a stored password must be
    // upper case to match.
    if (users->fieldByName(QStringLiteral("SIFRESI"))->asString() != EESifre->text())
      fail(QStringLiteral("Eski Şifreniz Hatalı"));
  } catch (...) {
    users->close();
    throw;
  }
  if (!Confirm(QStringLiteral("Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?"))) {
    users->close();
    return;
  }
  try {
    users->edit();
    users->fieldByName(QStringLiteral("SIFRESI"))->setValue(EYSifre->text());
    users->post();
  } catch (...) {
    // A pending edit is cancelled only while the table is still active and not browsing, so a
    // failed post does not leave an open edit behind.
    if (users->active() && users->state() != db::DatasetState::Browse)
      users->cancel();
    users->close();
    throw;
  }
  users->close();
  Changed = true;
  if (EUser->text() == FSDM->UserCode)
    FSDM->UserPassword = EYSifre->text();
  // The dialog closes first, then the success message is shown.
  done(vcl::mrOk);
  ShowInfo(QStringLiteral("Şifreniz Başarı ile Değiştirildi"));
}

} // namespace data
