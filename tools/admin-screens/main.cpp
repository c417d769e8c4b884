// The groups form (record page with a group's rights), the users form and
// the messages (record pages with their look-ups) and the log (list and
// record page of a deleted call) on a fresh SQLite company database:
//   admin-screens DIR     PNG files in DIR
#include "StdForms/admin/adminforms.h"
#include "app/scratchprogram.h"
#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "platform/vcl/component.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>

int main(int argc, char *argv[]) {
  vcl::Application app(argc, argv);
  // Defaults to the current folder, and mkpath creates any missing part of the path.
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(dir);
  startup::ScratchProgram scratch;
  // Without the scratch company database the tool ends with 1 before any screen is made.
  if (!scratch.ok())
    return 1;
  TFSDM &module = scratch.module();
  QTextStream out(stdout);
  // MUHASEBE (YGRUBU 1) gets three USERD rows, AYSE points to it through GRUBU and to the SUBELER
  // and DEPO rows through SUBEID 1 and DEPOID 2, and the message links AYSE and S, so the look-ups
  // on the record pages have rows to resolve. The exec results are not checked.
  for (const char *sql :
       {"INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU,STOK,RAPORLAR,ONBURO,POS) VALUES "
        "('MUHASEBE','Muhasebe Grubu',4,1,1,1,1,0)",
        "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
        "('MUHASEBE','Görüşme Listesi',1,1,1,0,1,1,1,1,1)",
        "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
        "('MUHASEBE','Görüşme Listesi Menu',1,1,1,1,1,1,1,1,1)",
        "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
        "('MUHASEBE','Rehber',1,0,0,0,1,1,1,1,1)",
        "INSERT INTO [USER] (KODU,ADI,YETKISI,GRUBU,YGRUBU,DIL,SUBEID,DEPOID) VALUES "
        "('AYSE','Ayşe Kaya',4,'MUHASEBE',0,'TR',1,2)",
        "INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES ('S','Sistem',7,0)",
        "INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'A','Merkez')",
        "INSERT INTO DEPO (DEPOID,DEPOADI,SUBEID) VALUES (2,'Ana Depo',1)",
        "INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES "
        "(1,'2026-12-16 09:30:00',0,'Toplantı saat 11''de.','AYSE','S')"})
    module.DB->exec(QString::fromUtf8(sql));
  // A call deleted through the program's dataset, so that the log holds it.
  module.DB->setEUserCode(QStringLiteral("S (pc)"));
  {
    // The dataset works on SANTRAL after the user code above has been set on the connection.
    TDDSet calls;
    calls.setConnection(module.DB);
    calls.setETableName(QStringLiteral("SANTRAL"));
    calls.open();
    calls.insert();
    calls.fieldByName(QStringLiteral("TARIH"))->setValue(QDateTime(QDate(2026, 12, 16), {}));
    // SAAT carries only the time of day, on a fixed base day.
    calls.fieldByName(QStringLiteral("SAAT"))
        ->setValue(QDateTime(QDate(1899, 12, 30), QTime(10, 15)));
    calls.fieldByName(QStringLiteral("ICHAT"))->setValue(QStringLiteral("201"));
    calls.fieldByName(QStringLiteral("ARANANNO"))->setValue(QStringLiteral("02125550000"));
    calls.fieldByName(QStringLiteral("FIYAT"))->setValue(12.5);
    // post writes the row first, so that deleteRecord removes a stored call through the dataset.
    calls.post();
    calls.deleteRecord();
  }

  {
    // Each form lives in its own block and is destroyed before the next one is built.
    stdforms::TFUserGrup groups;
    groups.show();
    // The record page TSR is brought forward before the grab, and processEvents lets it lay out
    // and paint.
    groups.PC->setCurrentWidget(groups.TSR);
    QApplication::processEvents();
    groups.grab().save(dir + QStringLiteral("/usergrup.png"));
  }
  {
    stdforms::TFUser users;
    users.show();
    // Moving the grid to AYSE makes the record page show her row.
    users.tDBG->locate(QStringLiteral("KODU"), QStringLiteral("AYSE"));
    users.PC->setCurrentWidget(users.TSR);
    QApplication::processEvents();
    users.grab().save(dir + QStringLiteral("/user.png"));
  }
  {
    stdforms::TFMesaj messages;
    messages.show();
    messages.PC->setCurrentWidget(messages.TSR);
    QApplication::processEvents();
    messages.grab().save(dir + QStringLiteral("/mesaj.png"));
  }
  {
    stdforms::TFLog log;
    log.show();
    QApplication::processEvents();
    // The log is grabbed twice: first the list page it opens on, then the record page.
    log.grab().save(dir + QStringLiteral("/log-list.png"));
    log.PC->setCurrentWidget(log.TSR);
    QApplication::processEvents();
    log.grab().save(dir + QStringLiteral("/log-record.png"));
  }
  out << "screens saved in " << dir << Qt::endl;
  return 0;
}
