/*
 * Writes the rows a grid view shows to a file as a workbook, HTML, XML or tab-separated text.
 * exportGrid picks the columns with exportedColumns, flattens the active grouping into a list of
 * Line entries with linesOf, and hands both to the writer of the format. The text, HTML and XML
 * writers go through a QSaveFile that is committed only after everything is written, so a failed
 * write never replaces an existing file; each failure throws vcl::Exception with the file name.
 * The workbook is built with excel::Workbook and saved at the end.
 */
#include "platform/grid/gridexport.h"

#include "platform/db/field.h"
#include "platform/excel/workbook.h"
#include "platform/grid/gridview.h"
#include "platform/grid/grouping.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"

#include <QDateTime>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <functional>

namespace grid {

namespace {

// One line of the export: a group heading (group set) or a data row.
struct Line {
  // Indentation depth: a top group heading is 0, its rows or subgroups 1, and so on.
  int level = 0;
  // Non-null marks a heading line; it points into the group vector exportGrid keeps alive for the
  // whole export.
  const RowGroup *group = nullptr;
  // The model row of a data line; -1 for a heading line.
  int modelRow = -1;
};

QList<GridColumn *> exportedColumns(const GridView *view) {
  QList<GridColumn *> columns = view->visibleColumns();
  // Columns without a field (inactive dataset or unknown name) or with a secret field are dropped,
  // so secret values are never written.
  columns.removeIf([](GridColumn *c) {
    const db::Field *f = c->field();
    return !f || f->secret();
  });
  return columns;
}

std::vector<Line> linesOf(const GridView *view, const std::vector<RowGroup> &groups) {
  std::vector<Line> lines;
  // Without an active grouping every row is a level-0 line in view order, and the groups argument
  // is ignored.
  if (!GridGrouping::find(view) || !GridGrouping::find(view)->active()) {
    for (int row : view->modelRowsInViewOrder())
      lines.push_back({0, nullptr, row});
    return lines;
  }
  std::function<void(const std::vector<RowGroup> &, int)> walk =
      [&](const std::vector<RowGroup> &level, int depth) {
        for (const RowGroup &group : level) {
          lines.push_back({depth, &group, -1});
          if (group.groups.empty())
            for (int row : group.rows)
              lines.push_back({depth + 1, nullptr, row});
          else
            walk(group.groups, depth + 1);
        }
      };
  walk(groups, 0);
  return lines;
}

void writeText(QSaveFile &file, const QString &text) {
  // A negative write result means a device error; the caller's QSaveFile is then never committed.
  if (file.write(text.toUtf8()) < 0)
    throw vcl::Exception(QStringLiteral("Dosya yazılamadı : ") + file.fileName());
}

// A list's rows: guests' and users' data.
void openFile(QSaveFile &file) {
  // A failure of vcl::KeepFilePrivate is treated like a failed open, so no export is written when
  // it fails.
  if (!file.open(QIODevice::WriteOnly) || !vcl::KeepFilePrivate(file))
    throw vcl::Exception(QStringLiteral("Dosya yazılamadı : ") + file.fileName());
}

void commit(QSaveFile &file) {
  // Commit moves the temporary file over the target; a QSaveFile left uncommitted by a throw is
  // discarded when it is destroyed.
  if (!file.commit())
    throw vcl::Exception(QStringLiteral("Dosya yazılamadı : ") + file.fileName());
}

void exportText(const GridView *view, const QList<GridColumn *> &columns,
                const std::vector<Line> &lines, const QString &fileName) {
  QSaveFile file(fileName);
  openFile(file);
  QStringList captions;
  for (GridColumn *c : columns)
    captions << c->caption();
  // The first line holds the captions; every line ends with CR LF.
  QString text = captions.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  for (const Line &line : lines) {
    if (line.group) {
      // A heading is indented by one tab per level, e.g. level 2 starts with two tabs.
      text += QString(line.level, QLatin1Char('\t')) + groupCaption(*line.group) +
              QStringLiteral("\r\n");
      continue;
    }
    QStringList values;
    // Tabs and newlines become spaces and CRs are dropped so each record stays on one line with
    // one field per column.
    for (GridColumn *c : columns)
      values << view->cellText(line.modelRow, c)
                    .replace(QLatin1Char('\t'), QLatin1Char(' '))
                    .replace(QLatin1Char('\n'), QLatin1Char(' '))
                    .remove(QLatin1Char('\r'));
    text += values.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  writeText(file, text);
  commit(file);
}

void exportHtml(const GridView *view, const QList<GridColumn *> &columns,
                const std::vector<Line> &lines, const QString &fileName, const QString &title) {
  QSaveFile file(fileName);
  openFile(file);
  QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                 title.toHtmlEscaped() +
                 QStringLiteral("</title>\n<style>table{border-collapse:collapse}td,th{border:1px "
                                "solid #999;padding:2px 6px}.g{background:#ddd;font-weight:bold}"
                                "</style></head><body>\n<table>\n<tr>");
  for (GridColumn *c : columns)
    html += QStringLiteral("<th>") + c->caption().toHtmlEscaped() + QStringLiteral("</th>");
  html += QStringLiteral("</tr>\n");
  for (const Line &line : lines) {
    if (line.group) {
      // A heading spans all columns and is indented by four non-breaking spaces per level.
      html += QStringLiteral("<tr><td class=\"g\" colspan=\"%1\">").arg(columns.size()) +
              QString(line.level * 4, QLatin1Char(' '))
                  .replace(QLatin1String(" "), QLatin1String("&nbsp;")) +
              groupCaption(*line.group).toHtmlEscaped() + QStringLiteral("</td></tr>\n");
      continue;
    }
    html += QStringLiteral("<tr>");
    for (GridColumn *c : columns)
      html += QStringLiteral("<td>") + view->cellText(line.modelRow, c).toHtmlEscaped() +
              QStringLiteral("</td>");
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n</body></html>\n");
  writeText(file, html);
  commit(file);
}

void exportXml(const GridView *view, const QList<GridColumn *> &columns,
               const std::vector<Line> &lines, const QString &fileName, const QString &title) {
  QSaveFile file(fileName);
  openFile(file);
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("Grid"));
  xml.writeAttribute(QStringLiteral("Title"), title);
  xml.writeStartElement(QStringLiteral("Columns"));
  for (GridColumn *c : columns) {
    xml.writeEmptyElement(QStringLiteral("Column"));
    xml.writeAttribute(QStringLiteral("Field"), c->fieldName());
    xml.writeAttribute(QStringLiteral("Caption"), c->caption());
  }
  xml.writeEndElement();
  // Before a heading of level L opens, every open group of level L or deeper is closed. Example:
  // open is 2 and a level-1 heading arrives, so one element closes (open 1) and the new one opens
  // (open 2); rows nest inside the innermost open group.
  int open = 0; // group elements open
  for (const Line &line : lines) {
    if (line.group) {
      for (; open > line.level; --open)
        xml.writeEndElement();
      xml.writeStartElement(QStringLiteral("Group"));
      xml.writeAttribute(QStringLiteral("Field"), line.group->column->fieldName());
      xml.writeAttribute(QStringLiteral("Value"), line.group->text);
      xml.writeAttribute(QStringLiteral("Count"), QString::number(line.group->rows.size()));
      ++open;
      continue;
    }
    xml.writeStartElement(QStringLiteral("Row"));
    for (GridColumn *c : columns) {
      xml.writeStartElement(QStringLiteral("Cell"));
      xml.writeAttribute(QStringLiteral("Field"), c->fieldName());
      xml.writeCharacters(view->cellText(line.modelRow, c));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  // The groups still open at the end are closed before the Grid element.
  for (; open > 0; --open)
    xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  // A device write failure shows up here; the file is then not committed.
  if (xml.hasError())
    throw vcl::Exception(QStringLiteral("Dosya yazılamadı : ") + fileName);
  commit(file);
}

QString sheetName(const QString &title) {
  QString name = title;
  // Characters a worksheet name cannot hold become underscores, the name is cut to 31 characters,
  // and apostrophes at either end are removed; a blank result falls back to "Liste".
  for (QChar bad : QStringLiteral("[]:*?/\\"))
    name.replace(bad, QLatin1Char('_'));
  name = name.left(31);
  while (name.startsWith(QLatin1Char('\'')))
    name.remove(0, 1);
  while (name.endsWith(QLatin1Char('\'')))
    name.chop(1);
  return name.trimmed().isEmpty() ? QStringLiteral("Liste") : name;
}

void exportXlsx(const GridView *view, const QList<GridColumn *> &columns,
                const std::vector<Line> &lines, const QString &fileName, const QString &title) {
  excel::Workbook book;
  excel::Worksheet *sheet = book.addWorksheet(sheetName(title));
  excel::CellStyle head;
  head.bold = true;
  head.border = excel::BorderLine::Thin;
  for (int i = 0; i < columns.size(); ++i)
    sheet->write(0, i, columns[i]->caption(), head);
  excel::CellStyle group;
  group.bold = true;
  excel::CellStyle plain, date, dateTime;
  date.numberFormat = QStringLiteral("dd.mm.yyyy");
  dateTime.numberFormat = QStringLiteral("dd.mm.yyyy hh:mm:ss");
  int row = 1;
  for (const Line &line : lines) {
    if (line.group) {
      // A heading goes into the first cell of its own row, indented by two spaces per level.
      sheet->write(row++, 0, QString(line.level * 2, QLatin1Char(' ')) + groupCaption(*line.group),
                   group);
      continue;
    }
    for (int i = 0; i < columns.size(); ++i) {
      const db::Field *f = columns[i]->field();
      const QVariant value = view->cellValue(line.modelRow, columns[i]);
      // A null value leaves the cell empty instead of writing text.
      if (!value.isValid() || value.isNull())
        continue;
      // Numeric fields are written as numbers, booleans as booleans and dates with a date format;
      // every other field is written as the view's display text.
      if (f->isNumeric())
        sheet->write(row, i, value.toString().toDouble(), plain);
      else if (f->dataType() == db::FieldType::Boolean)
        sheet->write(row, i, value.toBool(), plain);
      else if (f->dataType() == db::FieldType::Date)
        sheet->write(row, i, value.toDateTime(), date);
      else if (f->dataType() == db::FieldType::DateTime)
        sheet->write(row, i, value.toDateTime(), dateTime);
      else
        sheet->write(row, i, view->cellText(line.modelRow, columns[i]), plain);
    }
    ++row;
  }
  // row is now one past the last written row.
  sheet->autofitColumns(0, row - 1, 6);
  book.save(fileName);
}

} // namespace

QString exportExtension(ExportFormat format) {
  switch (format) {
  case ExportFormat::Xlsx:
    return QStringLiteral("xlsx");
  case ExportFormat::Html:
    return QStringLiteral("html");
  case ExportFormat::Xml:
    return QStringLiteral("xml");
  case ExportFormat::Text:
    return QStringLiteral("txt");
  }
  // The return after the switch covers a value outside the listed formats.
  return QString();
}

void exportGrid(const GridView *view, ExportFormat format, const QString &fileName,
                const QString &title) {
  const QList<GridColumn *> columns = exportedColumns(view);
  GridGrouping *grouping = GridGrouping::find(view);
  // The group vector is copied only while grouping is active; the lines keep pointers into it, so
  // it must outlive the writer call.
  const std::vector<RowGroup> groups =
      grouping && grouping->active() ? grouping->groups() : std::vector<RowGroup>();
  const std::vector<Line> lines = linesOf(view, groups);
  switch (format) {
  case ExportFormat::Xlsx:
    exportXlsx(view, columns, lines, fileName, title);
    break;
  case ExportFormat::Html:
    exportHtml(view, columns, lines, fileName, title);
    break;
  case ExportFormat::Xml:
    exportXml(view, columns, lines, fileName, title);
    break;
  case ExportFormat::Text:
    exportText(view, columns, lines, fileName);
    break;
  }
}

} // namespace grid
