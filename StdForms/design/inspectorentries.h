#pragma once
// The object inspector and field list windows of design mode: one of each
// for the program, opened, fed and closed by design mode and its tool form.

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
class TFFieldList;
class TFObjectInspector;

// Design mode starts on link->Root: the object inspector window is made on
// link->Connection (shown when show is true). editor is the design session's
// script editor window, into which the events page writes routines. changed
// is called for every control whose value the inspector (or a dialog it
// opens) changed, so design mode marks it and moves its handles.
void OpenObjectInspector(data::TKorvaneDesigner *link, bool show, TFDebugForm *editor,
                         std::function<void(QObject *changed)> changed);
// The designer's selection changed (empty: the designed form itself).
void InspectSelection(const QList<QObject *> &selection);
// The field list window opens (the tool window's field-list button).
void OpenFieldListWindow(data::TKorvaneDesigner *link);
// Whether a drag carries fields of the field list.
bool AcceptsFieldListDrop(const QMimeData *mime);
// Fields dragged from the field list were dropped on target at pos (target's
// coordinates); the controls created, which design mode then marks and
// selects.
QList<QWidget *> DropFieldListFields(data::TKorvaneDesigner *link, const QMimeData *mime,
                                     QWidget *target, QPoint pos);
// Design mode ends: the inspector and field list windows close.
void CloseInspectorWindows();

// The program-wide windows; nullptr while none is open.
TFObjectInspector *ObjectInspectorWindow();
TFFieldList *FieldListWindow();

} // namespace stdforms
