/*
 * Runs the designer tool window: its buttons, keys and palette drive a designer::FormDesigner, and
 * its store writes the design of the form that owns the link. Designer events arrive through
 * connections made once in FormShow: selection changes refresh the button states and the
 * inspector, each changed control is kept in changed_, and each deleted named control is added to
 * RemovedNames. SaveDesign checks the script against the deletions, deletes the removed rows,
 * writes one FORMDETAY row per changed control, then the script, event bindings and window state.
 * Closing asks to save first, and the destructor hands the editor's script back to the link's
 * scripter.
 */
#include "StdForms/design/toolform.h"

#include "StdForms/design/cmppal.h"
#include "StdForms/design/debugform.h"
#include "StdForms/design/inspectorentries.h"
#include "data/services/fsdm.h"
#include "data/services/korvanedesigner.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/designer/controlrecord.h"
#include "platform/designer/formdesigner.h"
#include "platform/script/engine.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace stdforms {

namespace {

// The classes of the "Standard" palette page; each one's name without its first letter also names
// its picture in ImageList1.
const QStringList kStandardClasses = {"TcxLabel",           "TcxDBLabel",    "TcxDBTextEdit",
                                      "TcxDBMemo",          "TcxDBCheckBox", "TcxDBRadioGroup",
                                      "TcxDBMaskEdit",      "TcxDBComboBox", "TcxDBCurrencyEdit",
                                      "TcxDBLookupComboBox"};
const QStringList kAdvancedClasses = {"TBitBtn", "TSpeedButton", "TMaskEdit",  "TImage",
                                      "TShape",  "TBevel",       "TStaticText"};
const QStringList kDbClasses = {"TDBEdit", "TDBMemo"};

// Case-insensitive object-name test; a null widget never matches.
bool sameName(const QWidget *w, const char *name) {
  return w && w->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Compares the class name reported by vcl::ClassNameOf, ignoring case.
bool isClass(const QObject *o, const char *name) {
  return vcl::ClassNameOf(o).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The object that holds a data-aware control's DataSource and DataField:
// its DataBinding, or the control itself when it publishes them.
QObject *dataBindingOf(QObject *control) {
  // A DataBinding property is preferred over a DataField published on the control itself; a
  // control with neither is not data-aware here.
  if (vcl::HasPublishedProperty(control, QStringLiteral("DataBinding")))
    return control->property("DataBinding").value<QObject *>();
  if (vcl::HasPublishedProperty(control, QStringLiteral("DataField")))
    return control;
  return nullptr;
}

// Null binding or a DataSource property that holds no db::DataSource gives nullptr.
db::DataSource *dataSourceOf(const QObject *binding) {
  return binding
             ? qobject_cast<db::DataSource *>(binding->property("DataSource").value<QObject *>())
             : nullptr;
}

} // namespace

// The window has no parent and stays on top; link_, designer_ and editor_ are guarded pointers, so
// every use below checks them first.
TFToolForm::TFToolForm(data::TKorvaneDesigner *link, designer::FormDesigner *designer,
                       TFDebugForm *editor)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      link_(link), designer_(designer), editor_(editor) {
  setObjectName(QStringLiteral("FToolForm"));
  setWindowTitle(QStringLiteral("Sefro Form Designer"));
  // Closing the window deletes it, which runs the destructor that ends design mode.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(570, 57);

  // The index places the button in a grid of eight per row (see toolButton); these buttons are
  // made before any connection so the lambdas below can use them.
  sbtOpen = toolButton("sbtOpen", QStringLiteral("Load from file"), 0);
  sbtSave = toolButton("sbtSave", QStringLiteral("Save to file"), 1);
  sbtAlignToGrid = toolButton("sbtAlignToGrid", QStringLiteral("Align to grid"), 2);
  sbtLock = toolButton("sbtLock", QStringLiteral("Lock/unlock"), 3);
  sbtCut = toolButton("sbtCut", QStringLiteral("Cut (Shift+Del)"), 4);
  sbtCopy = toolButton("sbtCopy", QStringLiteral("Copy (Ctrl+Ins)"), 5);
  sbtPaste = toolButton("sbtPaste", QStringLiteral("Paste (Shift+Ins)"), 6);
  sbtDelete = toolButton("sbtDelete", QStringLiteral("Delete (Del)"), 7);
  sbtSetup = toolButton("sbtSetup", QStringLiteral("Properties"), 8);
  sbtAbout = toolButton("sbtAbout", QStringLiteral("Shows Field List"), 9);
  sbtAlign = toolButton("sbtAlign", QStringLiteral("Align"), 10);
  sbtSize = toolButton("sbtSize", QStringLiteral("Size"), 11);
  sbtAlignPalette = toolButton("sbtAlignPalette", QStringLiteral("Show alignment palette"), 12);
  sbtTabOrder = toolButton("sbtTabOrder", QStringLiteral("Tab order"), 13);
  sbtSelectAll = toolButton("sbtSelectAll", QStringLiteral("Select All"), 14);
  sbtObjectInspector = toolButton("sbtObjectInspector", QStringLiteral("Object Inspector"), 15);
  // Only the lock button keeps a pressed state; eveLock(true) reads it after the click has already
  // toggled it.
  sbtLock->setCheckable(true);
  // The selection-dependent buttons start disabled until DesignerSelectControl finds a current
  // control.
  for (QToolButton *b : {sbtAlignToGrid, sbtLock, sbtCut, sbtCopy, sbtDelete, sbtAlign, sbtSize})
    b->setEnabled(false);

  pgcMain = new QTabWidget(this);
  pgcMain->setObjectName(QStringLiteral("pgcMain"));
  pgcMain->setGeometry(188, 0, 382, 57);
  pgcMain->setDocumentMode(true);
  QFont small = pgcMain->font();
  small.setPixelSize(11);
  pgcMain->tabBar()->setFont(small);
  // Pictures are loaded here, but the palette pages that show them are made later in FormShow.
  for (const QString &name : kStandardClasses)
    ImageList1.append(DesignGlyph(name.mid(1)));

  // vcl::guard wraps each handler so its errors are reported instead of escaping the click signal.
  auto guardedClick = [this](QToolButton *b, auto fn) {
    connect(b, &QToolButton::clicked, this, vcl::guard(std::move(fn)));
  };
  guardedClick(sbtOpen, [this] {
    if (editor_) {
      editor_->show();
      editor_->raise();
    }
  });
  guardedClick(sbtSave, [this] { SaveDesign(); });
  guardedClick(sbtLock, [this] { eveLock(true); });
  // Buttons that run a designer operation.
  auto designerClick = [this](QToolButton *b, auto operation) {
    // The member-function pointer is captured by value and called on the designer only while it
    // still exists.
    connect(b, &QToolButton::clicked, this, vcl::guard([this, operation] {
              if (designer_)
                (designer_->*operation)();
            }));
  };
  designerClick(sbtCut, &designer::FormDesigner::cut);
  designerClick(sbtCopy, &designer::FormDesigner::copy);
  designerClick(sbtPaste, &designer::FormDesigner::paste);
  designerClick(sbtSize, &designer::FormDesigner::sizeDialog);
  designerClick(sbtTabOrder, &designer::FormDesigner::tabOrderDialog);
  designerClick(sbtSelectAll, &designer::FormDesigner::selectAll);
  guardedClick(sbtDelete, [this] { eveDelete(); });
  guardedClick(sbtAbout, [this] {
    if (link_)
      OpenFieldListWindow(link_);
  });
  guardedClick(sbtAlign, [this] { eveAlign(); });
  guardedClick(sbtAlignPalette, [this] { eveAlign(); });

  // Snapshot of the form's data sources at the start of design mode; warnSessionSources compares
  // against it to find sources added in this session.
  if (QWidget *form = designedForm())
    for (db::DataSource *source : form->findChildren<db::DataSource *>())
      formerSources_.insert(source);
}

// designer_ and editor_ may already be gone, so each step runs only for the objects that remain.
TFToolForm::~TFToolForm() {
  // Design mode ends: the designer stops, the editor's text stays the
  // form's script for this run, the inspector closes.
  if (designer_) {
    // Disconnecting first keeps the designer's signals from reaching this object while it is being
    // destroyed.
    designer_->disconnect(this);
    designer_->stopPlacing();
    designer_->setActive(false);
  }
  if (editor_) {
    script::ScriptEngine *scripter = link_ ? link_->Scripter() : nullptr;
    const QString text = editor_->scriptText();
    // The scripter is updated only when the editor's text differs from its source, and an empty or
    // blank text is set but not compiled.
    if (scripter && text != scripter->source()) {
      scripter->setSource(text);
      // A compile error is caught by vcl::guarded so the destructor still goes on to delete the
      // editor and close the inspectors.
      if (!text.trimmed().isEmpty())
        vcl::guarded([scripter] { scripter->compile(); });
    }
    // The editor is deleted through the raw pointer; the QPointer then reads null.
    delete editor_.data();
  }
  CloseInspectorWindows();
}

// Builds one 23x24 auto-raise tool button; NoFocus keeps keyboard focus out of this window's
// buttons.
QToolButton *TFToolForm::toolButton(const char *name, const QString &hint, int index) {
  auto *b = new QToolButton(this);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setIcon(DesignGlyph(QLatin1String(name)));
  b->setIconSize(QSize(18, 18));
  // Eight buttons per row: index 10 gives column 2 and row 1, so x = 2 + 2*23 = 48 and y = 4 + 25
  // = 29.
  b->setGeometry(2 + (index % 8) * 23, 4 + (index / 8) * 25, 23, 24);
  return b;
}

// The designed form is the link's parent widget; nullptr when the link is gone or its parent is
// not a widget.
QWidget *TFToolForm::designedForm() const {
  return link_ ? qobject_cast<QWidget *>(link_->parent()) : nullptr;
}

// changed_ holds guarded pointers, so controls destroyed since they were marked are skipped here.
QList<QWidget *> TFToolForm::changedControls() const {
  QList<QWidget *> out;
  for (const QPointer<QWidget> &w : changed_)
    if (w)
      out.append(w);
  return out;
}

// The form itself and "Panel3" are never stored as rows, and a control already in the list keeps
// its first position.
void TFToolForm::markChanged(QWidget *control) {
  if (!control || control == designedForm() || sameName(control, "Panel3") ||
      changed_.contains(control))
    return;
  changed_.append(control);
}

// FormShow runs before the base handler on every show, but its shown_ flag lets only the first
// show do the work.
void TFToolForm::showEvent(QShowEvent *event) {
  FormShow();
  QWidget::showEvent(event);
}

void TFToolForm::FormShow() {
  if (shown_)
    return;
  shown_ = true;
  // A stored design re-creates the palette's classes by name.
  data::TKorvaneDesigner::RegisterDesignClasses();
  // Each palette click is wrapped so an error from PaletteClick is reported instead of thrown out
  // of the button handler.
  auto click = [this](TPaletteButton *b) { vcl::guarded([&] { PaletteClick(b); }); };
  QWidget *standard =
      CreatePalettePage(pgcMain, QStringLiteral("Standard"), kStandardClasses, click);
  // Only direct child buttons of the page are taken; the page's first button is skipped and button
  // i gets picture i-1, stopping when either list ends.
  const QList<TPaletteButton *> buttons =
      standard->findChildren<TPaletteButton *>(Qt::FindDirectChildrenOnly);
  for (int i = 1; i < buttons.size() && i - 1 < ImageList1.size(); ++i)
    buttons.at(i)->setIcon(ImageList1.at(i - 1));
  CreatePalettePage(pgcMain, QStringLiteral("Advanced"), kAdvancedClasses, click);
  CreatePalettePage(pgcMain, QStringLiteral("DB Controls"), kDbClasses, click);

  // Without a designer the palette pages exist but no designer event is connected.
  if (!designer_)
    return;
  // These connections are made once, guarded by shown_; connecting again would run every handler
  // twice.
  connect(designer_, &designer::FormDesigner::selectionChanged, this,
          [this] { DesignerSelectControl(); });
  connect(designer_, &designer::FormDesigner::controlChanged, this,
          [this](QWidget *w, designer::Change c) { DesignerControlChanged(w, c); });
  connect(designer_, &designer::FormDesigner::keyDown, this,
          vcl::guard([this](int key, Qt::KeyboardModifiers m) { DesignerKeyDown(key, m); }));
  // When placing stops, the current page's button named "qt_paletteArrow" is pressed again, if the
  // page has one.
  connect(designer_, &designer::FormDesigner::placingStopped, this, [this] {
    if (QWidget *page = pgcMain->currentWidget())
      if (auto *arrow = page->findChild<TPaletteButton *>(QStringLiteral("qt_paletteArrow")))
        arrow->setChecked(true);
  });
  // Initial refresh so the buttons and inspector match the selection the designer already has.
  DesignerSelectControl();
}

// An empty componentClass stops placing; any other starts placing that class on the next click in
// the design.
void TFToolForm::PaletteClick(TPaletteButton *button) {
  LastClass = button->componentClass;
  if (!designer_)
    return;
  if (LastClass.isEmpty())
    designer_->stopPlacing();
  else
    designer_->startPlacing(LastClass);
}

void TFToolForm::DesignerSelectControl() {
  // True only when there is a designer and it reports a current control.
  const bool current = designer_ && designer_->currentControl();
  for (QToolButton *b : {sbtLock, sbtAlignToGrid, sbtAlign, sbtSize, sbtDelete, sbtCopy, sbtCut})
    b->setEnabled(current);
  // The lock button shows whether the current control is locked; without one it is released.
  sbtLock->setChecked(current && designer_->isLocked(designer_->currentControl()));
  // The widget selection is copied into a QObject list for InspectSelection.
  if (designer_) {
    QList<QObject *> selection;
    for (QWidget *w : designer_->selection())
      selection.append(w);
    InspectSelection(selection);
  }
}

// A deletion is recorded for the store's DELETE; any other change marks the control for the next
// save.
void TFToolForm::DesignerControlChanged(QWidget *control, designer::Change change) {
  if (change == designer::Change::Deleted)
    noteRemoved(control);
  else
    markChanged(control);
}

void TFToolForm::DesignerKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (!designer_)
    return;
  // Modifiers must match exactly: Shift+Ctrl+Insert, for example, runs nothing.
  const bool shift = modifiers == Qt::ShiftModifier, ctrl = modifiers == Qt::ControlModifier;
  // Each shortcut runs only while its button is enabled, so keys follow the same rules as the
  // buttons.
  if (key == Qt::Key_Insert && shift && sbtPaste->isEnabled())
    designer_->paste();
  else if (key == Qt::Key_Insert && ctrl && sbtCopy->isEnabled())
    designer_->copy();
  else if (key == Qt::Key_Delete && shift && sbtCut->isEnabled())
    designer_->cut();
  else if (key == Qt::Key_Delete && modifiers == Qt::NoModifier && sbtDelete->isEnabled())
    eveDelete();
}

// A deleted control must leave changed_, or the next save would try to write its row.
void TFToolForm::noteRemoved(QWidget *control) {
  changed_.removeAll(control);
  // A control without a name has no FORMDETAY row to delete.
  if (control->objectName().isEmpty())
    return;
  // RemovedNames grows as a comma-separated list of quoted names, ready to go into the SQL IN
  // (...) of SaveDesign.
  if (!RemovedNames.isEmpty())
    RemovedNames += QLatin1Char(',');
  RemovedNames += data::QuoteSql(control->objectName());
}

// Called from a key or menu, the button is toggled here first; the button's own click already
// toggled it.
void TFToolForm::eveLock(bool fromButton) {
  if (!fromButton)
    sbtLock->setChecked(!sbtLock->isChecked());
  if (!designer_)
    return;
  // Every selected control gets the button's lock state.
  for (QWidget *w : designer_->selection())
    designer_->lock(w, sbtLock->isChecked());
}

// Locked controls are left where they are; only unlocked selected controls are aligned to the
// grid.
void TFToolForm::eveAlign() {
  if (!designer_)
    return;
  for (QWidget *w : designer_->selection())
    if (!designer_->isLocked(w))
      designer_->alignToGrid(w);
}

// The enabled test gives the Delete key the same rule as the button.
void TFToolForm::eveDelete() {
  if (!sbtDelete->isEnabled() || !designer_)
    return;
  // Deletes the first selected control until none is left, which relies on each deletion taking
  // the control out of the selection.
  while (!designer_->selection().isEmpty())
    designer_->deleteControl(designer_->selection().first());
}

// ---- the store ------------------------------------------------------------------------

bool TFToolForm::SaveDesign() {
  // Without a connection nothing can be stored, and the user is told so.
  if (!link_ || !link_->Connection) {
    data::ShowInfo(QStringLiteral("Connection not defined"));
    return false;
  }
  QWidget *form = designedForm();
  if (!form)
    return false;
  // store_ is freed on every return path, so each save starts with a fresh dataset.
  const auto freeStore = qScopeGuard([this] { store_.reset(); });
  // Deleting a control the script names would store a design whose script
  // never compiles again: then neither is stored.
  if (!RemovedNames.isEmpty()) {
    // The check runs only when controls were deleted; it compiles the script over the form as it
    // is now, without them.
    const QString error = ScriptErrorOnForm();
    if (!error.isEmpty()) {
      vcl::messageDlg(QStringLiteral("The design is not saved: without the deleted controls (%1) "
                                     "the form's script does not compile.\n%2\nChange the "
                                     "script or close the design without saving.")
                          .arg(RemovedNames, error),
                      vcl::MessageType::Error, vcl::mbOK);
      return false;
    }
  }
  // The warning is shown before anything is written, and saving goes on after it.
  warnSessionSources();
  // One DELETE removes the rows of all deleted controls of this form; the list is cleared so the
  // next save does not run it again.
  if (!RemovedNames.isEmpty()) {
    link_->Connection->exec(QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI=") +
                            data::QuoteSql(form->objectName()) +
                            QStringLiteral(" AND OBJEADI IN (") + RemovedNames +
                            QStringLiteral(") "));
    RemovedNames.clear();
  }
  // Rows are written in the order the controls changed; the list is cleared even when the script
  // step below fails.
  for (QWidget *control : changedControls())
    SaveControlRow(control);
  changed_.clear();
  // The script result decides the return value; the controls and window state are stored either
  // way.
  const bool scriptStored = SaveScript();
  SaveWindowState();
  return scriptStored;
}

// Writes or updates the FORMDETAY row of one control, then the rows of any designable children if
// it is a container.
void TFToolForm::SaveControlRow(QWidget *control) {
  QWidget *form = designedForm();
  // Skipped: the form itself, unnamed or "qt_" controls, "Panel3", controls without a parent and
  // controls not inside the form.
  if (!control || !form || control == form || control->objectName().isEmpty() ||
      control->objectName().startsWith(QLatin1String("qt_")) || sameName(control, "Panel3") ||
      !control->parentWidget() || !form->isAncestorOf(control))
    return;
  // The dataset is made on the first row of a save and reused for the rest; SaveDesign frees it at
  // the end.
  if (!store_) {
    store_ = std::make_unique<db::Dataset>();
    store_->setConnection(link_->Connection);
  }
  db::Dataset &ds = *store_;
  // The dataset is closed and reopened with new parameters for each control, which leaves one row
  // or none selected.
  ds.close();
  ds.setCommandText(QStringLiteral("SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = :FORMADI "
                                   "AND FORMDETAY.OBJEADI = :OBJEADI"));
  ds.setParamValue(QStringLiteral("OBJEADI"), control->objectName());
  ds.setParamValue(QStringLiteral("FORMADI"), form->objectName());
  ds.open();
  // No row yet for this form and control name: a new one is appended; otherwise the existing row
  // is edited in place.
  if (ds.isEmpty())
    ds.append();
  else
    ds.edit();
  // fieldByName is used without a null test, so every column named below must exist in FORMDETAY.
  auto set = [&ds](const char *column, const QVariant &value) {
    ds.fieldByName(QLatin1String(column))->setValue(value);
  };
  const designer::ControlRecord r = designer::ControlRecord::of(control);
  set("CLASSNAME", r.className);
  set("PARENT", r.parent);
  // Field columns are set only for data-aware controls; type, size and label come from the bound
  // dataset's field when it can be found.
  if (QObject *binding = dataBindingOf(control)) {
    const QString fieldName = binding->property("DataField").toString();
    set("ALANADI", fieldName);
    if (db::DataSource *source = dataSourceOf(binding)) {
      set("TABLOADI", source->objectName());
      if (db::Field *f = source->dataset() ? source->dataset()->findField(fieldName) : nullptr) {
        set("ALANTIPI", db::fieldClassOf(f->dataType()));
        set("ALANUZUNLUK", f->size());
        set("ALANETIKETI", f->displayLabel());
      }
    }
  }
  // Controls whose options sit in a Properties object store them from there.
  auto *properties = control->property("Properties").value<QObject *>();
  // Combo-box items are stored as one text with CRLF between items.
  if (properties && isClass(control, "TcxDBComboBox"))
    set("SECIMLISTESI", properties->property("Items").toStringList().join(QStringLiteral("\r\n")));
  if (isClass(control, "TcxDBLookupComboBox")) {
    // The lookup settings are read from the control when it publishes ListSource, otherwise from
    // its Properties object.
    QObject *lookup =
        vcl::HasPublishedProperty(control, QStringLiteral("ListSource")) ? control : properties;
    if (lookup) {
      set("LLISTEALANI", lookup->property("ListFieldNames").toString());
      set("LKEYALANI", lookup->property("KeyFieldNames").toString());
      if (auto *list =
              qobject_cast<db::DataSource *>(lookup->property("ListSource").value<QObject *>())) {
        set("LVERIKAYNAGI", list->objectName());
        if (list->dataset())
          set("LTABLOSQL", list->dataset()->commandText());
      }
    }
  }
  set("UST", r.top);
  set("SOL", r.left);
  set("YUKSEKLIK", r.height);
  set("GENISLIK", r.width);
  set("GORUNUR", r.visible);
  set("SIRALAMA", r.tabOrder);
  set("FORMADI", form->objectName());
  set("OBJEADI", r.name);
  // Only a label's caption is stored: other captions are the form's own, and
  // a data label shows its field's value.
  if (isClass(control, "TcxLabel"))
    set("CAPTION", r.caption);
  // The row is posted before the children are stored, because each recursive call closes and
  // reopens the same shared dataset.
  ds.post();
  // A changed container stores what it holds.
  if (designer::isContainer(control))
    for (QObject *child : control->children())
      if (auto *w = qobject_cast<QWidget *>(child);
          w && !w->isWindow() && (!designer_ || designer_->isDesignable(w)))
        SaveControlRow(w);
}

// One line per binding as "Name,Event,Routine", for example "Button1,OnClick,Button1Click", joined
// by CRLF.
QString TFToolForm::ScriptEventLines() const {
  script::ScriptEngine *scripter = link_ ? link_->Scripter() : nullptr;
  if (!scripter)
    return {};
  QStringList lines;
  // Bindings set by the script itself and bindings whose component has no name are left out.
  for (const script::ScriptEngine::Binding &b : scripter->bindings())
    if (!b.setByScript && b.component && !b.component->objectName().isEmpty())
      lines.append(b.component->objectName() + QLatin1Char(',') + b.event + QLatin1Char(',') +
                   b.routine);
  return lines.join(QStringLiteral("\r\n"));
}

// No form or no scripter counts as success, since there is nothing to store.
bool TFToolForm::SaveScript() {
  QWidget *form = designedForm();
  script::ScriptEngine *scripter = link_ ? link_->Scripter() : nullptr;
  if (!form || !scripter)
    return true;
  // The editor's text wins over the scripter's source when the editor still exists.
  const QString text = editor_ ? editor_->scriptText() : scripter->source();
  // A script that does not compile is not stored, nor are its bindings.
  if (!text.trimmed().isEmpty()) {
    // A blank script is stored without compiling; a failed compile returns before either UPDATE
    // runs.
    if (editor_) {
      if (!editor_->compileScript())
        return false;
    } else if (!vcl::guarded([&] { scripter->compile(); })) {
      return false;
    }
  }
  // Script text and event lines go into two separate UPDATEs on the form's FORMLAR row.
  const QString where = QStringLiteral(" WHERE FORMADI=") + data::QuoteSql(form->objectName());
  link_->Connection->exec(QStringLiteral("UPDATE FORMLAR SET FSCRIPT=") + data::QuoteSql(text) +
                          where);
  link_->Connection->exec(QStringLiteral("UPDATE FORMLAR SET SCRIPTEVENTS=") +
                          data::QuoteSql(ScriptEventLines()) + where);
  return true;
}

// Used before deletions are stored, to find script lines that still name deleted controls.
QString TFToolForm::ScriptErrorOnForm() const {
  QWidget *form = designedForm();
  script::ScriptEngine *scripter = link_ ? link_->Scripter() : nullptr;
  if (!form || !scripter)
    return {};
  const QString text = editor_ ? editor_->scriptText() : scripter->source();
  if (text.trimmed().isEmpty())
    return {};
  // A scratch engine is compiled, so the link's own scripter and its bindings are left untouched.
  script::ScriptEngine probe;
  if (FSDM)
    FSDM->RegisterScriptApi(probe);
  // Scoping to the live form means names of controls already deleted are not found.
  probe.setScopeObject(form);
  probe.setSource(text);
  try {
    // Only script::ScriptError is turned into text; any other exception leaves this method.
    probe.compile();
  } catch (const script::ScriptError &e) {
    return e.text();
  }
  return {};
}

// A maximized form stores WSTATE=2 alone; otherwise WSTATE=1 is stored with the form's current
// width and height.
void TFToolForm::SaveWindowState() {
  QWidget *form = designedForm();
  if (!form)
    return;
  const QString where = QStringLiteral(" WHERE FORMADI=") + data::QuoteSql(form->objectName());
  if (form->isMaximized())
    link_->Connection->exec(QStringLiteral("UPDATE FORMLAR SET WSTATE=2") + where);
  else
    link_->Connection->exec(QStringLiteral("UPDATE FORMLAR SET WSTATE=1,WIDTH=0%1,HEIGHT=0%2")
                                .arg(form->width())
                                .arg(form->height()) +
                            where);
}

// Editors bound to data sources made in this design session lose their
// source at the next opening: the store keeps only the source's name.
void TFToolForm::warnSessionSources() {
  // A control is listed as "Name (Source)" when its data source was not in the form at the start
  // of design mode.
  QStringList names;
  for (QWidget *control : changedControls())
    if (db::DataSource *source = dataSourceOf(dataBindingOf(control));
        source && !formerSources_.contains(source))
      names.append(control->objectName() + QStringLiteral(" (") + source->objectName() +
                   QLatin1Char(')'));
  if (!names.isEmpty())
    data::ShowInfo(QStringLiteral("Bu oturumda eklenen veri kaynaklarına bağlı alanlar formun "
                                  "bir sonraki açılışında veri kaynağı olmadan açılır: ") +
                   names.join(QStringLiteral(", ")));
}

// Returns true when the window may close: nothing to save, the user answered No, or Yes and the
// save completed.
bool TFToolForm::askAndSave() {
  // With no marked and no deleted controls the question is not asked.
  if (changedControls().isEmpty() && RemovedNames.isEmpty())
    return true;
  const int answer =
      vcl::messageDlg(QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?"),
                      vcl::MessageType::Confirmation, vcl::mbYes | vcl::mbNo | vcl::mbCancel);
  // Cancel keeps the window open without saving.
  if (answer == vcl::mrCancel)
    return false;
  if (answer != vcl::mrYes)
    return true;
  // A save that does not complete keeps the window open in design mode.
  bool saved = false;
  // A thrown error or a SaveDesign that returns false keeps the window open.
  return vcl::guarded([&] { saved = SaveDesign(); }) && saved;
}

void TFToolForm::keyPressEvent(QKeyEvent *event) {
  // While the designer has an overlay, keys go to it so shortcuts work with this window active.
  if (designer_ && designer_->overlay())
    QApplication::sendEvent(designer_->overlay(), event);
  else
    QWidget::keyPressEvent(event);
}

void TFToolForm::closeEvent(QCloseEvent *event) {
  // A refused or failed save ignores the close, so the window stays open and design mode
  // continues.
  if (!askAndSave()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

} // namespace stdforms
