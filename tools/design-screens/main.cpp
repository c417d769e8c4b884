// Saves the script editor as PNG files: paused at a breakpoint with a watch,
// and after the run with the console's output.
//
//   design-screens DIR

#include "StdForms/design/debugform.h"
#include "data/forms/presenters.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  data::RegisterPresenters();
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  script::ScriptEngine engine;
  stdforms::TFDebugForm ide;
  // The editor runs and debugs the script through this engine.
  ide.MemoInterface->setScripter(&engine);
  ide.setScriptText(QStringLiteral("var i: Integer;\n\nprocedure onFormBeforeShow;\nbegin\n  "
                                   "print('shown');\nend;\n\nbegin\n  i := 1;\n  i := i + 1;\n"
                                   "  print(i);\nend."));
  ide.show();
  ide.WatchList->addWatch(QStringLiteral("i"));
  ide.WatchList->show();
  ide.WatchList->move(ide.geometry().right() - 340, ide.geometry().bottom() - 220);
  // Toggling the break with the caret set here places the breakpoint on that script line.
  ide.setCaretLine(10);
  ide.acToggleBreak->trigger();
  // Each shot saves the editor and also the watch window, whose file gets the watch- prefix.
  auto save = [&](const QString &name) {
    ide.grab().save(dir + QLatin1Char('/') + name);
    ide.WatchList->grab().save(dir + QStringLiteral("/watch-") + name);
  };
  // On a pause, the paused shot waits 300 ms for painting, and the run is then triggered again to
  // continue.
  QObject::connect(&engine, &script::ScriptEngine::paused, &ide, [&](int) {
    QTimer::singleShot(300, &ide, [&] {
      save(QStringLiteral("debugform-paused.png"));
      ide.acRun->trigger();
    });
  });
  QTimer::singleShot(300, &ide, [&] {
    ide.acRun->trigger();
    // The done shot is timed from when the first run starts, not from when the run ends.
    QTimer::singleShot(300, &ide, [&] {
      save(QStringLiteral("debugform-done.png"));
      app.quit();
    });
  });
  return app.exec();
}
