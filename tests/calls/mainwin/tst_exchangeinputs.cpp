// The inputs besides the plain serial line on the running main window: the
// Telesis database poll, the Karel handshake and reader file, the check
// socket.

#include "programfixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/services/messages.h"
#include "platform/vcl/formatsettings.h"

#include <QStatusBar>

namespace {

// The Telesis program's database: an SQLite file with its call table.
struct TelesisDb {
  QString file;
  explicit TelesisDb(const QString &path) : file(path) {
    exec("CREATE TABLE CDATA (cport TEXT, xdata TEXT, duration TEXT, rpuls TEXT)");
  }
  bool exec(const QString &sql) {
    bool ok = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "telesis-raw");
      db.setDatabaseName(file);
      ok = db.open() && QSqlQuery(db).exec(sql);
      db.close();
    }
    QSqlDatabase::removeDatabase("telesis-raw");
    return ok;
  }
  QVariant value(const QString &sql) {
    QVariant result;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "telesis-raw");
      db.setDatabaseName(file);
      db.open();
      QSqlQuery q(db);
      if (q.exec(sql) && q.next())
        result = q.value(0);
      db.close();
    }
    QSqlDatabase::removeDatabase("telesis-raw");
    return result;
  }
  bool addCall(const QString &ichat, const QString &number) {
    return exec("INSERT INTO CDATA (cport, xdata, duration, rpuls) VALUES ('" + ichat + "', '" +
                number + "', '00:02:00', '4')");
  }
};

// The tests run the ticks themselves.
void stopTimers(Program &p) {
  p.window->TKarel->stop();
  p.window->Telesis->stop();
}

// The Telesis input on that database.
void useTelesis(Program &p, const TelesisDb &telesis) {
  p.set("Telesis", "ComPort Yerine Telesis MDB den Oku", "1");
  p.set("Telesis", "MDB Connection String ",
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + telesis.file);
}

// The Karel reader file input on that log and temporary file, started.
void useKarelFile(Program &p, const QString &log, const QString &temp) {
  p.set("Karel", "Korvane Karelden Oku", "1");
  p.set("Karel", "Karelin Yazdığı Log Dosyası Adı", log);
  p.set("Karel", "Karelden Okunan Temp Dosyası Adı", temp);
  p.window->FormShow();
  stopTimers(p);
}

// The column settings that match the six fields of a Telesis view line.
void setTelesisColumns(Program &p) {
  const QList<std::tuple<const char *, int, int>> columns = {{"ICHAT", 31, 45},
                                                             {"ARANANNO", 46, 60},
                                                             {"SURE", 61, 75},
                                                             {"KONTUR", 76, 90},
                                                             {"NOTE", 0, 0}};
  for (const auto &[field, first, last] : columns) {
    p.set("SANTRAL ALANLAR", QString(field) + " Bas Kolon No", QString::number(first));
    p.set("SANTRAL ALANLAR", QString(field) + " Bitis Kolon No", QString::number(last));
  }
}

int storedCalls(Program &p) { return p.value("SELECT COUNT(*) FROM SANTRAL").toInt(); }

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

} // namespace

class TestExchangeInputs : public QObject {
  Q_OBJECT
private slots:
  void telesisPollTakesEachRowOnce();
  void telesisNamesMustBePlainIdentifiers();
  void telesisErrorIsShownOnceWhileItIsOpen();
  void missingTelesisDatabaseIsSaidOnce();
  void karelHandshakeSendsOneAckPerTick();
  void karelLogIsTakenOverOnce();
  void karelTempThatCannotBeDeletedKeepsTheLog();
  void karelLogKeptOpenByTheReader();
  void checkSocketAnswersNoInTelesisMode();
  void checkSocketBoundsItsClients();
  void checkSocketClosesClientsWithoutAWholeRequest();
};

void TestExchangeInputs::telesisPollTakesEachRowOnce() {
  PROGRAM(p);
  TelesisDb telesis(p.folder.filePath("telesis.db"));
  QVERIFY(telesis.addCall("101", "02124441122"));
  QVERIFY(telesis.addCall("102", "05321234567"));
  vcl::ScriptedResponder prompts;
  p.create();
  useTelesis(p, telesis);
  setTelesisColumns(p);
  p.window->FormShow();
  stopTimers(p);
  QVERIFY(p.window->StartUpComplete());

  // One tick: two view lines of six 15-character fields, two calls, both rows read.
  const qsizetype before = p.viewLines().size();
  p.window->TelesisTimer();
  QCOMPARE(storedCalls(p), 2);
  QCOMPARE(telesis.value("SELECT COUNT(*) FROM CDATA WHERE KNO = 0").toInt(), 2);
  QStringList lines = p.viewLines().mid(before);
  // The poll's note follows its lines.
  QVERIFY(lines.last().startsWith(calls::TelesisReadMark));
  lines.removeLast();
  QCOMPARE(lines.size(), 2);
  const QString today = vcl::DateToStr(QDate::currentDate());
  for (const QString &line : lines) {
    QCOMPARE(line.size(), 3 + 90); // the processed mark, then the fields
    QVERIFY2(line.startsWith(">>>" + today.leftJustified(15)), qPrintable(line));
  }
  QCOMPARE(lines[0].mid(33, 30), QStringLiteral("101").leftJustified(15) +
                                     QStringLiteral("02124441122").leftJustified(15));
  QCOMPARE(p.value("SELECT ARANANNO FROM SANTRAL WHERE ICHAT='102'").toString(),
           QStringLiteral("05321234567"));

  // Nothing unread: nothing changes.
  p.window->TelesisTimer();
  QCOMPARE(p.viewLines().size(), before + 3);
  QCOMPARE(storedCalls(p), 2);

  // A row written between claim and mark stays unread and comes at the next tick.
  QVERIFY(telesis.addCall("103", "02165550000"));
  QVERIFY(p.window->OpenTelesisPending());
  QVERIFY(telesis.addCall("104", "02166660000"));
  p.window->MarkTelesisRead();
  p.window->AppendTelesisLines();
  p.window->ComPortRxFlag();
  QCOMPARE(storedCalls(p), 3);
  QVERIFY(telesis.value("SELECT KNO FROM CDATA WHERE cport='104'").isNull());
  p.window->TelesisTimer();
  QCOMPARE(storedCalls(p), 4);
  QCOMPARE(p.value("SELECT COUNT(*) FROM SANTRAL WHERE ICHAT='104'").toInt(), 1);

  // A row claimed by a poll that never finished is read at the next tick.
  QVERIFY(telesis.exec("INSERT INTO CDATA VALUES ('105', '02167770000', '00:02:00', '4', -1)"));
  p.window->TelesisTimer();
  QCOMPARE(storedCalls(p), 5);
  QCOMPARE(telesis.value("SELECT COUNT(*) FROM CDATA WHERE KNO IS NULL OR KNO <> 0").toInt(), 0);

  // A poll cut off after its lines reached the journal: its rows are only
  // marked read at the next tick, not read again.
  QVERIFY(telesis.addCall("106", "02168880000"));
  QVERIFY(p.window->OpenTelesisPending());
  p.window->AppendTelesisLines();
  p.window->ComPortRxFlag();
  QCOMPARE(storedCalls(p), 6);
  QVERIFY(telesis.value("SELECT KNO FROM CDATA WHERE cport='106'").toInt() < 0);
  p.window->TelesisTimer();
  QCOMPARE(storedCalls(p), 6);
  QCOMPARE(telesis.value("SELECT COUNT(*) FROM CDATA WHERE KNO IS NULL OR KNO <> 0").toInt(), 0);
  QVERIFY(prompts.verifyDone());
}

void TestExchangeInputs::telesisNamesMustBePlainIdentifiers() {
  const QList<std::pair<const char *, const char *>> bad = {
      {"Okunacak Bilgi Tablosu", "CDATA; DROP TABLE CDATA"},
      {"Ichat Field", "cport FROM CDATA --"},
      {"Kontur Field", "rpuls)"},
  };
  for (const auto &[key, value] : bad) {
    PROGRAM(p);
    TelesisDb telesis(p.folder.filePath("telesis.db"));
    QVERIFY(telesis.addCall("101", "02124441122"));
    vcl::ScriptedResponder prompts;
    p.create();
    useTelesis(p, telesis);
    p.window->FormShow();
    stopTimers(p);
    p.set("Telesis", key, value);
    prompts.expectMessage(vcl::mrOk, "Telesis MDB Connection Stringi");
    p.window->TelesisTimer();
    QVERIFY2(prompts.verifyDone(), key);
    QCOMPARE(telesis.value("SELECT COUNT(*) FROM CDATA").toInt(), 1);
    QVERIFY(telesis.value("SELECT KNO FROM CDATA").isNull());
    QCOMPARE(storedCalls(p), 0);
  }
}

void TestExchangeInputs::telesisErrorIsShownOnceWhileItIsOpen() {
  PROGRAM(p);
  TelesisDb telesis(p.folder.filePath("telesis.db"));
  vcl::ScriptedResponder quiet;
  p.create();
  useTelesis(p, telesis);
  p.window->FormShow();
  stopTimers(p);
  QVERIFY(quiet.verifyDone());

  // The table is gone: the poll fails; ticks while the error is open do nothing.
  QVERIFY(telesis.exec("DROP TABLE CDATA"));
  int shown = 0;
  FunctionResponder errors([&](const vcl::PromptRequest &) {
    ++shown;
    p.window->TelesisTimer();
    p.window->TelesisTimer();
    return vcl::PromptReply{vcl::mrOk, {}};
  });
  p.window->TelesisTimer();
  QCOMPARE(shown, 1);
  // Closed, the next tick tries again.
  p.window->TelesisTimer();
  QCOMPARE(shown, 2);
}

// A Telesis database file that is not there: start-up asks for the
// connection string; the first tick names the missing file (in Turkish),
// the ticks after it say nothing while it stays missing, and once the file
// is there the poll reads it.
void TestExchangeInputs::missingTelesisDatabaseIsSaidOnce() {
  PROGRAM(p);
  const QString path = p.folder.filePath("yok/telesis.db");
  p.create();
  p.set("Telesis", "ComPort Yerine Telesis MDB den Oku", "1");
  p.set("Telesis", "MDB Connection String ",
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
  {
    vcl::ScriptedResponder start;
    start.expectMessage(vcl::mrOk, "Telesis MDB Connection Stringi");
    p.window->FormShow();
    stopTimers(p);
    QVERIFY(start.verifyDone());
  }
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, "Veritabanı dosyası bulunamadı: " + path);
  for (int tick = 0; tick < 4; ++tick)
    p.window->TelesisTimer();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(prompts.requests().size(), 1);

  QVERIFY(QDir().mkpath(p.folder.filePath("yok")));
  TelesisDb telesis(path);
  QVERIFY(telesis.exec("ALTER TABLE CDATA ADD KNO INT"));
  QVERIFY(telesis.addCall("101", "02124441122"));
  p.window->TelesisTimer();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(telesis.value("SELECT KNO FROM CDATA").toInt(), 0);
}

void TestExchangeInputs::karelHandshakeSendsOneAckPerTick() {
  PROGRAM(p);
  vcl::ScriptedResponder prompts;
  p.create();
  p.set("Karel", "Karel Handshake Modu Aktif", "1");
  p.window->FormShow();
  stopTimers(p);
  QVERIFY(p.window->ComPort->connected());
  QCOMPARE(p.pty->readSent(200), QByteArray());

  for (int tick = 0; tick < 2; ++tick) {
    p.window->TKarelTimer();
    QCOMPARE(p.pty->readSent(300), QByteArray(1, '\x06'));
  }
  QVERIFY(p.window->MKarel->isHidden());

  // The exchange's answer framed in STX and ETX: stored without the control bytes.
  p.pty->write("\x02" + callLine("101", "02124441122", 4).toLatin1() + "\r\n\x03");
  QTRY_COMPARE_WITH_TIMEOUT(storedCalls(p), 1, 10000);
  p.window->TKarelTimer();
  QCOMPARE(storedCalls(p), 1);
  QCOMPARE(p.value("SELECT ARANANNO FROM SANTRAL WHERE ICHAT='101'").toString(),
           QStringLiteral("02124441122"));
  const QStringList lines = p.viewLines();
  QVERIFY(lines.contains(">>>" + callLine("101", "02124441122", 4)));
  for (const QString &line : lines)
    QVERIFY2(!line.contains(QChar(2)) && !line.contains(QChar(3)) && !line.contains('\n'),
             qPrintable(line));
  QVERIFY(prompts.verifyDone());
}

void TestExchangeInputs::karelLogIsTakenOverOnce() {
  PROGRAM(p);
  const QString log = p.folder.filePath("ds200_korvane.log");
  const QString temp = p.folder.filePath("SntTemp.Tmp");
  vcl::ScriptedResponder prompts;
  p.create();
  useKarelFile(p, log, temp);
  QVERIFY(!p.window->ComPort->connected());

  // No log yet: nothing, and no error.
  p.window->TKarelTimer();
  QCOMPARE(storedCalls(p), 0);
  QCOMPARE(data::StatusPanel(p.window->SB, 0)->text(), QStringLiteral("TempDosya Silindi"));

  writeFile(
      log, (callLine("101", "02124441122", 4) + "\r\n" + callLine("102", "05321234567", 2) + "\r\n")
               .toLatin1());
  p.window->TKarelTimer();
  QCOMPARE(storedCalls(p), 2);
  QVERIFY(QFile::exists(log)); // never renamed under a reader that may hold it open
  QVERIFY(p.window->MKarel->toPlainText().contains("05321234567"));

  // Ticks without a new log add nothing.
  p.window->TKarelTimer();
  p.window->TKarelTimer();
  QCOMPARE(storedCalls(p), 2);
  QVERIFY(!QFile::exists(temp));

  // A new log adds its line once.
  writeFile(log, (callLine("103", "02165550000", 1) + "\r\n").toLatin1());
  p.window->TKarelTimer();
  p.window->TKarelTimer();
  QCOMPARE(storedCalls(p), 3);
  QCOMPARE(p.value("SELECT COUNT(*) FROM SANTRAL WHERE ICHAT='103'").toInt(), 1);
  QVERIFY(prompts.verifyDone());
}

void TestExchangeInputs::karelTempThatCannotBeDeletedKeepsTheLog() {
  PROGRAM(p);
  // A folder in place of the temporary file: it cannot be deleted as a file.
  const QString log = p.folder.filePath("ds200_korvane.log");
  const QString temp = p.folder.filePath("SntTemp.Tmp");
  QVERIFY(QDir().mkpath(temp + "/inside"));
  vcl::ScriptedResponder prompts;
  p.create();
  useKarelFile(p, log, temp);
  writeFile(log, (callLine("101", "02124441122", 4) + "\r\n").toLatin1());

  prompts.expectMessage(vcl::mrOk, temp);
  p.window->TKarelTimer();
  QVERIFY(prompts.verifyDone());
  QVERIFY(QFile::exists(log));
  QCOMPARE(storedCalls(p), 0);

  // Once the obstacle is gone the log is taken.
  QVERIFY(QDir(temp).removeRecursively());
  p.window->TKarelTimer();
  QCOMPARE(storedCalls(p), 1);
}

void TestExchangeInputs::checkSocketAnswersNoInTelesisMode() {
  PROGRAM(p);
  TelesisDb telesis(p.folder.filePath("telesis.db"));
  const quint16 port = freeLocalPort();
  vcl::ScriptedResponder prompts;
  p.create();
  useTelesis(p, telesis);
  p.set("Kontrol", "Onburodan kontrol aktif", "1");
  p.set("Kontrol", "Socket Port", QString::number(port));
  p.window->FormShow();
  stopTimers(p);
  QVERIFY(p.window->SSocket->isListening());
  for (const QByteArray &request : {QByteArray("OnburoKontrol"), QByteArray("Kontrol")})
    QCOMPARE(askCheckSocket(port, request), QByteArray("NO"));
  QVERIFY(prompts.verifyDone());
}

void TestExchangeInputs::checkSocketBoundsItsClients() {
  bool portOpen = true;
  auto serve = [&](calls::CheckSocket &server) {
    server.setAnswer(
        [&](const QByteArray &request) { return calls::CheckSocketAnswer(request, portOpen); });
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
  };

  // A request longer than the bound: "NO", and the connection is closed.
  {
    calls::CheckSocket server;
    serve(server);
    QCOMPARE(askCheckSocket(server.serverPort(), "OnburoKontrol"), QByteArray("OK"));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(5000));
    client.write(QByteArray(calls::CheckSocket::MaxRequest + 50, 'x'));
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT(
        (answer += client.readAll(), client.state() == QAbstractSocket::UnconnectedState), 5000);
    QCOMPARE(answer, QByteArray("NO"));
  }

  // A connection that sends nothing is closed after the idle time.
  {
    calls::CheckSocket server;
    serve(server);
    server.setIdleMs(100);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(server.clientCount(), 0);
  }

  // Hosts set: another host gets no answer; the listed one does.
  {
    calls::CheckSocket server;
    serve(server);
    server.setAllowedHosts(calls::CheckSocket::parseHosts("10.1.2.3; 10.1.2.4"));
    QCOMPARE(askCheckSocket(server.serverPort(), "OnburoKontrol"), QByteArray());
    server.setAllowedHosts(calls::CheckSocket::parseHosts("10.1.2.3, 127.0.0.1"));
    QCOMPARE(askCheckSocket(server.serverPort(), "OnburoKontrol"), QByteArray("OK"));
  }

  // A flood of 200 held connections: at most MaxClients are kept, the oldest
  // idle one makes room, and a new client still gets its answer.
  {
    calls::CheckSocket server;
    serve(server);
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 200; ++i) {
      clients.push_back(std::make_unique<QTcpSocket>());
      clients.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
      QVERIFY(clients.back()->waitForConnected(20000));
      QCoreApplication::processEvents(); // the server takes it
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), calls::CheckSocket::MaxClients, 20000);
    QCOMPARE(askCheckSocket(server.serverPort(), "OnburoKontrol"), QByteArray("OK"));
    // The first held connections were the ones closed.
    QTRY_COMPARE_WITH_TIMEOUT(clients.front()->state(), QAbstractSocket::UnconnectedState, 20000);
    QCOMPARE(server.clientCount(), calls::CheckSocket::MaxClients);
  }
}

// Clients that send one byte at a time and never a whole request (the start
// of the request, or other text) are closed within the request time-out,
// while a client on a held connection keeps getting "OK" all the while.
void TestExchangeInputs::checkSocketClosesClientsWithoutAWholeRequest() {
  calls::CheckSocket server;
  server.setAnswer(
      [](const QByteArray &request) { return calls::CheckSocketAnswer(request, true); });
  const int timeoutMs = 400;
  server.setRequestTimeoutMs(timeoutMs);
  QVERIFY(server.listen(QHostAddress::LocalHost, 0));
  auto open = [&] {
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, server.serverPort());
    return client->waitForConnected(5000) ? std::move(client) : nullptr;
  };
  const QByteArray start = calls::CheckRequest.chopped(1);
  // Each slow client's bytes, sent one every 50 ms, over and over.
  const QList<QByteArray> streams{start, "x", "Kontrol", start + "x"};
  std::vector<std::unique_ptr<QTcpSocket>> slow;
  for (qsizetype i = 0; i < 3 * streams.size(); ++i) {
    slow.push_back(open());
    QVERIFY(slow.back());
  }
  const std::unique_ptr<QTcpSocket> real = open();
  QVERIFY(real);
  QElapsedTimer clock;
  clock.start();
  QByteArray answers;
  int asked = 0;
  for (int tick = 0; clock.elapsed() < timeoutMs * 4; ++tick) {
    for (std::size_t i = 0; i < slow.size(); ++i) {
      const QByteArray &stream = streams[int(i % streams.size())];
      if (slow[i]->state() == QAbstractSocket::ConnectedState)
        slow[i]->write(stream.mid(tick % stream.size(), 1));
    }
    if (tick % 4 == 0) {
      real->write(calls::CheckRequest);
      ++asked;
    }
    QTest::qWait(50);
    answers += real->readAll();
  }
  QTRY_VERIFY_WITH_TIMEOUT((answers += real->readAll(), answers.size() == asked * 2), 2000);
  QCOMPARE(answers, QByteArray("OK").repeated(asked));
  QCOMPARE(real->state(), QAbstractSocket::ConnectedState);
  // All slow clients were closed within the time-out (and some margin),
  // long before their idle time.
  for (const auto &client : slow)
    QCOMPARE(client->state(), QAbstractSocket::UnconnectedState);
  QCOMPARE(server.clientCount(), 1);
  QVERIFY(asked > 4);
}

// A reader that keeps its log open and writes a record in two halves: each
// record is taken once, whole; a temporary file left by an earlier run is
// taken first, and not again once the journal holds it.
void TestExchangeInputs::karelLogKeptOpenByTheReader() {
  QTemporaryDir dir;
  const QString log = dir.filePath("ds200_korvane.log"), temp = dir.filePath("SntTemp.Tmp");
  QFile reader(log);
  QVERIFY(reader.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QString a = callLine("101", "02124441122", 4), b = callLine("102", "05321234567", 2);
  reader.write((a + "\r\n" + b.left(10)).toLatin1());
  calls::KarelTake take = calls::TakeKarelFiles(log, temp, {}, {});
  QCOMPARE(take.text, a + "\r\n");
  reader.write((b.mid(10) + "\r\n").toLatin1());
  take = calls::TakeKarelFiles(log, temp, take.log, {});
  QCOMPARE(take.text, b + "\r\n");
  QCOMPARE(calls::TakeKarelFiles(log, temp, take.log, {}).text, QString());
  QVERIFY(QFile::exists(log));

  writeFile(temp, (callLine("103", "02165550000", 1) + "\r\n").toLatin1());
  const calls::KarelTake left = calls::TakeKarelFiles(log, temp, take.log, {});
  QVERIFY(left.temp && left.text.contains("02165550000"));
  QCOMPARE(calls::TakeKarelFiles(log, temp, take.log, *left.temp).text, QString());
}

QTEST_MAIN(TestExchangeInputs)
#include "tst_exchangeinputs.moc"
