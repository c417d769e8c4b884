/*
 * Installs the designer presenter: each report it is given opens in a maximized, modal design
 * window over the main window, using the open and save folders of its parent TFFastReport3, or
 * empty ones when the parent is not one.
 */
#include "reports/reportdesignwindow.h"

#include "data/services/messages.h"
#include "platform/report/designwindow.h"
#include "platform/report/report.h"
#include "reports/ffastreport3.h"

namespace reports {

void InstallReportDesignWindow() {
  report::DesignerPresenter.set([](report::Report &report) {
    const auto *holder = qobject_cast<TFFastReport3 *>(report.parent());
    report::DesignWindow window(report, holder ? holder->frxDesigner1.openDir : QString(),
                                holder ? holder->frxDesigner1.saveDir : QString(),
                                data::MainWindow());
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
  });
}

} // namespace reports
