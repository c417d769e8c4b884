#pragma once
// Rights of a data-driven standard form: its record actions and menu from
// the user's or group's USERD rows (the user level where there is none), and
// the caption list Users.Cfg of the rights set-up.

#include <QString>

class QWidget;

namespace stdforms {

class TFStdDev;

// Sets the form's PermittedActions from the caption's rights row and its
// menu's items from the caption's " MENU" row. Editing in the list grid
// follows them (TFStdDev::applyGridEditing).
void ApplyPermissions(TFStdDev *form, const QString &userOrGroup, const QString &caption,
                      QWidget *menu);
// While FormNameMode is on: the form's caption is added once to Users.Cfg.
void RegisterFormName(QWidget *form);

} // namespace stdforms
