// The translation editor on PostgreSQL: the rows of one form and language
// with their looked-up sentence, the harvest of the remembered form, the
// copy of a translation to every form, and the Google switch.
#include "StdForms/stddev.h"
#include "StdForms/translation/flangsentd.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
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

// Drives the translation editor TFLangSentD against a PostgreSQL company database. Env opens the
// forms environment and a second setup connection, which seeds LANGSENT and LANGSENTD rows and
// reads results back through setupValue. useLanguage switches the global language and editorFor
// builds an editor over one form's rows in that language, so the language must be set first. The
// tests check the rows and columns the editor shows and the ACogalt copy, that harvesting is
// refused in Turkish, and that EditFormTranslations runs the editor modally. They also check how a
// standard form's label edits store translations.
struct Env : testsupport::FormsEnv {
  std::optional<CompanyDb> setup;
  Env() : FormsEnv(CompanyDb::Engine::PostgreSQL) {}
  bool open() {
    if (!FormsEnv::open())
      return false;
    // A second CompanyDb on the same engine supplies DBSetup's connection string; when its ok()
    // fails, open() returns false before anything is seeded.
    setup.emplace(CompanyDb::Engine::PostgreSQL);
    if (!setup->ok())
      return false;
    fsdm->DBSetup->setConnectionString(setup->connectionString());
    fsdm->DBSetup->open();
    fsdm->UserCode = QStringLiteral("S");
    return true;
  }
  void setupExec(const QString &sql) { fsdm->DBSetup->exec(sql); }
  // Returns the first column of the first row, or a null QVariant when there is no row, so a
  // missing row reads as an empty string with toString() and as 0 with toInt().
  QVariant setupValue(const QString &sql) {
    QSqlQuery q = fsdm->DBSetup->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
};

// Only "tr", in any letter case, counts as native; any other code, such as "DE" or "EN", sets
// ForeignLanguage.
void useLanguage(const QString &code) {
  data::LanguageCode = code;
  data::ForeignLanguage = code.compare("tr", Qt::CaseInsensitive) != 0;
}

// The editor over one form's rows in the active language.
std::unique_ptr<TFLangSentD> editorFor(const QString &formKey) {
  auto editor = std::make_unique<TFLangSentD>();
  // The filter keeps the LANGSENTD rows whose sentence belongs to formKey and whose LANGCODE is
  // the active language. Both values go through QuoteSql, and the language is read here, so
  // useLanguage must run before editorFor.
  editor->tDBG->setEFilter(
      "LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=" + data::QuoteSql(formKey) +
      ")) AND LANGCODE=" + data::QuoteSql(data::LanguageCode));
  // The filter is set before show(), so the editor first appears over the filtered rows.
  editor->show();
  return editor;
}

} // namespace

class TestLangSentD : public QObject {
  Q_OBJECT
private slots:
  // Every test changes the global language; restoring Turkish here means the next test starts in
  // the native language.
  void cleanup() { useLanguage("tr"); }

  void rowsAndClone() {
    SANTRAL_REQUIRE_PG();
    Env env;
    QVERIFY2(env.open(), qPrintable(env.company.error()));
    useLanguage("DE");
    // Sentences 901 (form FA) and 902 (form FB) share the caption 'Adı', while 903 is another FA
    // caption. In German only 901 has a translation, and 901 also has an English row that feeds
    // the ENTRANSLATION column.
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
    // Only 901 and 903 belong to FA and have a DE row, which makes two rows; 902 belongs to FB and
    // is not shown.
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
    // Sentence 903's DE translation is empty, so calling the handler directly throws before any
    // prompt.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, editor->ACogaltExecute());
    QVERIFY(editor->tDBG->locate("LANGSENTID", 901));
    // The confirmation names the caption 'Adı'; answering yes lets the copy run through the
    // action.
    env.prompts.expectMessage(vcl::mrYes, "Tüm Formlarda Adı  Çevrilecektir");
    editor->action("ACogalt")->execute();
    // 902 lies on another form but has the same caption 'Adı', so its DE row now holds 'Name'.
    QCOMPARE(env.setupValue("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID=902 AND "
                            "LANGCODE='DE'")
                 .toString(),
             QString("Name"));
    // 903's caption differs and it has only a DE row, so its translation is still empty.
    QCOMPARE(env.setupValue("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID=903").toString(),
             QString());
    // After the copy the cursor is still on the row it started from, 901.
    QCOMPARE(editor->tDBG->fieldByName("LANGSENTID")->asInteger(), 901);
  }

  // In Turkish the harvest is refused. In English, EditFormTranslations on a plain widget opens
  // the registered editor modally; there the harvest builds rows for the title and the label, and
  // clicking CBG turns the config switch off.
  void harvestAndSwitch() {
    SANTRAL_REQUIRE_PG();
    Env env;
    QVERIFY2(env.open(), qPrintable(env.company.error()));
    useLanguage("tr");
    auto editor = editorFor("FHASAT");
    try {
      // This call must throw in Turkish; reaching QFAIL would mean it returned normally.
      editor->evrimYap1Click();
      QFAIL("harvested in Turkish");
    } catch (const vcl::Exception &e) {
      QCOMPARE(vcl::exceptionMessage(e), QString("Türkçe olduğu için çevrilmez."));
    }
    // The first editor is destroyed before the modal one opens, so the hook below sees only the
    // new editor.
    editor.reset();
    // Opened for a form, "Tercüme et" harvests it; the form shows the
    // translations once the editor closes.
    RegisterTranslationEditors();
    useLanguage("EN");
    // With the switch at "1", the opened editor's CBG starts checked, which googleWasOn records.
    data::WriteConfig("Sistem", "Use Google Translation", "1");
    // The replacement prefixes "E:" to each text, so a translated text is easy to recognise:
    // 'Tutar' becomes 'E:Tutar' and 'Hasat' becomes 'E:Hasat'.
    const vcl::HookReplacement translator(
        data::MachineTranslator, [](const QString &text, const QString &) { return "E:" + text; });
    // The widget's objectName is the key the harvest files the sentences under; its title and the
    // LTutar label are the two texts.
    QWidget form;
    form.setObjectName("FHASAT");
    form.setWindowTitle("Hasat");
    auto *label = new QLabel("Tutar", &form);
    label->setObjectName("LTutar");
    int rowsSeen = -1;
    bool googleWasOn = false;
    // The hook runs for each modal widget and ignores any that is not the editor. On the editor it
    // reads the switch, harvests, counts the rows, and then clicks CBG, which writes "0" to the
    // config.
    testsupport::whenModal([&](QWidget *w) {
      auto *opened = qobject_cast<TFLangSentD *>(w);
      if (!opened)
        return;
      googleWasOn = opened->CBG->isChecked();
      opened->evrimYap1->trigger();
      rowsSeen = opened->tDBG->recordCount();
      opened->CBG->click();
    });
    // Returns after the modal editor closes; by then the form's title and label carry the
    // translations.
    data::EditFormTranslations(&form);
    QVERIFY(googleWasOn);
    QCOMPARE(rowsSeen, 2); // the form's caption and LTutar
    QCOMPARE(label->text(), QString("E:Tutar"));
    QCOMPARE(form.windowTitle(), QString("E:Hasat"));
    QCOMPARE(data::ReadConfig("Sistem", "Use Google Translation", "x"), QString("0"));
  }

  // In a foreign language the standard form's label editing stores the
  // translation, finding the texts shared by every standard form too; the
  // language actions show the stored translations again.
  void labelTranslationAndLanguageActions() {
    SANTRAL_REQUIRE_PG();
    Env env;
    QVERIFY2(env.open(), qPrintable(env.company.error()));
    // The system password becomes "123". The first two edits answer with it, and the checkbox edit
    // answers "999" so that it is refused.
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, "123");
    useLanguage("DE");
    // Sentence 950 is filed under FSTDDEV, the key shared by the standard forms, so an LOrtak
    // label on any such form finds it without a row of its own.
    env.setupExec("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES "
                  "(950,'FSTDDEV','LOrtak','Ortak')");
    TFStdDev form;
    form.setObjectName("FTstEtk");
    // The controls are placed on TSG, the list page.
    auto *shared = new QLabel("Ortak", form.TSG);
    shared->setObjectName("LOrtak");
    auto *own = new QLabel("Kendi", form.TSG);
    own->setObjectName("LKendi");
    auto *box = new QCheckBox("Kutu", form.TSG);
    box->setObjectName("CBKutu");
    // Counted before the edits, so the count after them can show that exactly one sentence was
    // added.
    const int sentences = env.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt();

    // Each label edit first asks for the translation and then for the password.
    env.prompts.expectInput("Gemeinsam", "DE Translation").expectPassword("123");
    form.EditLabelText(shared);
    env.prompts.expectInput("Eigen", "DE Translation").expectPassword("123");
    form.Label20DblClick(own);
    // The wrong password brings the refusal message, so the checkbox keeps its text and gets no
    // sentence.
    env.prompts.expectInput("Kiste", "DE Translation")
        .expectPassword("999")
        .expectMessage(vcl::mrOk, "Yetkiniz Yok");
    // Shift alone does not start the edit and returns false. Shift with Control does start it, and
    // it still returns true even though the password is then refused.
    QVERIFY(!form.CheckBox_1MouseDown(box, Qt::ShiftModifier));
    QVERIFY(form.CheckBox_1MouseDown(box, Qt::ShiftModifier | Qt::ControlModifier));
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(shared->text(), QString("Gemeinsam"));
    QCOMPARE(own->text(), QString("Eigen"));
    QCOMPARE(box->text(), QString("Kutu"));
    // The shared sentence got the translation; only LKendi got a sentence,
    // under the form's own key.
    QCOMPARE(env.setupValue("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID=950 AND "
                            "LANGCODE='DE'")
                 .toString(),
             QString("Gemeinsam"));
    // Only LKendi adds a LANGSENT row: LOrtak reused 950 and CBKutu was refused.
    QCOMPARE(env.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), sentences + 1);
    // The form key is stored in upper case, so FTstEtk becomes FTSTETK.
    QCOMPARE(env.setupValue("SELECT FORMNAME FROM LANGSENT WHERE COMPNAME='LKendi'").toString(),
             QString("FTSTETK"));
    QCOMPARE(env.setupValue("SELECT COUNT(*) FROM LANGSENT WHERE COMPNAME='CBKutu'").toInt(), 0);

    // The labels are reset to their source texts before each action, so every pass shows that this
    // action wrote the stored DE translations back.
    for (const char *name : {"AEnglish", "ATurkish", "AGerman", "ARussian"}) {
      shared->setText("Ortak");
      own->setText("Kendi");
      form.action(name)->execute();
      QCOMPARE(shared->text(), QString("Gemeinsam"));
      QCOMPARE(own->text(), QString("Eigen"));
    }

    // "Language Conversion Table" opens the editor on this form's rows.
    RegisterTranslationEditors();
    QString filter;
    // The hook only copies the opened editor's filter.
    testsupport::whenModal([&](QWidget *w) {
      if (auto *opened = qobject_cast<TFLangSentD *>(w))
        filter = opened->tDBG->eFilter();
    });
    form.action("ADilTablo")->execute();
    // The filter must carry the upper-cased form key and the active language; the message shows
    // the whole filter on failure.
    QVERIFY2(filter.contains("FORMNAME='FTSTETK'") && filter.contains("LANGCODE='DE'"),
             qPrintable(filter));
  }
};

QTEST_MAIN(TestLangSentD)
#include "tst_langsentd.moc"
