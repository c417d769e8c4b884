/*
 * Turns a minibar line from the exchange into a restaurant bill and a folio charge for the room's
 * guest. ProcessMinibarLine maps the line's extension to a room through ICHAT, parses the quantity
 * and product code after the configured marker and looks up the product. It then runs one write
 * transaction, nested in the batch when one is given, that chooses the stay and discount
 * (chooseStay), writes the ADISYON header and its ADSSATIR row (WriteMinibarBill) and adds the
 * FOLYOISL debit (WriteMinibarFolioLine). A room without a guest is charged to the runaway room's
 * stay, which RunawayRoomStay opens when that room has none.
 */
#include "calls/minibar.h"

#include "calls/callbatch.h"
#include "calls/callpathsettings.h"
#include "calls/folioposting.h"
#include "calls/lineintake.h"
#include "data/base/ddset.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/counter.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QDateTime>
#include <QSqlQuery>

namespace calls {

namespace {

// Written as the waiter and authority code of every automatic bill header and as the waiter code
// of its row.
const QString autoCode = QStringLiteral("Otm.");

void trace(const QString &text) {
  // Tracing goes to the call path's action file only while the minibar trace setting is on.
  if (CallPath.MinibarTrace)
    data::AppendSqlAudit(CallPathLogFile, text);
}

QString likeAny(const QString &value) {
  // A quoted contains-pattern for LIKE: for example "AC" gives %AC%.
  return data::QuoteSql(QLatin1Char('%') + value + QLatin1Char('%'));
}

// The product of the code: stock id, group and unit price; false when unknown.
bool readProduct(MinibarCharge &charge) {
  // The product is known only when a MINIBAR row has the code and a URUN row shares its STOKID.
  const auto row = FrontOfficeRow(
      QStringLiteral("SELECT URUN.ADI AS URUNADI,URUN.KODU AS URUNKODU,GGRUP,MINIBAR.FIYAT,"
                     "MINIBAR.STOKID FROM MINIBAR INNER JOIN URUN ON URUN.STOKID=MINIBAR.STOKID "
                     "WHERE MINIBAR.KODU=") +
      data::QuoteSql(charge.productCode));
  if (!row)
    return false;
  charge.stockId = row->value(QStringLiteral("STOKID")).toInt();
  charge.productGroup = row->value(QStringLiteral("GGRUP")).toString();
  charge.unitPrice = row->value(QStringLiteral("FIYAT")).toDouble();
  return true;
}

// The guest in the room (the highest KNO of several stays); false when the room is empty.
bool readGuest(MinibarCharge &charge) {
  // Sorted by KNO descending, so the row read is the newest stay of the room.
  const auto row = FrontOfficeRow(
      QStringLiteral("SELECT KNO,MADI1,ACENTA,EK2,CCTYPE,GRUP,RGUEST FROM CIN WHERE ODANO=") +
      data::QuoteSql(charge.room) + QStringLiteral(" ORDER BY KNO DESC"));
  if (!row)
    return false;
  charge.stay = row->value(QStringLiteral("KNO")).toInt();
  charge.guestName = row->value(QStringLiteral("MADI1")).toString();
  charge.agency = row->value(QStringLiteral("ACENTA")).toString();
  charge.source = row->value(QStringLiteral("EK2")).toString();
  charge.cardType = row->value(QStringLiteral("CCTYPE")).toString();
  charge.reservationGroup = row->value(QStringLiteral("GRUP")).toString();
  charge.repeatCount = row->value(QStringLiteral("RGUEST")).toInt(); // NULL gives 0
  return true;
}

// The stay, guest and discount of the charge: the room's guest, else the runaway room.
void chooseStay(MinibarCharge &charge) {
  // Only a found guest gets a discount lookup; the runaway room always gets a zero rate and an
  // empty discount id.
  if (readGuest(charge)) {
    FindMinibarDiscount(charge);
    return;
  }
  // Runs inside the write transaction of ProcessMinibarLine, so a stay it opens is undone with the
  // bill when a later write fails.
  charge.stay = RunawayRoomStay(charge.runawayRoom, charge.date);
  charge.guestName = QStringLiteral("Kacan Oda");
  charge.discountPercent = 0;
  charge.discountId.clear();
}

// Parses the item after the marker: false when it is malformed.
bool readItem(const QString &line, MinibarCharge &charge) {
  const QString &marker = CallPath.MinibarPrefix;
  // The marker counts only when a space precedes it; p is the position of that space, so p + 1 is
  // where the marker starts.
  const qsizetype p = vcl::Pos(QLatin1Char(' ') + marker, line);
  if (p == 0 || marker.isEmpty())
    return false;
  // The marker plus three characters, for example " MB312" with marker "MB" gives "MB312":
  // quantity 3, product code "12".
  QString item = vcl::Copy(line, p + 1, marker.size() + 3);
  trace(item);
  item.remove(QLatin1Char(' '));
  // A space inside those characters, or a line that ends early, leaves the item short and it is
  // rejected.
  if (item.size() != marker.size() + 3)
    return false;
  charge.quantity = vcl::StrToInt(item.mid(marker.size(), 1));
  charge.productCode = item.mid(marker.size() + 1, 2);
  return true;
}

} // namespace

// The named step of the intake; the hook's fallback lands here.
void PostMinibarCharge(const QString &line, CallBatch *batch) { ProcessMinibarLine(line, batch); }

void ProcessMinibarLine(const QString &line, CallBatch *batch) {
  MinibarCharge charge;
  charge.department = data::ReadSetting(data::cfg::MinibarDepartment);
  charge.runawayRoom = data::ReadSetting(data::cfg::MinibarRunawayRoom);
  // The extension is the configured number of characters from the configured start position of the
  // line.
  const int position = vcl::StrToInt(data::ReadSetting(data::cfg::MinibarExtensionStart));
  const int length = vcl::StrToInt(data::ReadSetting(data::cfg::MinibarExtensionLength));
  charge.extension = vcl::Copy(line, position, length);
  // When ICHAT has no row for the extension the room stays empty.
  if (const auto row = FrontOfficeRow(QStringLiteral("SELECT YERI FROM ICHAT WHERE KODU=") +
                                      data::QuoteSql(charge.extension)))
    charge.room = row->value(0).toString();
  trace(line + QStringLiteral(" odano : ") + charge.room + QStringLiteral(" İçhat: ") +
        charge.extension);

  // A malformed item or an unknown product writes nothing and reports nothing beyond the trace.
  if (!readItem(line, charge) || !readProduct(charge))
    return;
  // The time is the wall clock; the date is the program date, the one kept for the batch when a
  // batch is given.
  charge.time = QTime::currentTime();
  charge.date = data::ProgramDate(KeptDate(batch));
  // The stay choice, the bill and the folio line are written together or not at all.
  InWriteTransaction(
      FrontOfficeConnection(),
      [&] {
        chooseStay(charge);
        WriteMinibarBill(charge);
        WriteMinibarFolioLine(charge);
      },
      NestedIn(batch));
}

// Agency, source, card type and reservation group act as wildcards when NULL in the rule;
// department and product group must match. A repeat rule applies when GELISS is 0 or NULL, when
// MINGELISS is below the guest's count, or when GELISS equals it: with count 3, a rule with
// MINGELISS 2 applies. The highest rate wins.
void FindMinibarDiscount(MinibarCharge &charge) {
  const QString date = data::SqlDate(charge.date);
  const QString repeat = QString::number(charge.repeatCount);
  // NULL rates sort as 0, below every real rate, on both engines.
  const auto row = FrontOfficeRow(
      QStringLiteral("SELECT TOP 1 INDORAN,INDID FROM INDTANIM WHERE BASTARIH<=") + date +
      QStringLiteral(" AND SONTARIH>=") + date +
      QStringLiteral(" AND (ACENTA IS NULL OR ACENTA LIKE ") + likeAny(charge.agency) +
      QStringLiteral(") AND (KAYNAK IS NULL OR KAYNAK LIKE ") + likeAny(charge.source) +
      QStringLiteral(") AND DEPART LIKE ") + likeAny(charge.department) +
      QStringLiteral(" AND URUNGRUBU LIKE ") + likeAny(charge.productGroup) +
      QStringLiteral(" AND (MISGRUBU IS NULL OR MISGRUBU LIKE ") + likeAny(charge.cardType) +
      QStringLiteral(") AND (REZGRUBU IS NULL OR REZGRUBU='' OR REZGRUBU=") +
      data::QuoteSql(charge.reservationGroup) +
      QStringLiteral(") AND (GELISS=0 OR GELISS IS NULL OR MINGELISS<") + repeat +
      QStringLiteral(" OR GELISS=") + repeat + QStringLiteral(") ORDER BY ISNULL(INDORAN,0) DESC"));
  // No matching rule gives rate 0 and id "#"; a match appends '#' to its id, so INDID 7 gives
  // "7#".
  if (!row) {
    charge.discountPercent = 0;
    charge.discountId = QStringLiteral("#");
    return;
  }
  charge.discountPercent = row->value(QStringLiteral("INDORAN")).toDouble();
  charge.discountId = row->value(QStringLiteral("INDID")).toString() + QLatin1Char('#');
}

int RunawayRoomStay(const QString &runawayRoom, const QDate &date) {
  db::Connection &c = FrontOfficeConnection();
  const QString stayOfRoom = QStringLiteral("SELECT KNO FROM CIN WHERE ODANO=") +
                             data::QuoteSql(runawayRoom) + QStringLiteral(" ORDER BY KNO DESC");
  // Locks the counter row first, so that two workstations never both make the stay.
  c.exec(QStringLiteral("UPDATE KNO SET SONNO=SONNO"));
  // An existing stay of the runaway room is reused; the counter lock is still held until the
  // transaction ends.
  if (const auto row = FrontOfficeRow(stayOfRoom))
    return row->value(0).toInt();

  // The counter's current value becomes the new stay number; without it no stay can be opened.
  const auto counter = FrontOfficeRow(QStringLiteral("SELECT SONNO FROM KNO"));
  if (!counter || counter->value(0).isNull())
    throw vcl::Exception(QStringLiteral("KNO tablosunda SONNO yok; kaçak oda kaydı açılamadı"));
  const QString number = QString::number(counter->value(0).toLongLong());
  // A reservation with state 'I' for the runaway room from the charge date to the next day, named
  // after the next day's date.
  c.exec(QStringLiteral("INSERT INTO RES (DURUM,KNO,ACENTAID,FACENTAID,ODA,KISI,EK,COCUK,COCUK2,"
                        "UCCK,FCCK,ODANO,MADI1,CITARIHI,COUTTARIHI,KONAKLAMA,KYAPAN,FIYATKODU) "
                        "VALUES ('I',") +
         number + QStringLiteral(",0,0,0,0,0,0,0,0,0,") + data::QuoteSql(runawayRoom) +
         QLatin1Char(',') +
         data::QuoteSql(QStringLiteral("SANTRAL Oda ") + vcl::DateToStr(date.addDays(1))) +
         QLatin1Char(',') + data::SqlDate(date) + QLatin1Char(',') +
         data::SqlDate(date.addDays(1)) + QStringLiteral(",'SOLD','SANTRAL','MANUAL')"));
  // The counter moves on only after the insert has taken its value.
  c.exec(QStringLiteral("UPDATE KNO SET SONNO=SONNO+1"));
  // The new stay is read back by the same query as the reuse path; not finding it aborts the
  // transaction.
  const auto row = FrontOfficeRow(stayOfRoom);
  if (!row)
    throw vcl::Exception(QStringLiteral("Kaçak oda kaydı bulunamadı : ") + runawayRoom);
  return row->value(0).toInt();
}

void WriteMinibarBill(MinibarCharge &charge) {
  db::Connection &c = FrontOfficeConnection();
  // The lambda gives the counter's start: one past the highest FISCOUNTER in ADISYON, or 1 when
  // there is none. The receipt number has its own counter per department, starting at 1.
  charge.billCounter = db::drawCounter(c, QStringLiteral("ADISYON"), [&c] {
    QSqlQuery q = c.exec(QStringLiteral("SELECT MAX(FISCOUNTER) FROM ADISYON"));
    return q.next() ? q.value(0).toLongLong() + 1 : qint64(1);
  });
  charge.receiptNo = db::drawCounter(c, QStringLiteral("ADISYONFISNO") + charge.department,
                                     [] { return qint64(1); });
  const QString time = charge.time.toString(QStringLiteral("HH:mm"));
  const double d = charge.discountPercent;

  TDDSet bill;
  bill.setConnection(FSDM->DB);
  // Opens an empty result only to get the table's fields, appends one row, fills and posts it; on
  // any error the row is cancelled and the set closed before rethrowing, so the next post starts
  // from a closed set.
  auto post = [&bill](const QString &sql, const std::function<void()> &fill) {
    bill.setCommandText(sql);
    bill.open();
    try {
      bill.append();
      fill();
      bill.post();
    } catch (...) {
      bill.cancel();
      bill.close();
      throw;
    }
    bill.close();
  };
  auto set = [&bill](const char *name, const QVariant &value) {
    bill.fieldByName(QString::fromLatin1(name))->setValue(value);
  };
  // The header carries the gross amount, the discount amount and the net as both open amount and
  // total; the table code is "Z" plus the department.
  post(QStringLiteral("SELECT TOP 0 * FROM ADISYON"), [&] {
    set("FISCOUNTER", charge.billCounter);
    set("DEPKODU", charge.department);
    set("MASANO", QStringLiteral("Z") + charge.department);
    set("TARIH", QDateTime(charge.date, QTime(0, 0)));
    set("ASAATI", time);
    set("KSAATI", time);
    set("FISNO", QString::number(charge.receiptNo));
    set("GARSONKODU", autoCode);
    set("YETKILIKODU", autoCode);
    set("TUR", QStringLiteral("SATIS"));
    set("MUSTERIKODU", QString::number(charge.stay));
    set("MUSTERIADI", charge.guestName);
    set("INDORAN", d);
    set("INDTOPLAM", charge.discountAmount());
    set("OACIK", charge.net());
    set("MKNO", charge.stay);
    set("MODANO", charge.room);
    set("FISLI", 1);
    set("FUNVANI", QStringLiteral("0"));
    set("STOPLAM", charge.gross());
    set("TOPLAM", charge.net());
  });
  // The row shares the header's FISCOUNTER, which links the two.
  post(QStringLiteral("SELECT TOP 0 * FROM ADSSATIR "), [&] {
    set("FISCOUNTER", charge.billCounter);
    set("STOKID", charge.stockId);
    set("ADET", charge.quantity);
    set("BIRIMFIYAT", charge.unitPrice);
    set("TUTAR", charge.gross());
    set("YAZ", 1);
    set("GARSONKODU", autoCode);
    set("SIP", 0);
    set("INDORAN", d / 100); // a fraction here, a percent in the header
    set("INDID", charge.discountId);
    set("GGRUP", charge.productGroup);
    set("HHOUR", 0);
  });
}

// The folio debit and its TL amount are both the net charge, booked on the stay as both folio and
// first stay number, with the receipt number and bill counter for reference.
void WriteMinibarFolioLine(const MinibarCharge &charge) {
  const QString stay = QString::number(charge.stay);
  const QString net = data::FloatToSql(charge.net());
  FrontOfficeExec(
      QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,TARIH,SAAT,KISINO,DEPT,ENO,[NOTE],BORC,YETKILI,"
                     "ADISYON,DOVIZKODU,DOVIZTUTAR,IADE,GELIRGRUBU,INDTUTAR, ILKKNO) VALUES(") +
      stay + QLatin1Char(',') + data::SqlDate(charge.date) + QLatin1Char(',') +
      data::SqlTime(QStringLiteral("hh:nn"), charge.time) + QStringLiteral(",'1',") +
      data::QuoteSql(charge.department) + QLatin1Char(',') +
      data::QuoteSql(QString::number(charge.receiptNo)) + QLatin1Char(',') +
      data::QuoteSql(charge.room + QStringLiteral(" Otm. Aktarim")) + QLatin1Char(',') + net +
      QStringLiteral(",'Otm.',") + data::QuoteSql(QString::number(charge.billCounter)) +
      QStringLiteral(",'TL',") + net + QStringLiteral(",'',") +
      data::QuoteSql(charge.productGroup) + QLatin1Char(',') +
      data::FloatToSql(charge.discountAmount()) + QLatin1Char(',') + stay + QLatin1Char(')'));
}

void CreateMinibarTableOnce() {
  // Runs at most once: the marker is set even when creation failed, and the failure is only
  // logged.
  if (data::MarkerSet(data::cfg::MinibarTableCreated))
    return;
  try {
    db::Connection &c = FrontOfficeConnection();
    // The table is created only when it has no columns, that is when it does not exist.
    if (c.columns(QStringLiteral("MINIBAR")).isEmpty())
      c.exec(QStringLiteral(
          "CREATE TABLE [dbo].[MINIBAR]([COUNTER] [int] IDENTITY(1,1) NOT NULL,[KODU] "
          "[nvarchar](25) NOT NULL,[URUNKODU] [nvarchar](50) NULL, [URUNADI] [nvarchar](100) "
          "NULL,\t[DOVIZKODU] [nvarchar](10) NULL,[FIYAT] [float] NULL,[STOKID] [int] NULL) ON "
          "[PRIMARY]"));
  } catch (const std::exception &e) {
    data::AppendSqlAudit(CallPathLogFile, QStringLiteral("MINIBAR tablosu oluşturulamadı : ") +
                                              vcl::exceptionMessage(e));
  }
  data::SetMarker(data::cfg::MinibarTableCreated);
}

} // namespace calls
