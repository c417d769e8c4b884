#pragma once
// "Ekran ve Yazici Ayarlari": the screen font, the system printer's lines
// and font, the raw printer's lines and codes, and the standard output kind.

#include "data/forms/fsimple.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace reports {

class TFPrnSetup : public data::TFSimple {
  Q_OBJECT
public:
  explicit TFPrnSetup(QWidget *parent = nullptr);

  QGroupBox *WindowsPrn = nullptr, *GroupBox1 = nullptr, *GBDOSCikti = nullptr;
  QLineEdit *EkranFontName = nullptr, *WinFontName = nullptr;
  QComboBox *EkranFontSize = nullptr, *WinSatS = nullptr, *WinFontSize = nullptr;
  QComboBox *DosSatS = nullptr;
  QLineEdit *DosDar = nullptr, *DosKoyu = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
  QGroupBox *RGCikti = nullptr;
  QRadioButton *RGCiktiItems[4] = {};

  // The chosen item of RGCikti; -1 when none.
  int outputItem() const;

  void FormShow() override;
  void BtnPostClick() override;
  void SpeedButton1Click();
  void SpeedButton2Click();

private:
  // The viewer's font dialog (when a viewer is open) into the two fields.
  void chooseFontInto(QLineEdit *name, QComboBox *size);
  QString fieldText(const QWidget *field) const;
  void setFieldText(QWidget *field, const QString &text);
};

} // namespace reports
