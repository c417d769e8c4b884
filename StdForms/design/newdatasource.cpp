/*
 * Builds the SQL preview dialog: a text editor above a grid in a vertical splitter, with Run, OK
 * and Cancel buttons below. Run checks that the text is a single SELECT and that the shared module
 * has a connection, then swaps the preview for a newly opened dataset and points the grid's model
 * at it. OK and Cancel only end the dialog with the matching modal result, so a caller reads sql()
 * afterwards whether or not Run was pressed.
 */
#include "StdForms/design/newdatasource.h"

#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "data/services/korvanedesigner.h"
#include "platform/db/datasource.h"
#include "platform/db/tablemodel.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace stdforms {

TfrmNewDataSource::TfrmNewDataSource(QWidget *parent)
    : QDialog(parent, Qt::Tool), cxMemo1(new QPlainTextEdit(this)), cxGrid1(new QTableView(this)),
      DataSource1(new db::DataSource(this)),
      BtnCalistir(new QPushButton(QStringLiteral("Çalıştır"), this)),
      BtnTamam(new QPushButton(QStringLiteral("Tamam"), this)),
      BtnIptal(new QPushButton(QStringLiteral("İptal"), this)),
      model_(new db::DatasetModel(DataSource1, this)) {
  setObjectName(QStringLiteral("frmNewDataSource"));
  setWindowTitle(QStringLiteral("<Yeni Veri Kaynağı>"));
  cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setModel(model_);
  cxGrid1->setProperty("View", QStringLiteral("Grid"));
  cxGrid1->verticalHeader()->setDefaultSectionSize(20);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  BtnCalistir->setObjectName(QStringLiteral("BtnCalistir"));
  BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
  BtnIptal->setObjectName(QStringLiteral("BtnIptal"));
  // With auto-default off, no button becomes the default when it takes focus, so Return does not
  // press Run, OK or Cancel.
  for (QPushButton *b : {BtnCalistir, BtnTamam, BtnIptal})
    b->setAutoDefault(false);

  auto *splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(cxMemo1);
  splitter->addWidget(cxGrid1);
  // Starts with 120 pixels for the SQL text and 200 for the preview grid.
  splitter->setSizes({120, 200});
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BtnCalistir);
  buttons->addStretch();
  buttons->addWidget(BtnTamam);
  buttons->addWidget(BtnIptal);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  layout->addLayout(buttons);
  resize(560, 400);

  // Run goes through vcl::guard because BtnCalistirClick reports a bad statement or a missing
  // connection by throwing vcl::Exception.
  connect(BtnCalistir, &QPushButton::clicked, this, vcl::guard([this] { BtnCalistirClick(); }));
  connect(BtnTamam, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  connect(BtnIptal, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });
}

QString TfrmNewDataSource::sql() const { return cxMemo1->toPlainText(); }

void TfrmNewDataSource::BtnCalistirClick() {
  if (!data::IsSingleSelect(sql()))
    throw vcl::Exception(QStringLiteral("Yalnızca bir SELECT cümlesi çalıştırılabilir."));
  if (!FSDM || !FSDM->DB)
    throw vcl::Exception(QStringLiteral("Connection not defined"));
  // The source lets go of the old preview before it is deleted, so it never points at a freed
  // dataset.
  DataSource1->setDataset(nullptr);
  // On the first run preview_ is null and the delete does nothing.
  delete preview_;
  // Parented to the dialog, so the last preview is freed with it.
  preview_ = new TDDSet(this);
  preview_->setConnection(FSDM->DB);
  preview_->setCommandText(sql());
  // When open throws, DataSource1 stays detached and preview_ keeps the unopened dataset.
  preview_->open();
  DataSource1->setDataset(preview_);
  // The model is handed the source again after its dataset changed, and the columns are then sized
  // to the fetched rows.
  model_->setDataSource(DataSource1);
  cxGrid1->resizeColumnsToContents();
}

} // namespace stdforms
