#pragma once
// Cutting a named field out of a call line by the columns set in
// section "SANTRAL ALANLAR" (name + " Bas Kolon No" / " Bitis Kolon No").

#include <QString>

namespace calls {

// The column of the "&" mark in multi-record lines.
constexpr int AmpersandColumn = 80;

// The field of that name from the call line: columns first to last
// (1-based, inclusive) with every CR and blank removed. Empty when the name
// is empty or a column setting is 0 or no number.
QString CutField(const QString &line, const QString &name);

// The same over a given line with given columns; multiRecord shifts the first
// "&" right to AmpersandColumn first.
QString CutColumns(const QString &line, int first, int last, bool multiRecord);

// Blanks inserted before the first "&" until it stands in AmpersandColumn
// (a mark at or past that column stays).
QString PadAmpersandToColumn(const QString &line);

} // namespace calls
