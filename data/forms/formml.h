#pragma once
// The multi-language form base of the framework's dialogs and forms.
//
// A TFormML is a QDialog, so it serves both ways a form is shown:
// - exec() (modal): the caller owns the form and frees it;
// - show() (modeless): the form frees itself when it closes
//   (Qt::WA_DeleteOnClose is set on every show outside exec()), so a
//   modeless form must be made with new.
//
// On each show the form is translated into the active language
// (ApplyFormTranslations). The keys Ctrl+Alt+L (translation editor) and
// Ctrl+Alt+Y (rights of the form) reach the form from any of its controls
// (key preview). Double-clicking a label edits its caption or, in a foreign
// language, its translation. Closing removes the form's tab on the main
// window.
//
// Descendants extend the handlers by overriding them and calling the base
// first (FormShow, FormClose) or as they need (FormKeyUp).

#include <QDialog>
#include <QString>

class QKeyEvent;

namespace data {

// The caption whose rights the rights form edits; set before it opens.
inline QString RightsFormCaption;

class TFormML : public QDialog {
  Q_OBJECT
public:
  explicit TFormML(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);

  // Modal show: the form is not freed by its close.
  int exec() override;

  // Names the labels made without a name (NameNamelessLabels), binds the
  // double-click of every label owned by the form to EditLabelText and lets
  // the form see its controls' keys. Runs before the
  // first FormShow of every show; controls added after it (the designer's,
  // say) are bound as they are added. Descendants may call it earlier.
  virtual void FormCreate();
  // Translates the form (ApplyFormTranslations).
  virtual void FormShow();
  // Ctrl+Alt+L: EditFormTranslations; Ctrl+Alt+Y: the rights of the form.
  virtual void FormKeyUp(QKeyEvent *event);
  // Removes the form's tab (RemoveFormTab); runs once per close.
  virtual void FormClose();

  void Label20DblClick(QWidget *control);
  // Edits the caption of a label (Turkish, or the setting "Language" /
  // "Etikete DblClick Ile Translation Gir" not "1") or its translation
  // (EditControlLabel).
  void EditLabelText(QWidget *control);

  // Ctrl+Alt+Y: after the system password, the rights form "TFYetkiTDev"
  // over the rows of this form's caption.
  void OpenFormRights();

  // Centred on the screen at every show (Delphi's poScreenCenter), not over
  // the window that opens it.
  void setScreenCentred(bool centred) { screenCentred_ = centred; }

  // Every close of the form passes here (QDialog's close calls it too).
  void done(int result) override;
  // Closing without a button (Escape, the window's close) gives mrCancel.
  void reject() override;

protected:
  void showEvent(QShowEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void childEvent(QChildEvent *event) override;

private:
  // Lets the form see the events of a control added after FormCreate and
  // of everything under it.
  void watchAddedControl(QObject *child);

  bool watching_ = false;
  bool screenCentred_ = false;
  bool inExec_ = false;
  bool closing_ = false;
};

// The label editing of a form's control: while Turkish is active or the
// setting "Language" / "Etikete DblClick Ile Translation Gir" is not "1", the
// caption is asked and stored in the form's FORMLAR row (ETIKETLER);
// otherwise its translation is asked and stored for the active language. The
// sentence is looked for under the form's key and, when sharedFormKey is
// given, under that key too (a new one goes under the form's key). Either
// store asks the system password first.
void EditControlLabel(QWidget *form, QWidget *control, const QString &sharedFormKey = {});

// ETIKETLER of FORMLAR: a list of entries "name=text;". Returns the list
// without the control's entry (a whole entry: "XLabel1=" is not "Label1=")
// and with "name=text;" appended.
QString ReplaceLabelEntry(const QString &entries, const QString &name, const QString &text);

} // namespace data
