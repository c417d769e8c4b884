// The call-accounting program. The main window arrives with the main-window
// work; until then the program reports its folders and its company database
// and exits.
#include "platform/vcl/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("SANTRAL"));
  QTextStream out(stdout);
  out << "SANTRAL 0.1\n";
  out << "Program folder: " << vcl::ProgramFolder() << "\n";
  out << "Windows folder: " << vcl::WindowsFolder() << "\n";
  const QString database = vcl::FindFileCaseInsensitive(vcl::ProgramFolder() + "/DB/KORVANE.MDB");
  out << "Company database: " << database << (QFileInfo::exists(database) ? "" : " (missing)")
      << "\n";
  return 0;
}
