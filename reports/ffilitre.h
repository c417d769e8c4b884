#pragma once
// The report query form "Sorgu": loads a report definition, offers seven
// criteria rows over the layout's field names with ordering, grouping and
// extra conditions, builds the report SQL from them and runs it to one of
// eight outputs. The design page edits the definition file itself.
//
// The text-report engine reads the property FilterText of the open form
// (named "FFilitre") and puts it after each WHERE of a template's own SQL.

#include "data/base/globals.h"
#include "data/forms/formml.h"
#include "reports/reportdefinition.h"

#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDDSet;

class TFFilitre : public data::TFormML {
  Q_OBJECT
  Q_PROPERTY(QString FilterText READ filterText)
public:
  static constexpr int RowCount = 7;
  static constexpr int OutputChoices = 8;
  // The choices of "Çıktı Şekli" by their index; a definition's second line
  // names its choice by the same number.
  enum class Output : int {
    ScreenI,     // the report viewer
    ScreenII,    // the report preview built from the template
    Excel,       // the band to Excel, or the result saved as a workbook first
    TextFile,    // the lines to a text file
    Chart,       // the chart form over the result
    Xml,         // the band as an XML file
    FastReport,  // the definition's design twin over the result
    FastReport3, // the same; the design button for users above level 5
  };

  explicit TFFilitre(QWidget *parent = nullptr);

  QString ReportFile; // the definition's file name, set before the form is shown
  QString filterText() const { return FilterText; }
  const QString &workingSql() const { return WorkingSql; }
  const QString &definitionPath() const { return DefinitionPath; }
  const reports::ReportDefinition &definition() const { return Definition; }

  // Loads ReportFile into the form. Throws on a missing or unreadable file.
  void LoadDefinition();
  // Builds the conditions text, FilterText and the working SQL; rewrites
  // the layout file for grouping. Throws on refused SQL or a missing right.
  void BuildQuery();
  // Runs the working SQL to the chosen output.
  void RunQuery();

  void FormShow() override;
  void FormClose() override;

  // Handlers.
  void RaporlaClick();
  void VazgecClick();
  void PCChange();
  void RGCiktiTuruClick();
  void BDizaynClick();
  void BitBtn1Click();
  void SpeedButton1Click();
  void btnDownloadClick();
  void btnUploadClick();
  void GroupBox7Click();
  void EDeger0KeyDown(QObject *sender, int key, Qt::KeyboardModifiers shift);
  void BtnCopy0Click(QObject *sender);
  void cb1Click();

  // The chosen output's index (0-7).
  int outputChoice() const;
  Output chosenOutput() const { return static_cast<Output>(outputChoice()); }
  void setOutputChoice(int index);

  // Components (found by name as well).
  QLabel *Panel1 = nullptr;
  QTabWidget *PC = nullptr;
  QWidget *TSRapor = nullptr, *TSTasarim = nullptr;
  QComboBox *TableCB[RowCount] = {};
  QLineEdit *EDeger[RowCount] = {};
  QLineEdit *EDegerS[RowCount] = {};
  QLabel *EDegerAdi[RowCount] = {};
  QLabel *EDegerSAdi[RowCount] = {};
  QPushButton *BtnCopy[RowCount] = {};
  QComboBox *RGBaglac[RowCount] = {};
  QComboBox *OrderByEdit = nullptr;
  QComboBox *GruplaE = nullptr;
  QGroupBox *GroupBox7 = nullptr;
  QLineEdit *EkWhere = nullptr;
  QLineEdit *ESS = nullptr;
  QGroupBox *RGCiktiTuru = nullptr;
  QButtonGroup *outputButtons = nullptr;
  QPushButton *BDizayn = nullptr;
  QPushButton *Raporla = nullptr, *Vazgec = nullptr, *BitBtn1 = nullptr;
  QPushButton *SpeedButton1 = nullptr, *btnDownload = nullptr, *btnUpload = nullptr;
  QLabel *NRaporAdi = nullptr;
  QPlainTextEdit *MMTasarim = nullptr;
  QCheckBox *cb1 = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildControls();
  QWidget *buildReportPage();
  QWidget *buildDesignPage();
  void showFirstPage();
  void loadDesignMemo();
  void saveDesign();
  void stepDate(QLineEdit *box, QLabel *label, int key);
  void stepValue(QLineEdit *box, QLabel *label, const QString &field, int key);
  void presetStockCount();
  void printRecords(data::TextOutput output);
  void saveAndShowWorkbook(TDDSet *q);

  reports::ReportDefinition Definition;
  QString DefinitionPath;
  QString WorkingSql;
  QString FilterText;
  bool leavingDesign_ = false;
};

namespace reports {

// The lines-per-page setting of Windows printing (per PC).
QString LinesPerPageSetting();
// The upload code check: the stored hash ("Sistem", "Rapor Upload Kodu")
// against the entry; false while no code is set.
bool CheckReportUploadCode(const QString &entry);
// Stores the upload code as a hash (four digits).
void SetReportUploadCode(const QString &code);

} // namespace reports
