/*
 * Starts, queries and ends design mode for a form that has a designer link as its direct child.
 * StartDesign keeps a single tool window in a static QPointer, so a later call only brings that
 * window forward. Otherwise it finds or makes the link's FormDesigner, builds the scripters and a
 * script editor, and wires the tool window, the object inspector and the field-list drop handlers
 * together. The designer is activated only when show is true. IsDesigning and CloseToolForm read
 * and free that same tool window, and RegisterDesignMode installs the three entries into the data
 * layer's service slots.
 */
#include "StdForms/design/designmode.h"

#include "StdForms/design/debugform.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/toolform.h"
#include "data/services/korvanedesigner.h"
#include "platform/designer/formdesigner.h"
#include "platform/script/engine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>

namespace stdforms {

namespace {

QPointer<TFToolForm> &toolForm() {
  // The QPointer turns to nullptr by itself when the tool window is deleted, so no caller ever
  // sees a dangling window.
  static QPointer<TFToolForm> form;
  return form;
}

// Closing the designed form runs the tool window's close (and its question)
// first; a cancelled question keeps both open.
class DesignedFormCloseGuard : public QObject {
public:
  // The guard is parented to the tool window, so it is deleted with it and stops filtering then.
  DesignedFormCloseGuard(TFToolForm *tool, QWidget *form) : QObject(tool), tool_(tool) {
    form->installEventFilter(this);
  }

protected:
  // Only a close of the designed form is intercepted, and only while the tool window lives. If the
  // tool's close refuses, the form's close is ignored and the event is swallowed; every other
  // event passes through.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Close && tool_ && watched == tool_->designedForm() &&
        !tool_->close()) {
      event->ignore();
      return true;
    }
    return false;
  }

private:
  TFToolForm *tool_;
};

} // namespace

TFToolForm *ToolForm() { return toolForm(); }

designer::FormDesigner *FormDesignerOf(const data::TKorvaneDesigner *link) {
  return link ? link->findChild<designer::FormDesigner *>(QStringLiteral("FormDesigner"),
                                                          Qt::FindDirectChildrenOnly)
              : nullptr;
}

void StartDesign(data::TKorvaneDesigner *link, bool show) {
  // The link must sit directly under a widget, which is the designed form; otherwise nothing
  // happens.
  auto *form = link ? qobject_cast<QWidget *>(link->parent()) : nullptr;
  if (!form)
    return;
  // The check is program-wide, so a design request from another form also just brings forward the
  // window of the session already open.
  if (TFToolForm *tool = toolForm()) {
    tool->show();
    tool->raise();
    tool->activateWindow();
    return;
  }
  // Root defaults to the form itself; a Root set earlier is kept.
  if (!link->Root)
    link->Root = form;
  designer::FormDesigner *designer = FormDesignerOf(link);
  // A designer is created only when none is found as a direct child of the link.
  if (!designer)
    designer = new designer::FormDesigner(form, link);
  if (designer->active())
    return;
  designer->setRoot(link->Root);
  link->CreateScripters();

  auto *editor = new TFDebugForm;
  editor->MemoInterface->setScripter(link->Scripter());
  editor->setScriptText(link->Scripter() ? link->Scripter()->source() : QString());

  auto *tool = new TFToolForm(link, designer, editor);
  toolForm() = tool;
  // A modal form would block windows of its own; its design windows are its
  // children then (and go with it).
  if (QWidget *modal = QApplication::activeModalWidget(); modal && modal == form->window()) {
    tool->setParent(modal, tool->windowFlags());
    editor->setParent(modal, editor->windowFlags() | Qt::Window);
  }
  new DesignedFormCloseGuard(tool, form);
  // The tool window does not outlive the form.
  QObject::connect(link, &QObject::destroyed, tool, &QObject::deleteLater);
  if (show)
    tool->show();

  // The callbacks below outlive this call, so they hold QPointers and skip their work once the
  // tool window or designer is gone.
  QPointer<TFToolForm> toolRef(tool);
  QPointer<designer::FormDesigner> designerRef(designer);
  OpenObjectInspector(link, show, editor, [toolRef, designerRef](QObject *changed) {
    if (toolRef)
      toolRef->markChanged(qobject_cast<QWidget *>(changed));
    if (designerRef)
      designerRef->updateHandles();
  });
  // Drops onto the designed form go through the field-list entries. The link is captured by
  // QPointer, so a drop after the link is destroyed returns no controls.
  designer->acceptsDrop = AcceptsFieldListDrop;
  QPointer<data::TKorvaneDesigner> linkRef(link);
  designer->drop = [linkRef](const QMimeData *data, QWidget *target, QPoint pos) {
    return linkRef ? DropFieldListFields(linkRef, data, target, pos) : QList<QWidget *>();
  };
  // With show false the session is built but the designer stays inactive, so IsDesigning reports
  // false.
  if (show)
    designer->setActive(true);
}

// Deleting a null pointer when no tool window is open does nothing.
void CloseToolForm() { delete toolForm().data(); }

bool IsDesigning(const data::TKorvaneDesigner *link) {
  const designer::FormDesigner *designer = FormDesignerOf(link);
  // Both conditions are needed: an active designer alone could belong to a link whose tool window
  // has gone or now serves another link.
  return designer && designer->active() && toolForm() && toolForm()->link() == link;
}

void RegisterDesignMode() {
  data::StartDesign.set(&StartDesign);
  data::CloseDesignToolForm.set(&CloseToolForm);
  data::IsDesigning.set(&IsDesigning);
}

} // namespace stdforms
