// placeholder
#include <QtTest>
class TestMessages : public QObject {
  Q_OBJECT
};
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
