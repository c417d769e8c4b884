#include "StdForms/datebox.h"

#include "platform/vcl/formatsettings.h"

namespace stdforms {

DateBox::DateBox(QWidget *parent) : QLineEdit(parent) {
  setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  setMaximumWidth(100);
  connect(this, &QLineEdit::textChanged, this, [this] {
    const QDate now = date();
    if (now != last_) {
      last_ = now;
      emit dateChanged(now);
    }
  });
}

QDate DateBox::date() const {
  QDate value;
  if (text().trimmed().isEmpty() || !vcl::TryStrToDate(text().trimmed(), value))
    return {};
  return value;
}

void DateBox::setDate(const QDate &date) {
  setText(date.isValid() ? vcl::DateToStr(date) : QString());
}

} // namespace stdforms
