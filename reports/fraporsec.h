#pragma once
// "Rapor Seç": the report chooser of the standard forms over the report
// designs of one form's folder. It runs the chosen design once per selected
// list row (preview or printer), and copies, moves to SIL, renames, designs,
// creates, downloads and uploads the folder's designs. Files are never
// deleted: a deleted design moves to SIL with a number.

#include "data/forms/fsimple.h"
#include "platform/db/dataset.h"
#include "reports/fr3run.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QListWidget;
class QPushButton;
class QToolButton;

namespace grid {
class GridView;
}

namespace reports {

// The rows of the calling form's list view, as bookmarks of its dataset.
struct ReportRowSelection {
  std::function<int()> selectedCount;
  std::function<void()> selectFocused; // the focused row becomes selected
  std::function<QList<db::Bookmark>()> selectedRows;
  std::function<void(db::Bookmark)> focusRow; // the row becomes focused, its dataset moves
};
// The selection of a grid view (a null view selects nothing).
ReportRowSelection GridRowSelection(grid::GridView *view);

// What the report chooser works on.
struct ReportChooserRequest {
  QString folder;                      // the form's design folder
  QStringList printers;                // the printer box's list (empty: the system's)
  ReportDatasets datasets{};           // bound to frDB .. frDB6
  QString designFolder;                // the designer's open and save folder
  ReportRowSelection rows;             // the list view's rows
  db::Dataset *recordDetail = nullptr; // behind the record detail view; closed per row
  QWidget *parent = nullptr;
};

class TFFastReport3;

class TFRaporSec : public data::TFSimple {
  Q_OBJECT
public:
  explicit TFRaporSec(QWidget *parent = nullptr);

  QListWidget *RFLB = nullptr; // the files of the folder
  QComboBox *CBPrinter = nullptr;
  QToolButton *BtnSabitle = nullptr; // shows PrnYaziciSabitle
  QPushButton *BitBtn1 = nullptr;    // "&Ekran"
  QPushButton *SBYazdir = nullptr;   // "&Yazıcı"
  QFrame *TasPanel = nullptr;
  QPushButton *btnUpload = nullptr, *btnDownload = nullptr, *BtnAdDegistir = nullptr,
              *BtnRaporSil = nullptr, *BtnKopyala = nullptr, *BtnTasarla = nullptr,
              *BtnYeniRapor = nullptr;
  QAction *PrnYaziciSabitle = nullptr, *Kopyala = nullptr, *RaporSil = nullptr,
          *YenidenAdlandir = nullptr, *Tasarim = nullptr, *YeniRapor = nullptr;

  // Set by the opener.
  QPointer<TFFastReport3> Holder;
  QString Folder; // the form's design folder (ends with a separator)
  ReportRowSelection Rows;
  QPointer<db::Dataset> RecordDetail; // closed before each row's report
  // Worked out on show: Folder relative to the program folder ("\" separated).
  QString RelativeFolder;

  // Lists the folder's files, the first (or the named one) selected.
  void refreshList(const QString &select = {});
  void setPrinters(const QStringList &printers);
  // The selected file's name ("" when none).
  QString selectedFile() const;

  // Loads the selected design into the holder's report and fills its
  // standard objects; false when no file is selected.
  virtual bool LoadSelectedReport();

  void FormShow() override;
  void BitBtn1Click();
  void SBYazdirClick();
  void KopyalaExecute();
  void RaporSilExecute();
  void YenidenAdlandirExecute();
  void TasarimExecute();
  void YeniRaporExecute();
  void PrnYaziciSabitleExecute();
  void btnDownloadClick();
  void btnUploadClick();
  void BtnVazgecClick() override;

private:
  TFFastReport3 &holder() const;
  // Prepares the report for each selected row in turn and hands it on.
  void forEachSelectedRow(const std::function<void()> &output);
  QString selectedPath() const;
};

// The per-PC fixed printer of the chooser ("" when none).
QString FixedReportPrinter();

// Shows the chooser modally over a request: a new holder with the request's
// datasets and design folder, freed afterwards with the chooser.
void ShowReportChooser(const ReportChooserRequest &request);

// Registers "TFRaporSec" in the class registry.
void RegisterReportChooser();

} // namespace reports
