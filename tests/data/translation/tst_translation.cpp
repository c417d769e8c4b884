// Texts and forms in the active language: sentences collected in and
// translations read from the set-up database on the server engine, nothing
// changed on the file engine; language copies of report files; the system
// language test.
#include "data/base/ddset.h"
#include "data/forms/translation.h"
#include "data/services/rights.h"
#include "data/services/translate.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/scriptedresponder.h"
#include "translation_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace data;
using translationtest::useLanguage;

namespace {

void writeFile(const QString &path, const QByteArray &content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(content);
}

QByteArray readFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A form "FTest" with the kinds of components translations reach.
struct TestForm {
  QDialog form;
  QLabel *label, *untouched;
  QGroupBox *radios;
  QComboBox *combo;
  QTabWidget *tabs;

  TestForm() {
    form.setObjectName("FTest");
    form.setWindowTitle("Deneme");
    auto *layout = new QVBoxLayout(&form);
    label = new QLabel("Adı", &form);
    label->setObjectName("Label1");
    untouched = new QLabel("Sabit", &form);
    untouched->setObjectName("Label7");
    untouched->setProperty("Tag", 7);
    radios = new QGroupBox("Tür", &form);
    radios->setObjectName("RGTur");
    auto *radioLayout = new QVBoxLayout(radios);
    for (const char *text : {"Bir", "İki", "Üç"})
      radioLayout->addWidget(new QRadioButton(QString::fromUtf8(text), radios));
    combo = new QComboBox(&form);
    combo->setObjectName("CBYon");
    combo->addItems({"Gelen", "Giden", "Dahili"});
    combo->setCurrentIndex(2);
    tabs = new QTabWidget(&form);
    tabs->setObjectName("PC");
    auto *page = new QWidget;
    page->setObjectName("TSListe");
    tabs->addTab(page, "Liste");
    tabs->addTab(new QWidget, "Kayıt");
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(untouched),
                       static_cast<QWidget *>(radios), static_cast<QWidget *>(combo),
                       static_cast<QWidget *>(tabs)})
      layout->addWidget(w);
  }

  QStringList radioTexts() const {
    QStringList texts;
    for (QRadioButton *b : radios->findChildren<QRadioButton *>())
      texts << b->text();
    return texts;
  }
};

} // namespace

class TestTranslation : public QObject {
  Q_OBJECT

private slots:
  void cleanup() {
    useLanguage("tr");
    SqlServerMode = false;
    SetTranslationConfirm(false);
  }

  // Kayıt Yok in EN, no rows yet: the sentence and an empty EN translation
  // are added, the text comes back; a second call adds nothing; a stored
  // translation is returned; a form text is its own sentence.
  void translateCollectsAndReturnsSentences() {
    TRANSLATION_MODULE(m, true);
    useLanguage("EN");
    QCOMPARE(Translate("Kayıt Yok"), QString("Kayıt Yok"));
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 1);
    QCOMPARE(m.setupValue("SELECT LANGSENT FROM LANGSENT").toString(), QString("KAYIT YOK"));
    QCOMPARE(m.setupValue("SELECT COALESCE(FORMNAME,'')||'/'||COALESCE(COMPNAME,'') FROM "
                          "LANGSENT")
                 .toString(),
             QString("/"));
    const int id = m.setupValue("SELECT LANGSENTID FROM LANGSENT").toInt();
    QVERIFY(id > 0);
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENTD WHERE LANGCODE='EN' AND LANGSENTID=" +
                          QString::number(id))
                 .toInt(),
             1);
    QCOMPARE(m.setupValue("SELECT COALESCE(TRANSLATION,'') FROM LANGSENTD").toString(), QString());

    QCOMPARE(Translate("Kayıt Yok"), QString("Kayıt Yok"));
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 1);
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENTD").toInt(), 1);

    m.module.DBSetup->exec("UPDATE LANGSENTD SET TRANSLATION='No Record'");
    QCOMPARE(Translate("Kayıt Yok"), QString("No Record"));
    // The key ignores case and the Turkish letters.
    QCOMPARE(Translate("KAYIT yok"), QString("No Record"));

    QCOMPARE(Translate("Kayıt Yok", "FRehber", "Label1"), QString("Kayıt Yok"));
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 2);
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENTD").toInt(), 2);
    // Another language gets its own translation row of the same sentence.
    useLanguage("DE");
    QCOMPARE(Translate("Kayıt Yok"), QString("Kayıt Yok"));
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 2);
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENTD").toInt(), 3);
  }

  // The shipped sentences are in ASCII capitals ('GIRINIZ', which the
  // Turkish rules tell from 'giriniz'), others may be stored as typed: a
  // sentence is found whatever its case and Turkish letters, and nothing is
  // added for it.
  void sentencesMatchFolded_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
  }
  void sentencesMatchFolded() {
    QFETCH(bool, server);
    TRANSLATION_MODULE(m, server);
    TKorvaneDB &db = server ? *m.module.DBSetup : *m.module.DB;
    db.exec("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES "
            "(10,'','','KULLANICI KODUNU GIRINIZ')");
    db.exec("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES "
            "(20,'','',N'Şirket kodunu giriniz')");
    db.exec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION) VALUES "
            "(10,'EN','Enter the user code')");
    db.exec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION) VALUES "
            "(20,'EN','Enter the company code')");
    const std::pair<const char *, int> asked[] = {{"Kullanıcı kodunu giriniz", 10},
                                                  {"KULLANICI KODUNU GİRİNİZ", 10},
                                                  {"ŞİRKET KODUNU GİRİNİZ", 20},
                                                  {"sirket kodunu giriniz", 20}};
    for (const auto &[text, id] : asked) {
      QSqlQuery q = db.exec("SELECT LANGSENTID FROM LANGSENT WHERE " +
                            CaptionMatchSql("LANGSENT", SentenceKey(QString::fromUtf8(text))));
      QVERIFY2(q.next(), text);
      QCOMPARE(q.value(0).toInt(), id);
      QVERIFY2(!q.next(), text);
    }
    if (!server)
      return; // sentences are looked up on the server engine only
    useLanguage("EN");
    QCOMPARE(Translate("Kullanıcı kodunu giriniz"), QString("Enter the user code"));
    QCOMPARE(Translate("ŞİRKET KODUNU GİRİNİZ"), QString("Enter the company code"));
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 2);
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENTD").toInt(), 2);
  }

  // With confirmation on, the stored translation is offered and a changed
  // entry stored.
  void confirmedTranslationIsStored() {
    TRANSLATION_MODULE(m, true);
    useLanguage("EN");
    SetTranslationConfirm(true);
    {
      vcl::ScriptedResponder prompts;
      prompts.expectInput("Saved", "Please Enter EN Translation :");
      QCOMPARE(Translate("Kaydedildi"), QString("Saved"));
      QVERIFY(prompts.verifyDone());
    }
    SetTranslationConfirm(false);
    QCOMPARE(Translate("Kaydedildi"), QString("Saved"));
    QCOMPARE(m.setupValue("SELECT TRANSLATION FROM LANGSENTD").toString(), QString("Saved"));
  }

  // The file engine, or Turkish on the server engine: texts stay and
  // nothing is collected.
  void translateChangesNothing_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("language");
    QTest::newRow("SQLite, EN") << false << "EN";
    QTest::newRow("PostgreSQL, tr") << true << "tr";
    QTest::newRow("PostgreSQL, TR") << true << "TR";
  }
  void translateChangesNothing() {
    QFETCH(bool, server);
    QFETCH(QString, language);
    TRANSLATION_MODULE(m, server);
    useLanguage(language);
    LanguageCode = language;
    QCOMPARE(Translate("Kayıt Yok"), QString("Kayıt Yok"));
    QCOMPARE(TranslateSentence("Kayıt Yok", {}, {}), QString("Kayıt Yok"));
    TestForm t;
    ApplyFormTranslations(&t.form);
    QCOMPARE(t.label->text(), QString("Adı"));
    if (server)
      QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 0);
    else
      QCOMPARE(m.companyValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 0);
  }

  // Captions, tab pages and item lists from the form's rows; a list of two
  // parts changes the first two of three items; rows of missing components,
  // of Tag 7 and of the standard forms' texts (for a plain form) are left.
  void applyFormTranslations() {
    TRANSLATION_MODULE(m, true);
    useLanguage("EN");
    struct Row {
      int id;
      const char *form, *comp, *text, *translation;
      int ctype;
    };
    const Row rows[] = {
        {1, "FTEST", "FTest", "Deneme", "Trial", 0},
        {2, "FTEST", "Label1", "Adı", "Name", 0},
        {3, "FTEST", "Label7", "Sabit", "Fixed", 0},
        {4, "FTEST", "RGTur", "Bir,İki,Üç", "One,Two", 1},
        {5, "FTEST", "CBYon", "Gelen,Giden,Dahili", "In,Out,Internal,Extra", 1},
        {6, "FTEST", "TSListe", "Liste", "List", 0},
        {7, "FTEST", "NoSuchLabel", "Yok", "None", 0},
        {8, "FSTDDEV", "Label1", "Adı", "Shared name", 0},
        {9, "FTEST", "PC", "Liste,Kayıt", "", 1},
        {10, "FTEST", "Label1", "Adi", "Name", 0},
        {11, "FTEST", "tConfigKEYNAME", "Anahtar", "Key", 0},
    };
    for (const Row &r : rows) {
      m.module.DBSetup->exec(QString("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) "
                                     "VALUES (%1,'%2','%3','%4')")
                                 .arg(r.id)
                                 .arg(r.form, r.comp, QString::fromUtf8(r.text)));
      m.module.DBSetup->exec(
          QString("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) "
                  "VALUES (%1,'EN','%2',%3)")
              .arg(r.id)
              .arg(QString::fromUtf8(r.translation))
              .arg(r.ctype));
    }
    // A translation of another language is not read.
    m.module.DBSetup->exec("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) "
                           "VALUES (2,'DE','Vorname',0)");
    TestForm t;
    // A field component: the dataset's name and the field's.
    auto *config = new TDDSet(&t.form);
    config->setObjectName("tConfig");
    config->setConnection(m.module.DB);
    config->setCommandText("SELECT * FROM CONFIG");
    config->open();
    ApplyFormTranslations(&t.form);
    QCOMPARE(config->fieldByName("KEYNAME")->displayLabel(), QString("Key"));
    QCOMPARE(config->fieldByName("VALUESTR")->displayLabel(), QString("VALUESTR"));
    QCOMPARE(t.form.windowTitle(), QString("Trial"));
    QCOMPARE(t.label->text(), QString("Name"));
    QCOMPARE(t.untouched->text(), QString("Sabit"));
    QCOMPARE(t.radioTexts(), QStringList({"One", "Two", "Üç"}));
    QCOMPARE(t.combo->count(), 3);
    QCOMPARE(t.combo->itemText(0), QString("In"));
    QCOMPARE(t.combo->itemText(2), QString("Internal"));
    QCOMPARE(t.combo->currentIndex(), 2);
    QCOMPARE(t.tabs->tabText(0), QString("List"));
    QCOMPARE(t.tabs->tabText(1), QString("Kayıt"));
    // Nothing was collected by applying.
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT").toInt(), 11);
  }

  void formTranslationKey_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "FRehber" << false << "FREHBER";
    QTest::newRow("FONBURO3") << "FOnburo3" << false << "FONBUROR";
    QTest::newRow("FONBUROB") << "FONBUROB" << false << "FONBUROR";
    QTest::newRow("FONBURO3 in the editor") << "FONBURO3" << true << "FONBURO3";
    QTest::newRow("FONBUROB in the editor") << "FONBUROB" << true << "FONBUROR";
    QTest::newRow("FONBURO2 is its own") << "FONBURO2" << false << "FONBURO2";
  }
  void formTranslationKey() {
    QFETCH(QString, form);
    QFETCH(bool, editor);
    QFETCH(QString, key);
    QCOMPARE(FormTranslationKey(form, editor), key);
  }

  // A report file A of folder FR3 for the language.
  void ensureLanguageCopy_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("inEnglish");
    QTest::addColumn<bool>("inTarget");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("DE from FR3_en") << "DE" << true << false << QByteArray("english");
    QTest::newRow("DE from FR3") << "DE" << false << false << QByteArray("turkish");
    QTest::newRow("DE already there") << "DE" << true << true << QByteArray("own");
    QTest::newRow("EN from FR3") << "EN" << false << false << QByteArray("turkish");
    QTest::newRow("Turkish: nothing") << "tr" << false << false << QByteArray();
  }
  void ensureLanguageCopy() {
    QFETCH(QString, language);
    QFETCH(bool, inEnglish);
    QFETCH(bool, inTarget);
    QFETCH(QByteArray, result);
    testsupport::TempProgramFolder folder;
    useLanguage(language);
    const QString target = folder.filePath("FR3_" + language.toLower() + "/A");
    writeFile(folder.filePath("FR3/A"), "turkish");
    if (inEnglish && language != "EN")
      writeFile(folder.filePath("FR3_en/A"), "english");
    if (inTarget)
      writeFile(target, "own");
    EnsureLanguageCopy("A", "FR3");
    QCOMPARE(readFile(target), result);
    // A name with a separator is never copied.
    writeFile(folder.filePath("FR3/B/C"), "nested");
    EnsureLanguageCopy("B/C", "FR3");
    QVERIFY(!QFile::exists(folder.filePath("FR3_" + language.toLower() + "/B/C")));
  }

  void languageNameIsTurkish_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("turkish");
    QTest::newRow("Türkçe (Türkiye)") << "Türkçe (Türkiye)" << true;
    QTest::newRow("Turkish (Turkey)") << "Turkish (Turkey)" << true;
    QTest::newRow("TURKISH") << "TURKISH" << true;
    QTest::newRow("English (United States)") << "English (United States)" << false;
    QTest::newRow("lower case turkish") << "turkish" << false;
    QTest::newRow("empty") << "" << false;
  }
  void languageNameIsTurkish() {
    QFETCH(QString, name);
    QFETCH(bool, turkish);
    QCOMPARE(LanguageNameIsTurkish(name), turkish);
  }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
