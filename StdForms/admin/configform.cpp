// The settings table: the values of one program's sections and keys.

#include "StdForms/admin/adminforms.h"
#include "data/base/auditmask.h"
#include "data/base/ddset.h"
#include "data/forms/secretsettings.h"
#include "data/services/config.h"
#include "platform/db/connection.h"
#include "platform/db/connectionstring.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/component.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// Gives an empty string when the dataset has no field of that name.
QString text(const db::Dataset *dataset, const char *name) {
  const db::Field *f = dataset->findField(QString::fromLatin1(name));
  return f ? f->asString() : QString();
}

// A row counts as secret only when the dataset is open and not empty and data::IsSecretSetting
// accepts its section and key.
bool secretRow(const db::Dataset *dataset) {
  return dataset->active() && !dataset->isEmpty() &&
         data::IsSecretSetting(text(dataset, "SECTIONSTR"), text(dataset, "KEYNAME"));
}

// The database a connection string names: the catalogue, or the file.
QString databaseOf(const db::Connection *connection) {
  if (!connection)
    return {};
  // SQLite names its database by file path, other engines by catalogue; a connection string that
  // fails to parse yields an empty name instead of an exception.
  try {
    const db::ConnectionDescriptor d = db::parseConnectionString(connection->connectionString());
    return d.engine == db::Engine::SQLite ? d.filePath : d.database;
  } catch (const std::exception &) {
    return {};
  }
}

} // namespace

TFConfig::TFConfig(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FConfig"));
  setWindowTitle(QStringLiteral("Konfigürasyon Tablosu"));
  tDBG->setETableName(QStringLiteral("CONFIG"));
  tDBG->setEOrder(QStringLiteral("CONFIGID"));
  struct Column {
    const char *name, *title;
    int size;
  };
  tDBG->addField(QStringLiteral("CONFIGID"), db::FieldType::Integer)
      ->setDisplayLabel(QStringLiteral("Config ID"));
  static const Column texts[] = {{"PROGNAME", "Program Adı", 50},
                                 {"SECTIONSTR", "Bölüm", 200},
                                 {"KEYNAME", "Parametre Adı", 200}};
  for (const Column &c : texts)
    tDBG->addField(QString::fromLatin1(c.name), db::FieldType::String, c.size)
        ->setDisplayLabel(QString::fromUtf8(c.title));
  // The stored value stays out of sight; the list shows it, or the mask.
  tDBG->addField(QStringLiteral("VALUESTR"), db::FieldType::String, 200)->setVisible(false);
  // DEGERI is calculated for each row: the mask for a secret setting, the raw VALUESTR otherwise,
  // so the list never shows a secret's stored form.
  tDBG->addField(QStringLiteral("DEGERI"), db::FieldType::String, 200, db::FieldKind::Calculated)
      ->setDisplayLabel(QStringLiteral("Değeri"));
  connect(tDBG, &db::Dataset::calcFields, this, [](db::Dataset *ds) {
    ds->fieldByName(QStringLiteral("DEGERI"))
        ->setValue(data::IsSecretSetting(text(ds, "SECTIONSTR"), text(ds, "KEYNAME"))
                       ? data::SecretMask
                       : text(ds, "VALUESTR"));
  });
  // VALUESTR is masked in the audit only while the current row is a secret one; other fields and
  // ordinary rows are logged as they are.
  data::SetAuditMask(tDBG, [this](const db::Field *f) {
    return f->fieldName() == QLatin1String("VALUESTR") && secretRow(tDBG);
  });
  connect(tDBG, &db::Dataset::beforePost, this, [this] { tDBGBeforePost(); });

  auto *area = new QWidget(Panel3);
  area->setObjectName(QStringLiteral("PKayit"));
  auto *layout = new QFormLayout(area);
  qobject_cast<QBoxLayout *>(Panel3->layout())->insertWidget(0, area);
  for (const Column &c : texts) {
    auto *edit = new grid::TcxDBMaskEdit(area);
    edit->setObjectName(QStringLiteral("E") + QString::fromLatin1(c.name));
    edit->dataBinding()->setDataSource(dsDBG);
    edit->dataBinding()->setDataField(QString::fromLatin1(c.name));
    layout->addRow(QString::fromUtf8(c.title), edit);
  }
  EDegeri = new QLineEdit(area);
  EDegeri->setObjectName(QStringLiteral("EDegeri"));
  layout->addRow(QStringLiteral("Değeri"), EDegeri);
  // Typing switches a browsing dataset into edit mode and copies the text straight into VALUESTR;
  // with the dataset closed the text goes nowhere.
  connect(EDegeri, &QLineEdit::textEdited, this, [this](const QString &typed) {
    if (!tDBG->active())
      return;
    if (tDBG->state() == db::DatasetState::Browse)
      tDBG->edit();
    tDBG->fieldByName(QStringLiteral("VALUESTR"))->setValue(typed);
  });
  connect(dsDBG, &db::DataSource::dataChanged, this, [this] { showValue(); });
  connect(dsDBG, &db::DataSource::datasetChanged, this, [this] { showValue(); });

  auto *box = vcl::FindComponentAs<QGroupBox>(this, QStringLiteral("GBAlt"));
  if (box) {
    auto *boxLayout = new QVBoxLayout(box);
    LDB = new QLabel(box);
    LDB->setObjectName(QStringLiteral("LDB"));
    boxLayout->addWidget(LDB);
    if (auto *page = qobject_cast<QBoxLayout *>(TSG->layout()))
      page->addWidget(box);
    box->show();
  }
}

bool TFConfig::currentIsSecret() const { return secretRow(tDBG); }

void TFConfig::showValue() {
  // While the user types into EDegeri on a row being edited, the data changes caused by that
  // typing must not overwrite the text being typed.
  if (EDegeri->hasFocus() && tDBG->state() != db::DatasetState::Browse)
    return;
  const bool secret = currentIsSecret();
  EDegeri->setPlaceholderText(secret ? data::SecretMask : QString());
  // A secret row leaves the editor empty with the mask as placeholder, so the stored hashed or
  // sealed value is never put on screen.
  EDegeri->setText(secret || !tDBG->active() ? QString() : text(tDBG, "VALUESTR"));
}

void TFConfig::tDBGBeforePost() {
  db::Field *value = tDBG->fieldByName(QStringLiteral("VALUESTR"));
  if (!secretRow(tDBG))
    return;
  // An unchanged value on an existing row is already in stored form and is left alone rather than
  // passed through SecretStoredValue a second time; an inserted row is always converted.
  if (value->value() == value->oldValue() && tDBG->state() != db::DatasetState::Insert)
    return;
  // The typed plain text is replaced by the stored form that data::SecretStoredValue derives for
  // this section and key, just before the row is written.
  value->setValue(
      data::SecretStoredValue(text(tDBG, "SECTIONSTR"), text(tDBG, "KEYNAME"), value->asString()));
}

void TFConfig::FormShow() {
  TFStdDev::FormShow();
  if (LDB)
    LDB->setText(databaseOf(tDBG->connection() ? tDBG->connection() : MainConnection()));
}

void TFConfig::FormClose() {
  TFStdDev::FormClose();
  // The data cache is cleared after the base close has run.
  data::CacheClear();
}

} // namespace stdforms
