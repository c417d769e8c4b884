#include "reports/reportdefinition.h"

#include "reports/textreport.h"

#include "data/base/globals.h"
#include "data/forms/secretsettings.h"
#include "data/services/config.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/translator.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/strutils.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace reports {

namespace {

QString notFoundText(const QString &path) {
  return path + QLatin1Char(' ') + data::Translate(QStringLiteral("Rapor Dosyasi Bulunamadi"));
}

bool holdsBand(const QString &line) {
  return line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
}

// The type mark written after a field in the layout: 'N', 'D' or none.
QChar typeMark(const QString &layoutText, const QString &field) {
  const QString upper = vcl::UpperCase(layoutText);
  const QString name = vcl::UpperCase(field);
  if (upper.contains(name + QStringLiteral(":N")))
    return QLatin1Char('N');
  if (upper.contains(name + QStringLiteral(":D")))
    return QLatin1Char('D');
  return {};
}

QString rowText(int row, const QString &field) {
  return QString::number(row + 1) + data::Translate(QStringLiteral(". satırdaki ")) + field;
}

// One value of a criterion as an SQL literal.
QString criterionLiteral(const QString &value, QChar mark, int row, const QString &field) {
  if (mark == QLatin1Char('N')) {
    double number = 0;
    if (!ReadCriterionNumber(value, number))
      throw vcl::Exception(rowText(row, field) +
                           data::Translate(QStringLiteral(" değeri sayı değil: ")) + value);
    return data::FloatToSql(number);
  }
  if (mark == QLatin1Char('D')) {
    if (value.trimmed().compare(QLatin1String("BUGUN"), Qt::CaseInsensitive) == 0)
      return data::SqlProgramDate();
    QDate date;
    if (!vcl::TryStrToDate(value.trimmed(), date))
      throw vcl::Exception(rowText(row, field) +
                           data::Translate(QStringLiteral(" değeri tarih değil: ")) + value);
    return data::SqlDate(date);
  }
  return data::QuoteSql(value);
}

bool offeredName(const QString &name, const QStringList &offered) {
  return offered.contains(name, Qt::CaseInsensitive) || data::IsPlainIdentifier(name);
}

// The order box: names separated by commas, each optionally ASC or DESC;
// each name resolved through its alias.
QString orderClause(const QString &baseSql, const QString &orderText, const QStringList &offered) {
  static const QRegularExpression item(QStringLiteral("^\\s*(\\S+)(\\s+(ASC|DESC))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
  QStringList parts;
  for (const QString &part : orderText.split(QLatin1Char(','))) {
    const QRegularExpressionMatch m = item.match(part);
    if (!m.hasMatch() || !offeredName(m.captured(1), offered))
      throw vcl::Exception(data::Translate(QStringLiteral("Geçersiz sıralama alanı: ")) + part);
    parts << ResolveAlias(baseSql, m.captured(1)) +
                 (m.captured(3).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(3).toUpper());
  }
  return parts.join(QLatin1Char(','));
}

// The SQL up to its top-level ORDER BY.
QString withoutOrderBy(const QString &sql) {
  const std::vector<db::KeywordPosition> words =
      db::keywordPositions(sql, {QStringLiteral("ORDER"), QStringLiteral("BY")});
  for (std::size_t k = 0; k + 1 < words.size(); ++k)
    if (words[k].word == QLatin1String("ORDER") && words[k].depth == 0 &&
        words[k + 1].word == QLatin1String("BY"))
      return sql.left(words[k].position);
  return sql;
}

QString withoutLeadingJoiner(QString text) {
  static const QRegularExpression joiner(QStringLiteral("^\\s*(AND|OR)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  return text.remove(joiner).trimmed();
}

} // namespace

bool ReadCriterionNumber(const QString &text, double &value) {
  const QString t = text.trimmed();
  if (vcl::TryStrToGroupedFloat(t, value))
    return true;
  bool ok = false; // a value typed with a decimal point
  value = QLocale::c().toDouble(t, &ok);
  return ok && std::isfinite(value);
}

QString ReportFileName(const QString &reportFile) {
  const QString normalized = vcl::NormalizePath(reportFile);
  return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ReportDefinitionPath(const QString &reportFile) {
  const QString name = ReportFileName(reportFile);
  if (!vcl::IsSafeFileName(name))
    throw vcl::Exception(notFoundText(reportFile));
  QString path = reportFile.contains(QLatin1Char('\\')) || reportFile.contains(QLatin1Char('/'))
                     ? vcl::NormalizePath(reportFile)
                     : data::RprFolder() + name;
  if (data::SqlServerMode) {
    const QString server = vcl::ProgramFilePath(QStringLiteral("RprSS/") + name);
    if (QFileInfo(server).isFile())
      path = server;
  }
  return vcl::FindFileCaseInsensitive(path);
}

QString DesignTwinName(const QString &reportFile) {
  const QString name = ReportFileName(reportFile);
  const qsizetype at = vcl::UpperCase(name).indexOf(QLatin1String(".RPR"));
  return (at >= 0 ? name.left(at) : name) + QStringLiteral(".FR3");
}

bool IsPerRecordDefinition(const QString &reportFile) {
  return vcl::UpperCase(reportFile).contains(QLatin1String(".SBL"));
}

std::optional<int> OutputKindOfLine(const QString &line) {
  QString text = line;
  text.remove(QLatin1Char(' '));
  int kind = 0;
  if (!vcl::TryStrToInt(text, kind))
    return std::nullopt;
  return kind;
}

bool IsTitleLine(const QString &line) {
  static const char *words[] = {"LİSTESİ", "R A P O R U", "RAPORU",      "L İ S T E S İ",
                                "L I S T", "LIST",        "R E P O R T", "REPORT"};
  const QString upper = vcl::UpperCase(line);
  for (const char *w : words)
    if (upper.contains(QString::fromUtf8(w)))
      return true;
  return false;
}

QStringList LayoutFieldNames(const QString &line) {
  QStringList names;
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = line.indexOf(QLatin1Char('['), from);
    if (open < 0)
      break;
    const qsizetype close = line.indexOf(QLatin1Char(']'), open);
    if (close < 0)
      break;
    const QString placeholder = line.mid(open, close - open + 1);
    from = close + 1;
    const BandColumn column = ParseBandColumn(placeholder);
    if (column.rowNumber || column.calculated || column.name.isEmpty() ||
        placeholder.contains(QLatin1Char('#')))
      continue;
    names << column.name;
  }
  return names;
}

QStringList ReadDefinitionLines(const QString &path) {
  bool ok = false;
  const QString text = QFileInfo(path).isFile() ? vcl::readTextFile(path, &ok) : QString();
  if (!ok)
    throw vcl::Exception(notFoundText(path));
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString &line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(QLatin1Char('\n')))
    lines.removeLast();
  return lines;
}

ReportDefinition ParseReportDefinition(const QString &reportFile, const QStringList &fileLines) {
  ReportDefinition d;
  d.fileLines = fileLines;
  if (fileLines.size() < 2)
    throw vcl::Exception(ReportFileName(reportFile) +
                         data::Translate(QStringLiteral(" : rapor dosyasında ikinci satır yok")));
  QStringList lines = fileLines;
  d.outputKind = OutputKindOfLine(lines[1]);
  if (d.outputKind)
    lines.removeAt(1);
  d.baseSql = lines.takeFirst();
  d.layout = lines;
  d.stockCountView = vcl::UpperCase(d.baseSql).contains(QLatin1String("QDOVRA_SAYIM2"));
  const bool everyLine = IsPerRecordDefinition(reportFile);
  for (const QString &line : std::as_const(d.layout)) {
    if (IsTitleLine(line))
      d.titleLine = line;
    if (everyLine || holdsBand(line)) {
      d.layoutText = d.layout.join(QStringLiteral("\r\n"));
      d.fields << LayoutFieldNames(line);
    }
  }
  return d;
}

void WriteDefinitionCopies(const QString &reportFile, const ReportDefinition &definition) {
  const QString name = ReportFileName(reportFile);
  const QString crlf = QStringLiteral("\r\n");
  vcl::writeTextFile(vcl::ProgramSubFolder(QStringLiteral("Rprs")) + QLatin1Char('/') + name,
                     definition.fileLines.join(crlf) + crlf);
  const QString tsr = data::TsrFolder() + name;
  if (!vcl::writeTextFile(tsr, definition.layout.join(crlf) + crlf))
    throw vcl::Exception(QStringLiteral("Cannot create file \"%1\"").arg(tsr));
}

bool IsUsableDefinitionFile(const QString &path, QString *why) {
  const auto refuse = [why](const QString &reason) {
    if (why)
      *why = reason;
    return false;
  };
  const QFileInfo info(path);
  if (!info.isFile() || info.isSymLink())
    return refuse(data::Translate(QStringLiteral("dosya değil")));
  if (info.size() > MaxDefinitionBytes)
    return refuse(data::Translate(QStringLiteral("dosya 1 MB'tan büyük")));
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return refuse(f.errorString());
  const QByteArray bytes = f.read(MaxDefinitionBytes + 1);
  if (bytes.contains('\0'))
    return refuse(data::Translate(QStringLiteral("ikili (binary) dosya")));
  const QString text = vcl::decodeText(bytes);
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
    lines.removeLast();
  if (lines.size() < 2)
    return refuse(data::Translate(QStringLiteral("tek satırlık dosya")));
  const QString first = vcl::UpperCase(lines.first()).trimmed();
  static const QRegularExpression sqlStart(
      QStringLiteral("^(SELECT|TRANSFORM|UPDATE|INSERT|DELETE|EXEC|WITH)\\b"));
  if (!sqlStart.match(first).hasMatch())
    return refuse(data::Translate(QStringLiteral("ilk satır SQL değil")));
  return true;
}

QString PrepareReportSql(QString sql) {
  sql.replace(QLatin1String("BUGUN"), data::SqlProgramDate());
  if (!data::SqlServerMode)
    sql.replace(QLatin1String("DATEDIFF(d"), QStringLiteral("DATEDIFF(\"d\""));
  sql.replace(QLatin1Char('"'), QLatin1Char('\''));
  sql.replace(QLatin1String("*'"), QLatin1String("%'"));
  return sql;
}

void RefuseReportTables(const QString &sql) {
  if (data::NamesGuardedTable(sql))
    throw vcl::Exception(data::Translate(QStringLiteral("Bu tablolarla rapor alinamaz")));
}

QString ResolveAlias(const QString &baseSql, const QString &name) {
  const QString upper = vcl::UpperCase(baseSql);
  const qsizetype as = upper.indexOf(QStringLiteral("AS ") + vcl::UpperCase(name));
  if (as < 0)
    return name;
  for (qsizetype i = as - 1; i >= 2; --i) {
    if (baseSql[i] == QLatin1Char(',') || baseSql.mid(i - 2, 3) == QLatin1String("ECT")) {
      QString expression = baseSql.mid(i + 1, as - i - 1);
      expression.remove(QLatin1Char(' '));
      return expression.isEmpty() ? name : expression;
    }
  }
  return name;
}

void CheckFieldName(const QString &name, const QStringList &offered) {
  if (!offeredName(name, offered))
    throw vcl::Exception(data::Translate(QStringLiteral("Geçersiz alan adı: ")) + name);
}

BuiltQuery BuildReportQuery(const QueryRequest &r) {
  RefuseReportTables(r.baseSql);
  BuiltQuery out;
  QString criteria;
  for (int row = 0; row < static_cast<int>(r.rows.size()); ++row) {
    const CriterionRow &c = r.rows[row];
    const QString field = c.field.trimmed();
    if (field.isEmpty() || (c.first.isEmpty() && c.last.isEmpty()))
      continue;
    CheckFieldName(field, r.offered);
    const bool both = !c.first.isEmpty() && !c.last.isEmpty();
    const QString op = both                 ? QStringLiteral(" BETWEEN ")
                       : !c.first.isEmpty() ? QStringLiteral(" >= ")
                                            : QStringLiteral(" <= ");
    if (!criteria.isEmpty())
      criteria += c.orJoin ? QStringLiteral("  OR  ") : QStringLiteral("  AND  ");
    if (out.conditions.isEmpty())
      out.conditions = QStringLiteral(" Koşullar : ");
    out.conditions += c.field + QStringLiteral(": ") + c.first + QStringLiteral(" .. ") + c.last +
                      QStringLiteral(", ");
    const QChar mark = typeMark(r.layoutText, field);
    const auto literal = [&](const QString &v) { return criterionLiteral(v, mark, row, field); };
    QString values = both ? literal(c.first) + QStringLiteral(" AND ") + literal(c.last)
                          : literal(c.first.isEmpty() ? c.last : c.first);
    criteria +=
        ResolveAlias(r.baseSql, field) + QStringLiteral("  ") + op + values + QStringLiteral("  ");
  }
  // The extra conditions are SQL, but they stay inside the brackets they get.
  if (!db::isEnclosedCondition(r.extraWhere))
    throw vcl::Exception(
        data::Translate(QStringLiteral("Ek Koşullar tek bir koşul olmalıdır: parantezler kendi "
                                       "içinde kapanmalı, ; ve açıklama kullanılamaz : ")) +
        r.extraWhere);
  const QString extra = PrepareReportSql(r.extraWhere);
  out.filterText = criteria.isEmpty() ? withoutLeadingJoiner(extra) : criteria + extra;

  QString sql = PrepareReportSql(r.baseSql);
  if (!out.filterText.trimmed().isEmpty())
    sql = FilterAfterWhere(sql, withoutLeadingJoiner(out.filterText));

  out.orderText = r.orderText.trimmed();
  const QString group = r.groupName.trimmed();
  if (!group.isEmpty()) {
    CheckFieldName(group, r.offered);
    if (out.orderText.isEmpty())
      out.orderText = group;
    else if (!out.orderText.contains(group))
      out.orderText = group + QLatin1Char(',') + out.orderText;
  }
  if (!out.orderText.isEmpty())
    sql = withoutOrderBy(sql).trimmed() + QStringLiteral(" ORDER BY ") +
          orderClause(r.baseSql, out.orderText, r.offered);

  RefuseReportTables(sql);
  if (db::statementCount(sql) != 1)
    throw vcl::Exception(data::Translate(QStringLiteral("Bu tablolarla rapor alinamaz")));
  out.sql = sql;
  return out;
}

QStringList GroupedLayout(QStringList layout, const QString &name, bool *found) {
  if (found)
    *found = false;
  for (qsizetype k = layout.size() - 1; k >= 1; --k) {
    QString &line = layout[k];
    if (!holdsBand(line))
      continue;
    if (const qsizetype mark = line.indexOf(QLatin1Char('^')); mark >= 0)
      line.remove(mark, 1);
    const qsizetype at = line.indexOf(QLatin1Char('[') + name, 0, Qt::CaseInsensitive);
    if (at >= 0) {
      line.insert(at + 1, QLatin1Char('^'));
      if (found)
        *found = true;
    }
    break;
  }
  return layout;
}

QString TurkishDayName(const QDate &date) {
  static const char *names[] = {"Pazartesi", "Salı",      "Çarşamba", "Perşembe",
                                "Cuma",      "Cumartesi", "Pazar"};
  return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

} // namespace reports
