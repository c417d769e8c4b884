#pragma once
// The grid's own texts, shared by every grid view; a form replaces them for
// its language (the Turkish standard form does so when it shows).

#include <QString>

namespace grid {

enum class GridText {
  GroupByBox,    // "Drag a column header here to group by that column"
  ApplyFilter,   // "Apply Filter"
  FilterIsEmpty, // "<Filter is Empty>"
  BandHint,      // "Click here to show/hide/move bands"
  Customize,     // "Customize..."
  FilterBuilderCaption,
  SortAscending,
  SortDescending,
  ClearSorting,
  RemoveColumn,
  ColumnChooser,
  BestFit,
  BestFitAll,
  Ok,
  Cancel,
  AddCondition,
  RemoveCondition,
  DeleteRecordQuestion,
};

QString gridText(GridText id);
void setGridText(GridText id, const QString &text);
// Replaces a text by its current value ("Apply Filter" -> "Filtreyi Uygula");
// false when no text of the table has that value.
bool replaceGridText(const QString &from, const QString &to);
} // namespace grid
