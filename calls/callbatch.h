#pragma once
// One batch of received lines: the lines the intake stores in one
// transaction, and what its steps keep from one line to the next. The intake
// makes one for each batch and hands it to the steps (storing, the folio
// posting, the daily call file); a step given none (a manual entry, a form)
// keeps nothing and reads everything afresh.

#include "calls/folioposting.h"
#include "data/services/actionfiles.h"
#include "data/services/programdate.h"

#include <optional>

namespace calls {

class CallBatch {
public:
  CallBatch() = default;
  CallBatch(const CallBatch &) = delete;
  CallBatch &operator=(const CallBatch &) = delete;

  // The working date every line of the batch is dated with.
  data::KeptProgramDate date;
  // While set, the lines written to the daily call file wait and go to the
  // disk with one write when it is reset (the lines' first attempts).
  std::optional<data::ActionFileBatch> dailyFile;
  // The front office's look-ups and the folio table, kept from one line to
  // the next of one try of the batch's transaction.
  FrontOfficeLookups lookups;
  // How the steps' own transactions run inside the batch's: bare while the
  // batch is tried without savepoints (a failure rolls the whole batch back
  // and it is tried again with them).
  Nested nested = Nested::Savepoint;
};

// The batch's kept date, or null without a batch.
inline data::KeptProgramDate *KeptDate(CallBatch *batch) { return batch ? &batch->date : nullptr; }

// How a step's own transaction runs inside the batch's (a savepoint
// without a batch).
inline Nested NestedIn(const CallBatch *batch) { return batch ? batch->nested : Nested::Savepoint; }

} // namespace calls
