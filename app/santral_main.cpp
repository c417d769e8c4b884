// The call-accounting program. The main window arrives with the main-window
// work; until then the program reports its folders and exits.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("SANTRAL"));
  QTextStream(stdout) << "SANTRAL " << "0.1" << "\n";
  return 0;
}
