/*
 * Prints report text as a raw job. The printer combo boxes take their names from
 * print::rawPrinterNames and preselect the default printer; TFDosCikti wraps one of them in a
 * dialog shown through the vcl prompt service. PrintReportRawOutput creates that dialog, publishes
 * it in the global FDosCikti, picks a printer and calls PrintRawText. PrintRawText reads the
 * printer name from FDosCikti->PCB, so FDosCikti must point to a live dialog for the whole call.
 * It paginates and encodes the lines, writes them into a DokumFile it reserves and locks, and
 * hands that file to FSDM->TranPrn1.
 */
#include "reports/rawprint.h"
#include "reports/reportnames.h"

#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/workstation.h"
#include "platform/print/rawjob.h"
#include "platform/print/tranprn.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "reports/textreport.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace reports {

namespace {

constexpr int kDokumNames = 100;

// A dash rule is a line holding dash runs separated by one or two blanks, as in "---- ----" under
// column captions.
bool isDashRule(const QString &line) {
  return line.contains(QLatin1String("-- --")) || line.contains(QLatin1String("--  --"));
}

} // namespace

// ---- printer list ----

TCustomRegistryComboBox::TCustomRegistryComboBox(QWidget *parent) : QComboBox(parent) {}

void TCustomRegistryComboBox::setKey(const QString &rootKey, const QString &keyPath,
                                     bool listValues) {
  RootKey = rootKey;
  KeyPath = keyPath;
  ListValues = listValues;
  RefreshItems();
}

void TCustomRegistryComboBox::FillList(QStringList &list) { list.clear(); }

void TCustomRegistryComboBox::RefreshItems() {
  // Without a parent the list is left untouched; TFDosCikti creates PCB with itself as parent, so
  // its Loaded call does fill it.
  if (!parentWidget())
    return;
  FillList(Names);
  clear();
  addItems(Names);
  if (count() > 0)
    setCurrentIndex(0);
  else {
    setCurrentIndex(-1);
    setEditText({});
  }
}

void TCustomRegistryComboBox::Loaded() { RefreshItems(); }

TCustomPrnComboBox::TCustomPrnComboBox(QWidget *parent) : TCustomRegistryComboBox(parent) {
  RootKey = QStringLiteral("HKEY_LOCAL_MACHINE");
  KeyPath = QStringLiteral("System\\CurrentControlSet\\Control\\Print\\Printers");
}

void TCustomPrnComboBox::FillList(QStringList &list) { list = print::rawPrinterNames(); }

void TCustomPrnComboBox::DefaultPrinterName(QString &name) { name = print::defaultPrinterName(); }

void TCustomPrnComboBox::Loaded() {
  RefreshItems();
  // The entry is removed from both the items and Names to keep them in step, and a selection is
  // restored if the removal left none.
  const int rendering = findText(QStringLiteral("Rendering Subsystem"), Qt::MatchExactly);
  if (rendering >= 0) {
    removeItem(rendering);
    Names.removeAll(QStringLiteral("Rendering Subsystem"));
    if (currentIndex() < 0 && count() > 0)
      setCurrentIndex(0);
  }
  QString defaultName;
  DefaultPrinterName(defaultName);
  const int at = defaultName.isEmpty() ? -1 : findText(defaultName, Qt::MatchExactly);
  if (at >= 0)
    setCurrentIndex(at);
}

// ---- the printer choice ----

TFDosCikti::TFDosCikti(QWidget *parent) : data::TFormML(parent) {
  setObjectName(QStringLiteral("FDosCikti"));
  setScreenCentred(true);
  setWindowTitle(QStringLiteral("Yazici Seçimi"));
  auto *layout = new QVBoxLayout(this);
  LPrinter = new QLabel(QStringLiteral("Lütfen &Yaziciyi Seçiniz :"), this);
  LPrinter->setObjectName(QStringLiteral("LPrinter"));
  PCB = new TPrnComboBox(this);
  PCB->setObjectName(QStringLiteral("PCB"));
  PCB->setMinimumWidth(280);
  LPrinter->setBuddy(PCB);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setMaximumHeight(8);
  BitBtn1 = new QPushButton(QStringLiteral("Ya&zdir"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BtnVazgec);
  layout->addWidget(LPrinter);
  layout->addWidget(PCB);
  layout->addWidget(ProgressBar1);
  layout->addLayout(buttons);
  TranPrn1 = new print::TTranPrn(this);
  TranPrn1->setObjectName(QStringLiteral("TranPrn1"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
  connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });
  // Loaded runs here explicitly so the list is filled and the default printer selected before the
  // dialog is first shown.
  PCB->Loaded();
  PCB->setFocus();
  FormCreate();
}

TFDosCikti::~TFDosCikti() = default;

void TFDosCikti::FormCreate() { data::TFormML::FormCreate(); }

void TFDosCikti::FormDblClick() {
  // The name uses the first eight characters of the object name: "FDosCikti" gives
  // Lng/FDosCikt.Lng in the program folder.
  data::OpenInNotepad(vcl::ProgramFolder() + QStringLiteral("/Lng/") + objectName().left(8) +
                      QStringLiteral(".Lng"));
}

void TFDosCikti::mouseDoubleClickEvent(QMouseEvent *event) {
  data::TFormML::mouseDoubleClickEvent(event);
  FormDblClick();
}

bool TFDosCikti::SelectPrinter(const QString &name) {
  int at = PCB->findText(name, Qt::MatchExactly);
  if (at < 0)
    for (int i = PCB->count() - 1; i >= 0 && at < 0; --i)
      if (PCB->itemText(i).contains(name))
        at = i;
  if (at < 0)
    return false;
  PCB->setCurrentIndex(at);
  return true;
}

int TFDosCikti::Execute() {
  vcl::PromptRequest request;
  request.type = vcl::MessageType::Confirmation;
  request.buttons = vcl::mbOK | vcl::mbCancel;
  request.title = windowTitle();
  request.text = LPrinter->text().remove(QLatin1Char('&'));
  request.defaultValue = PCB->currentText();
  request.dialogClass = QStringLiteral("TFDosCikti");
  // The presenter captures this, centres the dialog on the primary screen and runs it modally. It
  // reports any result other than mrOk as mrCancel, together with the combo's text.
  vcl::setPromptPresenter(request.dialogClass, [this](const vcl::PromptRequest &) {
    if (QScreen *screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    vcl::PromptReply reply;
    reply.result = exec() == vcl::mrOk ? vcl::mrOk : vcl::mrCancel;
    reply.value = PCB->currentText();
    return reply;
  });
  const vcl::PromptReply reply = vcl::prompt(request);
  // Unregistering right after the prompt keeps the captured this from being reached once this call
  // is over.
  vcl::setPromptPresenter(request.dialogClass, {});
  if (reply.result != vcl::mrOk)
    return vcl::mrCancel;
  // A reply carrying another name selects that entry when it is listed. Otherwise the combo
  // becomes editable with the name as its text, because PrintRawText sends to currentText.
  if (!reply.value.isEmpty() && PCB->currentText() != reply.value) {
    const int at = PCB->findText(reply.value, Qt::MatchExactly);
    if (at >= 0)
      PCB->setCurrentIndex(at);
    else {
      PCB->setEditable(true);
      PCB->setEditText(reply.value);
    }
  }
  return vcl::mrOk;
}

// ---- the print file ----

DokumFile::DokumFile() {
  const QString folder = data::AppSubFolder(QStringLiteral("Temp"));
  QDir().mkpath(folder);
  for (int i = 0; i < kDokumNames; ++i) {
    const QString path = folder + QStringLiteral("Dokum%1.Txt").arg(i);
    // There is no O_TRUNC here: the file is emptied only after the lock is taken, so a file
    // another job still holds is never cut.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0)
      continue;
    // A report of calls or guests: an older file of the name is cut down too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0 ||
        !vcl::KeepFilePrivate(fd)) {
      ::close(fd);
      continue;
    }
    path_ = path;
    fd_ = fd;
    return;
  }
  throw vcl::Exception(folder + QStringLiteral("Dokum*.Txt : yazdırma dosyası oluşturulamadı"));
}

DokumFile::~DokumFile() {
  if (fd_ >= 0)
    ::close(fd_); // releases the lock
}

bool DokumFile::write(const QByteArray &bytes) {
  qsizetype done = 0;
  // write may take fewer bytes than asked, so the loop resumes at the offset; a zero or negative
  // return ends with false.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

// ---- PrintRawText ----

void PrintRawText(QStringList &lines, const QString &header1, const QString &header2) {
  // An empty list returns before a print file is reserved or the dialog is checked.
  if (lines.isEmpty())
    return;
  if (!FDosCikti || !FSDM)
    throw vcl::Exception(QStringLiteral("FDosCikti yok: yazıcı seçilmedi"));
  QString head1 = header1, head2 = header2;
  bool haveHeader = !head1.isEmpty();
  DokumFile file;
  if (data::PcSettingOn(data::cfg::RawSendNarrow))
    lines[0] += QChar(15);
  int n = vcl::StrToIntDef(data::ReadPcSetting(data::cfg::RawPageLines), 0);
  if (n < 2)
    n = 0; // no paging (a page of one line would leave no room for anything)
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Without a given header, the first dash rule at index 3 or later and the line above it become
    // the header copies.
    if (!haveHeader && i > 2 && isDashRule(lines[i])) {
      head1 = lines[i - 1];
      head2 = lines[i];
      haveHeader = true;
    }
    if (n != 0 && i != 0 && i % (n - 1) == 0 && i != lines.size() - 1) {
      lines[i] += QLatin1Char('\f');
      // A page must hold more than the two header copies, or the walk
      // would never reach the end of the growing list.
      if (haveHeader && n - 1 > 2) {
        lines.insert(i + 1, head1);
        lines.insert(i + 2, head2);
      }
    }
  }
  if (data::PcSettingOn(data::cfg::RawSendFormFeed))
    lines << QStringLiteral("\f");
  QByteArray bytes;
  for (const QString &line : lines)
    bytes += vcl::toCp857(line) + "\r\n";
  if (!file.write(bytes))
    throw vcl::Exception(file.path() + QStringLiteral(" : yazdırma dosyası yazılamadı"));

  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  print::TTranPrn &tranPrn = *FSDM->TranPrn1;
  tranPrn.FileName = file.path();
  tranPrn.PrinterName = FDosCikti->PCB->currentText();
  // A failed job is reported, not thrown; the file stays on disk because the destructor only
  // closes it.
  if (!tranPrn.PrintFile())
    data::ShowError(
        tranPrn.LastError + QLatin1Char(' ') + tranPrn.PrinterName +
        (tranPrn.LastReason.isEmpty() ? QString() : QStringLiteral("\n") + tranPrn.LastReason));
}

void PrintReportRawOutput(TextReportRun &run) {
  auto dialog = std::make_unique<TFDosCikti>();
  FDosCikti = dialog.get();
  // A run's printer name that matches an entry skips the dialog. An empty or unmatched name shows
  // the dialog, and cancelling it prints nothing.
  const bool chosen = !run.printerName.isEmpty() && dialog->SelectPrinter(run.printerName);
  if (!chosen && dialog->Execute() != vcl::mrOk)
    return;
  // FDosCikti is a QPointer, so it becomes null when the dialog is destroyed on return.
  PrintRawText(run.lines, data::ReportHeaderLines[0], data::ReportHeaderLines[1]);
}

} // namespace reports
