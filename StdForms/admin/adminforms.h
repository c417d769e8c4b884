#pragma once
// The administration screens on the standard forms: users (TFUser), user
// groups with their rights (TFUserGrup), the rights of one form for every
// user and group (TFYetkiTDev, and its classic twin TFYetkiT), and the audit
// log with the undo of a deletion (TFLog). RegisterAdminForms registers them
// by class name for the launchers.

#include "StdForms/classicforms.h"
#include "StdForms/stddev.h"

#include <QPointer>

class QAction;
class QTabWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace grid {
class TcxDBLookupComboBox;
}

namespace stdforms {

class TFUser : public TFStdDev {
  Q_OBJECT
public:
  explicit TFUser(QWidget *parent = nullptr);

  QPushButton *SpeedButton1 = nullptr;   // "Grup"
  QLineEdit *EUserSubeKodlari = nullptr; // SKODU
  // The look-ups: the language (LANGCODE), the group's code and name, the
  // default branch (SUBELER) and the store (DEPO).
  grid::TcxDBLookupComboBox *EUserDil = nullptr, *EUserGrubu = nullptr, *EUserGrupAdi = nullptr,
                            *EUserSubeId = nullptr, *EUserDepoId = nullptr;
  TDDSet *tGrup = nullptr; // the group rows
  db::DataSource *dsGrup = nullptr;
  TDDSet *tDepo = nullptr; // the store list DEPO
  db::DataSource *dsDepo = nullptr;

  void FormShow() override;
  void SpeedButton1Click();
  void EUserSubeKodlariPropertiesButtonClick();
  void EUserSubeKodlariPropertiesChange();
  void ReportClick();
  void NewRecClick();
  void tUSERNewRecord();
  void ModlleriEkle1Click() {}
  void RDBDMouseUp() {}

private:
  void openLanguageList();
  void refreshGroups();
};

class TFUserGrup : public TFStdDev {
  Q_OBJECT
public:
  explicit TFUserGrup(QWidget *parent = nullptr);

  TDDSet *tUSERD = nullptr; // the group's rights rows
  QPushButton *SBTumYetkileriKaldir = nullptr, *SBTumYetkileriVer = nullptr,
              *SBTumModulleriEkle = nullptr;

  void tDBGNewRecord();
  void SBTumYetkileriKaldirClick();
  void SBTumYetkileriVerClick();
  void SBTumModulleriEkleClick();
};

class TFYetkiTDev : public TFStdDev {
  Q_OBJECT
public:
  explicit TFYetkiTDev(QWidget *parent = nullptr);

  QLabel *Panel1Caption = nullptr;
  QToolBar *RightsBar = nullptr;
  QAction *KullanclarEkle1 = nullptr, *GruplarEkle1 = nullptr, *HepsiniVer1 = nullptr,
          *mYetkileriAl1 = nullptr;

  void FormShow() override;
  void KullanclarEkle1Click();
  void GruplarEkle1Click();
  void HepsiniVer1Click();
  void mYetkileriAl1Click();
  void tDBGNewRecord();
  void DBGMouseUp() {}
  void KullancTanmlarFormu1Click() {}
};

class TFYetkiT : public TFStdAdo {
  Q_OBJECT
public:
  explicit TFYetkiT(QWidget *parent = nullptr);

  QLabel *LForm = nullptr;
  QPushButton *KullanclarEkle1 = nullptr, *GruplarEkle1 = nullptr, *HepsiniVer1 = nullptr,
              *mYetkileriAl1 = nullptr, *KullancTanmlarFormu1 = nullptr;

  void FormShow() override;
  void KullanclarEkle1Click();
  void GruplarEkle1Click();
  void HepsiniVer1Click();
  void mYetkileriAl1Click();
  void tDBGNewRecord();
  // A click on a Boolean column of the focused grid toggles it on every
  // selected row (the current one is selected first).
  void DBGMouseUp(const QString &fieldName);
  void KullancTanmlarFormu1Click();
};

class TFLog : public TFStdDev {
  Q_OBJECT
public:
  explicit TFLog(QWidget *parent = nullptr);

  QPlainTextEdit *DBMemo1 = nullptr;
  QPushButton *SpeedButton1 = nullptr; // "Silinen Kayıdı Geri Al"
  QAction *RaporTasarmaGnder1 = nullptr;

  void FormShow() override;
  void SpeedButton1Click();
  void RaporTasarmaGnder1Click();
};

// The settings table CONFIG; secret values show as "****" and are stored
// hashed or sealed.
class TFConfig : public TFStdDev {
  Q_OBJECT
public:
  explicit TFConfig(QWidget *parent = nullptr);

  QLabel *LDB = nullptr;
  QLineEdit *EDegeri = nullptr; // the value typed; empty for a secret

  void FormShow() override;
  // Whether the current row holds a secret.
  bool currentIsSecret() const;

protected:
  void FormClose() override;

private:
  void showValue();
  void tDBGBeforePost();
};

class BoundChoice;
class BoundMemo;

// The signed-in user's messages: unread ones, or all with CBHEPSI.
class TFMesaj : public TFStdDev {
  Q_OBJECT
public:
  explicit TFMesaj(QWidget *parent = nullptr);

  TDDSet *tUser = nullptr;
  QCheckBox *CBHEPSI = nullptr, *chkAll = nullptr;
  QWidget *dbchkOKUNDU = nullptr;
  BoundMemo *MemoMesaj = nullptr;
  db::DataSource *dsUser = nullptr;
  // The recipient chosen by code or by name (look-ups of ALAN in tUser).
  grid::TcxDBLookupComboBox *dblkcbbALANKODU = nullptr, *dblkcbbALANADI = nullptr;
  QAction *OkunmusMesajlar = nullptr;

  void FormShow() override;
  void tDBGBeforeOpen() override;
  void CBHepsiClick();
  void tDBGNewRecord();
  void tDBGBeforePostMessage();
  void dsDBGStateChangeMessage();
  void AEkleExecuteMessage();
  void AKaydetExecute() override;
  // The list's condition: messages to the user, unread unless CBHEPSI.
  QString MessageFilter() const;

private:
  void sendToAll();
};

// The FORMLAR rows of the data-driven forms, with each form's designed
// controls (FORMDETAY) in the record grid.
class TFFormList : public TFStdDev {
  Q_OBJECT
public:
  explicit TFFormList(QWidget *parent = nullptr);

  TDDSet *tFormDetay = nullptr;
  db::DataSource *dsFormDetay = nullptr;
  QTabWidget *PCFormList = nullptr;

  void FormCreate() override;
  void tDBGNewRecord();
  void Panel5Click();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Registers the forms above by class name.
void RegisterAdminForms();

} // namespace stdforms
