// Program folder, Windows folder, and names found without regard to case.
#include "platform/vcl/paths.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>

using namespace vcl;

class TestPaths : public QObject {
  Q_OBJECT

  static void touch(const QString &path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }

private slots:
  void folders() {
    testsupport::TempProgramFolder home;
    // Both folders are compared after QDir::cleanPath, so differences in separators or a trailing
    // slash do not matter.
    QCOMPARE(ProgramFolder(), QDir::cleanPath(home.path()));
    QCOMPARE(WindowsFolder(), QDir::cleanPath(home.path()));
    // With the Windows folder variable removed, WindowsFolder falls back to ProgramFolder; this is
    // checked first, while ProgramFolder still points to the temporary folder.
    qunsetenv("SANTRAL_WINDIR");
    QCOMPARE(WindowsFolder(), ProgramFolder());
    qunsetenv("SANTRAL_HOME");
    // With the program folder variable removed as well, ProgramFolder is the executable's folder.
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());
  }

  void findsFileInOtherCase_data() {
    // Each path part is matched on its own, in any case and with either separator:
    // "rpr\\TNM\\rapor.TNM" finds "RPR/Tnm/Rapor.tnm", and "ŞUBE.INI" finds "şube.ini", so case
    // folding goes past ASCII.
    QTest::addColumn<QString>("asked"); // relative to the program folder
    QTest::addColumn<QString>("found"); // relative; empty: not found
    QTest::newRow("exact") << "DB/KORVANE.MDB"
                           << "DB/KORVANE.MDB";
    QTest::newRow("backslashes, other case") << "db\\korvane.mdb"
                                             << "DB/KORVANE.MDB";
    QTest::newRow("deeper") << "rpr\\TNM\\rapor.TNM"
                            << "RPR/Tnm/Rapor.tnm";
    QTest::newRow("turkish name") << "db\\ŞUBE.INI"
                                  << "DB/şube.ini";
    QTest::newRow("missing file") << "DB\\YOK.MDB"
                                  << "";
    QTest::newRow("missing folder") << "XX\\korvane.mdb"
                                    << "";
  }
  void findsFileInOtherCase() {
    QFETCH(QString, asked);
    QFETCH(QString, found);
    testsupport::TempProgramFolder home;
    QDir(home.path()).mkpath("DB");
    QDir(home.path()).mkpath("RPR/Tnm");
    touch(home.filePath("DB/KORVANE.MDB"));
    touch(home.filePath("DB/şube.ini"));
    touch(home.filePath("RPR/Tnm/Rapor.tnm"));
    const QString full = home.path() + "/" + asked;
    const QString result = FindFileCaseInsensitive(full);
    if (found.isEmpty()) {
      // When nothing matches, the result is the asked path after NormalizePath, not an empty
      // string.
      QCOMPARE(result, NormalizePath(full));
      QVERIFY(!FileExistsCaseInsensitive(full));
    } else {
      QCOMPARE(result, home.path() + "/" + found);
      // ProgramFilePath resolves a relative name against the program folder in the same way.
      QCOMPARE(ProgramFilePath(asked), home.path() + "/" + found);
    }
  }

  // The exact spelling wins when two files differ only in case.
  void exactNameFirst() {
    testsupport::TempProgramFolder home;
    touch(home.filePath("a.ini"));
    touch(home.filePath("A.ini"));
    // When files differ only in case, the exact spelling is chosen each way round.
    QCOMPARE(FindFileCaseInsensitive(home.filePath("A.ini")), home.filePath("A.ini"));
    QCOMPARE(FindFileCaseInsensitive(home.filePath("a.ini")), home.filePath("a.ini"));
  }

  void subFolders() {
    testsupport::TempProgramFolder home;
    QDir(home.path()).mkpath("Actions");
    // An existing folder in another case is reused rather than created again.
    QCOMPARE(ProgramSubFolder("ACTIONS"), home.path() + "/Actions"); // existing, other case
    // Missing folders are created by default, and backslashes count as separators.
    const QString created = ProgramSubFolder("RPR\\Tnm");
    QCOMPARE(created, home.path() + "/RPR/Tnm");
    QVERIFY(QFileInfo(created).isDir());
    // With false as the second argument nothing is created, but a path is still returned.
    const QString notCreated = ProgramSubFolder("Yok", false);
    QVERIFY(!QFileInfo::exists(notCreated));
  }

  void safeFileNames_data() {
    // Separators, ".." anywhere in the name (even "x..y"), ".", an absolute path, a drive prefix,
    // control characters and the empty name are rejected; blanks and Turkish letters are allowed.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "Rapor 1.tnm" << true;
    QTest::newRow("turkish") << "Çağrılar.xls" << true;
    QTest::newRow("slash") << "a/b.txt" << false;
    QTest::newRow("backslash") << "a\\b.txt" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("dot dot inside") << "x..y" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("drive") << "C:rapor.txt" << false;
    QTest::newRow("control") << QString("a\nb") << false;
    QTest::newRow("empty") << "" << false;
  }
  void safeFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(IsSafeFileName(name), safe);
  }

  void programFileStem_data() {
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("stem");
    // The stem is the file name up to its first dot, with either separator: "santral.bin.old"
    // gives "santral", and a dot in a folder name is ignored.
    QTest::newRow("exe") << "C:\\KSETUP\\SANTRAL.EXE"
                         << "SANTRAL";
    QTest::newRow("no extension") << "/opt/santral/santral"
                                  << "santral";
    QTest::newRow("two dots") << "santral.bin.old"
                              << "santral";
    QTest::newRow("dot in the folder") << "/opt/v1.2/santral"
                                       << "santral";
  }
  void programFileStem() {
    QFETCH(QString, programFile);
    QFETCH(QString, stem);
    QCOMPARE(ProgramFileStem(programFile), stem);
  }

  // The running program's file in the Windows folder, in another case.
  void programWindowsFile() {
    testsupport::TempProgramFolder home;
    // Without an argument the stem comes from the application name, cut at its first dot.
    QCOMPARE(ProgramFileStem(), QCoreApplication::applicationName().section('.', 0, 0));
    const QString upper = home.path() + "/" + ProgramFileStem().toUpper() + ".RPR";
    touch(upper);
    // A file whose name differs only in case is found for ".rpr".
    QCOMPARE(ProgramWindowsFile(".rpr"), upper);
    // When no such file exists, the path is built from the stem plus the extension exactly as
    // given.
    QCOMPARE(ProgramWindowsFile(".Ini"), home.path() + "/" + ProgramFileStem() + ".Ini");
  }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
