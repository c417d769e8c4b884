#pragma once
// The data-driven standard form: one table on a list page (TSG), a record
// page (TSR, design root Panel3 with the record grid RDBD) and a detail page
// (TSD, grid DBD over TDBD), with the bars of the caption, the record
// buttons, the navigation and the date range, and the action list
// StdActList. Titles, size, row limit, date column, tabs, required fields,
// label captions and the detail link come from the form's FORMLAR row, keyed
// by its component name.
//
// FormCreate runs once, at the first show (after the launcher or a
// descendant's constructor has set the form up), then FormShow. The list
// query is rebuilt by RefreshList from the grid filter, the date range, the
// chosen tab and the branch box. Registered as "TFStdDev"
// (RegisterStdDevForm).

#include "data/forms/stdformbase.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QAction;
class QKeyEvent;
class QMenu;

namespace db {
class Dataset;
class DataSource;
} // namespace db
namespace grid {
class GridColumn;
class GridView;
class FilterList;
class PrintLink;
enum class EditorKind;
struct SortEntry;
} // namespace grid
namespace vcl {
class Action;
class ActionList;
class IniFile;
} // namespace vcl

namespace stdforms {

class DateBox;
class RecordFields;

// The eight rights the actions follow (ApplyPermissions).
enum class Permission { Add, Edit, Delete, Select, Clone, Print, List, Detail };

class TFStdDev : public data::StdDevFormBase {
  Q_OBJECT
public:
  explicit TFStdDev(QWidget *parent = nullptr);
  ~TFStdDev() override;

  // ---- components ---------------------------------------------------------
  QTabWidget *PC = nullptr;
  QPointer<QWidget> TSG, TSR, TSD;
  QWidget *Panel3 = nullptr;
  grid::GridView *DBG = nullptr;
  QPointer<grid::GridView> RDBD, DBD; // gone with their pages
  QTabBar *TabG = nullptr;
  TDDSet *TDBD = nullptr;
  db::DataSource *dsDBD = nullptr;
  QToolBar *BMBarCaption = nullptr, *BMBarSmlStd = nullptr, *BMBarDBNav = nullptr;
  QToolBar *PStdT = nullptr;
  QLabel *mnuFormCaption = nullptr, *mnuRecInfo = nullptr;
  QLineEdit *BESubeler = nullptr;
  QWidget *BESubelerBox = nullptr; // the box with its caption and ellipsis button
  // The branch box on the caption bar (hidden in the base layout).
  bool branchBoxShown() const;
  void setBranchBoxShown(bool on);
  DateBox *SDTP1 = nullptr, *SDTP2 = nullptr;
  vcl::ActionList *StdActList = nullptr;
  QMenuBar *StdMenu = nullptr;
  QStatusBar *SBar = nullptr;
  QToolButton *btnKaydetYeni = nullptr, *btnFormKapat = nullptr;
  vcl::Action *action(const QString &name) const;

  // ---- state --------------------------------------------------------------
  TDDSet *ListDataSet() const;
  db::Dataset *RecordDataSet() const { return RecordDataSet_; }
  db::Dataset *DetailDataSet() const { return DetailDataSet_; }
  QString DetailTable, DetailKey, MasterKey;
  QString RowLimit;
  bool DesignEnabled = false, RecordPageEnabled = false;
  QString DateField;
  bool DateFilterOn = false;
  QString ListTitle, RecordTitle, DetailTitle;
  QString TabField, TabSql, TabList, TabCondition;
  int TabWidth = 0;
  QString RequiredFields;
  QString GridFilterSql;
  QString DateCondition;
  QString GridLayoutFileName, ReportFolder;
  std::array<bool, 8> PermittedActions{};
  bool permitted(Permission p) const { return PermittedActions[size_t(p)]; }
  bool SavingInPlace = false;
  bool ListGridEntry = false, DetailGridEntry = false; // LGIRIS, DGIRIS
  // Editing and inserting in the list and detail grids: the row allows it,
  // the user has the right and the dataset allows the change.
  void applyGridEditing();
  bool formCreated() const { return created_; }

  // ---- life cycle (StdForms/stddev.cpp) -------------------------------------
  virtual void FormCreate();
  virtual void FormShow();
  void ReadFormValues();
  void LoadFormDesign();
  // Runs a routine of the form script when it declares one; an error is
  // shown and goes no further.
  void RunScriptEvent(const QString &routine);
  QString ExpandCaption() const;
  virtual void RecordNoShow();
  void RecordShow();
  virtual void PCChange();
  void tDBGAfterScroll();
  void DBGFocusedRecordChanged(grid::GridView *view);
  void DBGFocusedItemChanged(grid::GridView *view);
  void dsDBGStateChange();
  static QString StateText(int state);
  void FormResize();
  void FormDeactivate();
  bool FormCloseQuery();
  virtual void tDBGBeforeOpen() {}
  virtual void TDBDBeforeOpen() {}
  // The view and dataset the active page shows (CurrentGrid is the view's
  // widget when a grid is shown).
  grid::GridView *CurrentGrid() const;
  grid::GridView *CurrentView() const;
  db::Dataset *CurrentDataSet() const;
  bool hasRecordPage() const { return !TSR.isNull(); }
  bool hasDetailPage() const { return !TSD.isNull(); }
  void setCaptionText(const QString &text);

  // ---- list query (StdForms/stddev_list.cpp) ------------------------------
  virtual void RefreshList();
  void DBGDataControllerFilterBeforeChange(const grid::FilterList &criteria, const QString &text);
  void DBGDataControllerSortingChanged();
  void AFilitreExecute();
  void TabGChange();
  void SetupTabs();
  void BESubelerPropertiesButtonClick();
  void SDTP1Change();
  void mnuTarihEsitleClick();
  void mnuilktarihesitleClick();
  void SpeedButton2Click() { RefreshList(); }
  // Sets the initial date range by SDTP1's Tag and the form's name.
  void SetInitialDateRange();

  // ---- records (StdForms/stddev_actions.cpp) ------------------------------
  void AEkleExecute();
  void AYenileExecute();
  void AGorExecute();
  void ASilExecute();
  void ASecExecute();
  void ACogaltExecute();
  void CloneRecClick();
  void ADetayExecute();
  void BtnDetayClick();
  virtual void AKaydetExecute();
  virtual void BtnVazgecClick();
  void KapatExecute();
  void ADgeriExecute();
  void ADYenileExecute();
  void ARecSatirSilExecute();
  void AOncekiExecute();
  void ASonrakiExecute();
  void AIlkKayitExecute();
  void ASonKayitExecute();
  void ATumunuSecExecute();
  void ATumBirakExecute();
  void ACopyClipExecute();
  void AOtoEditExecute();
  void btnKaydetYeniClick();
  void btnFormKapatClick();
  void DBGCellDblClick();
  void cxStdRGridEnter();
  void RDBDEnter();
  void KayitSil();
  void BtnPostClick();
  void BtnDEkleClick();
  void BtnDSilClick();
  void BtnDCogaltClick();
  void DBDExit();
  void HepsiniSe1Click();
  void cxBtnHazirlaClick() { ADYenileExecute(); }
  void ZorunluAlanKontrol();
  // The first of the named list fields (a comma list; names the list lacks
  // are skipped) that is empty raises the required-field message.
  void CheckFieldsFilled(const QString &names);
  virtual void AfterSaveHook() {}
  virtual void AfterCancelHook() {}
  // Runs every action's update handler.
  void UpdateActions();
  // The list dataset's handlers (bound in FormCreate).
  void tDBGBeforePost();
  void tDBGAfterPost();
  void tDBGBeforeDelete();
  void tDBGAfterDelete();
  void tDBGAfterCancel();

  // ---- tools (StdForms/stddev_tools.cpp) ------------------------------------
  QMenu *mnuAraclar = nullptr; // "&Araçlar"
  QMenu *mnuListele = nullptr; // the list button's drop-down
  QMenu *mnuDiliDegistir = nullptr;
  QAction *btnFormBoyutlariniKaydet = nullptr;
  QAction *mnuListeyiClipboardYapistir = nullptr; // hidden in the base layout
  grid::PrintLink *dxStdCPLink1 = nullptr;
  // Layouts of DBG, RDBD and DBD in the grid layout file.
  void AlanlariOku();
  void ListeAlanlariniKaydet();
  void AKolonTasSifirlaExecute();
  void AOtoKolonGenisExecute();
  void AEkranaSigExecute();
  void AGruplamaExecute();
  void AAltBilgiExecute();
  void AGrupAltBilgiExecute();
  void AGFilitreExecute();
  void AListeleExecute();
  void AExceleGonderExecute();
  void AHTMLGonderExecute();
  void AXMLGonderExecute();
  void ATextGonderExecute();
  // The file a grid export writes: the user folder, the caption and the
  // extension; refused for a caption that is no plain file name.
  QString ExportFileName(const QString &extension) const;
  void AElExcelExecute();
  void ADexcelExecute();
  void BtnDExcelClick();
  void AYazdirExecute();
  void ADYazdirExecute() { AYazdirExecute(); }
  void ARaporlamaExecute();
  void AKayitGecmisiExecute();
  void KaytTarihesiLog1Click();
  void AFormTasAcExecute();
  void AZorunluExecute();
  void AFormDizaynExecute();
  void AFormSilExecute();
  void btnFormBoyutlariniKaydetClick();
  void AMenuTasarimExecute();
  void AShowSQLExecute();
  QString ShowSQLText() const;
  void elefonRehberi1Click();
  void HesapMakinesi1Click();
  void Manual1Click();
  void ADizaynExecute() {}

  // ---- labels and languages (StdForms/stddev_tools.cpp) ------------------------
  // A label's or check box's caption, or its translation, where the texts of
  // every standard form ("FSTDDEV") are found too (data::EditControlLabel).
  void EditLabelText(QWidget *control);
  void Label20DblClick(QWidget *label) { EditLabelText(label); }
  // A press on a check box with Shift and Ctrl held edits its caption; true
  // when it was taken.
  bool CheckBox_1MouseDown(QWidget *box, Qt::KeyboardModifiers modifiers);
  // Opens Lng/<form name>.Lng beside the program in the text editor.
  void LanguageDesign1Click();
  void ADilTabloExecute();
  // Each applies the stored translations of the active language again.
  void AEnglishExecute();
  void ATurkishExecute();
  void AGermanExecute();
  void ARussianExecute();

  // ---- keys and paste (StdForms/stddev_keys.cpp) ----------------------------
  // The form-level keys; true when the key was taken.
  virtual bool FormKeyDown(QKeyEvent *event);
  void DBGEditKeyDown(grid::GridView *view, grid::GridColumn *column, QKeyEvent *event,
                      bool *consumed);
  grid::EditorKind DBGClmGetPropertiesForEdit(grid::GridColumn *column, grid::EditorKind proposed);
  void mnuListeyiClipboardYapistirClick();
  // Pastes tab-separated lines into the list dataset; the number of records added.
  int PasteRows(const QString &text, bool headings);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Esc is the form's own key (FormKeyDown): it never rejects the dialog.
  void keyPressEvent(QKeyEvent *event) override;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void FormClose() override;
  void reject() override;

private:
  void buildBars();
  void buildRecordPage();
  void buildDetailDataset();
  void buildActions();
  void bindHandlers();
  void upgradeFormlarOnce();
  void applyFormRow(db::Dataset *row);
  void applyWindowState(db::Dataset *row);
  void applyLabels(const QString &labels);
  void markRequiredFields();
  void openList();
  void focusByMode();
  void removeEmptyPages();
  void showCaptionByMode();
  void gotoRecord(void (db::Dataset::*step)(), bool next);
  void deleteSelected(grid::GridView *view, db::Dataset *dataset);
  void closeForm(int result);
  bool readOnlyList() const;
  // The branch condition of a code list by the list dataset's fields: the
  // last rule that matches, or with everyMatch all of them joined by AND.
  QString branchCondition(const QString &list, bool everyMatch = false) const;
  void runScriptSilently(const QString &routine);
  void showRecordFields();
  void buildToolActions();
  void buildToolMenus();
  bool editsLabelOn(QObject *watched, QEvent *event);
  void runGridExport(int format);
  void restoreViewLayout(grid::GridView *view, vcl::IniFile *ini);

  TDDSet *ListDataSet_ = nullptr;
  db::Dataset *RecordDataSet_ = nullptr;
  db::Dataset *DetailDataSet_ = nullptr;
  std::unique_ptr<TDDSet> FormRow;
  QAction *branchItem_ = nullptr;
  QPointer<RecordFields> recordFields_;
  bool created_ = false;
  bool closeConfirmed_ = false;
  bool inUpdate_ = false;
  const QEvent *seenKey_ = nullptr; // the key press being handed on to parents
  QPointer<QWidget> seenReceiver_;
  int scrollPaused_ = 0; // the list's after-scroll handler is detached while above 0
};

// Registers "TFStdDev" in vcl::ClassRegistry (the launchers build the bare
// form from it).
void RegisterStdDevForm();

} // namespace stdforms
