#pragma once

#include "pvjavascript_export.h"

class QScriptEngine;

namespace vlmr {
namespace js {

// JSON.stringify as script code. The engine's own function is one native
// call: no statement of the script runs inside it, so neither the time
// limit of a run nor its memory limit can stop it, and its work grows with
// the square of the nesting (a 1,000,000-deep object ran for minutes), with
// the square of the objects of a large array, and with every path to a
// shared value (an array holding itself twice, thirty times over, is
// written out 2^30 times). Install replaces it in an engine by the same
// algorithm (ECMAScript 5, 15.12.3) written in script, whose statements the
// limits watch like any other and whose work grows with what it writes. A
// value nested deeper than MaxDepth levels raises a RangeError that names
// the bound, before the engine's call stack could run out (after which the
// engine refuses every call).
class PVJAVASCRIPT_EXPORT JsonStringify {
public:
    JsonStringify() = delete;

    static constexpr int MaxDepth = 1000;

    static void Install(QScriptEngine* engine);
};

} // namespace js
} // namespace vlmr
