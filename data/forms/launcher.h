#pragma once
// The form launchers. Every framework form is opened through one of them:
// they create the form, tell a standard form how it is opened (OpenMode,
// ModalOpen, SelectMode, the list dataset's eFilter), check the signed-in
// group's rights while RightsOn, and show the form modally or as a modeless
// window with a tab in the main window's tab bar "PCForms" (tabbar.h).
//
// A form's name is its class name without the first letter ("TFGorusme"
// gives "FGorusme"); open forms are found by that name among the top-level
// windows. A created form without a name of its own gets it.
//
// Modal launches own the form: it is freed before they return, and the
// reference is cleared. A modeless form frees itself (and its tab) when it
// closes; the reference (a QPointer) then clears itself.
//
// The list dataset's eFilter that a launcher changes is set back on every
// way out of a modal launch, errors included, and on a failed modeless one.
//
//   QPointer<TFRehber> FRehber;
//   data::ShowFormChecked(FRehber, 0);
//   data::OpenForm(data::FormClass::named("TFManual"), ref, 0, true, {});

#include "data/base/classnames.h"
#include "data/base/globals.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace data {

// ChosenKey, the record a standard form chose, is a program-wide value
// (globals.h).
// The name of the data-driven form being built (OpenDataDrivenForm).
inline QString PendingFormName;

// A form class the launchers can create: a C++ class, or a name in
// vcl::ClassRegistry (whose factory makes a QWidget).
class FormClass {
public:
  using Factory = std::function<QWidget *(QWidget *parent)>;

  FormClass() = default;
  FormClass(QString className, Factory factory)
      : className_(std::move(className)), factory_(std::move(factory)) {}

  // A C++ class under its own name without namespaces.
  template <typename T> static FormClass of() {
    return of<T>(UnqualifiedName(T::staticMetaObject.className()));
  }
  // A C++ class under the name the tables and scripts use for it (the
  // launcher's bases: of<StdDevFormBase>("TFStdDev")).
  template <typename T> static FormClass of(QString className) {
    return FormClass(std::move(className),
                     [](QWidget *parent) -> QWidget * { return new T(parent); });
  }
  // Through vcl::ClassRegistry; create() raises an error for a name that is
  // not registered.
  static FormClass named(const QString &className);
  // The class registered under the fallback's name, else the fallback.
  static FormClass registeredOr(FormClass fallback);

  QString className() const { return className_; }
  // The class name without its first letter.
  QString formName() const { return className_.mid(1); }
  // A new form, named formName() unless it named itself.
  QWidget *create(QWidget *parent = nullptr) const;

private:
  QString className_;
  Factory factory_;
};

// InheritsClassNamed, the test of a form's class by name, is in
// classnames.h.

// The modal show of a form: a dialog runs exec(); any other window is shown
// application-modal until it hides. A form closed without a result gives
// mrCancel.
int ExecForm(QWidget *form);

// The general launcher (mode 0 list, 1 record, 2 detail, -1 new record).
// Returns the modal result of a modal show, else 0 (also when refused).
int OpenForm(const FormClass &formClass, QPointer<QWidget> &formRef, int mode, bool modal,
             const QString &filter = {});
// Creates, checks and shows a form modally; its modal result, 0 when refused.
// The users form "TFUser" below user level 5 raises an error.
int ShowFormChecked(const FormClass &formClass, QPointer<QWidget> &formRef, int mode);
// Opens a standard form modally to choose a record: 99 (vcl::mrRecordChosen)
// when a record was chosen (ChosenKey holds its first field), else the modal
// result; 0 when refused.
int ShowSelectForm(const FormClass &formClass, QPointer<QWidget> &formRef, const QString &filter);
// The bare standard form a FORMLAR row describes, modeless with a tab.
void OpenDataDrivenForm(const QString &formName, int mode, bool withLabel);
// A bare grid form "F" + name over the data sources "ds" + name and
// "ds" + name + "D" of the application data module FDM, modal.
int OpenTableForm(const QString &name);
// A data-driven form without a FORMLAR row: the message, then the forms list
// in record mode on that name, so that the row can be added.
void FormNotDefined(const QString &formName);

// Typed references.
template <typename T>
int OpenForm(QPointer<T> &formRef, int mode, bool modal, const QString &filter = {}) {
  QPointer<QWidget> ref = formRef.data();
  const int result = OpenForm(FormClass::of<T>(), ref, mode, modal, filter);
  formRef = qobject_cast<T *>(ref.data());
  return result;
}
template <typename T> int ShowFormChecked(QPointer<T> &formRef, int mode) {
  QPointer<QWidget> ref = formRef.data();
  const int result = ShowFormChecked(FormClass::of<T>(), ref, mode);
  formRef = qobject_cast<T *>(ref.data());
  return result;
}
template <typename T> int ShowSelectForm(QPointer<T> &formRef, const QString &filter) {
  QPointer<QWidget> ref = formRef.data();
  const int result = ShowSelectForm(FormClass::of<T>(), ref, filter);
  formRef = qobject_cast<T *>(ref.data());
  return result;
}

// The refusal texts, as each launcher words them (NoRightsMessage, when set,
// replaces the first three).
QString OpenFormRefusal(const QString &caption);        // OpenForm
QString CheckedFormRefusal(const QString &caption);     // ShowFormChecked, ShowSelectForm
QString TableFormRefusal(const QString &caption);       // OpenTableForm
QString DataDrivenFormRefusal(const QString &formName); // OpenDataDrivenForm

// " (SUBEID=0<BranchId> OR SUBEID IS NULL OR SUBEID=0) " with a branch set,
// else " 1=1 "; stored in BranchFilter by OpenForm.
QString BuildBranchFilter();

// The application data module (FDM) whose data sources OpenTableForm binds:
// the child of the application object named "FDM".
QObject *ApplicationDataModule();

// Fills the multi-language form base's hooks with the launcher (tab removal,
// modal opens by class name); called by RegisterPresenters.
void InstallLauncherHooks();

} // namespace data
