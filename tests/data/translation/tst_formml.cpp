// The multi-language form base: freeing on close, the hot keys from any
// control, and the label double-click editing captions (FORMLAR.ETIKETLER)
// or translations (the set-up database).
#include "data/base/databaseini.h"
#include "data/forms/fdysec.h"
#include "data/forms/formhooks.h"
#include "data/forms/formml.h"
#include "data/forms/translation.h"
#include "data/services/passwords.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "translation_fixture.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

using namespace data;
using translationtest::useLanguage;

namespace {

class FTest : public TFormML {
public:
  QLabel *Label1, *Label2;
  QLineEdit *Edit1;
  int closes = 0;

  explicit FTest(QWidget *parent = nullptr) : TFormML(parent) {
    setObjectName("FTest");
    setWindowTitle("Deneme");
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel("Adı", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Soyadı", this);
    Label2->setObjectName("Label2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Edit1);
  }
  void FormClose() override {
    ++closes;
    TFormML::FormClose();
  }
};

// Labels a form layout made for its text rows, without a name: two rows of
// an edit, one of a layout; and a plain label of its own making in a box.
class FRows : public TFormML {
public:
  QLineEdit *EESifre, *EYSifre;
  QGroupBox *Box;
  QLabel *Note;

  explicit FRows(QWidget *parent = nullptr) : TFormML(parent) {
    setObjectName("FRows");
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    EESifre = new QLineEdit(panel);
    EESifre->setObjectName("EESifre");
    EYSifre = new QLineEdit(panel);
    EYSifre->setObjectName("EYSifre");
    auto *rows = new QFormLayout(panel);
    rows->addRow(QString::fromUtf8("Eski Şifre"), EESifre);
    rows->addRow(QString::fromUtf8("Yeni Şifre"), EYSifre);
    rows->addRow("Tarih", new QHBoxLayout);
    Box = new QGroupBox("Not", this);
    Box->setObjectName("Box");
    Note = new QLabel("Büyük harfle yazınız", Box);
    (new QVBoxLayout(Box))->addWidget(Note);
    layout->addWidget(panel);
    layout->addWidget(Box);
  }
  QLabel *rowLabel(QLineEdit *field) const {
    for (QLabel *label : findChildren<QLabel *>())
      if (label->buddy() == field)
        return label;
    return nullptr;
  }
  QLabel *labelOf(const QString &text) const {
    for (QLabel *label : findChildren<QLabel *>())
      if (label->text() == text)
        return label;
    return nullptr;
  }
};

struct OpenedForm {
  QString className, filter;
};

const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

} // namespace

class TestFormML : public QObject {
  Q_OBJECT

  QStringList removedTabs_;
  QList<OpenedForm> opened_;
  std::optional<vcl::HookReplacement<decltype(FormTabRemover)>> tabRemover_;
  std::optional<vcl::HookReplacement<decltype(ModalFormOpener)>> modalOpener_;

private slots:
  void init() {
    removedTabs_.clear();
    opened_.clear();
    tabRemover_.emplace(FormTabRemover, [this](const QString &name) { removedTabs_ << name; });
    modalOpener_.emplace(ModalFormOpener, [this](const QString &className, const QString &filter) {
      opened_.append({className, filter});
    });
  }
  void cleanup() {
    tabRemover_.reset();
    modalOpener_.reset();
    useLanguage("tr");
    SqlServerMode = false;
    RightsFormCaption.clear();
  }

  // Shown modelessly the form frees itself on close and takes its tab;
  // shown modally it stays with its caller.
  void modelessFreesItselfModalStays() {
    QPointer<FTest> modeless = new FTest;
    modeless->show();
    modeless->close();
    QCOMPARE(modeless->closes, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!modeless);
    QCOMPARE(removedTabs_, QStringList{"FTest"});

    FTest modal;
    QTimer::singleShot(0, &modal, [&modal] { modal.close(); });
    QCOMPARE(modal.exec(), int(vcl::mrCancel));
    QTimer::singleShot(0, &modal, [&modal] { modal.done(vcl::mrOk); });
    QCOMPARE(modal.exec(), int(vcl::mrOk));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(modal.closes, 2);
    QCOMPARE(removedTabs_, QStringList({"FTest", "FTest", "FTest"}));
  }

  // Ctrl+Alt+L from a control opens the translation editor on the form's
  // sentences (server engine only).
  void ctrlAltLOpensTheTranslationEditor_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("editor");
    QTest::newRow("EN") << true << "EN"
                        << "TFLangSentD";
    QTest::newRow("ka") << true << "ka"
                        << "TFLangSentD2";
    QTest::newRow("file engine") << false << "EN"
                                 << "";
  }
  void ctrlAltLOpensTheTranslationEditor() {
    QFETCH(bool, server);
    QFETCH(QString, language);
    QFETCH(QString, editor);
    SqlServerMode = server;
    useLanguage(language);
    FTest form;
    form.show();
    QTest::keyRelease(form.Edit1, Qt::Key_L, ctrlAlt);
    if (editor.isEmpty()) {
      QVERIFY(opened_.isEmpty());
      return;
    }
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(opened_[0].className, editor);
    QCOMPARE(opened_[0].filter, "LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE "
                                "(FORMNAME='FTEST')) AND LANGCODE='" +
                                    language + "'");
    QCOMPARE(TranslationEditorForm(), &form);
    // Other keys and the letter without both modifiers do nothing.
    QTest::keyRelease(form.Edit1, Qt::Key_L, Qt::ControlModifier);
    QTest::keyRelease(&form, Qt::Key_K, ctrlAlt);
    QCOMPARE(opened_.size(), 1);
  }

  // Ctrl+Alt+Y: the rights form over the caption's rows, only after the
  // system password.
  void ctrlAltYOpensTheRightsAfterThePassword() {
    TRANSLATION_MODULE(m, false);
    Q_UNUSED(m);
    WriteConfig(PasswordSection, SystemPasswordKey, HashPassword("gizli"));
    FTest form;
    form.show();
    {
      vcl::ScriptedResponder prompts;
      prompts.expectPassword("yanlis", "System Password");
      prompts.expectMessage(vcl::mrOk, "Yetkiniz Yok");
      QTest::keyRelease(form.Label1, Qt::Key_Y, ctrlAlt);
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(opened_.isEmpty());
    {
      vcl::ScriptedResponder prompts;
      prompts.expectPassword("gizli", "System Password");
      QTest::keyRelease(form.Edit1, Qt::Key_Y, ctrlAlt);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(opened_[0].className, QString("TFYetkiTDev"));
    QCOMPARE(opened_[0].filter, QString("(FORM='Deneme' OR FORM='Deneme Menu')"));
    QCOMPARE(RightsFormCaption, QString("Deneme"));
  }

  void replaceLabelEntry_data() {
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("result");
    QTest::newRow("empty") << ""
                           << "Label1=Yeni;";
    QTest::newRow("replaced") << "Label1=Ad;Label2=B;"
                              << "Label2=B;Label1=Yeni;";
    QTest::newRow("whole entry only") << "XLabel1=Eski;Label1=Ad;"
                                      << "XLabel1=Eski;Label1=Yeni;";
    QTest::newRow("other only") << "XLabel1=Eski;"
                                << "XLabel1=Eski;Label1=Yeni;";
    QTest::newRow("last without ;") << "Label2=B;Label1=Ad"
                                    << "Label2=B;Label1=Yeni;";
  }
  void replaceLabelEntry() {
    QFETCH(QString, entries);
    QFETCH(QString, result);
    QCOMPARE(ReplaceLabelEntry(entries, "Label1", "Yeni"), result);
  }

  // Turkish: the new caption, after the system password, goes into the
  // form's FORMLAR row in place of the label's earlier entry.
  void labelDoubleClickStoresTheCaption() {
    TRANSLATION_MODULE(m, false);
    WriteConfig(PasswordSection, SystemPasswordKey, HashPassword("gizli"));
    m.module.DB->exec("INSERT INTO FORMLAR (FORMADI,ETIKETLER) VALUES "
                      "('FTest','XLabel1=Eski;Label1=Ad;Label2=B;')");
    auto etiketler = [&m] {
      return m.companyValue("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FTest'").toString();
    };
    FTest form;
    form.show();
    {
      vcl::ScriptedResponder prompts;
      prompts.expectInput("Adı Soyadı", "Yeni Etiket");
      prompts.expectPassword("gizli", "System Password");
      QTest::mouseDClick(form.Label1, Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(form.Label1->text(), QString("Adı Soyadı"));
    QCOMPARE(etiketler(), QString("XLabel1=Eski;Label2=B;Label1=Adı Soyadı;"));
    {
      // Cancel, and a wrong password, store nothing.
      vcl::ScriptedResponder prompts;
      prompts.expectInput("", "Yeni Etiket", vcl::mrCancel);
      prompts.expectInput("Başka", "Yeni Etiket");
      prompts.expectPassword("yanlis", "System Password");
      prompts.expectMessage(vcl::mrOk, "Yetkiniz Yok");
      QTest::mouseDClick(form.Label2, Qt::LeftButton);
      QTest::mouseDClick(form.Label2, Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(form.Label2->text(), QString("Soyadı"));
    QCOMPARE(etiketler(), QString("XLabel1=Eski;Label2=B;Label1=Adı Soyadı;"));
    {
      // A list longer than the column is refused with a message.
      vcl::ScriptedResponder prompts;
      prompts.expectInput(QString(260, 'x'), "Yeni Etiket");
      prompts.expectPassword("gizli", "System Password");
      prompts.expectMessage(vcl::mrOk, "sığmıyor");
      QTest::mouseDClick(form.Label2, Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(etiketler(), QString("XLabel1=Eski;Label2=B;Label1=Adı Soyadı;"));
  }

  // A form layout's text rows get a name from their place, the same on
  // every opening: the name of the row's field, or the row's number. A
  // label made by the form's own code keeps what it was given.
  void rowLabelsNamedByPlace() {
    FRows form;
    NameNamelessLabels(&form);
    QCOMPARE(form.rowLabel(form.EESifre)->objectName(), QString("LblEESifre"));
    QCOMPARE(form.rowLabel(form.EYSifre)->objectName(), QString("LblEYSifre"));
    QCOMPARE(form.labelOf("Tarih")->objectName(), QString("FRowsRow3"));
    QCOMPARE(form.Note->objectName(), QString());
    FRows again;
    again.show();
    QCOMPARE(again.rowLabel(again.EESifre)->objectName(), QString("LblEESifre"));
    QCOMPARE(again.labelOf("Tarih")->objectName(), QString("FRowsRow3"));
    // A nameless label is not edited: it would have no entry to be found by.
    QTest::mouseDClick(again.Note, Qt::LeftButton);
  }

  // Turkish: the caption of a label made without a name is stored under
  // its place's name, never as a nameless "=text;" entry.
  void namelessLabelCaptionStoredByName() {
    TRANSLATION_MODULE(m, false);
    WriteConfig(PasswordSection, SystemPasswordKey, HashPassword("gizli"));
    m.module.DB->exec("INSERT INTO FORMLAR (FORMADI,ETIKETLER) VALUES ('FRows','')");
    FRows form;
    form.show();
    vcl::ScriptedResponder prompts;
    prompts.expectInput("Önceki Şifre", "Yeni Etiket");
    prompts.expectPassword("gizli", "System Password");
    QTest::mouseDClick(form.rowLabel(form.EESifre), Qt::LeftButton);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(m.companyValue("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FRows'").toString(),
             QString::fromUtf8("LblEESifre=Önceki Şifre;"));
  }

  // A foreign language: the translation of a label made without a name is
  // stored under its place's name and shown when the form opens again.
  void namelessLabelTranslationComesBack() {
    TRANSLATION_MODULE(m, true);
    WriteConfig(PasswordSection, SystemPasswordKey, HashPassword("gizli"));
    useLanguage("EN");
    {
      FRows form;
      form.show();
      vcl::ScriptedResponder prompts;
      prompts.expectInput("Old Password", "EN Translation");
      prompts.expectPassword("gizli", "System Password");
      QTest::mouseDClick(form.rowLabel(form.EESifre), Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(m.setupValue("SELECT FORMNAME||'/'||COMPNAME||'/'||LANGSENT FROM LANGSENT").toString(),
             QString::fromUtf8("FROWS/LblEESifre/Eski Şifre"));
    FRows again;
    again.show();
    QCOMPARE(again.rowLabel(again.EESifre)->text(), QString("Old Password"));
    QCOMPARE(again.rowLabel(again.EYSifre)->text(), QString::fromUtf8("Yeni Şifre"));
  }

  // The database choice is a form of the base: translated when it shows,
  // its labels edited by double-click, Ctrl+Alt+L and Ctrl+Alt+Y from its
  // controls.
  void databaseChoiceIsMultiLanguage() {
    TRANSLATION_MODULE(m, true);
    Q_UNUSED(m);
    WriteConfig(PasswordSection, SystemPasswordKey, HashPassword("gizli"));
    WriteDatabaseIni(IniSectionDatabase, IniKeyServerMode, "0");
    useLanguage("EN");
    StoreComponentTranslation("FDYSec", "LblServerName", "SQL Server Name / IP",
                              "Server Name or Address");
    StoreComponentTranslation("FDYSec", "RGDB", "Database Type", "Kind of Database");
    QPointer<TFDYSec> form = new TFDYSec;
    form->show();
    QCOMPARE(form->LblServerName->text(), QString("Server Name or Address"));
    QCOMPARE(form->RGDB->title(), QString("Kind of Database"));
    form->SetEngineIndex(1);
    testsupport::saveScreenshot(form, "formml-databasechoice-en");
    QTest::keyRelease(form->ESQLServerUser, Qt::Key_L, ctrlAlt);
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(opened_[0].className, QString("TFLangSentD"));
    QVERIFY(opened_[0].filter.contains("FORMNAME='FDYSEC'"));
    {
      vcl::ScriptedResponder prompts;
      prompts.expectPassword("gizli", "System Password");
      QTest::keyRelease(form->ESQLServerName, Qt::Key_Y, ctrlAlt);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(opened_.size(), 2);
    QCOMPARE(opened_[1].className, QString("TFYetkiTDev"));
    {
      vcl::ScriptedResponder prompts;
      prompts.expectInput("User Name", "EN Translation");
      prompts.expectPassword("gizli", "System Password");
      QTest::mouseDClick(form->LblServerUser, Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
    }
    QCOMPARE(form->LblServerUser->text(), QString("User Name"));
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!form);
    QCOMPARE(removedTabs_, QStringList{"FDYSec"});
  }

  // A foreign language: the label's translation is stored in the set-up
  // database and read back by the next show.
  void labelDoubleClickStoresTheTranslation() {
    TRANSLATION_MODULE(m, true);
    WriteConfig(PasswordSection, SystemPasswordKey, HashPassword("gizli"));
    useLanguage("EN");
    {
      FTest form;
      form.show();
      vcl::ScriptedResponder prompts;
      prompts.expectInput("Name", "EN Translation");
      prompts.expectPassword("gizli", "System Password");
      QTest::mouseDClick(form.Label1, Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
      QCOMPARE(form.Label1->text(), QString("Name"));
    }
    QCOMPARE(m.setupValue("SELECT FORMNAME||'/'||COMPNAME||'/'||LANGSENT FROM LANGSENT").toString(),
             QString("FTEST/Label1/Adı"));
    QCOMPARE(m.setupValue("SELECT LANGCODE||'/'||TRANSLATION FROM LANGSENTD").toString(),
             QString("EN/Name"));
    FTest again;
    again.show();
    QCOMPARE(again.Label1->text(), QString("Name"));
    QCOMPARE(again.Label2->text(), QString("Soyadı"));
  }
};

QTEST_MAIN(TestFormML)
#include "tst_formml.moc"
