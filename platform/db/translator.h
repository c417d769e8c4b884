#pragma once
// Translates the SQL the program composes (SQL Server and Jet dialect) into
// the dialect of the engine in use. It works on tokens, so string literals,
// quoted and bracketed names and comments are never rewritten inside.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace db {

// What one statement of the program becomes on the engine.
struct Translation {
  // The statements to run in order; empty means there is nothing to run
  // (for example a storage setting the engine does not have).
  QStringList statements;
  // "IF [NOT] EXISTS (query) statement": the query to run first, and whether
  // the statements run when it returns rows (IF EXISTS) or none (IF NOT EXISTS).
  QString condition;
  bool runWhenRows = true;
};

struct TranslatorOptions {
  Engine engine = Engine::SQLite;
  // PostgreSQL: text columns become citext (else varchar/text).
  bool citext = true;
};

class Translator {
public:
  explicit Translator(TranslatorOptions options);
  explicit Translator(Engine engine) : Translator(TranslatorOptions{engine, true}) {}

  // Throws SqlError(Untranslatable) naming the construct it cannot map.
  Translation translate(const QString &sql) const;

  // A name quoted for the engine ("name" lower-cased on PostgreSQL).
  QString quoteName(const QString &name) const;

  const TranslatorOptions &options() const { return options_; }

private:
  TranslatorOptions options_;
};

// The program's name of a declared column type, from SQLite's declared type
// or PostgreSQL's format_type(): NVARCHAR(n), CHAR(n), NTEXT, IMAGE, BIT,
// TINYINT, SMALLINT, INTEGER, BIGINT, FLOAT, REAL, MONEY, NUMERIC(p,s),
// DATETIME, COUNTER, UNIQUEIDENTIFIER.
QString canonicalColumnType(const QString &declared);

} // namespace db
