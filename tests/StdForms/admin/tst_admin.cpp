// The administration screens on a company database, on both engines: groups
// and their rights, the rights of one form, users and the sign-in that
// enforces what was set, and the audit log with the undo of a deletion.

#include "StdForms/admin/adminforms.h"
#include "StdForms/admin/boundeditors.h"
#include "StdForms/admin/logundo.h"
#include "StdForms/admin/rightsrows.h"
#include "StdForms/classicforms.h"
#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/forms/branches.h"
#include "data/forms/flogin.h"
#include "data/forms/formml.h"
#include "data/forms/launcher.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/grid/dbgrid.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "tests/support/formsenv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace stdforms;
using testsupport::currentEngine;

namespace {

// Runs pending events, then the objects queued for deferred deletion. This way forms closed during
// a test are really gone before the next check or the next test.
void flushDeletes() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The report designer as the log hands a SQL text over: records its memo.
class RecordingDesigner : public QDialog {
public:
  // The dialog carries the object name FRaporTas and a plain-text memo named MM. It is registered
  // under TFRaporTas in initTestCase, so a request for that class gives this recorder, and exec
  // reads the memo by that name.
  explicit RecordingDesigner(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRaporTas"));
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("MM"));
  }
  // Stores whatever text the memo holds at this point and answers mrOk at once. No modal loop is
  // ever entered, so the test cannot block here.
  int exec() override {
    seen.append(findChild<QPlainTextEdit *>(QStringLiteral("MM"))->toPlainText());
    return vcl::mrOk;
  }
  // Static so the test can read it after the log has made and dropped its own instance. Tests
  // clear it before the step they check.
  static inline QStringList seen;
};

// Per-test fixture on FormsEnv for the engine of the current row. The constructor clears the
// global form state, such as the rights caption and allowed branches, that an earlier test may
// have left set.
struct Env : testsupport::FormsEnv {
  explicit Env(testsupport::CompanyDb::Engine engine) : FormsEnv(engine) {
    data::FormNameMode = false;
    data::AllowedBranches.clear();
    data::RightsFormCaption.clear();
    data::ChosenKey.clear();
  }
  // Switches rights checking off, then deletes every top-level form of the two standard form bases
  // still open. The QPointers turn to null for a form already deleted along with another, and
  // deleting null does nothing. The final flush empties the deferred-deletion queue.
  ~Env() {
    data::RightsOn = false;
    QList<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<data::StdDevFormBase *>(w) || qobject_cast<data::StdAdoFormBase *>(w))
        forms.append(w);
    for (const QPointer<QWidget> &form : forms)
      delete form.data();
    flushDeletes();
  }

  // After the base opens, the session is user S of group GENEL. Rows are added for the group GENEL
  // (YGRUBU 1) and the user S (YGRUBU 0, empty password), a one-row TSTKART table, and its FORMLAR
  // entry FTstKart with caption Kartlar, which openCards relies on.
  bool open() {
    if (!FormsEnv::open())
      return false;
    fsdm->UserCode = QStringLiteral("S");
    fsdm->UserGroup = QStringLiteral("GENEL");
    exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES "
                        "('GENEL','Genel Grup',7,1)"));
    exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU,YGRUBU) VALUES "
                        "('S','Sistem','',7,'GENEL',0)"));
    exec(QStringLiteral(
        "CREATE TABLE TSTKART ([KARTID] [int] NOT NULL, [KODU] [nvarchar] (10) NULL, "
        "CONSTRAINT [PK_TSTKART] PRIMARY KEY ([KARTID]))"));
    exec(QStringLiteral("INSERT INTO TSTKART (KARTID,KODU) VALUES (1,'A1')"));
    exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,ETABLENAME,EORDER) VALUES "
                        "('FTstKart','Kartlar','Kartlar','TSTKART','KARTID')"));
    // The statement recorder is hooked up only after the set-up inserts, so statements holds only
    // what the test itself causes. fsdm is the context object, which ends the connection when fsdm
    // goes.
    QObject::connect(fsdm->DB, &db::Connection::willExecute, fsdm.get(),
                     [this](const QString &sql) { statements.append(sql); });
    return true;
  }
  int count(const QString &sql) { return value(sql).toInt(); }
  // Writes the captions, one per line with a final newline, as UTF-8 into Users.Cfg beside the
  // program; AddAllModules fails without this file. A failed QVERIFY here returns from this helper
  // only, and the calling test carries on.
  void writeUsersCfg(const QStringList &captions) {
    QFile file(vcl::ProgramFilePath(QStringLiteral("Users.Cfg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((captions.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  }
  // Every SQL text announced by willExecute since open. Tests clear it before a step whose
  // statements they count or forbid.
  QStringList statements;
};

// Finds a component by name and casts it to T. A miss or a wrong type logs the name and returns
// nullptr.
template <typename T> T *child(QObject *form, const char *name) {
  T *found = vcl::FindComponentAs<T>(form, QString::fromLatin1(name));
  if (!found)
    qWarning("no component %s", name);
  return found;
}

// Types into a bound line edit as a user does.
void type(QObject *form, const char *name, const QString &text) {
  auto *edit = child<QLineEdit>(form, name);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Chooses the entry shown as text in a look-up box, as a user does.
void choose(QObject *form, const char *name, const QString &text) {
  // Sets the index and also emits activated, as a real pick does, so both whatever follows the
  // index and whatever waits for activated run. The QVERIFYs return from this helper only, not
  // from the calling test.
  auto *box = child<grid::TcxDBLookupComboBox>(form, name);
  QVERIFY(box);
  const int at = box->findText(text);
  QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 lists no %2").arg(QLatin1String(name), text)));
  box->setCurrentIndex(at);
  emit box->activated(at);
}

// The entries a look-up box lists.
QStringList entries(const QComboBox *box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i)
    texts << box->itemText(i);
  return texts;
}

// The actions' enabled state after the form's rights were applied.
QString enabledActions(TFStdDev *form) {
  // Joins the enabled ones of AEkle, AYenile, ASil and ASec, in that fixed order, with commas.
  // With only ASil off it gives "AEkle,AYenile,ASec".
  QStringList on;
  for (const char *name : {"AEkle", "AYenile", "ASil", "ASec"})
    if (form->action(QString::fromLatin1(name))->isEnabled())
      on.append(QString::fromLatin1(name));
  return on.join(QLatin1Char(','));
}

// Opens the data-driven form FTstKart for the signed-in session.
TFStdDev *openCards() {
  // Opens the form by its FORMLAR name, then finds it among the open forms. The cast gives nullptr
  // if nothing opened or the form is not a TFStdDev.
  data::OpenDataDrivenForm(QStringLiteral("FTstKart"), 0, false);
  return qobject_cast<TFStdDev *>(data::FindOpenForm(QStringLiteral("FTstKart")));
}

// The session as the sign-in leaves it, through the log-in form.
void signIn(const QString &code, const QString &password) {
  // For the life of this object, WindowsTurkishCheck is replaced by a check that returns true. The
  // log-in form is then driven by setting both edits and calling BtnOkClick directly, and SignedIn
  // tells whether the pair was accepted.
  const vcl::HookReplacement turkish(data::WindowsTurkishCheck, [] { return true; });
  data::TFLogin login;
  login.show();
  login.EUserKodu->setText(code);
  login.ESifre->setText(password);
  login.ESifre->setFocus();
  login.BtnOkClick();
  QVERIFY(login.SignedIn);
  login.close();
}

// The LOG row of a deletion from table, newest first.
LoggedDeletion lastDeletion(Env &env, const QString &table) {
  // Reads the deletions logged for the table with the newest LOGID first, the name quoted by
  // QuoteSql. The first row becomes a LoggedDeletion in field order: log id, operation, table,
  // content. No row gives an empty LoggedDeletion, whose empty logId the caller checks.
  TDDSet *row = nullptr;
  data::OpenNewQuery(row, QStringLiteral("SELECT LOGID,ISLEM,TABLOADI,ICERIK1 FROM LOGLISTESI "
                                         "WHERE ISLEM='SIL' AND TABLOADI=") +
                              data::QuoteSql(table) + QStringLiteral(" ORDER BY LOGID DESC"));
  // The holder owns the set that OpenNewQuery handed back, so it is freed on both return paths.
  std::unique_ptr<TDDSet> holder(row);
  Q_UNUSED(env);
  if (!row || row->isEmpty())
    return {};
  return {row->fieldByName("LOGID")->asString(), row->fieldByName("ISLEM")->asString(),
          row->fieldByName("TABLOADI")->asString(), row->fieldByName("ICERIK1")->asString()};
}

// Inserts a row through the program's dataset and deletes it again, so that
// the audit writer logs it.
void insertAndDelete(const QString &table, const QVariantMap &values) {
  // The 1=0 filter opens the table with no rows. The set then holds only the record inserted here,
  // and deleteRecord removes exactly that one. Fields are set by name from the map in key order.
  TDDSet set;
  set.setConnection(FSDM->DB);
  set.setETableName(table);
  set.setEFilter(QStringLiteral("1=0"));
  set.open();
  set.insert();
  for (auto it = values.begin(); it != values.end(); ++it)
    set.fieldByName(it.key())->setValue(it.value());
  set.post();
  set.deleteRecord();
}

} // namespace

// Every test builds its own Env and opens its own forms; the Env destructor closes whatever forms
// are left open. Global flags a test switches on, such as RightsOn or the parameter cache, are
// switched off there or at the test's end.
class TestAdmin : public QObject {
  Q_OBJECT
private slots:
  // Qt Test repeats every test function once for each global row added here, one row per database
  // engine.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  // Registers the form classes once for the whole run. RecordingDesigner is put under TFRaporTas,
  // so the log's hand-over builds the recorder.
  void initTestCase() {
    RegisterStdDevForm();
    RegisterClassicForms();
    RegisterAdminForms();
    vcl::ClassRegistry::instance().registerClass(QStringLiteral("TFRaporTas"), [](QObject *parent) {
      return static_cast<QObject *>(new RecordingDesigner(qobject_cast<QWidget *>(parent)));
    });
  }

  // ---- rights end to end -----------------------------------------------------------

  // A group made on the groups form, its rights given on the rights form,
  // a user of it made on the users form: signed in as that user, the form
  // follows the rights.
  void groupRightsAreEnforcedAfterSignIn() {
    Env env(currentEngine());
    QVERIFY(env.open());
    {
      TFUserGrup groups;
      groups.show();
      groups.AEkleExecute();
      type(&groups, "EGrupKodu", QStringLiteral("MUHASEBE"));
      type(&groups, "EGrupAdi", QStringLiteral("Muhasebe Grubu"));
      auto *level = groups.findChild<QComboBox *>();
      QVERIFY(level);
      // Index 7 of the level box is stored as YETKISI=7, and the code and name typed are stored as
      // the group row, as the count after the save shows.
      level->setCurrentIndex(7);
      emit level->activated(7);
      groups.AKaydetExecute();
      groups.close();
    }
    QCOMPARE(env.count("SELECT COUNT(*) FROM [USER] WHERE KODU='MUHASEBE' AND YGRUBU=1 AND "
                       "YETKISI=7"),
             1);

    // The rights of the form "Kartlar", from the form itself.
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, data::HashPassword("gizli"));
    TFStdDev *cards = openCards();
    QVERIFY(cards);
    bool listed = false;
    // Runs when the rights form comes up modal. It adds the missing groups, finds MUHASEBE among
    // the rows for the caption Kartlar and turns its SIL off. listed proves the handler ran at
    // all.
    testsupport::whenModal([&](QWidget *form) {
      auto *rights = qobject_cast<TFYetkiTDev *>(form);
      QVERIFY(rights);
      QCOMPARE(rights->Panel1Caption->text(), QStringLiteral("Kartlar Yetkileri"));
      rights->GruplarEkle1->trigger();
      TDDSet *list = rights->tDBG;
      QVERIFY(list->locate(QStringLiteral("KODU"), QStringLiteral("MUHASEBE")));
      QCOMPARE(list->fieldByName("ADI")->asString(), QStringLiteral("Muhasebe Grubu"));
      QCOMPARE(list->fieldByName("FORM")->asString(), QStringLiteral("Kartlar"));
      list->edit();
      list->fieldByName("SIL")->setValue(0);
      list->post();
      listed = true;
    });
    // Prompts come in this order: the system password, written as a hash above and answered in
    // plain text, then the message shown before the missing groups are added.
    env.prompts.expectPassword(QStringLiteral("gizli"), QStringLiteral("System Password"));
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Listede Olmayan Gruplar Eklenecektir"));
    cards->action(QStringLiteral("AYetkiler"))->execute();
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(listed);
    delete cards;
    flushDeletes();
    // The added row has LISTE, EKLE and YENILE on; of the flags checked, only SIL was turned off
    // in the list.
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='MUHASEBE' AND FORM='Kartlar' AND "
                       "LISTE=1 AND EKLE=1 AND YENILE=1 AND SIL=0"),
             1);

    // The user, in that group.
    {
      TFUser users;
      users.show();
      users.AEkleExecute();
      type(&users, "EUserKodu", QStringLiteral("AYSE"));
      type(&users, "EUserAdi", QStringLiteral("Ayse Kaya"));
      // The password field is masked on screen, yet the value is stored as typed, SIFRESI='G7'
      // below.
      type(&users, "EUserSifresi", QStringLiteral("G7"));
      choose(&users, "EUserGrubu", QStringLiteral("MUHASEBE"));
      QCOMPARE(users.EUserGrupAdi->currentText(), QStringLiteral("Muhasebe Grubu"));
      QCOMPARE(child<QLineEdit>(&users, "EUserSifresi")->echoMode(), QLineEdit::Password);
      users.AKaydetExecute();
    }
    // YGRUBU 0 marks this row as a user, where the group rows hold 1.
    QCOMPARE(env.count("SELECT COUNT(*) FROM [USER] WHERE KODU='AYSE' AND GRUBU='MUHASEBE' AND "
                       "YGRUBU=0 AND SIFRESI='G7'"),
             1);

    signIn(QStringLiteral("AYSE"), QStringLiteral("G7"));
    QCOMPARE(env.fsdm->UserGroup, QStringLiteral("MUHASEBE"));
    QCOMPARE(data::UserLevel, 7);
    // Rights are applied only with RightsOn set. The form is opened again after sign-in, and the
    // SIL=0 row leaves ASil as the one action off.
    data::RightsOn = true;
    cards = openCards();
    QVERIFY(cards);
    QCOMPARE(enabledActions(cards), QStringLiteral("AEkle,AYenile,ASec"));
  }

  // Without a row for the caption the level decides; a row in lower-case
  // Turkish letters governs the upper-case caption and is in its rights list.
  void levelFallbackAndFoldedCaption() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Group UC at level 3 has no USERD row for Kartlar, yet its actions come out the same as under
    // MUHASEBE's SIL=0 row: ASil off, the rest on.
    env.exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES "
                            "('UC','Üçüncü',3,1)"));
    env.fsdm->UserGroup = QStringLiteral("UC");
    data::UserLevel = 3;
    data::RightsOn = true;
    TFStdDev *cards = openCards();
    QVERIFY(cards);
    QCOMPARE(enabledActions(cards), QStringLiteral("AEkle,AYenile,ASec"));
    delete cards;

    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,"
                            "RAPOR,DETAY) VALUES ('UC','kartlar şubesi',1,0,0,0,1,1,1,1,1)"));
    // The caption is looked up in upper case with dotted İ and still finds the row stored in lower
    // case. Turkish casing pairs ş with Ş and i with İ, so a fold that knows them is needed.
    const data::FormRights rights =
        data::ReadFormRights(QStringLiteral("UC"), QStringLiteral("KARTLAR ŞUBESİ"));
    QVERIFY(!rights[0] && !rights[1] && !rights[2] && rights[3]);

    // With rights off and the caption set, the rights list opens on that caption and lists the
    // lower-case row as its one record.
    data::RightsOn = false;
    data::RightsFormCaption = QStringLiteral("KARTLAR ŞUBESİ");
    TFYetkiTDev list;
    list.show();
    QCOMPARE(list.tDBG->recordCount(), 1);
    QCOMPARE(list.tDBG->fieldByName("FORM")->asString(), QStringLiteral("kartlar şubesi"));
  }

  // ---- bulk adds ---------------------------------------------------------------------

  // "Grupları Ekle" and "Kullanıcıları Ekle" of both rights forms: a row
  // with all nine flags on for each group (or user) without one, whatever
  // its level; a code with a row for the caption in other letters keeps it;
  // the counter follows; a second press adds nothing.
  void bulkAddsGiveEveryRight_data() {
    // classic picks TFYetkiT with push buttons instead of TFYetkiTDev with actions. groups picks
    // the group add over the user add. added is the comma-joined codes expected to gain a row with
    // all nine flags on.
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("groups");
    QTest::addColumn<QString>("added");
    QTest::newRow("Grupları Ekle") << false << true << "IKI";
    QTest::newRow("Kullanıcıları Ekle") << false << false << "S,U2";
    QTest::newRow("classic Grupları Ekle") << true << true << "IKI";
    QTest::newRow("classic Kullanıcıları Ekle") << true << false << "S,U2";
  }
  void bulkAddsGiveEveryRight() {
    QFETCH(bool, classic);
    QFETCH(bool, groups);
    QFETCH(QString, added);
    Env env(currentEngine());
    QVERIFY(env.open());
    // IKI is a group of level 2 and U2 a user of level 1. A row with a NULL code and GENEL's row
    // under KARTLAR are seeded. GENEL, with a row in other letters, gains nothing, so the groups
    // add gives only IKI and the users add gives S and U2.
    env.exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES "
                            "('IKI','İki',2,1)"));
    env.exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES "
                            "('U2','Kullanıcı',1,0)"));
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES (NULL,'Kartlar',1)"));
    env.exec(
        QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('GENEL','KARTLAR',1,0)"));
    data::RightsFormCaption = QStringLiteral("Kartlar");
    std::unique_ptr<QWidget> form;
    std::function<void()> press;
    TDDSet *list = nullptr;
    QLabel *counter = nullptr;
    if (classic) {
      auto *f = new TFYetkiT;
      form.reset(f);
      list = f->tDBG;
      // Only the classic form has this record counter. For the other form it stays null and the
      // counter check is skipped.
      counter = f->core()->LCount;
      QPushButton *button = groups ? f->GruplarEkle1 : f->KullanclarEkle1;
      press = [button] { button->click(); };
    } else {
      auto *f = new TFYetkiTDev;
      form.reset(f);
      list = f->tDBG;
      QAction *action = groups ? f->GruplarEkle1 : f->KullanclarEkle1;
      press = [action] { action->trigger(); };
    }
    form->show();
    const QString question = groups ? QStringLiteral("Listede Olmayan Gruplar Eklenecektir")
                                    : QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir");
    // Counted before the press, so the growth can be set against the rows that came out with every
    // flag on.
    const int before = env.count("SELECT COUNT(*) FROM USERD");
    env.prompts.expectMessage(vcl::mrOk, question);
    press();
    QVERIFY(env.prompts.verifyDone());
    QStringList codes;
    QSqlQuery q = env.fsdm->DB->exec(
        QStringLiteral("SELECT KODU FROM USERD WHERE FORM='Kartlar' AND LISTE=1 AND EKLE=1 AND "
                       "YENILE=1 AND SIL=1 AND SEC=1 AND COGALT=1 AND YAZDIR=1 AND RAPOR=1 AND "
                       "DETAY=1 ORDER BY KODU"));
    while (q.next())
      codes << q.value(0).toString();
    QCOMPARE(codes.join(QLatin1Char(',')), added);
    // The table grew by exactly the rows found with all nine flags, so the add wrote nothing else.
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD"), before + int(codes.size()));
    // GENEL's seeded row is left as it was, its SIL still 0.
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='GENEL' AND SIL=0"), 1);
    // The two seeded rows, NULL-code and upper-case KARTLAR, both show under the caption, hence 2
    // plus the added ones.
    QCOMPARE(list->recordCount(), 2 + int(codes.size()));
    if (counter)
      QCOMPARE(counter->text(), QStringLiteral("Toplam : %1 Kayıt").arg(list->recordCount()));
    // A second press still asks, but every code now has a row, so nothing is added.
    env.prompts.expectMessage(vcl::mrOk, question);
    press();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD"), before + int(codes.size()));
  }

  void allModulesOnceAndTheMissingFile() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Without Users.Cfg the call throws and writes no USERD row.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, AddAllModules(QStringLiteral("GENEL"), 2));
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD"), 0);
    env.writeUsersCfg({QStringLiteral("Kartlar"), QStringLiteral("Rehber")});
    // The file has two captions. The first call returns 2 and the repeat returns 0, yet GENEL ends
    // with four rows, because a caption yields a plain row and a 'Menu' row. At level 2 the Rehber
    // row has YENILE and SIL off, while 'Rehber Menu' has SIL on.
    QCOMPARE(AddAllModules(QStringLiteral("GENEL"), 2), 2);
    QCOMPARE(AddAllModules(QStringLiteral("GENEL"), 2), 0);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='GENEL'"), 4);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE FORM='Rehber' AND LISTE=1 AND EKLE=1 AND "
                       "YENILE=0 AND SIL=0 AND DETAY=1"),
             1);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE FORM='Rehber Menu' AND LISTE=1 AND "
                       "SIL=1 AND DETAY=1"),
             1);
  }

  // Give and take walk down the rows; an empty list has its own texts.
  void giveAndTakeWalkTheRows() {
    Env env(currentEngine());
    QVERIFY(env.open());
    data::RightsFormCaption = QStringLiteral("Kartlar");
    TFYetkiTDev form;
    form.show();
    // On an empty list each of the two actions shows its own message, and neither changes
    // anything.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz..."));
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz..."));
    form.HepsiniVer1->trigger();
    form.mYetkileriAl1->trigger();
    QVERIFY(env.prompts.verifyDone());
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('A','Kartlar',0,0)"));
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('B','Kartlar',0,0)"));
    // The rows went in behind the open set, so it is reopened to show them.
    ReOpen(form.tDBG);
    form.tDBG->first();
    // Starting on the first row, each press gives the current row every flag and moves to the
    // next, so two presses cover A and B. The take that follows, from the first row again, clears
    // only A.
    form.HepsiniVer1->trigger();
    form.HepsiniVer1->trigger();
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE LISTE=1 AND SIL=1 AND DETAY=1"), 2);
    form.tDBG->first();
    form.mYetkileriAl1->trigger();
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='A' AND LISTE=0 AND SIL=0"), 1);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='B' AND LISTE=1"), 1);
    // A new row takes the caption.
    form.tDBG->insert();
    // insert fills FORM with the open caption, so a new row needs only its code to be stored.
    QCOMPARE(form.tDBG->fieldByName("FORM")->asString(), QStringLiteral("Kartlar"));
    form.tDBG->fieldByName("KODU")->setValue(QStringLiteral("C"));
    form.tDBG->post();
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='C' AND FORM='Kartlar'"), 1);
  }

  // The classic rights form: the caption's rows, the bulk add, and a click
  // on a flag column toggling it on every selected row.
  void classicRightsForm() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // A and B are under the caption in two spellings and C under another. The classic form lists
    // the two Kartlar rows only.
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('A','Kartlar',0,0)"));
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('B','KARTLAR',0,1)"));
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('C','Rehber',0,0)"));
    data::RightsFormCaption = QStringLiteral("Kartlar");
    TFYetkiT form;
    form.show();
    QCOMPARE(form.LForm->text(), QStringLiteral("Kartlar"));
    QCOMPARE(form.core()->Panel1->text(), QStringLiteral("Kartlar Yetkileri"));
    QCOMPARE(form.tDBG->recordCount(), 2);
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Listede Olmayan Gruplar Eklenecektir"));
    // The bulk add brings GENEL, the only group, as the third row.
    form.GruplarEkle1->click();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(form.tDBG->recordCount(), 3);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='GENEL' AND FORM='Kartlar'"), 1);

    QApplication::setActiveWindow(&form);
    form.core()->DBG->setFocus();
    QVERIFY(form.core()->DBG->hasFocus());
    form.core()->DBG->setMultiSelect(true);
    // A is added to the multi-selection and B is the current row when the click comes. C stays
    // outside both.
    QVERIFY(form.tDBG->locate(QStringLiteral("KODU"), QStringLiteral("A")));
    form.core()->DBG->selectCurrentRecord(true);
    QVERIFY(form.tDBG->locate(QStringLiteral("KODU"), QStringLiteral("B")));
    // SIL flips on every row the click covers: A goes from 0 to 1 and B from 1 to 0, while C, not
    // covered, keeps 0.
    form.DBGMouseUp(QStringLiteral("SIL"));
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='A' AND SIL=1"), 1);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='B' AND SIL=0"), 1);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='C' AND SIL=0"), 1);
    // Not a flag column: nothing changes.
    form.DBGMouseUp(QStringLiteral("KODU"));
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='A'"), 1);
  }

  // A rights row without its code or its caption is refused with the
  // required-field message when the list is closed, and nothing is stored.
  void rightsRowNeedsCodeAndForm_data() {
    // ERASED is a marker, not a code. The loop below then sets the field to an empty string
    // instead of clearing it to null, so both kinds of blank reach the required check. Messages
    // differ by form: the classic one names the field, the other its title.
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << false << ""
                             << "Kartlar"
                             << "Grup Kodu Alanı Doldurulması Zorunludur";
    QTest::newRow("no caption") << false << "IKI"
                                << ""
                                << "Form Adı Alanı Doldurulması Zorunludur";
    QTest::newRow("classic no code") << true << ""
                                     << "Kartlar"
                                     << "KODU Alanı Doldurulması Zorunludur";
    QTest::newRow("classic code erased") << true << "ERASED"
                                         << "Kartlar"
                                         << "KODU Alanı Doldurulması Zorunludur";
    QTest::newRow("classic no caption") << true << "IKI"
                                        << ""
                                        << "FORM Alanı Doldurulması Zorunludur";
  }
  void rightsRowNeedsCodeAndForm() {
    QFETCH(bool, classic);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    Env env(currentEngine());
    QVERIFY(env.open());
    data::RightsFormCaption = QStringLiteral("Kartlar");
    std::unique_ptr<QWidget> form;
    TDDSet *list = nullptr;
    std::function<void()> close;
    if (classic) {
      auto *f = new TFYetkiT;
      form.reset(f);
      list = f->tDBG;
      // The classic form is closed with its post button and the other with its Kapat action. The
      // required-field check is expected to run on that close.
      close = [f] { f->core()->BtnPost->click(); };
    } else {
      auto *f = new TFYetkiTDev;
      form.reset(f);
      list = f->tDBG;
      close = [f] { f->action(QStringLiteral("Kapat"))->execute(); };
    }
    form->show();
    // insert prefills FORM with the caption, so a blank caption is made by clearing it afterwards.
    list->insert();
    QCOMPARE(list->fieldByName("FORM")->asString(), QStringLiteral("Kartlar"));
    for (auto [field, value] : {std::pair{"KODU", code}, std::pair{"FORM", caption}}) {
      if (value == QLatin1String("ERASED"))
        list->fieldByName(QString::fromLatin1(field))->setAsString(QString());
      else if (value.isEmpty())
        list->fieldByName(QString::fromLatin1(field))->clear();
      else
        list->fieldByName(QString::fromLatin1(field))->setValue(value);
    }
    env.prompts.expectMessage(vcl::mrOk, message);
    close();
    QVERIFY(env.prompts.verifyDone());
    // The refused row never reached USERD.
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD"), 0);
  }

  // A design file written by the earlier version paired the titles with the
  // fields by position (the hidden USERDID first): it is mended by name, so
  // the title over each flag is the flag's and a click under it changes it.
  void classicRightsDesignFileByName_data() {
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("first show") << false;
    QTest::newRow("earlier file") << true;
  }
  void classicRightsDesignFileByName() {
    QFETCH(bool, earlierFile);
    Env env(currentEngine());
    QVERIFY(env.open());
    // The order the grid must show its columns in, and the title each field must carry, paired by
    // position in these two lists.
    const QStringList fields = {"KODU", "ADI", "FORM",   "LISTE",  "EKLE",  "YENILE",
                                "SIL",  "SEC", "COGALT", "YAZDIR", "DETAY", "RAPOR"};
    const QStringList titles = {"Grup Kodu", "Grup Adı", "Form Adı", "Liste",  "Ekle",  "Yenile",
                                "Sil",       "Seç",      "Çoğalt",   "Yazdır", "Detay", "Listele"};
    const QString path = vcl::ProgramFilePath(QStringLiteral("Tnm/FYetkiT.tnm"));
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    if (earlierFile) {
      vcl::IniFile ini(path);
      // The earlier layout is built by writing USERDID and then the titles, so each field gets its
      // neighbour's title. For example KODU gets USERDID and SIL gets Yenile, each with width 64.
      const QStringList positional = QStringList{"USERDID"} + titles;
      for (int i = 0; i < fields.size(); ++i)
        ini.WriteString("Alanlar", fields[i], positional[i] + ",64");
    }
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,"
                            "RAPOR,DETAY) VALUES ('GENEL','Kartlar',1,1,1,1,1,1,1,1,1)"));
    data::RightsFormCaption = QStringLiteral("Kartlar");
    TFYetkiT form;
    form.show();
    grid::DBGrid *grid = form.core()->DBG;
    QStringList shownFields, shownTitles;
    for (int i = 0; i < grid->columnCount(); ++i) {
      shownFields << grid->column(i)->fieldName();
      shownTitles << grid->column(i)->shownTitle();
    }
    QCOMPARE(shownFields, fields);
    QCOMPARE(shownTitles, titles);
    vcl::IniFile ini(path);
    // After the form shows, the file holds each field's own title. With an earlier file the width
    // 64 is kept after the comma.
    QCOMPARE(ini.ReadString("Alanlar", "SIL").section(',', 0, 0), QStringLiteral("Sil"));
    if (earlierFile)
      QCOMPARE(ini.ReadString("Alanlar", "SIL").section(',', 1), QStringLiteral("64"));
    // KODU and FORM are written as the required fields and are the ones the form holds as
    // required.
    QCOMPARE(ini.ReadSection("Zorunlu Alanlar"), QStringList({"KODU", "FORM"}));
    QCOMPARE(form.core()->RequiredFields, QStringList({"KODU", "FORM"}));
  }

  // ---- users -------------------------------------------------------------------------

  void usersListAndTheGroupButton() {
    Env env(currentEngine());
    QVERIFY(env.open());
    TFUser form;
    form.show();
    QCOMPARE(form.tDBG->recordCount(), 1); // S; the group GENEL is not listed
    // The password column is neither shown in the grid nor part of its selection text.
    QVERIFY(!form.DBG->columnByFieldName(QStringLiteral("SIFRESI")));
    QVERIFY(!form.DBG->selectionText().contains(QStringLiteral("SIFRESI")));
    // With a group: the group's record page.
    QString shown;
    // With GRUBU set, the button opens the group form on GENEL with OpenMode 1. The handler
    // records both and cancels.
    testsupport::whenModal([&](QWidget *w) {
      if (auto *groups = qobject_cast<TFUserGrup *>(w)) {
        shown = groups->tDBG->fieldByName("KODU")->asString() + QLatin1Char('/') +
                QString::number(groups->OpenMode);
        groups->tDBG->cancel();
      }
    });
    form.SpeedButton1Click();
    QCOMPARE(shown, QStringLiteral("GENEL/1"));
    // Without one: the group chosen.
    form.tDBG->edit();
    form.tDBG->fieldByName("GRUBU")->clear();
    // With GRUBU cleared, the button opens the group form for a choice instead, and ASec writes
    // the chosen group, GENEL, into GRUBU.
    testsupport::whenModal([&](QWidget *w) {
      if (auto *groups = qobject_cast<TFUserGrup *>(w))
        groups->ASecExecute();
    });
    form.SpeedButton1Click();
    QCOMPARE(form.tDBG->fieldByName("GRUBU")->asString(), QStringLiteral("GENEL"));
    form.tDBG->cancel();
  }

  // Each look-up box of the record page: choosing an entry writes its key,
  // the shown entry follows the key, and an empty or unknown key shows none.
  void userLookups_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QVariant>("chosenKey");
    QTest::addColumn<QVariant>("otherKey");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<QVariant>("unknownKey");
    QTest::addColumn<QStringList>("listed");
    struct Case {
      const char *box, *field, *chosen;
      QVariant chosenKey, otherKey;
      const char *otherText;
      QVariant unknownKey;
      QStringList listed;
    };
    // For each box: the entry picked and the key it writes, another key and the text it must show,
    // a key of no entry, and the expected list, empty where the list is not checked. EUserGrubu
    // and EUserGrupAdi both write GRUBU, one listing codes and one names. Branch entries read
    // code, dash, name.
    const Case cases[] = {
        {"EUserDil", "DIL", "ENGLISH", "EN", "TR", "TURKCE", "XX", {}},
        {"EUserGrubu",
         "GRUBU",
         "MUHASEBE",
         "MUHASEBE",
         "GENEL",
         "GENEL",
         "YOK",
         {"GENEL", "MUHASEBE"}},
        {"EUserGrupAdi",
         "GRUBU",
         "Muhasebe",
         "MUHASEBE",
         "GENEL",
         "Genel Grup",
         "YOK",
         {"Genel Grup", "Muhasebe"}},
        {"EUserSubeId", "SUBEID", "B - Şube", 2, 1, "A - Merkez", 99, {"A - Merkez", "B - Şube"}},
        {"EUserDepoId", "DEPOID", "D2", 2, 1, "D1", 99, {"D1", "D2"}},
    };
    for (const Case &c : cases)
      QTest::newRow(c.box) << c.box << c.field << QString::fromUtf8(c.chosen) << c.chosenKey
                           << c.otherKey << QString::fromUtf8(c.otherText) << c.unknownKey
                           << c.listed;
  }
  void userLookups() {
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, chosen);
    QFETCH(QVariant, chosenKey);
    QFETCH(QVariant, otherKey);
    QFETCH(QString, otherText);
    QFETCH(QVariant, unknownKey);
    QFETCH(QStringList, listed);
    Env env(currentEngine());
    QVERIFY(env.open());
    // The server engine's language list is on the set-up database: here the
    // company database (the file engine reads its own).
    env.fsdm->DBSetup->setConnectionString(env.company.connectionString());
    // A group, two branches and a store in each give the group, branch and store boxes their
    // entries.
    env.exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES "
                            "('MUHASEBE','Muhasebe',3,1)"));
    env.exec(
        QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'A','Merkez')"));
    env.exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'B','Şube')"));
    env.exec(QStringLiteral("INSERT INTO DEPO (DEPOID,DEPOADI,SUBEID) VALUES (1,'D1',1)"));
    env.exec(QStringLiteral("INSERT INTO DEPO (DEPOID,DEPOADI,SUBEID) VALUES (2,'D2',2)"));
    TFUser form;
    form.show();
    auto *lookup = child<grid::TcxDBLookupComboBox>(&form, box.toLatin1().constData());
    QVERIFY(lookup);
    if (!listed.isEmpty())
      QCOMPARE(entries(lookup), listed);
    db::Field *f = form.tDBG->fieldByName(field);

    // AYenile goes to the record page of S, and AKaydet stores the pick, which the query then
    // reads from the database.
    form.AYenileExecute();
    choose(&form, box.toLatin1().constData(), chosen);
    QCOMPARE(f->asString(), chosenKey.toString());
    form.AKaydetExecute();
    QCOMPARE(
        env.value(QStringLiteral("SELECT %1 FROM [USER] WHERE KODU='S'").arg(field)).toString(),
        chosenKey.toString());
    QCOMPARE(lookup->currentText(), chosen);

    // Key changes made on the field drive the box. A known key shows its text, an unknown one sets
    // the index to -1 with no text, null shows nothing, and cancel brings back the saved pick.
    form.tDBG->edit();
    f->setValue(otherKey);
    QCOMPARE(lookup->currentText(), otherText);
    f->setValue(unknownKey);
    QCOMPARE(lookup->currentIndex(), -1);
    QCOMPARE(lookup->currentText(), QString());
    f->clear();
    QCOMPARE(lookup->currentText(), QString());
    form.tDBG->cancel();
    QCOMPARE(lookup->currentText(), chosen);
  }

  void branchPickerWritesTheListAndFiltersStores() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.exec(
        QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'A','Merkez')"));
    env.exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (2,'B','Şube')"));
    env.exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (3,'C','Üç')"));
    env.exec(QStringLiteral("INSERT INTO DEPO (DEPOID,DEPOADI,SUBEID) VALUES (1,'D1',1)"));
    env.exec(QStringLiteral("INSERT INTO DEPO (DEPOID,DEPOADI,SUBEID) VALUES (2,'D2',2)"));
    env.exec(QStringLiteral("INSERT INTO DEPO (DEPOID,DEPOADI,SUBEID) VALUES (3,'D3',3)"));
    // For this object's lifetime the chooser ticks each item whose text does not start with C and
    // returns true, so branches A and B are picked and C is left out.
    const vcl::HookReplacement chooser(data::CheckListChooser,
                                       [](const QString &, QList<data::CheckListItem> &items) {
                                         for (data::CheckListItem &item : items)
                                           item.checked = !item.text.startsWith(QLatin1Char('C'));
                                         return true;
                                       });
    TFUser form;
    form.show();
    form.EUserSubeKodlariPropertiesButtonClick();
    // The picked codes are stored with a comma at both ends, ',A,B,'. The stores are cut to those
    // of the picked branches, D1 and D2.
    QCOMPARE(form.tDBG->fieldByName("SKODU")->asString(), QStringLiteral(",A,B,"));
    QCOMPARE(form.tDepo->recordCount(), 2);
    QCOMPARE(entries(form.EUserDepoId), QStringList({"D1", "D2"}));
    form.tDBG->cancel();
  }

  // Deleting a user in the users form asks first (the standard delete);
  // yes removes the user with his rights rows, no keeps both, and a delete
  // the database refuses keeps the rights rows as well.
  void deletingAUser_data() {
    // answer is what the delete prompt gets. usersLeft and rightsLeft are the counts of AHMET's
    // rows in [USER] and USERD afterwards.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("usersLeft");
    QTest::addColumn<int>("rightsLeft");
    QTest::newRow("yes") << int(vcl::mrYes) << false << 0 << 0;
    QTest::newRow("no") << int(vcl::mrNo) << false << 1 << 2;
    QTest::newRow("refused by the database") << int(vcl::mrYes) << true << 1 << 2;
  }
  void deletingAUser() {
    QFETCH(int, answer);
    QFETCH(bool, refused);
    QFETCH(int, usersLeft);
    QFETCH(int, rightsLeft);
    Env env(currentEngine());
    QVERIFY(env.open());
    env.exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES "
                            "('AHMET','Ahmet',3,0)"));
    for (const char *caption : {"Kartlar", "Rehber"})
      env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('AHMET','%1',1)")
                   .arg(QLatin1String(caption)));
    // S's own rights row must survive, whatever happens to AHMET's.
    env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('S','Kartlar',1)"));
    if (refused) {
      // Statements the dialect translator is not asked to map.
      QSqlQuery raw(env.fsdm->DB->database());
      // SQLite raises the error inside a BEFORE DELETE trigger. PostgreSQL needs a trigger
      // function first and then a row trigger on the lower-case table name.
      const bool sqlite = currentEngine() == testsupport::CompanyDb::Engine::SQLite;
      QVERIFY(raw.exec(sqlite ? QStringLiteral("CREATE TRIGGER NO_USER_DELETE BEFORE DELETE ON "
                                               "\"USER\" BEGIN SELECT RAISE(ABORT,'refused'); END")
                              : QStringLiteral("CREATE FUNCTION no_user_delete() RETURNS trigger "
                                               "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                                               "'refused'; END $$")));
      if (!sqlite)
        QVERIFY2(raw.exec(QStringLiteral("CREATE TRIGGER no_user_delete BEFORE DELETE ON "
                                         "\"user\" FOR EACH ROW EXECUTE FUNCTION "
                                         "no_user_delete()")),
                 qPrintable(raw.lastError().text()));
    }
    TFUser form;
    form.show();
    QVERIFY(form.tDBG->locate(QStringLiteral("KODU"), QStringLiteral("AHMET")));
    // The delete asks first. When the database refuses, its message is shown next and answered
    // with OK.
    env.prompts.expectMessage(answer, QStringLiteral("1 Adet Seçili Kayıt Silinecektir"));
    if (refused)
      env.prompts.expectMessage(vcl::mrOk, QStringLiteral("refused"));
    form.action(QStringLiteral("ASil"))->trigger();
    flushDeletes();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.count("SELECT COUNT(*) FROM [USER] WHERE KODU='AHMET'"), usersLeft);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='AHMET'"), rightsLeft);
    QCOMPARE(env.count("SELECT COUNT(*) FROM USERD WHERE KODU='S'"), 1);
    // No transaction is left open after the delete, whether it was answered no, refused or carried
    // out.
    QVERIFY(!env.fsdm->DB->inTransaction());
  }

  // ---- settings ------------------------------------------------------------------------

  void settingsAreReadAnewAfterClose() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // With the parameter cache on, the first read returns the default 1 and leaves a Deneme Ayari
    // row holding it, which the config form then finds.
    data::ParameterCacheOn = true;
    QCOMPARE(data::ReadConfig("Santral", "Deneme Ayari", "1"), QStringLiteral("1"));
    {
      TFConfig form;
      form.show();
      QVERIFY(form.tDBG->locate(QStringLiteral("KEYNAME"), QStringLiteral("Deneme Ayari")));
      QCOMPARE(form.tDBG->fieldByName("DEGERI")->asString(), QStringLiteral("1"));
      QVERIFY(!form.LDB->text().isEmpty());
      form.EDegeri->setFocus();
      form.EDegeri->selectAll();
      QTest::keyClicks(form.EDegeri, QStringLiteral("5"));
      form.tDBG->post();
      form.close();
    }
    // The value saved in the form is what a read gives after the close, though the cache was on.
    // The cache is switched off again for the tests that follow.
    QCOMPARE(data::ReadConfig("Santral", "Deneme Ayari", "1"), QStringLiteral("5"));
    data::ParameterCacheOn = false;
  }

  void secretSettingsAreMaskedAndStoredHashed() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.fsdm->DB->setEUserCode(QStringLiteral("S (pc)"));
    // The read creates the secret key's row with an empty default, so the form can find and mark
    // it as secret.
    data::ReadConfig(data::PasswordSection, "Rapor Tasarıma Giriş Şifresi", "");
    TFConfig form;
    form.show();
    QVERIFY(form.tDBG->locate(QStringLiteral("KEYNAME"),
                              QStringLiteral("Rapor Tasarıma Giriş Şifresi")));
    QVERIFY(form.currentIsSecret());
    form.EDegeri->setFocus();
    QTest::keyClicks(form.EDegeri, QStringLiteral("Gizli42"));
    form.tDBG->post();
    // After post the grid shows four stars and the edit is emptied. What is stored is a password
    // hash that matches the typed text.
    QCOMPARE(form.tDBG->fieldByName("DEGERI")->asString(), QStringLiteral("****"));
    QCOMPARE(form.EDegeri->text(), QString());
    const QString stored =
        env.value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Rapor Tasarıma Giriş Şifresi'")
            .toString();
    QVERIFY(data::IsPasswordHash(stored));
    QVERIFY(data::PasswordMatches(stored, QStringLiteral("Gizli42")));
    // Neither the typed text nor hash text reaches LOG or CONFIG in readable form, yet the CONFIG
    // change is still logged.
    QCOMPARE(env.count("SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%Gizli42%' OR "
                       "DEGISIKLIK LIKE '%Gizli42%' OR ICERIK1 LIKE '%argon2%'"),
             0);
    QVERIFY(env.count("SELECT COUNT(*) FROM LOG WHERE [TABLE]='CONFIG'") > 0);
    QCOMPARE(env.count("SELECT COUNT(*) FROM CONFIG WHERE VALUESTR LIKE '%Gizli42%'"), 0);
  }

  // ---- messages --------------------------------------------------------------------------

  void messagesOfTheUser() {
    Env env(currentEngine());
    QVERIFY(env.open());
    env.exec(
        QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES ('AYSE','Ayşe',3,0)"));
    // There are three messages: two to S, one unread and one read, and one from S to another user.
    // The form opens on S's unread one alone.
    env.exec(QStringLiteral("INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES "
                            "(1,'2026-03-01 10:00:00',0,'okunmadi','AYSE','S')"));
    env.exec(QStringLiteral("INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES "
                            "(2,'2026-03-02 10:00:00',1,'okundu','AYSE','S')"));
    env.exec(QStringLiteral("INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES "
                            "(3,'2026-03-03 10:00:00',0,'baskasina','S','AYSE')"));
    TFMesaj form;
    form.show();
    QCOMPARE(form.tDBG->recordCount(), 1);
    QCOMPARE(form.tDBG->fieldByName("GONDERENADI")->asString(), QStringLiteral("Ayşe"));
    QCOMPARE(form.dblkcbbALANKODU->currentText(), QStringLiteral("S"));
    QCOMPARE(form.dblkcbbALANADI->currentText(), QStringLiteral("Sistem"));
    // CBHEPSI adds the read message, 2 rows, and leaves OkunmusMesajlar checked.
    form.CBHEPSI->click();
    QCOMPARE(form.tDBG->recordCount(), 2);
    QVERIFY(form.OkunmusMesajlar->isChecked());

    // Reading a message marks it.
    QVERIFY(form.tDBG->locate(QStringLiteral("ID"), 1));
    // On a received message AKaydet is captioned &Okudum, and running it stores OKUNDU=1.
    form.AYenileExecute();
    QCOMPARE(form.action(QStringLiteral("AKaydet"))->text(), QStringLiteral("&Okudum"));
    form.AKaydetExecute();
    QCOMPARE(env.count("SELECT COUNT(*) FROM MESAJ WHERE ID=1 AND OKUNDU=1"), 1);

    // A new message: defaults, captions, Enter in the memo, trimming.
    form.action(QStringLiteral("AEkle"))->execute();
    // A new message gets sender S, OKUNDU 0 and a time within a minute of now. AKaydet turns to
    // &Gönder and the read box is hidden.
    QCOMPARE(form.tDBG->fieldByName("GONDEREN")->asString(), QStringLiteral("S"));
    QCOMPARE(form.tDBG->fieldByName("OKUNDU")->asInteger(), 0);
    QVERIFY(qAbs(form.tDBG->fieldByName("TARIH")->asDateTime().secsTo(
                QDateTime::currentDateTime())) < 60);
    QCOMPARE(form.action(QStringLiteral("AKaydet"))->text(), QStringLiteral("&Gönder"));
    QVERIFY(!form.dbchkOKUNDU->isVisibleTo(&form));
    form.MemoMesaj->setFocus();
    // Blanks before and after and a Return in the middle are typed. The stored text, checked
    // below, is trimmed and keeps one line break.
    QTest::keyClicks(form.MemoMesaj, QStringLiteral("  merhaba"));
    QTest::keyClick(form.MemoMesaj, Qt::Key_Return);
    QTest::keyClicks(form.MemoMesaj, QStringLiteral("dunya  "));
    QVERIFY(form.tDBG->state() == db::DatasetState::Insert);
    // Without a recipient the message is refused.
    QCOMPARE(form.dblkcbbALANKODU->currentText(), QString());
    QCOMPARE(form.dblkcbbALANADI->currentText(), QString());
    // With both recipient boxes empty, saving throws instead of storing a message with no ALAN.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, form.AKaydetExecute());
    // The recipients are the users, by code or by name; either box writes
    // ALAN and the other follows; a code of no user shows in neither.
    QCOMPARE(entries(form.dblkcbbALANKODU), QStringList({"AYSE", "S"}));
    QCOMPARE(entries(form.dblkcbbALANADI), QStringList({"Ayşe", "Sistem"}));
    choose(&form, "dblkcbbALANKODU", QStringLiteral("S"));
    QCOMPARE(form.tDBG->fieldByName("ALAN")->asString(), QStringLiteral("S"));
    QCOMPARE(form.dblkcbbALANADI->currentText(), QStringLiteral("Sistem"));
    form.tDBG->fieldByName("ALAN")->setValue(QStringLiteral("YOK"));
    QCOMPARE(form.dblkcbbALANKODU->currentIndex(), -1);
    QCOMPARE(form.dblkcbbALANADI->currentIndex(), -1);
    choose(&form, "dblkcbbALANADI", QStringLiteral("Ayşe"));
    QCOMPARE(form.tDBG->fieldByName("ALAN")->asString(), QStringLiteral("AYSE"));
    QCOMPARE(form.dblkcbbALANKODU->currentText(), QStringLiteral("AYSE"));
    form.AKaydetExecute();
    // ID<>3 leaves out the seeded message that also goes from S to AYSE.
    QCOMPARE(env.value("SELECT MESAJ FROM MESAJ WHERE ALAN='AYSE' AND GONDEREN='S' AND ID<>3")
                 .toString(),
             QStringLiteral("merhaba\ndunya"));

    // To everybody: one copy per user, not per group.
    form.action(QStringLiteral("AEkle"))->execute();
    form.tDBG->fieldByName("MESAJ")->setValue(QStringLiteral("herkese"));
    // chkAll stores one copy for each of the two users and none for the group GENEL. Afterwards
    // the page control shows TSG.
    form.chkAll->setChecked(true);
    form.AKaydetExecute();
    QCOMPARE(env.count("SELECT COUNT(*) FROM MESAJ WHERE MESAJ LIKE 'herkese'"), 2);
    QCOMPARE(env.count("SELECT COUNT(*) FROM MESAJ WHERE MESAJ LIKE 'herkese' AND ALAN='GENEL'"),
             0);
    QCOMPARE(form.PC->currentWidget(), form.TSG.data());
  }

  // ---- the form list -----------------------------------------------------------------------

  void formListNewRowAndTheWidening() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Only on PostgreSQL is TABSQL first set to NVARCHAR(100). There the check below expects
    // exactly one ALTER COLUMN TABSQL, and at most one on the other engine, across both opens.
    if (currentEngine() == testsupport::CompanyDb::Engine::PostgreSQL)
      env.exec(QStringLiteral("ALTER TABLE FORMLAR ALTER COLUMN TABSQL NVARCHAR(100)"));
    // ListRowLimit becomes MAXKAYIT of a new form row, here 250. It is set back to 1000
    // afterwards.
    data::ListRowLimit = QStringLiteral("250");
    env.statements.clear();
    // The form list is opened twice. Only the first open adds a row, checks its defaults and
    // cancels it.
    for (int i = 0; i < 2; ++i) {
      TFFormList form;
      form.show();
      if (i == 0) {
        form.AEkleExecute();
        QCOMPARE(form.tDBG->fieldByName("CLASSNAME")->asString(), QStringLiteral("TFStdDev"));
        QCOMPARE(form.tDBG->fieldByName("MAXKAYIT")->asInteger(), 250);
        QCOMPARE(form.tDBG->fieldByName("TASARIMAKTIF")->asInteger(), 1);
        auto *check = child<grid::TcxDBCheckBox>(&form, "CBKAYITAKTIF");
        // CBKAYITAKTIF is bound to KAYITSAYFASIAKTIF, a field with a name other than its own.
        QCOMPARE(check->dataBinding()->dataField(), QStringLiteral("KAYITSAYFASIAKTIF"));
        form.tDBG->cancel();
      }
    }
    data::ListRowLimit = QStringLiteral("1000");
    int alters = 0;
    // Counts the TABSQL alters over both opens, so a second open repeating the alter is caught.
    for (const QString &sql : env.statements)
      alters += sql.contains(QLatin1String("ALTER COLUMN TABSQL")) ? 1 : 0;
    QVERIFY(alters <= 1);
    if (currentEngine() == testsupport::CompanyDb::Engine::PostgreSQL)
      QCOMPARE(alters, 1);
  }

  // A form table of an older make lacks the design memos and ETIKETPASIF:
  // the form list's open fails, the repair adds them and "Etiket Pasif" stores.
  void formListRepairsAnOlderTable() {
    Env env(currentEngine());
    QVERIFY(env.open());
    for (const char *column : {"RDBDDIZAYN", "DBDDIZAYN", "ETIKETPASIF"})
      env.exec(QStringLiteral("ALTER TABLE FORMLAR DROP COLUMN ") + QLatin1String(column));
    env.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI, CAPTION) VALUES ('FESKI', 'Eski')"));
    // The first open fails with a message containing 'not found', answered with OK. After the
    // repair the set is active.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("not found"));
    TFFormList form;
    form.show();
    QVERIFY(env.prompts.verifyDone());
    QVERIFY(form.tDBG->active());
    QVERIFY(form.tDBG->locate(QStringLiteral("FORMADI"), QStringLiteral("FESKI")));
    form.tDBG->edit();
    child<grid::TcxDBCheckBox>(&form, "CBETIKETPASIF")->click();
    form.AKaydetExecute();
    QCOMPARE(env.value("SELECT ETIKETPASIF FROM FORMLAR WHERE FORMADI='FESKI'").toInt(), 1);
    // Both dropped memo columns exist again, so this query over them gives a value.
    QVERIFY(env.value("SELECT COUNT(RDBDDIZAYN) + COUNT(DBDDIZAYN) FROM FORMLAR").isValid());
  }

  // A form's script and its event bindings are written through the form
  // list, a paste into it or the undo of a logged deletion only with the
  // right of run-time design (the system password); other columns of the
  // form table need none.
  void formScriptWritesNeedTheDesignRight_data() {
    // password is the answer given at the system-password prompt, and 999 is a wrong one. With an
    // empty password no prompt is expected for that column.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("password"); // empty: no prompt expected
    QTest::newRow("form list, script, refused") << "list"
                                                << "FSCRIPT"
                                                << "999";
    QTest::newRow("form list, bindings, refused") << "list"
                                                  << "SCRIPTEVENTS"
                                                  << "999";
    QTest::newRow("form list, script, granted") << "list"
                                                << "FSCRIPT"
                                                << "123";
    QTest::newRow("form list, caption: no prompt") << "list"
                                                   << "CAPTION"
                                                   << "";
    QTest::newRow("paste, script, refused") << "paste"
                                            << "FSCRIPT"
                                            << "999";
    QTest::newRow("paste, bindings, granted") << "paste"
                                              << "SCRIPTEVENTS"
                                              << "123";
    QTest::newRow("paste, caption: no prompt") << "paste"
                                               << "CAPTION"
                                               << "";
    QTest::newRow("log undo, script, refused") << "undo"
                                               << "FSCRIPT"
                                               << "999";
    QTest::newRow("log undo, bindings, refused") << "undo"
                                                 << "SCRIPTEVENTS"
                                                 << "999";
    QTest::newRow("log undo, script, granted") << "undo"
                                               << "FSCRIPT"
                                               << "123";
    QTest::newRow("log undo, caption: no prompt") << "undo"
                                                  << "CAPTION"
                                                  << "";
  }
  void formScriptWritesNeedTheDesignRight() {
    QFETCH(QString, way);
    QFETCH(QString, column);
    QFETCH(QString, password);
    Env env(currentEngine());
    QVERIFY(env.open());
    // The system password is stored here as the plain text 123, without HashPassword, and the
    // answer 123 is accepted against it.
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, QStringLiteral("123"));
    // Only 999 is a refusal. A refusal also shows a message, scripted next and answered with OK.
    const bool granted = password != QLatin1String("999");
    if (!password.isEmpty())
      env.prompts.expectPassword(password, QStringLiteral("System Password"));
    if (!granted)
      env.prompts.expectMessage(vcl::mrOk, "Yetkiniz Yok");
    const QString value = QStringLiteral("BtnTest,OnClick,BtnTestClick");
    // The form the value lands on: an existing row edited, a new one pasted
    // or restored.
    const QString formName =
        way == QLatin1String("list") ? QStringLiteral("FTstKart") : QStringLiteral("FYeni");
    // Whether the write was refused (a refusal raises, silently or not).
    const auto refused = [](const auto &write) {
      try {
        write();
        return false;
      } catch (const vcl::Exception &) {
        return true;
      }
    };
    if (way == QLatin1String("undo")) {
      if (granted)
        env.prompts.expectMessage(vcl::mrOk, "tekrar eklendi");
      // Log content in the form the undo reads: a name padded to 12, a colon, a blank, the value,
      // then a CR.
      const QString lines = QStringLiteral("FORMADI     : FYeni\r") + column.leftJustified(12) +
                            QStringLiteral(": ") + value + QLatin1Char('\r');
      QCOMPARE(refused([&] {
                 // The fields are log id, operation, table and content, the LoggedDeletion fields
                 // in order. A granted undo also shows its own message.
                 UndoDeletion({QStringLiteral("41"), QStringLiteral("SIL"),
                               QStringLiteral("FORMLAR"), lines});
               }),
               !granted);
    } else {
      TFFormList form;
      form.show();
      if (way == QLatin1String("list")) {
        QVERIFY(form.tDBG->locate(QStringLiteral("FORMADI"), formName));
        form.tDBG->edit();
        form.tDBG->fieldByName(column)->setValue(value);
        QCOMPARE(refused([&] { form.tDBG->post(); }), !granted);
        // A refused post leaves the set in edit or insert, so it is cancelled.
        if (form.tDBG->state() != db::DatasetState::Browse)
          form.tDBG->cancel();
      } else {
        QCOMPARE(refused([&] {
                   // The paste is a tab-separated header line and one data row for a new form
                   // FYeni.
                   form.PasteRows(QStringLiteral("FORMADI\t") + column +
                                      QStringLiteral("\nFYeni\t") + value,
                                  true);
                 }),
                 !granted);
      }
    }
    QVERIFY(env.prompts.verifyDone());
    // Granted, the column holds the value. Refused, it reads as an empty string: FTstKart's column
    // stays empty and FYeni's row is never made.
    QCOMPARE(env.value(QStringLiteral("SELECT ") + column +
                       QStringLiteral(" FROM FORMLAR WHERE FORMADI=") + data::QuoteSql(formName))
                 .toString(),
             granted ? value : QString());
  }

  // ---- the log and the undo ------------------------------------------------------------

  void undoRestoresTheDeletedRecord_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("call") << "SANTRAL";
    QTest::newRow("message") << "MESAJ";
  }
  void undoRestoresTheDeletedRecord() {
    QFETCH(QString, table);
    Env env(currentEngine());
    QVERIFY(env.open());
    env.fsdm->DB->setEUserCode(QStringLiteral("S (pc)"));
    // A memo of over 1500 characters with a line break and a non-ASCII letter tests that long text
    // comes back intact.
    const QString memo = QStringLiteral("ALAN: x\nikinci satır ") + QString(1500, QLatin1Char('m'));
    // SAAT carries only a time on a base day and must come back with that day unchanged. FIYAT is
    // fractional, and NOTE is not given, so it must come back null.
    if (table == QLatin1String("SANTRAL"))
      insertAndDelete(table, {{"TARIH", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
                              {"SAAT", QDateTime(QDate(1899, 12, 30), QTime(10, 15))},
                              {"ICHAT", "201"},
                              {"FIYAT", 12.5},
                              {"AKTARILDI", 1},
                              {"KONTUR", 3}});
    else
      insertAndDelete(table, {{"ID", 5},
                              {"TARIH", QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5))},
                              {"OKUNDU", 1},
                              {"MESAJ", memo},
                              {"GONDEREN", "S"},
                              {"ALAN", "AYSE"}});
    // The delete reached the database: the table is empty before the undo.
    QCOMPARE(env.count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
    const LoggedDeletion row = lastDeletion(env, table);
    QVERIFY(!row.logId.isEmpty());
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Silinen kayıt tabloya tekrar eklendi."));
    // A successful undo returns true and logs a GERIAL row whose KAYITNO is the undone log id.
    QVERIFY(UndoDeletion(row));
    QVERIFY(env.prompts.verifyDone());

    TDDSet *back = nullptr;
    data::OpenNewQuery(back, QStringLiteral("SELECT * FROM ") + table);
    std::unique_ptr<TDDSet> holder(back);
    QCOMPARE(back->recordCount(), 1);
    if (table == QLatin1String("SANTRAL")) {
      QCOMPARE(back->fieldByName("SAAT")->asDateTime(),
               QDateTime(QDate(1899, 12, 30), QTime(10, 15)));
      QCOMPARE(back->fieldByName("TARIH")->asDateTime().date(), QDate(2026, 3, 5));
      QCOMPARE(back->fieldByName("FIYAT")->asFloat(), 12.5);
      QCOMPARE(back->fieldByName("AKTARILDI")->asInteger(), 1);
      QCOMPARE(back->fieldByName("ICHAT")->asString(), QStringLiteral("201"));
      QVERIFY(back->fieldByName("NOTE")->isNull());
    } else {
      QCOMPARE(back->fieldByName("ID")->asInteger(), 5);
      QCOMPARE(back->fieldByName("TARIH")->asDateTime(),
               QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5)));
      QCOMPARE(back->fieldByName("MESAJ")->asString(), memo);
      QCOMPARE(back->fieldByName("ALAN")->asString(), QStringLiteral("AYSE"));
    }
    QCOMPARE(env.count(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='GERIAL' AND "
                                      "KAYITNO='") +
                       row.logId + QLatin1Char('\'')),
             1);
    // A second undo of the same row is refused.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, UndoDeletion(row));
    // The refused second undo added nothing: the open set and the table still hold one row.
    QCOMPARE(back->recordCount(), 1);
    QCOMPARE(env.count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 1);
  }

  // Lines of a dropped column and empty values are skipped, the key is
  // drawn anew, a non-number becomes 0.
  void undoSkipsWhatTheTableCannotTake() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // Worked trace: NO is the key and is drawn anew, so it is not 77. ICHAT keeps 305, the empty
    // NOTE stays null, KONTUR's abc is stored as 0, and ESKIALAN, which SANTRAL lacks, is dropped.
    const QString lines = QStringLiteral("NO          : 77\rICHAT       : 305\rNOTE        : \r"
                                         "KONTUR      : abc\rESKIALAN    : 9\r");
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("tekrar eklendi"));
    QVERIFY(UndoDeletion(
        {QStringLiteral("900"), QStringLiteral("SIL"), QStringLiteral("SANTRAL"), lines}));
    QCOMPARE(env.count("SELECT COUNT(*) FROM SANTRAL WHERE ICHAT='305' AND KONTUR=0 AND NO<>77 "
                       "AND NOTE IS NULL"),
             1);
  }

  void undoRefusals_data() {
    // Each row must be refused before any SQL runs: a log row that is not a deletion, a table name
    // with a semicolon, and the USER table, bare or bracketed in lower case.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("error");
    QTest::newRow("edit row") << "YENILE"
                              << "SANTRAL"
                              << "Sadece Silinen LOG";
    QTest::newRow("statement in the name") << "SIL"
                                           << "SANTRAL;DELETE"
                                           << "Geçersiz tablo adı";
    QTest::newRow("users") << "SIL"
                           << "USER"
                           << "Kullanıcı kayıtları";
    QTest::newRow("bracketed users") << "SIL"
                                     << "[user]"
                                     << "Kullanıcı kayıtları";
  }
  void undoRefusals() {
    QFETCH(QString, operation);
    QFETCH(QString, table);
    QFETCH(QString, error);
    Env env(currentEngine());
    QVERIFY(env.open());
    // Cleared so the check at the end proves the refusal ran no statement at all.
    env.statements.clear();
    try {
      UndoDeletion({QStringLiteral("1"), operation, table, QStringLiteral("ICHAT       : 1\r")});
      QFAIL("no refusal");
    } catch (const vcl::Exception &e) {
      QVERIFY2(e.message().contains(error), qPrintable(e.message()));
    }
    QVERIFY2(env.statements.isEmpty(), qPrintable(env.statements.join(QLatin1Char('|'))));
  }

  void undoOfADuplicateKeyInsertsNothing() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // ID 5 is taken, so restoring it fails. A message gives the reason, UndoDeletion returns
    // false, the table keeps one row and no GERIAL row is logged.
    env.exec(QStringLiteral("INSERT INTO MESAJ (ID,MESAJ) VALUES (5,'duran')"));
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("tekrar eklenemedi. Nedeni : "));
    QVERIFY(!UndoDeletion({QStringLiteral("3"), QStringLiteral("SIL"), QStringLiteral("MESAJ"),
                           QStringLiteral("ID          : 5\rMESAJ       : yeni\r")}));
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.count("SELECT COUNT(*) FROM MESAJ"), 1);
    QCOMPARE(env.count("SELECT COUNT(*) FROM LOG WHERE ISLEM='GERIAL'"), 0);
  }

  // The log takes nothing new, whatever the rights; the SQL of a row goes
  // to the designer with its apostrophes back.
  void logIsReadOnlyAndHandsSqlOver() {
    Env env(currentEngine());
    QVERIFY(env.open());
    // The stored SQL has double quotes where the designer must get apostrophes back.
    env.exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],ICERIK1) VALUES "
                            "('2026-03-05','10:00:00','S','SQL','SANTRAL',"
                            "'SELECT * FROM SANTRAL WHERE ICHAT=\"201\"')"));
    // Level 7 is set so that the disabled actions come from the log form itself and not from a low
    // level.
    data::UserLevel = 7;
    TFLog form;
    form.show();
    QCOMPARE(form.tDBG->recordCount(), 1);
    for (const char *name : {"AEkle", "ASil", "ACogalt"})
      QVERIFY2(!form.action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!form.DBG->editing() && !form.DBG->inserting());
    QVERIFY(!form.dsDBG->autoEdit());
    // ASil and a direct deleteRecord, whose exception is ignored, must both leave the one LOG row
    // in place.
    form.action(QStringLiteral("ASil"))->execute();
    try {
      form.tDBG->deleteRecord();
    } catch (const std::exception &) {
    }
    QCOMPARE(env.count("SELECT COUNT(*) FROM LOG"), 1);
    RecordingDesigner::seen.clear();
    // The hand-over builds RecordingDesigner and fills its memo. One text is recorded, with
    // apostrophes in place of the double quotes.
    form.RaporTasarmaGnder1->trigger();
    QCOMPARE(RecordingDesigner::seen,
             QStringList{QStringLiteral("SELECT * FROM SANTRAL WHERE ICHAT='201'")});
  }
};

QTEST_MAIN(TestAdmin)
#include "tst_admin.moc"
