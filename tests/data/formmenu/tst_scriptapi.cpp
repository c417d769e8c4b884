// The script API that menu commands and form scripts use: FMain and FSDM
// with their components, the dataset walk and the field adapter, FCSR and
// the report and message routines.

#include "data/base/ddset.h"
#include "data/base/reporthooks.h"
#include "data/base/scriptapi.h"
#include "data/base/scriptfield.h"
#include "data/forms/launcher.h"
#include "data/forms/stdformbase.h"
#include "data/forms/tabbar.h"
#include "data/services/korvanedesigner.h"
#include "platform/script/engine.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "tests/data/formmenu/menufixture.h"

#include <QPointer>

using menutest::Env;

// A standard form that the registry knows, for FCSR.
class TFScriptForm : public data::StdDevFormBase {
  Q_OBJECT
public:
  // The base class supplies tDBG; pointing it at DOVIZ gives the form a table to open when FCSR
  // shows it.
  explicit TFScriptForm(QWidget *parent = nullptr) : StdDevFormBase(parent) {
    setWindowTitle(QStringLiteral("Betik Formu"));
    tDBG->setETableName(QStringLiteral("DOVIZ"));
  }
};

namespace {

// Each hook replacement records a call as a line in calls instead of preparing or running a
// report.
struct Hooks {
  QStringList calls;
  vcl::HookReplacement<decltype(data::ReportPreparer)> preparer{
      data::ReportPreparer, [this](const QString &name, const QString &version) {
        calls << QStringLiteral("prepare ") + name + QLatin1Char(' ') + version;
      }};
  vcl::HookReplacement<decltype(data::Fr3ReportRunner)> runner{
      data::Fr3ReportRunner, [this](const QString &name, db::Dataset *dataset) {
        calls << QStringLiteral("fr3 ") + name + QLatin1Char(' ') +
                     (dataset ? dataset->objectName() : QStringLiteral("-"));
      }};
};

QStringList printsOf(const QString &text) {
  QStringList prints;
  // The scripters are created first, so commandScripter exists before its print handler is set.
  FSDM->KorvaneScripter->CreateScripters();
  script::ScriptEngine &engine = *FSDM->KorvaneScripter->commandScripter();
  engine.setPrintHandler([&prints](const QString &line) { prints << line; });
  data::RunScript(text);
  // The handler captures prints by reference, so it is cleared before prints goes out of scope.
  engine.setPrintHandler({});
  return prints;
}

} // namespace

class TestScriptApi : public QObject {
  Q_OBJECT
private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void api_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("prints");
    // The first value of this query must equal checkValue after the script runs; an empty query
    // skips the check.
    QTest::addColumn<QString>("checkSql"); // its first value must equal checkValue
    QTest::addColumn<QString>("checkValue");
    QTest::addColumn<QStringList>("hookCalls");
    // A non-empty prompt is expected as a confirmation answered with mrOk.
    QTest::addColumn<QString>("prompt"); // a confirmation answered "&Evet"
    // Ordering by KODU puts EUR before USD, which fixes the walk's output and makes Last land on
    // USD.
    const QString openQ = QStringLiteral(
        "FSDM.q.Close; FSDM.q.CommandText := 'SELECT * FROM DOVIZ ORDER BY KODU'; FSDM.q.Open;\n");
    QTest::newRow("main window components")
        << QStringLiteral("FMain.Label1.Caption := 'açık'; print(FMain.Label1.Caption + '|' + "
                          "FMain.Caption);")
        << QStringList{"açık|Santral"} << QString() << QString() << QStringList{} << QString();
    // Asking for 'adi' in lower case still finds ADI, so field lookup ignores case.
    QTest::newRow("shared query walked")
        << openQ + QStringLiteral("while not FSDM.q.Eof do begin\n"
                                  "  print(FSDM.q.FieldByName('KODU').Value + '=' + "
                                  "FSDM.q.FieldByName('adi').AsString);\n  FSDM.q.Next;\nend;\n"
                                  "print(IntToStr(FSDM.q.RecordCount));")
        << QStringList{"EUR=Avro", "USD=Dolar", "2"} << QString() << QString() << QStringList{}
        << QString();
    QTest::newRow("value written back")
        << openQ + QStringLiteral("FSDM.q.Last; FSDM.q.Edit;\n"
                                  "FSDM.q.FieldByName('ADI').Value := 'Amerikan Doları';\n"
                                  "FSDM.q.Post;")
        << QStringList{} << QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='USD'")
        << QStringLiteral("Amerikan Doları") << QStringList{} << QString();
    // The stored password 'gizli' reads empty both through Value and AsString, while KODU in the
    // same row still reads S.
    QTest::newRow("password reads empty")
        << QStringLiteral(
               "FSDM.q.Close; FSDM.q.CommandText := 'SELECT * FROM [USER]'; "
               "FSDM.q.Open;\nprint('[' + FSDM.q.FieldByName('SIFRESI').Value + ']' + "
               "FSDM.q.FieldByName('SIFRESI').AsString + FSDM.q.FieldByName('KODU').Value);")
        << QStringList{"[]S"} << QString() << QString() << QStringList{} << QString();
    // The column is guarded by what the statement selects, not by the field's name.
    for (const char *select :
         {"SELECT SIFRESI AS P, KODU FROM [USER]", "SELECT KODU, U.SIFRESI P FROM dbo.[user] U",
          "SELECT KODU, LOWER(SIFRESI) AS P FROM \"USER\"",
          "SELECT X.P AS P, X.KODU FROM (SELECT SIFRESI AS P, KODU FROM [USER]) X"})
      QTest::newRow(qPrintable(QStringLiteral("password under an alias: ") + select))
          << QStringLiteral(
                 "FSDM.q.Close; FSDM.q.CommandText := '%1'; FSDM.q.Open;\n"
                 "print('[' + FSDM.q.FieldByName('P').Value + ']' + "
                 "FSDM.q.FieldByName('P').AsString + '|' + IntToStr(FSDM.q.RecordCount));")
                 .arg(QString::fromLatin1(select).replace("'", "''"))
          << QStringList{"[]|1"} << QString() << QString() << QStringList{} << QString();
    QTest::newRow("settings values under an alias read empty")
        << QStringLiteral("FSDM.q.Close; FSDM.q.CommandText := 'SELECT VALUESTR AS V FROM CONFIG "
                          "WHERE KEYNAME=''Gizli Anahtar'''; FSDM.q.Open;\n"
                          "print('[' + FSDM.q.FieldByName('V').AsString + ']');")
        << QStringList{"[]"} << QString() << QString() << QStringList{} << QString();
    // GOREVI is never inserted, so it is NULL and VarIsNull sees it.
    QTest::newRow("NULL reads as Unassigned")
        << QStringLiteral("FSDM.q.Close; FSDM.q.CommandText := 'SELECT * FROM [USER]'; "
                          "FSDM.q.Open;\nif VarIsNull(FSDM.q.FieldByName('GOREVI').Value) then "
                          "print('null');")
        << QStringList{"null"} << QString() << QString() << QStringList{} << QString();
    QTest::newRow("execute on the connection")
        << QStringLiteral("FSDM.DB.Execute('UPDATE DOVIZ SET ADI=''Euro'' WHERE KODU=''EUR''');")
        << QStringList{} << QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='EUR'")
        << QStringLiteral("Euro") << QStringList{} << QString();
    // "inherited;" must be accepted as a statement; RaporHazirla is expected to pass version 1.0
    // and FRYazdir the q2 dataset.
    QTest::newRow("report routines")
        << QStringLiteral("inherited; RaporHazirla('GUNLUK.RPR'); FRYazdir('LISTE.FR3', FSDM.q2);")
        << QStringList{} << QString() << QString()
        << QStringList{"prepare GUNLUK.RPR 1.0", "fr3 LISTE.FR3 q2"} << QString();
    QTest::newRow("confirmation") << QStringLiteral(
                                         "if Confirm('Devam edilsin mi?') then print('evet');")
                                  << QStringList{"evet"} << QString() << QString() << QStringList{}
                                  << QStringLiteral("Devam edilsin mi?");
  }
  void api() {
    QFETCH(QString, script);
    QFETCH(QStringList, prints);
    QFETCH(QString, checkSql);
    QFETCH(QString, checkValue);
    QFETCH(QStringList, hookCalls);
    QFETCH(QString, prompt);
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    // Two currencies, one user with a password and one settings row are the data every api row
    // reads.
    env.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Dolar')"));
    env.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Avro')"));
    env.exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SIFRESI) VALUES ('S','Sistem','gizli')"));
    env.exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                            "('SANTRAL','Sistem','Gizli Anahtar','x')"));
    // The hooks are installed before the script runs, so the report routines reach them.
    Hooks hooks;
    if (!prompt.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, prompt);
    QCOMPARE(printsOf(script), prints);
    if (!checkSql.isEmpty())
      QCOMPARE(env.value(checkSql).toString(), checkValue);
    QCOMPARE(hooks.calls, hookCalls);
    QVERIFY(env.prompts.verifyDone());
  }

  // Without Hooks no report preparer is installed, so the script fails and the error names the
  // missing hook with the line prefix.
  void reportRoutinesWithoutReports() {
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    try {
      data::RunScript(QStringLiteral("RaporHazirla('GUNLUK.RPR');"));
      // Reached only if RunScript returned without throwing.
      QFAIL("no error");
    } catch (const vcl::Exception &e) {
      QCOMPARE(e.message(),
               QStringLiteral("Error at line 1: Servis kurulu değil : data::ReportPreparer"));
    }
  }

  void fieldValueTypes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    // INT is expected as LongLong, FLOAT as Double, DATETIME as QDateTime and BIT as Bool; NULL
    // gives an invalid QVariant.
    QTest::newRow("integer") << "N" << int(QMetaType::LongLong) << QVariant(qlonglong(42));
    QTest::newRow("float") << "F" << int(QMetaType::Double) << QVariant(2.5);
    QTest::newRow("date") << "D" << int(QMetaType::QDateTime)
                          << QVariant(QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
    QTest::newRow("Boolean") << "B" << int(QMetaType::Bool) << QVariant(true);
    QTest::newRow("text") << "T" << int(QMetaType::QString) << QVariant(QStringLiteral("metin"));
    QTest::newRow("NULL") << "E" << int(QMetaType::UnknownType) << QVariant();
  }
  void fieldValueTypes() {
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    env.exec(QStringLiteral("CREATE TABLE TIPLER (N INT, F FLOAT, D DATETIME, B BIT, "
                            "T NVARCHAR(10), E INT)"));
    env.exec(QStringLiteral("INSERT INTO TIPLER (N,F,D,B,T,E) VALUES "
                            "(42,2.5,'2026-12-15 10:30:00',1,'metin',NULL)"));
    TDDSet dataset;
    dataset.setConnection(env.fsdm->DB);
    dataset.setCommandText(QStringLiteral("SELECT * FROM TIPLER"));
    dataset.open();
    // Lower-case and upper-case names give the same adapter, so lookup ignores case and each field
    // has one adapter.
    auto *adapter = data::ScriptField::of(&dataset, field.toLower());
    QCOMPARE(data::ScriptField::of(&dataset, field), adapter); // one adapter per field
    QCOMPARE(adapter->Value().typeId(), type);
    QCOMPARE(adapter->Value(), value);
    // An unknown field throws instead of returning null.
    QVERIFY_THROWS_EXCEPTION(db::DatasetError, data::ScriptField::of(&dataset, "YOK"));
  }

  void fcsr_data() {
    QTest::addColumn<QString>("formName");
    // "-" inserts no FORMLAR row, and "NULL" stores SQL NULL unquoted.
    QTest::addColumn<QString>("rowClass"); // "-": no FORMLAR row; "NULL": the column is NULL
    QTest::addColumn<QString>("opens");    // "modal", "data-driven", "form list", "error"
    QTest::newRow("registered class") << "FScriptForm"
                                      << "TFScriptForm"
                                      << "modal";
    QTest::newRow("class from the form name") << "FScriptForm"
                                              << "NULL"
                                              << "modal";
    // A class name of only spaces is handled like NULL, and the form name leads to the registered
    // class.
    QTest::newRow("blank class name") << "FScriptForm"
                                      << "  "
                                      << "modal";
    QTest::newRow("TFStdDev row") << "FDENEME"
                                  << "TFStdDev"
                                  << "data-driven";
    QTest::newRow("no row") << "FDENEME"
                            << "-"
                            << "form list";
    // An unregistered class shows a message containing the class name, and no form stays open.
    QTest::newRow("class not registered") << "FDENEME"
                                          << "TFYok"
                                          << "error";
  }
  void fcsr() {
    QFETCH(QString, formName);
    QFETCH(QString, rowClass);
    QFETCH(QString, opens);
    Env env(menutest::currentEngine());
    QVERIFY(env.open());
    // The factory ignores its parent argument and makes a parentless form.
    vcl::ClassRegistry::instance().registerClass(
        QStringLiteral("TFScriptForm"), [](QObject *) -> QObject * { return new TFScriptForm; });
    env.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Dolar')"));
    if (rowClass != QLatin1String("-"))
      env.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,ETABLENAME,CLASSNAME) VALUES "
                              "(%1,'Deneme','DOVIZ',%2)")
                   .arg(data::QuoteSql(formName),
                        rowClass == QLatin1String("NULL") ? rowClass : data::QuoteSql(rowClass)));
    // -1 stays if no standard form reached the modal hook, which makes the mode check fail.
    int seenMode = -1;
    bool seenModal = false;
    QString seenClass;
    // Only modally opened forms reach whenModal, so the hook is installed just for those cases.
    if (opens == QLatin1String("modal") || opens == QLatin1String("form list"))
      menutest::whenModal([&](QWidget *form) {
        seenClass = form ? QString::fromLatin1(form->metaObject()->className()) : QString();
        if (auto *std = qobject_cast<data::StdDevFormBase *>(form)) {
          seenMode = std->OpenMode;
          seenModal = std->ModalOpen;
          // A form opened in mode 1 may be inserting; the pending insert is cancelled here.
          if (std->tDBG->state() == db::DatasetState::Insert)
            std->tDBG->cancel();
        }
      });
    if (opens == QLatin1String("form list")) {
      // With no FORMLAR row the user is told the form name, asked for the system password
      // (answered empty), then shown one more message before the form list appears.
      env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Form Adı : FDENEME"));
      env.prompts.expectPassword(QString(), QStringLiteral("System Password"));
      env.prompts.expectMessage(vcl::mrOk);
    }
    if (opens == QLatin1String("error"))
      env.prompts.expectMessage(vcl::mrOk, QStringLiteral("TFYok"));
    // The error case expects the message with TFYok rather than an exception reaching the test;
    // the 1 passed here is the OpenMode checked below.
    vcl::guarded([&] { data::RunScript(QStringLiteral("FCSR('") + formName + "', 1);"); });
    QVERIFY(env.prompts.verifyDone());
    if (opens == QLatin1String("modal")) {
      QCOMPARE(seenClass, QStringLiteral("TFScriptForm"));
      QCOMPARE(seenMode, 1);
      QVERIFY(seenModal);
    } else if (opens == QLatin1String("form list")) {
      QCOMPARE(seenClass, QStringLiteral("data::FormListBase"));
    } else if (opens == QLatin1String("data-driven")) {
      // The TFStdDev form is opened modeless, so it is still open and can be found by name after
      // RunScript returns.
      auto *form = qobject_cast<data::StdDevFormBase *>(data::FindOpenForm(formName));
      QVERIFY(form);
      QVERIFY(!form->ModalOpen);
      QCOMPARE(form->OpenMode, 1);
    } else {
      QVERIFY(!data::FindOpenForm(formName));
    }
  }
};

QTEST_MAIN(TestScriptApi)
#include "tst_scriptapi.moc"
