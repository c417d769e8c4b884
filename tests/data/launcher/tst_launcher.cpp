// The form launchers on a company database: modeless forms with one tab
// each, record mode and the list filter, refusals, record selection, the
// users form's level, data-driven forms and table forms.

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/forms/stdformbase.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/passwords.h"
#include "data/services/session.h"
#include "platform/db/datasource.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/companydb.h"
#include "tests/support/formsenv.h"
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using testsupport::CompanyDb;

// A standard form over its own list dataset.
class TFDovizList : public data::StdDevFormBase {
  Q_OBJECT
public:
  // The tests expect the object name FDovizList, the class name without its leading T. The list
  // dataset reads DOVIZ ordered by KODU.
  explicit TFDovizList(QWidget *parent = nullptr) : StdDevFormBase(parent) {
    setWindowTitle(QStringLiteral("Döviz Listesi"));
    tDBG->setETableName(QStringLiteral("DOVIZ"));
    tDBG->setEOrder(QStringLiteral("KODU"));
  }
};

// A standard form whose list grid shows a dataset that outlives it.
class TFDovizShared : public data::StdDevFormBase {
  Q_OBJECT
public:
  // Each test sets this before opening the form. As a QPointer it turns null once that test's
  // stack-allocated source is destroyed.
  static inline QPointer<db::DataSource> source;
  explicit TFDovizShared(QWidget *parent = nullptr) : StdDevFormBase(parent) {
    setWindowTitle(QStringLiteral("Döviz Kartı"));
    // Binds the child grid named DBG to the outside source. The form then works on a dataset it
    // does not own, whose filter must be as before once the form closes.
    data::SetGridDataSource(findChild<QObject *>(QStringLiteral("DBG")), source);
  }
};

// The users form: a standard form over USER.
class TFUser : public data::StdDevFormBase {
  Q_OBJECT
public:
  // ShowFormChecked refuses this form below user level 5.
  explicit TFUser(QWidget *parent = nullptr) : StdDevFormBase(parent) {
    setWindowTitle(QStringLiteral("Kullanıcılar"));
    tDBG->setETableName(QStringLiteral("USER"));
  }
};

class TFRehberTest : public data::StdDaoFormBase {
  Q_OBJECT
public:
  // Its title matches the Rehber rights row used in the refusals test.
  explicit TFRehberTest(QWidget *parent = nullptr) : StdDaoFormBase(parent) {
    setWindowTitle(QStringLiteral("Rehber"));
  }
};

namespace {

using testsupport::currentEngine;
using testsupport::whenModal;

// Object names are compared case-insensitively, so FDENEME and FDeneme count alike.
int topLevelsNamed(const QString &name) {
  int n = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
      ++n;
  return n;
}

// Runs pending events and then deferred deletions, so forms whose deletion was queued are really
// gone before a QPointer is checked.
void flushDeletes() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Env : testsupport::FormsEnv {
  // Globals are reset per test. ChosenKey starts at a non-empty value, so a launcher that clears
  // or sets it can be told apart from one that leaves it alone.
  explicit Env(CompanyDb::Engine engine) : FormsEnv(engine) {
    data::FormNameMode = false;
    data::NoRightsMessage.clear();
    data::BranchId.clear();
    data::ChosenKey = QStringLiteral("old");
  }

  bool open() {
    if (!FormsEnv::open())
      return false;
    // G1 is the group the USERD rows below are written for.
    fsdm->UserGroup = QStringLiteral("G1");
    // Two currencies, so list forms show two rows and ordering by KODU puts EUR before USD.
    exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Dolar')"));
    exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','Avro')"));
    return true;
  }
  // A USERD row of G1: list, add, edit and select rights.
  void rights(const QString &form, int list, int add, int edit, int select) {
    // %1 to %5 fill FORM, LISTE, EKLE, YENILE and SEC from form, list, add, edit and select. SIL,
    // COGALT, YAZDIR, RAPOR and DETAY are always 0.
    exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,"
                        "RAPOR,DETAY) VALUES ('G1','%1',%2,%3,%4,0,%5,0,0,0,0)")
             .arg(form)
             .arg(list)
             .arg(add)
             .arg(edit)
             .arg(select));
  }
  data::TFormTabBar *tabs() const { return data::MainTabBar(); }
};

} // namespace

class TestLauncher : public QObject {
  Q_OBJECT
private slots:
  // Every test runs once for each database engine row.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void modelessFormTwiceGivesOneWindowAndOneTab() {
    Env env(currentEngine());
    QVERIFY(env.open());
    QPointer<TFDovizList> first, second;
    // Mode 0, not modal: the launcher returns 0 at once, the form stays open and the list dataset
    // already holds both rows.
    QCOMPARE(data::OpenForm(first, 0, false), 0);
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("FDovizList"));
    QVERIFY(!first->ModalOpen);
    QCOMPARE(first->tDBG->recordCount(), 2);
    // A second launch reuses the open window instead of creating another.
    QCOMPARE(data::OpenForm(second, 0, false), 0);
    QCOMPARE(second.data(), first.data());
    QCOMPARE(topLevelsNamed(QStringLiteral("FDovizList")), 1);
    QVERIFY(env.tabs());
    QCOMPARE(env.tabs()->tabs().size(), 1);
    QAbstractButton *tab = env.tabs()->tabs().first();
    QCOMPARE(tab->objectName(), QStringLiteral("FDovizList"));
    QCOMPARE(tab->text(), QStringLiteral("Döviz Listesi"));
    QCOMPARE(env.tabs()->selectedTab(), tab);
    // Opening the list cleared the key that Env set to old.
    QCOMPARE(data::ChosenKey, QString());

    // Closing removes the tab at once. The form itself is freed only when deferred deletes run.
    first->close();
    QVERIFY(env.tabs()->tabs().isEmpty());
    flushDeletes();
    QVERIFY(!first);
    QCOMPARE(topLevelsNamed(QStringLiteral("FDovizList")), 0);
  }

  void tabOfAFreedFormGoesWhenSelected() {
    Env env(currentEngine());
    QVERIFY(env.open());
    QPointer<TFDovizList> list;
    QPointer<TFUser> users;
    data::OpenForm(list, 0, false);
    data::OpenForm(users, 0, false);
    QCOMPARE(env.tabs()->tabs().size(), 2);
    // Deleting the form directly skips its close, so its tab stays behind. Clicking that stale tab
    // finds no form and removes the tab.
    delete list.data(); // freed without its close
    QAbstractButton *stale = env.tabs()->tabsNamed(QStringLiteral("FDovizList")).value(0);
    QVERIFY(stale);
    stale->click();
    flushDeletes();
    QCOMPARE(env.tabs()->tabs().size(), 1);
    // Clicking a tab whose form still lives keeps the tab and leaves the form shown.
    env.tabs()->tabs().first()->click(); // its form is still there
    flushDeletes();
    QCOMPARE(env.tabs()->tabs().size(), 1);
    QVERIFY(users && users->isVisible());
  }

  void recordMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("rightsOn");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("rows");
    const int insert = int(db::DatasetState::Insert), edit = int(db::DatasetState::Edit),
              browse = int(db::DatasetState::Browse);
    // Mode 1 searches with the filter. With no match the user is warned and a new record is
    // opened.
    QTest::newRow("nothing found: new record") << 1 << "KODU='YOK'" << false << true << insert << 1;
    QTest::newRow("found: edited") << 1 << "KODU='USD'" << false << false << edit << 1;
    // With rights on and a row granting no edit, the found record is only browsed.
    QTest::newRow("select right only: not edited")
        << 1 << "KODU='USD'" << true << false << browse << 1;
    // The same rights with no match open nothing new and show no warning: zero rows in browse
    // state.
    QTest::newRow("select right only, nothing found")
        << 1 << "KODU='YOK'" << true << false << browse << 0;
    // Mode -1 goes straight to a new record. The filter becomes 1=0, and the given filter is
    // ignored.
    QTest::newRow("new record") << -1 << "KODU='USD'" << false << false << insert << 1;
  }
  void recordMode() {
    QFETCH(int, mode);
    QFETCH(QString, filter);
    QFETCH(bool, rightsOn);
    QFETCH(bool, warned);
    QFETCH(int, state);
    QFETCH(int, rows);
    Env env(currentEngine());
    QVERIFY(env.open());
    TDDSet shared;
    shared.setETableName(QStringLiteral("DOVIZ"));
    shared.setEFilter(QStringLiteral("ADI IS NOT NULL"));
    db::DataSource source(&shared);
    TFDovizShared::source = &source;
    data::RightsOn = rightsOn;
    // The rights row grants list, add and select but not edit. It matters only in the rows where
    // RightsOn is set.
    env.rights(QStringLiteral("Döviz Kartı"), 1, 1, 0, 1);
    if (warned)
      env.prompts.expectMessage(
          vcl::mrOk, QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));

    int seenState = -1, seenRows = -1;
    QString seenFilter;
    bool modalOpen = false;
    // Runs once the modal form is up. It records what the shared dataset shows, then cancels any
    // edit or insert so closing posts nothing.
    whenModal([&](QWidget *form) {
      seenState = int(shared.state());
      // A pending insert is not yet counted in recordCount, so it is added: "nothing found" gives
      // 0 + 1 = 1.
      seenRows = shared.recordCount() + (shared.state() == db::DatasetState::Insert ? 1 : 0);
      seenFilter = shared.eFilter();
      if (auto *dev = qobject_cast<data::StdDevFormBase *>(form))
        modalOpen = dev->ModalOpen;
      if (shared.state() != db::DatasetState::Browse)
        shared.cancel();
    });
    QPointer<TFDovizShared> ref;
    // A modal launch returns the form's result, Cancel here, and the form is freed before the call
    // returns.
    QCOMPARE(data::OpenForm(ref, mode, true, filter), int(vcl::mrCancel));
    QVERIFY(!ref);
    QCOMPARE(topLevelsNamed(QStringLiteral("FDovizShared")), 0);
    QCOMPARE(seenState, state);
    QCOMPARE(seenRows, rows);
    // The given filter is joined to the dataset's own with AND; for mode -1 the dataset's filter
    // is replaced instead.
    QCOMPARE(seenFilter, mode == -1 ? QStringLiteral("1=0") : "ADI IS NOT NULL AND " + filter);
    QVERIFY(modalOpen);
    // Afterwards the dataset's own filter is back.
    QCOMPARE(shared.eFilter(), QStringLiteral("ADI IS NOT NULL"));
    QVERIFY(env.prompts.verifyDone());
  }

  void recordModeErrorRestoresTheFilter() {
    Env env(currentEngine());
    QVERIFY(env.open());
    TDDSet shared;
    shared.setETableName(QStringLiteral("DOVIZ"));
    shared.setEFilter(QStringLiteral("ADI IS NOT NULL"));
    db::DataSource source(&shared);
    TFDovizShared::source = &source;
    QPointer<TFDovizShared> ref;
    bool raised = false;
    try {
      // A filter naming a column that does not exist makes the search throw.
      data::OpenForm(ref, 1, true, QStringLiteral("NOSUCHCOLUMN=1"));
    } catch (const std::exception &) {
      raised = true;
    }
    QVERIFY(raised);
    QVERIFY(!ref);
    QCOMPARE(topLevelsNamed(QStringLiteral("FDovizShared")), 0);
    // The throw still restores the filter and leaves no form behind.
    QCOMPARE(shared.eFilter(), QStringLiteral("ADI IS NOT NULL"));
  }

  void refusals_data() {
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QString>("noRightsMessage");
    QTest::addColumn<QString>("text");
    const QString own = QStringLiteral("Bu formu açma yetkiniz yok; yöneticinize başvurunuz");
    // Each launcher has its own default refusal text, with differing spellings. Each text names
    // group G1 and the form's title or table.
    QTest::newRow("OpenForm") << "OpenForm" << QString()
                              << "G1 Kodlu Grup veya Kullanıcının Döviz Listesi Formunu Açma "
                                 "Yetkisi Yok";
    QTest::newRow("ShowFormChecked")
        << "ShowFormChecked" << QString()
        << "G1 Kodlu Grup veya Kullanicinin Rehber Formunu Acma Yetkisi Yok";
    QTest::newRow("ShowSelectForm")
        << "ShowSelectForm" << QString()
        << "G1 Kodlu Grup veya Kullanicinin Döviz Listesi Formunu Acma Yetkisi Yok";
    QTest::newRow("OpenTableForm")
        << "OpenTableForm" << QString()
        << "G1 Kodlu Kullanicinin ve Grubun ICHAT Formunu Acma Yetkisi Yok";
    QTest::newRow("OpenDataDrivenForm")
        << "OpenDataDrivenForm" << QString() << "FDENEME Adlı Formu Açma Yetkiniz Yok";
    // A set NoRightsMessage replaces the text for these four launchers.
    QTest::newRow("OpenForm, own message") << "OpenForm" << own << own;
    QTest::newRow("ShowFormChecked, own message") << "ShowFormChecked" << own << own;
    QTest::newRow("ShowSelectForm, own message") << "ShowSelectForm" << own << own;
    QTest::newRow("OpenTableForm, own message") << "OpenTableForm" << own << own;
    // The data-driven launcher shows its own text even when NoRightsMessage is set.
    QTest::newRow("OpenDataDrivenForm keeps its text")
        << "OpenDataDrivenForm" << own << "FDENEME Adlı Formu Açma Yetkiniz Yok";
  }
  void refusals() {
    QFETCH(QString, launcher);
    QFETCH(QString, noRightsMessage);
    QFETCH(QString, text);
    Env env(currentEngine());
    QVERIFY(env.open());
    data::RightsOn = true;
    data::UserLevel = 1; // lists would open by level: the rows refuse
    data::NoRightsMessage = noRightsMessage;
    // All-zero rights rows for every form any launcher tries.
    for (const QString &form : {QStringLiteral("Döviz Listesi"), QStringLiteral("Rehber"),
                                QStringLiteral("ICHAT"), QStringLiteral("FDENEME")})
      env.rights(form, 0, 0, 0, 0);
    env.prompts.expectMessage(vcl::mrOk, text);

    int result = -1;
    QPointer<QWidget> ref;
    if (launcher == QLatin1String("OpenForm"))
      result = data::OpenForm(data::FormClass::of<TFDovizList>(), ref, 0, false);
    else if (launcher == QLatin1String("ShowFormChecked"))
      result = data::ShowFormChecked(data::FormClass::of<TFRehberTest>(), ref, 0);
    else if (launcher == QLatin1String("ShowSelectForm"))
      result = data::ShowSelectForm(data::FormClass::of<TFDovizList>(), ref, QString());
    else if (launcher == QLatin1String("OpenTableForm"))
      result = data::OpenTableForm(QStringLiteral("ICHAT"));
    else {
      // This launcher returns nothing, so the result is set by hand.
      data::OpenDataDrivenForm(QStringLiteral("FDENEME"), 0, false);
      result = 0;
    }
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.prompts.requests().last().text, text);
    // Refused launches return 0 and leave no form or dialog open.
    QCOMPARE(result, 0);
    QVERIFY(!ref);
    for (QWidget *w : QApplication::topLevelWidgets())
      QVERIFY2(!qobject_cast<QDialog *>(w), qPrintable(w->objectName()));
  }

  void dataDrivenFormOtherModesRefused() {
    Env env(currentEngine());
    QVERIFY(env.open());
    data::RightsOn = true;
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("FDENEME Adlı Formu Açma Yetkiniz Yok"));
    // Mode 2 is refused for data-driven forms when rights are on, with no USERD row involved.
    data::OpenDataDrivenForm(QStringLiteral("FDENEME"), 2, false);
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(topLevelsNamed(QStringLiteral("FDENEME")), 0);
  }

  void selectForm_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("appliedFilter");
    // An empty filter is applied as " 1=1 ". Choosing on the first row of the KODU-ordered list
    // gives EUR.
    QTest::newRow("empty filter, chosen") << QString() << true << 99 << "EUR"
                                          << " 1=1 ";
    QTest::newRow("filter, chosen") << "KODU='USD'" << true << 99 << "USD"
                                    << "KODU='USD'";
    // Closing without a choice returns 2 and leaves ChosenKey empty rather than at the old value
    // Env set.
    QTest::newRow("closed without a choice") << "KODU='USD'" << false << 2 << ""
                                             << "KODU='USD'";
  }
  void selectForm() {
    QFETCH(QString, filter);
    QFETCH(bool, choose);
    QFETCH(int, result);
    QFETCH(QString, key);
    QFETCH(QString, appliedFilter);
    Env env(currentEngine());
    QVERIFY(env.open());
    data::RightsOn = true;
    data::UserLevel = 1; // lists by level, no USERD rows
    QString seenFilter;
    bool selectMode = false;
    int page = -1;
    whenModal([&](QWidget *form) {
      auto *dev = qobject_cast<TFDovizList *>(form);
      if (!dev)
        return;
      seenFilter = dev->tDBG->eFilter();
      selectMode = dev->SelectMode;
      page = form->findChild<QTabWidget *>(QStringLiteral("PC"))->currentIndex();
      // ASecExecute picks the current record, which ends the form with the chosen result and puts
      // the record's key in ChosenKey.
      if (choose)
        dev->ASecExecute();
    });
    QPointer<TFDovizList> ref;
    QCOMPARE(data::ShowSelectForm(ref, filter), result);
    QCOMPARE(data::ChosenKey, key);
    QCOMPARE(seenFilter, appliedFilter);
    QVERIFY(selectMode);
    // The select form opens on page 0 of its tab control named PC.
    QCOMPARE(page, 0);
    QVERIFY(!ref);
    QCOMPARE(topLevelsNamed(QStringLiteral("FDovizList")), 0);
  }

  void usersFormNeedsLevelFive() {
    Env env(currentEngine());
    QVERIFY(env.open());
    data::UserLevel = 4;
    QPointer<TFUser> ref;
    QString message;
    try {
      // At level 4 the launch is refused with an exception before any form remains.
      data::ShowFormChecked(ref, 0);
    } catch (const vcl::Exception &e) {
      message = QString::fromUtf8(e.what());
    }
    QCOMPARE(message, QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır"));
    QVERIFY(!ref);
    QCOMPARE(topLevelsNamed(QStringLiteral("FUser")), 0);

    data::UserLevel = 5;
    bool shown = false;
    whenModal([&](QWidget *form) { shown = qobject_cast<TFUser *>(form) != nullptr; });
    // At level 5 the form opens modally and the launch returns Cancel.
    QCOMPARE(data::ShowFormChecked(ref, 0), int(vcl::mrCancel));
    QVERIFY(shown);
    QVERIFY(!ref);
  }

  void dataDrivenFormWithoutRow() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Without a FORMLAR row for the name, the user is reminded and then asked for the system
    // password. The password is answered empty here, where none was written, and the user is
    // warned that a new record opens.
    env.prompts.expectMessage(
        vcl::mrOk, QStringLiteral("Form Adını Tanımlamayı Unutmayınız! Form Adı : FDENEME"));
    env.prompts.expectPassword(QString(), QStringLiteral("System Password"));
    env.prompts.expectMessage(
        vcl::mrOk, QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
    bool formList = false, inserting = false;
    QString seenFilter;
    // The form list is expected in insert mode, filtered to the name. Cancelling the insert lets
    // it close without adding a row.
    whenModal([&](QWidget *form) {
      auto *list = qobject_cast<data::FormListBase *>(form);
      formList = list != nullptr;
      if (!list)
        return;
      inserting = list->tDBG->state() == db::DatasetState::Insert;
      seenFilter = list->tDBG->eFilter();
      list->tDBG->cancel();
    });
    data::OpenDataDrivenForm(QStringLiteral("FDENEME"), 0, true);
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(formList);
    QVERIFY(inserting);
    QCOMPARE(seenFilter, QStringLiteral("FORMADI='FDENEME'"));
    // The name is kept in PendingFormName for when the row gets defined.
    QCOMPARE(data::PendingFormName, QStringLiteral("FDENEME"));
    QCOMPARE(topLevelsNamed(QStringLiteral("FDENEME")), 0);
    // Neither the requested form nor the form list stays open.
    QCOMPARE(topLevelsNamed(QStringLiteral("FFormList")), 0);
  }
  // The form list opens only after the system password.
  void dataDrivenFormWithoutRowNeedsThePassword() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // A stored hash of gizli makes the typed answer yanlis fail.
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, data::HashPassword("gizli"));
    env.prompts.expectMessage(
        vcl::mrOk, QStringLiteral("Form Adını Tanımlamayı Unutmayınız! Form Adı : FDENEME"));
    env.prompts.expectPassword(QStringLiteral("yanlis"), QStringLiteral("System Password"));
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Yetkiniz Yok"));
    bool opened = false;
    // The watcher tries 5 times. opened stays false because no modal form ever appears.
    whenModal([&](QWidget *form) { opened = form != nullptr; }, 5);
    data::OpenDataDrivenForm(QStringLiteral("FDENEME"), 0, true);
    // The watcher's retries run out here, not in a later test.
    for (int i = 0; i < 10; ++i)
      QCoreApplication::processEvents();
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(!opened);
  }

  void dataDrivenFormFromItsRow() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // The doubled quotes in the SQL store the filter KODU<>'TL'.
    env.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,ETABLENAME,EFILTER,EORDER) "
                            "VALUES ('FDENEME','Deneme Formu','DOVIZ','KODU<>''TL''','KODU')"));
    // Only the first word of the argument names the form.
    data::OpenDataDrivenForm(QStringLiteral("FDENEME ikinci kelime"), 0, true);
    QCOMPARE(data::PendingFormName, QStringLiteral("FDENEME"));
    auto *form =
        qobject_cast<data::StdDevFormBase *>(data::FindOpenForm(QStringLiteral("FDENEME")));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Deneme Formu"));
    QCOMPARE(form->tDBG->eTableName(), QStringLiteral("DOVIZ"));
    QCOMPARE(form->tDBG->eFilter(), QStringLiteral("KODU<>'TL'"));
    QCOMPARE(form->tDBG->eOrder(), QStringLiteral("KODU"));
    // The form opened modeless, titled from CAPTION, with one tab and without the preparing label.
    QVERIFY(!form->ModalOpen);
    QVERIFY(!form->findChild<QLabel *>(QStringLiteral("LFormHazirlaniyor")));
    QCOMPARE(env.tabs()->tabs().size(), 1);
    QCOMPARE(env.tabs()->selectedTab()->objectName(), QStringLiteral("FDENEME"));
    QCOMPARE(env.tabs()->selectedTab()->text(), QStringLiteral("Deneme Formu"));

    data::OpenDataDrivenForm(QStringLiteral("FDENEME"), 0, true); // brought forward
    // Still one window and one tab.
    QCOMPARE(topLevelsNamed(QStringLiteral("FDENEME")), 1);
    QCOMPARE(env.tabs()->tabs().size(), 1);
  }

  void tableForm_data() {
    QTest::addColumn<int>("add");
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("addEnabled");
    // NewRec is enabled only when both the add and the edit rights are granted.
    QTest::newRow("add and edit rights") << 1 << 1 << true;
    QTest::newRow("add right without edit") << 1 << 0 << false;
    QTest::newRow("edit right without add") << 0 << 1 << false;
  }
  void tableForm() {
    QFETCH(int, add);
    QFETCH(int, edit);
    QFETCH(bool, addEnabled);
    Env env(currentEngine());
    QVERIFY(env.open());
    data::RightsOn = true;
    env.rights(QStringLiteral("ICHAT"), 1, add, edit, 0);
    // The application gets a child named FDM holding a data source named dsICHAT over a DOVIZ
    // dataset. The form's grid is later checked to be bound to that dataset. The stack object
    // leaves qApp's children when the test ends.
    QObject fdm(qApp);
    fdm.setObjectName(QStringLiteral("FDM"));
    auto *table = new TDDSet(&fdm);
    table->setETableName(QStringLiteral("DOVIZ"));
    auto *source = new db::DataSource(table, &fdm);
    source->setObjectName(QStringLiteral("dsICHAT"));

    QString name, caption;
    bool bound = false, newRec = true;
    whenModal([&](QWidget *form) {
      if (!qobject_cast<data::StdDaoFormBase *>(form))
        return;
      name = form->objectName();
      caption = form->windowTitle();
      bound = data::GridDataset(form->findChild<QObject *>(QStringLiteral("DBG"))) == table;
      newRec = form->findChild<QWidget *>(QStringLiteral("NewRec"))->isEnabled();
    });
    QCOMPARE(data::OpenTableForm(QStringLiteral("ICHAT")), int(vcl::mrCancel));
    // The form is named F plus the table name and titled with the table name.
    QCOMPARE(name, QStringLiteral("FICHAT"));
    QCOMPARE(caption, QStringLiteral("ICHAT"));
    QVERIFY(bound);
    QCOMPARE(newRec, addEnabled);
    QCOMPARE(topLevelsNamed(QStringLiteral("FICHAT")), 0);
  }

  void branchFilter_data() {
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("filter");
    QTest::newRow("none") << ""
                          << " 1=1 ";
    // The number is written with two digits, and rows whose branch is NULL or 0 are included too.
    QTest::newRow("branch 3") << "3"
                              << " (SUBEID=03 OR SUBEID IS NULL OR SUBEID=0) ";
    // Text that is not a number adds no SUBEID value, so only the NULL and 0 clauses remain.
    QTest::newRow("not a number") << "3 OR 1=1"
                                  << " (SUBEID IS NULL OR SUBEID=0) ";
  }
  void branchFilter() {
    QFETCH(QString, branch);
    QFETCH(QString, filter);
    data::BranchId = branch;
    QCOMPARE(data::BuildBranchFilter(), filter);
    // The global is cleared so later tests see no branch.
    data::BranchId.clear();
  }
};

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
