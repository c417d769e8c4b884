/*
 * Holds the sign-in dialog. Showing it upgrades the user table once, signs the current user out
 * and, in SQL Server mode, fills the language box. Ok first moves focus from the code field to the
 * password field. On the next press it adds a first user to an empty table, checks the user row,
 * password and language, and then sets the session globals. A required password change follows,
 * and its refusal undoes the sign-in. Cancel or a close without sign-in ends the program. The
 * Turkish-Windows check and the password change go through named hooks.
 */
#include "data/forms/flogin.h"

#include "data/base/globals.h"
#include "data/forms/balloonhint.h"
#include "data/forms/fsifred.h"
#include "data/forms/launcher.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/schema.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include <memory>

namespace data {

namespace {

bool showPasswordChangeForm(const QString &userCode) {
  // The pointer is local, so no reference to the password form outlives this call; the factory
  // presets ForcedUser before the form is shown.
  QPointer<QWidget> ref;
  const FormClass dialog(QStringLiteral("TFSifreD"), [userCode](QWidget *parent) -> QWidget * {
    auto *form = new TFSifreD(parent);
    form->ForcedUser = userCode;
    return form;
  });
  // True only when the password form ended with mrOk.
  return ShowFormChecked(dialog, ref, 0) == vcl::mrOk;
}

const QString firstUserCode = QStringLiteral("S");

[[noreturn]] void fail(const QString &message) { throw vcl::Exception(message); }

QLabel *staticText(QWidget *owner, const char *name, const QString &text) {
  auto *label = new QLabel(text, owner);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// A dataset of OpenNewQuery, freed with its owner.
struct OwnedQuery {
  TDDSet *dataset = nullptr;
  bool found = false;
  explicit OwnedQuery(const QString &sql) { found = OpenNewQuery(dataset, sql); }
  ~OwnedQuery() { delete dataset; }
  OwnedQuery(const OwnedQuery &) = delete;
  OwnedQuery &operator=(const OwnedQuery &) = delete;
  bool ran() const { return dataset && dataset->active(); }
  // A missing field reads as an empty string rather than failing.
  QString text(const QString &field) const {
    const db::Field *f = dataset->findField(field);
    return f ? f->asString() : QString();
  }
};

} // namespace

// The code always calls these hooks rather than WindowsLanguageIsTurkish or the password form
// directly, so another function can be put in their place.
vcl::Hook<bool()> WindowsTurkishCheck("data::WindowsTurkishCheck", WindowsLanguageIsTurkish);
vcl::Hook<bool(const QString &userCode)> PasswordChange("data::PasswordChange",
                                                        showPasswordChangeForm);

TFLogin::TFLogin(QWidget *parent)
    : TFormML(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FLogin"));
  setScreenCentred(true);
  setWindowTitle(QStringLiteral("Sefro Login"));
  setModal(true);

  lblKodu = staticText(this, "lblKodu", QStringLiteral("Code"));
  lblPwd = staticText(this, "lblPwd", QStringLiteral("Password"));
  lblDil = staticText(this, "lblDil", QStringLiteral("Language"));
  EUserKodu = UpperCaseEdit(this, "EUserKodu", 15, false);
  ESifre = UpperCaseEdit(this, "ESifre", 15, true);
  DBLLang = new QComboBox(this);
  DBLLang->setObjectName(QStringLiteral("DBLLang"));
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  BtnOk = new QPushButton(QStringLiteral("&Ok"), Panel1);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), Panel1);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAutoDefault(false);

  tlangCode = new TDDSet(this);
  tlangCode->setObjectName(QStringLiteral("tlangCode"));
  // FSDM may not exist yet at construction; openLanguageList sets the connection again before each
  // open.
  tlangCode->setConnection(FSDM ? FSDM->DBSetup : nullptr);
  tlangCode->setETableName(QStringLiteral("LANGCODE"));
  dslangcode = new db::DataSource(this);
  dslangcode->setObjectName(QStringLiteral("dslangcode"));
  dslangcode->setDataset(tlangCode);

  auto *fields = new QGridLayout;
  fields->addWidget(lblKodu, 0, 0);
  fields->addWidget(EUserKodu, 0, 1);
  fields->addWidget(lblPwd, 1, 0);
  fields->addWidget(ESifre, 1, 1);
  fields->addWidget(lblDil, 2, 0);
  fields->addWidget(DBLLang, 2, 1);
  auto *buttons = new QHBoxLayout(Panel1);
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(Panel1);
  setTabOrder(EUserKodu, ESifre);
  setTabOrder(ESifre, DBLLang);
  setTabOrder(DBLLang, BtnOk);
  setTabOrder(BtnOk, btnCancel);

  connect(BtnOk, &QPushButton::clicked, this, vcl::guard([this] { BtnOkClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, vcl::guard([this] { btnCancelClick(); }));
  // activated fires only on a user's choice and not on setCurrentIndex, which is why
  // setLanguageValue calls DBLLangPropertiesChange itself.
  connect(DBLLang, &QComboBox::activated, this, vcl::guard([this](int index) {
            languageValue_ = DBLLang->itemData(index).toString();
            DBLLangPropertiesChange();
          }));

  FormCreate();
  EUserKodu->setFocus();
}

void TFLogin::FormCreate() {
  TFormML::FormCreate();
  installEventFilter(this);
  // turkishTexts_ makes the switch to Turkish texts happen at most once.
  if (turkishTexts_ || !WindowsTurkishCheck())
    return;
  turkishTexts_ = true;
  lblKodu->setText(QStringLiteral("Kodu"));
  lblPwd->setText(QStringLiteral("Şifre"));
  lblDil->setText(QStringLiteral("Dil"));
  BtnOk->setText(QStringLiteral("&Tamam"));
  btnCancel->setText(QStringLiteral("&Vazgeç"));
}

void TFLogin::setLanguageValue(const QString &code) {
  languageValue_ = code;
  // An empty code clears the selection; a code not in the box also gives index -1 through
  // findData.
  DBLLang->setCurrentIndex(code.isEmpty() ? -1 : DBLLang->findData(code));
  DBLLangPropertiesChange();
}

// ---- showing the form: the user is signed out ----------------------------------------

void TFLogin::UpgradeUserTable() {
  // The marker is set only at the end, so if a statement throws before it, the whole upgrade runs
  // again at the next show.
  if (MarkerSet(cfg::UserTableUpgraded))
    return;
  if (SqlServerMode) {
    // Silent runs keep these errors from being shown, so a column that already exists does not
    // stop the remaining steps.
    RunSqlQSilent(QStringLiteral("ALTER TABLE dbo.[USER] ADD USERID int NOT NULL IDENTITY (1, 1)"));
    RunSqlQSilent(QStringLiteral("ALTER TABLE dbo.[USER] ADD DOVRA tinyint "));
  } else {
    RunSqlQSilent(QStringLiteral("ALTER TABLE [USER] ADD COLUMN USERID COUNTER "));
    RunSqlQSilent(QStringLiteral("ALTER TABLE [USER] ADD COLUMN DOVRA SMALLINT "));
  }
  if (FSDM) {
    try {
      SyncTableToDataSet(FSDM->tUser);
    } catch (const std::exception &e) {
      // A failed dataset sync only reaches the status bar; the column updates and the marker still
      // follow.
      SetStatusText(vcl::exceptionMessage(e), 0);
    }
  }
  // Rows that have NULL in these columns get 1.
  for (const char *column : {"DOVRA", "DOVRA", "ONBURO", "PERSONEL", "MUHASEBE"}) {
    const QString name = QLatin1String(column);
    RunSqlQSilent(QStringLiteral("UPDATE [USER] SET ") + name + QStringLiteral("=1 WHERE ") + name +
                  QStringLiteral(" IS NULL "));
  }
  SetMarker(cfg::UserTableUpgraded);
}

void TFLogin::FormShow() {
  TFormML::FormShow();
  UpgradeUserTable();
  // Runs after the upgrade, so that the user table already has its new columns before the user is
  // cleared.
  signOut();
  openLanguageList();
}

void TFLogin::signOut() {
  // Read before ClearSignedInUser so that the code field keeps the last user's code while the
  // password is emptied.
  const QString current = FSDM ? FSDM->UserCode : QString();
  ShowLoginStatus();
  if (!current.isEmpty())
    EUserKodu->setText(current);
  TrackAccess(QStringLiteral("P"));
  EUserKodu->setFocus();
  ESifre->clear();
  ClearSignedInUser();
  SignedIn = false;
}

void TFLogin::openLanguageList() {
  // Outside SQL Server mode there is no language list: both the label and the box are hidden.
  if (!SqlServerMode) {
    lblDil->hide();
    DBLLang->hide();
    return;
  }
  tlangCode->setConnection(FSDM ? FSDM->DBSetup : nullptr);
  const auto reopen = [this] {
    tlangCode->close();
    if (tlangCode->connection() && !tlangCode->connection()->isOpen())
      tlangCode->connection()->open();
    tlangCode->open();
  };
  try {
    reopen();
  } catch (const std::exception &) {
    // When the first open fails, the setup database is initialised and the open is tried once
    // more; a second failure only reaches the status bar.
    InitSetupDatabase();
    try {
      reopen();
    } catch (const std::exception &e) {
      SetStatusText(vcl::exceptionMessage(e), 0);
    }
  }
  // Still runs after a failure and then leaves the box empty, because the table is not active.
  fillLanguageBox();
}

void TFLogin::fillLanguageBox() {
  DBLLang->clear();
  if (tlangCode->active())
    for (tlangCode->first(); !tlangCode->eof(); tlangCode->next())
      DBLLang->addItem(tlangCode->fieldByName(QStringLiteral("LANGNAME"))->asString(),
                       tlangCode->fieldByName(QStringLiteral("LANGCODE"))->asString());
  // Reselects the remembered code among the fresh items, or shows nothing when there is none.
  DBLLang->setCurrentIndex(languageValue_.isEmpty() ? -1 : DBLLang->findData(languageValue_));
}

void TFLogin::EUserKoduExit() {
  // Leaving the code field makes that user's stored DIL the language choice.
  setLanguageValue(SqlLookup(QStringLiteral("SELECT DIL FROM [USER] WHERE KODU=") +
                             QuoteSql(EUserKodu->text())));
}

void TFLogin::DBLLangPropertiesChange() {
  // A code that could leave the program folder never becomes the language;
  // the sign-in refuses it.
  if (!languageValue_.isEmpty() && IsPlainLanguageCode(languageValue_))
    LanguageCode = languageValue_;
  // Runs even when the chosen code was refused, so LanguageCode is normalised either way; every
  // code other than "tr" counts as foreign.
  LanguageCode = NormalizedLanguageCode(LanguageCode);
  ForeignLanguage = LanguageCode != QLatin1String("tr");
}

// ---- keys, cancel, close ----------------------------------------------------------------

bool TFLogin::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString &text) {
  // Enter leads on (the default button); Tab and Shift+Tab move between the fields.
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
    return false;
  // Typing goes on: a key that makes a printable character (or erases one)
  // reaches the field unless Alt or Ctrl is held.
  const bool typing = !text.isEmpty() && (text.at(0).isPrint() || key == Qt::Key_Backspace) &&
                      !(modifiers & (Qt::AltModifier | Qt::ControlModifier));
  // True eats the key. Escape's text is a control character, so it is eaten and does not close the
  // dialog; F-keys have empty text and are eaten too.
  return !typing;
}

bool TFLogin::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress && FormKeyDown(key->key(), key->modifiers(), key->text()))
      return true;
  }
  // Losing focus on the code field triggers the language lookup, guarded so that a failed query
  // does not escape the filter.
  if (watched == EUserKodu && event->type() == QEvent::FocusOut)
    vcl::guarded([this] { EUserKoduExit(); });
  return TFormML::eventFilter(watched, event);
}

// The window system's close (Alt+F4) does nothing here; the form closes
// through its buttons.
void TFLogin::closeEvent(QCloseEvent *event) {
  if (event->spontaneous()) {
    event->ignore();
    return;
  }
  TFormML::closeEvent(event);
}

void TFLogin::btnCancelClick() {
  // The level is cleared before the question, so it stays 0 even when the user answers no.
  UserLevel = 0;
  // In ModuleNo 4 there is no question: the dialog ends at once.
  if (ModuleNo != 4 && !Confirm(QStringLiteral("Program Kapanacaktır ; Emin misiniz ?")))
    return;
  done(vcl::mrCancel);
}

void TFLogin::FormClose() {
  TFormML::FormClose();
  if (!SignedIn) {
    ShowLoginStatus(); // the session line names nobody now
    try {
      // EProgramEnd is caught because the program's end has already been requested.
      EndProgram();
    } catch (const EProgramEnd &) {
      // the event loop has been asked to end; nothing is left to unwind here
    }
  }
  if (FSDM)
    FSDM->tUser->close();
}

// ---- signing in -------------------------------------------------------------------------

bool TFLogin::addFirstUserWhenEmpty(bool turkish) {
  {
    OwnedQuery users(QStringLiteral("SELECT * FROM [USER] "));
    // A table that could not be read is not an empty one.
    if (users.found || !users.ran())
      return false;
  }
  // The Windows language decides both the first user's DIL and the session LanguageCode set below.
  const QString language = turkish ? QStringLiteral("TR") : QStringLiteral("EN");
  // The first statement adds the GENEL group row (YGRUBU 1), and the second adds user S in group
  // GENEL with no password; forcedPasswordChange then makes S choose one.
  RunSqlQSilent(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU,SUBEID,ONBURO,STOK,"
                               "SANTRAL,POS,MUHASEBE,DOVRA,PERSONEL,RAPORLAR,SATINALMA,MORVEL,"
                               "BRUNOLEX) VALUES ('GENEL','GENEL',7,1,1,1,1,1,1,1,1,1,1,1,1,1)"));
  // Not silent: a failed insert of S throws here, before the notice is shown.
  RunSqlQ(QStringLiteral("INSERT INTO [USER] (KODU,ADI,DIL,GRUBU,YETKISI,SUBEID,ONBURO,DOVRA,"
                         "PERSONEL,YGRUBU) VALUES (") +
          QuoteSql(firstUserCode) + QStringLiteral(",'Supervisor',") + QuoteSql(language) +
          QStringLiteral(",'GENEL',7,1,1,1,1,0)"));
  ShowInfo(turkish ? QStringLiteral("İlk Kullanıcı Kodu S Olarak Eklenmiştir !")
                   : QStringLiteral("As the first User Code \"S\" Added!"));
  LanguageCode = language;
  return true;
}

void TFLogin::BtnOkClick() {
  UserLevel = 0;
  if (EUserKodu->text().isEmpty()) {
    EUserKodu->setFocus();
    fail(Translate(QStringLiteral("Kullanıcı Kodunu Giriniz")));
  }
  // The first Ok or Enter with focus in the code field only moves focus on to the password field.
  if (focusWidget() == EUserKodu) {
    ESifre->setFocus();
    return;
  }
  const bool turkish = WindowsTurkishCheck();
  addFirstUserWhenEmpty(turkish);

  // Only rows whose YGRUBU is NULL or 0 can sign in, so group rows such as GENEL (YGRUBU 1) are
  // refused as wrong codes.
  OwnedQuery user(
      QStringLiteral("SELECT * FROM [USER] WHERE ((YGRUBU IS NULL) OR (YGRUBU=0)) AND KODU=") +
      QuoteSql(EUserKodu->text()));
  if (!user.found) {
    EUserKodu->setFocus();
    fail(turkish ? QStringLiteral("Kullanıcı Kodu Hatalı !") : QStringLiteral("Wrong User Code !"));
  }
  const QString typed = ESifre->text();
  // An exact string comparison; a row without SIFRESI reads as empty and matches an empty
  // password.
  if (user.text(QStringLiteral("SIFRESI")) != typed) {
    ESifre->setFocus();
    ESifre->selectAll();
    fail(turkish ? QStringLiteral("Kullanıcı Şifresi Hatalı !")
                 : QStringLiteral("Wrong User Password !"));
  }
  // The language is checked before anything of the session is set, so a refused code leaves the
  // user signed out.
  const QString language = languageValue_.isEmpty() ? LanguageCode : languageValue_;
  if (!IsPlainLanguageCode(language)) {
    DBLLang->setFocus();
    fail(Translate(QStringLiteral("Geçersiz Dil Kodu : ")) + language);
  }

  establishSession(user.dataset);
  showUnreadMessages();
  TrackAccess(QStringLiteral("A"));
  ShowLoginStatus();
  labelMainWindow();
  // A refused password change rolls everything back and keeps the form open, because done is never
  // reached.
  if (!forcedPasswordChange(typed)) {
    undoSignIn();
    return;
  }
  done(vcl::mrOk);
  ApplyFormTranslations(MainWindow());
}

void TFLogin::establishSession(TDDSet *user) {
  const auto text = [user](const char *field) {
    const db::Field *f = user->findField(QLatin1String(field));
    return f ? f->asString() : QString();
  };
  SetSessionLanguage(languageValue_.isEmpty() ? LanguageCode : languageValue_);
  RprFolder();
  Fr3Folder();
  FrfFolder();

  TFSDM &module = *FSDM;
  // Saved so that undoSignIn can restore the audit name in use before this sign-in.
  previousAuditUser_ = module.DB->eUserCode();
  module.UserCode = text("KODU");
  UserFolder();
  const bool audit = SettingOn(cfg::DatabaseLogOn);
  // With database logging on, user S on host PC1 gets the audit name "S (PC1)"; with logging off
  // the audit name is empty.
  module.DB->setEUserCode(
      audit ? module.UserCode + QStringLiteral(" (") + HostName + QLatin1Char(')') : QString());

  const QString group = text("GRUBU").trimmed();
  // A blank GRUBU makes the user his own group, so the level comes from his own row.
  module.UserGroup = group.isEmpty() ? module.UserCode : group;
  module.UserPassword = text("SIFRESI");
  {
    OwnedQuery groupRow(QStringLiteral("SELECT * FROM [USER] WHERE KODU=") +
                        QuoteSql(module.UserGroup));
    // For S in group GENEL the level is GENEL's YETKISI (7 when inserted by
    // addFirstUserWhenEmpty); a missing group row gives level 0.
    UserLevel =
        groupRow.found ? groupRow.dataset->fieldByName(QStringLiteral("YETKISI"))->asInteger() : 0;
  }

  AllowedBranches = text("SKODU");
  // Branch state is reset for the new session, and the filter "1=1" matches every row.
  module.DB->setESUBEID(QString());
  BranchFilter = QStringLiteral("1=1");
  BranchId.clear();
  BranchCode.clear();
  BranchName.clear();

  UserRole = text("GOREVI");
  module.UserName = text("ADI");
  SignedIn = true;
}

void TFLogin::showUnreadMessages() {
  // The balloon appears even when the count is 0; qRapor is closed afterwards.
  if (!SettingOn(cfg::CheckMessagesAtLogin))
    return;
  OpenQueryRapor(QStringLiteral("SELECT * FROM MESAJ WHERE ALAN=") + QuoteSql(FSDM->UserCode) +
                 QStringLiteral(" AND OKUNDU = 0 "));
  TDDSet *q = FSDM->qRapor;
  const int count = q->active() ? q->recordCount() : 0;
  ShowBalloonHint(-1, -1, QStringLiteral("Mesaj Sistemi"),
                  QString::number(count) + QLatin1Char(' ') +
                      Translate(QStringLiteral("Adet Okunmamış Mesajınız Var")),
                  QString(), 10, 200);
  q->close();
}

void TFLogin::labelMainWindow() {
  QWidget *main = MainWindow();
  if (!main)
    return;
  // The labels are found by name on the main window, and a missing one is skipped.
  if (auto *l =
          qobject_cast<QLabel *>(vcl::FindComponent(main, QStringLiteral("LBLGirisKullanici"))))
    l->setText(QStringLiteral("Kullanıcı : ") + FSDM->UserCode);
  if (auto *l = qobject_cast<QLabel *>(vcl::FindComponent(main, QStringLiteral("LBLLoginSaati"))))
    l->setText(QStringLiteral("Login Saati : ") + vcl::TimeToStr(QTime::currentTime()));
}

// A user with the temporary password, and one without a password whose
// account requires one (the first user S among them), chooses a password of
// his own before the session goes on, at every sign-in until it is set;
// false when he did not. The rule lives in the stored password, so it holds
// in every process.
bool TFLogin::forcedPasswordChange(const QString &typed) {
  const QString code = FSDM->UserCode;
  const bool temporary = IsTemporaryPassword(typed);
  // For example, a typed "ABC" that is not temporary returns true at once, while an empty password
  // on an account that requires one opens the change.
  if (!temporary && !(typed.isEmpty() && PasswordRequired(code)))
    return true;
  if (temporary)
    ShowInfo(QStringLiteral("Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız."));
  return PasswordChange(code);
}

// A session refused at the password change: the user is signed out again
// and the form stays open.
void TFLogin::undoSignIn() {
  TrackAccess(QStringLiteral("P"));
  ClearSignedInUser();
  SignedIn = false;
  // Restores the audit name saved in establishSession.
  if (FSDM)
    FSDM->DB->setEUserCode(previousAuditUser_);
  ShowLoginStatus();
  ESifre->clear();
  EUserKodu->setFocus();
}

} // namespace data
