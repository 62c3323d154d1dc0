/*
 * Turns style catalogues and collection lists into XML text and back. Reading has two stages: a
 * handler gathers the elements into raw strings by key, then Assign lets a style pull its typed
 * fields out of them through FieldReader. Writing runs the other way, with Serialize handing each
 * style a FieldWriter that appends to the output text. Since the style itself names its keys in
 * both directions, the two sides meet only in the element names, the escaping and the number and
 * colour formats. Failures while parsing come back as false with an error text.
 */
#include "CatalogueFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "AtomicFile.h"
#include "ModelFile.h"
#include "StringUtils.h"
#include "XmlAttributes.h"
#include "XmlContentHandler.h"
#include "XmlParseError.h"
#include "XmlStreamParser.h"
#include "XmlText.h"

namespace SmartCity::APIStyles {

namespace {

// These names are matched while reading; Serialize, WriteCollection and FieldWriter spell the same
// names out in their literals, so a change here must be made there too.
constexpr char16_t CatalogueElement[] = u"StyleCatalogue";
constexpr char16_t StyleElement[] = u"Style";
constexpr char16_t ValueElement[] = u"Value";
constexpr char16_t ItemElement[] = u"Item";
constexpr char16_t CollectionElement[] = u"CatalogueCollection";
constexpr char16_t EntryElement[] = u"Catalogue";

std::string U8(const std::wstring& s)
{
    return zyl::StringUtils::WString2Utf8String(s);
}

std::wstring Attribute(const XML::XmlAttributes& attributes, std::u16string_view name)
{
    const char16_t* value = attributes.find(name);
    return value ? XML::ToWide(value) : std::wstring();
}

int IntAttribute(const XML::XmlAttributes& attributes, std::u16string_view name)
{
    // A missing attribute becomes an empty text, which the check below refuses just like a
    // malformed one.
    const std::string text = XML::ToUtf8(attributes.find(name) ? std::u16string_view(attributes.find(name)) : u"");
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters: for "3x" from_chars yields 3 but stops at the x.
    // Leading blanks and a plus sign are refused as well, while "-3" passes.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw XML::XmlContentError("the attribute \"" + XML::ToUtf8(name) + "\" is not a whole number");
    return value;
}

void CheckFormat(const XML::XmlAttributes& attributes)
{
    // An equal or lower format number passes; only files written by a later format are turned
    // away, before any of their content is taken over.
    if (IntAttribute(attributes, u"format") > CatalogueFile::Format)
        throw XML::XmlContentError("the file is of a later format");
}

// Collects a catalogue file into its raw form.
class CatalogueHandler : public XML::XmlContentHandler {
public:
    explicit CatalogueHandler(CatalogueFile::RawCatalogue& out) : m_out(out) {}

    void startElement(std::u16string_view name, const XML::XmlAttributes& attributes) override
    {
        // The depth tells the elements apart: 1 is the root, 2 a style, 3 a value or item.
        // Elements with other names below the root raise no error, so extra ones do not stop the
        // read.
        ++m_depth;
        // Text is dropped at each start and end tag, so a value holds just the text after its last
        // nested element: "ab<x>cd</x>ef" at depth 3 gives "ef".
        m_text.clear();
        if (m_depth == 1) {
            if (name != CatalogueElement)
                throw XML::XmlContentError("the file is no style catalogue");
            CheckFormat(attributes);
            m_out.type = IntAttribute(attributes, u"type");
            m_out.id = Attribute(attributes, u"id");
            m_out.name = Attribute(attributes, u"name");
            if (m_out.id.empty())
                throw XML::XmlContentError("the catalogue has no id");
        } else if (m_depth == 2 && name == StyleElement) {
            // The style is appended before its id is checked, so after a failed parse the output
            // may end in an incomplete style and must not be used.
            m_out.styles.emplace_back();
            m_out.styles.back().id = Attribute(attributes, u"id");
            m_out.styles.back().name = Attribute(attributes, u"name");
            if (m_out.styles.back().id.empty())
                throw XML::XmlContentError("a style has no id");
        } else if (m_depth == 3 && (name == ValueElement || name == ItemElement)) {
            // The key has to be kept here because the end tag, where the value is stored, carries
            // no attributes.
            m_key = Attribute(attributes, u"key");
        }
    }
    void endElement(std::u16string_view name) override
    {
        // Without the empty test, back() would be undefined for a depth 3 element that closes
        // before any style has been opened.
        if (m_depth == 3 && !m_out.styles.empty()) {
            CatalogueFile::RawStyle& style = m_out.styles.back();
            // A repeated Value key keeps the last text, whereas items of one key add up in file
            // order, which is how a list keeps its order.
            if (name == ValueElement)
                style.values[m_key] = XML::ToWide(m_text);
            else if (name == ItemElement)
                style.items[m_key].push_back(XML::ToWide(m_text));
        }
        m_text.clear();
        // Lowered last, since the test above needs the depth of the element being closed.
        --m_depth;
    }
    void characters(std::u16string_view text) override
    {
        // The text is appended because a parser may deliver one run of characters in several
        // pieces; the line breaks and indentation between styles and fields lie at lower depths
        // and are ignored.
        if (m_depth == 3)
            m_text.append(text);
    }

private:
    CatalogueFile::RawCatalogue& m_out;
    int m_depth = 0;
    std::wstring m_key;
    std::u16string m_text;
};

class CollectionHandler : public XML::XmlContentHandler {
public:
    explicit CollectionHandler(std::vector<CatalogueFile::Entry>& out) : m_out(out) {}
    void startElement(std::u16string_view name, const XML::XmlAttributes& attributes) override
    {
        ++m_depth;
        if (m_depth == 1) {
            if (name != CollectionElement)
                throw XML::XmlContentError("the file is no catalogue collection");
            CheckFormat(attributes);
        } else if (m_depth == 2 && name == EntryElement) {
            // The type number is taken as it stands, without a check that such a style type
            // exists, and a missing path attribute gives an empty path.
            CatalogueFile::Entry entry;
            entry.type = IntAttribute(attributes, u"type");
            entry.path = Attribute(attributes, u"path");
            m_out.push_back(entry);
        }
    }
    void endElement(std::u16string_view) override { --m_depth; }

private:
    std::vector<CatalogueFile::Entry>& m_out;
    int m_depth = 0;
};

bool ParseBytes(const char* data, size_t size, XML::XmlContentHandler& handler, std::wstring& error)
{
    try {
        XML::XmlStreamParser parser;
        parser.parseMemory(data, size, handler);
        return true;
    } catch (const std::exception& e) {
        // Whatever the handlers had stored before the exception stays in their output, so callers
        // may use that output only when the result is true.
        error = zyl::StringUtils::Utf8String2WString(e.what());
        return false;
    }
}

// A catalogue file comes with the model: only a regular file is read (a
// FIFO of that name would never end the read).
bool Parse(const std::wstring& path, XML::XmlContentHandler& handler, std::wstring& error)
{
    std::string bytes;
    std::string reason;
    if (zyl::ModelFile::Read(U8(path), bytes, zyl::ModelFile::DefaultMaxBytes, &reason) !=
        zyl::ModelFile::Status::Read) {
        // The reason is appended to "the file ", so it is expected to read as the rest of a
        // sentence.
        error = L"the file " + zyl::StringUtils::Utf8String2WString(reason);
        return false;
    }
    return ParseBytes(bytes.data(), bytes.size(), handler, error);
}

void Escape(std::string& out, const std::wstring& text)
{
    // The loop runs over UTF-8 bytes. Those of a non-ASCII character are 0x80 or above and must
    // pass unchanged; with a signed char they would be negative, hence the unsigned cast before
    // the comparison with 0x20.
    for (char c : U8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // A literal line break or tab in an attribute would be read back as a space, and a literal
        // carriage return as a line feed; as character references they survive the round trip.
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default:
            // XML 1.0 has no other control characters; they are left out.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
}

// Writes a style's fields as Value and Item elements.
class FieldWriter : public StyleFields {
public:
    explicit FieldWriter(std::string& out) : m_out(out) {}
    void number(const wchar_t* key, double& value) override
    {
        char buffer[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, and it ignores the locale, so 0.1 is written as "0.1" with a point everywhere.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        put(key, ec == std::errc() ? std::string(buffer, end) : std::string("0"));
    }
    void integer(const wchar_t* key, int& value) override { put(key, std::to_string(value)); }
    void color(const wchar_t* key, zyl::Color4B& value) override { put(key, U8(CatalogueFile::ColorText(value))); }
    // Passing the wide string makes put escape it; numbers and colours go out as they are, because
    // their characters need no escaping.
    void text(const wchar_t* key, std::wstring& value) override { put(key, U8(value), &value); }
    void list(const wchar_t* key, std::vector<std::wstring>& values) override
    {
        // An empty list writes nothing at all, which FieldReader reads back as an empty list.
        for (const std::wstring& v : values) {
            m_out += "    <Item key=\"";
            Escape(m_out, key);
            m_out += "\">";
            Escape(m_out, v);
            m_out += "</Item>\n";
        }
    }

private:
    void put(const wchar_t* key, const std::string& plain, const std::wstring* wide = nullptr)
    {
        m_out += "    <Value key=\"";
        Escape(m_out, key);
        m_out += "\">";
        if (wide)
            Escape(m_out, *wide);
        else
            m_out += plain;
        m_out += "</Value>\n";
    }
    std::string& m_out;
};

// Sets a style's fields from raw values.
class FieldReader : public StyleFields {
public:
    // Only a reference to the raw style is held, so that style must outlive the reader.
    explicit FieldReader(const CatalogueFile::RawStyle& raw) : m_raw(raw) {}
    std::wstring error;

    void number(const wchar_t* key, double& value) override
    {
        const std::wstring* text = find(key);
        // A key that the file lacks leaves the field as it was, so the style's initial values
        // serve as defaults; the other single-value fields do the same.
        if (!text)
            return;
        const std::string s = U8(*text);
        double v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars accepts "inf" and "nan", so the finite test is needed on top of the syntax
        // checks.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
            fault(key, *text);
        else
            value = v;
    }
    void integer(const wchar_t* key, int& value) override
    {
        const std::wstring* text = find(key);
        if (!text)
            return;
        const std::string s = U8(*text);
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size())
            fault(key, *text);
        else
            value = v;
    }
    void color(const wchar_t* key, zyl::Color4B& value) override
    {
        const std::wstring* text = find(key);
        if (text && !CatalogueFile::ParseColor(*text, value))
            fault(key, *text);
    }
    void text(const wchar_t* key, std::wstring& value) override
    {
        if (const std::wstring* text = find(key))
            value = *text;
    }
    void list(const wchar_t* key, std::vector<std::wstring>& values) override
    {
        auto it = m_raw.items.find(key);
        // Unlike single values, a list without items is emptied rather than left alone, since an
        // empty list leaves no trace in the file.
        values = it == m_raw.items.end() ? std::vector<std::wstring>() : it->second;
    }

private:
    const std::wstring* find(const wchar_t* key) const
    {
        auto it = m_raw.values.find(key);
        return it == m_raw.values.end() ? nullptr : &it->second;
    }
    void fault(const wchar_t* key, const std::wstring& text)
    {
        // Only the first fault is kept; the reader goes on, and later fields with valid text are
        // still set.
        if (error.empty())
            error = L"the value \"" + text + L"\" of \"" + key + L"\" in the style \"" + m_raw.id + L"\" is not valid";
    }
    const CatalogueFile::RawStyle& m_raw;
};

} // namespace

bool CatalogueFile::ReadRaw(const std::wstring& path, RawCatalogue& out, std::wstring& error)
{
    // Resetting first keeps styles from an earlier read out of the result when the caller reuses
    // the object.
    out = RawCatalogue();
    CatalogueHandler handler(out);
    return Parse(path, handler, error);
}

bool CatalogueFile::ParseRaw(const char* data, size_t size, RawCatalogue& out, std::wstring& error)
{
    out = RawCatalogue();
    CatalogueHandler handler(out);
    return ParseBytes(data, size, handler, error);
}

bool CatalogueFile::ParseCollection(const char* data, size_t size, std::vector<Entry>& entries, std::wstring& error)
{
    entries.clear();
    CollectionHandler handler(entries);
    return ParseBytes(data, size, handler, error);
}

bool CatalogueFile::Assign(const RawStyle& raw, StyleBase& style, std::wstring& error)
{
    FieldReader reader(raw);
    // Valid fields are written straight into the style, so when this returns false the style may
    // already be partly changed.
    style.fields(reader);
    if (!reader.error.empty()) {
        error = reader.error;
        return false;
    }
    return true;
}

std::string CatalogueFile::Serialize(int type, const std::wstring& id, const std::wstring& name,
                                     const std::vector<const StyleBase*>& styles)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleCatalogue format=\"";
    out += std::to_string(Format) + "\" type=\"" + std::to_string(type) + "\" id=\"";
    Escape(out, id);
    out += "\" name=\"";
    Escape(out, name);
    out += "\">\n";
    // Styles are written in the order given, and each pointer is dereferenced, so none may be
    // null.
    for (const StyleBase* style : styles) {
        out += "  <Style id=\"";
        Escape(out, style->id);
        out += "\" name=\"";
        Escape(out, style->name);
        out += "\">\n";
        FieldWriter writer(out);
        style->fields(writer);
        out += "  </Style>\n";
    }
    out += "</StyleCatalogue>\n";
    return out;
}

bool CatalogueFile::ReadCollection(const std::wstring& path, std::vector<Entry>& entries, std::wstring& error)
{
    entries.clear();
    CollectionHandler handler(entries);
    return Parse(path, handler, error);
}

bool CatalogueFile::WriteCollection(const std::wstring& path, const std::vector<Entry>& entries, std::wstring& error)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CatalogueCollection format=\"";
    out += std::to_string(Format) + "\">\n";
    for (const Entry& entry : entries) {
        out += "  <Catalogue type=\"" + std::to_string(entry.type) + "\" path=\"";
        Escape(out, entry.path);
        out += "\"/>\n";
    }
    out += "</CatalogueCollection>\n";
    return WriteText(path, out, error);
}

bool CatalogueFile::WriteText(const std::wstring& path, const std::string& text, std::wstring& error)
{
    zyl::AtomicFile file;
    // The chain stops at the first step that fails, so commit is reached only when the file was
    // opened and the whole text written.
    if (!file.open(U8(path)) || !file.write(text.data(), text.size()) || !file.commit()) {
        error = zyl::StringUtils::Utf8String2WString(file.errorText());
        return false;
    }
    return true;
}

std::wstring CatalogueFile::ColorText(const zyl::Color4B& color)
{
    wchar_t buffer[16];
    // The text takes nine characters and a terminator, which fits the buffer: red 255, green 128,
    // blue 0 and alpha 255 give "#FF8000FF".
    std::swprintf(buffer, 16, L"#%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
    return buffer;
}

bool CatalogueFile::ParseColor(const std::wstring& text, zyl::Color4B& color)
{
    // Alpha is mandatory: "#FF8000" has seven characters and is refused.
    if (text.size() != 9 || text[0] != L'#')
        return false;
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            // Byte i has its two digits at 1 + 2i and 2 + 2i. In "#FF8000FF" byte 1 takes "8" and
            // "0" from positions 3 and 4, which gives 8 * 16 + 0 = 128.
            const wchar_t c = text[size_t(1 + 2 * i + k)];
            int d;
            if (c >= L'0' && c <= L'9')
                d = c - L'0';
            else if (c >= L'A' && c <= L'F')
                d = c - L'A' + 10;
            else if (c >= L'a' && c <= L'f')
                d = c - L'a' + 10;
            else
                return false;
            v = v * 16 + d;
        }
        bytes[i] = static_cast<unsigned char>(v);
    }
    // The colour is set only after all eight digits have proved valid, so FieldReader can pass a
    // style's field directly and a bad text leaves it unchanged.
    color = zyl::Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

} // namespace SmartCity::APIStyles
