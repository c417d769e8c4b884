#pragma once
// The entry point every user text passes while a foreign language is active.
// The look-up is the sentence translator (TranslateSentence of translation.h:
// sentences and their translations in the set-up database), which the forms
// layer's registration (data::RegisterPresenters) puts into the hook.

#include "platform/vcl/hooks.h"

#include <QString>

namespace data {

// The translation of a text of a form's component (both empty for messages).
extern vcl::Hook<QString(const QString &text, const QString &formName, const QString &compName)>
    TranslationLookUp;
// Switches the confirmation of each returned translation on or off.
extern vcl::Hook<void(bool on)> TranslationConfirmSwitch;

// The text in the active language: unchanged unless ForeignLanguage and
// SqlServerMode are set. formName and compName are empty for messages.
QString Translate(const QString &text, const QString &formName = {}, const QString &compName = {});

// Turns the confirmation of each returned translation on or off.
void SetTranslationConfirm(bool on);

// Qt's own texts (the buttons and labels of file, print and colour dialogs)
// in the program's language: Qt's Turkish catalogue while the language is
// Turkish, none otherwise. Called at start-up and when the language changes;
// true when Qt's texts are Turkish afterwards.
bool ApplyQtTranslations();

} // namespace data
