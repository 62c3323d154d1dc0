#pragma once

#include "LogCollector.h"
#include "pvjavascript_export.h"

#include <QScriptContext>
#include <QScriptValue>
#include <QString>

#include <cstddef>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

class QScriptEngine;

namespace vlmr {
namespace js {

// The text of a failure that left native code: "VEXA exception: " and the
// message of a VexaException (which is released), "exception: " and what() of
// a standard exception read as Latin-1, "unknown exception" for anything else.
PVJAVASCRIPT_EXPORT QString ExceptionText(std::exception_ptr failure);

// How a failing script call tells the script why: one way for each kind of
// call, as API.md ("When a call fails") lists them.
enum class Failing {
    // A script error that try/catch can catch: wrong arguments, what the
    // call needs is not there, or a call that acts (writes, generates,
    // renders, records) could not do it.
    ByError,
    // The call's empty result (null, an empty array, undefined, false, -1,
    // an empty text): calls that open, make, find or connect something and
    // hand it back, and the file utilities.
    ByResult,
};

// The one way every binding fails a call. The cause becomes app.LastError
// of the engine either way; ByError throws it in the engine's current
// context as an error of the type (its value is the result), ByResult logs
// it as a warning and gives an invalid value. Without an engine nothing
// happens.
PVJAVASCRIPT_EXPORT QScriptValue FailCall(QScriptEngine* engine, Failing how, const QString& cause,
                                          QScriptContext::Error type = QScriptContext::UnknownError);

// A call that tells its failure by its result empties app.LastError as it
// begins, so that it speaks of this call.
PVJAVASCRIPT_EXPORT void ClearLastError(QScriptEngine* engine);
// app.LastError: the cause of the engine's last failing call (one per
// engine, empty while none failed).
PVJAVASCRIPT_EXPORT QString LastError(const QScriptEngine* engine);

// what, and ": " with the cause when there is one (a FailureCauses text:
// what the libraries said on this thread while a core call failed).
PVJAVASCRIPT_EXPORT QString WithCause(const QString& what, const std::wstring& cause);

// A library call that says why it failed only on the calling thread (see
// FailureCauses): runs work while collecting what the libraries say, and
// when its result is a failure (false, null, an empty pointer) fails the
// script call as `how` with WithCause(what, the first `most` causes). what
// is a text or a function that makes it, for calls where making it costs
// more than the call (it is then made only on a failure). Gives work's
// result.
template <class What, class Work>
auto RunOrFailCall(QScriptEngine* engine, Failing how, What&& what, Work&& work, size_t most = 1)
    -> decltype(std::forward<Work>(work)())
{
    const zyl::FailureCauses causes(most);
    auto result = std::forward<Work>(work)();
    if (!result) {
        if constexpr (std::is_invocable_v<What&>)
            FailCall(engine, how, WithCause(what(), causes.text()));
        else
            FailCall(engine, how, WithCause(what, causes.text()));
    }
    return result;
}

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
            FailCall(context->engine(), Failing::ByError, text);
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
            FailCall(context->engine(), Failing::ByError, text);
    }
}

} // namespace js
} // namespace vlmr
