// Record operations of the standard form: add, edit, view, delete, clone,
// select, save, cancel, navigation, the detail grid and the script hooks
// around posting and deleting.

#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QTabWidget>

#include <vector>

namespace stdforms {

namespace {

// True only while the dataset is in Edit or Insert state; a null dataset counts as not editing.
bool isEditing(db::Dataset *dataset) {
  return dataset && (dataset->state() == db::DatasetState::Edit ||
                     dataset->state() == db::DatasetState::Insert);
}

// Throws instead of returning, so every caller stops at this point and the translated message
// reaches the user.
void noRecord() { throw vcl::Exception(data::Translate(QStringLiteral("Kayıt Yok!"))); }

// The values of the current record, for a clone.
std::vector<QVariant> currentValues(db::Dataset *dataset) {
  // Values are kept by field index so a clone can write them back position by position; they must
  // be read before insert(), which moves the dataset onto a blank record.
  std::vector<QVariant> values;
  for (int i = 0; i < dataset->fieldCount(); ++i)
    values.push_back(dataset->field(i)->value());
  return values;
}

bool isIntegerField(const db::Field *field) {
  switch (field->dataType()) {
  case db::FieldType::SmallInt:
  case db::FieldType::Integer:
  case db::FieldType::Word:
  case db::FieldType::LargeInt:
    return true;
  default:
    return false;
  }
}

} // namespace

// A missing list dataset counts as writable here.
bool TFStdDev::readOnlyList() const {
  TDDSet *list = ListDataSet();
  return list && list->readOnly();
}

// ---- add, edit, view ------------------------------------------------------------

void TFStdDev::AEkleExecute() {
  // On the record page with unsaved changes, the open record is saved before the new one is
  // inserted; declining the question cancels the whole add.
  TDDSet *list = ListDataSet();
  if (TSR && PC->currentWidget() == TSR.data() && list->active() &&
      list->state() != db::DatasetState::Browse) {
    if (!data::Confirm(QStringLiteral(
            "Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?")))
      return;
    AKaydetExecute();
  }
  // Cleared so that a later save behaves as a normal save rather than an in-place one.
  SavingInPlace = false;
  if (!list->active())
    list->open();
  // Checked after the dataset is opened, so the read-only flag comes from the open list.
  if (readOnlyList()) {
    data::ShowInfo(QStringLiteral("Sadece Okuma Modu Aktif"));
    return;
  }
  // The record page is shown for the new blank row, then the controls that depend on it are
  // refreshed.
  list->insert();
  RecordShow();
  RecordNoShow();
}

void TFStdDev::AYenileExecute() {
  SavingInPlace = false;
  // Updating the action first makes a direct call, such as a grid double-click, obey the same
  // enabled state as the button.
  vcl::Action *a = action(QStringLiteral("AYenile"));
  a->update();
  if (!a->isEnabled())
    return;
  TDDSet *list = ListDataSet();
  // An empty list that is not inserting has nothing to edit, so this raises the no-record message.
  if (list->isEmpty() && list->state() != db::DatasetState::Insert)
    noRecord();
  if (readOnlyList())
    return;
  list->edit();
  RecordShow();
}

void TFStdDev::AGorExecute() {
  TDDSet *list = ListDataSet();
  if (!list->active() || list->isEmpty())
    noRecord();
  // Turning off auto-edit keeps a view-only visit from starting an edit when the user types.
  dsDBG->setAutoEdit(false);
  if (!readOnlyList())
    RecordShow();
}

// Goes through the action rather than AYenileExecute so the action's update and enabled checks
// apply.
void TFStdDev::DBGCellDblClick() { action(QStringLiteral("AYenile"))->execute(); }

// ---- delete ---------------------------------------------------------------------

void TFStdDev::deleteSelected(grid::GridView *view, db::Dataset *dataset) {
  if (!view || !dataset || !dataset->active() || dataset->isEmpty())
    return;
  // With no row or one row selected, the focused row counts as selected.
  if (view->selectedCount() <= 1)
    view->selectFocused();
  // Counted after the focused row is selected, so a grid with nothing selected reports 1.
  const int count = view->selectedCount();
  if (!data::AskYesNoCancel(
          QString::number(count) + QLatin1Char(' ') +
          data::Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
    return;
  // With cached updates the deleted rows are applied to the database at once rather than waiting
  // for a later save.
  view->deleteSelection();
  if (dataset->cachedUpdates())
    dataset->updateBatch();
}

void TFStdDev::ASilExecute() {
  // The detail page is excluded here because its rows are deleted through BtnDSilClick.
  if (readOnlyList() || (TSD && PC->currentWidget() == TSD.data()))
    return;
  deleteSelected(DBG, ListDataSet());
  RecordNoShow();
}

void TFStdDev::KayitSil() {
  // Deletes only from the list page, so a delete key on the record or detail page does nothing.
  if (PC->currentWidget() != TSG.data() || readOnlyList())
    return;
  deleteSelected(DBG, ListDataSet());
  RecordNoShow();
}

// ---- clone ----------------------------------------------------------------------

void TFStdDev::CloneRecClick() {
  TDDSet *list = ListDataSet();
  if (!list->active() || list->isEmpty())
    noRecord();
  const std::vector<QVariant> values = currentValues(list);
  list->insert();
  // DOVRA is compared without regard to case.
  const bool dovra = data::ProgName.compare(QLatin1String("DOVRA"), Qt::CaseInsensitive) == 0;
  for (int i = 0; i < list->fieldCount() && i < int(values.size()); ++i) {
    db::Field *field = list->field(i);
    const QString upper = field->fieldName().toUpper();
    // Skips calculated fields, empty values, read-only and auto-increment fields, and any key-like
    // field. For example, field 0 named KODID is skipped because it is first and contains ID,
    // while MUSTERIID at index 3 is copied.
    if (!field->isDataField() || !values[size_t(i)].isValid() || values[size_t(i)].isNull() ||
        upper == QLatin1String("ID") || upper.contains(QLatin1String("OTOID")) ||
        field->isAutoIncrement() || (i == 0 && upper.contains(QLatin1String("ID"))) ||
        field->readOnly())
      continue;
    // Under DOVRA, integer DURUM and MUHFC fields keep the new record's own values instead of the
    // copied ones.
    if (dovra && isIntegerField(field) &&
        (upper == QLatin1String("DURUM") || upper == QLatin1String("MUHFC")))
      continue;
    field->setValue(values[size_t(i)]);
  }
  RecordShow();
}

void TFStdDev::ACogaltExecute() { CloneRecClick(); }

// ---- select ---------------------------------------------------------------------

void TFStdDev::ASecExecute() {
  // Outside select mode the select action behaves like view.
  if (!SelectMode) {
    AGorExecute();
    return;
  }
  data::ChooseCurrentRecord(this);
}

// ---- detail ---------------------------------------------------------------------

void TFStdDev::ADetayExecute() { BtnDetayClick(); }

void TFStdDev::BtnDetayClick() {
  // When the detail page is already current, setCurrentWidget would not switch pages, so PCChange
  // is called directly to refresh the page.
  if (!TSD)
    return;
  if (PC->currentWidget() != TSD.data())
    PC->setCurrentWidget(TSD);
  else
    PCChange();
}

void TFStdDev::ADYenileExecute() {
  // Only a TDDSet detail is reopened; any other dataset type is left as it is.
  if (auto *detail = qobject_cast<TDDSet *>(DetailDataSet_))
    ReOpen(detail);
}

void TFStdDev::BtnDEkleClick() {
  if (DetailDataSet_) {
    // The dataset is opened first so append() has an active dataset.
    if (!DetailDataSet_->active())
      DetailDataSet_->open();
    DetailDataSet_->append();
  }
}

void TFStdDev::BtnDSilClick() { deleteSelected(DBD, DetailDataSet_); }

void TFStdDev::BtnDCogaltClick() {
  db::Dataset *detail = DetailDataSet_;
  if (!detail || !detail->active() || detail->isEmpty())
    return;
  // Unlike the list clone, only auto-increment fields and empty values are skipped here; key-named
  // fields are copied too.
  const std::vector<QVariant> values = currentValues(detail);
  detail->insert();
  for (int i = 0; i < detail->fieldCount() && i < int(values.size()); ++i) {
    db::Field *field = detail->field(i);
    if (field->isDataField() && values[size_t(i)].isValid() && !values[size_t(i)].isNull() &&
        !field->isAutoIncrement())
      field->setValue(values[size_t(i)]);
  }
}

void TFStdDev::DBDExit() {
  db::Dataset *detail = DetailDataSet_;
  // The question is asked only when the detail has changes pending; declining leaves them in edit
  // state.
  if (isEditing(detail) && detail->modified() &&
      data::Confirm(
          QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
    detail->post();
}

void TFStdDev::ARecSatirSilExecute() {
  if (!RDBD || !RDBD->dataSource() || !RecordDataSet_)
    return;
  if (data::Confirm(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")))
    RecordDataSet_->deleteRecord();
}

// ---- required fields, save, cancel ------------------------------------------------

void TFStdDev::ZorunluAlanKontrol() {
  // Skipped while the form is hidden, so saves made before the first show bypass the
  // required-field check.
  if (isVisible())
    CheckFieldsFilled(RequiredFields);
}

void TFStdDev::CheckFieldsFilled(const QString &names) {
  TDDSet *list = ListDataSet();
  // For a list such as "KOD, ,AD", the blank entry is skipped and only KOD and AD are checked;
  // names the dataset lacks are ignored.
  for (const QString &part : names.split(QLatin1Char(','))) {
    const QString name = part.trimmed();
    db::Field *field = name.isEmpty() ? nullptr : list->findField(name);
    if (field && (field->isNull() || field->asString().isEmpty()))
      throw vcl::Exception(
          field->displayLabel() +
          data::Translate(QStringLiteral(" Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden "
                                         "Önce Bu Alanı Doldurunuz")));
  }
}

void TFStdDev::AKaydetExecute() {
  // The guard restores the normal cursor on every exit, including when the required-field check or
  // a post throws.
  struct Restore {
    ~Restore() { data::NormalCursor(); }
  } restore;
  // The dataset the grid currently shows becomes the list dataset, so the save goes to the same
  // rows the user sees.
  if (TDDSet *shown = data::GridDataset(DBG))
    ListDataSet_ = shown;
  TDDSet *list = ListDataSet();
  // Runs before posting, so a missing required field aborts the save with nothing written.
  ZorunluAlanKontrol();
  if (list->active()) {
    if (list->state() != db::DatasetState::Browse)
      list->post();
    if (list->cachedUpdates())
      list->updateBatch();
  }
  if (RecordDataSet_ && RecordDataSet_->active()) {
    if (RecordDataSet_->state() != db::DatasetState::Browse)
      RecordDataSet_->post();
    if (RecordDataSet_->cachedUpdates())
      RecordDataSet_->updateBatch();
    // The record dataset is closed after it is saved; gotoRecord reopens it when moving on.
    RecordDataSet_->close();
  }
  AfterSaveHook();
  // Opened for choosing (OpenMode 1) or saving in place: the first field's value becomes the
  // chosen key, and it is empty when the list has no rows. Only a normal save then closes the form
  // with OK.
  if (OpenMode == 1 || SavingInPlace) {
    data::ChosenKey = list->active() && !list->isEmpty() && list->fieldCount() > 0
                          ? list->field(0)->asString()
                          : QString();
    if (!SavingInPlace)
      closeForm(vcl::mrOk);
  } else {
    // Otherwise the form returns to the list page; when the list page is already showing, PCChange
    // is run directly.
    if (PC->currentWidget() != TSG.data())
      PC->setCurrentWidget(TSG);
    else
      PCChange();
  }
  RecordNoShow();
  UpdateActions();
}

void TFStdDev::BtnVazgecClick() {
  // Moving focus away and back makes the focused editor commit its pending value before the
  // modified check.
  if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
    focusNextChild();
    focused->setFocus();
  }
  TDDSet *list = ListDataSet();
  // The warning appears only when there are edits to lose; any answer other than Yes keeps
  // everything as it is.
  if (list->active() && (list->modified() || list->updatesPending())) {
    const int answer =
        vcl::messageDlgDefault(data::Translate(QStringLiteral(
                                   "Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")),
                               vcl::MessageType::Warning, vcl::mbYes | vcl::mbNo, vcl::mbNo,
                               data::Translate(QStringLiteral("Kaydetmeden Çıkıyorsunuz !")));
    if (answer != vcl::mrYes)
      return;
  }
  if (RDBD && RDBD->dataSource() && RecordDataSet_ && RecordDataSet_->active()) {
    // The record dataset is rolled back before the list dataset; cached updates need cancelBatch
    // to drop the pending rows.
    if (RecordDataSet_->cachedUpdates())
      RecordDataSet_->cancelBatch();
    else
      RecordDataSet_->cancel();
    RecordDataSet_->close();
  }
  if (list->active()) {
    if (list->cachedUpdates())
      list->cancelBatch();
    else
      list->cancel();
  }
  // A form opened for choosing closes with Cancel; otherwise it returns to the list page.
  if (OpenMode == 1)
    closeForm(vcl::mrCancel);
  else if (PC->currentWidget() != TSG.data())
    PC->setCurrentWidget(TSG);
  RecordNoShow();
  UpdateActions();
}

void TFStdDev::KapatExecute() {
  // Close acts by page: from the list it closes the form, from the record page it cancels, and
  // from the detail page it goes back.
  QWidget *page = PC->currentWidget();
  if (page == TSG.data())
    close();
  else if (TSR && page == TSR.data())
    BtnVazgecClick();
  else if (TSD && page == TSD.data())
    ADgeriExecute();
}

void TFStdDev::ADgeriExecute() {
  // OpenMode 2 closes the form with OK; any other mode returns to the list page.
  if (OpenMode == 2)
    closeForm(vcl::mrOk);
  else
    PC->setCurrentWidget(TSG);
}

void TFStdDev::btnKaydetYeniClick() {
  if (!TSR || PC->currentWidget() != TSR.data())
    return;
  AKaydetExecute();
  AEkleExecute();
}

void TFStdDev::btnFormKapatClick() {
  if (PC->currentWidget() == TSG.data())
    close();
}

void TFStdDev::BtnPostClick() {
  close();
  data::NormalCursor();
}

// ---- navigation -------------------------------------------------------------------

void TFStdDev::gotoRecord(void (db::Dataset::*step)(), bool next) {
  TDDSet *list = ListDataSet();
  if (!list->active())
    return;
  // Unsaved edits are saved in place, so AKaydetExecute neither closes the form nor switches
  // pages; the guard clears the flag even if the save throws.
  if (list->state() != db::DatasetState::Browse) {
    SavingInPlace = true;
    struct Reset {
      bool &flag;
      ~Reset() { flag = false; }
    } reset{SavingInPlace};
    AKaydetExecute();
  }
  (list->*step)();
  // The grid selection is reset to the newly focused row only.
  DBG->clearSelection();
  DBG->selectFocused();
  // Only a forward move reopens the record or detail dataset of the shown page (AKaydetExecute
  // closes the record dataset) and refreshes the caption.
  if (next) {
    QWidget *page = PC->currentWidget();
    if (TSR && page == TSR.data() && RecordDataSet_)
      RecordDataSet_->setActive(true);
    if (TSD && page == TSD.data() && DetailDataSet_)
      DetailDataSet_->setActive(true);
    setCaptionText(ExpandCaption());
  }
  RecordNoShow();
  UpdateActions();
}

void TFStdDev::AOncekiExecute() { gotoRecord(&db::Dataset::prior, false); }
void TFStdDev::ASonrakiExecute() { gotoRecord(&db::Dataset::next, true); }
void TFStdDev::AIlkKayitExecute() { gotoRecord(&db::Dataset::first, false); }
void TFStdDev::ASonKayitExecute() { gotoRecord(&db::Dataset::last, false); }

// ---- selection and copy -------------------------------------------------------------

void TFStdDev::ATumunuSecExecute() {
  if (grid::GridView *view = CurrentView())
    view->selectAll();
}

void TFStdDev::ATumBirakExecute() {
  if (grid::GridView *view = CurrentView())
    view->clearSelection();
}

void TFStdDev::HepsiniSe1Click() { DBG->selectAll(); }

void TFStdDev::ACopyClipExecute() { DBG->copyToClipboard(); }

void TFStdDev::AOtoEditExecute() {
  // Editing straight in the list needs the edit right.
  if (!permitted(Permission::Edit))
    return;
  dsDBG->setAutoEdit(true);
  // FUrun also puts the grid straight into editing mode.
  if (objectName().compare(QLatin1String("FUrun"), Qt::CaseInsensitive) == 0)
    DBG->setEditing(true);
}

// ---- record grid ------------------------------------------------------------------

void TFStdDev::cxStdRGridEnter() {
  TDDSet *list = ListDataSet();
  // Entering the record grid while the list record is new posts it first; a failed post shows the
  // message and moves focus back out of the grid.
  if (list->state() != db::DatasetState::Insert)
    return;
  try {
    list->post();
  } catch (const std::exception &e) {
    data::ShowInfo(QString::fromUtf8(e.what()));
    focusPreviousChild();
  }
}

void TFStdDev::RDBDEnter() {
  // After a successful post of a new record, the list is put back into edit so later changes stay
  // on the same record.
  ZorunluAlanKontrol();
  TDDSet *list = ListDataSet();
  const bool inserting = list->state() == db::DatasetState::Insert;
  cxStdRGridEnter();
  if (inserting && list->state() == db::DatasetState::Browse)
    list->edit();
}

// ---- script hooks (a failing script never stops the post or the delete) ------------

void TFStdDev::tDBGBeforePost() { RunScriptEvent(QStringLiteral("onRecordBeforePost")); }
void TFStdDev::tDBGAfterPost() { RunScriptEvent(QStringLiteral("onRecordAfterPost")); }
void TFStdDev::tDBGBeforeDelete() { RunScriptEvent(QStringLiteral("onRecordBeforeDelete")); }
void TFStdDev::tDBGAfterDelete() { RunScriptEvent(QStringLiteral("onRecordAfterDelete")); }
// A cancel runs only the overridable hook, not a form script.
void TFStdDev::tDBGAfterCancel() { AfterCancelHook(); }

} // namespace stdforms
