#pragma once
// The rights of a form's caption, from the form itself.

class QWidget;

namespace data {

// The rights form "TFYetkiTDev" over the rows of the form's caption and of
// its menu, modal, after the system password (refused: nothing opens).
void OpenFormRights(QWidget *form);

} // namespace data
