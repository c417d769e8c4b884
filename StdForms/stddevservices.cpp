#include "StdForms/stddevservices.h"

#include "platform/vcl/exceptions.h"

#include <QString>

namespace stdforms {

namespace {

MenuDesigner &menuDesigner() {
  static MenuDesigner designer;
  return designer;
}

[[noreturn]] void missing(const char *what) {
  throw vcl::Exception(QStringLiteral("Servis kurulu değil : ") + QString::fromLatin1(what));
}

} // namespace

void setMenuDesigner(MenuDesigner designer) { menuDesigner() = std::move(designer); }

bool ShowMenuDesigner(QWidget *form, QWidget *menu) {
  if (!menuDesigner())
    missing("ShowMenuDesigner");
  return menuDesigner()(form, menu);
}

} // namespace stdforms
