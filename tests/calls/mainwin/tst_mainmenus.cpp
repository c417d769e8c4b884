// The main window's commands on both engines: what each menu item and tool
// button opens (through recording classes under the registry's names), the
// password gates, the fixed reports, the column rulers, the configuration
// table's port re-open, the language switch, the report chooser, the user
// report menu and the two file editors.

#include "callforms/callforms.h"
#include "calls/settingseditors.h"
#include "data/base/ddset.h"
#include "data/forms/launcher.h"
#include "data/forms/stdformbase.h"
#include "data/services/formmenu.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/paths.h"
#include "reports/reportfiles.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/screens.h"
#include "tests/support/formsenv.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

using calllisttest::CallProgram;

namespace {

// What a launcher handed to a form: its class, page, modal show and list filter.
struct Opened {
  // The name the form was registered under in the class registry, which is also its window title.
  QString className;
  // The current page of the form's "PC" tab widget when it has one, otherwise the OpenMode value
  // the form holds when it records; every expected row in commandsOpenTheirForms uses 0.
  int mode;
  // True only when recorded from exec() while ModalOpen is set; a record from showEvent is always
  // false.
  bool modal;
  // The filter text tDBG reports at recording time, e.g. "PROGNAME='SANTRAL'" for the
  // configuration table.
  QString filter;
  // The defaulted comparison lets QCOMPARE check a whole QList<Opened> at once, so an extra or
  // missing opening fails the test.
  bool operator==(const Opened &) const = default;
};
// Shared by every RecordingForm; registerRecorders empties it, and a test reads it after
// triggering one command.
QList<Opened> opened;

// A standard form under a registry name that notes how it was opened and
// closes at once; hook runs while a modal show would.
class RecordingForm : public data::StdDevFormBase {
public:
  explicit RecordingForm(const QString &className) : className_(className) {
    setWindowTitle(className);
  }
  // Static and shared by every recording form. It runs inside exec() after the record, standing in
  // for what happens while a modal form is open. registerRecorders and cleanup() reset it, so a
  // lambda that captured an earlier test's locals never runs.
  static inline std::function<void()> hook;
  // Records first, then runs the hook, and returns mrOk without entering an event loop, so the
  // command that called exec() goes on at once.
  int exec() override {
    record(true);
    if (hook)
      hook();
    return vcl::mrOk;
  }

protected:
  // A non-modal show is recorded as not modal, then the close is queued with a zero timer so it
  // happens after the show has finished rather than inside it.
  void showEvent(QShowEvent *event) override {
    QDialog::showEvent(event);
    record(false);
    QTimer::singleShot(0, this, [this] { close(); });
  }

private:
  void record(bool inExec) {
    // Forms without a "PC" tab widget fall back to OpenMode for the recorded page.
    auto *pc = vcl::FindComponentAs<QTabWidget>(this, QStringLiteral("PC"));
    opened << Opened{className_, pc ? pc->currentIndex() : OpenMode, ModalOpen && inExec,
                     tDBG->eFilter()};
  }
  QString className_;
};

// These nine names replace whatever the registry held for them. missingClassIsNamed is declared
// before every slot that calls registerRecorders, so under QtTest's declaration order its registry
// check runs before these names are registered here.
const QStringList recordedClasses{"TFConfig", "TFMesaj",   "TFDestek",    "TFGorusme",  "TFRehber",
                                  "TFCIN2",   "TFMinibar", "TFTELTARIFE", "TFArsivleme"};

// Clears the recorded list and the hook, then registers a factory for each name; the lambda
// captures the name by value so each factory builds a form with its own class name.
void registerRecorders() {
  opened.clear();
  RecordingForm::hook = nullptr;
  for (const QString &name : recordedClasses)
    vcl::ClassRegistry::instance().registerClass(
        name, [name](QObject *) -> QObject * { return new RecordingForm(name); });
}

// The report query forms the menus opened, by report file; every other
// prompt goes on to the responder before. Each named definition lies in RPR
// with its stored version 1.0, so a run asking for another version would
// first fetch it (a prompt of its own).
struct ReportQueries : vcl::PromptResponder {
  // opened holds the text of each TFFilitre prompt (the report file name); others holds the text
  // of every other prompt that passed through. opened here is distinct from the file-wide list of
  // the same name.
  QStringList opened, others;
  // The member initializer installs this responder while the object is built and keeps the one it
  // replaced; the destructor puts that one back, so responders nest in construction order.
  vcl::PromptResponder *next = vcl::setPromptResponder(this);
  explicit ReportQueries(const QStringList &definitions = {}) {
    for (const QString &name : definitions)
      addDefinition(name);
  }
  ~ReportQueries() override { vcl::setPromptResponder(next); }
  // Static so a responder can also call it while it answers a file dialog, as raporla does. It
  // makes the RPR folder, writes a one-line definition and stores its version as 1.0.
  static void addDefinition(const QString &name) {
    QDir().mkpath(data::RprFolder());
    QVERIFY(vcl::writeTextFile(data::RprFolder() + name, QStringLiteral("{[ICHAT]}\r\n")));
    data::WriteConfig(reports::ReportVersionSection, name, QStringLiteral("1.0"));
  }
  // A TFFilitre prompt is recorded and cancelled, so no report is actually run; any other prompt
  // is counted and handed to the previous responder, or gets the unattended reply when there is
  // none.
  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    if (request.dialogClass == QLatin1String("TFFilitre")) {
      opened << request.text;
      return {vcl::mrCancel, {}};
    }
    others << request.text;
    return next ? next->answer(request) : vcl::unattendedReply(request);
  }
};

// Used together with engineRows by the *_data slots that vary only by engine.
void addEngines() { QTest::addColumn<int>("engine"); }

// A missing action logs its name and returns null; callers check it with QVERIFY or dereference it
// directly.
QAction *action(CallProgram &p, const QString &name) {
  auto *found = p.window->findChild<QAction *>(name);
  if (!found)
    qWarning() << "no action" << name;
  return found;
}

// Starts the program quietly with the system password "4321" and rights off.
void startQuietly(CallProgram &p) {
  // Nothing is expected, so any prompt during start-up fails verifyDone below.
  vcl::ScriptedResponder quiet;
  p.start();
  // The hash of "4321" is what the password gates check; tests type "4321" to pass and "1" to be
  // refused.
  p.set("Sistem", "Sistem Şifresi", data::HashPassword("4321"));
  // init() turns rights back on before each test and cleanup() after it, so this only holds for
  // the test that calls startQuietly.
  data::RightsOn = false;
  data::UserLevel = 7;
  QVERIFY(quiet.verifyDone());
}

// The filter expected for "Alan Bas Son Tanımları", narrower than the plain PROGNAME filter of the
// configuration table.
const char *const alanlarFilter = "SECTIONSTR='SANTRAL ALANLAR' AND PROGNAME='SANTRAL'";

} // namespace

class TestMainMenus : public QObject {
  Q_OBJECT
private slots:
  void init() { data::RightsOn = true; }
  // Resets the globals that tests change: rights, the foreign-language flag set by languageChoice
  // and reportMenuEditorItem, and the recording hook.
  void cleanup() {
    data::RightsOn = true;
    data::ForeignLanguage = false;
    RecordingForm::hook = nullptr;
  }

  void menuTree();
  void raporlarButtonShowsThePopup();
  void missingClassIsNamed();
  void commandsOpenTheirForms_data();
  void commandsOpenTheirForms();
  void refusedPasswordsOpenNothing_data();
  void refusedPasswordsOpenNothing();
  void duruViviAndF7DoNothing();
  void fixedReports_data() {
    addEngines();
    engineRows();
  }
  void fixedReports();
  void columnRulers_data() {
    addEngines();
    engineRows();
  }
  void columnRulers();
  void configurationTableReopensThePort_data() {
    addEngines();
    engineRows();
  }
  void configurationTableReopensThePort();
  void languageChoice_data();
  void languageChoice();
  void raporla_data() {
    addEngines();
    engineRows();
  }
  void raporla();
  void reportMenu_data();
  void reportMenu();
  void reportMenuEditorItem();
  void reportMenuFileCannotBeMade();
  void iniEditor_data() {
    addEngines();
    engineRows();
  }
  void iniEditor();
  void reportMenuEditor_data() {
    addEngines();
    engineRows();
  }
  void reportMenuEditor();
  void screens();

private:
  // Row values are the engine enum as int, since the column is declared as int.
  static void engineRows() {
    QTest::newRow("SQLite") << int(calllisttest::SQLite);
    QTest::newRow("PostgreSQL") << int(calllisttest::PostgreSQL);
  }
};

// The captions and shortcuts of the items, by their names.
void TestMainMenus::menuTree() {
  CALL_PROGRAM(p, calllisttest::SQLite);
  startQuietly(p);
  // An empty QKeySequence stands for an item without a shortcut.
  struct Item {
    const char *name, *caption;
    QKeySequence keys;
  };
  const Item items[] = {
      {"Giri1", "Sisteme &Giris", Qt::Key_F3},
      {"Sistemdenk1", "Sistemden Çikis", Qt::CTRL | Qt::Key_Z},
      {"ifreDeitir1", "Si&fre Degistir", {}},
      {"Ayarlar1", "Iletisim &Ayarlari", {}},
      {"AlanTanmlar1", "Alan Bas Son Tanımları", {}},
      {"GenelParametreler1", "Konfigürasyon Tablosu", {}},
      {"Konfigrasyon1", "Kullanici Parametreleri", Qt::CTRL | Qt::Key_A},
      {"DilSeimi1", "Dil Seçimi", Qt::CTRL | Qt::Key_L},
      {"MenuLanguageDesign1", "Menu Language Design", {}},
      {"RaporHazrla1", "Rapor Tasarim", Qt::CTRL | Qt::Key_F12},
      {"Raporla1", "Raporla", {}},
      {"Mesaj1", "Mesa&j", {}},
      {"TantmDestek1", "Tanitim && Destek", {}},
      {"Kapat1", "&Çikis", {}},
      {"Grmeler1", "Görüsmel&er", Qt::Key_F4},
      {"Rehber1", "Reh&ber", Qt::Key_F5},
      {"OdaListesi1", "Oda Listesi", Qt::Key_F6},
      {"DuruVivi1", "DuruVivi", Qt::Key_F7},
      {"Hatlar1", "Iç &Hatlar", {}},
      {"ExtracretlenecekTelefonlar1", "Extra Ücretlenecek Telefonlar", {}},
      {"Eskilistea1", "Es&ki liste aç", {}},
      {"Arivleme1", "A&rsivleme", {}},
      {"Minibarrnleri1", "Minibar Ürünleri", {}},
      {"Fiyattarifesi1", "Fiyat Tarifesi", {}},
  };
  // Each item is looked up by object name, then its caption, including the & mnemonic, and its
  // shortcut are compared exactly.
  for (const Item &item : items) {
    QAction *a = action(p, item.name);
    QVERIFY2(a, item.name);
    QCOMPARE(a->text(), QString(item.caption));
    QCOMPARE(a->shortcut(), item.keys);
  }
  // Only the top-level menu bar captions, in menu-bar order.
  QStringList top;
  for (QAction *a : p.window->MM->actions())
    top << a->text();
  QCOMPARE(top, QStringList({"&Sistem", "San&tral", "Operatör Tanımları", "Rap&orlar"}));
  // The menus an item sits in.
  auto parentMenu = [&](const char *name) {
    // Returns the title of the first menu found holding the action, or an empty string when none
    // holds it.
    QAction *a = action(p, name);
    for (QMenu *m : p.window->findChildren<QMenu *>())
      if (m->actions().contains(a))
        return m->title();
    return QString();
  };
  QCOMPARE(parentMenu("AlanTanmlar1"), QString("&Kurulus"));
  QCOMPARE(parentMenu("Arivleme1"), QString("&Servis"));
  QCOMPARE(parentMenu("Minibarrnleri1"), QString("San&tral"));
  QCOMPARE(parentMenu("GOGL1"), QString("&Raporlar"));
  // The tool-button order matters elsewhere: index 3 is the F7 button and index 5 is "&Raporlar".
  QStringList buttons;
  for (QToolButton *b : p.window->ToolButtons)
    buttons << b->text();
  QCOMPARE(buttons, QStringList({"Iç &Hatlar", "F4 Görüşmeler", "F5 Rehber", "F7 Isim Listesi",
                                 "F6 Oda Listesi", "&Raporlar", "&Kapat"}));
}

// Each command is tried on both engines. Only the two configuration-table commands are behind the
// password. The three SpeedButton rows are tool buttons that reach the same forms as F4, F5 and
// F6.
void TestMainMenus::commandsOpenTheirForms_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("password");
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("modal");
  QTest::addColumn<QString>("filter");
  for (int engine : {int(calllisttest::SQLite), int(calllisttest::PostgreSQL)}) {
    const char *e = engine == calllisttest::SQLite ? "SQLite " : "PostgreSQL ";
    // The row name is the engine label followed by the command, e.g. "SQLite Mesaj1".
    auto row = [&](const char *command, bool password, const char *className, bool modal,
                   const QString &filter) {
      QTest::newRow(qPrintable(e + QString(command)))
          << engine << command << password << className << modal << filter;
    };
    // Both configuration commands open TFConfig; only their filters tell them apart.
    row("AlanTanmlar1", true, "TFConfig", true, alanlarFilter);
    row("GenelParametreler1", true, "TFConfig", true, "PROGNAME='SANTRAL'");
    row("Mesaj1", false, "TFMesaj", true, "");
    row("TantmDestek1", false, "TFDestek", true, "");
    row("Grmeler1", false, "TFGorusme", true, "");
    row("Rehber1", false, "TFRehber", true, "");
    row("OdaListesi1", false, "TFCIN2", true, "");
    row("Fiyattarifesi1", false, "TFTELTARIFE", true, "");
    row("Arivleme1", false, "TFArsivleme", true, "");
    row("Minibarrnleri1", false, "TFMinibar", true, "");
    // Tool buttons are found by object name rather than through actions.
    row("SpeedButton2", false, "TFGorusme", true, "");
    row("SpeedButton3", false, "TFRehber", true, "");
    row("SpeedButton5", false, "TFCIN2", true, "");
  }
}

void TestMainMenus::commandsOpenTheirForms() {
  QFETCH(int, engine);
  QFETCH(QString, command);
  QFETCH(bool, password);
  QFETCH(QString, className);
  QFETCH(bool, modal);
  QFETCH(QString, filter);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  registerRecorders();
  vcl::ScriptedResponder prompts;
  // A gated command gets "4321" typed in; any other prompt, or a password prompt on an ungated
  // command, leaves the responder unsatisfied.
  if (password)
    prompts.expectPassword("4321");
  if (command.startsWith("SpeedButton"))
    p.window->findChild<QToolButton *>(command)->click();
  else
    action(p, command)->trigger();
  QVERIFY(prompts.verifyDone());
  // Exactly one record at page 0: a form both shown and exec'd, or opened twice, would make the
  // list longer.
  QCOMPARE(opened, QList<Opened>({{className, 0, modal, filter}}));
}

void TestMainMenus::refusedPasswordsOpenNothing_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<QString>("command");
  // Konfigrasyon1, the INI editor, is gated too, though it opens no recording form.
  for (int engine : {int(calllisttest::SQLite), int(calllisttest::PostgreSQL)})
    for (const char *command : {"AlanTanmlar1", "GenelParametreler1", "Konfigrasyon1"})
      QTest::newRow(qPrintable(QString(engine ? "PostgreSQL " : "SQLite ") + command))
          << engine << command;
}

void TestMainMenus::refusedPasswordsOpenNothing() {
  QFETCH(int, engine);
  QFETCH(QString, command);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  registerRecorders();
  // The view's line count before the attempt, so a refused command is shown to add no lines.
  const qsizetype lines = p.window->Intake->view()->lines().size();
  vcl::ScriptedResponder prompts;
  // A wrong password, then the no-permission message answered with OK.
  prompts.expectPassword("1");
  prompts.expectMessage(vcl::mrOk, data::NoPermissionText);
  action(p, command)->trigger();
  QVERIFY(prompts.verifyDone());
  QVERIFY(opened.isEmpty());
  QCOMPARE(p.window->Intake->view()->lines().size(), lines);
  // No modal widget may be left open after the refusal.
  QVERIFY(!QApplication::activeModalWidget());
}

void TestMainMenus::duruViviAndF7DoNothing() {
  CALL_PROGRAM(p, calllisttest::SQLite);
  startQuietly(p);
  registerRecorders();
  // With nothing expected, a prompt from either command would show up here.
  vcl::ScriptedResponder prompts; // any prompt fails the test
  action(p, "DuruVivi1")->trigger();
  p.window->ToolButtons[3]->click();
  // Lets any queued work from the click run before the checks.
  QCoreApplication::processEvents();
  QVERIFY(prompts.verifyDone());
  QVERIFY(opened.isEmpty());
  QVERIFY(!QApplication::activeModalWidget());
  // The F7 button's caption is unchanged by the click.
  QCOMPARE(p.window->ToolButtons[3]->text(), QString("F7 Isim Listesi"));
}

// "&Raporlar" on the tool bar: the popup of fixed reports below the button.
void TestMainMenus::raporlarButtonShowsThePopup() {
  CALL_PROGRAM(p, calllisttest::SQLite);
  startQuietly(p);
  // The window is shown so the popup can open below a visible button.
  p.window->show();
  vcl::ScriptedResponder prompts;
  p.window->ToolButtons[5]->click();
  // Waited for, since the popup becomes visible through the event loop.
  QTRY_VERIFY(p.window->PM->isVisible());
  // The same six fixed reports that fixedReports triggers.
  QCOMPARE(p.window->PM->actions().size(), 6);
  p.window->PM->hide();
  QVERIFY(prompts.verifyDone());
}

// A form not built into the program is named by the registry's error.
void TestMainMenus::missingClassIsNamed() {
  CALL_PROGRAM(p, calllisttest::SQLite);
  startQuietly(p);
  int tried = 0;
  for (const auto &[command, className] :
       {std::pair{"Arivleme1", "TFArsivleme"}, std::pair{"Minibarrnleri1", "TFMinibar"}}) {
    // A form the program already registers cannot produce the error, so only the missing ones are
    // tried.
    if (vcl::ClassRegistry::instance().contains(className))
      continue;
    ++tried;
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, QString("Form sınıfı tanımlı değil : ") + className);
    action(p, command)->trigger();
    QVERIFY(prompts.verifyDone());
  }
  // Without a missing form there is nothing to check, and the test is skipped rather than passed.
  if (!tried)
    QSKIP("every form of these commands is built into the program");
}

void TestMainMenus::fixedReports() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  // Each report has an action with suffix "1" and one with suffix "2"; both should open the same
  // query form.
  const QStringList names{"IHGGL", "TGGGL", "IHGTL", "GOGL", "SGGL", "ECATN"};
  QStringList files;
  for (const QString &name : names)
    files << name + ".RPR";
  // Made after start-up so it chains to the responder already in place. Each definition is stored
  // at version 1.0, so no run needs to fetch another version first.
  ReportQueries queries(files);
  for (const char *menu : {"1", "2"})
    for (const QString &name : names) {
      QAction *a = action(p, name + menu);
      QVERIFY(a);
      a->trigger();
    }
  // Each file is opened once per suffix, in trigger order, and no other prompt appears.
  QCOMPARE(queries.opened, files + files);
  QCOMPARE(queries.others, QStringList());
  QStringList captions;
  // The tool-button popup lists the same six captions in this order.
  for (QAction *a : p.window->PM->actions())
    captions << a->text();
  QCOMPARE(captions, QStringList({"Iç hatlara göre gruplu görüsme listesi",
                                  "Tarihe göre gruplu görüsme listesi",
                                  "Iç hat görüsmle toplamlari listesi", "Günlük &Ofis Görüsmeleri",
                                  "&Tüm Görüsmeler", "En Çok Aranan Telefon Numaralari"}));
  QCOMPARE(action(p, "GOGL1")->text(), QString("Günlük &Ofis Görüsmeleri"));
}

// After the settings grid: the column line and three rulers in the view,
// none of them in the daily call file.
void TestMainMenus::columnRulers() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  registerRecorders();
  // The grid changes a range while it is open.
  RecordingForm::hook = [] { data::WriteConfig("SANTRAL ALANLAR", "ICHAT Bas Kolon No", "2"); };
  const QString daily = calls::DailyCallFileName();
  // The daily call file before the command, to show that the rulers go to the view only.
  const QStringList dailyBefore = p.folder.actionLines(daily);
  vcl::ScriptedResponder prompts;
  prompts.expectPassword("4321");
  action(p, "AlanTanmlar1")->trigger();
  QVERIFY(prompts.verifyDone());
  const QStringList view = p.window->Intake->view()->lines();
  QVERIFY(view.size() >= 4);
  // The last four view lines: the defined-columns line, the tens ruler, and the units ruler twice.
  const QStringList last = view.mid(view.size() - 4);
  QVERIFY2(last[0].startsWith(">>> TANIMLI ARALIKLAR   ICHAT :2-"), qPrintable(last[0]));
  QCOMPARE(last[0], calls::DefinedColumnsLine());
  QCOMPARE(last[1], QString(">>>         1         2         3         4         5         6      "
                            "   7         8         9"));
  // Ten repeats of "1234567890" after ">>>" give 3 + 100 = 103 characters.
  QCOMPARE(last[2], ">>>" + QString("1234567890").repeated(10));
  QCOMPARE(last[3], last[2]);
  QCOMPARE(last[2].size(), 103);
  QCOMPARE(p.folder.actionLines(daily), dailyBefore);
}

// A call line half received when the grid opens, the rest sent while it is
// open: the port is re-opened and the call is stored once.
void TestMainMenus::configurationTableReopensThePort() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  QVERIFY(p.window->ComPort->connected());
  registerRecorders();
  // A whole call line ended by a carriage return; only its first 12 bytes go out before the grid.
  const QByteArray line = (callLine("2001", "02125550101", 4) + '\r').toLatin1();
  const int before = p.calls();
  p.pty->write(line.left(12));
  // Lets the first part reach the port and sit there as an unfinished line.
  QTest::qWait(200);
  // The rest arrives while the grid is open, i.e. between closing and re-opening the port.
  RecordingForm::hook = [&] { p.pty->write(line.mid(12)); };
  int closes = 0;
  connect(p.window->ComPort, &serial::ComPort::closed, this, [&] { ++closes; });
  vcl::ScriptedResponder prompts;
  prompts.expectPassword("4321");
  action(p, "GenelParametreler1")->trigger();
  QVERIFY(prompts.verifyDone());
  // One close for the grid, and the port is connected again afterwards.
  QCOMPARE(closes, 1);
  QVERIFY(p.window->ComPort->connected());
  QTRY_COMPARE_WITH_TIMEOUT(p.calls(), before + 1, 10000);
  // The extra wait shows the call is not stored a second time once both parts have arrived.
  QTest::qWait(500);
  QCOMPARE(p.calls(), before + 1);

  // The Telesis input keeps the port closed.
  p.set("Telesis", "ComPort Yerine Telesis MDB den Oku", "1");
  prompts.expectPassword("4321");
  action(p, "GenelParametreler1")->trigger();
  QVERIFY(prompts.verifyDone());
  // No second close signal when the Telesis input is on.
  QCOMPARE(closes, 1);
}

void TestMainMenus::languageChoice_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("foreign");
  QTest::newRow("SQLite ENGLISH") << int(calllisttest::SQLite) << "ENGLISH" << true;
  // A lowercase "turkish" is the native language, so the flag ends false.
  QTest::newRow("SQLite turkish") << int(calllisttest::SQLite) << "turkish" << false;
  QTest::newRow("PostgreSQL ENGLISH") << int(calllisttest::PostgreSQL) << "ENGLISH" << true;
}

void TestMainMenus::languageChoice() {
  QFETCH(int, engine);
  QFETCH(QString, language);
  QFETCH(bool, foreign);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  p.set("Language", "Default Language", language);
  // Starts from the opposite value, so the switch is seen to set it.
  data::ForeignLanguage = !foreign;
  const QString captions = data::MenuCaptionFile(p.window, "mm");
  // Removed first, so the caption file checked below is one the switch wrote.
  QFile::remove(captions);
  action(p, "DilSeimi1")->trigger();
  QCOMPARE(data::ForeignLanguage, foreign);
  vcl::IniFile file(data::MenuCaptionFile(p.window, "mm"));
  // Captions are stored under LanguageCode, keyed by action name with a dot prefix that is longer
  // for deeper items: none for Sistem1, two for Giri1 and Kurulus1, three for AlanTanmlar1.
  QCOMPARE(file.ReadString(data::LanguageCode, "Menu Sistem1"), QString("&Sistem"));
  QCOMPARE(file.ReadString(data::LanguageCode, "..Menu Giri1"), QString("Sisteme &Giris"));
  QCOMPARE(file.ReadString(data::LanguageCode, "..Menu Kurulus1"), QString("&Kurulus"));
  QCOMPARE(file.ReadString(data::LanguageCode, "...Menu AlanTanmlar1"),
           QString("Alan Bas Son Tanımları"));
}

void TestMainMenus::raporla() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  const QString rpr = p.folder.filePath("RPR");
  // The RPR folder is removed first, so its later existence shows the command makes it.
  QDir(rpr).removeRecursively();
  QString startedIn, filter;
  // Only the file dialog is answered: it records the folder and filter offered, writes the
  // definition as if the user had picked it, and returns its full path. Any other prompt is
  // cancelled.
  FunctionResponder prompts([&](const vcl::PromptRequest &r) -> vcl::PromptReply {
    if (r.kind != vcl::PromptKind::OpenFile)
      return {vcl::mrCancel, {}};
    startedIn = r.defaultValue;
    filter = r.filter;
    ReportQueries::addDefinition("ABC.RPR"); // the file the user picks
    return {vcl::mrOk, rpr + "/ABC.RPR"};
  });
  // Made after the function responder, so it answers first and passes the file dialog on to it.
  ReportQueries queries;
  action(p, "Raporla1")->trigger();
  // Only the file dialog reaches the function responder; the query form's prompt is taken by
  // ReportQueries.
  QCOMPARE(prompts.seen.size(), 1);
  QVERIFY(QFileInfo(rpr).isDir());
  QCOMPARE(QDir::cleanPath(startedIn), QDir::cleanPath(rpr));
  QCOMPARE(filter, QString("RAPORLAR|*.*"));
  // The query form gets the bare file name, not the full path.
  QCOMPARE(queries.opened, QStringList({"ABC.RPR"}));
}

void TestMainMenus::reportMenu_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<QString>("file");           // empty: no file
  QTest::addColumn<QStringList>("captions");   // after the editor item and the separator
  QTest::addColumn<QString>("triggerCaption"); // the item clicked
  QTest::addColumn<QString>("triggerHint");    // its hint
  QTest::addColumn<QString>("report");         // the report opened, empty: refused
  for (int engine : {int(calllisttest::SQLite), int(calllisttest::PostgreSQL)}) {
    const QString e = engine ? "PostgreSQL " : "SQLite ";
    // With no file, only the editor item and the separator are in the menu.
    QTest::newRow(qPrintable(e + "no file"))
        << engine << QString() << QStringList() << QString() << QString() << QString();
    // The caption is the text before '='; the hint is the full path, and the query form gets just
    // "GOGL.RPR".
    QTest::newRow(qPrintable(e + "full path")) << engine << "Günlük=C:\\X\\GOGL.RPR\r\n"
                                               << QStringList({"Günlük"}) << "Günlük"
                                               << "C:\\X\\GOGL.RPR"
                                               << "GOGL.RPR";
  }
  // A line without '=' becomes an item with an empty caption whose hint is the whole line.
  QTest::newRow("SQLite without =")
      << int(calllisttest::SQLite) << "Aylik=AY.RPR\r\nRPR/TOPLAM.RPR\r\n"
      << QStringList({"Aylik", ""}) << ""
      << "RPR/TOPLAM.RPR"
      << "TOPLAM.RPR";
  // A path ending in ".." is refused with a message naming the hint, and no report opens.
  QTest::newRow("SQLite ..") << int(calllisttest::SQLite) << "Kötü=C:\\X\\..\n"
                             << QStringList({"Kötü"}) << "Kötü"
                             << "C:\\X\\.." << QString();
  // Empty and whitespace-only lines are skipped; "-=x" becomes a separator.
  QTest::newRow("SQLite blank line and separator")
      << int(calllisttest::SQLite) << "A=A.RPR\n\n   \n-=x\nB=B.RPR\n"
      << QStringList({"A", "-", "B"}) << "B"
      << "B.RPR"
      << "B.RPR";
}

void TestMainMenus::reportMenu() {
  QFETCH(int, engine);
  QFETCH(QString, file);
  QFETCH(QStringList, captions);
  QFETCH(QString, triggerCaption);
  QFETCH(QString, triggerHint);
  QFETCH(QString, report);
  CALL_PROGRAM(p, engine);
  // The menu file is written under the upper-cased program stem before start-up, so the menu is
  // built from it.
  const QString menuFile = p.folder.filePath(vcl::ProgramFileStem().toUpper() + ".RPR");
  if (!file.isNull())
    QVERIFY(vcl::writeTextFile(menuFile, file));
  startQuietly(p);
  const QList<QAction *> items = p.window->Raporlar2->actions();
  QVERIFY(items.size() >= 2);
  QCOMPARE(items[0]->text(), QString("Rapor Menüsü Oluştur"));
  QVERIFY(items[1]->isSeparator());
  QStringList seen;
  QAction *clicked = nullptr;
  // Items after the editor item and separator, with "-" standing for separators. The clicked item
  // is picked by caption and hint together, since captions alone can be empty.
  for (QAction *a : items.mid(2)) {
    seen << (a->isSeparator() ? "-" : a->text());
    if (!a->isSeparator() && a->text() == triggerCaption && a->toolTip() == triggerHint)
      clicked = a;
  }
  QCOMPARE(seen, captions);
  if (file.isNull()) {
    // With no file, start-up makes an empty one named with the program stem as it stands.
    QCOMPARE(calls::ReportMenuFile(), p.folder.filePath(vcl::ProgramFileStem() + ".RPR"));
    QVERIFY(QFileInfo(calls::ReportMenuFile()).isFile());
    QCOMPARE(QFileInfo(calls::ReportMenuFile()).size(), 0);
    return;
  }
  QVERIFY(clicked);
  vcl::ScriptedResponder prompts;
  // A refused item shows its hint in the message.
  if (report.isEmpty())
    prompts.expectMessage(vcl::mrOk, triggerHint);
  // The definition is written only when a report should open, so that run needs no version fetch.
  ReportQueries queries(report.isEmpty() ? QStringList() : QStringList({report}));
  clicked->trigger();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(queries.opened, report.isEmpty() ? QStringList() : QStringList({report}));
}

// The editor item opens the report-menu editor; in a foreign language it
// reads "Report Menu Design".
void TestMainMenus::reportMenuEditorItem() {
  CALL_PROGRAM(p, calllisttest::SQLite);
  startQuietly(p);
  // A menu file of one line, read by the editor item.
  data::MenuFile = p.folder.filePath("MNU/S.MNU");
  QDir().mkpath(p.folder.filePath("MNU"));
  QVERIFY(vcl::writeTextFile(data::MenuFile, "Günlük=GOGL.RPR\r\n"));
  QString seen, text;
  // Records which form was opened modally and, for the editor, the text it loaded.
  testsupport::whenModal([&](QWidget *form) {
    seen = form ? form->objectName() : QString();
    if (auto *editor = qobject_cast<calls::TFRaporM *>(form))
      text = editor->MM->toPlainText();
  });
  p.window->Raporlar2->actions()[0]->trigger();
  QCOMPARE(seen, QString("FRaporM"));
  // The file's CRLF comes back as a plain "\n" in the memo.
  QCOMPARE(text, QString("Günlük=GOGL.RPR\n"));
  data::ForeignLanguage = true;
  p.window->RaporMenu();
  // After the rebuild only the editor item and the separator remain, as the program's own
  // report-menu file holds no items.
  QCOMPARE(p.window->Raporlar2->actions()[0]->text(), QString("Report Menu Design"));
  QCOMPARE(p.window->Raporlar2->actions().size(), 2);
}

// A folder in the report-menu file's place: the menu keeps its editor item
// and the start-up goes on to its end.
void TestMainMenus::reportMenuFileCannotBeMade() {
  CALL_PROGRAM(p, calllisttest::SQLite);
  // A folder in place of the report-menu file, so the file cannot be created at start-up.
  QVERIFY(QDir().mkpath(p.folder.filePath(vcl::ProgramFileStem() + ".RPR")));
  startQuietly(p);
  QVERIFY(p.window->StartUpComplete());
  QVERIFY(p.window->ComPort->connected());
  QCOMPARE(p.window->Raporlar2->actions().size(), 2);
}

// The program's INI file: loaded, saved through the dialog, and a failed
// save (a folder where the file should be) keeps the dialog and its text.
void TestMainMenus::iniEditor() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  const QString ini = p.folder.filePath(vcl::ProgramFileStem().toUpper() + ".INI");
  QVERIFY(vcl::writeTextFile(ini, "[Genel]\r\nA=1\r\n"));
  // The program resolves its INI file to the upper-cased stem in the program folder.
  QCOMPARE(calls::ProgramIniFile(), ini);

  vcl::ScriptedResponder prompts;
  prompts.expectPassword("4321");
  QString loaded;
  bool closedBySave = false;
  // Reads the loaded text, replaces it, saves, and checks the save closed the dialog.
  testsupport::whenModal([&](QWidget *form) {
    auto *editor = qobject_cast<calls::TFStdKonfig *>(form);
    QVERIFY(editor);
    QCOMPARE(editor->PageControl1->tabText(0), QString("Kullanici Ayarlari"));
    loaded = editor->MM2->toPlainText();
    editor->MM2->setPlainText("[Genel]\nA=2\nB=3");
    editor->BtnPost->click();
    closedBySave = !editor->isVisible();
  });
  action(p, "Konfigrasyon1")->trigger();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(loaded, QString("[Genel]\nA=1\n"));
  QVERIFY(closedBySave);
  // Saved with CRLF line ends, and a final CRLF is added though the memo had none.
  QCOMPARE(vcl::readTextFile(ini), QString("[Genel]\r\nA=2\r\nB=3\r\n"));

  // Missing: an empty memo, no message.
  QVERIFY(QFile::remove(ini));
  // Shown directly, without the menu command or its password, since only the load is checked.
  calls::TFStdKonfig missing;
  missing.FormShow();
  QCOMPARE(missing.MM2->toPlainText(), QString());

  // A folder in the file's place: the save fails, the dialog stays open
  // with the text, the error names the file.
  QVERIFY(QDir().mkpath(calls::ProgramIniFile()));
  // The editor opens through the command again, now over the folder.
  prompts.expectPassword("4321");
  prompts.expectMessage(vcl::mrOk, "Dosya Kaydedilemedi : " + calls::ProgramIniFile());
  bool stayed = false;
  QString kept;
  testsupport::whenModal([&](QWidget *form) {
    auto *editor = qobject_cast<calls::TFStdKonfig *>(form);
    QVERIFY(editor);
    editor->MM2->setPlainText("[Genel]\nA=9");
    editor->BtnPost->click();
    stayed = editor->isVisible();
    kept = editor->MM2->toPlainText();
  });
  action(p, "Konfigrasyon1")->trigger();
  QVERIFY(prompts.verifyDone());
  QVERIFY(stayed);
  QCOMPARE(kept, QString("[Genel]\nA=9"));
  QVERIFY(QFileInfo(calls::ProgramIniFile()).isDir());
}

// The report-menu file of folder MNU: loaded and saved; missing, the
// message; a failed save keeps the dialog and its text.
void TestMainMenus::reportMenuEditor() {
  QFETCH(int, engine);
  CALL_PROGRAM(p, engine);
  startQuietly(p);
  QDir().mkpath(p.folder.filePath("MNU"));
  data::MenuFile = p.folder.filePath("MNU/PC1.MNU");
  QVERIFY(vcl::writeTextFile(data::MenuFile, "Maliye Listesi=FGML.QRT\r\n"));
  {
    calls::TFRaporM editor;
    vcl::ScriptedResponder prompts;
    testsupport::whenModal([&](QWidget *form) {
      // The modal form must be the editor under test.
      QCOMPARE(form, &editor);
      QCOMPARE(editor.MM->toPlainText(), QString("Maliye Listesi=FGML.QRT\n"));
      editor.MM->setPlainText("Maliye Listesi=FGML.QRT\nGünlük=GOGL.RPR");
      editor.BtnPost->click();
    });
    // A successful save ends the dialog with mrOk.
    QCOMPARE(editor.exec(), int(vcl::mrOk));
    QVERIFY(prompts.verifyDone());
  }
  QCOMPARE(vcl::readTextFile(data::MenuFile),
           QString("Maliye Listesi=FGML.QRT\r\nGünlük=GOGL.RPR\r\n"));

  QVERIFY(QFile::remove(data::MenuFile));
  // A folder in place of the menu file, so the load reports it missing and the save fails.
  QVERIFY(QDir().mkpath(data::MenuFile));
  {
    calls::TFRaporM editor;
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Konfig Dosyası Bulunamıyor : " + data::MenuFile);
    prompts.expectMessage(vcl::mrOk, "Dosya Kaydedilemedi : " + data::MenuFile);
    bool stayed = false;
    testsupport::whenModal([&](QWidget *) {
      editor.MM->setPlainText("A=A.RPR");
      editor.BtnPost->click();
      stayed = editor.isVisible();
    });
    // The failed save keeps the dialog open until it is closed otherwise, which gives mrCancel.
    QCOMPARE(editor.exec(), int(vcl::mrCancel));
    QVERIFY(prompts.verifyDone());
    QVERIFY(stayed);
    QCOMPARE(editor.MM->toPlainText(), QString("A=A.RPR"));
  }
}

// With SANTRAL_SCREENSHOT_DIR set: the main window, the open "Rap&orlar"
// menu and the two editors as pictures.
void TestMainMenus::screens() {
  if (qEnvironmentVariableIsEmpty("SANTRAL_SCREENSHOT_DIR"))
    QSKIP("no SANTRAL_SCREENSHOT_DIR");
  CALL_PROGRAM(p, calllisttest::SQLite);
  // A full-path item, a separator, a plain item and a line without '=', so the picture shows each
  // kind.
  QVERIFY(vcl::writeTextFile(p.folder.filePath(vcl::ProgramFileStem() + ".RPR"),
                             "Günlük Ofis Görüşmeleri=C:\\KSETUP\\RPR\\GOGL.RPR\r\n-=\r\n"
                             "Tüm Görüşmeler=SGGL.RPR\r\nEKSTRE.RPR\r\n"));
  startQuietly(p);
  p.window->show();
  // Waits for painting before each grab.
  QTest::qWait(300);
  saveScreen(p.window, "mainwindow");
  QMenu *menu = p.window->Raporlar2;
  // Opens the menu under its place in the menu bar, as a click there would.
  const QRect at = p.window->MM->actionGeometry(menu->menuAction());
  menu->popup(p.window->MM->mapToGlobal(at.bottomLeft()));
  QTest::qWait(300);
  saveScreen(menu, "raporlar-menu");
  // A whole-screen grab, taken only when there is a primary screen.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(
        QDir(qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR")).filePath("screen.png"));
  menu->hide();
  calls::TFStdKonfig konfig;
  konfig.show();
  QTest::qWait(200);
  saveScreen(&konfig, "stdkonfig");
  konfig.hide();
  calls::TFRaporM raporm;
  // Set before the show so the editor loads the program's report-menu file.
  data::MenuFile = p.folder.filePath(vcl::ProgramFileStem() + ".RPR");
  raporm.show();
  QTest::qWait(200);
  saveScreen(&raporm, "raporm");
  raporm.hide();
}

QTEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
