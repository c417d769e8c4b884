#pragma once
// The working date: the front office's date in PTARIH, or today.

#include <QDate>

namespace data {

// The working date, read from PTARIH (or today) at each call.
QDate ProgramDate();

// The working date read once, when first asked, and kept: the call path keeps
// one for each transaction of lines, so that every line of it is dated alike
// without a query per line.
class KeptProgramDate {
public:
  QDate date();

private:
  QDate date_; // invalid until read
};

// The kept date when there is one, else ProgramDate().
QDate ProgramDate(KeptProgramDate *kept);

} // namespace data
