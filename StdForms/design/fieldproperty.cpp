/*
 * Builds the modal dialog shown when a field is dropped with Ctrl held: a combo of editor class
 * names, a caption check box, and Tamam and Vazgeç buttons. The buttons end the dialog with
 * vcl::mrOk or vcl::mrCancel. The caller compares against these codes before reading txtTipi and
 * chkBaslik.
 */
#include "StdForms/design/fieldproperty.h"

#include "platform/vcl/modalresult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace stdforms {

TFFieldProperty::TFFieldProperty(QWidget *parent)
    : QDialog(parent), txtTipi(new QComboBox(this)),
      chkBaslik(new QCheckBox(QStringLiteral("Başlık Oluştur"), this)),
      BtnTamam(new QPushButton(QStringLiteral("Tamam"), this)),
      BtnVazgec(new QPushButton(QStringLiteral("Vazgeç"), this)) {
  setObjectName(QStringLiteral("FFieldProperty"));
  setWindowTitle(QStringLiteral("Kontrol Özellikleri"));
  txtTipi->setObjectName(QStringLiteral("txtTipi"));
  // These are the class names DropFields creates by. The combo is not made editable, so only these
  // can be picked.
  txtTipi->addItems({QStringLiteral("TcxDBLabel"), QStringLiteral("TcxDBTextEdit"),
                     QStringLiteral("TcxDBMemo"), QStringLiteral("TcxDBCheckBox"),
                     QStringLiteral("TcxDBRadioGroup"), QStringLiteral("TcxDBMaskEdit"),
                     QStringLiteral("TcxDBComboBox"), QStringLiteral("TcxDBCurrencyEdit"),
                     QStringLiteral("TcxDBLookupComboBox"), QStringLiteral("TcxDBDateEdit")});
  chkBaslik->setObjectName(QStringLiteral("chkBaslik"));
  BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  // Enter in the dialog presses Tamam.
  BtnTamam->setDefault(true);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Obje Tipi"), txtTipi);
  form->addRow(QString(), chkBaslik);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnTamam);
  buttons->addWidget(BtnVazgec);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(300, 110);
  // Ending with the vcl result codes, not accept or reject, lets callers compare the exec result
  // against vcl::mrOk.
  connect(BtnTamam, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });
}

} // namespace stdforms
