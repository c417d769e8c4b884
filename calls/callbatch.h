#pragma once
// One batch of received lines: the lines the intake stores in one
// transaction, and what its steps keep from one line to the next. The intake
// makes one for each batch and hands it to the steps (storing, the folio
// posting, the daily call file); a step given none (a manual entry, a form)
// keeps nothing and reads everything afresh.

#include "data/services/programdate.h"

namespace calls {

class CallBatch {
public:
  CallBatch() = default;
  CallBatch(const CallBatch &) = delete;
  CallBatch &operator=(const CallBatch &) = delete;

  // The working date every line of the batch is dated with.
  data::KeptProgramDate date;
};

// The batch's kept date, or null without a batch.
inline data::KeptProgramDate *KeptDate(CallBatch *batch) { return batch ? &batch->date : nullptr; }

} // namespace calls
