#pragma once
// The calls of the list benchmarks: three years of 913 calls a day over 300
// extensions, every value a fixed function of the row number, made by the
// engine itself in one statement.

#include <QDate>
#include <QString>

namespace bench {

constexpr int kCallsPerDay = 913;
inline const QDate kFirstCallDay(2024, 1, 1);

// The INSERT ... SELECT of calls rows into SANTRAL (PostgreSQL or SQLite).
inline QString callFillSql(int calls, bool pg) {
  if (pg)
    return QStringLiteral(
               "INSERT INTO santral (tarih, saat, ichat, arananno, sure, kontur, fiyat, aktarildi, "
               "kcn, "
               "aramakodu) SELECT timestamp '2024-01-01' + (i / 913) * interval '1 day', timestamp "
               "'1899-12-30' + ((i % 913) * 94) * interval '1 second', CAST(101 + (i * 7919) % 300 "
               "AS "
               "text), '0212' || (1000000 + (i * 104729) % 9000000), '00:01:00', (i * 31) % 20, "
               "((i * 31) % 20) * 0.5, i % 2, 'K', '0212' FROM generate_series(CAST(0 AS bigint), "
               "%1) i")
        .arg(calls - 1);
  return QStringLiteral(
             "INSERT INTO SANTRAL (TARIH, SAAT, ICHAT, ARANANNO, SURE, KONTUR, FIYAT, AKTARILDI, "
             "KCN, ARAMAKODU) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE "
             "i < %1) SELECT date('2024-01-01', '+' || (i / 913) || ' days') || ' 00:00:00', "
             "'1899-12-30 ' || time((i % 913) * 94, 'unixepoch'), CAST(101 + (i * 7919) % 300 AS "
             "TEXT), "
             "'0212' || (1000000 + (i * 104729) % 9000000), '00:01:00', (i * 31) % 20, ((i * 31) % "
             "20) * "
             "0.5, i % 2, 'K', '0212' FROM n")
      .arg(calls - 1);
}

// The listed day of a table of calls rows: 15 days before its last full day
// (16.12.2026 at 1,000,000).
inline QDate listedCallDay(int calls) { return kFirstCallDay.addDays(calls / kCallsPerDay - 15); }

} // namespace bench
