#include "calls/callbatch.h"

#include "platform/db/connection.h"

namespace calls {

void CallBatch::runBare(const char *step, const std::function<void()> &fn) {
  data::HeldLogLines written;
  HeldCallViewNotes notes;
  try {
    fn();
  } catch (...) {
    noteFailure(step, written, notes);
    throw; // the batch is rolled back
  }
  written.release();
  notes.release();
}

void CallBatch::noteFailure(const char *step, data::HeldLogLines &written,
                            HeldCallViewNotes &notes) {
  if (failure_.line >= 0)
    return; // the innermost step noted it (what the line wrote before it is written again)
  const std::exception_ptr error = std::current_exception();
  try {
    std::rethrow_exception(error);
  } catch (const db::SqlError &e) {
    // Refused because an earlier error aborted the transaction (PostgreSQL):
    // not this step's own failure, which a savepoint would have kept.
    if (e.nativeCode() == QLatin1String("25P02"))
      return;
  } catch (...) {
  }
  failure_ = {line, step, error, written.take(), notes.take()};
}

void CallBatch::replayFailureOf(const char *step) const {
  if (failure_.line < 0 || failure_.line != line || failure_.step != step)
    return;
  data::Rewrite(failure_.written);
  for (const QString &note : failure_.notes)
    AddCallViewLine(note);
  std::rethrow_exception(failure_.error);
}

} // namespace calls
