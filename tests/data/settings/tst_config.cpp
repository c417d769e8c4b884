// Settings in CONFIG on both engines: defaults inserted on first read, the
// cache, case-insensitive keys, quoting, per-workstation sections; per-form
// INI files, the form caption list and the program's folders.
#include "data/services/config.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using settingstest::StatementCounter;

// initTestCase_data gives every test one run per engine. SETTINGS_MODULE opens a new company
// database for each test.
class TestConfig : public QObject {
  Q_OBJECT

private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void firstReadInsertsTheDefault() {
    SETTINGS_MODULE(m);
    // A missing key returns the default and inserts it under the program name SANTRAL set by
    // resetProgramValues.
    QCOMPARE(data::ReadConfig("Raporlar", "Zaman Asimi Suresi", "300"), QString("300"));
    QCOMPARE(m.rows("SELECT PROGNAME,SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG"),
             QStringList{"SANTRAL|Raporlar|Zaman Asimi Suresi|300"});

    // Changed by the settings screen, then the screen clears the cache.
    m.db().exec("UPDATE CONFIG SET VALUESTR='600' WHERE KEYNAME='Zaman Asimi Suresi'");
    // The value read is cached, so the direct UPDATE stays unseen until CacheClear, which reports
    // that there was a cache. The count of 1 shows that the later reads insert nothing.
    QCOMPARE(data::ReadConfig("Raporlar", "Zaman Asimi Suresi", "300"), QString("300"));
    QVERIFY(data::CacheClear());
    QCOMPARE(data::ReadConfig("Raporlar", "Zaman Asimi Suresi", "300"), QString("600"));
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG"), 1);
  }

  void cachedReadDoesNotQuery() {
    SETTINGS_MODULE(m);
    // The counter counts every statement whose text contains CONFIG, so it sees reads, locks and
    // inserts alike.
    StatementCounter config(m.db(), "CONFIG");
    QCOMPARE(data::ReadConfig("Sistem", "Anahtar", "A"), QString("A"));
    // The read, the second look under the write lock (PostgreSQL: with the
    // table lock) and the insert.
    QCOMPARE(config.count(),
             settingstest::currentEngine() == testsupport::CompanyDb::Engine::PostgreSQL ? 4 : 3);
    config.reset();
    // Cached reads ignore the new default and the case of section and key, and run no statement at
    // all.
    QCOMPARE(data::ReadConfig("Sistem", "Anahtar", "B"), QString("A"));
    QCOMPARE(data::ReadConfig("SISTEM", "ANAHTAR", "B"), QString("A")); // any case
    QCOMPARE(config.count(), 0);

    data::WriteConfig("Sistem", "Anahtar", "C");
    config.reset();
    // WriteConfig does not put the new value in the cache, so the next read costs exactly one
    // query.
    QCOMPARE(data::ReadConfig("Sistem", "Anahtar", "B"), QString("C"));
    QCOMPARE(config.count(), 1);

    // With the cache off every read goes to the table.
    data::ParameterCacheOn = false;
    config.reset();
    data::ReadConfig("Sistem", "Anahtar", "B");
    data::ReadConfig("Sistem", "Anahtar", "B");
    QCOMPARE(config.count(), 2);
  }

  void cacheKeepsProgramsApart() {
    SETTINGS_MODULE(m);
    QCOMPARE(data::ReadConfig("Genel", "Dil", "tr"), QString("tr"));
    // The fourth argument names another program. The cache keeps programs apart, so each later
    // read gets its own program's value, and two rows exist.
    QCOMPARE(data::ReadConfig("Genel", "Dil", "en", "MUHASEBE"), QString("en"));
    QCOMPARE(data::ReadConfig("Genel", "Dil", "x"), QString("tr"));
    QCOMPARE(data::ReadConfig("Genel", "Dil", "x", "MUHASEBE"), QString("en"));
    QCOMPARE(m.rows("SELECT PROGNAME,VALUESTR FROM CONFIG ORDER BY CONFIGID"),
             (QStringList{"SANTRAL|tr", "MUHASEBE|en"}));
  }

  void failedReadIsNotCached() {
    SETTINGS_MODULE(m);
    m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                "VALUES ('SANTRAL','Sistem','Anahtar','kayitli')");
    m.db().exec("ALTER TABLE CONFIG RENAME TO CONFIG_YOK");
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk);
      // With the table renamed, the read fails, shows one box and returns the default. After the
      // rename back the stored value comes through, which proves the failed read cached nothing.
      QCOMPARE(data::ReadConfig("Sistem", "Anahtar", "varsayilan"), QString("varsayilan"));
      QVERIFY(prompts.verifyDone());
    }
    m.db().exec("ALTER TABLE CONFIG_YOK RENAME TO CONFIG");
    QCOMPARE(data::ReadConfig("Sistem", "Anahtar", "varsayilan"), QString("kayitli"));
  }

  void keysMatchWithoutRegardToCase() {
    SETTINGS_MODULE(m);
    data::WriteConfig("Gorunum", "Std Formda Yazi Fontu", "11");
    QCOMPARE(data::ReadConfig("GORUNUM", "std formda yazi fontu", "9"), QString("11"));
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG"), 1);
  }

  void emptyValueIsNotTheDefault() {
    SETTINGS_MODULE(m);
    m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                "VALUES ('SANTRAL','Sistem','Bos','')");
    m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                "VALUES ('SANTRAL','Sistem','Null',NULL)");
    // An empty or NULL stored value is returned as an empty string, not replaced by the default,
    // and no row is added.
    QCOMPARE(data::ReadConfig("Sistem", "Bos", "1"), QString(""));
    QCOMPARE(data::ReadConfig("Sistem", "Null", "1"), QString(""));
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG"), 2);
  }

  void writeReplacesTheRowAndKeepsApostrophes() {
    SETTINGS_MODULE(m);
    const QString section = "Firma'nın", key = "Unvan'ı", value = "O'Brien's Otel";
    data::WriteConfig(section, key, "ilk");
    data::WriteConfig(section, key, value);
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG"), 1);
    // The second write updates the row instead of adding one. CacheClear returns false because
    // writes fill no cache, and the apostrophes in section, key and value come back unchanged.
    QVERIFY(!data::CacheClear()); // writes make no cache
    QCOMPARE(data::ReadConfig(section, key, "x"), value);
    QCOMPARE(m.rows("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG"),
             QStringList{section + "|" + key + "|" + value});

    // A default with an apostrophe is inserted as it stands.
    QCOMPARE(data::ReadConfig("Sistem", "Yeni", "it's"), QString("it's"));
    QVERIFY(data::CacheClear());
    QCOMPARE(data::ReadConfig("Sistem", "Yeni", "x"), QString("it's"));
  }

  void writeRowForAnotherProgram() {
    SETTINGS_MODULE(m);
    data::WriteConfigRow("Genel", "Dil", "en", "MUHASEBE");
    data::WriteConfig("Genel", "Dil", "tr");
    QCOMPARE(m.rows("SELECT PROGNAME,VALUESTR FROM CONFIG ORDER BY PROGNAME"),
             (QStringList{"MUHASEBE|en", "SANTRAL|tr"}));
  }

  void pcSectionsCarryTheComputerName() {
    SETTINGS_MODULE(m);
    const QString pc = data::ComputerName();
    QVERIFY(!pc.isEmpty());
    // Per-workstation settings are stored under the section "<computer name>-Printer", so
    // ReadConfig with that section reads the same single row.
    QCOMPARE(data::ReadPcConfig("Printer", "Yazici", "LPT1"), QString("LPT1"));
    QCOMPARE(m.rows("SELECT SECTIONSTR,KEYNAME FROM CONFIG"), QStringList{pc + "-Printer|Yazici"});
    data::WritePcConfig("Printer", "Yazici", "LPT2");
    QCOMPARE(data::ReadPcConfig("Printer", "Yazici", "LPT1"), QString("LPT2"));
    QCOMPARE(data::ReadConfig(pc + "-Printer", "Yazici", "x"), QString("LPT2"));
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG"), 1);
  }

  // Settings of the table: the first read inserts the table's default, per PC
  // under the workstation's section, a family's key under the family's
  // section; the first of two readers with defaults of their own decides;
  // a marker is set once written.
  void tableSettingsAndMarkers() {
    SETTINGS_MODULE(m);
    const QString pc = data::ComputerName();
    // Each cfg entry carries its own section, key and default. UnitPrice and UnitPriceInDialog
    // share the one "Kontür ücreti" row, so the second read returns what the first inserted. The
    // marker is stored as 1. Both lists are sorted because the order of the rows is not checked.
    QVERIFY(!data::SettingOn(data::cfg::ApplyExtraTel));
    QCOMPARE(data::ReadPcSetting(data::cfg::RawPageLines), QString("55"));
    QCOMPARE(data::ReadSetting(data::cfg::FieldColumn, "ICHAT Bas Kolon No"), QString("0"));
    QCOMPARE(data::ReadSetting(data::cfg::UnitPrice), QString("10000"));
    QCOMPARE(data::ReadSetting(data::cfg::UnitPriceInDialog), QString("10000"));
    QVERIFY(!data::MarkerSet(data::cfg::AramaKoduAdded));
    data::SetMarker(data::cfg::AramaKoduAdded);
    QVERIFY(data::MarkerSet(data::cfg::AramaKoduAdded));
    QStringList rows = m.rows("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG");
    QStringList expected{pc + "-Printer|DOS Çıktı Satır Sayısı|55",
                         "Genel|Bazi Telefonlara Carpan Uygula|0", "Genel|Kontür ücreti|10000",
                         "Santral|ARAMAKODU Field Eklendi|1",
                         "SANTRAL ALANLAR|ICHAT Bas Kolon No|0"};
    rows.sort();
    expected.sort();
    QCOMPARE(rows, expected);
  }

  // Two workstations writing one key at once leave one row.
  void concurrentWritesLeaveOneRow() {
    SETTINGS_MODULE(m);
    // A second row, even for a moment, makes the other writer's insert fail.
    m.db().exec("CREATE UNIQUE INDEX UX_CONFIG_KEY ON CONFIG (PROGNAME,SECTIONSTR,KEYNAME)");
    const int perProcess = 150;
    QProcess a, b;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SANTRAL_UNATTENDED", "1"); // a failed write is reported on stderr
    for (QProcess *p : {&a, &b}) {
      p->setProcessEnvironment(env);
      // The test starts this same executable with --write, which main sends to writeMain. Each
      // process writes the key 150 times, and each must exit 0 with nothing on stderr.
      p->start(QCoreApplication::applicationFilePath(),
               {"--write", m.company.connectionString(), QString::number(perProcess)});
    }
    for (QProcess *p : {&a, &b}) {
      QVERIFY(p->waitForFinished(300000));
      const QByteArray errors = p->readAllStandardError();
      QVERIFY2(p->exitCode() == 0 && errors.isEmpty(), errors.left(500).constData());
    }
    QCOMPARE(m.count("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Yaris'"), 1);
  }

  void cacheOperations() {
    SETTINGS_MODULE(m);
    QVERIFY(!data::CacheClear()); // no cache yet
    QString value = "unchanged";
    QVERIFY(!data::CacheGet("A", "B", value));
    data::CachePut("A", "B", "1");
    // CachePut keeps an existing entry, and keys ignore case, so "a","b" is the same entry as
    // "A","B" and the value stays 1.
    data::CachePut("a", "b", "2"); // an existing entry stays
    QVERIFY(data::CacheGet("A", "B", value));
    QCOMPARE(value, QString("1"));
    data::ParameterCacheOn = false;
    // With ParameterCacheOn false, CacheGet reports a miss even for a stored entry.
    QVERIFY(!data::CacheGet("A", "B", value));
    data::ParameterCacheOn = true;
    data::CacheRemove("A", "B");
    QVERIFY(!data::CacheGet("A", "B", value));
    data::CachePut("A", "B", "3");
    QVERIFY(data::CacheClear());
    QVERIFY(!data::CacheGet("A", "B", value));
  }
};

// Files beside the program: no database needed, one engine is enough.
class TestProgramFiles : public QObject {
  Q_OBJECT

private slots:
  // Without a shared module these tests rely only on the program globals, so they are reset on the
  // file engine before each test.
  void init() { settingstest::resetProgramValues(false); }

  void readTnmWritesTheDefault() {
    testsupport::TempProgramFolder folder;
    // The form's file is Tnm/FRehber.Tnm in the program folder, and a missing key gets the default
    // written into it.
    QCOMPARE(data::ReadTnm("FRehber", "Kolonlar", "Genislik", "120"), QString("120"));
    const QString file = folder.filePath("Tnm/FRehber.Tnm");
    QVERIFY(QFile::exists(file));
    vcl::IniFile ini(file);
    QCOMPARE(ini.ReadString("Kolonlar", "Genislik"), QString("120"));

    ini.WriteString("Kolonlar", "Genislik", "");
    // Unlike CONFIG, an empty stored value counts as missing here: the default 80 is returned and
    // written back.
    QCOMPARE(data::ReadTnm("FRehber", "Kolonlar", "Genislik", "80"), QString("80"));
    ini.Refresh();
    QCOMPARE(ini.ReadString("Kolonlar", "Genislik"), QString("80"));

    ini.WriteString("Kolonlar", "Genislik", "95");
    QCOMPARE(data::ReadTnm("FRehber", "Kolonlar", "Genislik", "80"), QString("95"));

    // An empty section or key is XXX.
    QCOMPARE(data::ReadTnm("FRehber", "", "", "7"), QString("7"));
    ini.Refresh();
    QCOMPARE(ini.ReadString("XXX", "XXX"), QString("7"));

    // A name that leaves the folder Tnm is not read or written.
    QCOMPARE(data::ReadTnm("../Disari", "A", "B", "5"), QString("5"));
    // The name "../Disari" would put the file outside Tnm, so only the default comes back and no
    // file is made.
    QVERIFY(!QFile::exists(folder.filePath("Disari.Tnm")));
  }

  void recordFormNameListsEachCaptionOnce() {
    testsupport::TempProgramFolder folder;
    const QString file = folder.filePath("Users.Cfg");
    data::RecordFormName("Rehber");
    // While FormNameMode is off, RecordFormName writes nothing.
    QVERIFY(!QFile::exists(file)); // only while the mode is on

    data::FormNameMode = true;
    data::RecordFormName("Rehber");
    data::RecordFormName("Rehber");
    data::RecordFormName("REHBER");
    data::RecordFormName("Görüşmeler");
    // Turkish captions compare as the rights checks compare them.
    data::RecordFormName("Kullanıcı Tanımları");
    data::RecordFormName("KULLANICI TANIMLARI");
    data::RecordFormName("GÖRÜŞMELER");
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each caption is kept once, in its first spelling, one per line. Later spellings that differ
    // only in case or Turkish letters are dropped.
    QCOMPARE(QString::fromUtf8(f.readAll()), QString("Rehber\nGörüşmeler\nKullanıcı Tanımları\n"));
  }

  void foldersAreMadeWithATrailingSeparator() {
    testsupport::TempProgramFolder folder;
    const QString home = QDir(folder.path()).absolutePath() + "/";
    QCOMPARE(QDir(data::AppSubFolder("")).absolutePath() + "/", home);
    QCOMPARE(data::RprFolder(), home + "RPR/");
    QVERIFY(QDir(home + "RPR").exists());
    data::RprFolderName = "RPR_en";
    QCOMPARE(data::RprFolder(), home + "RPR_en/");
    // RprFolderName is restored so the later folder calls see the usual name.
    data::RprFolderName = "RPR";
    QCOMPARE(data::AppSubFolder("A/B"), home + "A/B/");
    QVERIFY(QDir(home + "A/B").exists());
    for (const QString &sub :
         {data::TsrFolder(), data::RprTsrFolder(), data::LangFolder(), data::DbSqlFolder(),
          data::ExportFolder(), data::Fr3Folder(), data::FrfFolder()})
      QVERIFY2(sub.endsWith('/') && QDir(sub).exists(), qPrintable(sub));

    // Without a shared module or signed-in user: the folder Users itself.
    QCOMPARE(data::UserFolder(), home + "Users/");
    QCOMPARE(data::UserFolderPath, home + "Users/");
    // Once a TFSDM exists, UserFolder uses its UserCode and creates the user's folder. A code that
    // would leave Users falls back to Users itself.
    TFSDM fsdm;
    fsdm.UserCode = "AYSE";
    QCOMPARE(data::UserFolder(), home + "Users/AYSE/");
    QVERIFY(QDir(home + "Users/AYSE").exists());
    fsdm.UserCode = "../AYSE"; // never outside the folder Users
    QCOMPARE(data::UserFolder(), home + "Users/");
  }

  void settingsWaitForTheSharedModule() {
    // No TFSDM exists here, so the read just returns its default.
    QCOMPARE(data::ReadConfig("Sistem", "Anahtar", "varsayilan"), QString("varsayilan"));
    data::WriteConfig("Sistem", "Anahtar", "x"); // nothing to write to, nothing shown
  }
};

// One workstation of concurrentWritesLeaveOneRow: writes the key count times.
static int writeMain(const QString &ado, int count) {
  // The connection string decides SqlServerMode: it is true only if the string contains SQLOLEDB.
  settingstest::resetProgramValues(ado.contains("SQLOLEDB", Qt::CaseInsensitive));
  TFSDM fsdm;
  fsdm.DB->setConnectionString(ado);
  fsdm.DB->open();
  // Each value starts with the process id, so the two workers never write the same text.
  const QString me = QString::number(QCoreApplication::applicationPid());
  for (int i = 0; i < count; ++i)
    data::WriteConfig("Sistem", "Yaris", me + "-" + QString::number(i));
  return 0;
}

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  // With exactly three arguments after "--write", the process acts as one writer for
  // concurrentWritesLeaveOneRow and runs no tests.
  if (argc == 4 && qstrcmp(argv[1], "--write") == 0)
    return writeMain(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
  int status = 0;
  {
    TestConfig t;
    // Both test objects run in turn. Their statuses are ORed, so a failure in either gives a
    // non-zero exit, and each object is destroyed before the next one starts.
    status |= QTest::qExec(&t, argc, argv);
  }
  {
    TestProgramFiles t;
    status |= QTest::qExec(&t, argc, argv);
  }
  return status;
}

#include "tst_config.moc"
