#pragma once
// The field list window of design mode ("Alan Listesi"): one group per data
// source of the designed form with its fields; a field dragged onto the form
// becomes a data-aware editor bound to it (with a caption label when
// "Başlıkları Oluştur" is ticked, or another editor class chosen in
// "Kontrol Özellikleri" when Ctrl was held at the press).

#include "data/services/korvanedesigner.h"
#include "platform/db/field.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

namespace stdforms {

// The mime type of a field dragged from the list: "source\nfield\nctrl".
extern const QString kFieldListMime;

class TFFieldList : public QWidget {
  Q_OBJECT
public:
  explicit TFFieldList(QWidget *parent = nullptr);

  QTreeWidget *NBar;    // groups (data sources) with items (fields)
  QLineEdit *txtSearch; // shows the fields whose names contain the text
  QCheckBox *chkBaslik; // "Başlıkları Oluştur"
  // The modifiers of the last mouse press on NBar (Ctrl picks the class).
  Qt::KeyboardModifiers ShiftState;

  void setDesigner(data::TKorvaneDesigner *link);
  data::TKorvaneDesigner *designer() const { return link_; }
  QWidget *designedForm() const;
  void FillFieldList();
  void txtSearchChange();
  // What dragging the item carries (nullptr for a group).
  QMimeData *dragData(const QTreeWidgetItem *item) const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  QPointer<data::TKorvaneDesigner> link_;
};

// The editor class for a dropped field of that type; empty when none.
QString EditorClassFor(db::FieldType type);
// A caption label with the text on root, its top at pos.y and its right
// edge at pos.x, uniquely named among the form's components.
QWidget *AddCaptionLabel(QWidget *form, QWidget *root, const QString &text, QPoint pos);
// The drop of a field-list drag on target at pos: the controls made (the
// caption label first), none when the drop made nothing. captions is the
// window's "Başlıkları Oluştur".
QList<QWidget *> DropFields(data::TKorvaneDesigner *link, const QMimeData *mime, QWidget *target,
                            QPoint pos, bool captions);

} // namespace stdforms
