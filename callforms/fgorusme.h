#pragma once
// The call list "Görüşme Listesi": the stored calls of one day, optionally of
// one extension, on three tabs (all, posted, unposted), and the manual
// transfer of a call to a room's folio ("&Aktar"). A classic TFStdDao over
// its own tSantral3 with the look-ups ADI (phone book) and ODANO (the
// extension's room).
//
// The date edit ETarih, the extension edit EIcHat and the tabs TabG below the
// grid choose the calls: a tab change and entering or leaving either edit
// rebuild the list. A date box left with no date is refused once and shows
// the day listed again. The day, tab and extension are the condition of the
// tabs in the standard form's list query, so its filter row, title sort and
// refresh keep them.

#include "StdForms/classicforms.h"
#include "StdForms/datebox.h"

#include <QStyleOptionViewItem>

class QAction;
class QLineEdit;
class QToolButton;
class TDDSet;

namespace db {
class DataSource;
}

namespace grid {
struct DBGridCell;
}

namespace callforms {

class TFGorusme : public stdforms::TFStdDao {
  Q_OBJECT
public:
  explicit TFGorusme(QWidget *parent = nullptr);

  TDDSet *tSantral3 = nullptr;
  TDDSet *tRehber = nullptr; // the phone-book view QFO_REHBER
  TDDSet *tIcHat = nullptr;
  db::DataSource *dsSantral2 = nullptr;
  stdforms::DateBox *ETarih = nullptr;
  QLineEdit *EIcHat = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QAction *F5Rehber1 = nullptr;

  void FormShow() override;
  void FormClose() override;
  void TabGChange() override;
  void RefreshList() override;
  void SelectRecClick() override;
  using stdforms::TFStdDao::DBGDrawColumnCell;
  // A call not posted, priced and of a known room is written in red; other
  // rows as the standard form draws them.
  void DBGDrawColumnCell(const grid::DBGridCell &cell, QStyleOptionViewItem &option);
  // The red rule for a record of the list (1-based).
  bool IsPendingRoomCall(int recordNumber) const;
  void F5Rehber1Click();
  void SpeedButton1Click();

  // The list's condition for a tab, a date and an extension (empty: all).
  static QString ListCondition(int tab, const QDate &date, const QString &extension);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildFilterPanel();
  // The list of the day, extension and tab with the standard form's filters.
  void listCalls(stdforms::ClassicCore::Reopen reopen);
  void openPhoneBook();
  // The red rule of the row being painted, worked out once for its cells.
  struct PaintedRow {
    quint64 paintPass = 0;
    int recordNumber = 0;
    bool pending = false;
  } paintedRow_;
  bool refreshing_ = false;
};

} // namespace callforms
