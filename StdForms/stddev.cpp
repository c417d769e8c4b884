/*
 * Implements the data-driven standard form TFStdDev. A tab widget PC holds its list page (DBG over
 * the list dataset), record page and detail page (DBD). The constructor finds the designed
 * children and builds the pages, actions and bars. The first show runs FormCreate, which upgrades
 * FORMLAR once, reads or inserts this form's FORMLAR row and applies it (titles, window state,
 * date and tab fields, detail link, labels, required fields), then links the stored design. Every
 * show then runs FormShow, which opens the list, sets focus and caption by OpenMode, and applies
 * rights and grid editing.
 */
#include "StdForms/stddev.h"

#include "StdForms/datebox.h"
#include "StdForms/permissions.h"
#include "StdForms/recordfields.h"
#include "data/base/ddset.h"
#include "data/base/formrights.h"
#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/formmenu.h"
#include "data/services/fsdm.h"
#include "data/services/korvanedesigner.h"
#include "data/services/messages.h"
#include "data/services/schema.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// Shorthand for finding a component of form by a Latin-1 name, typed as T.
template <typename T> T *child(QObject *form, const char *name) {
  return vcl::FindComponentAs<T>(form, QString::fromLatin1(name));
}

// The column's value as a string; empty when the row has no such column.
QString text(db::Dataset *row, const char *column) {
  db::Field *field = row->findField(QString::fromLatin1(column));
  return field ? field->asString() : QString();
}

// Reads the column's text as a number and truncates it to int, so "12.7" gives 12. A missing or
// null column, or text that does not read as a number, gives fallback.
int number(db::Dataset *row, const char *column, int fallback = 0) {
  db::Field *field = row->findField(QString::fromLatin1(column));
  if (!field || field->isNull())
    return fallback;
  bool ok = false;
  const int value = static_cast<int>(field->asString().toDouble(&ok));
  return ok ? value : fallback;
}

// A column the row does not have counts as null.
bool isNull(db::Dataset *row, const char *column) {
  db::Field *field = row->findField(QString::fromLatin1(column));
  return !field || field->isNull();
}

// The columns the FORMLAR upgrade makes sure of, with their declarations.
struct FormlarColumn {
  const char *name;
  const char *type;
};
// Each entry becomes "ALTER TABLE FORMLAR ADD <name> <type>" when FORMLAR lacks that column.
constexpr FormlarColumn UpgradeColumns[] = {
    {"WIDTH", "INT NULL"},
    {"HEIGHT", "INT NULL"},
    {"TASARIMAKTIF", "INT NULL"},
    {"KAYITSAYFASIAKTIF", "INT NULL"},
    {"EFILTER", "NVARCHAR(150) NULL"},
    {"DETAYTABLO", "NVARCHAR(30) NULL"},
    {"DETAYKEY", "NVARCHAR(30) NULL"},
    {"MASTERKEY", "NVARCHAR(30) NULL"},
    {"FSCRIPT", "NTEXT NULL"},
    {"SCRIPTEVENTS", "NTEXT NULL"},
};

// The FORMLAR columns present (upper case), read from an empty select.
QStringList formlarColumns() {
  TDDSet *query = nullptr;
  // WHERE 1=0 returns no rows, only the column list. An open that throws gives an empty list,
  // which upgradeFormlarOnce takes as nothing to do.
  try {
    data::OpenNewQuery(query, QStringLiteral("SELECT * FROM FORMLAR WHERE 1=0"));
  } catch (...) {
    // A query made before the throw is freed here, since the holder below is not yet in place.
    delete query;
    return {};
  }
  std::unique_ptr<TDDSet> holder(query);
  QStringList names;
  if (query)
    for (const QString &name : query->fieldNames())
      names.append(name.toUpper());
  return names;
}

// Widths of the FORMLAR texts the inserted row carries.
QString cut(const QString &value, int width) { return value.left(width); }

} // namespace

// Finds the designed children by name, then builds the record page, detail dataset, actions, bars
// and handlers. FormCreate waits for the first show.
TFStdDev::TFStdDev(QWidget *parent) : data::StdDevFormBase(parent) {
  setObjectName(QStringLiteral("FStdDev"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  resize(800, 570);
  PC = child<QTabWidget>(this, "PC");
  TSG = child<QWidget>(this, "TSG");
  TSR = child<QWidget>(this, "TSR");
  TSD = child<QWidget>(this, "TSD");
  Panel3 = child<QWidget>(this, "Panel3");
  DBG = child<grid::GridView>(this, "DBG");
  DBD = child<grid::GridView>(this, "DBD");
  // The classic record buttons give way to the bars.
  if (auto *panel4 = child<QWidget>(this, "Panel4"))
    panel4->hide();
  // DBG is used here without a test, so the design must contain it.
  DBG->setGridMode(true);
  buildRecordPage();
  buildDetailDataset();
  buildActions();
  buildBars();
  bindHandlers();
}

TFStdDev::~TFStdDev() = default;

// The dataset FormCreate found on DBG, or tDBG before that or when DBG had none.
TDDSet *TFStdDev::ListDataSet() const { return ListDataSet_ ? ListDataSet_ : tDBG; }

vcl::Action *TFStdDev::action(const QString &name) const { return StdActList->find(name); }

// ---- creation -----------------------------------------------------------------

void TFStdDev::upgradeFormlarOnce() {
  // Once the marker is set, FORMLAR is not checked again by any form.
  if (data::MarkerSet(data::cfg::FormlarTableRenewed))
    return;
  // Only the missing columns are added, so existing values (EFILTER's among
  // them) stay; the marker is written once every column exists.
  const QStringList present = formlarColumns();
  // No columns could be read, so nothing is altered and the marker stays unset; the next form
  // tries again.
  if (present.isEmpty())
    return;
  for (const FormlarColumn &column : UpgradeColumns)
    if (!present.contains(QString::fromLatin1(column.name)))
      data::RunSqlQSilent(QStringLiteral("ALTER TABLE FORMLAR ADD ") +
                          QString::fromLatin1(column.name) + QLatin1Char(' ') +
                          QString::fromLatin1(column.type));
  // Rows from before the column existed become design-enabled, which applyFormRow also assumes for
  // a null TASARIMAKTIF.
  data::RunSqlQSilent(
      QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=1 WHERE TASARIMAKTIF IS NULL"));
  // The columns are read again because the silent ALTERs may have failed; any column still missing
  // leaves the marker unset for a later retry.
  const QStringList after = formlarColumns();
  for (const FormlarColumn &column : UpgradeColumns)
    if (!after.contains(QString::fromLatin1(column.name)))
      return;
  data::SetMarker(data::cfg::FormlarTableRenewed);
}

void TFStdDev::SetInitialDateRange() {
  const QString name = objectName().toUpper();
  const QDate today = QDate::currentDate();
  static const QStringList todayForms = {QStringLiteral("FKASA"), QStringLiteral("FBANKA"),
                                         QStringLiteral("FGELGID"), QStringLiteral("FCARI")};
  // SDTP1's Tag picks the starting range. The four listed forms always start on today, whatever
  // the Tag.
  if (SDTP1->Tag == 1 || todayForms.contains(name)) {
    SDTP1->setDate(today);
    SDTP2->setDate(today);
  } else if (SDTP1->Tag == 2) {
    // Tag 2 gives the current month, e.g. any day in a 30-day month gives the 1st to the 30th.
    SDTP1->setDate(QDate(today.year(), today.month(), 1));
    SDTP2->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
  } else if (SDTP1->Tag == 3) {
    // Tag 3 gives the whole current year.
    SDTP1->setDate(QDate(today.year(), 1, 1));
    SDTP2->setDate(QDate(today.year(), 12, 31));
  } else {
    // Any other Tag clears both dates with a null QDate.
    SDTP1->setDate({});
    SDTP2->setDate({});
  }
}

void TFStdDev::FormCreate() {
  // Set first, so showEvent never starts FormCreate a second time, even when this run fails part
  // way.
  created_ = true;
  PC->setCurrentIndex(0);
  // A form opened under the generic name takes the pending name. That name selects its FORMLAR
  // row, layout file and report folder.
  if (objectName().toUpper() == QLatin1String("FSTDDEV") && !data::PendingFormName.isEmpty())
    setObjectName(data::PendingFormName);
  upgradeFormlarOnce();
  SetInitialDateRange();

  // The list dataset is what DBG shows. One other than tDBG that has no connection borrows tDBG's.
  ListDataSet_ = data::GridDataset(DBG);
  if (ListDataSet_ && ListDataSet_ != tDBG && !ListDataSet_->connection())
    ListDataSet_->setConnection(tDBG->connection());
  RecordDataSet_ = RDBD && RDBD->dataSource() ? RDBD->dataset() : nullptr;
  DetailDataSet_ = DBD && DBD->dataSource() ? DBD->dataset() : nullptr;

  const QString tnm = data::AppSubFolder(QStringLiteral("Tnm"));
  QString layoutFolder = tnm;
  const QString user = FSDM ? FSDM->UserCode : QString();
  // Per-user layouts go in a folder named after the user code inside Tnm, made if missing. A user
  // code that is not a safe file name keeps the shared folder.
  if (data::SettingOn(data::cfg::ColumnLayoutsPerUser) && !user.isEmpty() &&
      vcl::IsSafeFileName(user)) {
    QDir().mkpath(tnm + user);
    layoutFolder = tnm + user + QLatin1Char('/');
  }
  const QString layoutFile = objectName() + QStringLiteral("2.tnm");
  // Form FCARI gives FCARI2.tnm in that folder. An unsafe form name leaves GridLayoutFileName
  // empty.
  GridLayoutFileName = vcl::IsSafeFileName(layoutFile) ? layoutFolder + layoutFile : QString();

  TabCondition.clear();
  DateCondition.clear();
  ReadFormValues();

  // The detail link puts names into a filter, so each must be a plain identifier. Otherwise it is
  // reported and the detail table is dropped.
  if (!DetailTable.isEmpty() && DBD) {
    if (!data::IsPlainIdentifier(DetailTable) || !data::IsPlainIdentifier(DetailKey) ||
        !data::IsPlainIdentifier(MasterKey)) {
      data::ShowInfo(QStringLiteral("Detay tanımı geçersiz : ") + DetailTable + QLatin1Char(' ') +
                     DetailKey + QLatin1Char(' ') + MasterKey);
      DetailTable.clear();
    } else {
      // TDBD is closed before its table, master and filter change. The filter reads
      // DETAYKEY=:MASTERKEY, e.g. CARIKOD=:KOD, against the list's current row through dsDBG.
      TDBD->close();
      TDBD->setETableName(DetailTable);
      TDBD->setMasterSource(dsDBG);
      TDBD->setEFilter(DetailKey + QStringLiteral("=:") + MasterKey);
      dsDBD->setDataset(TDBD);
      DBD->setDataSource(dsDBD);
      DetailDataSet_ = TDBD;
    }
  }
  LoadFormDesign();
  SetupTabs();
}

void TFStdDev::ReadFormValues() {
  const QString select =
      QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + data::QuoteSql(objectName());
  // Each call makes a new query for this form's row, and FormRow takes ownership of it in place of
  // the one before.
  auto reopen = [this, &select] {
    TDDSet *query = nullptr;
    const bool found = data::OpenNewQuery(query, select);
    FormRow.reset(query);
    return found;
  };
  if (!reopen()) {
    TDDSet *list = ListDataSet();
    const QString caption = windowTitle();
    auto q = [](const QString &value, int width) { return data::QuoteSql(cut(value, width)); };
    // MAXKAYIT gets the global row limit as an SQL number.
    const QString rowLimit = data::FloatToSql(data::ListRowLimit.toDouble());
    // Texts are cut to their column widths (50, 150 for EFILTER, 100 for ECOLUMNS, 15 for EORDER
    // and TARIHALANI) and quoted. WSTATE is 2 when maximized, else 0. LGIRIS and DGIRIS are 1
    // where that grid is editing. The list dataset must exist here.
    data::RunSqlQ(
        QStringLiteral("INSERT INTO FORMLAR (FORMADI,TASARIMAKTIF,CAPTION,WSTATE,MAXKAYIT,LBASLIK,"
                       "KBASLIK,DBASLIK,LGIRIS,DGIRIS,ETABLENAME,EFILTER,ECOLUMNS,EORDER,WIDTH,"
                       "HEIGHT,TARIHALANI) VALUES (") +
        q(objectName(), 50) + QStringLiteral(",1,") + q(caption, 50) + QLatin1Char(',') +
        (isMaximized() ? QStringLiteral("2") : QStringLiteral("0")) + QLatin1Char(',') + rowLimit +
        QLatin1Char(',') + q(caption, 50) + QLatin1Char(',') + q(caption, 50) + QLatin1Char(',') +
        q(caption, 50) + QLatin1Char(',') +
        (DBG->editing() ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(',') +
        (DBD && DBD->editing() ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(',') +
        q(list->eTableName(), 50) + QLatin1Char(',') + q(OwnFilter.value_or(list->eFilter()), 150) +
        QLatin1Char(',') + q(list->eColumns(), 100) + QLatin1Char(',') + q(list->eOrder(), 15) +
        QLatin1Char(',') + data::FloatToSql(width()) + QLatin1Char(',') +
        data::FloatToSql(height()) + QLatin1Char(',') + q(PStdT->windowTitle(), 15) +
        QLatin1Char(')'));
    // Still no row after the insert, so the form keeps its built-in values and nothing is applied.
    if (!reopen())
      return;
  }
  applyFormRow(FormRow.get());
}

void TFStdDev::applyWindowState(db::Dataset *row) {
  // WSTATE 2 maximizes, and the stored size is then not used.
  if (number(row, "WSTATE") == 2) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  setWindowState(windowState() & ~Qt::WindowMaximized);
  const int w = number(row, "WIDTH"), h = number(row, "HEIGHT");
  // A stored WIDTH or HEIGHT of 100 or less, or a missing one, keeps the current size, e.g. 0 by
  // 650 keeps the width and sets the height to 650.
  resize(w > 100 ? w : width(), h > 100 ? h : height());
  // With forms-as-picture-size on, the form covers the main window's MainImage width, 45 pixels
  // below its top. When ST exists, the top is 25 pixels below ST and the height grows by 90.
  if (!data::SettingOn(data::cfg::FormsAsPictureSize))
    return;
  QWidget *main = data::MainWindow();
  auto *image = main ? vcl::FindComponentAs<QWidget>(main, QStringLiteral("MainImage")) : nullptr;
  if (!image)
    return;
  const QPoint origin = image->mapToGlobal(QPoint(0, 0));
  QRect r(origin.x(), origin.y() + 45, image->width(), height());
  if (auto *st = vcl::FindComponentAs<QWidget>(main, QStringLiteral("ST"))) {
    r.moveTop(st->mapToGlobal(QPoint(0, 0)).y() + 25);
    r.setHeight(height() + 90);
  }
  setGeometry(r);
}

void TFStdDev::applyFormRow(db::Dataset *row) {
  RecordPageEnabled = number(row, "KAYITSAYFASIAKTIF") == 1;
  DetailTable = text(row, "DETAYTABLO").trimmed();
  DetailKey = text(row, "DETAYKEY").trimmed();
  MasterKey = text(row, "MASTERKEY").trimmed();
  // A null TASARIMAKTIF counts as design enabled, matching the upgrade's default of 1.
  DesignEnabled = isNull(row, "TASARIMAKTIF") || number(row, "TASARIMAKTIF") == 1;
  applyWindowState(row);

  const QString list = text(row, "LBASLIK");
  ListTitle = data::Translate(list, objectName());
  const QString record = text(row, "KBASLIK");
  // A record or detail title equal to the list title reuses the list's translation instead of
  // translating again.
  RecordTitle = record == list ? ListTitle : data::Translate(record, objectName());
  const QString detail = text(row, "DBASLIK");
  DetailTitle = detail == list ? ListTitle : data::Translate(detail, objectName());
  RowLimit = text(row, "MAXKAYIT");
  ListGridEntry = number(row, "LGIRIS") == 1;
  DetailGridEntry = number(row, "DGIRIS") == 1;
  // Runs after LGIRIS and DGIRIS are read, since the grids' editing follows them.
  applyGridEditing();

  DateField = text(row, "TARIHALANI").trimmed();
  const QString barField = PStdT->windowTitle().trimmed();
  // With no TARIHALANI stored, the date bar's title becomes the date field when the list has a
  // field of that name. It is also written back to the row, so the next open finds it stored.
  if (DateField.isEmpty() && !barField.isEmpty() && ListDataSet()->findField(barField)) {
    DateField = barField;
    row->edit();
    row->fieldByName(QStringLiteral("TARIHALANI"))->setValue(barField);
    row->post();
  }
  // A date field that is not a plain identifier is reported and cleared, which turns the date
  // filter off.
  if (!DateField.isEmpty() && !data::IsPlainIdentifier(DateField)) {
    data::ShowInfo(QStringLiteral("Tarih alanı geçersiz : ") + DateField);
    DateField.clear();
  }
  DateFilterOn = !DateField.isEmpty();
  // The date bar is shown only when there is a date field.
  PStdT->setVisible(DateFilterOn);

  TabField = text(row, "TABALAN").trimmed();
  // A tab field that is not a plain identifier is reported and cleared like the date field.
  if (!TabField.isEmpty() && !data::IsPlainIdentifier(TabField)) {
    data::ShowInfo(QStringLiteral("Sekme alanı geçersiz : ") + TabField);
    TabField.clear();
  }
  TabWidth = number(row, "TABGENISLIK");
  TabSql = text(row, "TABSQL");
  TabList = text(row, "TABS");
  RequiredFields = text(row, "ZORUNLUALAN");
  data::NameNamelessLabels(this);
  applyLabels(text(row, "ETIKETLER"));
  markRequiredFields();
}

void TFStdDev::applyLabels(const QString &labels) {
  int start = 0;
  // ETIKETLER is a ';'-separated list of name=caption pairs, e.g. "LKod=Kod;BTamam=Tamam" sets the
  // texts of LKod and BTamam. A piece without '=' is skipped. The name is trimmed, but the caption
  // is kept as written.
  while (start < labels.size()) {
    int end = int(labels.indexOf(QLatin1Char(';'), start));
    if (end < 0)
      end = int(labels.size());
    const QString piece = labels.mid(start, end - start);
    start = end + 1;
    const int eq = int(piece.indexOf(QLatin1Char('=')));
    if (eq < 0)
      continue;
    QObject *component = vcl::FindComponent(this, piece.left(eq).trimmed());
    const QString caption = piece.mid(eq + 1);
    // Labels, buttons, group boxes and actions take the caption; any other component or an unknown
    // name is ignored.
    if (auto *label = qobject_cast<QLabel *>(component))
      label->setText(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(component))
      button->setText(caption);
    else if (auto *group = qobject_cast<QGroupBox *>(component))
      group->setTitle(caption);
    else if (auto *a = qobject_cast<QAction *>(component))
      a->setText(caption);
  }
}

void TFStdDev::markRequiredFields() {
  TDDSet *list = ListDataSet();
  if (!list || !list->active())
    return;
  for (int i = 0; i < list->fieldCount(); ++i) {
    db::Field *field = list->field(i);
    // ZORUNLUALAN is searched for "NAME," case-insensitively, so the last name needs a trailing
    // comma too, e.g. "KOD,ADI," marks KOD and ADI. Every other field is set not required. A
    // closed list is left untouched.
    field->setRequired(
        RequiredFields.contains(field->fieldName() + QLatin1Char(','), Qt::CaseInsensitive));
  }
}

void TFStdDev::applyGridEditing() {
  TDDSet *list = ListDataSet();
  const auto kinds = list ? list->eAllowedUpdateKinds() : TDDSet::UpdateKinds();
  // Edit and add each need both the form's right and the list dataset's allowed update kind; with
  // no list dataset, neither is allowed.
  const bool edit = permitted(Permission::Edit) && kinds.testFlag(TDDSet::ukModify);
  const bool add = permitted(Permission::Add) && kinds.testFlag(TDDSet::ukInsert);
  // Without a record page the list is the only place to edit, whatever LGIRIS says.
  const bool inList = ListGridEntry || !hasRecordPage();
  DBG->setEditing(inList && edit);
  // Inserting and appending both follow the add right.
  DBG->setInserting(inList && add);
  DBG->setAppending(inList && add);
  TDDSet *detail = qobject_cast<TDDSet *>(DetailDataSet_);
  // A detail dataset that is not a TDDSet takes the list's update kinds.
  const auto detailKinds = detail ? detail->eAllowedUpdateKinds() : kinds;
  if (!DBD)
    return;
  // The detail grid edits only where DGIRIS is set; unlike the list, having no record page does
  // not turn it on.
  DBD->setEditing(DetailGridEntry && permitted(Permission::Edit) &&
                  detailKinds.testFlag(TDDSet::ukModify));
  DBD->setInserting(DetailGridEntry && permitted(Permission::Add) &&
                    detailKinds.testFlag(TDDSet::ukInsert));
}

// The stored designs (FORMDETAY, FORMLAR) are in the company database, also
// for a form whose list is on another connection (the translation tables).
void TFStdDev::LoadFormDesign() {
  // The stored design is linked onto Panel3 only when the FORMLAR row enables design and the
  // designer is active.
  if (DesignEnabled && data::FormDesignActive())
    SefroDesigner->LinkDesign(MainConnection(), Panel3);
}

void TFStdDev::RunScriptEvent(const QString &routine) {
  // Runs the script routine through the designer's shown variant, without swallowing anything.
  SefroDesigner->RunScriptEventShown(routine);
}

// Every exception is swallowed, so the after-show and before-close scripts cannot stop showing or
// closing the form.
void TFStdDev::runScriptSilently(const QString &routine) {
  try {
    SefroDesigner->RunScriptEvent(routine);
  } catch (...) {
  }
}

// ---- show -------------------------------------------------------------------

void TFStdDev::showEvent(QShowEvent *event) {
  StdFormDialog::showEvent(event);
  // On the first show only, a form that is not maximized is centred on the primary screen, and
  // then FormCreate runs. FormShow runs on every show.
  if (!created_) {
    if (auto *screen = QGuiApplication::primaryScreen(); screen && !isMaximized())
      move(screen->availableGeometry().center() - rect().center());
    vcl::guarded([this] { FormCreate(); });
  }
  vcl::guarded([this] { FormShow(); });
}

void TFStdDev::FormShow() {
  // Reports are looked for in a folder named after the form inside the Rpr Tsr folder.
  ReportFolder = data::RprTsrFolder() + objectName() + QLatin1Char('/');
  data::TurkishGridTexts();
  RunScriptEvent(QStringLiteral("onFormBeforeShow"));
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  // The branch box, when shown, is filled with the allowed branches.
  if (branchBoxShown())
    BESubeler->setText(data::AllowedBranches);
  // The tab bar is hidden, so pages are not switched by their tabs.
  PC->tabBar()->hide();
  openList();
  AlanlariOku();
  focusByMode();
  Selected = false;
  removeEmptyPages();
  showCaptionByMode();
  // OpenMode 2 opens straight onto the detail through BtnDetayClick.
  if (OpenMode == 2)
    BtnDetayClick();
  // ApplyPermissions sets PermittedActions, which applyGridEditing reads, so the two run in this
  // order.
  ApplyPermissions(this, FSDM ? FSDM->UserGroup : QString(), windowTitle(), StdMenu);
  applyGridEditing();
  // In record mode (1), the list's source auto-edits whenever editing is permitted, over what
  // ApplyPermissions set.
  if (OpenMode == 1)
    dsDBG->setAutoEdit(permitted(Permission::Edit));
  data::ApplyFormTranslations(this);
  RegisterFormName(this);
  data::BuildFormMenu(this);
  // A form menu with no items is hidden.
  StdMenu->setVisible(!StdMenu->actions().isEmpty());
  runScriptSilently(QStringLiteral("onFormAfterShow"));
  UpdateActions();
}

void TFStdDev::openList() {
  TDDSet *list = ListDataSet();
  // Nothing is done for a list already open or one with neither command text nor table name.
  if (!list || list->active() || (list->commandText().isEmpty() && list->eTableName().isEmpty()))
    return;
  // A table-named list drops its command text before the refresh unless NotClrCT is set.
  if (!list->eNotClrCT() && !list->eTableName().isEmpty())
    list->setCommandText(QString());
  try {
    // A connection error (message with "Bağlantı " or "Connection") closes the main database and
    // opens the list once more. Any other error goes to the outer handler.
    try {
      RefreshList();
    } catch (const std::exception &e) {
      const QString message = QString::fromUtf8(e.what());
      if (!message.contains(QLatin1String("Bağlantı ")) &&
          !message.contains(QLatin1String("Connection")))
        throw;
      if (FSDM)
        FSDM->DB->close();
      list->open();
    }
  } catch (const vcl::EAbort &) {
    throw;
  } catch (const std::exception &e) {
    if (data::AskYesNoCancel(
            data::Translate(QStringLiteral("Table Açılamadı, Yapısı Kontrol Edilip Versiyon "
                                           "Düzeltilsin mi?")) +
            QLatin1Char('\n') + data::Translate(QStringLiteral("Hata Mesajı")) +
            QStringLiteral(" : ") + QString::fromUtf8(e.what()) + QLatin1Char(' ') +
            list->objectName()))
      data::SyncTableToDataSet(list);
  }
  // Required flags need an open list, so they are set again after opening.
  markRequiredFields();
}

void TFStdDev::focusByMode() {
  // OpenMode also serves as the page index, used only when PC has that many pages.
  if (OpenMode >= 0 && OpenMode < PC->count())
    PC->setCurrentIndex(OpenMode);
  if (OpenMode == 0) {
    try {
      DBG->setFocus();
      // The filter row takes focus when it is visible; otherwise the first row does. The first
      // visible column is focused only without a filter row.
      if (DBG->filterRowVisible())
        DBG->focusFilterRow();
      else if (DBG->rowCount() > 0)
        DBG->setFocusedRowIndex(0);
      const QList<grid::GridColumn *> columns = DBG->visibleColumns();
      if (!columns.isEmpty() && !DBG->filterRowVisible())
        DBG->setFocusedColumn(columns.first());
    } catch (const std::exception &e) {
      data::ShowInfo(QStringLiteral("SetFocus Hata : ") + QString::fromUtf8(e.what()));
    }
  } else if (OpenMode == 1 && TSR) {
    try {
      // In record mode, the first widget in the focus chain after TSR that lies inside TSR takes
      // focus.
      if (QWidget *first = TSR->nextInFocusChain(); first && TSR->isAncestorOf(first))
        first->setFocus();
    } catch (...) {
    }
  }
}

void TFStdDev::removeEmptyPages() {
  // The detail page goes when there is no detail table and DBD shows nothing. TSD becomes null
  // after the delete, and later checks test it.
  if (TSD && DetailTable.isEmpty() && (!DBD || !DBD->dataSource())) {
    PC->removeTab(PC->indexOf(TSD));
    delete TSD.data();
  }
  if (TSR && !RecordPageEnabled) {
    QList<QWidget *> inPanel3 = Panel3->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    inPanel3.removeIf([](QWidget *w) { return w->isWindow(); });
    QList<QWidget *> inTsr = TSR->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The record page goes when it is disabled and holds only Panel3, and Panel3 (windows aside)
    // holds exactly the three base parts cxStdRGrid, PAltToplam and Panel5.
    const bool onlyBase =
        inPanel3.size() == 3 && std::all_of(inPanel3.begin(), inPanel3.end(), [](QWidget *w) {
          const QString n = w->objectName();
          return n == QLatin1String("cxStdRGrid") || n == QLatin1String("PAltToplam") ||
                 n == QLatin1String("Panel5");
        });
    if (onlyBase && inTsr.size() == 1 && inTsr.first() == Panel3) {
      PC->removeTab(PC->indexOf(TSR));
      delete TSR.data();
    }
  }
  // The record grid's container is shown only when RDBD has a data source.
  if (TSR && RDBD)
    RDBD->parentWidget()->setVisible(RDBD->dataSource() != nullptr);
}

void TFStdDev::showRecordFields() {
  // Only where the page has nothing of the form's own to edit the record with.
  if (!recordFields_) {
    const QList<QWidget *> own = Panel3->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const bool onlyBase = std::all_of(own.begin(), own.end(), [](QWidget *w) {
      const QString n = w->objectName();
      return w->isWindow() || n == QLatin1String("cxStdRGrid") ||
             n == QLatin1String("PAltToplam") || n == QLatin1String("Panel5");
    });
    // Own widgets on Panel3, or a record grid with a source, mean no RecordFields. Once made, it
    // is only rebuilt on later calls.
    if (!onlyBase || (RDBD && RDBD->dataSource()))
      return;
    // RecordFields follows dsDBG, so the lines show and edit the list's current row.
    recordFields_ = new RecordFields(dsDBG, Panel3);
    Panel3->layout()->addWidget(recordFields_);
  }
  recordFields_->rebuild();
}

bool TFStdDev::branchBoxShown() const { return branchItem_->isVisible(); }

void TFStdDev::setBranchBoxShown(bool on) { branchItem_->setVisible(on); }

void TFStdDev::setCaptionText(const QString &caption) { mnuFormCaption->setText(caption); }

void TFStdDev::showCaptionByMode() {
  // In list mode, an empty list title leaves the caption as it is.
  if (OpenMode == 0 && !ListTitle.isEmpty())
    setCaptionText(ListTitle);
  else if (OpenMode == 2)
    setCaptionText(ExpandCaption());
  else if (OpenMode == 1) {
    if (!RecordTitle.isEmpty())
      setCaptionText(RecordTitle);
    setCaptionText(ExpandCaption());
  }
}

// Replaces each ":NAME" in DetailTitle, NAME running to the next blank, with that field's current
// value in the list. E.g. "Cari :KOD detayı" with KOD = 120 gives "Cari 120 detayı". An unknown
// name, a lone ':' or a closed list adds nothing in its place.
QString TFStdDev::ExpandCaption() const {
  const QString &title = DetailTitle;
  TDDSet *list = ListDataSet();
  QString result;
  int i = 0;
  while (i < title.size()) {
    if (title.at(i) != QLatin1Char(':')) {
      result += title.at(i++);
      continue;
    }
    int end = int(title.indexOf(QLatin1Char(' '), i + 1));
    if (end < 0)
      end = int(title.size());
    const QString name = title.mid(i + 1, end - i - 1);
    db::Field *field = name.isEmpty() || !list || !list->active() ? nullptr : list->findField(name);
    if (field)
      result += field->asString();
    i = end;
  }
  return result;
}

// ---- pages and positions ----------------------------------------------------

void TFStdDev::PCChange() {
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  QWidget *page = PC->currentWidget();
  const bool onDetail = TSD && page == TSD.data();
  const bool onRecord = TSR && page == TSR.data();
  // The date bar shows on the list page only with a date filter, always on the detail page, and
  // never on the record page.
  PStdT->hide();
  if (page == TSG.data())
    PStdT->setVisible(DateFilterOn);
  else if (onDetail)
    PStdT->show();
  // Entering the detail page reopens TDBD for the list's current row.
  if (onDetail && !DetailTable.isEmpty())
    ReOpen(TDBD);
  update();
  // A page's detail or record dataset is open only while that page is current. An open or close
  // that throws syncs the table's structure instead.
  auto activate = [](db::Dataset *dataset, bool on) {
    if (!dataset)
      return;
    try {
      dataset->setActive(on);
    } catch (const std::exception &) {
      if (auto *dd = qobject_cast<TDDSet *>(dataset))
        data::SyncTableToDataSet(dd);
    }
  };
  activate(DetailDataSet_, onDetail);
  activate(RecordDataSet_, onRecord);
  // The record page gets its generated fields only when it has nothing of its own (see
  // showRecordFields).
  if (onRecord)
    showRecordFields();
  if (page == TSG.data())
    setCaptionText(ListTitle);
  else if (onRecord)
    setCaptionText(RecordTitle);
  else if (onDetail)
    setCaptionText(ExpandCaption());
}

void TFStdDev::RecordShow() {
  // With a record page, switching to it runs PCChange; when it is already current, PCChange is
  // called directly.
  if (TSR) {
    if (PC->currentWidget() != TSR.data())
      PC->setCurrentWidget(TSR); // PCChange follows through currentChanged
    else
      PCChange();
    return;
  }
  // Without a record page, the list grid's first visible column takes focus instead.
  const QList<grid::GridColumn *> columns = DBG->visibleColumns();
  if (!columns.isEmpty())
    DBG->setFocusedColumn(columns.first());
}

void TFStdDev::RecordNoShow() {
  TDDSet *list = ListDataSet();
  if (!list || !list->active())
    return;
  // Shows "recNo / count". In insert state the new row is counted and shown as current, e.g. 10
  // rows give "11 / 11".
  const int count = list->recordCount();
  if (list->state() == db::DatasetState::Insert)
    mnuRecInfo->setText(QStringLiteral("%1 / %2").arg(count + 1).arg(count + 1));
  else
    mnuRecInfo->setText(QStringLiteral("%1 / %2").arg(list->recNo()).arg(count));
}

void TFStdDev::tDBGAfterScroll() {
  // Skipped while the grid's provider is locked or scrolling is paused (scrollPaused_ above zero).
  if (DBG->providerLocked() || scrollPaused_ > 0)
    return;
  RecordNoShow();
  // On the detail page the detail is reopened for the new current row.
  if (TSD && PC->currentWidget() == TSD.data() && !DetailTable.isEmpty())
    ReOpen(TDBD);
  UpdateActions();
}

void TFStdDev::DBGFocusedRecordChanged(grid::GridView *view) {
  try {
    // A focused filter row opens its editor at once so typing goes into the filter; any failure is
    // swallowed.
    if (view->filterRowFocused() && !view->editorOpen())
      view->showEditor();
    RecordNoShow();
  } catch (...) {
  }
}

void TFStdDev::DBGFocusedItemChanged(grid::GridView *view) {
  try {
    // As in DBGFocusedRecordChanged, without the record number.
    if (view->filterRowFocused() && !view->editorOpen())
      view->showEditor();
  } catch (...) {
  }
}

QString TFStdDev::StateText(int state) {
  switch (db::DatasetState(state)) {
  case db::DatasetState::Inactive:
    return QStringLiteral("Aktif Değil");
  case db::DatasetState::Browse:
    // Browse gives an empty text, so the status panel is blank while browsing.
    return QString();
  case db::DatasetState::Edit:
    return QStringLiteral("Düzelt");
  case db::DatasetState::Insert:
    return QStringLiteral("Yeni Kayıt");
  case db::DatasetState::CalcFields:
    return QStringLiteral("dsCalcFields");
  }
  return QString();
}

void TFStdDev::dsDBGStateChange() {
  // The state is shown in the status bar's label Panel0, when it has one.
  if (auto *panel = SBar->findChild<QLabel *>(QStringLiteral("Panel0")))
    panel->setText(StateText(int(dsDBG->state())));
}

void TFStdDev::resizeEvent(QResizeEvent *event) {
  data::StdDevFormBase::resizeEvent(event);
  FormResize();
}

void TFStdDev::FormResize() {
  // The form's width less 260, but no more than the caption bar holds beside
  // its buttons: the caption never goes into the bar's overflow.
  QStyle *style = BMBarCaption->style();
  const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, BMBarCaption);
  // used adds up the bar's frame and item margins on both sides and its layout's margins. Each
  // other visible item then adds its width plus the item spacing.
  int used = 2 * (style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, BMBarCaption) +
                  style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, BMBarCaption)) +
             BMBarCaption->layout()->contentsMargins().left() +
             BMBarCaption->layout()->contentsMargins().right();
  for (QAction *a : BMBarCaption->actions()) {
    QWidget *item = BMBarCaption->widgetForAction(a);
    if (item && item != mnuFormCaption && a->isVisible())
      used += item->sizeHint().width() + spacing;
  }
  // The bar is as wide as the form less the margins around it (it is laid
  // out after this resize).
  for (const QWidget *w = BMBarCaption->parentWidget(); w; w = w->parentWidget()) {
    // Each layout between the bar and the form adds its side margins.
    if (const QLayout *l = w->layout())
      used += l->contentsMargins().left() + l->contentsMargins().right();
    if (w == this)
      break;
  }
  // E.g. a 900-pixel form with 500 pixels used gives min(640, 400) = 400. A room under 100 still
  // gives 100.
  const int room = width() - used;
  const int captionWidth = std::max(100, std::min(width() - 260, room));
  // An unchanged width returns early, so the bar is not laid out again on every resize.
  if (mnuFormCaption->minimumWidth() == captionWidth)
    return;
  mnuFormCaption->setMinimumWidth(captionWidth);
  // A caption put into the overflow before is hidden and tells the bar
  // nothing of its new width: the bar lays its items out again.
  BMBarCaption->layout()->invalidate();
}

void TFStdDev::changeEvent(QEvent *event) {
  data::StdDevFormBase::changeEvent(event);
  // Losing activation runs FormDeactivate.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow())
    FormDeactivate();
}

void TFStdDev::FormDeactivate() {
  QWidget *main = data::MainWindow();
  // Clears the selection of the main window's PCForms tab bar (index -1).
  if (auto *tabs = main ? vcl::FindComponentAs<QTabBar>(main, QStringLiteral("PCForms")) : nullptr)
    tabs->setCurrentIndex(-1);
}

grid::GridView *TFStdDev::CurrentView() const {
  QWidget *page = PC->currentWidget();
  // On the record page the view is RDBD when its container is visible there, else DBG. On the
  // detail page it is DBD, and on any other page DBG.
  if (TSR && page == TSR.data())
    return RDBD && RDBD->parentWidget()->isVisibleTo(TSR) ? RDBD.data() : DBG;
  if (TSD && page == TSD.data() && DBD)
    return DBD;
  return DBG;
}

grid::GridView *TFStdDev::CurrentGrid() const {
  QWidget *page = PC->currentWidget();
  // Unlike CurrentView, a record page without a visible RDBD gives no grid rather than DBG.
  if (TSR && page == TSR.data())
    return RDBD && RDBD->parentWidget()->isVisibleTo(TSR) ? RDBD.data() : nullptr;
  return CurrentView();
}

db::Dataset *TFStdDev::CurrentDataSet() const {
  grid::GridView *view = CurrentView();
  return view ? view->dataset() : nullptr;
}

// ---- closing ------------------------------------------------------------------

bool TFStdDev::FormCloseQuery() {
  TDDSet *list = ListDataSet();
  // Asks only on the record page while the list is editing or inserting; anywhere else the close
  // goes ahead without asking.
  if (TSR && PC->currentWidget() == TSR.data() && list && list->active() &&
      list->state() != db::DatasetState::Browse)
    return data::Confirm(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
  return true;
}

void TFStdDev::closeEvent(QCloseEvent *event) {
  // While the base closeEvent runs, closeConfirmed_ is set, so reject skips the question.
  if (!closeConfirmed_ && !FormCloseQuery()) {
    event->ignore();
    return;
  }
  closeConfirmed_ = true;
  data::StdDevFormBase::closeEvent(event);
  closeConfirmed_ = false;
}

void TFStdDev::reject() {
  // A reject asks the same question unless the close is already confirmed.
  if (closeConfirmed_ || FormCloseQuery())
    data::StdDevFormBase::reject();
}

void TFStdDev::closeForm(int result) { done(result); }

void TFStdDev::FormClose() {
  runScriptSilently(QStringLiteral("onFormBeforeClose"));
  db::Dataset *list = DBG->dataset();
  if (list && list->active() && list->state() != db::DatasetState::Browse) {
    try {
      // A pending edit that fails to post is reported and cancelled, so the form still closes.
      list->checkBrowseMode(); // a new row nothing was typed into is dropped
    } catch (const std::exception &e) {
      data::ShowInfo(QString::fromUtf8(e.what()) +
                     QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
      list->cancel();
    }
  }
  // The list is closed, the status text cleared, and a shown detail dataset cancelled and closed.
  // A failure in any of these is only reported.
  try {
    if (list)
      list->close();
    data::SetStatusText(QString(), 0);
    if (TSD && DBD && DBD->dataSource() && DBD->dataset()) {
      DBD->dataset()->cancel();
      DBD->dataset()->close();
    }
  } catch (const std::exception &e) {
    data::ShowInfo(QString::fromUtf8(e.what()) + QStringLiteral(" : Table Kapatılamıyor"));
  }
  SelectMode = false;
}

// ---- registration -------------------------------------------------------------

void RegisterStdDevForm() {
  // Makes the form creatable by the class name "TFStdDev". A parent that is not a widget gives a
  // form with no parent.
  vcl::ClassRegistry::instance().registerClass(QStringLiteral("TFStdDev"), [](QObject *parent) {
    return static_cast<QObject *>(new TFStdDev(qobject_cast<QWidget *>(parent)));
  });
}

} // namespace stdforms
