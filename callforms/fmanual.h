#pragma once
// The manual pages (MANUAL): a classic TFStdAdo ordered by KONUNO, whose
// record page holds the index, the subject, the page number and two pages:
// the text (METIN) and the picture (RESIM). "Hafızadan Al" pastes the
// clipboard's picture into RESIM; Delete in the picture clears it.
//
// RESIM is written as a BMP, as the family's other programs read it, and a
// stored BMP, PNG or JPEG is shown.

#include "StdForms/classicforms.h"

#include <QByteArray>
#include <QImage>
#include <QLabel>

class QKeyEvent;
class QPlainTextEdit;
class QTabWidget;

namespace grid {
class TcxDataBinding;
}

namespace callforms {

// The bytes of a picture as RESIM keeps it (BMP).
QByteArray PictureBytes(const QImage &image);
// The picture of stored bytes (BMP, PNG or JPEG); a null image otherwise.
QImage PictureOf(const QByteArray &bytes);

// A data-aware picture box (the record page's DBImage1).
class TFManualImage : public QLabel {
  Q_OBJECT
public:
  explicit TFManualImage(QWidget *parent = nullptr);
  grid::TcxDataBinding *dataBinding() const { return binding_; }
  // The picture shown (null when the field is empty or not a picture).
  QImage picture() const { return picture_; }

signals:
  void keyUp(QKeyEvent *event);

protected:
  void keyReleaseEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void showPicture();
  grid::TcxDataBinding *binding_;
  QImage picture_;
};

class TFManual : public stdforms::TFStdAdo {
  Q_OBJECT
public:
  explicit TFManual(QWidget *parent = nullptr);

  QTabWidget *PCManual = nullptr;
  QPlainTextEdit *DBMetin = nullptr;
  TFManualImage *DBImage1 = nullptr;

  // "Hafızadan Al": edit state when only browsed, then the clipboard's picture into RESIM.
  void SatirSil();
  // Delete clears RESIM.
  void DBImage1KeyUp(QKeyEvent *event);

private:
  void buildRecordPage();
  db::Field *pictureField() const;
};

} // namespace callforms
