/*
 * The fixture for the design tests: `open()` first opens the base environment, then creates table
 * TSTKART with one row and registers the design classes. It then builds the form, its panel, the
 * designer link, the `tKart` dataset and the two data sources, in that order. Until `open()`
 * returns true, the pointer members stay null. All objects made in `open()` get the form as Qt
 * parent, so they live as long as `form`.
 */
#pragma once
// A designed form on a company database of one engine: a form "FTstTasarim"
// with its designer link (connection, root panel, form scripter), a data
// source over table TSTKART and one over a dataset without fields.

#include "StdForms/design/inspectorentries.h"
#include "data/services/korvanedesigner.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/prompts.h"
#include "tests/support/formsenv.h"
#include "tests/support/shownforms.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace testsupport {

struct DesignEnv : FormsEnv {
  explicit DesignEnv(CompanyDb::Engine engine) : FormsEnv(engine) {}
  // Owns the whole design: resetting it frees the children made in `open()`, and the raw pointers
  // below then dangle.
  std::unique_ptr<QWidget> form;
  data::TKorvaneDesigner *link = nullptr;
  QWidget *Panel3 = nullptr;
  db::Dataset *tKart = nullptr;
  db::DataSource *dsKart = nullptr, *dsBos = nullptr;

  // Returns false at once if the base environment fails to open, leaving every member null and
  // creating nothing.
  bool open() {
    if (!FormsEnv::open())
      return false;
    exec(QStringLiteral(
        "CREATE TABLE TSTKART ([KARTID] [int] NOT NULL, [KODU] [nvarchar] (10) NULL, [ADI] "
        "[nvarchar] (30) NULL, [SOYADI] [nvarchar] (30) NULL, [TUTAR] [float] NULL, [DOGUM] "
        "[datetime] NULL, [NOTU] [ntext] NULL, CONSTRAINT [PK_TSTKART] PRIMARY KEY ([KARTID]))"));
    // The one row `tKart` will show: KARTID 1, KODU A1, ADI Ali, SOYADI Kaya; TUTAR, DOGUM and
    // NOTU stay NULL.
    exec(QStringLiteral(
        "INSERT INTO TSTKART (KARTID,KODU,ADI,SOYADI) VALUES (1,'A1','Ali','Kaya')"));
    data::TKorvaneDesigner::RegisterDesignClasses();
    form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("FTstTasarim"));
    form->resize(500, 360);
    Panel3 = new vcl::TPanel(form.get());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, 0, 500, 360);
    link = new data::TKorvaneDesigner(form.get());
    link->setObjectName(QStringLiteral("SefroDesigner"));
    // Connection and Root are both assigned before `CreateScripters` is called.
    link->Connection = fsdm->DB;
    link->Root = Panel3;
    link->CreateScripters();
    tKart = new db::Dataset(form.get());
    tKart->setObjectName(QStringLiteral("tKart"));
    tKart->setConnection(fsdm->DB);
    tKart->setCommandText(QStringLiteral("SELECT * FROM TSTKART"));
    // Opened here, so `dsKart` already delivers the row inserted above when a test starts.
    tKart->open();
    dsKart = new db::DataSource(tKart, form.get());
    dsKart->setObjectName(QStringLiteral("dsKart"));
    // Given no connection or command text and never opened, so `dsBos` offers a data source with
    // no fields.
    auto *empty = new db::Dataset(form.get());
    empty->setObjectName(QStringLiteral("tBos"));
    dsBos = new db::DataSource(empty, form.get());
    dsBos->setObjectName(QStringLiteral("dsBos"));
    form->show();
    return true;
  }
};

} // namespace testsupport
