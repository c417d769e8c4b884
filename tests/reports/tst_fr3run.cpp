// Report designs run over the program's datasets.
#include "data/base/globals.h"
#include "data/services/config.h"
#include "platform/report/report.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "reports/ffastreport3.h"
#include "reports/fr3run.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/reportwindows.h"

#include <QImage>
#include <QtTest>

#include <optional>

using namespace reports;
using testsupport::ReportDb;
using vcl::PromptKind;

namespace {

// A design over frDB with the standard objects and the given variables.
void writeDesign(const QString &name, const QList<QPair<QString, QString>> &variables = {}) {
  // The design is built in memory and then saved. pages[0] is indexed right after clear(), so
  // clear() must leave the design with a page.
  report::Report r;
  r.clear();
  report::Band b;
  b.kind = report::BandKind::ReportTitle;
  b.name = "ReportTitle1";
  // These four memo names are the ones record() reads back after a run. A memo that still says
  // "design" was not filled by the run.
  for (const char *memo : {"Unvan2", "Kosullar", "Baslik", "YetkiliAdi"}) {
    report::ReportObject o;
    o.name = memo;
    o.text = "design";
    b.objects.push_back(o);
  }
  // The picture object starts with no image. standardObjects checks whether the run loaded a logo
  // into it.
  report::ReportObject picture;
  picture.kind = report::ObjectKind::Picture;
  picture.name = "PictureLogo";
  picture.geometry = QRectF(0, 0, 10, 10);
  b.objects.push_back(picture);
  r.design().pages[0].bands.push_back(b);
  // The master band reads dataset frDB, which is the name the cell's expression refers to.
  report::Band m;
  m.kind = report::BandKind::MasterData;
  m.name = "MasterData1";
  m.dataset = "frDB";
  report::ReportObject cell;
  cell.name = "Adi";
  cell.text = "[frDB.\"ADI\"]";
  m.objects.push_back(cell);
  r.design().pages[0].bands.push_back(m);
  // The variables go into the saved design, so the run reads settings such as SQLD, MFIELD and
  // DFIELD from the file.
  for (const auto &[n, v] : variables)
    r.setVariable(n, v);
  // The file is saved under Fr3Folder with the bare name, which is the same name later passed to
  // RunFr3Report.
  r.saveToFile(data::Fr3Folder() + name);
}

} // namespace

class TestFr3Run : public QObject {
  Q_OBJECT

  std::unique_ptr<ReportDb> db_;
  std::optional<testsupport::ReportWindowStandIns> windows_;
  QStringList shown_; // "preview <pages>", "design", "print"
  QStringList texts_; // memo texts of the first shown report

  // Items are appended for every recorded report and cleared only in init, so one run's pages all
  // land here in order.
  QStringList prepared_; // memo texts of the shown report's pages

  void record(report::Report &r, const QString &what) {
    shown_ << what;
    // A report has prepared pages only after the engine prepares it, so a design window adds
    // nothing here.
    if (r.isPrepared())
      for (const report::PreparedPage &page : r.prepared().pages)
        for (const report::PreparedItem &item : page.items)
          prepared_ << item.text;
    // Only the first report fills the memo texts. The picture line is appended on every call, so
    // standardObjects, with one report, gets four memo texts followed by one picture entry.
    if (texts_.isEmpty())
      for (const char *n : {"Unvan2", "Kosullar", "Baslik", "YetkiliAdi"})
        if (report::ReportObject *o = r.findObject(n))
          texts_ << o->text;
    if (report::ReportObject *p = r.findObject("PictureLogo"))
      texts_ << QString("picture %1").arg(p->picture.isNull() ? "none" : "set");
  }

  // Printing goes to the default printer; without one (no queue on the
  // test machine) the engine's refusal shows that printing was chosen.
  template <typename F> void runRecordingPrint(F run) {
    try {
      run();
    } catch (const std::exception &e) {
      const QString message = QString::fromUtf8(e.what());
      QVERIFY2(message.startsWith(QString::fromUtf8("Yazıcı bulunamadı")), e.what());
      shown_ << "print";
    }
  }

  // The fixture on one engine (init makes it on SQLite).
  void useEngine(int engine) {
    // The old fixture is destroyed before the new one is made, so two fixtures never exist at
    // once.
    db_.reset();
    db_ = std::make_unique<ReportDb>(engine);
    QVERIFY2(db_->company.ok(), qPrintable(db_->company.error()));
    // standardObjects expects this user name to appear in the YetkiliAdi memo.
    db_->module.UserName = "Sevgi";
    // The ftp option is set to "0" for every test.
    db_->set("ftp", "Raporlari Otomatik ftp sitesinden guncelle", "0");
  }

private slots:
  void init() {
    // Every test starts on engine 0. Tests that need another engine call useEngine again.
    useEngine(0);
    shown_.clear();
    prepared_.clear();
    texts_.clear();
    // Level 6 is above the action-dialog threshold. Tests that must not see the dialog lower the
    // level to 1 or 5.
    data::UserLevel = 6;
    data::ReportQueryActive = false;
    windows_.emplace([this](report::Report &r) { record(r, "preview"); },
                     [this](report::Report &r, QPrinter &) {
                       record(r, "print");
                       return false;
                     },
                     [this](report::Report &r) { record(r, "design"); });
  }
  void cleanup() {
    windows_.reset();
    db_.reset();
  }

  // The action dialog above level 5, not while the report query form is open.
  void actionDialog_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("queryFormOpen");
    // The answer is given to the single scripted prompt. Rows with 0 script nothing, so any prompt
    // makes verifyDone fail.
    QTest::addColumn<int>("answer"); // 0: no dialog
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("level 6 shows") << 6 << false << 11 << false << QStringList{"preview"};
    QTest::newRow("print previews") << 6 << false << 14 << false << QStringList{"preview"};
    QTest::newRow("cancel") << 6 << false << 12 << false << QStringList{};
    // With the query form open, no prompt is expected even at level 6, and the report goes
    // straight to preview.
    QTest::newRow("query form open") << 6 << true << 0 << false << QStringList{"preview"};
    QTest::newRow("level 5") << 5 << false << 0 << false << QStringList{"preview"};
    QTest::newRow("design") << 6 << false << 13 << false << QStringList{"design"};
    // The answer that previews on the single path (row "print previews") ends in print when the
    // multi-dataset path is used.
    QTest::newRow("multi prints") << 6 << false << 14 << true << QStringList{"print"};
    QTest::newRow("multi shows") << 6 << false << 11 << true << QStringList{"preview"};
    QTest::newRow("multi level 5") << 5 << false << 0 << true << QStringList{"preview"};
  }
  void actionDialog() {
    QFETCH(int, level);
    QFETCH(bool, queryFormOpen);
    QFETCH(int, answer);
    QFETCH(bool, multi);
    writeDesign("LISTE.FR3");
    data::UserLevel = level;
    data::ReportQueryActive = queryFormOpen;
    auto q = db_->query("SELECT ADI FROM T");
    // The responder answers prompts in the order scripted. verifyDone fails if a scripted prompt
    // was not shown or an unscripted one was.
    vcl::ScriptedResponder prompts;
    if (answer)
      prompts.expectMessage(answer);
    runRecordingPrint([&] {
      if (multi)
        RunFr3ReportMulti("LISTE.FR3", {q.get(), nullptr, nullptr, nullptr, nullptr, nullptr},
                          false);
      else
        RunFr3Report("LISTE.FR3", q.get());
    });
    QVERIFY(prompts.verifyDone());
    // The first request's dialog class confirms that the scripted answer went to the action
    // dialog.
    if (answer)
      QCOMPARE(prompts.requests().first().dialogClass, QString("TFRSor"));
    QTEST(shown_, "shown");
    // After the run, whatever path it took, the global report holder must be gone.
    QVERIFY(!FFastReport3);
    // The global is reset here so the next data row does not start with the query form marked
    // open.
    data::ReportQueryActive = false;
  }

  void multiPrintsDirectly() {
    writeDesign("LISTE.FR3");
    auto q = db_->query("SELECT ADI FROM T");
    vcl::ScriptedResponder prompts;
    runRecordingPrint([&] {
      // Passing true as the last argument prints at once. No prompt is scripted, so any dialog
      // would fail verifyDone.
      RunFr3ReportMulti("LISTE.FR3", {q.get(), nullptr, nullptr, nullptr, nullptr, nullptr}, true);
    });
    QVERIFY(prompts.verifyDone());
    QCOMPARE(shown_, QStringList{"print"});
  }

  void wrongDesignPassword() {
    writeDesign("LISTE.FR3");
    db_->set("Sistem", "FR Rapor Tasarım", "GIZLI");
    auto q = db_->query("SELECT ADI FROM T");
    vcl::ScriptedResponder prompts;
    // The prompts come in sequence: the action dialog gets the design answer, the password prompt
    // gets a wrong word, and the final message box is dismissed with OK.
    prompts.expectMessage(vcl::mrReportDesign)
        .expectPassword("YANLIS", "FR Rapor Tasarım Giriniz")
        .expectMessage(vcl::mrOk);
    try {
      RunFr3Report("LISTE.FR3", q.get());
      QFAIL("no refusal");
    } catch (const vcl::Exception &e) {
      QCOMPARE(e.message(), QString("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
    }
    QVERIFY(shown_.isEmpty());
    // After the refusal, the query's controls are enabled again.
    QVERIFY(!q->controlsDisabled());
  }

  void listRightRefused() {
    writeDesign("LISTE.FR3");
    // This turns on the list restriction. The USERD row then gives group GENEL a LISTE value of 0
    // for this report.
    db_->set("Raporlar", "Menudeki Raporlar Liste Yetkisi Ile Sinirli", "1");
    db_->module.UserGroup = "GENEL";
    db_->exec("INSERT INTO USERD (KODU, FORM, LISTE) VALUES ('GENEL', 'LISTE.FR3', 0)");
    auto q = db_->query("SELECT ADI FROM T");
    vcl::ScriptedResponder prompts;
    try {
      RunFr3Report("LISTE.FR3", q.get());
      QFAIL("no refusal");
    } catch (const vcl::Exception &e) {
      // The refusal names the report file.
      QCOMPARE(e.message(), QString("LISTE.FR3 raporunu almaya yetkili degilsiniz."));
    }
    QVERIFY(shown_.isEmpty());
  }

  void standardObjects_data() {
    QTest::addColumn<bool>("logo");
    QTest::newRow("with logo") << true;
    QTest::newRow("without logo") << false;
  }
  void standardObjects() {
    QFETCH(bool, logo);
    writeDesign("LISTE.FR3");
    if (logo) {
      // The logo is written as LOGO.JPG in the LOGO subfolder. The without-logo row leaves that
      // file absent.
      QDir().mkpath(data::AppSubFolder("LOGO"));
      QImage image(8, 8, QImage::Format_RGB32);
      image.fill(Qt::red);
      QVERIFY(image.save(data::AppSubFolder("LOGO") + "LOGO.JPG", "JPG"));
    }
    // CompanyTitle2 is expected in Unvan2 and ReportConditions in Kosullar. An empty ReportTitle
    // leaves Baslik at "design", and level 1 skips the action dialog.
    data::CompanyTitle2 = "Ikinci Satir";
    data::ReportConditions = "Kosul";
    data::ReportTitle = "";
    data::UserLevel = 1;
    auto q = db_->query("SELECT ADI FROM T");
    RunFr3Report("LISTE.FR3", q.get());
    QCOMPARE(texts_, (QStringList{"Ikinci Satir", "Kosul", "design", "Sevgi",
                                  logo ? "picture set" : "picture none"}));
    // The run clears ReportConditions after using it.
    QCOMPARE(data::ReportConditions, QString());
  }

  // The detail SQL shows per master row the rows whose DFIELD equal its MFIELD.
  void detailRowsPerMasterRow_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void detailRowsPerMasterRow() {
    QFETCH(int, engine);
    if (engine == int(testsupport::CompanyDb::Engine::PostgreSQL))
      SANTRAL_REQUIRE_PG();
    useEngine(engine);
    db_->exec("CREATE TABLE [D] ([NO] INT, [TID] INT, [GRUP] NVARCHAR(10), [TUTAR] INT)");
    // The rows of D are (TID, GRUP, TUTAR): (1,A,11), (3,B,31), (1,A,12) and (1,B,13).
    for (const char *row : {"1, 1, 'A', 11", "2, 3, 'B', 31", "3, 1, 'A', 12", "4, 1, 'B', 13"})
      db_->exec(QString("INSERT INTO [D] VALUES (") + row + ")");
    report::Report r;
    r.clear();
    report::Band master;
    master.kind = report::BandKind::MasterData;
    master.name = "MasterData1";
    master.dataset = "frDB";
    report::ReportObject name;
    name.name = "Adi";
    name.text = "[frDB.\"ADI\"]";
    master.objects.push_back(name);
    report::Band detail;
    detail.kind = report::BandKind::DetailData;
    detail.name = "DetailData1";
    detail.dataset = "frDB2";
    report::ReportObject amount;
    amount.name = "Tutar";
    amount.text = "[frDB2.\"TUTAR\"]";
    detail.objects.push_back(amount);
    r.design().pages[0].bands = {master, detail};
    r.setVariable("SQLD", "SELECT TID, GRUP, TUTAR FROM D ORDER BY NO");
    // MFIELD and DFIELD are paired by position, so ID matches TID and GRUP matches GRUP.
    r.setVariable("MFIELD", "ID;GRUP");
    r.setVariable("DFIELD", "TID;GRUP");
    r.saveToFile(data::Fr3Folder() + "DETAY.FR3");
    data::UserLevel = 1;
    // The master is the global FSDM->q rather than a fixture query.
    FSDM->q->setCommandText("SELECT ID, ADI, GRUP FROM T ORDER BY ID");
    FSDM->q->open();
    vcl::ScriptedResponder prompts;
    RunFr3Report("DETAY.FR3", FSDM->q);
    QVERIFY(prompts.verifyDone());
    // ALI gets 11 and 12 because both rows have TID 1 and group A. The row (1,B,13) is left out
    // because its group differs. V[E]LI gets nothing, and AYSE gets 31.
    QCOMPARE(prepared_, (QStringList{"ALI", "11", "12", "V[E]LI", "AYSE", "31"}));
    // After the report has walked every master row, the master dataset is back on its first
    // record.
    QCOMPARE(FSDM->q->recNo(), 1);
  }

  // A detail SQL that is not one SELECT is left out with a message.
  void unsafeDetailSql_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void unsafeDetailSql() {
    QFETCH(int, engine);
    if (engine == int(testsupport::CompanyDb::Engine::PostgreSQL))
      SANTRAL_REQUIRE_PG();
    useEngine(engine);
    writeDesign("LISTE.FR3", {{"SQLD", "DELETE FROM T"}, {"MFIELD", "ID"}, {"DFIELD", "ID"}});
    data::UserLevel = 1;
    auto q = db_->query("SELECT ADI FROM T");
    vcl::ScriptedResponder prompts;
    // The message box that mentions SQLD is dismissed with OK, and the run goes on without the
    // detail.
    prompts.expectMessage(vcl::mrOk, "SQLD");
    RunFr3Report("LISTE.FR3", q.get());
    QVERIFY(prompts.verifyDone());
    // T still holds its three rows, so the DELETE in SQLD was never executed.
    QCOMPARE(db_->value("SELECT COUNT(*) FROM T").toInt(), 3);
    QCOMPARE(shown_, QStringList{"preview"});
  }

  void detailFieldsMissing() {
    // MFIELD is given but DFIELD is not. The run reports "DFIELD ?" and continues.
    writeDesign("LISTE.FR3", {{"SQLD", "SELECT * FROM T"}, {"MFIELD", "ID"}});
    data::UserLevel = 1;
    auto q = db_->query("SELECT ADI FROM T");
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "DFIELD ?");
    RunFr3Report("LISTE.FR3", q.get());
    QVERIFY(prompts.verifyDone());
  }

  void missingDesignIsCreated() {
    auto q = db_->query("SELECT ADI FROM T");
    vcl::ScriptedResponder prompts;
    // The test answers Yes to creating the missing design, then OK to the confirmation. After that
    // only the design window opens.
    prompts.expectMessage(vcl::mrYes, "FR3 dizaynı bulunmadı")
        .expectMessage(vcl::mrOk, "Dizayn Dosyası Yaratıldı");
    RunFr3Report("YENI.FR3", q.get());
    QVERIFY(prompts.verifyDone());
    QCOMPARE(shown_, QStringList{"design"});
    report::Report r;
    r.loadFromFile(data::Fr3Folder() + "YENI.FR3");
    // The created file loads back as a design with one page.
    QCOMPARE(int(r.design().pages.size()), 1);
  }

  void foreignDesignIsRefused() {
    // This XML is written as the design file. The run must refuse it and leave the bytes
    // untouched.
    const QByteArray foreign = "<?xml version=\"1.0\"?><TfrxReport Version=\"4\"/>";
    QFile f(data::Fr3Folder() + "ESKI.FR3");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(foreign);
    f.close();
    auto q = db_->query("SELECT ADI FROM T");
    try {
      RunFr3Report("ESKI.FR3", q.get());
      QFAIL("no refusal");
    } catch (const std::exception &e) {
      QVERIFY2(QString::fromUtf8(e.what()).contains("Rapor tasarımı okunamadı"), e.what());
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), foreign);
    QVERIFY(shown_.isEmpty());
  }

  void unsafeNameIsRefused() {
    auto q = db_->query("SELECT ADI FROM T");
    // A name that climbs out of the design folder makes RunFr3Report throw vcl::Exception.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, RunFr3Report("../X.FR3", q.get()));
  }

  void changeFileExtUpper_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("result");
    // An empty extension drops the old one, and the result is upper-cased. For example,
    // "tgggl.rpr" becomes "TGGGL".
    QTest::newRow("empty") << "tgggl.rpr"
                           << ""
                           << "TGGGL";
    QTest::newRow("xls") << "tgggl.rpr"
                         << ".xls"
                         << "TGGGL.XLS";
    // Only the part after the last dot is replaced, so "a.b.rpr" keeps "A.B".
    QTest::newRow("last dot") << "a.b.rpr"
                              << ".fr3"
                              << "A.B.FR3";
    // A name with no dot gets no extension, even when one is given.
    QTest::newRow("no dot") << "tgggl"
                            << ".xls"
                            << "TGGGL";
  }
  void changeFileExtUpper() {
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QTEST(ChangeFileExtUpper(name, ext), "result");
  }
};

QTEST_MAIN(TestFr3Run)
#include "tst_fr3run.moc"
