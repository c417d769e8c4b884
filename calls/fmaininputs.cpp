// The main window's inputs besides the plain serial line: the Karel timer,
// the Telesis timer and the check socket's answer.

#include "calls/callpathsettings.h"
#include "calls/callview.h"
#include "calls/callviewwidget.h"
#include "calls/exchangeinputs.h"
#include "calls/fmain.h"
#include "calls/lineintake.h"
#include "data/ddset.h"
#include "data/korvanedb.h"
#include "data/messages.h"
#include "platform/serial/comport.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

QString claimedFilter() {
  return QStringLiteral("KNO = ") + QString::number(calls::TelesisClaimed);
}

} // namespace

void TFMain::TKarelTimer() {
  calls::RunTickOnce(karelTickRunning_, [this] {
    if (calls::SettingOn(calls::KarelSection, QStringLiteral("Karel Handshake Modu Aktif"))) {
      // The exchange answers the ACK with its next record, which the intake reads.
      ComPort->write(calls::KarelHandshakeByte);
      data::SetStatusText(QStringLiteral("Karele komut gönderildi"), 0);
      repaint();
      ComPortRxFlag();
      MKarel->hide();
      return;
    }
    const QString text =
        calls::TakeOverKarelLog(calls::KarelLogFileName(), calls::KarelTempFileName());
    MKarel->setPlainText(text);
    if (text.isEmpty())
      return;
    Intake->appendText(text);
    data::SetStatusText(QStringLiteral("Karelden Okunanlar Alındı, Şimdi Aktarım Başlıyacak..."),
                        0);
    repaint();
    ComPortRxFlag();
  });
}

void TFMain::TelesisTimer() {
  calls::RunTickOnce(telesisTickRunning_, [this] {
    if (!OpenTelesisPending())
      return;
    MarkTelesisRead();
    AppendTelesisLines();
    repaint();
    ComPortRxFlag();
  });
}

bool TFMain::OpenTelesisPending() {
  const calls::TelesisNames names = calls::ReadTelesisNames();
  tTelesis->close();
  // Claim first: a row the Telesis program writes from now on keeps KNO
  // NULL and is read at the next poll, never marked unread.
  DBTelesis->exec(QStringLiteral("UPDATE ") + names.table + QStringLiteral(" SET KNO=") +
                  QString::number(calls::TelesisClaimed) + QStringLiteral(" WHERE KNO IS NULL"));
  tTelesis->setETableName(names.table);
  tTelesis->setEFilter(claimedFilter());
  tTelesis->open();
  return !tTelesis->isEmpty();
}

void TFMain::MarkTelesisRead() {
  const calls::TelesisNames names = calls::ReadTelesisNames();
  DBTelesis->exec(QStringLiteral("UPDATE ") + names.table + QStringLiteral(" SET KNO=0 WHERE ") +
                  claimedFilter());
}

void TFMain::AppendTelesisLines() {
  const QStringList columns = calls::ReadTelesisNames().columns();
  tTelesis->first();
  while (!tTelesis->eof()) {
    QStringList values;
    for (const QString &column : columns)
      values << tTelesis->fieldByName(column)->asString();
    Intake->appendText(calls::TelesisViewLine(QDateTime::currentDateTime(), values));
    Gorusmeler->repaint();
    tTelesis->next();
  }
}

QByteArray TFMain::SSocketClientRead(const QByteArray &request) const {
  return calls::CheckSocketAnswer(request, ComPort->connected());
}
