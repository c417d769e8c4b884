// The keys of the standard form (the form sees every key first), the Enter
// rules, the list grid's editor keys and filter-row editors, and the paste
// of tab-separated rows from the clipboard into the list.

#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/datasource.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

namespace stdforms {

namespace {

// Returns w when it is a T, otherwise its direct parent when that is a T, so the inner line edit
// of a combo box counts as the combo. Only one level up is checked, and null gives null.
template <typename T> T *selfOrParent(QWidget *w) {
  if (!w)
    return nullptr;
  if (auto *self = qobject_cast<T *>(w))
    return self;
  return qobject_cast<T *>(w->parentWidget());
}

// Walks the whole parent chain from w, w included, and is true as soon as any widget in it is a T.
// Null gives false.
template <typename T> bool inside(QWidget *w) {
  for (; w; w = w->parentWidget())
    if (qobject_cast<T *>(w))
      return true;
  return false;
}

// True only for the plain and rich multi-line text editors; null gives false.
bool multiLine(QWidget *w) {
  return w && (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w));
}

// A text box keeps Home and End for its cursor.
bool movesTextCursor(QWidget *w) {
  // An editable combo (or its inner edit) has a text cursor and a read-only one does not, so on a
  // read-only combo Home and End may go to the list.
  if (auto *combo = selfOrParent<QComboBox>(w))
    return combo->isEditable();
  return qobject_cast<QLineEdit *>(w) || multiLine(w);
}

// Save-and-new on the record page is not offered by these forms.
const QStringList NoSaveAndNew = {QStringLiteral("FAdisyon"), QStringLiteral("FMuhFisi"),
                                  QStringLiteral("FStokFis"), QStringLiteral("FFaturaT"),
                                  QStringLiteral("FSiparis"), QStringLiteral("FUretimTalep")};

// Section and key under which the stored paste password is checked.
const QString PasteSection = QStringLiteral("Sistem");
const QString PasteKey = QStringLiteral("Excelden Bilgi Aktarma Şifresi");
// Limits used by PasteRows: a heading row may hold up to 50 values and any data row up to 100.
// Each value is cut to 100 characters before the counts are checked.
constexpr int MaxHeadings = 50;
constexpr int MaxValues = 100;
constexpr int MaxValueLength = 100;

} // namespace

// Form-wide filter: each key press sent to a widget of this window runs FormKeyDown once. Label
// and check box mouse edits are caught first, and other events go to the base filter.
bool TFStdDev::eventFilter(QObject *watched, QEvent *event) {
  // A release ends the press, so a later press reusing the same event address is not taken for the
  // one already seen.
  if (event->type() == QEvent::KeyRelease)
    seenKey_ = nullptr;
  if (editsLabelOn(watched, event))
    return true;
  if (event->type() != QEvent::KeyPress)
    return data::StdDevFormBase::eventFilter(watched, event);
  auto *widget = qobject_cast<QWidget *>(watched);
  // Widgets of other windows, such as popups and dialogs, are left alone.
  if (!widget || widget->window() != this)
    return data::StdDevFormBase::eventFilter(watched, event);
  // An unused key travels on to the parents: it is looked at once.
  if (event == seenKey_ && seenReceiver_ && seenReceiver_ != widget &&
      widget->isAncestorOf(seenReceiver_))
    return data::StdDevFormBase::eventFilter(watched, event);
  // Remember the event and its first receiver; the check above compares later deliveries of the
  // same event to its parents against these.
  seenKey_ = event;
  seenReceiver_ = widget;
  bool taken = false;
  // When the guarded call reports failure, the key is eaten and no other handler sees it.
  if (!vcl::guarded([&] { taken = FormKeyDown(static_cast<QKeyEvent *>(event)); }))
    return true;
  // A key FormKeyDown did not take still goes through the base filter and on to the widget.
  return taken || data::StdDevFormBase::eventFilter(watched, event);
}

// A double-click on a named label of the form and a Shift+Ctrl press on one
// of its named check boxes edit the control's caption (outside the bars).
bool TFStdDev::editsLabelOn(QObject *watched, QEvent *event) {
  // Only double-clicks and presses matter here; any other event passes on untouched.
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonPress)
    return false;
  auto *widget = qobject_cast<QWidget *>(watched);
  // Unnamed widgets and widgets of other windows are skipped.
  if (!widget || widget->window() != this || widget->objectName().isEmpty())
    return false;
  // The bars' texts (caption, record counter) are bar items, not labels.
  for (QWidget *p = widget->parentWidget(); p && p != this; p = p->parentWidget())
    if (qobject_cast<QToolBar *>(p) || qobject_cast<QStatusBar *>(p))
      return false;
  // Held as a QPointer so the handler sees null if the widget is destroyed before it runs.
  QPointer<QWidget> control = widget;
  if (type == QEvent::MouseButtonDblClick && qobject_cast<QLabel *>(widget)) {
    // A double-click on a label is eaten whether or not the edit succeeds.
    vcl::guarded([this, control] { Label20DblClick(control); });
    return true;
  }
  // Only presses on check boxes go on from here; a double-click on a check box is not taken.
  if (type != QEvent::MouseButtonPress || !qobject_cast<QCheckBox *>(widget))
    return false;
  const Qt::KeyboardModifiers modifiers = static_cast<QMouseEvent *>(event)->modifiers();
  bool taken = false;
  // The press is eaten only when CheckBox_1MouseDown reports it took it; otherwise the box toggles
  // as usual.
  vcl::guarded([&] { taken = CheckBox_1MouseDown(control, modifiers); });
  return taken;
}

void TFStdDev::keyPressEvent(QKeyEvent *event) {
  // A bare Escape reaching the form is accepted here and not passed to the base class; Escape with
  // modifiers goes on.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  data::StdDevFormBase::keyPressEvent(event);
}

// Returns true when the key was used and must not reach the focused widget, and false to let it go
// on. Form shortcuts are tried first, then combo and lookup keys, then grid Delete, then Enter.
bool TFStdDev::FormKeyDown(QKeyEvent *event) {
  const int key = event->key();
  // Only Shift, Ctrl and Alt are compared, so keypad or meta flags do not stop the matches below.
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool plain = mods == Qt::NoModifier;
  // The control the key went to (the focused one).
  QWidget *focused = seenReceiver_ ? seenReceiver_.data() : QApplication::focusWidget();
  QWidget *page = PC->currentWidget();
  const bool onList = page == TSG.data();
  TDDSet *list = ListDataSet();

  if (key == Qt::Key_F12 && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
    HesapMakinesi1Click();
    return true;
  }
  if (key == Qt::Key_F11 && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
    elefonRehberi1Click();
    return true;
  }
  grid::GridView *grid = nullptr;
  // The nearest grid view among the focused widget and its ancestors, or null.
  for (QWidget *w = focused; w && !grid; w = w->parentWidget())
    grid = qobject_cast<grid::GridView *>(w);
  // Escape in a cell editor is the editor's: it closes it unwritten.
  if (key == Qt::Key_Escape && dsDBG->state() == db::DatasetState::Browse &&
      !(grid && grid->editorOpen())) {
    // From the list, or when OpenMode is positive, Escape closes the form; on another page it goes
    // back to the list.
    if (onList || OpenMode > 0)
      close();
    else
      PC->setCurrentWidget(TSG);
    return true;
  }
  // Home and End jump to the first or last list record unless the focused control uses them to
  // move a text cursor.
  if ((key == Qt::Key_End || key == Qt::Key_Home) && onList && list->active() &&
      !movesTextCursor(focused)) {
    if (key == Qt::Key_End)
      list->last();
    else
      list->first();
    return true;
  }
  // Ctrl+Delete is always eaten, so no control acts on it.
  if (key == Qt::Key_Delete && mods == Qt::ControlModifier)
    return true;
  if (key == Qt::Key_Insert && mods == Qt::ControlModifier && TSR && page == TSR.data()) {
    // For the listed forms the key is eaten with no effect; names compare without case.
    if (NoSaveAndNew.contains(objectName(), Qt::CaseInsensitive))
      return true;
    // Save and new, whether the record was changed or only viewed.
    vcl::Action *add = action(QStringLiteral("AEkle"));
    // The enabling rule is run first, so a stale enabled state cannot let an insert through.
    add->update();
    if (!add->isEnabled())
      return true;
    ZorunluAlanKontrol();
    // A record that was only viewed is put into edit so that post has a record to write before
    // insert.
    if (list->state() == db::DatasetState::Browse)
      list->edit();
    list->post();
    list->insert();
    RecordNoShow();
    return true;
  }
  // Delete on a non-empty data combo clears the bound field, or, with no data source, clears the
  // text and opens the list. Up or Down opens a closed list instead of changing the choice.
  if (auto *combo = selfOrParent<grid::TcxDBComboBox>(focused)) {
    if (key == Qt::Key_Delete && plain && !combo->currentText().isEmpty()) {
      if (combo->dataBinding()->dataSource())
        grid::ClearFieldValue(combo->dataBinding()->field());
      else {
        combo->setEditText(QString());
        combo->dropDown();
      }
      return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !combo->droppedDown()) {
      combo->dropDown();
      return true;
    }
  }
  // The same rules apply to a lookup combo, which holds a key value; an invalid or null value
  // counts as empty.
  if (auto *lookup = selfOrParent<grid::TcxDBLookupComboBox>(focused)) {
    const QVariant value = lookup->keyValue();
    if (key == Qt::Key_Delete && plain && value.isValid() && !value.isNull()) {
      if (lookup->dataBinding()->dataSource())
        grid::ClearFieldValue(lookup->dataBinding()->field());
      else
        lookup->setKeyValue(QVariant());
      return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !lookup->droppedDown()) {
      lookup->dropDown();
      return true;
    }
  }
  // Delete in a grid cell outside the filter row clears a look-up field that holds a value; other
  // fields keep Delete for the editor.
  if (key == Qt::Key_Delete && plain && grid && !grid->filterRowFocused()) {
    grid::GridColumn *column = grid->focusedColumn();
    db::Field *field = column ? column->field() : nullptr;
    if (field && field->fieldKind() == db::FieldKind::Lookup && !field->isNull()) {
      grid::ClearFieldValue(field);
      return true;
    }
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter in an open combo list picks the item there, so the form leaves it alone.
    if (auto *combo = selfOrParent<QComboBox>(focused); combo && combo->view()->isVisible())
      return false;
    // Grids, memos and multi-line text boxes keep Enter; any other focused control passes focus to
    // the next one.
    const bool keepsEnter = grid || inside<grid::TcxDBMemo>(focused) || multiLine(focused) ||
                            (focused && multiLine(focused->parentWidget()));
    if (!keepsEnter && focused) {
      focusNextChild();
      return true;
    }
    // On the list this calls RecordNoShow and still returns false, so the grid gets the key.
    if (onList)
      RecordNoShow();
  }
  return false;
}

// Enter in the filter row applies a changed filter, and Enter on the last row adds a new row
// through AEkle. Other keys are left alone.
void TFStdDev::DBGEditKeyDown(grid::GridView *view, grid::GridColumn *, QKeyEvent *event,
                              bool *consumed) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    return;
  if (view->filterRowFocused()) {
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Only modified filter text is applied; clearing the flag makes a second Enter without typing
    // do nothing here.
    if (line && line->isModified()) {
      line->setModified(false);
      view->applyFilterRow();
      *consumed = true;
    }
    return;
  }
  // The last row is the one whose index plus one equals the row count, e.g. index 4 of 5 rows.
  if (view->focusedRowIndex() + 1 == view->rowCount()) {
    // The cell typed in goes into its row before the new row comes; the
    // key is the grid's no more (its editor is closed and freed here).
    if (view->editorOpen())
      view->postEditor();
    *consumed = true;
    action(QStringLiteral("AEkle"))->execute();
  }
}

// Only look-up fields get a different editor; every other column keeps the proposed one.
grid::EditorKind TFStdDev::DBGClmGetPropertiesForEdit(grid::GridColumn *column,
                                                      grid::EditorKind proposed) {
  // A look-up column's filter is typed, not chosen from its list.
  const db::Field *field = column->field();
  if (field && field->fieldKind() == db::FieldKind::Lookup)
    return grid::EditorKind::Mask;
  return proposed;
}

// ---- paste ------------------------------------------------------------------------------

void TFStdDev::mnuListeyiClipboardYapistirClick() {
  // Pasting adds records, so it is allowed only while AEkle is enabled after a fresh update.
  vcl::Action *add = action(QStringLiteral("AEkle"));
  add->update();
  if (!add->isEnabled())
    return;
  // Without a code the paste is off.
  if (data::ReadSetting(data::cfg::ExcelPastePassword).isEmpty())
    return;
  QString entry;
  // A cancelled dialog or a code that does not match the stored one ends the paste silently.
  if (!vcl::passwordQuery(QStringLiteral("Sefro"),
                          data::Translate(QStringLiteral("excelden bilgi aktarma şifresi")),
                          entry) ||
      !data::CheckStoredPassword(PasteSection, PasteKey, entry))
    return;
  // The answer decides whether the first row names the fields or the visible grid columns do.
  const bool headings = data::Confirm(QStringLiteral("İlk satırda kolon başlıkları var mı?"));
  PasteRows(QApplication::clipboard()->text(), headings);
}

// Parses the text into rows and appends one record per row, returning the count added. On a
// too-long row nothing is added. On an unknown field or a failing post, the open row is cancelled
// and rows already posted stay.
int TFStdDev::PasteRows(const QString &text, bool headings) {
  TDDSet *list = ListDataSet();
  QList<QStringList> lines;
  // Any line ending is accepted, and empty lines are dropped, so "a\tb\n\n" gives one row of two
  // values.
  for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
    if (line.isEmpty())
      continue;
    // Two tabs in a row give an empty value between them.
    QStringList values = line.split(QLatin1Char('\t'));
    for (QString &value : values)
      value.truncate(MaxValueLength);
    lines.append(values);
  }
  if (lines.isEmpty())
    return 0;
  // The whole block is checked before anything is posted.
  for (int i = 0; i < lines.size(); ++i) {
    // With headings, a first row of 60 values fails (60 > 50), while a data row of 60 passes.
    const int limit = headings && i == 0 ? MaxHeadings : MaxValues;
    if (lines[i].size() > limit)
      throw vcl::Exception(
          data::Translate(QStringLiteral("Yapıştırılacak satırda çok fazla değer var: ")) +
          QString::number(lines[i].size()) + QStringLiteral(" > ") + QString::number(limit));
  }
  QStringList names;
  if (headings)
    names = lines.takeFirst();
  else
    for (grid::GridColumn *column : DBG->visibleColumns())
      names << column->fieldName();
  if (!list->active())
    list->open();
  int added = 0;
  try {
    for (const QStringList &values : lines) {
      list->append();
      // With headings, only as many values as both the row and the names hold are set. Without
      // headings, every visible column is set: with 3 columns the row "x" sets "x", "", "", and
      // extra values are ignored.
      const int count = headings ? int(std::min(values.size(), names.size())) : int(names.size());
      for (int i = 0; i < count; ++i) {
        db::Field *field = list->findField(names[i]);
        if (!field)
          throw vcl::Exception(data::Translate(QStringLiteral("Alan bulunamadı : ")) + names[i]);
        field->setAsString(i < values.size() ? values[i] : QString());
      }
      list->post();
      ++added;
    }
  } catch (const std::exception &e) {
    // The record being appended is cancelled; records posted before it stay in the list.
    if (list->state() != db::DatasetState::Browse)
      list->cancel();
    RecordNoShow();
    // The message carries the cause and how many rows were added before it.
    throw vcl::Exception(QString::fromUtf8(e.what()) + QLatin1Char('\n') + QString::number(added) +
                         data::Translate(QStringLiteral(" kayıt eklendi.")));
  }
  RecordNoShow();
  return added;
}

} // namespace stdforms
