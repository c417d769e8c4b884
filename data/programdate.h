#pragma once
// The working date: the front office's date in PTARIH, or today.

#include <QDate>

namespace data {

QDate ProgramDate();

} // namespace data
