/*
 * Collects the texts of a form or data module into the set-up database's sentence tables for the
 * active language. TranslateForm and TranslateDataModule pick the components and field titles, and
 * pass each to Harvest::take. take finds or creates the component's LANGSENT row, then leaves it
 * alone if it already has a filled translation. Otherwise it replaces its empty LANGSENTD rows
 * with new ones: CTYPE 0 for the caption text and 1 for list items. Each translation is reused
 * from a caption of the same text, or asked of the machine translator. TranslateStdForm runs the
 * form harvest once per language on a bare standard form.
 */
#include "StdForms/translation/harvest.h"

#include "StdForms/stddev.h"
#include "data/base/globals.h"
#include "data/forms/translation.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"

#include <QSqlQuery>
#include <QWidget>

#include <memory>

namespace stdforms {

namespace {

// Throws unless the server engine and the set-up database are present, and opens that database on
// first use. Every Harvest and TranslateStdForm work on this one connection.
TKorvaneDB *setupConnection() {
  if (!data::SqlServerMode || !FSDM || !FSDM->DBSetup)
    throw vcl::Exception(data::Translate(
        QStringLiteral("Tercüme tabloları yalnız SQL Server veritabanında tutulur.")));
  if (!FSDM->DBSetup->isOpen())
    FSDM->DBSetup->open();
  return FSDM->DBSetup;
}

void requireForeignLanguage() {
  if (TurkishActive())
    throw vcl::Exception(data::Translate(QStringLiteral("Lütfen Önce Bir Dil Seçiniz.")));
}

// An empty result stands for "no row", so callers cannot tell a missing row from an empty first
// column.
QString firstValue(TKorvaneDB *db, const QString &sql) {
  QSqlQuery q = db->exec(sql);
  return q.next() ? q.value(0).toString() : QString();
}

class Harvest {
public:
  // The shared condition widens only the sentence look-up. For a standard form it also matches the
  // FSTDDEV rows; "1=0" matches nothing, so only the form's own key counts. The language code is
  // quoted once and reused in every statement.
  Harvest(QString key, QString sharedCondition)
      : db_(setupConnection()), key_(std::move(key)), shared_(std::move(sharedCondition)),
        lang_(data::QuoteSql(data::LanguageCode)) {}

  // One component: its sentence, its text's translation and, for a list,
  // the translation of its item texts.
  void take(const QString &name, const QString &text, const QString *listText) {
    // The id is appended after "LANGSENTID=0", so id 12 gives "LANGSENTID=012", which the server
    // reads as 12.
    const QString id = sentence(name, text);
    const QString filled =
        QStringLiteral("SELECT * FROM LANGSENTD WHERE ISNULL(TRANSLATION,'')<>'' "
                       "AND  LANGCODE=") +
        lang_ + QStringLiteral(" AND LANGSENTID=0") + id;
    // Any non-empty translation in this language keeps the whole sentence as it is, list row
    // included.
    if (db_->exec(filled).next())
      return;
    // Blank rows from an earlier harvest, such as a failed machine translation, are dropped first,
    // so a rerun replaces them instead of adding duplicates.
    db_->exec(
        QStringLiteral("DELETE FROM LANGSENTD WHERE ISNULL(TRANSLATION,'')='' AND  LANGCODE=") +
        lang_ + QStringLiteral(" AND LANGSENTID=0") + id);
    insertTranslation(id, text, 0);
    if (listText)
      insertTranslation(id, *listText, 1);
  }

private:
  QString sentence(const QString &name, const QString &text) {
    const QString found =
        firstValue(db_, QStringLiteral("SELECT LANGSENTID FROM LANGSENT WHERE (") + shared_ +
                            QStringLiteral(" OR FORMNAME=") + data::QuoteSql(key_) +
                            QStringLiteral(" )  AND COMPNAME=") + data::QuoteSql(name));
    // A sentence found under the form's key or under the shared condition is reused, so a text
    // shared with FSTDDEV gets no second sentence row.
    if (!found.isEmpty())
      return found;
    bool ok = false;
    // A failed counter throws before any row is written, so no sentence is stored under a guessed
    // id.
    const qint64 id = data::NextCounter(QStringLiteral("LANGSENT"), db_, &ok);
    if (!ok)
      throw vcl::Exception(data::Translate(QStringLiteral("LANGSENT sayacı alınamadı.")));
    const QString number = QString::number(id);
    // Only the first 255 characters of the text are stored as the sentence.
    db_->exec(
        QStringLiteral("INSERT INTO LANGSENT (LANGSENTID,FORMNAME, COMPNAME, LANGSENT) VALUES (") +
        number + QLatin1Char(',') + data::QuoteSql(key_) + QLatin1Char(',') + data::QuoteSql(name) +
        QLatin1Char(',') + data::QuoteSql(text.left(255)) + QLatin1Char(')'));
    return number;
  }

  // The translation of text: the same text's caption translation in any
  // form, else the machine's (its failures leave it empty).
  QString translationOf(const QString &text) {
    // Only caption rows (CTYPE 0 or null) are reused. When several forms translate the text
    // differently, the first row the server returns wins.
    QString translation = firstValue(
        db_, QStringLiteral("SELECT TRANSLATION FROM LANGSENT,LANGSENTD WHERE LANGCODE=") + lang_ +
                 QStringLiteral(" AND LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID AND "
                                "ISNULL(CTYPE,0)=0 AND ISNULL(TRANSLATION,'')<>'' AND LANGSENT=") +
                 data::QuoteSql(text));
    if (translation.isEmpty()) {
      try {
        // Any std::exception from the translator leaves the translation empty, and an empty row is
        // still inserted so the sentence shows in the editor.
        data::MachineTranslate(text, data::LanguageCode, translation);
      } catch (const std::exception &) {
        translation.clear(); // typed in the editor later
      }
    }
    return translation;
  }

  void insertTranslation(const QString &id, const QString &text, int kind) {
    // The translation is cut to 500 characters; kind is 0 for the caption text and 1 for the
    // joined list items.
    db_->exec(
        QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION,CTYPE) VALUES (") +
        id + QLatin1Char(',') + lang_ + QLatin1Char(',') +
        data::QuoteSql(translationOf(text).left(500)) + QLatin1Char(',') + QString::number(kind) +
        QLatin1Char(')'));
  }

  TKorvaneDB *db_;
  QString key_, shared_, lang_;
};

// A Tag property of 7 keeps a component out of the harvest, as field tag 7 does in
// takeFieldTitles.
bool neverTranslated(const QObject *o) { return o->property("Tag").toInt() == 7; }

// The titles (display labels) of a dataset's fields, each named as the
// dataset's name followed by the field's.
void takeFieldTitles(Harvest &harvest, const db::Dataset *dataset) {
  // A nameless dataset is skipped, since its fields' component names would be the bare field
  // names.
  if (dataset->objectName().isEmpty())
    return;
  for (int i = 0; i < dataset->fieldCount(); ++i) {
    const db::Field *field = dataset->field(i);
    // For example, dataset "tCalls" with field "PHONE" gives the component name "tCallsPHONE".
    if (field->tag() != 7)
      harvest.take(dataset->objectName() + field->fieldName(), field->displayLabel(), nullptr);
  }
}

// A component the form harvest takes, with its text and list text.
bool harvestable(const QObject *o, QString &text, QString &listText, bool &list) {
  const QString name = o->objectName();
  // Qt's internal children (the "qt_" prefix) and mnuRecInfo are never harvested.
  if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) ||
      name == QStringLiteral("mnuRecInfo"))
    return false;
  // A grid contributes only its band captions, joined by commas, as list text with an empty
  // caption. For example, bands "Ad" and "Tel" give "Ad,Tel"; a grid without bands is skipped.
  if (const auto *view = qobject_cast<const grid::GridView *>(o)) {
    if (view->bandCaptions().isEmpty())
      return false;
    text.clear();
    listText = view->bandCaptions().join(QLatin1Char(','));
    list = true;
    return true;
  }
  // Only widgets and actions are looked at; other objects are skipped.
  const bool visual = qobject_cast<const QWidget *>(o) || o->inherits("QAction");
  if (!visual || neverTranslated(o))
    return false;
  const bool captioned = data::TranslatableCaption(o, text);
  list = data::TranslatableItems(o, listText);
  // A caption or list items alone is enough for the component to be taken.
  return captioned || list;
}

} // namespace

// An empty language code counts as Turkish.
bool TurkishActive() {
  return data::LanguageCode.isEmpty() ||
         data::LanguageCode.compare(QStringLiteral("tr"), Qt::CaseInsensitive) == 0;
}

void TranslateForm(QWidget *form) {
  requireForeignLanguage();
  // Labels get names before the walk, because harvestable drops nameless components.
  data::NameNamelessLabels(form);
  const QString key = data::FormTranslationKey(form->objectName(), true);
  data::SetStatusText(form->objectName() + QStringLiteral(" Cevriliyor..."), 0);
  // Only standard forms also look up the shared FSTDDEV sentences.
  const bool standard = qobject_cast<data::StdDevFormBase *>(form) != nullptr;
  Harvest harvest(key, standard
                           ? QStringLiteral("FORMNAME=") + data::QuoteSql(QStringLiteral("FSTDDEV"))
                           : QStringLiteral("1=0"));
  QString listText;
  // The window title is stored under the form's own name as its component name.
  harvest.take(form->objectName(), form->windowTitle(), nullptr);
  const QList<QObject *> components = form->findChildren<QObject *>();
  for (QObject *component : components) {
    // Datasets contribute their field titles, never a text of their own.
    if (const auto *dataset = qobject_cast<const db::Dataset *>(component)) {
      takeFieldTitles(harvest, dataset);
      continue;
    }
    QString text;
    bool list = false;
    if (!harvestable(component, text, listText, list))
      continue;
    harvest.take(component->objectName(), text, list ? &listText : nullptr);
  }
}

void TranslateDataModule(QObject *module) {
  requireForeignLanguage();
  // The module's upper-cased name is the form key, with no shared sentences.
  Harvest harvest(module->objectName().toUpper(), QStringLiteral("1=0"));
  const QList<db::Dataset *> datasets = module->findChildren<db::Dataset *>();
  for (const db::Dataset *dataset : datasets)
    takeFieldTitles(harvest, dataset);
}

void TranslateStdForm() {
  requireForeignLanguage();
  TKorvaneDB *db = setupConnection();
  // One FSTDDEV translation in this language is taken as proof that the shared texts were
  // harvested already.
  const bool harvested =
      db->exec(
            QStringLiteral("SELECT TOP 1 LANGSENT.LANGSENTID FROM LANGSENT INNER JOIN LANGSENTD ON "
                           "LANGSENT.LANGSENTID = LANGSENTD.LANGSENTID WHERE "
                           "LANGSENT.FORMNAME='FSTDDEV' AND LANGSENTD.LANGCODE = ") +
            data::QuoteSql(data::LanguageCode))
          .next();
  if (harvested)
    return;
  data::SetStatusText(QStringLiteral("StdForm Cevriliyor..."), 0);
  // The bare form is destroyed when the function returns, after TranslateForm has harvested it
  // under the name FSTDDEV.
  auto form = std::make_unique<TFStdDev>();
  form->setObjectName(QStringLiteral("FSTDDEV"));
  TranslateForm(form.get());
}

} // namespace stdforms
