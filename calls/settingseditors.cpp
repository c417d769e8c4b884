/*
 * Loads a text file into a fixed-width, unwrapped memo with line ends turned into LF, and saves it
 * back with CR LF line ends through QSaveFile, so the old file is replaced only when the write
 * commits. TFStdKonfig puts its memo on a tab page inside the inherited Panel3 and works out its
 * file path on each show. TFRaporM lays out its own labels, memo and buttons and works on
 * data::MenuFile. In both, the post closes the dialog only after SaveMemoLines succeeded; a failed
 * save leaves the dialog open with the edited text.
 */
#include "calls/settingseditors.h"

#include "data/base/globals.h"
#include "data/services/messages.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calls {

namespace {

QPlainTextEdit *memo(QWidget *parent, const char *name) {
  auto *edit = new QPlainTextEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return edit;
}

// The file into the memo; false when it cannot be read (the memo is emptied).
bool loadMemo(QPlainTextEdit *memo, const QString &fileName) {
  bool ok = false;
  // An empty file name skips the read, so ok stays false and the memo is emptied, just as for an
  // unreadable file.
  const QString text = fileName.isEmpty() ? QString() : vcl::readTextFile(fileName, &ok);
  QString lines = ok ? text : QString();
  // CR LF is replaced before a lone CR, so "a\r\nb" gives one line break and not two; a lone CR
  // still becomes a line break.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  memo->setPlainText(lines);
  return ok;
}

} // namespace

QString ProgramIniFile() { return vcl::ProgramWindowsFile(QStringLiteral(".Ini")); }

bool SaveMemoLines(const QPlainTextEdit *memo, const QString &fileName) {
  QString text = memo->toPlainText();
  // Every LF becomes CR LF and a missing final line end is added, so "a\nb" is written as
  // "a\r\nb\r\n"; an empty memo writes an empty file.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
    text += QStringLiteral("\r\n");
  QString reason;
  if (fileName.isEmpty()) {
    reason = QStringLiteral("dosya adı yok");
  } else {
    QSaveFile file(fileName);
    // The text is written as UTF-8. The target is replaced only when open, write and commit all
    // succeed; otherwise the reason is the save file's error text.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
      return true;
    reason = file.errorString();
  }
  data::ShowError(data::Translate(QStringLiteral("Dosya Kaydedilemedi")) + QStringLiteral(" : ") +
                  fileName + QLatin1Char('\n') + reason);
  return false;
}

// ---- TFStdKonfig --------------------------------------------------------------

TFStdKonfig::TFStdKonfig(QWidget *parent) : data::TFSimple(parent) {
  setObjectName(QStringLiteral("FStdKonfig"));
  setWindowTitle(QStringLiteral("Çalisma Parametreleri"));
  resize(640, 520);
  PageControl1 = new QTabWidget(Panel3);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QStringLiteral("Kullanici Ayarlari"));
  MM2 = memo(TabSheet1, "MM2");
  auto *page = new QVBoxLayout(TabSheet1);
  page->setContentsMargins(2, 2, 2, 2);
  page->addWidget(MM2);
  auto *layout = new QVBoxLayout(Panel3);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PageControl1);
}

void TFStdKonfig::FormShow() {
  data::TFSimple::FormShow();
  // FileName is worked out again on each show, so the fallback in BtnPostClick matters only for a
  // post before any show.
  FileName = ProgramIniFile();
  loadMemo(MM2, FileName);
}

void TFStdKonfig::BtnPostClick() {
  if (FileName.isEmpty())
    FileName = ProgramIniFile();
  if (SaveMemoLines(MM2, FileName))
    data::TFSimple::BtnPostClick();
}

// ---- TFRaporM -----------------------------------------------------------------

TFRaporM::TFRaporM(QWidget *parent) : data::TFormML(parent) {
  setObjectName(QStringLiteral("FRaporM"));
  setWindowTitle(QStringLiteral("Raporlar Menusu"));
  resize(560, 460);
  Label1 = new QLabel(QStringLiteral("Rapor Menüsü"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont title = Label1->font();
  title.setPixelSize(17);
  title.setBold(true);
  Label1->setFont(title);
  Label2 = new QLabel(QStringLiteral("Menüdeki Rapor Adı=Tasarım Dosyasının Adı"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(QStringLiteral("              Maliye Listesi=FGML.QRT"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  MM = memo(this, "MM");
  BtnPost = new QPushButton(QStringLiteral("Kaydet"), this);
  BtnPost->setObjectName(QStringLiteral("BtnPost"));
  BtnCancel = new QPushButton(QStringLiteral("Vazgeç"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  for (QPushButton *b : {BtnPost, BtnCancel})
    b->setAutoDefault(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnPost);
  buttons->addWidget(BtnCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addWidget(Label3);
  layout->addWidget(MM, 1);
  layout->addLayout(buttons);

  connect(BtnPost, &QPushButton::clicked, this, vcl::guard([this] { BtnPostClick(); }));
  // Cancel closes with mrCancel without saving; the post closes with mrOk only after the save
  // succeeded.
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });
}

void TFRaporM::FormShow() {
  data::TFormML::FormShow();
  // A missing file only shows the message; the dialog still opens with an empty memo.
  if (!loadMemo(MM, data::MenuFile))
    vcl::showMessage(data::Translate(NotFoundText) + QStringLiteral(" : ") + data::MenuFile);
}

void TFRaporM::BtnPostClick() {
  if (SaveMemoLines(MM, data::MenuFile))
    done(vcl::mrOk);
}

} // namespace calls
