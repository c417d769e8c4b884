/*
 * TDDSet is a db::Dataset that builds its own SELECT from its table, columns, filters and order
 * whenever no command text is set, and hooks the dataset's open, edit, insert, post and delete
 * steps. On open it takes the main connection FSDM.DB when it has none and marks secret result
 * columns; on a new record it draws the next key number through db::drawCounter; before a post it
 * zeroes empty numbers, fills SUBEID and checks form-script rights. With a TKorvaneDB connection
 * that has a user code, each post or delete first writes a LOG row in a transaction that
 * internalPost and internalDelete then commit or roll back together with the change. Free
 * functions create datasets, reopen them and add missing columns by ALTER TABLE, and a static hash
 * keeps the audit mask of each dataset.
 */
#include "data/base/ddset.h"

#include "data/base/auditmask.h"
#include "data/base/formscriptright.h"

#include "data/base/korvanedb.h"
#include "data/base/scriptfield.h"
#include "data/base/secretcolumns.h"
#include "data/base/sqltext.h"
#include "platform/db/counter.h"
#include "platform/db/datasource.h"
#include "platform/db/translator.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/appcomponent.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/prompts.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QWidget>

namespace {

// SqlError keeps its own message; any other exception goes through vcl::exceptionMessage.
QString errorText(const std::exception &e) {
  if (const auto *sql = dynamic_cast<const db::SqlError *>(&e))
    return sql->message();
  return vcl::exceptionMessage(e);
}

// Upper case of ASCII letters only, so that positions stay those of the text.
QString asciiUpper(const QString &text) {
  QString out = text;
  for (QChar &c : out)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return out;
}

// SIFRESI matches in any case; such a field is marked secret on every open and left out of every
// audit row.
bool isSifresi(const db::Field *field) {
  return field->fieldName().compare(QLatin1String("SIFRESI"), Qt::CaseInsensitive) == 0;
}

// The kinds that become 0 when empty at a post.
bool zeroWhenNull(db::FieldType type) {
  switch (type) {
  case db::FieldType::SmallInt:
  case db::FieldType::Integer:
  case db::FieldType::Word:
  case db::FieldType::Boolean:
  case db::FieldType::Float:
  case db::FieldType::Currency:
  case db::FieldType::BCD:
  case db::FieldType::LargeInt:
    return true;
  default:
    return false;
  }
}

// Names from settings or layouts go into DDL only when they are plain identifiers.
void checkIdentifier(const QString &name) {
  if (!data::IsPlainIdentifier(name))
    throw db::DatasetError(QStringLiteral("Invalid table or field name: %1").arg(name));
}

} // namespace

// Returns ScriptField::of for the name, not the db::Field itself.
QObject *TDDSet::FieldByName(const QString &name) { return data::ScriptField::of(this, name); }

// connection and order may be null: a dataset without a connection is given the main one by
// useMainConnection at open.
TDDSet *CreateTableDataset(QObject *owner, const char *name, TKorvaneDB *connection,
                           const char *table, const char *order) {
  auto *dataset = vcl::CreateComponent<TDDSet>(owner, name);
  if (connection)
    dataset->setConnection(connection);
  dataset->setETableName(QString::fromLatin1(table));
  if (order)
    dataset->setEOrder(QString::fromLatin1(order));
  return dataset;
}

db::DataSource *CreateDataSource(QObject *owner, const char *name, db::Dataset *dataset) {
  auto *source = vcl::CreateComponent<db::DataSource>(owner, name);
  source->setDataset(dataset);
  return source;
}

// Looks up the component named DB inside the application component FSDM; useMainConnection and
// AddMissingFields treat a null result as no connection.
db::Connection *MainConnection() {
  return vcl::FindComponentAs<db::Connection>(vcl::FindApplicationComponent(QStringLiteral("FSDM")),
                                              QStringLiteral("DB"));
}

// All three update kinds are allowed until eAllowedUpdateKinds_ is narrowed.
TDDSet::TDDSet(QObject *owner)
    : db::Dataset(owner), eAllowedUpdateKinds_(ukModify | ukInsert | ukDelete) {}

// Null when the connection is not a TKorvaneDB, which turns off SUBEID filling and audit rows.
TKorvaneDB *TDDSet::korvaneConnection() const { return qobject_cast<TKorvaneDB *>(connection()); }

// A dataset that is open or already connected keeps its connection; only a closed, unconnected one
// gets the main connection.
void TDDSet::useMainConnection() {
  if (connection() || active())
    return;
  db::Connection *main = MainConnection();
  if (!main)
    throw db::DatasetError(
        QStringLiteral("%1: main connection FSDM.DB not found").arg(objectName()));
  setConnection(main);
}

// Without eTableName_, the word after the first "FROM " is used: "SELECT a FROM STOK WHERE x"
// gives "STOK", and a text ending in the name returns the rest. The search runs on an ASCII
// upper-case copy so its positions match the original, and only the next 1000 characters are
// looked at.
QString TDDSet::TableNameFind() const {
  if (!eTableName_.isEmpty())
    return eTableName_;
  const QString text = commandText();
  const qsizetype from = asciiUpper(text).indexOf(QLatin1String("FROM "));
  if (from < 0)
    return {};
  const QString rest = text.mid(from + 5, 1000);
  const qsizetype blank = rest.indexOf(QLatin1Char(' '));
  return blank < 0 ? rest : rest.left(blank);
}

QString TDDSet::builtCommandText() const {
  // A short name goes between brackets: one that would close them early is refused.
  if (eTableName_.size() <= 30 && eTableName_.contains(QLatin1Char(']')))
    throw db::DatasetError(QStringLiteral("Invalid table name: %1").arg(eTableName_));
  // Names of up to 30 characters are bracketed, so "STOK" gives "[STOK]"; longer ones go in as
  // written.
  const QString fromPart =
      eTableName_.size() <= 30 ? QLatin1Char('[') + eTableName_ + QLatin1Char(']') : eTableName_;
  // For table STOK, filter "A=1" and order "KOD", with no top or columns, this builds "SELECT  *
  // FROM [STOK] WHERE ( (A=1) ) ORDER BY KOD ".
  QString sql = eDistinct_ ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
  if (!eTop_.isEmpty())
    sql += QStringLiteral("TOP ") + eTop_ + QLatin1Char(' ');
  if (!eColumns_.isEmpty())
    sql += eColumns_ + QStringLiteral(" FROM ") + fromPart;
  else
    sql += QStringLiteral(" * FROM ") + fromPart;

  QString condition;
  // Each filter is skipped when blank or switched off by its eFilterOptions_ flag; the rest are
  // joined with AND, each in its own parentheses.
  auto add = [&condition](const QString &filter, bool switchedOff) {
    if (switchedOff || filter.trimmed().isEmpty())
      return;
    if (!condition.isEmpty())
      condition += QStringLiteral(" AND ");
    condition += QStringLiteral(" (") + filter + QStringLiteral(") ");
  };
  add(eFilter_, eFilterOptions_.testFlag(foNotUseFilter));
  add(eFilterUser_, eFilterOptions_.testFlag(foNotUseUserFilter));
  add(eFilterSube_, eFilterOptions_.testFlag(foNotUseSubeFilter));
  if (!condition.trimmed().isEmpty())
    sql += QStringLiteral(" WHERE (") + condition + QLatin1Char(')');
  if (!eOrder_.isEmpty())
    sql += QStringLiteral(" ORDER BY ") + eOrder_ + QLatin1Char(' ');
  return sql;
}

// A missing main connection is shown as a message rather than thrown. The command text is built
// only when empty; doAfterClose empties it unless eNotClrCT_ is set, so the next open rebuilds it
// from the current filters.
void TDDSet::doBeforeOpen() {
  db::Dataset::doBeforeOpen();
  try {
    useMainConnection();
  } catch (const std::exception &e) {
    vcl::showMessage(errorText(e));
  }
  if (commandText().isEmpty())
    setCommandText(builtCommandText());
}

// The password column and the settings' values are secrets, under whatever
// name the statement gives them: grids, copies, exports and scripts leave them out.
void TDDSet::doAfterOpen() {
  // Marks SIFRESI, every column SecretResultFields names, or all columns when it returns "*",
  // before the base class's after-open step runs.
  const QStringList secret =
      data::SecretResultFields(commandText().isEmpty() ? builtCommandText() : commandText());
  const bool all = secret.contains(QLatin1String("*"));
  for (int i = 0; i < fieldCount(); ++i)
    if (isSifresi(field(i)) || all || secret.contains(field(i)->fieldName(), Qt::CaseInsensitive))
      field(i)->setSecret(true);
  db::Dataset::doAfterOpen();
}

void TDDSet::doAfterClose() {
  if (!eNotClrCT_)
    setCommandText(QString());
  db::Dataset::doAfterClose();
}

void TDDSet::doBeforeEdit() {
  // db::Abort stops the edit when ukModify is not allowed; doBeforeInsert and doBeforeDelete do
  // the same for their own kinds.
  if (!eAllowedUpdateKinds_.testFlag(ukModify))
    db::Abort();
  db::Dataset::doBeforeEdit();
}

void TDDSet::doBeforeInsert() {
  if (!eAllowedUpdateKinds_.testFlag(ukInsert))
    db::Abort();
  db::Dataset::doBeforeInsert();
}

// ---- new records -------------------------------------------------------------

std::optional<qint64> TDDSet::drawNumber() {
  // The next key number comes from db::drawCounter, whose fallback returns MAX of the first field
  // plus one, or 1 for an empty table; any failure is shown and gives nullopt.
  try {
    if (!connection())
      throw db::DatasetError(QStringLiteral("%1: no connection").arg(objectName()));
    db::Connection &conn = *connection();
    const QString table = TableNameFind();
    // The key is taken to be the first field of the dataset.
    const QString keyName = field(0)->fieldName();
    return db::drawCounter(conn, table, [&conn, &table, &keyName]() -> qint64 {
      QSqlQuery q =
          conn.exec(QStringLiteral("SELECT MAX(") + keyName + QStringLiteral(") FROM ") + table);
      if (!q.next() || q.isNull(0))
        return 1;
      return q.value(0).toLongLong() + 1;
    });
  } catch (const std::exception &e) {
    vcl::showMessage(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım "
                                    "Yaptırınız.(") +
                     errorText(e) + QLatin1Char(')'));
    return std::nullopt;
  }
}

// A failed draw gives 0 here, whereas doOnNewRecord leaves the key empty instead.
int TDDSet::NextSequence() {
  const std::optional<qint64> number = drawNumber();
  return number ? static_cast<int>(*number) : 0;
}

void TDDSet::doOnNewRecord() {
  db::Dataset::doOnNewRecord();
  if (fieldCount() > 0) {
    db::Field *key = field(0);
    const QString name = asciiUpper(key->fieldName());
    const qsizetype id = name.indexOf(QLatin1String("ID"));
    // Only a non-auto-increment Integer first field whose name ends in ID qualifies: "FISID" does
    // (ID at 3 of 5 letters), "IDNO" does not, and because indexOf finds the first "ID", neither
    // does "IDFISID".
    if (!key->isAutoIncrement() && key->dataType() == db::FieldType::Integer && id >= 0 &&
        id == name.size() - 2) {
      // A failed draw leaves the key empty rather than posting 0.
      if (const std::optional<qint64> number = drawNumber())
        key->setValue(*number);
    }
  }
  // SUBEID is preset only when eSubeZorunlu_ is set and the connection has a value; fillSubeOnPost
  // repeats this for rows left empty or 0.
  TKorvaneDB *conn = korvaneConnection();
  db::Field *sube = findField(QStringLiteral("SUBEID"));
  if (eSubeZorunlu_ && sube && conn && !conn->eSUBEID().isEmpty())
    sube->setAsString(conn->eSUBEID());
}

// ---- post and delete -------------------------------------------------------------

void TDDSet::setNullNumbersToZero() {
  // Number fields left empty become 0 before a post, except computed, auto-increment and read-only
  // ones and names containing upper-case "ID" (a field named "Id" is still zeroed); an error is
  // shown and the post continues.
  try {
    for (int i = 0; i < fieldCount(); ++i) {
      db::Field *f = field(i);
      if (!f->isDataField() || f->isAutoIncrement() || f->readOnly())
        continue;
      if (zeroWhenNull(f->dataType()) && f->isNull() &&
          !f->fieldName().contains(QLatin1String("ID"), Qt::CaseSensitive))
        f->setValue(0);
    }
  } catch (const std::exception &e) {
    vcl::showMessage(QStringLiteral("Null to Zero ") + errorText(e));
  }
}

// Unlike doOnNewRecord, an explicit 0 is also replaced with the connection's SUBEID, not only a
// null.
void TDDSet::fillSubeOnPost() {
  TKorvaneDB *conn = korvaneConnection();
  db::Field *sube = findField(QStringLiteral("SUBEID"));
  if (!eSubeZorunlu_ || !sube || !conn || conn->eSUBEID().isEmpty())
    return;
  if (sube->isNull() || sube->value().toLongLong() == 0)
    sube->setAsString(conn->eSUBEID());
}

// Compares the text forms of old and current values, so a change that prints the same is not
// counted; blobs are compared only when withBlobs is set.
QStringList TDDSet::changedColumns(bool withBlobs) const {
  QStringList names;
  for (int i = 0; i < fieldCount(); ++i) {
    const db::Field *f = field(i);
    if (!f->isDataField() || (!withBlobs && f->dataType() == db::FieldType::Blob))
      continue;
    if (f->textOf(f->oldValue()) != f->asString())
      names << f->fieldName();
  }
  return names;
}

bool TDDSet::editChangedSomething() const { return !changedColumns(false).isEmpty(); }

QStringList TDDSet::statementTables() const {
  const QString text = commandText().isEmpty() ? builtCommandText() : commandText();
  // The tables of a statement's text, kept: datasets post many rows of the
  // same few statements.
  static QHash<QString, QStringList> known;
  if (const auto it = known.constFind(text); it != known.constEnd())
    return *it;
  QStringList tables;
  // A statement the parser rejects is not cached; TableNameFind supplies its one table each time.
  try {
    tables = db::tableNames(text);
  } catch (const std::exception &) {
    return {TableNameFind()};
  }
  // At 256 entries the whole cache is dropped rather than evicting single entries.
  if (known.size() >= 256)
    known.clear();
  known.insert(text, tables);
  return tables;
}

void TDDSet::doBeforePost() {
  // eNotSetNumFZero_ turns off the zeroing of empty numbers.
  if (!eNotSetNumFZero_)
    setNullNumbersToZero();
  try {
    useMainConnection();
  } catch (const std::exception &e) {
    vcl::showMessage(errorText(e));
  }
  fillSubeOnPost();
  // A form's script is written only with the right of run-time design (the
  // changed columns are gathered only for a write to the form table).
  const QStringList tables = statementTables();
  if (data::WritesFormTable(tables) && !data::FormScriptWriteAllowed(tables, changedColumns(true)))
    db::Abort();
  // The base step runs only after the rights check passes; the audit row is written after it.
  db::Dataset::doBeforePost();
  TKorvaneDB *conn = korvaneConnection();
  // No audit row without a TKorvaneDB connection and a user code, and none for an edit whose
  // non-blob values all read the same as before.
  if (!conn || conn->eUserCode().isEmpty())
    return;
  if (state() == db::DatasetState::Edit && !editChangedSomething())
    return;
  writeAuditRow(state() == db::DatasetState::Insert ? QStringLiteral("EKLE")
                                                    : QStringLiteral("YENILE"));
}

void TDDSet::doBeforeDelete() {
  if (!eAllowedUpdateKinds_.testFlag(ukDelete))
    db::Abort();
  // The delete check comes before the base step and the audit row, so a forbidden delete writes
  // nothing.
  db::Dataset::doBeforeDelete();
  try {
    useMainConnection();
  } catch (const std::exception &e) {
    vcl::showMessage(errorText(e));
  }
  TKorvaneDB *conn = korvaneConnection();
  if (conn && !conn->eUserCode().isEmpty())
    writeAuditRow(QStringLiteral("SIL"));
}

// The audit row of the change being posted or deleted. It is written in a
// transaction that the change itself then joins, so that a change that
// fails leaves no row.
void TDDSet::writeAuditRow(const QString &operation) {
  // conn is not null here: both callers return early without a TKorvaneDB.
  TKorvaneDB *conn = korvaneConnection();
  const bool deleting = operation == QLatin1String("SIL");
  const bool editing = operation == QLatin1String("YENILE");

  // changes lists each changed field as "NAME:old->new / " and is cut to 100 characters; contents
  // has one line per field with the name padded to 12, for example "KOD         : 5\t--> 7\r" for
  // KOD changed from 5 to 7.
  QString changes = deleting ? QStringLiteral("BD") : QStringLiteral("BP : ");
  QString contents;
  for (int i = 0; i < fieldCount(); ++i) {
    const db::Field *f = field(i);
    if (!f->isDataField() || isSifresi(f))
      continue;
    // Blobs are skipped except in a delete row.
    if (!deleting && f->dataType() == db::FieldType::Blob)
      continue;
    // A masked value shows as **** only when it is not null; a null one is still shown through
    // textOf.
    const bool masked = data::AuditMasked(this, f);
    auto shown = [f, masked](const QVariant &v) {
      return masked && !db::isNullValue(v) ? QStringLiteral("****") : f->textOf(v);
    };
    const QVariant old = f->oldValue();
    const QVariant now = f->value();
    // A BCD field with an old value is never listed as changed.
    const bool exactDecimal = f->dataType() == db::FieldType::BCD && !db::isNullValue(old);
    const bool changed =
        editing && !exactDecimal &&
        (db::isNullValue(old) != db::isNullValue(now) || (!db::isNullValue(old) && old != now));
    if (changed)
      changes += f->fieldName() + QLatin1Char(':') + shown(old) + QStringLiteral("->") +
                 shown(now) + QStringLiteral(" / ");
    QString line = f->fieldName().leftJustified(12, QLatin1Char(' ')) + QLatin1Char(':');
    if (changed)
      line += QLatin1Char(' ') + shown(old) + QStringLiteral("\t-->");
    line += QLatin1Char(' ') + shown(now) + QLatin1Char('\r');
    // Lines of 1000 characters or more are dropped, except in a delete row.
    if (deleting || line.size() < 1000)
      contents += line;
  }
  // Single quotes become blanks in both texts.
  changes = changes.left(100).replace(QLatin1Char('\''), QLatin1Char(' '));
  contents.replace(QLatin1Char('\''), QLatin1Char(' '));

  const QVariantList values = {
      db::toStorage(db::FieldType::Date, QDate::currentDate(), conn->engine()),
      vcl::TimeToStr(QTime::currentTime()),
      conn->eUserCode().left(15),
      operation,
      TableNameFind().left(15),
      fieldCount() > 0 ? field(0)->asString().left(25) : QString(),
      changes,
      contents,
  };
  // own records whether this call began the transaction, and auditTransaction_ is set only after
  // the insert succeeds, so finishAuditTransaction ends only a transaction begun here. A failed
  // insert is rolled back and shown, and the change itself still goes ahead without a row.
  const bool own = !conn->inTransaction();
  try {
    if (own)
      conn->beginTrans();
    conn->exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,"
                              "DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
               values);
    auditTransaction_ = own;
  } catch (const std::exception &e) {
    if (own && conn->inTransaction())
      conn->rollbackTrans();
    vcl::showMessage(QStringLiteral("Log Kaydedilemedi; ") + errorText(e));
  }
}

// Commits on success and rolls back on failure; does nothing when no audit transaction was begun
// here or the transaction has already ended.
void TDDSet::finishAuditTransaction(bool succeeded) {
  if (!auditTransaction_)
    return;
  auditTransaction_ = false;
  if (!connection() || !connection()->inTransaction())
    return;
  if (succeeded)
    connection()->commitTrans();
  else
    connection()->rollbackTrans();
}

// The failed post rolls back its audit row before the exception is rethrown to the caller.
void TDDSet::internalPost() {
  try {
    db::Dataset::internalPost();
  } catch (...) {
    finishAuditTransaction(false);
    throw;
  }
  finishAuditTransaction(true);
}

void TDDSet::internalDelete() {
  try {
    db::Dataset::internalDelete();
  } catch (...) {
    finishAuditTransaction(false);
    throw;
  }
  finishAuditTransaction(true);
}

// ---- free operations -----------------------------------------------------------------

void ReOpen(TDDSet *dataset) {
  // close then open, so that the open step rebuilds the command text when it was cleared.
  dataset->close();
  if (!dataset->eTableName().isEmpty() && !dataset->eFilter().isEmpty() && !dataset->eNotClrCT())
    dataset->setCommandText(QString());
  dataset->open();
}

// Adds to the table each data field the table lacks, with a column type chosen by the field's kind
// and by whether the connection string names "Provider=SQLOLEDB": a String field of size 20
// becomes "NVarChar (20)" there and "Text (20)" otherwise. Kinds without a mapping are shown and
// skipped; the dataset is opened at the end.
void AddMissingFields(TDDSet *dataset) {
  db::Connection *conn = dataset->connection() ? dataset->connection() : MainConnection();
  if (!conn)
    throw db::DatasetError(
        QStringLiteral("%1: Missing Connection or ConnectionString").arg(dataset->objectName()));
  const bool server =
      conn->connectionString().contains(QLatin1String("Provider=SQLOLEDB"), Qt::CaseInsensitive);
  const QString table = dataset->eTableName();
  checkIdentifier(table);
  QSqlRecord columns;
  {
    // TOP 1 is enough: only the column list of the result is used.
    QSqlQuery q = conn->exec(QStringLiteral("SELECT TOP 1 * FROM [") + table + QLatin1Char(']'));
    columns = q.record();
    // The engine cannot change a table while a statement reads it.
    q.finish();
  }
  for (int i = 0; i < dataset->fieldCount(); ++i) {
    const db::Field *f = dataset->field(i);
    // Record field names compare without regard to case.
    if (!f->isDataField() || columns.indexOf(f->fieldName()) >= 0)
      continue;
    QString type;
    switch (f->dataType()) {
    case db::FieldType::String:
      type = (server ? QStringLiteral("NVarChar (") : QStringLiteral("Text (")) +
             QString::number(f->size()) + QLatin1Char(')');
      break;
    case db::FieldType::Memo:
      type = server ? QStringLiteral("NText") : QStringLiteral("Text");
      break;
    case db::FieldType::Blob:
    case db::FieldType::Graphic:
      type = server ? QStringLiteral("IMAGE") : QStringLiteral("Text");
      break;
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::Word:
      type = QStringLiteral("INTEGER");
      break;
    case db::FieldType::Float:
    case db::FieldType::Currency:
      type = QStringLiteral("FLOAT");
      break;
    case db::FieldType::Date:
    case db::FieldType::Time:
    case db::FieldType::DateTime:
      type = QStringLiteral("DATETIME");
      break;
    case db::FieldType::Boolean:
      type = QStringLiteral("BIT");
      break;
    default:
      vcl::showMessage(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :") + f->fieldName());
      continue;
    }
    checkIdentifier(f->fieldName());
    conn->exec(QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] ADD ") + f->fieldName() +
               QLatin1Char(' ') + type);
  }
  dataset->open();
}

namespace data {

namespace {
// Keyed by dataset pointer; the destroyed handler removes the entry so that a later object at the
// same address gets no stale mask.
QHash<const TDDSet *, AuditMask> &auditMasks() {
  static QHash<const TDDSet *, AuditMask> masks;
  return masks;
}
} // namespace

void SetAuditMask(TDDSet *dataset, AuditMask mask) {
  if (!mask) {
    auditMasks().remove(dataset);
    return;
  }
  // The destroyed handler is connected only when the dataset had no mask, so replacing a mask adds
  // no second handler.
  const bool known = auditMasks().contains(dataset);
  auditMasks().insert(dataset, std::move(mask));
  if (!known)
    QObject::connect(dataset, &QObject::destroyed, [dataset] { auditMasks().remove(dataset); });
}

// A dataset without a mask masks no field.
bool AuditMasked(const TDDSet *dataset, const db::Field *field) {
  const auto it = auditMasks().constFind(dataset);
  return it != auditMasks().cend() && (*it)(field);
}

} // namespace data
