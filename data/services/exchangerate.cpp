// The rate of a currency on a date, from DOVIZISL.

#include "data/services/exchangerate.h"

#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"

#include <QRegularExpression>

namespace data {

namespace {

// The rate columns of DOVIZISL: KUR followed by letters or digits.
bool isRateColumn(const QString &name) {
  // Anchored and upper-case only, so callers upper-case first. "kur1" passes as "KUR1"; "KUR"
  // alone or "KUR1 FROM X" fails.
  static const QRegularExpression pattern(QStringLiteral("^KUR[A-Z0-9]+$"));
  return pattern.match(name).hasMatch();
}

} // namespace

double ExchangeRate(const QString &currency, const QString &rateColumn, const QDate &date) {
  // Without a currency or the shared module, the rate is 1.
  if (currency.isEmpty() || !FSDM)
    return 1;
  // Falls back in order: the given column, then the standard rate setting, then KUR3.
  QString column = rateColumn.isEmpty() ? QStringLiteral("KUR3") : rateColumn.toUpper();
  if (!isRateColumn(column)) {
    column = ReadSetting(cfg::StandardRateType).toUpper();
    if (!isRateColumn(column))
      column = QStringLiteral("KUR3");
  }
  double rate = 0;
  try {
    RunSqlQ(QStringLiteral("SELECT ") + column +
            QStringLiteral(" AS SONUC FROM DOVIZISL WHERE TARIH=") + SqlDate(date) +
            QStringLiteral(" AND KODU=") + QuoteSql(currency));
    // RunSqlQ leaves its result on the shared query FSDM->q. No row for that date gives 1.
    TDDSet *q = FSDM->q;
    if (q->active())
      rate = q->isEmpty() ? 1 : q->fieldByName(QStringLiteral("SONUC"))->asFloat();
    q->close();
  } catch (const std::exception &) {
    rate = 0;
  }
  // A zero rate, including one caused by an error, becomes 1.
  return rate == 0 ? 1 : rate;
}

} // namespace data
