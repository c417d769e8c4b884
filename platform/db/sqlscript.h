#pragma once
// SQL scripts in batch form: a line that is "GO" (from its first character,
// trailing blanks allowed) ends a batch and is not part of it. Lines after
// the last GO form a final batch. Used for the company database script and
// the sentence script.

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace db {

class Connection;

struct SqlBatch {
  QString sql;       // the batch's lines, joined by line feeds
  int firstLine = 0; // 1-based line number of the batch's first line
  int goLine = 0;    // 1-based line number of the closing GO; 0 for a final batch without one
};

// Whether the line ends a batch: "GO" at its first character, followed by
// nothing but blanks (so " GO" and "GOTO" do not).
bool isBatchEnd(QStringView line);

// The batches of a script, in order. Batches holding nothing but blanks are
// dropped.
QList<SqlBatch> splitSqlScript(const QString &script);

// Whether the batch is a server-only step of a database script (CREATE,
// ALTER or DROP DATABASE, USE), which a file database leaves out. Leading
// comments are skipped.
bool isServerOnlyBatch(const QString &sql);

// The database a "USE name" batch switches to (brackets removed), or empty
// when the batch is no USE step.
QString useTarget(const QString &sql);

struct SqlBatchFailure {
  SqlBatch batch;
  QString message;
};

struct SqlScriptResult {
  int executed = 0; // batches that ran without error
  int skipped = 0;  // batches the filter left out
  QList<SqlBatchFailure> failures;
  bool ok() const { return failures.isEmpty(); }
};

using SqlBatchFilter = std::function<bool(const SqlBatch &)>;
using SqlFailureHandler = std::function<void(const SqlBatchFailure &)>;

// Runs each batch as one statement on the connection. A failing batch is
// reported to onFailure (when given) and the run goes on with the next one.
// Batches for which filter returns false are not run.
SqlScriptResult runSqlBatches(Connection &connection, const QList<SqlBatch> &batches,
                              const SqlBatchFilter &filter = {},
                              const SqlFailureHandler &onFailure = {});

// Runs a script file batch by batch on the connection (the file is read as
// UTF-8, or Windows-1254 when it is not valid UTF-8). With showErrors each
// failing batch shows its error's message in a plain message box; the run goes
// on with the next batch. A file that cannot be read runs nothing and counts
// as one failure.
SqlScriptResult runSqlScriptFile(const QString &path, Connection &connection, bool showErrors);

} // namespace db
