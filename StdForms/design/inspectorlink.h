#pragma once
// How design mode reaches the object inspector and the field list windows:
// the inspector side installs its entries once (from the main block); until
// then design mode runs without an inspector.

#include <QList>
#include <QPoint>

#include <functional>

class QMimeData;
class QObject;
class QWidget;

namespace data {
class TKorvaneDesigner;
}

namespace stdforms {

class TFDebugForm;

struct InspectorLink {
  // Design mode starts on link->Root: the object inspector window is made
  // on link->Connection (shown when show is true). editor is the design
  // session's script editor window, into which the events page writes
  // routines. changed is called for every control whose value the
  // inspector (or a dialog it opens) changed, so design mode marks it and
  // moves its handles.
  std::function<void(data::TKorvaneDesigner *link, bool show, TFDebugForm *editor,
                     std::function<void(QObject *changed)> changed)>
      open;
  // The designer's selection changed (empty: the designed form itself).
  std::function<void(const QList<QObject *> &selection)> inspect;
  // The field list window opens (the tool window's field-list button).
  std::function<void(data::TKorvaneDesigner *link)> openFieldList;
  // Something dragged from the field list was dropped on target at pos
  // (target's coordinates); returns the controls it created, which design
  // mode then marks and selects.
  std::function<QList<QWidget *>(data::TKorvaneDesigner *link, const QMimeData *data,
                                 QWidget *target, QPoint pos)>
      dropFields;
  // Whether a drag carries something dropFields accepts.
  std::function<bool(const QMimeData *data)> acceptsDrop;
  // Design mode ends: the inspector and field list windows close.
  std::function<void()> close;
};

void setInspectorLink(InspectorLink link);
// The installed entries; each may be empty.
const InspectorLink &inspectorLink();

} // namespace stdforms
