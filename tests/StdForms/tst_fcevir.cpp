// The web translation window against a loopback stub: the request the
// service gets, what is read from its answer, and every failure leaving the
// source text in the window and nothing as the machine translation.
#include "StdForms/translation/fcevir.h"
#include "data/forms/formml.h"
#include "data/forms/translation.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/data/translation/translation_fixture.h"
#include "tests/support/httpstub.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>

using namespace stdforms;

namespace {

const QByteArray kPath = "/ajax/services/language/translate?v=1.0&q=";

// Builds a service answer with the translation under responseData.translatedText, inserting the
// value raw, so escapes and entities in it reach the window's parser exactly as written.
QByteArray answerWith(const QByteArray &value) {
  return "{\"responseData\": {\"translatedText\":\"" + value +
         "\"}, \"responseDetails\": null, \"responseStatus\": 200}";
}

} // namespace

// Each test gets a fresh module database from init, and cleanup destroys the shared window FCevir,
// so no test sees another's window or settings.
class TestFCevir : public QObject {
  Q_OBJECT
  std::unique_ptr<translationtest::ModuleDb> db;

  // Points the window at a service by writing the address into the Sistem config section; an empty
  // address is the "no address" failure.
  void useAddress(const QString &address) {
    data::WriteConfig("Sistem", "Google Translation Address", address);
  }

private slots:
  // Opens the file-engine database (languageList passes true for the server engine), switches web
  // translation on and registers the translator before each test.
  void init() {
    db = std::make_unique<translationtest::ModuleDb>(false);
    QVERIFY2(db->ok(), qPrintable(db->error()));
    data::WriteConfig("Sistem", "Use Google Translation", "1");
    RegisterWebTranslator();
  }
  void cleanup() {
    // The window is deleted before the database it was built on is released.
    delete FCevir.data();
    db.reset();
  }

  // Rows show text sent as percent-escaped UTF-8, with a blank as %20 rather than +, and only
  // unreserved characters left as they are.
  void encodeForQuery_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::newRow("blank and ampersand") << "Tom & Jerry"
                                         << "Tom%20%26%20Jerry";
    // Ş is the two UTF-8 bytes C5 9F, so it becomes %C5%9F and the ASCII tail stays.
    QTest::newRow("Şeker") << "Şeker"
                           << "%C5%9Feker";
    QTest::newRow("ışık") << "ışık"
                          << "%C4%B1%C5%9F%C4%B1k";
    QTest::newRow("capitals") << "ÇĞÖÜİ"
                              << "%C3%A7%C4%9F%C3%B6%C3%9Ci";
    // Characters with a meaning in a query string must be escaped, or they would cut or change the
    // q parameter.
    QTest::newRow("others escaped") << "#+%?=/"
                                    << "%23%2B%25%3F%3D%2F";
    QTest::newRow("unreserved kept") << "a-Z_0.~"
                                     << "a-Z_0.~";
  }
  void encodeForQuery() {
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QCOMPARE(EncodeForQuery(text), sent);
  }

  // Value is the raw bytes put in the answer, shown is the expected text: HTML entities and JSON
  // escapes are both decoded, and bare bytes are read as UTF-8.
  void answers_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("Sugar") << "Sugar";
    QTest::newRow("quot entity") << QByteArray("say &quot;hi&quot;") << "say \"hi\"";
    QTest::newRow("json ampersand") << QByteArray("salt \\u0026 pepper") << "salt & pepper";
    QTest::newRow("entities") << QByteArray("&lt;b&gt; &#39;x&#39; &amp;") << "<b> 'x' &";
    QTest::newRow("json escapes") << QByteArray("\\u00e7ay\\/kahve") << "çay/kahve";
    QTest::newRow("utf-8") << QByteArray("d\xc3\xbc\xc5\x9f") << "düş";
  }
  void answers() {
    QFETCH(QByteArray, value);
    QFETCH(QString, shown);
    testsupport::HttpStub stub;
    stub.body = answerWith(value);
    // The trailing slash in the address must not double the one that starts kPath, as the request
    // line check below proves.
    useAddress(stub.address() + "/");
    QString machine;
    // Source is Turkish and target "EN", which the request carries lowercased as langpair=tr%7Cen,
    // %7C being the escaped |.
    data::MachineTranslate("Şeker & Tuz", "EN", machine);
    QCOMPARE(machine, shown);
    // The result reaches both the out parameter and the window's target box, and the window stays
    // shown.
    QCOMPARE(FCevir->edtTo->text(), shown);
    QVERIFY(FCevir->isVisible());
    QCOMPARE(stub.requestLines.size(), 1);
    // MachineTranslate drops the & before the window sees the text.
    QCOMPARE(stub.requestLines.first(),
             "GET " + kPath + "%C5%9Feker%20%20Tuz&langpair=tr%7Cen HTTP/1.1");
  }

  // Each failure: the window shows the source, the machine translation is
  // empty (nothing Turkish is stored as a translation).
  void failures_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("status 500") << "500";
    QTest::newRow("no translatedText") << "nokey";
    QTest::newRow("refused port") << "refused";
    QTest::newRow("never answers") << "silent";
    QTest::newRow("no address") << "none";
  }
  void failures() {
    QFETCH(QString, how);
    testsupport::HttpStub stub;
    // A single stub covers the answering cases: a 500 status, a 200 body without translatedText,
    // or a stub that takes the request but never replies.
    stub.status = how == "500" ? 500 : 200;
    stub.body = how == "nokey" ? QByteArray("{\"responseStatus\": 403}") : answerWith("x");
    stub.silent = how == "silent";
    QString address = stub.address();
    if (how == "refused") {
      // The probe only reserves a free port; it is destroyed at the end of this block, so nothing
      // is listening there when the request is made.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      address = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }
    useAddress(how == "none" ? QString() : address);
    // The window is created here so its timeout can be shortened; 500 ms bounds how long the
    // "silent" row waits.
    FCevir = new TFCevir;
    FCevir->RequestTimeoutMs = 500;
    // Pre-filled so the check below proves a failure clears the out parameter rather than leaving
    // it alone.
    QString machine = "kept?";
    data::MachineTranslate("Kahve", "de", machine);
    QCOMPARE(machine, QString());
    QCOMPARE(FCevir->edtTo->text(), QString("Kahve"));
    // The translate button must be usable again after any failure.
    QVERIFY(FCevir->btncevir->isEnabled());
    // Without an address, or with a refused port, the stub never sees a request; the other three
    // failures reach it once.
    QCOMPARE(stub.requestLines.size(), how == "none" || how == "refused" ? 0 : 1);
  }

  void checks() {
    testsupport::HttpStub stub;
    stub.body = answerWith("x");
    useAddress(stub.address());
    TFCevir form;
    // An empty text asks nothing.
    form.btncevirClick();
    QVERIFY(stub.requestLines.isEmpty());
    QCOMPARE(form.edtTo->text(), QString());
    form.edtFrom->setText("Çay");
    // A source text with no source language selected is refused; the next call repeats it only to
    // read the message.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, form.btncevirClick());
    try {
      form.btncevirClick();
    } catch (const vcl::Exception &e) {
      QCOMPARE(vcl::exceptionMessage(e), QString("Hangi Dilden Çevirileceğini Seçiniz!"));
    }
    TFCevir::SelectLanguage(form.cbFrom, "tr");
    try {
      form.btncevirClick();
      QFAIL("no target language was accepted");
    } catch (const vcl::Exception &e) {
      QCOMPARE(vcl::exceptionMessage(e), QString("Hangi Dile Çevirileceğini Seçiniz!"));
    }
    QVERIFY(stub.requestLines.isEmpty());
    // An address with credentials, or not http(s), is refused unsent.
    TFCevir::SelectLanguage(form.cbTo, "en");
    // Both addresses use the stub's real port, so only the credentials or the scheme can cause the
    // refusal.
    for (const QString &bad : {QString("http://u:p@127.0.0.1:%1").arg(stub.port()),
                               QString("ftp://127.0.0.1:%1").arg(stub.port())}) {
      useAddress(bad);
      QVERIFY_THROWS_EXCEPTION(vcl::Exception, form.btncevirClick());
    }
    QVERIFY(stub.requestLines.isEmpty());
  }

  void formShow() {
    // The target box takes the font configured for the target language when the window is shown.
    data::WriteConfig("Font", "ka language Font Name", "DejaVu Serif");
    TFCevir form;
    TFCevir::SelectLanguage(form.cbTo, "ka");
    form.show();
    QVERIFY(form.PGoogle->isVisible());
    QCOMPARE(form.edtTo->font().family(), QString("DejaVu Serif"));
    form.hide();
    data::WriteConfig("Sistem", "Use Google Translation", "0");
    // The cache is cleared so the next show reads the switched-off setting and hides the web
    // translation panel.
    data::CacheClear();
    form.show();
    QVERIFY(!form.PGoogle->isVisible());
    // This button closes the window.
    form.SpeedButton1->click();
    QVERIFY(!form.isVisible());
  }

  // Double-clicking a label in a foreign language: the window proposes the
  // translation that the input box offers, and is hidden before the box shows.
  void labelTranslationHidesTheWindow() {
    testsupport::HttpStub stub;
    stub.body = answerWith("Coffee");
    useAddress(stub.address() + "/");
    translationtest::useLanguage("EN");
    // Restores Turkish when the test returns, including on a failed check.
    const auto turkish = qScopeGuard([] { translationtest::useLanguage("tr"); });
    data::TFormML form;
    form.setObjectName("FTest");
    auto *label = new QLabel("Kahve", &form);
    label->setObjectName("Label1");
    form.show();
    bool shownWhileAsked = true;
    vcl::ScriptedResponder prompts;
    // Exactly one input prompt is expected, titled "EN Translation", and it is cancelled.
    prompts.expectInput("", "EN Translation", vcl::mrCancel);
    // Wraps the scripted responder to record whether the translation window was visible at the
    // moment the prompt was asked.
    struct Watch : vcl::PromptResponder {
      vcl::PromptResponder *inner;
      bool *shown;
      vcl::PromptReply answer(const vcl::PromptRequest &r) override {
        *shown = FCevir && FCevir->isVisible();
        return inner->answer(r);
      }
    } watch;
    watch.inner = &prompts;
    watch.shown = &shownWhileAsked;
    vcl::setPromptResponder(&watch);
    QTest::mouseDClick(label, Qt::LeftButton);
    vcl::setPromptResponder(&prompts);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(stub.requestLines.size(), 1);
    // The prompt's default value is the stub's translation, so the window's result is what the
    // input box offers.
    QCOMPARE(prompts.requests().first().defaultValue, QString("Coffee"));
    QVERIFY(FCevir);
    QVERIFY(!shownWhileAsked);
    QVERIFY(!FCevir->isVisible());
    // Cancelling the prompt leaves the label's text unchanged.
    QCOMPARE(label->text(), QString("Kahve"));
  }

  // On the server engine the boxes list the set-up database's languages.
  void languageList() {
    // Drops the file-engine database opened by init before opening the server one.
    cleanup();
    SANTRAL_REQUIRE_PG();
    db = std::make_unique<translationtest::ModuleDb>(true);
    QVERIFY2(db->ok(), qPrintable(db->error()));
    TFCevir form;
    TFCevir::SelectLanguage(form.cbTo, "de");
    // Activation fills the boxes from the database while keeping the target language chosen before
    // it, shown as DEUTSCH.
    form.FormActivate();
    QVERIFY(form.cbFrom->count() >= 4);
    // Language codes are kept as item data in upper case.
    QCOMPARE(form.cbFrom->findData("TR") >= 0, true);
    QCOMPARE(TFCevir::LanguageOf(form.cbTo).toUpper(), QString("DE"));
    QCOMPARE(form.cbTo->currentText(), QString("DEUTSCH"));
  }
};

QTEST_MAIN(TestFCevir)
#include "tst_fcevir.moc"
