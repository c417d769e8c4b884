#pragma once
// Branch lists (",A,B,": branch codes with a comma before and after each) and
// the SQL conditions and pickers built on them.

#include "data/forms/flcsecim.h"
#include "platform/vcl/hooks.h"

#include <QList>
#include <QString>

namespace data {

// " 1=1 " for an empty list, else the rows whose SUBEID belongs to a listed
// branch code of SUBELER (each code quoted).
QString BranchCodeFilter(const QString &codeList);
// Rows whose own field holds one of the listed codes in its comma list, or
// no list at all. Empty for an empty list.
QString LikeListFilter(const QString &codeList, const QString &fieldName);

// Lets the user tick branches among those allowed (AllowedBranches); the
// output is the ticked list ",A,B," (empty when none), or current on cancel.
bool PickBranches(const QString &current, QString &list);
// The check-list picker over the first column of the query's rows; an item's
// code is its text up to the first blank. True on OK.
bool PickFromQuery(const QString &sql, const QString &current, QString &list);

// The list chooser the pickers show: items (text, ticked) in, ticked flags
// out; false on cancel. By default the form TFLCSecim (ChooseFromCheckList).
extern vcl::Hook<bool(const QString &caption, QList<CheckListItem> &items)> CheckListChooser;

} // namespace data
