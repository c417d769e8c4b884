#pragma once
// The program folder, the "Windows folder", and file names looked up without
// regard to case.

#include <QString>

namespace vcl {

// SANTRAL_HOME, else the folder of the executable.
QString ProgramFolder();
// SANTRAL_WINDIR, else the program folder.
QString WindowsFolder();
// The program file's name with everything from its first "." cut
// ("SANTRAL.EXE" gives "SANTRAL"); without a name, the running executable's.
QString ProgramFileStem(const QString &programFile = {});
// The file of the Windows folder named after the program: ProgramFileStem()
// + extension (".RPR", ".Ini"), found without regard to case.
QString ProgramWindowsFile(const QString &extension);
// "\" becomes "/".
QString NormalizePath(const QString &path);
// The existing file or folder for path: the exact name first, then each part
// of the path matched without regard to case. When nothing matches, the
// normalized path itself.
QString FindFileCaseInsensitive(const QString &path);
// True when the file or folder exists under some spelling of the path.
bool FileExistsCaseInsensitive(const QString &path);
// A folder under the program folder (found without regard to case), created
// when missing and create is set. name may hold several levels ("RPR/Tnm").
QString ProgramSubFolder(const QString &name, bool create = true);
// A path beside the program: ProgramFolder() + "/" + relative, found without
// regard to case when it exists.
QString ProgramFilePath(const QString &relative);
// A plain file name: not empty, no "/" or "\", not "." or "..", no "..", no
// drive letter, no control characters.
bool IsSafeFileName(const QString &name);

} // namespace vcl
