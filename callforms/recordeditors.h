#pragma once
// A column of labelled data-aware line editors on a record page: each add()
// puts a caption and a TcxDBMaskEdit bound to a field below the previous one.

#include <QString>

class QWidget;

namespace db {
class DataSource;
}

namespace grid {
class TcxDBMaskEdit;
}

namespace callforms {

class RecordEditors {
public:
  RecordEditors(QWidget *parent, db::DataSource *source, int left, int top, int labelWidth,
                int editWidth);
  // The editor "E" + field, its label "L" + field (none for an empty caption).
  grid::TcxDBMaskEdit *add(const char *field, const QString &caption);

private:
  QWidget *parent_;
  db::DataSource *source_;
  int left_, top_, labelWidth_, editWidth_;
};

} // namespace callforms
