#pragma once
// The check-list chooser: the caller fills CLB, shows the form modally and,
// on mrOk ("Seçili Olanları &Aktar"), reads the ticked items. "&Kapat" ends
// with mrCancel, so the caller keeps its list.

#include "data/forms/formml.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace data {

// An item of the list chooser the branch pickers show (this form): its text
// and whether it is ticked.
struct CheckListItem {
  QString text;
  bool checked = false;
};

class TFLCSecim : public TFormML {
  Q_OBJECT
public:
  explicit TFLCSecim(QWidget *parent = nullptr);

  QFrame *Panel1 = nullptr;
  QLabel *Label1 = nullptr;
  QListWidget *CLB = nullptr;
  QFrame *Panel2 = nullptr;
  QPushButton *SB1 = nullptr;     // "Seçili Olanları &Aktar", mrOk
  QPushButton *BtnPost = nullptr; // "&Kapat", the cancel button
  QCheckBox *CBTumu = nullptr;    // "&Tümünü Seç"

  // Adds an unticked item.
  void AddItem(const QString &text, bool checked = false);
  // The ticked items' texts in list order.
  QStringList CheckedItems() const;

  void SB1Click();
  void BtnPostClick();
  // Ticks every item when CBTumu is ticked, unticks every item when cleared.
  void CBTumuClick();
};

// The chooser of PickFromQuery on this form (the fallback of
// CheckListChooser, branches.h): the items are shown with their ticks; on
// "Seçili Olanları &Aktar" the ticks are written back and true returned.
bool ChooseFromCheckList(const QString &caption, QList<CheckListItem> &items);

} // namespace data
