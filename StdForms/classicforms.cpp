/*
 * Builds the two classic standard forms, TFStdAdo and TFStdDao, each owning a ClassicCore created
 * with the form as both its widget and its host, tagged with the matching Twin value. Almost every
 * operation on either form forwards straight to that core. The Ado form has a fixed size and
 * creates its own list dataset tDBG and data source dsDBG, which it binds to the core's DBG grid.
 * The Dao form is resizable and runs FormCreate and FormShow itself on a non-spontaneous show.
 * Both forms colour grid rows through zebra, and RegisterClassicForms adds a factory for each form
 * to vcl::ClassRegistry by class name.
 */
#include "StdForms/classicforms.h"

#include "data/base/ddset.h"
#include "platform/db/datasource.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"

#include <QPalette>
#include <QShowEvent>

namespace stdforms {

namespace {

// Odd records on the window colour, even ones light grey; a selected
// bookmark keeps the grid's selection colours, and a column in a colour that
// means something (sort, lookup, calculated) keeps it.
void zebra(grid::DBGrid *grid, int recordNumber, bool selected, QColor &background) {
  // Returning early leaves the colour the grid passed in. Any valid colour other than white counts
  // as meaningful, so only a white or invalid background is replaced.
  if (selected || (background.isValid() && background != QColor(Qt::white)))
    return;
  // The odd test is recordNumber % 2 == 1, so record 3 gets the palette's Base colour and record 4
  // gets ZebraEven.
  background = recordNumber % 2 == 1 ? grid->palette().color(QPalette::Base) : ZebraEven;
}

} // namespace

// ---- TFStdAdo -------------------------------------------------------------------

TFStdAdo::TFStdAdo(QWidget *parent)
    : data::StdAdoFormBase(parent, BareForm{}), core_(new ClassicCore(this, this, Twin::Ado)) {
  setFixedSize(782, 532);
  tDBG = new TDDSet(this);
  tDBG->setObjectName(QStringLiteral("tDBG"));
  dsDBG = new db::DataSource(tDBG, this);
  dsDBG->setObjectName(QStringLiteral("dsDBG"));
  // The grid comes from core_, which the initializer list built, so it exists here. It is bound
  // only after both the dataset and the data source exist.
  core_->DBG->setDataSource(dsDBG);
}

void TFStdAdo::RecordNoShow() { core_->recordNoShow(); }
void TFStdAdo::PCChange(QObject *sender) { core_->pcChange(sender); }
void TFStdAdo::RefreshList() { core_->refreshList(); }
void TFStdAdo::TabGChange() { core_->tabGChange(); }
void TFStdAdo::SelectRecClick() { core_->selectRecClick(); }
void TFStdAdo::DBGDrawColumnCell(grid::DBGrid *grid, int recordNumber, bool selected,
                                 QColor &background) {
  zebra(grid, recordNumber, selected, background);
}

void TFStdAdo::FormCreate() {
  for (grid::DBGrid *g : {core_->DBG, core_->RDBD, core_->DBD})
    if (g)
      g->setWheelHook([this, g](int delta) { return DBGridMouseWheel(g, delta); });
  core_->FormCreate();
}
void TFStdAdo::FormShow() { core_->formShow(); }
void TFStdAdo::FormClose() { core_->formClose(); }
void TFStdAdo::FormDeactivate() { core_->FormDeactivate(); }
void TFStdAdo::AlanlariOku() { core_->AlanlariOku(); }
void TFStdAdo::RecordShow() { core_->RecordShow(); }
void TFStdAdo::BtnDetayClick(QObject *sender) { core_->BtnDetayClick(sender); }
QString TFStdAdo::ExpandCaption() const { return core_->ExpandCaption(); }
void TFStdAdo::RFOlustur() { core_->RFOlustur(); }

// ---- TFStdDao -------------------------------------------------------------------

TFStdDao::TFStdDao(QWidget *parent)
    : data::StdDaoFormBase(parent, BareForm{}), core_(new ClassicCore(this, this, Twin::Dao)) {
  resize(800, 600);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
}

void TFStdDao::RecordNoShow() { core_->recordNoShow(); }
void TFStdDao::PCChange(QObject *sender) { core_->pcChange(sender); }
void TFStdDao::RefreshList() { core_->refreshList(); }
void TFStdDao::TabGChange() { core_->tabGChange(); }
void TFStdDao::SelectRecClick() { core_->selectRecClick(); }
void TFStdDao::DBGDrawColumnCell(grid::DBGrid *grid, int recordNumber, bool selected,
                                 QColor &background) {
  zebra(grid, recordNumber, selected, background);
}

void TFStdDao::FormCreate() { core_->FormCreate(); }
void TFStdDao::FormShow() { core_->formShow(); }
void TFStdDao::FormClose() { core_->formClose(); }
void TFStdDao::AlanlariOku() { core_->AlanlariOku(); }
void TFStdDao::RecordShow() { core_->RecordShow(); }
void TFStdDao::BtnDetayClick(QObject *sender) { core_->BtnDetayClick(sender); }
QString TFStdDao::ExpandCaption() const { return core_->ExpandCaption(); }

void TFStdDao::showEvent(QShowEvent *event) {
  // Spontaneous show events come from the window system. Every application-driven show, including
  // showing the form again after a hide, reruns FormCreate and FormShow. The base showEvent runs
  // afterwards in both cases.
  if (!event->spontaneous())
    vcl::guarded([this] {
      FormCreate();
      FormShow();
    });
  data::StdFormDialog::showEvent(event);
}

// ---- registration ---------------------------------------------------------------

void RegisterClassicForms() {
  auto &registry = vcl::ClassRegistry::instance();
  registry.registerClass(QStringLiteral("TFStdAdo"), [](QObject *parent) -> QObject * {
    // qobject_cast gives nullptr for a parent that is not a widget, so such a form is created
    // without a parent.
    return new TFStdAdo(qobject_cast<QWidget *>(parent));
  });
  registry.registerClass(QStringLiteral("TFStdDao"), [](QObject *parent) -> QObject * {
    return new TFStdDao(qobject_cast<QWidget *>(parent));
  });
}

} // namespace stdforms
