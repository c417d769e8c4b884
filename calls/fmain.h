#pragma once
// The main window "FMain" of the call-accounting program: the call view fed
// by the exchange link, the input path chosen at start-up (serial port, Karel
// timer, Telesis timer), the status bar the call path writes into, the
// service functions and the guarded close. Every component is a child whose
// objectName is its member name.

#include "calls/exchangeinputs.h"

#include <QMainWindow>

#include <QString>
#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TDDSet;
class TKorvaneDB;

namespace serial {
class ComPort;
}

namespace calls {
class CallLineIntake;
class CallViewWidget;
class CheckSocket;
class ComPortSource;
class IntakeJournal;
} // namespace calls

class TFMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TFMain(QWidget *parent = nullptr);
  ~TFMain() override;

  QFrame *Panel1 = nullptr; // top panel: the tool bar and the disabled "&Baglan"
  QToolBar *ToolBar1 = nullptr;
  QPushButton *Baglan = nullptr;
  QList<QToolButton *> ToolButtons; // the seven tool-bar buttons, left to right
  QFrame *Panel2 = nullptr;
  QLabel *Label1 = nullptr; // the port indicator
  QStatusBar *SB = nullptr; // panels "Panel0", "Panel1", "Panel2"
  QScrollArea *ScrollBox1 = nullptr;
  calls::CallViewWidget *Gorusmeler = nullptr;
  QPlainTextEdit *MKarel = nullptr;
  QMenuBar *MM = nullptr;     // objectName "mm"
  QMenu *PM = nullptr;        // the fixed reports
  QMenu *Raporlar2 = nullptr; // "Rap&orlar", the user report menu
  QObject *OD = nullptr;      // the open dialog's filter and default extension
  serial::ComPort *ComPort = nullptr;
  QTimer *TKarel = nullptr, *Telesis = nullptr, *TComportAcKapa = nullptr, *TimerIdle = nullptr;
  TKorvaneDB *DBTelesis = nullptr;
  TDDSet *tTelesis = nullptr;
  calls::CheckSocket *SSocket = nullptr; // the check socket, port 9898, inactive

  // The intake behind the call view; reads ComPort.
  calls::CallLineIntake *Intake = nullptr;

  // Captions and texts the window writes.
  static inline const QString TitleText = QStringLiteral("(Vadodezi4 Santral Sistemi) ");
  static inline const QString ClosingPrompt = QStringLiteral("Kapatma Şifresini Giriniz");
  // The size the window opens at until the user leaves it at another: every
  // tool-bar button and more than twenty call lines on a 1280x800 screen.
  static inline const QSize DefaultWindowSize = QSize(1180, 700);
  static inline const QString ClosingQuestion =
      QStringLiteral("Görüşmeler kaydedilmeyecek. Kapatmak istiyor musunuz ?");
  static inline const QString ActionFile = QStringLiteral("SANTRAL.ACT");

  // Start-up once the window shows (runs from the first show event; tests may
  // call it directly). Errors are raised to the caller.
  void FormShow();
  // True once FormShow ran past the serial settings (the input path is set).
  bool InputPathReady() const { return inputPathReady_; }
  // True once FormShow ran to its end.
  bool StartUpComplete() const { return startUpComplete_; }

  // The closing checks: password, question and the action line. True when
  // the window may close.
  bool FormCloseQuery();
  // Saves the port settings and closes the port.
  void FormClose();
  // The window closed without the closing checks (the program ends at
  // once), with FormClose's work done as on any close.
  void CloseAtOnce();

  // The column line and the two rulers (the rulers also into the daily call file).
  void WriteColumnLines();
  // The user report menu "Rap&orlar" from the Windows folder's file named
  // after the program (".RPR", created empty when missing): the editor item,
  // a separator and one item per line, "caption=report file".
  void RaporMenu();
  // Lines of an old daily call file into the view, marked as program lines.
  void LoadOldList(const QString &fileName);

  // The Telesis poll: claims the unread rows of the configured table with a
  // number of this poll (KNO below 0) and opens them in tTelesis; true when
  // there are any. Rows claimed by a poll that did not finish are claimed
  // again, unless the journal holds their lines already (then they are
  // only marked read).
  bool OpenTelesisPending();
  // The Telesis database open for a poll. One that cannot be opened raises
  // its error once: the ticks after it, while the error is the same, poll
  // nothing and say nothing.
  bool TelesisReachable();
  // Marks the rows of this poll read (KNO 0), once their lines are in the journal.
  void MarkTelesisRead();
  // One view line per row of tTelesis, first to last, all in one piece of
  // text, followed by the poll's note (TelesisReadMark and its number).
  void AppendTelesisLines();
  // The check socket's answer to one request.
  QByteArray SSocketClientRead(const QByteArray &request) const;

public slots:
  void ComPortRxFlag();
  // One tick of the Karel input: the handshake byte, or the reader's log.
  void TKarelTimer();
  // One tick of the Telesis input.
  void TelesisTimer();
  void Panel1Click();
  void Giri1Click();
  void ifreDeitir1Click();
  void Eskilistea1Click();
  void RaporHazrla1Click();
  void Raporla1Click();
  void Mesaj1Click();
  void AlanTanmlar1Click();
  void GenelParametreler1Click();
  void Konfigrasyon1Click();
  void DilSeimi1Click();
  void MenuLanguageDesign1Click();
  void Arivleme1Click();
  void Minibarrnleri1Click();
  void tasarlaClick();
  void SpeedButton4Click();
  void Kapat1Click() { close(); }
  // The forms of the call program, opened by class name (list mode, rights checked).
  void Grmeler1Click();
  void Rehber1Click();
  void OdaListesi1Click();
  void DuruVivi1Click() {}
  void Hatlar1Click();
  void ExtracretlenecekTelefonlar1Click();
  void Fiyattarifesi1Click();
  void TantmDestek1Click();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildPanels();
  void buildMenus();
  void buildFixedReports(QMenu *menu, int number);
  void buildTimers();
  void addAramaKoduColumnOnce();
  bool applySerialSettings();
  void readTelesisSettings();
  void openInputPath();
  void startJournal();
  // The size the user left, at the top left corner of the screen.
  void placeAtTopLeft();
  void restoreWindowSize();
  void saveWindowSize();
  void openTelesis();
  void resolveRevenueGroup();
  void startCheckSocket();
  void startPeriodicReopen();
  void createPhoneBookView();
  void layoutToolButtons();

  calls::ComPortSource *source_ = nullptr;
  std::unique_ptr<calls::IntakeJournal> journal_;
  bool shown_ = false;
  bool inputPathReady_ = false;
  bool startUpComplete_ = false;
  bool closingAtOnce_ = false;
  bool karelTickRunning_ = false;
  bool telesisTickRunning_ = false;
  int telesisClaim_ = 0;       // KNO of the rows of the running poll
  QString telesisUnreachable_; // the error the Telesis database was last opened with
  bool karelStateRead_ = false;
  calls::KarelFileState karelLog_, karelTemp_;
};

// The single instance; null before the main block creates it.
extern TFMain *FMain;

namespace calls {

// Ending the program (the database choice cancelled, the log-in form closed
// without a sign-in) closes the main window at once, without its closing
// checks, and leaves the program.
void EndProgramThroughMainWindow();

// The select of the phone-book view QFO_REHBER.
QString PhoneBookViewSelect();
// ">>> TANIMLI ARALIKLAR   ICHAT :1-4   ARANANNO :..." from the column settings.
QString DefinedColumnsLine();
// The rulers: the tens up to 10 * tens, and the digits 1234567890 the given
// number of times (start-up: 12 and 13).
QString TensRuler(int tens = 12);
QString DigitsRuler(int times = 13);

// The fixed reports of "San&tral", "&Raporlar" and the popup PM.
struct FixedReport {
  const char *name; // the item's name
  const char *caption;
  const char *report; // the report definition
};
extern const FixedReport FixedReports[6];
// The version every menu runs its report definitions with.
inline const QString MenuReportVersion = QStringLiteral("1.0");

// The report file of a menu line's hint or a chosen path: the text after
// the last "\" or "/". A name that is no plain file name is refused with an
// error naming it.
QString MenuReportName(const QString &path);
// The user report menu's file: the Windows folder, the program file's stem, ".RPR".
QString ReportMenuFile();
// The editor item of the report menu, by the active language.
QString ReportMenuEditorCaption();
// The seconds of a timer setting times 1000; a value that is not a whole
// number counts as fallback seconds.
int TimerIntervalMs(const QString &seconds, int fallbackSeconds);

} // namespace calls
