// The tools of the standard form: the grid layouts in the per-user layout
// file, the display switches, print preview and exports, the report
// chooser, the record history, required fields, the run-time design and its
// reset, the window size, the menu designer and the query display; the
// "&Araçlar" menu and the list button's drop-down.

#include "StdForms/stddev.h"
#include "StdForms/stddevservices.h"
#include "data/base/ddset.h"
#include "data/base/formscriptright.h"
#include "data/base/globals.h"
#include "data/forms/flcsecim.h"
#include "data/forms/launcher.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/formmenu.h"
#include "data/services/fsdm.h"
#include "data/services/korvanedesigner.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/connectionstring.h"
#include "platform/db/datasource.h"
#include "platform/grid/footer.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridview.h"
#include "platform/grid/grouping.h"
#include "platform/grid/printlink.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "reports/excelexport.h"
#include "reports/fraporsec.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace stdforms {

namespace {

// Detaches the list's after-scroll handler while it lives (on every way out).
struct ScrollPause {
  // The counter is held by reference, so pauses stack. Two live pauses leave it at 2, and it
  // returns to 0 only when both end.
  int &count;
  explicit ScrollPause(int &c) : count(c) { ++count; }
  ~ScrollPause() { --count; }
};

} // namespace

// ---- actions and menus ------------------------------------------------------------

void TFStdDev::buildToolActions() {
  // One table row per tool action: its object name, its caption and the member it runs.
  struct Def {
    const char *name;
    const char *caption;
    void (TFStdDev::*execute)();
  };
  // AKayitGecmisi2 shares AKayitGecmisi's handler, so both open the same record history.
  static const Def defs[] = {
      {"ADYazdir", "Yazdyr", &TFStdDev::ADYazdirExecute},
      {"AExceleGonder", "Listeyi Excel e Gonder", &TFStdDev::AExceleGonderExecute},
      {"AHTMLGonder", "Listeyi HTML Gönder", &TFStdDev::AHTMLGonderExecute},
      {"AXMLGonder", "Listeyi XML e Gönder", &TFStdDev::AXMLGonderExecute},
      {"ATextGonder", "Listeyi Text Olarak Gönder", &TFStdDev::ATextGonderExecute},
      {"AElExcel", "Korvane Excele Aktarym", &TFStdDev::AElExcelExecute},
      {"ADexcel", "Excel", &TFStdDev::ADexcelExecute},
      {"ARaporlama", "Rapor Tasarım", &TFStdDev::ARaporlamaExecute},
      {"AKayitGecmisi", "Kayıt Geçmişi", &TFStdDev::AKayitGecmisiExecute},
      {"AKayitGecmisi2", "Kayıt Geçmişi", &TFStdDev::AKayitGecmisiExecute},
      {"AFormTasKaydet", "Kolon Tasarımını Kaydet", &TFStdDev::ListeAlanlariniKaydet},
      {"AKolonTasSifirla", "Kolon Tasarımını Orjinale Çevir", &TFStdDev::AKolonTasSifirlaExecute},
      {"AFormTasAc", "Form Tasarım Kaydını Göster", &TFStdDev::AFormTasAcExecute},
      {"AOtoKolonGenis", "Otomatik Kolon Genişliği Ver", &TFStdDev::AOtoKolonGenisExecute},
      {"AEkranaSig", "Tüm Kolonları Ekrana Sığdır", &TFStdDev::AEkranaSigExecute},
      {"AZorunlu", "Zorunlu Alanları Seç", &TFStdDev::AZorunluExecute},
      {"AFormDizayn", "Form Tasarımı Aktif", &TFStdDev::AFormDizaynExecute},
      {"AFormSil", "Form Tasarımını Orjinale Çevir", &TFStdDev::AFormSilExecute},
      {"AShowSQL", "SQL", &TFStdDev::AShowSQLExecute},
      {"AMenuTasarim", "Menu Olustur", &TFStdDev::AMenuTasarimExecute},
      {"AGruplama", "Gruplama", &TFStdDev::AGruplamaExecute},
      {"AAltBilgi", "Liste Alt Bilgi", &TFStdDev::AAltBilgiExecute},
      {"AGrupAltBilgi", "Grup AltBilgi", &TFStdDev::AGrupAltBilgiExecute},
      {"AGFilitre", "Ek Filitre", &TFStdDev::AGFilitreExecute},
      {"ADilTablo", "Language Conversion Table", &TFStdDev::ADilTabloExecute},
      {"AEnglish", "English", &TFStdDev::AEnglishExecute},
      {"ATurkish", "Turkish", &TFStdDev::ATurkishExecute},
      {"AGerman", "German", &TFStdDev::AGermanExecute},
      {"ARussian", "Russian", &TFStdDev::ARussianExecute},
  };
  for (const Def &def : defs) {
    vcl::Action *a = StdActList->add(QString::fromLatin1(def.name), QString::fromUtf8(def.caption));
    // The member pointer is captured by value, so each action calls its own row's method.
    a->setOnExecute([this, fn = def.execute] { (this->*fn)(); });
  }
  // AYazdir and AListele are not created here. They are looked up by name and only get their
  // handlers, so they must already exist.
  action(QStringLiteral("AYazdir"))->setOnExecute([this] { AYazdirExecute(); });
  action(QStringLiteral("AListele"))->setOnExecute([this] { AListeleExecute(); });
  // These four are made checkable because their handlers report the new state through setChecked.
  for (const char *name : {"AGruplama", "AAltBilgi", "AGrupAltBilgi", "AGFilitre"})
    action(QString::fromLatin1(name))->setCheckable(true);
  // The print link is parented to the form; AListeleExecute points it at the current grid before
  // each preview.
  dxStdCPLink1 = new grid::PrintLink(this);
  dxStdCPLink1->setObjectName(QStringLiteral("dxStdCPLink1"));
}

// act looks actions up by name, so every listed action must exist first. Those made in
// buildToolActions require that it ran before this method.
void TFStdDev::buildToolMenus() {
  auto act = [this](const char *name) { return action(QString::fromLatin1(name)); };
  // The caption bar's record history and SQL buttons.
  if (auto *history = vcl::FindComponentAs<QAction>(this, QStringLiteral("btnKayitGecmisi")))
    connect(history, &QAction::triggered, this,
            vcl::guard([this] { action(QStringLiteral("AKayitGecmisi"))->execute(); }));
  if (auto *sql = vcl::FindComponentAs<QAction>(this, QStringLiteral("btnSql")))
    connect(sql, &QAction::triggered, this,
            vcl::guard([this] { action(QStringLiteral("AShowSQL"))->execute(); }));

  // The list button's drop-down holds the exports and the report design.
  mnuListele = new QMenu(this);
  mnuListele->setObjectName(QStringLiteral("mnuListele"));
  for (const char *name :
       {"AExceleGonder", "AHTMLGonder", "AXMLGonder", "ATextGonder", "AElExcel", "ARaporlama"})
    mnuListele->addAction(act(name));
  // With MenuButtonPopup, a click on the button itself still runs the print preview, while its
  // arrow opens the drop-down.
  act("AListele")->setMenu(mnuListele);
  if (auto *button = qobject_cast<QToolButton *>(BMBarSmlStd->widgetForAction(act("AListele"))))
    button->setPopupMode(QToolButton::MenuButtonPopup);

  // Items added directly with addAction get object names, so they can be found by name like the
  // other components.
  mnuAraclar = new QMenu(QStringLiteral("&Araçlar"), this);
  mnuAraclar->setObjectName(QStringLiteral("mnuAraclar"));
  mnuAraclar->addAction(act("AKayitGecmisi"));
  mnuAraclar->addAction(act("AYetkiler"));
  mnuAraclar->addAction(act("ARaporlama"));
  mnuAraclar
      ->addAction(QStringLiteral("Kaydet Yeni"), this, vcl::guard([this] { btnKaydetYeniClick(); }))
      ->setObjectName(QStringLiteral("mnuKaydetYeni"));
  mnuAraclar
      ->addAction(QStringLiteral("Form Kapat"), this, vcl::guard([this] { btnFormKapatClick(); }))
      ->setObjectName(QStringLiteral("mnuFormKapat"));
  mnuAraclar->addAction(act("ATumunuSec"));
  mnuAraclar->addAction(act("ATumBirak"));
  mnuAraclar->addAction(act("ACopyClip"));
  mnuListeyiClipboardYapistir =
      mnuAraclar->addAction(QStringLiteral("Clipboarddaki bilgileri yapıştır"), this,
                            vcl::guard([this] { mnuListeyiClipboardYapistirClick(); }));
  mnuListeyiClipboardYapistir->setObjectName(QStringLiteral("mnuListeyiClipboardYapistir"));
  // The paste item starts hidden; nothing in this method shows it.
  mnuListeyiClipboardYapistir->setVisible(false);
  for (const char *name : {"AFormTasAc", "AFormDizayn", "AZorunlu", "AFormSil", "AKolonTasSifirla",
                           "AOtoKolonGenis", "AEkranaSig", "AFormTasKaydet"})
    mnuAraclar->addAction(act(name));
  btnFormBoyutlariniKaydet =
      mnuAraclar->addAction(QStringLiteral("Form Boyutlarını Kaydet"), this,
                            vcl::guard([this] { btnFormBoyutlariniKaydetClick(); }));
  btnFormBoyutlariniKaydet->setObjectName(QStringLiteral("btnFormBoyutlariniKaydet"));
  mnuAraclar->addAction(act("AOtoEdit"));
  mnuDiliDegistir = mnuAraclar->addMenu(QStringLiteral("Dili Değiştir"));
  mnuDiliDegistir->setObjectName(QStringLiteral("mnuDiliDegistir"));
  mnuDiliDegistir->addAction(act("ADilTablo"));
  mnuDiliDegistir
      ->addAction(QStringLiteral("Language Design"), this,
                  vcl::guard([this] { LanguageDesign1Click(); }))
      ->setObjectName(QStringLiteral("LanguageDesign1"));
  for (const char *name : {"AEnglish", "ATurkish", "AGerman", "ARussian"})
    mnuDiliDegistir->addAction(act(name));
  mnuAraclar->addAction(act("AMenuTasarim"));

  // Editor key presses in the list grid go to DBGEditKeyDown, which can set consumed to stop
  // further handling.
  connect(DBG, &grid::GridView::editKeyDown, this,
          [this](grid::GridColumn *column, QKeyEvent *event, bool *consumed) {
            vcl::guarded([&] { DBGEditKeyDown(DBG, column, event, consumed); });
          });
  // The form sees every key of its controls first.
  qApp->installEventFilter(this);

  // InstantPopup makes any click on the button open the tools menu; the button has no action of
  // its own.
  auto *tools = new QToolButton(BMBarSmlStd);
  tools->setObjectName(QStringLiteral("btnAraclar"));
  tools->setText(mnuAraclar->title());
  tools->setMenu(mnuAraclar);
  tools->setPopupMode(QToolButton::InstantPopup);
  // After the list button, before save and close: the bar's end falls into
  // its overflow first when the form is narrow.
  QAction *before = nullptr;
  // The first separator on the bar is the insertion point. A bar without separators gets the
  // button at its end.
  for (QAction *a : BMBarSmlStd->actions())
    if (a->isSeparator()) {
      before = a;
      break;
    }
  if (before)
    BMBarSmlStd->insertWidget(before, tools);
  else
    BMBarSmlStd->addWidget(tools);
}

// ---- layouts ------------------------------------------------------------------------

void TFStdDev::restoreViewLayout(grid::GridView *view, vcl::IniFile *ini) {
  // A view without columns gets one per field. For the detail view DBD only, a closed dataset is
  // opened for this and closed again at the end, so the method leaves it as it found it.
  db::Dataset *dataset = view->dataset();
  bool opened = false;
  if (view->columnCount() == 0) {
    if (!dataset->active() && view == DBD.data()) {
      dataset->open();
      opened = true;
    }
    view->createAllColumns();
  }
  // Without a layout file, the columns keep their defaults. The form's object name keys the stored
  // section.
  if (ini)
    view->restoreLayout(*ini, objectName());
  // Every column gets the hook, so the filter editor for each column comes from
  // DBGClmGetPropertiesForEdit.
  for (int i = 0; i < view->columnCount(); ++i)
    view->column(i)->setFilterEditorHook(
        [this](grid::GridColumn *column, grid::EditorKind proposed) {
          return DBGClmGetPropertiesForEdit(column, proposed);
        });
  if (FSDM)
    view->setFieldKindStyles(FSDM->cxStyleFilter, FSDM->cxSCalculated);
  // A stored grouping shows at once.
  bool grouped = false;
  for (int i = 0; i < view->columnCount(); ++i)
    grouped = grouped || view->column(i)->groupIndex() >= 0;
  // An existing grouping is refreshed. A new one is created only when some column carries a group
  // index of 0 or more, so views that were never grouped get none.
  if (grid::GridGrouping *grouping = grid::GridGrouping::find(view))
    grouping->refresh();
  else if (grouped)
    grid::GridGrouping::of(view)->refresh();
  if (opened)
    dataset->close();
}

// A missing or unnamed layout file still restores every view, with null settings, so columns are
// created fresh. Views without a data source or dataset are skipped.
void TFStdDev::AlanlariOku() {
  std::unique_ptr<vcl::IniFile> ini;
  if (!GridLayoutFileName.isEmpty() && QFileInfo::exists(GridLayoutFileName))
    ini = std::make_unique<vcl::IniFile>(GridLayoutFileName);
  for (grid::GridView *view : {DBG, RDBD.data(), DBD.data()})
    if (view && view->dataSource() && view->dataset())
      restoreViewLayout(view, ini.get());
}

// The password check, when the setting asks for it, comes before the file-name check. Each view
// with a data source is stored under the form's object name.
void TFStdDev::ListeAlanlariniKaydet() {
  if (data::SettingOn(data::cfg::LayoutSaveNeedsPassword) && !data::AskSystemPassword())
    return;
  if (GridLayoutFileName.isEmpty())
    return;
  vcl::IniFile ini(GridLayoutFileName);
  for (grid::GridView *view : {DBG, DBD.data(), RDBD.data()})
    if (view && view->dataSource())
      view->storeLayout(ini, objectName());
}

// With the file gone and all columns cleared, AlanlariOku recreates every column from the fields
// and finds no stored layout to apply. Grouping is cleared first so no group refers to a removed
// column.
void TFStdDev::AKolonTasSifirlaExecute() {
  if (!GridLayoutFileName.isEmpty())
    QFile::remove(GridLayoutFileName);
  for (grid::GridView *view : {DBG, RDBD.data(), DBD.data()})
    if (view && view->dataSource()) {
      if (grid::GridGrouping *grouping = grid::GridGrouping::find(view))
        grouping->clearGrouping();
      view->clearColumns();
    }
  AlanlariOku();
}

// ---- display switches -----------------------------------------------------------------

void TFStdDev::AOtoKolonGenisExecute() {
  if (grid::GridView *view = CurrentView())
    view->applyBestFit();
}

void TFStdDev::AEkranaSigExecute() {
  if (grid::GridView *view = CurrentView())
    view->setColumnAutoWidth(!view->columnAutoWidth());
}

// Hiding the group box also clears the grouping, so rows never stay grouped with no box to ungroup
// them. The action's check mark mirrors the box.
void TFStdDev::AGruplamaExecute() {
  grid::GridGrouping *grouping = grid::GridGrouping::of(DBG);
  const bool on = !grouping->boxVisible();
  grouping->setBoxVisible(on);
  if (!on)
    grouping->clearGrouping();
  action(QStringLiteral("AGruplama"))->setChecked(on);
}

// The footer is toggled by its current hidden state. Grid mode is turned off while the footer
// shows and back on when it hides.
void TFStdDev::AAltBilgiExecute() {
  grid::GridFooter *footer = grid::GridFooter::of(DBG);
  const bool on = footer->isHidden();
  footer->setVisible(on);
  DBG->setGridMode(!on);
  action(QStringLiteral("AAltBilgi"))->setChecked(on);
}

void TFStdDev::AGrupAltBilgiExecute() {
  grid::GridFooter *footer = grid::GridFooter::of(DBG);
  const bool on = !footer->groupFootersVisible();
  footer->setGroupFootersVisible(on);
  action(QStringLiteral("AGrupAltBilgi"))->setChecked(on);
}

void TFStdDev::AGFilitreExecute() {
  // Any state other than Always counts as off, so the first use shows the filter box always. The
  // next use returns it to NonEmpty.
  const bool on = DBG->filterBoxVisible() != grid::GridView::FilterBoxVisible::Always;
  DBG->setFilterBoxVisible(on ? grid::GridView::FilterBoxVisible::Always
                              : grid::GridView::FilterBoxVisible::NonEmpty);
  action(QStringLiteral("AGFilitre"))->setChecked(on);
}

// ---- print preview and exports ----------------------------------------------------------

void TFStdDev::AListeleExecute() {
  // The pause lasts through the whole preview and ends on every exit.
  ScrollPause pause(scrollPaused_);
  grid::GridView *grid = CurrentGrid();
  if (!grid)
    return;
  dxStdCPLink1->setComponent(grid);
  dxStdCPLink1->setReportTitle(windowTitle());
  dxStdCPLink1->setTitleFont(QFont(QStringLiteral("Arial"), 14));
  dxStdCPLink1->preview(this);
}

// The path is the user folder, then the window title, a dot and the extension. Example: a title
// "Cari Liste" with extension "xlsx" gives UserFolderPath + "Cari Liste.xlsx". A title that fails
// IsSafeFileName throws before any file is written.
QString TFStdDev::ExportFileName(const QString &extension) const {
  const QString caption = windowTitle();
  if (!vcl::IsSafeFileName(caption))
    throw vcl::Exception(QStringLiteral("Dosya adı olarak kullanılamaz : ") + caption);
  // UserFolder() runs before UserFolderPath is read.
  data::UserFolder();
  return data::UserFolderPath + caption + QLatin1Char('.') + extension;
}

void TFStdDev::runGridExport(int format) {
  grid::GridView *grid = CurrentGrid();
  if (!grid)
    return;
  const auto kind = grid::ExportFormat(format);
  // The file is opened with ShellOpen only after the export call returns.
  const QString file = ExportFileName(grid::exportExtension(kind));
  grid::exportGrid(grid, kind, file, windowTitle());
  data::ShellOpen(file);
}

void TFStdDev::AExceleGonderExecute() { runGridExport(int(grid::ExportFormat::Xlsx)); }
void TFStdDev::AHTMLGonderExecute() { runGridExport(int(grid::ExportFormat::Html)); }
void TFStdDev::AXMLGonderExecute() { runGridExport(int(grid::ExportFormat::Xml)); }
void TFStdDev::ATextGonderExecute() { runGridExport(int(grid::ExportFormat::Text)); }

// Exports the current dataset with each field shown or hidden as its grid column is. Fields
// without a column keep their visibility. The ShowAll guard makes every field visible again on
// every exit, a throw included.
void TFStdDev::AElExcelExecute() {
  grid::GridView *view = CurrentView();
  db::Dataset *dataset = CurrentDataSet();
  if (!view || !dataset || !dataset->active())
    return;
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  struct ShowAll {
    db::Dataset *dataset;
    ~ShowAll() {
      for (int i = 0; i < dataset->fieldCount(); ++i)
        dataset->field(i)->setVisible(true);
    }
  } showAll{dataset};
  for (int i = 0; i < view->columnCount(); ++i)
    if (db::Field *field = dataset->findField(view->column(i)->fieldName()))
      field->setVisible(view->column(i)->visible());
  reports::excelexport::ExportToExcel(dataset, windowTitle());
}

// Unlike BtnDExcelClick, this checks only that a detail dataset exists, not that it is open or has
// rows.
void TFStdDev::ADexcelExecute() {
  if (DetailDataSet_)
    reports::excelexport::ExportToExcel(DetailDataSet_, mnuFormCaption->text());
}

void TFStdDev::BtnDExcelClick() {
  if (!DetailDataSet_ || !DetailDataSet_->active() || DetailDataSet_->isEmpty())
    throw vcl::Exception(data::Translate(QStringLiteral("Gönderilecek Kayıt Yok ! ")));
  reports::excelexport::ExportToExcelOle(DetailDataSet_, mnuFormCaption->text());
}

// ---- report chooser and designer --------------------------------------------------------

void TFStdDev::AYazdirExecute() {
  // Opens the report chooser over the list, record and detail data. With no row selected, the
  // focused row is selected so the chooser gets at least that one. Unsaved list changes go through
  // AKaydetExecute first.
  TDDSet *list = ListDataSet();
  if (DBG->selectedCount() == 0)
    DBG->selectFocused();
  if (list->active() && list->state() != db::DatasetState::Browse)
    AKaydetExecute();
  std::vector<db::Dataset *> datasets;
  // Controls of each dataset present are disabled, so the chooser's scrolling does not repaint the
  // grids.
  for (db::Dataset *d : {static_cast<db::Dataset *>(list), RecordDataSet_, DetailDataSet_})
    if (d) {
      d->disableControls();
      datasets.push_back(d);
    }
  ScrollPause pause(scrollPaused_);
  // Restore is declared after the pause, so it runs first on exit: PCChange, then re-enabling
  // every disabled dataset, then the pause ends.
  struct Restore {
    TFStdDev *form;
    std::vector<db::Dataset *> &datasets;
    ~Restore() {
      vcl::guarded([this] { form->PCChange(); });
      for (db::Dataset *d : datasets)
        d->enableControls();
    }
  } restore{this, datasets};
  // The folder is computed once per form, from the design folder plus the form's name and a slash.
  // It is created if missing.
  if (ReportFolder.isEmpty())
    ReportFolder = data::RprTsrFolder() + objectName() + QLatin1Char('/');
  QDir().mkpath(ReportFolder);
  reports::ReportChooserRequest request;
  request.folder = ReportFolder;
  request.designFolder = ReportFolder;
  auto *balance = vcl::FindComponentAs<db::Dataset>(this, QStringLiteral("QBAKIYE"));
  // The datasets go in fixed slots: list, record, detail, balance. The last two slots are null,
  // and the balance slot is null when no QBAKIYE component exists.
  request.datasets = {list, RecordDataSet_, DetailDataSet_, balance, nullptr, nullptr};
  request.rows = reports::GridRowSelection(DBG);
  request.recordDetail = RecordDataSet_;
  request.parent = this;
  reports::ShowReportChooser(request);
}

// The designer receives the current dataset's command text in its MM memo. The unique_ptr deletes
// it after exec returns. A designer that is not a dialog is created and deleted without being
// shown.
void TFStdDev::ARaporlamaExecute() {
  if (!data::AskNamedPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
    return;
  db::Dataset *dataset = CurrentDataSet();
  if (!dataset)
    return;
  std::unique_ptr<QWidget> designer(
      data::FormClass::named(QStringLiteral("TFRaporTas")).create(this));
  if (auto *memo = vcl::FindComponentAs<QPlainTextEdit>(designer.get(), QStringLiteral("MM")))
    memo->appendPlainText(dataset->commandText());
  if (auto *dialog = qobject_cast<QDialog *>(designer.get()))
    dialog->exec();
}

// ---- record history and the form's definition ---------------------------------------------

namespace {

// History is matched by the first field's value as KAYITNO and by the table name. The table name
// is empty when the dataset is not a TDDSet. Example: first field 125 on table CARI gives
// "KAYITNO=<quoted 125> AND [TABLOADI]=<quoted CARI>". A closed or empty dataset, or one with no
// fields, opens nothing.
void showRecordHistory(db::Dataset *dataset) {
  if (!dataset || !dataset->active() || dataset->isEmpty() || dataset->fieldCount() == 0)
    return;
  auto *table = qobject_cast<TDDSet *>(dataset);
  const QString filter =
      QStringLiteral("KAYITNO=") + data::QuoteSql(dataset->field(0)->asString()) +
      QStringLiteral(" AND [TABLOADI]=") + data::QuoteSql(table ? table->eTableName() : QString());
  QPointer<QWidget> ref;
  data::OpenForm(data::FormClass::named(QStringLiteral("TFLog")), ref, 0, true, filter);
}

} // namespace

void TFStdDev::AKayitGecmisiExecute() { showRecordHistory(CurrentDataSet()); }

void TFStdDev::KaytTarihesiLog1Click() { showRecordHistory(ListDataSet()); }

void TFStdDev::AFormTasAcExecute() {
  if (!data::AskSystemPassword())
    return;
  // A form class registered as TFFormList is used when present; otherwise the FormListBase default
  // is used. It opens filtered to this form's row.
  const data::FormClass formList = data::FormClass::registeredOr(
      data::FormClass::of<data::FormListBase>(QStringLiteral("TFFormList")));
  QPointer<QWidget> ref;
  data::OpenForm(formList, ref, 1, true, QStringLiteral("FORMADI=") + data::QuoteSql(objectName()));
}

// ---- required fields ------------------------------------------------------------------

void TFStdDev::AZorunluExecute() {
  // User levels below 5 throw. A closed list does nothing.
  if (data::UserLevel < 5)
    throw vcl::Exception(
        data::Translate(QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz.")));
  TDDSet *list = ListDataSet();
  if (!list->active())
    return;
  data::TFLCSecim chooser(this);
  for (int i = 0; i < list->fieldCount(); ++i)
    chooser.AddItem(list->field(i)->fieldName(), list->field(i)->required());
  // The chooser starts with the currently required fields ticked. Cancelling leaves both the
  // fields and the stored list unchanged.
  if (chooser.exec() != vcl::mrOk)
    return;
  // Every field is set from the ticks, and the ticked names are stored with a trailing comma.
  // Example: KOD and ADI ticked give "KOD,ADI,"; with none ticked an empty list is stored.
  const QStringList ticked = chooser.CheckedItems();
  QString names;
  for (int i = 0; i < list->fieldCount(); ++i) {
    db::Field *field = list->field(i);
    const bool required = ticked.contains(field->fieldName());
    field->setRequired(required);
    if (required)
      names += field->fieldName() + QLatin1Char(',');
  }
  data::RunSqlQ(QStringLiteral("UPDATE FORMLAR SET ZORUNLUALAN=") + data::QuoteSql(names) +
                QStringLiteral(" WHERE FORMADI=") + data::QuoteSql(objectName()));
}

// ---- run-time design ------------------------------------------------------------------------

void TFStdDev::AFormDizaynExecute() {
  // The checks run in order: the configuration switch and the missing hook throw; the per-form
  // switch only informs; a refused right simply returns.
  if (!data::FormDesignActive())
    throw vcl::Exception(
        data::Translate(QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil")));
  if (!DesignEnabled) {
    data::ShowInfo(QStringLiteral("Bu Form İçin Tasarim Aktif Değil !"));
    return;
  }
  if (!data::StartDesign.isSet() || !SefroDesigner)
    vcl::ThrowHookMissing(data::StartDesign.name());
  if (!data::AskDesignRight())
    return;
  // The design root Panel3 lies on the record page.
  RecordShow();
  SefroDesigner->StartDesign(true);
}

// Removes the user's form design behind a password and a confirmation. bare is true only for an
// exact TFStdDev, not a subclass.
void TFStdDev::AFormSilExecute() {
  if (!data::AskSystemPassword())
    return;
  if (!data::Confirm(QStringLiteral("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?")))
    return;
  const QString name = data::QuoteSql(objectName());
  // A bare data-driven form lives by its FORMLAR row: it keeps it and only
  // loses its script, event bindings and label captions.
  const bool bare = metaObject() == &TFStdDev::staticMetaObject;
  try {
    // Both statements run inside one savepoint, so a failure rolls both back together. The error
    // is shown, not thrown, and the method still goes on to the layout question.
    FSDM->DB->runInSavepoint([&] {
      FSDM->DB->exec(QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI=") + name);
      FSDM->DB->exec(bare ? QStringLiteral("UPDATE FORMLAR SET FSCRIPT=NULL,SCRIPTEVENTS=NULL,"
                                           "ETIKETLER=NULL WHERE FORMADI=") +
                                name
                          : QStringLiteral("DELETE FROM FORMLAR WHERE FORMADI=") + name);
    });
  } catch (const std::exception &e) {
    data::ShowError(QString::fromUtf8(e.what()));
  }
  // The layout file is deleted only after a separate confirmation.
  if (data::Confirm(QStringLiteral("Kolon Tasarımları da Silinsin mi ?")) &&
      !GridLayoutFileName.isEmpty())
    QFile::remove(GridLayoutFileName);
  data::ShowInfo(QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
}

// Stores the form's current width and height in its FORMLAR row after a confirmation.
void TFStdDev::btnFormBoyutlariniKaydetClick() {
  if (!data::Confirm(QStringLiteral("Form Boyutları Değiştirilecektir; Emin misiniz ?")))
    return;
  data::RunSqlQ(QStringLiteral("UPDATE FORMLAR SET WIDTH = ") + QString::number(width()) +
                QStringLiteral(",HEIGHT = ") + QString::number(height()) +
                QStringLiteral(" WHERE FORMADI=") + data::QuoteSql(objectName()));
}

// The menu is rebuilt from stored data before the designer opens. It is rebuilt again only when
// the designer reports a change. An empty menu is hidden.
void TFStdDev::AMenuTasarimExecute() {
  if (!data::AskSystemPassword())
    return;
  data::BuildFormMenu(this);
  if (ShowMenuDesigner(this, StdMenu))
    data::BuildFormMenu(this);
  StdMenu->setVisible(!StdMenu->actions().isEmpty());
}

// ---- labels and languages -------------------------------------------------------------

void TFStdDev::EditLabelText(QWidget *control) {
  data::EditControlLabel(this, control, QStringLiteral("FSTDDEV"));
}

// Both Shift and Ctrl must be held; other keys held with them do not matter. Example: Shift alone
// returns false and leaves the click to the box. A true result means the click was used to edit
// the label.
bool TFStdDev::CheckBox_1MouseDown(QWidget *box, Qt::KeyboardModifiers modifiers) {
  constexpr Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
  if ((modifiers & shiftCtrl) != shiftCtrl)
    return false;
  EditLabelText(box);
  return true;
}

void TFStdDev::LanguageDesign1Click() { data::EditFormLanguageNotes(objectName()); }

// The four language actions make the same call, with only the form passed.
void TFStdDev::ADilTabloExecute() { data::EditFormTranslations(this); }
void TFStdDev::AEnglishExecute() { data::ApplyFormTranslations(this); }
void TFStdDev::ATurkishExecute() { data::ApplyFormTranslations(this); }
void TFStdDev::AGermanExecute() { data::ApplyFormTranslations(this); }
void TFStdDev::ARussianExecute() { data::ApplyFormTranslations(this); }

// ---- query display and the unbound operations ----------------------------------------------

QString TFStdDev::ShowSQLText() const {
  // Builds the SQL display text: the list's query, then the detail and record queries for views
  // with a data source, each marked open or closed. Last comes the database line.
  TDDSet *list = ListDataSet();
  QString text = list->commandText();
  auto add = [&text](const char *label, db::Dataset *dataset) {
    if (!dataset)
      return;
    text += QLatin1Char('\n') + QString::fromUtf8(label) +
            (dataset->active() ? QStringLiteral("(Acık) ") : QStringLiteral("(Kapalı) ")) +
            dataset->commandText();
  };
  add("Detay : ", DBD && DBD->dataSource() ? DBD->dataset() : nullptr);
  add("Record : ", RDBD && RDBD->dataSource() ? RDBD->dataset() : nullptr);
  // A list without its own connection falls back to FSDM->DB. The database name is shown, or the
  // file path when the name is empty.
  db::Connection *connection = list->connection() ? list->connection() : FSDM->DB;
  const db::ConnectionDescriptor where =
      db::parseConnectionString(connection ? connection->connectionString() : QString());
  text += QStringLiteral("\nDB: ") + (where.database.isEmpty() ? where.filePath : where.database);
  return text;
}

void TFStdDev::AShowSQLExecute() { data::ShowInfo(ShowSQLText()); }

void TFStdDev::elefonRehberi1Click() {
  QPointer<QWidget> ref;
  data::ShowFormChecked(data::FormClass::named(QStringLiteral("TFRehber")), ref, 0);
}

void TFStdDev::HesapMakinesi1Click() { data::RunCalculator(); }

void TFStdDev::Manual1Click() {
  QPointer<QWidget> ref;
  data::OpenForm(data::FormClass::named(QStringLiteral("TFManual")), ref, 0, true);
}

} // namespace stdforms
