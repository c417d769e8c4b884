#pragma once
// The harvest of a form's texts into the set-up database's sentence tables
// (LANGSENT, LANGSENTD) for the active language: every text gets a sentence
// and a translation row, the translation reused from the same text of
// another form or asked of the machine translator. An existing translation
// is never touched; empty rows are replaced. Server engine only; statement
// errors reach the caller.

class QObject;
class QWidget;

namespace stdforms {

// True while Turkish (or no language) is active: there is nothing to
// translate into.
bool TurkishActive();

// The form and its components. The texts a standard form shares with all
// standard forms are found under "FSTDDEV" as well.
void TranslateForm(QWidget *form);
// The display labels of a data module's fields, under the module's name.
void TranslateDataModule(QObject *module);
// The standard form's shared texts, once per language: a bare standard form
// named "FSTDDEV" is harvested when the language has none of them yet.
void TranslateStdForm();

} // namespace stdforms
