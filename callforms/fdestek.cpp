/*
 * Builds the about-and-support dialog as a vertical stack: a large bold application title, a
 * one-line description, the program name with the build's version, and a close button. Escape
 * closes the dialog through FormKeyPress, and every other key goes on to data::TFormML.
 */
#include "callforms/fdestek.h"

#include "data/base/globals.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace callforms {

// The version text is fixed at compile time from the SANTRAL_VERSION macro.
QString ProgramVersion() { return QStringLiteral(SANTRAL_VERSION); }

TFDestek::TFDestek(QWidget *parent) : data::TFormML(parent) {
  setObjectName(QStringLiteral("FDestek"));
  setWindowTitle(QStringLiteral("Tanitim ve Destek"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 14);
  LProgram = new QLabel(vcl::applicationTitle(), this);
  LProgram->setObjectName(QStringLiteral("LProgram"));
  QFont big = LProgram->font();
  // The title font is six points larger than the label's default and bold; with a 9-point default
  // it becomes 15.
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  LProgram->setFont(big);
  LProgram->setAlignment(Qt::AlignCenter);
  auto *what = new QLabel(QStringLiteral("Santral görüşme kayıt ve ücretlendirme programı"), this);
  what->setObjectName(QStringLiteral("LAciklama"));
  what->setAlignment(Qt::AlignCenter);
  LVersion = new QLabel(QStringLiteral("Program : ") + data::ProgName +
                            QStringLiteral("    Sürüm : ") + ProgramVersion(),
                        this);
  LVersion->setObjectName(QStringLiteral("LVersion"));
  LVersion->setAlignment(Qt::AlignCenter);
  auto *close = new QPushButton(QStringLiteral("&Kapat"), this);
  close->setObjectName(QStringLiteral("BtnKapat"));
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  layout->addWidget(LProgram);
  layout->addWidget(what);
  layout->addSpacing(8);
  layout->addWidget(LVersion);
  layout->addSpacing(12);
  layout->addWidget(close, 0, Qt::AlignCenter);
  setMinimumWidth(420);
}

void TFDestek::FormKeyPress(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape)
    close();
}

// Escape is handled here and returns early, so the base class never sees it; FormKeyPress checks
// the key again, so it also works when called directly.
void TFDestek::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    FormKeyPress(event);
    return;
  }
  data::TFormML::keyPressEvent(event);
}

} // namespace callforms
