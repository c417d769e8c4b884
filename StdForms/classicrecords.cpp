// The record operations of the classic forms: save, cancel, add, edit,
// delete, clone, the record-page and detail grids and the list grid's
// handlers.

#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"

#include "data/base/ddset.h"
#include "data/forms/launcher.h"
#include "data/forms/stdformbase.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <vector>

namespace stdforms {

using data::Translate;

namespace {

bool isBrowsing(const db::Dataset *ds) { return ds->state() == db::DatasetState::Browse; }

db::Dataset *gridData(grid::DBGrid *grid) {
  return grid && grid->dataSource() ? grid->dataset() : nullptr;
}

// The first fields' values of the current record (256 at most).
std::vector<QVariant> recordValues(db::Dataset *ds) {
  std::vector<QVariant> values;
  const int count = std::min(ds->fieldCount(), 256);
  for (int i = 0; i < count; ++i)
    values.push_back(ds->field(i)->isNull() ? QVariant() : ds->field(i)->value());
  return values;
}

// Writes taken values into a new record; keep decides which fields take them.
void writeClone(db::Dataset *ds, const std::vector<QVariant> &values,
                const std::function<bool(int, const db::Field *)> &keep) {
  // Indexes line up with recordValues because both walk the same dataset's fields. Non-data, null
  // and auto-increment fields are skipped before keep is asked.
  for (int i = 0; i < int(values.size()) && i < ds->fieldCount(); ++i) {
    db::Field *f = ds->field(i);
    if (!f->isDataField() || values[size_t(i)].isNull() || f->isAutoIncrement() || !keep(i, f))
      continue;
    f->setValue(values[size_t(i)]);
  }
}

// The question of the two delete buttons: the count and the translated text.
bool askDelete(int count) {
  // Example: 3 selected rows produce "3 " followed by the translated question.
  return data::AskYesNoCancel(QString::number(count) + QLatin1Char(' ') +
                              Translate(u("Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")));
}

// A deletion refused by a foreign key: the message with the referencing
// table where the engine names it, else the engine's own message.
[[noreturn]] void rethrowDeletion(const db::SqlError &e) {
  // When the error is a foreign-key refusal that names the referencing table, the translated text
  // is shown with that table. Every other SQL error is rethrown with the engine's message.
  if (e.foreignKey() && !e.referencingTable().isEmpty())
    throw vcl::Exception(
        Translate(u("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! "
                    "İlişkili tablo: ")) +
        e.referencingTable());
  throw vcl::Exception(e.message());
}

} // namespace

// ---- ClassicHost: the shared operations unless a form replaces them -------------------

void ClassicHost::ZorunluAlanKontrol() { classicCore()->ZorunluAlanKontrol(); }
// connectRecordHandlers calls these through host_, so a form that overrides one replaces the
// shared core behaviour for that button.
void ClassicHost::BtnKaydetClick() { classicCore()->BtnKaydetClick(); }
void ClassicHost::BtnVazgecClick() { classicCore()->BtnVazgecClick(); }
void ClassicHost::NewRecClick() { classicCore()->NewRecClick(); }
void ClassicHost::EditRecClick() { classicCore()->EditRecClick(); }
void ClassicHost::KayitSil() { classicCore()->KayitSil(); }
void ClassicHost::CloneRecClick() { classicCore()->CloneRecClick(); }
void ClassicHost::BitBtn10Click() { classicCore()->BitBtn10Click(); }
void ClassicHost::KYazClick() { classicCore()->KYazClick(); }
void ClassicHost::BtnPostClick() { classicCore()->BtnPostClick(); }
void ClassicHost::ReportClick() { classicCore()->ReportClick(); }
void ClassicHost::PrintRecClick() { classicCore()->PrintRecClick(); }
void ClassicHost::BitBtn7Click() { classicCore()->BitBtn7Click(); }
void ClassicHost::BitBtn8Click() { classicCore()->BitBtn8Click(); }

// ---- binding ------------------------------------------------------------------------

void ClassicCore::connectRecordHandlers() {
  // Missing buttons are skipped. Each handler is wrapped with vcl::guard, as every connection in
  // this method is.
  auto bind = [this](QPushButton *b, auto fn) {
    if (b)
      connect(b, &QPushButton::clicked, this, vcl::guard(fn));
  };
  // Handlers that are host virtuals go through host_ so that overrides apply. The detail-page
  // handlers below call the core directly.
  bind(BtnPost, [this] { host_->BtnPostClick(); });
  bind(NewRec, [this] { host_->NewRecClick(); });
  bind(EditRec, [this] { host_->EditRecClick(); });
  bind(DeleteRec, [this] { host_->KayitSil(); });
  bind(CloneRec, [this] { host_->CloneRecClick(); });
  bind(BtnKaydet, [this] { host_->BtnKaydetClick(); });
  bind(BtnVazgec, [this] { host_->BtnVazgecClick(); });
  bind(BitBtn10, [this] { host_->BitBtn10Click(); });
  bind(KYaz, [this] { host_->KYazClick(); });
  bind(BitBtn22, [this] { SatirSil(); });
  bind(BitBtn1, [this] { BitBtn1Click(); });
  bind(BtnAdd, [this] { BtnAddClick(); });
  bind(BitBtn3, [this] { BitBtn3Click(); });
  bind(BitBtn4, [this] { BitBtn4Click(); });
  bind(BitBtn6, [this] { BitBtn6Click(); });
  bind(BitBtn7, [this] { host_->BitBtn7Click(); });
  bind(BitBtn8, [this] { host_->BitBtn8Click(); });
  bind(Report, [this] { host_->ReportClick(); });
  // The two twins use this button slot differently: Ado binds BitBtn9 to reload the detail, and
  // Dao binds PrintRec.
  if (twin_ == Twin::Ado)
    bind(BitBtn9, [this] { BitBtn9Click(); });
  else
    bind(PrintRec, [this] { host_->PrintRecClick(); });
  // The three grids are used without null checks, unlike the buttons.
  connect(DBG, &grid::DBGrid::dblClick, this, vcl::guard([this] { host_->EditRecClick(); }));
  connect(DBG, &grid::DBGrid::colEnter, this, vcl::guard([this] { DBGColEnter(); }));
  connect(RDBD, &grid::DBGrid::enter, this, vcl::guard([this] { RDBDEnter(); }));
  connect(RDBD, &grid::DBGrid::colEnter, this, vcl::guard([this] { RDBDColEnter(); }));
  connect(DBD, &grid::DBGrid::exit, this, vcl::guard([this] { DBDExit(); }));
  if (twin_ == Twin::Ado)
    connect(DBD, &grid::DBGrid::dblClick, this, vcl::guard([this] { BitBtn3Click(); }));
  // Multi-select lets the delete buttons act on every selected bookmark.
  for (grid::DBGrid *g : {DBG, RDBD, DBD})
    g->setMultiSelect(true);
}

// ---- modal result and pages -----------------------------------------------------------

void ClassicCore::setModalResult(int result) {
  // Calls are merged. Only the first call while nothing is pending starts a zero-delay timer, and
  // later calls just overwrite the result. The timer applies the last result, resets to -1, and
  // skips a hidden form. The form therefore closes only after the current handler returns to the
  // event loop.
  const bool pending = pendingResult_ >= 0;
  pendingResult_ = result;
  if (pending)
    return;
  QTimer::singleShot(0, form_, [this] {
    const int r = pendingResult_;
    pendingResult_ = -1;
    if (r >= 0 && form_->isVisible())
      form_->done(r);
  });
}

void ClassicCore::showListPage(bool runPCChange) {
  {
    // The blocker keeps the page switch from firing PC's signals. PCChange runs only when the
    // caller asks, which Ado does.
    const QSignalBlocker block(PC);
    PC->setCurrentWidget(TSG);
  }
  if (runPCChange)
    host_->PCChange(PC);
}

void ClassicCore::closeRecordDetailUnlessOpen() {
  // A record dataset that was already open before the record page stays open.
  if (db::Dataset *records = gridData(RDBD); records && !RecordDetailWasOpen)
    records->close();
}

// Ado record mode: ChosenKey := the current record's first field.
static void takeChosenKey(TDDSet *list) {
  // When there is no current record or no field, ChosenKey is set to empty.
  data::ChosenKey = list && list->active() && !list->isEmpty() && list->fieldCount() > 0
                        ? list->field(0)->asString()
                        : QString();
}

// In OpenMode 1, Ado keeps the first field's value and closes with mrOk. The exception is a
// save-and-new that is not printing, which keeps the form open. Other modes return to the list
// page; only Ado runs PCChange.
void ClassicCore::leaveRecordPage(bool printing) {
  if (twin_ == Twin::Ado) {
    if (OpenMode() == 1) {
      takeChosenKey(listDataset());
      if (!SaveAndNew || printing)
        setModalResult(vcl::mrOk);
    } else {
      showListPage(true);
    }
  } else if (OpenMode() == 1) {
    setModalResult(vcl::mrOk);
  } else {
    showListPage(false);
  }
}

// ---- save and cancel --------------------------------------------------------------------

void ClassicCore::ZorunluAlanKontrol() {
  // Ado skips the check while the form is hidden. The loop throws on the first empty required
  // field, so only that one is reported. A field that cannot be found is skipped.
  const bool ado = twin_ == Twin::Ado;
  if (ado && !form_->isVisible())
    return;
  TDDSet *list = listDataset();
  if (!list)
    return;
  for (const QString &name : RequiredFields) {
    db::Field *f = ado ? list->findField(name) : list->fieldByName(name);
    // A text erased in its cell is as empty as one never typed.
    if (!f || !(f->isNull() || f->asString().isEmpty()))
      continue;
    if (ado)
      throw vcl::Exception(name + Translate(u(" Alanı Doldurulması Zorunludur")) +
                           QLatin1Char('\r') +
                           Translate(u("Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz")));
    throw vcl::Exception(
        name + Translate(u(" Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı "
                           "Doldurunuz")));
  }
}

void ClassicCore::BtnKaydetClick() {
  // The required-field check runs first, so a missing value throws before anything is posted.
  host_->ZorunluAlanKontrol();
  TDDSet *list = listDataset();
  if (!list)
    return;
  db::Dataset *records = gridData(RDBD);
  const bool recordsBatch = records && records->cachedUpdates();
  if (twin_ == Twin::Ado) {
    if (!isBrowsing(list)) {
      try {
        // With cached updates, the record rows are posted and their batch sent before the list's
        // own batch.
        if (list->cachedUpdates()) {
          if (recordsBatch) {
            if (!isBrowsing(records))
              records->post();
            records->updateBatch();
          }
          if (!isBrowsing(list))
            list->post();
          list->updateBatch();
        } else {
          list->post();
        }
      } catch (const vcl::EAbort &) {
        throw;
      } catch (const std::exception &e) {
        data::ShowInfo(Translate(u("Kayıt yapılamadı : ")) + messageOf(e));
        data::NormalCursor();
        return;
      }
    }
    // This runs even when the list was already browsing, so detail rows held in a batch are still
    // sent for a non-cached list.
    if (!list->cachedUpdates() && recordsBatch) {
      try {
        records->updateBatch();
      } catch (const std::exception &e) {
        data::ShowInfo(Translate(u("Detay kaydı yapılamadı : ")) + messageOf(e));
        data::NormalCursor();
        return;
      }
    }
  } else if (!isBrowsing(list)) {
    try {
      list->post();
      if (recordsBatch)
        records->updateBatch();
    } catch (const vcl::EAbort &) {
      throw;
    } catch (const std::exception &e) {
      // Dao falls through to leave the record page even after a failed post. The list is reopened
      // only when RefreshAfterSaveError is on.
      data::ShowInfo(Translate(u("Kayıt yapılamadı, Tekrar Deneyiniz. Sebeb :")) + messageOf(e));
      if (data::SettingOn(data::cfg::RefreshAfterSaveError)) {
        list->close();
        list->open();
      }
    }
  }
  closeRecordDetailUnlessOpen();
  leaveRecordPage(false);
  data::NormalCursor();
}

void ClassicCore::BtnVazgecClick() {
  TDDSet *list = listDataset();
  db::Dataset *records = gridData(RDBD);
  auto cancelList = [list] {
    if (!list)
      return;
    if (list->cachedUpdates())
      list->cancelBatch();
    list->cancel();
  };
  // Ado cancels the record rows before the list, then closes the form directly rather than through
  // a modal result.
  if (twin_ == Twin::Ado) {
    if (records) {
      if (records->cachedUpdates())
        records->cancelBatch();
      records->cancel();
      closeRecordDetailUnlessOpen();
    }
    cancelList();
    if (OpenMode() == 1)
      form_->close();
    else
      showListPage(true);
    return;
  }
  if (list)
    list->cancel();
  if (records) {
    // Dao keeps a batched record dataset open and only drops its batch. A non-batched one is
    // cancelled and closed unless it was open before.
    if (records->cachedUpdates()) {
      records->cancelBatch();
    } else {
      records->cancel();
      closeRecordDetailUnlessOpen();
    }
  }
  if (OpenMode() == 1)
    setModalResult(vcl::mrCancel);
  else
    showListPage(false);
}

// ---- add, edit, delete, clone -------------------------------------------------------------

void ClassicCore::NewRecClick() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  if (twin_ == Twin::Ado) {
    // A read-only Ado list still opens the record page, but without a new row.
    if (!list->readOnly())
      list->insert();
    RecordShow();
    if (TSR)
      for (QPushButton *b : {BtnKaydet, BitBtn10, KYaz, BitBtn22})
        if (b)
          b->setEnabled(true);
    return;
  }
  list->append();
  RecordShow();
}

void ClassicCore::EditRecClick() {
  TDDSet *list = listDataset();
  // A disabled Edit button also blocks the grid's double-click, which calls this.
  if (!list || !EditRec->isEnabled())
    return;
  if (twin_ == Twin::Ado) {
    if (!list->active() || list->isEmpty())
      return;
    if (!list->readOnly())
      list->edit();
  } else {
    list->edit();
  }
  RecordShow();
}

void ClassicCore::KayitSil() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  const bool ado = twin_ == Twin::Ado;
  // Ado deletes only from the list page and only when the list is writable.
  if (ado && (PC->currentWidget() != TSG || list->readOnly()))
    return;
  // Adding the current row makes the count at least 1, even with nothing selected.
  DBG->selectCurrentRecord(true);
  if (askDelete(int(DBG->selectedBookmarks().size()))) {
    try {
      DBG->deleteSelectedRecords();
      if (ado && list->cachedUpdates())
        list->updateBatch();
    } catch (const db::SqlError &e) {
      rethrowDeletion(e);
    }
  }
  // Runs whether or not the user confirmed, but not after a rethrown deletion error.
  host_->RecordNoShow();
}

void ClassicCore::CloneRecClick() {
  TDDSet *list = listDataset();
  if (!list || !list->active())
    return;
  const bool ado = twin_ == Twin::Ado;
  // Values are taken before insert, because insert moves to a blank record.
  const std::vector<QVariant> values = recordValues(list);
  list->insert();
  writeClone(list, values, [ado](int index, const db::Field *f) {
    const QString name = f->fieldName();
    const QString upper = name.toUpper();
    // Example: a field named exactly "ID", or "CARIOTOID", is never copied. On Ado, a first field
    // named "CARIID" is skipped as well, while Dao copies it.
    if (name == QLatin1String("ID") || upper.contains(QLatin1String("OTOID")))
      return false;
    return !(ado && index == 0 && upper.contains(QLatin1String("ID")));
  });
  RecordShow();
}

void ClassicCore::BitBtn10Click() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  // Dao saves by posting, entering edit first when browsing, then starts a new row with insert.
  if (twin_ == Twin::Dao) {
    if (isBrowsing(list))
      list->edit();
    list->post();
    list->insert();
    return;
  }
  if (data::StdFormProtocol *p = data::StdProtocolOf(form_))
    p->OpenMode = 0;
  // SaveAndNew is cleared on both success and failure, so a failed save leaves no stale flag.
  SaveAndNew = true;
  try {
    host_->BtnKaydetClick();
  } catch (...) {
    SaveAndNew = false;
    throw;
  }
  SaveAndNew = false;
  host_->NewRecClick();
}

void ClassicCore::KYazClick() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  if (isBrowsing(list))
    list->edit();
  if (twin_ == Twin::Ado) {
    // A save that did not go through (it said so) prints nothing.
    host_->BtnKaydetClick();
    if (!isBrowsing(list))
      return;
  } else {
    list->post();
  }
  host_->PrintRecClick();
  closeRecordDetailUnlessOpen();
  leaveRecordPage(true);
  data::NormalCursor();
}

void ClassicCore::BtnPostClick() {
  TDDSet *list = listDataset();
  // Only Dao offers to post or cancel the open record before the form closes.
  if (twin_ == Twin::Dao && list)
    postOrCancelOnClose(list, true, u(" : Form Kapanacaktır !"));
  form_->close();
  data::NormalCursor();
}

// ---- the record-page detail grid ------------------------------------------------------------

void ClassicCore::RDBDEnter() {
  TDDSet *list = listDataset();
  if (!list || !list->active())
    return;
  if (twin_ == Twin::Ado) {
    // Only a new Ado master is affected. It is posted after the required check, so it is stored
    // before detail rows are entered, and then reopened for editing. If the post fails, focus
    // leaves RDBD.
    if (list->state() != db::DatasetState::Insert)
      return;
    host_->ZorunluAlanKontrol();
    try {
      list->post();
    } catch (const std::exception &e) {
      data::ShowInfo(messageOf(e));
      MoveFocus(RDBD, false);
      return;
    }
    list->edit();
    return;
  }
  // Dao posts the master, showing any failure, and returns to edit mode. It then hides Cancel,
  // because the master may already be stored.
  if (isBrowsing(list))
    list->edit();
  try {
    list->post();
  } catch (const std::exception &e) {
    data::ShowInfo(u("Önce Formu Doldurmalısınız. ") + messageOf(e));
  }
  if (isBrowsing(list))
    list->edit();
  if (BtnVazgec)
    BtnVazgec->hide();
}

void ClassicCore::RDBDColEnter() {
  db::Field *f = RDBD ? RDBD->selectedField() : nullptr;
  // The lookup list opens by itself only on the column whose upper-case name equals
  // AutoDropColumn, only for a lookup field, and only while its value is empty.
  if (!f || f->fieldName().toUpper() != AutoDropColumn || f->fieldKind() != db::FieldKind::Lookup ||
      !f->asString().isEmpty())
    return;
  if (auto *lookup = qobject_cast<TDDSet *>(f->lookupDataset()))
    vcl::guarded([&] {
      // When the order differs, the lookup dataset is re-sorted on the result field and reopened.
      // Any error from this is caught by guarded.
      if (lookup->eOrder() != f->lookupResultField()) {
        lookup->setEOrder(f->lookupResultField());
        ReOpen(lookup);
      }
    });
  RDBD->openLookupList();
}

void ClassicCore::SatirSil() {
  db::Dataset *records = gridData(RDBD);
  if (records && data::Confirm(u("Seçili Satır Silinecektir ; Emin misiniz ?")))
    records->deleteRecord();
}

// ---- the detail page ---------------------------------------------------------------------

void ClassicCore::BtnAddClick() {
  if (db::Dataset *detail = gridData(DBD)) {
    detail->append();
    DBD->setFocus();
  }
}

void ClassicCore::BitBtn3Click() {
  if (db::Dataset *detail = gridData(DBD)) {
    detail->edit();
    DBD->setFocus();
  }
}

void ClassicCore::BitBtn4Click() {
  db::Dataset *detail = gridData(DBD);
  if (!detail)
    return;
  DBD->selectCurrentRecord(true);
  // Works like KayitSil: the current row joins the selection, and foreign-key refusals become
  // readable messages.
  if (askDelete(int(DBD->selectedBookmarks().size()))) {
    try {
      DBD->deleteSelectedRecords();
    } catch (const db::SqlError &e) {
      rethrowDeletion(e);
    }
  }
}

void ClassicCore::BitBtn6Click() {
  db::Dataset *detail = gridData(DBD);
  if (!detail || !detail->active())
    return;
  const std::vector<QVariant> values = recordValues(detail);
  detail->insert();
  // Every data field is copied except nulls and auto-increment fields, including ID-like names.
  writeClone(detail, values, [](int, const db::Field *) { return true; });
}

void ClassicCore::BitBtn1Click() {
  // OpenMode 2 closes the form with mrOk; any other mode returns to the list page.
  if (OpenMode() == 2)
    setModalResult(vcl::mrOk);
  else
    showListPage(true);
}

void ClassicCore::DBDExit() {
  db::Dataset *detail = gridData(DBD);
  // The user is asked only when the detail is being edited and has changes.
  if (detail && detail->isEditing() && detail->modified() &&
      data::Confirm(u("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
    detail->post();
}

void ClassicCore::BitBtn9Click() {
  if (db::Dataset *detail = gridData(DBD)) {
    detail->close();
    detail->open();
  }
}

// ---- the list grid -----------------------------------------------------------------------

void ClassicCore::DBGColEnter() {
  TDDSet *list = listDataset();
  db::Field *f = DBG->selectedField();
  // Lookup lists open by themselves only while the list is being edited.
  if (list && list->active() && !isBrowsing(list) && f && f->fieldKind() == db::FieldKind::Lookup)
    DBG->openLookupList();
}

void ClassicCore::HepsiniSe1Click() {
  TDDSet *list = listDataset();
  if (!list || !list->active())
    return;
  // Selection starts at the current record, not the first. Example: with 5 records and the cursor
  // on record 3, records 3, 4 and 5 end up selected.
  while (true) {
    DBG->selectCurrentRecord(true);
    if (list->recNo() >= list->recordCount())
      break;
    list->next();
  }
}

int ClassicCore::GetNumScrollLines() { return QApplication::wheelScrollLines(); }

bool ClassicCore::DBGridMouseWheel(grid::DBGrid *grid, int delta) {
  // A zero delta is consumed without moving. A positive delta moves back: with 3 scroll lines,
  // that is moveBy(-3). True is always returned, so the grid's own scrolling does not run.
  if (delta == 0)
    return true;
  if (db::Dataset *ds = gridData(grid); ds && ds->active())
    ds->moveBy(GetNumScrollLines() * (delta > 0 ? -1 : 1));
  grid->viewport()->update();
  return true;
}

} // namespace stdforms
