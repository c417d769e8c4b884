#pragma once
// Minibar lines: an exchange prints a line of its own when a minibar item is
// keyed on a room telephone (the minibar marker, a one-digit quantity and a
// two-digit product code). The charge becomes a minibar bill (ADISYON with
// one ADSSATIR line) and a folio line (FOLYOISL) of the guest in the room,
// or of the runaway room's stay when the room is empty. The whole chain runs
// in one transaction.
//
// Errors are thrown; the line intake writes them to "Santral_.log" and goes
// on with the next line.

#include <QDate>
#include <QString>
#include <QTime>

namespace calls {

// The working record of one minibar line.
struct MinibarCharge {
  QString department;  // "Minibar Departman Kodu"
  QString runawayRoom; // "Minibar Kacak Oda"
  QString extension;
  QString room;
  int quantity = 0;
  QString productCode;
  int stockId = 0;
  QString productGroup;
  double unitPrice = 0;
  int stay = 0;
  QString guestName;
  QString agency, source, cardType, reservationGroup;
  int repeatCount = 0;
  double discountPercent = 0;
  QString discountId;
  qint64 billCounter = 0;
  qint64 receiptNo = 0;
  QTime time; // of the bill and the folio line
  QDate date; // the working date, of the bill, the folio line and a runaway stay

  double gross() const { return quantity * unitPrice; }
  double discountAmount() const { return quantity * unitPrice * discountPercent / 100; }
  double net() const { return quantity * unitPrice * (100 - discountPercent) / 100; }
};

class CallBatch;

// Runs ProcessMinibarLine on the raw call line.
void PostMinibarCharge(const QString &line, CallBatch *batch = nullptr);

// Finds room, product, guest (or the runaway room's stay, created when
// missing) and discount, then writes the bill and the folio line. A line
// whose item is malformed or whose product is unknown is dropped. Within a
// batch of the intake its transaction runs as the batch's try does.
void ProcessMinibarLine(const QString &line, CallBatch *batch = nullptr);

// The bill header and its line (counters drawn inside the caller's transaction).
void WriteMinibarBill(MinibarCharge &charge);
void WriteMinibarFolioLine(const MinibarCharge &charge);

// The best discount rule for the guest and product (percent and id in charge).
void FindMinibarDiscount(MinibarCharge &charge);

// The stay of the runaway room; a reservation in house is made for it
// (its number drawn from KNO.SONNO) when it has none. Runs inside the
// caller's write transaction; date is the working date.
int RunawayRoomStay(const QString &runawayRoom, const QDate &date);

// Creates the MINIBAR table once per database (marker "MINIBAR tablosu
// olusturuldu" in section Sistem); a table already there is kept.
void CreateMinibarTableOnce();

} // namespace calls
