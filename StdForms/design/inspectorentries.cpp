/*
 * Holds the program's single object inspector window and single field list window in static
 * QPointers, and exposes them as the entries design mode calls. Each window is created on its
 * first open and re-pointed at the current link on every open. CloseInspectorWindows deletes both.
 * Each QPointer resets itself when its window is deleted elsewhere, for example when the field
 * list closes itself.
 */
#include "StdForms/design/inspectorentries.h"

#include "StdForms/design/debugform.h"
#include "StdForms/design/fieldlist.h"
#include "StdForms/design/objectinspector.h"
#include "data/services/korvanedesigner.h"

#include <QCheckBox>
#include <QMimeData>
#include <QPointer>

namespace stdforms {

namespace {

QPointer<TFObjectInspector> &inspectorWindow() {
  static QPointer<TFObjectInspector> window;
  return window;
}

QPointer<TFFieldList> &fieldListWindow() {
  static QPointer<TFFieldList> window;
  return window;
}

} // namespace

TFObjectInspector *ObjectInspectorWindow() { return inspectorWindow(); }

TFFieldList *FieldListWindow() { return fieldListWindow(); }

void OpenObjectInspector(data::TKorvaneDesigner *link, bool show, TFDebugForm *editor,
                         std::function<void(QObject *changed)> changed) {
  QPointer<TFObjectInspector> &window = inspectorWindow();
  if (!window)
    window = new TFObjectInspector; // the application's, not the form's
  // The window is re-targeted on every open, so one kept from an earlier session follows the new
  // link. An empty inspect list shows the designed form itself.
  window->Connection = link->Connection;
  window->setDesignedForm(qobject_cast<QWidget *>(link->parent()));
  window->Inspector->setScripter(link->Scripter());
  window->setScriptEditor(editor);
  window->changed = std::move(changed);
  window->inspect({});
  if (show)
    window->show();
}

void OpenFieldListWindow(data::TKorvaneDesigner *link) {
  QPointer<TFFieldList> &window = fieldListWindow();
  if (!window)
    window = new TFFieldList;
  window->setDesigner(link);
  window->show();
  window->raise();
}

void CloseInspectorWindows() {
  // Deleting a null pointer is a no-op, so either window may already be gone.
  delete inspectorWindow().data();
  delete fieldListWindow().data();
}

void InspectSelection(const QList<QObject *> &selection) {
  if (TFObjectInspector *window = inspectorWindow())
    window->inspect(selection);
}

bool AcceptsFieldListDrop(const QMimeData *mime) { return mime && mime->hasFormat(kFieldListMime); }

QList<QWidget *> DropFieldListFields(data::TKorvaneDesigner *link, const QMimeData *mime,
                                     QWidget *target, QPoint pos) {
  TFFieldList *window = fieldListWindow();
  // Without an open field list window, captions are off.
  return DropFields(link, mime, target, pos, window && window->chkBaslik->isChecked());
}

} // namespace stdforms
