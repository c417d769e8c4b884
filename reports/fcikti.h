#pragma once
// The report viewer "Rapor Çiktisi": the report's lines in a plain-text memo
// and a tool bar driven by F1 to F9 (save, screen font, open a file, print
// through the system printer, print raw, the Excel hint, e-mail, the screen
// and printer settings, close). The printing through the system printer
// (PrintTextWindows) repeats the column header, writes page footers and
// offers to switch the orientation.

#include "data/forms/formml.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace reports {

// A line of the printing through the system printer.
struct PrintedLine {
  QString text;
  bool bold = false;
};
// The report's lines as they print through the system printer, firstPageLines
// on the first page and laterPageLines on the others (0: no pages): bold up
// to the first column header (a rule of blanks and "-" and the line above
// it), then normal, and bold again from a total rule of blanks and "=". Once
// a header is known, a page ends before every line whose index is a multiple
// of the page length, with the footer " ___________", " Sayfa : " and the
// page number ((index - 1) div length + 1) and a form feed, and the header
// repeated on the next page; the last page gets its footer at its foot.
QList<PrintedLine> WindowsPrintLines(const QStringList &lines, int firstPageLines,
                                     int laterPageLines);

// Stores a screen font of the text outputs in the two per-PC font settings
// ("Ekran Çıktı Font Adı", "Ekran Çıktı Font Büyüklüğü").
void StoreScreenFont(const QFont &font);

class TFCikti : public data::TFormML {
  Q_OBJECT
public:
  explicit TFCikti(QWidget *parent = nullptr);

  QPlainTextEdit *M = nullptr;
  QMenu *PopupMenu1 = nullptr;
  QAction *FontuDeitir1 = nullptr;
  QToolBar *ToolBar1 = nullptr;
  QToolButton *ToolButton6 = nullptr, *ToolButton9 = nullptr, *ToolButton1 = nullptr;
  QToolButton *ToolButton7 = nullptr, *ToolButton4 = nullptr, *ToolButton11 = nullptr;
  QToolButton *ToolButton10 = nullptr, *ToolButton2 = nullptr;
  QAction *SendMail1 = nullptr;
  QGroupBox *WinCikti = nullptr;
  QLineEdit *ESS = nullptr, *EFB = nullptr;
  QMenuBar *MainMenu1 = nullptr;
  QObject *ActionList1 = nullptr;
  QStatusBar *StatusBar1 = nullptr;

  QStringList lines() const;
  void setLines(const QStringList &lines);
  // The text the e-mail action sends (the memo's lines at show).
  QString MailText;

  void FormShow() override;
  void FormKeyDown(QKeyEvent *event);
  void ToolButton6Click();  // F1 save
  void ToolButton9Click();  // F2 screen font
  void FontuDeitir1Click(); // the popup's font item
  void ToolButton1Click();  // F3 open a file
  void ToolButton7Click();  // F4 print through the system printer
  void ToolButton4Click();  // F5 print raw
  void ToolButton5Click();  // F6 hint
  void ToolButton11Click(); // F7 "mailto:"
  void SendMail1Execute();  // the e-mail action: a new mail holding MailText
  void ToolButton10Click(); // F8 settings
  void ToolButton2Click();  // F9 close
  void ToolBar1DblClick();
  void RaporA1Click();
  void Kapat1Click();

  // The screen font dialog (fixed-pitch fonts); true with the font chosen.
  bool chooseFont(QFont &font);
  // Reads ESS and EFB from their settings.
  void readPrintSettings();
  // The memo's font from the screen font settings.
  void readScreenFont();

  void ChooseOrientation(const QStringList &lines);
  int PageLineCount() const;
  void PrintTextWindows(const QStringList &lines);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QToolButton *addButton(const char *name, const QString &caption, const QString &hint,
                         void (TFCikti::*handler)());
  bool fixedPitch_ = false;
};

// The open viewer (null when there is none).
inline QPointer<TFCikti> FCikti;

// The text-report run's viewer: the lines in a new viewer captioned with the
// template name, shown modally. Unattended, nothing is shown (one line on
// standard error).
void ShowReportViewerOutput(struct TextReportRun &run);

// Registers the dialogs of the print prompts. The main block calls it once.
void RegisterReportViewerOutputs();

} // namespace reports
