#pragma once
// The record page's editors where the form has no controls of its own: one
// labelled line per visible data field of a data source's dataset. Typing
// puts the dataset into edit state while the source allows AutoEdit; the
// lines follow the current record.

#include <QPointer>
#include <QScrollArea>

namespace db {
class DataSource;
}

namespace stdforms {

class RecordFields : public QScrollArea {
  Q_OBJECT
public:
  RecordFields(db::DataSource *source, QWidget *parent = nullptr);
  // Makes the lines again when the dataset's fields changed, then fills them.
  void rebuild();
  // The current record's values into the lines.
  void refresh();

private:
  QPointer<db::DataSource> source_;
  QStringList fieldNames_;
  bool writing_ = false;
};

} // namespace stdforms
