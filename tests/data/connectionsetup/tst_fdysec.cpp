#include <QtTest>
class TestFdySec : public QObject {
  Q_OBJECT
};
QTEST_MAIN(TestFdySec)
#include "tst_fdysec.moc"
