#pragma once
// The link between a dataset and data-aware controls: relays the dataset's
// notifications while enabled.

#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>

namespace db {

class DataSource : public QObject {
  Q_OBJECT
public:
  explicit DataSource(QObject *parent = nullptr);
  explicit DataSource(Dataset *dataset, QObject *parent = nullptr);

  Dataset *dataset() const { return dataset_; }
  void setDataset(Dataset *dataset);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Controls put the dataset into edit mode when the user types.
  bool autoEdit() const { return autoEdit_; }
  void setAutoEdit(bool on) { autoEdit_ = on; }
  DatasetState state() const;

signals:
  void dataChanged();
  void stateChanged();
  void fieldChanged(db::Field *field);
  void datasetChanged();

private:
  QPointer<Dataset> dataset_;
  bool enabled_ = true;
  bool autoEdit_ = true;
  QMetaObject::Connection links_[3];
};

} // namespace db
