#pragma once

#include "pvjavascript_export.h"

#include <QScriptContext>
#include <QScriptValue>
#include <QString>

#include <exception>
#include <utility>

class QScriptEngine;

namespace vlmr {
namespace js {

// The text of a failure that left native code: "VEXA exception: " and the
// message of a VexaException (which is released), "exception: " and what() of
// a standard exception read as Latin-1, "unknown exception" for anything else.
PVJAVASCRIPT_EXPORT QString ExceptionText(std::exception_ptr failure);

// The last failure that an import call of a script reported as a false or
// empty result (app.LastError): the import service's message, naming the
// source and the cause. One per script engine; a call that can fail that way
// empties it first, so it speaks of the last such call.
PVJAVASCRIPT_EXPORT void SetLastError(QScriptEngine* engine, const QString& text);
PVJAVASCRIPT_EXPORT QString LastError(const QScriptEngine* engine);

// A C++ exception must never unwind through QtScript (the unwinder cannot
// cross its frames and the process ends). Every slot and native function that
// a script calls runs its work through GuardScriptCall: a failure becomes a
// script error in the calling context, which the script can catch, and the
// call returns fallback.
template <class R, class F>
R GuardScriptCall(QScriptContext* context, R fallback, F&& work) noexcept
{
    try {
        return std::forward<F>(work)();
    } catch (...) {
        const QString text = ExceptionText(std::current_exception());
        if (context)
            context->throwError(text);
        return fallback;
    }
}

template <class F>
void GuardScriptCall(QScriptContext* context, F&& work) noexcept
{
    try {
        std::forward<F>(work)();
    } catch (...) {
        const QString text = ExceptionText(std::current_exception());
        if (context)
            context->throwError(text);
    }
}

} // namespace js
} // namespace vlmr
