#pragma once
// The old/new lira calculator "TL-YTL Dönüsüm": one scratch row of DOVIZISL
// (KODU "XXX") holds the old-lira amount (KUR1, edit ETL) and the new-lira
// amount (KUR2, edit EYTL). The button, or Enter in either edit, converts
// from the edit that last had the focus into the other; the row is deleted
// again when the window closes.
//
// Old lira to new: r := the whole amount modulo 10000; new := (old - r) /
// 1,000,000, plus 0.01 when r is above 4999 (amounts are 64-bit whole
// numbers). New lira to old: old := new x 1,000,000.

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class TDDSet;

namespace db {
class DataSource;
class Field;
} // namespace db

namespace callforms {

// The conversions of the calculator.
double NewLiraOf(double oldLira);
double OldLiraOf(double newLira);

class TFYTLCevir : public QDialog {
  Q_OBJECT
public:
  explicit TFYTLCevir(QWidget *parent = nullptr);

  TDDSet *q = nullptr;
  db::DataSource *dsq = nullptr;
  QLineEdit *ETL = nullptr, *EYTL = nullptr;
  QPushButton *Btncevir = nullptr, *BitBtn1 = nullptr;

  void FormShow();
  void BtncevirClick();
  void ETLKeyDown(QKeyEvent *event);
  void EYTLKeyDown(QKeyEvent *event);
  void FormClose();
  void BitBtn1Click() { close(); }

  void done(int result) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  db::Field *amount(QLineEdit *edit) const;
  void showAmounts();
  void writeAmount(QLineEdit *edit);
  QPointer<QLineEdit> from_; // the edit that last had the focus
  bool closed_ = false;
};

} // namespace callforms
