#pragma once
// Messages and questions, the main window's status line and the wait cursor.
// Every box goes through the prompt service (vcl::prompt), so tests answer
// with vcl::ScriptedResponder and SANTRAL_UNATTENDED=1 answers without a window.
//
// Prompts as the responder sees them:
//   ShowInfo       Message/Information [OK]        dialogClass "TFConfirmMsgForm"
//   Confirm        Message/Confirmation [OK|Cancel] dialogClass "TFConfirmMsgForm"
//                  ("&Evet" answers mrOk, "&Hayır" mrCancel)
//   AskYesNoCancel Message/Confirmation [Yes|No|Cancel]
//   ShowWarning    Message/Warning [OK]
//   ShowError      Message/Error [OK]

#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace data {

// The message in the shared message form with only "&Evet"; returns when it closes.
void ShowInfo(const QString &text);
// The message form with "&Evet" and "&Hayır": true only for "&Evet".
bool Confirm(const QString &text);
// Yes, No and Cancel with the question icon; true only for Yes. The text is
// never translated.
bool AskYesNoCancel(const QString &text);
// OK boxes with the warning or error icon; the text is translated first.
void ShowWarning(const QString &text);
void ShowError(const QString &text);

// The caption of the program's message boxes.
QString ApplicationTitle();

// The status bar "SB" of the main window "FMain" (a top-level widget) holds
// its panels as QLabel children named "Panel0", "Panel1", ... The main window
// builds them with AddStatusPanel. SB may be a QStatusBar or any widget that
// holds such labels.
//   auto *sb = new QStatusBar(mainWindow); sb->setObjectName("SB");
//   data::AddStatusPanel(sb, 300); data::AddStatusPanel(sb, 0, 1); ...
QLabel *AddStatusPanel(QStatusBar *bar, int width = 0, int stretch = 0);
// Panel index of bar, or nullptr.
QLabel *StatusPanel(QWidget *bar, int index);

// Writes text into panel panelIndex of FMain's SB and repaints it at once.
// Nothing happens while the window, the bar or the panel is missing; never
// throws. In a foreign language panel 0 is emptied instead.
void SetStatusText(const QString &text, int panelIndex);

// The top-level window named "FMain"; nullptr when there is none (or no
// widget application).
QWidget *MainWindow();

// The screen cursor: the wait cursor, or the arrow (not the default cursor).
void BusyCursor();
void NormalCursor();

} // namespace data
