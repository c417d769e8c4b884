#pragma once
// Storing one call line: the private-line switch, the gate, the row's
// fields, the look-ups and settings its price is made of (calls/pricing.h),
// the call code and the post through FDM->tSantral (whose after-post handler
// posts the call to a folio).

#include "calls/pricing.h"

#include <QString>

namespace calls {

class CallBatch;

// Stores CurrentCallLine as one priced SANTRAL row, or nothing when the gate
// refuses it. Notes go to the active call view, each beginning with ">>>".
// Throws on any database or conversion error; tSantral is closed again
// whatever happens (a row not posted is discarded), unless a CallStoreHold
// keeps it open.
// With a batch, the row is dated by the batch's kept date.
void StoreCallRecord(CallBatch *batch = nullptr);

// While one lives, tSantral stays open from one stored line to the next
// (one open per transaction of lines instead of one per line); it is
// closed when the last hold ends, and after any line that fails.
class CallStoreHold {
public:
  CallStoreHold();
  ~CallStoreHold();
  CallStoreHold(const CallStoreHold &) = delete;
  CallStoreHold &operator=(const CallStoreHold &) = delete;
};

} // namespace calls
