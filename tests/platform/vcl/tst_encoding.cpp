// Windows-1254, CP857 and UTF-8 detection.
#include "platform/vcl/encoding.h"
#include "tests/support/testsupport.h"

#include <QFile>

using namespace vcl;

// Each data slot fills rows that the slot of the same name reads back with QFETCH, so the column
// names and types in the two must match.
class TestEncoding : public QObject {
  Q_OBJECT
private slots:
  void windows1254_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("turkish letters")
        << QByteArray("\xC7\xE7\xD0\xF0\xDD\xFD\xD6\xF6\xDE\xFE\xDC\xFC")
        << QString("ÇçĞğİıÖöŞşÜü");
    QTest::newRow("ascii") << QByteArray("Oda 101") << QString("Oda 101");
    QTest::newRow("euro and quotes") << QByteArray("\x80\x93x\x94") << QString("€“x”");
  }
  // Each row is checked in both directions, so the mapping must be a round trip: decoding the
  // bytes gives the text, and encoding the text gives back the very same bytes.
  void windows1254() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromWindows1254(bytes), text);
    QCOMPARE(toWindows1254(text), bytes);
  }

  // A character with no place in the target code page becomes one question mark, and the
  // characters around it stay where they were.
  void unmappableBecomesQuestionMark() {
    QCOMPARE(toWindows1254("a\u4E2Db"), QByteArray("a?b"));
    QCOMPARE(toCp857("a\u20ACb"), QByteArray("a?b")); // no euro sign in CP857
  }

  void cp857() {
    // The OEM code page of Turkish DOS: İ 0x98, ı 0x8D, ş 0x9F, Ğ 0xA6.
    QCOMPARE(toCp857("İıŞşĞğ"), QByteArray("\x98\x8D\x9E\x9F\xA6\xA7"));
    QCOMPARE(fromCp857(QByteArray("\x98\x8D\x9E\x9F\xA6\xA7")), QString("İıŞşĞğ"));
  }

  void decodeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QString("Şube Adı").toUtf8() << QString("Şube Adı");
    // A leading byte-order mark is dropped from the decoded text rather than kept as a character.
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBFOda") << QString("Oda");
    QTest::newRow("windows-1254") << QByteArray("\xDE"
                                                "ube Ad\xFD")
                                  << QString("Şube Adı");
    // Empty input decodes to an empty string rather than failing.
    QTest::newRow("empty") << QByteArray() << QString();
    // A last Turkish letter looks like the start of a UTF-8 sequence.
    QTest::newRow("windows-1254 ending in ç") << QByteArray("Gen\xE7") << QString("Genç");
    QTest::newRow("windows-1254 ending in İ") << QByteArray("Ad=\xDD") << QString("Ad=İ");
  }
  void decodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(vcl::decodeText(bytes), text);
  }

  // The raw readAll comparison shows that writeTextFile stores plain UTF-8 with no byte-order
  // mark. readTextFile reports success through its ok flag.
  void textFiles() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    QVERIFY(writeTextFile(path, "Çağrı\n"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QString("Çağrı\n").toUtf8());
    bool ok = false;
    QCOMPARE(readTextFile(path, &ok), QString("Çağrı\n"));
    QVERIFY(ok);
    // The returned text is ignored here; for a file that does not exist only the flag is checked,
    // and it must be false.
    readTextFile(dir.filePath("missing.txt"), &ok);
    QVERIFY(!ok);
  }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
