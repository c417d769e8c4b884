// Every dialog on the base dialog with the keyboard: the first focus on its
// first field, Tab round its controls (never the caption bar's Help button),
// Enter to the next field.

#include "calls/farsivleme.h"
#include "calls/fayar.h"
#include "calls/settingseditors.h"
#include "data/forms/fsifred.h"
#include "data/forms/fsifregir.h"
#include "reports/fgrafik.h"
#include "reports/fprnsetup.h"
#include "reports/fraporsec.h"
#include "reports/outputchoice.h"
#include "tests/support/moduledb.h"

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

template <typename T> std::unique_ptr<data::TFSimple> make() { return std::make_unique<T>(); }

std::unique_ptr<data::TFSimple> makeDialog(const QString &className) {
  using Maker = std::unique_ptr<data::TFSimple> (*)();
  static const QHash<QString, Maker> makers{
      {"TFSifreGir", &make<data::TFSifreGir>},    {"TFSifreD", &make<data::TFSifreD>},
      {"TFArsivleme", &make<calls::TFArsivleme>}, {"TFStdKonfig", &make<calls::TFStdKonfig>},
      {"TFAyar", &make<calls::TFAyar>},           {"TFPrnSetup", &make<reports::TFPrnSetup>},
      {"TFGrafik", &make<reports::TFGrafik>},     {"TFRPFSec", &make<reports::TFRPFSec>},
      {"TFRaporSec", &make<reports::TFRaporSec>}};
  const Maker maker = makers.value(className);
  return maker ? maker() : nullptr;
}

} // namespace

class TestSimpleDialogs : public QObject {
  Q_OBJECT
private slots:
  void keyboard_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("first");   // the first focus
    QTest::addColumn<bool>("enterMoves"); // Enter in the first field goes to the next
    QTest::newRow("password entry") << "TFSifreGir"
                                    << "ESifre" << false; // Enter confirms
    QTest::newRow("password change") << "TFSifreD"
                                     << "EESifre" << true;
    QTest::newRow("archive") << "TFArsivleme"
                             << "DTP" << false; // one field
    QTest::newRow("INI editor") << "TFStdKonfig"
                                << "MM2" << false; // a line break
    QTest::newRow("settings") << "TFAyar"
                              << "Saat" << true;
    QTest::newRow("printer setup") << "TFPrnSetup"
                                   << "EkranFontName" << true;
    QTest::newRow("chart") << "TFGrafik"
                           << "cbXFields" << true;
    QTest::newRow("form choice") << "TFRPFSec"
                                 << "LB" << false; // a list
    QTest::newRow("report choice") << "TFRaporSec"
                                   << "RFLB" << false; // a list
  }
  void keyboard() {
    QFETCH(QString, className);
    QFETCH(QString, first);
    QFETCH(bool, enterMoves);
    SANTRAL_MODULE_DB(testsupport::ModuleDb, m, 0);
    QVERIFY(m.open());
    std::unique_ptr<data::TFSimple> dialog = makeDialog(className);
    QVERIFY(dialog);
    QCOMPARE(dialog->SBHelp->focusPolicy(), Qt::NoFocus);
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start);
    QCOMPARE(start->objectName(), first);

    // Tab goes round the dialog's controls and comes back; the caption bar is out of it.
    QList<QWidget *> order{start};
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget *now = QApplication::focusWidget();
      QVERIFY(now);
      if (now == start)
        break;
      QVERIFY2(!dialog->Panel2->isAncestorOf(now), qPrintable(now->objectName()));
      order << now;
    }
    QCOMPARE(QApplication::focusWidget(), start);

    if (auto *memo = qobject_cast<QPlainTextEdit *>(start)) { // Enter is a line break there
      QTest::keyClick(start, Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget(), start);
      QVERIFY(memo->toPlainText().contains('\n'));
    }
    if (enterMoves) {
      QVERIFY(order.size() > 1);
      QTest::keyClick(start, Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget(), order[1]);
      QVERIFY(dialog->isVisible());
    }
  }
};

QTEST_MAIN(TestSimpleDialogs)
#include "tst_simpledialogs.moc"
