/*
 * Builds a column of labelled, data-bound editors on a parent widget. The constructor fixes the
 * column's place and widths, and each add() puts one row at the running top, then moves that top
 * down, so rows appear in the order of the calls.
 */
#include "callforms/recordeditors.h"

#include "platform/grid/editors/dbeditors.h"

#include <QLabel>

namespace callforms {

namespace {
constexpr int rowHeight = 24;
}

RecordEditors::RecordEditors(QWidget *parent, db::DataSource *source, int left, int top,
                             int labelWidth, int editWidth)
    : parent_(parent), source_(source), left_(left), top_(top), labelWidth_(labelWidth),
      editWidth_(editWidth) {}

grid::TcxDBMaskEdit *RecordEditors::add(const char *field, const QString &caption) {
  const QString name = QString::fromLatin1(field);
  if (!caption.isEmpty()) {
    auto *label = new QLabel(caption, parent_);
    label->setObjectName(QStringLiteral("L") + name);
    // The label is right-aligned and ends 6 pixels before the editor, which starts at left_ +
    // labelWidth_.
    label->setGeometry(left_, top_, labelWidth_ - 6, 21);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  auto *edit = new grid::TcxDBMaskEdit(parent_);
  edit->setObjectName(QStringLiteral("E") + name);
  edit->setGeometry(left_ + labelWidth_, top_, editWidth_, 21);
  edit->dataBinding()->setDataSource(source_);
  edit->dataBinding()->setDataField(name);
  // Rows are 24 apart while the widgets are 21 high, leaving a 3-pixel gap; a first top of 10 puts
  // the third row at 58.
  top_ += rowHeight;
  return edit;
}

} // namespace callforms
