/*
 * Defines the two report hooks, each under the name its constructor is given.
 */
#include "data/base/reporthooks.h"

namespace data {

vcl::Hook<void(const QString &reportName, const QString &version)>
    ReportPreparer("data::ReportPreparer");
vcl::Hook<void(const QString &designName, db::Dataset *dataset)>
    Fr3ReportRunner("data::Fr3ReportRunner");

} // namespace data
