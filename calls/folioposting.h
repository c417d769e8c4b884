#pragma once
// Hotel postings of the call path. A priced call is charged to the folio of
// the guest staying in the extension's room: one FOLYOISL line, and the call
// marked AKTARILDI, both in one transaction, run by the after-post step of
// tSantral (TFDM::tSantralAfterPost).
//
// The front-office tables (ICHAT, CIN, FOLYOISL, ...) are read and written on
// the shared module's main connection; database errors are thrown to the
// caller (the intake writes them to "Santral_.log"), never shown in a box.

#include "data/base/ddset.h"
#include "data/services/programdate.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QPointer>
#include <QSqlRecord>
#include <QString>

#include <optional>

class TFDM;

namespace db {
class Dataset;
}

namespace calls {

class CallBatch;
class FrontOfficeLookups;

// The settings a folio posting goes by.
struct FolioPostingSettings {
  QString department;        // "Telefon Departman"
  QString revenueGroup;      // the revenue group of calls
  bool postHouseUse = false; // "HUSE ve FCOMP a Görüşmeyi Aktar"
  bool applyDiscount = true; // "Folyo Ind Tel Ucretine Uygula"
  bool trace = false;        // "Folyo Aktarda Hatayı Yaz"
};

// The values of the call path's snapshot (CallPath).
FolioPostingSettings FolioPostingSettingsFromCallPath();
// The same with the two "Folyo" switches read again from CONFIG (as the
// call list's manual transfer does).
FolioPostingSettings FolioPostingSettingsFromConfig();

// A stay in house (CIN) as the postings read it.
struct InHouseStay {
  int kno = 0;
  double folioDiscount = 0; // FOLYOIND in percent; NULL counts as 0
  QString accommodation;    // KONAKLAMA
  QString ek3;              // EK3
};

// The stay in the room; with several stays in house, the one with the highest
// KNO. Asked through kept when given.
std::optional<InHouseStay> InHouseStayOfRoom(const QString &room,
                                             FrontOfficeLookups *kept = nullptr);

// What a folio line of a call takes beyond the call, the stay and the
// settings: the call path's posting (the defaults) and the call list's
// manual transfer differ in these.
struct CallFolioLineParts {
  QString noteEnd;                       // NOTE after "ARANANNO (today's date"
  QString author;                        // YETKILI
  bool revenueGroup = true;              // GELIRGRUBU set from the settings
  bool currencyCode = true;              // DOVIZKODU set to the lira's code
  bool cutTexts = false;                 // texts cut to their fields' sizes before the post
                                         // (for a folio dataset whose before-post does not)
  std::optional<QString> traced;         // the extension the settings' trace names
  data::KeptProgramDate *date = nullptr; // TARIH kept for a batch (null: read for the line)
};

// Appends the folio line (FOLYOISL) charging the current record of call to
// the stay and posts it through folio: FIYAT times the stay's folio discount
// (when the settings apply it) as DOVIZTUTAR and BORC.
void WriteCallFolioLine(db::Dataset *folio, db::Dataset *call, const InHouseStay &stay,
                        const FolioPostingSettings &settings, const CallFolioLineParts &parts);

// Whether calls of a stay are charged: SATIS, SOLD and COMP unless EK3 is
// "TEL"; FCOMP and H/USE when house use is posted, otherwise only with EK3
// "TEL"; any other accommodation type never.
bool IsCallChargeable(const QString &accommodation, const QString &ek3, bool postHouseUse);

// The posting's look-ups (the room of an extension, the stay in a room) and
// the pricing's (extensions, tariffs, multipliers), asked once per statement
// and values and kept for the lines of a batch, and the folio table the
// posting goes through, left open from one line to the next. The intake
// forgets what was kept after a step that may write the front office's
// tables (the minibar chain, room-telephone commands) and ends it all with
// each try of a batch's transaction.
class FrontOfficeLookups {
public:
  FrontOfficeLookups() = default;
  ~FrontOfficeLookups() { end(); }
  FrontOfficeLookups(const FrontOfficeLookups &) = delete;
  FrontOfficeLookups &operator=(const FrontOfficeLookups &) = delete;

  // FrontOfficeRow, kept by its statement.
  std::optional<QSqlRecord> row(const QString &sql);
  // The first column of the first row of a look-up with bound values on the
  // front office's connection (nullopt without a row), kept by statement and
  // values. Only for tables the call path does not write.
  std::optional<QVariant> firstValue(const QString &sql, const QVariantList &params);
  // Forgets the kept look-ups.
  void forget();
  // Forgets them and closes the kept folio table.
  void end();

  // The folio table left open for the next line; null when none is.
  QPointer<TDDSet> folio;

private:
  QHash<QString, std::optional<QSqlRecord>> rows_;
  QHash<QString, std::optional<QVariant>> values_; // by statement and values
};

// The look-up through kept when given, else asked on the connection.
std::optional<QSqlRecord> FrontOfficeRow(const QString &sql, FrontOfficeLookups *kept);
std::optional<QVariant> FrontOfficeFirstValue(const QString &sql, const QVariantList &params,
                                              FrontOfficeLookups *kept);

// Posts the call on the current record of call (a SANTRAL dataset in browse
// state) when AKTARILDI is false and FIYAT is not 0: writes the folio line
// through fdm->tFIsl and sets AKTARILDI, in one transaction. Returns true
// when it posted. Throws on a database error; then neither is written.
// Within a batch of the intake (batch given) the line is dated by the batch's
// kept date, the extension's room and the room's stay are taken from the
// batch's look-ups, and tFIsl is left open for the batch's next line.
bool PostCallToFolio(TFDM *fdm, db::Dataset *call, const FolioPostingSettings &settings,
                     CallBatch *batch = nullptr);

// The after-post step of tSantral: posts the call when the post inserted it,
// within the batch the module is storing (TFDM::Batch). In a batch the
// posting is a step of its own inside the store (CallBatch::runInner): when
// the front office refuses it, the folio line and the mark are undone, the
// stored row stays (AKTARILDI false) and the intake logs the error as the
// store's. Without a batch its errors leave the post.
void PostInsertedCallToFolio(TFDM *fdm, db::Dataset *call);

// Creates the MINIBAR table the minibar lines need, once per database; an
// error goes to the call path's log.
void PrepareHotelPostings();

// Shared by the hotel postings: the shared module's main connection (throws
// vcl::Exception when there is none), the first row of a SELECT on it with
// the program's upper-case names (nullopt without a row), and a statement.
db::Connection &FrontOfficeConnection();
std::optional<QSqlRecord> FrontOfficeRow(const QString &sql);
void FrontOfficeExec(const QString &sql);

// How InWriteTransaction runs inside a transaction already open.
enum class Nested {
  Savepoint, // under a savepoint of its own: a failure undoes only its writes
  Bare,      // bare: a failure leaves the whole transaction to be rolled back
             // (a batch's try without savepoints, see CallBatch)
};

// Runs fn in a transaction on the connection that takes the write lock at
// once; on an exception the transaction is rolled back and the exception
// passed on. Inside a transaction already open (the call path stores each
// line in one) fn runs as nested says.
template <typename Fn>
void InWriteTransaction(db::Connection &connection, Fn &&fn, Nested nested = Nested::Savepoint) {
  if (connection.inTransaction()) {
    if (nested == Nested::Bare)
      fn();
    else
      connection.runInSavepoint(std::forward<Fn>(fn));
    return;
  }
  connection.beginWriteTrans();
  try {
    fn();
    connection.commitTrans();
  } catch (...) {
    if (connection.inTransaction()) {
      try {
        connection.rollbackTrans();
      } catch (...) {
        // the first error is the one to pass on
      }
    }
    throw;
  }
}

} // namespace calls
