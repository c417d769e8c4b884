#pragma once
// One batch of received lines: the lines the intake stores in one
// transaction, and what its steps keep from one line to the next. The intake
// makes one for each batch and hands it to the steps (storing, the folio
// posting, the daily call file); a step given none (a manual entry, a form)
// keeps nothing and reads everything afresh.

#include "calls/callview.h"
#include "calls/folioposting.h"
#include "data/services/actionfiles.h"
#include "data/services/programdate.h"

#include <exception>
#include <functional>
#include <optional>
#include <vector>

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
  bool bare() const { return nested == Nested::Bare; }

  // The line of the batch being processed (-1 between lines).
  qsizetype line = -1;

  // In the try without savepoints: runs a step of the current line (step
  // null: the line's steps as a whole) with what it writes outside the
  // database held; when it fails, the try's first failure is kept (its line,
  // step, error, and the log lines and notes the step gave) and the error
  // passed on, which rolls the try back.
  void runBare(const char *step, const std::function<void()> &fn);
  // In the try with savepoints that follows: when the try without them
  // failed at this line and step, that failure is taken as the step's result
  // (the step is not run a second time, so that the line's hooks see it
  // once): the lines and notes it gave are given again, then its error is
  // raised. Nothing otherwise.
  void replayFailureOf(const char *step) const;
  void forgetFailure() { failure_ = {}; }

  // A step run inside another step of the line (the folio posting inside
  // the store's post, whose row is written by then). In the try without
  // savepoints as runBare. In the try with them, under a savepoint of its
  // own: when it fails (or its failure is replayed), what it wrote is undone
  // and the error kept rather than passed on, so the outer step keeps its
  // own work; the outer step's runner takes it with takeInnerFailure.
  void runInner(const char *step, db::Connection &connection, const std::function<void()> &fn);
  // The error runInner kept since the last call (null when none).
  std::exception_ptr takeInnerFailure() { return std::exchange(innerFailure_, {}); }

  // A note for the call view: while the batch is tried without savepoints it
  // waits for the try's commit (work that is undone and done again leaves
  // its notes once); otherwise it is shown at once.
  void note(const QString &text);
  // After the try's commit: the notes waiting are shown, in order.
  void showNotes();
  // After a try that failed: the notes waiting are dropped.
  void dropNotes() { notes_.clear(); }

private:
  void noteFailure(const char *step, data::HeldLogLines &written, qsizetype firstNote);

  QStringList notes_; // waiting for the try's commit
  std::exception_ptr innerFailure_;

  struct Failure {
    qsizetype line = -1;
    const char *step = nullptr;
    std::exception_ptr error;
    std::vector<data::HeldLogLines::Line> written;
    QStringList notes;
  } failure_;
};

// The folio posting of a stored call, as a step inside the store's (runInner).
inline constexpr const char *FolioPostingStep = "Folyo aktarmada hata :";

// The batch's kept date, or null without a batch.
inline data::KeptProgramDate *KeptDate(CallBatch *batch) { return batch ? &batch->date : nullptr; }

// A note for the call view, through the batch when there is one.
void AddCallViewNote(CallBatch *batch, const QString &text);

// How a step's own transaction runs inside the batch's (a savepoint
// without a batch).
inline Nested NestedIn(const CallBatch *batch) { return batch ? batch->nested : Nested::Savepoint; }

} // namespace calls
