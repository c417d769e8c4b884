// Every command a signed-in user can press, in the program as started: each
// item of the main window's menus, and every tool-bar and menu action of a
// data-driven standard form (the settings table) and of a classic form (the
// phone book), each opened from its menu entry. Each press closes what it
// opened and raises no message but the ones its row expects; every window it
// opens shows its caption as its title and fits 1,280 x 800 pixels; deleting
// and closing are left out.

#include "data/services/workstation.h"
#include "platform/vcl/encoding.h"
#include "reports/fraporsec.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/support/shownforms.h"

#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using calllisttest::CallProgram;
using journey::message;
using journey::openFile;
using journey::password;
using journey::Prompt;

namespace {

// A command the user can press: its key (the object name, or the caption
// for an item without one), its caption and the press itself.
struct Command {
  QString key;
  QString caption;
  std::function<void()> press;
  std::function<bool()> enabled;
};

// What a press must bring up: the windows in the order they open, and the
// prompts it asks, answered in order; use works the first window that
// opens in place of closing it. Left out: never pressed.
struct Expect {
  QStringList opens = {};
  QList<Prompt> prompts = {};
  std::function<void(QWidget *)> use = {};
  bool leftOut = false;
};
using Table = QMap<QString, Expect>;
const Expect leftOut{.leftOut = true};
// The report designer asks before a close drops its memo.
const Prompt closeDesigner =
    message("Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır", vcl::mrOk);

QString plainCaption(QString caption) { return caption.remove(QLatin1Char('&')); }

void addCommand(QList<Command> &commands, QAction *a) {
  if (a->isSeparator() || !a->isVisible())
    return;
  // A widget placed on a bar: its buttons are listed as buttons.
  if (qobject_cast<QWidgetAction *>(a))
    return;
  // A sub-menu's own item holds its items; a named action with a drop-down
  // is a command of its own as well.
  if (a->menu() && a->objectName().isEmpty()) {
    for (QAction *item : a->menu()->actions())
      addCommand(commands, item);
    return;
  }
  commands.append({a->objectName().isEmpty() ? plainCaption(a->text()) : a->objectName(),
                   plainCaption(a->text()), [a = QPointer<QAction>(a)] { a->trigger(); },
                   [a = QPointer<QAction>(a)] { return a && a->isEnabled(); }});
  if (a->menu())
    for (QAction *item : a->menu()->actions())
      addCommand(commands, item);
}

void addButton(QList<Command> &commands, QAbstractButton *b) {
  if (!b->isVisibleTo(b->window()))
    return;
  if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->menu() && !tool->defaultAction()) {
    for (QAction *item : tool->menu()->actions())
      addCommand(commands, item);
    return;
  }
  if (qobject_cast<QToolButton *>(b) && static_cast<QToolButton *>(b)->defaultAction())
    return; // the action itself is listed
  commands.append({b->objectName(), plainCaption(b->text()),
                   [b = QPointer<QAbstractButton>(b)] { b->click(); },
                   [b = QPointer<QAbstractButton>(b)] { return b && b->isEnabled(); }});
}

// The commands of a window's bars: its menu bars, tool bars (with the
// buttons placed on them) and the named button panels and popup menus.
QList<Command> commandsOf(QWidget *window, const QStringList &panels = {},
                          const QStringList &popups = {}) {
  QList<Command> commands;
  for (QMenuBar *bar : window->findChildren<QMenuBar *>())
    for (QAction *a : bar->actions())
      addCommand(commands, a);
  for (QToolBar *bar : window->findChildren<QToolBar *>()) {
    for (QAction *a : bar->actions())
      addCommand(commands, a);
    for (QAbstractButton *b : bar->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
      addButton(commands, b);
  }
  for (const QString &name : panels)
    if (auto *panel = window->findChild<QWidget *>(name))
      for (QAbstractButton *b : panel->findChildren<QAbstractButton *>())
        addButton(commands, b);
  for (const QString &name : popups)
    if (auto *menu = window->findChild<QMenu *>(name))
      for (QAction *a : menu->actions())
        addCommand(commands, a);
  // One command per key (an action on two bars is pressed once).
  QList<Command> unique;
  QStringList keys;
  for (const Command &c : commands)
    if (!keys.contains(c.key)) {
      keys << c.key;
      unique << c;
    }
  return unique;
}

// Presses every command of the table's keys, in the window's order; each
// opens what its row says and raises only the row's prompts. after runs
// after each press (to bring the form back to its list). A command missing
// from the table fails, so does a row no command matches.
void pressAll(const QList<Command> &commands, const Table &table,
              const std::function<void()> &after = {}) {
  QStringList problems, keys;
  for (const Command &command : commands) {
    keys << command.key;
    if (!table.contains(command.key)) {
      problems << QStringLiteral("%1 \"%2\": not in the table").arg(command.key, command.caption);
      continue;
    }
    const Expect &expect = table.value(command.key);
    if (expect.leftOut)
      continue;
    if (!command.enabled()) {
      qInfo().noquote()
          << QStringLiteral("\"%1\" (%2) is disabled").arg(command.caption, command.key);
      if (!expect.opens.isEmpty() || !expect.prompts.isEmpty())
        problems << QStringLiteral("%1 \"%2\": disabled").arg(command.key, command.caption);
      continue;
    }
    const journey::Pressed pressed =
        journey::pressAndClose(command.press, expect.prompts, expect.use);
    qInfo().noquote() << QStringLiteral("pressed \"%1\" (%2): %3; asked [%4]")
                             .arg(command.caption, command.key,
                                  pressed.opened.isEmpty() ? QStringLiteral("nothing opened")
                                                           : pressed.opened.join(", "),
                                  pressed.asked.join(" | "));
    for (const QString &problem : pressed.problems)
      problems << QStringLiteral("%1 \"%2\": %3").arg(command.key, command.caption, problem);
    if (pressed.opened != expect.opens)
      problems << QStringLiteral("%1 \"%2\": opened [%3], expected [%4]")
                      .arg(command.key, command.caption, pressed.opened.join(", "),
                           expect.opens.join(", "));
    if (after)
      after();
  }
  for (auto it = table.begin(); it != table.end(); ++it)
    if (!keys.contains(it.key()))
      problems << it.key() + QStringLiteral(": no such command");
  for (const QString &problem : problems)
    qWarning().noquote() << problem;
  QVERIFY2(problems.isEmpty(), qPrintable(QString::number(problems.size()) +
                                          QStringLiteral(" faults, each listed above")));
}

// The program started on the engine and signed in as the first user.
void startSignedIn(CallProgram &p) {
  p.start(true);
  QVERIFY(p.window->StartUpComplete());
  vcl::ScriptedResponder prompts;
  journey::signInFirstUser(p.window, prompts, "gizli");
}

// The form the main window's item opens, worked on while it is open (the
// item may ask the system password first).
void workOnForm(CallProgram &p, const char *item, const char *formName, bool systemPassword,
                const std::function<void(QWidget *)> &work) {
  vcl::ScriptedResponder prompts;
  if (systemPassword)
    prompts.expectPassword("", "System Password");
  QVERIFY(journey::visit(
      formName, [&] { journey::press(p.window, item); }, work));
  QVERIFY(prompts.verifyDone());
}

// A standard form back on its list page with no edit pending.
void backToList(QWidget *form) {
  if (TDDSet *list = data::ListDataSetOf(form);
      list && list->active() && list->state() != db::DatasetState::Browse)
    list->cancel();
  if (auto *pc = form->findChild<QTabWidget *>(QStringLiteral("PC")))
    pc->setCurrentIndex(0);
}

} // namespace

// The program of the row's engine, started and signed in as the first user.
// A desktop that opens every file handed to it, so that the journey sees the
// program's own messages, not those of a machine without a viewer.
struct DesktopOpens {
  static QString opener() { return QStringLiteral("true"); }
  vcl::HookReplacement<decltype(data::NotepadProgramLookup)> notepad{data::NotepadProgramLookup,
                                                                     opener};
  vcl::HookReplacement<decltype(data::ShellOpenProgramLookup)> shellOpen{
      data::ShellOpenProgramLookup, opener};
};

#define SIGNED_IN_PROGRAM(name)                                                                    \
  QFETCH(int, engine);                                                                             \
  const DesktopOpens desktop;                                                                      \
  CALL_PROGRAM(name, engine);                                                                      \
  startSignedIn(name);                                                                             \
  if (QTest::currentTestFailed())                                                                  \
  return

class TestMenuJourney : public QObject {
  Q_OBJECT

private slots:
  void mainMenu_data();
  void mainMenu();
  void dataDrivenForm_data() { mainMenu_data(); }
  void dataDrivenForm();
  void classicForm_data() { mainMenu_data(); }
  void classicForm();
  void printOpensReportChooser_data() { mainMenu_data(); }
  void printOpensReportChooser();
  void oneOffFilterIsNotTheFormsOwn_data() { mainMenu_data(); }
  void oneOffFilterIsNotTheFormsOwn();
};

void TestMenuJourney::mainMenu_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// Every item of the main window's menus and every button of its tool bar but
// "Çıkış" and "Kapat" (which end the program).
void TestMenuJourney::mainMenu() {
  SIGNED_IN_PROGRAM(p);
  // The main window shows its own caption too (each window opened below is
  // checked so by the press that opens it).
  QCOMPARE(journey::windowFaults(p.window), QStringList());
  QCOMPARE(p.window->windowTitle(), QStringLiteral("(Vadodezi4 Santral Sistemi) "));
  if (const QString dir = qEnvironmentVariable("SANTRAL_SCREENSHOT_DIR"); !dir.isEmpty()) {
    // The screen as the desk sees it after signing in (under a display).
    QVERIFY(QTest::qWaitForWindowExposed(p.window));
    QTest::qWait(500); // the display takes the log-in form off the screen
    p.window->screen()->grabWindow(0).save(dir + QStringLiteral("/fmain-signed-in-screen.png"));
    testsupport::saveScreenshot(p.window, QStringLiteral("fmain-signed-in"));
  }
  // The six fixed reports have their definitions, as an installed program has.
  QDir(p.folder.path()).mkpath(QStringLiteral("RPR"));
  for (const char *name : {"IHGGL", "TGGGL", "IHGTL", "GOGL", "SGGL", "ECATN"})
    QVERIFY(vcl::writeTextFile(p.folder.filePath(QStringLiteral("RPR/%1.RPR").arg(name)),
                               journey::AllCallsReport.join(QStringLiteral("\r\n"))));
  // Signing in again as S (signing in and out both open the log-in form).
  const auto signIn = [](QWidget *login) { journey::fillLogin(login, "s", "gizli"); };
  const auto report = [](const char *file) {
    return Expect{.prompts = {message(file, vcl::mrCancel)}};
  };
  const Table table = {
      {"Giri1", {.opens = {"FLogin"}, .use = signIn}},
      {"Sistemdenk1", {.opens = {"FLogin"}, .use = signIn}},
      {"ifreDeitir1", {.opens = {"FSifreD"}}},
      {"Ayarlar1",
       {.prompts = {password("System Password"), message("İletişim Ayarları", vcl::mrCancel),
                    message("Com Port Kapandı ve Yeni Ayarlarla Açıldı")}}},
      {"AlanTanmlar1", {.opens = {"FConfig"}, .prompts = {password("System Password")}}},
      {"GenelParametreler1", {.opens = {"FConfig"}, .prompts = {password("System Password")}}},
      {"Konfigrasyon1", {.opens = {"FStdKonfig"}, .prompts = {password("System Password")}}},
      {"DilSeimi1", {}},
      {"MenuLanguageDesign1", {}},
      {"RaporHazrla1", {.opens = {"FRaporTas"}, .prompts = {closeDesigner}}},
      {"Raporla1", {.prompts = {openFile("")}}},
      {"Mesaj1", {.opens = {"FMesaj"}}},
      {"TantmDestek1", {.opens = {"FDestek"}}},
      {"Kapat1", leftOut},
      {"Grmeler1", {.opens = {"FGorusme"}}},
      {"Rehber1", {.opens = {"FRehber"}}},
      {"OdaListesi1", {.opens = {"FCIN2"}}},
      {"DuruVivi1", {}},
      {"Hatlar1", {.opens = {"FICHAT"}}},
      {"ExtracretlenecekTelefonlar1", {.opens = {"FEXTRATEL"}}},
      {"IHGGL1", report("IHGGL.RPR")},
      {"TGGGL1", report("TGGGL.RPR")},
      {"IHGTL1", report("IHGTL.RPR")},
      {"GOGL1", report("GOGL.RPR")},
      {"SGGL1", report("SGGL.RPR")},
      {"ECATN1", report("ECATN.RPR")},
      {"Eskilistea1", {.prompts = {openFile("")}}},
      {"Arivleme1", {.opens = {"FArsivleme"}}},
      {"Minibarrnleri1", {.opens = {"FMinibar"}}},
      {"Fiyattarifesi1", {.opens = {"FTELTARIFE"}}},
      // The user's report-menu file does not exist before its first save.
      {"Rapor Menüsü Oluştur",
       {.opens = {"FRaporM"}, .prompts = {message("Konfig Dosyası Bulunamıyor")}}},
      // The tool bar.
      {"SpeedButton1", {.opens = {"FICHAT"}}},
      {"SpeedButton2", {.opens = {"FGorusme"}}},
      {"SpeedButton3", {.opens = {"FRehber"}}},
      {"SpeedButton4", {}},
      {"SpeedButton5", {.opens = {"FCIN2"}}},
      {"SpeedButton6", {.opens = {"PM"}}},
      {"SpeedButton7", leftOut},
  };
  // The sign-in items last: they sign the user out.
  QList<Command> commands = commandsOf(p.window);
  std::stable_partition(commands.begin(), commands.end(), [](const Command &c) {
    return c.key != QLatin1String("Giri1") && c.key != QLatin1String("Sistemdenk1");
  });
  pressAll(commands, table);
}

// The settings table "Konfigürasyon Tablosu", a data-driven standard form:
// every action of its bars and menus.
void TestMenuJourney::dataDrivenForm() {
  SIGNED_IN_PROGRAM(p);
  const Table table = {
      {"AYetkiler2", {.opens = {"FYetkiTDev"}, .prompts = {password("System Password")}}},
      {"AYetkiler", {.opens = {"FYetkiTDev"}, .prompts = {password("System Password")}}},
      {"btnKayitGecmisi", {.opens = {"FLog"}}},
      {"btnSql", {.prompts = {message("SELECT TOP 1000  * FROM [CONFIG]")}}},
      {"AEkle", {}},
      {"AYenile", {}},
      {"AGor", {}},
      {"ASil", leftOut},
      {"ASec", {}},
      {"ACogalt", {}},
      {"ADetay", {}},
      {"AYazdir", leftOut},
      {"AListele", {.opens = {"QPrintPreviewDialog"}}},
      {"AExceleGonder", {}},
      {"AHTMLGonder", {}},
      {"AXMLGonder", {}},
      {"ATextGonder", {}},
      {"AElExcel", {}},
      {"ARaporlama", {.opens = {"FRaporTas"}, .prompts = {closeDesigner}}},
      {"AKaydet", {}},
      {"Kapat", leftOut},
      {"btnKaydetYeni", {}},
      {"btnFormKapat", leftOut},
      {"AKayitGecmisi", {.opens = {"FLog"}}},
      {"mnuKaydetYeni", {}},
      {"mnuFormKapat", leftOut},
      {"ATumunuSec", {}},
      {"ATumBirak", {}},
      {"ACopyClip", {}},
      {"AFormTasAc",
       {.opens = {"FFormList"},
        .prompts = {password("System Password"), message("Kaydetmeden kapatıyorsunuz")}}},
      {"AFormDizayn",
       {.opens = {"FObjectInspector", "FToolForm"}, .prompts = {password("System Password")}}},
      {"AZorunlu", {.opens = {"FLCSecim"}}},
      {"AFormSil", leftOut},
      {"AKolonTasSifirla", {}},
      {"AOtoKolonGenis", {}},
      {"AEkranaSig", {}},
      {"AFormTasKaydet", {}},
      {"btnFormBoyutlariniKaydet",
       {.prompts = {message("Form Boyutları Değiştirilecektir", vcl::mrCancel)}}},
      {"AOtoEdit", {}},
      // The translation table lives in the set-up database of the server engine.
      {"ADilTablo",
       {.opens = engine == calllisttest::PostgreSQL ? QStringList{"FLangSentD"} : QStringList{}}},
      {"LanguageDesign1", {}},
      {"AEnglish", {}},
      {"ATurkish", {}},
      {"AGerman", {}},
      {"ARussian", {}},
      {"AMenuTasarim", {.opens = {"FMenuDesigner"}, .prompts = {password("System Password")}}},
      {"AIlkKayit", {}},
      {"AOnceki", {}},
      {"ASonraki", {}},
      {"ASonKayit", {}},
      {"AGruplama", {}},
      {"AGrupAltBilgi", {}},
      {"AAltBilgi", {}},
      {"AGFilitre", {}},
      {"AFilitre", {}},
  };
  workOnForm(p, "GenelParametreler1", "FConfig", true, [&](QWidget *form) {
    pressAll(commandsOf(form), table, [form] { backToList(form); });
  });
}

// The phone book "Rehber", a classic standard form: every button of its
// list tool bar and every item of its popup menu.
void TestMenuJourney::classicForm() {
  SIGNED_IN_PROGRAM(p);
  const Table table = {
      {"BtnPost", leftOut},
      {"NewRec", {}},
      {"EditRec", {}},
      {"DeleteRec", leftOut},
      {"SelectRec", {}},
      {"CloneRec", {}},
      {"PrintRec", {.prompts = {message("Kayıt Yazdırılacaktır", vcl::mrCancel)}}},
      {"Report", {.opens = {"FLCTuru"}}},
      {"BtnDetay", {}},
      {"btnFilitrele", {}},
      {"ListeyiYazdr1", {}},
      {"RaporFormat1", {.prompts = {password("System Password")}}},
      {"ListektsnOtomaikDizaynEt1",
       {.prompts = {message("Liste Çıktı Dizaynı Yeniden Yapılacak", vcl::mrCancel)}}},
      {"YazdrFormat1", {.prompts = {password("System Password")}}},
      {"DetayRaporFormu1", {.prompts = {password("System Password")}}},
      {"DetayYazdrFormu1", {.prompts = {password("System Password")}}},
      {"AlanlarListedenSe1",
       {.prompts = {password("System Password"), message("Kolon Dizayn", vcl::mrCancel)}}},
      {"ListeAlanlar1", {.prompts = {password("System Password")}}},
      {"ListeAlanlarnKaydet1", {}},
      {"LanguageDesign1", {}},
      {"HepsiniSe1", {}},
      {"AktifParametreler1",
       {.opens = {"FAktifParametre"}, .prompts = {password("System Password")}}},
      {"AdresveTelRehberi1", {.opens = {"FRehber"}}},
      {"HesapMakinesi1", {}},
      {"YetkiTanmlar1", {.opens = {"FYetkiT"}, .prompts = {password("System Password")}}},
      {"SBHelp", {.opens = {"FHelp"}}},
      {"sblOG", {.opens = {"FLog"}}},
  };
  p.exec("INSERT INTO REHBER (COUNTER,ADISOYADI,ISTEL) VALUES (1,'Ayşe Yılmaz','02124441122')");
  workOnForm(p, "Rehber1", "FRehber", false, [&](QWidget *form) {
    pressAll(commandsOf(form, {"Panel4", "PLogHelp"}, {"PupM"}), table,
             [form] { backToList(form); });
  });
}

// "Yazdır" on the settings table opens the report chooser over the form's
// report folder RPRTSR/FConfig, made when missing.
void TestMenuJourney::printOpensReportChooser() {
  SIGNED_IN_PROGRAM(p);
  workOnForm(p, "GenelParametreler1", "FConfig", true, [&](QWidget *form) {
    testsupport::ShownForms shown({"TFRaporSec"});
    QVERIFY(journey::visit(
        "FRaporSec", [&] { journey::press(form, "AYazdir"); },
        [&](QWidget *chooser) {
          auto *reportChooser = qobject_cast<reports::TFRaporSec *>(chooser);
          QVERIFY(reportChooser);
          const QString folder = reportChooser->Folder;
          QVERIFY2(QDir(folder) == QDir(p.folder.filePath(QStringLiteral("RPRTSR/FConfig"))),
                   qPrintable(folder));
          QVERIFY(QDir(folder).exists());
        }));
  });
}

// "Alan Bas Son Tanımları" opens the settings table on the field ranges only;
// the table's form, made then for the first time, keeps its own filter, so
// "Konfigürasyon Tablosu" shows every section of the program afterwards.
void TestMenuJourney::oneOffFilterIsNotTheFormsOwn() {
  SIGNED_IN_PROGRAM(p);
  auto sections = [](QWidget *form) {
    QSet<QString> seen;
    TDDSet *list = data::ListDataSetOf(form);
    const int index = list->fieldByName("SECTIONSTR")->index();
    for (int row = 0; row < list->recordCount(); ++row)
      seen << list->valueAt(row, index).toString();
    return seen;
  };
  QSet<QString> ranges, all;
  workOnForm(p, "AlanTanmlar1", "FConfig", true, [&](QWidget *form) { ranges = sections(form); });
  QCOMPARE(ranges, QSet<QString>{"SANTRAL ALANLAR"});
  QCOMPARE(p.value("SELECT EFILTER FROM FORMLAR WHERE FORMADI = 'FConfig'").toString(), QString());
  workOnForm(p, "GenelParametreler1", "FConfig", true,
             [&](QWidget *form) { all = sections(form); });
  QVERIFY(all.contains("SANTRAL ALANLAR"));
  QVERIFY(all.contains("Genel"));
}

QTEST_MAIN(TestMenuJourney)
#include "tst_menujourney.moc"
