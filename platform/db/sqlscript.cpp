/*
 * Splits a script into batches at GO lines, recognises batches that only a server runs, and runs
 * batches one by one on a connection. splitSqlScript's output feeds runSqlBatches, which
 * runSqlScriptFile calls with a failure handler that may show messages. Failures are collected
 * rather than stopping the run.
 */
#include "platform/db/sqlscript.h"

#include "platform/db/connection.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/prompts.h"

#include <QRegularExpression>

namespace db {

bool isBatchEnd(QStringView line) {
  // "GO  " ends a batch; "GO;" does not, since ";" remains after trimming.
  return line.startsWith(u"GO") && line.mid(2).trimmed().isEmpty();
}

QList<SqlBatch> splitSqlScript(const QString &script) {
  QList<SqlBatch> batches;
  QStringList lines;
  int firstLine = 1;
  const auto flush = [&](int goLine) {
    const QString sql = lines.join(u'\n');
    if (!sql.trimmed().isEmpty())
      batches.append({sql, firstLine, goLine});
    lines.clear();
    firstLine = goLine + 1;
  };
  QList<QStringView> all = QStringView(script).split(u'\n');
  // A script ending in a line feed would otherwise yield one extra empty line.
  if (!all.isEmpty() && all.last().isEmpty())
    all.removeLast(); // the line end of the last line
  int number = 0;
  for (QStringView line : all) {
    ++number;
    // Windows line ends leave a carriage return that would keep "GO\r" from matching.
    if (line.endsWith(u'\r'))
      line.chop(1);
    if (isBatchEnd(line))
      flush(number);
    else
      lines.append(line.toString());
  }
  // Lines after the last GO form a batch with goLine 0; an all-blank remainder is dropped.
  flush(0);
  return batches;
}

namespace {

// The batch's text from its first keyword on: blanks, "--" line comments and
// "/* */" block comments in front of it are skipped.
QStringView skipLeadingComments(QStringView sql) {
  for (;;) {
    sql = sql.trimmed();
    if (sql.startsWith(u"--")) {
      const qsizetype end = sql.indexOf(u'\n');
      // An unterminated comment swallows the rest, so nothing is left to match.
      sql = end < 0 ? QStringView() : sql.mid(end + 1);
    } else if (sql.startsWith(u"/*")) {
      const qsizetype end = sql.indexOf(u"*/");
      sql = end < 0 ? QStringView() : sql.mid(end + 2);
    } else {
      return sql;
    }
  }
}

} // namespace

bool isServerOnlyBatch(const QString &sql) {
  static const QRegularExpression serverStep(
      QStringLiteral(R"(^(?:(?:CREATE|ALTER|DROP)\s+DATABASE|USE)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  return serverStep.match(skipLeadingComments(sql)).hasMatch();
}

QString useTarget(const QString &sql) {
  static const QRegularExpression use(QStringLiteral(R"(^USE\s+(?:\[([^\]]+)\]|(\S+))\s*;?\s*$)"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = use.match(skipLeadingComments(sql));
  // Only one of the two groups captures, so joining them yields the name: "USE [My Db]" gives "My
  // Db".
  return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

SqlScriptResult runSqlBatches(Connection &connection, const QList<SqlBatch> &batches,
                              const SqlBatchFilter &filter, const SqlFailureHandler &onFailure) {
  SqlScriptResult result;
  for (const SqlBatch &batch : batches) {
    if (filter && !filter(batch)) {
      ++result.skipped;
      continue;
    }
    try {
      connection.exec(batch.sql);
      ++result.executed;
    } catch (const SqlError &e) {
      SqlBatchFailure failure{batch, e.message()};
      if (onFailure)
        onFailure(failure);
      result.failures.append(failure);
    }
  }
  return result;
}

SqlScriptResult runSqlScriptFile(const QString &path, Connection &connection, bool showErrors) {
  bool read = false;
  const QString script = vcl::readTextFile(path, &read);
  if (!read) {
    SqlScriptResult result;
    // An unreadable file is reported as one failure with an empty batch, and no batch runs.
    result.failures.append({SqlBatch{}, QStringLiteral("Cannot read the file ") + path});
    return result;
  }
  return runSqlBatches(connection, splitSqlScript(script), {},
                       [showErrors](const SqlBatchFailure &failure) {
                         if (showErrors)
                           vcl::showMessage(failure.message);
                       });
}

} // namespace db
