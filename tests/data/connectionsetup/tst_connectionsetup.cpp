#include <QtTest>
class TestConnectionSetup : public QObject { Q_OBJECT };
QTEST_MAIN(TestConnectionSetup)
#include "tst_connectionsetup.moc"
