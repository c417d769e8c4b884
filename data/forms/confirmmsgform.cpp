/*
 * Builds the fixed-size yes/no message dialog and connects it to the prompt system. createFor
 * deletes hidden earlier message forms found among the top-level widgets and creates a fresh form
 * with no parent. The presenter runs it modally and maps its result to OK or Cancel. The form is
 * not deleted after exec, so it stays until a later createFor finds it hidden. FormShow fills and
 * enlarges the label, and a double-click on the label translates the text again with confirmation.
 */
#include "data/forms/confirmmsgform.h"

#include "data/base/globals.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace data {

namespace {
// Used both as the object name of every form and as the name createFor searches for, compared
// without regard to case.
const QString formName = QStringLiteral("FConfirmMsgForm");
}

TFConfirmMsgForm::TFConfirmMsgForm(QWidget *parent)
    : TFormML(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(formName);
  setScreenCentred(true);
  setWindowTitle(QStringLiteral("Sefro Hotel Management Software"));
  setModal(true);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(17);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(40, 40);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));

  LblMsg = new QLabel(this);
  LblMsg->setObjectName(QStringLiteral("LblMsg"));
  LblMsg->setAlignment(Qt::AlignCenter);
  LblMsg->setWordWrap(true);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  LblMsg->setFont(font);
  LblMsg->installEventFilter(this);

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(41);
  BtnPost = new QPushButton(QStringLiteral("&Evet"), Panel2);
  BtnPost->setObjectName(QStringLiteral("BtnPost"));
  BtnPost->setDefault(true);
  btnNo = new QPushButton(QStringLiteral("&Hayır"), Panel2);
  btnNo->setObjectName(QStringLiteral("btnNo"));
  connect(BtnPost, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  connect(btnNo, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });

  auto *buttons = new QHBoxLayout(Panel2);
  buttons->setContentsMargins(4, 4, 4, 4);
  buttons->addStretch();
  buttons->addWidget(BtnPost);
  buttons->addWidget(btnNo);
  buttons->addStretch();

  auto *middle = new QHBoxLayout;
  middle->addWidget(Image1, 0, Qt::AlignTop);
  middle->addWidget(LblMsg, 1);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addLayout(middle, 1);
  layout->addWidget(Panel2);

  // The designed size; FormShow increases the height once the message is known.
  setFixedSize(DesignedWidth, DesignedHeight);
}

TFConfirmMsgForm *TFConfirmMsgForm::createFor(const QString &text, bool withNo) {
  const QList<QWidget *> windows = QApplication::topLevelWidgets();
  for (QWidget *w : windows)
    // A form still showing (a message raised while another is open) is
    // freed by a later message.
    if (w->objectName().compare(formName, Qt::CaseInsensitive) == 0 && !w->isVisible())
      delete w;
  auto *form = new TFConfirmMsgForm;
  form->MessageText = text;
  form->btnNo->setVisible(withNo);
  return form;
}

void TFConfirmMsgForm::FormShow() {
  TFormML::FormShow();
  // Only the displayed text is translated, and MessageText keeps the original for a later
  // double-click. A 120-character text gives a height of 129 + 30 * 2 = 189 pixels.
  const QString shown = ForeignLanguage ? Translate(MessageText, {}, {}) : MessageText;
  LblMsg->setText(shown);
  // 30 pixels more for every full 50 characters.
  setFixedSize(DesignedWidth, DesignedHeight + 30 * int(shown.size() / 50));
}

bool TFConfirmMsgForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == LblMsg && event->type() == QEvent::MouseButtonDblClick) {
    vcl::guarded([this] { LblMsgDblClick(); });
    // The event is consumed, so the label itself never receives the double-click.
    return true;
  }
  return TFormML::eventFilter(watched, event);
}

void TFConfirmMsgForm::LblMsgDblClick() {
  if (!ForeignLanguage)
    return;
  SetTranslationConfirm(true);
  struct Restore {
    // Restores the confirmation mode on every exit, including when Translate throws.
    ~Restore() { SetTranslationConfirm(false); }
  } restore;
  LblMsg->setText(Translate(MessageText, {}, {}));
}

void TFConfirmMsgForm::reject() { done(vcl::mrCancel); }

void registerConfirmMsgPresenter() {
  vcl::setPromptPresenter(QStringLiteral("TFConfirmMsgForm"), [](const vcl::PromptRequest &r) {
    // A Cancel button in the request shows "&Hayır"; without one, only "&Evet" is shown.
    QPointer<TFConfirmMsgForm> form =
        TFConfirmMsgForm::createFor(r.text, r.buttons & vcl::mbCancel);
    const int result = form->exec();
    // Any result other than OK, including closing the dialog, is reported as Cancel.
    return vcl::PromptReply{result == vcl::mrOk ? int(vcl::mrOk) : int(vcl::mrCancel), {}};
  });
}

} // namespace data
