#pragma once
// The archive dialog "Arşivleme Programı" (a TFSimple): moves the calls up to
// the chosen day from SANTRAL to SANTARV in one snapshot transaction of the
// main connection. The rows copied must equal the rows removed, else nothing
// stays done. The command time-out is 1800 seconds during the run and its
// earlier value afterwards.

#include "data/forms/fsimple.h"

#include <QDate>

class QDateEdit;
class QLabel;

namespace calls {

// The day the dialog proposes: the last day of the month before date.
QDate ArchiveProposal(const QDate &date);

class TFArsivleme : public data::TFSimple {
  Q_OBJECT
public:
  explicit TFArsivleme(QWidget *parent = nullptr);

  QLabel *Label1 = nullptr; // what the run does
  QDateEdit *DTP = nullptr; // the last day archived
  // The inherited BtnPost, captioned "&Başlat", and BtnVazgec "&Vazgeç".

  // The inherited show, then DTP := the proposal for the program date.
  void FormShow() override;
  // The inherited post, then the archive run.
  void BtnPostClick() override;
  // The archive run up to DTP's day; its outcome is shown as a message.
  void ArchiveCalls();
};

} // namespace calls
