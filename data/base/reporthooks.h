#pragma once
// The report runs the shared module's script API starts (RaporHazirla,
// FRYazdir). The report layer above fills them at start-up.

#include "platform/vcl/hooks.h"

#include <QString>

namespace db {
class Dataset;
}

namespace data {

// Fetches the report files when missing or outdated and opens the report query form.
extern vcl::Hook<void(const QString &reportName, const QString &version)> ReportPreparer;
// Runs a report design over the dataset.
extern vcl::Hook<void(const QString &designName, db::Dataset *dataset)> Fr3ReportRunner;

} // namespace data
