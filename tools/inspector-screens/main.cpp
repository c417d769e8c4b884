// Saves the object inspector (properties of a bound editor, events of a
// button) and the field list of a small designed form as PNG files.
//
//   inspector-screens DIR

#include "StdForms/design/debugform.h"
#include "StdForms/design/fieldlist.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/objectinspector.h"
#include "data/forms/presenters.h"
#include "data/services/korvanedesigner.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

namespace {

// The dataset is named t plus name and the source ds plus name, and both are owned by the form.
// KARTID is an integer and every other field a 30-character string.
db::DataSource *source(QWidget *form, const QString &name, const QStringList &fields) {
  auto *ds = new db::Dataset(form);
  ds->setObjectName(QLatin1Char('t') + name);
  for (const QString &f : fields)
    ds->addField(f, f == QLatin1String("KARTID") ? db::FieldType::Integer : db::FieldType::String,
                 30);
  auto *s = new db::DataSource(ds, form);
  s->setObjectName(QStringLiteral("ds") + name);
  return s;
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  data::RegisterPresenters();
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  // The design classes are registered before any designer object exists.
  data::TKorvaneDesigner::RegisterDesignClasses();

  QWidget form;
  form.setObjectName(QStringLiteral("FRehber"));
  auto *panel = new vcl::TPanel(&form);
  panel->setObjectName(QStringLiteral("Panel3"));
  auto *kart =
      source(&form, QStringLiteral("Kart"), {"KARTID", "KODU", "ADI", "SOYADI", "BABAADI"});
  // A second data source, tBos, with no fields at all.
  source(&form, QStringLiteral("Bos"), {});
  auto *edit = new grid::TcxDBTextEdit(panel);
  edit->setObjectName(QStringLiteral("cxDBTextEdit1"));
  // The editor is bound to dsKart and ADI, so the inspector has data-binding values to show.
  edit->dataBinding()->setDataSource(kart);
  edit->dataBinding()->setDataField(QStringLiteral("ADI"));
  auto *button = new vcl::TBitBtn(panel);
  button->setObjectName(QStringLiteral("BitBtn1"));
  auto *link = new data::TKorvaneDesigner(&form);
  link->setObjectName(QStringLiteral("SefroDesigner"));
  link->Root = panel;
  // The scripters are created before the editor asks the link for Scripter().
  link->CreateScripters();
  stdforms::TFDebugForm editor;
  editor.MemoInterface->setScripter(link->Scripter());
  editor.setScriptText(QStringLiteral("begin\nend.\n"));

  // The inspector opens on the editor, and the text edit is its first selection.
  stdforms::OpenObjectInspector(link, true, &editor, {});
  stdforms::TFObjectInspector *inspector = stdforms::ObjectInspectorWindow();
  stdforms::InspectSelection({edit});
  inspector->move(20, 20);
  stdforms::OpenFieldListWindow(link);
  stdforms::TFFieldList *list = stdforms::FieldListWindow();
  list->move(340, 20);
  // chkBaslik is set before the first field list shot.
  list->chkBaslik->setChecked(true);

  // The 400 ms wait lets both windows paint before the first grabs.
  QTimer::singleShot(400, &app, [&] {
    inspector->grab().save(dir + QStringLiteral("/inspector-properties.png"));
    list->grab().save(dir + QStringLiteral("/fieldlist.png"));
    list->txtSearch->setText(QStringLiteral("ad"));
    list->grab().save(dir + QStringLiteral("/fieldlist-search.png"));
    stdforms::InspectSelection({button});
    // The selection moves to the button and the inspector's second tab comes forward before the
    // events shot.
    inspector->tbc1->setCurrentIndex(1);
    designer::PropertyGrid &grid = *inspector->Inspector;
    // The OnClick routine is created through the property grid, and the script editor is then
    // hidden. The last shot follows 300 ms later.
    grid.createEventRoutine(grid.indexOfProperty(QStringLiteral("OnClick")));
    editor.hide();
    QTimer::singleShot(300, &app, [&] {
      inspector->grab().save(dir + QStringLiteral("/inspector-events.png"));
      // The inspector windows are closed before quitting.
      stdforms::CloseInspectorWindows();
      app.quit();
    });
  });
  return app.exec();
}
