/*
 * Backs the new-field dialog with a fixed table of five field kinds; a kind's position is both its
 * combo index and the entry number the helpers take. NewFieldAlterSql checks the table and field
 * names and builds the ALTER TABLE statement from the kind's column type. AddNewField finds the
 * table with TableOfSql, runs that statement, then closes the dataset, adds a persistent field
 * when it has them, reopens it and returns to the record it was on.
 */
#include "StdForms/design/newfield.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <array>

namespace stdforms {

namespace {

// One field kind: the text shown in the combo, the field class kept as its item data, and the
// column type for the ALTER.
struct FieldEntry {
  const char *text;
  const char *fieldClass;
  const char *sqlType;
};
// The order is the entry numbering: entry 3, for example, gives TDateTimeField and a DATETIME
// column.
constexpr std::array<FieldEntry, 5> entries = {{
    {"String", "TStringField", "NVARCHAR (100)"},
    {"Integer", "TIntegerField", "INTEGER"},
    {"Float", "TFloatField", "FLOAT"},
    {"DateTime", "TDateTimeField", "DATETIME"},
    {"Blob", "TBlobField", "NTEXT (255)"},
}};

const FieldEntry &entryAt(int entry) {
  // A combo with nothing selected reports index -1, which fails here as "no field type chosen".
  if (entry < 0 || entry >= int(entries.size()))
    throw vcl::Exception(QStringLiteral("Alan tipi seçilmedi."));
  return entries[size_t(entry)];
}

void checkIdentifier(const QString &name, const QString &what) {
  // ASCII letter or underscore first, then letters, digits or underscores: "Tutar_1" passes,
  // "1Tutar" and "Alan Adı" fail.
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(name).hasMatch())
    throw vcl::Exception(QStringLiteral("'%1' geçerli bir %2 adı değil.").arg(name, what));
}

} // namespace

TfrmNewField::TfrmNewField(QWidget *parent)
    : QDialog(parent, Qt::Tool), txtName(new QLineEdit(this)), txtFieldType(new QComboBox(this)),
      BtnTamam(new QPushButton(QStringLiteral("Tamam"), this)),
      BtnIptal(new QPushButton(QStringLiteral("İptal"), this)) {
  setObjectName(QStringLiteral("frmNewField"));
  setWindowTitle(QStringLiteral("<Yeni Alan>"));
  txtName->setObjectName(QStringLiteral("txtName"));
  txtFieldType->setObjectName(QStringLiteral("txtFieldType"));
  for (const FieldEntry &e : entries)
    txtFieldType->addItem(QLatin1String(e.text), QLatin1String(e.fieldClass));
  txtFieldType->setCurrentIndex(0);
  BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
  BtnIptal->setObjectName(QStringLiteral("BtnIptal"));
  BtnTamam->setDefault(true);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Alan Adı :"), txtName);
  form->addRow(QStringLiteral("Alan Tipi :"), txtFieldType);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnTamam);
  buttons->addWidget(BtnIptal);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(300, 110);
  connect(BtnTamam, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  connect(BtnIptal, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });
}

// For "select * from Musteri where Id=1", "from " is found at 9, the rest starts at 14 and ends at
// the blank after "Musteri", giving "Musteri".
QString TableOfSql(const QString &sql) {
  // The blank after FROM is part of the match, so FROM followed by a line break is not found.
  const qsizetype from = sql.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive);
  if (from < 0)
    return {};
  const QString rest = sql.mid(from + 5);
  static const QRegularExpression blank(QStringLiteral("\\s"));
  const qsizetype end = rest.indexOf(blank);
  return (end < 0 ? rest : rest.left(end)).trimmed();
}

QString NewFieldSqlType(int entry) { return QLatin1String(entryAt(entry).sqlType); }

QString NewFieldAlterSql(const QString &table, const QString &field, int entry) {
  QString plainTable = table;
  // "[Musteri]" loses its brackets so the identifier check sees "Musteri"; the statement names the
  // table unbracketed.
  if (plainTable.startsWith(QLatin1Char('[')) && plainTable.endsWith(QLatin1Char(']')))
    plainTable = plainTable.mid(1, plainTable.size() - 2);
  checkIdentifier(plainTable, QStringLiteral("tablo"));
  checkIdentifier(field, QStringLiteral("alan"));
  QString quoted = field;
  quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
  // Table "[Musteri]", field "Tutar" and entry 2 give "ALTER TABLE Musteri ADD [Tutar] FLOAT".
  return QStringLiteral("ALTER TABLE ") + plainTable + QStringLiteral(" ADD [") + quoted +
         QStringLiteral("] ") + NewFieldSqlType(entry);
}

db::Field *AddNewField(db::Dataset &dataset, db::Connection &connection, const QString &name,
                       int entry) {
  // A bad entry throws here, before any SQL is built or run.
  const FieldEntry &e = entryAt(entry);
  // Building the statement first means an SQL without a FROM (empty table) or an unusable name
  // throws before the database is touched.
  const QString alter = NewFieldAlterSql(TableOfSql(dataset.commandText()), name, entry);
  // The duplicate check also comes before exec, so a clash leaves the table unchanged.
  if (dataset.findField(name))
    throw vcl::Exception(
        QStringLiteral("%1: Duplicate field name '%2'").arg(dataset.objectName(), name));
  connection.exec(alter);
  const bool wasOpen = dataset.active();
  // The record number is kept only for an open dataset; 0 means nothing to return to.
  const int at = wasOpen ? dataset.recNo() : 0;
  dataset.close();
  // A dataset with persistent fields gets the new field while closed; without them only the reopen
  // follows.
  if (dataset.hasPersistentFields()) {
    const db::FieldType type = db::fieldTypeOfClass(QLatin1String(e.fieldClass));
    // String and blob fields are given size 100, every other kind 0.
    const bool sized = type == db::FieldType::String || type == db::FieldType::Blob;
    db::Field *field = dataset.addField(name, type, sized ? 100 : 0);
    field->setDisplayLabel(name);
    field->setRequired(false);
    try {
      if (wasOpen)
        dataset.open();
    } catch (...) {
      dataset.removeField(field);
      dataset.open();
      throw;
    }
  } else if (wasOpen) {
    dataset.open();
  }
  if (wasOpen && at > 0)
    dataset.setRecNo(at);
  // Looked up by name after the reopen, since without persistent fields no field was added here;
  // the result may be null.
  db::Field *field = dataset.findField(name);
  if (field)
    field->setDisplayLabel(name);
  return field;
}

} // namespace stdforms
