#pragma once
// A main window "FMain" with the status bar "SB" and its panels 0 and 1, as
// the program's status texts (data::SetStatusText) find them, for tests of
// code that writes there without the program's own main window.
// Header-only.

#include "data/services/messages.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace testsupport {

struct StatusLine {
  QMainWindow main;
  QStatusBar *bar = nullptr;
  QLabel *panel0 = nullptr, *panel1 = nullptr;
  StatusLine() {
    main.setObjectName(QStringLiteral("FMain"));
    bar = new QStatusBar(&main);
    bar->setObjectName(QStringLiteral("SB"));
    main.setStatusBar(bar);
    panel0 = data::AddStatusPanel(bar, 300);
    panel1 = data::AddStatusPanel(bar, 0, 1);
  }
};

} // namespace testsupport
