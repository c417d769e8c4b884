#pragma once
// The standard data forms as the form launcher sees them: the open protocol
// (OpenMode, ModalOpen, SelectMode, Selected), the page control PC with its
// pages TSG (list), TSR (record, body Panel3) and TSD (detail), the list grid
// DBG and the detail grid DBD, the list toolbar Panel4 with the record buttons
// the rights switch (NewRec, EditRec, DeleteRec, SelectRec, CloneRec,
// PrintRec, Report, BtnDetay) and the close button BtnPost.
//
// These classes are the bases the full standard forms grow from (the
// stdforms:: classes TFStdDev, TFStdAdo and TFStdDao, and the forms list
// TFFormList). The launcher recognises a form by these classes
// (qobject_cast), so a full form derives from one of them. The bare forms the
// launcher builds itself (a "TFStdDev" for a FORMLAR row, a "TFStdDao" for a
// table screen, the forms list "TFFormList") are made by those names from
// vcl::ClassRegistry when a class of that name is registered, else from the
// classes here under the same names (FormClass::of<T>(name)).
//
// The grids are grid::GridView views (or plain item views over a
// db::DatasetModel); a grid's dataset is the dataset of its data source
// (GridDataset).
//
// A form shown modelessly frees itself when it closes and takes its tab in
// the main window's tab bar with it; a form run with exec() is owned by its
// caller.

#include "data/forms/formml.h"

#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractItemView;
class QTabWidget;
class TDDSet;

namespace db {
class DataSource;
class Dataset;
} // namespace db

namespace data {

class TKorvaneDesigner;

// Fields a launcher writes before the form is shown and reads afterwards.
class StdFormProtocol {
public:
  virtual ~StdFormProtocol() = default;

  int OpenMode = 0;        // page to open: 0 list, 1 record, 2 detail
  bool SelectMode = false; // opened to pick a record
  bool Selected = false;   // a record was picked (the selection launcher returns 99)
  // The list's filter before the launcher added one of its own for this
  // opening; what the form stores as its filter (FORMLAR). Unset: the list's
  // filter is the form's own.
  std::optional<QString> OwnFilter;
};

// The protocol of a standard form; nullptr for any other object.
StdFormProtocol *StdProtocolOf(QObject *form);

// The dataset of a grid's data source (a grid::GridView, or a
// QAbstractItemView over a db::DatasetModel); nullptr when there is none.
TDDSet *GridDataset(QObject *grid);
// Binds a grid to a data source (nullptr unbinds it).
void SetGridDataSource(QObject *grid, db::DataSource *source);
// The dataset of the form's list grid DBG.
TDDSet *ListDataSetOf(QObject *form);

// The minimal show of a standard form: the list dataset is opened when it
// has a table or a command text and is closed, and page OpenMode of PC shown.
void ShowStdFormPages(QWidget *form, int openMode);
// The four grid texts in Turkish, while no foreign language is active.
void TurkishGridTexts();
// A record was chosen: ChosenKey := the first field of the list's current
// record as text (empty when the list is empty), SelectMode off, Selected
// on, and the form ends with the result 99 (vcl::mrRecordChosen).
void ChooseCurrentRecord(QDialog *form);

// A dialog that frees itself after a modeless show and removes its tab when
// it closes; exec() leaves it to its caller.
class StdFormDialog : public QDialog {
  Q_OBJECT
public:
  explicit StdFormDialog(QWidget *parent = nullptr);
  int exec() override;

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;
  // The form's own close step (the tab is removed after it).
  virtual void FormClose() {}

private:
  bool inExec_ = false;
  bool closing_ = false;
};

// The data-driven form "TFStdDev" (list, record and detail page over tDBG).
class StdDevFormBase : public StdFormDialog, public StdFormProtocol {
  Q_OBJECT
public:
  explicit StdDevFormBase(QWidget *parent = nullptr);

  bool ModalOpen = false; // opened modally, or the tab bar is off
  TDDSet *tDBG = nullptr;
  db::DataSource *dsDBG = nullptr;
  TDDSet *ListDataSet() const;
  TKorvaneDesigner *SefroDesigner = nullptr; // the designer link
  // Select (the list's select button): chooses the current record in
  // selection mode.
  void ASecExecute();

protected:
  // At the first show the stored design and script are loaded on Panel3
  // while the form's FORMLAR row enables design (TASARIMAKTIF NULL or 1).
  void showEvent(QShowEvent *event) override;
  void FormClose() override;

private:
  bool designLoaded_ = false;
};

// The classic form "TFStdAdo" on the multi-language base; owns its list
// dataset tDBG.
class StdAdoFormBase : public TFormML, public StdFormProtocol {
  Q_OBJECT
public:
  explicit StdAdoFormBase(QWidget *parent = nullptr);

  bool ModalOpen = false;
  TDDSet *tDBG = nullptr;
  db::DataSource *dsDBG = nullptr;
  void SelectRecClick();
  void FormShow() override;
  void FormClose() override;

protected:
  // For a full form that builds its own components: no layout, no list
  // dataset and no select binding of the base.
  struct BareForm {};
  StdAdoFormBase(QWidget *parent, BareForm);
};

// The classic form "TFStdDao" on the plain form; owns no dataset: its grids are bound
// by a descendant or by the table-form launcher.
class StdDaoFormBase : public StdFormDialog, public StdFormProtocol {
  Q_OBJECT
public:
  explicit StdDaoFormBase(QWidget *parent = nullptr);

  void SelectRecClick();
  // The form's menu (the table-form launcher gives it the menu of FMenu).
  QMenu *formMenu() const { return menu_; }
  void setFormMenu(QMenu *menu) { menu_ = menu; }

protected:
  // For a full form that builds its own components (see StdAdoFormBase).
  struct BareForm {};
  StdDaoFormBase(QWidget *parent, BareForm);
  void showEvent(QShowEvent *event) override;
  void FormClose() override;

private:
  QPointer<QMenu> menu_;
};

// The forms list "TFFormList" over FORMLAR (caption "Form Listesi").
class FormListBase : public StdDevFormBase {
  Q_OBJECT
public:
  explicit FormListBase(QWidget *parent = nullptr);
};

} // namespace data
