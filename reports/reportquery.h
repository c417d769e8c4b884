#pragma once
// The report query: the SQL of a definition with the query form's criteria
// rows, extra conditions, grouping and order, built and checked without the
// form. The form collects its entries into a QueryRequest and shows what
// BuildReportQuery returns.

#include <QString>
#include <QStringList>

#include <vector>

namespace reports {

struct ReportDefinition;

// The substitutions every report SQL gets: BUGUN to the program date, on the
// file engine DATEDIFF(d to the quoted unit, double quotes to apostrophes,
// "*'" to "%'".
QString PrepareReportSql(QString sql);
// Refuses SQL over the user and settings tables ("Bu tablolarla rapor alinamaz").
void RefuseReportTables(const QString &sql);
// The expression a name stands for when the SQL writes "<expression> AS name"
// after a comma or SELECT; otherwise the name.
QString ResolveAlias(const QString &baseSql, const QString &name);

// One criteria row of the query form.
struct CriterionRow {
  QString field, first, last;
  bool orJoin = false;
};

// What the query is built from.
struct QueryRequest {
  QString baseSql;
  QString layoutText;
  QStringList offered; // names a field, order or group box may hold besides identifiers
  std::vector<CriterionRow> rows;
  QString extraWhere;
  QString groupName;
  QString orderText;
};

struct BuiltQuery {
  QString sql;        // the working SQL, ready to run
  QString filterText; // the criteria and the extra conditions
  QString conditions; // the conditions text reports print
  QString orderText;  // the order box after grouping
};

// Builds the working SQL. Throws vcl::Exception on refused SQL, a name that
// is neither offered nor an identifier, or a value that does not read.
BuiltQuery BuildReportQuery(const QueryRequest &request);
// "Sorgu" of the field box text: the name refused unless offered or an identifier.
void CheckFieldName(const QString &name, const QStringList &offered);

// A number as typed: the program's format (decimal comma) or a decimal point.
bool ReadCriterionNumber(const QString &text, double &value);

// The request of a definition without entries: its SQL, layout and field names.
QueryRequest RequestFor(const ReportDefinition &definition);
// Refuses the user and settings tables, and a definition over the folio
// (FOLYO, DEPISL) or the daily management report (GYR) that the group may
// not list.
void CheckReportAccess(const QString &baseSql, const QString &userGroup);
// Writes the text-report template of a grouped query: Tsr/<reportFile> from
// the layout of the definition file at definitionPath, with the group mark
// before groupName. Returns whether the band holds the name; throws when the
// template cannot be written.
bool WriteGroupedTemplate(const QString &reportFile, const QString &definitionPath,
                          const QString &groupName);

} // namespace reports
