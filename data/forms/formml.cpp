/*
 * Implements TFormML's show, key, double-click and close handling, plus the label editing it
 * offers. On each show, a modeless form is set to free itself on close, then FormCreate and
 * FormShow run and the form may centre itself on the screen. FormCreate, childEvent and the
 * ChildAdded case of eventFilter install the form as event filter on every widget whose window is
 * the form. That lets eventFilter send Ctrl+Alt+L/Y key releases to FormKeyUp and label
 * double-clicks to the label editor. done() runs FormClose once per close, guarded by closing_,
 * which showEvent resets. The label editor either rewrites the FORMLAR row's ETIKETLER list
 * through ReplaceLabelEntry or stores a translation, both behind the system password.
 */
#include "data/forms/formml.h"

#include "data/base/formrights.h"
#include "data/base/globals.h"
#include "data/forms/formhooks.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace data {

namespace {

bool isLabel(const QObject *o) { return qobject_cast<const QLabel *>(o) != nullptr; }

// A window parented to the form (a message box, an input box, a popup list)
// takes its own keys: the form watches only the controls inside it.
bool isOwnControl(const QWidget *form, const QObject *o) {
  // A null or non-widget object gives false. Nested controls pass because window() climbs to the
  // top-level widget, while a dialog parented to the form is a window of its own.
  const auto *w = qobject_cast<const QWidget *>(o);
  return w && w->window() == form;
}

// Callers mask with this value before comparing, so both Ctrl and Alt must be held, and extra
// modifiers such as Shift do not prevent a match.
constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

} // namespace

TFormML::TFormML(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

int TFormML::exec() {
  // The previous flag is saved and restored, so a nested exec() on the same form leaves inExec_ as
  // the outer call had it; while it is set, showEvent does not set WA_DeleteOnClose.
  const bool outer = inExec_;
  inExec_ = true;
  // Clears a WA_DeleteOnClose left by an earlier modeless show, which would otherwise delete the
  // form under the caller when exec returns.
  setAttribute(Qt::WA_DeleteOnClose, false);
  const int result = QDialog::exec();
  inExec_ = outer;
  return result;
}

void TFormML::FormCreate() {
  // The labels' translations and edited captions are stored by name.
  NameNamelessLabels(this);
  // findChildren searches recursively, so controls inside frames and group boxes are watched as
  // well as direct children.
  const QList<QWidget *> children = findChildren<QWidget *>();
  for (QWidget *w : children)
    if (isOwnControl(this, w))
      w->installEventFilter(this); // installing twice keeps one filter
  // From here on, controls added later are watched by childEvent and eventFilter; before this
  // point they are left to the scan above.
  watching_ = true;
}

// Only the form's own controls: a message box or an input box opened over
// the form is a window of its own, and its keys (Enter above all) are its own.
void TFormML::watchAddedControl(QObject *child) {
  // A control added before FormCreate is skipped here and picked up by FormCreate's own scan.
  if (!watching_ || !isOwnControl(this, child))
    return;
  child->installEventFilter(this);
  // A control added with children already in place, such as a panel built before it was parented,
  // has its whole subtree watched.
  const QList<QWidget *> inner = child->findChildren<QWidget *>();
  for (QWidget *w : inner)
    if (isOwnControl(this, w))
      w->installEventFilter(this);
}

void TFormML::childEvent(QChildEvent *event) {
  QDialog::childEvent(event);
  // Only direct children of the form arrive here; children added to an already watched control
  // arrive as ChildAdded in eventFilter.
  if (event->added())
    watchAddedControl(event->child());
}

void TFormML::FormShow() { ApplyFormTranslations(this); }

void TFormML::FormKeyUp(QKeyEvent *event) {
  if ((event->modifiers() & ctrlAlt) != ctrlAlt)
    return;
  if (event->key() == Qt::Key_L)
    EditFormTranslations(this);
  else if (event->key() == Qt::Key_Y)
    OpenFormRights();
}

void TFormML::FormClose() { FormTabRemover(objectName()); }

void TFormML::Label20DblClick(QWidget *control) { EditLabelText(control); }

void TFormML::OpenFormRights() { data::OpenFormRights(this); }

void OpenFormRights(QWidget *form) {
  // A null form or a refused system password opens nothing.
  if (!form || !AskSystemPassword())
    return;
  const QString caption = form->windowTitle();
  // Set before the opener runs, so the rights form can read which caption it serves.
  RightsFormCaption = caption;
  // The filter selects the rows for the caption itself and for the caption with " Menu" appended,
  // each value passed through QuoteSql.
  ModalFormOpener(QStringLiteral("TFYetkiTDev"),
                  QStringLiteral("(FORM=") + QuoteSql(caption) + QStringLiteral(" OR FORM=") +
                      QuoteSql(caption + QStringLiteral(" Menu")) + QStringLiteral(")"));
}

void TFormML::EditLabelText(QWidget *control) { EditControlLabel(this, control); }

namespace {

void editLabelCaption(QWidget *form, QWidget *control) {
  // The box starts with the current caption; cancelling or clearing it leaves the caption
  // unchanged.
  QString entry = ControlCaption(control);
  if (!vcl::inputQuery(Translate(QStringLiteral("Yeni Etiket")), ControlCaption(control), entry) ||
      entry.isEmpty())
    return;
  // Retyped captions are stored for every user of the form: only with the
  // system password.
  if (!AskSystemPassword())
    return;
  // The caption changes on screen before the row is read, so a failed query or an overlong list
  // still leaves the new text showing.
  SetControlCaption(control, entry);
  if (!OpenQueryRapor2(QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") +
                       QuoteSql(form->objectName())))
    return;
  TDDSet *row = FSDM->qRapor2;
  const QString entries = ReplaceLabelEntry(
      row->fieldByName(QStringLiteral("ETIKETLER"))->asString(), control->objectName(), entry);
  // A size of 0 means no limit is checked; otherwise the list must fit the field, e.g. a field of
  // width 200 refuses a 205-character list.
  const int width = row->fieldByName(QStringLiteral("ETIKETLER"))->size();
  if (width > 0 && entries.size() > width) {
    ShowInfo(Translate(QStringLiteral("Etiket listesi alana sığmıyor; kaydedilmedi.")));
    return;
  }
  row->edit();
  row->fieldByName(QStringLiteral("ETIKETLER"))->setValue(entries);
  row->post();
}

void editLabelTranslation(QWidget *form, QWidget *control, const QString &sharedFormKey) {
  const QString caption = ControlCaption(control);
  QString proposal;
  // The machine translation seeds the box; an empty result falls back to the source caption.
  MachineTranslate(caption, LanguageCode, proposal);
  HideMachineTranslationWindow();
  if (proposal.isEmpty())
    proposal = caption;
  QString entry = proposal;
  // Cancelling, or leaving the text equal to the caption, stores nothing.
  if (!vcl::inputQuery(LanguageCode + QStringLiteral(" Translation"), caption, entry) ||
      entry == caption)
    return;
  if (!AskSystemPassword())
    return;
  StoreComponentTranslation(form->objectName(), control->objectName(), caption, entry,
                            sharedFormKey);
  SetControlCaption(control, entry);
}

} // namespace

void EditControlLabel(QWidget *form, QWidget *control, const QString &sharedFormKey) {
  if (!form || !control)
    return;
  // Stored by name: a control without one has no entry to be found again.
  if (control->objectName().isEmpty())
    return;
  // The language code is compared case-insensitively, so "TR" and "tr" both choose caption
  // editing.
  const bool turkish = LanguageCode.compare(QStringLiteral("tr"), Qt::CaseInsensitive) == 0;
  if (turkish || !SettingOn(cfg::LabelDoubleClickTranslation))
    editLabelCaption(form, control);
  else
    editLabelTranslation(form, control, sharedFormKey);
}

void TFormML::showEvent(QShowEvent *event) {
  // Reset so that the next close through done runs FormClose again.
  closing_ = false;
  if (!inExec_)
    setAttribute(Qt::WA_DeleteOnClose, true);
  // Runs before QDialog::showEvent, so the controls are watched and translated before the base
  // show handling.
  vcl::guarded([this] {
    FormCreate();
    FormShow();
  });
  QDialog::showEvent(event);
  // Before the window is mapped: the window manager takes the place as set.
  if (screenCentred_ && !event->spontaneous())
    if (const QScreen *screen = (parentWidget() ? parentWidget()->screen() : this->screen())) {
      QRect area = frameGeometry();
      area.moveCenter(screen->availableGeometry().center());
      move(area.topLeft());
      setAttribute(Qt::WA_Moved, false);
    }
}

void TFormML::done(int result) {
  // closing_ keeps FormClose to one run when done is reached twice in one close, and isVisible
  // skips it for a form that was never shown.
  if (!closing_ && isVisible()) {
    closing_ = true;
    vcl::guarded([this] { FormClose(); });
  }
  QDialog::done(result);
}

// Escape and the window's close go through done with mrCancel rather than QDialog::Rejected.
void TFormML::reject() { done(vcl::mrCancel); }

void TFormML::keyReleaseEvent(QKeyEvent *event) {
  vcl::guarded([this, event] { FormKeyUp(event); });
  QDialog::keyReleaseEvent(event);
}

bool TFormML::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::ChildAdded) {
    watchAddedControl(static_cast<QChildEvent *>(event)->child());
  } else if (event->type() == QEvent::KeyRelease) {
    // Only the two shortcuts are consumed, and they are not passed on to the watched control;
    // every other key release continues to it.
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ctrlAlt) == ctrlAlt &&
        (key->key() == Qt::Key_L || key->key() == Qt::Key_Y)) {
      vcl::guarded([this, key] { FormKeyUp(key); });
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonDblClick && isLabel(watched)) {
    // Every double-click on a label is consumed and goes to the label editor.
    QPointer<QWidget> label = static_cast<QWidget *>(watched);
    vcl::guarded([this, label] { Label20DblClick(label); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QString ReplaceLabelEntry(const QString &entries, const QString &name, const QString &text) {
  QString rest = entries;
  const QString head = name + QLatin1Char('=');
  qsizetype at = 0;
  // Example: the entries "XLabel1=A;Label1=B;Other=C;" with name Label1 and text D. The first
  // match, at 1, follows 'X' and is skipped; the next, at 10, follows ';' and "Label1=B;" is
  // removed. The result is "XLabel1=A;Other=C;Label1=D;". Matching ignores case, and only the
  // first whole entry is removed.
  while ((at = rest.indexOf(head, at, Qt::CaseInsensitive)) >= 0) {
    // A whole entry starts the list or follows the ";" of the one before.
    if (at == 0 || rest.at(at - 1) == QLatin1Char(';')) {
      const qsizetype end = rest.indexOf(QLatin1Char(';'), at);
      // An entry without a closing ';' runs to the end of the list and is removed in full.
      rest.remove(at, end < 0 ? rest.size() - at : end - at + 1);
      break;
    }
    at += head.size();
  }
  // The new entry always goes last, so replacing an entry moves it to the end of the list.
  return rest + head + text + QLatin1Char(';');
}

} // namespace data
