// The serial link on the main window's own components.
#include "calls/fmain.h"
#include "calls/seriallink.h"

#include "platform/serial/comport.h"
#include "platform/vcl/component.h"

#include <QAction>
#include <QTimer>

namespace calls {

// A window that already has a ComPort only gets the placed values; otherwise a component named
// "ComPort" is created under the window, so port is never null from here on.
void InstallSerialLink(TFMain *form) {
  if (!form->ComPort)
    form->ComPort = CreateComPort(form);
  else
    PlaceComPort(*form->ComPort);
  serial::ComPort *port = form->ComPort;
  BindComPort(*port, form->Label1);
  if (form->TComportAcKapa)
    QObject::connect(form->TComportAcKapa, &QTimer::timeout, form,
                     vcl::guard([form, port] { TComportAcKapaTimer(*port, form->Label1); }));
  // The menu command is found by object name; when the window has no action named "Ayarlar1", the
  // menu is simply left unconnected.
  if (auto *menu = form->findChild<QAction *>(QStringLiteral("Ayarlar1")))
    QObject::connect(menu, &QAction::triggered, form, vcl::guard([port] { Ayarlar1Click(*port); }));
}

bool ApplyLinkSettings(TFMain *form) {
  try {
    ApplyLinkSettings(*form->ComPort);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

void SavePortSettings(TFMain *form) { SavePortSettings(*form->ComPort); }

void ShowSettingsDialog(TFMain *) { ShowAyarDialog(); }

} // namespace calls
