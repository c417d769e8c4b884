#pragma once
// Qt's own texts (the buttons and labels of file, print and colour dialogs)
// in the program's language: Qt's Turkish catalogue while the language is
// Turkish, none otherwise.

namespace startup {

// Installs or removes the catalogue for the language now active; true when
// Qt's texts are Turkish afterwards.
bool ApplyQtTranslations();

} // namespace startup
