#pragma once
// A company database of one engine with the front office's rows the hotel
// postings read: extensions and rooms, a guest in house, products, minibar
// codes and discount rules; the shared and the call data module on it, the
// hotel postings installed and the program date fixed.

#include "calls/callview.h"
#include "calls/folioposting.h"
#include "data/services/sqlfunctions.h"
#include "tests/calls/callmodules.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

namespace hoteltest {

using callstest::PostgreSQL;
using callstest::SQLite;
using testsupport::dateTimeOf;

// The program date of every test.
inline const QDate programDate{2026, 3, 5};

// Call and command lines: extension in columns 1-4, dialled digits 6-20,
// duration 22-29, pulses 31-35.
inline QString callLine(const QString &ichat, const QString &dialled, const QString &sure = {},
                        const QString &pulses = {}) {
  return ichat.leftJustified(5, ' ') + dialled.leftJustified(16, ' ') + sure.leftJustified(9, ' ') +
         pulses.leftJustified(6, ' ') + QStringLiteral("T01");
}

// A minibar line: extension in columns 10-12, the marker field in 14-18.
inline QString minibarLine(const QString &ichat, const QString &item) {
  return QStringLiteral("M        ") + ichat + QLatin1Char(' ') + item + QStringLiteral("   ");
}

struct Fixture : callstest::CallModules {
  calls::CallLineModel view;
  int engine;

  explicit Fixture(int engineRow) : CallModules(engineRow), engine(engineRow) {
    if (!company.ok())
      return;
    calls::SetActiveCallView(&view);
    calls::PrepareHotelPostings();

    setColumns("ICHAT", 1, 4);
    setColumns("ARANAN", 6, 20);
    setColumns("ARANANNO", 6, 20);
    setColumns("SURE", 22, 29);
    setColumns("KONTUR", 31, 35);
    setColumns("NOTE", 37, 40);
    exec("INSERT INTO PTARIH (TARIH) VALUES (" + data::SqlDate(programDate) + ")");
    exec("INSERT INTO ICHAT (KODU,YERI) VALUES ('201','101')");
    exec("INSERT INTO ICHAT (KODU,YERI) VALUES ('202','102')");
    exec("INSERT INTO ICHAT (KODU,YERI) VALUES ('203','103')"); // a room without a guest
    exec("INSERT INTO ICHAT (KODU,YERI) VALUES ('204','')");    // no room
    for (const char *room : {"101", "102", "103", "1203"})
      exec(QStringLiteral("INSERT INTO ODALAR (ODANO,DURUM) VALUES ('%1','ESKI')")
               .arg(QLatin1String(room)));
    exec("INSERT INTO RES (KNO,DURUM,ODANO,MADI1,KONAKLAMA,FOLYOIND,ACENTA,EK2,CCTYPE,GRUP) "
         "VALUES (10,'I','101','Ali Veli','SATIS',10,'ACME','WEB','VISA','G1')");
    exec("INSERT INTO RES (KNO,DURUM,ODANO,MADI1,KONAKLAMA) VALUES (9,'C','101','Gone','SATIS')");
    exec("INSERT INTO STOK (STOKID,KODU,ADI,TURU,GGRUP) VALUES (5,'P05','Su','Mamul','ICECEK')");
    exec("INSERT INTO STOK (STOKID,KODU,ADI,TURU,GGRUP) VALUES (1,'P01','Kola','Mamul','ICECEK')");
    exec("INSERT INTO MINIBAR (KODU,URUNADI,FIYAT,STOKID) VALUES ('05','Su Mb',7.5,5)");
    exec("INSERT INTO MINIBAR (KODU,URUNADI,FIYAT,STOKID) VALUES ('01','Kola Mb',12,1)");
    exec("INSERT INTO MINIBAR (KODU,URUNADI,FIYAT,STOKID) VALUES ('02','Fistik',4,99)");
    // The rule that applies, a higher one for another department and one
    // without a rate (which must not win over a real rate).
    addDiscount(3, "10", "'44,45'");
    addDiscount(4, "50", "'99'");
    addDiscount(5, "NULL", "'44'");
    exec("UPDATE KNO SET SONNO=500");
  }
  ~Fixture() { calls::SetActiveCallView(nullptr); }

  void addDiscount(int id, const char *rate, const char *department) {
    exec(QStringLiteral("INSERT INTO INDTANIM (INDID,INDORAN,BASTARIH,SONTARIH,DEPART,URUNGRUBU,"
                        "GELISS) VALUES (%1,%2,%3,%4,%5,'ICECEK,YIYECEK',0)")
             .arg(id)
             .arg(QLatin1String(rate), data::SqlDate(programDate.addDays(-10)),
                  data::SqlDate(programDate.addDays(10)), QLatin1String(department)));
  }

  int count(const QString &table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }
  // The first row of a query with the program's names.
  QSqlRecord row(const QString &sql) {
    QSqlQuery q = module.DB->exec(sql);
    return q.next() ? db::Connection::programRecord(q.record()) : QSqlRecord();
  }

  // Statements the translator is not asked to map (triggers for failures).
  bool rawExec(const QString &sql) {
    QSqlQuery q(module.DB->database());
    if (!q.exec(sql)) {
      qWarning() << q.lastError().text();
      return false;
    }
    return true;
  }
  // Every change of the table (INSERT or UPDATE) fails from now on.
  bool failOn(const QString &when, const QString &table) {
    if (engine == SQLite)
      return rawExec("CREATE TRIGGER FAIL_" + table + " BEFORE " + when + " ON " + table +
                     " BEGIN SELECT RAISE(ABORT,'injected failure'); END");
    return rawExec("CREATE OR REPLACE FUNCTION fail_injected() RETURNS trigger LANGUAGE plpgsql "
                   "AS $$ BEGIN RAISE EXCEPTION 'injected failure'; END $$") &&
           rawExec("CREATE TRIGGER fail_" + table.toLower() + " BEFORE " + when + " ON " +
                   table.toLower() + " FOR EACH ROW EXECUTE FUNCTION fail_injected()");
  }

  // The text of an action file in the folder Actions (empty when missing).
  QString actionFile(const QString &name) {
    QFile f(QDir(folder.path()).filePath(QStringLiteral("Actions/") + name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

} // namespace hoteltest

#define HOTEL_FIXTURE(name, engine) SANTRAL_MODULE_DB(hoteltest::Fixture, name, engine)
