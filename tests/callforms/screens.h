#pragma once
// Pictures of the forms for a person to look at: with SANTRAL_SCREENSHOT_DIR
// set, saveScreen writes the widget as name.png into that folder.

#include <QDir>
#include <QPixmap>
#include <QWidget>

inline void saveScreen(QWidget *widget, const QString &name) {
  const QString folder = qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR");
  if (folder.isEmpty() || !widget)
    return;
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
