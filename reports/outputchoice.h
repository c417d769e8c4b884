#pragma once
// The output chooser of the generic data forms' print actions (TFLCTuru) and
// the record-report chooser of the classic data forms (TFRPFSec).

#include "data/forms/formml.h"
#include "data/forms/fsimple.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace reports {

// The radio group's index is the output kind (data::TextOutput from the
// viewer to the list's design): "&Raporla" stores it in
// OutputKind and ends with mrOk; "&Kapat" ends with mrCancel and leaves
// OutputKind as it was.
class TFLCTuru : public data::TFormML {
  Q_OBJECT
public:
  explicit TFLCTuru(QWidget *parent = nullptr);

  QGroupBox *RGCikti = nullptr; // "Çıktı Şekli"
  QButtonGroup *RGCiktiItems = nullptr;
  QPushButton *BtnRaporla = nullptr;
  QPushButton *BtnKapat = nullptr;

  // Selects OutputKind (a kind above 5 selects the last entry).
  void FormShow() override;
  int ItemIndex() const;
  void SetItemIndex(int index);
  void BtnRaporlaClick();
  void BtnKapatClick();
};

// LB holds the report names (filled by the opener). "Seçili Olanı &Hazırla"
// ends with 11, the cancel button with 10; "+" opens the design file LDosya
// names, after the system password. An empty LDosya makes "+" do nothing.
class TFRPFSec : public data::TFSimple {
  Q_OBJECT
public:
  static constexpr int mrPrepare = 11;
  static constexpr int mrCancelChoice = 10;

  explicit TFRPFSec(QWidget *parent = nullptr);

  QListWidget *LB = nullptr;
  QPushButton *SBEkle = nullptr; // "+", "Yeni Rapor Ekle"
  QLabel *LDosya = nullptr;      // hidden: the form's design file

  void FormShow() override;
  void BtnPostClick() override;
  void BtnVazgecClick() override;
  void reject() override; // Escape is the cancel button
  void SBEkleClick();
};

} // namespace reports
