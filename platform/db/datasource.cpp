/*
 * Relays a dataset's dataChanged, stateChanged and fieldChanged signals to data-aware controls,
 * passing them on only while the source is enabled. setDataset swaps the three stored connections
 * for ones on the new dataset, and both it and setEnabled emit signals afterwards so that
 * listeners read again.
 */
#include "platform/db/datasource.h"

namespace db {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::DataSource(Dataset *dataset, QObject *parent) : QObject(parent) { setDataset(dataset); }

void DataSource::setDataset(Dataset *dataset) {
  if (dataset_ == dataset)
    return;
  for (auto &link : links_)
    disconnect(link);
  dataset_ = dataset;
  if (dataset) {
    links_[0] = connect(dataset, &Dataset::dataChanged, this, [this] {
      if (enabled_)
        emit dataChanged();
    });
    links_[1] = connect(dataset, &Dataset::stateChanged, this, [this] {
      if (enabled_)
        emit stateChanged();
    });
    links_[2] = connect(dataset, &Dataset::fieldChanged, this, [this](Field *field) {
      if (enabled_)
        emit fieldChanged(field);
    });
  }
  emit datasetChanged();
  if (enabled_)
    emit dataChanged();
}

void DataSource::setEnabled(bool on) {
  if (enabled_ == on)
    return;
  enabled_ = on;
  emit stateChanged();
  emit dataChanged();
}

DatasetState DataSource::state() const {
  // Without a dataset or while disabled, the source reports Inactive whatever the dataset's state.
  if (!dataset_ || !enabled_)
    return DatasetState::Inactive;
  return dataset_->state();
}

} // namespace db
