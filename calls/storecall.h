#pragma once
// Storing one call line: the private-line switch, the gate, the row's
// fields, the look-ups and settings its price is made of (calls/pricing.h),
// the call code and the post through FDM->tSantral (whose after-post handler
// posts the call to a folio).

#include "calls/pricing.h"

#include <QString>

namespace calls {

class CallBatch;

// Stores the call line as one priced SANTRAL row, or nothing when the gate
// refuses it. trunk is the trunk of the last line that set it (empty until
// one did): this line sets it when the columns are used or on a private
// line, and it opens the gate and picks the per-minute pricing. Notes go to
// the active call view, each beginning with ">>>". Throws on any database or
// conversion error; tSantral is closed again whatever happens (a row not
// posted is discarded). Within a batch of the intake (batch given) the row
// is dated by the batch's kept date, the pricing's look-ups are the batch's,
// and tSantral stays open for the batch's next line (closed after a line
// that fails).
void StoreCallRecord(const QString &line, QString &trunk, CallBatch *batch = nullptr);

// Closes tSantral when a batch left it open on the store's query.
void CloseStoredCallTable();

} // namespace calls
