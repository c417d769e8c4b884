#pragma once
// Scanning text that may hold quoted runs: format strings, report
// expressions.

#include <QString>

namespace vcl {

// Calls visit(i) for each index of text from `from` on that lies outside a
// quoted run: a ' or " opens a run that the same character closes, and the
// quotes belong to the run (a doubled quote closes it and opens it again).
// Returns the first index for which visit returns true, or -1.
template <typename Visit>
qsizetype findOutsideQuotes(const QString &text, Visit visit, qsizetype from = 0) {
  QChar quote;
  for (qsizetype i = from; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (visit(i)) {
      return i;
    }
  }
  return -1;
}

} // namespace vcl
