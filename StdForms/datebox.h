#pragma once
// A date box: the text dd.mm.yyyy, date() invalid while the text is empty or
// no date. dateChanged fires when the date read changes.
//
// Leaving the box (by Tab, a click, a shortcut; not by a change of window)
// with a text that is no date refuses it once: the box shows the last date
// it accepted again, says so in a message and keeps the focus. Esc while
// typing puts the accepted date back as well. The accepted date is the one
// set in code or left with; entered and left fire after that check, so a
// handler of either reads only a date the box shows.

#include <QDate>
#include <QLineEdit>

namespace stdforms {

class DateBox : public QLineEdit {
  Q_OBJECT
public:
  explicit DateBox(QWidget *parent = nullptr);
  QDate date() const;
  bool hasDate() const { return date().isValid(); }
  // An invalid date empties the box (or, where empty is refused, keeps the accepted date).
  void setDate(const QDate &date);
  // The last date set in code or left with; invalid for an accepted empty box.
  QDate acceptedDate() const { return accepted_; }
  // Whether leaving the box empty is accepted (the default) or refused.
  void setEmptyAllowed(bool allowed) { emptyAllowed_ = allowed; }
  // The box's text is a Delphi edit mask such as "!99/99/0000;1; ".
  void setEditMask(const QString &delphiMask);
  int Tag = 0;

  // The message of a refused text.
  static QString RefusalText(const QString &text, const QDate &restored);

signals:
  void dateChanged(const QDate &date);
  void entered();
  void left();

protected:
  bool event(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  bool isBlank() const;
  bool showsAccepted() const;
  void restoreAccepted();
  void refuse(const QString &text);
  QDate last_;
  QDate accepted_;
  bool emptyAllowed_ = true;
  bool refusing_ = false;
};

} // namespace stdforms
