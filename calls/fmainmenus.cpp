// The main window's commands: the main menu MM, the fixed reports in
// "San&tral", "&Raporlar" and the popup PM, the user report menu
// "Rap&orlar" and the handlers behind them.

#include "calls/callview.h"
#include "calls/fmain.h"
#include "calls/lineintake.h"
#include "calls/seriallink.h"
#include "calls/settingseditors.h"
#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/services/config.h"
#include "data/services/formmenu.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/serial/comport.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/strutils.h"
#include "reports/reportfiles.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolButton>

#include <type_traits>

namespace calls {

// Each entry feeds two menu items, one in "&Raporlar" and one in PM. The caption is read as UTF-8,
// while the name and the report file are read as Latin-1.
const FixedReport FixedReports[6] = {
    {"IHGGL", "Iç hatlara göre gruplu görüsme listesi", "IHGGL.RPR"},
    {"TGGGL", "Tarihe göre gruplu görüsme listesi", "TGGGL.RPR"},
    {"IHGTL", "Iç hat görüsmle toplamlari listesi", "IHGTL.RPR"},
    {"GOGL", "Günlük &Ofis Görüsmeleri", "GOGL.RPR"},
    {"SGGL", "&Tüm Görüsmeler", "SGGL.RPR"},
    {"ECATN", "En Çok Aranan Telefon Numaralari", "ECATN.RPR"},
};

QString MenuReportName(const QString &path) {
  // The later of the two separators wins, so mixed paths work. For "C:\Rapor\GOGL.RPR", at is 8
  // and the name is "GOGL.RPR". With no separator, both searches give -1 and mid(0) keeps the
  // whole text.
  const qsizetype at =
      qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  // Trimming drops the spaces a hand-written menu line may leave around its path before the name
  // is checked.
  const QString name = path.mid(at + 1).trimmed();
  // The error carries the whole path as given, not only the cut name, so the user sees what the
  // menu line or dialog held.
  if (!vcl::IsSafeFileName(name))
    throw vcl::Exception(QStringLiteral("Geçersiz rapor dosyası adı : ") + path);
  return name;
}

QString ReportMenuFile() { return vcl::ProgramWindowsFile(QStringLiteral(".RPR")); }

QString ReportMenuEditorCaption() {
  return data::ForeignLanguage ? QStringLiteral("Report Menu Design")
                               : QStringLiteral("Rapor Menüsü Oluştur");
}

namespace {

void runMenuReport(const QString &path) {
  // The report layer gets only the bare file name, so any folder in the hint or chosen path is
  // dropped. A chosen "D:/x/ECATN.RPR" runs "ECATN.RPR".
  reports::PrepareReport(MenuReportName(path), MenuReportVersion);
}

// A form of a higher layer by its class name, through ShowFormChecked in
// list mode.
void showFormNamed(const char *className) {
  // A fresh null pointer on each call, so nothing from an earlier opening is reused by this
  // function.
  QPointer<QWidget> form;
  data::ShowFormChecked(data::FormClass::named(QString::fromLatin1(className)), form, 0);
}

// A form by its class name, modal through OpenForm with the filter.
void openModalNamed(const char *className, const QString &filter = {}) {
  QPointer<QWidget> form;
  data::OpenForm(data::FormClass::named(QString::fromLatin1(className)), form, 0, true, filter);
}

// The program name is quoted before it is joined into a filter, and AlanTanmlar1Click puts a
// section condition with AND in front of it.
QString progNameFilter() { return QStringLiteral("PROGNAME=") + data::QuoteSql(data::ProgName); }

// The lines of a text file; false when it cannot be read.
bool loadLines(const QString &fileName, QStringList &lines) {
  bool ok = false;
  // Failure comes back through ok, not as an exception, so callers can decide whether to create
  // the file.
  const QString text = vcl::readTextFile(fileName, &ok);
  if (!ok)
    return false;
  // "\r\n" is listed first so a CRLF pair counts as one break, not two.
  lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A final line break leaves one empty last element, which is removed. "a\r\nb\r\n" gives
  // ["a","b"], and an empty file gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return true;
}

} // namespace

} // namespace calls

void TFMain::buildMenus() {
  MM = new QMenuBar(this);
  MM->setObjectName(QStringLiteral("mm"));
  setMenuBar(MM);
  // The handler is a member-function pointer or nullptr. Every action gets an objectName so it can
  // be found by name, which the translation through "mm" relies on.
  auto item = [this](QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &keys, auto handler) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(keys);
    // With nullptr the action is created and named but left unconnected here, as "Ayarlar1" is.
    if constexpr (!std::is_same_v<decltype(handler), std::nullptr_t>)
      connect(action, &QAction::triggered, this,
              vcl::guard([this, handler] { (this->*handler)(); }));
    return action;
  };
  // The parent is generic because both QMenuBar and QMenu offer addMenu with a caption.
  auto submenu = [](auto *parent, const char *name, const QString &caption) {
    QMenu *menu = parent->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
  };
  // An empty key sequence means the item has no shortcut.
  const QKeySequence none;

  QMenu *system = submenu(MM, "Sistem1", QStringLiteral("&Sistem"));
  item(system, QStringLiteral("Giri1"), QStringLiteral("Sisteme &Giris"), QKeySequence(Qt::Key_F3),
       &TFMain::Giri1Click);
  // "Sisteme Giris" (F3) and "Sistemden Çikis" (Ctrl+Z) both run Giri1Click.
  item(system, QStringLiteral("Sistemdenk1"), QStringLiteral("Sistemden Çikis"),
       QKeySequence(Qt::CTRL | Qt::Key_Z), &TFMain::Giri1Click);
  item(system, QStringLiteral("ifreDeitir1"), QStringLiteral("Si&fre Degistir"), none,
       &TFMain::ifreDeitir1Click);
  QMenu *setup = submenu(system, "Kurulus1", QStringLiteral("&Kurulus"));
  // The serial link connects its own command.
  item(setup, QStringLiteral("Ayarlar1"), QStringLiteral("Iletisim &Ayarlari"), none, nullptr);
  item(setup, QStringLiteral("AlanTanmlar1"), QStringLiteral("Alan Bas Son Tanımları"), none,
       &TFMain::AlanTanmlar1Click);
  item(setup, QStringLiteral("GenelParametreler1"), QStringLiteral("Konfigürasyon Tablosu"), none,
       &TFMain::GenelParametreler1Click);
  item(setup, QStringLiteral("Konfigrasyon1"), QStringLiteral("Kullanici Parametreleri"),
       QKeySequence(Qt::CTRL | Qt::Key_A), &TFMain::Konfigrasyon1Click);
  item(setup, QStringLiteral("DilSeimi1"), QStringLiteral("Dil Seçimi"),
       QKeySequence(Qt::CTRL | Qt::Key_L), &TFMain::DilSeimi1Click);
  item(setup, QStringLiteral("MenuLanguageDesign1"), QStringLiteral("Menu Language Design"), none,
       &TFMain::MenuLanguageDesign1Click);
  item(system, QStringLiteral("RaporHazrla1"), QStringLiteral("Rapor Tasarim"),
       QKeySequence(Qt::CTRL | Qt::Key_F12), &TFMain::RaporHazrla1Click);
  item(system, QStringLiteral("Raporla1"), QStringLiteral("Raporla"), none, &TFMain::Raporla1Click);
  item(system, QStringLiteral("Mesaj1"), QStringLiteral("Mesa&j"), none, &TFMain::Mesaj1Click);
  // "&&" shows a literal ampersand in the caption instead of marking a mnemonic.
  item(system, QStringLiteral("TantmDestek1"), QStringLiteral("Tanitim && Destek"), none,
       &TFMain::TantmDestek1Click);
  system->addSeparator();
  item(system, QStringLiteral("Kapat1"), QStringLiteral("&Çikis"), none, &TFMain::Kapat1Click);

  QMenu *santral = submenu(MM, "Santral1", QStringLiteral("San&tral"));
  item(santral, QStringLiteral("Grmeler1"), QStringLiteral("Görüsmel&er"), QKeySequence(Qt::Key_F4),
       &TFMain::Grmeler1Click);
  item(santral, QStringLiteral("Rehber1"), QStringLiteral("Reh&ber"), QKeySequence(Qt::Key_F5),
       &TFMain::Rehber1Click);
  item(santral, QStringLiteral("OdaListesi1"), QStringLiteral("Oda Listesi"),
       QKeySequence(Qt::Key_F6), &TFMain::OdaListesi1Click);
  item(santral, QStringLiteral("DuruVivi1"), QStringLiteral("DuruVivi"), QKeySequence(Qt::Key_F7),
       &TFMain::DuruVivi1Click);
  item(santral, QStringLiteral("Hatlar1"), QStringLiteral("Iç &Hatlar"), none,
       &TFMain::Hatlar1Click);
  item(santral, QStringLiteral("ExtracretlenecekTelefonlar1"),
       QStringLiteral("Extra Ücretlenecek Telefonlar"), none,
       &TFMain::ExtracretlenecekTelefonlar1Click);
  // Number 1 names the main-menu copies, so "GOGL1" here does not clash with "GOGL2" in PM.
  buildFixedReports(submenu(santral, "Raporlar1", QStringLiteral("&Raporlar")), 1);
  QMenu *service = submenu(santral, "Servis1", QStringLiteral("&Servis"));
  item(service, QStringLiteral("Eskilistea1"), QStringLiteral("Es&ki liste aç"), none,
       &TFMain::Eskilistea1Click);
  item(service, QStringLiteral("Arivleme1"), QStringLiteral("A&rsivleme"), none,
       &TFMain::Arivleme1Click);
  item(santral, QStringLiteral("Minibarrnleri1"), QStringLiteral("Minibar Ürünleri"), none,
       &TFMain::Minibarrnleri1Click);

  QMenu *operators = submenu(MM, "OperatorTanimlari1", QStringLiteral("Operatör Tanımları"));
  item(operators, QStringLiteral("Fiyattarifesi1"), QStringLiteral("Fiyat Tarifesi"), none,
       &TFMain::Fiyattarifesi1Click);

  Raporlar2 = submenu(MM, "Raporlar2", QStringLiteral("Rap&orlar"));

  // PM sits in no menu bar; it is parented to the window for ownership and opened by
  // SpeedButton4Click's popup.
  PM = new QMenu(this);
  PM->setObjectName(QStringLiteral("PM"));
  buildFixedReports(PM, 2);

  // The open dialog's settings are kept as dynamic properties on a named child, so code that finds
  // "OD" by objectName reads "Filter" and "DefaultExt".
  OD = new QObject(this);
  OD->setObjectName(QStringLiteral("OD"));
  OD->setProperty("Filter", QStringLiteral("Santral Dosyasi|*.Snt"));
  OD->setProperty("DefaultExt", QStringLiteral("Snt"));
}

// The six fixed reports; items named after the report with the number of
// the menu ("GOGL1" in the main menu, "GOGL2" in PM).
void TFMain::buildFixedReports(QMenu *menu, int number) {
  for (const calls::FixedReport &report : calls::FixedReports) {
    QAction *action = menu->addAction(QString::fromUtf8(report.caption));
    action->setObjectName(QString::fromLatin1(report.name) + QString::number(number));
    // The report file is turned into a QString before connect, so each lambda holds its own copy
    // of the name.
    const QString name = QString::fromLatin1(report.report);
    connect(action, &QAction::triggered, this,
            vcl::guard([name] { reports::PrepareReport(name, calls::MenuReportVersion); }));
  }
}

// ---- the user report menu ---------------------------------------------------------------

void TFMain::RaporMenu() {
  const QString fileName = calls::ReportMenuFile();
  QStringList lines;
  // A file that cannot be made leaves the menu with its editor item: the
  // start-up goes on to the input path.
  if (!calls::loadLines(fileName, lines) &&
      (!vcl::writeTextFile(fileName, QString()) || !calls::loadLines(fileName, lines)))
    data::SetStatusText(vcl::CannotCreateFileText(fileName), 1);
  // Clearing first means a second call rebuilds the menu instead of appending to it.
  Raporlar2->clear();
  QAction *editor = Raporlar2->addAction(calls::ReportMenuEditorCaption());
  connect(editor, &QAction::triggered, this, vcl::guard([this] { tasarlaClick(); }));
  Raporlar2->addSeparator();
  for (const QString &line : lines) {
    if (line.trimmed().isEmpty())
      continue;
    // The line is split at the first "=", so the hint may contain further "=" characters.
    // "Aylik=C:\R\AY.RPR" gives the caption "Aylik" and runs "AY.RPR". A line without "=" gets an
    // empty caption and the whole line as its hint.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QString caption = equals < 0 ? QString() : line.left(equals);
    const QString hint = equals < 0 ? line : line.mid(equals + 1);
    // A separator needs "-" before an "=", as in "-=x". A bare "-" line has no "=", so its caption
    // is empty and it becomes an item.
    if (caption.trimmed() == QLatin1String("-")) {
      Raporlar2->addSeparator();
      continue;
    }
    QAction *action = Raporlar2->addAction(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // The hint is checked only when the item is chosen. A line with a bad file name still appears
    // and raises its error on click.
    connect(action, &QAction::triggered, this, vcl::guard([hint] { calls::runMenuReport(hint); }));
  }
  // Without this, QMenu would not show the hints set above when the pointer rests on an item.
  Raporlar2->setToolTipsVisible(true);
}

void TFMain::tasarlaClick() {
  QPointer<calls::TFRaporM> editor;
  data::ShowFormChecked(editor, 0);
}

// ---- commands ---------------------------------------------------------------------------

// The text-report designer of the report layer, behind its entry password.
void TFMain::RaporHazrla1Click() {
  // A refused or cancelled password returns before the designer opens.
  if (!data::AskNamedPassword(QString::fromUtf8("Rapor Tasarıma Giriş Şifresi")))
    return;
  calls::showFormNamed("TFRaporTas");
}

void TFMain::Raporla1Click() {
  const QString folder = vcl::ProgramSubFolder(data::RprFolderName, true);
  // fileName carries the starting folder into the dialog and the chosen path out of it. Cancelling
  // leaves without running anything.
  QString fileName = folder + QLatin1Char('/');
  if (!vcl::openFileDialog(QString(), fileName, QStringLiteral("RAPORLAR|*.*")))
    return;
  // The chosen path is cut to its file name, so a report picked outside the report folder runs
  // under its bare name.
  calls::runMenuReport(fileName);
}

void TFMain::Mesaj1Click() { calls::openModalNamed("TFMesaj"); }

void TFMain::AlanTanmlar1Click() {
  if (!data::AskSystemPassword())
    return;
  // The section condition limits the form to the field ranges, together with the program's own
  // rows.
  calls::openModalNamed("TFConfig", QStringLiteral("SECTIONSTR='SANTRAL ALANLAR' AND ") +
                                        calls::progNameFilter());
  // The ranges as now set, with short rulers to read them by; program lines
  // of the view only, not of the daily call file.
  calls::CallLineModel *view = Intake->view();
  view->addLine(calls::DefinedColumnsLine());
  // Nine tens and ten digit groups cover 90 and 100 columns, narrower than the start-up rulers (12
  // and 13).
  view->addLine(calls::TensRuler(9));
  view->addLine(calls::DigitsRuler(10));
  view->addLine(calls::DigitsRuler(10));
}

void TFMain::GenelParametreler1Click() {
  if (!data::AskSystemPassword())
    return;
  calls::openModalNamed("TFConfig", calls::progNameFilter());
  // The link settings are applied right after the form closes, so changes reach the port without a
  // restart.
  calls::ApplyLinkSettings(*ComPort);
  // The Karel file and Telesis inputs keep the port closed.
  if (calls::SerialInputActive() && !calls::ReopenPort(*ComPort))
    data::ShowWarning(ComPort->errorString());
}

void TFMain::Konfigrasyon1Click() {
  if (!data::AskSystemPassword())
    return;
  QPointer<calls::TFStdKonfig> editor;
  data::ShowFormChecked(editor, 0);
}

void TFMain::DilSeimi1Click() {
  const QString language = data::ReadSetting(data::cfg::DefaultLanguage);
  // The comparison ignores case, so "turkish" also counts as Turkish. Any other name sets the
  // foreign language.
  data::ForeignLanguage = vcl::AnsiUpperCase(language) != QLatin1String("TURKISH");
  data::ApplyQtTranslations();
  // The menu bar is found by its objectName "mm", which is why buildMenus sets that name.
  data::TranslateMainMenu(this, QStringLiteral("mm"));
}

void TFMain::MenuLanguageDesign1Click() { data::EditFormLanguageNotes(QStringLiteral("FMain")); }

void TFMain::Arivleme1Click() { calls::showFormNamed("TFArsivleme"); }
void TFMain::Minibarrnleri1Click() { calls::openModalNamed("TFMinibar"); }

void TFMain::Grmeler1Click() { calls::showFormNamed("TFGorusme"); }
void TFMain::Rehber1Click() { calls::showFormNamed("TFRehber"); }
void TFMain::OdaListesi1Click() { calls::showFormNamed("TFCIN2"); }
// These two open a form for the named table, not a form class.
void TFMain::Hatlar1Click() { data::OpenTableForm(QStringLiteral("ICHAT")); }
void TFMain::ExtracretlenecekTelefonlar1Click() { data::OpenTableForm(QStringLiteral("EXTRATEL")); }
void TFMain::Fiyattarifesi1Click() { calls::showFormNamed("TFTELTARIFE"); }
void TFMain::TantmDestek1Click() { calls::showFormNamed("TFDestek"); }

void TFMain::SpeedButton4Click() {
  // The popup goes under the sixth tool-bar button, measured from the window's own position, so
  // ToolButtons must hold at least six buttons.
  const QPoint at(x() + ToolButtons[5]->x(), y() + ToolButtons[5]->height() + 42);
  PM->popup(at);
  // QMenu::popup does not block, so the port is polled at once while the menu is still open.
  ComPortRxFlag();
}
