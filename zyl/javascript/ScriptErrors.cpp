/*
 * Turns native failures into text and script calls' failures into something the script can see.
 * GuardScriptCall passes a caught exception through ExceptionText to FailCall, while RunOrFailCall
 * builds its cause with WithCause. FailCall keeps the latest cause as a dynamic property on the
 * engine, which LastError reads and ClearLastError empties.
 */
#include "ScriptErrors.h"

#include "Log.h"
#include "VexaException.h"

#include <QScriptEngine>
#include <QVariant>

namespace vlmr {
namespace js {

// The pointer must hold an exception, since rethrow_exception does not accept a null one.
QString ExceptionText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (VexaException* e) {
        // VexaException arrives as a pointer, so its message is copied into text before Release
        // gives the object up.
        const wchar_t* message = e ? e->GetExceptionMessage() : nullptr;
        QString text = QStringLiteral("VEXA exception: ");
        if (message)
            text += QString::fromWCharArray(message);
        if (e)
            e->Release();
        return text;
    } catch (const std::exception& e) {
        return QStringLiteral("exception: ") + QString::fromLatin1(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

namespace {
// A dynamic property of the engine object: the engine's own, gone with it.
const char* const kLastError = "plenviaLastError";
} // namespace

QScriptValue FailCall(QScriptEngine* engine, Failing how, const QString& cause, QScriptContext::Error type)
{
    if (!engine)
        return QScriptValue();
    // Stored before the two ways part, so LastError knows the cause even when nothing is thrown.
    engine->setProperty(kLastError, cause);
    if (how == Failing::ByResult) {
        ZYL_LOG_WARN(L"Script call failed: " << cause.toStdWString());
        return QScriptValue();
    }
    QScriptContext* context = engine->currentContext();
    return context ? context->throwError(type, cause) : QScriptValue();
}

void ClearLastError(QScriptEngine* engine)
{
    if (engine)
        engine->setProperty(kLastError, QString());
}

QString LastError(const QScriptEngine* engine)
{
    // An engine that never failed lacks the property; its invalid QVariant reads as an empty
    // string.
    return engine ? engine->property(kLastError).toString() : QString();
}

QString WithCause(const QString& what, const std::wstring& cause)
{
    return cause.empty() ? what : what + QStringLiteral(": ") + QString::fromStdWString(cause);
}

} // namespace js
} // namespace vlmr
