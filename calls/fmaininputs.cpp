// The main window's inputs besides the plain serial line: the Karel timer,
// the Telesis timer and the check socket's answer.

#include "calls/callpathsettings.h"
#include "calls/callview.h"
#include "calls/callviewwidget.h"
#include "calls/exchangeinputs.h"
#include "calls/fmain.h"
#include "calls/intakejournal.h"
#include "calls/lineintake.h"
#include "data/base/ddset.h"
#include "data/base/korvanedb.h"
#include "data/services/messages.h"
#include "platform/serial/comport.h"
#include "platform/vcl/exceptions.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTimer>

namespace {

// A claim number no earlier poll used recently (KNO of the claimed rows).
int nextTelesisClaim(int previous) {
  int claim = -int(QDateTime::currentMSecsSinceEpoch() % 2000000000) - 1;
  if (claim == previous)
    claim = previous == -2000000000 ? -1 : previous - 1;
  return claim;
}

QString telesisNote(int claim) { return calls::TelesisReadMark + QString::number(claim); }

} // namespace

void TFMain::TKarelTimer() {
  calls::RunTickOnce(karelTickRunning_, [this] {
    if (data::SettingOn(data::cfg::KarelHandshake)) {
      // The exchange answers the ACK with its next record, which the intake reads.
      ComPort->write(calls::KarelHandshakeByte);
      data::SetStatusText(QStringLiteral("Karele komut gönderildi"), 0);
      repaint();
      ComPortRxFlag();
      MKarel->hide();
      return;
    }
    if (!karelStateRead_) {
      // Where the journal says the last run stopped.
      if (calls::IntakeJournal *journal = Intake->journal()) {
        karelLog_ =
            calls::KarelFileState::fromText(journal->lastLineStartingWith(calls::KarelLogMark));
        karelTemp_ =
            calls::KarelFileState::fromText(journal->lastLineStartingWith(calls::KarelTempMark));
      }
      karelStateRead_ = true;
    }
    const QString tempName = calls::KarelTempFileName();
    const calls::KarelTake take =
        calls::TakeKarelFiles(calls::KarelLogFileName(), tempName, karelLog_, karelTemp_);
    MKarel->setPlainText(take.text);
    if (!take.text.isEmpty()) {
      // The text and how far it reaches, in one piece: after a crash the
      // journal holds both or neither.
      QString text = take.text;
      if (!text.endsWith(QLatin1Char('\r')) && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\r');
      text += take.temp ? calls::KarelTempMark + take.temp->toText()
                        : calls::KarelLogMark + take.log.toText();
      Intake->appendText(text + QLatin1Char('\r'));
    }
    if (take.temp)
      karelTemp_ = *take.temp;
    else
      karelLog_ = take.log;
    calls::DeleteKarelTemp(tempName); // only once its text is in the journal
    if (take.text.isEmpty())
      return;
    data::SetStatusText(QStringLiteral("Karelden Okunanlar Alındı, Şimdi Aktarım Başlıyacak..."),
                        0);
    repaint();
    ComPortRxFlag();
  });
}

void TFMain::TelesisTimer() {
  calls::RunTickOnce(telesisTickRunning_, [this] {
    if (!TelesisReachable() || !OpenTelesisPending())
      return;
    AppendTelesisLines();
    MarkTelesisRead();
    repaint();
    ComPortRxFlag();
  });
}

bool TFMain::TelesisReachable() {
  if (DBTelesis->isOpen())
    return true;
  try {
    DBTelesis->open();
  } catch (const std::exception &e) {
    const QString text = vcl::exceptionMessage(e);
    if (text == telesisUnreachable_)
      return false; // said already
    telesisUnreachable_ = text;
    throw;
  }
  telesisUnreachable_.clear();
  return true;
}

bool TFMain::OpenTelesisPending() {
  const calls::TelesisNames names = calls::ReadTelesisNames();
  tTelesis->close();
  const QString table = QStringLiteral("UPDATE ") + names.table;
  // Rows of a poll that did not finish: read again unless the journal holds
  // their lines.
  if (calls::IntakeJournal *journal = Intake->journal()) {
    QList<int> claims;
    {
      QSqlQuery q = DBTelesis->exec(QStringLiteral("SELECT DISTINCT KNO FROM ") + names.table +
                                    QStringLiteral(" WHERE KNO < 0"));
      while (q.next())
        claims << q.value(0).toInt();
    }
    for (const int claim : claims)
      if (journal->holdsLine(telesisNote(claim)))
        DBTelesis->exec(table + QStringLiteral(" SET KNO=0 WHERE KNO=") + QString::number(claim));
  }
  // Claim first: a row the Telesis program writes from now on keeps KNO
  // NULL and is read at the next poll, never marked unread.
  telesisClaim_ = nextTelesisClaim(telesisClaim_);
  const QString claim = QString::number(telesisClaim_);
  DBTelesis->exec(table + QStringLiteral(" SET KNO=") + claim +
                  QStringLiteral(" WHERE KNO IS NULL OR KNO < 0"));
  tTelesis->setETableName(names.table);
  tTelesis->setEFilter(QStringLiteral("KNO = ") + claim);
  tTelesis->open();
  return !tTelesis->isEmpty();
}

void TFMain::MarkTelesisRead() {
  const calls::TelesisNames names = calls::ReadTelesisNames();
  DBTelesis->exec(QStringLiteral("UPDATE ") + names.table +
                  QStringLiteral(" SET KNO=0 WHERE KNO = ") + QString::number(telesisClaim_));
}

void TFMain::AppendTelesisLines() {
  const QStringList columns = calls::ReadTelesisNames().columns();
  QString text;
  tTelesis->first();
  while (!tTelesis->eof()) {
    QStringList values;
    for (const QString &column : columns)
      values << tTelesis->fieldByName(column)->asString();
    text += calls::TelesisViewLine(QDateTime::currentDateTime(), values);
    tTelesis->next();
  }
  Intake->appendText(text + telesisNote(telesisClaim_) + QLatin1Char('\r'));
  Gorusmeler->repaint();
}

QByteArray TFMain::SSocketClientRead(const QByteArray &request) const {
  return calls::CheckSocketAnswer(request, ComPort->connected());
}
