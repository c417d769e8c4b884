// The blocking GET against a loopback stub: what counts as an answer and
// each way a request fails.
#include "platform/net/httpget.h"
#include "tests/support/httpstub.h"

#include <QTcpServer>
#include <QtTest>

// Calls net::httpGet against testsupport::HttpStub, whose status, body and silence each data row
// sets, and checks the result's ok flag, status, body and error text. Each stub row also checks
// that the stub got exactly one request line, with the path and the encoded query intact.
// refusedPort aims at a port whose listener has just closed, and onlyHttp feeds URLs with another
// scheme or no host.
class TestHttpGet : public QObject {
  Q_OBJECT
private slots:
  void answers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("200") << 200 << QByteArray("{\"a\":1}") << false << qint64(1024) << true
                         << QString();
    QTest::newRow("500") << 500 << QByteArray("oops") << false << qint64(1024) << false
                         << QString("500");
    // A silent stub never replies, so the 400 ms timeout ends the call with an error containing
    // 'no answer'.
    QTest::newRow("never answers")
        << 200 << QByteArray() << true << qint64(1024) << false << QString("no answer");
    // 5000 bytes against a limit of 1000 fail, and the error names the limit.
    QTest::newRow("too large") << 200 << QByteArray(5000, 'x') << false << qint64(1000) << false
                               << QString("larger than 1000");
  }
  void answers() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    testsupport::HttpStub stub;
    QVERIFY(stub.ok());
    stub.status = status;
    stub.body = body;
    stub.silent = silent;
    net::HttpOptions options;
    options.timeoutMs = 400;
    options.maxBytes = maxBytes;
    const net::HttpResult result = net::httpGet(QUrl(stub.address() + "/a?q=%20x"), options);
    QCOMPARE(result.ok, ok);
    // An empty expected error matches any text, so the success row puts no demand on it.
    QVERIFY2(result.error.contains(error), qPrintable(result.error));
    if (ok) {
      QCOMPARE(result.status, 200);
      QCOMPARE(result.body, body);
    }
    QCOMPARE(stub.requestLines.size(), 1);
    // %20 must reach the server still encoded, not turned into a space.
    QCOMPARE(stub.requestLines.first(), QByteArray("GET /a?q=%20x HTTP/1.1"));
  }

  void refusedPort() {
    QTcpServer probe; // a port that was free a moment ago and has no listener now
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // Closing the listener leaves nothing on the port, so the call fails before any status
    // arrives.
    probe.close();
    const net::HttpResult result =
        net::httpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    QVERIFY(!result.ok);
    QCOMPARE(result.status, 0);
    QVERIFY(!result.error.isEmpty());
  }

  void onlyHttp_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("ftp") << "ftp://127.0.0.1/x";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("no host") << "http:///x";
  }
  void onlyHttp() {
    QFETCH(QString, url);
    const net::HttpResult result = net::httpGet(QUrl(url));
    QVERIFY(!result.ok);
    QVERIFY(result.body.isEmpty());
    QVERIFY(!result.error.isEmpty());
  }
};

QTEST_MAIN(TestHttpGet)
#include "tst_httpget.moc"
