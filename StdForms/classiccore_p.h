/*
 * Holds small helpers the classic core's pieces share: UTF-8 text conversion, the date-type test,
 * exception text, and a check that a grid has a source and dataset.
 */
#pragma once
// Small helpers the pieces of the classic core share.

#include "platform/db/fieldtypes.h"
#include "platform/grid/dbgrid.h"

#include <QApplication>
#include <QString>

#include <exception>

namespace stdforms {

inline QString u(const char *text) { return QString::fromUtf8(text); }

inline bool isDateType(db::FieldType t) {
  return t == db::FieldType::Date || t == db::FieldType::DateTime;
}

inline QString messageOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

// False for a null grid, so callers can test optional grids without checking them first.
inline bool hasSource(grid::DBGrid *grid) { return grid && grid->dataSource() && grid->dataset(); }

} // namespace stdforms
