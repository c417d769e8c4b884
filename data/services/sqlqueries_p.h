#pragma once
// What the SQL routines share: one database step and what its failure left
// for the caller to report, and the opening of a dataset on its statement.
// Only the units of the SQL routines (sqlqueries, sqlfunctions) include it.

#include "data/base/sqltext.h"
#include "platform/db/connection.h"
#include "platform/vcl/exceptions.h"

#include <QString>

#include <optional>

class TDDSet;

namespace data::sqlstep {

// What a failed database step left for the caller to report.
struct Failure {
  QString message;
  bool lost = false;   // the connection is gone
  bool silent = false; // an EAbort: cancelled, nothing to report
};

template <typename Step> std::optional<Failure> attempt(Step &&step) {
  try {
    step();
    return std::nullopt;
  } catch (const vcl::EAbort &) {
    return Failure{QString(), false, true};
  } catch (const db::SqlError &e) {
    return Failure{e.message(), e.connectionLost() || IsConnectionLostText(e.message())};
  } catch (const std::exception &e) {
    const QString message = vcl::exceptionMessage(e);
    return Failure{message, IsConnectionLostText(message)};
  }
}

// A server session ended by the server can surface as a plain statement
// error (for example from the catalogue read of a dataset): a failure on an
// open server connection that no longer answers counts as a lost link. A lost
// link's message carries the text "Bağlantı " that callers look for.
void recogniseLostLink(Failure &failure, db::Connection *connection);

// "Query Calismadi : " (translated) and the message.
QString queryFailedText(const QString &message);

// A connection closed after a lost link opens again at its next use; a
// dataset reads its table's columns first, so the connection is opened here.
void openIfClosed(db::Connection *connection);

// Closes the dataset (a connection that cannot be opened leaves no earlier
// rows), opens its connection when closed, and opens it on the statement.
void openOn(TDDSet *dataset, const QString &sql);

} // namespace data::sqlstep
