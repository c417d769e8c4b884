/*
 * Gives each grid text id a built-in English string and lets callers override it at run time. The
 * overrides live in one function-local static hash keyed by the enum's integer value, so they are
 * shared by every caller of these functions. gridText looks up an override first and falls back to
 * the built-in text. replaceGridText works by value: it scans every id and overrides those whose
 * current text matches.
 */
#include "platform/grid/gridtexts.h"

#include <QHash>

namespace grid {

namespace {

// Built-in text for an id; only a value outside the enum reaches the empty string after the
// switch.
QString builtIn(GridText id) {
  switch (id) {
  case GridText::GroupByBox:
    return QStringLiteral("Drag a column header here to group by that column");
  case GridText::ApplyFilter:
    return QStringLiteral("Apply Filter");
  case GridText::FilterIsEmpty:
    return QStringLiteral("<Filter is Empty>");
  case GridText::BandHint:
    return QStringLiteral("Click here to show/hide/move bands");
  case GridText::Customize:
    return QStringLiteral("Customize...");
  case GridText::FilterBuilderCaption:
    return QStringLiteral("Filter Builder");
  case GridText::SortAscending:
    return QStringLiteral("Sort Ascending");
  case GridText::SortDescending:
    return QStringLiteral("Sort Descending");
  case GridText::ClearSorting:
    return QStringLiteral("Clear Sorting");
  case GridText::RemoveColumn:
    return QStringLiteral("Remove This Column");
  case GridText::ColumnChooser:
    return QStringLiteral("Field Chooser");
  case GridText::BestFit:
    return QStringLiteral("Best Fit");
  case GridText::BestFitAll:
    return QStringLiteral("Best Fit (all columns)");
  case GridText::Ok:
    return QStringLiteral("OK");
  case GridText::Cancel:
    return QStringLiteral("Cancel");
  case GridText::AddCondition:
    return QStringLiteral("Add Condition");
  case GridText::RemoveCondition:
    return QStringLiteral("Remove Condition");
  case GridText::DeleteRecordQuestion:
    return QStringLiteral("Delete record?");
  }
  return {};
}

// Created on first use, so texts set during static initialisation of other units still find a
// ready table.
QHash<int, QString> &overrides() {
  static QHash<int, QString> texts;
  return texts;
}

// The scan in replaceGridText runs from 0 to this value, so it relies on DeleteRecordQuestion
// staying the last enumerator and on the enumerators having no gaps.
constexpr int kLastText = static_cast<int>(GridText::DeleteRecordQuestion);

} // namespace

QString gridText(GridText id) {
  const auto it = overrides().constFind(static_cast<int>(id));
  // An override wins even when it is empty; there is no way to remove one once set.
  return it != overrides().cend() ? *it : builtIn(id);
}

void setGridText(GridText id, const QString &text) {
  overrides().insert(static_cast<int>(id), text);
}

// Matching is exact and case-sensitive, against the current text (override or built-in). Every id
// with that text is replaced, not just the first. A second call with the old English text finds
// nothing once it has been replaced.
bool replaceGridText(const QString &from, const QString &to) {
  bool found = false;
  for (int i = 0; i <= kLastText; ++i) {
    const auto id = static_cast<GridText>(i);
    if (gridText(id) == from) {
      setGridText(id, to);
      found = true;
    }
  }
  return found;
}

} // namespace grid
