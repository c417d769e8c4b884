#pragma once
// What the two classic standard forms (TFStdAdo and TFStdDao) share: their
// components, the design file in Tnm, the list query with its filter row,
// sort, tabs, search and counter, the pages and the rights. The forms own a
// ClassicCore and forward their published operations to it; where the twins
// differ the core asks its Twin.
//
// The design file is "Tnm/" + the first 8 characters of the form's name (of
// its caption for a form named FGeneric) + ".tnm". A name that is not a plain
// file name gives the defaults, writes nothing and leaves a status text.

#include <QColor>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/report/listtemplate.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QToolButton;
class QWidget;
class TDDSet;

namespace db {
class DataSource;
class Dataset;
class Field;
} // namespace db

namespace grid {
class DBGrid;
class DBGridColumn;
} // namespace grid

namespace vcl {
class IniFile;
}

namespace stdforms {

enum class Twin { Ado, Dao };

// Colours that carry meaning in the list grid.
inline const QColor SortColour(0xFF, 0xFF, 0xBB);         // $BBFFFF
inline const QColor LookupColour(0xFF, 0xFF, 0x80);       // $80FFFF
inline const QColor CalculatedColour(0x80, 0xFF, 0xFF);   // $FFFF80
inline const QColor MissingFieldColour(0xFF, 0x80, 0x80); // $8080FF
inline const QColor ZebraEven(0xE6, 0xE6, 0xE6);
inline const QColor RecordZebraEven(0xFE, 0xEB, 0xF0); // $F0EBFE
inline const QColor Maroon(0x80, 0x00, 0x00);

class ClassicCore;

// The operations a form lets descendants replace (its virtual slots). The
// record operations run the shared ones of the core unless replaced; the
// form's controls are bound to these.
class ClassicHost {
public:
  virtual ~ClassicHost() = default;
  virtual ClassicCore *classicCore() const = 0;
  virtual void RecordNoShow() = 0;
  virtual void PCChange(QObject *sender) = 0;
  virtual void RefreshList() = 0;
  virtual void TabGChange() = 0;
  virtual void SelectRecClick() = 0;
  virtual void DBGDrawColumnCell(grid::DBGrid *grid, int recordNumber, bool selected,
                                 QColor &background) = 0;

  // Record operations.
  virtual void ZorunluAlanKontrol();
  virtual void BtnKaydetClick();
  virtual void BtnVazgecClick();
  virtual void NewRecClick();
  virtual void EditRecClick();
  virtual void KayitSil();
  virtual void CloneRecClick();
  virtual void BitBtn10Click();
  virtual void KYazClick();
  virtual void BtnPostClick();
  // Printing.
  virtual void ReportClick();
  virtual void PrintRecClick();
  virtual void BitBtn7Click();
  virtual void BitBtn8Click();
};

// A condition of one filter-row entry: the column's field, the text typed
// and the rules of a twin. Empty when the text gives no condition; a number
// column's text that is no number throws vcl::Exception.
struct ConditionRules {
  Twin twin = Twin::Ado;
  bool serverEngine = false; // SQL Server (else Jet) spelling of the date part
  bool datePart = false;     // Ado: compare the date column by its date part
  bool madiBoth = false;     // MADI1 entries also search MADI2
  QString lookupTable;       // the lookup dataset's table
};
QString FilterCondition(const db::Field *field, const QString &text, const ConditionRules &rules);

// The extra filter is one SQL condition: no statement separator and no
// comment outside literals, balanced quotes and parentheses.
bool IsSingleCondition(const QString &condition);

// Moves the focus to the next (or previous) tab stop of from's window.
void MoveFocus(QWidget *from, bool forward);

class ClassicCore : public QObject {
  Q_OBJECT
public:
  ClassicCore(QDialog *form, ClassicHost *host, Twin twin);

  Twin twin() const { return twin_; }
  QDialog *form() const { return form_; }

  // ---- components ------------------------------------------------------------
  QLabel *Panel1 = nullptr, *LOGO = nullptr;
  QLabel *LogImage = nullptr, *GuvenlikImage = nullptr, *RapImg = nullptr;
  QPushButton *btncevir = nullptr;
  QWidget *pnlTarihFilter = nullptr;
  QCheckBox *cbTarihFilter = nullptr;
  QDateEdit *dtpTarihFilter = nullptr;
  QWidget *PLogHelp = nullptr, *PHvL = nullptr;
  QToolButton *SBHelp = nullptr, *sblOG = nullptr;
  QTabWidget *PC = nullptr;
  QWidget *TSG = nullptr, *TSR = nullptr, *TSD = nullptr;
  QWidget *Panel2 = nullptr;
  grid::DBGrid *DBG = nullptr;
  QGroupBox *GBALt = nullptr;
  QLabel *LBul = nullptr, *LCount = nullptr, *EkFilitre = nullptr;
  QLineEdit *EAra = nullptr;
  QPushButton *BBul = nullptr;
  QCheckBox *cbTarihFiltreVar = nullptr;
  QToolButton *SBEkFilitre = nullptr;
  QWidget *PFilter = nullptr, *PFilitreSil = nullptr;
  QToolButton *SBSil = nullptr;
  QTabBar *TabG = nullptr;
  QWidget *Panel4 = nullptr;
  QPushButton *BtnPost = nullptr, *NewRec = nullptr, *EditRec = nullptr, *DeleteRec = nullptr,
              *SelectRec = nullptr, *CloneRec = nullptr, *PrintRec = nullptr, *Report = nullptr,
              *BtnDetay = nullptr, *SelectRecBYKCHE = nullptr, *btnFilitrele = nullptr;
  QWidget *Panel5 = nullptr, *Panel6 = nullptr;
  QPushButton *BtnVazgec = nullptr, *BtnKaydet = nullptr, *BitBtn10 = nullptr, *BitBtn22 = nullptr,
              *KYaz = nullptr;
  QWidget *Panel3 = nullptr, *PAltToplam = nullptr;
  grid::DBGrid *RDBD = nullptr;
  QScrollArea *SCB = nullptr;
  QWidget *Panel7 = nullptr, *Panel8 = nullptr;
  grid::DBGrid *DBD = nullptr;
  QPushButton *BitBtn1 = nullptr, *BtnAdd = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
              *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr,
              *BitBtn9 = nullptr;
  QGroupBox *GB1 = nullptr;
  QLabel *LCountD = nullptr, *DBakiye = nullptr;
  QLineEdit *EAraD = nullptr;
  QPushButton *SpeedButton2 = nullptr;
  QMenu *PupM = nullptr;
  QMenu *StdMenu = nullptr;

  // ---- state -------------------------------------------------------------------
  bool ListWasOpen = false;
  bool RecordDetailWasOpen = false;
  QString ListTitle, RecordTitle, DetailTitle;
  QString TabCondition, DateCondition;
  QString DateField;
  bool DateFilterOn = false, DateHasTime = false;
  QString TabField;
  QString ListWhere;
  QStringList RequiredFields;
  QString EditButtonColumn, AutoDropColumn;
  QString ExtraFilter; // the caption of EkFilitre
  // The version of the form's default column widths; a list layout stored
  // with an older one (or none) has its narrower columns widened once. 0: the
  // stored layout is read as it is.
  int ColumnWidthsVersion = 0;
  int OpenMode() const;
  bool SelectMode() const;

  // ---- the design file ---------------------------------------------------------
  // The file's base name (8 characters); empty when the name is not safe.
  QString designName() const;
  QString designPath() const;
  // Reads a key, writing the default back when the key is missing or empty.
  QString readDesign(const QString &section, const QString &key, const QString &def);
  // The same from the file of the form's name alone (no FGeneric rule).
  QString readNamedDesign(const QString &section, const QString &key, const QString &def);
  void FormCreate();
  void AlanlariOku();
  void ReadTabSettings();

  // ---- the list ------------------------------------------------------------------
  TDDSet *listDataset() const;
  // The SELECT the current filters give (also sets eTop and ListWhere).
  QString buildSelect();
  // Reopens the list when the SELECT changed; Always also reads an unchanged
  // one again (rows others changed meanwhile).
  enum class Reopen { WhenChanged, Always };
  void refreshList(Reopen reopen = Reopen::WhenChanged);
  void recordNoShow();
  // The count shown by the counter. Dao: the rows the open list read, or,
  // for a list cut at its row limit or closed, a count through qCount, run
  // once per opening of the list.
  int listCount();
  void titleClick(grid::DBGridColumn *column);
  void tabGChange();
  void Bul();
  void BBulClick();
  void EAraChange();
  void selectRecClick();
  void PFilterDblClick();
  void SBEkFilitreClick();
  void cbTarihFiltreVarClick();
  void dtpEFiltreCloseUp();
  void cbTarihFilterClick();
  // The filter-row edit of a list column (by name, as in both twins).
  QLineEdit *filterEdit(const QString &fieldName) const;
  QDateEdit *filterDatePicker(const QString &fieldName) const;

  // ---- opening and pages -----------------------------------------------------------
  void formShow();
  void openListDataset();
  void focusByMode();
  void dropEmptyPages();
  void applyOpenMode();
  void setSearchField();
  void pcChange(QObject *sender);
  void RecordShow();
  void BtnDetayClick(QObject *sender);
  QString ExpandCaption() const;
  void RFOlustur();
  void PCResize();
  void Panel8Resize();
  void Panel4Resize();
  void formClose();
  // Posts the list's pending record as the form closes (onlyChanged: when
  // it holds a change, else it is cancelled); a post that fails is
  // cancelled (a shared list never stays in edit or insert) and the
  // message is shown with the suffix.
  void postOrCancelOnClose(TDDSet *list, bool onlyChanged, const QString &suffix);
  void FormDeactivate();
  void ApplyPermissions(const QString &userOrGroup, const QString &caption, QMenu *menu);
  void RegisterFormName();
  void setPanel1Colour(const QColor &colour);
  QColor panel1Colour() const;

  // ---- record operations ---------------------------------------------------------
  void ZorunluAlanKontrol();
  void BtnKaydetClick();
  void BtnVazgecClick();
  void NewRecClick();
  void EditRecClick();
  void KayitSil();
  void CloneRecClick();
  void BitBtn10Click();
  void KYazClick();
  void BtnPostClick();
  void RDBDEnter();
  void RDBDColEnter();
  void SatirSil();
  void BtnAddClick();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn6Click();
  void BitBtn1Click();
  void DBDExit();
  void BitBtn9Click();
  void DBGColEnter();
  void HepsiniSe1Click();
  // The wheel over a grid: its dataset moves by the system's wheel lines.
  bool DBGridMouseWheel(grid::DBGrid *grid, int delta);
  static int GetNumScrollLines();
  // The modal result, applied once the running handler has returned (as a
  // form's ModalResult is).
  void setModalResult(int result);
  // True while the Ado save-and-new runs.
  bool SaveAndNew = false;

  // ---- keys ----------------------------------------------------------------------
  // The form's key preview: true when the key is consumed.
  bool FormKeyDown(QWidget *target, int key, Qt::KeyboardModifiers modifiers);

  // ---- header and popup tools ------------------------------------------------------
  void LOGOClick();
  void KaytTarihesiLog1Click();
  void YetkiTanmlar1Click();
  void SBHelpClick();
  void LanguageDesign1Click();
  void AktifParametreler1Click();
  // The phone book of the popup; the Dao key opens it as a plain modal form.
  void TelefonRehberiClick(bool daoKey = false);
  void HesapMakinesi1Click();
  void LClickEvent(QLabel *label);
  void BtncevirClick();
  void Manual1Click();
  // The rows of "Aktif Parametre Listesi": name and value.
  QList<QPair<QString, QString>> ActiveParameters();

  // ---- print templates ------------------------------------------------------------
  // The form's name and its first eight characters.
  QString Name() const;
  QString Name8() const;
  void ReportClick();
  void PrintRecClick();
  void BitBtn7Click();
  void BitBtn8Click();
  void RaporFormat1Click();
  void YazdrFormat1Click();
  void DetayRaporFormu1Click();
  void DetayYazdrFormu1Click();
  void ListektsnOtomaikDizaynEt1Click();
  void RaporTasarm1Click();
  void ListeyiYazdr1Click() {}
  // Tsr/<Name8>.Lst from the grid's columns when it cannot be read.
  void BuildListTemplate(grid::DBGrid *grid);
  // The list template made by BuildListTemplate from the columns before is
  // made again from the columns after; a template edited since stays.
  void RenewListTemplate(const std::vector<report::ListColumn> &before,
                         const std::vector<report::ListColumn> &after);
  // Ado: the record report's name and whether it runs as a design; false
  // when there is nothing to print.
  bool ChooseRecordReport(QString &reportName, bool &useDesign);

  // ---- layout tools ------------------------------------------------------------------
  void ListeAlanlar1Click();
  void ListeAlanlarnKaydet1Click();
  void AlanlarListedenSe1Click();
  // The chooser's result written to Alanlar (Ado: at most 20 sized, Dao:
  // rewritten in the chosen order).
  void ApplyChosenColumns(const QStringList &chosen);

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<TDDSet> countedList_; // the open list whose count qCount gave
  int countedRows_ = 0;
  void forgetCount();
  // The counter follows the list's posts, deletions and cancels while the
  // form shows it.
  void watchListChanges(TDDSet *list);
  void stopWatchingList();
  void recountAfterChange();
  QPointer<TDDSet> watchedList_;
  void showListPage(bool runPCChange);
  void leaveRecordPage(bool printing);
  void closeRecordDetailUnlessOpen();
  void connectRecordHandlers();
  void connectToolHandlers();
  void installKeyPreview();
  bool headerClick(QObject *watched);
  bool enterInGrid(grid::DBGrid *grid);
  bool filterRowKey(QWidget *target, int key);
  // The filter row follows the grid's indicator: its edits stand over the columns.
  void followIndicator(int width);
  int filterShift_ = 0; // how far the indicator is wider than its narrowest
  int pendingResult_ = -1;

  void build();
  void buildHeader(QWidget *parent);
  void buildListPage();
  void buildRecordPage();
  void buildDetailPage();
  void buildPopup();
  void connectHandlers();
  // Sets a column up from its field; for the list grid also its filter edit.
  void setUpColumn(grid::DBGrid *grid, grid::DBGridColumn *column, int index);
  void addFilterEdit(grid::DBGridColumn *column, int filterLeft, bool ok);
  void writeDefaultColumns(vcl::IniFile &ini, const QString &section, grid::DBGrid *grid);
  void buildColumns(grid::DBGrid *grid, vcl::IniFile &ini, const QString &section,
                    const QColor &titleColour, const QColor &titleFontColour, bool detailFont);
  void createFileFromGrid(vcl::IniFile &ini);
  // A list written by an earlier version, which paired the columns with the
  // dataset's fields by position (so a hidden field shifted every title
  // onto the next column): the titles are set by field name again, the
  // widths kept, and the required fields listed.
  void mendPositionalTitles(vcl::IniFile &ini);
  report::ListTemplateText listTemplateText() const;
  // The list layout stored before ColumnWidthsVersion: every column narrower
  // than its title and value need is widened (one of 10 pixels or less, which
  // the next save drops, is left), and the version is marked in the file, so
  // the layout stays as the user makes it after that. The layout's columns
  // before and after go to before and after when a column was widened.
  void widenOldColumns(vcl::IniFile &ini, std::vector<report::ListColumn> &before,
                       std::vector<report::ListColumn> &after);
  void askRepair(TDDSet *dataset, const QString &message, bool adoWording);
  void recordGridOnOpen();
  ConditionRules rulesFor(const db::Field *field) const;

  static QString pathOf(const QString &baseName);
  static QString readBacked(const QString &path, const QString &section, const QString &key,
                            const QString &def);

  QDialog *form_;
  ClassicHost *host_;
  Twin twin_;
  bool created_ = false;
  bool headerDateFilter_ = false; // Dao: the design file turned the header date filter on
};

} // namespace stdforms
