#pragma once
// The base of the framework's small modal dialogs: a caption bar with the
// help button, a content panel (the root the run-time designer adds to) and
// the buttons "&Kaydet" (mrOk) and "&Vazgeç" (mrCancel). On each show it
// links the designer and the form's script, runs the script event
// "onFormBeforeShow", applies the rights of its data controls (setting
// "Sipmle Formlar" / "Yetkilendirme" = "1") and records its caption in the
// form-name list.
//
// The designer link SefroDesigner restores the stored design and script; the
// buttons' own handlers are raised around the script's bound routines.

#include "data/forms/formml.h"

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace data {

class TFSimple;

class TKorvaneDesigner;

class TFSimple : public TFormML {
  Q_OBJECT
public:
  explicit TFSimple(QWidget *parent = nullptr);

  QLabel *Panel2 = nullptr; // the caption bar, showing the caption
  QPushButton *SBHelp = nullptr;
  QFrame *Panel3 = nullptr; // the content panel
  QFrame *Panel1 = nullptr; // the button bar
  QPushButton *btnStartDesign = nullptr;
  QFrame *Panel44 = nullptr;
  QPushButton *BtnPost = nullptr;            // "&Kaydet", mrOk
  QPushButton *BtnVazgec = nullptr;          // "&Vazgeç", mrCancel
  TKorvaneDesigner *SefroDesigner = nullptr; // the designer link

  // The show sequence; descendants call it first.
  void FormShow() override;
  // Runs "onFormBeforeClose" (errors ignored), then the base close.
  void FormClose() override;
  // Descendants save their data and then call it.
  virtual void BtnPostClick();
  virtual void BtnVazgecClick();
  void SBHelpClick();
  void btnStartDesignClick();
  // Unless "Tasarim" / "Form Tasarimi Aktif" is "0".
  void LinkDesigner();
  void RunScriptEvent(const QString &routineName);
  // The rights of the dialog's data controls for the group and caption
  // (only while RightsOn).
  void ApplyPermissions(const QString &userOrGroup, const QString &caption);
  void RegisterFormName();
  // The first focus: the first control of the content panel in Tab order,
  // unless one of its controls has the focus already (a descendant's show
  // names its own).
  void FocusFirstControl();

protected:
  // Enter moves the focus to the next control unless a grid has it.
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace data
