/*
 * Keeps a strip of checkable tab buttons at the foot of the main window and offers free functions
 * to find, create, select and remove its tabs. TFormTabBar holds its tabs as direct child buttons
 * in a row that ends in a stretch. Its selection is simply whichever button is checked, and
 * setSelectedTab keeps that to one. EnsureTabBar finds the bar named "PCForms" under MainWindow(),
 * or creates and places it, then stores it in FormTabs. A click selects its tab and emits changed,
 * and TabBarChange then brings the matching top-level form forward or drops a tab whose form is
 * gone.
 */
#include "data/forms/tabbar.h"

#include "data/base/globals.h"
#include "data/services/messages.h"
#include "platform/vcl/component.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace data {

TFormTabBar::TFormTabBar(QWidget *parent) : QWidget(parent) {
  // MainTabBar finds the bar by this object name through FindComponent, so renaming it makes the
  // bar unfindable.
  setObjectName(QStringLiteral("PCForms"));
  setFixedHeight(25);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(2);
  // The trailing stretch keeps the tabs packed to the left; addTab always inserts ahead of it.
  row_->addStretch(1);
}

QAbstractButton *TFormTabBar::addTab(const QString &name, const QString &caption) {
  auto *tab = new QToolButton(this);
  tab->setObjectName(name);
  tab->setText(caption);
  tab->setCheckable(true);
  tab->setAutoRaise(false);
  tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // count() - 1 is the stretch's index: with two tabs the count is 3, so the new tab goes to index
  // 2, just before the stretch.
  row_->insertWidget(row_->count() - 1, tab); // before the stretch
  connect(tab, &QToolButton::clicked, this, [this, tab] { tabClicked(tab); });
  // A new tab is selected without emitting changed, so adding one never runs TabBarChange.
  setSelectedTab(tab);
  return tab;
}

QList<QAbstractButton *> TFormTabBar::tabs() const {
  // Only direct children count, in creation order; the layout is a child too but not a button.
  return findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QAbstractButton *> TFormTabBar::tabsNamed(const QString &name) const {
  QList<QAbstractButton *> found;
  for (QAbstractButton *tab : tabs())
    if (tab->objectName().compare(name, Qt::CaseInsensitive) == 0)
      found.append(tab);
  return found;
}

QAbstractButton *TFormTabBar::selectedTab() const {
  // The first checked button wins; nullptr when none is checked.
  for (QAbstractButton *tab : tabs())
    if (tab->isChecked())
      return tab;
  return nullptr;
}

void TFormTabBar::setSelectedTab(QAbstractButton *tab) {
  for (QAbstractButton *each : tabs())
    each->setChecked(each == tab);
}

void TFormTabBar::tabClicked(QAbstractButton *tab) {
  // Re-checks the clicked tab, because clicking an already checked button toggles it off; changed
  // is emitted even when the selection did not move.
  setSelectedTab(tab);
  emit changed();
}

// ---- the main window's bar ----------------------------------------------------

TFormTabBar *MainTabBar() {
  return qobject_cast<TFormTabBar *>(vcl::FindComponent(MainWindow(), QStringLiteral("PCForms")));
}

namespace {

// The bar at the foot of the main window: a fixed tool bar of a
// QMainWindow, the end of a box layout, or the bottom edge.
void placeAtBottom(QWidget *main, TFormTabBar *bar) {
  if (auto *window = qobject_cast<QMainWindow *>(main)) {
    auto *holder = new QToolBar(window);
    holder->setObjectName(QStringLiteral("PCFormsBar"));
    holder->setMovable(false);
    holder->setFloatable(false);
    window->addToolBar(Qt::BottomToolBarArea, holder);
    // addWidget moves the bar into the fixed bottom tool bar.
    holder->addWidget(bar);
    return;
  }
  bar->setParent(main);
  if (auto *box = qobject_cast<QBoxLayout *>(main->layout())) {
    box->addWidget(bar);
  } else {
    // Full width, at the bottom edge as measured at this moment.
    bar->setGeometry(0, main->height() - bar->height(), main->width(), bar->height());
    bar->show();
  }
}

} // namespace

TFormTabBar *EnsureTabBar() {
  QWidget *main = MainWindow();
  if (!main)
    return nullptr;
  // An existing bar is reused and re-stored in FormTabs, so repeated calls never create a second
  // bar or a second connection.
  if (TFormTabBar *bar = MainTabBar()) {
    FormTabs = bar;
    return bar;
  }
  auto *bar = new TFormTabBar(main);
  placeAtBottom(main, bar);
  QObject::connect(bar, &TFormTabBar::changed, bar, vcl::guard([] { TabBarChange(); }));
  FormTabs = bar;
  return bar;
}

QWidget *FindOpenForm(const QString &formName) {
  // An empty name, or an application without widgets, finds nothing.
  if (formName.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
    return nullptr;
  const QList<QWidget *> windows = QApplication::topLevelWidgets();
  for (QWidget *w : windows) {
    // A modeless form that has closed waits for its deletion: gone already.
    const bool closed = w->testAttribute(Qt::WA_DeleteOnClose) && !w->isVisible();
    // Case-insensitive; the first matching window wins.
    if (!closed && w->objectName().compare(formName, Qt::CaseInsensitive) == 0)
      return w;
  }
  return nullptr;
}

void BringFormForward(QWidget *form) {
  if (!form)
    return;
  if (form->isMinimized())
    form->showNormal();
  else
    form->show();
  form->raise();
  form->activateWindow();
}

void SelectFormTab(const QString &formName) {
  TFormTabBar *bar = MainTabBar();
  if (!bar)
    return;
  const QList<QAbstractButton *> found = bar->tabsNamed(formName);
  if (!found.isEmpty())
    bar->setSelectedTab(found.first());
}

void TabBarChange() {
  TFormTabBar *bar = MainTabBar();
  QAbstractButton *tab = bar ? bar->selectedTab() : nullptr;
  if (!tab)
    return;
  if (QWidget *form = FindOpenForm(tab->objectName()))
    BringFormForward(form);
  else
    tab->deleteLater(); // the tab's own click is still being delivered
}

void RemoveFormTab(const QString &formName) {
  // Does nothing while MdiTabs is off.
  if (!MdiTabs)
    return;
  try {
    TFormTabBar *bar = MainTabBar();
    if (!bar)
      return;
    // tabsNamed builds its list before the loop, so deleting buttons while iterating is harmless.
    for (QAbstractButton *tab : bar->tabsNamed(formName))
      delete tab;
    bar->setSelectedTab(nullptr);
  } catch (const std::exception &e) {
    // Exceptions are reported through ShowInfo instead of propagating to the closing form.
    ShowInfo(QString::fromUtf8(e.what()));
  }
}

} // namespace data
