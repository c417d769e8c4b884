/*
 * ClassicCore builds and runs the widget tree of a standard data form inside a QDialog, in two
 * variants chosen by Twin (Ado or Dao) that differ in fonts, captions, extra header and filter
 * controls, and the order of some opening steps. The constructor builds a header and the list,
 * record and detail tab pages (indexes 0, 1, 2), then wires signals. Some events go to its own
 * handlers and others go to the ClassicHost for list refresh, selection, page change and cell
 * colouring. formShow opens the list dataset, removes pages with no content, picks the page from
 * the form protocol's OpenMode and applies rights. pcChange opens and closes the record and detail
 * datasets as pages switch, and formClose posts or cancels and closes what the form opened.
 * ListWasOpen and RecordDetailWasOpen record whether a dataset was already open, so closing leaves
 * it as it was found.
 */
#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/forms/launcher.h"
#include "data/forms/stdformbase.h"
#include "data/forms/tabbar.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"
#include "data/services/schema.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace stdforms {

using data::Translate;

namespace {

// The parent takes ownership through Qt's object tree. The object name lets dropEmptyPages,
// RFOlustur and the popup code find widgets by name.
template <typename T> T *make(QWidget *parent, const char *name) {
  auto *w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// With autoDefault off, a focused button does not become the dialog's default, so Enter is not
// taken by whichever button has focus; formShow sets SelectRec's default explicitly for Dao.
QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
  auto *b = make<QPushButton>(parent, name);
  b->setText(caption);
  b->setAutoDefault(false);
  return b;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption) {
  auto *b = make<QToolButton>(parent, name);
  b->setText(caption);
  return b;
}

// Both variants recognise the Turkish connection prefix; only Ado also matches "CONNECTION" in any
// case, e.g. "Connection lost" counts for Ado only.
bool isConnectionMessage(const QString &message, Twin twin) {
  if (message.contains(u("Bağlantı ")))
    return true;
  return twin == Twin::Ado && message.toUpper().contains(QLatin1String("CONNECTION"));
}

} // namespace

// ---- building ---------------------------------------------------------------------

ClassicCore::ClassicCore(QDialog *form, ClassicHost *host, Twin twin)
    : QObject(form), form_(form), host_(host), twin_(twin) {
  setObjectName(QStringLiteral("ClassicCore"));
  // Widgets must exist before the connect calls below dereference them. Ado-only and Dao-only
  // widgets stay null in the other variant, which is why the handler wiring tests them first.
  build();
  connectHandlers();
  connectRecordHandlers();
  connectToolHandlers();
  installKeyPreview();
}

// A form without a protocol behaves as mode 0, the list page.
int ClassicCore::OpenMode() const {
  data::StdFormProtocol *p = data::StdProtocolOf(form_);
  return p ? p->OpenMode : 0;
}

bool ClassicCore::SelectMode() const {
  data::StdFormProtocol *p = data::StdProtocolOf(form_);
  return p && p->SelectMode;
}

// Ado gets zero outer margins, Dao gets 1 px. The form-level event filter installed at the end
// also sends the form's mouse releases to headerClick.
void ClassicCore::build() {
  const bool ado = twin_ == Twin::Ado;
  QFont font(ado ? QStringLiteral("Arial") : QStringLiteral("MS Sans Serif"));
  font.setPointSize(9);
  form_->setFont(font);
  auto *outer = new QVBoxLayout(form_);
  outer->setContentsMargins(ado ? 0 : 1, ado ? 0 : 1, ado ? 0 : 1, ado ? 0 : 1);
  outer->setSpacing(0);

  auto *header = make<QWidget>(form_, "PHeader");
  buildHeader(header);
  outer->addWidget(header);

  // The pages are added in list, record, detail order, so tab indexes 0, 1, 2 match the OpenMode
  // values used by applyOpenMode and pcChange.
  PC = make<QTabWidget>(form_, "PC");
  outer->addWidget(PC, 1);
  buildListPage();
  buildRecordPage();
  buildDetailPage();
  buildPopup();
  StdMenu = make<QMenu>(form_, "StdMenu");
  form_->installEventFilter(this);
}

void ClassicCore::buildHeader(QWidget *header) {
  const bool ado = twin_ == Twin::Ado;
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(2, 2, 2, 2);
  LOGO = make<QLabel>(header, "LOGO");
  LOGO->setFixedSize(32, 28);
  LOGO->setText(QStringLiteral("K"));
  LOGO->setAlignment(Qt::AlignCenter);
  LOGO->setStyleSheet(QStringLiteral("QLabel{background:#1f3f7f;color:white;font-weight:bold;}"));
  row->addWidget(LOGO);
  Panel1 = make<QLabel>(header, "Panel1");
  Panel1->setText(ado ? u("Formun Adı") : QStringLiteral("Formun Adi"));
  Panel1->setAutoFillBackground(true);
  QFont f = Panel1->font();
  f.setBold(true);
  f.setPointSize(12);
  Panel1->setFont(f);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setMinimumHeight(30);
  row->addWidget(Panel1, 1);
  // Ado's header carries three image labels and a hidden btncevir. Dao's header instead gets a
  // date-filter panel that stays hidden until openListDataset reads the design setting that
  // enables it.
  if (ado) {
    LogImage = make<QLabel>(header, "LogImage");
    LogImage->setText(QStringLiteral("LOG"));
    LogImage->setToolTip(u("Log Tutma Aktif ; Kayıt Geçmişi İçin Tıklayınız"));
    GuvenlikImage = make<QLabel>(header, "GuvenlikImage");
    GuvenlikImage->setText(u("Güvenlik"));
    GuvenlikImage->setToolTip(u("Güvenlik Sistemi Devrede, Yetkiler İçin Tıklayınız"));
    RapImg = make<QLabel>(header, "RapImg");
    RapImg->setText(QStringLiteral("Rapor"));
    RapImg->setToolTip(u("Rapor Hazırlamak İçin Tıklayınız"));
    btncevir = button(header, "btncevir", QString());
    btncevir->hide();
    for (QWidget *w : {static_cast<QWidget *>(LogImage), static_cast<QWidget *>(GuvenlikImage),
                       static_cast<QWidget *>(RapImg)})
      row->addWidget(w);
  } else {
    pnlTarihFilter = make<QWidget>(header, "pnlTarihFilter");
    auto *dateRow = new QHBoxLayout(pnlTarihFilter);
    dateRow->setContentsMargins(0, 0, 0, 0);
    cbTarihFilter = make<QCheckBox>(pnlTarihFilter, "cbTarihFilter");
    cbTarihFilter->setText(QStringLiteral("&Tarih Filitresi"));
    dtpTarihFilter = make<QDateEdit>(pnlTarihFilter, "dtpTarihFilter");
    dtpTarihFilter->setCalendarPopup(true);
    dtpTarihFilter->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpTarihFilter->setDate(QDate::currentDate());
    dateRow->addWidget(cbTarihFilter);
    dateRow->addWidget(dtpTarihFilter);
    pnlTarihFilter->hide();
    row->addWidget(pnlTarihFilter);
  }
  PLogHelp = make<QWidget>(header, "PLogHelp");
  auto *help = new QHBoxLayout(PLogHelp);
  help->setContentsMargins(0, 0, 0, 0);
  PHvL = make<QWidget>(PLogHelp, "PHvL");
  help->addWidget(PHvL);
  SBHelp = toolButton(PLogHelp, "SBHelp", QStringLiteral("?"));
  help->addWidget(SBHelp);
  // The Log tool button exists only in the Dao variant.
  if (!ado) {
    sblOG = toolButton(PLogHelp, "sblOG", QStringLiteral("Lo&g"));
    help->addWidget(sblOG);
  }
  row->addWidget(PLogHelp);
}

void ClassicCore::buildListPage() {
  const bool ado = twin_ == Twin::Ado;
  TSG = make<QWidget>(PC, "TSG");
  auto *page = new QVBoxLayout(TSG);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  Panel2 = make<QWidget>(TSG, "Panel2");
  auto *body = new QVBoxLayout(Panel2);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);

  PFilter = make<QWidget>(Panel2, "PFilter");
  PFilter->setFixedHeight(ado ? 32 : 24);
  PFilter->setAutoFillBackground(true);
  QWidget *clearParent = PFilter;
  // In Ado the clear button sits inside its own 12x22 wrapper placed 5 px down; in Dao it sits
  // directly on PFilter, 1 px down.
  if (ado) {
    PFilitreSil = make<QWidget>(PFilter, "PFilitreSil");
    PFilitreSil->setGeometry(0, 5, 12, 22);
    clearParent = PFilitreSil;
  }
  SBSil = toolButton(clearParent, "SBSil", ado ? QStringLiteral("X") : QStringLiteral("Sil"));
  SBSil->setToolTip(u("Filitreleri Kaldırıp Tüm Kayıtları Gösterir"));
  if (ado)
    SBSil->setGeometry(0, 0, 12, 22);
  else
    SBSil->setGeometry(0, 1, 12, 22);
  body->addWidget(PFilter);

  DBG = make<grid::DBGrid>(Panel2, "DBG");
  body->addWidget(DBG, 1);
  // Each time the grid's indicator column changes width, followIndicator is called with the new
  // width.
  connect(DBG, &grid::DBGrid::indicatorResized, this,
          [this](int width) { followIndicator(width); });
  // The clear button over the indicator shows its whole caption.
  DBG->setMinimumIndicatorWidth(SBSil->fontMetrics().horizontalAdvance(SBSil->text()) + 10);

  TabG = make<QTabBar>(Panel2, "TabG");
  TabG->setExpanding(false);
  // The tab bar under the list grid starts hidden; only its currentChanged signal is wired here,
  // to host_->TabGChange.
  TabG->setShape(QTabBar::RoundedSouth);
  TabG->hide();
  body->addWidget(TabG);

  GBALt = make<QGroupBox>(Panel2, "GBALt");
  auto *bottom = new QHBoxLayout(GBALt);
  bottom->setContentsMargins(4, 2, 4, 2);
  LBul = make<QLabel>(GBALt, "LBul");
  LBul->hide();
  LCount = make<QLabel>(GBALt, "LCount");
  LCount->setMinimumWidth(220);
  if (ado)
    LCount->setToolTip(u("Tüm Kayıtlar İçin % Yazıp Filitreleyiniz..."));
  EAra = make<QLineEdit>(GBALt, "EAra");
  BBul = button(GBALt, "BBul", QStringLiteral("&Bul"));
  bottom->addWidget(LCount);
  bottom->addStretch(1);
  if (ado) {
    EkFilitre = make<QLabel>(GBALt, "EkFilitre");
    EkFilitre->hide();
    cbTarihFiltreVar = make<QCheckBox>(GBALt, "cbTarihFiltreVar");
    cbTarihFiltreVar->setText(QStringLiteral("Tari&h Filtresi Var"));
    cbTarihFiltreVar->hide();
    SBEkFilitre = toolButton(GBALt, "SBEkFilitre", QStringLiteral("..."));
    SBEkFilitre->setToolTip(u("Ek Filitreler Girmenizi Sağlar"));
    bottom->addWidget(EkFilitre);
    bottom->addWidget(cbTarihFiltreVar);
    bottom->addWidget(SBEkFilitre);
  }
  bottom->addWidget(EAra);
  bottom->addWidget(BBul);
  body->addWidget(GBALt);
  page->addWidget(Panel2, 1);

  Panel4 = make<QWidget>(TSG, "Panel4");
  Panel4->setFixedHeight(34);
  BtnPost = button(Panel4, "BtnPost", ado ? QStringLiteral("Kapa&t") : QStringLiteral("&Kapat"));
  NewRec = button(Panel4, "NewRec", QStringLiteral("&Ekle"));
  EditRec = button(Panel4, "EditRec", QStringLiteral("&Yenile"));
  DeleteRec = button(Panel4, "DeleteRec", QStringLiteral(" &Sil"));
  SelectRec = button(Panel4, "SelectRec", u(" Se&ç"));
  CloneRec = button(Panel4, "CloneRec", ado ? u("Ç&oğalt") : u("Ç&ogalt"));
  PrintRec =
      button(Panel4, "PrintRec", ado ? QStringLiteral("Ya&z") : QStringLiteral("Kayit Ya&z"));
  Report =
      button(Panel4, "Report", ado ? QStringLiteral("&Listele") : QStringLiteral("&Liste Yaz"));
  BtnDetay = button(Panel4, "BtnDetay", QStringLiteral("&Detay"));
  SelectRecBYKCHE = button(Panel4, "SelectRecBYKCHE", u(" Se&Ç "));
  SelectRecBYKCHE->hide();
  btnFilitrele = button(Panel4, "btnFilitrele",
                        ado ? QStringLiteral("&Filtrele") : QStringLiteral("&Filitrele"));
  // Initial placement in 77 px steps, e.g. the third button (i=2) starts at x = 4 + 154 = 158. In
  // Dao, Panel4Resize later spreads them into equal slots.
  const QList<QPushButton *> designed = {NewRec,   EditRec,  DeleteRec, SelectRec,    CloneRec,
                                         PrintRec, BtnDetay, Report,    btnFilitrele, BtnPost};
  for (int i = 0; i < designed.size(); ++i)
    designed[i]->setGeometry(4 + i * 77, 4, 74, 26);
  page->addWidget(Panel4);
  PC->addTab(TSG, QStringLiteral("Liste"));
  // Resize events of Panel4 lead to Panel4Resize only in the Dao variant; see eventFilter.
  Panel4->installEventFilter(this);
}

void ClassicCore::buildRecordPage() {
  const bool ado = twin_ == Twin::Ado;
  TSR = make<QWidget>(PC, "TSR");
  Panel3 = make<QWidget>(TSR, "Panel3");
  // Panel3 keeps this fixed 740x400 size; PCResize only moves it to the centre of TSR.
  Panel3->setGeometry(0, 0, 740, 400);
  RDBD = make<grid::DBGrid>(Panel3, "RDBD");
  RDBD->setGeometry(10, 250, 720, 140);
  RDBD->hide();
  PAltToplam = make<QWidget>(Panel3, "PAltToplam");
  PAltToplam->hide();
  if (ado) {
    SCB = make<QScrollArea>(Panel3, "SCB");
    SCB->hide();
  }
  Panel5 = make<QWidget>(TSR, "Panel5");
  auto *bar = new QHBoxLayout(Panel5);
  bar->setContentsMargins(4, 2, 4, 2);
  Panel6 = make<QWidget>(Panel5, "Panel6");
  auto *pair = new QHBoxLayout(Panel6);
  pair->setContentsMargins(0, 0, 0, 0);
  BtnVazgec = button(Panel6, "BtnVazgec", u("&Vazgeç"));
  BtnKaydet = button(Panel6, "BtnKaydet", QStringLiteral("&Kaydet"));
  pair->addWidget(BtnVazgec);
  pair->addWidget(BtnKaydet);
  BitBtn10 = button(Panel5, "BitBtn10", QStringLiteral("Kaydet ve &Yeni"));
  BitBtn22 = button(Panel5, "BitBtn22", ado ? u("Satır &Sil  ") : QStringLiteral("Satir &Sil  "));
  KYaz = button(Panel5, "KYaz", ado ? u("Kaydet ve Ya&zdır") : QStringLiteral("Kaydet ve Ya&zdir"));
  bar->addWidget(BitBtn22);
  bar->addStretch(1);
  bar->addWidget(KYaz);
  bar->addWidget(BitBtn10);
  bar->addWidget(Panel6);
  PC->addTab(TSR, QStringLiteral("Kayit"));
  // TSR resize events lead to PCResize through eventFilter.
  TSR->installEventFilter(this);
}

void ClassicCore::buildDetailPage() {
  const bool ado = twin_ == Twin::Ado;
  TSD = make<QWidget>(PC, "TSD");
  auto *page = new QVBoxLayout(TSD);
  page->setContentsMargins(0, 0, 0, 0);
  Panel7 = make<QWidget>(TSD, "Panel7");
  auto *body = new QVBoxLayout(Panel7);
  body->setContentsMargins(0, 0, 0, 0);
  DBD = make<grid::DBGrid>(Panel7, "DBD");
  body->addWidget(DBD, 1);
  GB1 = make<QGroupBox>(Panel7, "GB1");
  auto *gb = new QHBoxLayout(GB1);
  gb->setContentsMargins(4, 2, 4, 2);
  LCountD = make<QLabel>(GB1, "LCountD");
  DBakiye = make<QLabel>(GB1, "DBakiye");
  EAraD = make<QLineEdit>(GB1, "EAraD");
  SpeedButton2 = button(GB1, "SpeedButton2", QStringLiteral("&Bul"));
  gb->addWidget(LCountD);
  gb->addWidget(DBakiye, 1);
  gb->addWidget(EAraD);
  gb->addWidget(SpeedButton2);
  body->addWidget(GB1);
  page->addWidget(Panel7, 1);
  Panel8 = make<QWidget>(TSD, "Panel8");
  Panel8->setFixedHeight(34);
  BitBtn1 = button(Panel8, "BitBtn1", QStringLiteral("&Kapat"));
  BtnAdd = button(Panel8, "BtnAdd", QStringLiteral("&Ekle"));
  BitBtn3 = button(Panel8, "BitBtn3", QStringLiteral("&Yenile"));
  BitBtn4 = button(Panel8, "BitBtn4", QStringLiteral(" &Sil  "));
  BitBtn5 = button(Panel8, "BitBtn5", u(" Se&ç "));
  BitBtn6 = button(Panel8, "BitBtn6", ado ? u("Ç&oğalt") : u("Ç&ogalt"));
  BitBtn7 = button(Panel8, "BitBtn7", ado ? u("Ya&zdır") : QStringLiteral("Form Ya&z"));
  BitBtn8 = button(Panel8, "BitBtn8", ado ? QStringLiteral("&Excel") : QStringLiteral("&Raporla"));
  BitBtn9 = button(Panel8, "BitBtn9", ado ? QStringLiteral("&Yenile") : QStringLiteral("&Detay"));
  // Buttons are only sized here; Panel8Resize places them in this same order, with BitBtn9 before
  // BitBtn8.
  for (QPushButton *b :
       {BtnAdd, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn9, BitBtn8, BitBtn1})
    b->resize(74, 26);
  page->addWidget(Panel8);
  PC->addTab(TSD, QStringLiteral("Detay"));
  Panel8->installEventFilter(this);
}

void ClassicCore::buildPopup() {
  const bool ado = twin_ == Twin::Ado;
  PupM = make<QMenu>(form_, "PupM");
  // A null name with a "-" caption becomes a separator. A null caption skips the entry for that
  // variant, so RaporTasarm1 appears only in Ado.
  struct Item {
    const char *adoName, *daoName, *adoCaption, *daoCaption;
  };
  static const Item items[] = {
      {"KaytTarihesiLog1", "ListeyiYazdr1", "Kayıt Tarihçesi (Log)", "Listeyi Yazdir"},
      {nullptr, nullptr, "-", "-"},
      {"RaporFormat1", "RaporFormat1", "Liste Çıktısı Dizaynını Göster",
       "Liste Çiktisi Dizaynini Göster"},
      {"ListektsnOtomaikDizaynEt1", "ListektsnOtomaikDizaynEt1",
       "Liste Çıktısını Otomaik Dizayn Et", "Liste Çiktisini Otomaik Dizayn Et"},
      {"YazdrFormat1", "YazdrFormat1", "Kayıt Yaz Formu Dizaynı", "Kayit Yaz Formu Dizayni"},
      {nullptr, nullptr, "-", "-"},
      {"DetayRaporFormu1", "DetayRaporFormu1", "Detay Listesi Rapor Dizaynı",
       "Detay Listesi Rapor Dizayni"},
      {"DetayYazdrFormu1", "DetayYazdrFormu1", "Detay Listesi Kayıt Yaz Formu ",
       "Detay Listesi Kayit Yaz Formu "},
      {nullptr, nullptr, "-", "-"},
      {"AlanlarListedenSe1", "AlanlarListedenSe1", "Formda Gözükecek Alanları Seç",
       "Alanlari Listeden Seç"},
      {"ListeAlanlar1", "ListeAlanlar1", "Form Tasarım Dosyasını Aç", "Kolon Dizayn Dosyasini Aç"},
      {"ListeAlanlarnKaydet1", "ListeAlanlarnKaydet1", "Form Tasarımını Kaydet",
       "Kolon Dizaynini Kaydet"},
      {"LanguageDesign1", "LanguageDesign1", "Language Design", "Language Design"},
      {nullptr, nullptr, "-", "-"},
      {"HepsiniSe1", "HepsiniSe1", "Tüm Kayıtları Seçili Yap", "Hepsini Seç"},
      {"AktifParametreler1", "AktifParametreler1", "Aktif Parametreler", "Aktif Parametreler"},
      {"elefonRehberi1", "AdresveTelRehberi1", "Telefon Rehberi", "Adres ve Tel Rehberi"},
      {"HesapMakinesi1", "HesapMakinesi1", "Hesap Makinesi", "Hesap Makinesi"},
      {nullptr, nullptr, "-", "-"},
      {"YetkiTanmlar1", "YetkiTanmlar1", "Yetki Tanımları", "Yetki Tanimlari"},
      {"RaporTasarm1", nullptr, "Rapor Tasarımı", nullptr},
  };
  for (const Item &item : items) {
    const char *name = ado ? item.adoName : item.daoName;
    const char *caption = ado ? item.adoCaption : item.daoCaption;
    if (!caption)
      continue;
    if (!name) {
      PupM->addSeparator();
      continue;
    }
    QAction *action = PupM->addAction(u(caption));
    action->setObjectName(QString::fromLatin1(name));
  }
  // One popup serves all three grids, opened at the click point mapped from the grid's viewport to
  // global coordinates.
  for (grid::DBGrid *g : {DBG, RDBD, DBD}) {
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint &pos) { PupM->popup(g->viewport()->mapToGlobal(pos)); });
  }
}

void ClassicCore::connectHandlers() {
  auto guard = [](auto fn) { return vcl::guard(fn); };
  // titleClick needs the clicked column, so it calls vcl::guarded directly rather than going
  // through the guard helper.
  connect(DBG, &grid::DBGrid::titleClick, this,
          [this](grid::DBGridColumn *c) { vcl::guarded([&] { titleClick(c); }); });
  connect(TabG, &QTabBar::currentChanged, this, guard([this] { host_->TabGChange(); }));
  connect(SelectRec, &QPushButton::clicked, this, guard([this] { host_->SelectRecClick(); }));
  connect(SelectRecBYKCHE, &QPushButton::clicked, this, guard([this] { host_->SelectRecClick(); }));
  connect(btnFilitrele, &QPushButton::clicked, this, guard([this] { host_->RefreshList(); }));
  connect(SBSil, &QToolButton::clicked, this, guard([this] { PFilterDblClick(); }));
  connect(BBul, &QPushButton::clicked, this, guard([this] { BBulClick(); }));
  connect(EAra, &QLineEdit::textChanged, this, guard([this] { EAraChange(); }));
  connect(BtnDetay, &QPushButton::clicked, this, guard([this] { BtnDetayClick(BtnDetay); }));
  connect(PC, &QTabWidget::currentChanged, this, guard([this] { host_->PCChange(PC); }));
  if (SBEkFilitre)
    connect(SBEkFilitre, &QToolButton::clicked, this, guard([this] { SBEkFilitreClick(); }));
  if (cbTarihFiltreVar)
    connect(cbTarihFiltreVar, &QCheckBox::clicked, this,
            guard([this] { cbTarihFiltreVarClick(); }));
  if (cbTarihFilter) {
    connect(cbTarihFilter, &QCheckBox::clicked, this, guard([this] { cbTarihFilterClick(); }));
    // A new date re-runs the same handler as ticking the box, so the filter follows the picker
    // while the box is checked.
    connect(dtpTarihFilter, &QDateEdit::dateChanged, this, guard([this] { cbTarihFilterClick(); }));
  }
  EAra->installEventFilter(this);
  PFilter->installEventFilter(this);
  // A cell with no brush reaches the host as an invalid QColor, so the host can tell "no colour
  // set" from a real one. The colour is written back only when it is valid after the host call.
  for (grid::DBGrid *g : {DBG, DBD})
    g->setDrawCellHook([this, g](const grid::DBGridCell &cell, QStyleOptionViewItem &option) {
      QColor background = option.backgroundBrush.color();
      if (option.backgroundBrush.style() == Qt::NoBrush)
        background = QColor();
      host_->DBGDrawColumnCell(g, cell.recordNumber, cell.selected, background);
      if (background.isValid())
        option.backgroundBrush = background;
    });
  // Odd record numbers use the palette's Base colour and even ones RecordZebraEven; the text
  // always uses the WindowText colour.
  RDBD->setDrawCellHook([](const grid::DBGridCell &cell, QStyleOptionViewItem &option) {
    option.backgroundBrush =
        cell.recordNumber % 2 == 1 ? option.palette.color(QPalette::Base) : RecordZebraEven;
    option.palette.setColor(QPalette::Text, option.palette.color(QPalette::WindowText));
  });
}

bool ClassicCore::eventFilter(QObject *watched, QEvent *event) {
  // A resize is dispatched by which panel sent it; Panel4 is handled only for Dao.
  if (event->type() == QEvent::Resize) {
    if (watched == TSR)
      PCResize();
    else if (watched == Panel8)
      Panel8Resize();
    else if (watched == Panel4 && twin_ == Twin::Dao)
      Panel4Resize();
  } else if (event->type() == QEvent::MouseButtonDblClick && watched == PFilter) {
    vcl::guarded([this] { PFilterDblClick(); });
  } else if (event->type() == QEvent::MouseButtonRelease) {
    bool clicked = false;
    vcl::guarded([&] { clicked = headerClick(watched); });
    if (clicked)
      return true;
  } else if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys typed in the search box move the list cursor. Return or Enter searches only when there
    // is text; with an empty box it falls through to normal handling. End, Home, Up and Down are
    // consumed even when the list is inactive.
    if (watched == EAra) {
      TDDSet *list = listDataset();
      bool handled = true;
      vcl::guarded([&] {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (!EAra->text().isEmpty())
            Bul();
          else
            handled = false;
          break;
        case Qt::Key_End:
          if (list && list->active())
            list->last();
          break;
        case Qt::Key_Home:
          if (list && list->active())
            list->first();
          break;
        case Qt::Key_Up:
          if (list && list->active())
            list->prior();
          break;
        case Qt::Key_Down:
          if (list && list->active())
            list->next();
          break;
        default:
          handled = false;
        }
      });
      return handled;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- opening --------------------------------------------------------------------------

void ClassicCore::askRepair(TDDSet *dataset, const QString &message, bool adoWording) {
  // The Ado wording puts the question first and the error second; the Dao wording appends the
  // question to the error. The table is synced only on a yes answer and only when a dataset was
  // given.
  const QString question =
      adoWording
          ? Translate(u("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?")) +
                QLatin1Char('\n') + Translate(u("Hata Mesajı")) + QStringLiteral(" : ") + message
          : message + Translate(u(
                          " :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"));
  if (data::AskYesNoCancel(question) && dataset)
    data::SyncTableToDataSet(dataset);
}

// Ado always records whether the record-grid dataset was open; Dao records it only on the branch
// that opens it. The dataset opens when the record page is current or the mode is 1, and otherwise
// closes only if it was not open before. Errors are shown, not thrown.
void ClassicCore::recordGridOnOpen() {
  if (!hasSource(RDBD))
    return;
  db::Dataset *records = RDBD->dataset();
  try {
    if (twin_ == Twin::Ado)
      RecordDetailWasOpen = records->active();
    if (PC->currentWidget() == TSR || OpenMode() == 1) {
      if (twin_ == Twin::Dao)
        RecordDetailWasOpen = records->active();
      records->open();
    } else if (!RecordDetailWasOpen) {
      records->close();
    }
  } catch (const std::exception &e) {
    data::ShowInfo(QString::fromUtf8(e.what()) + u(" :  Table Açılamadı"));
  }
}

// The change watch is installed before any early return. A list that is already active sets
// ListWasOpen, so formClose leaves it open.
void ClassicCore::openListDataset() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  watchListChanges(list);
  const bool ado = twin_ == Twin::Ado;
  if (list->active()) {
    ListWasOpen = true;
    recordGridOnOpen();
    return;
  }
  ListWasOpen = false;
  // Ado clears the command text unless the dataset's eNotClrCT flag is set or its filter is
  // exactly " 1=1 ".
  if (ado && !list->eNotClrCT() && list->eFilter() != QLatin1String(" 1=1 "))
    list->setCommandText(QString());
  if (!ado) {
    // Dao turns the header date filter on only when the design value is "1". DateCondition is
    // built only when the configured field name is a plain identifier, e.g. TARIH gives " TARIH =
    // " followed by SqlDate of today.
    if (readNamedDesign(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"),
                        QStringLiteral("0")) == QLatin1String("1")) {
      headerDateFilter_ = true;
      pnlTarihFilter->show();
      dtpTarihFilter->setDate(QDate::currentDate());
      cbTarihFilter->setChecked(true);
      DateField =
          readNamedDesign(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"),
                          QStringLiteral("TARIH"));
      if (data::IsPlainIdentifier(DateField))
        DateCondition = QLatin1Char(' ') + DateField + QStringLiteral(" = ") +
                        data::SqlDate(dtpTarihFilter->date());
    }
  }
  // The inner handler deals only with connection errors: it closes and reopens the database and
  // opens the list once more. Other errors, and a second failure there, reach the outer handler,
  // where EAbort propagates and anything else leads to the repair question.
  try {
    try {
      host_->RefreshList();
      if (!ado && !list->active())
        list->open();
    } catch (const std::exception &e) {
      const QString message = QString::fromUtf8(e.what());
      if (!isConnectionMessage(message, twin_))
        throw;
      if (FSDM && FSDM->DB) {
        FSDM->DB->close();
        FSDM->DB->open();
      }
      if (ado) {
        data::SetStatusText(u("Bağlantı Açılıp Kapatıldı"), 0);
        setPanel1Colour(Maroon);
      }
      list->open();
    }
    // Dao gives DateTime fields whose upper-cased name contains SAAT this display format and edit
    // mask, whatever else the name holds.
    if (!ado)
      for (int i = 0; i < list->fieldCount(); ++i) {
        db::Field *f = list->field(i);
        if (f->dataType() == db::FieldType::DateTime &&
            f->fieldName().toUpper().contains(QLatin1String("SAAT"))) {
          f->setDisplayFormat(QStringLiteral("HH:MM"));
          f->setEditMask(QStringLiteral("!90:00;1;_"));
        }
      }
  } catch (const vcl::EAbort &) {
    throw;
  } catch (const std::exception &e) {
    askRepair(list, QString::fromUtf8(e.what()), ado);
  }
  // Runs even after a failed open and repair prompt, so the record grid still follows the page and
  // mode rules.
  recordGridOnOpen();
}

// Mode 0 focuses the list search box, mode 2 the detail search box, and mode 1 the widget after
// TSR in the focus chain. isVisibleTo is used because the form may not be on screen yet. A target
// that takes no focus or is disabled is left alone.
void ClassicCore::focusByMode() {
  const int mode = OpenMode();
  QWidget *target = nullptr;
  if (mode == 0 && EAra->isVisibleTo(form_))
    target = EAra;
  else if (mode == 2 && EAraD->isVisibleTo(form_))
    target = EAraD;
  else if (mode == 1 && TSR)
    target = TSR->nextInFocusChain();
  if (target && target->focusPolicy() != Qt::NoFocus && target->isEnabled())
    target->setFocus();
}

// Deleting a page deletes all its child widgets, so every pointer into it is nulled; later code
// relies on testing these for null. The detail page goes when its grid has no data source.
void ClassicCore::dropEmptyPages() {
  if (DBD && !DBD->dataSource() && TSD) {
    PC->removeTab(PC->indexOf(TSD));
    delete TSD;
    TSD = nullptr;
    DBD = nullptr;
    Panel7 = Panel8 = nullptr;
    BitBtn1 = BtnAdd = BitBtn3 = BitBtn4 = BitBtn5 = BitBtn6 = BitBtn7 = BitBtn8 = BitBtn9 =
        nullptr;
    GB1 = nullptr;
    LCountD = DBakiye = nullptr;
    EAraD = nullptr;
    SpeedButton2 = nullptr;
  }
  if (!TSR)
    return;
  // The record page stays only when Panel3 holds a widget whose name is not in this list. In Dao,
  // a widget named SCB counts as real content.
  static const QStringList base = {QStringLiteral("SCB"), QStringLiteral("RDBD"),
                                   QStringLiteral("PAltToplam")};
  bool own = false;
  for (QObject *child : Panel3->children()) {
    auto *w = qobject_cast<QWidget *>(child);
    if (!w)
      continue;
    const bool exempt = base.contains(w->objectName()) &&
                        !(twin_ == Twin::Dao && w->objectName() == QLatin1String("SCB"));
    if (!exempt)
      own = true;
  }
  if (!own) {
    PC->removeTab(PC->indexOf(TSR));
    delete TSR;
    TSR = nullptr;
    Panel3 = PAltToplam = Panel5 = Panel6 = nullptr;
    RDBD = nullptr;
    SCB = nullptr;
    BtnVazgec = BtnKaydet = BitBtn10 = BitBtn22 = KYaz = nullptr;
  }
}

// Signals are blocked so this programmatic switch does not run pcChange or the host's page
// handler. A mode outside the current tab count leaves the page unchanged, e.g. mode 2 after the
// detail page was dropped.
void ClassicCore::applyOpenMode() {
  const int mode = OpenMode();
  {
    const QSignalBlocker block(PC);
    if (mode >= 0 && mode < PC->count())
      PC->setCurrentIndex(mode);
  }
  // Titles for modes 0 and 1 are applied only when non-empty; mode 2 always expands DetailTitle.
  if (mode == 0 && !ListTitle.isEmpty())
    Panel1->setText(ListTitle);
  else if (mode == 1 && !RecordTitle.isEmpty())
    Panel1->setText(RecordTitle);
  else if (mode == 2)
    Panel1->setText(ExpandCaption());
  // BtnDetayClick itself returns at once when the detail page has been dropped.
  if (mode == 2 && twin_ == Twin::Ado)
    BtnDetayClick(BtnDetay);
}

// With no first column the search field is empty and the button shows only the prefix, e.g. "&Bul
// ".
void ClassicCore::setSearchField() {
  grid::DBGridColumn *first = DBG->column(0);
  LBul->setText(first ? first->fieldName() : QString());
  const QString title = first ? first->shownTitle() : QString();
  BBul->setText(data::ForeignLanguage ? QStringLiteral("&Find ") + title
                                      : QStringLiteral("&Bul  ") + title);
}

// The variants order these steps differently. Ado reads the field layout before opening the list
// and calls RecordNoShow only at the end when on the list page. Dao calls RecordNoShow right after
// opening and reads the layout after empty pages are dropped.
void ClassicCore::formShow() {
  const bool ado = twin_ == Twin::Ado;
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  data::StdFormProtocol *protocol = data::StdProtocolOf(form_);
  TabCondition.clear();
  if (!ado) {
    DateCondition.clear();
    dtpTarihFilter->setDate(QDate::currentDate());
  }
  if (BtnVazgec)
    BtnVazgec->setVisible(true);
  if (ado) {
    AlanlariOku();
    openListDataset();
  } else {
    openListDataset();
    host_->RecordNoShow();
  }
  focusByMode();
  if (protocol)
    protocol->Selected = false;
  if (!ado) {
    // In select mode, Enter presses SelectRec.
    SelectRec->setDefault(SelectMode());
    SelectRec->setAutoDefault(SelectMode());
  }
  dropEmptyPages();
  if (RDBD)
    RDBD->setVisible(RDBD->dataSource() != nullptr);
  if (!ado)
    AlanlariOku();
  applyOpenMode();
  ApplyPermissions(FSDM ? FSDM->UserGroup : QString(), form_->windowTitle(), StdMenu);
  PCResize();
  data::ApplyFormTranslations(form_);
  setSearchField();
  RegisterFormName();
  // The tab bar is shrunk and hidden, so pages change only through buttons and code, never by
  // clicking tabs.
  PC->tabBar()->setFixedSize(1, 1);
  PC->tabBar()->hide();
  if (data::ForeignLanguage)
    form_->setWindowTitle(QStringLiteral("VELTO"));
  if (ado) {
    GuvenlikImage->setVisible(data::RightsOn);
    LogImage->setVisible(FSDM && FSDM->DB && !FSDM->DB->eUserCode().isEmpty());
  }
  if (ado && PC->currentIndex() == 0)
    host_->RecordNoShow();
}

// ---- pages ---------------------------------------------------------------------------

void ClassicCore::pcChange(QObject *sender) {
  // The detail dataset opens only while the detail page is current and closes otherwise. On an
  // open failure, Dao rethrows while Ado syncs the table structure instead.
  Q_UNUSED(sender);
  vcl::WaitCursor wait;
  form_->repaint();
  const int index = PC->currentIndex();
  QWidget *page = PC->currentWidget();
  if (hasSource(DBD)) {
    db::Dataset *detail = DBD->dataset();
    if (page == TSD && TSD) {
      try {
        detail->open();
      } catch (const std::exception &) {
        if (twin_ == Twin::Dao)
          throw;
        data::SyncTableToDataSet(qobject_cast<TDDSet *>(detail));
      }
      try {
        // With both BORC and ALACAK the balance comes from DebitCreditBalance; with only BORC it
        // is the field's sum formatted as "#,##0.00" after "Bakiye : ". A failure is shown, not
        // thrown, and DBakiye keeps its old text when neither field exists.
        if (detail->active() && detail->findField(QStringLiteral("BORC")) &&
            detail->findField(QStringLiteral("ALACAK")))
          DBakiye->setText(
              FSDM->DebitCreditBalance(detail, QStringLiteral("BORC"), QStringLiteral("ALACAK")));
        else if (detail->active() && detail->findField(QStringLiteral("BORC")))
          DBakiye->setText(QStringLiteral("Bakiye : ") +
                           vcl::FormatFloat(QStringLiteral("#,##0.00"),
                                            FSDM->SumField(detail, QStringLiteral("BORC"))));
      } catch (const std::exception &) {
        data::ShowInfo(u("Bakiye Hesaplanamadı "));
      }
    } else {
      detail->close();
    }
  }
  if (hasSource(RDBD)) {
    db::Dataset *records = RDBD->dataset();
    // Remembers whether the record dataset was already open before opening it, so leaving the page
    // closes it only if this form opened it.
    if (page == TSR && TSR) {
      RecordDetailWasOpen = records->active();
      records->open();
    } else if (!RecordDetailWasOpen) {
      records->close();
    }
  }
  if (index == 0)
    Panel1->setText(ListTitle);
  else if (index == 1)
    Panel1->setText(RecordTitle);
  else if (index == 2)
    Panel1->setText(ExpandCaption());
  // The Dao date panel shows only on the list page, and only when openListDataset enabled it.
  if (twin_ == Twin::Dao)
    pnlTarihFilter->setVisible(headerDateFilter_ && index == 0);
}

// With no record page, focus goes back to the list grid. The switch runs with signals blocked; Ado
// then calls the host's page handler itself, Dao does not.
void ClassicCore::RecordShow() {
  host_->RecordNoShow();
  if (!TSR) {
    DBG->setFocus();
    return;
  }
  BtnVazgec->setVisible(true);
  {
    const QSignalBlocker block(PC);
    PC->setCurrentWidget(TSR);
  }
  if (twin_ == Twin::Ado)
    host_->PCChange(PC);
  if (!hasSource(RDBD))
    return;
  db::Dataset *records = RDBD->dataset();
  try {
    RecordDetailWasOpen = records->active();
    vcl::WaitCursor wait;
    records->open();
  } catch (const std::exception &e) {
    // A failure to open offers the table repair with the variant's wording.
    askRepair(qobject_cast<TDDSet *>(records), QString::fromUtf8(e.what()), twin_ == Twin::Ado);
  }
}

void ClassicCore::BtnDetayClick(QObject *sender) {
  if (!TSD)
    return;
  {
    const QSignalBlocker block(PC);
    PC->setCurrentWidget(TSD);
  }
  // The host sees the clicked button as sender, and the header then shows the expanded detail
  // title.
  host_->PCChange(sender);
  Panel1->setText(ExpandCaption());
}

// Each ":NAME" in DetailTitle, up to the next space, is replaced by that field's current text in
// the list. An unknown name or an inactive list drops the token, and the space is kept because i
// stops on it. Example: "Cari :KODU" with KODU = 120 gives "Cari 120".
QString ClassicCore::ExpandCaption() const {
  TDDSet *list = listDataset();
  QString out;
  const QString &text = DetailTitle;
  qsizetype i = 0;
  while (i < text.size()) {
    if (text.at(i) != QLatin1Char(':')) {
      out += text.at(i++);
      continue;
    }
    qsizetype end = text.indexOf(QLatin1Char(' '), i + 1);
    if (end < 0)
      end = text.size();
    const QString name = text.mid(i + 1, end - i - 1);
    db::Field *f = list && list->active() && !name.isEmpty() ? list->findField(name) : nullptr;
    if (f)
      out += f->asString();
    i = end;
  }
  return out;
}

// Generates a record form only when Panel3 holds no widgets beyond the names below. A list with
// four fields or fewer drops the record page instead.
void ClassicCore::RFOlustur() {
  if (!Panel3 || !TSR)
    return;
  static const QStringList base = {QStringLiteral("RDBD"),
                                   QStringLiteral("PAltToplam"),
                                   QStringLiteral("LOrnek"),
                                   QStringLiteral("EnabledEditOrnek"),
                                   QStringLiteral("DisabledEditOrnek"),
                                   QStringLiteral("SCB")};
  for (QObject *child : Panel3->children())
    if (qobject_cast<QWidget *>(child) && !base.contains(child->objectName()))
      return;
  TDDSet *list = listDataset();
  if (!list)
    return;
  if (list->fieldCount() <= 4) {
    PC->removeTab(PC->indexOf(TSR));
    delete TSR;
    TSR = nullptr;
    Panel3 = nullptr;
    RDBD = nullptr;
    SCB = nullptr;
    return;
  }
  SCB->setGeometry(Panel3->rect());
  SCB->show();
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("SCBContent"));
  content->resize(SCB->width() - 4, 420);
  int n = 0;
  for (int i = 0; i < list->fieldCount(); ++i)
    if (list->field(i)->tag() != 99)
      ++n;
  // Vertical centring of roughly 12.5 px per visible field within 400 px, e.g. 12 fields give top
  // = (400-150)/2 = 125, and 40 fields give -50, which is clamped to 15.
  int top = std::max(15, int(std::nearbyint((400 - 12.5 * n) / 2)));
  int x = 15;
  auto *source = DBG->dataSource();
  for (int i = 0; i < list->fieldCount(); ++i) {
    db::Field *f = list->field(i);
    // Fields tagged 99 are left out. Tag 98 starts a new row: +10 when still at the row start (x ≤
    // 100), +35 when it ends a half-filled row.
    if (f->tag() != 99) {
      if (f->tag() == 98) {
        top += x <= 100 ? 10 : 35;
        x = 15;
      }
      auto *label = new QLabel(f->displayLabel() + QLatin1Char(' '), content);
      label->installEventFilter(this);
      label->setObjectName(QStringLiteral("L") + f->fieldName());
      label->setGeometry(x, top + 3, 110, 18);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->setStyleSheet(QStringLiteral("QLabel{color:#800000;font-weight:bold;}"));
      QWidget *editor = nullptr;
      if (f->fieldKind() == db::FieldKind::Lookup)
        editor = new QComboBox(content);
      else if (f->dataType() == db::FieldType::Boolean)
        editor = new QCheckBox(content);
      else
        editor = new QLineEdit(content);
      if (auto *line = qobject_cast<QLineEdit *>(editor))
        grid::LimitToFieldSize(line, f);
      editor->setObjectName(QStringLiteral("E") + f->fieldName());
      // Each editor carries its field name and the list grid's data source name as properties, and
      // has no data binding otherwise.
      editor->setProperty("DataField", f->fieldName());
      editor->setProperty("DataSourceName", source ? source->objectName() : QString());
      if (qobject_cast<QCheckBox *>(editor))
        editor->setGeometry(x + 110, top + 3, 100, 18);
      else
        editor->setGeometry(x + 110, top, 250, 21);
      // Each field takes 370 px: after the first x is 385, after the second 755 > 500, so the
      // check below wraps every two fields and adds 25 px.
      x += 110 + 260;
    }
    if (x > 500) {
      top += 25;
      x = 15;
    }
  }
  SCB->setWidget(content);
  form_->repaint();
}

// Example: TSR 900x600 with Panel4 34 high puts Panel3 at x = (900-740)/2 = 80, y = (600-34-400)/2
// = 83. Panel5 is pinned as a 34 px bar along TSR's bottom.
void ClassicCore::PCResize() {
  if (!TSR || !Panel3)
    return;
  Panel3->move((TSR->width() - Panel3->width()) / 2,
               (TSR->height() - Panel4->height() - Panel3->height()) / 2);
  if (Panel5)
    Panel5->setGeometry(0, TSR->height() - 34, TSR->width(), 34);
}

void ClassicCore::Panel8Resize() {
  if (!Panel8 || !BtnAdd)
    return;
  // Nine equal slots, each button centred by BtnAdd's width, e.g. width 900 gives slot 100 and
  // offset 13, so the fourth button (i=3) sits at x = 313.
  const int slot = Panel8->width() / 9;
  const QList<QPushButton *> order = {BtnAdd,  BitBtn3, BitBtn4, BitBtn5, BitBtn6,
                                      BitBtn7, BitBtn9, BitBtn8, BitBtn1};
  for (int i = 0; i < order.size(); ++i)
    order[i]->move(i * slot + (slot - BtnAdd->width()) / 2, 4);
}

void ClassicCore::Panel4Resize() {
  // Same scheme as Panel8Resize with ten slots; eventFilter calls it only for Dao.
  const int slot = Panel4->width() / 10;
  const QList<QPushButton *> order = {NewRec,   EditRec,  DeleteRec, SelectRec,    CloneRec,
                                      PrintRec, BtnDetay, Report,    btnFilitrele, BtnPost};
  for (int i = 0; i < order.size(); ++i)
    order[i]->move(i * slot + (slot - NewRec->width()) / 2, 4);
}

// ---- closing ---------------------------------------------------------------------------

void ClassicCore::formClose() {
  const bool ado = twin_ == Twin::Ado;
  TDDSet *list = listDataset();
  // Watching stops first, so changes made while closing raise no notifications.
  stopWatchingList();
  // Ado posts any pending edit; on failure it cancels and shows the message.
  if (ado && list && list->isEditing())
    postOrCancelOnClose(list, false, u(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
  try {
    // Dao handles the list only while the list page exists and leaves the current record through
    // postOrCancelOnClose. The list is closed only if this form opened it.
    if (list && (ado || TSG)) {
      if (!ado)
        postOrCancelOnClose(list, true, QStringLiteral(" : Table Kapatılamıyor"));
      if (!ListWasOpen)
        list->close();
      data::SetStatusText(QString(), 0);
    }
    if (TSD && hasSource(DBD)) {
      // Pending detail edits are cancelled, never posted, before the detail dataset closes.
      DBD->dataset()->cancel();
      DBD->dataset()->close();
    }
  } catch (const std::exception &e) {
    data::ShowInfo(QString::fromUtf8(e.what()) + QStringLiteral(" : Table Kapatılamıyor"));
  }
  if (data::StdFormProtocol *p = data::StdProtocolOf(form_))
    p->SelectMode = false;
  // Ado also removes the form's tab from the main tab bar and clears its selection.
  if (ado) {
    vcl::guarded([this] {
      data::RemoveFormTab(form_->objectName());
      FormDeactivate();
    });
  }
}

void ClassicCore::postOrCancelOnClose(TDDSet *list, bool onlyChanged, const QString &suffix) {
  // onlyChanged uses leaveRecord, otherwise post is called. A failure cancels the edit and shows
  // the error with the suffix, and nothing is rethrown.
  try {
    if (onlyChanged)
      list->leaveRecord();
    else
      list->post();
  } catch (const std::exception &e) {
    list->cancel();
    data::ShowInfo(messageOf(e) + suffix);
  }
}

void ClassicCore::FormDeactivate() {
  if (data::TFormTabBar *bar = data::MainTabBar())
    bar->setSelectedTab(nullptr);
}

// ---- rights ----------------------------------------------------------------------------

void ClassicCore::ApplyPermissions(const QString &userOrGroup, const QString &caption,
                                   QMenu *menu) {
  // Both variants apply rights through ApplyDaoFormRights, keyed by user or group and the form
  // caption.
  data::ApplyDaoFormRights(userOrGroup, caption, form_, menu);
}

void ClassicCore::RegisterFormName() { data::RecordFormName(form_->windowTitle()); }

void ClassicCore::setPanel1Colour(const QColor &colour) {
  // The colour shows because buildHeader turned on autoFillBackground for Panel1; the text is set
  // to white to contrast with it.
  QPalette p = Panel1->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::WindowText, Qt::white);
  Panel1->setPalette(p);
}

QColor ClassicCore::panel1Colour() const { return Panel1->palette().color(QPalette::Window); }

} // namespace stdforms
