/*
 * Streams XML text straight to its target, holding back just the end of the current start tag.
 * WriteStartElement leaves the tag open so that attributes can follow; the next content or child
 * closes it with ">", and an immediate end turns it into "/>". The stack of open names supplies
 * the end tags, the indentation and the test for calls out of order. Output passes through Put,
 * which converts it to UTF-8.
 */
#include "VexaXmlWriter.h"

#include "VexaCatch.h"
#include "VexaException.h"
#include "VexaIoStream.h"
#include "VexaRef.h"
#include "VexaXmlFlags.h"
#include "data/Utf8.h"

namespace {

// XML 1.0 admits no other control characters, not even as references.
void CheckCharacters(std::wstring const& text)
{
    for (wchar_t c : text)
        if ((c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') || c == 0xFFFE || c == 0xFFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            throw VexaException::Create(L"The text holds a character that an XML document cannot hold.");
}

std::wstring Escape(std::wstring const& text, bool attribute)
{
    // The whole text is checked first, so a refused character throws before any part of it can
    // reach the stream.
    CheckCharacters(text);
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        // Escaping '>' as well keeps "]]>" out of character data, where XML forbids it.
        case L'>': out += L"&gt;"; break;
        case L'"': out += attribute ? L"&quot;" : L"\""; break;
        // A reader normalises white space in attribute values and line ends
        // in character data; references keep them as written.
        case L'\t': out += attribute ? L"&#9;" : L"\t"; break;
        case L'\n': out += attribute ? L"&#10;" : L"\n"; break;
        case L'\r': out += L"&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

// Element and attribute names are the layer's own; anything else is a
// programming error that must not produce a broken document.
void CheckName(wchar_t const* name)
{
    if (!name || !*name)
        throw VexaException::Create(L"An XML name cannot be empty.");
    for (wchar_t const* p = name; *p; ++p) {
        wchar_t const c = *p;
        // Digits, '-' and '.' are accepted from the second character on: "a1" passes, "1a" throws.
        bool const ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L':' ||
                        (p != name && ((c >= L'0' && c <= L'9') || c == L'-' || c == L'.'));
        if (!ok)
            throw VexaException::Create((L"'" + std::wstring(name) + L"' is no XML name.").c_str());
    }
}

} // namespace

VexaXmlWriter* VexaXmlWriter::Create(VexaIoStream* stream, bool defaultRoot, LineFormat lineFormat, int)
{
    auto* w = new VexaXmlWriter();
    try {
        vexaref::Assign(w->m_stream, stream, L"An XML writer needs a stream.");
        w->m_format = lineFormat;
        w->m_defaultRoot = defaultRoot;
        w->Put(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        if (defaultRoot) {
            w->WriteStartElement(DefaultRootName());
            w->WriteAttribute(L"xmlns", VexaXmlFlags::FeatureSchemaNamespace());
        }
    } catch (...) {
        w->Release();
        throw;
    }
    return w;
}

VexaXmlWriter::~VexaXmlWriter()
{
    // A stream that fails while the document ends has nowhere to report to.
    VexaCatch([&] { Close(); });
    // The stream goes last because Close still writes the missing end tags through it.
    vexaref::Drop(m_stream);
}

void VexaXmlWriter::Put(std::wstring const& text)
{
    std::string const bytes = vexadata::ToUtf8(text);
    m_stream->Write(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<int64_t>(bytes.size()));
}

void VexaXmlWriter::NewLine()
{
    // Two spaces per open element. Callers run this before pushing a new name and after popping an
    // ended one, so start and end tags of an element line up.
    if (m_format == LineFormat_Indent)
        Put(L"\n" + std::wstring(2 * m_open.size(), L' '));
}

void VexaXmlWriter::CloseStartTag()
{
    if (m_startTagOpen)
        Put(L">");
    m_startTagOpen = false;
}

void VexaXmlWriter::WriteStartElement(wchar_t const* name)
{
    if (m_closed)
        throw VexaException::Create(L"The XML document is closed.");
    // The name is checked before the parent's start tag is closed, so a bad name changes nothing
    // in the output.
    CheckName(name);
    CloseStartTag();
    NewLine();
    Put(L"<" + std::wstring(name));
    m_open.emplace_back(name);
    m_startTagOpen = true;
    m_hasChildren = false;
}

void VexaXmlWriter::WriteAttribute(wchar_t const* name, wchar_t const* value)
{
    if (!m_startTagOpen)
        throw VexaException::Create(L"An XML attribute must follow its element's start.");
    CheckName(name);
    // The attribute is put together in full before Put, so a refused value writes nothing. A null
    // value counts as empty, and a"b becomes a&quot;b.
    Put(L" " + std::wstring(name) + L"=\"" + Escape(value ? value : L"", true) + L"\"");
}

void VexaXmlWriter::WriteCharacters(wchar_t const* text)
{
    if (m_closed || m_open.empty())
        throw VexaException::Create(L"Character data needs an open element.");
    std::wstring const escaped = Escape(text ? text : L"", false);
    // This happens for empty text too, so such an element ends as <a></a> and not as <a/>.
    CloseStartTag();
    Put(escaped);
}

void VexaXmlWriter::WriteEndElement()
{
    // With a default root, one open name means that just the root is left, and that one is
    // reserved for Close.
    if (m_closed || m_open.size() <= (m_defaultRoot ? 1u : 0u))
        throw VexaException::Create(L"No XML element is open.");
    // Copied because pop_back destroys the string in the stack.
    std::wstring const name = m_open.back();
    m_open.pop_back();
    if (m_startTagOpen) {
        Put(L"/>");
        m_startTagOpen = false;
    } else {
        // An end tag gets its own line only after a child element. In <a><b>x</b></a>, b closes
        // right behind its text, since a line break there would become part of the data; a closes
        // on a new line.
        if (m_hasChildren)
            NewLine();
        Put(L"</" + name + L">");
    }
    m_hasChildren = true;
}

void VexaXmlWriter::Close()
{
    if (m_closed || !m_stream)
        return;
    // Lifts the reservation of the root, as WriteEndElement would otherwise throw on it.
    m_defaultRoot = false;
    while (!m_open.empty())
        WriteEndElement();
    if (m_format == LineFormat_Indent)
        Put(L"\n");
    // Set last, because WriteEndElement refuses to work once the document is closed. A second
    // Close then returns at once.
    m_closed = true;
}
