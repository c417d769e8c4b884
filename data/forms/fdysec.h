#pragma once
// The database-choice form: the engine, a database file of the DB folder or
// a database of a server, the creation of a new server database. The choice
// is written to Database.ini for every later start.
//
// ReadConnectionParameters opens it through the prompt service as
//   Message/Custom [OK|Cancel] "Database Operations"   dialogClass "TFDYSec"
// so tests answer it with vcl::ScriptedResponder and SANTRAL_UNATTENDED=1
// answers Cancel; on the dialog path the form itself is shown modally.

#include "data/forms/formml.h"
#include "data/services/connectionsetup.h"

#include <QList>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class TKorvaneDB;

namespace data {

struct DatabaseIniValue;

// Run after a database was chosen or created when the signed-in user is not
// found in the new database: the sign-in form, modal over the main window.
extern vcl::Hook<void()> LoginFormOpener;

// Shows the database choice's prompts (OpenDatabaseChoice) as this form.
void registerDatabaseChoicePresenter();

class TFDYSec : public TFormML {
  Q_OBJECT
public:
  explicit TFDYSec(QWidget *parent = nullptr);
  ~TFDYSec() override;

  QLabel *LblReason = nullptr; // why the choice opened; hidden when it opened without one
  QGroupBox *RGDB = nullptr;   // "Database Type"
  QRadioButton *RGDBJet = nullptr;
  QRadioButton *RGDBSql = nullptr;
  QStackedWidget *PC = nullptr; // page 0: Jet, page 1: SQL Server
  QWidget *TSJet = nullptr;
  QWidget *TSSql = nullptr;
  QListWidget *FLB = nullptr; // *.mdb files of the DB folder
  QLabel *LblServerName = nullptr, *LblServerUser = nullptr, *LblServerPsd = nullptr;
  QLineEdit *ESQLServerName = nullptr, *ESQLServerUser = nullptr, *ESQLServerPsd = nullptr;
  QPushButton *RServer = nullptr; // "Show &DBs "
  QTableWidget *DBG = nullptr;    // the server's databases, column "Database "
  QGroupBox *GBCreate = nullptr;  // "Create A New Database"
  QLabel *LblDBName = nullptr;
  QLineEdit *EDBName = nullptr;
  QPushButton *YSKur = nullptr; // "Create"
  QProgressBar *PB = nullptr;
  QPushButton *BtnPost = nullptr;   // "&Select"
  QPushButton *BtnVazgec = nullptr; // "&Cancel"
  TKorvaneDB *DBList = nullptr;     // the form's own connection for listing

  // 0 Jet, 1 SQL Server.
  int EngineIndex() const;
  void SetEngineIndex(int index);

  // The handlers (they throw; the buttons run them guarded). The show
  // translates the form first (a failed translation leaves its texts).
  void FormShow() override;
  void RGDBClick();
  void RefreshFileList();
  // Fills the database list from the server; false when it did not connect
  // (the error was shown).
  bool RServerClick();
  void BtnPostClick();
  void YSKurClick();

  void SetReason(const QString &reason);

  QStringList ListedDatabases() const;
  bool DatabasesListed() const { return listed_; }

private:
  void applyTurkishTexts();
  void checkServerEdits(const QString &noServer, const QString &noLogin);
  void afterDatabaseOpened();
  void writeChoice(const QList<DatabaseIniValue> &values);
  bool listed_ = false;
};

// Looks the signed-in user up in the user table of the database just opened
// (code and password; a row without password matches too). Found: the user's
// group, name and level are taken from it; not found: the sign-in form opens.
// True when the user was found.
bool LookUpSignedInUserAgain();

} // namespace data
