// The record operations, keys, tools, print paths and layout tools of the
// classic forms, on descendants of each twin with a record page, a record
// grid and a detail page over KLASIKD.

#include "tests/StdForms/classic/classicfixture.h"

#include "StdForms/fkolond.h"
#include "StdForms/listtemplates.h"
#include "data/services/workstation.h"
#include "platform/report/report.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/paths.h"
#include "reports/ffastreport3.h"
#include "reports/textreport.h"
#include "tests/support/xlsxread.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>

namespace {

// Turns a UTF-8 literal into a QString, so the expected prompt texts with Turkish letters match
// what the forms show.
QString u(const char *text) { return QString::fromUtf8(text); }

// A descendant with a record page (one editor), the record grid RDBD and
// the detail grid DBD, both over KLASIKD.
template <typename Base> class Paged : public Base {
public:
  // Builds on the twin's own core. It adds one editor to the record page and makes the two KLASIKD
  // datasets before binding them, because RDBD and DBD need a dataset in their data sources. The
  // data sources are parented to the form and go away with it.
  Paged() {
    stdforms::ClassicCore *core = this->core();
    // The editor gets its parent from Panel3. ctrlInsertAndSelect finds it by the object name
    // EADI, so the name must stay.
    auto *edit = new QLineEdit(core->Panel3);
    edit->setObjectName(QStringLiteral("EADI"));
    records = detailSet(QStringLiteral("tRecords"));
    detail = detailSet(QStringLiteral("tDetail"));
    core->RDBD->setDataSource(new db::DataSource(records, this));
    core->DBD->setDataSource(new db::DataSource(detail, this));
  }
  // Both datasets are children of the form through detailSet. Their object names, tRecords and
  // tDetail, are the names recordPrint expects in its recorded report lines.
  TDDSet *records, *detail;

private:
  // The two datasets differ only in object name: both read KLASIKD ordered by ID.
  TDDSet *detailSet(const QString &name) {
    auto *ds = new TDDSet(this);
    ds->setObjectName(name);
    ds->setETableName(QStringLiteral("KLASIKD"));
    ds->setEOrder(QStringLiteral("ID"));
    return ds;
  }
};

using PagedAdo = Paged<TFKlasikAdo>;
using PagedDao = Paged<TFKlasikDao>;

// What the print paths ran: text reports through the run's output step,
// report designs seen at their action dialog (the holder's datasets then
// bound), and every other prompt on to the fixture's responder.
struct ReportCalls : vcl::PromptResponder {
  QStringList calls;
  // Installed while the members are built. The previous responder is kept so that unhandled
  // prompts reach it and the destructor can put it back. ReportCalls objects therefore have to be
  // destroyed in the reverse order of their creation.
  vcl::PromptResponder *next = vcl::setPromptResponder(this);
  // Through the HookReplacement, text report output goes to a lambda that only records the run's
  // template name and its header and band datasets; nothing is printed.
  vcl::HookReplacement<decltype(reports::TextReportOutput)> outputs{
      reports::TextReportOutput, [this](reports::TextReportRun &run, reports::ReportOutput) {
        calls << QStringLiteral("text ") + run.templateName + QLatin1Char(' ') +
                     nameOf(run.header) + QLatin1Char(' ') + nameOf(run.band);
      }};
  // Puts back the responder that was active before this object was made.
  ~ReportCalls() override { vcl::setPromptResponder(next); }
  // Handles only the TFRSor dialog, and only while FFastReport3 exists; every other prompt goes on
  // to the next responder. It records the design file name with the names of bound datasets 0 to
  // 5, then answers mrReportCancel so that no report is produced.
  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    if (request.dialogClass != QLatin1String("TFRSor") || !reports::FFastReport3)
      return next->answer(request);
    QStringList names;
    for (int i = 0; i < 6; ++i)
      names << nameOf(reports::FFastReport3->boundDataset(i));
    calls << QStringLiteral("fr3 ") + QFileInfo(reports::FFastReport3->fr->fileName()).fileName() +
                 QLatin1Char(' ') + names.join(',');
    return {vcl::mrReportCancel, {}};
  }
  // "-" stands for an unbound slot, so each dataset keeps its position in the joined list.
  static QString nameOf(db::Dataset *ds) { return ds ? ds->objectName() : QStringLiteral("-"); }
};

// Stand-ins for forms of other parts, registered by class name: they record
// the list filter they were opened with and close at once.
inline QString standInFilter;
// The modal result every StandIn's exec hands back; nothing in these tests changes it from mrOk.
inline int standInResult = vcl::mrOk;

// Opened under a registered class name, it never shows. exec copies the filter of its tDBG list
// into standInFilter and returns at once.
class StandIn : public data::StdAdoFormBase {
public:
  explicit StandIn(const QString &caption) { setWindowTitle(caption); }
  // Overriding exec skips the modal loop, so the caller gets standInResult immediately.
  int exec() override {
    standInFilter = tDBG->eFilter();
    return standInResult;
  }
};

// Removes the first field until none remain. After this, the list reopened on another table builds
// its fields from the new query; cloneRules checks this as 300 fields.
void dropFields(TDDSet *list) {
  while (list->fieldCount() > 0)
    list->removeField(list->field(0));
}

// The factory ignores the parent it is given and returns a fresh StandIn on each call.
void registerStandIn(const char *className) {
  vcl::ClassRegistry::instance().registerClass(QString::fromLatin1(className), [](QObject *) {
    return static_cast<QObject *>(new StandIn(QStringLiteral("Stand-in")));
  });
}

// The record-report chooser as the classic forms reach it: a dialog with LB.
void registerReportChooser() {
  // Each call makes a new unparented dialog whose only child is an empty list named LB.
  vcl::ClassRegistry::instance().registerClass(QStringLiteral("TFRPFSec"), [](QObject *) {
    auto *dialog = new QDialog;
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("LB"));
    return static_cast<QObject *>(dialog);
  });
}

// The design for the twin's name is written before the descendant is built, so that construction
// and the first show read it. extra carries further design lines, such as [Alanlar] or [Raporlar].
// The caller owns and deletes the returned form.
QWidget *pagedTwin(Env &env, bool ado, const QString &extra = {}) {
  env.design(ado ? QStringLiteral("FKlasikA") : QStringLiteral("FKlasikD"), extra);
  QWidget *form = ado ? static_cast<QWidget *>(new PagedAdo) : new PagedDao;
  return form;
}

// A shell script in dir that runs line; its path.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QString &line) {
  // Writes "#!/bin/sh" and then line. If open fails, nothing is written, but the permissions are
  // still set and the path is still returned. Owner read, write and execute let the hooked lookups
  // run the file.
  const QString path = dir.filePath(name);
  QFile script(path);
  if (script.open(QIODevice::WriteOnly))
    script.write(("#!/bin/sh\n" + line + "\n").toUtf8());
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// In these tests 0 opens the form on its list page and 1 in record mode, as in the saveAndCancel
// rows.
void setMode(QWidget *form, int mode) { data::StdProtocolOf(form)->OpenMode = mode; }

// Gives KLASIKD three rows, all with KLASIKID 1 and ACIKLAMA d1, d2 and d3. detailListPrint counts
// these rows and looks for these texts. Each test calls this after env.open, before a Paged form
// is built.
void makeDetailTable(Env &env) {
  env.exec(QStringLiteral("CREATE TABLE KLASIKD (ID INT NOT NULL PRIMARY KEY, KLASIKID INT, "
                          "ACIKLAMA NVARCHAR(40))"));
  for (int i = 1; i <= 3; ++i)
    env.exec(
        QStringLiteral("INSERT INTO KLASIKD (ID,KLASIKID,ACIKLAMA) VALUES (%1,1,'d%1')").arg(i));
}

// The modal result a form ended with (-1 while it has not ended).
struct Ended {
  // Stays at -1 until finished is emitted.
  int result = -1;
  // The form is treated as a QDialog. The lambda captures this, so an Ended has to outlive the
  // form or the form's ending. The connection's context object is the form, so the connection is
  // dropped when the form is deleted.
  explicit Ended(QWidget *form) {
    QObject::connect(static_cast<QDialog *>(form), &QDialog::finished, form,
                     [this](int r) { result = r; });
  }
};

} // namespace

// Every test builds its own Env, the KLASIKD table and a twin, and deletes the form at the end.
// Because of initTestCase_data, each test runs once per engine row.
class TestClassicRecords : public QObject {
  Q_OBJECT
private slots:
  // Runs once, before any form: TFLog and TFLCTuru open StandIn, and TFRPFSec opens the LB dialog.
  void initTestCase() {
    stdforms::RegisterClassicForms();
    registerStandIn("TFLog");
    registerStandIn("TFLCTuru");
    registerReportChooser();
  }

  // Global data: each test runs once for each engine row added here. deleteReferencedRow reads the
  // engine through currentEngine().
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  // ---- save and cancel -----------------------------------------------------------

  void saveAndCancel_data() {
    // chosenKey is what data::ChosenKey holds after the button. Only the Ado record-mode save
    // writes the new key, 7; every other row leaves the "before" marker untouched.
    QTest::addColumn<bool>("ado");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("result"); // -1: the form stays on its list page
    QTest::addColumn<QString>("chosenKey");
    QTest::newRow("Ado record save") << true << 1 << true << int(vcl::mrOk) << "7";
    QTest::newRow("Dao record save") << false << 1 << true << int(vcl::mrOk) << "before";
    QTest::newRow("Ado list save") << true << 0 << true << -1 << "before";
    QTest::newRow("Dao list save") << false << 0 << true << -1 << "before";
    QTest::newRow("Ado record cancel") << true << 1 << false << int(vcl::mrCancel) << "before";
    QTest::newRow("Dao record cancel") << false << 1 << false << int(vcl::mrCancel) << "before";
    QTest::newRow("Ado list cancel") << true << 0 << false << -1 << "before";
    QTest::newRow("Dao list cancel") << false << 0 << false << -1 << "before";
  }
  // Inserts ID 7 from the record page, then saves or cancels. In record mode the form ends with
  // mrOk or mrCancel. In list mode it goes back to TSG in Browse state, and the form stays open.
  void saveAndCancel() {
    QFETCH(bool, ado);
    QFETCH(int, mode);
    QFETCH(bool, save);
    QFETCH(int, result);
    QFETCH(QString, chosenKey);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QPointer<QWidget> form = pagedTwin(env, ado);
    setMode(form, mode);
    Ended ended(form);
    form->show();
    ClassicCore *core = coreOf(form);
    TDDSet *list = listOf(form);
    stdforms::ClassicHost *host = hostOf(form);
    host->NewRecClick();
    QCOMPARE(core->PC->currentWidget(), core->TSR);
    list->fieldByName(QStringLiteral("ID"))->setValue(7);
    list->fieldByName(QStringLiteral("ADI"))->setValue(QStringLiteral("yedi"));
    // Set just before the click, so a changed value can only come from the button.
    data::ChosenKey = QStringLiteral("before");
    if (save)
      host->BtnKaydetClick();
    else
      host->BtnVazgecClick();
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM KLASIK WHERE ID=7")).toInt(),
             save ? 1 : 0);
    QCOMPARE(data::ChosenKey, chosenKey);
    // finished may arrive through the event loop, so QTRY polls. The form is not touched
    // afterwards, because it may already be deleted.
    if (result >= 0) {
      QTRY_COMPARE(ended.result, result); // the form is gone then
      return;
    }
    // The short wait lets any queued close run, so that a result still at -1 shows the list modes
    // really stay open.
    QTest::qWait(10);
    QCOMPARE(ended.result, -1);
    QCOMPARE(core->PC->currentWidget(), core->TSG);
    QCOMPARE(list->state(), db::DatasetState::Browse);
    // form.data() is null if the form deleted itself, and deleting null does nothing.
    delete form.data();
  }

  // In Ado record mode, BitBtn10 saves ID 8 and opens a new insert without ending the form. The
  // plain save that follows returns to the grid page and does not end the form either. Both rows
  // reach KLASIK.
  void adoSaveAndNewStaysOpen() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QPointer<QWidget> form = pagedTwin(env, true);
    setMode(form, 1);
    Ended ended(form);
    form->show();
    ClassicCore *core = coreOf(form);
    TDDSet *list = listOf(form);
    hostOf(form)->NewRecClick();
    list->fieldByName(QStringLiteral("ID"))->setValue(8);
    hostOf(form)->BitBtn10Click();
    QTest::qWait(10);
    QCOMPARE(ended.result, -1);
    QCOMPARE(list->state(), db::DatasetState::Insert);
    list->fieldByName(QStringLiteral("ID"))->setValue(9);
    hostOf(form)->BtnKaydetClick();
    QTest::qWait(10);
    QCOMPARE(ended.result, -1);
    QCOMPARE(core->PC->currentWidget(), core->TSG);
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM KLASIK WHERE ID IN (8,9)")).toInt(), 2);
    delete form.data();
  }

  // The design's [Zorunlu Alanlar] section names the required field. The two twins join their
  // message in different ways, with \r or with ". ". For a name with no field, Ado saves anyway,
  // while Dao raises a message containing the name.
  void requiredFields_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::newRow("Ado empty ADI")
        << true << "ADI"
        << u("ADI Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz");
    QTest::newRow("Dao empty ADI")
        << false << "ADI"
        << u("ADI Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz");
    QTest::newRow("Ado skips a missing name") << true << "YOKALAN" << QString();
    QTest::newRow("Dao fails on a missing name") << false << "YOKALAN"
                                                 << "YOKALAN";
  }
  // An empty message means no prompt is expected: the record posts, and the list is back in
  // Browse.
  void requiredFields() {
    QFETCH(bool, ado);
    QFETCH(QString, required);
    QFETCH(QString, message);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form = pagedTwin(
        env, ado, QStringLiteral("[Zorunlu Alanlar]\n") + required + QStringLiteral("=x\n"));
    form->show();
    TDDSet *list = listOf(form);
    hostOf(form)->NewRecClick();
    list->fieldByName(QStringLiteral("ID"))->setValue(7);
    if (!message.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, message);
    vcl::guarded([form] { hostOf(form)->BtnKaydetClick(); });
    QVERIFY(env.prompts.verifyDone());
    // A refused save leaves the new record pending in Insert state.
    QCOMPARE(list->state(),
             message.isEmpty() ? db::DatasetState::Browse : db::DatasetState::Insert);
    delete form;
  }

  // The config key decides whether a failed save reloads the table. The messages are the expected
  // prompt texts. keptInEdit tells whether the pending record survives. With refresh on, Dao drops
  // the record, while Ado still keeps it.
  void failedPost_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("keptInEdit");
    QTest::newRow("Ado stays in edit") << true << "1" << u("Kayıt yapılamadı : ") << true;
    QTest::newRow("Dao refresh drops") << false << "1" << u("Tekrar Deneyiniz. Sebeb :") << false;
    QTest::newRow("Dao no refresh keeps") << false << "0" << u("Tekrar Deneyiniz") << true;
  }
  void failedPost() {
    QFETCH(bool, ado);
    QFETCH(QString, refresh);
    QFETCH(QString, message);
    QFETCH(bool, keptInEdit);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    // Written before the form is built, so the save path sees it.
    data::WriteConfig(QStringLiteral("StdForm"), u("Kaydetme Hatasında Table Refresh Et"), refresh);
    QWidget *form = pagedTwin(env, ado);
    form->show();
    TDDSet *list = listOf(form);
    hostOf(form)->NewRecClick();
    // ID 1 already exists in KLASIK, so the post fails on the primary key.
    list->fieldByName(QStringLiteral("ID"))->setValue(1); // taken
    env.prompts.expectMessage(vcl::mrOk, message);
    hostOf(form)->BtnKaydetClick();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(list->state() == db::DatasetState::Insert, keptInEdit);
    // After the refresh, the list holds only KLASIK's five stored rows; the failed record is gone.
    if (!keptInEdit)
      QCOMPARE(list->recordCount(), 5);
    delete form;
  }

  // ---- delete ------------------------------------------------------------------

  void deleteSelected_data() {
    // Every number except the last is marked in the grid, and the last is made current. In
    // "three", 1 and 3 are marked and 4 is current: three rows are deleted and 2 and 5 are left,
    // so the current record counts with the marks. In "none selected", only the current record 2
    // goes. The prompt's count is selected.size().
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QList<int>>("selected"); // record numbers; the current one is the last
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("Ado three") << true << QList<int>{1, 3, 4} << int(vcl::mrYes)
                               << QList<int>{2, 5};
    QTest::newRow("Dao three") << false << QList<int>{1, 3, 4} << int(vcl::mrYes)
                               << QList<int>{2, 5};
    QTest::newRow("Dao none selected")
        << false << QList<int>{2} << int(vcl::mrYes) << QList<int>{1, 3, 4, 5};
    QTest::newRow("Ado answered No")
        << true << QList<int>{2} << int(vcl::mrNo) << QList<int>{1, 2, 3, 4, 5};
  }
  void deleteSelected() {
    QFETCH(bool, ado);
    QFETCH(QList<int>, selected);
    QFETCH(int, answer);
    QFETCH(QList<int>, left);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form = pagedTwin(env, ado);
    form->show();
    ClassicCore *core = coreOf(form);
    TDDSet *list = listOf(form);
    for (int n : selected) {
      list->setRecNo(n);
      // The last number stays only current, not marked.
      if (n != selected.last())
        core->DBG->selectCurrentRecord(true);
    }
    // Cleared, so that a non-empty text afterwards proves the count display ran again.
    core->LCount->clear();
    env.prompts.expect(vcl::PromptKind::Message, answer,
                       QString::number(selected.size()) + u(" Adet Seçili Kayıt Silinecektir"));
    hostOf(form)->KayitSil();
    QVERIFY(env.prompts.verifyDone());
    QList<int> ids;
    // The remaining IDs are read from the database, not from the list, so the check does not
    // depend on the list being refreshed.
    QSqlQuery q = env.fsdm->DB->exec(QStringLiteral("SELECT ID FROM KLASIK ORDER BY ID"));
    while (q.next())
      ids << q.value(0).toInt();
    QCOMPARE(ids, left);
    QVERIFY(!core->LCount->text().isEmpty()); // RecordNoShow ran after either answer
    delete form;
  }

  void deleteReferencedRow_data() {
    QTest::addColumn<bool>("ado");
    QTest::newRow("Ado") << true;
    QTest::newRow("Dao") << false;
  }
  // KLASIKR row 1 refers to KLASIK ID 2 through a foreign key, so deleting record 2 fails. After
  // the error, both the table and the list still hold all five rows.
  void deleteReferencedRow() {
    QFETCH(bool, ado);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    env.exec(QStringLiteral("CREATE TABLE KLASIKR (ID INT NOT NULL PRIMARY KEY, KID INT, "
                            "FOREIGN KEY (KID) REFERENCES KLASIK (ID))"));
    env.exec(QStringLiteral("INSERT INTO KLASIKR (ID,KID) VALUES (1,2)"));
    QWidget *form = pagedTwin(env, ado);
    form->show();
    listOf(form)->setRecNo(2);
    // PostgreSQL shows the form's message naming the related table; the other engines show the
    // driver's own text.
    const bool server = currentEngine() == CompanyDb::Engine::PostgreSQL;
    // Two prompts in order: the "1 Adet" confirmation answered Yes, then the error answered OK.
    env.prompts.expectMessage(vcl::mrYes, u("1 Adet"))
        .expectMessage(vcl::mrOk, server ? u("İlişkili tablo: KLASIKR")
                                         : QStringLiteral("FOREIGN KEY constraint failed"));
    vcl::guarded([form] { hostOf(form)->KayitSil(); });
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM KLASIK")).toInt(), 5);
    QCOMPARE(listOf(form)->recordCount(), 5);
    delete form;
  }

  // ---- clone -------------------------------------------------------------------

  void cloneRules_data() {
    // copied tells whether cloning keeps the field's value. A leading KODUID is kept only by Dao.
    // ID, XOTOID and the null BOS are not kept. Field 256 is kept but field 257 is not: with six
    // named columns first, F256 is exactly the 256th field.
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("copied");
    for (bool ado : {true, false}) {
      const QByteArray twin = ado ? "Ado " : "Dao ";
      QTest::newRow(twin + "first KODUID") << ado << "KODUID" << !ado;
      QTest::newRow(twin + "ID") << ado << "ID" << false;
      QTest::newRow(twin + "XOTOID") << ado << "XOTOID" << false;
      QTest::newRow(twin + "plain") << ado << "ADI" << true;
      QTest::newRow(twin + "null stays null") << ado << "BOS" << false;
      QTest::newRow(twin + "field 256") << ado << "F256" << true;
      QTest::newRow(twin + "field 257") << ado << "F257" << false;
    }
  }
  // Clones the only KLASIKC row, built with 300 columns, and checks one field of the new insert.
  void cloneRules() {
    QFETCH(bool, ado);
    QFETCH(QString, field);
    QFETCH(bool, copied);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    // KODUID, ID, XOTOID, ADI, KOD, BOS, then F7 ... F300.
    QString create = QStringLiteral("CREATE TABLE KLASIKC (KODUID INT NOT NULL PRIMARY KEY, ID "
                                    "INT, XOTOID INT, ADI NVARCHAR(20), KOD NVARCHAR(10), BOS INT");
    QString insert = QStringLiteral("INSERT INTO KLASIKC VALUES (5,6,7,'x','A',NULL");
    // Adds F7 to F300, so column i is named Fi: 6 named columns plus 294 gives 300.
    for (int i = 7; i <= 300; ++i) {
      create += QStringLiteral(", F%1 INT").arg(i);
      insert += QStringLiteral(",%1").arg(i);
    }
    env.exec(create + QLatin1Char(')'));
    env.exec(insert + QLatin1Char(')'));
    QWidget *form = pagedTwin(env, ado);
    TDDSet *list = listOf(form);
    // The old KLASIK fields go before the table is switched. The list is then closed and reopened
    // on SELECT * so that its fields come from KLASIKC.
    dropFields(list);
    list->setETableName(QStringLiteral("KLASIKC"));
    list->setEOrder(QStringLiteral("KODUID"));
    form->show();
    list->close();
    list->setCommandText(QStringLiteral("SELECT * FROM KLASIKC"));
    list->open();
    QCOMPARE(list->fieldCount(), 300);
    // Read before the clone, because CloneRecClick turns the current record into the new insert.
    const QVariant before = list->fieldByName(field)->value();
    hostOf(form)->CloneRecClick();
    QCOMPARE(list->state(), db::DatasetState::Insert);
    // Not copied: left empty, or numbered by the dataset (a first ...ID field).
    db::Field *f = list->fieldByName(field);
    // Compared as strings: a null value compares as empty text.
    if (copied)
      QCOMPARE(f->value().toString(), before.toString());
    else
      QVERIFY(f->isNull() || f->value().toString() != before.toString());
    list->cancel();
    delete form;
  }

  // ---- keys --------------------------------------------------------------------

  void escape_data() {
    // For Ado, Escape closes the form on its list page or in record mode; on the record page in
    // list mode it returns to TSG. For Dao, Escape never closes the form.
    QTest::addColumn<bool>("ado");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("onRecordPage");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Ado list page closes") << true << 0 << false << true;
    QTest::newRow("Ado record page returns") << true << 0 << true << false;
    QTest::newRow("Ado record mode closes") << true << 1 << true << true;
    QTest::newRow("Dao never closes") << false << 0 << false << false;
    QTest::newRow("Dao record mode never closes") << false << 1 << true << false;
  }
  void escape() {
    QFETCH(bool, ado);
    QFETCH(int, mode);
    QFETCH(bool, onRecordPage);
    QFETCH(bool, closes);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QPointer<QWidget> form = pagedTwin(env, ado);
    setMode(form, mode);
    form->show();
    ClassicCore *core = coreOf(form);
    if (onRecordPage) {
      // The page is switched with PC's signals blocked, so the form's page-change handlers do not
      // run.
      const QSignalBlocker block(core->PC);
      core->PC->setCurrentWidget(core->TSR);
    }
    QTest::keyClick(core->DBG, Qt::Key_Escape);
    // The form counts as closed if it was deleted (the QPointer is null) or is only hidden.
    QCOMPARE(!form || !form->isVisible(), closes);
    if (form && !closes && ado)
      QCOMPARE(core->PC->currentWidget(), core->TSG);
    delete form.data();
  }

  // expect is checked by its prefix. The date rows step a Tag-99 edit one day back or forward, and
  // an empty date becomes today. Enter in the ADI filter with "a" leaves 3 rows. Ctrl+Shift+F12
  // runs the calculator. Enter past the last column appends a record, or stays in Browse on column
  // 0 when NewRec is off or the grid is read-only.
  void keys_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("target"); // DBG, date (a Tag-99 filter edit), ADI (filter edit)
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("dateBefore");
    QTest::addColumn<QString>("expect"); // recno=N, date=TEXT, rows=N, calc, insert, browse
    const int none = Qt::NoModifier;
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // Formatted with the same vcl::DateToStr, so the expected text matches the edit's format.
    const QString today = vcl::DateToStr(QDate::currentDate());
    QTest::newRow("Ado End") << true << "DBG" << int(Qt::Key_End) << none << ""
                             << "recno=5";
    QTest::newRow("Ado Home") << true << "DBG" << int(Qt::Key_Home) << none << ""
                              << "recno=1";
    QTest::newRow("Up on a date") << false << "date" << int(Qt::Key_Up) << none << "15.03.2024"
                                  << "date=14.03.2024";
    QTest::newRow("Down on a date") << true << "date" << int(Qt::Key_Down) << none << "15.03.2024"
                                    << "date=16.03.2024";
    QTest::newRow("Down on an empty date") << false << "date" << int(Qt::Key_Down) << none << ""
                                           << "date=" + today;
    QTest::newRow("Enter in the filter row") << false << "ADI" << int(Qt::Key_Return) << none << ""
                                             << "rows=3";
    QTest::newRow("Ctrl+Shift+F12") << true << "DBG" << int(Qt::Key_F12) << ctrlShift << ""
                                    << "calc";
    QTest::newRow("Dao Ctrl+Shift+F12") << false << "DBG" << int(Qt::Key_F12) << ctrlShift << ""
                                        << "calc";
    QTest::newRow("Enter past the last column appends")
        << false << "last" << int(Qt::Key_Return) << none << ""
        << "insert";
    QTest::newRow("Enter past the last column without the add right")
        << false << "last-noadd" << int(Qt::Key_Return) << none << ""
        << "browse";
    QTest::newRow("Ado Enter past the last column, read-only grid")
        << true << "last-readonly" << int(Qt::Key_Return) << none << ""
        << "browse";
  }
  void keys() {
    QFETCH(bool, ado);
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, dateBefore);
    QFETCH(QString, expect);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    // The calculator is a script that touches marker. The hooked lookup returns its path, so
    // running it shows up as the file appearing.
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("ran"));
    const QString calc = writeScript(bin, QStringLiteral("calc.sh"), "touch '" + marker + "'");
    const vcl::HookReplacement calculator(data::CalculatorProgramLookup, [calc] { return calc; });
    QWidget *form = pagedTwin(env, ado);
    form->show();
    ClassicCore *core = coreOf(form);
    TDDSet *list = listOf(form);
    QWidget *receiver = core->DBG;
    if (target == QLatin1String("date")) {
      QLineEdit *edit = core->filterEdit(QStringLiteral("TARIH"));
      // Tag 99 marks this filter edit for the date keys.
      edit->setProperty("Tag", 99);
      edit->setText(dateBefore);
      receiver = edit;
    } else if (target == QLatin1String("ADI")) {
      core->filterEdit(QStringLiteral("ADI"))->setText(QStringLiteral("a"));
      receiver = core->filterEdit(QStringLiteral("ADI"));
    } else if (target.startsWith(QLatin1String("last"))) {
      list->last();
      // The selection sits on the last column of the last record, where Enter has no next column
      // to move to.
      core->DBG->setSelectedIndex(core->DBG->columnCount() - 1);
      if (target.endsWith(QLatin1String("noadd")))
        core->NewRec->setEnabled(false);
      if (target.endsWith(QLatin1String("readonly")))
        core->DBG->setReadOnly(true);
    } else {
      // The other rows start on record 3, so End moves to 5 and Home moves to 1.
      list->setRecNo(3);
    }
    QTest::keyClick(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The text after '='. For example, "recno=5" gives "5", and "calc" gives an empty string.
    const QString value = expect.section(QLatin1Char('='), 1);
    if (expect.startsWith(QLatin1String("recno=")))
      QCOMPARE(list->recNo(), value.toInt());
    else if (expect.startsWith(QLatin1String("date=")))
      QCOMPARE(static_cast<QLineEdit *>(receiver)->text(), value);
    else if (expect.startsWith(QLatin1String("rows=")))
      QCOMPARE(list->recordCount(), value.toInt());
    else if (expect == QLatin1String("calc"))
      QTRY_VERIFY(QFile::exists(marker));
    else if (expect == QLatin1String("insert"))
      QCOMPARE(list->state(), db::DatasetState::Insert);
    else if (expect == QLatin1String("browse")) {
      QCOMPARE(list->state(), db::DatasetState::Browse);
      QCOMPARE(core->DBG->selectedIndex(), 0);
    }
    delete form;
  }

  // In Dao, Ctrl+Insert on the record editor posts the pending change to record 1, then opens a
  // new insert. After that, in selection mode, Enter on SelectRec ends the form with
  // mrRecordChosen and the key of record 4.
  void ctrlInsertAndSelect() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QPointer<QWidget> form = pagedTwin(env, false);
    form->show();
    ClassicCore *core = coreOf(form);
    TDDSet *list = listOf(form);
    hostOf(form)->EditRecClick();
    list->fieldByName(QStringLiteral("ADI"))->setValue(QStringLiteral("degisti"));
    QTest::keyClick(core->Panel3->findChild<QLineEdit *>(QStringLiteral("EADI")), Qt::Key_Insert,
                    Qt::ControlModifier);
    QCOMPARE(list->state(), db::DatasetState::Insert);
    QCOMPARE(env.value(QStringLiteral("SELECT ADI FROM KLASIK WHERE ID=1")).toString(),
             QStringLiteral("degisti"));
    list->cancel();
    // Enter on Seç in selection mode chooses the record.
    showListPage(core);
    data::StdProtocolOf(form)->SelectMode = true;
    list->setRecNo(4);
    Ended ended(form);
    QTest::keyClick(core->SelectRec, Qt::Key_Return);
    QTRY_COMPARE(ended.result, int(vcl::mrRecordChosen));
    QCOMPARE(data::ChosenKey, QStringLiteral("4"));
    delete form.data();
  }

  // Delete on the lookup column KODADI clears the key field KOD behind it, putting the list into
  // Edit. The lookup dataset is opened first, so KODADI shows "Bir" on the first record.
  void deleteOnLookupColumn() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form = pagedTwin(env, true);
    form->show();
    ClassicCore *core = coreOf(form);
    TDDSet *list = listOf(form);
    static_cast<PagedAdo *>(form)->lookup->open();
    list->first();
    core->DBG->setSelectedIndex(core->DBG->columnByFieldName(QStringLiteral("KODADI"))->index());
    QCOMPARE(list->fieldByName(QStringLiteral("KODADI"))->asString(), QStringLiteral("Bir"));
    QTest::keyClick(core->DBG, Qt::Key_Delete);
    QCOMPARE(list->state(), db::DatasetState::Edit);
    QVERIFY(list->fieldByName(QStringLiteral("KOD"))->isNull());
    list->cancel();
    delete form;
  }

  // ---- the record grid and the detail page --------------------------------------------

  void detailGrids() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    auto *form = static_cast<PagedDao *>(pagedTwin(env, false));
    form->show();
    ClassicCore *core = form->core();
    TDDSet *list = form->list;
    // Entering the record grid stores the master first.
    hostOf(form)->NewRecClick();
    list->fieldByName(QStringLiteral("ID"))->setValue(12);
    core->RDBDEnter();
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM KLASIK WHERE ID=12")).toInt(), 1);
    QCOMPARE(list->state(), db::DatasetState::Edit);
    QVERIFY(!core->BtnVazgec->isVisibleTo(form));
    list->cancel();
    // Leaving the detail grid answered No keeps the row pending.
    form->detail->open();
    form->detail->edit();
    form->detail->fieldByName(QStringLiteral("ACIKLAMA"))->setValue(QStringLiteral("yeni"));
    env.prompts.expectMessage(vcl::mrCancel, u("Kaydetmek İster misiniz"));
    core->DBDExit();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(form->detail->state(), db::DatasetState::Edit);
    form->detail->cancel();
    delete form;
  }

  // Five more rows give ten records. With record 5 current, HepsiniSe1Click marks records 5 to 10
  // and none before them.
  void selectFromCurrentToLast() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    for (int id = 6; id <= 10; ++id)
      env.exec(QStringLiteral("INSERT INTO KLASIK (ID,SAYI) VALUES (%1,%1)").arg(id));
    QWidget *form = pagedTwin(env, true);
    form->show();
    ClassicCore *core = coreOf(form);
    listOf(form)->setRecNo(5);
    core->HepsiniSe1Click();
    QList<int> selected;
    for (int r = 1; r <= 10; ++r)
      if (core->DBG->isSelectedRecord(r))
        selected << r;
    QCOMPARE(selected, (QList<int>{5, 6, 7, 8, 9, 10}));
    delete form;
  }

  // ---- tools -------------------------------------------------------------------

  void recordHistoryQuotesTheKey() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    env.exec(QStringLiteral("CREATE TABLE KLASIKT (KODU NVARCHAR(10) NOT NULL PRIMARY KEY)"));
    env.exec(QStringLiteral("INSERT INTO KLASIKT (KODU) VALUES ('O''Neil')"));
    QWidget *form = pagedTwin(env, false);
    TDDSet *list = listOf(form);
    dropFields(list);
    list->setETableName(QStringLiteral("KLASIKT"));
    list->setEOrder(QStringLiteral("KODU"));
    form->show();
    standInFilter.clear();
    coreOf(form)->KaytTarihesiLog1Click();
    QCOMPARE(standInFilter, QStringLiteral("KAYITNO='O''Neil' AND TABLOADI='KLASIKT'"));
    delete form;
  }

  // None of these classes is registered, so each tool shows a message naming the class it could
  // not open.
  void missingFormsAreNamed_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("className");
    QTest::newRow("phone book") << "rehber"
                                << "TFRehber";
    QTest::newRow("manual") << "manual"
                            << "TFManual";
    QTest::newRow("lira calculator") << "cevir"
                                     << "TFYTLCevir";
    QTest::newRow("rights") << "yetki"
                            << "TFYetkiT";
  }
  // The rights tool first asks for a password (an empty one passes). Before it reports the missing
  // form, it stores the form's caption in RightsFormCaption.
  void missingFormsAreNamed() {
    QFETCH(QString, tool);
    QFETCH(QString, className);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form = pagedTwin(env, true);
    form->show();
    ClassicCore *core = coreOf(form);
    if (tool == QLatin1String("yetki"))
      env.prompts.expectPassword(QString());
    env.prompts.expectMessage(vcl::mrOk, className);
    vcl::guarded([&] {
      if (tool == QLatin1String("rehber"))
        core->TelefonRehberiClick();
      else if (tool == QLatin1String("manual"))
        core->Manual1Click();
      else if (tool == QLatin1String("cevir"))
        core->BtncevirClick();
      else
        core->YetkiTanmlar1Click();
    });
    QVERIFY(env.prompts.verifyDone());
    if (tool == QLatin1String("yetki"))
      QCOMPARE(data::RightsFormCaption, QStringLiteral("Klasik Liste"));
    delete form;
  }

  // A wrong password stops at "Yetkiniz Yok". The caption, set to the marker "none" beforehand,
  // stays unchanged.
  void rightsNeedTheSystemPassword() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form = pagedTwin(env, true);
    form->show();
    data::RightsFormCaption = QStringLiteral("none");
    env.prompts.expectPassword(QStringLiteral("yanlis")).expectMessage(vcl::mrOk, "Yetkiniz Yok");
    coreOf(form)->YetkiTanmlar1Click();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(data::RightsFormCaption, QStringLiteral("none"));
    delete form;
  }

  // ---- print -------------------------------------------------------------------

  void templateNames() {
    // The list template is the form name plus ".Lst". The detail names are "D" plus the first
    // seven characters of the form name: "FGorusme" gives "DFGorusm".
    QCOMPARE(stdforms::ListTemplateName(QStringLiteral("FGorusme")),
             QStringLiteral("FGorusme.Lst"));
    QCOMPARE(stdforms::DetailListTemplateName(QStringLiteral("FGorusme")),
             QStringLiteral("DFGorusm.Lst"));
    QCOMPARE(stdforms::DetailRecordTemplateName(QStringLiteral("FGorusme")),
             QStringLiteral("DFGorusm.Rpf"));
  }

  // The hooked editor is a script that appends its first argument to log. Each of the four menu
  // items first asks for a password, then opens its template in the editor. Template names come
  // from the form's object name and the design written for it.
  void editorsOpenTheTemplates() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("opened"));
    const QString editor =
        writeScript(bin, QStringLiteral("editor.sh"), "echo \"$1\" >> '" + log + "'");
    const vcl::HookReplacement notepad(data::NotepadProgramLookup, [editor] { return editor; });
    QWidget *form = pagedTwin(env, false);
    form->setObjectName(QStringLiteral("FGorusme"));
    env.design(QStringLiteral("FGorusme"));
    form->show();
    ClassicCore *core = coreOf(form);
    const QStringList templates = {"DFGorusm.Lst", "DFGorusm.Rpf", "FGorusme.Lst", "FGorusme.RPF"};
    // None there yet (the show may have written the list layouts).
    for (const QString &name : templates)
      if (const QString path = env.folder.filePath("Tsr/" + name);
          vcl::FileExistsCaseInsensitive(path))
        QVERIFY(QFile::remove(vcl::FindFileCaseInsensitive(path)));
    // One password prompt for each of the four template menu items.
    for (int i = 0; i < 4; ++i)
      env.prompts.expectPassword(QString());
    core->RaporFormat1Click();
    core->YazdrFormat1Click();
    core->DetayRaporFormu1Click();
    core->DetayYazdrFormu1Click();
    QVERIFY(env.prompts.verifyDone());
    QStringList opened;
    // The editor runs as a separate process, so the test polls until four paths are logged. The
    // paths are sorted because the order they arrive in is not fixed.
    QTRY_COMPARE((opened = vcl::readTextFile(log).split('\n', Qt::SkipEmptyParts)).size(), 4);
    for (QString &path : opened)
      path = QFileInfo(path).fileName();
    opened.sort();
    QCOMPARE(opened, templates);
    // A template that did not exist is made (empty) for the editor to open.
    for (const QString &name : templates)
      QVERIFY2(vcl::FileExistsCaseInsensitive(env.folder.filePath("Tsr/" + name)),
               qPrintable(name));
    // Without an editor the user learns it, with the file's path; so for the design file.
    const QString none = bin.filePath(QStringLiteral("no-such-editor"));
    // A path with no file behind it stands for a missing editor. In that case each item reports
    // the problem instead of opening anything.
    const vcl::HookReplacement noEditor(data::NotepadProgramLookup, [none] { return none; });
    env.prompts.expectPassword(QString());
    env.prompts.expectMessage(vcl::mrOk, "metin düzenleyici program bulunamadı");
    core->RaporFormat1Click();
    env.prompts.expectPassword(QString());
    env.prompts.expectMessage(vcl::mrOk, "FGorusme.tnm");
    core->ListeAlanlar1Click();
    QVERIFY(env.prompts.verifyDone());
    delete form;
  }

  // EnsureRecordTemplate names its file after the first eight characters of the form name
  // ("FKayitSablon" gives "FKayitSa.Rpf"). The second CRLF line is the field name padded to 20
  // characters, then " : [ADI]".
  void recordTemplateLine() {
    Env env;
    QVERIFY(env.open());
    TDDSet ds;
    ds.setConnection(env.fsdm->DB);
    ds.setCommandText(QStringLiteral("SELECT ID, ADI FROM KLASIK"));
    ds.open();
    stdforms::EnsureRecordTemplate(&ds, QStringLiteral("FKayitSablon"));
    const QString text = vcl::readTextFile(data::TsrFolder() + QStringLiteral("FKayitSa.Rpf"));
    QCOMPARE(text.split(QStringLiteral("\r\n")).value(1),
             QStringLiteral("ADI") + QString(17, ' ') + QStringLiteral(" : [ADI]"));
  }

  void listPrint_data() {
    QTest::addColumn<bool>("ado");
    QTest::newRow("Ado") << true;
    QTest::newRow("Dao") << false;
  }
  // MADI2 is hidden before printing, and AKTIF's state is noted. After a Yes, the print runs one
  // text report, FKlasikA.Lst or FKlasikD.Lst, with the list as both header and band. It leaves
  // that template in the Tsr folder and restores each field's visibility.
  void listPrint() {
    QFETCH(bool, ado);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    ReportCalls calls;
    QWidget *form = pagedTwin(env, ado);
    form->show();
    TDDSet *list = listOf(form);
    list->fieldByName(QStringLiteral("MADI2"))->setVisible(false);
    const bool aktif = list->fieldByName(QStringLiteral("AKTIF"))->visible();
    env.prompts.expectMessage(vcl::mrYes, u("Yazdırılacaktır"));
    hostOf(form)->ReportClick();
    QVERIFY(env.prompts.verifyDone());
    const QString name = ado ? QStringLiteral("FKlasikA") : QStringLiteral("FKlasikD");
    QCOMPARE(calls.calls, QStringList{QStringLiteral("text ") + name + QStringLiteral(".Lst ") +
                                      list->objectName() + QLatin1Char(' ') + list->objectName()});
    QVERIFY(QFile::exists(data::TsrFolder() + name + QStringLiteral(".Lst")));
    // Each field gets back the visibility it had.
    QVERIFY(!list->fieldByName(QStringLiteral("MADI2"))->visible());
    QCOMPARE(list->fieldByName(QStringLiteral("AKTIF"))->visible(), aktif);
    // An empty list raises its text.
    list->close();
    // A query with no rows gives an open, empty list.
    list->setCommandText(QStringLiteral("SELECT * FROM KLASIK WHERE 1=0"));
    list->open();
    env.prompts.expectMessage(vcl::mrOk, u("Yazdırılacak Kayıt Yok"));
    vcl::guarded([form] { hostOf(form)->ReportClick(); });
    QVERIFY(env.prompts.verifyDone());
    delete form;
  }

  // call is the single line ReportCalls should record. raporlar is added to the design. chooser is
  // the answer given to the report chooser (-1 means no chooser is expected). The Ado default runs
  // the FR3 design with the list, tRecords and tDetail bound. Dao's KFRF1 runs as a design with
  // only the list bound.
  void recordPrint_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("raporlar"); // design file lines
    QTest::addColumn<int>("chooser");      // -1: no chooser
    QTest::addColumn<QString>("call");
    QTest::newRow("Ado default, design")
        << true << "" << -1 << "fr3 FKlasikAdo.FR3 tKlasik,tRecords,tDetail,-,-,-";
    QTest::newRow("Ado text") << true << "[Yazdır]\nFRF Dizaynı Kullan=0\n"
                              << -1 << "text FKlasikA.Rpf tKlasik tDetail";
    QTest::newRow("Ado two reports") << true
                                     << "[Raporlar]\nBir=BIRINCI\nIki=IKINCI\n[Yazdır]\nFRF "
                                        "Dizaynı Kullan=0\n"
                                     << 11 << "text BIRINCI.Rpf tKlasik tDetail";
    QTest::newRow("Dao default") << false << "" << -1 << "text FKlasikD.RPF tKlasik tRecords";
    QTest::newRow("Dao FRF") << false << "[Raporlar]\nBir=KFRF1\nIki=IKINCI\n"
                             << 11 << "fr3 KFRF1 tKlasik,-,-,-,-,-";
  }
  void recordPrint() {
    QFETCH(bool, ado);
    QFETCH(QString, raporlar);
    QFETCH(int, chooser);
    QFETCH(QString, call);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    // The report the row runs is there: an empty design, or a text template
    // (the Dao twin writes its own).
    const QString report = call.section(' ', 1, 1);
    // Design rows get an empty saved design in the FR3 folder, and Ado text rows get a one-line
    // template.
    if (call.startsWith(QLatin1String("fr3 "))) {
      QDir().mkpath(data::Fr3Folder());
      report::Report design;
      design.clear();
      design.saveToFile(data::Fr3Folder() + report);
    } else if (ado) {
      QDir().mkpath(data::TsrFolder());
      QVERIFY(vcl::writeTextFile(data::TsrFolder() + report, QStringLiteral("{[ID]}\r\n")));
    }
    ReportCalls calls;
    QWidget *form = pagedTwin(env, ado, raporlar);
    // Renamed so the recorded lines read tKlasik.
    listOf(form)->setObjectName(QStringLiteral("tKlasik"));
    form->show();
    if (chooser >= 0)
      env.prompts.expectMessage(chooser);
    // Dao confirms before printing a record; Ado does not.
    if (!ado)
      env.prompts.expectMessage(vcl::mrOk, u("Kayıt Yazdırılacaktır"));
    hostOf(form)->PrintRecClick();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(calls.calls, QStringList{call});
    vcl::IniFile ini(env.tnm(ado ? QStringLiteral("FKlasikA") : QStringLiteral("FKlasikD")));
    // With no design lines, the form stores its default report under "<name> Formu": Ado writes
    // the bare name, and Dao adds .RPF. Ado also writes 1 under FRF Dizaynı Kullan.
    if (raporlar.isEmpty()) {
      const QString key = form->objectName() + QStringLiteral(" Formu");
      QCOMPARE(ini.ReadString(QStringLiteral("Raporlar"), key),
               ado ? form->objectName() : form->objectName() + QStringLiteral(".RPF"));
    }
    if (ado && raporlar.isEmpty())
      QCOMPARE(ini.ReadString(u("Yazdır"), u("FRF Dizaynı Kullan")), QStringLiteral("1"));
    delete form;
  }

  // The Excel setting makes the export save without opening Excel. BitBtn8 exports the detail rows
  // to TEST.xlsx on the sheet Korvane, with Panel1's text in the title block. The header is in row
  // 5, the three rows are in 6 to 8, and row 9 sums them, giving "=SUM(A6:A8)". An empty detail
  // shows a message instead.
  void detailListPrint() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    data::WriteConfig(QStringLiteral("Excel"), u("Exceli Açmadan Kaydet"), QStringLiteral("1"));
    auto *form = static_cast<PagedAdo *>(pagedTwin(env, true));
    form->show();
    form->detail->open();
    const int detailRows = form->detail->recordCount();
    hostOf(form)->BitBtn8Click();
    // The detail rows under the title block, on the sheet "Korvane".
    QString error;
    const testsupport::XlsxSheet sheet =
        testsupport::firstSheet(testsupport::readXlsx(data::ExportFolder() + "TEST.xlsx", &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(sheet.name(), QStringLiteral("Korvane"));
    QVERIFY(sheet.texts().contains(form->core()->Panel1->text()));
    QCOMPARE(detailRows, 3);
    QCOMPARE(sheet.value("A5").toString(), QStringLiteral("ID"));
    QCOMPARE(sheet.formula("A9"), QStringLiteral("=SUM(A6:A8)"));
    for (const char *text : {"ACIKLAMA", "d1", "d2", "d3"})
      QVERIFY2(sheet.texts().contains(QString::fromLatin1(text)), text);
    form->detail->close();
    form->detail->setCommandText(QStringLiteral("SELECT * FROM KLASIKD WHERE 1=0"));
    form->detail->open();
    env.prompts.expectMessage(vcl::mrOk, u("Gönderilecek Kayıt Yok"));
    vcl::guarded([form] { hostOf(form)->BitBtn8Click(); });
    QVERIFY(env.prompts.verifyDone());
    delete form;
  }

  void regeneratedListTemplateKeepsPresentColumns() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    env.design(QStringLiteral("FKlasikD"), QStringLiteral("[Alanlar]\nADI=Adı,80\nSAYI=Sayı,40\n"));
    auto *form = new PagedDao;
    form->show();
    env.prompts.expectMessage(vcl::mrOk, u("Yeniden Yapılacak"))
        .expectMessage(vcl::mrOk, u("Dizaynı Yapıldı"));
    form->core()->ListektsnOtomaikDizaynEt1Click();
    QVERIFY(env.prompts.verifyDone());
    const QStringList lines =
        vcl::readTextFile(data::TsrFolder() + QStringLiteral("FKlasikD.Lst")).split("\r\n");
    QCOMPARE(lines.value(8), QStringLiteral("{[ADI     ] [>SAYI]}"));
    QCOMPARE(lines.value(6), QString::fromUtf8(" Adı        Sayı   "));
    delete form;
  }

  // ---- layout tools ------------------------------------------------------------------

  void saveListLayout_data() {
    // Saving the grid layout writes only ID and ADI into [Alanlar], so the design's SAYI entry is
    // not kept. Ado writes the display label and Dao the title, both with width 60.
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("adiValue");
    QTest::newRow("Ado writes display labels") << true << QStringList{"ID", "ADI"} << "ADI,60";
    QTest::newRow("Dao writes titles") << false << QStringList{"ID", "ADI"} << "Adı,60";
  }
  void saveListLayout() {
    QFETCH(bool, ado);
    QFETCH(QStringList, keys);
    QFETCH(QString, adiValue);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form =
        pagedTwin(env, ado, QStringLiteral("[Alanlar]\nID=No,40\nADI=Adı,60\nSAYI=Sayı,10\n"));
    form->show();
    coreOf(form)->ListeAlanlarnKaydet1Click();
    vcl::IniFile ini(env.tnm(ado ? QStringLiteral("FKlasikA") : QStringLiteral("FKlasikD")));
    QCOMPARE(ini.ReadSection(QStringLiteral("Alanlar")), keys);
    QCOMPARE(ini.ReadString(QStringLiteral("Alanlar"), QStringLiteral("ADI")), adiValue);
    delete form;
  }

  void chosenColumns_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sized");
    QTest::newRow("Ado 18") << true << 18 << 18;
    QTest::newRow("Ado 25") << true << 25 << 20;
    QTest::newRow("Dao 5") << false << 5 << 5;
  }
  // The grid is 800 wide. ApplyChosenColumns replaces [Alanlar] with the chosen columns, so ADI
  // goes. Ado keeps at most 20 columns and splits (800-39)/q per column, with the rest in the
  // last. For q=20, each gets 38 and C20 gets 800-45-19*38=33. Ado keeps C1's title "Bir". Dao
  // keeps every chosen name as its own title, each at (800-40)/5=152.
  void chosenColumns() {
    QFETCH(bool, ado);
    QFETCH(int, count);
    QFETCH(int, sized);
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form = pagedTwin(env, ado, QStringLiteral("[Alanlar]\nC1=Bir,50\nADI=Adı,60\n"));
    form->show();
    ClassicCore *core = coreOf(form);
    core->DBG->resize(800, 300);
    QStringList chosen;
    for (int i = 1; i <= count; ++i)
      chosen << QStringLiteral("C%1").arg(i);
    core->ApplyChosenColumns(chosen);
    vcl::IniFile ini(env.tnm(ado ? QStringLiteral("FKlasikA") : QStringLiteral("FKlasikD")));
    const QStringList keys = ini.ReadSection(QStringLiteral("Alanlar"));
    QCOMPARE(keys.size(), sized);
    QVERIFY(!keys.contains(QStringLiteral("ADI")));
    if (ado) {
      const int q = sized;
      QCOMPARE(ini.ReadString(QStringLiteral("Alanlar"), QStringLiteral("C1")),
               QStringLiteral("Bir,%1").arg((800 - 39) / q));
      QCOMPARE(ini.ReadString(QStringLiteral("Alanlar"), QStringLiteral("C%1").arg(q)),
               QStringLiteral("C%1,%2").arg(q).arg(800 - 45 - (q - 1) * ((800 - 39) / q)));
    } else {
      QCOMPARE(keys, chosen);
      QCOMPARE(ini.ReadString(QStringLiteral("Alanlar"), QStringLiteral("C1")),
               QStringLiteral("C1,%1").arg((800 - 40) / 5));
    }
    delete form;
  }

  // AlanlarListedenSe1Click asks for the password. A wrong one stops at the message, and the
  // design file's text is the same as before.
  void refusedPasswordLeavesTheFile() {
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    QWidget *form = pagedTwin(env, true);
    form->show();
    const QString path = env.tnm(QStringLiteral("FKlasikA"));
    const QString before = vcl::readTextFile(path);
    env.prompts.expectPassword(QStringLiteral("yanlis")).expectMessage(vcl::mrOk, "Yetkiniz Yok");
    coreOf(form)->AlanlarListedenSe1Click();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(vcl::readTextFile(path), before);
    delete form;
  }

  // Under Xvfb with SANTRAL_SHOT_DIR: a form of each twin with its popup tools open.
  void screenshot() {
    // Outside this setup the test is skipped.
    const QByteArray dir = qgetenv("SANTRAL_SHOT_DIR");
    if (dir.isEmpty())
      QSKIP("SANTRAL_SHOT_DIR is not set");
    Env env;
    QVERIFY(env.open());
    makeDetailTable(env);
    for (bool ado : {true, false}) {
      QWidget *form = pagedTwin(env, ado);
      form->move(0, 0);
      form->show();
      QTest::qWait(200);
      ClassicCore *core = coreOf(form);
      // The popup opens over the grid; the waits give the form and the menu time to paint before
      // the grab.
      core->PupM->popup(core->DBG->mapToGlobal(QPoint(120, 60)));
      QTest::qWait(300);
      // grabWindow(0) captures the whole primary screen, not only the form.
      QGuiApplication::primaryScreen()->grabWindow(0).save(
          QString::fromLocal8Bit(dir) + (ado ? QStringLiteral("/classic-ado-popup.png")
                                             : QStringLiteral("/classic-dao-popup.png")));
      core->PupM->hide();
      delete form;
    }
  }

private:
  // Switches PC to the list page with its signals blocked, as escape does for the record page.
  static void showListPage(ClassicCore *core) {
    const QSignalBlocker block(core->PC);
    core->PC->setCurrentWidget(core->TSG);
  }
};

// Builds the application and runs every private slot, once per engine row.
QTEST_MAIN(TestClassicRecords)
#include "tst_classicrecords.moc"
// The fixture's moc output, here rather than in a unit of its own.
#include "moc_classicfixture.cpp"
