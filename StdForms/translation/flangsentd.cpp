/*
 * Edits the rows of the LANGSENTD table on the set-up database in a grid over the inherited tDBG.
 * Lookup fields bring in the form, component and sentence from LANGSENT, and the English row from
 * a filtered LANGSENTD set. Menu actions run the translation of the standard form, the editor form
 * and the data modules, then reopen both lists. Another action copies the current translation to
 * every caption with the same sentence and language. A check box and the service mark toggle the
 * "Use Google Translation" setting. TFLangSentD2 adds a second table view on the same data source,
 * and both classes are registered by name.
 */
#include "StdForms/translation/flangsentd.h"

#include "StdForms/translation/fcevir.h"

#include "StdForms/translation/harvest.h"
#include "calls/fdm.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/field.h"
#include "platform/db/tablemodel.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// A null label keeps the field's default label. The field is returned so callers can set it
// read-only.
db::Field *addField(TDDSet *dataset, const char *name, db::FieldType type, const char *label,
                    int size = 0) {
  db::Field *field = dataset->addField(QLatin1String(name), type, size);
  if (label)
    field->setDisplayLabel(QString::fromUtf8(label));
  return field;
}

// Adds a 500-character lookup field. Both sides join on LANGSENTID, and the field takes result
// from the matching row of from.
void addLookup(TDDSet *dataset, const char *name, const char *label, TDDSet *from,
               const char *result) {
  db::Field *field =
      dataset->addField(QLatin1String(name), db::FieldType::String, 500, db::FieldKind::Lookup);
  field->setDisplayLabel(QString::fromUtf8(label));
  field->setKeyFields(QStringLiteral("LANGSENTID"));
  field->setLookupDataset(from);
  field->setLookupKeyFields(QStringLiteral("LANGSENTID"));
  field->setLookupResultField(QLatin1String(result));
}

void writeGoogleSetting(bool on) {
  data::WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                    on ? QStringLiteral("1") : QStringLiteral("0"));
  // Drops the cached value, so the next read sees the value just written.
  data::CacheRemove(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"));
}

} // namespace

TFLangSentD::TFLangSentD(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FLangSentD"));
  setWindowTitle(QStringLiteral("Translations"));
  // Without FSDM the sets get no connection; FormShow only opens them when the set-up database
  // exists.
  TKorvaneDB *setup = FSDM ? FSDM->DBSetup : nullptr;

  tLangSent = new TDDSet(this);
  tLangSent->setObjectName(QStringLiteral("tLangSent"));
  tLangSent->setConnection(setup);
  tLangSent->setCommandText(QStringLiteral("SELECT  * FROM [LANGSENT]"));
  tLangSent->setENotClrCT(true);
  tLangSentD_En = new TDDSet(this);
  tLangSentD_En->setObjectName(QStringLiteral("tLangSentD_En"));
  tLangSentD_En->setConnection(setup);
  tLangSentD_En->setETableName(QStringLiteral("LANGSENTD"));
  // Only English rows are kept, so ENTRANSLATION shows the English text for each sentence.
  tLangSentD_En->setEFilter(QStringLiteral("LANGCODE = 'EN'"));

  tDBG->setConnection(setup);
  tDBG->setETableName(QStringLiteral("LANGSENTD"));
  // A fixed order, so a record number names the same row after a reopen.
  tDBG->setEOrder(QStringLiteral("LANGSENTDID"));
  addField(tDBG, "LANGSENTDID", db::FieldType::Integer, nullptr)->setReadOnly(true);
  addField(tDBG, "LANGSENTID", db::FieldType::Integer, nullptr);
  addField(tDBG, "LANGCODE", db::FieldType::String, "Language", 10)->setReadOnly(true);
  addField(tDBG, "TRANSLATION", db::FieldType::String, "Translation", 500);
  addField(tDBG, "CTYPE", db::FieldType::Integer, "Capt/Items(0/1)");
  addLookup(tDBG, "FORMNAME", "Form Name", tLangSent, "FORMNAME");
  addLookup(tDBG, "COMPNAME", "Comp Name", tLangSent, "COMPNAME");
  addLookup(tDBG, "CAPTION", "Caption", tLangSent, "LANGSENT");
  addLookup(tDBG, "ENTRANSLATION", "English Translation", tLangSentD_En, "TRANSLATION");
  // The columns are made by hand to fix their order; the two id columns are needed for the lookups
  // but are hidden.
  DBG->setAutoCreateColumns(false);
  for (const char *name : {"LANGSENTDID", "LANGSENTID", "FORMNAME", "COMPNAME", "CAPTION",
                           "TRANSLATION", "ENTRANSLATION", "LANGCODE", "CTYPE"})
    DBG->createColumn(QLatin1String(name));
  DBG->columnByFieldName(QStringLiteral("LANGSENTDID"))->setVisible(false);
  DBG->columnByFieldName(QStringLiteral("LANGSENTID"))->setVisible(false);

  auto *panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PanelGoogle"));
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);
  CBG = new QCheckBox(QStringLiteral("Google Translation Aktif"), panel);
  CBG->setObjectName(QStringLiteral("CBG"));
  PGoogle = CreateGoogleMark(panel);
  PGoogle->setCursor(Qt::PointingHandCursor);
  PGoogle->installEventFilter(this);
  row->addWidget(CBG);
  row->addWidget(PGoogle);
  row->addStretch();
  // Above the list grid.
  QWidget *listPage = DBG->parentWidget();
  // The panel goes at the top of the grid's page when that page has a box layout, and otherwise at
  // the end of the window's layout.
  if (auto *box = qobject_cast<QBoxLayout *>(listPage ? listPage->layout() : nullptr))
    box->insertWidget(0, panel);
  else if (QLayout *own = layout())
    own->addWidget(panel);

  evrimYap1 = StdMenu->addAction(QStringLiteral("Tercüme et"));
  evrimYap1->setObjectName(QStringLiteral("evrimYap1"));
  DMveSDMninevriminiYap1 = StdMenu->addAction(QStringLiteral("Data Module Tercüme Et"));
  DMveSDMninevriminiYap1->setObjectName(QStringLiteral("DMveSDMninevriminiYap1"));
  connect(evrimYap1, &QAction::triggered, this, vcl::guard([this] { evrimYap1Click(); }));
  connect(DMveSDMninevriminiYap1, &QAction::triggered, this,
          vcl::guard([this] { DMveSDMninevriminiYap1Click(); }));
  connect(CBG, &QCheckBox::clicked, this, vcl::guard([this] { CBGClick(); }));
  // The clone action is renamed and redirected only when the inherited action list has one named
  // ACogalt.
  if (vcl::Action *clone = action(QStringLiteral("ACogalt"))) {
    clone->setText(QStringLiteral("&Tüm Formlarda Çevir"));
    clone->setOnExecute([this] { ACogaltExecute(); });
  }
}

void TFLangSentD::FormShow() {
  const bool english = data::LanguageCode.compare(QStringLiteral("EN"), Qt::CaseInsensitive) == 0;
  // Example: with German as the program language, other is true. The English translation is then
  // shown and the form, component and caption columns are hidden.
  const bool other = !english && !TurkishActive();
  DBG->columnByFieldName(QStringLiteral("ENTRANSLATION"))->setVisible(other);
  for (const char *name : {"FORMNAME", "COMPNAME", "CAPTION"})
    DBG->columnByFieldName(QLatin1String(name))->setVisible(!other);
  if (other && FSDM && FSDM->DBSetup) {
    if (!FSDM->DBSetup->isOpen())
      FSDM->DBSetup->open();
    // The English set is reopened only when its column is shown.
    ReOpen(tLangSentD_En);
  }
  if (FSDM && FSDM->DBSetup && FSDM->DBSetup->isOpen() && !tLangSent->active())
    tLangSent->open();
  TFStdDev::FormShow();
  // Any value other than "0", including an unset one, shows the box checked.
  CBG->setChecked(data::ReadSetting(data::cfg::UseGoogleTranslation) != QStringLiteral("0"));
}

void TFLangSentD::requireForeignLanguage() const {
  if (TurkishActive())
    throw vcl::Exception(data::Translate(QStringLiteral("Türkçe olduğu için çevrilmez.")));
}

void TFLangSentD::reopenLists() {
  activateWindow();
  // tLangSent is reopened before tDBG, so tDBG's lookup fields read the refreshed sentences.
  ReOpen(tLangSent);
  ReOpen(tDBG);
}

void TFLangSentD::evrimYap1Click() {
  requireForeignLanguage();
  TranslateStdForm();
  if (QWidget *form = data::TranslationEditorForm())
    TranslateForm(form);
  reopenLists();
}

void TFLangSentD::DMveSDMninevriminiYap1Click() {
  requireForeignLanguage();
  if (FSDM)
    TranslateDataModule(FSDM);
  if (FDM)
    TranslateDataModule(FDM);
  reopenLists();
}

void TFLangSentD::ACogaltExecute() {
  // Works on the grid's current row.
  const QString translation = tDBG->fieldByName(QStringLiteral("TRANSLATION"))->asString();
  if (translation.isEmpty())
    throw vcl::Exception(
        data::Translate(QStringLiteral("Çevirisi yapılmamış. Önce çevirisini giriniz.")));
  const QString caption = tDBG->fieldByName(QStringLiteral("CAPTION"))->asString();
  // A No or Cancel answer changes nothing.
  if (!data::AskYesNoCancel(QStringLiteral("Tüm Formlarda ") + caption +
                            QStringLiteral("  Çevrilecektir. Onaylayınız")))
    return;
  const int recNo = tDBG->recNo();
  // Updates every caption row (CTYPE 0) of the same language whose sentence equals this caption,
  // across all forms. The text values are quoted with QuoteSql.
  FSDM->DBSetup->exec(QStringLiteral(" UPDATE LANGSENTD SET TRANSLATION = ") +
                      data::QuoteSql(translation) +
                      QStringLiteral(" FROM LANGSENT INNER JOIN LANGSENTD ON LANGSENT.LANGSENTID = "
                                     "LANGSENTD.LANGSENTID WHERE CTYPE=0 AND LANGCODE=") +
                      data::QuoteSql(tDBG->fieldByName(QStringLiteral("LANGCODE"))->asString()) +
                      QStringLiteral(" AND LANGSENT=") + data::QuoteSql(caption));
  ReOpen(tDBG);
  // The record number names the same row again because tDBG is ordered by LANGSENTDID.
  tDBG->setRecNo(recNo);
}

void TFLangSentD::CBGClick() { writeGoogleSetting(CBG->isChecked()); }

void TFLangSentD::PGoogleClick() {
  // A click on the mark does not reach the check box, so the box is toggled here before the new
  // state is written.
  CBG->setChecked(!CBG->isChecked());
  writeGoogleSetting(CBG->isChecked());
}

bool TFLangSentD::eventFilter(QObject *watched, QEvent *event) {
  if (watched == PGoogle && event->type() == QEvent::MouseButtonRelease) {
    vcl::guarded([this] { PGoogleClick(); });
    // The release is consumed, so the label does not handle it further.
    return true;
  }
  return TFStdDev::eventFilter(watched, event);
}

TFLangSentD2::TFLangSentD2(QWidget *parent) : TFLangSentD(parent) {
  setObjectName(QStringLiteral("FLangSentD2"));
  // The view shares the grid's page and the data source dsDBG, so both show the same rows and
  // current record.
  DBGEng = new QTableView(DBG->parentWidget() ? DBG->parentWidget() : this);
  DBGEng->setObjectName(QStringLiteral("DBGEng"));
  engModel_ = new db::DatasetModel(dsDBG, DBGEng);
  DBGEng->setModel(engModel_);
  if (QLayout *box = DBGEng->parentWidget()->layout())
    box->addWidget(DBGEng);
}

void TFLangSentD2::FormShow() {
  TFLangSentD::FormShow();
  QFont font = DBGEng->font();
  font.setFamily(QStringLiteral("Arial"));
  DBGEng->setFont(font);
  DBGEng->horizontalHeader()->setFont(font);
}

void RegisterTranslationEditors() {
  vcl::ClassRegistry::instance().registerClass(QStringLiteral("TFLangSentD"), [](QObject *parent) {
    // qobject_cast gives nullptr for a parent that is not a widget, so the window is then made
    // without a parent.
    return static_cast<QObject *>(new TFLangSentD(qobject_cast<QWidget *>(parent)));
  });
  vcl::ClassRegistry::instance().registerClass(QStringLiteral("TFLangSentD2"), [](QObject *parent) {
    return static_cast<QObject *>(new TFLangSentD2(qobject_cast<QWidget *>(parent)));
  });
}

} // namespace stdforms
