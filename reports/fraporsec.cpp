/*
 * A modal chooser lists the design files of one folder and previews or prints the selected design
 * once per selected grid row. ShowReportChooser builds the holder with up to six datasets, hands
 * the form its Holder, Folder, row callbacks, record detail form and printer list, fills the list
 * and runs it; the holder is deleted when it returns. The row callbacks come from GridRowSelection
 * and reach the grid through a guarded pointer, so a destroyed grid yields no rows. Below level 5
 * the design tools (copy, move to SIL, rename, design, new, upload, download) are hidden. A fixed
 * printer is kept per computer in the PC settings.
 */
#include "reports/fraporsec.h"

#include "data/base/globals.h"
#include "data/forms/ftpupdate.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/session.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/textorder.h"
#include "reports/ffastreport3.h"
#include "reports/ffilitre.h"
#include "reports/fr3run.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// The PC config section that holds each computer's fixed printer.
const QString kStdPrinterSection = QStringLiteral("StdPrinter");

// The key includes the computer name, so each workstation keeps its own fixed printer.
QString fixedPrinterKey() { return data::ComputerName() + QString::fromUtf8(" Std Yazıcı"); }

// The first "<base><n>" from 1 that does not exist.
QString firstFreeName(const QString &base) {
  for (int n = 1;; ++n) {
    const QString candidate = base + QString::number(n);
    if (!QFileInfo::exists(candidate))
      return candidate;
  }
}

// Only a memo on the first page is written; same-named objects on later pages are not touched.
void setMemoOnFirstPage(report::Report &fr, const char *name, const QString &text) {
  if (report::ReportObject *o = fr.findObjectOnPage(0, QString::fromLatin1(name));
      o && o->kind == report::ObjectKind::Memo)
    o->setText(text);
}

} // namespace

// Empty when this computer has no fixed printer.
QString FixedReportPrinter() {
  return data::ReadPcConfig(kStdPrinterSection, fixedPrinterKey(), QString());
}

TFRaporSec::TFRaporSec(QWidget *parent) : data::TFSimple(parent) {
  setObjectName(QStringLiteral("FRaporSec"));
  setWindowTitle(QString::fromUtf8("Rapor Seç"));
  Panel2->setText(windowTitle());
  // Posting has no meaning here; the form only runs outputs and file actions.
  BtnPost->hide();

  auto action = [this](const char *name, const QString &caption, void (TFRaporSec::*slot)()) {
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, vcl::guard([this, slot] { (this->*slot)(); }));
    return a;
  };
  // autoDefault is off so Enter in the list or printer box does not press a button.
  auto button = [this](QWidget *owner, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
  };
  // The button takes the action's caption and triggers the action, so button and action run the
  // same slot.
  auto actionButton = [&](QWidget *owner, const char *name, QAction *a) {
    QPushButton *b = button(owner, name, a->text());
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
  };

  PrnYaziciSabitle = action("PrnYaziciSabitle", QString::fromUtf8("Seçilen Yazıcıyı Sabitle"),
                            &TFRaporSec::PrnYaziciSabitleExecute);
  Kopyala = action("Kopyala", QStringLiteral("K&opyala"), &TFRaporSec::KopyalaExecute);
  RaporSil = action("RaporSil", QStringLiteral("Rapor Sil"), &TFRaporSec::RaporSilExecute);
  YenidenAdlandir = action("YenidenAdlandir", QString::fromUtf8("&Ad Değiştir"),
                           &TFRaporSec::YenidenAdlandirExecute);
  Tasarim = action("Tasarim", QStringLiteral("&Tasarla"), &TFRaporSec::TasarimExecute);
  YeniRapor = action("YeniRapor", QStringLiteral("Yeni Rapor"), &TFRaporSec::YeniRaporExecute);

  RFLB = new QListWidget(Panel3);
  RFLB->setObjectName(QStringLiteral("RFLB"));
  CBPrinter = new QComboBox(Panel3);
  CBPrinter->setObjectName(QStringLiteral("CBPrinter"));
  CBPrinter->setEditable(true);
  BtnSabitle = new QToolButton(Panel3);
  BtnSabitle->setObjectName(QStringLiteral("BtnSabitle"));
  BtnSabitle->setDefaultAction(PrnYaziciSabitle);
  BitBtn1 = button(Panel3, "BitBtn1", QStringLiteral("&Ekran"));
  SBYazdir = button(Panel3, "SBYazdir", QString::fromUtf8("&Yazıcı"));
  connect(BitBtn1, &QPushButton::clicked, this, vcl::guard([this] { BitBtn1Click(); }));
  connect(SBYazdir, &QPushButton::clicked, this, vcl::guard([this] { SBYazdirClick(); }));
  // A double click runs the same preview as the screen button.
  connect(RFLB, &QListWidget::itemDoubleClicked, this, vcl::guard([this] { BitBtn1Click(); }));

  TasPanel = new QFrame(Panel3);
  TasPanel->setObjectName(QStringLiteral("TasPanel"));
  TasPanel->setFrameShape(QFrame::StyledPanel);
  btnUpload = button(TasPanel, "btnUpload", QStringLiteral("&Upload"));
  btnDownload = button(TasPanel, "btnDownload", QString::fromUtf8("Güncelle"));
  connect(btnUpload, &QPushButton::clicked, this, vcl::guard([this] { btnUploadClick(); }));
  connect(btnDownload, &QPushButton::clicked, this, vcl::guard([this] { btnDownloadClick(); }));
  BtnAdDegistir = actionButton(TasPanel, "BtnAdDegistir", YenidenAdlandir);
  BtnRaporSil = actionButton(TasPanel, "BtnRaporSil", RaporSil);
  BtnKopyala = actionButton(TasPanel, "BtnKopyala", Kopyala);
  BtnTasarla = actionButton(TasPanel, "BtnTasarla", Tasarim);
  BtnYeniRapor = actionButton(TasPanel, "BtnYeniRapor", YeniRapor);
  auto *tools = new QGridLayout(TasPanel);
  tools->setContentsMargins(4, 4, 4, 4);
  const QList<QPushButton *> toolButtons{btnUpload,  btnDownload, BtnAdDegistir, BtnRaporSil,
                                         BtnKopyala, BtnTasarla,  BtnYeniRapor};
  // Four buttons per row: upload, download, rename and delete on the first row; copy, design and
  // new on the second.
  for (int i = 0; i < toolButtons.size(); ++i)
    tools->addWidget(toolButtons[i], i / 4, i % 4);

  auto *printerRow = new QHBoxLayout;
  printerRow->addWidget(CBPrinter, 1);
  printerRow->addWidget(BtnSabitle);
  auto *outputs = new QHBoxLayout;
  outputs->addWidget(BitBtn1);
  outputs->addWidget(SBYazdir);
  auto *layout = new QVBoxLayout(Panel3);
  layout->addWidget(RFLB, 1);
  layout->addLayout(printerRow);
  layout->addLayout(outputs);
  layout->addWidget(TasPanel);
  resize(460, 480);
}

// The empty first item names no printer; SBYazdirClick then prints with an empty printer name.
void TFRaporSec::setPrinters(const QStringList &printers) {
  CBPrinter->clear();
  CBPrinter->addItem(QString());
  CBPrinter->addItems(printers);
}

// The previous selection is kept by name; when it is gone (deleted or renamed) the first file is
// selected, and an empty folder selects nothing. Only files are listed, so the SIL folder does not
// appear.
void TFRaporSec::refreshList(const QString &select) {
  const QString keep = select.isEmpty() ? selectedFile() : select;
  RFLB->clear();
  QStringList files = QDir(Folder).entryList(QDir::Files, QDir::Unsorted);
  vcl::sortTexts(files);
  RFLB->addItems(files);
  const qsizetype at = files.indexOf(keep);
  // Sorted with sortTexts after an unsorted read so the list order does not depend on the file
  // system.
  if (!files.isEmpty())
    RFLB->setCurrentRow(at >= 0 ? static_cast<int>(at) : 0);
}

// A current item that is not selected counts as no selection, giving an empty name.
QString TFRaporSec::selectedFile() const {
  const QListWidgetItem *item = RFLB->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// Folder ends with '/' (ShowReportChooser adds it), so the name is appended directly.
QString TFRaporSec::selectedPath() const { return Folder + selectedFile(); }

// Throws when no holder was given or the holder has been deleted.
TFFastReport3 &TFRaporSec::holder() const {
  if (!Holder)
    throw vcl::Exception(data::Translate(QString::fromUtf8("Rapor bileşeni hazır değil.")));
  return *Holder;
}

// ---- showing ----------------------------------------------------------------------

void TFRaporSec::FormShow() {
  data::TFSimple::FormShow();
  RFLB->setFocus();
  // Example: a folder RAPOR/SATIS under the program folder becomes "RAPOR\SATIS", the form the FTP
  // calls use; trailing backslashes are removed.
  RelativeFolder = QDir(data::AppSubFolder(QString())).relativeFilePath(Folder);
  RelativeFolder.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (RelativeFolder.endsWith(QLatin1Char('\\')))
    RelativeFolder.chop(1);
  const QString fixed = FixedReportPrinter();
  if (!fixed.isEmpty())
    CBPrinter->setCurrentText(fixed);
  // The isHidden check keeps a second show from shrinking the window again by the panel's height.
  if (data::UserLevel < 5 && !TasPanel->isHidden()) {
    const int height = TasPanel->sizeHint().height();
    TasPanel->hide();
    resize(width(), this->height() - height);
  }
}

// Reloads the design from disk on each call, so file actions and design changes take effect at the
// next output.
bool TFRaporSec::LoadSelectedReport() {
  const QString name = selectedFile();
  if (name.isEmpty())
    return false;
  report::Report &fr = *holder().fr;
  fr.loadFromFile(vcl::FindFileCaseInsensitive(Folder + name));
  const QString logo = LogoPicturePath();
  if (report::ReportObject *o = fr.findObjectOnPage(0, QStringLiteral("LOGO"));
      o && o->kind == report::ObjectKind::Picture && !logo.isEmpty())
    o->loadPicture(logo);
  QString company;
  data::CompanyTitle(company);
  setMemoOnFirstPage(fr, "Unvan1", company);
  setMemoOnFirstPage(fr, "Unvan2", data::CompanyTitle2);
  if (!data::ReportConditions.isEmpty())
    setMemoOnFirstPage(fr, "Kosullar", data::ReportConditions);
  if (!data::ReportTitle.isEmpty())
    setMemoOnFirstPage(fr, "Baslik", data::ReportTitle);
  return true;
}

// ---- running ----------------------------------------------------------------------

void TFRaporSec::forEachSelectedRow(const std::function<void()> &output) {
  if (!LoadSelectedReport())
    return;
  // With at most one selected row the focused row is selected, so a single focused row is output
  // without selecting it first.
  if (Rows.selectedCount && Rows.selectFocused && Rows.selectedCount() <= 1)
    Rows.selectFocused();
  // Without the selection callbacks there are no rows and nothing is output, though the design is
  // loaded.
  const QList<db::Bookmark> rows = Rows.selectedRows ? Rows.selectedRows() : QList<db::Bookmark>();
  report::Report &fr = *holder().fr;
  // For each row the record detail form is closed, the dataset moves to the row and the report is
  // prepared again; a failed prepare throws and the remaining rows are skipped.
  for (const db::Bookmark row : rows) {
    if (RecordDetail)
      RecordDetail->close();
    if (Rows.focusRow)
      Rows.focusRow(row);
    QString error;
    if (!fr.prepare(&error))
      throw vcl::Exception(error);
    output();
  }
}

void TFRaporSec::BitBtn1Click() {
  forEachSelectedRow([this] { holder().fr->showPreparedReport(); });
}

void TFRaporSec::SBYazdirClick() {
  // Read once before the loop so every row goes to the same printer.
  const QString printer = CBPrinter->currentText().trimmed();
  forEachSelectedRow([this, printer] { holder().fr->print(printer, printer.isEmpty()); });
}

void TFRaporSec::PrnYaziciSabitleExecute() {
  // An empty text is written too, which clears the fixed printer.
  data::WritePcConfig(kStdPrinterSection, fixedPrinterKey(), CBPrinter->currentText().trimmed());
}

// ---- files ------------------------------------------------------------------------

void TFRaporSec::KopyalaExecute() {
  const QString name = selectedFile();
  if (name.isEmpty())
    return;
  // The copy lies beside the original as "<name> Kopya <n>"; the original stays selected.
  const QString target = firstFreeName(selectedPath() + QStringLiteral(" Kopya "));
  data::CopyFileStreams(selectedPath(), target);
  refreshList(name);
}

void TFRaporSec::RaporSilExecute() {
  const QString name = selectedFile();
  if (name.isEmpty())
    return;
  const QString path = selectedPath();
  if (!data::AskYesNoCancel(QDir::toNativeSeparators(path) +
                            data::Translate(QStringLiteral(" Silinecektir; Emin misiniz?"))))
    return;
  // Deleting moves the file into the SIL subfolder as "<name> Sil-<n>", so repeated deletes of one
  // name never collide.
  const QString bin = Folder + QStringLiteral("SIL/");
  QDir().mkpath(bin);
  const QString target = firstFreeName(bin + name + QStringLiteral(" Sil-"));
  if (!QFile::rename(path, target))
    throw vcl::Exception(path + data::Translate(QString::fromUtf8(" taşınamadı")));
  // The moved file is gone, so the list falls back to its first file.
  refreshList();
}

void TFRaporSec::YenidenAdlandirExecute() {
  const QString name = selectedFile();
  if (name.isEmpty())
    return;
  QString answer = name;
  if (!vcl::inputQuery(QStringLiteral("Sefro"), data::Translate(QString::fromUtf8("Yeni adı")),
                       answer))
    return;
  answer = answer.trimmed();
  // A blank or unchanged name ends quietly; an unsafe or existing name throws before the rename.
  if (answer.isEmpty() || answer == name)
    return;
  if (!vcl::IsSafeFileName(answer))
    throw vcl::Exception(answer + data::Translate(QString::fromUtf8(" : geçersiz dosya adı")));
  const QString target = Folder + answer;
  if (vcl::FileExistsCaseInsensitive(target))
    throw vcl::Exception(answer + data::Translate(QString::fromUtf8(" adlı dosya zaten var")));
  if (!QFile::rename(selectedPath(), target))
    throw vcl::Exception(name + data::Translate(QString::fromUtf8(" adı değiştirilemedi")));
  refreshList(answer);
}

void TFRaporSec::TasarimExecute() {
  if (LoadSelectedReport())
    holder().fr->designReport();
}

void TFRaporSec::YeniRaporExecute() {
  TFFastReport3 &h = holder();
  // A new design is saved into the listed folder by default, and the list is re-read after
  // designReport returns so a saved file appears.
  h.frxDesigner1.saveDir = Folder;
  h.fr->clear();
  h.fr->designReport();
  refreshList();
}

void TFRaporSec::btnDownloadClick() {
  // The same relative folder is the remote and the local side.
  data::DownloadFolder(RelativeFolder, RelativeFolder);
  refreshList();
}

void TFRaporSec::btnUploadClick() {
  const QString name = selectedFile();
  QString code;
  // The password is asked first; a wrong code or no selected file then ends without uploading.
  if (!vcl::passwordQuery(QStringLiteral("Sefro"),
                          data::Translate(QString::fromUtf8("ftp upload şifresi")), code) ||
      !CheckReportUploadCode(code) || name.isEmpty())
    return;
  data::UploadFiles(RelativeFolder + QLatin1Char('\\') + name, {});
}

void TFRaporSec::BtnVazgecClick() {
  data::TFSimple::BtnVazgecClick();
  close();
}

// ---- the opener's side -------------------------------------------------------------

ReportRowSelection GridRowSelection(grid::GridView *view) {
  QPointer<grid::GridView> v = view;
  ReportRowSelection rows;
  rows.selectedCount = [v] { return v ? v->selectedCount() : 0; };
  rows.selectFocused = [v] {
    if (v)
      v->selectFocused();
  };
  rows.selectedRows = [v] { return v ? v->selectedBookmarks() : QList<db::Bookmark>(); };
  // Moving to a row uses the grid's current dataset; a grid without a dataset is left as it is.
  rows.focusRow = [v](db::Bookmark row) {
    if (v && v->dataset())
      v->dataset()->gotoBookmark(row);
  };
  return rows;
}

void ShowReportChooser(const ReportChooserRequest &request) {
  // Any earlier holder is deleted before a new one is published in FFastReport3.
  delete FFastReport3.data();
  QPointer<TFFastReport3> holder = new TFFastReport3;
  FFastReport3 = holder;
  const auto cleanup = qScopeGuard([&] { delete holder.data(); });
  for (int i = 0; i < 6; ++i)
    if (request.datasets[static_cast<size_t>(i)])
      holder->bindDataset(i, request.datasets[static_cast<size_t>(i)]);
  // Slot 5 gets the branch table only when the request gives no dataset there and the table is
  // active.
  if (!request.datasets[5] && FSDM && FSDM->tSube && FSDM->tSube->active())
    holder->bindDataset(5, FSDM->tSube);
  QString folder = request.folder;
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  QDir().mkpath(folder);
  // An empty design folder means the designer opens and saves in the listed folder.
  const QString designFolder = request.designFolder.isEmpty() ? folder : request.designFolder;
  holder->frxDesigner1.openDir = designFolder;
  holder->frxDesigner1.saveDir = designFolder;

  // The form is declared after the guard, so it is destroyed before the holder is deleted.
  TFRaporSec form(request.parent);
  form.Holder = holder;
  form.Folder = folder;
  form.Rows = request.rows;
  form.RecordDetail = request.recordDetail;
  // An empty printer list falls back to the printers the system reports.
  form.setPrinters(request.printers.isEmpty() ? QPrinterInfo::availablePrinterNames()
                                              : request.printers);
  form.refreshList();
  vcl::execFormAsPrompt(form, QStringLiteral("TFRaporSec"));
}

void RegisterReportChooser() {
  vcl::ClassRegistry::instance().registerClass(
      QStringLiteral("TFRaporSec"),
      [](QObject *parent) -> QObject * { return new TFRaporSec(qobject_cast<QWidget *>(parent)); });
}

} // namespace reports
