#pragma once
// Source text to node tree: parsing and name resolution in one pass (script
// routines are known from a first scan, so they may be called before their
// declaration).

#include "platform/script/runtime.h"

namespace script::detail {

// Throws ScriptError (Kind::Compile) with the line and column of the fault.
std::unique_ptr<Program> compileProgram(Runtime &rt, const QString &source);

// An expression over a routine's locals (nullptr: the globals), with
// withCount with-objects active.
ExprPtr compileExpression(Runtime &rt, Program &program, Routine *scope, int withCount,
                          const QString &text);

} // namespace script::detail
