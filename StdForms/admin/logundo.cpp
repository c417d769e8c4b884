/*
 * Inserts a deleted record back into its table, rebuilt from the record's audit row.
 * ParseFieldLines cuts the logged contents into (name, value) pairs, using splitFieldLine to tell
 * a new field line from the continuation of a value. UndoTableName accepts only a plain or
 * bracketed identifier. UndoDeletion runs its refusals in order: operation, table name, user
 * table, secret setting, form-script right and earlier undo. It then reads the table's fields with
 * an empty query, and each usable line becomes a bound parameter typed by typedValue. A successful
 * insert writes the GERIAL audit row that the earlier-undo check looks for next time.
 */
#include "StdForms/admin/logundo.h"

#include "data/base/ddset.h"
#include "data/base/formscriptright.h"
#include "data/forms/secretsettings.h"
#include "data/services/fsdm.h"
#include "data/services/logging.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/field.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

#include <QRegularExpression>

#include <memory>

namespace stdforms {

namespace {

// The audit writer pads a field name to 12 characters before the ":".
constexpr int NameWidth = 12;

// "NAME        : value": the name, the blanks up to the writer's width, ":".
bool splitFieldLine(const QString &line, QString &name, QString &value) {
  // The name must start with a letter or underscore; the value group runs to the end of the piece,
  // and DotMatchesEverything lets it hold any character the piece contains.
  static const QRegularExpression shape(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)( *):(.*)$"),
                                        QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = shape.match(line);
  if (!m.hasMatch())
    return false;
  const QString n = m.captured(1);
  // The name and its blanks must fill exactly the writer's width, or a name of 12 or more
  // characters must have no blanks: "KODU" plus 8 blanks makes 12 and passes, "KODU" plus 1 blank
  // fails, so a memo line such as "Not: ..." is read as a continuation and not as a new field.
  if (n.size() + m.capturedLength(2) != std::max<qsizetype>(NameWidth, n.size()))
    return false;
  name = n;
  value = m.captured(3);
  // Only the one blank the writer puts after ":" is dropped here; any further spacing is trimmed
  // later by ParseFieldLines.
  if (value.startsWith(QLatin1Char(' ')))
    value.remove(0, 1);
  return true;
}

// Throws the translated text and never returns, so no code after a refusal runs.
[[noreturn]] void refuse(const QString &text) { throw vcl::Exception(data::Translate(text)); }

bool isDateKind(db::FieldType type) {
  return type == db::FieldType::Date || type == db::FieldType::Time ||
         type == db::FieldType::DateTime;
}

// The value of a field line typed for its field; throws the conversion
// error of a date that cannot be read.
QVariant typedValue(const db::Field *field, QString value) {
  const db::FieldType type = field->dataType();
  if (isDateKind(type)) {
    // A time-only value may carry the base date in its text: "30.12.1899 14:05:00" becomes
    // "14:05:00", whose ":" at index 2 sends it to the time branch and back onto that date as a
    // QDateTime.
    value = value.remove(QStringLiteral("30.12.1899")).trimmed();
    if (value.indexOf(QLatin1Char(':')) == 2) {
      const QTime time = vcl::StrToTime(value);
      return QDateTime(QDate(1899, 12, 30), time);
    }
    // Any other date text goes through StrToDateTime, whose conversion error is not caught here.
    return vcl::StrToDateTime(value);
  }
  if (db::isNumericType(type))
    return vcl::StrToFloatDef(value, 0.0);
  if (type == db::FieldType::Boolean) {
    const QString upper = value.toUpper();
    // TRUE and FALSE in any case give 1 and 0; any other text is passed on as written.
    if (upper == QLatin1String("TRUE"))
      return 1;
    if (upper == QLatin1String("FALSE"))
      return 0;
    return value;
  }
  // Sized text fields keep only their first size() characters, e.g. 20 characters into a size-15
  // field keep 15; blobs and unsized fields keep everything.
  if (field->size() > 0 && !field->isBlob())
    value = value.left(field->size());
  return value;
}

// Finds the first line whose name matches, ignoring case; an absent name gives an empty string.
QString lineValue(const QList<QPair<QString, QString>> &lines, const char *name) {
  for (const auto &[n, v] : lines)
    if (n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return v;
  return {};
}

} // namespace

QList<QPair<QString, QString>> ParseFieldLines(const QString &contents) {
  QList<QPair<QString, QString>> lines;
  bool inField = false;
  // Pieces before the first field line are dropped; any other piece that is not a field line is
  // appended, with its "\r" put back, to the value of the last field line.
  for (const QString &piece : contents.split(QLatin1Char('\r'))) {
    QString name, value;
    if (splitFieldLine(piece, name, value)) {
      lines.append({name, value});
      inField = true;
    } else if (inField) {
      lines.last().second += QLatin1Char('\r') + piece;
    }
  }
  // Trimming runs only after the continuations are joined, so the inner line breaks of a
  // multi-line value stay.
  for (auto &line : lines)
    line.second = line.second.trimmed();
  return lines;
}

QString UndoTableName(const QString &tableText) {
  static const QRegularExpression name(
      QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_]*)|\\[([A-Za-z_][A-Za-z0-9_]*)\\])$"));
  const QRegularExpressionMatch m = name.match(tableText.trimmed());
  if (!m.hasMatch())
    return {};
  return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

bool UndoDeletion(const LoggedDeletion &row) {
  // Only deletion rows (operation "SIL") can be undone; every refusal below throws before anything
  // is written.
  if (row.operation.trimmed() != QLatin1String("SIL"))
    refuse(QStringLiteral("Sadece Silinen LOG kayıtları için kullanılabilir."));
  // A qualified or otherwise shaped name such as "dbo.X" gives empty and is refused, showing the
  // raw logged text.
  const QString table = UndoTableName(row.table);
  if (table.isEmpty())
    refuse(QStringLiteral("Geçersiz tablo adı : ") + row.table);
  if (table.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0)
    refuse(QStringLiteral("Kullanıcı kayıtları geri alınamaz."));
  const QList<QPair<QString, QString>> lines = ParseFieldLines(row.contents);
  // For the CONFIG table, the section and key tested come from the logged lines themselves.
  if (table.compare(QLatin1String("CONFIG"), Qt::CaseInsensitive) == 0 &&
      data::IsSecretSetting(lineValue(lines, "SECTIONSTR"), lineValue(lines, "KEYNAME")))
    refuse(QStringLiteral("Gizli ayarlar geri alınamaz."));
  // A form's script comes back only with the right of run-time design.
  QStringList restored;
  // Only names with a non-empty value go to the script-right check, the same lines the insert
  // below uses.
  for (const auto &[name, value] : lines)
    if (!value.isEmpty())
      restored << name;
  if (!data::FormScriptWriteAllowed({table}, restored))
    vcl::Abort();
  // An earlier undo leaves a GERIAL log row whose KAYITNO is this log id and whose TABLE is this
  // table; any outcome other than NoRows refuses.
  if (data::OpenQueryRaporSilentOutcome(
          QStringLiteral("SELECT LOGID FROM LOG WHERE ISLEM='GERIAL' AND KAYITNO=") +
          data::QuoteSql(row.logId) + QStringLiteral(" AND [TABLE]=") + data::QuoteSql(table)) !=
      data::QueryOutcome::NoRows)
    refuse(QStringLiteral("Bu silme işlemi daha önce geri alınmış."));

  TDDSet *opened = nullptr;
  bool found = false;
  try {
    // TOP 0 reads the table's fields without rows; a failing open is swallowed here and shows up
    // as a missing or inactive dataset.
    found = data::OpenNewQuery(opened,
                               QStringLiteral("SELECT TOP 0 * FROM [") + table + QLatin1Char(']'));
  } catch (const std::exception &) {
    found = false;
  }
  // The unique_ptr takes ownership right after the attempt, so the dataset is freed on every
  // return path.
  std::unique_ptr<TDDSet> structure(opened);
  // With no usable structure the undo ends with false and shows no message.
  if (!structure || !structure->active())
    return false;
  Q_UNUSED(found);

  db::Connection *conn = FSDM->DB;
  QStringList columns, marks;
  QVariantList values;
  // Empty values, names the table no longer has and auto-increment columns are left out, so those
  // columns get whatever the database gives them.
  for (const auto &[name, value] : lines) {
    if (value.isEmpty())
      continue;
    const db::Field *field = structure->findField(name);
    if (!field || field->isAutoIncrement())
      continue;
    columns.append(QLatin1Char('[') + field->fieldName() + QLatin1Char(']'));
    marks.append(QStringLiteral("?"));
    // typedValue runs outside the try below, so an unreadable date throws out of UndoDeletion
    // before any insert.
    values.append(db::toStorage(field->dataType(), typedValue(field, value), conn->engine()));
  }
  try {
    conn->exec(QStringLiteral(" INSERT INTO [") + table + QStringLiteral("](") +
                   columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                   marks.join(QLatin1Char(',')) + QStringLiteral(") "),
               values);
  } catch (const std::exception &e) {
    // An SQL error shows its own message; any other exception shows its general text.
    const auto *sql = dynamic_cast<const db::SqlError *>(&e);
    data::ShowInfo(
        data::Translate(QStringLiteral("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : ")) +
        (sql ? sql->message() : vcl::exceptionMessage(e)));
    return false;
  }
  // The table and log id written here are what the earlier-undo query matches, so the same
  // deletion cannot be restored twice.
  data::WriteLog(table, row.logId, QStringLiteral("GERIAL"),
                 QStringLiteral("LOG ") + row.logId + QStringLiteral(" geri alindi"));
  data::ShowInfo(data::Translate(QStringLiteral("Silinen kayıt tabloya tekrar eklendi.")));
  return true;
}

} // namespace stdforms
