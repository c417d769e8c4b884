#include "calls/callbatch.h"

#include "platform/db/connection.h"

namespace calls {

void CallBatch::runBare(const char *step, const std::function<void()> &fn) {
  data::HeldLogLines written;
  const qsizetype firstNote = notes_.size();
  try {
    fn();
  } catch (...) {
    noteFailure(step, written, firstNote);
    throw; // the batch is rolled back
  }
  written.release();
}

void CallBatch::runInner(const char *step, db::Connection &connection,
                         const std::function<void()> &fn) {
  if (bare()) {
    runBare(step, fn);
    return;
  }
  try {
    replayFailureOf(step);
    InWriteTransaction(connection, fn);
  } catch (...) {
    if (!innerFailure_)
      innerFailure_ = std::current_exception();
  }
}

void CallBatch::noteFailure(const char *step, data::HeldLogLines &written, qsizetype firstNote) {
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
  failure_ = {line, step, error, written.take(), notes_.mid(firstNote)};
}

void CallBatch::replayFailureOf(const char *step) const {
  if (failure_.line < 0 || failure_.line != line || failure_.step != step)
    return;
  data::Rewrite(failure_.written);
  for (const QString &note : failure_.notes)
    AddCallViewLine(note);
  std::rethrow_exception(failure_.error);
}

void CallBatch::note(const QString &text) {
  if (bare())
    notes_.append(text);
  else
    AddCallViewLine(text);
}

void CallBatch::showNotes() {
  for (const QString &text : std::exchange(notes_, {}))
    AddCallViewLine(text);
}

void AddCallViewNote(CallBatch *batch, const QString &text) {
  if (batch)
    batch->note(text);
  else
    AddCallViewLine(text);
}

} // namespace calls
