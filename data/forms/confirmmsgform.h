#pragma once
// The shared message form of ShowInfo and Confirm. A new form is made for
// every message; the one of the previous message is freed first.

#include "data/forms/formml.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace data {

class TFConfirmMsgForm : public TFormML {
  Q_OBJECT
public:
  static constexpr int DesignedWidth = 473;
  static constexpr int DesignedHeight = 129;

  explicit TFConfirmMsgForm(QWidget *parent = nullptr);

  // Frees the form of the previous message (the top-level widget named
  // "FConfirmMsgForm") and makes a new one for text; withNo shows "&Hayır".
  static TFConfirmMsgForm *createFor(const QString &text, bool withNo);

  // The message the caller passes to the form.
  QString MessageText;

  QLabel *Image1 = nullptr;
  QFrame *Panel1 = nullptr;
  QLabel *LblMsg = nullptr;
  QFrame *Panel2 = nullptr;
  QPushButton *BtnPost = nullptr; // "&Evet", modal result OK
  QPushButton *btnNo = nullptr;   // "&Hayır", modal result Cancel

public slots:
  // In a foreign language: translates the message again with the user
  // confirming or correcting the translation.
  void LblMsgDblClick();
  // Closing without a button gives Cancel.
  void reject() override;

  // Translates the form, then shows the message (translated) and sizes the
  // form to it.
  void FormShow() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows message prompts whose dialogClass is "TFConfirmMsgForm" (ShowInfo,
// Confirm); registered by RegisterPresenters.
void registerConfirmMsgPresenter();

} // namespace data
