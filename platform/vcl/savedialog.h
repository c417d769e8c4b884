#pragma once
// TSaveDialog: a save-file dialog component whose settings stay between
// uses. Execute goes through the prompt service.

#include <QObject>
#include <QString>

namespace vcl {

class SaveDialog : public QObject {
  Q_OBJECT
public:
  explicit SaveDialog(QObject *owner = nullptr) : QObject(owner) {}

  QString DefaultExt; // appended (with a dot) to a chosen name without an extension
  QString Filter;     // VCL form: "Text|*.txt"
  QString InitialDir;
  QString FileName;
  QString Title;

  // Shows the dialog starting in InitialDir (with FileName, when set); true
  // and the chosen path in FileName, false when cancelled.
  bool Execute();
};

} // namespace vcl
