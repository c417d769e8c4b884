// IniFile: TIniFile's behaviour on real files in a temporary folder.
#include "platform/vcl/encoding.h"
#include "platform/vcl/inifile.h"
#include "tests/support/testsupport.h"

#include <QFile>

using vcl::IniFile;

// Each test slot works on real files inside dir_, a QTemporaryDir that removes itself with the
// test object, so every case starts from a file it wrote or created itself.
class TestIniFile : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path(const QString &name) const { return dir_.filePath(name); }
  // Writes the bytes unchanged, so a case can lay down exactly the content it needs, such as
  // code-page bytes or a last line with no line break; a failed QVERIFY here returns only from
  // this helper, and the calling test is still marked failed.
  static void writeBytes(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Gives an empty array when the file cannot be opened, so a missing file and an empty file
  // compare alike.
  static QByteArray readBytes(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

private slots:
  // A file made on Turkish Windows: Windows-1254 bytes, CRLF, mixed case.
  void readsWindows1254File() {
    const QString file = path("cp1254.ini");
    // The content has CRLF line ends, blanks around a key and its value, a comment line and a
    // second section whose name is not plain ASCII.
    writeBytes(file, "[Ayarlar]\r\n"
                     "\xDE"
                     "ube Ad\xFD=\xC7"
                     "ank\xFD"
                     "r\xFD \xDD\xFE"
                     "letmesi\r\n"
                     "  Oda Say\xFDs\xFD  =  120  \r\n"
                     "; yorum\r\n"
                     "[\xD0\xFC"
                     "nl\xFCk]\r\n"
                     "15.03.2026 10:20:30 (42)=Oda 101 a\xE7\xFDld\xFD\r\n");
    IniFile ini(file);
    // Section and key lookups ignore case: "AYARLAR" and "ayarlar" both find the header spelled
    // "Ayarlar", and the key is asked for in a different case from the file, with non-ASCII
    // letters.
    QCOMPARE(ini.ReadString("AYARLAR", "şube adı"), QString("Çankırı İşletmesi"));
    // The blanks around the key and around "120" are dropped before the name is matched and the
    // number converted.
    QCOMPARE(ini.ReadInteger("ayarlar", "Oda Sayısı"), 120);
    // Section names come back in file order and with the file's spelling; the comment line does
    // not count as a section.
    QCOMPARE(ini.ReadSections(), QStringList({"Ayarlar", "Ğünlük"}));
    // A key with dots, colons, blanks and parentheses is read whole, up to the first '='.
    QCOMPARE(ini.ReadString("Ğünlük", "15.03.2026 10:20:30 (42)"), QString("Oda 101 açıldı"));

    // The first write stores the whole file as UTF-8, keeping the comment.
    ini.WriteString("Ayarlar", "Yeni", "değer");
    // After one write the whole file must be valid UTF-8, so the earlier code-page bytes are
    // stored again in the new encoding and not only the new line.
    const QByteArray bytes = readBytes(file);
    QVERIFY(vcl::isValidUtf8(bytes));
    QVERIFY(bytes.contains("; yorum"));
    // A fresh object reads the UTF-8 file that was just written and finds both the old value and
    // the new one.
    IniFile again(file);
    QCOMPARE(again.ReadString("ayarlar", "ŞUBE ADI"), QString("Çankırı İşletmesi"));
    QCOMPARE(again.ReadString("Ayarlar", "Yeni"), QString("değer"));
  }

  // Keys are written out of sorted order ("01.01..." after "15.03...", "Zeta" before "Alfa"), so a
  // store that sorted its keys would fail the comparison.
  void keysKeepOrderAndCase_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("log keys") << QStringList{"15.03.2026 10:20:30 (42)", "15.03.2026 10:20:30 (43)",
                                             "01.01.2026 00:00:00 (1)"};
    QTest::newRow("blanks and colons") << QStringList{"Zeta", "a b: c", "(x) y", "Alfa"};
  }
  void keysKeepOrderAndCase() {
    QFETCH(QStringList, keys);
    // The data tag gives each row its own file, so one row never sees another row's keys.
    const QString file = path(QString("order_%1.ini").arg(QTest::currentDataTag()));
    {
      IniFile ini(file);
      for (const QString &k : keys)
        ini.WriteString("Log", k, "v " + k);
      // The key is written again in upper case under "log"; for "Zeta" that is "ZETA". It replaces
      // the existing entry and keeps that entry's place and first spelling, which is why
      // ReadSection below still returns keys unchanged.
      ini.WriteString("log", keys.first().toUpper(), "changed"); // same key, other case
    }
    // The writing object was destroyed at the closing brace, so this object reads only what
    // reached the file.
    IniFile ini(file);
    QCOMPARE(ini.ReadSection("LOG"), keys);
    QCOMPARE(ini.ReadString("Log", keys.first().toLower()), QString("changed"));
    QStringList values;
    values << keys.first() + "=changed";
    for (qsizetype i = 1; i < keys.size(); ++i)
      values << keys[i] + "=v " + keys[i];
    // The first pair carries the changed value but keeps its first place and spelling; the rest
    // follow in the order they were written.
    QCOMPARE(ini.ReadSectionValues("log"), values);
  }

  // Every write is on disk at once: a second object sees it without any flush.
  void writesGoToDiskAtOnce() {
    const QString file = path("direct.ini");
    IniFile writer(file);
    // The reader is made before the file exists, so its first read falls back to the default
    // "none".
    IniFile reader(file);
    QCOMPARE(reader.ReadString("A", "k", "none"), QString("none"));
    writer.WriteString("A", "k", "1");
    // The reader was built before this write and still sees it, so its reads do not rest only on
    // what it loaded when it was constructed.
    QCOMPARE(reader.ReadString("A", "k"), QString("1"));
    writer.WriteString("B", "k", "2");  // appended section
    writer.WriteString("A", "k", "3");  // rewrite in the middle
    writer.WriteString("B", "k2", "4"); // appended key
    QCOMPARE(reader.ReadString("a", "K"), QString("3"));
    QCOMPARE(reader.ReadString("b", "k2"), QString("4"));
    // Lines end in LF, no blank line separates sections, the new section is added at the end and
    // the rewritten value stays where it was.
    QCOMPARE(QString::fromUtf8(readBytes(file)), QString("[A]\nk=3\n[B]\nk=2\nk2=4\n"));
  }

  // A section named twice: as on Windows the first one holds the keys; the
  // later one stays in the file as it is.
  void repeatedSection() {
    const QString file = path("repeated.ini");
    // "[a]" repeats "[A]" in another case, after a different section.
    writeBytes(file, "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n");
    IniFile ini(file);
    QCOMPARE(ini.ReadString("A", "x"), QString("1"));
    // Keys under the later header are not seen: "z" falls back to the default.
    QCOMPARE(ini.ReadString("A", "z", "none"), QString("none"));
    QCOMPARE(ini.ReadSections(), QStringList({"A", "B"}));
    ini.WriteString("B", "n", "4");
    ini.WriteString("A", "w", "5");
    // New keys go to the end of the first block of each section ("w=5" right after "x=1"), and the
    // repeated "[a]" block is kept as it was, at the end.
    QCOMPARE(QString::fromUtf8(readBytes(file)),
             QString("[A]\nx=1\nw=5\n[B]\ny=2\nn=4\n[a]\nz=3\n"));
  }

  // A file that exists but cannot be read is never written.
  void unreadableFileIsNotWritten() {
    const QString file = path("locked.ini");
    writeBytes(file, "[A]\nk=1\n");
    QFile(dir_.path()).setPermissions(QFileDevice::Permissions(0x7777));
    // Only write bits are left, so a process without extra privileges can open the file for
    // writing but not for reading it.
    QFile(file).setPermissions(QFileDevice::WriteOwner | QFileDevice::WriteOther);
    // The lambda's return value says which check failed: 1 for the read error, 2 for the single
    // write, 3 for the batch write, 0 when all held.
    const int result = testsupport::runWithoutPrivileges([&file] {
      IniFile ini(file);
      // A file that exists but cannot be read must be reported with its path.
      if (!ini.readError().contains(file))
        return 1;
      ini.WriteString("B", "k", "2");
      // The write must fail and its error text must name the file, even though the file itself
      // allows writing.
      if (ini.lastWriteOk() || !ini.lastWriteError().contains(file))
        return 2;
      return ini.WriteValues({{"A", "k", "3"}}) ? 3 : 0;
    });
    QCOMPARE(result, 0);
    // Read permission is given back so this process can check that the content is still the
    // original.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(readBytes(file), QByteArray("[A]\nk=1\n"));
  }

  // Several values in one write.
  void writesSeveralValues() {
    const QString file = path("several.ini");
    writeBytes(file, "[A]\nk=1\n");
    IniFile ini(file);
    // The triples are applied in order: the existing A/k is changed, B is added at the end, and
    // A/n goes into A ahead of the "[B]" header.
    QVERIFY(ini.WriteValues({{"A", "k", "2"}, {"B", "x", "y"}, {"A", "n", "3"}}));
    QCOMPARE(QString::fromUtf8(readBytes(file)), QString("[A]\nk=2\nn=3\n[B]\nx=y\n"));
  }

  // Another program's change is seen by an object that read the file before.
  void seesChangesMadeByOthers() {
    const QString file = path("shared.ini");
    IniFile ini(file);
    ini.WriteString("A", "k", "1");
    ini.WriteString("A", "n", "2");
    // Another program replaces the whole file after this object has written to it.
    writeBytes(file, "[A]\nk=other\n");
    QCOMPARE(ini.ReadString("A", "k"), QString("other"));
    // "n" existed only in the replaced content, so it is gone for this object too.
    QVERIFY(!ini.ValueExists("A", "n"));
    ini.WriteString("A", "n", "3"); // appended to the other program's file
    QCOMPARE(QString::fromUtf8(readBytes(file)), QString("[A]\nk=other\nn=3\n"));
    // The new content ends with no line break after the last value.
    writeBytes(file, "[A]\nk=no line break");
    ini.WriteString("B", "x", "y");
    // A line break is put after "no line break" first, so the new header does not join the old
    // last line.
    QCOMPARE(QString::fromUtf8(readBytes(file)), QString("[A]\nk=no line break\n[B]\nx=y\n"));
  }

  void eraseAndDelete() {
    const QString file = path("erase.ini");
    {
      IniFile ini(file);
      ini.WriteString("One", "a", "1");
      ini.WriteString("One", "b", "2");
      ini.WriteString("Two", "c", "3");
      ini.WriteString("Three", "d", "4");
      // Names are matched without regard to case, and only key "a" goes; "b" stays.
      ini.DeleteKey("ONE", "A");
      ini.EraseSection("two");
      // Deleting a key or a section that does not exist changes nothing and is not an error.
      ini.DeleteKey("Missing", "x"); // nothing to do
      ini.EraseSection("Missing");
    }
    IniFile ini(file);
    QVERIFY(!ini.ValueExists("One", "a"));
    QVERIFY(ini.ValueExists("one", "B"));
    QVERIFY(!ini.SectionExists("Two"));
    QVERIFY(ini.SectionExists("THREE"));
    QCOMPARE(ini.ReadSections(), QStringList({"One", "Three"}));
    // A section that is missing gives an empty list, not an error.
    QCOMPARE(ini.ReadSection("Two"), QStringList());
  }

  // The defaults passed below are -7, true and -1.0, so a row that expects one of them shows a
  // value that does not convert; "0x1F" and "$10" are read as hex (31, 16), "0" is false, and
  // "2,5" is a real number with a decimal comma but not an integer.
  void typedValues_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<double>("real");
    QTest::newRow("decimal") << "12" << 12 << true << 12.0;
    QTest::newRow("zero") << "0" << 0 << false << 0.0;
    QTest::newRow("hex 0x") << "0x1F" << 31 << true << -1.0;
    QTest::newRow("hex $") << "$10" << 16 << true << -1.0;
    QTest::newRow("negative") << "-1" << -1 << true << -1.0;
    QTest::newRow("comma decimal") << "2,5" << -7 << true << 2.5;
    QTest::newRow("text") << "abc" << -7 << true << -1.0;
    QTest::newRow("empty") << "" << -7 << true << -1.0;
  }
  void typedValues() {
    QFETCH(QString, raw);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    QFETCH(double, real);
    // Every row uses the same file and overwrites "k" before reading it back.
    IniFile ini(path("typed.ini"));
    ini.WriteString("S", "k", raw);
    QCOMPARE(ini.ReadInteger("S", "k", -7), integer);
    QCOMPARE(ini.ReadBool("S", "k", true), boolean);
    QCOMPARE(ini.ReadFloat("S", "k", -1.0), real);
  }

  void writesTypedValues() {
    IniFile ini(path("typedw.ini"));
    ini.WriteBool("S", "b", true);
    ini.WriteInteger("S", "i", -42);
    ini.WriteFloat("S", "f", 1.25);
    ini.WriteString("S", "s", "  padded\nline  ");
    // WriteBool stores "1", WriteFloat uses a decimal comma (1.25 becomes "1,25"), and WriteString
    // trims the value and replaces the inner line break with a blank ("  padded\nline  " becomes
    // "padded line").
    QCOMPARE(QString::fromUtf8(readBytes(ini.FileName())),
             QString("[S]\nb=1\ni=-42\nf=1,25\ns=padded line\n"));
  }

  // A padded log line is kept letter for letter, also when the file is
  // rewritten around it; a plain read still trims.
  void verbatimValueKeepsItsBlanks() {
    const QString file = path("verbatim.ini");
    {
      IniFile ini(file);
      // WriteVerbatim keeps leading and trailing blanks, while WriteString trims them.
      ini.WriteVerbatim("Liste", "k1", "  101  0212   ");
      ini.WriteString("Liste", "k2", "  trimmed  ");
      // Changing k2 rewrites the whole file, and k1's blanks must survive that rewrite.
      ini.WriteString("Liste", "k2", "changed"); // rewrites the whole file
    }
    QCOMPARE(QString::fromUtf8(readBytes(file)),
             QString("[Liste]\nk1=  101  0212   \nk2=changed\n"));
    IniFile ini(file);
    ini.Refresh();
    QCOMPARE(ini.ReadVerbatim("liste", "K1"), QString("  101  0212   "));
    // ReadString trims only the ends of the value: the two blanks inside "101  0212" stay.
    QCOMPARE(ini.ReadString("Liste", "k1"), QString("101  0212"));
    // ReadSectionValues trims the same way as ReadString, not as ReadVerbatim.
    QCOMPARE(ini.ReadSectionValues("Liste"), QStringList({"k1=101  0212", "k2=changed"}));
  }

  // In an append batch new keys at the end wait and go to disk with one
  // write; reads see them meanwhile, and a rewrite of the file keeps them.
  void appendBatchWritesOnce_data() {
    QTest::addColumn<bool>("rewriteInBatch");
    QTest::newRow("appends only") << false;
    QTest::newRow("rewrite in the batch") << true;
  }
  void appendBatchWritesOnce() {
    QFETCH(bool, rewriteInBatch);
    const QString file = path(QString("batch%1.ini").arg(rewriteInBatch));
    // The file ends with no line break, so the first held append has to add one.
    writeBytes(file, "[Liste]\nk0=no line break");
    IniFile ini(file);
    {
      // Batches are tied to the path, not to the IniFile object; a second batch is opened inside
      // the first, and both end at the closing brace.
      const IniFile::AppendBatch batch(file);
      ini.WriteVerbatim("Liste", "k1", " 101 ");
      IniFile::AppendBatch nested(file);
      ini.WriteVerbatim("Liste", "k2", "102");
      // A key that is still held in the batch is already visible to reads.
      QCOMPARE(ini.ReadVerbatim("Liste", "k1"), QString(" 101 "));
      // In one row an existing value is changed in the middle of the batch, which forces a rewrite
      // of the whole file.
      if (rewriteInBatch)
        ini.WriteString("Liste", "k0", "changed");
      else
        QCOMPARE(readBytes(file), QByteArray("[Liste]\nk0=no line break"));
      ini.WriteVerbatim("Liste", "k3", "103");
    }
    const QByteArray head =
        rewriteInBatch ? "[Liste]\nk0=changed\n" : "[Liste]\nk0=no line break\n";
    // The held keys land after the line break that was added and in the order they were written,
    // whether or not the file was rewritten in between.
    QCOMPARE(readBytes(file), head + "k1= 101 \nk2=102\nk3=103\n");
    ini.Refresh();
    QCOMPARE(ini.ReadSection("Liste"), QStringList({"k0", "k1", "k2", "k3"}));
  }

  // A log appended to line by line: what IniFile reads of it, the keys of a
  // prefix that another program appended meanwhile, and the sections it
  // cannot take by an append.
  void logAppends_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QByteArray>("after");
    // Each row gives the file content before the append, whether the append is done, and the exact
    // bytes afterwards.
    QTest::newRow("new file") << QByteArray() << true << QByteArray("[Liste]\nt1 (10)= a \n");
    // A header "[liste]" in another case counts as the same section, and a line break is added
    // before the new line.
    QTest::newRow("ends in the section, no line break")
        << QByteArray("[liste]\nt0 (10)=x") << true
        << QByteArray("[liste]\nt0 (10)=x\nt1 (10)= a \n");
    // When another section comes last, a new "[Liste]" header is appended.
    QTest::newRow("another section last") << QByteArray("[Other]\nk=v\n") << true
                                          << QByteArray("[Other]\nk=v\n[Liste]\nt1 (10)= a \n");
    // When the section exists but not at the end of the file, the append is refused and the file
    // is left alone; the same holds for a header that is repeated and for content that is not
    // UTF-8.
    QTest::newRow("the section earlier") << QByteArray("[Liste]\nk=v\n[Other]\nk=v\n") << false
                                         << QByteArray("[Liste]\nk=v\n[Other]\nk=v\n");
    QTest::newRow("a repeated header last") << QByteArray("[Liste]\nk=v\n[Liste]\nk2=v\n") << false
                                            << QByteArray("[Liste]\nk=v\n[Liste]\nk2=v\n");
    QTest::newRow("not UTF-8") << QByteArray("[Liste]\nk=\xFD\n") << false
                               << QByteArray("[Liste]\nk=\xFD\n");
  }
  void logAppends() {
    QFETCH(QByteArray, before);
    QFETCH(bool, appended);
    QFETCH(QByteArray, after);
    const QString file = path(QString("log_%1.ini").arg(QTest::currentDataTag()));
    if (!before.isEmpty())
      writeBytes(file, before);
    vcl::IniLog log(file);
    // keyTaken must be false before anything is written.
    QVERIFY(!log.keyTaken("t1 (10)", 2));
    QCOMPARE(log.append("Liste", "t1 (10)", " a "), appended);
    QCOMPARE(readBytes(file), after);
    // The rest only makes sense after a successful append.
    if (!appended)
      return;
    QVERIFY(log.keyTaken("t1 (10)", 2));
    // The value keeps its blanks when a separate IniFile reads it.
    QCOMPARE(IniFile(file).ReadVerbatim("Liste", "t1 (10)"), QString(" a "));
    // Another program appends a key of the same prefix, and one of another.
    QFile other(file);
    QVERIFY(other.open(QIODevice::Append));
    other.write("t1 (11)=theirs\nt2 (10)=later\n");
    other.close();
    // keyTaken also sees keys that another writer appended after the log was opened, while a key
    // that is in neither place stays free.
    QVERIFY(log.keyTaken("t1 (11)", 2));
    QVERIFY(!log.keyTaken("t1 (12)", 2));
    QVERIFY(log.keyTaken("t2 (10)", 2));
    {
      const vcl::IniLog::Batch batch(file);
      QVERIFY(log.append("Liste", "t2 (11)", "b"));
      QVERIFY(log.keyTaken("t2 (11)", 2));
      // Inside the batch the key counts as taken but is not yet in the file.
      QVERIFY(!readBytes(file).contains("t2 (11)"));
    }
    // When the batch ends, the held line goes after the other program's lines.
    QVERIFY(readBytes(file).endsWith("t2 (10)=later\nt2 (11)=b\n"));
  }

  // Values are raw: no quoting, escaping or list syntax.
  void valuesAreRaw() {
    const QString file = path("raw.ini");
    // The file holds quotes, backslashes, a comma list and a value containing '='.
    writeBytes(file, "[R]\nq=\"quoted\"\nbs=C:\\Santral\\DB\nlist=a, b, c\neq=x=y\n");
    IniFile ini(file);
    QCOMPARE(ini.ReadString("R", "q"), QString("\"quoted\""));
    QCOMPARE(ini.ReadString("R", "bs"), QString("C:\\Santral\\DB"));
    QCOMPARE(ini.ReadString("R", "list"), QString("a, b, c"));
    // Only the first '=' separates key and value; everything after it is the value, returned as
    // written.
    QCOMPARE(ini.ReadString("R", "eq"), QString("x=y"));
  }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
