/*
 * Runs the save chooser through saveFileDialog, starting from FileName resolved against
 * InitialDir, and keeps the chosen path.
 */
#include "platform/vcl/savedialog.h"

#include "platform/vcl/prompts.h"

#include <QDir>
#include <QFileInfo>

namespace vcl {

bool SaveDialog::Execute() {
  QString path = FileName;
  if (path.isEmpty())
    path = InitialDir;
  else if (!InitialDir.isEmpty() && QFileInfo(path).isRelative())
    path = QDir(InitialDir).filePath(path);
  if (!saveFileDialog(Title, path, Filter))
    return false;
  // Example: with DefaultExt "txt", "rapor" becomes "rapor.txt", while "rapor.csv" keeps its own
  // suffix.
  if (!DefaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty())
    path += QLatin1Char('.') + DefaultExt;
  FileName = path;
  return true;
}

} // namespace vcl
