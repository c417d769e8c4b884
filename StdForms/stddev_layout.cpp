// The layout of the standard form: the record page's grid, the list tabs,
// the detail dataset, the actions with their keys, the menu, tool and
// status bars, and the handlers bound to them.

#include "StdForms/datebox.h"
#include "StdForms/permissions.h"
#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/base/formrights.h"
#include "platform/db/datasource.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// Creates an empty child widget with the given object name; the parent owns it.
QWidget *namedWidget(QWidget *parent, const char *name) {
  auto *widget = new QWidget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Creates a named child label with the given text.
QLabel *namedLabel(QWidget *parent, const char *name, const QString &text) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Every bar shows text-only buttons and cannot be dragged.
QToolBar *namedBar(QWidget *parent, const char *name) {
  auto *bar = new QToolBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->setMovable(false);
  return bar;
}
} // namespace

// Fills Panel3 with the record grid and two hidden panels, then adds the hidden tab strip, panels
// and logo to the list page TSG. Panel3 and TSG must already have layouts.
void TFStdDev::buildRecordPage() {
  auto *grid = namedWidget(Panel3, "cxStdRGrid");
  auto *gridLayout = new QVBoxLayout(grid);
  // No margins, so the grid fills its holder.
  gridLayout->setContentsMargins(0, 0, 0, 0);
  RDBD = new grid::GridView(grid);
  RDBD->setObjectName(QStringLiteral("RDBD"));
  RDBD->setFilterRowVisible(true);
  RDBD->setFilterRowInfoText(QStringLiteral("Aramak Için Burayi Kullaniniz"));
  RDBD->setNavigatorVisible(true);
  RDBD->setAppending(true);
  gridLayout->addWidget(RDBD);
  Panel3->layout()->addWidget(grid);
  auto *alt = namedWidget(Panel3, "PAltToplam");
  alt->hide();
  Panel3->layout()->addWidget(alt);
  auto *panel5 = namedWidget(Panel3, "Panel5");
  panel5->hide();
  Panel3->layout()->addWidget(panel5);

  // List page: the tab strip, and the hidden Panel1, GBAlt and logo.
  TabG = new QTabBar(TSG);
  TabG->setObjectName(QStringLiteral("TabG"));
  // Tabs are drawn along the bottom edge.
  TabG->setShape(QTabBar::RoundedSouth);
  // While the strip is hidden its tab changes do not run TabGChange (see bindHandlers).
  TabG->hide();
  TSG->layout()->addWidget(TabG);
  namedWidget(TSG, "Panel1")->hide();
  auto *gbAlt = new QGroupBox(TSG);
  gbAlt->setObjectName(QStringLiteral("GBAlt"));
  namedLabel(gbAlt, "LCount", QString());
  gbAlt->hide();
  namedLabel(TSG, "SEFROLOGO", QString())->hide();
}

// The detail dataset and its data source are owned by the form.
void TFStdDev::buildDetailDataset() {
  TDBD = new TDDSet(this);
  TDBD->setObjectName(QStringLiteral("TDBD"));
  dsDBD = new db::DataSource(TDBD, this);
  dsDBD->setObjectName(QStringLiteral("dsDBD"));
}

// Creates the standard actions from a table, with captions, handlers and keys, then adds their
// enabling rules. Other code reaches them by name through action(), so this must run before
// buildBars, which adds them to the bars.
void TFStdDev::buildActions() {
  StdActList = new vcl::ActionList(this);
  StdActList->setObjectName(QStringLiteral("StdActList"));
  // One row per action; a null execute gives an action with no handler, and a null shortcut gives
  // no key.
  struct Def {
    const char *name;
    const char *caption;
    void (TFStdDev::*execute)();
    const char *shortcut;
  };
  static const Def defs[] = {
      {"AEkle", "&Ekle ", &TFStdDev::AEkleExecute, nullptr},
      {"AYenile", "&Yenile", &TFStdDev::AYenileExecute, nullptr},
      {"AGor", "Gör", &TFStdDev::AGorExecute, nullptr},
      {"ASil", "&Sil", &TFStdDev::ASilExecute, nullptr},
      {"ASec", "Se&ç", &TFStdDev::ASecExecute, nullptr},
      {"ACogalt", "Ç&oğalt", &TFStdDev::ACogaltExecute, nullptr},
      {"ADetay", "&Detay", &TFStdDev::ADetayExecute, nullptr},
      {"AYazdir", "Ya&zdır", nullptr, nullptr},
      {"AListele", "&Listele", nullptr, nullptr},
      {"AKaydet", "&Kaydet", &TFStdDev::AKaydetExecute, nullptr},
      {"Kapat", "Kapa&t", &TFStdDev::KapatExecute, nullptr},
      {"ADgeri", "Geri", &TFStdDev::ADgeriExecute, nullptr},
      {"ADYenile", "Yenile", &TFStdDev::ADYenileExecute, nullptr},
      {"ARecSatirSil", "Satyr Sil", &TFStdDev::ARecSatirSilExecute, nullptr},
      {"AOnceki", "Önceki", &TFStdDev::AOncekiExecute, nullptr},
      {"ASonraki", "Sonraki", &TFStdDev::ASonrakiExecute, nullptr},
      {"AIlkKayit", "Ilk Kayit", &TFStdDev::AIlkKayitExecute, nullptr},
      {"ASonKayit", "Son Kayit", &TFStdDev::ASonKayitExecute, nullptr},
      {"ATumunuSec", "Tümünü Seç", &TFStdDev::ATumunuSecExecute, "Ctrl+A"},
      {"ATumBirak", "Tüm Seçimleri Kaldır", &TFStdDev::ATumBirakExecute, nullptr},
      {"ACopyClip", "Seçili Olanları Clipboarda Kopyala", &TFStdDev::ACopyClipExecute, nullptr},
      {"AOtoEdit", "Listeden Oto Edit", &TFStdDev::AOtoEditExecute, nullptr},
      {"AFilitre", "&Filitrele", &TFStdDev::AFilitreExecute, nullptr},
  };
  for (const Def &def : defs) {
    // Captions are read as UTF-8 for the Turkish letters, while names stay plain Latin-1.
    vcl::Action *a = StdActList->add(QString::fromLatin1(def.name), QString::fromUtf8(def.caption),
                                     def.shortcut ? QKeySequence(QString::fromLatin1(def.shortcut))
                                                  : QKeySequence());
    if (def.execute)
      a->setOnExecute([this, fn = def.execute] { (this->*fn)(); });
    // Each shortcut works while focus is anywhere inside the form, but not from other windows.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
  }
  // The rights of this form's caption (also the caption bar's AYetkiler2).
  vcl::Action *rights = StdActList->add(QStringLiteral("AYetkiler"),
                                        QStringLiteral("Form Yetki Tanımları"), QKeySequence());
  rights->setOnExecute([this] { data::OpenFormRights(this); });
  // The rules call ListDataSet each time they are checked, so they follow whichever dataset it
  // returns then.
  auto dataset = [this] { return ListDataSet(); };
  auto hasRows = [dataset] { return dataset()->active() && !dataset()->isEmpty(); };
  auto browse = [dataset] { return dataset()->state() == db::DatasetState::Browse; };
  auto editing = [dataset] {
    return dataset()->state() == db::DatasetState::Edit ||
           dataset()->state() == db::DatasetState::Insert;
  };
  // True when the dataset's allowed update kinds include the given kind.
  auto allowed = [dataset](TDDSet::UpdateKind kind) {
    return dataset()->eAllowedUpdateKinds().testFlag(kind);
  };
  // Binds an enabling test to a named action: its update callback sets the action enabled from the
  // test. Every name given here is one created from the table above.
  auto rule = [this](const char *name, std::function<bool()> enabled) {
    action(QString::fromLatin1(name))->setOnUpdate([enabled = std::move(enabled)](vcl::Action &a) {
      a.setEnabled(enabled());
    });
  };
  // Adding needs the Add permission and inserts allowed by the dataset; rows and state do not
  // matter.
  rule("AEkle", [=, this] { return permitted(Permission::Add) && allowed(TDDSet::ukInsert); });
  rule("AYenile", [=, this] {
    // Editing needs rows, the Edit permission and allowed modification, and is off while a record
    // is already in edit or insert.
    return permitted(Permission::Edit) && hasRows() && allowed(TDDSet::ukModify) && !editing();
  });
  rule("ASil", [=, this] {
    // Delete, Select and Clone are on only in Browse state with rows present, each under its own
    // permission.
    return permitted(Permission::Delete) && hasRows() && allowed(TDDSet::ukDelete) && browse();
  });
  rule("ASec", [=, this] { return permitted(Permission::Select) && hasRows() && browse(); });
  rule("ACogalt", [=, this] {
    return permitted(Permission::Clone) && hasRows() && allowed(TDDSet::ukInsert) && browse();
  });
  rule("AKaydet", [=, this] {
    // Save is on while a record is in edit or insert, or on the record page when the dataset
    // caches updates.
    return editing() || (dataset()->cachedUpdates() && PC->currentWidget() == TSR.data());
  });
  // At the first record Previous and First turn off; at the end Next and Last do.
  rule("AOnceki", [=] { return dataset()->active() && !dataset()->bof(); });
  rule("AIlkKayit", [=] { return dataset()->active() && !dataset()->bof(); });
  rule("ASonraki", [=] { return dataset()->active() && !dataset()->eof(); });
  rule("ASonKayit", [=] { return dataset()->active() && !dataset()->eof(); });
  // These three depend only on permissions.
  rule("ADetay", [this] { return permitted(Permission::Detail); });
  rule("AYazdir", [this] { return permitted(Permission::Print); });
  rule("AListele", [this] { return permitted(Permission::List); });
  // Runs after the standard actions exist; buildBars later adds some of its actions by name.
  buildToolActions();
}

// Builds the bar area BM at the top of the form's outer layout: the menu, then the caption,
// standard, navigation and date bars, plus the status bar at the bottom. The form's layout must be
// a QVBoxLayout, and the actions must already exist.
void TFStdDev::buildBars() {
  auto *outer = qobject_cast<QVBoxLayout *>(layout());
  auto *bars = namedWidget(this, "BM");
  auto *barsLayout = new QVBoxLayout(bars);
  barsLayout->setContentsMargins(2, 2, 2, 0);
  barsLayout->setSpacing(0);
  // Index 0 puts the bars above everything else in the form.
  outer->insertWidget(0, bars);

  BMBarCaption = namedBar(bars, "BMBarCaption");
  QAction *rights = BMBarCaption->addAction(QStringLiteral("Form Yetkileri"));
  rights->setObjectName(QStringLiteral("AYetkiler2"));
  rights->setToolTip(QStringLiteral("Form Yetkileri"));
  // The caption bar's rights button opens the same dialog as the AYetkiler action.
  connect(rights, &QAction::triggered, this, vcl::guard([this] { data::OpenFormRights(this); }));
  BMBarCaption->addAction(QStringLiteral("Kayıt Geçmişi"))
      ->setObjectName(QStringLiteral("btnKayitGecmisi"));
  mnuFormCaption = namedLabel(BMBarCaption, "mnuFormCaption", QString());
  mnuFormCaption->setAlignment(Qt::AlignCenter);
  mnuFormCaption->setMinimumWidth(200);
  QFont bold = mnuFormCaption->font();
  bold.setBold(true);
  // The caption font is 1.2 times the default size, e.g. 10 pt becomes 12 pt.
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  mnuFormCaption->setFont(bold);
  BMBarCaption->addWidget(mnuFormCaption);
  BESubelerBox = namedWidget(BMBarCaption, "BESubelerBox");
  auto *branchLayout = new QHBoxLayout(BESubelerBox);
  branchLayout->setContentsMargins(0, 0, 0, 0);
  branchLayout->addWidget(new QLabel(QStringLiteral("Sube :"), BESubelerBox));
  BESubeler = new QLineEdit(BESubelerBox);
  BESubeler->setObjectName(QStringLiteral("BESubeler"));
  // The branch text is read-only; only the "..." button handler acts on it.
  BESubeler->setReadOnly(true);
  branchLayout->addWidget(BESubeler);
  auto *branchButton = new QToolButton(BESubelerBox);
  branchButton->setText(QStringLiteral("..."));
  connect(branchButton, &QToolButton::clicked, this,
          vcl::guard([this] { BESubelerPropertiesButtonClick(); }));
  branchLayout->addWidget(branchButton);
  // A widget added to a toolbar is shown and hidden through the returned action, so the branch box
  // is hidden by hiding branchItem_.
  branchItem_ = BMBarCaption->addWidget(BESubelerBox);
  branchItem_->setVisible(false);
  BMBarCaption->addAction(QStringLiteral("SQL"))->setObjectName(QStringLiteral("btnSql"));
  barsLayout->addWidget(BMBarCaption);

  BMBarSmlStd = namedBar(bars, "BMBarSmlStd");
  // The listed actions appear on the standard bar in this order.
  for (const char *name :
       {"AEkle", "AYenile", "AGor", "ASil", "ASec", "ACogalt", "ADetay", "AYazdir", "AListele"})
    BMBarSmlStd->addAction(action(QString::fromLatin1(name)));
  BMBarSmlStd->addSeparator();
  BMBarSmlStd->addAction(action(QStringLiteral("AKaydet")));
  btnKaydetYeni = new QToolButton(BMBarSmlStd);
  btnKaydetYeni->setObjectName(QStringLiteral("btnKaydetYeni"));
  btnKaydetYeni->setText(QStringLiteral("Kaydet Yeni"));
  btnKaydetYeni->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
  connect(btnKaydetYeni, &QToolButton::clicked, this, vcl::guard([this] { btnKaydetYeniClick(); }));
  BMBarSmlStd->addWidget(btnKaydetYeni);
  BMBarSmlStd->addAction(action(QStringLiteral("Kapat")));
  btnFormKapat = new QToolButton(BMBarSmlStd);
  btnFormKapat->setObjectName(QStringLiteral("btnFormKapat"));
  btnFormKapat->setText(QStringLiteral("Form Kapat"));
  btnFormKapat->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
  connect(btnFormKapat, &QToolButton::clicked, this, vcl::guard([this] { btnFormKapatClick(); }));
  BMBarSmlStd->addWidget(btnFormKapat);
  barsLayout->addWidget(BMBarSmlStd);

  BMBarDBNav = namedBar(bars, "BMBarDBNav");
  BMBarDBNav->addAction(action(QStringLiteral("AIlkKayit")));
  BMBarDBNav->addAction(action(QStringLiteral("AOnceki")));
  mnuRecInfo = namedLabel(BMBarDBNav, "mnuRecInfo", QStringLiteral("0/0"));
  mnuRecInfo->setMinimumWidth(80);
  mnuRecInfo->setAlignment(Qt::AlignCenter);
  BMBarDBNav->addWidget(mnuRecInfo);
  BMBarDBNav->addAction(action(QStringLiteral("ASonraki")));
  BMBarDBNav->addAction(action(QStringLiteral("ASonKayit")));
  BMBarDBNav->addSeparator();
  // These four come from buildToolActions, which has run by now.
  for (const char *name : {"AGruplama", "AGrupAltBilgi", "AAltBilgi", "AGFilitre"})
    BMBarDBNav->addAction(action(QString::fromLatin1(name)));
  barsLayout->addWidget(BMBarDBNav);

  // The date bar; its caption names the list's date column.
  PStdT = namedBar(bars, "PStdT");
  PStdT->setWindowTitle(QString());
  PStdT->addWidget(new QLabel(QStringLiteral("İlk Tarih : "), PStdT));
  SDTP1 = new DateBox(PStdT);
  SDTP1->setObjectName(QStringLiteral("SDTP1"));
  // Only SDTP1 gets a Tag, and only its date change is connected; changing SDTP2 triggers nothing
  // here.
  SDTP1->Tag = 1;
  PStdT->addWidget(SDTP1);
  PStdT->addWidget(new QLabel(QStringLiteral("  Son Tarih : "), PStdT));
  SDTP2 = new DateBox(PStdT);
  SDTP2->setObjectName(QStringLiteral("SDTP2"));
  PStdT->addWidget(SDTP2);
  PStdT->addAction(action(QStringLiteral("AFilitre")));
  connect(SDTP1, &DateBox::dateChanged, this, vcl::guard([this] { SDTP1Change(); }));
  PStdT->hide();
  barsLayout->addWidget(PStdT);

  StdMenu = new QMenuBar(this);
  StdMenu->setObjectName(QStringLiteral("StdMenu"));
  StdMenu->hide(); // shown once items are given to it
  // Inserted at index 0 after the bars, so the menu sits above the caption bar.
  barsLayout->insertWidget(0, StdMenu);

  SBar = new QStatusBar(this);
  SBar->setObjectName(QStringLiteral("SBar"));
  auto *panel0 = new QLabel(SBar);
  panel0->setObjectName(QStringLiteral("Panel0"));
  SBar->addWidget(panel0);
  SBar->hide();
  // Added at the end of the outer layout, so it sits below the page content.
  outer->addWidget(SBar);
  buildToolMenus();
}

// Connects dataset, data-source, grid and tab signals to the form's handlers. tDBG, TDBD, dsDBG,
// DBG, DBD, PC and TabG must exist first.
void TFStdDev::bindHandlers() {
  // Helper for tDBG signals only; each one calls the given member handler.
  auto on = [this](auto signal, void (TFStdDev::*handler)()) {
    connect(tDBG, signal, this, [this, handler] { (this->*handler)(); });
  };
  on(&db::Dataset::beforeOpen, &TFStdDev::tDBGBeforeOpen);
  on(&db::Dataset::beforePost, &TFStdDev::tDBGBeforePost);
  on(&db::Dataset::afterPost, &TFStdDev::tDBGAfterPost);
  on(&db::Dataset::afterCancel, &TFStdDev::tDBGAfterCancel);
  on(&db::Dataset::beforeDelete, &TFStdDev::tDBGBeforeDelete);
  on(&db::Dataset::afterDelete, &TFStdDev::tDBGAfterDelete);
  on(&db::Dataset::afterScroll, &TFStdDev::tDBGAfterScroll);
  connect(TDBD, &db::Dataset::beforeOpen, this, [this] { TDBDBeforeOpen(); });
  // Any state change reruns the enabling rules, since most of them test Browse, Edit or Insert.
  connect(dsDBG, &db::DataSource::stateChanged, this, [this] {
    dsDBGStateChange();
    UpdateActions();
  });
  // Data changes rerun them too; for example, the first row turns hasRows on.
  connect(dsDBG, &db::DataSource::dataChanged, this, [this] { UpdateActions(); });
  connect(DBG, &grid::GridView::filterBeforeChange, this,
          vcl::guard([this](const grid::FilterList &criteria, const QString &filterText) {
            DBGDataControllerFilterBeforeChange(criteria, filterText);
          }));
  connect(DBG, &grid::GridView::sortingChanged, this,
          vcl::guard([this] { DBGDataControllerSortingChanged(); }));
  connect(DBG, &grid::GridView::cellDoubleClicked, this, vcl::guard([this] { DBGCellDblClick(); }));
  // Both grids share the focus handlers, and the lambda passes on the view that fired.
  for (grid::GridView *view : {DBG, DBD.data()}) {
    connect(view, &grid::GridView::focusedRecordChanged, this, [this, view] {
      DBGFocusedRecordChanged(view);
      UpdateActions();
    });
    connect(view, &grid::GridView::focusedItemChanged, this,
            [this, view] { DBGFocusedItemChanged(view); });
  }
  // PCChange runs only once created_ is set, so page changes during setup only update the actions.
  connect(PC, &QTabWidget::currentChanged, this, vcl::guard([this] {
            if (created_)
              PCChange();
            UpdateActions();
          }));
  connect(TabG, &QTabBar::currentChanged, this, vcl::guard([this] {
            // TabGChange runs only after setup and while the strip is shown to the form.
            if (created_ && TabG->isVisibleTo(this))
              TabGChange();
          }));
}

void TFStdDev::UpdateActions() {
  // inUpdate_ stops re-entry when an update callback changes state and fires the signals that call
  // this again.
  if (inUpdate_)
    return;
  inUpdate_ = true;
  StdActList->updateAll();
  inUpdate_ = false;
}

} // namespace stdforms
