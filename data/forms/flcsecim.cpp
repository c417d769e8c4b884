/*
 * Holds the check-list chooser. TFLCSecim shows a list of checkable items and a "tick all" box.
 * ChooseFromCheckList fills the form from the caller's items, runs it modally and, only when it
 * ends with mrOk, writes each row's tick back to the item with the same index.
 */
#include "data/forms/flcsecim.h"

#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace data {

TFLCSecim::TFLCSecim(QWidget *parent) : TFormML(parent) {
  setObjectName(QStringLiteral("FLCSecim"));
  setWindowTitle(QStringLiteral("Liste"));
  resize(320, 420);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Label1 = new QLabel(QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız..."), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  (new QHBoxLayout(Panel1))->addWidget(Label1);

  CLB = new QListWidget(this);
  CLB->setObjectName(QStringLiteral("CLB"));

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  CBTumu = new QCheckBox(QStringLiteral("&Tümünü Seç"), Panel2);
  CBTumu->setObjectName(QStringLiteral("CBTumu"));
  SB1 = new QPushButton(QStringLiteral("Seçili Olanları &Aktar"), Panel2);
  SB1->setObjectName(QStringLiteral("SB1"));
  BtnPost = new QPushButton(QStringLiteral("&Kapat"), Panel2);
  BtnPost->setObjectName(QStringLiteral("BtnPost"));
  auto *buttons = new QHBoxLayout(Panel2);
  buttons->addWidget(CBTumu);
  buttons->addStretch();
  buttons->addWidget(SB1);
  buttons->addWidget(BtnPost);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(CLB, 1);
  layout->addWidget(Panel2);

  connect(SB1, &QPushButton::clicked, this, vcl::guard([this] { SB1Click(); }));
  connect(BtnPost, &QPushButton::clicked, this, vcl::guard([this] { BtnPostClick(); }));
  connect(CBTumu, &QCheckBox::toggled, this, vcl::guard([this] { CBTumuClick(); }));
}

void TFLCSecim::AddItem(const QString &text, bool checked) {
  auto *item = new QListWidgetItem(text, CLB);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // Setting a check state is what makes the item show its box, so unticked items get Qt::Unchecked
  // explicitly rather than no state at all.
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList TFLCSecim::CheckedItems() const {
  QStringList texts;
  // Counts only items that are fully Checked; equal texts are listed once for each row that
  // carries them.
  for (int i = 0; i < CLB->count(); ++i)
    if (CLB->item(i)->checkState() == Qt::Checked)
      texts << CLB->item(i)->text();
  return texts;
}

void TFLCSecim::SB1Click() { done(vcl::mrOk); }

// close() ends exec without mrOk, so ChooseFromCheckList returns false and leaves the caller's
// items untouched.
void TFLCSecim::BtnPostClick() { close(); }

void TFLCSecim::CBTumuClick() {
  const Qt::CheckState state = CBTumu->isChecked() ? Qt::Checked : Qt::Unchecked;
  // Connected to toggled, so this runs both when the box is ticked and when it is cleared,
  // overwriting every tick the user set by hand.
  for (int i = 0; i < CLB->count(); ++i)
    CLB->item(i)->setCheckState(state);
}

bool ChooseFromCheckList(const QString &caption, QList<CheckListItem> &items) {
  TFLCSecim form;
  if (!caption.isEmpty())
    form.setWindowTitle(caption);
  for (const CheckListItem &item : std::as_const(items))
    form.AddItem(item.text, item.checked);
  if (form.exec() != vcl::mrOk)
    return false;
  for (int i = 0; i < items.size(); ++i)
    items[i].checked = form.CLB->item(i)->checkState() == Qt::Checked;
  return true;
}

} // namespace data
