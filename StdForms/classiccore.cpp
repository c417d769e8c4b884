#include "StdForms/classiccore.h"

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
#include "platform/db/translator.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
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

template <typename T> T *make(QWidget *parent, const char *name) {
  auto *w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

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

QString u(const char *text) { return QString::fromUtf8(text); }

// "title,width": the text before the first comma and the width after it (30
// when it is not a number); without a comma an empty title and the whole
// value as the width when it is one.
void splitTitleWidth(const QString &value, QString &title, int &width) {
  const qsizetype comma = value.indexOf(QLatin1Char(','));
  if (comma < 0) {
    title.clear();
    width = vcl::StrToIntDef(value.trimmed(), 30);
    return;
  }
  title = value.left(comma);
  width = vcl::StrToIntDef(value.mid(comma + 1).trimmed(), 30);
}

bool isWholeNumberType(db::FieldType t) {
  using db::FieldType;
  return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word ||
         t == FieldType::Boolean || t == FieldType::Float || t == FieldType::Currency;
}

bool isDateType(db::FieldType t) {
  return t == db::FieldType::Date || t == db::FieldType::DateTime;
}

bool isRightAligned(db::FieldType t) {
  using db::FieldType;
  return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Float ||
         t == FieldType::Currency;
}

// The busy cursor while a scope runs.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

TDDSet *gridDataset(grid::DBGrid *grid) {
  return grid ? qobject_cast<TDDSet *>(grid->dataset()) : nullptr;
}

bool hasSource(grid::DBGrid *grid) { return grid && grid->dataSource() && grid->dataset(); }

bool isConnectionMessage(const QString &message, Twin twin) {
  if (message.contains(u("Bağlantı ")))
    return true;
  return twin == Twin::Ado && message.toUpper().contains(QLatin1String("CONNECTION"));
}

} // namespace

// ---- the filter-row condition -----------------------------------------------------

QString FilterCondition(const db::Field *field, const QString &entry, const ConditionRules &rules) {
  if (!field || entry.isEmpty())
    return {};
  QString text = entry;
  QString op;
  for (const char *two : {">=", "<=", "<>"})
    if (text.startsWith(QLatin1String(two))) {
      op = QLatin1Char(' ') + QLatin1String(two) + QLatin1Char(' ');
      text = text.mid(2);
      break;
    }
  for (const char *one : {"<", "=", ">"})
    if (text.startsWith(QLatin1String(one))) {
      op = QLatin1Char(' ') + QLatin1String(one) + QLatin1Char(' ');
      text = text.mid(1);
      break;
    }

  // The column the condition tests.
  QString column;
  const bool lookup = field->fieldKind() == db::FieldKind::Lookup;
  if (field->isDataField())
    column = field->fieldName();
  else if (lookup)
    column = field->lookupResultField();
  else if (rules.twin == Twin::Ado &&
           field->fieldName().compare(QLatin1String("HESAPKODU"), Qt::CaseInsensitive) == 0)
    column = QStringLiteral("KODU");
  else
    return {};

  const db::FieldType type = field->dataType();
  const bool numberOrDate = isWholeNumberType(type) || isDateType(type);
  if (op.isEmpty())
    op = numberOrDate ? QStringLiteral(" = ") : QStringLiteral(" LIKE ");

  QString condition;
  if (isWholeNumberType(type)) {
    // A number as typed, grouped or not ("1.250,00"); anything else is
    // refused rather than dropped, so the list never looks filtered when it is not.
    qint64 whole = 0;
    double number = 0;
    QString value;
    if (vcl::TryStrToInt64(text, whole))
      value = QString::number(whole);
    else if (vcl::TryStrToGroupedFloat(text, number))
      value = data::FloatToSql(number);
    else
      throw vcl::Exception(QStringLiteral("Sayısal bir değer giriniz : ") + entry);
    condition = QLatin1Char('[') + column + QStringLiteral("] ") + op + value;
  } else if (isDateType(type)) {
    if (text.size() <= 5) {
      QDateTime when;
      if (!vcl::TryStrToDateTime(text, when))
        return {};
      // A time of day is the time on the engine's day zero (30.12.1899).
      condition = QLatin1Char('[') + column + QStringLiteral("] ") + op +
                  data::SqlTime(QStringLiteral("mm.dd.yyyy hh:nn"), when.time());
    } else {
      QDate date;
      if (!vcl::TryStrToDate(text, date))
        return {};
      if (rules.datePart)
        condition =
            (rules.serverEngine ? QStringLiteral("CAST(CONVERT(NVARCHAR(10),[") + column +
                                      QStringLiteral("],126) AS DATETIME) ")
                                : QStringLiteral("CDate(Int([") + column + QStringLiteral("])) ")) +
            op + data::SqlDate(date);
      else
        condition = QLatin1Char('[') + column + QStringLiteral("] ") + op + data::SqlDate(date);
    }
  } else if (rules.madiBoth &&
             field->fieldName().compare(QLatin1String("MADI1"), Qt::CaseInsensitive) == 0) {
    const QString like = data::QuoteSql(QLatin1Char('%') + text + QLatin1Char('%'));
    condition = QStringLiteral("(([MADI1] LIKE ") + like + QStringLiteral(") OR ([MADI2] LIKE ") +
                like + QStringLiteral("))");
  } else {
    const bool isLike = op == QLatin1String(" LIKE ");
    condition = QLatin1Char('[') + column + QLatin1Char(']') + op +
                data::QuoteSql(isLike ? text + QLatin1Char('%') : text);
  }

  if (lookup)
    return QLatin1Char('(') +
           QString(field->keyFields()).replace(QLatin1Char(';'), QLatin1Char(',')) +
           QStringLiteral(" IN (SELECT ") +
           QString(field->lookupKeyFields()).replace(QLatin1Char(';'), QLatin1Char(',')) +
           QStringLiteral(" FROM ") + rules.lookupTable + QStringLiteral(" WHERE ") + condition +
           QStringLiteral("))");
  return condition;
}

bool IsSingleCondition(const QString &condition) { return db::isEnclosedCondition(condition); }

// ---- building ---------------------------------------------------------------------

ClassicCore::ClassicCore(QDialog *form, ClassicHost *host, Twin twin)
    : QObject(form), form_(form), host_(host), twin_(twin) {
  setObjectName(QStringLiteral("ClassicCore"));
  build();
  connectHandlers();
  connectRecordHandlers();
  connectToolHandlers();
  installKeyPreview();
}

int ClassicCore::OpenMode() const {
  data::StdFormProtocol *p = data::StdProtocolOf(form_);
  return p ? p->OpenMode : 0;
}

bool ClassicCore::SelectMode() const {
  data::StdFormProtocol *p = data::StdProtocolOf(form_);
  return p && p->SelectMode;
}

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
  connect(DBG, &grid::DBGrid::indicatorResized, this,
          [this](int width) { followIndicator(width); });

  TabG = make<QTabBar>(Panel2, "TabG");
  TabG->setExpanding(false);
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
  const QList<QPushButton *> designed = {NewRec,   EditRec,  DeleteRec, SelectRec,    CloneRec,
                                         PrintRec, BtnDetay, Report,    btnFilitrele, BtnPost};
  for (int i = 0; i < designed.size(); ++i)
    designed[i]->setGeometry(4 + i * 77, 4, 74, 26);
  page->addWidget(Panel4);
  PC->addTab(TSG, QStringLiteral("Liste"));
  Panel4->installEventFilter(this);
}

void ClassicCore::buildRecordPage() {
  const bool ado = twin_ == Twin::Ado;
  TSR = make<QWidget>(PC, "TSR");
  Panel3 = make<QWidget>(TSR, "Panel3");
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
  for (grid::DBGrid *g : {DBG, RDBD, DBD}) {
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint &pos) { PupM->popup(g->viewport()->mapToGlobal(pos)); });
  }
}

void ClassicCore::connectHandlers() {
  auto guard = [](auto fn) { return vcl::guard(fn); };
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
    connect(dtpTarihFilter, &QDateEdit::dateChanged, this, guard([this] { cbTarihFilterClick(); }));
  }
  EAra->installEventFilter(this);
  PFilter->installEventFilter(this);
  for (grid::DBGrid *g : {DBG, DBD})
    g->setDrawCellHook([this, g](const grid::DBGridCell &cell, QStyleOptionViewItem &option) {
      QColor background = option.backgroundBrush.color();
      if (option.backgroundBrush.style() == Qt::NoBrush)
        background = QColor();
      host_->DBGDrawColumnCell(g, cell.recordNumber, cell.selected, background);
      if (background.isValid())
        option.backgroundBrush = background;
    });
  RDBD->setDrawCellHook([](const grid::DBGridCell &cell, QStyleOptionViewItem &option) {
    option.backgroundBrush =
        cell.recordNumber % 2 == 1 ? option.palette.color(QPalette::Base) : RecordZebraEven;
    option.palette.setColor(QPalette::Text, option.palette.color(QPalette::WindowText));
  });
}

bool ClassicCore::eventFilter(QObject *watched, QEvent *event) {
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

// ---- the design file ----------------------------------------------------------------

QString ClassicCore::designName() const {
  QString name = form_->objectName();
  if (name == QLatin1String("FGeneric"))
    name = form_->windowTitle();
  name = name.left(8);
  return vcl::IsSafeFileName(name + QStringLiteral(".tnm")) ? name : QString();
}

QString ClassicCore::pathOf(const QString &baseName) {
  if (baseName.isEmpty() || !vcl::IsSafeFileName(baseName + QStringLiteral(".tnm")))
    return {};
  const QString folder = data::AppSubFolder(QStringLiteral("Tnm"));
  QDir().mkpath(folder);
  // An existing file of any case is used as it is spelled.
  const QDir dir(folder);
  for (const QString &entry : dir.entryList(QDir::Files))
    if (entry.compare(baseName + QStringLiteral(".tnm"), Qt::CaseInsensitive) == 0)
      return dir.filePath(entry);
  return dir.filePath(baseName + QStringLiteral(".tnm"));
}

QString ClassicCore::designPath() const { return pathOf(designName()); }

QString ClassicCore::readBacked(const QString &path, const QString &section, const QString &key,
                                const QString &def) {
  if (path.isEmpty())
    return def;
  vcl::IniFile ini(path);
  const QString value = ini.ReadString(section, key);
  if (!value.isEmpty())
    return value;
  ini.WriteString(section, key, def);
  return def;
}

QString ClassicCore::readDesign(const QString &section, const QString &key, const QString &def) {
  return readBacked(designPath(), section, key, def);
}

QString ClassicCore::readNamedDesign(const QString &section, const QString &key,
                                     const QString &def) {
  return readBacked(pathOf(form_->objectName().left(8)), section, key, def);
}

void ClassicCore::FormCreate() {
  if (created_)
    return;
  created_ = true;
  if (designName().isEmpty()) {
    data::SetStatusText(u("Form tasarım dosyası adı geçersiz : ") + form_->objectName(), 0);
    return;
  }
  // The Ado form reads the file of its name, the Dao form the design file.
  auto read = [this](const QString &section, const QString &key, const QString &def) {
    return twin_ == Twin::Ado ? readNamedDesign(section, key, def) : readDesign(section, key, def);
  };
  const QString state =
      read(QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"),
           QStringLiteral("1"));
  if (state == QLatin1String("2"))
    form_->setWindowState(form_->windowState() | Qt::WindowMaximized);
  data::ListRowLimit = read(QStringLiteral("Max"), u("Açılırken Max Kayıt"), data::ListRowLimit);
}

void ClassicCore::writeDefaultColumns(vcl::IniFile &ini, const QString &section,
                                      grid::DBGrid *grid) {
  for (int i = 0; i < grid->columnCount(); ++i) {
    grid::DBGridColumn *c = grid->column(i);
    ini.WriteString(section, c->fieldName(),
                    c->shownTitle() + QLatin1Char(',') + QString::number(c->width()));
  }
}

void ClassicCore::createFileFromGrid(vcl::IniFile &ini) {
  TDDSet *list = listDataset();
  if (!list)
    return;
  const bool openedHere = twin_ == Twin::Ado && !list->active();
  const QString filter = list->eFilter();
  if (openedHere) {
    list->setEFilter(QStringLiteral("1=0"));
    list->open();
  }
  if (DBG->defaultColumns())
    DBG->createDefaultColumns();
  for (int i = 0; i < DBG->columnCount(); ++i) {
    grid::DBGridColumn *c = DBG->column(i);
    db::Field *f = c->field();
    const QString label = i < list->fieldCount() ? list->field(i)->displayLabel() : c->shownTitle();
    ini.WriteString(QStringLiteral("Alanlar"), c->fieldName(),
                    label + QLatin1Char(',') + QString::number(c->width()));
    if (f && f->required())
      ini.WriteString(QStringLiteral("Zorunlu Alanlar"), c->fieldName(), c->shownTitle());
  }
  if (openedHere) {
    list->close();
    list->setEFilter(filter);
  }
}

void ClassicCore::buildColumns(grid::DBGrid *grid, vcl::IniFile &ini, const QString &section,
                               const QColor &titleColour, const QColor &titleFontColour,
                               bool detailFont) {
  const QStringList keys = ini.ReadSection(section);
  grid->clearColumns();
  int filterLeft = 13;
  int previousWidth = 0;
  if (grid == DBG)
    for (QLineEdit *old : PFilter->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
      delete old;
  for (int i = 0; i < keys.size(); ++i) {
    grid::DBGridColumn *c = grid->addColumn(keys[i]);
    QFont font = detailFont ? QFont(QStringLiteral("Arial"), 9) : grid->font();
    font.setBold(true);
    c->setTitleFont(font);
    c->setTitleColor(titleColour);
    QString title;
    int width = 30;
    splitTitleWidth(ini.ReadString(section, keys[i], QStringLiteral("Alan")), title, width);
    c->setTitle(title);
    c->setWidth(width);
    if (grid == RDBD && keys[i] == EditButtonColumn)
      c->setEllipsisButton(true);
    setUpColumn(grid, c, i, filterLeft, previousWidth);
    if (!c->titleFontColor().isValid() || grid != DBG)
      c->setTitleFontColor(titleFontColour);
    previousWidth = width;
  }
}

void ClassicCore::setUpColumn(grid::DBGrid *grid, grid::DBGridColumn *column, int index,
                              int &filterLeft, int previousWidth) {
  const bool ado = twin_ == Twin::Ado;
  db::Field *f = column->field();
  if (!f) {
    data::SetStatusText(QStringLiteral("Alan Bulunamadı : ") + column->fieldName(), 0);
    if (grid == DBG) {
      filterLeft = index == 0 ? 14 : filterLeft + previousWidth + (ado ? 0 : 1);
      addFilterEdit(column, filterLeft, false);
    }
    return;
  }
  if (isDateType(f->dataType()) || f->dataType() == db::FieldType::DateTime) {
    const bool saat = f->fieldName().toUpper().contains(QLatin1String("SAAT"));
    if (ado) {
      if (!saat && f->tag() != 9)
        f->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    } else if (saat) {
      f->setEditMask(QStringLiteral("!90:00;1;_"));
    } else if (f->tag() != 9) {
      f->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    }
  }
  if (isRightAligned(f->dataType()) || f->isAutoIncrement())
    column->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (ado && f->dataType() == db::FieldType::Boolean && f->displayValues().isEmpty())
    f->setDisplayValues(u("Evet;Hayır"));
  if (!f->isDataField()) {
    column->setTitleFontColor(ado ? QColor(Qt::yellow) : Maroon);
    if (f->fieldKind() == db::FieldKind::Lookup && !column->color().isValid()) {
      column->setColor(LookupColour);
      column->setTitleFontColor(Qt::yellow);
    } else if (f->fieldKind() == db::FieldKind::Calculated) {
      column->setColor(CalculatedColour);
      column->setTitleFontColor(Qt::blue);
    }
  }
  if (grid != DBG)
    return;
  filterLeft = index == 0 ? 13 : filterLeft + previousWidth + 1;
  addFilterEdit(column, filterLeft, true);
}

void ClassicCore::followIndicator(int width) {
  const int shift = width - grid::DBGrid::IndicatorWidth;
  const int by = shift - filterShift_;
  filterShift_ = shift;
  // The clear button stays over the indicator; the edits and pickers move.
  for (QObject *child : PFilter->children())
    if (auto *w = qobject_cast<QWidget *>(child); w && w != SBSil && w != PFilitreSil)
      w->move(w->x() + by, w->y());
}

void ClassicCore::addFilterEdit(grid::DBGridColumn *column, int filterLeft, bool ok) {
  filterLeft += filterShift_;
  const bool ado = twin_ == Twin::Ado;
  const QString name = column->fieldName();
  for (QObject *child : PFilter->children())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0 ||
        child->objectName().compare(QStringLiteral("dtp") + name, Qt::CaseInsensitive) == 0)
      delete child;
  auto *edit = new QLineEdit(PFilter);
  edit->setObjectName(name);
  edit->installEventFilter(this);
  db::Field *f = column->field();
  if (!ok) {
    edit->setGeometry(filterLeft, 1, column->width() + (ado ? 0 : 1), 22);
    edit->setEnabled(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background:%1;}").arg(MissingFieldColour.name()));
    edit->show();
    return;
  }
  if (isDateType(f->dataType()) && column->width() > 55)
    edit->setProperty("Tag", 99);
  edit->setGeometry(filterLeft, ado ? 5 : 1, column->width() + 1, 22);
  const bool enabled = f->isDataField() || f->fieldKind() == db::FieldKind::Lookup;
  edit->setEnabled(enabled);
  const QColor colour = !enabled ? QApplication::palette().color(QPalette::Button)
                                 : (ado ? QColor(0xFC, 0xFD, 0xC8) : SortColour);
  edit->setFrame(!ado);
  edit->setStyleSheet(QStringLiteral("QLineEdit{background:%1;}").arg(colour.name()));
  if (enabled)
    edit->setToolTip(u("Aramak istediğiniz bilgiyi yazarak Enter a basınız. ") + name);
  edit->show();
  if (ado && OpenMode() == 0 && DateFilterOn && name.toUpper() == DateField.toUpper()) {
    edit->setText(vcl::DateToStr(QDate::currentDate()));
    auto *picker = new QDateEdit(PFilter);
    picker->setObjectName(QStringLiteral("dtp") + name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setDate(QDate::currentDate());
    picker->setGeometry(edit->geometry());
    picker->setEnabled(enabled);
    picker->setStyleSheet(QStringLiteral("QDateEdit{background:%1;}").arg(colour.name()));
    picker->raise();
    picker->show();
    connect(picker, &QDateEdit::editingFinished, this, vcl::guard([this] { dtpEFiltreCloseUp(); }));
  }
}

void ClassicCore::AlanlariOku() {
  const QString path = designPath();
  if (path.isEmpty()) {
    data::SetStatusText(u("Form tasarım dosyası adı geçersiz : ") + form_->objectName(), 0);
    return;
  }
  const bool ado = twin_ == Twin::Ado;
  TDDSet *list = listDataset();
  vcl::IniFile ini(path);
  // A file without columns is a new one (the window keys of FormCreate may
  // already be in it); the columns written, it is read as any other.
  if (!QFileInfo::exists(path) || !ini.SectionExists(QStringLiteral("Alanlar")))
    createFileFromGrid(ini);
  auto backed = [&ini](const QString &section, const QString &key, const QString &def) {
    QString value = ini.ReadString(section, key);
    if (value.isEmpty()) {
      value = def;
      ini.WriteString(section, key, def);
    }
    return value;
  };
  const QString genel = QStringLiteral("Genel");
  if (ado) {
    DateFilterOn = false;
    if (backed(genel, QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("0")) ==
        QLatin1String("1")) {
      DateFilterOn = true;
      DateField =
          backed(genel, QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("TARIH"));
      DateHasTime = backed(genel, u("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"),
                           QStringLiteral("0")) == QLatin1String("1");
      cbTarihFiltreVar->show();
    }
  }
  RequiredFields = ini.ReadSection(QStringLiteral("Zorunlu Alanlar"));
  bool openedHere = false;
  QString filter;
  if (ado && list && !list->active() && list->fieldCount() == 0) {
    filter = list->eFilter();
    list->setEFilter(QStringLiteral("1=0"));
    vcl::guarded([&] {
      list->open();
      openedHere = true;
    });
  }
  buildColumns(DBG, ini, QStringLiteral("Alanlar"), Maroon, Qt::white, false);
  if (openedHere) {
    list->close();
    list->setEFilter(filter);
  } else if (ado && !filter.isEmpty()) {
    list->setEFilter(filter);
  }
  const QString caption = form_->windowTitle();
  ListTitle = backed(u("Başlık"), u("Liste Başlığı"), caption);
  RecordTitle = backed(u("Başlık"), u("Kart Başlığı"), caption);
  DetailTitle = backed(u("Başlık"), u("Detay Başlığı"), caption);
  DBG->setReadOnly(backed(genel, QStringLiteral("Listeden Bilgi Girilemesin"),
                          QStringLiteral("0")) == QLatin1String("1"));

  // The detail grid.
  if (!DBD && ado) {
    BtnDetay->setEnabled(false);
  } else if (hasSource(DBD)) {
    DBD->setReadOnly(backed(genel, QStringLiteral("Detay Listeden Bilgi Girilemesin"),
                            QStringLiteral("0")) == QLatin1String("1"));
    if (ini.ReadSection(QStringLiteral("Detay Alanlar")).isEmpty()) {
      db::Dataset *detail = DBD->dataset();
      const bool was = detail->active();
      vcl::guarded([&] {
        detail->open();
        if (DBD->defaultColumns())
          DBD->createDefaultColumns();
        writeDefaultColumns(ini, QStringLiteral("Detay Alanlar"), DBD);
      });
      if (!was)
        detail->close();
    }
    buildColumns(DBD, ini, QStringLiteral("Detay Alanlar"), QColor(0x00, 0x00, 0x80), Qt::white,
                 true);
  }

  // The record-page grid.
  if (hasSource(RDBD)) {
    db::Dataset *records = RDBD->dataset();
    QStringList keys = ini.ReadSection(QStringLiteral("Record Form Detay Alanlar"));
    if (keys.isEmpty()) {
      RecordDetailWasOpen = records->active();
      vcl::guarded([&] {
        records->open();
        if (RDBD->defaultColumns())
          RDBD->createDefaultColumns();
        writeDefaultColumns(ini, QStringLiteral("Record Form Detay Alanlar"), RDBD);
      });
      if (!RecordDetailWasOpen)
        records->close();
      keys = ini.ReadSection(QStringLiteral("Record Form Detay Alanlar"));
    }
    const QString params = QStringLiteral("Record Form Detay Parametreleri");
    EditButtonColumn = backed(params, QStringLiteral("Edit Buton Kolonu"), keys.value(0)).toUpper();
    AutoDropColumn =
        backed(params, QStringLiteral("Otomatik Acilacak Kolon"), keys.value(1)).toUpper();
    buildColumns(RDBD, ini, QStringLiteral("Record Form Detay Alanlar"), Qt::blue, Qt::white, true);
  }

  ReadTabSettings();

  if (!ado) {
    const bool on = backed(genel, QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("0")) ==
                    QLatin1String("1");
    headerDateFilter_ = on;
    pnlTarihFilter->setVisible(on && PC->currentIndex() == 0);
    DateField =
        on ? backed(genel, QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("TARIH"))
           : QString();
  }
}

void ClassicCore::ReadTabSettings() {
  const QString path = designPath();
  if (path.isEmpty())
    return;
  vcl::IniFile ini(path);
  const QString section = QStringLiteral("Ilk Formdaki Tab Ayarlari");
  const QString field = ini.ReadString(section, QStringLiteral("Tab de kullanilacak Alan"));
  ini.WriteString(section, QStringLiteral("Tab de kullanilacak Alan"), field);
  if (field.isEmpty())
    return;
  TabField = field;
  const int width = vcl::StrToIntDef(ini.ReadString(section, QStringLiteral("Tab Genisligi")), 0);
  ini.WriteString(section, QStringLiteral("Tab Genisligi"), QString::number(width));
  TabG->setStyleSheet(width < 2 ? QString()
                                : QStringLiteral("QTabBar::tab{width:%1px;}").arg(width));

  QStringList captions;
  const QString sql = ini.ReadString(section, QStringLiteral("SQL"));
  if (!sql.isEmpty()) {
    TDDSet *q = FSDM ? FSDM->qDummy : nullptr;
    if (!q)
      return;
    bool ok = false;
    {
      WaitCursor wait;
      try {
        q->close();
        q->setCommandText(sql);
        q->open();
        ok = true;
      } catch (const std::exception &) {
        ok = false;
      }
    }
    if (!ok || q->isEmpty()) {
      q->close();
      return;
    }
    int n = 0;
    for (q->first(); !q->eof(); q->next())
      captions << QLatin1Char('&') + QString::number(++n) + QLatin1Char(' ') +
                      q->field(0)->asString();
    q->close();
  } else {
    for (int n = 1; n <= 100; ++n) {
      const QString value = ini.ReadString(section, QString::number(n));
      if (!value.isEmpty())
        captions << QLatin1Char('&') + QString::number(n) + QLatin1Char(' ') + value;
    }
  }
  const QSignalBlocker block(TabG);
  while (TabG->count() > 0)
    TabG->removeTab(0);
  TabG->addTab(QStringLiteral("&0 HEPSI"));
  for (const QString &c : captions)
    TabG->addTab(c);
  TabG->setCurrentIndex(0);
  TabG->setFixedHeight(24);
  TabG->show();
}

// ---- the list query -------------------------------------------------------------------

TDDSet *ClassicCore::listDataset() const { return gridDataset(DBG); }

ConditionRules ClassicCore::rulesFor(const db::Field *field) const {
  ConditionRules rules;
  rules.twin = twin_;
  rules.serverEngine = data::SqlServerMode;
  TDDSet *list = listDataset();
  if (twin_ == Twin::Ado) {
    rules.datePart = DateFilterOn && DateHasTime &&
                     field->fieldName().compare(DateField, Qt::CaseInsensitive) == 0;
    rules.madiBoth =
        list && list->findField(QStringLiteral("MADI2")) &&
        data::ReadConfig(QStringLiteral("Onburo"),
                         QStringLiteral("Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara"),
                         QStringLiteral("1")) == QLatin1String("1");
  } else {
    rules.madiBoth =
        data::ReadConfig(QStringLiteral("Onburo"),
                         QStringLiteral("Listede Isim Ararken Icinde Benzerleri de de Goster"),
                         QStringLiteral("0")) == QLatin1String("1");
  }
  if (field->fieldKind() == db::FieldKind::Lookup) {
    auto *lookup = qobject_cast<TDDSet *>(field->lookupDataset());
    rules.lookupTable = lookup ? lookup->TableNameFind() : QString();
  }
  return rules;
}

QLineEdit *ClassicCore::filterEdit(const QString &fieldName) const {
  for (QLineEdit *e : PFilter->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
    if (e->objectName().compare(fieldName, Qt::CaseInsensitive) == 0)
      return e;
  return nullptr;
}

QDateEdit *ClassicCore::filterDatePicker(const QString &fieldName) const {
  for (QDateEdit *e : PFilter->findChildren<QDateEdit *>(QString(), Qt::FindDirectChildrenOnly))
    if (e->objectName().compare(QStringLiteral("dtp") + fieldName, Qt::CaseInsensitive) == 0)
      return e;
  return nullptr;
}

QString ClassicCore::buildSelect() {
  const bool ado = twin_ == Twin::Ado;
  TDDSet *list = listDataset();
  if (!list)
    return {};
  // The sort column: the last one in the sort colour.
  QString sort;
  for (int i = 0; i < DBG->columnCount(); ++i)
    if (DBG->column(i)->color() == SortColour)
      sort = DBG->column(i)->fieldName();
  if (ado && sort.compare(QLatin1String("HESAPKODU"), Qt::CaseInsensitive) == 0)
    sort = QStringLiteral("KODU");

  QStringList conditions;
  for (int i = 0; i < DBG->columnCount(); ++i) {
    grid::DBGridColumn *c = DBG->column(i);
    QLineEdit *edit = filterEdit(c->fieldName());
    if (!edit || edit->text().isEmpty())
      continue;
    db::Field *f = c->field();
    if (!f || (!ado && f->fieldKind() == db::FieldKind::Calculated))
      continue;
    const QString condition = FilterCondition(f, edit->text(), rulesFor(f));
    if (!condition.isEmpty())
      conditions << QLatin1Char('(') + condition + QLatin1Char(')');
  }
  if (!TabCondition.isEmpty())
    conditions << TabCondition;
  if (!ado && !DateCondition.isEmpty())
    conditions << DateCondition;
  const QString filterText = conditions.join(QStringLiteral(" AND "));

  QStringList where;
  if (!list->eFilter().trimmed().isEmpty())
    where << QLatin1Char('(') + list->eFilter() + QLatin1Char(')');
  if (!filterText.isEmpty())
    where << filterText;
  if (ado && !ExtraFilter.isEmpty())
    where << QLatin1Char('(') + ExtraFilter + QLatin1Char(')');
  const QString whereText = where.join(QStringLiteral(" AND "));
  if (ado)
    ListWhere = whereText;

  if (!filterText.isEmpty())
    list->setETop(QString());
  else if (list->eTop() != data::ListRowLimit)
    list->setETop(data::ListRowLimit);

  QString sql = QStringLiteral("SELECT ");
  if (ado && list->eDistinct())
    sql += QStringLiteral("DISTINCT ");
  if (!list->eTop().isEmpty())
    sql += QStringLiteral("TOP ") + list->eTop() + QLatin1Char(' ');
  if (!list->eColumns().isEmpty())
    sql += list->eColumns() + QStringLiteral(" FROM [") + list->eTableName() + QLatin1Char(']');
  else
    sql += QStringLiteral(" * FROM [") + list->eTableName() + QLatin1Char(']');
  if (!whereText.isEmpty())
    sql += QStringLiteral(" WHERE ") + whereText;
  if (!sort.isEmpty())
    sql += QStringLiteral(" ORDER BY ") + sort + QLatin1Char(' ');
  else if (!list->eOrder().isEmpty())
    sql += QStringLiteral(" ORDER BY ") + list->eOrder() + QLatin1Char(' ');
  return sql;
}

void ClassicCore::refreshList() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  data::BusyCursor();
  struct Restore {
    ~Restore() { data::NormalCursor(); }
  } restore;
  if (twin_ == Twin::Ado && OpenMode() == 0 &&
      (list->state() == db::DatasetState::Edit || list->state() == db::DatasetState::Insert) &&
      list->modified()) {
    try {
      list->post();
    } catch (const std::exception &e) {
      throw vcl::Exception(Translate(u("Kayıt yapılamadı : ")) + QString::fromUtf8(e.what()));
    }
  }
  const QString sql = buildSelect();
  data::SetStatusText(sql, 0);
  if (sql != list->commandText()) {
    list->close();
    list->setCommandText(sql);
    list->open();
    host_->RecordNoShow();
  } else if (twin_ == Twin::Dao && !list->active()) {
    list->open();
  }
}

void ClassicCore::forgetCount() { countedList_.clear(); }

int ClassicCore::listCount() {
  TDDSet *list = listDataset();
  if (!list)
    return 0;
  if (twin_ == Twin::Ado || !FSDM || !FSDM->qCount)
    return list->active() ? list->recordCount() : 0;
  // An open list holds every row of its statement: those are the count,
  // unless the row limit cut it.
  bool limited = false;
  const int top = list->eTop().toInt(&limited);
  if (list->active() && !(limited && list->recordCount() >= top))
    return list->recordCount();
  if (list->active() && countedList_ == list)
    return countedRows_;
  QString command = list->commandText();
  const qsizetype order = command.toUpper().indexOf(QLatin1String("ORDER BY"));
  if (order >= 0)
    command = command.left(order);
  TDDSet *q = FSDM->qCount;
  try {
    q->close();
    q->setCommandText(QStringLiteral("SELECT COUNT(*) FROM (") + command +
                      QStringLiteral(") AS TBL1 "));
    q->open();
    const int count = q->field(0)->asInteger();
    q->close();
    if (list->active()) {
      countedList_ = list;
      countedRows_ = count;
      for (auto signal :
           {&db::Dataset::afterClose, &db::Dataset::afterPost, &db::Dataset::afterDelete})
        connect(list, signal, this, &ClassicCore::forgetCount, Qt::UniqueConnection);
    }
    return count;
  } catch (const std::exception &) {
    q->close();
    return list->active() ? list->recordCount() : 0;
  }
}

void ClassicCore::recordNoShow() {
  TDDSet *list = listDataset();
  const int count = listCount();
  const QString number = vcl::FormatFloat(QStringLiteral("#,##0"), count);
  LCount->setText(data::ForeignLanguage
                      ? QStringLiteral("Total : ") + number + QStringLiteral(" Records")
                      : QStringLiteral("Toplam : ") + number + u(" Kayıt"));
  if (list && count != 0 && QString::number(count) == list->eTop())
    LCount->setText(Translate(u("İlk ")) + list->eTop() +
                    Translate(u(" Kayıt ... Hepsi İçin % İle Filitreleyiniz... ")));
}

void ClassicCore::titleClick(grid::DBGridColumn *column) {
  db::Field *f = column ? column->field() : nullptr;
  if (!f)
    return;
  if (!f->isDataField() &&
      !(twin_ == Twin::Ado &&
        f->fieldName().compare(QLatin1String("HESAPKODU"), Qt::CaseInsensitive) == 0))
    return;
  if (column->color() == SortColour) {
    column->setColor(Qt::white);
  } else {
    for (int i = 0; i < DBG->columnCount(); ++i) {
      grid::DBGridColumn *c = DBG->column(i);
      if (c->color() != LookupColour && c->color() != CalculatedColour)
        c->setColor(Qt::white);
    }
    column->setColor(SortColour);
  }
  host_->RefreshList();
}

void ClassicCore::tabGChange() {
  WaitCursor wait;
  if (TabG->currentIndex() < 0) {
    TabCondition.clear();
    host_->RefreshList();
    return;
  }
  QString text = TabG->tabText(TabG->currentIndex());
  const bool numeric = text.contains(QLatin1String("::"));
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  text = blank >= 0 ? text.mid(blank + 1) : text;
  qsizetype cut = text.indexOf(QLatin1String(":: "));
  if (cut >= 0)
    text = text.left(cut);
  cut = text.indexOf(QLatin1String(": "));
  if (cut >= 0)
    text = text.left(cut);
  const QString upper = text.toUpper();
  QString condition;
  if (upper.startsWith(QLatin1String("HEPS")) || upper.startsWith(QLatin1String("ALL"))) {
    condition.clear();
  } else if (TabField == QLatin1String("TARIH")) {
    condition = QStringLiteral("TARIH=") + data::SqlDate(vcl::StrToDate(text.trimmed()));
  } else {
    if (!data::IsPlainIdentifier(TabField))
      throw vcl::Exception(u("Tab alanı geçersiz : ") + TabField);
    if (numeric) {
      QString value = text.trimmed();
      value.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
      double number = 0;
      if (!vcl::TryStrToFloat(value, number) &&
          !vcl::TryStrToFloat(QString(value).replace(QLatin1Char('.'), QLatin1Char(',')), number))
        throw vcl::Exception(u("Tab değeri sayı değil : ") + value);
      condition = TabField + QLatin1Char('=') + data::FloatToSql(number);
    } else {
      condition = TabField + QLatin1Char('=') + data::QuoteSql(text);
    }
  }
  TabCondition = condition;
  host_->RefreshList();
}

void ClassicCore::Bul() {
  TDDSet *list = listDataset();
  if (!list || !list->active())
    return;
  const QString fieldName = LBul->text();
  db::Field *f = list->findField(fieldName);
  if (!f)
    return;
  QVariant value = EAra->text();
  if (f->dataType() == db::FieldType::DateTime || f->dataType() == db::FieldType::Date) {
    const QString text = EAra->text();
    if (text.size() != 5 && text.size() != 10)
      return;
    QDate date;
    if (text.size() == 5) {
      // dd.mm in the current year
      if (!vcl::TryStrToDate(text + QLatin1Char('.') + QString::number(QDate::currentDate().year()),
                             date))
        throw vcl::Exception(Translate(u("Tarihi Lütfen Tam Giriniz !")));
    } else if (!vcl::TryStrToDate(text, date)) {
      throw vcl::Exception(Translate(u("Tarihi Lütfen Tam Giriniz !")));
    }
    value = QDateTime(date, QTime(0, 0));
  }
  DBG->selectCurrentRecord(false);
  if (list->locate(fieldName, value, db::loCaseInsensitive | db::loPartialKey))
    DBG->selectCurrentRecord(true);
}

void ClassicCore::BBulClick() {
  EAra->setFocus();
  if (!EAra->text().isEmpty())
    Bul();
}

void ClassicCore::EAraChange() {
  TDDSet *list = listDataset();
  if (!list || !list->active())
    return;
  const bool select = SelectMode();
  const QString key =
      select ? QStringLiteral("SECMODU nda otomatik arama yapilacak maximum kayit sayisi")
             : QStringLiteral("NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi");
  const int limit =
      vcl::StrToIntDef(data::ReadConfig(QStringLiteral("Genel Tanimlar"), key,
                                        select ? QStringLiteral("2000") : QStringLiteral("100")),
                       select ? 2500 : 100);
  if (list->recordCount() > limit)
    return;
  if (!EAra->text().isEmpty()) {
    Bul();
  } else {
    DBG->selectCurrentRecord(false);
    list->first();
  }
}

void ClassicCore::selectRecClick() {
  if (!SelectMode()) {
    DBG->setFocus();
    return;
  }
  auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  if (edit && !edit->text().isEmpty() && (edit == EAra || edit->parent() == PFilter)) {
    host_->RefreshList();
    return;
  }
  data::ChooseCurrentRecord(form_);
}

void ClassicCore::PFilterDblClick() {
  for (QLineEdit *e : PFilter->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
    e->clear();
  if (twin_ == Twin::Ado)
    host_->RefreshList();
}

void ClassicCore::SBEkFilitreClick() {
  if (!data::AskNamedPassword(u("Ek Filitre Şifresi")))
    return;
  QString text = ExtraFilter;
  if (!vcl::inputQuery(Translate(QStringLiteral("Ek Filitreyi Giriniz")),
                       Translate(QStringLiteral("Ek Filitre")), text) ||
      text == ExtraFilter)
    return;
  if (!IsSingleCondition(text)) {
    data::ShowInfo(u("Ek filitre tek bir koşul olmalıdır (parantezler kendi içinde kapanmalı, ; ve "
                     "açıklama kullanılamaz) : ") +
                   text);
    return;
  }
  ExtraFilter = text;
  EkFilitre->setText(text);
  EkFilitre->setVisible(!text.isEmpty());
  cbTarihFiltreVar->move(EkFilitre->x() - 101, cbTarihFiltreVar->y());
  host_->RefreshList();
}

void ClassicCore::cbTarihFiltreVarClick() {
  QLineEdit *edit = filterEdit(DateField);
  QDateEdit *picker = filterDatePicker(DateField);
  if (!DateFilterOn || !edit)
    return;
  if (cbTarihFiltreVar->isChecked()) {
    if (picker)
      picker->show();
    QDateTime when;
    if (!edit->text().isEmpty() && vcl::TryStrToDateTime(edit->text(), when)) {
      if (picker)
        picker->setDate(when.date());
    } else {
      edit->setText(vcl::DateToStr(QDate::currentDate()));
      if (picker)
        picker->setDate(QDate::currentDate());
      host_->RefreshList();
    }
  } else {
    if (picker)
      picker->hide();
    if (!edit->text().isEmpty()) {
      edit->clear();
      host_->RefreshList();
    }
  }
}

void ClassicCore::dtpEFiltreCloseUp() {
  QLineEdit *edit = filterEdit(DateField);
  QDateEdit *picker = filterDatePicker(DateField);
  if (!DateFilterOn || !edit)
    return;
  if (cbTarihFiltreVar->isChecked() && picker)
    edit->setText(vcl::DateToStr(picker->date()));
  host_->RefreshList();
}

void ClassicCore::cbTarihFilterClick() {
  dtpTarihFilter->setEnabled(cbTarihFilter->isChecked());
  if (headerDateFilter_ && cbTarihFilter->isChecked() && data::IsPlainIdentifier(DateField))
    DateCondition = QLatin1Char(' ') + DateField + QStringLiteral(" = ") +
                    data::SqlDate(dtpTarihFilter->date());
  else
    DateCondition.clear();
  if (DBG->columnCount() > 1)
    try {
      host_->RefreshList();
    } catch (const std::exception &) {
    }
}

// ---- opening --------------------------------------------------------------------------

void ClassicCore::askRepair(TDDSet *dataset, const QString &message, bool adoWording) {
  const QString question =
      adoWording
          ? Translate(u("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?")) +
                QLatin1Char('\n') + Translate(u("Hata Mesajı")) + QStringLiteral(" : ") + message
          : message + Translate(u(
                          " :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"));
  if (data::AskYesNoCancel(question) && dataset)
    data::SyncTableToDataSet(dataset);
}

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

void ClassicCore::openListDataset() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  const bool ado = twin_ == Twin::Ado;
  if (list->active()) {
    ListWasOpen = true;
    recordGridOnOpen();
    return;
  }
  ListWasOpen = false;
  if (ado && !list->eNotClrCT() && list->eFilter() != QLatin1String(" 1=1 "))
    list->setCommandText(QString());
  if (!ado) {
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
  recordGridOnOpen();
}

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

void ClassicCore::applyOpenMode() {
  const int mode = OpenMode();
  {
    const QSignalBlocker block(PC);
    if (mode >= 0 && mode < PC->count())
      PC->setCurrentIndex(mode);
  }
  if (mode == 0 && !ListTitle.isEmpty())
    Panel1->setText(ListTitle);
  else if (mode == 1 && !RecordTitle.isEmpty())
    Panel1->setText(RecordTitle);
  else if (mode == 2)
    Panel1->setText(ExpandCaption());
  if (mode == 2 && twin_ == Twin::Ado)
    BtnDetayClick(BtnDetay);
}

void ClassicCore::setSearchField() {
  grid::DBGridColumn *first = DBG->column(0);
  LBul->setText(first ? first->fieldName() : QString());
  const QString title = first ? first->shownTitle() : QString();
  BBul->setText(data::ForeignLanguage ? QStringLiteral("&Find ") + title
                                      : QStringLiteral("&Bul  ") + title);
}

void ClassicCore::formShow() {
  const bool ado = twin_ == Twin::Ado;
  data::BusyCursor();
  struct Restore {
    ~Restore() { data::NormalCursor(); }
  } restore;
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
  Q_UNUSED(sender);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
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
  if (twin_ == Twin::Dao)
    pnlTarihFilter->setVisible(headerDateFilter_ && index == 0);
}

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
    WaitCursor wait;
    records->open();
  } catch (const std::exception &e) {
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
  host_->PCChange(sender);
  Panel1->setText(ExpandCaption());
}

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
  int top = std::max(15, int(std::nearbyint((400 - 12.5 * n) / 2)));
  int x = 15;
  auto *source = DBG->dataSource();
  for (int i = 0; i < list->fieldCount(); ++i) {
    db::Field *f = list->field(i);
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
      editor->setObjectName(QStringLiteral("E") + f->fieldName());
      editor->setProperty("DataField", f->fieldName());
      editor->setProperty("DataSourceName", source ? source->objectName() : QString());
      if (qobject_cast<QCheckBox *>(editor))
        editor->setGeometry(x + 110, top + 3, 100, 18);
      else
        editor->setGeometry(x + 110, top, 250, 21);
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
  const int slot = Panel8->width() / 9;
  const QList<QPushButton *> order = {BtnAdd,  BitBtn3, BitBtn4, BitBtn5, BitBtn6,
                                      BitBtn7, BitBtn9, BitBtn8, BitBtn1};
  for (int i = 0; i < order.size(); ++i)
    order[i]->move(i * slot + (slot - BtnAdd->width()) / 2, 4);
}

void ClassicCore::Panel4Resize() {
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
  if (ado) {
    if (list &&
        (list->state() == db::DatasetState::Edit || list->state() == db::DatasetState::Insert)) {
      try {
        list->post();
      } catch (const std::exception &e) {
        data::ShowInfo(QString::fromUtf8(e.what()) + u(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
      }
    }
  }
  try {
    if (list && (ado || TSG)) {
      if (!ado) {
        if (list->state() == db::DatasetState::Browse)
          list->cancel();
        else if (list->modified())
          list->post();
        else
          list->cancel();
      }
      if (!ListWasOpen)
        list->close();
      data::SetStatusText(QString(), 0);
    }
    if (TSD && hasSource(DBD)) {
      DBD->dataset()->cancel();
      DBD->dataset()->close();
    }
  } catch (const std::exception &e) {
    data::ShowInfo(QString::fromUtf8(e.what()) + QStringLiteral(" : Table Kapatılamıyor"));
  }
  if (data::StdFormProtocol *p = data::StdProtocolOf(form_))
    p->SelectMode = false;
  if (ado) {
    vcl::guarded([this] {
      data::RemoveFormTab(form_->objectName());
      FormDeactivate();
    });
  }
}

void ClassicCore::FormDeactivate() {
  if (data::TFormTabBar *bar = data::MainTabBar())
    bar->setSelectedTab(nullptr);
}

// ---- rights ----------------------------------------------------------------------------

void ClassicCore::ApplyPermissions(const QString &userOrGroup, const QString &caption,
                                   QMenu *menu) {
  data::ApplyDaoFormRights(userOrGroup, caption, form_, menu);
}

void ClassicCore::RegisterFormName() { data::RecordFormName(form_->windowTitle()); }

void ClassicCore::setPanel1Colour(const QColor &colour) {
  QPalette p = Panel1->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::WindowText, Qt::white);
  Panel1->setPalette(p);
}

QColor ClassicCore::panel1Colour() const { return Panel1->palette().color(QPalette::Window); }

} // namespace stdforms
