// The list query of the standard form: the grid filter, the date range, the
// list tab and the branch box become the list dataset's user and branch
// conditions, its row limit and its order.

#include "StdForms/datebox.h"
#include "StdForms/filtertosql.h"
#include "StdForms/stddev.h"
#include "data/base/ddset.h"
#include "data/forms/branches.h"
#include "data/services/messages.h"
#include "data/services/schema.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/appcomponent.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace stdforms {

namespace {

bool appHasComponent(const char *name) {
  return vcl::FindApplicationComponent(QLatin1String(name)) != nullptr;
}

void appendCondition(QString &conditions, const QString &condition) {
  if (condition.trimmed().isEmpty())
    return;
  if (!conditions.trimmed().isEmpty())
    conditions += QStringLiteral(" AND ");
  conditions += condition;
}

} // namespace

// Rebuilds the list's user and branch conditions from the grid filter, the date range, the tab and
// the branch box. It reopens the list only when one of them changed, so repeated calls with the
// same state keep the open cursor.
void TFStdDev::RefreshList() {
  // The wait cursor lives for the whole method and is released on every way out, the throws below
  // included.
  vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
  TDDSet *list = data::GridDataset(DBG);
  // Without a dataset behind the grid there is nothing to filter, and the cached ListDataSet_
  // keeps its old value.
  if (!list)
    return;
  ListDataSet_ = list;

  // Pending changes are posted first because ReOpen below closes the dataset. This happens only
  // when OpenMode is 0, the grid has a data source, and the record is in edit or insert with
  // changes.
  if (OpenMode == 0 && DBG->dataSource() &&
      (list->state() == db::DatasetState::Edit || list->state() == db::DatasetState::Insert) &&
      list->modified()) {
    try {
      list->post();
    } catch (const vcl::EAbort &) {
      throw;
    } catch (const std::exception &e) {
      throw vcl::Exception(data::Translate(QStringLiteral("Kayıt yapılamadı : ")) +
                           QString::fromUtf8(e.what()));
    }
  }

  QString user = GridFilterSql;
  // The date condition is rebuilt only under all of these: the date filter is on, the panel and
  // both pickers are visible, and both pickers hold a date. On top of that, either no
  // FCariIslemAnaliz component exists or an FBaBs one does. Otherwise the previous DateCondition
  // is kept, not cleared. Example: DateField "TARIH" gives "(TARIH BETWEEN d1 AND d2)" with both
  // dates in SQL form.
  if (DateFilterOn && PStdT->isVisibleTo(this) && SDTP1->isVisibleTo(PStdT) &&
      SDTP2->isVisibleTo(PStdT) &&
      (!appHasComponent("FCariIslemAnaliz") || appHasComponent("FBaBs")) && SDTP1->hasDate() &&
      SDTP2->hasDate())
    DateCondition = QLatin1Char('(') + DateField + QStringLiteral(" BETWEEN ") +
                    data::SqlDate(SDTP1->date()) + QStringLiteral(" AND ") +
                    data::SqlDate(SDTP2->date()) + QLatin1Char(')');
  appendCondition(user, DateCondition);
  appendCondition(user, TabCondition);

  // The row limit applies only while there is no user condition at all. Once any filter, date or
  // tab condition exists, the top value is set empty.
  list->setETop(user.trimmed().isEmpty() ? RowLimit : QString());

  QString branch;
  // The branch box yields one rule for its codes. The user's allowed branches are then ANDed on,
  // so both restrict the list together.
  if (branchBoxShown())
    branch = branchCondition(BESubeler->text());
  if (!data::AllowedBranches.isEmpty())
    appendCondition(branch, branchCondition(data::AllowedBranches, true));

  // Comparing with the dataset's stored pair avoids a needless reopen. Both setters run before
  // ReOpen so it opens with the new pair.
  if (user != list->eFilterUser() || branch != list->eFilterSube()) {
    list->setEFilterUser(user);
    list->setEFilterSube(branch);
    ReOpen(list);
  }
  // Covers an unchanged filter on a closed list, as after a sort change. A failed open is shown as
  // a message and AddMissingFields runs instead of a throw; an abort still propagates.
  if (!list->active()) {
    try {
      list->open();
    } catch (const vcl::EAbort &) {
      throw;
    } catch (const std::exception &e) {
      data::ShowInfo(QString::fromUtf8(e.what()));
      AddMissingFields(list);
    }
  }
  // The record counter and the action states are refreshed on every path past the dataset check.
  RecordNoShow();
  UpdateActions();
}

// The rules are tried in a fixed order: KSKODU, SKODU, SUBEKODU, then SUBEID. SUBEID counts only
// when the dataset marks the branch as required. A list with none of these fields gets an empty
// condition. Example: a list with SKODU and SUBEKODU gives the SUBEKODU filter alone in box mode,
// or "<SKODU filter> AND <SUBEKODU filter>" in every-match mode.
QString TFStdDev::branchCondition(const QString &codes, bool everyMatch) const {
  // ListDataSet() must not be null here, as findField is called on it without a check.
  TDDSet *list = ListDataSet();
  QString condition;
  // The box's value takes the last rule that matches; the user's allowed
  // branches take every one, joined with AND.
  auto take = [&](const QString &rule) {
    if (everyMatch)
      appendCondition(condition, rule);
    else
      condition = rule;
  };
  if (list->findField(QStringLiteral("KSKODU")))
    take(data::LikeListFilter(codes, QStringLiteral("KSKODU")));
  if (list->findField(QStringLiteral("SKODU")))
    take(data::LikeListFilter(codes, QStringLiteral("SKODU")));
  if (list->findField(QStringLiteral("SUBEKODU")))
    take(data::BranchCodeFilter(codes));
  if (list->findField(QStringLiteral("SUBEID")) && list->eSubeZorunlu())
    take(data::BranchCodeFilter(codes));
  return condition;
}

// An empty filter text or an empty criteria list clears the SQL. Then RefreshList sends the result
// to the server.
void TFStdDev::DBGDataControllerFilterBeforeChange(const grid::FilterList &criteria,
                                                   const QString &filterText) {
  GridFilterSql = filterText.isEmpty() || criteria.isEmpty()
                      ? QString()
                      : GridFilterToSql(criteria, FieldsOf(ListDataSet()));
  RefreshList();
}

// Pushes the grid's sort to the server as the dataset's order. Only data fields whose names are
// plain identifiers are kept. Example: TARIH descending then KOD gives "TARIH DESC,KOD".
void TFStdDev::DBGDataControllerSortingChanged() {
  TDDSet *list = ListDataSet();
  // The list is opened first so that findField can resolve the grid's field names.
  if (!list->active())
    list->open();
  QStringList names;
  for (const grid::SortEntry &entry : DBG->sorting()) {
    db::Field *field = list->findField(entry.fieldName);
    if (!field || !field->isDataField() || !data::IsPlainIdentifier(field->fieldName()))
      continue;
    names.append(field->fieldName() +
                 (entry.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString()));
  }
  // With no usable column the order and the open dataset are left as they are.
  if (names.isEmpty())
    return;
  // Closing forces RefreshList's open step to reopen with the new order, even when the filters did
  // not change.
  list->close();
  list->setEOrder(names.join(QLatin1Char(',')));
  RefreshList();
}

// Refreshes only the page on view: the list page through RefreshList, or the detail page by
// reopening its dataset when that is a TDDSet. Any other page does nothing.
void TFStdDev::AFilitreExecute() {
  QWidget *page = PC->currentWidget();
  if (page == TSG.data())
    RefreshList();
  else if (TSD && page == TSD.data() && DetailDataSet_)
    if (auto *detail = qobject_cast<TDDSet *>(DetailDataSet_))
      ReOpen(detail);
}

// The tab width is applied even when no tab field is set.
void TFStdDev::SetupTabs() {
  if (TabWidth > 0)
    TabG->setMinimumWidth(TabWidth);
  if (TabField.isEmpty())
    return;
  // Signals are blocked while the bar is rebuilt, so TabGChange does not fire for each added or
  // removed tab. TabSql wins over TabList; with neither, the bar is left empty and not shown.
  const QSignalBlocker block(TabG);
  while (TabG->count() > 0)
    TabG->removeTab(0);
  if (!TabSql.trimmed().isEmpty()) {
    // A text that is not a SELECT is reported, and the bar stays empty.
    if (!data::IsSelectText(TabSql.trimmed())) {
      data::ShowInfo(QStringLiteral("Sekme sorgusu bir SELECT değil : ") + TabSql);
      return;
    }
    TDDSet *query = nullptr;
    const bool rows = data::OpenNewQuery(query, TabSql);
    // The holder owns the query whatever OpenNewQuery returned, so the query is freed also when it
    // brought no rows.
    std::unique_ptr<TDDSet> holder(query);
    if (!rows)
      return;
    TabG->addTab(QStringLiteral("&0 HEPSI"));
    int n = 1;
    // Each row's first column becomes a caption "&n value", numbered from 1. TabGChange reads the
    // value after the first blank.
    for (query->first(); !query->eof(); query->next())
      TabG->addTab(QLatin1Char('&') + QString::number(n++) + QLatin1Char(' ') +
                   query->field(0)->asString());
  } else if (!TabList.trimmed().isEmpty()) {
    TabG->addTab(QStringLiteral("&0 HEPSI"));
    // A line without its "&n " prefix gets it, so that the value follows the
    // first blank as in the tabs of a query.
    int n = 1;
    for (const QString &line :
         TabList.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
      // The counter advances for kept lines too. Example: "A", "&5 B", "C" become "&1 A", "&5 B",
      // "&3 C".
      const QString caption = line.startsWith(QLatin1Char('&'))
                                  ? line
                                  : QLatin1Char('&') + QString::number(n) + QLatin1Char(' ') + line;
      TabG->addTab(caption);
      ++n;
    }
  } else {
    return;
  }
  TabG->setFixedHeight(24);
  TabG->setCurrentIndex(0);
  TabG->show();
}

// Turns the chosen tab's caption into TabCondition. A "::" anywhere in the caption marks a numeric
// value. Example: "&2 15::" is numeric, the value "15::" loses its trailing "::", and the result
// is TabField=15. For "&3 ABC: note" the value is cut at ": " to "ABC" and quoted.
void TFStdDev::TabGChange() {
  vcl::WaitCursor cursor(vcl::WaitCursor::After::Arrow);
  // With no tab selected, the current condition stays as it is.
  if (TabG->currentIndex() < 0)
    return;
  QString value = TabG->tabText(TabG->currentIndex());
  const bool numeric = value.contains(QLatin1String("::"));
  const int blank = int(value.indexOf(QLatin1Char(' ')));
  // A caption without a blank yields an empty value.
  value = blank >= 0 ? value.mid(blank + 1) : QString();
  // The value ends at the first ":: " and then at the first ": ", so text after either marker only
  // describes the tab.
  for (const QString &cutAt : {QStringLiteral(":: "), QStringLiteral(": ")}) {
    const int at = int(value.indexOf(cutAt));
    if (at >= 0)
      value = value.left(at);
  }
  if (numeric && value.endsWith(QLatin1String("::")))
    value.chop(2);
  const QString upper = value.trimmed().toUpper();
  // A value starting with HEPS or ALL, case-insensitive after trimming, removes the tab condition.
  if (upper.startsWith(QLatin1String("HEPS")) || upper.startsWith(QLatin1String("ALL"))) {
    TabCondition.clear();
  } else if (TabField == QLatin1String("TARIH")) {
    QDate date;
    if (!vcl::TryStrToDate(value.trimmed(), date))
      throw vcl::Exception(QStringLiteral("Geçerli bir tarih değil : ") + value);
    TabCondition = QStringLiteral("TARIH=") + data::SqlDate(date);
  } else if (numeric) {
    double number = 0;
    // Two parsers are tried in turn. If neither reads a number, an exception stops the refresh.
    bool ok = vcl::TryStrToFloat(value.trimmed(), number);
    if (!ok)
      number = value.trimmed().toDouble(&ok);
    if (!ok)
      throw vcl::Exception(QStringLiteral("Sekme değeri sayı değil : ") + value);
    TabCondition = TabField + QLatin1Char('=') + data::FloatToSql(number);
  } else {
    // Any other value is compared as a quoted string, untrimmed.
    TabCondition = TabField + QLatin1Char('=') + data::QuoteSql(value);
  }
  RefreshList();
}

// The list is refreshed only when the picker returns a new selection. The refresh follows the same
// page rule as the filter action.
void TFStdDev::BESubelerPropertiesButtonClick() {
  QString list;
  if (!data::PickBranches(BESubeler->text(), list))
    return;
  BESubeler->setText(list);
  if (PC->currentWidget() == TSG.data())
    RefreshList();
  else if (TSD && PC->currentWidget() == TSD.data())
    if (auto *detail = qobject_cast<TDDSet *>(DetailDataSet_))
      ReOpen(detail);
}

// Keeps the range ordered: moving the start past the end drags the end along. An earlier start
// leaves the end alone.
void TFStdDev::SDTP1Change() {
  if (SDTP1->hasDate() && SDTP2->hasDate() && SDTP1->date() > SDTP2->date())
    SDTP2->setDate(SDTP1->date());
}

void TFStdDev::mnuTarihEsitleClick() { SDTP2->setDate(SDTP1->date()); }

void TFStdDev::mnuilktarihesitleClick() { SDTP1->setDate(SDTP2->date()); }

} // namespace stdforms
