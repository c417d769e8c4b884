// placeholder
#include <QtTest>
class TestWorkstation : public QObject {
  Q_OBJECT
};
QTEST_MAIN(TestWorkstation)
#include "tst_workstation.moc"
