#pragma once
// The entry point every user text passes while a foreign language is active.
// The translation module installs the look-up; until then texts stay as given.

#include <QString>
#include <functional>

namespace data {

using TranslateHook =
    std::function<QString(const QString &text, const QString &formName, const QString &compName)>;
// Switches the confirmation of translations on or off (the LANG setting
// "Textlerin Tercumesini Onaylat" as "1" or "0").
using TranslationConfirmHook = std::function<void(bool on)>;

// The text in the active language: unchanged unless ForeignLanguage and
// SqlServerMode are set and a hook is installed. formName and compName are
// empty for messages.
QString Translate(const QString &text, const QString &formName = {}, const QString &compName = {});

// Installs the look-up (an empty hook removes it).
void setTranslateHook(TranslateHook hook);

// Turns the confirmation of each returned translation on or off through the
// installed hook; without one nothing happens.
void SetTranslationConfirm(bool on);
void setTranslationConfirmHook(TranslationConfirmHook hook);

} // namespace data
