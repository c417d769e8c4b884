/*
 * Implements the main window of the call program. It owns the serial port, the line intake that
 * reads calls from it, and the view that shows them, and it runs the start-up sequence the first
 * time the window is shown. The constructor builds the tool bar, indicator, call view, status bar,
 * timers and Telesis connection, and joins the port's receive signals to the intake. FormShow then
 * applies the settings, opens one of three inputs (serial port, Telesis database or Karel file),
 * writes the column rulers, resolves the revenue group and starts the journal, check socket and
 * periodic reopen. Closing needs a password and a confirmation unless CloseAtOnce is used.
 */
#include "calls/fmain.h"

#include <QScopeGuard>
#include <QStyle>

#include "calls/callpathsettings.h"
#include "calls/callview.h"
#include "calls/callviewwidget.h"
#include "calls/cutfield.h"
#include "calls/exchangeinputs.h"
#include "calls/fdm.h"
#include "calls/folioposting.h"
#include "calls/intakejournal.h"
#include "calls/lineintake.h"
#include "calls/seriallink.h"
#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/forms/flogin.h"
#include "data/forms/fsifred.h"
#include "data/forms/launcher.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/schema.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "platform/serial/comport.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <type_traits>

TFMain *FMain = nullptr;

namespace calls {

namespace {

// Joins a field's start and end column settings with a dash. For example, ICHAT with a start of 5
// and an end of 12 gives "5-12".
QString columnRange(const QString &field) {
  return data::ReadSetting(data::cfg::FieldColumn, field + QStringLiteral(" Bas Kolon No")) +
         QLatin1Char('-') +
         data::ReadSetting(data::cfg::FieldColumn, field + QStringLiteral(" Bitis Kolon No"));
}

// The service password's setting; its first value is the hash of the
// installation's service password.
const char *const serviceSection = "Sistem";
const char *const serviceKey = "Servis Şifresi";
const char *const serviceDefault = "$argon2id$v=19$m=65536,t=2,p=1$CImARvM+iaXOQvG767B/"
                                   "+A$mHC6g9SQ8NDtZoBZmSxHix5vEAXMCzuwmjquLHtDDn0";

} // namespace

// Installs the program-end handler. When it runs, it closes the main window at once if one exists,
// bypassing the close query, and then leaves the program.
void EndProgramThroughMainWindow() {
  data::ProgramEndHandler.set([] {
    if (FMain)
      FMain->CloseAtOnce();
    data::LeaveProgram();
  });
}

// Builds one SELECT for each of the six phone columns and joins them with UNION ALL, so duplicates
// stay. Each SELECT trims trailing spaces, removes inner spaces and falls back to FIRMA when
// ADISOYADI is null. Rows whose column is null are left out.
QString PhoneBookViewSelect() {
  QStringList parts;
  for (const char *column : {"ISTEL", "ISTEL2", "ISTEL3", "CEPTEL", "EVTEL", "ARACTEL"}) {
    const QString c = QString::fromLatin1(column);
    parts << QStringLiteral(" SELECT REPLACE(RTRIM(%1),' ','') AS TEL, ISNULL(ADISOYADI,FIRMA) AS "
                            "ADISOYADI FROM REHBER WHERE %1 IS NOT NULL")
                 .arg(c);
  }
  return parts.join(QStringLiteral(" UNION ALL"));
}

QString DefinedColumnsLine() {
  // The line starts with ProcessedMark, so the intake treats it as a program line, not a call.
  QString line = ProcessedMark + QStringLiteral(" TANIMLI ARALIKLAR");
  for (const char *field : {"ICHAT", "ARANANNO", "KONTUR", "NOTE", "SURE"})
    line += QStringLiteral("   ") + QString::fromLatin1(field) + QStringLiteral(" :") +
            columnRange(QString::fromLatin1(field));
  return line;
}

// Right-justifies each number in 10 columns after the mark, so the digit for n ends at column 10n.
// For example, tens 3 gives nine spaces then 1, nine spaces then 2, and nine spaces then 3.
QString TensRuler(int tens) {
  QString ruler = ProcessedMark;
  for (int n = 1; n <= tens; ++n)
    ruler += QString::number(n).rightJustified(10, QLatin1Char(' '));
  return ruler;
}

// Repeats 1234567890 after the mark. For example, times 2 gives 20 digits, which line up under a
// tens ruler of 2.
QString DigitsRuler(int times) {
  return ProcessedMark + QStringLiteral("1234567890").repeated(times);
}

// Trims the text and converts seconds to milliseconds. " 7 " gives 7000, while "abc" or an empty
// text with a fallback of 5 gives 5000. "0" passes through as 0.
int TimerIntervalMs(const QString &seconds, int fallbackSeconds) {
  bool ok = false;
  const int value = seconds.trimmed().toInt(&ok);
  return (ok ? value : fallbackSeconds) * 1000;
}

} // namespace calls

using calls::ProcessedMark;

TFMain::TFMain(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FMain"));
  FMain = this;
  setWindowTitle(QStringLiteral("Vadodezi4 Santral"));

  ComPort = new serial::ComPort(this);
  ComPort->setObjectName(QStringLiteral("ComPort"));
  // The intake is created before buildPanels because the call view widget there is built over
  // Intake->view().
  Intake = new calls::CallLineIntake(this);
  Intake->setObjectName(QStringLiteral("Intake"));
  // source_ is owned by the window and deleted in the destructor, after the intake has been
  // detached from it.
  source_ = new calls::ComPortSource(ComPort);
  Intake->setSource(source_);

  buildPanels();
  buildMenus();
  buildTimers();
  placeAtTopLeft();

  DBTelesis = new TKorvaneDB(this);
  DBTelesis->setObjectName(QStringLiteral("DBTelesis"));
  tTelesis = new TDDSet(this);
  tTelesis->setObjectName(QStringLiteral("tTelesis"));
  tTelesis->setConnection(DBTelesis);
  tTelesis->setETableName(QStringLiteral("CDATA"));
  SSocket = new calls::CheckSocket(this);
  SSocket->setObjectName(QStringLiteral("SSocket"));
  SSocket->setAnswer([this](const QByteArray &request) { return SSocketClientRead(request); });

  // The exchange's line end (or a buffer 80 % full) runs the intake.
  connect(ComPort, &serial::ComPort::rxFlag, Intake, &calls::CallLineIntake::ComPortRxFlag);
  connect(ComPort, &serial::ComPort::rx80Full, Intake, &calls::CallLineIntake::ComPortRx80Full);
  // Hotel postings are prepared only when the data module exists.
  if (FDM)
    calls::PrepareHotelPostings();
  calls::InstallSerialLink(this);
}

TFMain::~TFMain() {
  // The source is detached before it is deleted, so the intake never keeps a pointer to a
  // destroyed source.
  Intake->setSource(nullptr);
  delete source_;
  if (FMain == this)
    FMain = nullptr;
}

void TFMain::buildPanels() {
  auto *central = new QWidget(this);
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QFrame(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto *top = new QHBoxLayout(Panel1);
  top->setContentsMargins(2, 2, 2, 2);
  ToolBar1 = new QToolBar(Panel1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  const QStringList captions{QStringLiteral("Iç &Hatlar"),     QStringLiteral("F4 Görüşmeler"),
                             QStringLiteral("F5 Rehber"),      QStringLiteral("F7 Isim Listesi"),
                             QStringLiteral("F6 Oda Listesi"), QStringLiteral("&Raporlar"),
                             QStringLiteral("&Kapat")};
  int n = 1;
  for (const QString &caption : captions) {
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(n++));
    button->setText(caption);
    ToolBar1->addWidget(button);
    ToolButtons << button;
  }
  // Each handler is wrapped by vcl::guard before it is connected to its button's clicked signal.
  auto onClick = [this](int index, void (TFMain::*handler)()) {
    connect(ToolButtons[index], &QToolButton::clicked, this,
            vcl::guard([this, handler] { (this->*handler)(); }));
  };
  onClick(0, &TFMain::Hatlar1Click);
  onClick(1, &TFMain::Grmeler1Click);
  onClick(2, &TFMain::Rehber1Click);
  onClick(3, &TFMain::DuruVivi1Click);
  onClick(4, &TFMain::OdaListesi1Click);
  onClick(5, &TFMain::SpeedButton4Click);
  // The close button goes through close(), and so through closeEvent's password query.
  connect(ToolButtons[6], &QToolButton::clicked, this, [this] { close(); });
  ToolBar1->installEventFilter(this);
  top->addWidget(ToolBar1, 1);
  Baglan = new QPushButton(QStringLiteral("&Baglan"), Panel1);
  Baglan->setObjectName(QStringLiteral("Baglan"));
  Baglan->setEnabled(false);
  top->addWidget(Baglan);
  Panel1->installEventFilter(this);
  layout->addWidget(Panel1);

  Panel2 = new QFrame(central);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto *indicator = new QHBoxLayout(Panel2);
  indicator->setContentsMargins(4, 2, 4, 2);
  Label1 = new QLabel(QStringLiteral("Iletisim baglanti noktasi açik degil!"), Panel2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setStyleSheet(QStringLiteral("color: red"));
  indicator->addWidget(Label1);
  layout->addWidget(Panel2);

  ScrollBox1 = new QScrollArea(central);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidgetResizable(true);
  auto *box = new QWidget(ScrollBox1);
  auto *boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  Gorusmeler = new calls::CallViewWidget(Intake->view(), box);
  boxLayout->addWidget(Gorusmeler, 1);
  MKarel = new QPlainTextEdit(box);
  MKarel->setObjectName(QStringLiteral("MKarel"));
  MKarel->hide();
  boxLayout->addWidget(MKarel);
  ScrollBox1->setWidget(box);
  layout->addWidget(ScrollBox1, 1);
  setCentralWidget(central);

  SB = new QStatusBar(this);
  SB->setObjectName(QStringLiteral("SB"));
  data::AddStatusPanel(SB, 420);
  data::AddStatusPanel(SB, 0, 1);
  data::AddStatusPanel(SB, 200);
  setStatusBar(SB);
}

void TFMain::buildTimers() {
  auto timer = [this](const char *name, int interval) {
    auto *t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
  };
  // TKarel starts at 5 s, Telesis at 10 s and TComportAcKapa at 900000 ms (15 minutes).
  // openInputPath later resets the intervals of TKarel and Telesis from the settings.
  TKarel = timer("TKarel", 5000);
  Telesis = timer("Telesis", 10000);
  TComportAcKapa = timer("TComportAcKapa", 900000);
  TimerIdle = timer("TimerIdle", 0);
  connect(TKarel, &QTimer::timeout, this, &TFMain::TKarelTimer);
  connect(Telesis, &QTimer::timeout, this, &TFMain::TelesisTimer);
}

// ---- start-up ---------------------------------------------------------------------------

void TFMain::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // shown_ makes FormShow run only on the first show, even if the window is hidden and shown
  // again.
  if (shown_)
    return;
  shown_ = true;
  vcl::guarded([this] { FormShow(); });
}

void TFMain::addAramaKoduColumnOnce() {
  if (data::MarkerSet(data::cfg::AramaKoduAdded))
    return;
  // The ALTER runs silently because it fails when the column already exists.
  data::RunSqlQSilent(QStringLiteral("ALTER TABLE SANTRAL ADD  ARAMAKODU NVARCHAR(50)"));
  // The marker only once the column is there, so a failed step is tried again.
  bool exists = false;
  try {
    // A WHERE 1=0 query returns no rows but fails when ARAMAKODU is missing, so it confirms the
    // column without reading any data.
    FSDM->DB->exec(QStringLiteral("SELECT ARAMAKODU FROM SANTRAL WHERE 1=0"));
    exists = true;
  } catch (const std::exception &) {
  }
  if (exists)
    data::SetMarker(data::cfg::AramaKoduAdded);
}

bool TFMain::applySerialSettings() {
  try {
    return calls::ApplyLinkSettings(this);
  } catch (const std::exception &e) {
    // The exception text goes to status panel 1, and the caller sees false.
    data::SetStatusText(vcl::exceptionMessage(e), 1);
    return false;
  }
}

void TFMain::FormShow() {
  using namespace calls;
  // 1. The call path's settings, and the column ARAMAKODU once.
  CallPath = ReadCallPathSettings();
  if (FSDM)
    addAramaKoduColumnOnce();

  // 2. The window at the top left corner, at the size the user left it
  // (placed so before it shows: the window manager takes the place from
  // the window as it is mapped).
  placeAtTopLeft();

  // 3.
  if (CallPath.PhoneDepartment.isEmpty())
    vcl::showMessage(QStringLiteral("Tel Departman Kodu Tanımsız ;Lütfen Departmanı Giriniz"));

  // 4. The serial settings; without them only the system password goes on,
  // to the settings dialog and the settings applied again.
  if (!applySerialSettings()) {
    // Returning here leaves the rest of the start-up undone: no input path, no journal, and
    // startUpComplete_ stays false.
    if (!data::AskSystemPassword())
      return;
    ShowSettingsDialog(this);
    // The result of the second attempt is not checked, and start-up goes on either way.
    applySerialSettings();
  }

  // 5. Caption.
  QString company;
  data::CompanyTitle(company);
  setWindowTitle(TitleText + company);

  // 6.
  CallPath.UsePhoneCommands = data::SettingOn(data::cfg::UsePhoneCommands);

  // 7.
  RaporMenu();

  // 8. The folder of the daily files.
  const QString folder = vcl::ProgramFolder() + QStringLiteral("/SANTRAL");
  // mkpath also succeeds when the folder already exists, so the message appears only when it
  // cannot be created.
  if (!QDir().mkpath(folder))
    vcl::showMessage(QStringLiteral("Santral Dizini Yaratılamadı"));

  // 9. The opening line.
  data::AppendSqlAudit(ActionFile,
                       (FSDM ? FSDM->UserCode : QString()) + QStringLiteral(": SANTRALI AçTı"));

  // 10. The column settings exist afterwards.
  for (const char *field : {"ICHAT", "ARANANNO", "SURE", "KONTUR", "NOTE", "MINIBAR"})
    CutField(QString(), QString::fromLatin1(field));

  // 11. Timers off; the Telesis settings exist afterwards.
  TKarel->stop();
  Telesis->stop();
  MKarel->hide();
  readTelesisSettings();

  // 12. (What the journal holds past the stored position is taken once the
  // revenue group is known, before any new input: see step 14.)
  openInputPath();
  inputPathReady_ = true;

  // 13.
  WriteColumnLines();

  // 14. The revenue group of the telephone department; then the journal,
  // whether the group was found or not (calls are stored either way).
  {
    // The scope guard runs startJournal even when resolveRevenueGroup throws. The exception still
    // leaves FormShow, so steps 15 to 18 and startUpComplete_ are skipped.
    const auto journal = qScopeGuard([this] { startJournal(); });
    resolveRevenueGroup();
  }

  // 15.-18.
  startCheckSocket();
  startPeriodicReopen();
  createPhoneBookView();
  data::ReadSetting(data::cfg::CommandLinesApart);
  startUpComplete_ = true;
}

void TFMain::startJournal() {
  // Nothing happens without the shared module or when the intake already has a journal.
  if (!FSDM || Intake->journal())
    return;
  try {
    journal_ =
        std::make_unique<calls::IntakeJournal>(vcl::ProgramFolder() + QStringLiteral("/SANTRAL"));
    Intake->startJournal(journal_.get());
  } catch (const std::exception &e) {
    // A failure to open the journal is written to the call path log, and the intake keeps running
    // without a journal.
    data::AppendSqlAudit(calls::CallPathLogFile,
                         QStringLiteral("Okumada hata :") + vcl::exceptionMessage(e));
  }
}

void TFMain::readTelesisSettings() {
  data::ReadSetting(data::cfg::TelesisConnection);
  data::ReadSetting(data::cfg::TelesisInput);
  try {
    calls::ReadTelesisNames();
  } catch (const std::exception &) {
    // names that are no identifiers are refused when the input opens
  }
}

void TFMain::openInputPath() {
  const int karelMs = calls::TimerIntervalMs(data::ReadSetting(data::cfg::KarelSeconds), 5);
  const bool karelFile = data::SettingOn(data::cfg::KarelFileInput);
  const bool telesis = data::SettingOn(data::cfg::TelesisInput);
  // The Karel handshake starts TKarel on its own, whichever input is chosen below.
  if (data::SettingOn(data::cfg::KarelHandshake)) {
    Intake->view()->addLine(QString());
    TKarel->setInterval(karelMs);
    TKarel->start();
  }
  // There are three modes. With both Karel file input and Telesis off, the serial port is opened.
  // With only Telesis on, the Telesis timer is used. With Karel file input on, whether or not
  // Telesis is on, the Karel file is read and MKarel is shown.
  if (!karelFile && !telesis) {
    if (!ComPort->open())
      vcl::showMessage(QStringLiteral("Comport Açılamadı : ") + ComPort->devicePath() +
                       QStringLiteral(" (") + ComPort->openFailure() + QLatin1Char(')'));
  } else if (!karelFile) {
    Telesis->setInterval(calls::TimerIntervalMs(data::ReadSetting(data::cfg::TelesisSeconds), 5));
    Telesis->start();
    Intake->view()->addLine(
        ProcessedMark +
        QStringLiteral(
            "Korvane Telesis Programından Okuyacak... Lütfen Telesis Programını Açınız"));
    openTelesis();
  } else {
    Intake->view()->addLine(
        ProcessedMark +
        QStringLiteral("Korvane Karel Programından Okuyacak... Lütfen Korvane Kareli Açınız"));
    Intake->view()->addLine(QString());
    TKarel->setInterval(karelMs);
    TKarel->start();
    MKarel->show();
  }
}

void TFMain::openTelesis() {
  try {
    // The connection is closed first, so it reopens with the connection string currently in the
    // settings.
    DBTelesis->close();
    DBTelesis->setConnectionString(data::ReadSetting(data::cfg::TelesisConnection));
    DBTelesis->open();
    if (!data::MarkerSet(data::cfg::TelesisKnoAdded)) {
      const QString table = calls::ReadTelesisNames().table;
      // A table that has the column already (the marker was lost) keeps it.
      bool exists = false;
      try {
        DBTelesis->exec(QStringLiteral("SELECT KNO FROM ") + table + QStringLiteral(" WHERE 1=0"));
        exists = true;
      } catch (const std::exception &) {
      }
      // The ALTER runs only when the probe query failed. The marker is set in both cases, so the
      // check runs once.
      if (!exists)
        DBTelesis->exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD KNO INT"));
      data::SetMarker(data::cfg::TelesisKnoAdded);
    }
    data::SetStatusText(QStringLiteral("Telesis MDBye Baglanıldı."), 0);
  } catch (const std::exception &) {
    // Any failure to open the connection, probe or alter the table shows the same settings
    // message.
    vcl::showMessage(calls::TelesisSettingsMessage);
  }
}

void TFMain::WriteColumnLines() {
  calls::CallLineModel *view = Intake->view();
  // The defined-columns line goes only to the view. Both rulers go to the view and are also
  // appended to the daily call file.
  view->addLine(calls::DefinedColumnsLine());
  const QString daily = calls::DailyCallFileName();
  for (const QString &ruler : {calls::TensRuler(), calls::DigitsRuler()}) {
    view->addLine(ruler);
    data::AppendSqlAudit(daily, ruler);
  }
}

void TFMain::resolveRevenueGroup() {
  QString group = data::ReadSetting(data::cfg::PhoneRevenueGroup);
  // A stored revenue group takes precedence. Only an empty setting leads to the DEPART lookup by
  // the phone department code.
  if (group.isEmpty())
    group = data::SqlLookup(QStringLiteral("SELECT STDGELIRGRUBU FROM DEPART WHERE KODU = ") +
                            data::QuoteSql(calls::CallPath.PhoneDepartment));
  calls::CallPath.PhoneRevenueGroup = group;
  // The group, even if empty, is stored before the throw. The calling scope guard still starts the
  // journal.
  if (group.isEmpty())
    throw vcl::Exception(QStringLiteral("Santral Geliri İçin Gelir Grup Kodu Parametresi "
                                        "Tanımlanmamış. Lütfen Önce Tanımlayınız."));
}

void TFMain::startCheckSocket() {
  if (!data::SettingOn(data::cfg::CheckSocketOn))
    return;
  bool ok = false;
  int port = data::ReadSetting(data::cfg::CheckSocketPort).trimmed().toInt(&ok);
  // A port that is not a number or lies outside 1 to 65535 falls back to 9898. For example,
  // "70000" gives 9898.
  if (!ok || port < 1 || port > 65535)
    port = 9898;
  SSocket->setAllowedHosts(
      calls::CheckSocket::parseHosts(data::ReadSetting(data::cfg::CheckSocketHosts)));
  SSocket->listen(QHostAddress::Any, static_cast<quint16>(port));
}

void TFMain::startPeriodicReopen() { calls::StartComportAcKapa(*TComportAcKapa); }

void TFMain::createPhoneBookView() {
  data::CreateViewOnce(QStringLiteral("1"), QStringLiteral("QFO_REHBER"),
                       calls::PhoneBookViewSelect(), true, false);
}

// ---- closing ----------------------------------------------------------------------------

bool TFMain::FormCloseQuery() {
  QString entry;
  // There are three gates in order: the password prompt, the stored closing password and the
  // confirmation. Cancelling or failing any one keeps the window open.
  if (!vcl::passwordQuery(QStringLiteral("Şifre"), ClosingPrompt, entry))
    return false;
  if (!data::CheckStoredPassword(QStringLiteral("Yetkilendirme"), QStringLiteral("Kapatma Şifresi"),
                                 entry, QString()))
    return false;
  if (!data::Confirm(ClosingQuestion))
    return false;
  // The audit line is written only when every gate has passed.
  data::AppendSqlAudit(ActionFile, (FSDM ? FSDM->UserCode : QString()) +
                                       QStringLiteral(": SANTRAL PROGRAMINI KAPATTı"));
  return true;
}

void TFMain::FormClose() {
  // The size is saved before the serial link is closed.
  saveWindowSize();
  calls::CloseLinkOnFormClose(*ComPort);
}

namespace {

const QString windowSection = QStringLiteral("FMain");
const QString windowSizeKey = QStringLiteral("Pencere Boyutu");

} // namespace

void TFMain::placeAtTopLeft() {
  restoreWindowSize();
  // Before the first show a place set, not left to the window manager; a
  // shown window is moved only when it is not there.
  if (!isVisible() || pos() != QPoint(0, 0))
    move(0, 0);
}

void TFMain::restoreWindowSize() {
  // The first start: the default size, but never more than the screen holds.
  QSize size = DefaultWindowSize;
  if (const QScreen *shown = screen())
    size = size.boundedTo(shown->availableGeometry().size());
  if (FSDM) {
    const QStringList parts = data::ReadPcSetting(data::cfg::WindowSize).split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = parts.value(0).toInt(&okW), h = parts.value(1).toInt(&okH);
    // A stored value is used only when it has exactly two numbers of at least 200 by 150. For
    // example, "1024x768" is used, while "150x100" or "abc" keeps the default size bounded by the
    // screen.
    if (parts.size() == 2 && okW && okH && w >= 200 && h >= 150)
      size = QSize(w, h);
  }
  resize(size);
}

void TFMain::saveWindowSize() {
  if (FSDM)
    data::WritePcConfig(windowSection, windowSizeKey,
                        QStringLiteral("%1x%2").arg(width()).arg(height()));
}

void TFMain::CloseAtOnce() {
  // closingAtOnce_ stops a second run, and it lets closeEvent accept without the password query.
  if (closingAtOnce_)
    return;
  closingAtOnce_ = true;
  // What the close writes goes to the database only while it is open: one
  // given up (its choice cancelled) is not opened again for it.
  if (FSDM && FSDM->DB && FSDM->DB->isOpen())
    vcl::guarded([this] { FormClose(); });
  else if (ComPort->connected())
    ComPort->close();
  close();
}

void TFMain::closeEvent(QCloseEvent *event) {
  if (closingAtOnce_) {
    event->accept(); // CloseAtOnce did the closing work
    return;
  }
  bool mayClose = false;
  // An exception in the query leaves mayClose false, so the window stays open.
  vcl::guarded([&] { mayClose = FormCloseQuery(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  vcl::guarded([this] { FormClose(); });
  event->accept();
}

// ---- service functions ------------------------------------------------------------------

void TFMain::ComPortRxFlag() { Intake->ComPortRxFlag(); }

void TFMain::Panel1Click() {
  QString entry;
  if (!vcl::passwordQuery(QStringLiteral("Sifre"), QStringLiteral("gir"), entry))
    return;
  if (!data::CheckStoredPassword(QString::fromUtf8(calls::serviceSection),
                                 QString::fromUtf8(calls::serviceKey), entry,
                                 QString::fromUtf8(calls::serviceDefault)))
    return;
  // After the service password is accepted, the call view becomes editable and the intake runs as
  // if the exchange had sent a line end.
  Gorusmeler->setReadOnly(false);
  ComPortRxFlag();
}

void TFMain::Giri1Click() {
  data::TFLogin login(this);
  login.exec();
}

void TFMain::ifreDeitir1Click() {
  QPointer<data::TFSifreD> dialog;
  data::ShowFormChecked(dialog, 0);
}

void TFMain::Eskilistea1Click() {
  QString fileName;
  // The file filter is read from OD's Filter property. A cancelled dialog loads nothing.
  if (!vcl::openFileDialog(QString(), fileName, OD->property("Filter").toString()))
    return;
  LoadOldList(fileName);
}

void TFMain::LoadOldList(const QString &fileName) {
  QFile file(fileName);
  // A file that cannot be opened throws before the view is cleared, so the shown lines stay.
  if (!file.open(QIODevice::ReadOnly))
    throw vcl::Exception(QStringLiteral("Dosya açılamadı: ") + fileName);
  const QStringList lines =
      vcl::decodeText(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  calls::CallLineModel *view = Intake->view();
  view->clear();
  // Shown lines are program lines: they are never taken as calls again.
  for (const QString &line : lines)
    if (!line.isEmpty())
      view->addLine(line.startsWith(ProcessedMark) ? line : ProcessedMark + line);
}

// ---- keys, size and position ------------------------------------------------------------

void TFMain::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_0 && (event->modifiers() & Qt::AltModifier)) {
    // Alt+0 replaces the caption and does not pass the key on.
    setWindowTitle(QStringLiteral("KORVANE 2000 SANTRAL"));
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TFMain::layoutToolButtons() {
  // (window width - 10) / 7 each, but never more than the tool bar holds
  // beside the "&Baglan" button: no button goes behind the overflow.
  const int spacing =
      ToolBar1->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, ToolBar1);
  // For example, a window 800 wide gives 790 / 7 = 112. A bar with 700 of room and spacing 6 gives
  // 680 / 7 - 6 = 91, so each button is 91. A width of 0 or less becomes 1.
  const int room = (ToolBar1->contentsRect().width() - 20) / 7 - spacing;
  const int width = qMin((this->width() - 10) / 7, room);
  for (QToolButton *button : ToolButtons)
    button->setFixedWidth(width > 0 ? width : 1);
}

void TFMain::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  layoutToolButtons();
  // The window is pulled back to the origin after every resize.
  if (pos() != QPoint(0, 0))
    move(0, 0);
}

bool TFMain::eventFilter(QObject *watched, QEvent *event) {
  // A resize of the tool bar lays the buttons out again.
  if (watched == ToolBar1 && event->type() == QEvent::Resize)
    layoutToolButtons();
  if (event->type() == QEvent::MouseButtonRelease) {
    // A release on Panel1 asks for the service password. A release on the tool bar runs the intake
    // as if a line had arrived.
    if (watched == Panel1)
      vcl::guarded([this] { Panel1Click(); });
    else if (watched == ToolBar1) {
      vcl::guarded([this] { ComPortRxFlag(); });
      return true; // taken here: the top panel under the bar does not see it
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
