#include "ScriptErrors.h"

#include "VexaException.h"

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

} // namespace js
} // namespace vlmr
