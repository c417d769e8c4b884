#pragma once
// An HTTP server on loopback for the tests of web clients: it records the
// request lines it gets and answers each with a set status and body, or
// keeps the connection open without a word (a peer that never answers).
// Header-only; it runs in the test's own event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace testsupport {

class HttpStub {
public:
  int status = 200;
  QByteArray body;
  bool silent = false;            // read the request, never answer
  QList<QByteArray> requestLines; // "GET /path?query HTTP/1.1", in arrival order

  HttpStub() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection())
        serve(socket);
    });
  }

  bool ok() const { return server_.isListening(); }
  quint16 port() const { return server_.serverPort(); }
  QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

private:
  void serve(QTcpSocket *socket) {
    socket->setParent(&server_);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      *buffer += socket->readAll();
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0)
        return;
      requestLines << buffer->left(buffer->indexOf("\r\n"));
      buffer->clear();
      if (silent)
        return;
      QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Stub\r\n";
      answer += "Content-Type: text/javascript; charset=utf-8\r\n";
      answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
      answer += "Connection: close\r\n\r\n" + body;
      socket->write(answer);
      socket->disconnectFromHost();
    });
  }

  QTcpServer server_;
};

} // namespace testsupport
