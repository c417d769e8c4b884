#pragma once
// The log-in form "Sefro Login". Showing it signs the current user out;
// closing it without a successful sign-in ends the program (EndProgram of
// connectionsetup.h, whose handler tests replace).

#include "data/forms/formml.h"
#include "platform/vcl/hooks.h"

#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TDDSet;

namespace db {
class DataSource;
}

namespace data {

class TFLogin : public TFormML {
  Q_OBJECT
public:
  explicit TFLogin(QWidget *parent = nullptr);

  QLabel *lblKodu = nullptr, *lblPwd = nullptr, *lblDil = nullptr;
  QLineEdit *EUserKodu = nullptr; // upper case
  QLineEdit *ESifre = nullptr;    // upper case, masked
  QComboBox *DBLLang = nullptr;   // the language list: LANGNAME shown, LANGCODE kept
  QFrame *Panel1 = nullptr;
  QPushButton *BtnOk = nullptr;     // default button
  QPushButton *btnCancel = nullptr; // cancel button
  TDDSet *tlangCode = nullptr;      // LANGCODE on the set-up connection
  db::DataSource *dslangcode = nullptr;

  // Set once a sign-in succeeded; false whenever the form shows.
  bool SignedIn = false;

  // The language box's value (a LANGCODE, possibly one the list lacks).
  QString languageValue() const { return languageValue_; }
  void setLanguageValue(const QString &code);

  void FormCreate() override;
  void FormShow() override;
  void FormClose() override;
  // Every key but Enter, Tab and Shift+Tab is discarded (text input still
  // types). True when the key was discarded.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString &text);

  // The once-per-database upgrade of the user table.
  static void UpgradeUserTable();

public slots:
  // Signs in; the errors are raised as exceptions with their messages.
  void BtnOkClick();
  void btnCancelClick();
  void EUserKoduExit();
  void DBLLangPropertiesChange();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void signOut();
  void openLanguageList();
  void fillLanguageBox();
  bool addFirstUserWhenEmpty(bool turkish);
  void establishSession(TDDSet *user);
  void showUnreadMessages();
  void labelMainWindow();
  bool forcedPasswordChange(const QString &typed);
  void undoSignIn();

  QString languageValue_;
  QString previousAuditUser_, previousUserLang_;
  bool turkishTexts_ = false;
};

// Whether the system language is Turkish (WindowsLanguageIsTurkish); a test
// puts a language of its own in place.
extern vcl::Hook<bool()> WindowsTurkishCheck;

// The password change the sign-in forces on userCode (temporary or empty
// password): the dialog TFSifreD through ShowFormChecked, for that user only.
// True when a new password was stored.
extern vcl::Hook<bool(const QString &userCode)> PasswordChange;

} // namespace data
