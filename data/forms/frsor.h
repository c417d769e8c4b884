#pragma once
// The report action dialog: show, cancel, design or print. Each button closes
// the dialog with its modal result (vcl::mrReportShow .. vcl::mrReportPrint).

#include "data/forms/formml.h"

class QGroupBox;
class QPushButton;

namespace data {

class TFRSor : public TFormML {
  Q_OBJECT
public:
  explicit TFRSor(QWidget *parent = nullptr);

  QGroupBox *GroupBox1 = nullptr;
  QPushButton *BitBtn1 = nullptr;   // "Raporu Ekranda &Göster", 11
  QPushButton *BtnVazgec = nullptr; // "&Vazgeç", 12
  QPushButton *BtnDizayn = nullptr; // "&Dizayn Et", 13
  QPushButton *SBYazdir = nullptr;  // "&Yazdır", 14

public slots:
  // Closing without a button counts as "&Vazgeç".
  void reject() override;
};

// Registers "TFRSor", "TFConfirmMsgForm", "TFSimple", "TFLCSecim" and
// "TFHelp" with vcl::ClassRegistry for the
// form launcher (a QWidget parent is taken from the QObject parent).
void registerServiceForms();

} // namespace data
