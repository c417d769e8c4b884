/*
 * Shows a text report's lines in a plain text editor for saving, printing or mailing. Tool buttons
 * and the keys F1 to F9 lead to the same handlers; F6 has only a key. On show, the line count and
 * font size for Windows printing are read into two edits, which the print code reads back. Windows
 * printing first offers to change the page orientation, then cuts the lines into pages with
 * WindowsPrintLines, which repeats headers and adds page footers, and writes them through a
 * TextDevice. ShowReportViewerOutput is the entry point for a finished report run.
 */
#include "reports/fcikti.h"
#include "reports/reportnames.h"

#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/print/printdialogs.h"
#include "platform/print/textdevice.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/savedialog.h"
#include "reports/fprnsetup.h"
#include "reports/rawprint.h"
#include "reports/textreport.h"

#include <QAction>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace reports {

namespace {

// A line of blanks and the character c that holds both.
bool isRuleOf(const QString &line, QChar c) {
  // True only when every character is a blank or c and both occur. "  ===  " qualifies, but "===="
  // and an empty line do not.
  bool blank = false, mark = false;
  for (const QChar ch : line) {
    if (ch == QLatin1Char(' '))
      blank = true;
    else if (ch == c)
      mark = true;
    else
      return false;
  }
  return blank && mark;
}

bool isLandscape() {
  // Reads the shared printer on each call, so a change made by ChooseOrientation is seen by later
  // calls such as PageLineCount.
  return print::sharedPrinter().pageLayout().orientation() == QPageLayout::Landscape;
}

} // namespace

TFCikti::TFCikti(QWidget *parent) : data::TFormML(parent) {
  setObjectName(QStringLiteral("FCikti"));
  setWindowTitle(QStringLiteral("Rapor Çiktisi"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  setWindowState(Qt::WindowMaximized);
  resize(1000, 700);

  // The form's menu holds a lone placeholder item; the tool bar and the
  // keys do everything, so it is never shown.
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->addAction(QStringLiteral("."));
  MainMenu1->hide();
  ActionList1 = new QObject(this);
  ActionList1->setObjectName(QStringLiteral("ActionList1"));

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The filter routes a double click on the tool bar to ToolBar1DblClick.
  ToolBar1->installEventFilter(this);
  ToolButton6 = addButton("ToolButton6", QStringLiteral("F1 : Kaydet"), QStringLiteral("Kaydet"),
                          &TFCikti::ToolButton6Click);
  ToolButton9 = addButton("ToolButton9", QStringLiteral("F2 : Büyüt"),
                          QStringLiteral("Fontu Büyüt"), &TFCikti::ToolButton9Click);
  ToolButton1 = addButton("ToolButton1", QStringLiteral("F3 : Aç"), QStringLiteral("Eski Rapor Aç"),
                          &TFCikti::ToolButton1Click);
  ToolBar1->addSeparator();
  ToolButton7 = addButton("ToolButton7", QStringLiteral("F4 : Grafik"),
                          QStringLiteral("Windows Çiktisi"), &TFCikti::ToolButton7Click);
  ToolButton4 = addButton("ToolButton4", QStringLiteral("F5 : Text"), QStringLiteral("Dos Çiktisi"),
                          &TFCikti::ToolButton4Click);
  ToolBar1->addSeparator();
  SendMail1 = new QAction(QStringLiteral("EMail"), ActionList1);
  SendMail1->setObjectName(QStringLiteral("SendMail1"));
  SendMail1->setToolTip(QStringLiteral("Send email"));
  SendMail1->setStatusTip(QStringLiteral("Send email"));
  SendMail1->setShortcut(Qt::Key_F7);
  // The button runs this action and mails the text with its body. The F7 entry in FormKeyDown
  // calls ToolButton11Click instead, which opens an empty mailto link.
  connect(SendMail1, &QAction::triggered, this, vcl::guard([this] { SendMail1Execute(); }));
  ToolButton11 = new QToolButton(ToolBar1);
  ToolButton11->setObjectName(QStringLiteral("ToolButton11"));
  ToolButton11->setDefaultAction(SendMail1);
  ToolButton11->setText(QStringLiteral("F7 EMail..."));
  ToolBar1->addWidget(ToolButton11);
  ToolButton10 =
      addButton("ToolButton10", QStringLiteral("F8 : Ayarlar"), {}, &TFCikti::ToolButton10Click);
  ToolButton2 = addButton("ToolButton2", QStringLiteral("F9 : Kapat"),
                          QStringLiteral("Raporu Kapat"), &TFCikti::ToolButton2Click);

  // The group sits in the tool bar: ESS holds the lines per page and EFB the font size, both used
  // when printing through Windows.
  WinCikti = new QGroupBox(QStringLiteral("Windowsta Yazdirirken"), ToolBar1);
  WinCikti->setObjectName(QStringLiteral("WinCikti"));
  auto *group = new QHBoxLayout(WinCikti);
  group->setContentsMargins(6, 2, 6, 2);
  ESS = new QLineEdit(WinCikti);
  ESS->setObjectName(QStringLiteral("ESS"));
  EFB = new QLineEdit(WinCikti);
  EFB->setObjectName(QStringLiteral("EFB"));
  for (QLineEdit *edit : {ESS, EFB})
    edit->setMaximumWidth(40);
  auto *satir = new QLabel(QStringLiteral("Satir"), WinCikti);
  satir->setObjectName(QStringLiteral("Label1"));
  auto *font = new QLabel(QStringLiteral("Font"), WinCikti);
  font->setObjectName(QStringLiteral("Label2"));
  group->addWidget(satir);
  group->addWidget(ESS);
  group->addWidget(font);
  group->addWidget(EFB);
  WinCikti->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  ToolBar1->addWidget(WinCikti);

  M = new QPlainTextEdit(this);
  M->setObjectName(QStringLiteral("M"));
  M->setLineWrapMode(QPlainTextEdit::NoWrap);
  M->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  M->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  M->setToolTip(QStringLiteral("Sag tus menüsü ile fontu degistirebilirsiniz."));
  M->setStatusTip(M->toolTip());
  QPalette white = M->palette();
  white.setColor(QPalette::Base, Qt::white);
  M->setPalette(white);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  FontuDeitir1 = PopupMenu1->addAction(QStringLiteral("Fontu Degistir"));
  FontuDeitir1->setObjectName(QStringLiteral("FontuDeitir1"));
  connect(FontuDeitir1, &QAction::triggered, this, vcl::guard([this] { FontuDeitir1Click(); }));
  M->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(M, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenu1->exec(M->mapToGlobal(at)); });

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(M, 1);
  layout->addWidget(StatusBar1);
  FCikti = this;
}

QToolButton *TFCikti::addButton(const char *name, const QString &caption, const QString &hint,
                                void (TFCikti::*handler)()) {
  auto *button = new QToolButton(ToolBar1);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setStatusTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The hint is also the status tip, which event() shows in the form's status bar. guard wraps the
  // handler, like the actions above.
  connect(button, &QToolButton::clicked, this, vcl::guard([this, handler] { (this->*handler)(); }));
  ToolBar1->addWidget(button);
  return button;
}

QStringList TFCikti::lines() const {
  QStringList result = M->toPlainText().split(QLatin1Char('\n'));
  // An empty editor splits into one empty string, so it yields no lines rather than one blank
  // line.
  if (result.size() == 1 && result.first().isEmpty())
    result.clear();
  return result;
}

void TFCikti::setLines(const QStringList &lines) { M->setPlainText(lines.join(QLatin1Char('\n'))); }

void TFCikti::readPrintSettings() {
  ESS->setText(data::ReadPcSetting(data::cfg::PrintLines));
  EFB->setText(data::ReadPcSetting(data::cfg::PrintFontSize));
}

void TFCikti::readScreenFont() {
  QFont font(data::ReadPcSetting(data::cfg::ScreenFontName));
  font.setStyleHint(QFont::TypeWriter);
  // A size setting that isn't a number falls back to 9 points.
  font.setPointSize(vcl::StrToIntDef(data::ReadPcSetting(data::cfg::ScreenFontSize), 9));
  M->setFont(font);
}

void TFCikti::FormShow() {
  data::TFormML::FormShow();
  readPrintSettings();
  readScreenFont();
  M->setReadOnly(data::ScreenOutputLocked);
  // The mail body is taken once, when the form is shown, with CRLF line ends. Later edits in the
  // editor don't reach it.
  MailText = lines().join(QStringLiteral("\r\n"));
}

void TFCikti::keyPressEvent(QKeyEvent *event) {
  FormKeyDown(event);
  if (!event->isAccepted())
    data::TFormML::keyPressEvent(event);
}

void TFCikti::FormKeyDown(QKeyEvent *event) {
  // Starts ignored, so keys without a handler reach the base class from keyPressEvent. Alt
  // combinations, with the keypad flag disregarded, are always passed on.
  event->ignore();
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier)
    return;
  using Handler = void (TFCikti::*)();
  static const QHash<int, Handler> keys = {
      {Qt::Key_F1, &TFCikti::ToolButton6Click},  {Qt::Key_F2, &TFCikti::ToolButton9Click},
      {Qt::Key_F3, &TFCikti::ToolButton1Click},  {Qt::Key_F4, &TFCikti::ToolButton7Click},
      {Qt::Key_F5, &TFCikti::ToolButton4Click},  {Qt::Key_F6, &TFCikti::ToolButton5Click},
      {Qt::Key_F7, &TFCikti::ToolButton11Click}, {Qt::Key_F8, &TFCikti::ToolButton10Click},
      {Qt::Key_F9, &TFCikti::ToolButton2Click}};
  const auto it = keys.constFind(event->key());
  if (it == keys.constEnd())
    return;
  event->accept();
  // A handler's exception is shown here instead of leaving the key event.
  try {
    (this->*it.value())();
  } catch (...) {
    vcl::showCurrentException();
  }
}

bool TFCikti::event(QEvent *event) {
  // StatusBar1 is checked because a status tip can arrive before the bar has been created in the
  // constructor.
  if (event->type() == QEvent::StatusTip && StatusBar1) {
    StatusBar1->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
    return true;
  }
  return data::TFormML::event(event);
}

bool TFCikti::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ToolBar1 && event->type() == QEvent::MouseButtonDblClick) {
    try {
      ToolBar1DblClick();
    } catch (...) {
      vcl::showCurrentException();
    }
    return true;
  }
  return data::TFormML::eventFilter(watched, event);
}

void TFCikti::ToolButton6Click() {
  vcl::SaveDialog &sd = TextSaveDialog(QStringLiteral("TXT"));
  if (!sd.Execute())
    return;
  // The lines are written only when the question returns true.
  if (data::AskYesNoCancel(sd.FileName + QLatin1Char(' ') +
                           data::Translate(QStringLiteral("Kaydedilsin mi ?"))))
    SaveTextLines(lines(), sd.FileName);
}

void StoreScreenFont(const QFont &font) {
  // Keeps the chosen screen font in the printer section of the workstation settings.
  data::WritePcConfig(PrinterConfigSection, QStringLiteral("Ekran Çıktı Font Adı"), font.family());
  data::WritePcConfig(PrinterConfigSection, QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                      QString::number(font.pointSize()));
}

bool TFCikti::chooseFont(QFont &font) { return print::chooseFont(font, true, windowTitle()); }

void TFCikti::ToolButton9Click() {
  QFont font = M->font();
  if (!chooseFont(font))
    return;
  M->setFont(font);
  StoreScreenFont(font);
}

void TFCikti::FontuDeitir1Click() { ToolButton9Click(); }

void TFCikti::ToolButton1Click() {
  QString fileName;
  if (!vcl::openFileDialog(windowTitle(), fileName, QStringLiteral("Text|*.txt|All|*.*")))
    return;
  bool ok = false;
  const QString text = vcl::readTextFile(fileName, &ok);
  if (!ok)
    throw vcl::Exception(vcl::CannotOpenFileText(fileName));
  // Removing a trailing CR reads both CRLF and LF files. Dropping the last empty entry removes the
  // one a final line break leaves, so "a\r\nb\r\n" gives ["a", "b"].
  QStringList read = text.split(QStringLiteral("\n"));
  for (QString &line : read)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  if (!read.isEmpty() && read.last().isEmpty())
    read.removeLast();
  setLines(read);
}

void TFCikti::RaporA1Click() { ToolButton1Click(); }

void TFCikti::ToolButton7Click() {
  // Nothing happens without the shared module or its page setup dialog, or when that dialog is
  // cancelled.
  if (!FSDM || !FSDM->PSD || !FSDM->PSD->Execute())
    return;
  fixedPitch_ = data::PcSettingOn(data::cfg::FixedPitch);
  const QStringList memo = lines();
  // The orientation must be settled before printing, because PageLineCount depends on it.
  ChooseOrientation(memo);
  if (data::PcSettingOn(data::cfg::MemoPrintsItself)) {
    QPrinter &printer = print::sharedPrinter();
    printer.setDocName(QStringLiteral("Ekrandan Yazıcıya"));
    M->print(&printer);
  } else {
    PrintTextWindows(memo);
  }
}

void TFCikti::ToolButton4Click() {
  auto dialog = std::make_unique<TFDosCikti>();
  FDosCikti = dialog.get();
  if (dialog->Execute() != vcl::mrOk)
    return;
  QStringList copy = lines();
  PrintRawText(copy, data::ReportHeaderLines[0], data::ReportHeaderLines[1]);
}

void TFCikti::ToolButton5Click() {
  data::ShowInfo(QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"));
}

void TFCikti::ToolButton11Click() { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:"))); }

void TFCikti::SendMail1Execute() {
  QUrl url(QStringLiteral("mailto:"));
  // The percent-encoded body is pure ASCII, so reading it as Latin-1 keeps it unchanged.
  url.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(MailText)));
  QDesktopServices::openUrl(url);
}

void TFCikti::ToolButton10Click() {
  QPointer<TFPrnSetup> setup;
  data::OpenForm(setup, 0, true);
}

void TFCikti::ToolButton2Click() { close(); }

void TFCikti::Kapat1Click() { close(); }

void TFCikti::ToolBar1DblClick() {
  const int count = int(lines().size());
  // Two lines of each raw page are set apart. The page count is rounded to nearest: 250 lines with
  // RawPageLines 66 give 250/64 ≈ 3.9, shown as 4. A page size of 2 or less shows 0 pages.
  const int perPage = vcl::StrToInt(data::ReadPcSetting(data::cfg::RawPageLines)) - 2;
  const long pages = perPage > 0 ? std::lround(double(count) / perPage) : 0;
  vcl::showMessage(data::Translate(QStringLiteral("Satir Sayisi:")) + QString::number(count) +
                   QStringLiteral("  ") +
                   data::Translate(QStringLiteral("Yaklaşık Sayfa Sayısı:")) +
                   QString::number(pages));
}

void TFCikti::ChooseOrientation(const QStringList &lines) {
  qsizetype width = 0;
  // Only the first 16 lines are measured, as the header usually sets the width.
  for (qsizetype i = 0; i < lines.size() && i < 16; ++i)
    width = std::max(width, lines[i].size());
  const int limit = vcl::StrToIntDef(data::ReadPcSetting(data::cfg::LandscapeFromWidth), 105);
  QPrinter &printer = print::sharedPrinter();
  // With the default limit of 105, a portrait report 132 wide offers landscape. Landscape is only
  // offered back to portrait when the width is under the limit and the font size is below 10. A
  // width equal to the limit asks nothing.
  if (!isLandscape() && width > limit &&
      data::AskYesNoCancel(
          QString::number(width) + QStringLiteral(" : ") +
          data::Translate(QStringLiteral("Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"))))
    printer.setPageOrientation(QPageLayout::Landscape);
  if (isLandscape() && width < limit && vcl::StrToIntDef(EFB->text(), 9) < 10 &&
      data::AskYesNoCancel(
          QString::number(width) + QStringLiteral(" : ") +
          data::Translate(QStringLiteral(
              "Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? "))))
    printer.setPageOrientation(QPageLayout::Portrait);
}

int TFCikti::PageLineCount() const {
  const int lines = vcl::StrToIntDef(ESS->text(), 75);
  // In landscape the count shrinks by the ratio of the A4 sides, with integer division: 75 lines
  // become 75*210/297 = 53.
  return isLandscape() ? lines * 210 / 297 : lines;
}

QList<PrintedLine> WindowsPrintLines(const QStringList &lines, int firstPageLines,
                                     int laterPageLines) {
  QList<PrintedLine> out;
  // Lines start bold, so the title block above the first dashed rule prints in bold.
  bool bold = true;
  const auto write = [&](const QString &text) { out.push_back({text, bold}); };
  QString header1, header2;
  bool headerKnown = false;
  int perPage = firstPageLines;
  // The page a line ends; the count follows the line's place, so a header
  // found after the first page still numbers the pages it passed.
  const auto footer = [&](qsizetype i) {
    bold = true;
    write(QStringLiteral(" ___________"));
    return QStringLiteral(" Sayfa : ") + QString::number((i - 1) / perPage + 1);
  };
  const qsizetype count = lines.size();
  for (qsizetype i = 0; i < count; ++i) {
    // Breaks begin only once a dashed header rule has been seen. They fall where the input index
    // is a multiple of the current page size, so with 75 then 72 they come at 75, 144 and 216.
    // Repeated headers are not counted in that index.
    if (headerKnown && perPage > 0 && i != 0 && i % perPage == 0) {
      write({});
      // The form feed ends the printed page. The number comes from (i-1)/perPage+1, so at i=75
      // with 75 per page it is 1.
      write(footer(i) + QStringLiteral(" \f"));
      // After a break on the last line, no header is repeated for an empty page.
      if (i != count - 1) {
        for (int k = 0; k < 3; ++k)
          write({});
        write(header1);
        write(header2);
      }
      bold = false;
      perPage = laterPageLines;
    }
    const QString &line = lines[i];
    // After the header, a line of "=" and blanks switches back to bold, and it stays bold until
    // the next page break or dashed rule.
    if (headerKnown && isRuleOf(line, QLatin1Char('=')))
      bold = true;
    write(line);
    if (isRuleOf(line, QLatin1Char('-'))) {
      // The line above the dashed rule is kept as the first header line; on the first line of all
      // it is empty.
      header1 = i > 0 ? lines[i - 1] : QString();
      header2 = line;
      headerKnown = true;
      bold = false;
    }
  }
  if (headerKnown && perPage > 0) {
    const qsizetype rest = count % perPage;
    // The last page is padded to take a footer only when it is short enough. With 72 per page and
    // 100 lines, rest is 28, so 42 blank lines come before the footer, which shows page 2. With 70
    // or more left over, no final footer is written.
    if (rest < perPage - 3) {
      for (qsizetype k = 0; k < perPage - rest - 2; ++k)
        write({});
      write(footer(count));
    }
  }
  return out;
}

void TFCikti::PrintTextWindows(const QStringList &lines) {
  QFont normal(data::ReadPcSetting(data::cfg::PrintFontName));
  normal.setPointSize(vcl::StrToIntDef(EFB->text(), 9));
  if (fixedPitch_) {
    normal.setFixedPitch(true);
    normal.setStyleHint(QFont::TypeWriter);
  }
  QFont bold = normal;
  bold.setBold(true);

  const int perPage = PageLineCount();
  // Later pages take three lines fewer than the first.
  const QList<PrintedLine> printed = WindowsPrintLines(lines, perPage, perPage - 3);
  print::TextDevice device(print::sharedPrinter());
  // The bold font is set before begin, so the device starts with it.
  device.setFont(bold);
  if (!device.begin(windowTitle()))
    throw vcl::Exception(device.errorText());
  for (const PrintedLine &line : printed) {
    device.setFont(line.bold ? bold : normal);
    device.writeLine(line.text);
  }
  if (!device.end())
    throw vcl::Exception(device.errorText());
}

void ShowReportViewerOutput(TextReportRun &run) {
  // When unattended, only the template name and line count go to stderr, and no dialog is shown.
  if (vcl::isUnattended()) {
    QTextStream(stderr) << "Rapor Çiktisi " << run.templateName << ": " << run.lines.size()
                        << " satır (gösterilmedi)\n";
    return;
  }
  auto viewer = std::make_unique<TFCikti>();
  viewer->setWindowTitle(run.templateName);
  viewer->setLines(run.lines);
  // The viewer is modal and is destroyed when this returns.
  viewer->exec();
}

void RegisterReportViewerOutputs() { print::registerPrintPresenters(); }

} // namespace reports
