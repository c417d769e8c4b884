// The program as its users start it, when it cannot start: the real santral
// executable in a child process, unattended, names the reason on standard
// error and ends with a non-zero status.

#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

class TestProgramStart : public QObject {
  Q_OBJECT
private slots:
  void cannotStart_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("reasons"); // parts of the standard error, %1 the folder
    QTest::newRow("database file missing")
        << QByteArray("[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\YOK.MDB\n")
        << QStringList{"\"Database Operations\"",
                       "The database file does not exist: %1/DB/YOK.MDB"};
    QTest::newRow("server unreachable")
        << QByteArray("[Database]\nSQL Server 2000=1\n[SQL Server Params]\nServer "
                      "Name=127.0.0.1,%2\nLogin Name=santral\nDatabase Name=OTEL\n")
        << QStringList{"\"Database Operations\"", "Server: 127.0.0.1, port: %2, database: otel",
                       "Connection refused"};
  }
  void cannotStart() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, reasons);
    testsupport::TempProgramFolder folder;
    quint16 closedPort = 0;
    {
      QTcpServer probe; // a port nobody listens on once the probe is gone
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      closedPort = probe.serverPort();
    }
    {
      QFile file(folder.filePath("Database.Ini"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(ini.replace("%2", QByteArray::number(closedPort)));
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SANTRAL_HOME", folder.path());
    env.insert("SANTRAL_WINDIR", folder.path());
    env.insert("SANTRAL_UNATTENDED", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "C"); // the English texts of a system that is not Turkish
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SANTRAL_PROGRAM), {});
    QVERIFY2(program.waitForFinished(60000), "the program did not end");
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() != 0, qPrintable(errors));
    for (const QString &reason : reasons)
      QVERIFY2(errors.contains(QString(reason)
                                   .replace("%1", folder.path())
                                   .replace("%2", QString::number(closedPort))),
               qPrintable(reason + " not in: " + errors));
  }
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
