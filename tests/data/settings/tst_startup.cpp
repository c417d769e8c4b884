// The shared module's start-up on an empty company database, on both
// engines: the currency row, the program date, the program-wide settings,
// the folders; a second start adds nothing; an error ends the start-up.
#include "data/config.h"
#include "data/connectionsetup.h"
#include "data/fsdm_styles.h"
#include "platform/vcl/modalresult.h"
#include "settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The command line that names the fixture's database; the database file
// goes into the folder DB beside the program.
QStringList parametersFor(const testsupport::CompanyDb &company,
                          const testsupport::TempProgramFolder &folder) {
  if (company.engine() == testsupport::CompanyDb::Engine::SQLite) {
    QDir().mkpath(folder.filePath("DB"));
    QFile::copy(company.databaseName(), folder.filePath("DB/KORVANE.MDB"));
    return {QStringLiteral("KORVANE.MDB")};
  }
  return {company.databaseName(), company.server(), company.user(), company.password()};
}

struct StartUp {
  settingstest::Module module;
  explicit StartUp(testsupport::CompanyDb::Engine engine) : module(engine) {
    data::setCommandLineParameters(parametersFor(module.company, module.folder));
  }
  ~StartUp() { data::setCommandLineParameters(std::nullopt); }

  // A new shared module that runs the start-up.
  void start() {
    module.fsdm.reset();
    module.fsdm = std::make_unique<TFSDM>();
    module.fsdm->DataModuleCreate();
  }
};

} // namespace

class TestStartUp : public QObject {
  Q_OBJECT

private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void firstStartOnAnEmptyDatabase() {
    const auto engine = settingstest::currentEngine();
    if (engine == testsupport::CompanyDb::Engine::PostgreSQL)
      SANTRAL_REQUIRE_PG();
    StartUp s(engine);
    QVERIFY2(s.module.company.ok(), qPrintable(s.module.company.error()));
    data::WindowsUserName.clear();
    s.start();
    settingstest::Module &m = s.module;
    QVERIFY(m.db().isOpen());

    QCOMPARE(m.rows("SELECT KODU,ADI FROM DOVIZ"), QStringList{"TL|TURK LIRASI"});
    const QStringList dates = m.rows("SELECT TARIH FROM PTARIH");
    QCOMPARE(dates.size(), 1);
    QCOMPARE(dates.first().left(10), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(m.count("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'"), 1);

    const QStringList settings =
        m.rows("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME='SANTRAL'");
    for (const char *row :
         {"Rapor Tasarım|Raporlarken SQL i Filitreleri ile Birlikte Göster|0",
          "Sistem|Ozel Yetkiniz Yok Mesajı|", "Sistem|Parametreleri Hafızada Tut|1",
          "DataSet|Listelerde Std Kayit Sayisi|1000", "Sistem|Form Adı Kaydet Modu|0",
          "Genel Tanimlar|Mizanda Bakiye Sutunlarini Fark Alarak Hesapla|0",
          "Rapor Tasarim|Ekran Ciktisina Mudahale Edilemesin|1",
          "Sistem|MDI Sistem Std Olarak Aktif|1", "Sistem|Log Tutma Aktif|1", "TL|TL Std Kusurat|2",
          "TL|TL Kodu|TL", "Sistem|UZUNSQL Log tutma aktif|0", "Gorunum|Std Formda Yazi Fontu|9"})
      QVERIFY2(settings.contains(QString::fromUtf8(row)), row);

    for (const char *folder : {"RPR", "TSR", "Users"})
      QVERIFY2(QDir(m.folder.filePath(folder)).exists(), folder);
    QVERIFY(!data::WindowsUserName.isEmpty() || qEnvironmentVariableIsEmpty("USER"));
    QVERIFY(data::ParameterCacheOn);
    QCOMPARE(data::ListRowLimit, QString("1000"));
    QCOMPARE(data::TlCode, QString("TL"));
    QVERIFY(m.fsdm->cxStyleEven->Font().bold());
    QCOMPARE(m.fsdm->cxStyleOdd->Font().pointSize(), 9);
    QVERIFY(!m.fsdm->cxLocalizer1->Active); // no DB/Turkce.ini
    QCOMPARE(data::MenuFile, m.folder.filePath("MNU/" + data::ComputerName() + ".MNU"));
    QVERIFY(QDir(m.folder.filePath("MNU")).exists());

    // A second start finds everything in place.
    s.start();
    QCOMPARE(m.rows("SELECT KODU,ADI FROM DOVIZ"), QStringList{"TL|TURK LIRASI"});
    QCOMPARE(m.count("SELECT COUNT(*) FROM PTARIH"), 1);
    QCOMPARE(m.count("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'"), 1);
    m.fsdm->tDoviz->open();
    QCOMPARE(m.fsdm->tDoviz->recordCount(), 1);
  }

  void settingsShapeTheStyles() {
    const auto engine = settingstest::currentEngine();
    if (engine == testsupport::CompanyDb::Engine::PostgreSQL)
      SANTRAL_REQUIRE_PG();
    StartUp s(engine);
    QVERIFY2(s.module.company.ok(), qPrintable(s.module.company.error()));
    s.start();
    data::WriteConfig("Gorunum", "Std Formda Yazi Fontu", "11");
    data::WriteConfig("Gorunum", "Std Formda Koyu Yazi", "0");
    data::WriteConfig("Sistem", "Ekranda Listeler Koyu Formatta Gorunsun", "1");
    data::WriteConfig("Excel", "Excelde Background Renkleri Kullan", "0");
    QDir().mkpath(s.module.folder.filePath("DB"));
    QFile turkish(s.module.folder.filePath("DB/Turkce.ini"));
    QVERIFY(turkish.open(QIODevice::WriteOnly));
    turkish.close();
    s.start();
    TFSDM *fsdm = s.module.fsdm.get();
    QCOMPARE(fsdm->cxStyleEven->Font().pointSize(), 11);
    QCOMPARE(fsdm->cxStyleOdd->Font().pointSize(), 11);
    QVERIFY(!fsdm->cxStyleOdd->Font().bold());
    QVERIFY(fsdm->cxStyleCOntent->Font().bold());
    QCOMPARE(fsdm->ExcelRpr->DataBackground, QColor(Qt::white));
    QVERIFY(fsdm->cxLocalizer1->Active);
    QCOMPARE(fsdm->cxLocalizer1->Locale, 1055);
    QCOMPARE(QFileInfo(fsdm->cxLocalizer1->FileName).fileName(), QString("Turkce.ini"));
  }

  // Without a usable database the choice opens; cancelling it ends the
  // program. An error that escapes a step is shown and ends the start-up.
  void cancelledChoiceEndsTheStartUp() {
    QFETCH_GLOBAL(int, engine);
    if (engine != int(testsupport::CompanyDb::Engine::SQLite))
      QSKIP("one engine is enough");
    testsupport::TempProgramFolder folder;
    settingstest::resetProgramValues(false);
    data::WindowsUserName.clear();
    TFSDM fsdm;
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrCancel, "Database Operations");
      QVERIFY_THROWS_EXCEPTION(data::EProgramEnd, fsdm.DataModuleCreate());
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(data::ProgramEndRequested());
    data::resetProgramEndRequested();

    data::setProgramEndHandler([] { throw vcl::Exception("Program kapatılıyor"); });
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrCancel, "Database Operations");
      prompts.expectMessage(vcl::mrOk, "Program kapatılıyor");
      fsdm.DataModuleCreate();
      QVERIFY(prompts.verifyDone());
    }
    data::setProgramEndHandler({});
    data::resetProgramEndRequested();
    QVERIFY(data::WindowsUserName.isEmpty()); // step 5 skipped
    QVERIFY(!QDir(folder.filePath("RPR")).exists());
  }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
