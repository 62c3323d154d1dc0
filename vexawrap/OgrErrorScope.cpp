/*
 * Installs a GDAL error handler for the lifetime of an object and keeps the latest failure text
 * for Describe. The handler is a plain function, so it gets its object back through the user data
 * registered with it.
 */
#include "OgrErrorScope.h"

#include "ReportError.h"
#include "TextConvert.h"

#include <cpl_error.h>

namespace vexa {

OgrErrorScope::OgrErrorScope()
{
    CPLErrorReset();
    CPLPushErrorHandlerEx(
        [](CPLErr errorClass, CPLErrorNum errorNumber, char const* message) {
            Handle(static_cast<int>(errorClass), static_cast<int>(errorNumber), message);
        },
        this);
}

OgrErrorScope::~OgrErrorScope()
{
    // Pops whichever handler is on top, so scopes must end in reverse order of creation and on the
    // thread that made them.
    CPLPopErrorHandler();
}

void OgrErrorScope::Handle(int errorClass, int, char const* message)
{
    auto* self = static_cast<OgrErrorScope*>(CPLGetErrorHandlerUserData());
    std::wstring text = Utf8ToWideString(message);
    // A later failure replaces an earlier one. Classes below a warning, such as debug messages,
    // are dropped.
    if (errorClass >= CE_Failure) {
        if (self)
            self->m_failure = text;
    } else if (errorClass == CE_Warning) {
        ReportError((L"GDAL: " + text).c_str());
    }
}

std::wstring OgrErrorScope::Describe(std::wstring const& message) const
{
    return m_failure.empty() ? message : message + L": " + m_failure;
}

} // namespace vexa
