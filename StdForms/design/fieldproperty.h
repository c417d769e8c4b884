#pragma once
// "Kontrol Özellikleri": the editor class and caption choice for a field
// dropped from the field list with Ctrl held.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace stdforms {

class TFFieldProperty : public QDialog {
  Q_OBJECT
public:
  explicit TFFieldProperty(QWidget *parent = nullptr);
  QComboBox *txtTipi;   // "Obje Tipi"
  QCheckBox *chkBaslik; // "Başlık Oluştur"
  QPushButton *BtnTamam, *BtnVazgec;
};

} // namespace stdforms
