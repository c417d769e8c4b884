#pragma once
// Fields whose values a dataset's audit rows show as "****" (the secrets of
// the current record), set per dataset.

#include <functional>

class TDDSet;
namespace db {
class Field;
}

namespace data {

using AuditMask = std::function<bool(const db::Field *field)>;
// The mask of the dataset's audit rows; an empty mask removes it. It goes
// with the dataset.
void SetAuditMask(TDDSet *dataset, AuditMask mask);
bool AuditMasked(const TDDSet *dataset, const db::Field *field);

} // namespace data
