/*
 * Translates form texts through two set-up database tables: LANGSENT holds one source sentence per
 * form and component name, and LANGSENTD holds one translation per sentence id and language code.
 * TranslateSentence finds or adds both rows for a single text, filling a missing translation by
 * machine translation and optionally asking the user to confirm it. ApplyFormTranslations names
 * unnamed form-layout labels, reads every row for the form key (plus the shared standard-form key)
 * and writes each translation to the window title, a component's caption or item list, or a
 * dataset field's display label. TranslatableCaption and TranslatableItems read texts back in the
 * shapes those writers accept, and StoreComponentTranslation saves an edited one.
 */
#include "data/forms/translation.h"

#include "data/base/globals.h"
#include "data/base/texthelpers.h"
#include "data/forms/formhooks.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/rights.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <memory>

namespace data {

namespace {

// The form the translation editor was opened for.
QPointer<QWidget> &editedForm() {
  // A QPointer turns null once the form is destroyed, so TranslationEditorForm then returns null.
  static QPointer<QWidget> form;
  return form;
}

bool turkishActive() {
  // An empty code counts as Turkish, in which case callers use their text unchanged.
  return LanguageCode.isEmpty() || LanguageCode.toUpper() == QStringLiteral("TR");
}

// A dataset on the set-up connection; errors reach the caller.
std::unique_ptr<TDDSet> openSetup(const QString &sql) {
  // Throws instead of returning null, so callers always get an open dataset or an exception.
  if (!FSDM || !FSDM->DBSetup)
    throw vcl::Exception(QStringLiteral("No set-up connection"));
  if (!FSDM->DBSetup->isOpen())
    FSDM->DBSetup->open();
  auto dataset = std::make_unique<TDDSet>();
  dataset->setConnection(FSDM->DBSetup);
  dataset->setCommandText(sql);
  dataset->open();
  return dataset;
}

QString fieldText(const TDDSet &dataset, const char *name) {
  // The field must be in the dataset's SELECT list; fieldByName's result is used unchecked.
  return dataset.fieldByName(QLatin1String(name))->asString();
}

void setField(TDDSet &dataset, const char *name, const QVariant &value) {
  dataset.fieldByName(QLatin1String(name))->setValue(value);
}

// The sentence row of (formName, compName, key), added when missing; its id.
// The stored sentence is matched folded as the key is (the shipped ones are
// in ASCII capitals, 'GIRINIZ', which the Turkish rules tell from 'giriniz').
QString sentenceId(const QString &formName, const QString &compName, const QString &key) {
  // ISNULL makes an empty formName or compName match NULL columns too; ORDER BY makes the lowest
  // id the current row when duplicates exist.
  auto sentence = openSetup(
      QStringLiteral("SELECT * FROM LANGSENT WHERE ISNULL(FORMNAME,'')=") + QuoteSql(formName) +
      QStringLiteral(" AND ISNULL(COMPNAME,'')=") + QuoteSql(compName) + QStringLiteral(" AND ") +
      CaptionMatchSql(QStringLiteral("LANGSENT"), key) + QStringLiteral(" ORDER BY LANGSENTID"));
  // A row is appended only when none matched; the LANGSENTID read below comes from the current row
  // either way.
  if (sentence->isEmpty()) {
    sentence->append();
    setField(*sentence, "FORMNAME", formName);
    setField(*sentence, "COMPNAME", compName);
    setField(*sentence, "LANGSENT", key);
    sentence->post();
  }
  return fieldText(*sentence, "LANGSENTID");
}

bool confirmOverride = false;

// The override set by SetConfirmEachTranslation turns confirmation on even when the setting is
// off.
bool confirmTranslations() { return confirmOverride || SettingOn(cfg::ConfirmTranslations); }

// ---- forms -------------------------------------------------------------

// A data-driven standard form (asked by class name: the form bases include
// this unit), or a designed form that names itself one.
bool isStandardForm(const QWidget *form) {
  return form->inherits("data::StdDevFormBase") ||
         form->property("ClassName")
                 .toString()
                 .compare(QStringLiteral("TFStdDev"), Qt::CaseInsensitive) == 0;
}

// A Tag of 7 keeps a component as designed; the same number excludes dataset fields below.
bool neverTranslated(const QObject *o) { return o->property("Tag").toInt() == 7; }

// A look-up box lists data rows, not item texts of its own: never a list to translate.
bool isLookupBox(const QObject *o) {
  return vcl::ClassNameOf(o).contains(QStringLiteral("LookupComboBox"), Qt::CaseInsensitive);
}

// Gives the translated parts to the items of a list-like component, part i
// to item i; true when the component has items.
bool setItemTexts(QObject *o, const QStringList &parts) {
  if (isLookupBox(o))
    return false;
  // Caps at the shorter list: three items with two parts renames items 0 and 1 and leaves item 2;
  // surplus parts are dropped.
  auto count = [&parts](qsizetype items) { return qMin(items, parts.size()); };
  if (auto *combo = qobject_cast<QComboBox *>(o)) {
    // The selection is restored by position after the texts change.
    const int current = combo->currentIndex();
    for (int i = 0; i < count(combo->count()); ++i)
      combo->setItemText(i, parts.at(i));
    combo->setCurrentIndex(current);
    return true;
  }
  if (auto *tabs = qobject_cast<QTabWidget *>(o)) {
    for (int i = 0; i < count(tabs->count()); ++i)
      tabs->setTabText(i, parts.at(i));
    return true;
  }
  if (auto *bar = qobject_cast<QTabBar *>(o)) {
    for (int i = 0; i < count(bar->count()); ++i)
      bar->setTabText(i, parts.at(i));
    return true;
  }
  if (auto *list = qobject_cast<QListWidget *>(o)) {
    for (int i = 0; i < count(list->count()); ++i)
      list->item(i)->setText(parts.at(i));
    return true;
  }
  if (auto *group = qobject_cast<QButtonGroup *>(o)) {
    const QList<QAbstractButton *> buttons = group->buttons();
    for (int i = 0; i < count(buttons.size()); ++i)
      buttons.at(i)->setText(parts.at(i));
    return true;
  }
  if (auto *box = qobject_cast<QGroupBox *>(o)) {
    // A radio group: the radio buttons of the box in their order.
    const QList<QRadioButton *> buttons =
        box->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    // A group box without direct radio buttons is not a list: false, and nothing is changed.
    if (buttons.isEmpty())
      return false;
    for (int i = 0; i < count(buttons.size()); ++i)
      buttons.at(i)->setText(parts.at(i));
    return true;
  }
  // Fallback for components with an "Items" string-list property: the list is read, overwritten
  // part by part and written back whole.
  const QVariant items = o->property("Items");
  if (items.metaType().id() == QMetaType::QStringList) {
    QStringList texts = items.toStringList();
    for (int i = 0; i < count(texts.size()); ++i)
      texts[i] = parts.at(i);
    o->setProperty("Items", texts);
    return true;
  }
  return false;
}

// The page of a tab widget holding w, with its index, or null.
QTabWidget *tabPageOwner(QWidget *w, int &index) {
  // A QTabWidget's pages sit in its internal QStackedWidget, so the grandparent is tested; index
  // is -1 when w is no page.
  auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
  auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
  index = tabs ? tabs->indexOf(w) : -1;
  return index >= 0 ? tabs : nullptr;
}

void setCaption(QObject *o, const QString &text) {
  if (auto *action = qobject_cast<QAction *>(o)) {
    action->setText(text);
  } else if (auto *menu = qobject_cast<QMenu *>(o)) {
    menu->setTitle(text);
  } else if (auto *w = qobject_cast<QWidget *>(o)) {
    // A tab page takes its text on its tab; labels, buttons, group boxes and windows go through
    // SetControlCaption; any other object only when it has a "Caption" property, static or
    // dynamic; otherwise nothing changes.
    int index = -1;
    if (QTabWidget *tabs = tabPageOwner(w, index))
      tabs->setTabText(index, text);
    else if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
             qobject_cast<QGroupBox *>(w) || w->isWindow())
      SetControlCaption(w, text);
    else if (o->metaObject()->indexOfProperty("Caption") >= 0 ||
             o->dynamicPropertyNames().contains("Caption"))
      o->setProperty("Caption", text);
  } else if (o->metaObject()->indexOfProperty("Caption") >= 0 ||
             o->dynamicPropertyNames().contains("Caption")) {
    o->setProperty("Caption", text);
  }
}

// The item texts of a standard list (a combo box, tab control or radio
// buttons) joined as a comma text: an item holding a blank, a comma or a
// double quote goes between double quotes, its quotes doubled.
QString commaText(const QStringList &items) {
  QStringList parts;
  for (const QString &item : items) {
    // Example: {A, B C, a"b} becomes A,"B C","a""b", which SplitCommaText splits back into the
    // same three items.
    if (item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(',')) ||
        item.contains(QLatin1Char('"')))
      parts << QLatin1Char('"') +
                   QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
    else
      parts << item;
  }
  return parts.join(QLatin1Char(','));
}

// The radio groups of the Tcx family join their items plainly; every other
// list (the Tcx combo boxes too) as a comma text.
bool joinsPlainly(const QObject *o) {
  const QString className = vcl::ClassNameOf(o);
  return className.startsWith(QStringLiteral("Tcx"), Qt::CaseInsensitive) &&
         className.contains(QStringLiteral("RadioGroup"), Qt::CaseInsensitive);
}

// A field of one of the form's datasets named as Delphi names field
// components: the dataset's name followed by the field's.
db::Field *formField(QWidget *form, const QString &compName) {
  // Example: compName "qryCustNAME" with a dataset named "qryCust" looks up field "NAME"; the
  // prefix match ignores case and the first dataset holding such a field wins.
  const QList<db::Dataset *> datasets = form->findChildren<db::Dataset *>();
  for (db::Dataset *dataset : datasets)
    if (compName.startsWith(dataset->objectName(), Qt::CaseInsensitive) &&
        !dataset->objectName().isEmpty())
      if (db::Field *field = dataset->findField(compName.mid(dataset->objectName().size())))
        return field;
  return nullptr;
}

// Language "ka": every control gets the configured font name.
void applyLanguageFont(QWidget *form) {
  const QString family =
      ReadSetting(cfg::LanguageFont, LanguageCode + QStringLiteral(" language Font Name"));
  const bool sentenceEditor =
      form->objectName().compare(QStringLiteral("FLangSentD2"), Qt::CaseInsensitive) == 0;
  auto apply = [&family](QWidget *w) {
    QFont font = w->font();
    font.setFamily(family);
    w->setFont(font);
  };
  apply(form);
  const QList<QWidget *> widgets = form->findChildren<QWidget *>();
  for (QWidget *w : widgets) {
    // In the sentence editor, the control "DBGEng" and the banded grid columns keep their fonts.
    if (sentenceEditor && (w->objectName() == QStringLiteral("DBGEng") ||
                           w->objectName().startsWith(QStringLiteral("cxGridDBBandedColumn"))))
      continue;
    apply(w);
  }
}

// The grids' own texts in the active language: the filter row's hint and
// the text of an empty list.
void translateGridTexts(QWidget *form) {
  const QList<grid::GridView *> grids = form->findChildren<grid::GridView *>();
  if (grids.isEmpty())
    return;
  // Both texts are translated once, wrapped in angle brackets and given to every grid not tagged
  // 7.
  const QString filterHint = QLatin1Char('<') +
                             Translate(QStringLiteral("Filtrelemek için burayi kullaniniz")) +
                             QLatin1Char('>');
  const QString noRows =
      QLatin1Char('<') + Translate(QStringLiteral("Listelenecek Kayıt Yok")) + QLatin1Char('>');
  for (grid::GridView *view : grids) {
    if (neverTranslated(view))
      continue;
    view->setFilterRowInfoText(filterHint);
    view->setEmptyText(noRows);
  }
}

// The name of the nearest named widget from w up to the form.
QString ownerName(QWidget *form, QWidget *w) {
  // Climbs parent widgets until one has a name, stopping at the form, whose name is also the
  // fallback when the chain ends.
  while (w && w != form && w->objectName().isEmpty())
    w = w->parentWidget();
  return (w ? w : form)->objectName();
}

} // namespace

void NameNamelessLabels(QWidget *form) {
  if (!form)
    return;
  const QList<QFormLayout *> layouts = form->findChildren<QFormLayout *>();
  for (QFormLayout *rows : layouts) {
    QWidget *owner = rows->parentWidget();
    // Only layouts whose owning widget lies in the form's own window are used.
    if (!owner || owner->window() != form->window())
      continue;
    for (int row = 0; row < rows->rowCount(); ++row) {
      QLayoutItem *item = rows->itemAt(row, QFormLayout::LabelRole);
      auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
      // Labels that already have names are left alone, so repeated calls keep names stable.
      if (!label || !label->objectName().isEmpty())
        continue;
      // The row's field names it; a row of a layout goes by its number.
      const QLayoutItem *field = rows->itemAt(row, QFormLayout::FieldRole);
      const QWidget *edit = field ? field->widget() : nullptr;
      // Example: a field widget "edtCode" names its label "LbledtCode"; an unnamed field in the
      // third row of a layout in panel "pnlTop" gives "pnlTopRow3".
      const QString base =
          edit && !edit->objectName().isEmpty()
              ? QStringLiteral("Lbl") + edit->objectName()
              : ownerName(form, owner) + QStringLiteral("Row") + QString::number(row + 1);
      QString name = base;
      // Adds _2, _3 and so on until FindComponent finds no clash, e.g. "LblX", "LblX_2", "LblX_3".
      for (int n = 2; vcl::FindComponent(form, name); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
      label->setObjectName(name);
    }
  }
}

// ---- texts -------------------------------------------------------------

QString SentenceKey(const QString &text) { return FoldTurkish(text).toUpper().left(255); }

QString TranslateSentence(const QString &text, const QString &formName, const QString &compName) {
  // Text comes back unchanged outside SQL server mode, while Turkish is active, or without FSDM.
  if (!SqlServerMode || turkishActive() || !FSDM)
    return text;
  const QString id = sentenceId(formName, compName, SentenceKey(text));
  auto translation = openSetup(QStringLiteral("SELECT * FROM LANGSENTD WHERE LANGCODE=") +
                               QuoteSql(LanguageCode) + QStringLiteral(" AND LANGSENTID=0") + id);
  // A missing translation is stored as the machine result, which stays empty when machine
  // translation is off; the empty result then falls back to text.
  if (translation->isEmpty()) {
    QString machine;
    MachineTranslate(text, LanguageCode, machine);
    translation->append();
    setField(*translation, "LANGSENTID", id.toInt());
    setField(*translation, "LANGCODE", LanguageCode);
    setField(*translation, "TRANSLATION", machine);
    translation->post();
  }
  QString result = fieldText(*translation, "TRANSLATION");
  // The dialog starts with the stored translation; only an accepted, changed entry is written back
  // and returned.
  if (confirmTranslations()) {
    QString entry = result;
    if (vcl::inputQuery(QStringLiteral("Please Enter ") + LanguageCode +
                            QStringLiteral(" Translation :"),
                        text, entry) &&
        entry != result) {
      translation->edit();
      setField(*translation, "TRANSLATION", entry);
      translation->post();
      result = entry;
    }
  }
  return result.isEmpty() ? text : result;
}

void SetConfirmEachTranslation(bool on) { confirmOverride = on; }

vcl::Hook<QString(const QString &text, const QString &code)>
    MachineTranslator("data::MachineTranslator");

void MachineTranslate(const QString &text, const QString &languageCode, QString &result) {
  if (!SettingOn(cfg::UseGoogleTranslation))
    return;
  QString source = text;
  // Ampersands and percent signs are removed first; if nothing is left, result keeps its previous
  // value.
  source.remove(QLatin1Char('&')).remove(QLatin1Char('%'));
  if (source.isEmpty())
    return;
  result = MachineTranslator(source, languageCode.toLower());
}

void HideMachineTranslationWindow() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget *window : windows)
    if (window->objectName() == QStringLiteral("FCevir"))
      window->hide();
}

// ---- forms -------------------------------------------------------------

QString FormTranslationKey(const QString &formName, bool forEditor) {
  // Every listed name maps to the single key "FONBUROR", so "fonburob" gives "FONBUROR"; only the
  // editor keeps "FONBURO3" as its own key.
  const QString key = formName.toUpper();
  static const QStringList shared = {
      QStringLiteral("FONBUROB"), QStringLiteral("FONBUROR"), QStringLiteral("FONBUROI"),
      QStringLiteral("FONBUROO"), QStringLiteral("FONBUROP"), QStringLiteral("FONBURON"),
      QStringLiteral("FONBUROX"), QStringLiteral("FONBURO1"), QStringLiteral("FONBURO3")};
  if (forEditor && key == QStringLiteral("FONBURO3"))
    return key;
  return shared.contains(key) ? QStringLiteral("FONBUROR") : key;
}

void ApplyFormTranslations(QWidget *form) {
  if (!form || !ForeignLanguage)
    return;
  // The font step runs even when the database steps below are skipped.
  if (LanguageCode == QStringLiteral("ka"))
    applyLanguageFont(form);
  if (!SqlServerMode || !FSDM)
    return;
  // Rows address components by name, so unnamed labels are named before any row is matched.
  NameNamelessLabels(form);
  const bool standard = isStandardForm(form);
  // Standard forms also take rows stored under "FSTDDEV"; for other forms "1=0" makes that half of
  // the condition false.
  const QString shared = standard
                             ? QStringLiteral("FORMNAME=") + QuoteSql(QStringLiteral("FSTDDEV"))
                             : QStringLiteral("1=0");
  auto rows = openSetup(
      QStringLiteral("SELECT COMPNAME,LANGSENT AS CAPTION,TRANSLATION,ISNULL(CTYPE,0) AS CTYPE "
                     "FROM LANGSENTD INNER JOIN LANGSENT ON LANGSENT.LANGSENTID=LANGSENTD."
                     "LANGSENTID WHERE (") +
      shared + QStringLiteral(" or FORMNAME=") + QuoteSql(FormTranslationKey(form->objectName())) +
      QStringLiteral(") AND LANGCODE=") + QuoteSql(LanguageCode));
  for (rows->first(); !rows->eof(); rows->next()) {
    const QString compName = fieldText(*rows, "COMPNAME");
    const QString translation = fieldText(*rows, "TRANSLATION");
    // A row named after the form itself sets the window title and, on standard forms, the
    // "mnuFormCaption" item.
    if (compName.compare(form->objectName(), Qt::CaseInsensitive) == 0) {
      if (translation.isEmpty())
        continue;
      form->setWindowTitle(translation);
      if (standard)
        if (QObject *item = vcl::FindComponent(form, QStringLiteral("mnuFormCaption")))
          setCaption(item, translation);
      continue;
    }
    if (compName.isEmpty() || translation.isEmpty())
      continue;
    QObject *component = vcl::FindComponent(form, compName);
    // A name with no component may name a dataset field; only caption rows (CTYPE 0) set its
    // display label.
    if (!component) {
      db::Field *field = formField(form, compName);
      if (field && field->tag() != 7 &&
          rows->fieldByName(QStringLiteral("CTYPE"))->asInteger() == 0)
        field->setDisplayLabel(translation);
      continue;
    }
    if (neverTranslated(component))
      continue;
    // A nonzero CTYPE marks the translation as a comma text of item texts; zero marks a single
    // caption.
    if (rows->fieldByName(QStringLiteral("CTYPE"))->asInteger() != 0)
      setItemTexts(component, SplitCommaText(translation));
    else
      setCaption(component, translation);
  }
  // Grid texts are set on every call, whether or not any row matched.
  translateGridTexts(form);
}

QStringList SplitCommaText(const QString &text) {
  QStringList parts;
  qsizetype i = 0;
  // The <= bound yields a last empty part after a trailing comma, and one empty part for empty
  // text. Example: a,"b ""c""", splits into a, b "c" and an empty part.
  while (i <= text.size()) {
    QString part;
    if (i < text.size() && text[i] == QLatin1Char('"')) {
      ++i;
      while (i < text.size()) {
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
            part += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        part += text[i++];
      }
      // Any characters between a closing quote and the next comma are skipped.
      const qsizetype comma = text.indexOf(QLatin1Char(','), i);
      i = comma < 0 ? text.size() + 1 : comma + 1;
    } else {
      const qsizetype comma = text.indexOf(QLatin1Char(','), i);
      part = text.mid(i, comma < 0 ? -1 : comma - i);
      i = comma < 0 ? text.size() + 1 : comma + 1;
    }
    parts << part;
  }
  return parts;
}

bool TranslatableCaption(const QObject *o, QString &caption) {
  // Cleared first, so a false result always leaves caption empty.
  caption.clear();
  if (const auto *action = qobject_cast<const QAction *>(o)) {
    caption = action->text();
    return true;
  }
  if (const auto *menu = qobject_cast<const QMenu *>(o)) {
    caption = menu->title();
    return true;
  }
  if (const auto *w = qobject_cast<const QWidget *>(o)) {
    int index = -1;
    if (QTabWidget *tabs = tabPageOwner(const_cast<QWidget *>(w), index)) {
      caption = tabs->tabText(index);
      return true;
    }
    if (w->isWindow()) {
      caption = w->windowTitle();
      return true;
    }
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
        qobject_cast<const QGroupBox *>(w)) {
      caption = ControlCaption(w);
      return true;
    }
  }
  if (o->metaObject()->indexOfProperty("Caption") >= 0 ||
      o->dynamicPropertyNames().contains("Caption")) {
    caption = o->property("Caption").toString();
    return true;
  }
  return false;
}

bool TranslatableItems(const QObject *o, QString &listText) {
  if (isLookupBox(o))
    return false;
  QStringList items;
  if (const auto *combo = qobject_cast<const QComboBox *>(o)) {
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
  } else if (const auto *tabs = qobject_cast<const QTabWidget *>(o)) {
    for (int i = 0; i < tabs->count(); ++i)
      items << tabs->tabText(i);
  } else if (const auto *bar = qobject_cast<const QTabBar *>(o)) {
    for (int i = 0; i < bar->count(); ++i)
      items << bar->tabText(i);
  } else if (const auto *group = qobject_cast<const QButtonGroup *>(o)) {
    for (const QAbstractButton *button : group->buttons())
      items << button->text();
  } else if (const auto *box = qobject_cast<const QGroupBox *>(o)) {
    const QList<QRadioButton *> buttons =
        box->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (buttons.isEmpty())
      return false;
    for (const QRadioButton *button : buttons)
      items << button->text();
  } else if (o->property("Items").metaType().id() == QMetaType::QStringList) {
    items = o->property("Items").toStringList();
  } else {
    return false;
  }
  // Plainly joined lists are later split at every comma, so an item containing a comma would split
  // in two.
  listText = joinsPlainly(o) ? items.join(QLatin1Char(',')) : commaText(items);
  return true;
}

QString ControlCaption(const QWidget *control) {
  if (auto *label = qobject_cast<const QLabel *>(control))
    return label->text();
  if (auto *button = qobject_cast<const QAbstractButton *>(control))
    return button->text();
  if (auto *box = qobject_cast<const QGroupBox *>(control))
    return box->title();
  // A null control gives an empty caption.
  return control ? control->windowTitle() : QString();
}

void SetControlCaption(QWidget *control, const QString &text) {
  if (auto *label = qobject_cast<QLabel *>(control))
    label->setText(text);
  else if (auto *button = qobject_cast<QAbstractButton *>(control))
    button->setText(text);
  else if (auto *box = qobject_cast<QGroupBox *>(control))
    box->setTitle(text);
  else if (control)
    control->setWindowTitle(text);
}

void EditFormTranslations(QWidget *form) {
  if (!form || !SqlServerMode)
    return;
  // Stored before the modal editor opens so TranslationEditorForm can return the form while the
  // editor runs; translations are re-applied after it closes.
  editedForm() = form;
  const QString editor = LanguageCode == QStringLiteral("ka") ? QStringLiteral("TFLangSentD2")
                                                              : QStringLiteral("TFLangSentD");
  ModalFormOpener(
      editor, QStringLiteral("LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=") +
                  QuoteSql(FormTranslationKey(form->objectName(), true)) +
                  QStringLiteral(")) AND LANGCODE=") + QuoteSql(LanguageCode));
  ApplyFormTranslations(form);
}

QWidget *TranslationEditorForm() { return editedForm(); }

void StoreComponentTranslation(const QString &formName, const QString &compName,
                               const QString &caption, const QString &translation,
                               const QString &sharedFormKey) {
  if (!SqlServerMode || !FSDM)
    return;
  const QString formKey = formName.toUpper();
  // With a shared key, a sentence stored under that key also matches and receives the translation,
  // and no form-specific row is added.
  const QString shared = sharedFormKey.isEmpty()
                             ? QString()
                             : QStringLiteral(" OR  FORMNAME=") + QuoteSql(sharedFormKey);
  auto sentence =
      openSetup(QStringLiteral("SELECT * FROM LANGSENT WHERE (FORMNAME=") + QuoteSql(formKey) +
                shared + QStringLiteral(") AND COMPNAME=") + QuoteSql(compName));
  // Only a new sentence takes caption as its text; an existing one keeps its stored LANGSENT.
  if (sentence->isEmpty()) {
    sentence->append();
    setField(*sentence, "FORMNAME", formKey);
    setField(*sentence, "COMPNAME", compName);
    setField(*sentence, "LANGSENT", caption);
    sentence->post();
  }
  const QString id = fieldText(*sentence, "LANGSENTID");
  auto row = openSetup(QStringLiteral("SELECT * FROM LANGSENTD WHERE LANGSENTID=0") + id +
                       QStringLiteral(" AND LANGCODE=") + QuoteSql(LanguageCode));
  // Inserts the translation for this language, or updates the existing row.
  if (row->isEmpty()) {
    row->append();
    setField(*row, "LANGSENTID", id.toInt());
    setField(*row, "LANGCODE", LanguageCode);
  } else {
    row->edit();
  }
  setField(*row, "TRANSLATION", translation);
  row->post();
}

// ---- files and the system language -------------------------------------

void EnsureLanguageCopy(const QString &fileName, const QString &folderName) {
  if (!ForeignLanguage || turkishActive() || !vcl::IsSafeFileName(fileName) ||
      !IsPlainLanguageCode(LanguageCode))
    return;
  const QString code = LanguageCode.toLower();
  // Example: folder "Reports" with code "de" targets "Reports_de"; an existing file there, in any
  // case, is left alone.
  const QDir target(vcl::ProgramSubFolder(folderName + QLatin1Char('_') + code));
  if (vcl::FileExistsCaseInsensitive(target.filePath(fileName)))
    return;
  QString source;
  // For codes other than "en" the English copy is preferred, then the base folder; "en" copies
  // straight from the base folder.
  if (code != QStringLiteral("en")) {
    const QDir english(vcl::ProgramSubFolder(folderName + QStringLiteral("_en"), false));
    if (vcl::FileExistsCaseInsensitive(english.filePath(fileName)))
      source = vcl::FindFileCaseInsensitive(english.filePath(fileName));
  }
  if (source.isEmpty())
    source = vcl::FindFileCaseInsensitive(
        QDir(vcl::ProgramSubFolder(folderName, false)).filePath(fileName));
  // Nothing is copied when no source file is found.
  if (QFileInfo(source).isFile())
    CopyFileStreams(source, target.filePath(fileName));
}

void WindowsLanguageName(QString &text) {
  const QLocale system = QLocale::system();
  // The native language name, falling back to the English name, then the territory in parentheses,
  // cut to 50 characters.
  QString name = system.nativeLanguageName();
  if (name.isEmpty())
    name = QLocale::languageToString(system.language());
  const QString territory = system.nativeTerritoryName();
  if (!territory.isEmpty())
    name += QStringLiteral(" (") + territory + QLatin1Char(')');
  text = name.left(50);
}

bool LanguageNameIsTurkish(const QString &name) {
  // Matching is case-sensitive, so only these capitalized and upper-case spellings count;
  // "turkish" in lower case does not.
  static const QStringList words = {QStringLiteral("TURKISH"), QStringLiteral("TURKEY"),
                                    QStringLiteral("TÜRKİYE"), QStringLiteral("TÜRKÇE"),
                                    QStringLiteral("Turkish"), QStringLiteral("Turkey"),
                                    QStringLiteral("Türkiye"), QStringLiteral("Türkçe")};
  for (const QString &word : words)
    if (name.contains(word, Qt::CaseSensitive))
      return true;
  return false;
}

bool WindowsLanguageIsTurkish() {
  QString name;
  WindowsLanguageName(name);
  return LanguageNameIsTurkish(name);
}

} // namespace data
