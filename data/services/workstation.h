#pragma once
// Workstation and file helpers: the host's name and address, the text editor
// and calculator, a file copy that never leaves a half-written target, and
// property look-up.

#include "platform/vcl/hooks.h"

#include <QString>

class QObject;

namespace data {

// The host name and the first IPv4 address it resolves to. A host name that
// does not resolve gives true with an empty address. False (errorText
// unchanged) when no host name can be read.
bool LocalHostAndIp(QString &hostName, QString &ipAddress, QString &errorText);

// The program that opens text files ("xdg-open"), the calculator
// ("galculator") and the program that opens a file with its associated
// program ("xdg-open"). A look-up may name another program, optionally
// followed by fixed arguments ("gedit --new-window"); the text is split into
// arguments, never given to a shell. An empty text keeps the default.
extern vcl::Hook<QString()> NotepadProgramLookup;
extern vcl::Hook<QString()> CalculatorProgramLookup;
extern vcl::Hook<QString()> ShellOpenProgramLookup;
QString NotepadProgram();
QString CalculatorProgram();
QString ShellOpenProgram();

// Starts the editor on fileName (one argument, whatever it holds); false
// when it could not be started or ended at once with an error (the opener
// found no program for the file).
bool OpenInNotepad(const QString &fileName);
// A text file in the editor: a missing file (and its folder) is made empty
// first, so the editor opens on it (an opener given a missing file shows
// nothing). When the file cannot be made or no editor starts, a warning
// says so with the file's path and the result is false.
bool EditTextFile(const QString &fileName);
// The translators' notes of a form, Lng/<formName>.Lng beside the program,
// through EditTextFile. False when the name gives no file or the editor did
// not start.
bool EditFormLanguageNotes(const QString &formName);
// Opens path with the program associated with it, started in folder (the
// path's own folder when empty); false as for OpenInNotepad.
bool ShellOpen(const QString &path, const QString &folder = {});
// Starts the calculator; false when it could not be started.
bool RunCalculator();

// Copies source to target through a temporary file beside the target that
// replaces it only when the copy is complete. A source or target that cannot
// be opened throws vcl::Exception; an error while copying is shown with
// ShowInfo (its message) and returns false, leaving any earlier target as it was.
bool CopyFileStreams(const QString &source, const QString &target);

// True when the component's class has a property of that name (any case);
// false for nullptr.
bool HasPropertyInfo(const QObject *component, const QString &propertyName);

} // namespace data
