// The translation editor on PostgreSQL: the rows of one form and language
// with their looked-up sentence, the harvest of the remembered form, the
// copy of a translation to every form, and the Google switch.
#include "StdForms/translation/flangsentd.h"
#include "data/config.h"
#include "data/sqlfunctions.h"
#include "data/translation.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "tests/support/formsenv.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace stdforms;
using testsupport::CompanyDb;

namespace {

struct Env : testsupport::FormsEnv {
  std::optional<CompanyDb> setup;
  Env() : FormsEnv(CompanyDb::Engine::PostgreSQL) {}
  bool open() {
    if (!FormsEnv::open())
      return false;
    setup.emplace(CompanyDb::Engine::PostgreSQL);
    if (!setup->ok())
      return false;
    fsdm->DBSetup->setConnectionString(setup->connectionString());
    fsdm->DBSetup->open();
    fsdm->UserCode = QStringLiteral("S");
    return true;
  }
  void setupExec(const QString &sql) { fsdm->DBSetup->exec(sql); }
  QVariant setupValue(const QString &sql) {
    QSqlQuery q = fsdm->DBSetup->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
};

void useLanguage(const QString &code) {
  data::LanguageCode = code;
  data::ForeignLanguage = code.compare("tr", Qt::CaseInsensitive) != 0;
}

// The editor over one form's rows in the active language.
std::unique_ptr<TFLangSentD> editorFor(const QString &formKey) {
  auto editor = std::make_unique<TFLangSentD>();
  editor->tDBG->setEFilter(
      "LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=" + data::QuoteSql(formKey) +
      ")) AND LANGCODE=" + data::QuoteSql(data::LanguageCode));
  editor->show();
  return editor;
}

} // namespace

class TestLangSentD : public QObject {
  Q_OBJECT
private slots:
  void cleanup() {
    useLanguage("tr");
    data::setMachineTranslator({});
  }

  void rowsAndClone() {
    SANTRAL_REQUIRE_PG();
    Env env;
    QVERIFY2(env.open(), qPrintable(env.company.error()));
    useLanguage("DE");
    for (const char *sql :
         {"INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES "
          "(901,'FA','L1','Adı')",
          "INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES "
          "(902,'FB','L9','Adı')",
          "INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES "
          "(903,'FA','L2','Soyadı')",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES "
          "(901,'DE','Name',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (902,'DE','',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (903,'DE','',0)",
          "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES "
          "(901,'EN','Name',0)"})
      env.setupExec(sql);
    auto editor = editorFor("FA");
    QCOMPARE(editor->tDBG->recordCount(), 2);
    // German: the English translation is shown, the sentence columns not.
    QVERIFY(editor->DBG->columnByFieldName("ENTRANSLATION")->visible());
    QVERIFY(!editor->DBG->columnByFieldName("CAPTION")->visible());
    QVERIFY(editor->tDBG->locate("LANGSENTID", 901));
    QCOMPARE(editor->tDBG->fieldByName("CAPTION")->asString(), QString("Adı"));
    QCOMPARE(editor->tDBG->fieldByName("FORMNAME")->asString(), QString("FA"));
    QCOMPARE(editor->tDBG->fieldByName("ENTRANSLATION")->asString(), QString("Name"));

    // The copy: an empty translation is refused; a filled one reaches the
    // same caption in every form, only in this language's caption rows.
    QVERIFY(editor->tDBG->locate("LANGSENTID", 903));
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, editor->ACogaltExecute());
    QVERIFY(editor->tDBG->locate("LANGSENTID", 901));
    env.prompts.expectMessage(vcl::mrYes, "Tüm Formlarda Adı  Çevrilecektir");
    editor->action("ACogalt")->execute();
    QCOMPARE(env.setupValue("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID=902 AND "
                            "LANGCODE='DE'")
                 .toString(),
             QString("Name"));
    QCOMPARE(env.setupValue("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID=903").toString(),
             QString());
    QCOMPARE(editor->tDBG->fieldByName("LANGSENTID")->asInteger(), 901);
  }

  void harvestAndSwitch() {
    SANTRAL_REQUIRE_PG();
    Env env;
    QVERIFY2(env.open(), qPrintable(env.company.error()));
    useLanguage("tr");
    auto editor = editorFor("FHASAT");
    try {
      editor->evrimYap1Click();
      QFAIL("harvested in Turkish");
    } catch (const vcl::Exception &e) {
      QCOMPARE(vcl::exceptionMessage(e), QString("Türkçe olduğu için çevrilmez."));
    }
    editor.reset();
    // Opened for a form, "Tercüme et" harvests it; the form shows the
    // translations once the editor closes.
    RegisterTranslationEditors();
    useLanguage("EN");
    data::WriteConfig("Sistem", "Use Google Translation", "1");
    data::setMachineTranslator([](const QString &text, const QString &) { return "E:" + text; });
    QWidget form;
    form.setObjectName("FHASAT");
    form.setWindowTitle("Hasat");
    auto *label = new QLabel("Tutar", &form);
    label->setObjectName("LTutar");
    int rowsSeen = -1;
    bool googleWasOn = false;
    testsupport::whenModal([&](QWidget *w) {
      auto *opened = qobject_cast<TFLangSentD *>(w);
      if (!opened)
        return;
      googleWasOn = opened->CBG->isChecked();
      opened->evrimYap1->trigger();
      rowsSeen = opened->tDBG->recordCount();
      opened->CBG->click();
    });
    data::EditFormTranslations(&form);
    QVERIFY(googleWasOn);
    QCOMPARE(rowsSeen, 2); // the form's caption and LTutar
    QCOMPARE(label->text(), QString("E:Tutar"));
    QCOMPARE(form.windowTitle(), QString("E:Hasat"));
    QCOMPARE(data::ReadConfig("Sistem", "Use Google Translation", "x"), QString("0"));
  }
};

QTEST_MAIN(TestLangSentD)
#include "tst_langsentd.moc"
