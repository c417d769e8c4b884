// The design file of the classic forms (Tnm/<name>.tnm): its path, the
// values read back with their defaults written, the list and record columns,
// the filter row and the list tabs it describes.

#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/db/field.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/paths.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace stdforms {

using data::Translate;

namespace {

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
  // Trimming lets "Adı, 40" give width 40. "Adı,abc" keeps the title "Adı" and falls back to width
  // 30.
  width = vcl::StrToIntDef(value.mid(comma + 1).trimmed(), 30);
}

// Numeric types whose titles setUpColumn aligns right, together with auto-increment fields.
bool isRightAligned(db::FieldType t) {
  using db::FieldType;
  return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Float ||
         t == FieldType::Currency;
}

} // namespace

// Every generic form shares the object name "FGeneric", so its window title names the file
// instead. The name is cut to 8 characters. An empty result means no usable design file, and every
// caller treats it that way.
QString ClassicCore::designName() const {
  QString name = form_->objectName();
  if (name == QLatin1String("FGeneric"))
    name = form_->windowTitle();
  name = name.left(8);
  return vcl::IsSafeFileName(name + QStringLiteral(".tnm")) ? name : QString();
}

// Returns empty for an empty or unsafe name. The Tnm folder is created on each call; mkpath does
// nothing when it already exists.
QString ClassicCore::pathOf(const QString &baseName) {
  if (baseName.isEmpty() || !vcl::IsSafeFileName(baseName + QStringLiteral(".tnm")))
    return {};
  const QString folder = data::AppSubFolder(QStringLiteral("Tnm"));
  QDir().mkpath(folder);
  // An existing file of any case is used as it is spelled.
  const QDir dir(folder);
  // A case-insensitive match keeps "FSTOK.TNM" in use on case-sensitive file systems instead of
  // creating a second "FStok.tnm" beside it.
  for (const QString &entry : dir.entryList(QDir::Files))
    if (entry.compare(baseName + QStringLiteral(".tnm"), Qt::CaseInsensitive) == 0)
      return dir.filePath(entry);
  return dir.filePath(baseName + QStringLiteral(".tnm"));
}

QString ClassicCore::designPath() const { return pathOf(designName()); }

// An empty stored value counts as missing. The default is then written back, so the file gains
// every key the form reads. With no path, the default is returned and no file is touched.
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

// Unlike designPath, this always uses the object name, even for "FGeneric".
QString ClassicCore::readNamedDesign(const QString &section, const QString &key,
                                     const QString &def) {
  return readBacked(pathOf(form_->objectName().left(8)), section, key, def);
}

// Runs once per core; created_ is set before any early return, so a failed name is not retried.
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
  // Only "2" maximizes; any other stored text leaves the normal size.
  if (state == QLatin1String("2"))
    form_->setWindowState(form_->windowState() | Qt::WindowMaximized);
  // The current global limit is the default, so on first read the running value is written into
  // the file.
  data::ListRowLimit = read(QStringLiteral("Max"), u("Açılırken Max Kayıt"), data::ListRowLimit);
}

// Writes "title,width" for each column, the format splitTitleWidth reads back.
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
  // Only the Ado form opens a closed list here; otherwise the grid columns are taken as they
  // stand.
  const bool openedHere = twin_ == Twin::Ado && !list->active();
  const QString filter = list->eFilter();
  if (openedHere) {
    // The "1=0" filter opens the list for its field definitions without fetching rows. The
    // previous filter is restored after closing.
    list->setEFilter(QStringLiteral("1=0"));
    list->open();
  }
  if (DBG->defaultColumns())
    DBG->createDefaultColumns();
  for (int i = 0; i < DBG->columnCount(); ++i) {
    grid::DBGridColumn *c = DBG->column(i);
    db::Field *f = c->field();
    // The field's display label is preferred; a column without a field keeps its shown title.
    const QString label = f ? f->displayLabel() : c->shownTitle();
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

// Fixes a column list whose titles follow field positions rather than their keys. It acts only
// when each key names a field of the list and each title equals the label of the field at that
// same index. Example: list fields A, B, keys "B","A" with titles "A label","B label": positions
// match, titles differ from their own fields, so the entries are rewritten as "B label","A label".
void ClassicCore::mendPositionalTitles(vcl::IniFile &ini) {
  TDDSet *list = listDataset();
  if (!list || list->fieldCount() == 0)
    return;
  const QString section = QStringLiteral("Alanlar");
  const QStringList keys = ini.ReadSection(section);
  std::vector<int> widths;
  bool shifted = false;
  for (int i = 0; i < keys.size(); ++i) {
    QString title;
    int width = 30;
    splitTitleWidth(ini.ReadString(section, keys[i]), title, width);
    const db::Field *own = list->findField(keys[i]);
    // Any mismatch leaves the file untouched. Widths are gathered first, so entries are never
    // rewritten halfway.
    if (!own || i >= list->fieldCount() || title != list->field(i)->displayLabel())
      return;
    shifted = shifted || title != own->displayLabel();
    widths.push_back(width);
  }
  // Titles that already match their own fields need no rewrite.
  if (!shifted)
    return;
  for (int i = 0; i < keys.size(); ++i) {
    const db::Field *own = list->findField(keys[i]);
    // The width read in the first pass is kept; only the title changes. Required fields get their
    // corrected label too.
    ini.WriteString(section, keys[i],
                    own->displayLabel() + QLatin1Char(',') + QString::number(widths[size_t(i)]));
    if (own->required())
      ini.WriteString(QStringLiteral("Zorunlu Alanlar"), keys[i], own->displayLabel());
  }
}

// Runs once per ColumnWidthsVersion, and a zero version turns it off. before and after receive
// every column as read and as written. Both are emptied when nothing widened, so the caller can
// skip renewing the list template.
void ClassicCore::widenOldColumns(vcl::IniFile &ini, std::vector<report::ListColumn> &before,
                                  std::vector<report::ListColumn> &after) {
  const QString markSection = QStringLiteral("Gorunum");
  const QString markKey = QStringLiteral("Kolon Genislik Surumu");
  if (ColumnWidthsVersion == 0 ||
      vcl::StrToIntDef(ini.ReadString(markSection, markKey), 0) >= ColumnWidthsVersion)
    return;
  TDDSet *list = listDataset();
  const QString section = QStringLiteral("Alanlar");
  bool widened = false;
  for (const QString &key : ini.ReadSection(section)) {
    db::Field *f = list ? list->findField(key) : nullptr;
    QString title;
    int width = 30;
    splitTitleWidth(ini.ReadString(section, key), title, width);
    // The text the fitting width is measured for: the stored title, else the field's label, else
    // the key.
    const QString shown = !title.isEmpty() ? title : f ? f->displayLabel() : key;
    before.push_back({key, shown, width});
    const int fitting = f ? DBG->fittingWidth(f, shown) : 0;
    // Only columns wider than 10 are widened, and only up to the grid's fitting width. Example:
    // width 40 with fitting 65 is stored as "title,65"; width 8 stays 8.
    if (width > 10 && width < fitting) {
      // The stored title is written unchanged, even when empty; shown only drives the measurement.
      ini.WriteString(section, key, title + QLatin1Char(',') + QString::number(fitting));
      width = fitting;
      widened = true;
    }
    after.push_back({key, shown, width});
  }
  // The mark is written even when nothing widened, so later opens skip the pass.
  ini.WriteString(markSection, markKey, QString::number(ColumnWidthsVersion));
  if (!widened) {
    before.clear();
    after.clear();
  }
}

// Columns follow the section's key order, so index i is also the grid column index setUpColumn
// passes to columnLeft.
void ClassicCore::buildColumns(grid::DBGrid *grid, vcl::IniFile &ini, const QString &section,
                               const QColor &titleColour, const QColor &titleFontColour,
                               bool detailFont) {
  const QStringList keys = ini.ReadSection(section);
  grid->clearColumns();
  // The main grid's filter edits are deleted with its columns, because setUpColumn creates one
  // again for each new column.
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
    // A missing value reads as "Alan", which has no comma, so the title is empty and the width
    // falls back to 30.
    splitTitleWidth(ini.ReadString(section, keys[i], QStringLiteral("Alan")), title, width);
    c->setTitle(title);
    c->setWidth(width);
    if (grid == RDBD && keys[i] == EditButtonColumn)
      c->setEllipsisButton(true);
    setUpColumn(grid, c, i);
    // On the main grid, a title colour set by setUpColumn is kept. Other grids always take the
    // given colour, so colours set there for non-data fields are replaced.
    if (!c->titleFontColor().isValid() || grid != DBG)
      c->setTitleFontColor(titleFontColour);
  }
}

// Applies the field's edit mask, alignment and colours to a column. On the main grid it also adds
// the column's filter edit. A column without a field still gets a disabled, hidden placeholder
// edit.
void ClassicCore::setUpColumn(grid::DBGrid *grid, grid::DBGridColumn *column, int index) {
  const bool ado = twin_ == Twin::Ado;
  db::Field *f = column->field();
  if (!f) {
    data::SetStatusText(QStringLiteral("Alan Bulunamadı : ") + column->fieldName(), 0);
    if (grid == DBG) {
      addFilterEdit(column, DBG->columnLeft(index) - filterShift_, false);
    }
    return;
  }
  if (isDateType(f->dataType()) || f->dataType() == db::FieldType::DateTime) {
    const bool saat = f->fieldName().toUpper().contains(QLatin1String("SAAT"));
    // Ado: date mask unless the name contains "SAAT" or the tag is 9. Otherwise "SAAT" fields get
    // the time mask, and other date fields the date mask unless the tag is 9.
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
  // Ado Boolean fields without display values get them here; values already set are kept.
  if (ado && f->dataType() == db::FieldType::Boolean && f->displayValues().isEmpty())
    f->setDisplayValues(u("Evet;Hayır"));
  if (!f->isDataField()) {
    column->setTitleFontColor(ado ? QColor(Qt::yellow) : Maroon);
    // A lookup column is only tinted when it has no colour yet. Calculated columns are always
    // tinted.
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
  // Over the grid's own column: a column the grid does not show takes no room.
  addFilterEdit(column, DBG->columnLeft(index) - filterShift_, true);
}

// by is the change since the last call, not the whole shift. Calling again with the same width
// moves nothing. Moving from IndicatorWidth to IndicatorWidth+8 moves the edits 8 to the right.
void ClassicCore::followIndicator(int width) {
  const int shift = width - grid::DBGrid::IndicatorWidth;
  const int by = shift - filterShift_;
  filterShift_ = shift;
  // The clear button stays over the indicator, as wide; the edits and pickers move.
  SBSil->resize(width, SBSil->height());
  if (PFilitreSil)
    PFilitreSil->resize(width, PFilitreSil->height());
  for (QObject *child : PFilter->children())
    if (auto *w = qobject_cast<QWidget *>(child); w && w != SBSil && w != PFilitreSil)
      w->move(w->x() + by, w->y());
}

// Callers subtract filterShift_ and it is added back here, so the edit's left edge is the column's
// left edge. Old edits and pickers of the same field are deleted first, so rebuilding never stacks
// them.
void ClassicCore::addFilterEdit(grid::DBGridColumn *column, int filterLeft, bool ok) {
  filterLeft += filterShift_;
  const bool ado = twin_ == Twin::Ado;
  const QString name = column->fieldName();
  for (QObject *child : PFilter->children())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0 ||
        child->objectName().compare(QStringLiteral("dtp") + name, Qt::CaseInsensitive) == 0)
      delete child;
  auto *edit = new QLineEdit(PFilter);
  // The object name is the field name, so the event filter and the deletion above can find a
  // field's edit.
  edit->setObjectName(name);
  edit->installEventFilter(this);
  db::Field *f = column->field();
  if (!ok) {
    edit->setGeometry(filterLeft, 1, column->width() + (ado ? 0 : 1), 22);
    edit->setEnabled(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background:%1;}").arg(MissingFieldColour.name()));
    // The grid shows no column for the field, so the row has no place for it.
    edit->hide();
    return;
  }
  if (isDateType(f->dataType()) && column->width() > 55)
    edit->setProperty("Tag", 99);
  edit->setGeometry(filterLeft, ado ? 5 : 1, column->width() + 1, 22);
  // Only data and lookup fields can be searched. Calculated columns get a disabled edit in the
  // button colour.
  const bool enabled = f->isDataField() || f->fieldKind() == db::FieldKind::Lookup;
  edit->setEnabled(enabled);
  const QColor colour = !enabled ? QApplication::palette().color(QPalette::Button)
                                 : (ado ? QColor(0xFC, 0xFD, 0xC8) : SortColour);
  edit->setFrame(!ado);
  edit->setStyleSheet(QStringLiteral("QLineEdit{background:%1;}").arg(colour.name()));
  if (enabled)
    edit->setToolTip(u("Aramak istediğiniz bilgiyi yazarak Enter a basınız. ") + name);
  edit->show();
  // Only the Ado form, in OpenMode 0 with the date filter on, gets a picker over the date column's
  // edit. It starts at today and has the same geometry.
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
    // A day picked in the calendar (a click, or Enter on it) lists that day.
    auto picked = vcl::guard([this, picker](QDate day) {
      picker->setDate(day);
      dtpEFiltreCloseUp();
    });
    connect(picker->calendarWidget(), &QCalendarWidget::clicked, this, picked);
    connect(picker->calendarWidget(), &QCalendarWidget::activated, this, picked);
  }
}

// Reads the design file into the grids and settings. Order matters: the list must have fields
// before titles are mended and main columns built, and its filter is restored afterwards. Missing
// keys are written back with defaults as they are read.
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
  // Same rule as readBacked, but on the one file already open here.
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
  bool openedHere = false;
  QString filter;
  // The list is opened only when it has no fields yet; an open list is left as it is.
  if (ado && list && !list->active() && list->fieldCount() == 0) {
    filter = list->eFilter();
    list->setEFilter(QStringLiteral("1=0"));
    vcl::guarded([&] {
      list->open();
      openedHere = true;
    });
  }
  mendPositionalTitles(ini);
  RequiredFields = ini.ReadSection(QStringLiteral("Zorunlu Alanlar"));
  std::vector<report::ListColumn> columnsBefore, columnsAfter;
  widenOldColumns(ini, columnsBefore, columnsAfter);
  buildColumns(DBG, ini, QStringLiteral("Alanlar"), Maroon, Qt::white, false);
  if (openedHere) {
    list->close();
    list->setEFilter(filter);
  } else if (ado && !filter.isEmpty()) {
    list->setEFilter(filter);
  }
  const QString caption = form_->windowTitle();
  // Each title defaults to the window caption.
  ListTitle = backed(u("Başlık"), u("Liste Başlığı"), caption);
  RecordTitle = backed(u("Başlık"), u("Kart Başlığı"), caption);
  DetailTitle = backed(u("Başlık"), u("Detay Başlığı"), caption);
  DBG->setReadOnly(backed(genel, QStringLiteral("Listeden Bilgi Girilemesin"),
                          QStringLiteral("0")) == QLatin1String("1"));
  // The template is renewed only when widenOldColumns widened a column.
  if (!columnsAfter.empty())
    RenewListTemplate(columnsBefore, columnsAfter);

  // The detail grid.
  if (!DBD && ado) {
    BtnDetay->setEnabled(false);
  } else if (hasSource(DBD)) {
    DBD->setReadOnly(backed(genel, QStringLiteral("Detay Listeden Bilgi Girilemesin"),
                            QStringLiteral("0")) == QLatin1String("1"));
    // Detail columns are written from the grid's defaults only when the section is empty. The
    // dataset is closed again if it was closed before.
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
      // Kept in a member so the record page's open state survives this method.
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
    // The edit-button column defaults to the first key and the auto-open column to the second.
    // keys.value gives an empty string when there are fewer keys.
    EditButtonColumn = backed(params, QStringLiteral("Edit Buton Kolonu"), keys.value(0)).toUpper();
    AutoDropColumn =
        backed(params, QStringLiteral("Otomatik Acilacak Kolon"), keys.value(1)).toUpper();
    buildColumns(RDBD, ini, QStringLiteral("Record Form Detay Alanlar"), Qt::blue, Qt::white, true);
  }

  ReadTabSettings();

  // Read after the tabs. The panel shows only while the filter is on and PC's current index is 0.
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

// Rebuilds the tab bar from the design file. The field key is written back even when empty, so it
// shows in the file; an empty field leaves the tab bar as it was.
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
  // A width below 2 clears the style, leaving the tab widths to the tab bar.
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
      vcl::WaitCursor wait;
      try {
        q->close();
        q->setCommandText(sql);
        q->open();
        ok = true;
      } catch (const std::exception &) {
        ok = false;
      }
    }
    // A failed or empty query leaves the existing tabs as they were.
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
    // Numbered keys keep their own numbers, and gaps are skipped. Keys "1" and "3" give "&1 a" and
    // "&3 c".
    for (int n = 1; n <= 100; ++n) {
      const QString value = ini.ReadString(section, QString::number(n));
      if (!value.isEmpty())
        captions << QLatin1Char('&') + QString::number(n) + QLatin1Char(' ') + value;
    }
  }
  // Signals are blocked, so removing and adding tabs does not trigger tab-change handlers. Tab 0,
  // "&0 HEPSI", always comes first and is selected.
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

} // namespace stdforms
