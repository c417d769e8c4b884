#pragma once
// The entry point every user text passes while a foreign language is active.
// The look-up is the translator RegisterPresenters installs (TranslateSentence
// of translation.h: sentences and their translations in the set-up
// database); without one the text stays as it is. A hook may stand in for it.

#include <QString>
#include <functional>

namespace data {

using TranslateHook =
    std::function<QString(const QString &text, const QString &formName, const QString &compName)>;
// Switches the confirmation of translations on or off.
using TranslationConfirmHook = std::function<void(bool on)>;

// The text in the active language: unchanged unless ForeignLanguage and
// SqlServerMode are set. formName and compName are empty for messages.
QString Translate(const QString &text, const QString &formName = {}, const QString &compName = {});

// Installs a look-up in place of the translator (an empty hook restores it).
void setTranslateHook(TranslateHook hook);
// The translator: the look-up and the switch of its confirmation.
void setTranslator(TranslateHook lookUp, TranslationConfirmHook confirm);

// Turns the confirmation of each returned translation on or off (through the
// hook when one is installed, else the translator's).
void SetTranslationConfirm(bool on);
void setTranslationConfirmHook(TranslationConfirmHook hook);

// Qt's own texts (the buttons and labels of file, print and colour dialogs)
// in the program's language: Qt's Turkish catalogue while the language is
// Turkish, none otherwise. Called at start-up and when the language changes;
// true when Qt's texts are Turkish afterwards.
bool ApplyQtTranslations();

} // namespace data
