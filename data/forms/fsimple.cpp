/*
 * Builds the base dialog: a caption bar, a content panel and a button bar stacked top to bottom,
 * with the buttons wired up. Each show runs in a fixed order: base show, designer link, the
 * onFormBeforeShow script, the caption copied to the caption bar, optional rights, form-name
 * recording and first focus. BtnPost and BtnVazgec end the modal loop with mrOk and mrCancel.
 * Descendants override those handlers and call these last. ApplyPermissions reads USERD for the
 * user or group and caption, then enables or disables the save button, grid editing and data
 * controls together.
 */
#include "data/forms/fsimple.h"

#include "data/base/formscriptright.h"

#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/forms/fhelp.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/korvanedesigner.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/events.h"
#include "platform/vcl/modalresult.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

namespace data {

namespace {

// what() is decoded as UTF-8 so that Turkish messages keep their letters.
QString exceptionText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Data-aware controls carry "TDB" in their class name (the meta-object's or
// the "ClassName" property the designer gives).
bool isDataControl(const QObject *o) {
  return QLatin1String(o->metaObject()->className()).contains(QLatin1String("TDB")) ||
         o->property("ClassName").toString().contains(QLatin1String("TDB"));
}

// Where Enter belongs to the control: a multi-line text takes it as a line break.
bool takesEnter(const QWidget *w) {
  return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// Walks up the parents, so an editor opened inside an item view also counts as in the grid.
bool inGrid(const QWidget *w) {
  for (; w; w = w->parentWidget())
    if (qobject_cast<const QAbstractItemView *>(w))
      return true;
  return false;
}

} // namespace

TFSimple::TFSimple(QWidget *parent)
    : TFormML(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FSimple"));
  setScreenCentred(true);
  setWindowTitle(QStringLiteral("Dialog"));
  resize(484, 384);

  Panel2 = new QLabel(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(41);
  Panel2->setAlignment(Qt::AlignCenter);
  QFont captionFont(QStringLiteral("Arial"));
  captionFont.setPixelSize(17);
  captionFont.setBold(true);
  Panel2->setFont(captionFont);
  // A child of the caption label, pushed to its right edge by the stretch in the caption bar's
  // layout.
  SBHelp = new QPushButton(QStringLiteral("&Help"), Panel2);
  SBHelp->setObjectName(QStringLiteral("SBHelp"));
  SBHelp->setFont(QApplication::font());
  SBHelp->setFocusPolicy(Qt::NoFocus); // a caption-bar button: never in the Tab order
  auto *captionBar = new QHBoxLayout(Panel2);
  captionBar->setContentsMargins(4, 4, 4, 4);
  captionBar->addStretch();
  captionBar->addWidget(SBHelp);

  Panel3 = new QFrame(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(41);
  btnStartDesign = new QPushButton(Panel1);
  btnStartDesign->setObjectName(QStringLiteral("btnStartDesign"));
  btnStartDesign->hide();
  Panel44 = new QFrame(Panel1);
  Panel44->setObjectName(QStringLiteral("Panel44"));
  BtnPost = new QPushButton(QStringLiteral("&Kaydet"), Panel44);
  BtnPost->setObjectName(QStringLiteral("BtnPost"));
  BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), Panel44);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  for (QPushButton *b : {BtnPost, BtnVazgec}) {
    b->setFocusPolicy(Qt::ClickFocus); // not tab stops
    // Without auto-default, a clicked button does not become the default and take Enter; Enter is
    // handled by the form's key filter instead.
    b->setAutoDefault(false);
  }
  auto *right = new QHBoxLayout(Panel44);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(BtnPost);
  right->addWidget(BtnVazgec);
  auto *buttonBar = new QHBoxLayout(Panel1);
  buttonBar->setContentsMargins(4, 4, 4, 4);
  buttonBar->addWidget(btnStartDesign);
  buttonBar->addStretch();
  buttonBar->addWidget(Panel44);

  SefroDesigner = new TKorvaneDesigner(this);
  SefroDesigner->setObjectName(QStringLiteral("SefroDesigner"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel2);
  // Stretch 1 gives all extra height to the content panel; the caption and button bars stay 41
  // pixels high.
  layout->addWidget(Panel3, 1);
  layout->addWidget(Panel1);

  vcl::connectEvent(BtnPost, QStringLiteral("OnClick"), [this] { BtnPostClick(); });
  vcl::connectEvent(BtnVazgec, QStringLiteral("OnClick"), [this] { BtnVazgecClick(); });
  connect(SBHelp, &QPushButton::clicked, this, vcl::guard([this] { SBHelpClick(); }));
  connect(btnStartDesign, &QPushButton::clicked, this,
          vcl::guard([this] { btnStartDesignClick(); }));
}

void TFSimple::FormShow() {
  TFormML::FormShow();
  LinkDesigner();
  // A failing script is only reported; the show goes on.
  try {
    RunScriptEvent(QStringLiteral("onFormBeforeShow"));
  } catch (const std::exception &e) {
    ShowInfo(exceptionText(e));
  }
  // Set after the script, so a caption the script assigns appears in the bar.
  Panel2->setText(windowTitle());
  if (SettingOn(cfg::SimpleFormRights))
    ApplyPermissions(FSDM ? FSDM->UserGroup : QString(), windowTitle());
  RegisterFormName();
  FocusFirstControl();
}

void TFSimple::FocusFirstControl() {
  // A field: a control of the content panel the Tab key reaches (a page's tab is none).
  const auto isField = [this](const QWidget *w) {
    return w && Panel3->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
           w->isVisibleTo(this) && w->isEnabled() && !qobject_cast<const QTabBar *>(w) &&
           !qobject_cast<const QTabWidget *>(w);
  };
  // A descendant that already focused a field keeps that choice.
  if (isField(focusWidget()))
    return;
  // Walks the focus chain until it returns to the dialog; the first field wins, and with none
  // found the focus stays where it is.
  for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if (isField(w)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
}

void TFSimple::FormClose() {
  try {
    RunScriptEvent(QStringLiteral("onFormBeforeClose"));
  } catch (...) {
    // A script that fails while closing does not keep the dialog open.
  }
  TFormML::FormClose();
}

// done ends exec with this result, which callers compare with vcl::mrOk.
void TFSimple::BtnPostClick() { done(vcl::mrOk); }

void TFSimple::BtnVazgecClick() { done(vcl::mrCancel); }

void TFSimple::SBHelpClick() { ShowHelpFor(objectName(), this); }

void TFSimple::btnStartDesignClick() {
  if (AskDesignRight())
    SefroDesigner->StartDesign(true);
}

void TFSimple::LinkDesigner() {
  // Links the content panel as the design root; with no FSDM the designer gets a null database.
  if (FormDesignActive())
    SefroDesigner->LinkDesign(FSDM ? FSDM->DB : nullptr, Panel3);
}

void TFSimple::RunScriptEvent(const QString &routineName) {
  SefroDesigner->RunScriptEvent(routineName);
}

void TFSimple::ApplyPermissions(const QString &userOrGroup, const QString &caption) {
  // With rights off, every control keeps its current state, including BtnPost.
  if (!RightsOn)
    return;
  SetStatusText(QStringLiteral("User : ") + userOrGroup + QStringLiteral("    Form : ") + caption +
                    QStringLiteral("  ve  ") + caption + QStringLiteral(" Menu "),
                0);
  bool allowed = false;
  // The user or group goes through QuoteSql, and the caption's condition is appended.
  switch (OpenQueryRaporOutcome(QStringLiteral("SELECT KODU,FORM,EKLE FROM USERD WHERE KODU=") +
                                QuoteSql(userOrGroup) + CaptionCondition(caption))) {
  case QueryOutcome::Rows: {
    const db::Field *add = FSDM->qRapor->findField(QStringLiteral("EKLE"));
    // EKLE decides: a missing field, null or 0 forbids, and any other integer allows; EKLE = 1
    // enables saving.
    allowed = add && !add->isNull() && add->asInteger() != 0;
    break;
  }
  case QueryOutcome::NoRows:
    // No row for this user and caption: any UserLevel above 0 allows.
    allowed = UserLevel > 0;
    break;
  case QueryOutcome::Failed: // a check that could not be made grants nothing
    break;
  }
  BtnPost->setEnabled(allowed);
  // Recursive, so controls nested at any depth inside the panels are covered.
  const QList<QObject *> components = findChildren<QObject *>();
  for (QObject *o : components) {
    if (o == BtnPost || o == BtnVazgec)
      continue;
    // Grids are not disabled, only made read-only, so they can still be scrolled and read.
    if (auto *grid = qobject_cast<QAbstractItemView *>(o))
      grid->setEditTriggers(allowed ? QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    else if (isDataControl(o))
      o->setProperty("enabled", allowed);
  }
  // Cancel stays usable whatever the rights, so the dialog can always be left.
  BtnVazgec->setEnabled(true);
}

void TFSimple::RegisterFormName() { RecordFormName(windowTitle()); }

bool TFSimple::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only where the key arrives first (a grid passes Enter on to its parent).
    QWidget *focus = QApplication::focusWidget();
    // Enter in a line edit moves to the next field; in a QPlainTextEdit it stays a line break, and
    // in a grid it goes on to the grid.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier && watched == focus && !inGrid(focus) &&
        !takesEnter(focus)) {
      // Returning true stops the key, so the focused control never sees the Enter it just passed
      // on.
      focusNextChild();
      return true;
    }
  }
  return TFormML::eventFilter(watched, event);
}

} // namespace data
