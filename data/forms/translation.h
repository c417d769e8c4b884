#pragma once
// Translating forms and texts into the language chosen at sign-in, from the
// sentence tables LANGSENT and LANGSENTD of the set-up database (server
// engine only; with the file engine texts stay Turkish). The captions of
// label-like controls are read and set here for the translation and for the
// label editing of the multi-language form base alike.

#include "platform/vcl/hooks.h"

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace data {

// The look-up behind data::Translate (translate.h) while no other hook is
// installed: the sentence is collected in LANGSENT (found or added), its
// translation for LanguageCode read from LANGSENTD (a row with the machine
// translation, empty while that is off, added when missing). The result is
// the translation, or the text when it is empty. The text itself on the file
// engine, in Turkish or without the shared module. Errors of the set-up
// database reach the caller.
QString TranslateSentence(const QString &text, const QString &formName, const QString &compName);
// Each translation TranslateSentence returns is offered for correction while
// this is on or the setting "LANG" / "Textlerin Tercumesini Onaylat" is "1".
void SetConfirmEachTranslation(bool on);

// The sentence key: folded (FoldTurkish), upper-cased, at most 255 characters.
QString SentenceKey(const QString &text);

// The key a form's texts are stored under: its name upper-cased; the forms
// sharing the texts of "FONBUROR" map to it (forEditor: "FONBURO3" keeps its own).
QString FormTranslationKey(const QString &formName, bool forEditor = false);

// Translates a form's caption and its components' captions, texts and item
// lists into the active language, and its grids' filter-row hint and
// empty-list text. Components with the dynamic property Tag 7 are left alone.
void ApplyFormTranslations(QWidget *form);

// Gives the labels of the form that its form layouts made for their text
// rows (nameless) a name from their place, the same on every opening: the
// row's field's name after "Lbl", or for a row of a layout the nearest named
// widget's name, "Row" and the row's number. So their translations and
// edited captions are stored and found again by name.
void NameNamelessLabels(QWidget *form);

// Opens the translation editor "TFLangSentD" ("TFLangSentD2" for "ka") on the
// form's sentences and translates the form again afterwards. Without the
// editor a status text says so.
void EditFormTranslations(QWidget *form);
// The form the editor was last opened for.
QWidget *TranslationEditorForm();

// The machine translation of a Turkish text into code (the web translator,
// filled by stdforms::RegisterWebTranslator), while "Sistem" / "Use Google
// Translation" is "1"; result is left untouched otherwise.
extern vcl::Hook<QString(const QString &text, const QString &code)> MachineTranslator;
void MachineTranslate(const QString &text, const QString &languageCode, QString &result);
// Hides the web translation window "FCevir" (MachineTranslate shows it).
void HideMachineTranslationWindow();

// What the harvest reads from a component, the reverse of what
// ApplyFormTranslations gives it: the caption (true when the component has
// one: actions, menus, tab pages, windows, labels, buttons, group boxes, a
// Caption property) and, for the list kinds (combo boxes, tab controls,
// radio groups, an Items list), the item texts joined with commas — the
// standard controls as a comma text, the Tcx editors plainly.
bool TranslatableCaption(const QObject *component, QString &caption);
bool TranslatableItems(const QObject *component, QString &listText);
// The items of a comma text: an item may stand between double quotes (its
// quotes doubled), so a comma inside it does not cut it.
QStringList SplitCommaText(const QString &text);

// The caption text of a label-like control (QLabel, QAbstractButton,
// QGroupBox) and setting it.
QString ControlCaption(const QWidget *control);
void SetControlCaption(QWidget *control, const QString &text);

// Stores the translation of a form component for the active language (the
// sentence found by form key or sharedFormKey and component, else added
// under the form key with the Turkish caption).
void StoreComponentTranslation(const QString &formName, const QString &compName,
                               const QString &caption, const QString &translation,
                               const QString &sharedFormKey = {});

// Makes sure the report file fileName exists in folderName + "_" + language
// code (sub-folders of the program folder), copied from folderName + "_en" or
// folderName. Only while a foreign language is active.
void EnsureLanguageCopy(const QString &fileName, const QString &folderName);

// The name of the system's language (at most 50 characters) and whether it
// names Turkish.
void WindowsLanguageName(QString &text);
bool WindowsLanguageIsTurkish();
bool LanguageNameIsTurkish(const QString &name);

} // namespace data
