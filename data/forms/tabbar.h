#pragma once
// The tab bar "PCForms" at the foot of the main window "FMain": one
// button-style tab per modeless framework form, named like the form and
// captioned with its caption. Clicking a tab brings its form forward
// (TabBarChange); a closing form removes its tab (RemoveFormTab).
//
// A tab is a checkable button child of the bar whose objectName is the
// form's name, so FindComponent(PCForms, formName) finds it. At most one tab
// is selected; none may be.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace data {

class TFormTabBar : public QWidget {
  Q_OBJECT
public:
  explicit TFormTabBar(QWidget *parent = nullptr);

  // A new tab, selected.
  QAbstractButton *addTab(const QString &name, const QString &caption);
  QList<QAbstractButton *> tabs() const;
  // The tabs named name (any case).
  QList<QAbstractButton *> tabsNamed(const QString &name) const;
  QAbstractButton *selectedTab() const;
  // Selects tab (nullptr: no tab selected). Does not signal a change.
  void setSelectedTab(QAbstractButton *tab);

signals:
  // The user selected a tab.
  void changed();

private:
  void tabClicked(QAbstractButton *tab);
  QHBoxLayout *row_;
};

// The tab bar EnsureTabBar made or found (empty until then).
inline QPointer<TFormTabBar> FormTabs;

// The main window's "PCForms"; nullptr when either is missing.
TFormTabBar *MainTabBar();

// The main window's tab bar, created on it (at the bottom, 25 pixels high)
// when it has none; its change is TabBarChange. nullptr without a main window.
TFormTabBar *EnsureTabBar();
// The form named like the selected tab is restored or shown; a tab whose
// form is gone is freed.
void TabBarChange();
// While MdiTabs is on: every tab named formName is freed and no tab is left
// selected. Errors are shown with ShowInfo.
void RemoveFormTab(const QString &formName);

// The open framework form of that name (a top-level window, any case).
QWidget *FindOpenForm(const QString &formName);
// Restores a minimized form, else shows it; raises and activates it.
void BringFormForward(QWidget *form);
// Selects the tab named formName, when there is one.
void SelectFormTab(const QString &formName);

} // namespace data
