/*
 * Builds the one-field password dialog and registers two prompt presenters with the prompt
 * service. One presenter shows password prompts in a TFSifreGir. The other builds a plain QDialog
 * for the security code. The dialog's OK and cancel handlers record the outcome in
 * SifreGirConfirmed and SifreGirText before the base handler ends the dialog with mrOk or
 * mrCancel. A bare Enter in the field takes the same path as the OK button. Both presenters map
 * acceptance to mrOk with the entered text, and anything else to mrCancel with an empty string.
 */
#include "data/forms/fsifregir.h"

#include "data/services/passwords.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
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
  // The form filters the field's own keys, so its eventFilter sees Enter before the line edit
  // does.
  ESifre->installEventFilter(this);
  BtnPost->setText(QStringLiteral("&Tamam"));
  BtnPost->setDefault(true);

  auto *layout = new QVBoxLayout(Panel3);
  layout->addWidget(ESifre);
  ESifre->setFocus();
}

void TFSifreGir::FormShow() {
  TFSimple::FormShow();
  // The base show runs the script and then FocusFirstControl; naming the field afterwards leaves
  // it focused whatever those steps chose.
  ESifre->setFocus();
}

void TFSifreGir::BtnPostClick() {
  // The flag and text are stored before the base handler calls done(mrOk), so they are in place
  // when exec returns.
  SifreGirConfirmed = true;
  SifreGirText = ESifre->text();
  TFSimple::BtnPostClick();
}

void TFSifreGir::BtnVazgecClick() {
  SifreGirConfirmed = false;
  // Clearing the text means a cancelled prompt never leaves an earlier entry behind.
  SifreGirText.clear();
  TFSimple::BtnVazgecClick();
}

// Escape and the window's close both arrive here, so they clear the shared state exactly as the
// cancel button does.
void TFSifreGir::reject() { BtnVazgecClick(); }

bool TFSifreGir::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ESifre && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only Enter with no modifier confirms, and it returns before TFSimple::eventFilter, which
    // would otherwise move the focus on the same key.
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
    // A fresh form for each request, freed when the lambda returns; the request's default value
    // prefills the field.
    TFSifreGir form;
    form.setWindowTitle(r.title);
    form.ESifre->setText(r.defaultValue);
    // The text is read while the form still exists, and only an mrOk result passes it on.
    const bool confirmed = form.exec() == vcl::mrOk;
    return vcl::PromptReply{confirmed ? int(vcl::mrOk) : int(vcl::mrCancel),
                            confirmed ? form.ESifre->text() : QString()};
  });
}

void registerSecurityCodePresenter() {
  vcl::setPromptPresenter(SecurityCodeDialog, [](const vcl::PromptRequest &r) {
    // Parented to the active window so it opens over the caller; like the form above, it lives
    // only for this call.
    QDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("FGuvenlikKodu"));
    box.setWindowTitle(r.title);
    auto *challenge = new QLabel(r.title, &box);
    challenge->setObjectName(QStringLiteral("LblKod"));
    QFont large = challenge->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.6);
    challenge->setFont(large);
    challenge->setAlignment(Qt::AlignCenter);
    // Selectable, so the challenge can be copied with the mouse.
    challenge->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *text = new QLabel(r.text, &box);
    text->setObjectName(QStringLiteral("LblMesaj"));
    auto *entry = new QLineEdit(r.defaultValue, &box);
    entry->setObjectName(QStringLiteral("EKod"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Vazgeç"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(challenge);
    layout->addWidget(text);
    layout->addWidget(entry);
    layout->addWidget(buttons);
    // The width is the largest of 360 and each text's advance plus 80; a title 400 pixels wide in
    // the large font gives 480.
    const int margins = 80;
    box.setMinimumWidth(std::max({360, QFontMetrics(large).horizontalAdvance(r.title) + margins,
                                  text->fontMetrics().horizontalAdvance(r.text) + margins}));
    entry->setFocus();
    const bool confirmed = box.exec() == QDialog::Accepted;
    return vcl::PromptReply{confirmed ? int(vcl::mrOk) : int(vcl::mrCancel),
                            confirmed ? entry->text() : QString()};
  });
}

} // namespace data
