/*
 * Turns wide text into UTF-8 and passes the bytes straight to a stream it holds a reference to.
 * Nothing is buffered here, so text lands at the stream's current position.
 */
#include "VexaIoTextWriter.h"

#include "VexaException.h"
#include "VexaIoStream.h"
#include "VexaRef.h"
#include "data/Utf8.h"

VexaIoTextWriter* VexaIoTextWriter::Create(VexaIoStream* stream)
{
    auto* w = new VexaIoTextWriter();
    try {
        vexaref::Assign(w->m_stream, stream, L"A text writer needs a stream.");
    } catch (...) {
        w->Release();
        throw;
    }
    return w;
}

VexaIoTextWriter::~VexaIoTextWriter()
{
    vexaref::Drop(m_stream);
}

void VexaIoTextWriter::Write(wchar_t const* text)
{
    if (!text)
        return;
    std::string const bytes = vexadata::ToUtf8(text);
    m_stream->Write(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<int64_t>(bytes.size()));
}

// Null text still writes the line end, a single \n.
void VexaIoTextWriter::WriteLine(wchar_t const* text)
{
    Write(text);
    Write(L"\n");
}
