// The users, user groups and form rights screens.

#include "StdForms/admin/adminforms.h"
#include "StdForms/admin/boundeditors.h"
#include "StdForms/admin/rightsrows.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/branches.h"
#include "data/forms/formml.h"
#include "data/forms/launcher.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// Creates a child of parent with its object name set; handlers find some widgets by these names,
// e.g. NewRecClick looks up "EUserKodu".
template <typename T> T *named(QWidget *parent, const char *name) {
  auto *w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A record-page editor of type T bound to a field of source.
template <typename T>
T *boundEditor(QWidget *parent, const char *name, db::DataSource *source, const char *field) {
  // Binds the editor to the named field of source through its data binding.
  auto *editor = named<T>(parent, name);
  editor->dataBinding()->setDataSource(source);
  editor->dataBinding()->setDataField(QString::fromLatin1(field));
  return editor;
}

// A record-page look-up box on a field: the rows of list, shown by
// listFields, the field taking the chosen row's key.
grid::TcxDBLookupComboBox *lookupEditor(QWidget *parent, const char *name, db::DataSource *source,
                                        const char *field, db::DataSource *list, const char *key,
                                        const char *listFields) {
  // E.g. EUserGrubu writes the chosen tGrup row's KODU into GRUBU and shows KODU, while
  // EUserGrupAdi, on the same field and list, shows ADI.
  auto *box = boundEditor<grid::TcxDBLookupComboBox>(parent, name, source, field);
  box->setKeyFieldNames(QString::fromLatin1(key));
  box->setListFieldNames(QString::fromLatin1(listFields));
  box->setListSource(list);
  return box;
}

// The level 0 to 7 chosen from a list, bound to a field.
BoundChoice *levelBox(QWidget *parent, db::DataSource *source) {
  // Eight choices, "0" to "7", as text, bound to YETKISI.
  QStringList levels;
  for (int level = 0; level <= 7; ++level)
    levels.append(QString::number(level));
  return new BoundChoice(parent, source, QStringLiteral("YETKISI"), levels);
}

// The record page's own area on Panel3, above the record grid.
QFormLayout *recordArea(TFStdDev *form) {
  // Inserted at the top of Panel3 when its layout is a box layout, otherwise appended; callers
  // reach the area again through the layout's parentWidget.
  auto *area = named<QWidget>(form->Panel3, "PKayit");
  auto *layout = new QFormLayout(area);
  if (auto *box = qobject_cast<QBoxLayout *>(form->Panel3->layout()))
    box->insertWidget(0, area);
  else
    form->Panel3->layout()->addWidget(area);
  return layout;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text) {
  auto *b = named<QPushButton>(parent, name);
  b->setText(text);
  return b;
}

// A null title leaves the field's label as it is.
struct FieldTitle {
  const char *name;
  const char *title;
};

// Titles for the listed fields; every other field of the open dataset
// hidden. The columns the grid made when the dataset opened, before the
// fields were set, follow them.
void showOnly(db::Dataset *dataset, grid::GridView *grid, std::initializer_list<FieldTitle> shown) {
  // Names the dataset lacks are skipped; grid columns without a field keep their visibility, and
  // grid may be null.
  for (int i = 0; i < dataset->fieldCount(); ++i)
    dataset->field(i)->setVisible(false);
  for (const FieldTitle &t : shown)
    if (db::Field *f = dataset->findField(QString::fromLatin1(t.name))) {
      f->setVisible(true);
      if (t.title)
        f->setDisplayLabel(QString::fromUtf8(t.title));
    }
  for (int i = 0; grid && i < grid->columnCount(); ++i)
    if (db::Field *f = grid->column(i)->field())
      grid->column(i)->setVisible(f->visible());
}

// The nine right flags in their column order; addRightsFields adds them in this same order.
const std::initializer_list<FieldTitle> &rightsTitles() {
  static const std::initializer_list<FieldTitle> titles = {
      {"LISTE", "Liste"},   {"EKLE", "Ekle"},   {"YENILE", "Yenile"},
      {"SIL", "Sil"},       {"SEC", "Seç"},     {"COGALT", "Çoğalt"},
      {"YAZDIR", "Yazdır"}, {"DETAY", "Detay"}, {"RAPOR", "Listele"}};
  return titles;
}

// The list of a rights form: the caption's rows and its menu's, matched folded.
QString rightsListFilter(const QString &caption) {
  // FORM goes through CaptionFoldSql and is compared with CaptionKey of the caption and of the
  // caption plus " Menu": for "Stok", the rows for "Stok" and "Stok Menu" are listed.
  const QString form = data::CaptionFoldSql(QStringLiteral("FORM"));
  return QStringLiteral("(") + form + QLatin1Char('=') + data::QuoteSql(data::CaptionKey(caption)) +
         QStringLiteral(" OR ") + form + QLatin1Char('=') +
         data::QuoteSql(data::CaptionKey(caption + QStringLiteral(" Menu"))) + QLatin1Char(')');
}

// The persistent fields of a USERD list: the key, the code, the code's name
// looked up in USER, the caption and the nine flags.
void addRightsFields(TDDSet *list, TDDSet *users) {
  // The key column is kept but hidden; KODU and FORM are required.
  list->addField(QStringLiteral("USERDID"), db::FieldType::Integer)->setVisible(false);
  db::Field *code = list->addField(QStringLiteral("KODU"), db::FieldType::String, 15);
  code->setDisplayLabel(QStringLiteral("Grup Kodu"));
  code->setRequired(true);
  // Narrower than the columns' sizes, so that the nine rights fit beside them.
  code->setDisplayWidth(12);
  // ADI is a lookup from users by KODU, naming the user or group the rights row belongs to.
  db::Field *name =
      list->addField(QStringLiteral("ADI"), db::FieldType::String, 30, db::FieldKind::Lookup);
  name->setDisplayLabel(QStringLiteral("Grup Adı"));
  name->setDisplayWidth(12);
  name->setLookupDataset(users);
  name->setKeyFields(QStringLiteral("KODU"));
  name->setLookupKeyFields(QStringLiteral("KODU"));
  name->setLookupResultField(QStringLiteral("ADI"));
  db::Field *form = list->addField(QStringLiteral("FORM"), db::FieldType::String, 50);
  form->setDisplayLabel(QStringLiteral("Form Adı"));
  form->setRequired(true);
  form->setDisplayWidth(14);
  for (const FieldTitle &t : rightsTitles())
    list->addField(QString::fromLatin1(t.name), db::FieldType::Boolean)
        ->setDisplayLabel(QString::fromUtf8(t.title));
}

// Owned by owner and not opened here; the list's beforeOpen opens it through openUserNames.
TDDSet *userNames(QObject *owner) {
  auto *users = new TDDSet(owner);
  users->setObjectName(QStringLiteral("tUserAdi"));
  users->setETableName(QStringLiteral("USER"));
  users->setEColumns(QStringLiteral("KODU,ADI"));
  return users;
}

// Read again at every open of the list: a group or user added meanwhile (in
// the users form, say) shows its name.
void openUserNames(TDDSet *users, db::Connection *connection) {
  // A connection already set is kept; close then open reads the rows again even when the list was
  // already open.
  if (!users->connection())
    users->setConnection(connection);
  users->close();
  users->open();
}

void emptyListError(db::Dataset *list, const char *text) {
  // Throws the translated text when the list is closed or has no rows, so the caller's bulk change
  // does not run.
  if (!list->active() || list->isEmpty())
    throw vcl::Exception(data::Translate(QString::fromUtf8(text)));
}

} // namespace

// ---- TFUser -----------------------------------------------------------------------

TFUser::TFUser(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FUser"));
  setWindowTitle(QStringLiteral("Kullanıcı Tanımları"));
  // Users and groups share the USER table; this form keeps the user rows (YGRUBU NULL or 0) and
  // TFUserGrup keeps the rest.
  tDBG->setETableName(QStringLiteral("USER"));
  tDBG->setEFilter(QStringLiteral("(YGRUBU IS NULL OR YGRUBU=0)"));
  tDBG->setEOrder(QStringLiteral("KODU"));
  // Fields are hidden and titled after every open, once the dataset has its fields.
  connect(tDBG, &db::Dataset::afterOpen, this, [this] {
    showOnly(tDBG, DBG,
             {{"KODU", "Kodu"},
              {"ADI", "Adı"},
              {"GOREVI", "Görevi"},
              {"DEPT", "Departmanı"},
              {"YETKISI", "Yetkisi"},
              {"GRUBU", "Grubu"}});
  });
  // New rows get YGRUBU 0, so they stay within this form's filter.
  connect(tDBG, &db::Dataset::newRecord, this, [this] { tUSERNewRecord(); });
  // The password kept as the log-in compares it; a user's rights go with him.
  connect(tDBG, &db::Dataset::beforePost, this, [this] {
    db::Field *password = tDBG->fieldByName(QStringLiteral("SIFRESI"));
    if (!password->isNull())
      password->setValue(data::UserPasswordText(password->asString()));
  });
  connect(tDBG, &db::Dataset::beforeDelete, this, [this] { data::DeleteRightsWithUser(tDBG); });

  QFormLayout *area = recordArea(this);
  QWidget *page = area->parentWidget();
  area->addRow(QStringLiteral("Kodu"),
               boundEditor<grid::TcxDBMaskEdit>(page, "EUserKodu", dsDBG, "KODU"));
  area->addRow(QStringLiteral("Adı"),
               boundEditor<grid::TcxDBMaskEdit>(page, "EUserAdi", dsDBG, "ADI"));
  area->addRow(QStringLiteral("Görevi"),
               boundEditor<grid::TcxDBMaskEdit>(page, "EUserGorevi", dsDBG, "GOREVI"));
  auto *password = boundEditor<grid::TcxDBMaskEdit>(page, "EUserSifresi", dsDBG, "SIFRESI");
  // The password editor shows stars instead of its text.
  vcl::MaskWithStars(password);
  area->addRow(QStringLiteral("Şifresi"), password);
  area->addRow(QStringLiteral("Departmanı"),
               boundEditor<grid::TcxDBMaskEdit>(page, "EUserDept", dsDBG, "DEPT"));
  // Languages come from FSDM's language source; without FSDM the box has no list source.
  EUserDil = lookupEditor(page, "EUserDil", dsDBG, "DIL", FSDM ? FSDM->dsLangCode : nullptr,
                          "LANGCODE", "LANGNAME");
  area->addRow(QStringLiteral("Dili"), EUserDil);
  area->addRow(QStringLiteral("Yetkisi"), levelBox(page, dsDBG));

  tGrup = CreateTableDataset(this, "tGrup", nullptr, "USER", "KODU");
  tGrup->setEColumns(QStringLiteral("KODU,ADI"));
  // Only group rows (YGRUBU not 0) can be chosen as a user's group.
  tGrup->setEFilter(QStringLiteral("YGRUBU<>0"));
  dsGrup = CreateDataSource(this, "dsGrup", tGrup);
  auto *groupRow = new QWidget(page);
  auto *groupLayout = new QHBoxLayout(groupRow);
  groupLayout->setContentsMargins(0, 0, 0, 0);
  // The code box and the name box both write GRUBU; the button between them opens the groups form.
  EUserGrubu = lookupEditor(groupRow, "EUserGrubu", dsDBG, "GRUBU", dsGrup, "KODU", "KODU");
  groupLayout->addWidget(EUserGrubu, 1);
  SpeedButton1 = button(groupRow, "SpeedButton1", QStringLiteral("Grup"));
  groupLayout->addWidget(SpeedButton1);
  EUserGrupAdi = lookupEditor(groupRow, "EUserGrupAdi", dsDBG, "GRUBU", dsGrup, "KODU", "ADI");
  groupLayout->addWidget(EUserGrupAdi, 2);
  area->addRow(QStringLiteral("Grubu"), groupRow);

  auto *branchRow = new QWidget(page);
  auto *branchLayout = new QHBoxLayout(branchRow);
  branchLayout->setContentsMargins(0, 0, 0, 0);
  auto *branches = boundEditor<grid::TcxDBMaskEdit>(branchRow, "EUserSubeKodlari", dsDBG, "SKODU");
  // Branch codes are read-only in the editor and change only through the "..." picker.
  branches->setReadOnly(true);
  EUserSubeKodlari = branches;
  branchLayout->addWidget(branches, 1);
  auto *branchButton = button(branchRow, "EUserSubeKodlariButton", QStringLiteral("..."));
  branchLayout->addWidget(branchButton);
  area->addRow(QStringLiteral("Şubeleri"), branchRow);
  // The default branch lists FSDM's branches keyed by SUBEID, showing both code and name.
  EUserSubeId = lookupEditor(page, "EUserSubeId", dsDBG, "SUBEID", FSDM ? FSDM->dsSube : nullptr,
                             "SUBEID", "SUBEKODU;SUBEADI");
  area->addRow(QStringLiteral("Varsayılan Şube"), EUserSubeId);

  // The depot list; its filter follows the user's branch codes through
  // EUserSubeKodlariPropertiesChange.
  tDepo = CreateTableDataset(this, "tDepo", nullptr, "DEPO", "DEPOADI");
  dsDepo = CreateDataSource(this, "dsDepo", tDepo);
  EUserDepoId = lookupEditor(page, "EUserDepoId", dsDBG, "DEPOID", dsDepo, "DEPOID", "DEPOADI");
  area->addRow(QStringLiteral("Depo"), EUserDepoId);

  connect(SpeedButton1, &QPushButton::clicked, this, vcl::guard([this] { SpeedButton1Click(); }));
  connect(branchButton, &QPushButton::clicked, this,
          vcl::guard([this] { EUserSubeKodlariPropertiesButtonClick(); }));
  // Any change of SKODU, typed or picked, refilters the depots; the field name is compared
  // ignoring case.
  connect(dsDBG, &db::DataSource::fieldChanged, this, vcl::guard([this](db::Field *f) {
            if (f && f->fieldName().compare(QLatin1String("SKODU"), Qt::CaseInsensitive) == 0)
              EUserSubeKodlariPropertiesChange();
          }));
  // Users' details are not printed or listed out.
  for (const char *name : {"AYazdir", "AListele"})
    action(QString::fromLatin1(name))->setOnExecute([this] { ReportClick(); });
}

void TFUser::FormShow() {
  // A failing open of the branch table is answered by AddMissingFields on it, and the show goes
  // on.
  if (FSDM && FSDM->tSube) {
    try {
      if (!FSDM->tSube->active())
        FSDM->tSube->open();
    } catch (const std::exception &) {
      AddMissingFields(FSDM->tSube);
    }
  }
  openLanguageList();
  // The group and depot lists use the list's connection, or the main one when the list has none
  // yet, and are opened before the base show.
  for (TDDSet *list : {tGrup, tDepo}) {
    if (!list->connection())
      list->setConnection(tDBG->connection() ? tDBG->connection() : MainConnection());
    if (!list->active())
      list->open();
  }
  TFStdDev::FormShow();
}

// The languages: on the server engine in the set-up database, on the file
// engine in the company database itself. An error opening them goes to the
// status line and leaves the list empty.
void TFUser::openLanguageList() {
  TDDSet *languages = FSDM ? FSDM->tLangCode : nullptr;
  // Nothing is done without a list or when it is already open, so the connection is only set on a
  // closed list.
  if (!languages || languages->active())
    return;
  languages->setConnection(data::SqlServerMode ? FSDM->DBSetup : FSDM->DB);
  try {
    // The chosen connection is opened first when it is closed; both opens share the catch below.
    if (!languages->connection()->isOpen())
      languages->connection()->open();
    languages->open();
  } catch (const std::exception &e) {
    data::SetStatusText(vcl::exceptionMessage(e), 0);
  }
}

void TFUser::SpeedButton1Click() {
  const QString group = tDBG->fieldByName(QStringLiteral("GRUBU"))->asString();
  // With a group set, the groups form opens on that one group; with none, it opens for choosing a
  // group.
  if (!group.isEmpty()) {
    QPointer<QWidget> ref;
    data::OpenForm(data::FormClass::named(QStringLiteral("TFUserGrup")), ref, 1, true,
                   QStringLiteral("KODU=") + data::QuoteSql(group));
    refreshGroups();
    return;
  }
  QPointer<QWidget> ref;
  const int chosen =
      data::ShowSelectForm(data::FormClass::named(QStringLiteral("TFUserGrup")), ref, QString());
  // The groups form may have added or renamed groups.
  refreshGroups();
  // Only a chosen record changes the user; a browsing row is put into edit first.
  if (chosen != vcl::mrRecordChosen)
    return;
  if (tDBG->state() == db::DatasetState::Browse)
    tDBG->edit();
  tDBG->fieldByName(QStringLiteral("GRUBU"))->setValue(data::ChosenKey);
}

void TFUser::refreshGroups() {
  // Only an open group list is reopened.
  if (tGrup->active())
    ReOpen(tGrup);
}

void TFUser::EUserSubeKodlariPropertiesButtonClick() {
  // Edit mode comes first, so the picked list can be written into SKODU.
  if (tDBG->state() == db::DatasetState::Browse)
    tDBG->edit();
  db::Field *field = tDBG->fieldByName(QStringLiteral("SKODU"));
  QString list;
  // The current codes are passed in as the starting choice; SKODU changes only when the pick
  // returns true, and that change reaches the depots through the fieldChanged handler.
  if (data::PickFromQuery(QStringLiteral("SELECT SUBEKODU+' '+SUBEADI FROM SUBELER "),
                          field->asString(), list))
    field->setValue(list);
}

void TFUser::EUserSubeKodlariPropertiesChange() {
  const QString list = tDBG->fieldByName(QStringLiteral("SKODU"))->asString();
  // A non-empty code list filters the depots through BranchCodeFilter.
  if (!list.isEmpty())
    tDepo->setEFilter(data::BranchCodeFilter(list));
  // The depots use the user list's connection and are reopened only once a connection is set.
  if (!tDepo->connection())
    tDepo->setConnection(tDBG->connection());
  if (tDepo->connection())
    ReOpen(tDepo);
}

void TFUser::ReportClick() {
  // Printing and listing users only show this message.
  data::ShowInfo(QStringLiteral("Güvenlik Açısından Bu Bilgiler Yazdırılamaz"));
}

void TFUser::NewRecClick() {
  // Finds the code editor by its object name and focuses it when found.
  if (auto *code = vcl::FindComponentAs<QWidget>(this, QStringLiteral("EUserKodu")))
    code->setFocus();
}

void TFUser::tUSERNewRecord() { tDBG->fieldByName(QStringLiteral("YGRUBU"))->setValue(0); }

// ---- TFUserGrup ---------------------------------------------------------------------

TFUserGrup::TFUserGrup(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FUserGrup"));
  setWindowTitle(QStringLiteral("Grup Tanımları"));
  tDBG->setETableName(QStringLiteral("USER"));
  // Group rows only, the rows TFUser leaves out.
  tDBG->setEFilter(QStringLiteral("YGRUBU<>0"));
  tDBG->setEOrder(QStringLiteral("KODU"));
  connect(tDBG, &db::Dataset::afterOpen, this, [this] {
    showOnly(tDBG, DBG,
             {{"KODU", "Grup Kodu"}, {"ADI", "Grup Adı"}, {"YETKISI", "Yetki Seviyesi"}});
  });
  connect(tDBG, &db::Dataset::newRecord, this, [this] { tDBGNewRecord(); });

  QFormLayout *area = recordArea(this);
  QWidget *page = area->parentWidget();
  area->addRow(QStringLiteral("Grup Kodu"),
               boundEditor<grid::TcxDBMaskEdit>(page, "EGrupKodu", dsDBG, "KODU"));
  area->addRow(QStringLiteral("Grup Adı"),
               boundEditor<grid::TcxDBMaskEdit>(page, "EGrupAdi", dsDBG, "ADI"));
  area->addRow(QStringLiteral("Yetki Seviyesi (1 Liste,2 Ekle,3 Yenile, 4 Sil)"),
               levelBox(page, dsDBG));
  // YGRUBU is shown as a check box; a row whose YGRUBU is 0 matches TFUser's filter instead of
  // this one.
  auto *isGroup = boundEditor<grid::TcxDBCheckBox>(page, "CBYGRUBU", dsDBG, "YGRUBU");
  isGroup->setText(QStringLiteral("Yetki Grubudur"));
  area->addRow(QString(), isGroup);

  struct Flag {
    const char *field, *caption;
  };
  // Each check box is bound to the field of the same name and then renamed "CB" plus that field,
  // e.g. STOK gives CBSTOK.
  auto flagBox = [&](const char *name, const char *title, std::initializer_list<Flag> flags) {
    auto *box = named<QGroupBox>(page, name);
    box->setTitle(QString::fromUtf8(title));
    auto *layout = new QHBoxLayout(box);
    for (const Flag &f : flags) {
      auto *check = boundEditor<grid::TcxDBCheckBox>(box, f.field, dsDBG, f.field);
      check->setObjectName(QStringLiteral("CB") + QString::fromLatin1(f.field));
      check->setText(QString::fromUtf8(f.caption));
      layout->addWidget(check);
    }
    return box;
  };
  auto *boxes = new QWidget(page);
  auto *boxesLayout = new QHBoxLayout(boxes);
  boxesLayout->setContentsMargins(0, 0, 0, 0);
  boxesLayout->addWidget(flagBox("GBDovraMenu", "DOVRA Menü",
                                 {{"MORVEL", "Morvel"},
                                  {"SATINALMA", "Satınalma"},
                                  {"STOK", "Stok"},
                                  {"RAPORLAR", "Raporlar"},
                                  {"MUHASEBE", "Muhasebe"}}));
  boxesLayout->addWidget(flagBox("GBGirisIzinleri", "Giriş İzinleri",
                                 {{"ONBURO", "OTEL"},
                                  {"BRUNOLEX", "BRUNOLEX"},
                                  {"DOVRA", "DOVRA"},
                                  {"PERSONEL", "PERSONEL"},
                                  {"POS", "POS"}}));
  area->addRow(boxes);

  auto *buttons = new QWidget(page);
  auto *buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  // The first two buttons act on the current row of the rights list below; the third fills that
  // list for the group.
  SBTumYetkileriKaldir = button(buttons, "SBTumYetkileriKaldir",
                                QStringLiteral("Seçili Satıdaki Tüm Yetkileri Kaldır"));
  SBTumYetkileriVer =
      button(buttons, "SBTumYetkileriVer", QStringLiteral("Seçili Satıdaki Tüm  Yetkileri Ver"));
  SBTumModulleriEkle = button(buttons, "SBTumModulleriEkle", QStringLiteral("Tüm Modülleri Ekle"));
  for (QPushButton *b : {SBTumYetkileriKaldir, SBTumYetkileriVer, SBTumModulleriEkle})
    buttonsLayout->addWidget(b);
  buttonsLayout->addStretch(1);
  area->addRow(buttons);
  connect(SBTumYetkileriKaldir, &QPushButton::clicked, this,
          vcl::guard([this] { SBTumYetkileriKaldirClick(); }));
  connect(SBTumYetkileriVer, &QPushButton::clicked, this,
          vcl::guard([this] { SBTumYetkileriVerClick(); }));
  connect(SBTumModulleriEkle, &QPushButton::clicked, this,
          vcl::guard([this] { SBTumModulleriEkleClick(); }));

  // The group's rights rows in the record grid.
  tUSERD = new TDDSet(this);
  tUSERD->setObjectName(QStringLiteral("tUSERD"));
  tUSERD->setETableName(QStringLiteral("USERD"));
  tUSERD->setEFilter(QStringLiteral("KODU=:KODU"));
  tUSERD->setEOrder(QStringLiteral("FORM"));
  tUSERD->setMasterSource(dsDBG);
  connect(tUSERD, &db::Dataset::afterOpen, this, [this] {
    showOnly(tUSERD, RDBD,
             {{"KODU", "Kodu"},
              {"FORM", "Form Adı"},
              {"LISTE", "Liste"},
              {"EKLE", "Ekle"},
              {"YENILE", "Yenile"},
              {"SIL", "Sil"},
              {"SEC", "Seç"},
              {"COGALT", "Çoğalt"},
              {"YAZDIR", "Yazdır"},
              {"DETAY", "Detay"},
              {"RAPOR", "Listele"}});
  });
  // A new rights row takes the current group's KODU.
  connect(tUSERD, &db::Dataset::newRecord, this, [this] {
    tUSERD->fieldByName(QStringLiteral("KODU"))
        ->setValue(tDBG->fieldByName(QStringLiteral("KODU"))->value());
  });
  auto *source = new db::DataSource(tUSERD, this);
  source->setObjectName(QStringLiteral("dsUSERD"));
  RDBD->setDataSource(source);
}

// New rows are groups (YGRUBU 1), matching this form's filter.
void TFUserGrup::tDBGNewRecord() { tDBG->fieldByName(QStringLiteral("YGRUBU"))->setValue(1); }

// Both rights buttons pass tUSERD, the rights list, to SetRowRights, not the group list.
void TFUserGrup::SBTumYetkileriKaldirClick() { SetRowRights(tUSERD, false); }

void TFUserGrup::SBTumYetkileriVerClick() { SetRowRights(tUSERD, true); }

// Nothing happens without a current group.
void TFUserGrup::SBTumModulleriEkleClick() {
  if (!tDBG->active() || tDBG->isEmpty())
    return;
  // Pending changes to the group are posted first, so its saved code and level are the ones used.
  if (tDBG->state() != db::DatasetState::Browse)
    tDBG->post();
  AddAllModules(tDBG->fieldByName(QStringLiteral("KODU"))->asString(),
                tDBG->fieldByName(QStringLiteral("YETKISI"))->asInteger());
  if (!tUSERD->connection())
    tUSERD->setConnection(tDBG->connection());
  // Closing and opening the rights list shows the rows just added.
  tUSERD->close();
  tUSERD->open();
}

// ---- TFYetkiTDev --------------------------------------------------------------------

TFYetkiTDev::TFYetkiTDev(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FYetkiTDev"));
  setWindowTitle(QStringLiteral("Yetki Tanımlama"));
  // Lists the rights rows of users and groups, narrowed to one form's caption at show time.
  tDBG->setETableName(QStringLiteral("USERD"));
  tDBG->setEOrder(QStringLiteral("KODU"));
  addRightsFields(tDBG, userNames(this));
  // Before each open, the looked-up names are read again from ADI's lookup dataset, the list made
  // by userNames above.
  connect(tDBG, &db::Dataset::beforeOpen, this, [this] {
    openUserNames(qobject_cast<TDDSet *>(tDBG->findField(QStringLiteral("ADI"))->lookupDataset()),
                  tDBG->connection());
  });
  connect(tDBG, &db::Dataset::newRecord, this, [this] { tDBGNewRecord(); });
  // KODU and FORM must be filled before a row is posted.
  connect(tDBG, &db::Dataset::beforePost, this,
          [this] { CheckFieldsFilled(QStringLiteral("KODU,FORM")); });

  // The caption panel is laid out only if a widget named Panel1 exists; it is then moved to the
  // top of the list page.
  if (auto *panel1 = vcl::FindComponentAs<QWidget>(this, QStringLiteral("Panel1"))) {
    auto *layout = new QHBoxLayout(panel1);
    layout->setContentsMargins(4, 4, 4, 4);
    Panel1Caption = named<QLabel>(panel1, "Panel1Caption");
    QFont bold = Panel1Caption->font();
    bold.setBold(true);
    // The caption font is bold and 1.3 times the label's default size.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    Panel1Caption->setFont(bold);
    Panel1Caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(Panel1Caption);
    if (auto *box = qobject_cast<QBoxLayout *>(TSG->layout()))
      box->insertWidget(0, panel1);
    panel1->show();
  }
  RightsBar = named<QToolBar>(TSG, "RightsBar");
  RightsBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Each action is guarded and calls a member of this form through its member pointer.
  auto add = [this](const char *name, const char *text, void (TFYetkiTDev::*handler)()) {
    QAction *a = RightsBar->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, vcl::guard([this, handler] { (this->*handler)(); }));
    return a;
  };
  KullanclarEkle1 =
      add("KullanclarEkle1", "Kullanıcıları Ekle", &TFYetkiTDev::KullanclarEkle1Click);
  // The action for adding users exists but is hidden; only groups are added from this bar.
  KullanclarEkle1->setVisible(false);
  GruplarEkle1 = add("GruplarEkle1", "Grupları Ekle", &TFYetkiTDev::GruplarEkle1Click);
  HepsiniVer1 = add("HepsiniVer1", "Kullanıcıya Tüm Yetkileri Ver", &TFYetkiTDev::HepsiniVer1Click);
  mYetkileriAl1 =
      add("mYetkileriAl1", "Kullanıcıdan Tüm Yetkileri Al", &TFYetkiTDev::mYetkileriAl1Click);
  // The bar goes at index 1 of the list page's layout, after the caption panel when that panel was
  // placed at 0.
  if (auto *box = qobject_cast<QBoxLayout *>(TSG->layout()))
    box->insertWidget(1, RightsBar);
}

void TFYetkiTDev::FormShow() {
  // The filter is set only for a non-empty caption and only while the list is closed, so an open
  // list keeps its rows.
  if (!data::RightsFormCaption.isEmpty() && !tDBG->active())
    tDBG->setEFilter(rightsListFilter(data::RightsFormCaption));
  TFStdDev::FormShow();
  // The caption shows the form caption followed by the translated word, joined by a space.
  if (Panel1Caption)
    Panel1Caption->setText(data::RightsFormCaption + QLatin1Char(' ') +
                           data::Translate(QStringLiteral("Yetkileri")));
}

void TFYetkiTDev::KullanclarEkle1Click() {
  if (!data::Confirm(QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?")))
    return;
  // false asks for users; GruplarEkle1Click passes true for groups; the list is reopened to show
  // the added rows.
  AddMissingRightsRows(data::RightsFormCaption, false);
  ReOpen(tDBG);
  RecordNoShow();
}

void TFYetkiTDev::GruplarEkle1Click() {
  if (!data::Confirm(QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?")))
    return;
  AddMissingRightsRows(data::RightsFormCaption, true);
  ReOpen(tDBG);
  RecordNoShow();
}

void TFYetkiTDev::HepsiniVer1Click() {
  // A closed or empty list throws before any right is changed.
  emptyListError(tDBG, "Önce Grup ve Kullanıcıları Ekleyiniz...");
  SetRowRights(tDBG, true);
}

void TFYetkiTDev::mYetkileriAl1Click() {
  emptyListError(tDBG, "Önce Grup ve Kullaıcıları Ekleyiniz...");
  SetRowRights(tDBG, false);
}

void TFYetkiTDev::tDBGNewRecord() {
  // New rows belong to the form whose rights are shown.
  tDBG->fieldByName(QStringLiteral("FORM"))->setValue(data::RightsFormCaption);
}

// ---- TFYetkiT -----------------------------------------------------------------------

TFYetkiT::TFYetkiT(QWidget *parent) : TFStdAdo(parent) {
  setObjectName(QStringLiteral("FYetkiT"));
  setWindowTitle(QStringLiteral("Yetki Tanımlama"));
  tDBG->setETableName(QStringLiteral("USERD"));
  tDBG->setEOrder(QStringLiteral("KODU"));
  addRightsFields(tDBG, userNames(this));
  connect(tDBG, &db::Dataset::beforeOpen, this, [this] {
    openUserNames(qobject_cast<TDDSet *>(tDBG->findField(QStringLiteral("ADI"))->lookupDataset()),
                  tDBG->connection());
  });
  connect(tDBG, &db::Dataset::newRecord, this, [this] { tDBGNewRecord(); });
  // KODU and FORM are required fields of the design file.
  connect(tDBG, &db::Dataset::beforePost, this, [this] { ZorunluAlanKontrol(); });

  // The button bar goes on the core's list page, inserted at its top.
  QWidget *list = core()->TSG;
  auto *bar = named<QWidget>(list, "PYetki");
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  LForm = named<QLabel>(bar, "LForm");
  row->addWidget(LForm, 1);
  KullanclarEkle1 = button(bar, "KullanclarEkle1", QStringLiteral("Kullanıcıları Ekle"));
  // As in TFYetkiTDev, the button for adding users is hidden.
  KullanclarEkle1->hide();
  GruplarEkle1 = button(bar, "GruplarEkle1", QStringLiteral("Grupları Ekle"));
  HepsiniVer1 = button(bar, "HepsiniVer1", QStringLiteral("Kullanıcıya Tüm Yetkileri Ver"));
  mYetkileriAl1 = button(bar, "mYetkileriAl1", QStringLiteral("Kullanıcıdan Tüm Yetkileri Al"));
  KullancTanmlarFormu1 =
      button(bar, "KullancTanmlarFormu1", QStringLiteral("Kullanıcı Tanımları Formu"));
  auto bind = [this](QPushButton *b, void (TFYetkiT::*handler)()) {
    connect(b, &QPushButton::clicked, this, vcl::guard([this, handler] { (this->*handler)(); }));
  };
  bind(KullanclarEkle1, &TFYetkiT::KullanclarEkle1Click);
  bind(GruplarEkle1, &TFYetkiT::GruplarEkle1Click);
  bind(HepsiniVer1, &TFYetkiT::HepsiniVer1Click);
  bind(mYetkileriAl1, &TFYetkiT::mYetkileriAl1Click);
  bind(KullancTanmlarFormu1, &TFYetkiT::KullancTanmlarFormu1Click);
  for (QPushButton *b :
       {KullanclarEkle1, GruplarEkle1, HepsiniVer1, mYetkileriAl1, KullancTanmlarFormu1})
    row->addWidget(b);
  if (auto *box = qobject_cast<QBoxLayout *>(list->layout()))
    box->insertWidget(0, bar);
  // A cell click toggles the clicked column through DBGMouseUp; a click outside any column does
  // nothing.
  connect(core()->DBG, &grid::DBGrid::cellClick, this,
          vcl::guard([this](grid::DBGridColumn *column) {
            if (column)
              DBGMouseUp(column->fieldName());
          }));
}

void TFYetkiT::FormShow() {
  // LForm keeps the caption; the handlers below read the form name from it.
  LForm->setText(data::RightsFormCaption);
  if (!data::RightsFormCaption.isEmpty() && !tDBG->active())
    tDBG->setEFilter(rightsListFilter(data::RightsFormCaption));
  TFStdAdo::FormShow();
  // Here the space is part of the translated text " Yetkileri".
  core()->Panel1->setText(LForm->text() + data::Translate(QStringLiteral(" Yetkileri")));
}

void TFYetkiT::KullanclarEkle1Click() {
  if (!data::Confirm(QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?")))
    return;
  // The caption on LForm, set at show, names the form whose missing rows are added.
  AddMissingRightsRows(LForm->text(), false);
  ReOpen(tDBG);
  RecordNoShow();
}

void TFYetkiT::GruplarEkle1Click() {
  if (!data::Confirm(QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?")))
    return;
  AddMissingRightsRows(LForm->text(), true);
  ReOpen(tDBG);
  RecordNoShow();
}

void TFYetkiT::HepsiniVer1Click() {
  // Throws on a closed or empty list before SetRowRights runs.
  emptyListError(tDBG, "Önce Grup ve Kullanıcıları Ekleyiniz...");
  SetRowRights(tDBG, true);
}

void TFYetkiT::mYetkileriAl1Click() {
  emptyListError(tDBG, "Önce Grup ve Kullaıcıları Ekleyiniz...");
  SetRowRights(tDBG, false);
}

void TFYetkiT::tDBGNewRecord() {
  tDBG->fieldByName(QStringLiteral("FORM"))->setValue(LForm->text());
}

void TFYetkiT::DBGMouseUp(const QString &fieldName) {
  grid::DBGrid *grid = core()->DBG;
  // Only Boolean columns of an open, non-empty list toggle, and only while the grid has focus.
  db::Field *field = tDBG->active() ? tDBG->findField(fieldName) : nullptr;
  if (!field || field->dataType() != db::FieldType::Boolean || !grid->hasFocus() || tDBG->isEmpty())
    return;
  // The clicked row joins the selection, so a plain click changes at least that row.
  grid->selectCurrentRecord(true);
  const db::Bookmark back = tDBG->bookmark();
  for (const db::Bookmark &mark : grid->selectedBookmarks()) {
    try {
      tDBG->gotoBookmark(mark);
      tDBG->edit();
      // Each selected row is flipped on its own: LISTE true, false, true over three rows becomes
      // false, true, false.
      field->setValue(field->asBoolean() ? 0 : 1);
      tDBG->post();
    } catch (const std::exception &) {
      if (tDBG->state() != db::DatasetState::Browse)
        tDBG->cancel();
    }
  }
  // The cursor returns to the row it started on.
  tDBG->gotoBookmark(back);
}

void TFYetkiT::KullancTanmlarFormu1Click() {
  QPointer<QWidget> ref;
  // Opens the users form in mode 0.
  data::ShowFormChecked(data::FormClass::named(QStringLiteral("TFUser")), ref, 0);
}

// ---- registration -------------------------------------------------------------------

namespace {
template <typename T> void registerForm(const char *name) {
  // The factory casts parent to QWidget, which gives a null parent when it is not a widget; the
  // name given is what FormClass::named looks up, as with "TFUserGrup" and "TFUser" above.
  vcl::ClassRegistry::instance().registerClass(QString::fromLatin1(name), [](QObject *parent) {
    return static_cast<QObject *>(new T(qobject_cast<QWidget *>(parent)));
  });
}
} // namespace

// Registers eight admin forms, each under its own class name.
void RegisterAdminForms() {
  registerForm<TFUser>("TFUser");
  registerForm<TFUserGrup>("TFUserGrup");
  registerForm<TFYetkiTDev>("TFYetkiTDev");
  registerForm<TFYetkiT>("TFYetkiT");
  registerForm<TFLog>("TFLog");
  registerForm<TFConfig>("TFConfig");
  registerForm<TFMesaj>("TFMesaj");
  registerForm<TFFormList>("TFFormList");
}

} // namespace stdforms
