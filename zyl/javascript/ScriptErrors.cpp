#include "ScriptErrors.h"

#include "VexaException.h"

#include <QScriptEngine>
#include <QVariant>

namespace vlmr {
namespace js {

QString ExceptionText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (VexaException* e) {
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

void SetLastError(QScriptEngine* engine, const QString& text)
{
    if (engine)
        engine->setProperty(kLastError, text);
}

QString LastError(const QScriptEngine* engine)
{
    return engine ? engine->property(kLastError).toString() : QString();
}

} // namespace js
} // namespace vlmr
