// Saves a form in design mode as a PNG: the form with two controls selected
// (one locked), its tool window above it and the object inspector beside
// them, as the screen shows them.
//
//   designmode-screen FILE.png

#include "StdForms/design/designmode.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/objectinspector.h"
#include "StdForms/design/toolform.h"
#include "data/forms/presenters.h"
#include "data/services/korvanedesigner.h"
#include "platform/designer/formdesigner.h"
#include "platform/vcl/controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Creates a child with an object name and a fixed geometry. The names are what design mode and the
// inspector show for the controls.
template <typename T> T *make(QWidget *parent, const char *name, QRect geometry) {
  auto *w = new T(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(geometry);
  return w;
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  data::RegisterPresenters();
  const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("design.png");
  stdforms::RegisterDesignMode();

  QWidget form;
  form.setObjectName(QStringLiteral("FRehberKart"));
  form.setWindowTitle(QStringLiteral("Rehber Kartı"));
  auto *panel3 = new QFrame(&form);
  panel3->setObjectName(QStringLiteral("Panel3"));
  // A zero-margin layout stretches Panel3 over the form, while the controls inside it keep
  // absolute positions.
  auto *layout = new QVBoxLayout(&form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel3);
  make<vcl::TcxLabel>(panel3, "LblAdi", QRect(16, 16, 60, 20))->setText(QStringLiteral("Adı"));
  auto *adi = make<QLineEdit>(panel3, "EAdi", QRect(88, 14, 180, 22));
  make<vcl::TcxLabel>(panel3, "LblTel", QRect(16, 48, 60, 20))->setText(QStringLiteral("Telefon"));
  auto *tel = make<QLineEdit>(panel3, "ETel", QRect(88, 46, 140, 22));
  auto *box = make<vcl::TPanel>(panel3, "PnlNot", QRect(16, 84, 300, 90));
  make<vcl::TcxLabel>(box, "LblNot", QRect(8, 8, 120, 20))->setText(QStringLiteral("Notlar"));
  make<vcl::TBitBtn>(panel3, "BtnKaydet", QRect(232, 190, 84, 26))
      ->setText(QStringLiteral("Kaydet"));

  auto *link = new data::TKorvaneDesigner(&form);
  link->setObjectName(QStringLiteral("SefroDesigner"));
  // Root names Panel3 as the widget being designed.
  link->Root = panel3;
  // The form sits at 40,110, so the tool window moved to 40,10 stays above it and the inspector at
  // x 680 sits beside both.
  form.setGeometry(40, 110, 360, 240);
  form.show();
  // The tool form is read right after design starts, so StartDesign has to come first.
  stdforms::StartDesign(link, true);
  stdforms::TFToolForm *tool = stdforms::ToolForm();
  tool->move(40, 10);
  // Design mode opens the object inspector beside them.
  if (QWidget *inspector = stdforms::ObjectInspectorWindow())
    inspector->move(680, 10);
  designer::FormDesigner *designer = stdforms::FormDesignerOf(link);
  // Both edits are selected and then only ETel is locked, which gives one locked control in the
  // selection.
  designer->setSelection({adi, tel});
  designer->lock(tel, true);
  tool->pgcMain->setCurrentIndex(0);

  // After 800 ms the windows are mapped and painted. grabWindow(0, ...) grabs a 1000 by 420 region
  // of the whole screen from its origin, which is why every window was moved to a fixed place.
  QTimer::singleShot(800, &app, [&] {
    QScreen *screen = QGuiApplication::primaryScreen();
    QPixmap shot = screen->grabWindow(0, 0, 0, 1000, 420);
    shot.save(file);
    // The tool form is closed before quitting.
    stdforms::CloseToolForm();
    app.quit();
  });
  return app.exec();
}
