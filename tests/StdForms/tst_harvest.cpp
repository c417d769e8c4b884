// The harvest of form texts into the sentence tables of the set-up
// database, on PostgreSQL (the translation tables live on the server
// engine only).
#include "StdForms/translation/harvest.h"
#include "data/forms/translation.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/grid/editors/dbeditors.h"
#include "tests/data/translation/translation_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

using namespace stdforms;

namespace {

// A form with a label, a label marked never to be translated, a radio
// group and a combo box.
struct TestForm : QWidget {
  // Label2 has Tag 7, which excludes it from the harvest; the combo's second item contains a
  // space, so it is quoted in the comma text.
  explicit TestForm(const QString &name) {
    setObjectName(name);
    setWindowTitle("Deneme Formu");
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel("Adı", this);
    label->setObjectName("Label1");
    auto *hidden = new QLabel("Gizli", this);
    hidden->setObjectName("Label2");
    hidden->setProperty("Tag", 7);
    auto *group = new QGroupBox("Durum", this);
    group->setObjectName("RG1");
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QRadioButton("Açık", group));
    groupLayout->addWidget(new QRadioButton("Kapalı", group));
    auto *combo = new QComboBox(this);
    combo->setObjectName("CB1");
    combo->addItems({"Bir", "İki Üç"});
    for (QWidget *w : std::initializer_list<QWidget *>{label, hidden, group, combo})
      layout->addWidget(w);
  }
};

// A form with a dataset whose field has a title, a data-aware combo box with
// an item holding a comma, a Tcx radio group and a look-up box showing rows.
struct DataForm : QWidget {
  db::Dataset *tKart;
  grid::TcxDBComboBox *CBTur;
  grid::TcxDBRadioGroup *RGDurum;
  grid::TcxDBLookupComboBox *LKullanici;
  DataForm() {
    setObjectName("FTSTVERI");
    setWindowTitle("Kartlar");
    tKart = new db::Dataset(this);
    tKart->setObjectName("tKart");
    // The field's display label is the text harvested for it, under the component name "tKartKODU"
    // (dataset name plus field name).
    tKart->addField("KODU", db::FieldType::String, 10)->setDisplayLabel("Kart Kodu");
    CBTur = new grid::TcxDBComboBox(this);
    CBTur->setObjectName("CBTur");
    // "İki, Üç" holds a comma and must come back as one item, not two.
    CBTur->addItems({"Bir", "İki, Üç"});
    RGDurum = new grid::TcxDBRadioGroup(this);
    RGDurum->setObjectName("RGDurum");
    RGDurum->properties()->setItems({"Açık", "Kapalı"});
    LKullanici = new grid::TcxDBLookupComboBox(this);
    LKullanici->setObjectName("LKullanici");
    // The look-up box gets items, but the harvest writes no row for it and applying translations
    // leaves them unchanged.
    LKullanici->addItems({"ali", "veli"});
  }
};

} // namespace

class TestHarvest : public QObject {
  Q_OBJECT
  QStringList asked; // what the machine translator was asked
  // Holds the replaced machine translator while it is in place; cleanup drops it after each test.
  std::optional<vcl::HookReplacement<decltype(data::MachineTranslator)>> translator;

  // Turns on machine translation in the configuration and replaces the translator with one that
  // records each text and returns it prefixed with "T:", so machine results are easy to tell
  // apart. The language argument is ignored.
  void installTranslator() {
    asked.clear();
    data::WriteConfig("Sistem", "Use Google Translation", "1");
    translator.emplace(data::MachineTranslator, [this](const QString &text, const QString &) {
      asked << text;
      return "T:" + text;
    });
  }

  // The EN translation of one component text; kind 0 is the caption or title and kind 1 the item
  // list, as the tests use them. The arguments go into the SQL unquoted, so they must not contain
  // quotes.
  static QString translation(translationtest::ModuleDb &m, const QString &form, const QString &comp,
                             int kind) {
    return m
        .setupValue("SELECT TRANSLATION FROM LANGSENTD INNER JOIN LANGSENT ON "
                    "LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE FORMNAME='" +
                    form + "' AND COMPNAME='" + comp + "' AND CTYPE=" + QString::number(kind) +
                    " AND LANGCODE='EN'")
        .toString();
  }
  static int count(translationtest::ModuleDb &m, const QString &table) {
    return m.setupValue("SELECT COUNT(*) FROM " + table).toInt();
  }

private slots:
  // Returns to Turkish after each test so that the next test starts without a translation
  // language.
  void cleanup() {
    translator.reset();
    translationtest::useLanguage("tr");
  }

  void formTwice() {
    TRANSLATION_MODULE(m, true);
    installTranslator();
    translationtest::useLanguage("EN");
    const int sentences = count(m, "LANGSENT");
    const int rows = count(m, "LANGSENTD");
    TestForm form("FTSTCEV");
    TranslateForm(&form);
    // The form, Label1, RG1 and CB1; never Label2 (Tag 7).
    QCOMPARE(count(m, "LANGSENT") - sentences, 4);
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT WHERE COMPNAME='Label2'").toInt(), 0);
    QCOMPARE(count(m, "LANGSENTD") - rows, 6);
    QCOMPARE(translation(m, "FTSTCEV", "FTSTCEV", 0), QString("T:Deneme Formu"));
    QCOMPARE(translation(m, "FTSTCEV", "Label1", 0), QString("T:Adı"));
    QCOMPARE(translation(m, "FTSTCEV", "RG1", 0), QString("T:Durum"));
    QCOMPARE(translation(m, "FTSTCEV", "RG1", 1), QString("T:Açık,Kapalı"));
    // The items are sent as one comma text, with "İki Üç" quoted because of its space, so "T:"
    // lands only before the first item.
    QCOMPARE(translation(m, "FTSTCEV", "CB1", 1), QString("T:Bir,\"İki Üç\""));

    // A filled translation stays; emptied ones are asked again.
    m.module.DBSetup->exec("UPDATE LANGSENTD SET TRANSLATION='Name' WHERE LANGSENTID=(SELECT "
                           "LANGSENTID FROM LANGSENT WHERE FORMNAME='FTSTCEV' AND "
                           "COMPNAME='Label1')");
    // Label1 gets a hand-filled translation while RG1's detail rows, caption and items alike, are
    // emptied; only the emptied texts are sent to the translator again, and no rows are added.
    m.module.DBSetup->exec("UPDATE LANGSENTD SET TRANSLATION='' WHERE LANGSENTID=(SELECT "
                           "LANGSENTID FROM LANGSENT WHERE FORMNAME='FTSTCEV' AND "
                           "COMPNAME='RG1')");
    asked.clear();
    TranslateForm(&form);
    QCOMPARE(count(m, "LANGSENT") - sentences, 4);
    QCOMPARE(count(m, "LANGSENTD") - rows, 6);
    QCOMPARE(translation(m, "FTSTCEV", "Label1", 0), QString("Name"));
    QCOMPARE(translation(m, "FTSTCEV", "RG1", 1), QString("T:Açık,Kapalı"));
    QCOMPARE(asked, QStringList({"Durum", "Açık,Kapalı"}));

    // Another form's same text reuses the translation without asking.
    asked.clear();
    // A second form with the same texts takes Label1's 'Name' from the existing sentence without
    // asking the translator for "Adı".
    TestForm other("FTSTIKI");
    TranslateForm(&other);
    QCOMPARE(translation(m, "FTSTIKI", "Label1", 0), QString("Name"));
    QVERIFY(!asked.contains("Adı"));

    // The translations come back on the form.
    data::ApplyFormTranslations(&form);
    QCOMPARE(form.findChild<QLabel *>("Label1")->text(), QString("Name"));
    // The returned comma text splits back into two items: "T:Bir" and "İki Üç", which keeps no
    // prefix.
    QCOMPARE(form.findChild<QComboBox *>("CB1")->itemText(1), QString("İki Üç"));
    QCOMPARE(form.findChild<QComboBox *>("CB1")->itemText(0), QString("T:Bir"));
  }

  // Field titles are harvested and come back; a Tcx combo box's items as a
  // comma text, so an item holding a comma stays one item; a radio group's
  // items plainly; a look-up box is no list and gets no row.
  void fieldTitlesAndDataControls() {
    TRANSLATION_MODULE(m, true);
    installTranslator();
    translationtest::useLanguage("EN");
    DataForm form;
    TranslateForm(&form);
    QCOMPARE(translation(m, "FTSTVERI", "tKartKODU", 0), QString("T:Kart Kodu"));
    QCOMPARE(translation(m, "FTSTVERI", "CBTur", 1), QString("T:Bir,\"İki, Üç\""));
    QCOMPARE(translation(m, "FTSTVERI", "RGDurum", 1), QString("T:Açık,Kapalı"));
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT WHERE COMPNAME='LKullanici'").toInt(), 0);

    DataForm shown;
    data::ApplyFormTranslations(&shown);
    QCOMPARE(shown.tKart->fieldByName("KODU")->displayLabel(), QString("T:Kart Kodu"));
    QCOMPARE(shown.CBTur->count(), 2);
    QCOMPARE(shown.CBTur->itemText(0), QString("T:Bir"));
    // The quoted item stays one, so the count remains 2 and the second item keeps its comma and
    // gets no prefix.
    QCOMPARE(shown.CBTur->itemText(1), QString("İki, Üç"));
    QCOMPARE(shown.LKullanici->itemText(0), QString("ali"));
  }

  void stdFormOncePerLanguage() {
    TRANSLATION_MODULE(m, true);
    installTranslator();
    // The standard form's texts are harvested under FSTDDEV for DE. The second call must ask
    // nothing and add no sentences, and mnuRecInfo is never harvested.
    translationtest::useLanguage("DE");
    TranslateStdForm();
    const int shared =
        m.setupValue("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME='FSTDDEV'").toInt();
    QVERIFY(shared > 10);
    QVERIFY(m.setupValue("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME='FSTDDEV' AND "
                         "COMPNAME='mnuRecInfo'")
                .toInt() == 0);
    const qsizetype questions = asked.size();
    TranslateStdForm();
    QCOMPARE(asked.size(), questions);
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME='FSTDDEV'").toInt(),
             shared);
  }

  void dataModule() {
    TRANSLATION_MODULE(m, true);
    installTranslator();
    translationtest::useLanguage("EN");
    // Fields exist only once the dataset is open, so it must be opened before their labels and
    // tags are set.
    m.module.tSube->open(); // fields exist once a dataset is open
    m.module.tSube->fieldByName("SUBEADI")->setDisplayLabel("Şube Adı");
    // Tag 7 keeps SUBEID out of the harvest, as it does for controls.
    m.module.tSube->fieldByName("SUBEID")->setTag(7);
    TranslateDataModule(&m.module);
    QCOMPARE(translation(m, "FSDM", "tSubeSUBEADI", 0), QString("T:Şube Adı"));
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENT WHERE COMPNAME='tSubeSUBEID'").toInt(), 0);
    // A data module yields field titles only, so none of its detail rows have a kind other than 0.
    QCOMPARE(m.setupValue("SELECT COUNT(*) FROM LANGSENTD INNER JOIN LANGSENT ON "
                          "LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID WHERE FORMNAME='FSDM' AND "
                          "CTYPE<>0")
                 .toInt(),
             0);
  }

  void refusals_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    // Turkish, or no language at all, is refused with "select a language first"; the file engine
    // is refused even with EN.
    QTest::newRow("turkish") << true << "tr"
                             << "Lütfen Önce Bir Dil Seçiniz.";
    QTest::newRow("no language") << true << ""
                                 << "Lütfen Önce Bir Dil Seçiniz.";
    QTest::newRow("file engine") << false << "EN"
                                 << "Tercüme tabloları yalnız SQL Server veritabanında tutulur.";
  }
  void refusals() {
    QFETCH(bool, server);
    QFETCH(QString, language);
    QFETCH(QString, message);
    TRANSLATION_MODULE(m, server);
    Q_UNUSED(m);
    translationtest::useLanguage(language);
    TestForm form("FTSTRED");
    // TranslateForm must throw before any harvest; if it returns, the test fails.
    try {
      TranslateForm(&form);
      QFAIL("the harvest ran");
    } catch (const vcl::Exception &e) {
      QCOMPARE(vcl::exceptionMessage(e), message);
    }
  }
};

QTEST_MAIN(TestHarvest)
#include "tst_harvest.moc"
