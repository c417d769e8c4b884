/*
 * Builds the settings dialog's two groups of edits inside the inherited Panel3, fills them from
 * the settings when it is shown and writes them back when it is posted. Each edit gets an object
 * name equal to its member name and sits in a QFormLayout row with its Turkish caption. FormShow
 * and BtnPostClick each run the inherited step first and then move every value between the edits
 * and the configuration. The read side uses the named setting constants; the write side names its
 * sections and keys here.
 */
#include "calls/fayar.h"

#include "data/services/config.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace calls {

namespace {

// Creates a line edit owned by parent and gives it the object name passed in.
QLineEdit *edit(QWidget *parent, const char *name) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  return e;
}


} // namespace

// The two group boxes are children of the inherited Panel3 and are stacked by a QVBoxLayout set on
// that panel.
TFAyar::TFAyar(QWidget *parent) : data::TFSimple(parent) {
  setObjectName(QStringLiteral("FAyar"));
  setWindowTitle(QStringLiteral("Ayarlar"));
  resize(420, 500);

  auto *fields = new QGroupBox(QStringLiteral("Alanlar"), Panel3);
  fields->setObjectName(QStringLiteral("GroupBox1"));
  auto *fieldForm = new QFormLayout(fields);
  Saat = edit(fields, "Saat");
  Tarih = edit(fields, "Tarih");
  Sure = edit(fields, "Sure");
  IcHat = edit(fields, "IcHat");
  Aranan = edit(fields, "Aranan");
  Kontur = edit(fields, "Kontur");
  Satir = edit(fields, "Satir");
  fieldForm->addRow(QStringLiteral("Saat"), Saat);
  fieldForm->addRow(QStringLiteral("Tarih"), Tarih);
  fieldForm->addRow(QStringLiteral("Süre"), Sure);
  fieldForm->addRow(QStringLiteral("Yç Hat"), IcHat);
  fieldForm->addRow(QStringLiteral("Aranan numara"), Aranan);
  fieldForm->addRow(QStringLiteral("Kontür"), Kontur);
  fieldForm->addRow(QStringLiteral("Bilgi satyr(lar)y"), Satir);

  auto *general = new QGroupBox(QStringLiteral("Genel"), Panel3);
  general->setObjectName(QStringLiteral("GroupBox2"));
  auto *generalForm = new QFormLayout(general);
  KonturUcret = edit(general, "KonturUcret");
  KonturLimit = edit(general, "KonturLimit");
  SatirSonu = new QComboBox(general);
  SatirSonu->setObjectName(QStringLiteral("SatirSonu"));
  // The combo box is editable, so text outside the three items can be typed. Because
  // setCurrentText fills the edit, FormShow also shows a stored value that matches none of the
  // items.
  SatirSonu->setEditable(true);
  SatirSonu->addItems({QStringLiteral("CR"), QStringLiteral("LF"), QStringLiteral("CRLF")});
  TelDept = edit(general, "TelDept");
  generalForm->addRow(QStringLiteral("Kontür Ücreti"), KonturUcret);
  generalForm->addRow(QStringLiteral("Kontür Limiti"), KonturLimit);
  generalForm->addRow(QStringLiteral("Satyr Sonu"), SatirSonu);
  generalForm->addRow(QStringLiteral("Telefon Dep."), TelDept);

  auto *layout = new QVBoxLayout(Panel3);
  layout->addWidget(fields);
  layout->addWidget(general);
}

void TFAyar::FormShow() {
  data::TFSimple::FormShow();
  Saat->setText(data::ReadSetting(data::cfg::FieldHourInDialog));
  Tarih->setText(data::ReadSetting(data::cfg::FieldDateInDialog));
  IcHat->setText(data::ReadSetting(data::cfg::FieldExtensionInDialog));
  Aranan->setText(data::ReadSetting(data::cfg::FieldTrunkInDialog));
  Sure->setText(data::ReadSetting(data::cfg::FieldDurationInDialog));
  Kontur->setText(data::ReadSetting(data::cfg::FieldPulsesInDialog));
  KonturUcret->setText(data::ReadSetting(data::cfg::UnitPriceInDialog));
  KonturLimit->setText(data::ReadSetting(data::cfg::PulseLimitInDialog));
  SatirSonu->setCurrentText(data::ReadSetting(data::cfg::LineEnd));
  Satir->setText(data::ReadSetting(data::cfg::InfoLines));
  TelDept->setText(data::ReadSetting(data::cfg::PhoneDepartment));
}

void TFAyar::BtnPostClick() {
  data::TFSimple::BtnPostClick();
  // Fields go under the ALANLAR section. The pulse price, pulse limit, line end, info lines and
  // department go under GENEL.
  const QString fieldsKey = QStringLiteral("ALANLAR"), generalKey = QStringLiteral("GENEL");
  data::WriteConfig(fieldsKey, QStringLiteral("SAAT"), Saat->text());
  data::WriteConfig(fieldsKey, QStringLiteral("TARIH"), Tarih->text());
  data::WriteConfig(fieldsKey, QStringLiteral("İç HAT"), IcHat->text());
  data::WriteConfig(fieldsKey, QStringLiteral("Dış HAT"), Aranan->text());
  data::WriteConfig(fieldsKey, QStringLiteral("SüRE"), Sure->text());
  data::WriteConfig(fieldsKey, QStringLiteral("KONTüR"), Kontur->text());
  data::WriteConfig(generalKey, QStringLiteral("KONTüR üCRETI"), KonturUcret->text());
  data::WriteConfig(generalKey, QStringLiteral("KONTüR LIMITI"), KonturLimit->text());
  // currentText returns the typed text when it is not one of the listed items.
  data::WriteConfig(generalKey, QStringLiteral("SATıR SONU"), SatirSonu->currentText());
  data::WriteConfig(generalKey, QStringLiteral("BILGI SATıRLARı"), Satir->text());
  data::WriteConfig(generalKey, QStringLiteral("TELEFON DEPARTMAN"), TelDept->text());
}

// Only key presses on watched objects other than the dialog itself are handled. Return and keypad
// Enter both move the focus forward and return true, so the control never receives the key. Every
// other event goes to TFSimple's filter.
bool TFAyar::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && watched != this) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return data::TFSimple::eventFilter(watched, event);
}

} // namespace calls
