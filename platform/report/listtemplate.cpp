/*
 * Builds the text lines of a grid's default list template: a blank line, three header lines ending
 * in date, time and user placeholders, the title, and a blank line. After those come the column
 * titles, a dash line and one braced band line of bracketed field placeholders. Each column's
 * width comes from its pixel width and its name, and a numeric field's placeholder name gets a
 * leading flag character.
 */
#include "platform/report/listtemplate.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/strutils.h"

#include <algorithm>

namespace report {

namespace {

// Boolean and auto-increment fields count as numeric along with the numeric types.
bool isNumericColumn(const db::Field *f) {
  return db::isNumericType(f->dataType()) || f->dataType() == db::FieldType::Boolean ||
         f->isAutoIncrement();
}

QString placeholder(const QString &name, int width) {
  return QLatin1Char('[') + vcl::PadRight(name, width) + QLatin1Char(']');
}

} // namespace

QStringList DefaultListTemplate(const std::vector<ListColumn> &columns, const db::Dataset *dataset,
                                const ListTemplateText &text) {
  const bool turkish = !text.foreignLanguage;
  QStringList lines;
  lines << QString();
  lines << vcl::PadRight(text.firstLine, 86) +
               (turkish ? QStringLiteral(" Tarih : ") : QStringLiteral(" Date  : ")) +
               QStringLiteral("[BUGUN   ]");
  lines << QLatin1Char(' ') + placeholder(QStringLiteral("UNVAN1"), 83) +
               (turkish ? QStringLiteral(" Saat  : ") : QStringLiteral(" Time  : ")) +
               QStringLiteral("[>BUSAAT ]");
  lines << QLatin1Char(' ') + placeholder(QStringLiteral("UNVAN2"), 83) +
               (turkish ? QStringLiteral(" Yetki.: ") : QStringLiteral(" User  : ")) +
               QStringLiteral("[PYETKILI]");
  lines << QLatin1Char(' ') + text.title;
  lines << QString();
  QString titles, dashes;
  QStringList placeholders;
  for (const ListColumn &c : columns) {
    QString name = c.fieldName;
    const db::Field *f = dataset ? dataset->findField(c.fieldName) : nullptr;
    if (f && isNumericColumn(f))
      name.prepend(text.foreignLanguage ? QLatin1Char('|') : QLatin1Char('>'));
    // For example, widthPixels 120 with name ">TUTAR" (6 characters) gives max(15, 8) = 15. The
    // placeholder then gets 13 for the name, leaving two characters for its brackets.
    int width = std::max(c.widthPixels / 8, static_cast<int>(name.size()) + 2);
    const QString upperName = vcl::AnsiUpperCase(name);
    // Either of these two spellings of the upper-cased name widens the column to at least 10.
    if (upperName == QLatin1String("TARIH") || upperName == QStringLiteral("TARİH"))
      width = std::max(width, 10);
    titles += QLatin1Char(' ') + vcl::PadRight(c.caption, width);
    dashes += QLatin1Char(' ') + QString(width, QLatin1Char('-'));
    placeholders << placeholder(name, width - 2);
  }
  lines << titles << dashes;
  lines << QLatin1Char('{') + placeholders.join(QLatin1Char(' ')) + QLatin1Char('}');
  return lines;
}

} // namespace report
