#include "callforms/manualtransfer.h"

#include "calls/fdm.h"
#include "calls/folioposting.h"
#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/prompts.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace callforms {

const QString AlreadyPostedText =
    QStringLiteral("Bu Görüşme Zaten Aktarılmış Bir Daha Aktarılamaz.");
const QString TransferDoneText = QStringLiteral("Aktarma Başarı İle Gerçekleşti");

namespace {

using data::Translate;

QString text(db::Dataset *dataset, const char *name) {
  return dataset->fieldByName(QString::fromLatin1(name))->asString();
}

void cancelPending(db::Dataset *dataset) {
  if (dataset->state() == db::DatasetState::Insert || dataset->state() == db::DatasetState::Edit)
    dataset->cancel();
}

// Whether the stored call is posted, read inside the write transaction. On
// the server engine the row stays locked until the transaction ends, so a
// second workstation waits and then sees the mark; the file engine's write
// transaction admits one writer at a time.
bool postedInDatabase(db::Connection &connection, int callNo) {
  QString sql = QStringLiteral("SELECT AKTARILDI FROM SANTRAL WHERE NO = ?");
  if (connection.engine() == db::Engine::PostgreSQL)
    sql += QStringLiteral(" FOR UPDATE");
  QSqlQuery q = connection.exec(sql, {callNo});
  if (!q.next())
    throw vcl::Exception(QStringLiteral("Görüşme bulunamadı : ") + QString::number(callNo));
  const QVariant mark = q.value(0);
  return !mark.isNull() && mark.toInt() != 0;
}

// Step 7: the folio line of the call, as the call path posts it but for the
// note, the user as its author, no revenue group or currency code, and the
// texts cut here (the list's folio dataset does not cut them on its post).
calls::CallFolioLineParts folioLineParts() {
  calls::CallFolioLineParts parts;
  parts.noteEnd = QStringLiteral(")");
  parts.author = (FSDM ? FSDM->UserCode : QString()) + QStringLiteral(" Oto Aktardı.");
  parts.revenueGroup = false;
  parts.currencyCode = false;
  parts.cutTexts = true;
  return parts;
}

// Step 8: the call's mark and the room in its NOTE.
void markCall(db::Dataset *call, const QString &room) {
  call->edit();
  call->fieldByName(QStringLiteral("AKTARILDI"))->setAsBoolean(true);
  db::Field *note = call->fieldByName(QStringLiteral("NOTE"));
  note->setAsString(note->asString() + QStringLiteral(" AKTARILAN YER:") + room);
  calls::CutTextsToFieldSizes(call);
  call->post();
}

// The call list shows what is stored again, on the same call.
void reread(db::Dataset *call, int callNo) {
  cancelPending(call);
  call->requery();
  call->locate(QStringLiteral("NO"), callNo);
}

} // namespace

void TransferCallToFolio(TDDSet *call) {
  if (!call || !call->active() || call->isEmpty())
    return;
  if (!FSDM || !FDM)
    throw vcl::Exception(QStringLiteral("Veri modülleri yok"));
  const int callNo = call->fieldByName(QStringLiteral("NO"))->asInteger();

  // 1.-2.
  vcl::showMessage(text(call, "TARIH") + QStringLiteral(" Tarihli ") + text(call, "NO") +
                   Translate(QStringLiteral(" Nolu Telefon Görüşmesi Odaya Aktarılcak")));
  if (call->fieldByName(QStringLiteral("AKTARILDI"))->asBoolean())
    throw vcl::Exception(AlreadyPostedText);

  TDDSet *folio = FDM->tFIsl2;
  TDDSet *extension = FSDM->q3;
  TDDSet *stayQuery = FSDM->q4;
  const auto closeShared = qScopeGuard([&] {
    cancelPending(folio);
    folio->close();
    extension->close();
    stayQuery->close();
  });

  // 3. The extension.
  folio->close();
  folio->setEFilter(QStringLiteral("1=2"));
  folio->open();
  const QString ichat = text(call, "ICHAT");
  data::RunSqlQ3(QStringLiteral("SELECT * FROM ICHAT WHERE KODU=") + data::QuoteSql(ichat));
  if (!extension->active())
    return; // the error was shown
  if (extension->isEmpty()) {
    vcl::showMessage(ichat + Translate(QStringLiteral(
                                 " Nolu İçhat Tanımsız, Önce İç hatlar Listesinde Tanımlayınız.")));
    return;
  }

  // 4. The room; Cancel ends the transfer.
  QString room;
  if (!vcl::inputQuery(QStringLiteral("Velto Santral"),
                       QStringLiteral("Aktarılacak Oda Numarasını Yazınız"), room))
    return;
  if (room.isEmpty())
    room = extension->fieldByName(QStringLiteral("YERI"))->asString();

  // 5.-6. The stay, the one with the highest KNO as the automatic posting takes it.
  data::RunSqlQ4(QStringLiteral("SELECT KNO,KONAKLAMA,EK3,ODANO,FOLYOIND FROM CIN WHERE ODANO=") +
                 data::QuoteSql(room) + QStringLiteral(" ORDER BY KNO DESC"));
  if (!stayQuery->active())
    return;
  const calls::FolioPostingSettings settings = calls::FolioPostingSettingsFromConfig();
  bool chargeable = false;
  calls::InHouseStay stay;
  if (stayQuery->isEmpty()) {
    vcl::showMessage(Translate(QStringLiteral("Oda Bulunamadi : ")) + room);
  } else {
    stay.kno = stayQuery->fieldByName(QStringLiteral("KNO"))->asInteger();
    stay.folioDiscount = stayQuery->fieldByName(QStringLiteral("FOLYOIND"))->asFloat();
    chargeable = calls::IsCallChargeable(text(stayQuery, "KONAKLAMA"), text(stayQuery, "EK3"),
                                         settings.postHouseUse);
  }
  if (!chargeable) {
    vcl::showMessage(QStringLiteral("aktar false"));
    return;
  }

  // 7.-8. The line and the mark, in one transaction.
  db::Connection *connection = call->connection();
  if (!connection)
    throw vcl::Exception(QStringLiteral("Görüşme tablosunun bağlantısı yok"));
  try {
    calls::InWriteTransaction(*connection, [&] {
      if (postedInDatabase(*connection, callNo))
        throw vcl::Exception(AlreadyPostedText);
      calls::WriteCallFolioLine(folio, call, stay, settings, folioLineParts());
      markCall(call, room);
    });
  } catch (...) {
    try {
      reread(call, callNo);
    } catch (...) {
      // the first error is the one to show
    }
    throw;
  }

  // 9.
  data::ShowInfo(TransferDoneText);
}

} // namespace callforms
