#pragma once
// The settings dialog "Ayarlar" over the field numbers and the pulse
// settings, opened at start-up when the serial settings do not convert.

#include "data/formml.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace calls {

class TFAyar : public data::TFormML {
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
  QPushButton *BtnPost = nullptr;   // "&Kaydet"
  QPushButton *BtnCancel = nullptr; // "&Vazgeç"

  // The inherited show, then the edits from CONFIG.
  void FormShow() override;

public slots:
  // Writes every edit into CONFIG and closes with mrOk.
  void BtnPostClick();

protected:
  // Enter moves the focus to the next control; the key is swallowed.
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace calls
