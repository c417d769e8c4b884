// The report chooser of the standard forms: per-row previews and prints,
// the folder's file operations, the fixed printer, the tool panel's rule and
// the transfers against a real FTP server.
#include "data/base/globals.h"
#include "data/forms/ftpupdate.h"
#include "data/services/config.h"
#include "platform/db/datasource.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/scriptedresponder.h"
#include "reports/ffastreport3.h"
#include "reports/ffilitre.h"
#include "reports/fr3run.h"
#include "reports/fraporsec.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/cupsserver.h"
#include "tests/support/ftpserver.h"
#include "tests/support/reportwindows.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace reports;
using testsupport::ReportDb;

namespace {

// This is the form name used as the subfolder under RprTsrFolder. It also appears in
// RelativeFolder and in the FTP server's path.
const QString kForm = QStringLiteral("FTEST");

// A design with the list row's name in the title and the record rows' amounts.
void writeRowDesign(const QString &path) {
  // The title band reads the list row's ADI through frDB. The master band repeats once per record
  // row of frDB2, so each preview shows one list row and its amounts.
  report::Report r;
  r.clear();
  report::Band title;
  title.kind = report::BandKind::ReportTitle;
  title.name = "ReportTitle1";
  title.height = 20;
  report::ReportObject name;
  name.name = "Adi";
  name.geometry = QRectF(0, 0, 200, 16);
  name.text = "[frDB.\"ADI\"]";
  title.objects.push_back(name);
  report::ReportObject unvan2;
  unvan2.name = "Unvan2";
  unvan2.geometry = QRectF(200, 0, 200, 16);
  unvan2.text = "design";
  title.objects.push_back(unvan2);
  r.design().pages[0].bands.push_back(title);
  report::Band rows;
  rows.kind = report::BandKind::MasterData;
  rows.name = "MasterData1";
  rows.dataset = "frDB2";
  rows.height = 16;
  report::ReportObject amount;
  amount.name = "Tutar";
  amount.geometry = QRectF(0, 0, 100, 16);
  amount.text = "[frDB2.\"TUTAR\"]";
  rows.objects.push_back(amount);
  r.design().pages[0].bands.push_back(rows);
  // The folder is created first, so the function can also write into the FTP server's new remote
  // tree.
  QDir().mkpath(QFileInfo(path).absolutePath());
  r.saveToFile(path);
}

// The texts of a prepared report, "name=text" in page order.
QStringList preparedTexts(report::Report &r) {
  // Each preview is reduced to "name=text" strings in page order, which is how previews_ is
  // compared with the data rows.
  QStringList out;
  for (const report::PreparedPage &page : r.prepared().pages)
    for (const report::PreparedItem &item : page.items)
      out << item.objectName + "=" + item.text;
  return out;
}

// Only plain files are listed, sorted by name, so the SIL subfolder never appears in a folder's
// list.
QStringList files(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

} // namespace

class TestRaporSec : public QObject {
  Q_OBJECT

  std::unique_ptr<ReportDb> db_;
  std::optional<testsupport::ReportWindowStandIns> windows_;
  std::unique_ptr<db::Dataset> list_;
  std::unique_ptr<db::DataSource> source_;
  std::unique_ptr<db::Dataset> record_;
  std::unique_ptr<grid::GridView> view_;
  std::unique_ptr<TFFastReport3> holder_;
  std::unique_ptr<TFRaporSec> form_;
  // This holds one entry per preview window, each with that preview's prepared texts.
  QList<QStringList> previews_;
  int printDialogs_ = 0;
  int designs_ = 0;

  // The trailing slash lets callers append a file name directly.
  QString folder() const { return data::RprTsrFolder() + kForm + "/"; }

  // The calling form: the list over T, its record rows in D (a parameter
  // link), the list view, and a chooser over the form's folder.
  void makeForm(int engine) {
    // Objects are destroyed in reverse order of construction. The form refers to the holder, view
    // and record; the record follows the source; and the source wraps the list.
    form_.reset();
    holder_.reset();
    view_.reset();
    record_.reset();
    source_.reset();
    list_.reset();
    db_.reset();
    db_ = std::make_unique<ReportDb>(engine);
    QVERIFY2(db_->company.ok(), qPrintable(db_->company.error()));
    // The rows of D are (NO, TID, TUTAR), so TID 1 has 11 and 12, TID 2 has 21, and TID 3 has 31,
    // in NO order.
    db_->exec("CREATE TABLE [D] ([NO] INT, [TID] INT, [TUTAR] INT)");
    for (const char *row : {"1, 1, 11", "2, 2, 21", "3, 1, 12", "4, 3, 31"})
      db_->exec(QString("INSERT INTO [D] VALUES (") + row + ")");
    list_ = db_->query("SELECT ID, ADI FROM T ORDER BY ID");
    source_ = std::make_unique<db::DataSource>(list_.get());
    record_ = std::make_unique<db::Dataset>();
    record_->setConnection(db_->module.DB);
    // The record dataset follows the source. Its :ID parameter takes the ID of the list's current
    // row, so moving through the list changes the record rows.
    record_->setMasterSource(source_.get());
    record_->setCommandText("SELECT TUTAR FROM D WHERE TID = :ID ORDER BY NO");
    record_->open();
    view_ = std::make_unique<grid::GridView>();
    view_->setDataSource(source_.get());
    view_->setMultiSelect(true);
    holder_ = std::make_unique<TFFastReport3>();
    // The previews expect Adi from the list and Tutar from the record rows. These two slots are
    // how the datasets reach the design.
    holder_->bindDataset(0, list_.get());
    holder_->bindDataset(1, record_.get());
    QDir().mkpath(folder());
    form_ = std::make_unique<TFRaporSec>();
    // The form keeps raw pointers to objects this test owns, so it must be destroyed before them.
    form_->Holder = holder_.get();
    form_->Folder = folder();
    form_->Rows = GridRowSelection(view_.get());
    form_->RecordDetail = record_.get();
  }

  void select(const QString &file) {
    form_->refreshList(file);
    // The selection is checked at once, so a file missing from the list fails here rather than in
    // a later click.
    QCOMPARE(form_->selectedFile(), file);
  }

private slots:
  void init() {
    data::UserLevel = 6;
    data::ReportConditions.clear();
    data::ReportTitle.clear();
    previews_.clear();
    printDialogs_ = designs_ = 0;
    windows_.emplace([this](report::Report &r) { previews_ << preparedTexts(r); },
                     [this](report::Report &, QPrinter &) {
                       ++printDialogs_;
                       return false;
                     },
                     [this](report::Report &) { ++designs_; });
  }
  void cleanup() {
    windows_.reset();
    form_.reset();
    holder_.reset();
    view_.reset();
    record_.reset();
    source_.reset();
    list_.reset();
    db_.reset();
  }

  // One preview per selected row, each with that row's record rows, while
  // the list's controls are held back as the calling form holds them.
  void previewPerSelectedRow_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QList<QStringList>>("previews");
    const QList<QStringList> three{{"Adi=ALI", "Unvan2=Ikinci", "Tutar=11", "Tutar=12"},
                                   {"Adi=V[E]LI", "Unvan2=Ikinci", "Tutar=21"},
                                   {"Adi=AYSE", "Unvan2=Ikinci", "Tutar=31"}};
    // With nothing selected, the focused row at index 1, V[E]LI, gives the only preview, with its
    // one amount 21.
    const QList<QStringList> focused{{"Adi=V[E]LI", "Unvan2=Ikinci", "Tutar=21"}};
    for (int engine : {0, 1}) {
      const char *e = engine ? " (PostgreSQL)" : " (SQLite)";
      QTest::addRow("three selected%s", e) << engine << true << three;
      QTest::addRow("none selected: the focused row%s", e) << engine << false << focused;
    }
  }
  void previewPerSelectedRow() {
    QFETCH(int, engine);
    QFETCH(bool, selectAll);
    if (engine == 1)
      SANTRAL_REQUIRE_PG();
    makeForm(engine);
    writeRowDesign(folder() + "Fatura.fr3");
    data::CompanyTitle2 = "Ikinci";
    if (selectAll)
      view_->selectAll();
    else
      view_->setFocusedRowIndex(1);
    // The list's controls stay disabled across the click. The chooser must still move row by row
    // and fill each preview's record rows.
    list_->disableControls();
    select("Fatura.fr3");
    vcl::ScriptedResponder prompts; // an error box would fail the test
    form_->BitBtn1->click();
    QVERIFY(prompts.verifyDone());
    list_->enableControls();
    QTEST(previews_, "previews");
  }

  // A named queue prints without a dialog; an empty box offers the dialog.
  void printsOnTheNamedQueue() {
    testsupport::CupsServer cups;
    QVERIFY2(cups.ok(), qPrintable(cups.error()));
    testsupport::CaptureListener printer;
    // The raw queue forwards jobs to the capture listener, and making it the default lets any job
    // reach the listener.
    QVERIFY2(cups.addRawQueue("RAPORQ", printer.port()), qPrintable(cups.error()));
    QVERIFY2(cups.setDefault("RAPORQ"), qPrintable(cups.error()));
    makeForm(0);
    writeRowDesign(folder() + "Fatura.fr3");
    select("Fatura.fr3");
    form_->setPrinters({"RAPORQ"});
    form_->CBPrinter->setCurrentText("RAPORQ");
    form_->SBYazdirClick();
    QCOMPARE(printDialogs_, 0);
    QVERIFY(printer.nextJob(30000).startsWith("%PDF"));
    form_->CBPrinter->setCurrentText("");
    form_->SBYazdirClick();
    QCOMPARE(printDialogs_, 1);
    QVERIFY(printer.noJob());
    QVERIFY(previews_.isEmpty());
  }

  // Deleting moves the file into SIL with the first free number.
  void deleteMovesIntoSil() {
    makeForm(0);
    // Each round rewrites the file and confirms the delete, so two copies end up in SIL.
    for (int round = 1; round <= 2; ++round) {
      writeRowDesign(folder() + "Fatura.fr3");
      select("Fatura.fr3");
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrYes, "Fatura.fr3 Silinecektir; Emin misiniz?");
      form_->RaporSil->trigger();
      QVERIFY(prompts.verifyDone());
    }
    writeRowDesign(folder() + "Fatura.fr3");
    select("Fatura.fr3");
    vcl::ScriptedResponder prompts;
    // Answering No leaves the third Fatura.fr3 in place.
    prompts.expectMessage(vcl::mrNo, "Silinecektir");
    form_->RaporSil->trigger();
    QVERIFY(prompts.verifyDone());
    QCOMPARE(files(folder()), QStringList{"Fatura.fr3"});
    // Copies are numbered from 1, so the second delete took Sil-2 because Sil-1 was taken.
    QCOMPARE(files(folder() + "SIL"), (QStringList{"Fatura.fr3 Sil-1", "Fatura.fr3 Sil-2"}));
  }

  // The chooser lists the reports in the Turkish alphabet's order, case ignored.
  void reportsAreListedInTheTurkishOrder() {
    makeForm(0);
    for (const char *name :
         {"Zaman.fr3", "ödeme.fr3", "Çağrı.fr3", "cari.fr3", "İade.fr3", "Ilık.fr3"})
      writeRowDesign(folder() + QString::fromUtf8(name));
    form_->refreshList(QString());
    QStringList shown;
    for (int i = 0; i < form_->RFLB->count(); ++i)
      shown << form_->RFLB->item(i)->text();
    QCOMPARE(shown, (QStringList{"cari.fr3", "Çağrı.fr3", "Ilık.fr3", "İade.fr3", "ödeme.fr3",
                                 "Zaman.fr3"}));
  }

  void copiesAreNumbered() {
    makeForm(0);
    writeRowDesign(folder() + "Fatura.fr3");
    for (int i = 0; i < 2; ++i) {
      // The original is re-selected before each copy, so both copies come from Fatura.fr3 and are
      // numbered Kopya 1 and Kopya 2.
      select("Fatura.fr3");
      form_->Kopyala->trigger();
    }
    QCOMPARE(files(folder()),
             (QStringList{"Fatura.fr3", "Fatura.fr3 Kopya 1", "Fatura.fr3 Kopya 2"}));
    QCOMPARE(form_->RFLB->count(), 3);
  }

  void rename_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("new name") << "Yeni.fr3" << false << QStringList{"Diger.fr3", "Yeni.fr3"};
    // A name that climbs out of the folder and a name that already exists both throw, and both
    // leave the files as they were.
    QTest::newRow("up a folder") << "../x" << true << QStringList{"Diger.fr3", "Fatura.fr3"};
    QTest::newRow("existing file") << "Diger.fr3" << true << QStringList{"Diger.fr3", "Fatura.fr3"};
    // The same name and an empty answer return without an exception, and both leave the files
    // unchanged.
    QTest::newRow("same name") << "Fatura.fr3" << false << QStringList{"Diger.fr3", "Fatura.fr3"};
    QTest::newRow("empty") << "" << false << QStringList{"Diger.fr3", "Fatura.fr3"};
  }
  void rename() {
    QFETCH(QString, answer);
    QFETCH(bool, refused);
    makeForm(0);
    writeRowDesign(folder() + "Fatura.fr3");
    QFile other(folder() + "Diger.fr3");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("other");
    other.close();
    select("Fatura.fr3");
    vcl::ScriptedResponder prompts;
    prompts.expectInput(answer, "Yeni adı");
    if (refused)
      QVERIFY_THROWS_EXCEPTION(vcl::Exception, form_->YenidenAdlandirExecute());
    else
      form_->YenidenAdlandirExecute();
    QVERIFY(prompts.verifyDone());
    QTEST(files(folder()), "files");
    // No file named x appears one level up, so nothing escaped the form folder.
    QVERIFY(!QFile::exists(data::RprTsrFolder() + "x"));
    // The other file still holds its five bytes, so it was not overwritten.
    QCOMPARE(other.size(), qint64(5));
  }

  // The fixed printer is stored per PC and selected on the next show; the
  // tool panel shows from level 5 on.
  void fixedPrinterAndPanel_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("panel");
    QTest::newRow("level 4") << 4 << false;
    QTest::newRow("level 5") << 5 << true;
  }
  void fixedPrinterAndPanel() {
    QFETCH(int, level);
    QFETCH(bool, panel);
    makeForm(0);
    form_->setPrinters({"RAPORQ", "DIGER"});
    form_->CBPrinter->setCurrentText("DIGER");
    form_->PrnYaziciSabitle->trigger();
    // The fixed printer is stored per computer, under a key built from ComputerName().
    QCOMPARE(data::ReadPcConfig("StdPrinter", data::ComputerName() + " Std Yazıcı", "?"),
             QString("DIGER"));
    data::UserLevel = level;
    TFRaporSec again;
    again.Folder = folder();
    again.setPrinters({"RAPORQ", "DIGER"});
    // The height is taken before FormShow. A form whose panel is hidden must end up shorter than
    // this.
    const int height = again.height();
    again.FormShow();
    QCOMPARE(again.CBPrinter->currentText(), QString("DIGER"));
    QCOMPARE(!again.TasPanel->isHidden(), panel);
    QCOMPARE(again.height() < height, !panel);
    // RelativeFolder uses a backslash separator and is relative to the report root.
    QCOMPARE(again.RelativeFolder, "RPRTSR\\" + kForm);
  }

  void designAndNew() {
    makeForm(0);
    writeRowDesign(folder() + "Fatura.fr3");
    select("Fatura.fr3");
    form_->Tasarim->trigger();
    QCOMPARE(designs_, 1);
    // The design loads the selected file, with its path resolved case-insensitively.
    QCOMPARE(holder_->fr->fileName(), vcl::FindFileCaseInsensitive(folder() + "Fatura.fr3"));
    // saveDir is cleared first, so the next check shows that YeniRapor sets it to the form folder.
    holder_->frxDesigner1.saveDir.clear();
    form_->YeniRapor->trigger();
    QCOMPARE(designs_, 2);
    QCOMPARE(holder_->frxDesigner1.saveDir, folder());
    // A new report starts empty, without the Adi object from the design that was loaded before.
    QVERIFY(holder_->fr->findObject("Adi") == nullptr);
  }

  // Without a holder nothing runs.
  void refusesWithoutHolder() {
    makeForm(0);
    writeRowDesign(folder() + "Fatura.fr3");
    select("Fatura.fr3");
    holder_.reset();
    // Once the holder is gone, loading the selected report throws.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, form_->LoadSelectedReport());
  }

  // The chooser builds the holder from the request and frees it afterwards.
  void showsTheChooser() {
    makeForm(0);
    ReportChooserRequest request;
    // The folder does not exist yet. Showing the chooser must create it.
    request.folder = data::RprTsrFolder() + "FYENI";
    request.printers = {"RAPORQ"};
    request.datasets = {list_.get(), record_.get(), nullptr, nullptr, nullptr, nullptr};
    request.rows = GridRowSelection(view_.get());
    vcl::ScriptedResponder prompts;
    // The chooser itself is the scripted modal dialog, and cancelling it closes it without running
    // anything.
    prompts.expectMessage(vcl::mrCancel);
    ShowReportChooser(request);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(prompts.requests().first().dialogClass, QString("TFRaporSec"));
    QVERIFY(QFileInfo(data::RprTsrFolder() + "FYENI").isDir());
    // The holder the chooser built from the request is gone afterwards.
    QVERIFY(!FFastReport3);
  }

  // "Güncelle" fetches the folder; "&Upload" sends the selected file only
  // with the right code.
  void transfers() {
    QProcess probe;
    probe.start(testsupport::python(), {"-c", "import pyftpdlib"});
    // The test skips, rather than fails, when the FTP server library is not installed.
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
      QSKIP("python3-pyftpdlib is not installed");
    makeForm(0);
    testsupport::FtpServer server;
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    // The host, user, port and password are written to the configuration that the download and
    // upload read.
    data::ModuleNo = 4;
    data::WriteConfig(data::FtpSection, data::FtpHostKey, "127.0.0.1");
    data::WriteConfig(data::FtpSection, data::FtpUserKey, testsupport::FtpServer::User);
    data::WriteConfig(data::FtpSection, data::FtpPortKey, QString::number(server.port()));
    data::WriteFtpPassword(testsupport::FtpServer::Password);
    // The design placed in this remote folder is what the download fetches into the form folder.
    const QString remote = server.root() + "/Velto/Velto/RPRTSR/" + kForm + "/";
    QDir().mkpath(remote);
    writeRowDesign(remote + "Sunucu.fr3");
    form_->FormShow();
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "indirilecek");
      prompts.expectMessage(vcl::mrOk, "indirildi");
      form_->btnDownloadClick();
      QVERIFY(prompts.verifyDone());
    }
    // The local folder now holds only the fetched file, and the list shows it.
    QCOMPARE(files(folder()), QStringList{"Sunucu.fr3"});
    QCOMPARE(form_->RFLB->count(), 1);

    writeRowDesign(folder() + "Fatura.fr3");
    select("Fatura.fr3");
    SetReportUploadCode("4821");
    {
      vcl::ScriptedResponder prompts; // a wrong code: nothing is sent
      // A code that differs from the one set gets no further prompts, and the file is not sent.
      prompts.expectPassword("4812", "ftp upload şifresi");
      form_->btnUploadClick();
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(!QFile::exists(remote + "Fatura.fr3"));
    {
      vcl::ScriptedResponder prompts;
      prompts.expectPassword("4821", "ftp upload şifresi");
      prompts.expectMessage(vcl::mrOk, "yüklecek");
      prompts.expectMessage(vcl::mrOk, "yüklendi");
      form_->btnUploadClick();
      QVERIFY(prompts.verifyDone());
    }
    QFile sent(remote + "Fatura.fr3");
    QFile local(folder() + "Fatura.fr3");
    QVERIFY(sent.open(QIODevice::ReadOnly) && local.open(QIODevice::ReadOnly));
    // The uploaded file is byte-for-byte the local one.
    QCOMPARE(sent.readAll(), local.readAll());
  }
};

QTEST_MAIN(TestRaporSec)
#include "tst_fraporsec.moc"
