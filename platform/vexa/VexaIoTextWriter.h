/*
 * Declares a writer that keeps its stream referenced while it lives.
 */
#pragma once

#include "VexaIDisposable.h"

class VexaIoStream;

// Writes text into a stream as UTF-8.
class VEXA_EXPORT VexaIoTextWriter : public VexaIDisposable {
public:
    static VexaIoTextWriter* Create(VexaIoStream* stream);
    // Null writes nothing; no terminating zero is written.
    void Write(wchar_t const* text);
    void WriteLine(wchar_t const* text);

protected:
    VexaIoTextWriter() = default;
    ~VexaIoTextWriter() override;

private:
    VexaIoStream* m_stream = nullptr;
};
