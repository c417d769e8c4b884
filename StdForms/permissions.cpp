/*
 * Applies a user's or group's rights to a standard form. The status bar names the user and the
 * form. The caption's rights row replaces PermittedActions, and each slot enables or disables one
 * named record action. The menu's items get their own rights. A form without a record page lets
 * its list grid auto-edit only when editing is permitted and the list dataset allows modifying.
 * RegisterFormName passes the window title on.
 */
#include "StdForms/permissions.h"

#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/rights.h"
#include "platform/db/datasource.h"
#include "platform/vcl/action.h"

#include <QAction>
#include <QWidget>

namespace stdforms {

void ApplyPermissions(TFStdDev *form, const QString &userOrGroup, const QString &caption,
                      QWidget *menu) {
  form->PermittedActions.fill(true);
  if (data::RightsOn)
    data::SetStatusText(QStringLiteral("User : ") + userOrGroup + QStringLiteral("    Form : ") +
                            caption + QStringLiteral("  ve  ") + caption + QStringLiteral(" Menu "),
                        0);
  form->PermittedActions = data::ReadFormRights(userOrGroup, caption);
  static constexpr const char *actions[] = {"AEkle",   "AYenile", "ASil",     "ASec",
                                            "ACogalt", "AYazdir", "AListele", "ADetay"};
  // Slot i pairs with the action named actions[i], e.g. slot 2 with ASil; an action the form does
  // not have is left alone.
  for (size_t i = 0; i < form->PermittedActions.size(); ++i)
    if (vcl::Action *a = form->action(QString::fromLatin1(actions[i])))
      a->setEnabled(form->PermittedActions[i]);
  if (menu)
    data::ApplyMenuRights(userOrGroup, caption, menu->actions());
  if (!form->hasRecordPage()) {
    // Without a record page the list is the place of editing.
    TDDSet *list = form->ListDataSet();
    form->dsDBG->setAutoEdit(form->permitted(Permission::Edit) && list &&
                             list->eAllowedUpdateKinds().testFlag(TDDSet::ukModify));
  }
}

void RegisterFormName(QWidget *form) { data::RecordFormName(form->windowTitle()); }

} // namespace stdforms
