#pragma once
// The working date: the front office's date in PTARIH, or today.

#include <QDate>

namespace data {

QDate ProgramDate();

// While one lives, the working date is read from PTARIH once and kept: the
// call path holds one around each transaction of lines, so that every line
// of it is dated alike without a query per line. Nested holds share the
// first one's date; the date is read again after the last one ends.
class ProgramDateHold {
public:
  ProgramDateHold();
  ~ProgramDateHold();
  ProgramDateHold(const ProgramDateHold &) = delete;
  ProgramDateHold &operator=(const ProgramDateHold &) = delete;
};

} // namespace data
