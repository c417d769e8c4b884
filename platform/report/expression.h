#pragma once
// Expressions of report memos, compiled once when the report is prepared:
// dataset fields (frDB."F", <frDB."F">), Date, Time, Page#, Line#, report
// variables, numbers, '...' strings, + - * / mod div, comparisons, and / or /
// not, and SUM(expr, DataBand).

#include "platform/report/design.h"
#include "platform/vcl/exceptions.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace report {

// A design or expression error; the message names what is wrong.
class ReportError : public vcl::Exception {
public:
  using vcl::Exception::Exception;
};

// What an expression reads while the report runs.
struct RunState {
  int page = 1; // Page#
  int line = 0; // Line#: the row number within the running data band
  QDate date;   // Date, fixed when preparing starts
  QTime time;   // Time
};

class Node {
public:
  virtual ~Node() = default;
  virtual QVariant eval(const RunState &state) const = 0;
};
using NodePtr = std::unique_ptr<Node>;

// A running total of SUM(expr, band): the engine adds the expression for each
// row of the band and resets the total after the band holding it prints.
struct Aggregate {
  QString dataBand;
  const Node *expr = nullptr;
  double sum = 0;
  void add(const RunState &state);
  void reset() { sum = 0; }
};

// What names in an expression refer to.
class NameResolver {
public:
  virtual ~NameResolver() = default;
  // The dataset of a report name; nullptr when there is none.
  virtual db::Dataset *dataset(const QString &name) = 0;
  // A report variable's value; false when there is none.
  virtual bool variable(const QString &name, QString &value) = 0;
  // A new running total over the named data band; nullptr when no such band.
  virtual Aggregate *aggregate(const QString &dataBand) = 0;
};

// Compiles one expression; throws ReportError naming an unknown field,
// dataset, function or name, or the place of a syntax error.
NodePtr compileExpression(const QString &text, NameResolver &names);

// True for a value a condition takes as true: true, a non-zero number, "True".
bool isTrue(const QVariant &value);
// The text of a value without a display format (Delphi's conversions).
QString valueText(const QVariant &value);
// The text of a value with a memo's display format.
QString formatValue(const QVariant &value, const DisplayFormat &format);

// A memo's text: literal parts and [expression] parts.
class MemoText {
public:
  // expressions false: the whole text is literal.
  MemoText(const QString &text, bool expressions, NameResolver &names);
  QString evaluate(const RunState &state, const DisplayFormat &format) const;
  bool isConstant() const { return parts_.size() <= 1 && (parts_.empty() || !parts_[0].expr); }

private:
  struct Part {
    QString literal;
    NodePtr expr;
  };
  std::vector<Part> parts_;
};

} // namespace report
