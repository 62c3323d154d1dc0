/*
 * Builds reference-counted exceptions that can chain to a cause; a null message becomes an empty
 * one.
 */
#include "VexaException.h"

VexaException* VexaException::Create(wchar_t const* message)
{
    return new VexaException(message ? message : L"");
}

VexaException* VexaException::Create(wchar_t const* message, VexaException* cause)
{
    VexaException* e = Create(message);
    // The new exception takes its own reference, released in its destructor; the caller keeps the
    // one it holds on the cause.
    if (cause)
        cause->AddRef();
    e->m_cause = cause;
    return e;
}

VexaException* VexaException::GetCause()
{
    if (m_cause)
        m_cause->AddRef();
    return m_cause;
}

VexaException::~VexaException()
{
    if (m_cause)
        m_cause->Release();
}
