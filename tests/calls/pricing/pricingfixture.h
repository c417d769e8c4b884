#pragma once
// The shared and the call data module on a fresh company database of one
// engine, the column settings of the test lines and a call view for notes.

#include "calls/callpathsettings.h"
#include "calls/callview.h"
#include "data/services/sqlfunctions.h"
#include "tests/calls/callmodules.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace pricingtest {

using callstest::PostgreSQL;
using callstest::SQLite;

// The columns of the test lines: extension 1-4, number 6-20, duration 22-29,
// pulses 31-35, trunk 37-40, call code 42-47; the private-line fields
// follow: extension 50-53, number 55-69, duration 71-78, pulses 80-84.
inline QString callLine(const QString &ichat, const QString &number, const QString &sure,
                        const QString &pulses, const QString &trunk = "T01",
                        const QString &code = {}) {
  return ichat.leftJustified(5, ' ') + number.leftJustified(16, ' ') + sure.leftJustified(9, ' ') +
         pulses.leftJustified(6, ' ') + trunk.leftJustified(5, ' ') + code.leftJustified(8, ' ');
}
inline QString privateFields(const QString &ichat, const QString &number, const QString &sure,
                             const QString &pulses) {
  return ichat.leftJustified(5, ' ') + number.leftJustified(16, ' ') + sure.leftJustified(9, ' ') +
         pulses;
}

struct Stored {
  QString ichat, aranan, sure, note, code;
  int kontur = 0;
  double fiyat = 0;
  bool aktarildi = true;
  QDate tarih;
  QTime saat;
};

struct Fixture : callstest::CallModules {
  calls::CallLineModel view;

  explicit Fixture(int engine) : CallModules(engine) {
    if (!company.ok())
      return;
    calls::SetActiveCallView(&view);
    setColumns("ICHAT", 1, 4);
    setColumns("ARANANNO", 6, 20);
    setColumns("SURE", 22, 29);
    setColumns("KONTUR", 31, 35);
    setColumns("NOTE", 37, 40);
    setColumns("ARAMAKODU", 42, 47);
    setColumns("ICHAT2", 50, 53);
    setColumns("ARANANNO2", 55, 69);
    setColumns("SURE2", 71, 78);
    setColumns("KONTUR2", 80, 84);
    exec("INSERT INTO ICHAT (KODU,YERI) VALUES ('101','101')");
    exec("INSERT INTO ICHAT (KODU,YERI,CARPAN) VALUES ('102','102',1.5)");
  }
  ~Fixture() { calls::SetActiveCallView(nullptr); }

  // The trunk carried from one stored line to the next, as the intake carries it.
  QString trunk;
  void store(const QString &line) { calls::StoreCallRecord(line, trunk); }

  // The snapshot as the main window and the serial set-up read it.
  void readSettings() {
    calls::CallPath = calls::ReadCallPathSettings();
    calls::ReadLinkValues(calls::CallPath);
  }

  QList<Stored> rows() {
    QList<Stored> out;
    QSqlQuery q = module.DB->exec("SELECT ICHAT,ARANANNO,SURE,[NOTE],ARAMAKODU,KONTUR,FIYAT,"
                                  "AKTARILDI,TARIH,SAAT FROM SANTRAL ORDER BY [NO]");
    while (q.next()) {
      auto dateTime = [&](int i) { return testsupport::dateTimeOf(q.value(i)); };
      out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                  q.value(3).toString(), q.value(4).toString(), q.value(5).toInt(),
                  q.value(6).toDouble(), q.value(7).toInt() != 0, dateTime(8).date(),
                  dateTime(9).time()});
    }
    return out;
  }
};

} // namespace pricingtest

#define PRICING_FIXTURE(name, engine) SANTRAL_MODULE_DB(pricingtest::Fixture, name, engine)
