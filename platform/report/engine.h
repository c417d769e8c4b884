#pragma once
// Preparing a report: runs the bands of each design page over their
// datasets and places the objects on pages.

#include "platform/report/design.h"
#include "platform/report/prepared.h"

#include <QHash>
#include <QPointer>
#include <QString>

namespace db {
class Dataset;
}

namespace report {

struct DatasetBinding {
  QPointer<db::Dataset> dataset;
  bool opensOnDemand = true;
};

// Keys of datasets and variables are upper-cased names.
PreparedReport prepareDesign(const Design &design, const QHash<QString, DatasetBinding> &datasets,
                             const QHash<QString, QString> &variables);

} // namespace report
