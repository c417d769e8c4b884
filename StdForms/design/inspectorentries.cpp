#include "StdForms/design/inspectorentries.h"

#include "StdForms/design/debugform.h"
#include "StdForms/design/fieldlist.h"
#include "StdForms/design/inspectorlink.h"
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

void openInspector(data::TKorvaneDesigner *link, bool show, TFDebugForm *editor,
                   std::function<void(QObject *)> changed) {
  QPointer<TFObjectInspector> &window = inspectorWindow();
  if (!window)
    window = new TFObjectInspector; // the application's, not the form's
  window->Connection = link->Connection;
  window->setDesignedForm(qobject_cast<QWidget *>(link->parent()));
  window->Inspector->setScripter(link->Scripter());
  window->setScriptEditor(editor);
  window->changed = std::move(changed);
  window->inspect({});
  if (show)
    window->show();
}

void openFieldList(data::TKorvaneDesigner *link) {
  QPointer<TFFieldList> &window = fieldListWindow();
  if (!window)
    window = new TFFieldList;
  window->setDesigner(link);
  window->show();
  window->raise();
}

void closeWindows() {
  delete inspectorWindow().data();
  delete fieldListWindow().data();
}

} // namespace

TFObjectInspector *ObjectInspectorWindow() { return inspectorWindow(); }

TFFieldList *FieldListWindow() { return fieldListWindow(); }

void RegisterObjectInspector() {
  InspectorLink link;
  link.open = openInspector;
  link.inspect = [](const QList<QObject *> &selection) {
    if (TFObjectInspector *window = inspectorWindow())
      window->inspect(selection);
  };
  link.openFieldList = openFieldList;
  link.acceptsDrop = [](const QMimeData *mime) { return mime && mime->hasFormat(kFieldListMime); };
  link.dropFields = [](data::TKorvaneDesigner *designer, const QMimeData *mime, QWidget *target,
                       QPoint pos) {
    TFFieldList *window = fieldListWindow();
    return DropFields(designer, mime, target, pos, window && window->chkBaslik->isChecked());
  };
  link.close = closeWindows;
  setInspectorLink(std::move(link));
}

} // namespace stdforms
