/*
 * Builds the standard forms' shared widgets and runs their show, select and close steps. The
 * constructors combine the free builders: buildStdLayout makes PC, its pages, the toolbar and the
 * grids; setUpGrids configures DBG and DBD; buildListDataset binds tDBG through dsDBG to DBG; and
 * connectSelect routes SelectRec. On show, ShowStdFormPages opens the list and turns to page
 * OpenMode. Choosing a record goes through ChooseCurrentRecord, which sets ChosenKey and ends the
 * dialog with 99. StdFormDialog decides who owns the form by whether exec() is running.
 */
#include "data/forms/stdformbase.h"

#include "data/base/ddset.h"
#include "data/base/fsdm_styles.h"
#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/korvanedesigner.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace data {

namespace {

QWidget *named(QWidget *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A grid view with the shared module's styles; lookup columns take the
// filter style and calculated ones cxSCalculated.
grid::GridView *addGrid(QWidget *page, const char *name) {
  // Without FSDM the grid keeps its default styles.
  auto *grid = new grid::GridView(page);
  grid->setObjectName(QString::fromLatin1(name));
  if (FSDM) {
    grid->setStyles(FSDM->KorvaneSheet);
    grid->setFieldKindStyles(FSDM->cxStyleFilter, FSDM->cxSCalculated);
  }
  // The page must already have a layout; buildStdLayout gives each page one before calling this.
  page->layout()->addWidget(grid);
  return grid;
}

// The list and detail grids' base settings.
void setUpGrids(QDialog *form) {
  // Each grid is configured only when the form has it. StdAdoFormBase's constructor does not call
  // this, so its grids keep their defaults.
  if (auto *dbg = vcl::FindComponentAs<grid::GridView>(form, QStringLiteral("DBG"))) {
    dbg->setFilterRowVisible(true);
    dbg->setFilterRowInfoText(QStringLiteral("Filtrelemek için burayi kullaniniz"));
    dbg->setNewItemRowText(QStringLiteral("Yeni bir kayıt eklemek için buraya basınız"));
    dbg->setEmptyText(QStringLiteral("<Listelenecek Kayit Yok>"));
    dbg->setMultiSelect(true);
    dbg->setColumnAutoWidth(true);
    dbg->setColumnHiding(true);
    dbg->setQuickCustomization(true);
  }
  if (auto *dbd = vcl::FindComponentAs<grid::GridView>(form, QStringLiteral("DBD"))) {
    dbd->setFilterRowVisible(true);
    dbd->setFilterRowInfoText(QStringLiteral("Aramak Için Buraya Yaziniz"));
    dbd->setFilterRowApplyImmediately(true);
    dbd->setCaseInsensitiveFilter(true);
  }
}

// PC with its three pages, the grids, Panel3 and the list toolbar.
void buildStdLayout(QDialog *form) {
  auto *outer = new QVBoxLayout(form);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *pc = new QTabWidget(form);
  pc->setObjectName(QStringLiteral("PC"));
  outer->addWidget(pc);

  // The pages are added in the order TSG, TSR, TSD, so indices 0, 1 and 2 match the list, record
  // and detail values of OpenMode that ShowStdFormPages selects.
  auto *tsg = named(new QWidget(pc), "TSG");
  new QVBoxLayout(tsg);
  auto *panel2 = named(new QWidget(tsg), "Panel2");
  new QVBoxLayout(panel2);
  tsg->layout()->addWidget(panel2);
  addGrid(panel2, "DBG");
  auto *panel4 = named(new QWidget(tsg), "Panel4");
  auto *bar = new QHBoxLayout(panel4);
  struct Button {
    const char *name;
    const char *caption;
  };
  // Some captions contain Turkish letters, which is why they are read with fromUtf8; the & marks
  // each button's mnemonic letter.
  static const Button buttons[] = {
      {"BtnPost", "Kapa&t"},  {"NewRec", "&Ekle"},    {"EditRec", "&Yenile"},
      {"DeleteRec", " &Sil"}, {"SelectRec", " Se&ç"}, {"CloneRec", "Ç&oğalt"},
      {"PrintRec", "Ya&z"},   {"Report", "&Listele"}, {"BtnDetay", "&Detay"},
  };
  for (const Button &b : buttons) {
    auto *button = new QPushButton(QString::fromUtf8(b.caption), panel4);
    button->setObjectName(QString::fromLatin1(b.name));
    // Auto-default is off, so no toolbar button becomes the dialog's default button and Enter does
    // not press it.
    button->setAutoDefault(false);
    bar->addWidget(button);
  }
  tsg->layout()->addWidget(panel4);
  pc->addTab(tsg, QStringLiteral("Liste"));

  auto *tsr = named(new QWidget(pc), "TSR");
  new QVBoxLayout(tsr);
  auto *panel3 = named(new QWidget(tsr), "Panel3");
  new QVBoxLayout(panel3);
  tsr->layout()->addWidget(panel3);
  pc->addTab(tsr, QStringLiteral("Kayit"));

  auto *tsd = named(new QWidget(pc), "TSD");
  new QVBoxLayout(tsd);
  auto *panel7 = named(new QWidget(tsd), "Panel7");
  new QVBoxLayout(panel7);
  tsd->layout()->addWidget(panel7);
  addGrid(panel7, "DBD");
  pc->addTab(tsd, QStringLiteral("Detay"));

  // A QDialog's close goes through reject and done, so the close steps in StdFormDialog::done run
  // for BtnPost too.
  QObject::connect(form->findChild<QPushButton *>(QStringLiteral("BtnPost")), &QPushButton::clicked,
                   form, &QDialog::close);
}

// The list dataset tDBG with its source dsDBG, bound to DBG.
void buildListDataset(QDialog *form, TDDSet *&dataset, db::DataSource *&source) {
  dataset = new TDDSet(form);
  dataset->setObjectName(QStringLiteral("tDBG"));
  source = new db::DataSource(dataset, form);
  source->setObjectName(QStringLiteral("dsDBG"));
  source->setAutoEdit(false);
  SetGridDataSource(vcl::FindComponent(form, QStringLiteral("DBG")), source);
}

void connectSelect(QDialog *form, void (*choose)(QDialog *)) {
  auto *button = vcl::FindComponentAs<QPushButton>(form, QStringLiteral("SelectRec"));
  QObject::connect(button, &QPushButton::clicked, form,
                   vcl::guard([form, choose] { choose(form); }));
}

// A pick is ignored unless the form was opened to select, so the select button does nothing on a
// form opened plainly.
void selectOrNothing(QDialog *form) {
  StdFormProtocol *protocol = StdProtocolOf(form);
  if (protocol && protocol->SelectMode)
    ChooseCurrentRecord(form);
}

} // namespace

void TurkishGridTexts() {
  // The texts are replaced only while no foreign language is active.
  if (ForeignLanguage)
    return;
  grid::replaceGridText(QStringLiteral("Drag a column header here to group by that column"),
                        QStringLiteral("Gruplama Alanı"));
  grid::replaceGridText(QStringLiteral("Apply Filter"), QStringLiteral("Filtreyi Uygula"));
  grid::replaceGridText(QStringLiteral("<Filter is Empty>"), QStringLiteral("Filter Boş"));
  grid::replaceGridText(QStringLiteral("Click here to show/hide/move bands"),
                        QStringLiteral("Kolonları Açıp Kapamak İçin Buraya Tıklayın"));
}

// dynamic_cast is used because StdFormProtocol is a plain second base that qobject_cast cannot
// reach.
StdFormProtocol *StdProtocolOf(QObject *form) { return dynamic_cast<StdFormProtocol *>(form); }

// Tries a GridView first, then a plain item view whose model is a DatasetModel; any other object,
// or null, gives nullptr.
TDDSet *GridDataset(QObject *grid) {
  if (auto *gridView = qobject_cast<grid::GridView *>(grid))
    return qobject_cast<TDDSet *>(gridView->dataset());
  auto *view = qobject_cast<QAbstractItemView *>(grid);
  auto *model = view ? qobject_cast<db::DatasetModel *>(view->model()) : nullptr;
  return model ? qobject_cast<TDDSet *>(model->dataset()) : nullptr;
}

void SetGridDataSource(QObject *grid, db::DataSource *source) {
  if (auto *gridView = qobject_cast<grid::GridView *>(grid)) {
    gridView->setDataSource(source);
    return;
  }
  auto *view = qobject_cast<QAbstractItemView *>(grid);
  // An object of any other kind is left unbound, without an error.
  if (auto *model = view ? qobject_cast<db::DatasetModel *>(view->model()) : nullptr)
    model->setDataSource(source);
}

TDDSet *ListDataSetOf(QObject *form) {
  return GridDataset(vcl::FindComponent(form, QStringLiteral("DBG")));
}

void ShowStdFormPages(QWidget *form, int openMode) {
  TDDSet *list = ListDataSetOf(form);
  // Opens only a closed list that has a table name or a command text, so an open list is not
  // reopened and an unconfigured one is not opened.
  if (list && !list->active() && (!list->eTableName().isEmpty() || !list->commandText().isEmpty()))
    list->open();
  auto *pc = vcl::FindComponentAs<QTabWidget>(form, QStringLiteral("PC"));
  // An OpenMode outside PC's page range, such as -1 for a new record, leaves the current page
  // showing.
  if (pc && openMode >= 0 && openMode < pc->count())
    pc->setCurrentIndex(openMode);
}

void ChooseCurrentRecord(QDialog *form) {
  TDDSet *list = ListDataSetOf(form);
  // Empty when the list is missing, closed, empty or without fields; otherwise the text of the
  // current record's first field.
  ChosenKey = list && list->active() && !list->isEmpty() && list->fieldCount() > 0
                  ? list->field(0)->asString()
                  : QString();
  if (StdFormProtocol *protocol = StdProtocolOf(form)) {
    protocol->SelectMode = false;
    protocol->Selected = true;
  }
  // done ends exec() with 99 and, for a StdFormDialog, also runs its close steps.
  form->done(vcl::mrRecordChosen);
}

// ---- StdFormDialog ----------------------------------------------------------

StdFormDialog::StdFormDialog(QWidget *parent) : QDialog(parent) {}

int StdFormDialog::exec() {
  // Saves the previous value and restores it afterwards, so inExec_ is true only while an exec()
  // of this dialog runs.
  const bool outer = inExec_;
  inExec_ = true;
  // The caller owns a form run with exec(): delete-on-close is switched off here, and showEvent
  // sees inExec_ set and leaves it off.
  setAttribute(Qt::WA_DeleteOnClose, false);
  const int result = QDialog::exec();
  inExec_ = outer;
  return result;
}

void StdFormDialog::showEvent(QShowEvent *event) {
  // Cleared on each show, so every showing gets its own close step.
  closing_ = false;
  // A modeless show makes the dialog free itself when it closes.
  if (!inExec_)
    setAttribute(Qt::WA_DeleteOnClose, true);
  QDialog::showEvent(event);
}

void StdFormDialog::done(int result) {
  // closing_ and isVisible make the close step run once per showing; a second done, or done on a
  // hidden dialog, skips FormClose and the tab removal.
  if (!closing_ && isVisible()) {
    closing_ = true;
    vcl::guarded([this] {
      FormClose();
      RemoveFormTab(objectName());
    });
  }
  QDialog::done(result);
}

// ---- the forms --------------------------------------------------------------

StdDevFormBase::StdDevFormBase(QWidget *parent) : StdFormDialog(parent) {
  // The name the launcher derives from "TFStdDev"; since the form names itself, creation through
  // FormClass does not rename it.
  setObjectName(QStringLiteral("FStdDev"));
  resize(800, 570);
  buildStdLayout(this);
  setUpGrids(this);
  buildListDataset(this, tDBG, dsDBG);
  connectSelect(this, selectOrNothing);
  // The designer is created after the layout, so Panel3 exists when showEvent links the design to
  // it.
  SefroDesigner = new TKorvaneDesigner(this);
  SefroDesigner->setObjectName(QStringLiteral("SefroDesigner"));
}

TDDSet *StdDevFormBase::ListDataSet() const { return tDBG; }

void StdDevFormBase::ASecExecute() { selectOrNothing(this); }

namespace {

// A form's FORMLAR row enables design while TASARIMAKTIF is NULL or 1.
bool designEnabled(db::Connection *connection, const QString &formName) {
  db::Dataset row;
  row.setConnection(connection);
  row.setCommandText(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI=") +
                     QuoteSql(formName));
  // No FORMLAR row for the form means no design is loaded.
  row.open();
  if (row.isEmpty())
    return false;
  const db::Field *on = row.field(0);
  // A NULL TASARIMAKTIF counts as enabled; a value of 0 or 2 disables design.
  return on->isNull() || on->asInteger() == 1;
}

} // namespace

void StdDevFormBase::showEvent(QShowEvent *event) {
  if (!designLoaded_) {
    // The flag is set before the attempt, so a failed or skipped load is not retried on later
    // shows.
    designLoaded_ = true;
    db::Connection *connection = FSDM ? FSDM->DB : nullptr;
    vcl::guarded([&] {
      if (FormDesignActive() && connection && connection->isOpen() &&
          designEnabled(connection, objectName()))
        SefroDesigner->LinkDesign(connection,
                                  vcl::FindComponentAs<QWidget>(this, QStringLiteral("Panel3")));
    });
  }
  TurkishGridTexts();
  // Reset on every show, so a pick from an earlier showing does not carry over.
  Selected = false;
  vcl::guarded([this] { ShowStdFormPages(this, OpenMode); });
  StdFormDialog::showEvent(event);
}

// Clears SelectMode, so a form reopened plainly after a selection is no longer in selection mode.
void StdDevFormBase::FormClose() { SelectMode = false; }

StdAdoFormBase::StdAdoFormBase(QWidget *parent) : TFormML(parent) {
  setObjectName(QStringLiteral("FStdAdo"));
  resize(782, 532);
  buildStdLayout(this);
  buildListDataset(this, tDBG, dsDBG);
  connectSelect(this, selectOrNothing);
}

// The bare constructor only names the form; the descendant builds the layout, the list dataset and
// the select binding.
StdAdoFormBase::StdAdoFormBase(QWidget *parent, BareForm) : TFormML(parent) {
  setObjectName(QStringLiteral("FStdAdo"));
}

void StdAdoFormBase::SelectRecClick() { selectOrNothing(this); }

void StdAdoFormBase::FormShow() {
  TFormML::FormShow();
  Selected = false;
  ShowStdFormPages(this, OpenMode);
}

void StdAdoFormBase::FormClose() {
  SelectMode = false;
  TFormML::FormClose();
}

StdDaoFormBase::StdDaoFormBase(QWidget *parent) : StdFormDialog(parent) {
  setObjectName(QStringLiteral("FStdDao"));
  resize(800, 600);
  buildStdLayout(this);
  // This base has no list dataset, so until a descendant or the launcher binds DBG, a pick sets
  // ChosenKey empty.
  connectSelect(this, selectOrNothing);
}

StdDaoFormBase::StdDaoFormBase(QWidget *parent, BareForm) : StdFormDialog(parent) {
  setObjectName(QStringLiteral("FStdDao"));
}

void StdDaoFormBase::SelectRecClick() { selectOrNothing(this); }

void StdDaoFormBase::showEvent(QShowEvent *event) {
  Selected = false;
  vcl::guarded([this] { ShowStdFormPages(this, OpenMode); });
  StdFormDialog::showEvent(event);
}

void StdDaoFormBase::FormClose() { SelectMode = false; }

FormListBase::FormListBase(QWidget *parent) : StdDevFormBase(parent) {
  setObjectName(QStringLiteral("FFormList"));
  setWindowTitle(QStringLiteral("Form Listesi"));
  // Giving tDBG a table name lets ShowStdFormPages open the list over FORMLAR at the first show.
  tDBG->setETableName(QStringLiteral("FORMLAR"));
}

} // namespace data
