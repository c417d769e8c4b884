#pragma once
// The information window "Tanitim ve Destek": the program's name and
// version. Escape closes it.

#include "data/forms/formml.h"

class QLabel;

namespace callforms {

// The version the build gives the program.
QString ProgramVersion();

class TFDestek : public data::TFormML {
  Q_OBJECT
public:
  explicit TFDestek(QWidget *parent = nullptr);

  QLabel *LProgram = nullptr;
  QLabel *LVersion = nullptr;

  void FormKeyPress(QKeyEvent *event);

protected:
  void keyPressEvent(QKeyEvent *event) override;
};

} // namespace callforms
