/*
 * Builds a scroll area of labelled line edits, one for each visible data field of the source's
 * dataset, and keeps them filled. rebuild makes the lines and names each one "E" plus its field
 * name. refresh later finds the lines by that name and copies the current record into them. Typing
 * in a line writes the text into its field. Signals from the source refresh the lines, except
 * while a line is writing.
 */
#include "StdForms/recordfields.h"

#include "platform/db/datasource.h"
#include "platform/grid/editors/dbeditors.h"

#include <QFormLayout>
#include <QLineEdit>

namespace stdforms {

RecordFields::RecordFields(db::DataSource *source, QWidget *parent)
    : QScrollArea(parent), source_(source) {
  setObjectName(QStringLiteral("PKayitAlanlari"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  // While a line writes into its field, the source's signals must not refresh the lines, or the
  // text being typed would be replaced.
  auto follow = [this] {
    if (!writing_)
      refresh();
  };
  connect(source, &db::DataSource::dataChanged, this, follow);
  connect(source, &db::DataSource::stateChanged, this, follow);
  connect(source, &db::DataSource::fieldChanged, this, follow);
}

void RecordFields::rebuild() {
  db::Dataset *dataset = source_ ? source_->dataset() : nullptr;
  QStringList names;
  if (dataset && dataset->active())
    for (int i = 0; i < dataset->fieldCount(); ++i) {
      db::Field *field = dataset->field(i);
      // Memo is the only blob kind that gets a line; pictures and other blobs are left out.
      if (field->visible() && field->isDataField() &&
          (!field->isBlob() || field->dataType() == db::FieldType::Memo))
        names.append(field->fieldName());
    }
  // The lines are made again only when the field names change or there is no body yet, so a
  // refresh on the same fields keeps the widgets and their focus.
  if (names != fieldNames_ || !widget()) {
    fieldNames_ = names;
    auto *body = new QWidget;
    auto *form = new QFormLayout(body);
    for (const QString &name : names) {
      auto *line = new QLineEdit(body);
      line->setObjectName(QStringLiteral("E") + name);
      line->setMaximumWidth(400);
      grid::LimitToFieldSize(line, dataset->fieldByName(name));
      connect(line, &QLineEdit::textEdited, this, [this, name, line](const QString &text) {
        db::Dataset *ds = source_ ? source_->dataset() : nullptr;
        if (!ds || !ds->active())
          return;
        // A browsing dataset that cannot go into edit (no AutoEdit, or read-only) takes nothing:
        // refresh puts the field's value back over what was typed.
        if (ds->state() == db::DatasetState::Browse && (!source_->autoEdit() || ds->readOnly())) {
          refresh();
          return;
        }
        writing_ = true; // the line keeps what was typed
        try {
          // Only a browsing dataset is put into edit; one already editing or inserting takes the
          // text as it is.
          if (ds->state() == db::DatasetState::Browse)
            ds->edit();
          ds->fieldByName(name)->setAsString(text);
        } catch (const std::exception &) {
          // A text the field cannot take yet stays in the line.
        }
        writing_ = false;
        line->setFocus();
      });
      form->addRow(dataset->fieldByName(name)->displayLabel() + QStringLiteral(" :"), line);
    }
    setWidget(body);
  }
  refresh();
}

void RecordFields::refresh() {
  db::Dataset *dataset = source_ ? source_->dataset() : nullptr;
  const bool open = dataset && dataset->active();
  for (const QString &name : fieldNames_) {
    auto *line = findChild<QLineEdit *>(QStringLiteral("E") + name);
    db::Field *field = open ? dataset->findField(name) : nullptr;
    // An empty dataset in browse state has no current record, so every line is blanked rather than
    // showing field text.
    if (line)
      line->setText(field && !(dataset->isEmpty() && dataset->state() == db::DatasetState::Browse)
                        ? field->text()
                        : QString());
  }
}

} // namespace stdforms
