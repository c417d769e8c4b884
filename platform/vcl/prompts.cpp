/*
 * Routes each prompt (message, text input, password, file or folder choice) through one function,
 * prompt, which chooses who answers it. An installed responder answers first. In unattended mode,
 * or without a QApplication, a fixed reply is given and one line describing the prompt is written
 * to stderr. Otherwise a presenter registered under the request's dialogClass is called, or a Qt
 * dialog is built. The public helpers below only fill a PromptRequest and read the result or value
 * back from the reply.
 */
#include "platform/vcl/prompts.h"

#include "platform/vcl/controls.h"
#include "platform/vcl/modalresult.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <cstdio>

namespace vcl {

namespace {

// Not owned here; setPromptResponder returns the previous one so that a caller can put it back.
PromptResponder *installedResponder = nullptr;

// The map is created on first use; keys are always lower case, so dialog class names match without
// regard to case.
QHash<QString, PromptPresenter> &presenters() {
  static QHash<QString, PromptPresenter> map;
  return map;
}

QString kindName(PromptKind kind) {
  switch (kind) {
  case PromptKind::Message:
    return QStringLiteral("Message");
  case PromptKind::Input:
    return QStringLiteral("Input");
  case PromptKind::Password:
    return QStringLiteral("Password");
  case PromptKind::OpenFile:
    return QStringLiteral("OpenFile");
  case PromptKind::SaveFile:
    return QStringLiteral("SaveFile");
  case PromptKind::ChooseFolder:
    return QStringLiteral("ChooseFolder");
  }
  return {};
}

QString typeName(MessageType type) {
  switch (type) {
  case MessageType::Information:
    return QStringLiteral("Information");
  case MessageType::Warning:
    return QStringLiteral("Warning");
  case MessageType::Error:
    return QStringLiteral("Error");
  case MessageType::Confirmation:
    return QStringLiteral("Confirmation");
  case MessageType::Custom:
    return QStringLiteral("Custom");
  }
  return {};
}

// Links one MessageButton flag to its name in the stderr line, its Qt button and the modal result
// it returns.
struct ButtonInfo {
  MessageButton button;
  const char *name;
  QMessageBox::StandardButton standard;
  int result;
};

// Order matters: when several flags are set as the default, the last matching row wins, and when
// results are looked up, the first matching row wins. mbAll maps to Qt's YesToAll but still
// returns mrAll.
constexpr ButtonInfo buttonTable[] = {
    {mbYes, "Yes", QMessageBox::Yes, mrYes},
    {mbNo, "No", QMessageBox::No, mrNo},
    {mbOK, "OK", QMessageBox::Ok, mrOk},
    {mbCancel, "Cancel", QMessageBox::Cancel, mrCancel},
    {mbAbort, "Abort", QMessageBox::Abort, mrAbort},
    {mbRetry, "Retry", QMessageBox::Retry, mrRetry},
    {mbIgnore, "Ignore", QMessageBox::Ignore, mrIgnore},
    {mbAll, "All", QMessageBox::YesToAll, mrAll},
};

QString resultName(int result) {
  for (const ButtonInfo &b : buttonTable)
    if (b.result == result)
      return QString::fromLatin1(b.name);
  // A result with no button, such as mrRpfPrepareSelected (11), is written as its number, "11".
  return result == mrNone ? QStringLiteral("None") : QString::number(result);
}

QString escapedOneLine(QString text) {
  // CRLF is replaced first so that it becomes one "\n" rather than two.
  text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
  return text;
}

// Turns a VCL filter into Qt's form: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All
// (*.*)". A trailing description with no pattern is dropped, and text without "|" passes through
// unchanged.
QString qtFilter(const QString &filter) {
  if (!filter.contains(QLatin1Char('|')))
    return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out.append(parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')'));
  }
  return out.join(QLatin1String(";;"));
}

// May be null when no window of the program is active; the dialog then has no parent.
QWidget *dialogParent() { return QApplication::activeWindow(); }

QString dialogTitle(const PromptRequest &request) {
  return request.title.isEmpty() ? applicationTitle() : request.title;
}

PromptReply showMessageBox(const PromptRequest &request) {
  QMessageBox box(dialogParent());
  switch (request.type) {
  case MessageType::Information:
    box.setIcon(QMessageBox::Information);
    break;
  case MessageType::Warning:
    box.setIcon(QMessageBox::Warning);
    break;
  case MessageType::Error:
    box.setIcon(QMessageBox::Critical);
    break;
  case MessageType::Confirmation:
    box.setIcon(QMessageBox::Question);
    break;
  case MessageType::Custom:
    box.setIcon(QMessageBox::NoIcon);
    break;
  }
  box.setWindowTitle(dialogTitle(request));
  box.setText(request.text);
  QMessageBox::StandardButtons buttons;
  for (const ButtonInfo &b : buttonTable)
    if (request.buttons & b.button)
      buttons |= b.standard;
  // A request with no known button flag still gets an OK button, so the box can always be closed.
  if (!buttons)
    buttons = QMessageBox::Ok;
  box.setStandardButtons(buttons);
  for (const ButtonInfo &b : buttonTable)
    if (request.defaultButton & b.button)
      box.setDefaultButton(b.standard);
  box.exec();
  // Closing the box without a button gives NoButton, which matches no table row and falls through
  // to mrCancel.
  const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const ButtonInfo &b : buttonTable)
    if (b.standard == clicked)
      return {b.result, {}};
  return {mrCancel, {}};
}

PromptReply showDialog(const PromptRequest &request) {
  // A registered presenter takes the request whatever its kind; otherwise a Qt dialog is built
  // from the kind.
  if (!request.dialogClass.isEmpty()) {
    const auto it = presenters().constFind(request.dialogClass.toLower());
    if (it != presenters().constEnd())
      return (*it)(request);
  }
  QWidget *parent = dialogParent();
  const QString title = dialogTitle(request);
  PromptReply reply{mrCancel, {}};
  switch (request.kind) {
  case PromptKind::Message:
    return showMessageBox(request);
  case PromptKind::Input:
  case PromptKind::Password: {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(request.text);
    dialog.setTextValue(request.defaultValue);
    dialog.setInputMode(QInputDialog::TextInput);
    if (request.kind == PromptKind::Password) {
      dialog.setTextEchoMode(QLineEdit::Password);
      if (auto *edit = dialog.findChild<QLineEdit *>())
        MaskWithStars(edit); // a password shows as "*", as the program's own forms show it
    }
    // Any way of closing other than Accepted leaves the mrCancel reply with an empty value.
    if (dialog.exec() == QDialog::Accepted)
      reply = {mrOk, dialog.textValue()};
    return reply;
  }
  case PromptKind::OpenFile:
  case PromptKind::SaveFile: {
    const QString file = request.kind == PromptKind::OpenFile
                             ? QFileDialog::getOpenFileName(parent, title, request.defaultValue,
                                                            qtFilter(request.filter))
                             : QFileDialog::getSaveFileName(parent, title, request.defaultValue,
                                                            qtFilter(request.filter));
    // An empty file name from the Qt dialog counts as cancelled.
    if (!file.isEmpty())
      reply = {mrOk, file};
    return reply;
  }
  case PromptKind::ChooseFolder: {
    const QString folder = QFileDialog::getExistingDirectory(parent, title, request.defaultValue);
    if (!folder.isEmpty())
      reply = {mrOk, folder};
    return reply;
  }
  }
  return reply;
}

PromptReply answerUnattended(const PromptRequest &request) {
  const PromptReply reply = unattendedReply(request);
  const QByteArray line = describePrompt(request, reply).toUtf8() + '\n';
  // Flushed at once so that the line is seen in order, even if the program stops soon after.
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
  return reply;
}

QString &storedApplicationTitle() {
  static QString title;
  return title;
}

} // namespace

QString applicationTitle() {
  const QString &title = storedApplicationTitle();
  return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void setApplicationTitle(const QString &title) { storedApplicationTitle() = title; }

// Only the exact value "1" turns unattended mode on.
bool isUnattended() { return qEnvironmentVariable("SANTRAL_UNATTENDED") == QLatin1String("1"); }

PromptReply unattendedReply(const PromptRequest &request) {
  // Only a message offering just OK, or no buttons at all, is answered mrOk; confirmations, inputs
  // and file choices get mrCancel, so an unattended run never says yes.
  if (request.kind == PromptKind::Message && (request.buttons == mbOK || request.buttons == 0))
    return {mrOk, {}};
  return {mrCancel, {}};
}

// Builds, for example, "[prompt] Message/Warning [Yes|No] \"Save\": Save changes? -> Cancel";
// button names follow table order, not the order in the request.
QString describePrompt(const PromptRequest &request, const PromptReply &reply) {
  QString line = QStringLiteral("[prompt] ") + kindName(request.kind);
  if (request.kind == PromptKind::Message) {
    line += QLatin1Char('/') + typeName(request.type);
    QStringList names;
    for (const ButtonInfo &b : buttonTable)
      if (request.buttons & b.button)
        names.append(QString::fromLatin1(b.name));
    line += QLatin1String(" [") + names.join(QLatin1Char('|')) + QLatin1Char(']');
  }
  line += QLatin1String(" \"") + escapedOneLine(request.title) + QLatin1String("\": ") +
          escapedOneLine(request.text) + QLatin1String(" -> ") + resultName(reply.result);
  return line;
}

PromptReply prompt(const PromptRequest &request) {
  if (installedResponder)
    return installedResponder->answer(request);
  // qobject_cast fails for a plain QCoreApplication, so console programs never open a widget
  // dialog.
  if (isUnattended() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
    return answerUnattended(request);
  return showDialog(request);
}

PromptResponder *setPromptResponder(PromptResponder *responder) {
  PromptResponder *previous = installedResponder;
  installedResponder = responder;
  return previous;
}

void setPromptPresenter(const QString &name, PromptPresenter presenter) {
  // An empty presenter unregisters the name instead of storing an empty function.
  if (presenter)
    presenters().insert(name.toLower(), std::move(presenter));
  else
    presenters().remove(name.toLower());
}

bool hasPromptPresenter(const QString &name) { return presenters().contains(name.toLower()); }

// True only when a presenter under that name answered; reply is left untouched otherwise.
bool presentForm(const PromptRequest &request, PromptReply &reply) {
  const auto it = presenters().constFind(request.dialogClass.toLower());
  if (request.dialogClass.isEmpty() || it == presenters().constEnd())
    return false;
  reply = (*it)(request);
  return true;
}

int execFormAsPrompt(QDialog &form, const QString &dialogClass, const QString &text) {
  // The form is captured by reference, so the presenter must not outlive this call; the guard
  // removes it on every way out, and any presenter that had the same name before is removed, not
  // restored.
  setPromptPresenter(dialogClass, [&form](const PromptRequest &) {
    return PromptReply{form.exec(), {}};
  });
  const auto unregister = qScopeGuard([&] { setPromptPresenter(dialogClass, {}); });
  PromptRequest request;
  request.kind = PromptKind::Message;
  request.type = MessageType::Custom;
  request.buttons = mbOK | mbCancel;
  request.title = form.windowTitle();
  request.text = text;
  request.dialogClass = dialogClass;
  // With a responder or in unattended mode the form is never shown; unattended, this OK and Cancel
  // request gets mrCancel.
  return prompt(request).result;
}

void showMessage(const QString &text, const QString &title) {
  PromptRequest request;
  request.kind = PromptKind::Message;
  request.type = MessageType::Information;
  request.buttons = mbOK;
  request.title = title;
  request.text = text;
  prompt(request);
}

int messageDlg(const QString &text, MessageType type, MessageButtons buttons,
               const QString &title) {
  // A default of 0 sets no default button, so Qt chooses one.
  return messageDlgDefault(text, type, buttons, 0, title);
}

int messageDlgDefault(const QString &text, MessageType type, MessageButtons buttons,
                      MessageButtons defaultButton, const QString &title) {
  PromptRequest request;
  request.kind = PromptKind::Message;
  request.type = type;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  request.title = title;
  request.text = text;
  return prompt(request).result;
}

namespace {
// value is both the text shown at the start and the output, and it is changed only when the reply
// is mrOk.
bool textQuery(PromptKind kind, const QString &title, const QString &label, QString &value) {
  PromptRequest request;
  request.kind = kind;
  request.title = title;
  request.text = label;
  request.defaultValue = value;
  const PromptReply reply = prompt(request);
  if (reply.result != mrOk)
    return false;
  value = reply.value;
  return true;
}

bool fileQuery(PromptKind kind, const QString &title, QString &path, const QString &filter) {
  PromptRequest request;
  request.kind = kind;
  request.title = title;
  request.defaultValue = path;
  request.filter = filter;
  const PromptReply reply = prompt(request);
  // An mrOk reply with an empty value, as a responder may give, also counts as cancelled and
  // leaves path as it was.
  if (reply.result != mrOk || reply.value.isEmpty())
    return false;
  path = reply.value;
  return true;
}
} // namespace

bool inputQuery(const QString &title, const QString &label, QString &value) {
  return textQuery(PromptKind::Input, title, label, value);
}

bool passwordQuery(const QString &title, const QString &label, QString &value) {
  return textQuery(PromptKind::Password, title, label, value);
}

bool openFileDialog(const QString &title, QString &fileName, const QString &filter) {
  return fileQuery(PromptKind::OpenFile, title, fileName, filter);
}

bool saveFileDialog(const QString &title, QString &fileName, const QString &filter) {
  return fileQuery(PromptKind::SaveFile, title, fileName, filter);
}

} // namespace vcl
