/*
 * Builds two modal choosers. TFLCTuru shows six radio buttons with group ids 0 to 5. It preselects
 * the shared data::OutputKind when shown and writes the checked id back to it only on "&Raporla".
 * TFRPFSec reuses the list, buttons and panels of data::TFSimple: it puts LB into Panel3 and "+"
 * into Panel1's button row, and ends with its own results 11 and 10 instead of the base form's.
 * The opener therefore fills LB and LDosya before showing it and reads the result code afterwards.
 */
#include "reports/outputchoice.h"

#include "data/base/globals.h"
#include "data/services/passwords.h"
#include "data/services/workstation.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

TFLCTuru::TFLCTuru(QWidget *parent) : data::TFormML(parent) {
  setObjectName(QStringLiteral("FLCTuru"));
  setWindowTitle(QStringLiteral("Çıktı Türünü Seçiniz"));

  RGCikti = new QGroupBox(QStringLiteral("Çıktı Şekli"), this);
  RGCikti->setObjectName(QStringLiteral("RGCikti"));
  RGCiktiItems = new QButtonGroup(RGCikti);
  auto *items = new QVBoxLayout(RGCikti);
  // The order here fixes the meaning: each caption's button id is its position, so the checked id
  // is read as the output kind itself.
  const char *captions[] = {"&1-Ekran I",      "&2-Ekran II",        "&3-Excel Çıktısı",
                            "&4-Dosyaya Ekle", "&5-Tasarımı Göster", "&6-Fast Report 3"};
  int index = 0;
  for (const char *caption : captions) {
    auto *item = new QRadioButton(QString::fromUtf8(caption), RGCikti);
    item->setObjectName(QStringLiteral("RGCikti%1").arg(index));
    RGCiktiItems->addButton(item, index++);
    items->addWidget(item);
  }

  BtnRaporla = new QPushButton(QStringLiteral("&Raporla"), this);
  BtnRaporla->setObjectName(QStringLiteral("BtnRaporla"));
  BtnRaporla->setDefault(true);
  BtnKapat = new QPushButton(QStringLiteral("&Kapat"), this);
  BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(BtnRaporla);
  buttons->addWidget(BtnKapat);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(RGCikti);
  layout->addLayout(buttons);
  setMinimumWidth(280);

  connect(BtnRaporla, &QPushButton::clicked, this, vcl::guard([this] { BtnRaporlaClick(); }));
  connect(BtnKapat, &QPushButton::clicked, this, vcl::guard([this] { BtnKapatClick(); }));
}

void TFLCTuru::FormShow() {
  data::TFormML::FormShow();
  // The stored kind is clamped to 0..DesignOrXml before selecting. A negative kind checks the
  // first entry and a larger one the DesignOrXml entry.
  SetItemIndex(std::max(0, std::min(data::OutputKind, int(data::TextOutput::DesignOrXml))));
}

int TFLCTuru::ItemIndex() const { return RGCiktiItems->checkedId(); }

void TFLCTuru::SetItemIndex(int index) {
  // An id with no button leaves the group's check state as it was.
  if (QAbstractButton *item = RGCiktiItems->button(index))
    item->setChecked(true);
}

void TFLCTuru::BtnRaporlaClick() {
  // checkedId is -1 while no button is checked; the test keeps that -1 out of OutputKind, though
  // the dialog still ends with mrOk.
  if (ItemIndex() >= 0)
    data::OutputKind = ItemIndex();
  done(vcl::mrOk);
}

void TFLCTuru::BtnKapatClick() { done(vcl::mrCancel); }

TFRPFSec::TFRPFSec(QWidget *parent) : data::TFSimple(parent) {
  setObjectName(QStringLiteral("FRPFSec"));
  setWindowTitle(QStringLiteral("Formu Seçiniz"));
  resize(360, 400);

  LB = new QListWidget(Panel3);
  LB->setObjectName(QStringLiteral("LB"));
  LDosya = new QLabel(Panel3);
  LDosya->setObjectName(QStringLiteral("LDosya"));
  LDosya->hide();
  auto *content = new QVBoxLayout(Panel3);
  content->setContentsMargins(4, 4, 4, 4);
  content->addWidget(LB);

  BtnPost->setText(QStringLiteral("Seçili Olanı &Hazırla"));
  BtnPost->setDefault(true);
  SBEkle = new QPushButton(QStringLiteral("+"), Panel1);
  SBEkle->setObjectName(QStringLiteral("SBEkle"));
  SBEkle->setToolTip(QStringLiteral("Yeni Rapor Ekle"));
  SBEkle->setFixedWidth(32);
  // "+" goes right after the first item of Panel1's row; if that layout is not horizontal, the
  // button stays a child of Panel1 outside any layout.
  if (auto *bar = qobject_cast<QHBoxLayout *>(Panel1->layout()))
    bar->insertWidget(1, SBEkle);

  connect(SBEkle, &QPushButton::clicked, this, vcl::guard([this] { SBEkleClick(); }));
  connect(LB, &QListWidget::itemDoubleClicked, this, vcl::guard([this] { BtnPostClick(); }));
}

void TFRPFSec::FormShow() {
  data::TFSimple::FormShow();
  LB->setFocus();
}

// The base form's confirm and cancel steps end the dialog; here with the
// chooser's own results.
void TFRPFSec::BtnPostClick() { done(mrPrepare); }

void TFRPFSec::BtnVazgecClick() { done(mrCancelChoice); }

// QDialog's Escape and close both end in reject; routing it here gives the opener 10, as the
// cancel button does, rather than QDialog::Rejected.
void TFRPFSec::reject() { BtnVazgecClick(); }

void TFRPFSec::SBEkleClick() {
  // LDosya is hidden and only carries the design file name set by the opener.
  const QString file = LDosya->text();
  if (file.isEmpty())
    return;
  if (data::AskSystemPassword())
    data::OpenInNotepad(file);
}

} // namespace reports
