/*
 * A report designer window: the first line of its text area holds SQL that F2 runs into a result
 * dataset, and the other lines hold a fixed-width text layout. The result appears in three places:
 * the design tab's grid through the data source `ds`, a plain tree on the Data tab while that tab
 * is shown, and the SQL wizard tab, which builds SQL and writes it back into the first line. From
 * a result the form can draw a layout template, preview the text through TFFilitre after writing
 * it to the report folder, and save or open grid designs as ini files in RprX. It can also export
 * the shown grid rows and let a password holder edit the list. `q` is replaced by `newResult`
 * before each run, and `requireResult` stops the steps that need an open result.
 */
#include "reports/fraportas.h"

#include "reports/excelexport.h"
#include "reports/falansec.h"
#include "reports/fcikti.h"
#include "reports/ffilitre.h"
#include "reports/gridoutput.h"
#include "reports/reportdesignwindow.h"
#include "reports/reportnames.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/forms/secretsettings.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/logging.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/adoxml.h"
#include "platform/db/datasource.h"
#include "platform/db/tablemodel.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridview.h"
#include "platform/print/printdialogs.h"
#include "platform/querybuilder/querybuilder.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/flowlayout.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/strutils.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace reports {

namespace {

// The message thrown by CheckDesignerSql when a statement is refused.
const QString kRefused = QStringLiteral("Bu tablolarla bu islemler yapilamaz");
// The ini section of a grid design file. GridTasarimKaydetClick writes the first-line SQL under it
// and GridTasarimAcClick reads it back.
const QString kDesignSection = QStringLiteral("Rapor Tasarim");

// A table name as the title shows it: "[SANTRAL]" (the SQL builder's form) is SANTRAL.
QString unbracketed(const QString &name) {
  // The brackets are removed only when both are present and something lies between them:
  // "[SANTRAL]" gives SANTRAL, while "[]" and "[SANTRAL" are returned unchanged.
  return name.size() > 2 && name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))
             ? name.mid(1, name.size() - 2)
             : name;
}
// Set in the same fixed-pitch font as the text area, so that each dot sits over one character
// column and the digits mark every tenth column of the layout.
const QString kRuler = QStringLiteral(
    ".........1.........2.........3.........4.........5.........6.........7.........8........."
    "9.........100(A4).......110");

// A combo box that refills its list each time it drops down, by mouse or by key.
class ListRefreshingComboBox : public QComboBox {
public:
  // `refresh` runs before every popup; the table box uses it to reload the table names.
  ListRefreshingComboBox(QWidget *parent, std::function<void()> refresh)
      : QComboBox(parent), refresh_(std::move(refresh)) {}
  // The list is refilled before the base class opens the popup, so the popup shows the fresh
  // items.
  void showPopup() override {
    refresh_();
    QComboBox::showPopup();
  }

private:
  std::function<void()> refresh_;
};

// A label and the control added after it, kept together on a wrapping row.
QWidget *labelled(const QString &caption, QWidget *parent) {
  // Only the label is added here; the caller appends its control through `box->layout()`, so the
  // label and control stay on one row when the tool row wraps.
  auto *box = new QWidget(parent);
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(caption, box));
  return box;
}

// Sets the object name, so actions and widgets can be found by name, and returns the same pointer,
// so creation and naming fit in one expression.
template <typename T> T *named(T *widget, const QString &name) {
  widget->setObjectName(name);
  return widget;
}

// Only the first occurrence of `word` counts. For example, "  SELECT" is found at 2, which is
// below 4, so it matches; "WITH X AS (SELECT" has SELECT at 11, so it does not.
bool startsWithin(const QString &upper, const QString &word, int firstChars) {
  const qsizetype at = upper.indexOf(word);
  return at >= 0 && at < firstChars;
}

// Decides between opening a result set and running a statement. The text is uppercased first, so
// "select" also matches. Up to three leading characters may come before SELECT and up to eight
// before TRANSFORM; anything else, such as UPDATE, is sent to runStatement.
bool isQuery(const QString &sql) {
  const QString upper = vcl::UpperCase(sql);
  return startsWithin(upper, QStringLiteral("SELECT"), 4) ||
         startsWithin(upper, QStringLiteral("TRANSFORM"), 9);
}

// A setting that TryStrToInt rejects throws with the text quoted, instead of falling back to a
// default timeout. For example, "30" gives 30 seconds.
int reportTimeout() {
  const QString text = data::ReadSetting(data::cfg::ReportTimeout).trimmed();
  int seconds = 0;
  if (!vcl::TryStrToInt(text, seconds))
    throw vcl::Exception(QStringLiteral("'") + text +
                         QStringLiteral("' is not a valid integer value"));
  return seconds;
}

// Builds the placeholder used in the layout band. Integer-like and boolean fields get ">" and
// ":N", floating and money fields get "$" and ":N", and date and time fields get ":D". An Integer
// field ADET becomes ">ADET:N"; a String field ADI stays ADI.
QString placeholderName(const LayoutColumn &c) {
  using T = db::FieldType;
  switch (c.type) {
  case T::SmallInt:
  case T::Integer:
  case T::Word:
  case T::Boolean:
  case T::LargeInt:
    return QStringLiteral(">") + c.fieldName + QStringLiteral(":N");
  case T::Float:
  case T::Currency:
  case T::BCD:
    return QStringLiteral("$") + c.fieldName + QStringLiteral(":N");
  case T::Date:
  case T::Time:
  case T::DateTime:
    return c.fieldName + QStringLiteral(":D");
  default:
    return c.fieldName;
  }
}

// The type label shown by TableStructureLines. Strings carry their size, as in String(40), and an
// auto-increment Integer shows as AutoNumber. Date, Time and DateTime all read "Date", and any
// type not listed reads "UnKnown".
QString typeName(const db::Field &field) {
  using T = db::FieldType;
  switch (field.dataType()) {
  case T::String:
    return QStringLiteral("String(") + QString::number(field.size()) + QStringLiteral(")");
  case T::SmallInt:
    return QStringLiteral("SmallInt");
  case T::Integer:
    return field.isAutoIncrement() ? QStringLiteral("AutoNumber") : QStringLiteral("Integer");
  case T::Word:
    return QStringLiteral("Word");
  case T::Boolean:
    return QStringLiteral("Boolean");
  case T::Float:
    return QStringLiteral("Float");
  case T::Date:
  case T::Time:
  case T::DateTime:
    return QStringLiteral("Date");
  case T::Memo:
    return QStringLiteral("Memo");
  case T::LargeInt:
    return QStringLiteral("LargeInt");
  default:
    return QStringLiteral("UnKnown");
  }
}

// A date-time field whose every value falls on the zero date 30.12.1899
// holds times of day: it shows them as the time.
void showTimesOfDay(db::Dataset &d) {
  // Only DateTime and Time fields without a display format of their own are checked, so a format
  // already set is kept.
  static const QDate zeroDate(1899, 12, 30);
  for (int i = 0; i < d.fieldCount(); ++i) {
    db::Field *f = d.field(i);
    if ((f->dataType() != db::FieldType::DateTime && f->dataType() != db::FieldType::Time) ||
        !f->displayFormat().isEmpty())
      continue;
    // `any` needs at least one non-null value, so a column that is all null keeps its format. The
    // row loop stops at the first value that is not on the zero date.
    bool any = false, allTimes = true;
    for (int row = 0; row < d.recordCount() && allTimes; ++row) {
      const QVariant v = d.valueAt(row, i);
      if (!v.isValid() || v.isNull())
        continue;
      any = true;
      allTimes = db::toDateTime(v).date() == zeroDate;
    }
    // The value 30.12.1899 10:15 then shows as 10:15:00 instead of as a date.
    if (any && allTimes)
      f->setDisplayFormat(QStringLiteral("hh:nn:ss"));
  }
}

// The widest display text of a field over the first rows, its caption
// included: in characters and in pixels of the metrics.
struct TextExtent {
  // The length in characters of the longest text.
  int chars = 0;
  // The width in pixels of the widest text under the given font metrics.
  int pixels = 0;
};
// Only the first 2000 rows are read, which bounds the cost on large results; a wider value further
// down does not widen the column. The result is indexed by field index.
QList<TextExtent> displayTextExtents(const db::Dataset &d, const QFontMetrics &metrics) {
  constexpr int measuredRows = 2000;
  QList<TextExtent> extents(d.fieldCount());
  const int rows = std::min(d.recordCount(), measuredRows);
  for (int i = 0; i < d.fieldCount(); ++i) {
    const db::Field *f = d.field(i);
    TextExtent &e = extents[i];
    auto take = [&](const QString &text) {
      e.chars = std::max(e.chars, static_cast<int>(text.size()));
      e.pixels = std::max(e.pixels, metrics.horizontalAdvance(text));
    };
    take(f->displayLabel());
    for (int row = 0; row < rows; ++row)
      take(f->displayTextOf(d.valueAt(row, i)));
  }
  return extents;
}

// The room a cell of a plain item view takes beside its text.
int cellMargin(const QWidget *view) {
  // One focus-frame margin plus one pixel on each side, plus 4 pixels. With a metric of 2, this
  // gives 2*(2+1)+4 = 10 pixels.
  return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
}

} // namespace

// ---- pure pieces ------------------------------------------------------------

QStringList DefaultLayoutLines(const QList<LayoutColumn> &columns) {
  // The date, time and receipt-date lines are pushed right by 78 spaces. The line of dots before
  // "LİSTESİ" is the title to fill in, and the two empty lines separate the header from the column
  // lines.
  const QString pad78(78, QLatin1Char(' '));
  QStringList lines = {QString(),
                       QStringLiteral("Korvane"),
                       pad78 + QStringLiteral("Tarih       : [BUGUN   ]"),
                       pad78 + QStringLiteral("Saat        :   [BUSAAT]"),
                       pad78 + QStringLiteral("Alındığı T. : [GTARIH  ]"),
                       QString(),
                       QString(25, QLatin1Char(' ')) + QString(12, QLatin1Char('.')) +
                           QString(6, QLatin1Char(' ')) + QStringLiteral("LİSTESİ  "),
                       QString(),
                       QString()};
  // Each line starts with one space so that the three lines stay aligned; the band opens with "{"
  // here and is closed with "}" after the loop.
  QString captions = QStringLiteral(" "), rules = QStringLiteral(" "), band = QStringLiteral("{");
  for (const LayoutColumn &c : columns) {
    // Columns of 7 pixels or less are left out of all three lines.
    if (c.width <= 7)
      continue;
    // Converts the pixel width to characters at 8 pixels each, capped at 20. The width is raised
    // when the placeholder plus its two brackets would not fit. For example, 100 px gives 12; an
    // 11-character name needs 13, so `w` becomes 13.
    int w = std::min(c.width / 8, 20);
    const QString name = placeholderName(c);
    if (name.size() > w - 2)
      w = static_cast<int>(name.size()) + 2;
    // leftJustified pads the caption to `w` characters.
    captions += QLatin1Char(' ') + c.caption.leftJustified(w, QLatin1Char(' '));
    rules += QLatin1Char(' ') + QString(w, QLatin1Char('-'));
    // The brackets plus the name padded to w-2 characters make exactly `w` characters. Each column
    // therefore adds 1+w characters to each of the three lines, which keeps the caption, the rule
    // and the field aligned.
    band += QStringLiteral(" [") + name.leftJustified(w - 2, QLatin1Char(' ')) + QLatin1Char(']');
  }
  lines << captions << rules << band + QLatin1Char('}');
  return lines;
}

void CheckDesignerSql(const QString &sql) {
  // The checks look at the uppercased text, so lower-case keywords are caught as well.
  const QString upper = vcl::UpperCase(sql);
  // These are plain substring tests: any text mentioning FOLYOISL together with DELETE or UPDATE
  // anywhere, even inside a longer word, is refused.
  const bool folio =
      upper.contains(QLatin1String("FOLYOISL")) &&
      (upper.contains(QLatin1String("DELETE")) || upper.contains(QLatin1String("UPDATE")));
  if (folio || data::NamesGuardedTable(sql))
    throw vcl::Exception(kRefused);
}

// Every "BUGUN" is replaced with the program date as SQL text (the match is case-sensitive). When
// `fileEngine` is set, the DATEDIFF day unit is quoted: "DATEDIFF(d, A, B)" becomes "DATEDIFF('d',
// A, B)". The caller sets `fileEngine` for SQLite connections.
QString PrepareDesignerSql(const QString &sql, bool fileEngine) {
  QString text = sql;
  text.replace(QStringLiteral("BUGUN"), data::SqlProgramDate());
  if (fileEngine)
    text.replace(QStringLiteral("DATEDIFF(d"), QStringLiteral("DATEDIFF('d'"));
  return text;
}

// After the table name, two blank lines and the header, each field gets its name padded to 15
// characters, then " :  " and its type label, for example "ADI" plus 12 spaces, then " :
// String(30)".
QStringList TableStructureLines(const QString &table, const db::Dataset &dataset) {
  QStringList lines = {table, QString(), QString(),
                       QStringLiteral("Field Name          Field Type "),
                       QStringLiteral("---------------     ------------")};
  for (int i = 0; i < dataset.fieldCount(); ++i) {
    const db::Field *f = dataset.field(i);
    lines << f->fieldName().leftJustified(15, QLatin1Char(' ')) + QStringLiteral(" :  ") +
                 typeName(*f);
  }
  return lines;
}

// ---- the form -----------------------------------------------------------------

TFRaporTas::TFRaporTas(QWidget *parent) : data::TFormML(parent) {
  // The object name is the key under which grid designs store their layout, because storeLayout
  // and restoreLayout pass objectName().
  setObjectName(QStringLiteral("FRaporTas"));
  setWindowTitle(QStringLiteral("Rapor Tasarim "));
  ds = new db::DataSource(this);
  ds->setObjectName(QStringLiteral("ds"));
  // `ds` must exist before the controls are built, because the grid binds to it; newResult comes
  // after them, because it clears the grid's columns.
  buildControls();
  newResult();
}

// `q` is a member and is freed right after this body, before the child data source is deleted.
// Detaching first keeps the data source from pointing at a freed dataset.
TFRaporTas::~TFRaporTas() { ds->setDataset(nullptr); }

void TFRaporTas::buildControls() {
  auto *outer = new QVBoxLayout(this);
  // Both rows of tools wrap on a narrow screen.
  auto *tools = new vcl::FlowLayout;
  // Each button runs its handler through vcl::guard. The key only labels the tooltip; the working
  // shortcuts belong to the menu actions built in buildMenu.
  auto button = [&](const QString &name, const QString &text, void (TFRaporTas::*handler)(),
                    QKeySequence key = {}) {
    auto *b = named(new QPushButton(text, this), name);
    connect(b, &QPushButton::clicked, this, vcl::guard([this, handler] { (this->*handler)(); }));
    if (!key.isEmpty())
      b->setToolTip(QKeySequence(key).toString(QKeySequence::NativeText));
    tools->addWidget(b);
    return b;
  };
  // The menu bar is built before the tools, so the menu's F1–F5 actions are in place when the
  // buttons show the same keys.
  buildMenu(outer);
  button(QStringLiteral("BYeni"), QStringLiteral("Yeni Rapora Basla"), &TFRaporTas::YeniRaporClick);
  button(QStringLiteral("BRaporSec"), QStringLiteral("F1 Raporu Seç"), &TFRaporTas::RaporSecClick,
         Qt::Key_F1);
  button(QStringLiteral("BSqlCalistir"), QStringLiteral("F2 SQL Çalıştır"),
         &TFRaporTas::SqlCalistirClick, Qt::Key_F2);
  button(QStringLiteral("BSablon"), QStringLiteral("F3 Şablonu Oluştur"), &TFRaporTas::SablonClick,
         Qt::Key_F3);
  button(QStringLiteral("BRaporGoster"), QStringLiteral("F4 Raporu Göster"),
         &TFRaporTas::RaporGosterClick, Qt::Key_F4);
  button(QStringLiteral("BTasarimKaydet"), QStringLiteral("F5 Tasarımı Kaydet"),
         &TFRaporTas::TasarimKaydetClick, Qt::Key_F5);
  auto *tableBox = labelled(QStringLiteral("Tablo :"), this);
  // The table box reloads the connection's table names on every drop-down while keeping the typed
  // text.
  tableCB = named(new ListRefreshingComboBox(tableBox, vcl::guard([this] { tableCBDropDown(); })),
                  QStringLiteral("tableCB"));
  tableCB->setEditable(true);
  tableCB->setMaxVisibleItems(30);
  tableCB->setMinimumWidth(160);
  tableBox->layout()->addWidget(tableCB);
  tools->addWidget(tableBox);
  // Enter in the table box starts the guided SqlOlusturClick sequence for the typed table.
  connect(tableCB->lineEdit(), &QLineEdit::returnPressed, this,
          vcl::guard([this] { SqlOlusturClick(); }));
  button(QStringLiteral("BTabloYapisi"), QStringLiteral("Tablo Yapısı "),
         &TFRaporTas::TabloYapisiClick);
  button(QStringLiteral("BAlanSec"), QStringLiteral("Alanları Seç"), &TFRaporTas::AlanlariSecClick);
  cb1 = named(new QCheckBox(QStringLiteral("Satır Kaydır"), this), QStringLiteral("cb1"));
  CBOto =
      named(new QCheckBox(QStringLiteral("Oto.Kolon Genişliği"), this), QStringLiteral("CBOto"));
  tools->addWidget(cb1);
  tools->addWidget(CBOto);
  RCLABEL = named(new QLabel(QStringLiteral(" Listelenen  : "), this), QStringLiteral("RCLABEL"));
  tools->addWidget(RCLABEL);
  button(QStringLiteral("BKapat"), QStringLiteral("Kapat"), &TFRaporTas::KapatClick);
  outer->addLayout(tools);

  PC = named(new QTabWidget(this), QStringLiteral("PC"));
  auto *designPage = new QWidget(PC);
  auto *designLayout = new QVBoxLayout(designPage);
  Ruler = named(new QLabel(kRuler, designPage), QStringLiteral("Ruler"));
  MM = named(new QPlainTextEdit(designPage), QStringLiteral("MM"));
  MM->setLineWrapMode(QPlainTextEdit::NoWrap);
  MM->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // An unreadable or non-positive font size from the PC settings falls back to 9 points.
  bool sizeOk = false;
  int size = data::ReadPcSetting(data::cfg::ScreenFontSize).toInt(&sizeOk);
  if (!sizeOk || size <= 0)
    size = 9;
  QFont font(data::ReadPcSetting(data::cfg::ScreenFontName), size);
  // A fixed-pitch font keeps the layout columns under the ruler's marks.
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  MM->setFont(font);
  Ruler->setFont(font);
  MM->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu's four entries work on the text area: building the template, building SQL, joining
  // the selected lines and uppercasing the selection.
  connect(MM, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Rapor Sablonunu Hazirla"), this,
                   vcl::guard([this] { SablonClick(); }));
    menu.addAction(QStringLiteral("SQL Olustur"), this, vcl::guard([this] { SqlOlusturClick(); }));
    menu.addAction(QStringLiteral("Seçili Satirlari Birlestir"), this,
                   vcl::guard([this] { BirlestirClick(); }));
    menu.addAction(QStringLiteral("Seçili Satirlari Büyük Harfe Çevir"), this,
                   vcl::guard([this] { BuyukHarfClick(); }));
    menu.exec(MM->mapToGlobal(at));
  });
  // The wrap mode follows the check box; SqlCalistirClick reads this box when it restores
  // wrapping.
  connect(cb1, &QCheckBox::toggled, this, [this](bool on) {
    MM->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  });
  designLayout->addWidget(Ruler);
  // The text area and the grid share the height in a 2:3 ratio.
  designLayout->addWidget(MM, 2);

  auto *gridTools = new vcl::FlowLayout;
  auto *titleBox = labelled(QStringLiteral("Başlık :"), designPage);
  EBaslik = named(new QLineEdit(titleBox), QStringLiteral("EBaslik"));
  EBaslik->setMinimumWidth(220);
  titleBox->layout()->addWidget(EBaslik);
  gridTools->addWidget(titleBox);
  auto gridButton = [&](const QString &name, const QString &text, void (TFRaporTas::*handler)()) {
    auto *b = named(new QPushButton(text, designPage), name);
    connect(b, &QPushButton::clicked, this, vcl::guard([this, handler] { (this->*handler)(); }));
    gridTools->addWidget(b);
  };
  gridButton(QStringLiteral("BHtml"), QStringLiteral("HTML Gönder"), &TFRaporTas::HtmlGonderClick);
  gridButton(QStringLiteral("BOtoGenislik"), QStringLiteral("Oto Genişlik"),
             &TFRaporTas::OtoGenislikClick);
  auto *hideAll = named(new QPushButton(QStringLiteral("Tümünü Gizle"), designPage),
                        QStringLiteral("BTumunuGizle"));
  // This button is never connected, so it stays inert and disabled.
  hideAll->setEnabled(false);
  gridTools->addWidget(hideAll);
  gridButton(QStringLiteral("BYazdir"), QStringLiteral("Yazdır"), &TFRaporTas::YazdirClick);
  gridButton(QStringLiteral("BExcel"), QStringLiteral("Excel e Gonder"),
             &TFRaporTas::ExcelGonderClick);
  // An action of its own, so scripts find it by name; the button triggers it.
  AKorvaneExcel =
      named(new QAction(QStringLiteral("Korvane Excel"), this), QStringLiteral("AKorvaneExcel"));
  connect(AKorvaneExcel, &QAction::triggered, this, vcl::guard([this] { KorvaneExcelClick(); }));
  addAction(AKorvaneExcel);
  auto *korvaneExcel =
      named(new QPushButton(AKorvaneExcel->text(), designPage), QStringLiteral("BKorvaneExcel"));
  connect(korvaneExcel, &QPushButton::clicked, AKorvaneExcel, &QAction::trigger);
  gridTools->addWidget(korvaneExcel);
  gridButton(QStringLiteral("BGridKaydet"), QStringLiteral("Tasarımı Kaydet"),
             &TFRaporTas::GridTasarimKaydetClick);
  gridButton(QStringLiteral("BGridAc"), QStringLiteral("Tasarımı Aç"),
             &TFRaporTas::GridTasarimAcClick);
  gridButton(QStringLiteral("BXml"), QStringLiteral("XML Olarak Kaydet"),
             &TFRaporTas::XmlKaydetClick);
  gridButton(QStringLiteral("BRefresh"), QStringLiteral("Refresh Columns"),
             &TFRaporTas::RefreshColumnsClick);
  BListeDegisiklik =
      named(new QPushButton(QStringLiteral("Liste Değişiklik Yapılabilir"), designPage),
            QStringLiteral("BListeDegisiklik"));
  // Checkable so that it can show the list-editing state that applyListEditing sets.
  BListeDegisiklik->setCheckable(true);
  // The state follows the switch, not the press (a refused press changes nothing).
  connect(BListeDegisiklik, &QPushButton::clicked, this, [this] {
    vcl::guarded([this] { ListeDegisiklikClick(); });
    BListeDegisiklik->setChecked(listEditing_);
  });
  gridTools->addWidget(BListeDegisiklik);
  designLayout->addLayout(gridTools);

  // The grid is read-only until list editing is switched on. Columns are not created
  // automatically: openResult clears and recreates them, which lets it size them after opening.
  DBG = named(new grid::GridView(designPage), QStringLiteral("DBG"));
  DBG->setDataSource(ds);
  DBG->setMultiSelect(true);
  DBG->setFilterRowVisible(true);
  DBG->setEditing(false);
  DBG->setAutoCreateColumns(false);
  // The check box switches the grid's automatic column width directly.
  connect(CBOto, &QCheckBox::toggled, DBG, &grid::GridView::setColumnAutoWidth);
  designLayout->addWidget(DBG, 3);
  PC->addTab(designPage, QStringLiteral("Tasarım"));

  auto *dataPage = new QWidget(PC);
  auto *dataLayout = new QVBoxLayout(dataPage);
  dbg2 = named(new QTreeView(dataPage), QStringLiteral("dbg2"));
  dbg2->setRootIsDecorated(false);
  // The plain model is bound to `ds` only while the Data tab is current; see pageChanged.
  plainModel = new db::DatasetModel(this);
  dbg2->setModel(plainModel);
  dataLayout->addWidget(dbg2);
  PC->addTab(dataPage, QStringLiteral("Data"));

  auto *builderPage = new QWidget(PC);
  auto *builderLayout = new QVBoxLayout(builderPage);
  QB = named(new querybuilder::QueryBuilder(builderPage), QStringLiteral("QB"));
  builderLayout->addWidget(QB, 3);
  SQLMemo = named(new QPlainTextEdit(builderPage), QStringLiteral("SQLMemo"));
  SQLMemo->setReadOnly(true);
  SQLMemo->setMaximumHeight(90);
  builderLayout->addWidget(SQLMemo);
  auto *builderButtons = new QHBoxLayout;
  auto builderButton = [&](const QString &name, const QString &text,
                           void (TFRaporTas::*handler)()) {
    auto *b = named(new QPushButton(text, builderPage), name);
    connect(b, &QPushButton::clicked, this, vcl::guard([this, handler] { (this->*handler)(); }));
    builderButtons->addWidget(b);
  };
  builderButton(QStringLiteral("BSqlHazirla"), QStringLiteral("Sql Hazırla"),
                &TFRaporTas::SqlHazirlaClick);
  builderButton(QStringLiteral("BTasarimaGonder"), QStringLiteral("Tasarıma Gönder"),
                &TFRaporTas::TasarimaGonderClick);
  builderButtons->addStretch();
  builderLayout->addLayout(builderButtons);
  PC->addTab(builderPage, QStringLiteral("SQL Sihirbazı"));
  // Every tab change rebinds or unbinds the plain model and, on the wizard tab, connects the
  // builder.
  connect(PC, &QTabWidget::currentChanged, this, &TFRaporTas::pageChanged);
  outer->addWidget(PC, 1);
  // The size set here is the one the window returns to when it leaves the maximized state.
  resize(1100, 760);
  setWindowState(Qt::WindowMaximized);
}

void TFRaporTas::buildMenu(QVBoxLayout *outer) {
  MainMenu = named(new QMenuBar(this), QStringLiteral("MainMenu"));
  outer->setMenuBar(MainMenu);
  QMenu *sistem = MainMenu->addMenu(QStringLiteral("Sistem"));
  sistem->setObjectName(QStringLiteral("Sistem"));
  auto entry = [&](const QString &name, const QString &text, void (TFRaporTas::*handler)(),
                   QKeySequence key = {}) {
    auto *a = named(new QAction(text, this), name);
    // The window context lets F1–F5 work anywhere in the form.
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, vcl::guard([this, handler] { (this->*handler)(); }));
    sistem->addAction(a);
    // Shortcuts of the form itself, so the keys work with the menu closed.
    addAction(a);
    return a;
  };
  entry(QStringLiteral("ARaporSec"), QStringLiteral("F1 Raporu Seç"), &TFRaporTas::RaporSecClick,
        Qt::Key_F1);
  entry(QStringLiteral("ASqlCalistir"), QStringLiteral("F2 SQL Çalıştır"),
        &TFRaporTas::SqlCalistirClick, Qt::Key_F2);
  entry(QStringLiteral("ASablon"), QStringLiteral("F3 Şablonu Oluştur"), &TFRaporTas::SablonClick,
        Qt::Key_F3);
  entry(QStringLiteral("ARaporGoster"), QStringLiteral("F4 Raporu Göster"),
        &TFRaporTas::RaporGosterClick, Qt::Key_F4);
  entry(QStringLiteral("ATasarimKaydet"), QStringLiteral("F5 Tasarımı Kaydet"),
        &TFRaporTas::TasarimKaydetClick, Qt::Key_F5);
  sistem->addSeparator();
  entry(QStringLiteral("AYeniRapor"), QStringLiteral("Yeni Rapora Basla"),
        &TFRaporTas::YeniRaporClick);
  entry(QStringLiteral("ASqlOlustur"), QStringLiteral("SQL Olustur"), &TFRaporTas::SqlOlusturClick);
  // The list-editing entry keeps its pointer so that applyListEditing can set its check mark.
  AListeDegisiklik =
      entry(QStringLiteral("AListeDegisiklik"), QStringLiteral("Liste Değişiklik Yapılabilir"),
            &TFRaporTas::ListeDegisiklikClick);
  AListeDegisiklik->setCheckable(true);
  // Connected after the entry's handler, so this runs second and resets the check mark to the real
  // state; a press refused by level or password leaves the mark unchanged.
  connect(AListeDegisiklik, &QAction::triggered, this,
          [this] { AListeDegisiklik->setChecked(listEditing_); });
  sistem->addSeparator();
  entry(QStringLiteral("AFontDegistir"), QStringLiteral("Font Degistir"),
        &TFRaporTas::FontDegistirClick);
  entry(QStringLiteral("AEkrandaGoster"), QStringLiteral("Çiktilari Ekranda Göster"),
        &TFRaporTas::EkrandaGosterClick);
  entry(QStringLiteral("ADosModunda"), QStringLiteral("Çiktilari DOS Modunda Yazdir"),
        &TFRaporTas::DosModundaClick);
  entry(QStringLiteral("AXmlKaydet"), QStringLiteral("XML Olarak Kaydet"),
        &TFRaporTas::XmlKaydetClick);
  sistem->addSeparator();
  entry(QStringLiteral("AKapat"), QStringLiteral("Kapat"), &TFRaporTas::MenuKapatClick);
}

// Tab 1 is Data and tab 2 is the SQL wizard. The model is detached from `ds` on every other tab,
// and the columns are fitted each time the Data tab is entered.
void TFRaporTas::pageChanged(int index) {
  plainModel->setDataSource(index == 1 ? ds : nullptr);
  if (index == 1)
    fitPlainColumns();
  if (index == 2)
    vcl::guarded([this] { connectBuilder(); });
}

void TFRaporTas::connectBuilder() {
  // Sets the builder's connection only when a data module exists and it uses a different
  // connection.
  if (FSDM && QB->connection() != FSDM->DB)
    QB->setConnection(FSDM->DB);
}

void TFRaporTas::SqlHazirlaClick() {
  // The first 7 characters of the builder's SQL are replaced, which expects it to begin with
  // "SELECT ". For example, "SELECT A FROM T" becomes "SELECT TOP 100 A FROM T". The result is cut
  // to 1000 characters.
  SQLMemo->setPlainText((QStringLiteral("SELECT TOP 100 ") + QB->sql().mid(7)).left(1000));
}

void TFRaporTas::TasarimaGonderClick() {
  // Line breaks become spaces because only the first line of the text area is run as SQL.
  QString text = SQLMemo->toPlainText();
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  setFirstLine(text);
  PC->setCurrentIndex(0);
}

// Detaching `ds` and clearing the columns come before the new dataset replaces the old one, so
// neither the data source nor the grid is left holding the freed dataset. Read-only follows the
// list-editing switch, and the connection is set only when a data module exists.
void TFRaporTas::newResult() {
  ds->setDataset(nullptr);
  DBG->clearColumns();
  q = std::make_unique<TDDSet>();
  q->setObjectName(QStringLiteral("q"));
  q->setReadOnly(!listEditing_);
  if (FSDM)
    q->setConnection(FSDM->DB);
  ds->setDataset(q.get());
}

void TFRaporTas::closeResult() {
  if (q)
    q->close();
}

// This first paragraph is the SQL that F2 runs and that grid designs store.
QString TFRaporTas::firstLine() const { return MM->document()->firstBlock().text(); }

void TFRaporTas::setFirstLine(const QString &line) {
  // The first line is replaced and the rest of the text kept; on an empty text area the line
  // becomes the only text.
  QStringList lines = MM->toPlainText().split(QLatin1Char('\n'));
  if (MM->toPlainText().isEmpty())
    lines.clear();
  if (lines.isEmpty())
    lines << line;
  else
    lines[0] = line;
  MM->setPlainText(lines.join(QLatin1Char('\n')));
}

// The path is remembered even when the file does not exist. A file that exists is loaded with its
// CRLF line ends turned into LF.
void TFRaporTas::setDefinitionFile(const QString &path) {
  DefinitionFile = path;
  if (!path.isEmpty() && QFileInfo::exists(path))
    MM->setPlainText(vcl::readTextFile(path).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TFRaporTas::FormShow() {
  TFormML::FormShow();
  // The global flag's earlier value is saved only on the first show after a close, so a repeated
  // show cannot save `true` over it; FormClose restores it.
  if (!holdsQueryActive_) {
    queryActiveBefore_ = data::ReportQueryActive;
    holdsQueryActive_ = true;
  }
  data::ReportQueryActive = true;
  // Rebinds the result, because FormClose detached it.
  ds->setDataset(q.get());
  PC->setCurrentIndex(0);
  MM->setFocus();
}

void TFRaporTas::FormClose() {
  // Detaches before closing, so the grid and data source do not react to the closing dataset.
  ds->setDataset(nullptr);
  closeResult();
  if (holdsQueryActive_)
    data::ReportQueryActive = queryActiveBefore_;
  holdsQueryActive_ = false;
  TFormML::FormClose();
}

void TFRaporTas::tableCBDropDown() {
  // Keeps the typed text, because clearing the list would otherwise clear it too.
  const QString text = tableCB->currentText();
  tableCB->clear();
  tableCB->addItems(FSDM->DB->tableNames());
  tableCB->setEditText(text);
}

// ---- running SQL ---------------------------------------------------------------

void TFRaporTas::runStatement(const QString &sql) {
  // Statements other than queries need user level 7 or higher and the system password; failing
  // either shows a warning and runs nothing.
  if (data::UserLevel < 7) {
    data::ShowWarning(QStringLiteral("Yetki Seviyeni Yetersiz !"));
    return;
  }
  if (!data::AskSystemPassword()) {
    data::ShowWarning(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
    return;
  }
  data::RunSqlQ(sql);
  data::ShowInfo(QStringLiteral("İşlem Başarıyla Tamamlandı"));
}

void TFRaporTas::openQuery(const QString &sql) {
  // The timeout is read first, so a bad setting throws before the command text or the connection
  // is changed.
  const int timeout = reportTimeout();
  q->setCommandText(sql);
  // Only the first 100 characters of the SQL are logged.
  data::WriteLog(QStringLiteral("SQL"), QString(), QStringLiteral("UPDDEL"), sql.left(100));
  db::Connection *connection = FSDM->DB;
  // The connection's own timeout comes back when this method exits, including when opening throws.
  const int before = connection->commandTimeout();
  connection->setCommandTimeout(timeout);
  const auto restore = qScopeGuard([&] { connection->setCommandTimeout(before); });
  openResult();
  // A title the user typed is kept; an empty one is taken from the query's table, for example
  // "[SANTRAL]" gives "SANTRAL Listesi".
  if (EBaslik->text().isEmpty())
    EBaslik->setText(unbracketed(q->TableNameFind()) + QStringLiteral(" Listesi"));
}

void TFRaporTas::openResult() {
  DBG->clearColumns();
  q->open();
  // Time-only columns get their format before the columns are created, so the grid shows the
  // times.
  showTimesOfDay(*q);
  DBG->createAllColumns();
  // Each column holds its widest text, also in the default layout's
  // characters of 8 pixels (up to its 20-character fields).
  const QList<TextExtent> extents = displayTextExtents(*q, DBG->treeView()->fontMetrics());
  const int margin = cellMargin(DBG->treeView());
  for (grid::GridColumn *c : DBG->visibleColumns())
    if (const db::Field *f = c->field()) {
      const TextExtent &e = extents[f->index()];
      // A column only grows. Example: a widest text of 5 characters and 40 px with a 10 px margin
      // gives max(current, 50, (5+2)*8 = 56). DefaultLayoutLines later divides this width by 8 and
      // gets back at least 7 characters.
      c->setWidth(std::max({c->width(), e.pixels + margin, std::min(e.chars + 2, 20) * 8}));
    }
  // Shows the number of records after each open.
  RCLABEL->setText(QStringLiteral(" Listelenen  : ") + QString::number(q->recordCount()));
}

void TFRaporTas::fitPlainColumns() {
  // Nothing to fit without an open result.
  if (!q || !q->active())
    return;
  const QList<TextExtent> extents = displayTextExtents(*q, dbg2->fontMetrics());
  const int margin = cellMargin(dbg2);
  // Header sections are mapped to fields through the model, so a section never takes another
  // field's width; each section is at least its header hint.
  for (int section = 0; section < plainModel->columnCount(); ++section)
    if (const db::Field *f = plainModel->fieldAt(section))
      dbg2->header()->resizeSection(section, std::max(extents[f->index()].pixels + margin,
                                                      dbg2->header()->sectionSizeHint(section)));
}

void TFRaporTas::SqlCalistirClick() {
  // Wrapping is put back to the check box's setting when this method exits, also when a check
  // throws.
  MM->setLineWrapMode(QPlainTextEdit::NoWrap);
  const auto wrapBack = qScopeGuard([this] {
    MM->setLineWrapMode(cb1->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  });
  // The previous result is dropped before any check, so a refused or failing statement leaves an
  // empty grid.
  newResult();
  const QString line = firstLine();
  // The check runs on the first line as typed, before BUGUN is replaced.
  CheckDesignerSql(line);
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  const QString sql = PrepareDesignerSql(line, FSDM->DB->engine() == db::Engine::SQLite);
  // Anything that isn't a query goes through runStatement and opens no result.
  if (!isQuery(sql)) {
    runStatement(sql);
    return;
  }
  openQuery(sql);
}

// ---- layout, preview, files ------------------------------------------------------

QList<LayoutColumn> TFRaporTas::layoutColumns() const {
  // Visible grid columns in their shown order; a column without a field counts as a String, so its
  // placeholder is the bare name.
  QList<LayoutColumn> columns;
  for (grid::GridColumn *c : DBG->visibleColumns()) {
    const db::Field *f = c->field();
    columns << LayoutColumn{c->fieldName(), c->caption(), c->width(),
                            f ? f->dataType() : db::FieldType::String};
  }
  return columns;
}

void TFRaporTas::SablonClick() {
  // With 4 or more lines already in the text area, the user must confirm; the template is appended
  // after the existing text, keeping the SQL line.
  requireResult();
  if (MM->blockCount() >= 4 &&
      !data::Confirm(QStringLiteral("Önceki Tasarım Silinmemiş ; Emin misiniz ?  ")))
    return;
  for (const QString &line : DefaultLayoutLines(layoutColumns()))
    MM->appendPlainText(line);
}

void TFRaporTas::RaporGosterClick() {
  // The grid is disabled during the preview and enabled again on exit, even if the preview throws.
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  DBG->setEnabled(false);
  const auto back = qScopeGuard([this] { DBG->setEnabled(true); });
  // Nobody signed in: the report runs as the user "Rapor".
  if (FSDM && FSDM->UserCode.isEmpty())
    FSDM->UserCode = QStringLiteral("Rapor");
  // The file name is the first 8 characters of the user code, or "Rapor" when that is empty or not
  // a safe file name.
  QString name = FSDM ? FSDM->UserCode.left(8) : QString();
  if (name.isEmpty() || !vcl::IsSafeFileName(name))
    name = QStringLiteral("Rapor");
  QDir().mkpath(data::RprFolder());
  // Written with CRLF line ends and a final CRLF into the report folder; TFFilitre gets the bare
  // name and not the path.
  vcl::writeTextFile(QDir(data::RprFolder()).filePath(name),
                     MM->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")) +
                         QStringLiteral("\r\n"));
  TFFilitre form(this);
  form.ReportFile = name;
  vcl::execFormAsPrompt(form, QStringLiteral("TFFilitre"), name);
}

void TFRaporTas::RaporSecClick() {
  // On every exit, including a cancelled dialog, the text area's font becomes Lucida Console at
  // its current size.
  const auto fontBack = qScopeGuard([this] {
    QFont font(QStringLiteral("Lucida Console"), MM->font().pointSize());
    font.setStyleHint(QFont::Monospace);
    MM->setFont(font);
  });
  // The dialog starts in the program's Rpr folder; the string carries the chosen path back.
  QString file = vcl::ProgramSubFolder(QStringLiteral("Rpr")) + QLatin1Char('/');
  if (!vcl::openFileDialog(QStringLiteral("Rapor Dosyaları"), file,
                           QStringLiteral("Rapor Dosyaları|*.*")))
    return;
  setDefinitionFile(file);
}

void TFRaporTas::TasarimKaydetClick() {
  // DefinitionFile changes only after the file is written, so a failed write keeps the earlier
  // name.
  QString file = data::RprFolder() + QLatin1Char('/');
  if (!vcl::saveFileDialog(QStringLiteral("Tasarımı Kaydet"), file))
    return;
  vcl::writeTextFile(file, MM->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")) +
                               QStringLiteral("\r\n"));
  DefinitionFile = file;
}

// The text and the result are cleared after the confirmation; the dataset object itself is kept.
void TFRaporTas::YeniRaporClick() {
  if (!data::Confirm(
          QStringLiteral("Değişiklikleri Kaydetmediyseniz Kaybolacaktır  ; Emin misiniz ?")))
    return;
  MM->clear();
  closeResult();
}

void TFRaporTas::KapatClick() {
  // Closes with Cancel only after the user confirms.
  if (data::Confirm(QStringLiteral(
          "Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?")))
    done(vcl::mrCancel);
}

// The menu's close entry skips the confirmation.
void TFRaporTas::MenuKapatClick() { done(vcl::mrCancel); }

// Escape and the window's close ask like the close button.
void TFRaporTas::reject() {
  // Escape and the window's close button confirm just as the Kapat button does.
  vcl::guarded([this] { KapatClick(); });
}

void TFRaporTas::FontDegistirClick() {
  QFont font = MM->font();
  if (!print::chooseFont(font, true, windowTitle()))
    return;
  MM->setFont(font);
  Ruler->setFont(font);
  // The chosen font is stored, so the next designer window, which reads the screen font settings
  // in buildControls, opens with it.
  StoreScreenFont(font);
}

void TFRaporTas::EkrandaGosterClick() {
  // Written through WriteConfig, while DosModundaClick writes the same key through WritePcConfig.
  data::WriteConfig(PrinterConfigSection, QStringLiteral("Çıktıyı Ekranda Göster"),
                    QStringLiteral("1"));
}

void TFRaporTas::DosModundaClick() {
  data::WritePcConfig(PrinterConfigSection, QStringLiteral("Çıktıyı Ekranda Göster"),
                      QStringLiteral("0"));
  data::WritePcConfig(PrinterConfigSection, QStringLiteral("Dos Çıktısı Kullan"),
                      QStringLiteral("1"));
}

// ---- field chooser, guided SQL, table structure -------------------------------------

void TFRaporTas::AlanlariSecClick() {
  // The chooser's SQL replaces the first line only when the chooser ends with OK.
  const QString table = tableCB->currentText().trimmed();
  TFAlanSec chooser(this);
  chooser.TableName = table;
  if (chooser.exec() == vcl::mrOk)
    setFirstLine(chooser.Sql);
}

void TFRaporTas::SqlOlusturClick() {
  const QString table = tableCB->currentText().trimmed();
  // A name typed before the list ever dropped down is checked against the fresh list.
  if (tableCB->findText(table, Qt::MatchFixedString) < 0)
    tableCBDropDown();
  // A table that is not in the refreshed list ends the sequence without a message.
  if (tableCB->findText(table, Qt::MatchFixedString) < 0)
    return;
  if (!MM->toPlainText().isEmpty() &&
      !data::Confirm(QStringLiteral("SQL Yeniden Oluşturulacaktır ; Emin misiniz ?")))
    return;
  // The text area is cleared before the chooser opens, so cancelling the chooser leaves it empty.
  MM->clear();
  TFAlanSec chooser(this);
  chooser.TableName = table;
  if (chooser.exec() != vcl::mrOk)
    return;
  setFirstLine(chooser.Sql);
  if (!data::Confirm(QStringLiteral("SQL Oluşturuldu, Çalıştırılacaktır ; Devam Edilsin mi ?")))
    return;
  // Each later step asks first, and a No ends the sequence; an exception from running the SQL ends
  // it as well.
  SqlCalistirClick();
  if (!data::Confirm(
          QStringLiteral("SQL Çalıştırıldı, Rapor Şablonu Oluşturulacaktır ; Devam Edilsin mi ?")))
    return;
  SablonClick();
  if (!data::Confirm(
          QStringLiteral("Rapor Tasarımı Tamamlandı , Rapor Örneğini Görmek İster misiniz ?")))
    return;
  RaporGosterClick();
  data::ShowInfo(
      QStringLiteral("Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"));
}

void TFRaporTas::TabloYapisiClick() {
  const QString table = tableCB->currentText().trimmed();
  // The name is checked before it is used as a table name and before any prompt appears.
  if (!data::IsPlainIdentifier(table))
    throw vcl::Exception(QStringLiteral("Geçersiz tablo adı: ") + table);
  if (!data::Confirm(
          QStringLiteral("Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?")))
    return;
  // The table is opened whole through its name; its field list then replaces all the text,
  // including the SQL line.
  newResult();
  q->setETableName(table);
  openResult();
  MM->setPlainText(TableStructureLines(table, *q).join(QLatin1Char('\n')));
}

// ---- grid designs and grid tools ---------------------------------------------------

QString TFRaporTas::gridDesignFolder() const {
  // Grid designs live in the program's RprX folder.
  return vcl::ProgramSubFolder(QStringLiteral("RprX"));
}

void TFRaporTas::GridTasarimKaydetClick() {
  const QString title = EBaslik->text().trimmed();
  // The title is required because it becomes the design's file name.
  if (title.isEmpty()) {
    data::ShowWarning(QStringLiteral("Lütfen Rapor Adını/Başlığını Giriniz"));
    EBaslik->setFocus();
    return;
  }
  if (!vcl::IsSafeFileName(title))
    throw vcl::Exception(QStringLiteral("Geçersiz rapor adı: ") + title);
  if (!data::Confirm(title + QStringLiteral(" Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?")))
    return;
  // The file name is the title without an extension; an existing file is overwritten only after a
  // second confirmation.
  const QString path = QDir(gridDesignFolder()).filePath(title);
  if (QFileInfo::exists(path) &&
      !data::Confirm(title +
                     QStringLiteral(" Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?")))
    return;
  // The grid layout is stored under the form's object name, next to the SQL of the first line.
  vcl::IniFile ini(path);
  DBG->storeLayout(ini, objectName());
  ini.WriteString(kDesignSection, QStringLiteral("SQL"), firstLine());
}

void TFRaporTas::GridTasarimAcClick() {
  // Opening replaces all the text with the stored SQL and runs it. The layout is restored only
  // afterwards, because running the SQL recreates the columns and would discard a layout restored
  // earlier.
  QString path = gridDesignFolder() + QLatin1Char('/');
  if (!vcl::openFileDialog(QStringLiteral("Tasarımı Aç"), path))
    return;
  vcl::IniFile ini(path);
  MM->setPlainText(ini.ReadString(kDesignSection, QStringLiteral("SQL")));
  SqlCalistirClick();
  DBG->restoreLayout(ini, objectName());
  EBaslik->setText(QFileInfo(path).fileName());
}

void TFRaporTas::XmlKaydetClick() {
  requireResult();
  // Writes the open result to Rapor.XML in the program folder, replacing any earlier file.
  db::SaveAdoXml(*q, vcl::ProgramFilePath(QStringLiteral("Rapor.XML")));
}

void TFRaporTas::KorvaneExcelClick() {
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  // Every field is made visible again on exit, even if the export throws.
  const auto back = qScopeGuard([this] {
    for (int i = 0; q && i < q->fieldCount(); ++i)
      q->field(i)->setVisible(true);
  });
  for (int i = 0; i < q->fieldCount(); ++i) {
    grid::GridColumn *c = DBG->columnByFieldName(q->field(i)->fieldName());
    // A field without a grid column, or with a hidden one, is left out of the export.
    q->field(i)->setVisible(c && c->visible());
  }
  excelexport::ExportToExcel(q.get(), windowTitle());
}

// Guards every step that needs rows from a SQL already run.
void TFRaporTas::requireResult() const {
  if (!q || !q->active())
    throw vcl::Exception(data::Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
}

void TFRaporTas::exportGrid(const QString &extension) {
  requireResult();
  // The file is named after the window title plus the extension and is placed in the program
  // folder. Only the rows the grid shows are written.
  const QString name = windowTitle() + QLatin1Char('.') + extension;
  if (!vcl::IsSafeFileName(name))
    throw vcl::Exception(name + data::Translate(QStringLiteral(" : geçersiz dosya adı")));
  const QString path = vcl::ProgramFilePath(name);
  const GridRows rows = ShownGridRows(*DBG);
  if (extension == QLatin1String("html"))
    SaveGridHtml(rows, windowTitle(), path);
  else
    SaveGridExcel(rows, excelexport::SheetName(windowTitle()), path);
  // Unattended runs write the file without opening it; otherwise it opens one second later.
  if (vcl::isUnattended())
    return;
  QTimer::singleShot(1000, this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
}

void TFRaporTas::ExcelGonderClick() { exportGrid(QStringLiteral("xlsx")); }

void TFRaporTas::HtmlGonderClick() { exportGrid(QStringLiteral("html")); }

void TFRaporTas::YazdirClick() {
  requireResult();
  PreviewGridRows(ShownGridRows(*DBG), EBaslik->text());
}

void TFRaporTas::OtoGenislikClick() {
  // Each header section is sized to its contents, and section i's size is copied into column i,
  // but only for visible columns.
  DBG->treeView()->header()->resizeSections(QHeaderView::ResizeToContents);
  for (int i = 0; i < DBG->columnCount(); ++i)
    if (DBG->column(i)->visible())
      DBG->column(i)->setWidth(DBG->treeView()->header()->sectionSize(i));
}

void TFRaporTas::RefreshColumnsClick() {
  DBG->clearColumns();
  DBG->createAllColumns();
}

void TFRaporTas::ListeDegisiklikClick() {
  if (data::UserLevel < 7) {
    data::ShowWarning(QStringLiteral("Yetki Seviyeni Yetersiz !"));
    return;
  }
  if (!data::AskSystemPassword()) {
    data::ShowWarning(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
    return;
  }
  // The switch flips only after both checks pass; applyListEditing then brings every control in
  // line.
  listEditing_ = !listEditing_;
  applyListEditing();
}

void TFRaporTas::applyListEditing() {
  // The action and the button both mirror the state, so they agree whichever one was pressed.
  AListeDegisiklik->setChecked(listEditing_);
  BListeDegisiklik->setChecked(listEditing_);
  // Read-only, editing, appending and the navigator all follow one flag; newResult also reads it
  // for the next result.
  q->setReadOnly(!listEditing_);
  DBG->setEditing(listEditing_);
  DBG->setAppending(listEditing_);
  DBG->setNavigatorVisible(listEditing_);
}

void TFRaporTas::BirlestirClick() {
  // QPlainTextEdit's selectedText marks line breaks with U+2029, so that separator is turned into
  // a space along with CR and LF.
  QString text = MM->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char(' '))
      .replace(QLatin1Char('\r'), QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
  // Inserting through the cursor replaces the selection with the joined text; with nothing
  // selected, nothing changes.
  MM->textCursor().insertText(text);
}

void TFRaporTas::BuyukHarfClick() {
  const QString text = MM->textCursor().selectedText();
  // The selection is replaced by its uppercased text.
  MM->textCursor().insertText(vcl::UpperCase(text));
}

void RegisterReportDesigner() {
  // The design window is installed before the class is registered. The factory passes a non-widget
  // parent on as null.
  InstallReportDesignWindow();
  vcl::ClassRegistry::instance().registerClass(QStringLiteral("TFRaporTas"), [](QObject *parent) {
    return static_cast<QObject *>(new TFRaporTas(qobject_cast<QWidget *>(parent)));
  });
}

} // namespace reports
