// The list query of the classic forms: the filter row, the extra filter,
// the date filter, the tabs and the search box become the list's SELECT; the
// counter, the sort by a title click and the refresh.

#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/stdformbase.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/field.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/prompts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <array>

namespace stdforms {

using data::Translate;

namespace {

TDDSet *gridDataset(grid::DBGrid *grid) {
  return grid ? qobject_cast<TDDSet *>(grid->dataset()) : nullptr;
}

} // namespace

TDDSet *ClassicCore::listDataset() const { return gridDataset(DBG); }

ConditionRules ClassicCore::rulesFor(const db::Field *field) const {
  ConditionRules rules;
  rules.twin = twin_;
  rules.serverEngine = data::SqlServerMode;
  TDDSet *list = listDataset();
  if (twin_ == Twin::Ado) {
    // datePart is set only for the date filter's own field, and only when the date filter is on
    // and dates carry a time.
    rules.datePart = DateFilterOn && DateHasTime &&
                     field->fieldName().compare(DateField, Qt::CaseInsensitive) == 0;
    rules.madiBoth = list && list->findField(QStringLiteral("MADI2")) &&
                     data::SettingOn(data::cfg::SearchBothNames);
  } else {
    rules.madiBoth = data::SettingOn(data::cfg::SearchContains);
  }
  if (field->fieldKind() == db::FieldKind::Lookup) {
    auto *lookup = qobject_cast<TDDSet *>(field->lookupDataset());
    rules.lookupTable = lookup ? lookup->TableNameFind() : QString();
  }
  return rules;
}

QLineEdit *ClassicCore::filterEdit(const QString &fieldName) const {
  // A filter edit is found by an objectName equal to the field name, compared case-insensitively,
  // among PFilter's direct children only.
  for (QLineEdit *e : PFilter->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
    if (e->objectName().compare(fieldName, Qt::CaseInsensitive) == 0)
      return e;
  return nullptr;
}

QDateEdit *ClassicCore::filterDatePicker(const QString &fieldName) const {
  // Date pickers are named "dtp" followed by the field name.
  for (QDateEdit *e : PFilter->findChildren<QDateEdit *>(QString(), Qt::FindDirectChildrenOnly))
    if (e->objectName().compare(QStringLiteral("dtp") + fieldName, Qt::CaseInsensitive) == 0)
      return e;
  return nullptr;
}

QString ClassicCore::buildSelect() {
  const bool ado = twin_ == Twin::Ado;
  TDDSet *list = listDataset();
  if (!list)
    return {};
  // The sort column: the last one in the sort colour.
  QString sort;
  // titleClick leaves at most one column in SortColour, and if there were several, the last one
  // would win.
  for (int i = 0; i < DBG->columnCount(); ++i)
    if (DBG->column(i)->color() == SortColour)
      sort = DBG->column(i)->fieldName();
  // On Ado, the HESAPKODU column sorts by KODU.
  if (ado && sort.compare(QLatin1String("HESAPKODU"), Qt::CaseInsensitive) == 0)
    sort = QStringLiteral("KODU");

  QStringList conditions;
  for (int i = 0; i < DBG->columnCount(); ++i) {
    grid::DBGridColumn *c = DBG->column(i);
    QLineEdit *edit = filterEdit(c->fieldName());
    if (!edit || edit->text().isEmpty())
      continue;
    db::Field *f = c->field();
    // Dao skips calculated fields, while Ado passes them to FilterCondition. A condition that
    // comes back empty is dropped.
    if (!f || (!ado && f->fieldKind() == db::FieldKind::Calculated))
      continue;
    const QString condition = FilterCondition(f, edit->text(), rulesFor(f));
    if (!condition.isEmpty())
      conditions << QLatin1Char('(') + condition + QLatin1Char(')');
  }
  if (!TabCondition.isEmpty())
    conditions << TabCondition;
  if (!ado && !DateCondition.isEmpty())
    conditions << DateCondition;
  const QString filterText = conditions.join(QStringLiteral(" AND "));

  QStringList where;
  // The WHERE clause is joined in this order: the dataset's own eFilter, then the filter row, tab
  // and date conditions, then Ado's extra filter. For example, "A=1", one filter condition and
  // extra "C=2" give "(A=1) AND (...) AND (C=2)".
  if (!list->eFilter().trimmed().isEmpty())
    where << QLatin1Char('(') + list->eFilter() + QLatin1Char(')');
  if (!filterText.isEmpty())
    where << filterText;
  if (ado && !ExtraFilter.isEmpty())
    where << QLatin1Char('(') + ExtraFilter + QLatin1Char(')');
  const QString whereText = where.join(QStringLiteral(" AND "));
  if (ado)
    ListWhere = whereText;

  // Any filter row, tab or date condition removes the TOP limit so that every match is fetched.
  // Without one, the limit goes back to data::ListRowLimit. eFilter and ExtraFilter alone do not
  // lift the limit.
  if (!filterText.isEmpty())
    list->setETop(QString());
  else if (list->eTop() != data::ListRowLimit)
    list->setETop(data::ListRowLimit);

  QString sql = QStringLiteral("SELECT ");
  if (ado && list->eDistinct())
    sql += QStringLiteral("DISTINCT ");
  if (!list->eTop().isEmpty())
    sql += QStringLiteral("TOP ") + list->eTop() + QLatin1Char(' ');
  if (!list->eColumns().isEmpty())
    sql += list->eColumns() + QStringLiteral(" FROM [") + list->eTableName() + QLatin1Char(']');
  else
    sql += QStringLiteral(" * FROM [") + list->eTableName() + QLatin1Char(']');
  if (!whereText.isEmpty())
    sql += QStringLiteral(" WHERE ") + whereText;
  // A title-click sort overrides the dataset's own eOrder.
  if (!sort.isEmpty())
    sql += QStringLiteral(" ORDER BY ") + sort + QLatin1Char(' ');
  else if (!list->eOrder().isEmpty())
    sql += QStringLiteral(" ORDER BY ") + list->eOrder() + QLatin1Char(' ');
  return sql;
}

void ClassicCore::refreshList(Reopen reopen) {
  TDDSet *list = listDataset();
  if (!list)
    return;
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  // On Ado with OpenMode 0, a modified record in Edit or Insert state is posted before the
  // requery. A failed post is rethrown as vcl::Exception carrying the original message.
  if (twin_ == Twin::Ado && OpenMode() == 0 &&
      (list->state() == db::DatasetState::Edit || list->state() == db::DatasetState::Insert) &&
      list->modified()) {
    try {
      list->post();
    } catch (const std::exception &e) {
      throw vcl::Exception(Translate(u("Kayıt yapılamadı : ")) + QString::fromUtf8(e.what()));
    }
  }
  const QString sql = buildSelect();
  data::SetStatusText(sql, 0);
  // The list is reopened only when the statement changed or the caller forces it. A closed Dao
  // list with an unchanged statement is simply opened.
  if (sql != list->commandText() || reopen == Reopen::Always) {
    list->reopenWith(sql);
    host_->RecordNoShow();
  } else if (twin_ == Twin::Dao && !list->active()) {
    list->open();
  }
}

void ClassicCore::forgetCount() { countedList_.clear(); }

namespace {
constexpr std::array listChanges = {&db::Dataset::afterPost, &db::Dataset::afterDelete,
                                    &db::Dataset::afterCancel};
} // namespace

void ClassicCore::watchListChanges(TDDSet *list) {
  // The previous list is disconnected first, so only one list is watched. Qt::UniqueConnection
  // prevents duplicate connections to the same list.
  stopWatchingList();
  watchedList_ = list;
  for (auto signal : listChanges)
    connect(list, signal, this, &ClassicCore::recountAfterChange, Qt::UniqueConnection);
}

void ClassicCore::stopWatchingList() {
  if (TDDSet *list = watchedList_.data())
    for (auto signal : listChanges)
      disconnect(list, signal, this, &ClassicCore::recountAfterChange);
  watchedList_.clear();
}

void ClassicCore::recountAfterChange() {
  forgetCount();
  vcl::guarded([this] { host_->RecordNoShow(); });
}

int ClassicCore::listCount() {
  TDDSet *list = listDataset();
  if (!list)
    return 0;
  // Ado, and a Dao form without the qCount query, count only the rows fetched.
  if (twin_ == Twin::Ado || !FSDM || !FSDM->qCount)
    return list->active() ? list->recordCount() : 0;
  // An open list holds every row of its statement: those are the count,
  // unless the row limit cut it.
  bool limited = false;
  // An empty or non-numeric eTop leaves limited false. With TOP 500 and 500 rows fetched, the list
  // may be cut, so the count is queried; with 320 rows fetched, 320 is returned.
  const int top = list->eTop().toInt(&limited);
  if (list->active() && !(limited && list->recordCount() >= top))
    return list->recordCount();
  // A count already queried for the same open list is reused until forgetCount clears it.
  if (list->active() && countedList_ == list)
    return countedRows_;
  QString command = list->commandText();
  // Everything from the first ORDER BY onward is cut before the statement is wrapped as a derived
  // table for COUNT(*).
  const qsizetype order = command.toUpper().indexOf(QLatin1String("ORDER BY"));
  if (order >= 0)
    command = command.left(order);
  TDDSet *q = FSDM->qCount;
  try {
    q->close();
    q->setCommandText(QStringLiteral("SELECT COUNT(*) FROM (") + command +
                      QStringLiteral(") AS TBL1 "));
    q->open();
    const int count = q->field(0)->asInteger();
    q->close();
    // The count is cached only for an open list. Closing the list, or posting or deleting a
    // record, drops the cache.
    if (list->active()) {
      countedList_ = list;
      countedRows_ = count;
      for (auto signal :
           {&db::Dataset::afterClose, &db::Dataset::afterPost, &db::Dataset::afterDelete})
        connect(list, signal, this, &ClassicCore::forgetCount, Qt::UniqueConnection);
    }
    return count;
  } catch (const std::exception &) {
    q->close();
    return list->active() ? list->recordCount() : 0;
  }
}

void ClassicCore::recordNoShow() {
  TDDSet *list = listDataset();
  const int count = listCount();
  const QString number = vcl::FormatFloat(QStringLiteral("#,##0"), count);
  LCount->setText(data::ForeignLanguage
                      ? QStringLiteral("Total : ") + number + QStringLiteral(" Records")
                      : QStringLiteral("Toplam : ") + number + u(" Kayıt"));
  // When the count equals the TOP limit, the label says that only the first rows are shown and
  // asks the user to filter with %.
  if (list && count != 0 && QString::number(count) == list->eTop())
    LCount->setText(Translate(u("İlk ")) + list->eTop() +
                    Translate(u(" Kayıt ... Hepsi İçin % İle Filitreleyiniz... ")));
}

void ClassicCore::titleClick(grid::DBGridColumn *column) {
  db::Field *f = column ? column->field() : nullptr;
  if (!f)
    return;
  // Only data fields can be sorted, except the HESAPKODU column on Ado, which buildSelect maps to
  // KODU.
  if (!f->isDataField() &&
      !(twin_ == Twin::Ado &&
        f->fieldName().compare(QLatin1String("HESAPKODU"), Qt::CaseInsensitive) == 0))
    return;
  // Clicking the sorted column again removes the sort. Otherwise every other column goes back to
  // white, except columns in the lookup or calculated colours, which keep their meaning.
  if (column->color() == SortColour) {
    column->setColor(Qt::white);
  } else {
    for (int i = 0; i < DBG->columnCount(); ++i) {
      grid::DBGridColumn *c = DBG->column(i);
      if (c->color() != LookupColour && c->color() != CalculatedColour)
        c->setColor(Qt::white);
    }
    column->setColor(SortColour);
  }
  host_->RefreshList();
}

void ClassicCore::tabGChange() {
  vcl::WaitCursor wait;
  if (TabG->currentIndex() < 0) {
    TabCondition.clear();
    host_->RefreshList();
    return;
  }
  // Tab text is cut after its first blank, then at ":: " and at ": ". For example, "3 Ankara: 12"
  // becomes "Ankara", and the numeric "2 15:: 7" becomes "15".
  QString text = TabG->tabText(TabG->currentIndex());
  const bool numeric = text.contains(QLatin1String("::"));
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  text = blank >= 0 ? text.mid(blank + 1) : text;
  qsizetype cut = text.indexOf(QLatin1String(":: "));
  if (cut >= 0)
    text = text.left(cut);
  cut = text.indexOf(QLatin1String(": "));
  if (cut >= 0)
    text = text.left(cut);
  const QString upper = text.toUpper();
  QString condition;
  // A tab whose text starts with HEPS or ALL removes the tab condition.
  if (upper.startsWith(QLatin1String("HEPS")) || upper.startsWith(QLatin1String("ALL"))) {
    condition.clear();
  } else if (TabField == QLatin1String("TARIH")) {
    // When the tab field is TARIH, the text is parsed as a date; StrToDate decides what happens on
    // bad text.
    condition = QStringLiteral("TARIH=") + data::SqlDate(vcl::StrToDate(text.trimmed()));
  } else {
    // TabField goes into the SQL unquoted, so anything that is not a plain identifier is rejected.
    if (!data::IsPlainIdentifier(TabField))
      throw vcl::Exception(u("Tab alanı geçersiz : ") + TabField);
    if (numeric) {
      QString value = text.trimmed();
      value.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
      double number = 0;
      // The value is tried first as written, then with dots turned into commas, so either decimal
      // separator parses.
      if (!vcl::TryStrToFloat(value, number) &&
          !vcl::TryStrToFloat(QString(value).replace(QLatin1Char('.'), QLatin1Char(',')), number))
        throw vcl::Exception(u("Tab değeri sayı değil : ") + value);
      condition = TabField + QLatin1Char('=') + data::FloatToSql(number);
    } else {
      condition = TabField + QLatin1Char('=') + data::QuoteSql(text);
    }
  }
  TabCondition = condition;
  host_->RefreshList();
}

void ClassicCore::Bul() {
  TDDSet *list = listDataset();
  if (!list || !list->active())
    return;
  const QString fieldName = LBul->text();
  db::Field *f = list->findField(fieldName);
  if (!f)
    return;
  QVariant value = EAra->text();
  if (f->dataType() == db::FieldType::DateTime || f->dataType() == db::FieldType::Date) {
    const QString text = EAra->text();
    // Only a 5- or 10-character date is searched; other lengths return silently, so partial typing
    // does nothing.
    if (text.size() != 5 && text.size() != 10)
      return;
    QDate date;
    if (text.size() == 5) {
      // dd.mm in the current year
      if (!vcl::TryStrToDate(text + QLatin1Char('.') + QString::number(QDate::currentDate().year()),
                             date))
        throw vcl::Exception(Translate(u("Tarihi Lütfen Tam Giriniz !")));
    } else if (!vcl::TryStrToDate(text, date)) {
      throw vcl::Exception(Translate(u("Tarihi Lütfen Tam Giriniz !")));
    }
    // The date is located as midnight of that day.
    value = QDateTime(date, QTime(0, 0));
  }
  // The current record is deselected first. After a partial, case-insensitive locate, it is
  // selected again only if a record was found.
  DBG->selectCurrentRecord(false);
  if (list->locate(fieldName, value, db::loCaseInsensitive | db::loPartialKey))
    DBG->selectCurrentRecord(true);
}

void ClassicCore::BBulClick() {
  EAra->setFocus();
  if (!EAra->text().isEmpty())
    Bul();
}

void ClassicCore::EAraChange() {
  TDDSet *list = listDataset();
  if (!list || !list->active())
    return;
  const bool select = SelectMode();
  // The limit comes from settings and defaults to 2500 in select mode and 100 otherwise. Lists
  // with more records skip searching while the user types.
  const int limit = vcl::StrToIntDef(data::ReadSetting(select ? data::cfg::AutoSearchLimitSelect
                                                              : data::cfg::AutoSearchLimitNormal),
                                     select ? 2500 : 100);
  if (list->recordCount() > limit)
    return;
  if (!EAra->text().isEmpty()) {
    Bul();
  } else {
    // Emptying the box returns to the first record.
    DBG->selectCurrentRecord(false);
    list->first();
  }
}

void ClassicCore::selectRecClick() {
  if (!SelectMode()) {
    DBG->setFocus();
    return;
  }
  auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  // With a non-empty search or filter edit focused, the action refreshes the list instead of
  // choosing a record.
  if (edit && !edit->text().isEmpty() && (edit == EAra || edit->parent() == PFilter)) {
    host_->RefreshList();
    return;
  }
  data::ChooseCurrentRecord(form_);
}

void ClassicCore::PFilterDblClick() {
  for (QLineEdit *e : PFilter->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
    e->clear();
  // Dao only clears the boxes; Ado also refreshes the list.
  if (twin_ == Twin::Ado)
    host_->RefreshList();
}

void ClassicCore::SBEkFilitreClick() {
  if (!data::AskNamedPassword(u("Ek Filitre Şifresi")))
    return;
  QString text = ExtraFilter;
  // Cancelling the prompt or leaving the text unchanged stops here.
  if (!vcl::inputQuery(Translate(QStringLiteral("Ek Filitreyi Giriniz")),
                       Translate(QStringLiteral("Ek Filitre")), text) ||
      text == ExtraFilter)
    return;
  // Rejected text leaves the previous extra filter in place.
  if (!IsSingleCondition(text)) {
    data::ShowInfo(u("Ek filitre tek bir koşul olmalıdır (parantezler kendi içinde kapanmalı, ; ve "
                     "açıklama kullanılamaz) : ") +
                   text);
    return;
  }
  ExtraFilter = text;
  EkFilitre->setText(text);
  EkFilitre->setVisible(!text.isEmpty());
  // The date filter checkbox is kept 101 pixels to the left of the extra filter label.
  cbTarihFiltreVar->move(EkFilitre->x() - 101, cbTarihFiltreVar->y());
  host_->RefreshList();
}

void ClassicCore::cbTarihFiltreVarClick() {
  QLineEdit *edit = filterEdit(DateField);
  QDateEdit *picker = filterDatePicker(DateField);
  if (!DateFilterOn || !edit)
    return;
  // Checking shows the picker. A date already typed that parses is kept and copied to the picker;
  // otherwise today is set and the list is refreshed. Unchecking hides the picker and refreshes
  // only if there was text to clear.
  if (cbTarihFiltreVar->isChecked()) {
    if (picker)
      picker->show();
    QDateTime when;
    if (!edit->text().isEmpty() && vcl::TryStrToDateTime(edit->text(), when)) {
      if (picker)
        picker->setDate(when.date());
    } else {
      edit->setText(vcl::DateToStr(QDate::currentDate()));
      if (picker)
        picker->setDate(QDate::currentDate());
      host_->RefreshList();
    }
  } else {
    if (picker)
      picker->hide();
    if (!edit->text().isEmpty()) {
      edit->clear();
      host_->RefreshList();
    }
  }
}

void ClassicCore::dtpEFiltreCloseUp() {
  QLineEdit *edit = filterEdit(DateField);
  QDateEdit *picker = filterDatePicker(DateField);
  if (!DateFilterOn || !edit)
    return;
  // The picker's date is copied only while the checkbox is checked, but the list is refreshed
  // either way.
  if (cbTarihFiltreVar->isChecked() && picker)
    edit->setText(vcl::DateToStr(picker->date()));
  host_->RefreshList();
}

void ClassicCore::cbTarihFilterClick() {
  dtpTarihFilter->setEnabled(cbTarihFilter->isChecked());
  // The condition is built only when the header date filter is enabled and checked and DateField
  // is a plain identifier, giving for example " TARIH = " followed by the SqlDate value.
  // buildSelect uses it on Dao only.
  if (headerDateFilter_ && cbTarihFilter->isChecked() && data::IsPlainIdentifier(DateField))
    DateCondition = QLatin1Char(' ') + DateField + QStringLiteral(" = ") +
                    data::SqlDate(dtpTarihFilter->date());
  else
    DateCondition.clear();
  // The refresh runs only when the grid has more than one column, and any std::exception it throws
  // is discarded.
  if (DBG->columnCount() > 1)
    try {
      host_->RefreshList();
    } catch (const std::exception &) {
    }
}

} // namespace stdforms
