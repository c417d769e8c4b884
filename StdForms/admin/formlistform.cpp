// The form list: the FORMLAR rows that drive the data-driven forms.

#include "StdForms/admin/adminforms.h"
#include "StdForms/admin/boundeditors.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace stdforms {

namespace {

// One column name with its display label.
struct Title {
  const char *name, *title;
};

// Besides labelling them, this table decides which columns the list shows: after each open only
// these are made visible.
constexpr Title listTitles[] = {{"FORMADI", "Formun Adı"},
                                {"CAPTION", "Formun Başlığı"},
                                {"WSTATE", "Büyüklüğü (1:Normal/2:Max)"},
                                {"MAXKAYIT", "Max Kayıt Sayısı"},
                                {"LBASLIK", "Liste Başlığı"},
                                {"KBASLIK", "Kayıt Başlığı"},
                                {"DBASLIK", "Detay Başlığı"},
                                {"LGIRIS", "Listeden Giriş"},
                                {"DGIRIS", "Detaydan Giriş"},
                                {"TARIHALANI", "Açılıştaki Tarih Alanı"},
                                {"TABALAN", "Grup Alanı"},
                                {"TABGENISLIK", "Grup Genişliği"},
                                {"TABSQL", "Grup SQL"},
                                {"TABS", "Gruplar"},
                                {"ETABLENAME", "Table Adı"},
                                {"ECOLUMNS", "Alanları"},
                                {"EORDER", "Sıralaması"},
                                {"ZORUNLUALAN", "Zorunlu Alanlar"}};

// Labels for tFormDetay's columns; names the opened dataset lacks are skipped by applyTitles.
constexpr Title detailTitles[] = {{"FORMDETAYID", "Form Detay No"},
                                  {"FORMADI", "Form Adı"},
                                  {"SAHIBI", "Sahibi"},
                                  {"TABLOADI", "Tablo Adı"},
                                  {"ALANADI", "Alan Adı"},
                                  {"ALANTIPI", "Alan Tipi"},
                                  {"ALANUZUNLUK", "Alan Uzunluğu"},
                                  {"ALANETIKETI", "Alan Etiketi"},
                                  {"ETIKETUZAKLIGI", "Etiket Uzaklığı"},
                                  {"UST", "Üst"},
                                  {"SOL", "Sol"},
                                  {"YUKSEKLIK", "Yükseklik"},
                                  {"GENISLIK", "Genişlik"},
                                  {"GORUNUR", "Görünür"},
                                  {"SIRALAMA", "Sıralama"},
                                  {"LTABLOSQL", "Lookup Tablo SQL"},
                                  {"LLISTEALANI", "Lookup Liste Alanı"},
                                  {"LKEYALANI", "Lookup Key Alanı"},
                                  {"SECIMLISTESI", "Seçim Listesi"},
                                  {"OBJEADI", "Obje Adı"},
                                  {"CLASSNAME", "Class Name"},
                                  {"PARENT", "Parent"}};

// A FORMLAR column declaration; size is 0 for types without a length.
struct FormlarColumn {
  const char *name;
  db::FieldType type;
  int size;
};

// The list's persistent fields: every column of FORMLAR. A table made before
// some of them existed lacks them; the list's open then fails and the
// standard form's repair adds them.
constexpr FormlarColumn formlarColumns[] = {
    {"FORMADI", db::FieldType::String, 50},      {"CAPTION", db::FieldType::String, 50},
    {"WSTATE", db::FieldType::SmallInt, 0},      {"MAXKAYIT", db::FieldType::Integer, 0},
    {"LBASLIK", db::FieldType::String, 50},      {"KBASLIK", db::FieldType::String, 50},
    {"DBASLIK", db::FieldType::String, 50},      {"WIDTH", db::FieldType::Integer, 0},
    {"HEIGHT", db::FieldType::Integer, 0},       {"LGIRIS", db::FieldType::SmallInt, 0},
    {"DGIRIS", db::FieldType::SmallInt, 0},      {"TARIHALANI", db::FieldType::String, 15},
    {"TABALAN", db::FieldType::String, 15},      {"TABGENISLIK", db::FieldType::Integer, 0},
    {"TABSQL", db::FieldType::String, 250},      {"ETIKETLER", db::FieldType::String, 255},
    {"TABS", db::FieldType::String, 150},        {"ETABLENAME", db::FieldType::String, 50},
    {"ECOLUMNS", db::FieldType::String, 100},    {"EORDER", db::FieldType::String, 15},
    {"FSCRIPT", db::FieldType::Memo, 0},         {"ZORUNLUALAN", db::FieldType::String, 100},
    {"TASARIMAKTIF", db::FieldType::Integer, 0}, {"KAYITSAYFASIAKTIF", db::FieldType::Integer, 0},
    {"DETAYTABLO", db::FieldType::String, 30},   {"DETAYKEY", db::FieldType::String, 30},
    {"MASTERKEY", db::FieldType::String, 30},    {"SCRIPTEVENTS", db::FieldType::Memo, 0},
    {"CLASSNAME", db::FieldType::String, 50},    {"KAYITAKTIF", db::FieldType::Integer, 0},
    {"EFILTER", db::FieldType::String, 150},     {"RDBDDIZAYN", db::FieldType::Memo, 0},
    {"DBDDIZAYN", db::FieldType::Memo, 0},       {"ETIKETPASIF", db::FieldType::Integer, 0}};

// Labels only the fields that exist in the dataset; N lets each fixed array be passed whole.
template <size_t N> void applyTitles(db::Dataset *dataset, const Title (&titles)[N]) {
  for (const Title &t : titles)
    if (db::Field *f = dataset->findField(QString::fromLatin1(t.name)))
      f->setDisplayLabel(QString::fromUtf8(t.title));
}

// Builds an editor bound to one field of source, named "E" plus the field, as in "EFORMADI".
grid::TcxDBMaskEdit *textEditor(QWidget *parent, db::DataSource *source, const char *field) {
  auto *edit = new grid::TcxDBMaskEdit(parent);
  edit->setObjectName(QStringLiteral("E") + QString::fromLatin1(field));
  edit->dataBinding()->setDataSource(source);
  edit->dataBinding()->setDataField(QString::fromLatin1(field));
  return edit;
}

// The TABSQL column's width; 0 when it cannot be read.
int tabSqlWidth() {
  // opened stays null when the query throws; the holder below then owns whatever was opened and
  // deletes it on every path out. TOP 0 fetches no rows, only the column's description.
  TDDSet *opened = nullptr;
  try {
    data::OpenNewQuery(opened, QStringLiteral("SELECT TOP 0 TABSQL FROM FORMLAR"));
  } catch (const std::exception &) {
  }
  std::unique_ptr<TDDSet> holder(opened);
  db::Field *f = opened && opened->active() ? opened->findField(QStringLiteral("TABSQL")) : nullptr;
  return f ? f->size() : 0;
}

} // namespace

TFFormList::TFFormList(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FFormList"));
  setWindowTitle(QStringLiteral("Form Listesi"));
  resize(900, 640);
  tDBG->setETableName(QStringLiteral("FORMLAR"));
  tDBG->setEOrder(QStringLiteral("FORMADI"));
  // Every FORMLAR column is declared up front, including those the grid never shows.
  for (const FormlarColumn &c : formlarColumns)
    tDBG->addField(QString::fromLatin1(c.name), c.type, c.size);
  // Each open first hides all fields, then shows and labels only those in listTitles, so columns
  // such as WIDTH, FSCRIPT or RDBDDIZAYN stay off the list.
  connect(tDBG, &db::Dataset::afterOpen, this, [this] {
    for (int i = 0; i < tDBG->fieldCount(); ++i)
      tDBG->field(i)->setVisible(false);
    for (const Title &t : listTitles)
      if (db::Field *f = tDBG->findField(QString::fromLatin1(t.name)))
        f->setVisible(true);
    applyTitles(tDBG, listTitles);
  });
  connect(tDBG, &db::Dataset::newRecord, this, [this] { tDBGNewRecord(); });

  // The tab widget is inserted at index 0, above whatever Panel3's layout already holds.
  PCFormList = new QTabWidget(Panel3);
  PCFormList->setObjectName(QStringLiteral("PCFormList"));
  qobject_cast<QBoxLayout *>(Panel3->layout())->insertWidget(0, PCFormList);

  auto *general = new QWidget(PCFormList);
  general->setObjectName(QStringLiteral("TSGenel"));
  auto *grid = new QGridLayout(general);
  struct Edit {
    const char *label, *field;
  };
  static const Edit edits[] = {{"Formun Adı", "FORMADI"},
                               {"Formun Başlığı", "CAPTION"},
                               {"Max Kayıt Sayısı", "MAXKAYIT"},
                               {"Liste Başlığı", "LBASLIK"},
                               {"Kayıt Başlığı", "KBASLIK"},
                               {"Detay Başlığı", "DBASLIK"},
                               {"Açılıştaki Tarih Alanı", "TARIHALANI"},
                               {"Grup Alanı", "TABALAN"},
                               {"Grup Genişliği", "TABGENISLIK"},
                               {"Grup SQl", "TABSQL"},
                               {"Gruplar", "TABS"},
                               {"Table Adı", "ETABLENAME"},
                               {"Filtresi", "EFILTER"},
                               {"Alanları", "ECOLUMNS"},
                               {"Sıralaması", "EORDER"},
                               {"Zorunlu Alanlar", "ZORUNLUALAN"},
                               {"Değişen Etiketler", "ETIKETLER"},
                               {"Class Name", "CLASSNAME"},
                               {"Genişlik", "WIDTH"},
                               {"Yükseklik", "HEIGHT"}};
  int row = 0;
  // Editors go two to a grid row: item i lands on row i/2, with its label in column (i%2)*2 and
  // its editor one column right; item 3 (KBASLIK) goes to row 1, columns 2 and 3.
  for (const Edit &e : edits) {
    const int column = (row % 2) * 2;
    grid->addWidget(new QLabel(QString::fromUtf8(e.label), general), row / 2, column);
    grid->addWidget(textEditor(general, dsDBG, e.field), row / 2, column + 1);
    ++row;
  }
  // The first grid row after the editors, rounding up past a half-filled last row: 20 editors give
  // (20+1)/2 = 10, and 19 would also give 10.
  int next = (row + 1) / 2;
  auto *size = new grid::TcxDBRadioGroup(general);
  size->setObjectName(QStringLiteral("RGWSTATE"));
  size->setTitle(QStringLiteral("Form Büyüklüğü"));
  size->properties()->setItems(
      {QStringLiteral("Tasarım"), QStringLiteral("Normal"), QStringLiteral("Maksimum")});
  size->dataBinding()->setDataSource(dsDBG);
  size->dataBinding()->setDataField(QStringLiteral("WSTATE"));
  // The size choice spans three rows and the two left columns, starting right below the editors.
  grid->addWidget(size, next, 0, 3, 2);
  struct Check {
    const char *name, *caption, *field;
  };
  // "Kayıt Sayfası Aktif" edits the column the form reads (KAYITSAYFASIAKTIF).
  static const Check checks[] = {{"CBLGIRIS", "Listeden Giriş Yapılamasın", "LGIRIS"},
                                 {"CBDGIRIS", "Detay Listeden Giriş Yapılamasın", "DGIRIS"},
                                 {"CBETIKETPASIF", "Etiket Pasif", "ETIKETPASIF"},
                                 {"CBTASARIMAKTIF", "Tasarım Aktif", "TASARIMAKTIF"},
                                 {"CBKAYITAKTIF", "Kayıt Sayfası Aktif", "KAYITSAYFASIAKTIF"}};
  // The check boxes stack down the two right columns, starting on the same row as the size choice.
  int checkRow = next;
  for (const Check &c : checks) {
    auto *check = new grid::TcxDBCheckBox(general);
    check->setObjectName(QString::fromLatin1(c.name));
    check->setText(QString::fromUtf8(c.caption));
    check->dataBinding()->setDataSource(dsDBG);
    check->dataBinding()->setDataField(QString::fromLatin1(c.field));
    grid->addWidget(check, checkRow++, 2, 1, 2);
  }
  PCFormList->addTab(general, QStringLiteral("Genel"));
  // Two memo tabs bound to FSCRIPT and SCRIPTEVENTS, named MFSCRIPT and MSCRIPTEVENTS.
  for (const auto &[title, field] :
       {std::pair{"Kodlar", "FSCRIPT"}, std::pair{"Metodlar", "SCRIPTEVENTS"}}) {
    auto *memo = new BoundMemo(PCFormList, dsDBG, QString::fromLatin1(field));
    memo->setObjectName(QStringLiteral("M") + QString::fromLatin1(field));
    PCFormList->addTab(memo, QString::fromLatin1(title));
  }
  auto *detail = new QWidget(PCFormList);
  auto *detailLayout = new QFormLayout(detail);
  detailLayout->addRow(QStringLiteral("Tablo"), textEditor(detail, dsDBG, "DETAYTABLO"));
  detailLayout->addRow(new QLabel(QStringLiteral("İlişkisel Alanlar"), detail));
  detailLayout->addRow(QStringLiteral("Ana Tablo "), textEditor(detail, dsDBG, "MASTERKEY"));
  // The "=" row with an empty widget only sets the master key visually against the detail key.
  detailLayout->addRow(QStringLiteral("="), new QWidget(detail));
  detailLayout->addRow(QStringLiteral("Detay Tablo "), textEditor(detail, dsDBG, "DETAYKEY"));
  auto *table = textEditor(detail, dsDBG, "ETABLENAME");
  // Renamed because textEditor would name it "EETABLENAME", the name the general tab's editor for
  // the same field already carries.
  table->setObjectName(QStringLiteral("EDetayETABLENAME"));
  detailLayout->addRow(QStringLiteral("Table Adı"), table);
  PCFormList->addTab(detail, QStringLiteral("Detay Tablo"));

  // The designed controls of the current form: FORMDETAY rows whose FORMADI matches the master row
  // of dsDBG. It is not opened here; Panel5Click opens it.
  tFormDetay = new TDDSet(this);
  tFormDetay->setObjectName(QStringLiteral("tFormDetay"));
  tFormDetay->setETableName(QStringLiteral("FORMDETAY"));
  tFormDetay->setEFilter(QStringLiteral("FORMADI=:FORMADI"));
  tFormDetay->setMasterSource(dsDBG);
  connect(tFormDetay, &db::Dataset::afterOpen, this,
          [this] { applyTitles(tFormDetay, detailTitles); });
  dsFormDetay = new db::DataSource(tFormDetay, this);
  dsFormDetay->setObjectName(QStringLiteral("dsFormDetay"));
  // The record grid RDBD shows these detail rows.
  RDBD->setDataSource(dsFormDetay);

  // Panel5 is optional; when found it becomes an 18-pixel hint strip whose clicks reach
  // Panel5Click through eventFilter.
  if (auto *panel5 = vcl::FindComponentAs<QWidget>(this, QStringLiteral("Panel5"))) {
    auto *layout = new QVBoxLayout(panel5);
    layout->setContentsMargins(2, 0, 2, 0);
    auto *hint = new QLabel(QStringLiteral("Tasarlanmış alanlar için tıklayınız"), panel5);
    layout->addWidget(hint);
    panel5->setFixedHeight(18);
    panel5->show();
    panel5->installEventFilter(this);
  }
}

void TFFormList::FormCreate() {
  // Widened once where the column is narrower; a refusal only reaches the
  // status line.
  const int width = tabSqlWidth();
  // A 150-wide column is widened to 250; a width of 0 (unreadable) or of 250 or more skips the
  // change. It runs before the base FormCreate, ahead of the list's opening.
  if (width > 0 && width < 250)
    data::RunSqlQSilent(QStringLiteral("ALTER TABLE FORMLAR ALTER COLUMN TABSQL NVARCHAR(250)"));
  TFStdDev::FormCreate();
}

void TFFormList::tDBGNewRecord() {
  // A new form defaults to the standard form class, the list row limit and design mode on.
  tDBG->fieldByName(QStringLiteral("CLASSNAME"))->setValue(QStringLiteral("TFStdDev"));
  tDBG->fieldByName(QStringLiteral("MAXKAYIT"))->setValue(data::ListRowLimit.toInt());
  tDBG->fieldByName(QStringLiteral("TASARIMAKTIF"))->setValue(1);
}

void TFFormList::Panel5Click() {
  // The detail dataset takes the list's connection the first time, then ReOpen reloads it for the
  // current FORMADI.
  if (!tFormDetay->connection())
    tFormDetay->setConnection(tDBG->connection());
  ReOpen(tFormDetay);
}

// Only a mouse release on the object named Panel5 opens the detail; Panel5Click runs inside
// vcl::guarded, and every event still goes on to the base filter.
bool TFFormList::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      watched->objectName() == QLatin1String("Panel5"))
    vcl::guarded([this] { Panel5Click(); });
  return TFStdDev::eventFilter(watched, event);
}

} // namespace stdforms
