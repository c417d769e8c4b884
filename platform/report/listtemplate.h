#pragma once
// The default list template of a grid: the header block (date, time and
// user on the right of the company lines), a title line, the column titles,
// the dash line and one band line over the columns.

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Dataset;
}

namespace report {

// A grid column the template is made from.
struct ListColumn {
  QString fieldName;
  QString caption;
  int widthPixels = 0;
};

struct ListTemplateText {
  QString title;                                          // the title line, after a blank
  QString firstLine = QStringLiteral(" Korvane Bilisim"); // left part of the first header line
  bool foreignLanguage = false; // English labels and "|" as the numeric flag
};

// The lines of the template. dataset (may be null) gives the field types
// that make a column numeric.
QStringList DefaultListTemplate(const std::vector<ListColumn> &columns, const db::Dataset *dataset,
                                const ListTemplateText &text);

} // namespace report
