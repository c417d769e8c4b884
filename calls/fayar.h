#pragma once
// The settings dialog "Ayarlar" (a TFSimple) over the field numbers and the
// pulse settings, opened at start-up when the serial settings do not convert.

#include "data/forms/fsimple.h"

class QComboBox;
class QLineEdit;

namespace calls {

class TFAyar : public data::TFSimple {
  Q_OBJECT
public:
  explicit TFAyar(QWidget *parent = nullptr);

  // Group "Alanlar".
  QLineEdit *Saat = nullptr;
  QLineEdit *Tarih = nullptr;
  QLineEdit *Sure = nullptr;
  QLineEdit *IcHat = nullptr;
  QLineEdit *Aranan = nullptr;
  QLineEdit *Kontur = nullptr;
  QLineEdit *Satir = nullptr;
  // Group "Genel".
  QLineEdit *KonturUcret = nullptr;
  QLineEdit *KonturLimit = nullptr;
  QComboBox *SatirSonu = nullptr; // CR, LF, CRLF; a decimal code may be typed
  QLineEdit *TelDept = nullptr;
  // The inherited BtnPost "&Kaydet" and BtnVazgec "&Vazgeç".

  // The inherited show, then the edits from CONFIG.
  void FormShow() override;

  // The inherited post, then every edit into CONFIG.
  void BtnPostClick() override;

protected:
  // Enter moves the focus to the next control; the key is swallowed.
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace calls
