/*
 * Moves the call records dated up to a chosen day from SANTRAL into SANTARV, from a dialog. The
 * dialog proposes the last day of the month before the program date. The post button runs
 * ArchiveCalls, which raises the command timeout, copies and deletes in one transaction and then
 * restores the timeout. If the number copied differs from the number deleted, the whole move is
 * rolled back; the outcome is reported in a message.
 */
#include "calls/farsivleme.h"

#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/connection.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/prompts.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace calls {

namespace {

// Half an hour, since the copy and the delete can cover many rows.
constexpr int archiveTimeoutSeconds = 1800;

// The copy of the calls up to day into the archive. The "SQL Server 2000"
// form also copies COUNTER.
QString copyStatement(const QString &day) {
  const bool withCounter = data::SettingOn(data::cfg::SqlServer2000);
  // Both statements use the same column list, so the copied values line up.
  const QString columns = withCounter
                              ? QStringLiteral("TARIH,COUNTER,SAAT,ICHAT,ARANANNO,SURE,KONTUR,"
                                               "FIYAT,[NOTE],AKTARILDI,KCN")
                              : QStringLiteral("TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,"
                                               "[NOTE],AKTARILDI,KCN");
  // day is spliced into the SQL as it stands; the caller passes the text of data::SqlDate.
  return QStringLiteral("INSERT INTO SANTARV (") + columns + QStringLiteral(" ) SELECT ") +
         columns + QStringLiteral("  FROM SANTRAL WHERE TARIH <= ") + day;
}

// Copies and removes the calls up to day in one transaction of conn; throws
// what failed after rolling back.
void moveCalls(db::Connection *conn, const QString &day) {
  if (!conn->isOpen())
    conn->open();
  // Copy and delete share one transaction, so rows are not left both archived and kept, or removed
  // without being archived.
  conn->beginSnapshotTrans();
  try {
    const int copied = conn->execAffected(copyStatement(day));
    const int removed =
        conn->execAffected(QStringLiteral("DELETE FROM SANTRAL WHERE TARIH <= ") + day);
    // Equal counts are the check that the same rows were copied and deleted. For example, 120
    // copied against 118 deleted throws, and the catch rolls back.
    if (copied != removed)
      throw vcl::Exception(
          QStringLiteral("Arşive %1 kayıt eklendi, %2 kayıt silindi; işlem geri alındı.")
              .arg(copied)
              .arg(removed));
    conn->commitTrans();
  } catch (...) {
    if (conn->inTransaction()) {
      // A failing rollback is swallowed so that the original error is the one rethrown.
      try {
        conn->rollbackTrans();
      } catch (const std::exception &) {
        // The connection is gone: the engine has dropped the transaction.
      }
    }
    throw;
  }
}

} // namespace

// Any day gives the last day of the month before; in January that is the last day of December of
// the previous year.
QDate ArchiveProposal(const QDate &date) { return QDate(date.year(), date.month(), 1).addDays(-1); }

TFArsivleme::TFArsivleme(QWidget *parent) : data::TFSimple(parent) {
  setObjectName(QStringLiteral("FArsivleme"));
  setWindowTitle(QStringLiteral("Arşivleme Programı"));
  resize(380, 200);
  BtnPost->setText(QStringLiteral("&Başlat"));

  Label1 = new QLabel(QStringLiteral("Seçtiğiniz tarihe kadarki işlemler arşive kaldırılacaktır."),
                      Panel3);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  DTP = new QDateEdit(Panel3);
  DTP->setObjectName(QStringLiteral("DTP"));
  DTP->setCalendarPopup(true);
  DTP->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));

  auto *layout = new QVBoxLayout(Panel3);
  layout->addWidget(Label1);
  layout->addWidget(DTP);
  layout->addStretch(1);
}

void TFArsivleme::FormShow() {
  data::TFSimple::FormShow();
  DTP->setDate(ArchiveProposal(data::ProgramDate()));
}

void TFArsivleme::BtnPostClick() {
  data::TFSimple::BtnPostClick();
  ArchiveCalls();
}

void TFArsivleme::ArchiveCalls() {
  db::Connection *conn = FSDM->DB;
  QString failure;
  {
    // The wait cursor lives only in this block, so it is gone before the message is shown.
    vcl::WaitCursor busy(vcl::WaitCursor::After::Arrow);
    const int earlierTimeout = conn->commandTimeout();
    // The guard restores the earlier timeout after both success and failure.
    const auto restore = qScopeGuard([&] { conn->setCommandTimeout(earlierTimeout); });
    try {
      conn->setCommandTimeout(archiveTimeoutSeconds);
      moveCalls(conn, data::SqlDate(DTP->date()));
    } catch (const std::exception &e) {
      // The text is only kept here and shown after the block, once the cursor and the timeout are
      // restored.
      failure = QString::fromUtf8(e.what());
    }
  }
  if (failure.isEmpty())
    data::ShowInfo(QStringLiteral("Arşivleme İşlemi Tamamlandı"));
  else
    vcl::showMessage(data::Translate(QStringLiteral("Arşivleme İşlemi Tamamlanamadı.")) +
                     QStringLiteral("\n\r") + failure);
}

} // namespace calls
