#pragma once
// Currency rates: a service on the shared module's datasets.

#include <QDate>
#include <QString>

namespace data {

// The rate of a currency on a date from DOVIZISL: 1 for an empty code, a
// missing row, a zero rate or an error. The rate column is KUR followed by
// letters or digits (default KUR3); any other is replaced by the setting
// "Sistem", "Standart Kur Tipi".
double ExchangeRate(const QString &currency, const QString &rateColumn = {},
                    const QDate &date = QDate::currentDate());

} // namespace data
