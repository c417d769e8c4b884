#pragma once
// The help window: the manual text and the users' own notes of a form, kept
// as rich-text files in the folder Help beside the program (the form's name,
// and the name followed by "Ek" for the notes). Made once, on first use, and
// then hidden and shown again.

#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace data {

class TFHelp : public QDialog {
  Q_OBJECT
public:
  explicit TFHelp(QWidget *parent = nullptr);

  QLabel *LDosya = nullptr; // the help file's name (the form's name)
  QTabWidget *PageControl1 = nullptr;
  QTextEdit *HelpText = nullptr;      // page "Manual"
  QTextEdit *KullaniciText = nullptr; // page "User Notes"
  QPushButton *BtnKapat = nullptr;    // "&Close"
  QMenu *PM = nullptr;
  QAction *Kaydet1 = nullptr;     // "Kaydet", Ctrl+S
  QAction *Yazlabilir1 = nullptr; // "Yazılabilir Yap"

  // The manual and notes files of LDosya (empty when the name is not a
  // plain file name).
  QString HelpFile() const;
  QString NotesFile() const;

  // Loads both pages: the manual read-only, the notes not modified.
  void FormShow();
  // After Confirm, saves both pages; errors are ignored.
  void KaydetClick();
  // Saves the notes (after Confirm when they were modified; no keeps the
  // window open) and closes.
  void BtnKapatClick();
  // Makes the manual page writable.
  void Yazlabilir1Click();
  // Escape closes the window: no question, nothing saved. True when the key
  // was taken.
  bool FormKeyDown(int key);

public slots:
  // The window's close goes through BtnKapatClick.
  void reject() override;

protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
};

// The single help window; null until the first help request.
inline QPointer<TFHelp> FHelp;

// Shows the help window for the form, not modally, in front of owner (the
// window that asked; it may be a modal dialog) and taking input while owner's
// modal loop runs. Made when the application has none; when it is open only
// its file name changes.
void ShowHelpFor(const QString &formName, QWidget *owner = nullptr);

} // namespace data
