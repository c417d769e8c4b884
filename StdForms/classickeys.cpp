// The key preview of the classic forms: every key pressed in one of the
// form's controls passes FormKeyDown before the control sees it.

#include "StdForms/classiccore.h"

#include "data/base/ddset.h"
#include "data/forms/launcher.h"
#include "data/services/workstation.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace stdforms {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Only Ctrl, Shift, Alt and Meta are kept, so other modifier bits such as the keypad flag cannot
// break equality tests like mods == Qt::ControlModifier.
constexpr Qt::KeyboardModifiers modifierMask =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// The forms whose record page keeps Ctrl+Insert for itself.
bool keepsCtrlInsert(const QString &name) {
  // The list is matched case-sensitively against the form's objectName.
  static const QStringList names = {QStringLiteral("FAdisyon"), QStringLiteral("FMuhFisi"),
                                    QStringLiteral("FStokFis"), QStringLiteral("FFaturaT"),
                                    QStringLiteral("FSiparis"), QStringLiteral("FUretimTalep")};
  return names.contains(name);
}

grid::DBGrid *gridOf(QWidget *w) {
  // The walk starts at the widget itself, so a grid's cell editor, which is a descendant of the
  // grid, resolves to that grid.
  for (; w; w = w->parentWidget())
    if (auto *g = qobject_cast<grid::DBGrid *>(w))
      return g;
  return nullptr;
}

// A record-page editor bound to a lookup field (the generated combo boxes).
db::Field *lookupFieldOf(QWidget *w, TDDSet *list) {
  auto *combo = qobject_cast<QComboBox *>(w);
  if (!combo || !list)
    return nullptr;
  db::Field *f = list->findField(combo->property("DataField").toString());
  // Only lookup-kind fields are returned. A combo whose DataField property names a plain field, or
  // no field at all, gives nullptr.
  return f && f->fieldKind() == db::FieldKind::Lookup ? f : nullptr;
}

// Clears what a lookup field shows: its key field in edit state.
void clearLookupKey(db::Field *lookup) {
  db::Dataset *ds = lookup->dataset();
  // The key field can only be cleared in an editing state. A dataset already in Edit or Insert is
  // left in that state, and if keyFields names no field the dataset finds, nothing is cleared.
  if (ds->state() == db::DatasetState::Browse)
    ds->edit();
  if (db::Field *key = ds->findField(lookup->keyFields()))
    key->clear();
}

// Sees each key of the form's controls once, before the control.
class KeyPreview : public QObject {
public:
  KeyPreview(ClassicCore *core, QDialog *form) : QObject(core), core_(core), form_(form) {
    // An application-wide filter sees key events for every object, so eventFilter narrows them to
    // widgets whose window is form_. The preview's QObject parent is the core.
    qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
      return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != form_)
      return false;
    // A key the control left goes on to its parents: it was seen already.
    if (event == last_ && lastReceiver_ && w != lastReceiver_ && w->isAncestorOf(lastReceiver_))
      return false;
    last_ = event;
    lastReceiver_ = w;
    auto *key = static_cast<QKeyEvent *>(event);
    bool consumed = false;
    // consumed starts false, so the control receives the key unless FormKeyDown returns true.
    vcl::guarded([&] { consumed = core_->FormKeyDown(w, key->key(), key->modifiers()); });
    return consumed;
  }

private:
  ClassicCore *core_;
  QDialog *form_;
  const QEvent *last_ = nullptr;
  QPointer<QWidget> lastReceiver_;
};

} // namespace

void MoveFocus(QWidget *from, bool forward) {
  QWidget *w = from;
  do {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    // Only a visible, enabled widget in the same window that accepts Tab focus can take focus. The
    // loop ends when it comes back to from, so if no widget qualifies, focus stays where it was.
    if (w->window() == from->window() && w->isVisible() && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  } while (w != from);
}

void ClassicCore::installKeyPreview() { new KeyPreview(this, form_); }

bool ClassicCore::filterRowKey(QWidget *target, int key) {
  auto *edit = qobject_cast<QLineEdit *>(target);
  // Up or Down in a filter edit with Tag 99 shifts its date: Up moves one day back and Down one
  // day forward. An empty box gets today without a shift. Unparsable text swallows the key and
  // leaves the text unchanged. Because addDays is used, Up on the first of a month gives the last
  // day of the previous month.
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && edit && edit->property("Tag").toInt() == 99) {
    QDate date;
    if (edit->text().trimmed().isEmpty())
      date = QDate::currentDate();
    else if (vcl::TryStrToDate(edit->text().trimmed(), date))
      date = date.addDays(key == Qt::Key_Up ? -1 : 1);
    else
      return true;
    edit->setText(vcl::DateToStr(date));
    return true;
  }
  if (!isEnter(key))
    return false;
  auto *picker = qobject_cast<QDateEdit *>(target);
  // The key may arrive at the picker's inner line edit, so the parent is checked as well.
  if (!picker && target->parentWidget())
    picker = qobject_cast<QDateEdit *>(target->parentWidget());
  if (twin_ == Twin::Ado && picker) {
    dtpEFiltreCloseUp();
    return true;
  }
  // Any other Enter refreshes the list. The key is consumed only for a non-empty line edit, so
  // Enter in an empty box goes on to the rest of FormKeyDown.
  host_->RefreshList();
  return edit && !edit->text().isEmpty();
}

bool ClassicCore::enterInGrid(grid::DBGrid *grid) {
  if (!grid->editorAccepted())
    return true; // the cell keeps its editor
  // selectNextColumn returns false at the last column, and only then is a new row or a wrap to the
  // first column considered.
  if (!grid->selectNextColumn()) {
    db::Dataset *ds = grid->dataset();
    // A row is appended only when the dataset is open and writable, the grid is writable and
    // NewRec is enabled. On the Ado form, the tHESAPISL dataset never appends. Otherwise the
    // selection wraps to the first shown column.
    const bool mayAppend = ds && ds->active() && !grid->readOnly() && !ds->readOnly() && NewRec &&
                           NewRec->isEnabled() &&
                           !(twin_ == Twin::Ado && ds->objectName() == QLatin1String("tHESAPISL"));
    if (mayAppend)
      grid->appendRecord();
    else
      for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->columnShown(i)) {
          grid->setSelectedIndex(i);
          break;
        }
  }
  // The counter is refreshed on every Dao Enter in a grid, but on Ado only while the list page is
  // shown.
  if (twin_ == Twin::Dao || PC->currentWidget() == TSG)
    host_->RecordNoShow();
  return true;
}

bool ClassicCore::FormKeyDown(QWidget *target, int key, Qt::KeyboardModifiers modifiers) {
  const bool ado = twin_ == Twin::Ado;
  const Qt::KeyboardModifiers mods = modifiers & modifierMask;
  // This is an exact match, so Ctrl+Shift+Alt+F12 does not open the calculator.
  const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
  TDDSet *list = listDataset();
  QWidget *page = PC->currentWidget();

  // Ctrl+Delete is swallowed whatever other modifiers are held, so no control deletes on it.
  if (key == Qt::Key_Delete && (mods & Qt::ControlModifier))
    return true;
  if (ctrlShift && key == Qt::Key_F12) {
    HesapMakinesi1Click();
    return true;
  }
  if (ctrlShift && key == Qt::Key_F11) {
    TelefonRehberiClick(!ado);
    return true;
  }
  if (key == Qt::Key_Escape) {
    // In a grid (its cell editor too) Escape first drops what the row's
    // edit or insert holds.
    if (grid::DBGrid *grid = gridOf(target); grid && grid->cancelRecord()) {
      host_->RecordNoShow();
      return true;
    }
    // A control that claims Escape for itself (a date box undoing what was
    // typed) has it, as it would before any shortcut.
    QKeyEvent claim(QEvent::ShortcutOverride, key, modifiers);
    claim.ignore();
    QCoreApplication::sendEvent(target, &claim);
    if (claim.isAccepted())
      return false;
    // The Dao form never closes on Escape.
    if (ado && list && list->state() == db::DatasetState::Browse) {
      if (page != TSG && OpenMode() == 0)
        showListPage(true);
      else
        form_->close();
    }
    return true;
  }
  // Home and End move the list to its first or last record but are not consumed, so the focused
  // control can still react to them.
  if (ado && page == TSG && list && list->active() && (key == Qt::Key_Home || key == Qt::Key_End)) {
    if (key == Qt::Key_Home)
      list->first();
    else
      list->last();
  }
  // The filter row covers the direct children of PFilter and their children, such as an editor
  // inside a date picker.
  if (target->parentWidget() == PFilter ||
      (target->parentWidget() && target->parentWidget()->parentWidget() == PFilter))
    if (filterRowKey(target, key))
      return true;

  // The rest only outside the search area.
  if ((ado && GBALt->isAncestorOf(target)) || (!ado && target == EAra))
    return false;

  if (!ado && page == TSR && list && list->active() &&
      (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    if (key == Qt::Key_PageUp)
      list->prior();
    else
      list->next();
    return true;
  }
  // Ctrl+Insert on the record page first edits the record if the list is in Browse state, so that
  // post has a state to save, then posts and inserts a new record. The key is consumed even when
  // insertion is not allowed. Forms listed in keepsCtrlInsert get the key untouched.
  if (key == Qt::Key_Insert && mods == Qt::ControlModifier && page == TSR && TSR &&
      !keepsCtrlInsert(form_->objectName())) {
    if (list && list->active() && NewRec && NewRec->isEnabled() && !DBG->readOnly()) {
      if (list->state() == db::DatasetState::Browse)
        list->edit();
      list->post();
      list->insert();
    }
    return true;
  }
  if (ado && mods == Qt::NoModifier) {
    if (db::Field *lookup = lookupFieldOf(target, list)) {
      auto *combo = static_cast<QComboBox *>(target);
      // Up and Down open the lookup combo's list instead of stepping through its values.
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        combo->showPopup();
        return true;
      }
      // Delete on a lookup combo that shows a value clears the key field and blanks the combo. An
      // empty value falls through to the grid check below.
      if (key == Qt::Key_Delete && !lookup->asString().isEmpty()) {
        clearLookupKey(lookup);
        combo->setCurrentIndex(-1);
        return true;
      }
    }
    if (key == Qt::Key_Delete) {
      grid::DBGrid *grid = gridOf(target);
      db::Field *f = grid ? grid->selectedField() : nullptr;
      if (f && f->fieldKind() == db::FieldKind::Lookup && !f->asString().isEmpty()) {
        clearLookupKey(f);
        return true;
      }
    }
  }
  if (!isEnter(key))
    return false;
  if (target == SelectRec && page == TSG && SelectMode()) {
    // The call goes through host_, so a descendant's SelectRecClick replacement runs.
    host_->SelectRecClick();
    return true;
  }
  if (grid::DBGrid *grid = gridOf(target))
    return enterInGrid(grid);
  if (qobject_cast<QPlainTextEdit *>(target) || qobject_cast<QTextEdit *>(target)) {
    // Enter in a multi-line editor is not consumed, so it still breaks the line. The counter is
    // refreshed first.
    if (!ado || page == TSG)
      host_->RecordNoShow();
    return false;
  }
  // Any other Enter moves focus to the next control, the way Tab does.
  MoveFocus(target, true);
  return true;
}

} // namespace stdforms
