/*
 * Holds the help window's code. TFHelp shows two tabs, a manual and a page of user notes, for the
 * form whose name is in LDosya. Each tab is read from an RTF file in the program's Help folder and
 * written back through QSaveFile. ShowHelpFor makes the single window on first use, sets the name,
 * ties its native window to the asking window and brings it forward. Showing a hidden window runs
 * FormShow, which reloads both pages for the current name. The close button and the window's own
 * close go through BtnKapatClick, which saves the notes, while a plain Escape closes without
 * saving.
 */
#include "data/forms/fhelp.h"

#include "data/base/rtf.h"
#include "data/services/messages.h"
#include "platform/vcl/component.h"
#include "platform/vcl/paths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace data {

namespace {

void loadInto(QTextEdit *edit, const QString &path) {
  // Clearing first means a missing or unreadable file, or an empty path from a refused name,
  // leaves an empty page rather than the previous form's text.
  edit->clear();
  QFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
    ReadRtf(file.readAll(), *edit->document());
  // Reset after loading so a freshly read page never counts as edited; BtnKapatClick reads this
  // flag to decide whether to ask.
  edit->document()->setModified(false);
}

// Errors saving are ignored: the window stays usable.
void saveFrom(const QTextEdit *edit, const QString &path) {
  if (path.isEmpty())
    return;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old file as it was.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(WriteRtf(*edit->document()));
    file.commit();
  }
}

QTextEdit *richEdit(QWidget *page, const char *name) {
  auto *edit = new QTextEdit(page);
  edit->setObjectName(QLatin1String(name));
  edit->setAcceptRichText(true);
  // The custom policy makes the edit emit customContextMenuRequested, which the constructor routes
  // to the shared PM instead of the default edit menu.
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit);
  return edit;
}

} // namespace

TFHelp::TFHelp(QWidget *parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("FHelp"));
  setWindowTitle(QStringLiteral("Help"));
  setSizeGripEnabled(true);
  resize(560, 420);

  LDosya = new QLabel(this);
  LDosya->setObjectName(QStringLiteral("LDosya"));
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The pages are made without a parent; addTab takes them into the tab widget, which then owns
  // them.
  auto *manual = new QWidget;
  manual->setObjectName(QStringLiteral("TabSheet1"));
  HelpText = richEdit(manual, "HelpText");
  PageControl1->addTab(manual, QStringLiteral("Manual"));
  auto *notes = new QWidget;
  notes->setObjectName(QStringLiteral("TabSheet2"));
  KullaniciText = richEdit(notes, "KullaniciText");
  PageControl1->addTab(notes, QStringLiteral("User Notes"));

  BtnKapat = new QPushButton(QStringLiteral("&Close"), this);
  BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
  connect(BtnKapat, &QPushButton::clicked, this, vcl::guard([this] { BtnKapatClick(); }));

  PM = new QMenu(this);
  PM->setObjectName(QStringLiteral("PM"));
  Kaydet1 = PM->addAction(QStringLiteral("Kaydet"));
  Kaydet1->setObjectName(QStringLiteral("Kaydet1"));
  Kaydet1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Kaydet1->setShortcutContext(Qt::WindowShortcut);
  // Adding the action to the dialog as well makes Ctrl+S work anywhere in the window while the
  // popup menu is closed.
  addAction(Kaydet1);
  connect(Kaydet1, &QAction::triggered, this, vcl::guard([this] { KaydetClick(); }));
  Yazlabilir1 = PM->addAction(QStringLiteral("Yazılabilir Yap"));
  Yazlabilir1->setObjectName(QStringLiteral("Yazlabilir1"));
  connect(Yazlabilir1, &QAction::triggered, this, vcl::guard([this] { Yazlabilir1Click(); }));
  for (QTextEdit *edit : {HelpText, KullaniciText})
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, edit](const QPoint &at) { PM->popup(edit->mapToGlobal(at)); });

  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BtnKapat);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LDosya);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(bottom);
}

QString TFHelp::HelpFile() const {
  const QString name = LDosya->text();
  // A name that fails the check yields an empty path, which loadInto and saveFrom treat as nothing
  // to read or write.
  if (!vcl::IsSafeFileName(name))
    return {};
  return QDir(vcl::ProgramSubFolder(QStringLiteral("Help"))).filePath(name);
}

QString TFHelp::NotesFile() const {
  const QString file = HelpFile();
  // Appends to the whole path, for example "<Help folder>/FKasa" gives "<Help folder>/FKasaEk"; an
  // empty help path stays empty instead of becoming a bare "Ek".
  return file.isEmpty() ? QString() : file + QStringLiteral("Ek");
}

void TFHelp::FormShow() {
  loadInto(HelpText, vcl::FindFileCaseInsensitive(HelpFile()));
  // Set after every load, so unlocking through Yazlabilir1 lasts only until the window is next
  // shown.
  HelpText->setReadOnly(true);
  loadInto(KullaniciText, vcl::FindFileCaseInsensitive(NotesFile()));
  PageControl1->setCurrentIndex(0);
}

void TFHelp::KaydetClick() {
  if (!Confirm(QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?")))
    return;
  saveFrom(HelpText, HelpFile());
  saveFrom(KullaniciText, NotesFile());
  // Clears the notes' flag so that a later Close does not ask again about changes just saved.
  KullaniciText->document()->setModified(false);
}

void TFHelp::BtnKapatClick() {
  // Declining keeps the window open and saves nothing; unmodified notes are still written back
  // without a question.
  if (KullaniciText->document()->isModified() &&
      !Confirm(QStringLiteral(
          "Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")))
    return;
  saveFrom(KullaniciText, NotesFile());
  // QDialog::reject is called directly, because the overridden reject calls this method and would
  // recurse.
  QDialog::reject();
}

void TFHelp::Yazlabilir1Click() { HelpText->setReadOnly(false); }

bool TFHelp::FormKeyDown(int key) {
  if (key != Qt::Key_Escape)
    return false;
  // Uses QDialog::reject directly, bypassing BtnKapatClick, so nothing is asked or saved.
  QDialog::reject();
  return true;
}

void TFHelp::reject() {
  // The window's own close ends up here, and it runs the Close handler under vcl::guarded just as
  // the button connections do.
  vcl::guarded([this] { BtnKapatClick(); });
}

void TFHelp::keyPressEvent(QKeyEvent *event) {
  // Only unmodified keys reach FormKeyDown; any other key goes to QDialog's own handling.
  if (event->modifiers() == Qt::NoModifier && FormKeyDown(event->key()))
    return;
  QDialog::keyPressEvent(event);
}

void TFHelp::showEvent(QShowEvent *event) {
  vcl::guarded([this] { FormShow(); });
  QDialog::showEvent(event);
}

namespace {

// The help window stands by the window that asked for it: a modal dialog's
// loop lets it take input, and it stays in front of the dialog. Only the
// native window is tied to the owner, so the help window lives on after the
// dialog is freed.
void standBy(TFHelp *help, QWidget *owner) {
  QWidget *ownerWindow = owner ? owner->window() : nullptr;
  QWindow *ownerHandle = ownerWindow ? ownerWindow->windowHandle() : nullptr;
  help->winId(); // the native window, made before the first show
  // The check keeps the help window from becoming its own transient parent when the owner is the
  // help window itself.
  if (QWindow *handle = help->windowHandle(); handle && ownerHandle != handle)
    handle->setTransientParent(ownerHandle);
}

} // namespace

void ShowHelpFor(const QString &formName, QWidget *owner) {
  // FHelp is a QPointer, so a deleted window reads as null here and a new one is made; it has no
  // parent, so no form's destruction takes it along.
  if (!FHelp)
    FHelp = new TFHelp;
  // An open window only gets the new name: its pages and unsaved notes stay.
  FHelp->LDosya->setText(formName);
  standBy(FHelp, owner);
  FHelp->show();
  FHelp->raise();
  FHelp->activateWindow();
}

} // namespace data
