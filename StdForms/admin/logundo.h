#pragma once
// The undo of a deletion from its audit row: the deleted record's field
// lines (ICERIK1, as TDDSet writes them: the name padded to 12, ":" and the
// value; lines that do not have that shape continue the value before them)
// are inserted again into the table, with bound values typed by the table's
// fields. A row of the user table, a secret setting or a row undone before
// is refused; a done undo leaves a "GERIAL" audit row.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace stdforms {

// The logged row.
struct LoggedDeletion {
  QString logId, operation, table, contents;
};

// The field lines of ICERIK1: (name, value) in order, values trimmed.
QList<QPair<QString, QString>> ParseFieldLines(const QString &contents);

// The table name of TABLOADI when it is an identifier, plain or bracketed
// (the brackets removed); empty otherwise.
QString UndoTableName(const QString &tableText);

// Runs the undo: refusals raise vcl::Exception with their text, nothing
// executed; a failing insert shows "Silinen kayıt tabloya tekrar
// eklenemedi. Nedeni : " and the reason; success shows "Silinen kayıt
// tabloya tekrar eklendi.". Returns whether the record was inserted.
bool UndoDeletion(const LoggedDeletion &row);

} // namespace stdforms
