#pragma once
// The one path every message box, confirmation, input box, password prompt
// and file dialog takes. Real Qt dialogs by default; tests install a
// scripted responder; SANTRAL_UNATTENDED=1 answers without showing anything.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace vcl {

enum class PromptKind {
  Message,      // information, warning or error with the given buttons
  Input,        // a line of text
  Password,     // a line of text, masked
  OpenFile,     // a file to open
  SaveFile,     // a file to write
  ChooseFolder, // a folder
};

enum class MessageType { Information, Warning, Error, Confirmation, Custom };

// Buttons of a message prompt, VCL style.
enum MessageButton : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
};
using MessageButtons = unsigned;

struct PromptRequest {
  PromptKind kind = PromptKind::Message;
  MessageType type = MessageType::Information;
  MessageButtons buttons = mbOK;
  MessageButtons defaultButton = 0; // the button Enter presses; 0: the dialog's own choice
  QString title;
  QString text;         // message or input prompt
  QString defaultValue; // input default, start folder or file name
  QString filter;       // file dialog filter
  QString dialogClass;  // on the dialog path: the presenter of this name shows the
                        // prompt; empty or unknown: the standard dialog
};

struct PromptReply {
  int result = 0; // a modal result (mrOk, mrCancel, mrYes, ...)
  QString value;  // the text, file or folder chosen
};

class PromptResponder {
public:
  virtual ~PromptResponder() = default;
  virtual PromptReply answer(const PromptRequest &request) = 0;
};

// Routes a prompt to the installed responder, to the unattended answer or to a dialog.
PromptReply prompt(const PromptRequest &request);

// Installs a responder (nullptr restores the default); returns the previous one.
PromptResponder *setPromptResponder(PromptResponder *responder);

// A program form that shows prompts in place of the standard dialog. It is
// called only on the dialog path (no responder installed, not unattended), for
// requests whose dialogClass names it (without regard to case).
using PromptPresenter = std::function<PromptReply(const PromptRequest &request)>;
// Registers the presenter under name; an empty presenter removes it.
void setPromptPresenter(const QString &name, PromptPresenter presenter);
// Whether a presenter is registered under name (without regard to case).
bool hasPromptPresenter(const QString &name);

// Shows the form registered for the request's dialogClass (execFormAsPrompt)
// and gives its answer; false when none is registered. For responders that
// let some forms show.
bool presentForm(const PromptRequest &request, PromptReply &reply);

// Shows form modally as the prompt named dialogClass (so responders and the
// unattended mode answer it in its place); returns the modal result.
int execFormAsPrompt(QDialog &form, const QString &dialogClass, const QString &text = {});

// The program's title (its name on the task bar): the title of message
// boxes that name none. The application's name until it is set. Not added
// to window titles: a window shows its own caption.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// Conveniences over prompt().
void showMessage(const QString &text, const QString &title = {});
int messageDlg(const QString &text, MessageType type, MessageButtons buttons,
               const QString &title = {});
// The same with the button that Enter presses (mbNo for a question whose safe
// answer is No).
int messageDlgDefault(const QString &text, MessageType type, MessageButtons buttons,
                      MessageButtons defaultButton, const QString &title = {});
bool inputQuery(const QString &title, const QString &label, QString &value);
bool passwordQuery(const QString &title, const QString &label, QString &value);
// File and folder choosers: true and the chosen path in fileName / folder, false
// when cancelled. filter is Qt's ("Text (*.txt);;All (*)") or VCL's
// ("Text|*.txt|All|*.*").
bool openFileDialog(const QString &title, QString &fileName, const QString &filter = {});
bool saveFileDialog(const QString &title, QString &fileName, const QString &filter = {});
// True when SANTRAL_UNATTENDED=1: prompts go to standard error, not to dialogs.
bool isUnattended();
// The answer given without a user: OK when OK is the only button, else Cancel.
PromptReply unattendedReply(const PromptRequest &request);
// One line describing the prompt and its answer, as the unattended mode writes it.
QString describePrompt(const PromptRequest &request, const PromptReply &reply);

} // namespace vcl
