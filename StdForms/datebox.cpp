/*
 * A line edit holding a dd.mm.yyyy date that remembers the last date it accepted: a text set in
 * code, or a valid or allowed-empty text the user leaves with, becomes accepted_. Leaving with any
 * other text writes the accepted date back at once, and a warning and a return of the focus follow
 * on a later event-loop turn. refusing_ is raised around that restore and warning so the text and
 * focus changes they cause neither accept a date nor emit entered. Esc is claimed at
 * ShortcutOverride and then handled in keyPressEvent.
 */
#include "StdForms/datebox.h"

#include "data/services/messages.h"
#include "platform/vcl/editmask.h"
#include "platform/vcl/formatsettings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace stdforms {

namespace {

// A focus change inside the window, not the window losing or regaining it.
bool movesInsideWindow(const QFocusEvent *event) {
  // A window switch or a popup also moves the focus; leaving them out keeps such moves from
  // checking, refusing or signalling.
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

DateBox::DateBox(QWidget *parent) : QLineEdit(parent) {
  setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  setMaximumWidth(100);
  // last_ starts invalid, so the first text that reads as a date fires dateChanged, and clearing
  // it later fires dateChanged with an invalid date.
  connect(this, &QLineEdit::textChanged, this, [this] {
    const QDate now = date();
    if (now != last_) {
      last_ = now;
      emit dateChanged(now);
    }
    // A text set in code (not typed) is accepted as it stands.
    if (!hasFocus() && !refusing_ && (now.isValid() || (isBlank() && emptyAllowed_)))
      accepted_ = now;
  });
}

void DateBox::setEditMask(const QString &delphiMask) {
  setInputMask(vcl::QtInputMask(delphiMask));
  setMaximumWidth(QWIDGETSIZE_MAX);
}

QDate DateBox::date() const {
  QDate value;
  // A blank box reads as no date before parsing is tried, so a mask's bare separators never reach
  // TryStrToDate.
  if (isBlank() || !vcl::TryStrToDate(text().trimmed(), value))
    return {};
  return value;
}

bool DateBox::isBlank() const {
  // A masked box's text keeps its separators.
  for (const QChar c : text())
    if (c.isLetterOrNumber())
      return false;
  return true;
}

void DateBox::setDate(const QDate &date) {
  // An invalid date where empty is refused leaves accepted_ as it was, yet the text is still
  // rewritten from it.
  if (date.isValid() || emptyAllowed_)
    accepted_ = date;
  restoreAccepted();
}

void DateBox::restoreAccepted() {
  setText(accepted_.isValid() ? vcl::DateToStr(accepted_) : QString());
}

QString DateBox::RefusalText(const QString &text, const QDate &restored) {
  // Blank here means no digit at all, so a mask text such as "__.__.____" gets the empty-date
  // message and "32.13.2020" gets the invalid-date one with the trimmed text quoted.
  const bool blank = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  QString out = blank ? QStringLiteral("Tarih boş bırakılamaz.")
                      : QStringLiteral("'%1' geçerli bir tarih değil.").arg(text.trimmed());
  out += restored.isValid()
             ? QStringLiteral("\nSon geçerli tarih geri yazıldı: ") + vcl::DateToStr(restored)
             : QStringLiteral("\nTarih silindi.");
  return out;
}

void DateBox::focusInEvent(QFocusEvent *event) {
  QLineEdit::focusInEvent(event);
  if (movesInsideWindow(event) && !refusing_)
    emit entered();
}

void DateBox::focusOutEvent(QFocusEvent *event) {
  QLineEdit::focusOutEvent(event);
  if (!movesInsideWindow(event) || refusing_)
    return;
  const QDate typed = date();
  if (typed.isValid() || (isBlank() && emptyAllowed_)) {
    accepted_ = typed;
    emit left();
    return;
  }
  // The box shows the accepted date before anyone reads it; the message and
  // the focus follow once the focus change in progress is over.
  const QString refused = text();
  // Without the flag, the restore's textChanged, fired while the box has no focus, would run the
  // acceptance check in the constructor's handler.
  refusing_ = true;
  restoreAccepted();
  refusing_ = false;
  emit left();
  // The warning and refocus are deferred so they do not run inside the focus change that is still
  // being delivered; refused carries the text the user typed.
  QTimer::singleShot(0, this, [this, refused] { refuse(refused); });
}

void DateBox::refuse(const QString &text) {
  if (!isVisible())
    return;
  refusing_ = true;
  // The warning may run its own event loop during which the box can be deleted; self turns null
  // then and the method stops before touching it.
  QPointer<DateBox> self(this);
  data::ShowWarning(RefusalText(text, accepted_));
  if (!self)
    return;
  setFocus(Qt::OtherFocusReason);
  selectAll();
  refusing_ = false;
}

bool DateBox::showsAccepted() const {
  return date() == accepted_ && (accepted_.isValid() || isBlank());
}

bool DateBox::event(QEvent *event) {
  // Esc undoes the typing before the window's own Esc (closing) sees it.
  if (event->type() == QEvent::ShortcutOverride) {
    auto *key = static_cast<QKeyEvent *>(event);
    // Esc is claimed only while the text differs from the accepted date, so it reaches
    // keyPressEvent; otherwise the window's own Esc handling sees it.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !showsAccepted()) {
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void DateBox::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !showsAccepted()) {
    restoreAccepted();
    selectAll();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

} // namespace stdforms
