#pragma once
// A date box that may be empty: the text dd.mm.yyyy, date() invalid while the
// text is empty or no date. dateChanged fires when the date read changes.

#include <QDate>
#include <QLineEdit>

namespace stdforms {

class DateBox : public QLineEdit {
  Q_OBJECT
public:
  explicit DateBox(QWidget *parent = nullptr);
  QDate date() const;
  bool hasDate() const { return date().isValid(); }
  // An invalid date empties the box.
  void setDate(const QDate &date);
  int Tag = 0;

signals:
  void dateChanged(const QDate &date);

private:
  QDate last_;
};

} // namespace stdforms
