#include "XmlStreamParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "XmlAttributes.h"
#include "XmlContentHandler.h"
#include "XmlParseError.h"
#include "XmlPrologCheck.h"
#include "XmlText.h"
#include "VexaXmlNestingScanner.h"

namespace XML {

namespace {

using namespace xercesc;

std::string Text(const XMLCh* s)
{
    if (!s)
        return {};
    return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(s), XMLString::stringLen(s)));
}

// A refusal raised inside a callback, turned into XmlParseError at the edge
// of the parse (with the position the reader had then).
struct Refusal {
    std::string reason;
    uint64_t line;
    uint64_t column;
};

// Where the bytes first stop being UTF-8: the reader's own message for it
// names the byte by the replacement character and a sequence length that
// does not fit a byte which starts none. Watched on every document; used
// only when the reader says it met bad UTF-8.
class Utf8Watch {
public:
    void feed(const uint8_t* data, size_t size)
    {
        for (size_t i = 0; i < size && !m_bad; ++i) {
            const uint8_t b = data[i];
            if (m_needed > 0) {
                if ((b & 0xC0) != 0x80) {
                    fail(b, "does not continue the character begun before it");
                    return;
                }
                --m_needed;
            } else if (b >= 0x80) {
                if (b >= 0xC2 && b <= 0xDF)
                    m_needed = 1;
                else if (b >= 0xE0 && b <= 0xEF)
                    m_needed = 2;
                else if (b >= 0xF0 && b <= 0xF4)
                    m_needed = 3;
                else {
                    fail(b, "cannot start a character");
                    return;
                }
            }
            if (b == '\n') {
                ++m_line;
                m_column = 1;
            } else if ((b & 0xC0) != 0x80) {
                ++m_column;
            }
        }
    }
    // "the text is not UTF-8: byte 0xFF at line 2, column 74 cannot start a
    // character"; empty when every byte so far was UTF-8.
    const std::string& problem() const { return m_problem; }

private:
    void fail(uint8_t b, const char* what)
    {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(b));
        m_problem = std::string("the text is not UTF-8: byte ") + hex + " at line " + std::to_string(m_line) +
                    ", column " + std::to_string(m_column) + " " + what;
        m_bad = true;
    }

    int m_needed = 0;
    bool m_bad = false;
    uint64_t m_line = 1;
    uint64_t m_column = 1;
    std::string m_problem;
};

// The bytes of a document as the reader pulls them: from a file opened by us
// read-only (the reader never opens a path itself, nor turns the path into
// its own encoding) or from memory, passed through the prolog check when
// DOCTYPEs are refused.
//
// A refusal here is not thrown: the reader pulls the first bytes while it
// constructs its own reader object, and an exception out of that
// constructor leaks the object and this stream with its file. The refusal
// is kept in the source instead, the reader is told the data ended, and the
// parse raises the refusal once the reader has returned.
class CheckedStream : public BinInputStream {
public:
    CheckedStream(std::FILE* file, const char* data, size_t size, const XmlParserLimits& limits,
                  std::optional<Refusal>& refusal, Utf8Watch& utf8)
        : m_file(file)
        , m_data(data)
        , m_size(size)
        , m_limits(limits)
        , m_refusal(refusal)
        , m_utf8(utf8)
    {
    }
    ~CheckedStream() override
    {
        if (m_file)
            std::fclose(m_file);
    }

    XMLFilePos curPos() const override { return m_pos; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        if (m_refusal)
            return 0;
        size_t n = 0;
        if (m_file) {
            n = std::fread(toFill, 1, maxToRead, m_file);
            if (n == 0 && std::ferror(m_file)) {
                m_refusal = Refusal{"read error", 0, 0};
                return 0;
            }
        } else {
            n = std::min<size_t>(maxToRead, m_size - m_pos);
            std::memcpy(toFill, m_data + m_pos, n);
        }
        m_pos += n;
        m_utf8.feed(toFill, n);
        if (m_limits.refuseDoctype && n > 0 && m_prolog.feed(toFill, n) == XmlPrologCheck::Result::Doctype) {
            m_refusal =
                Refusal{"a document type declaration (DOCTYPE) is not accepted", m_prolog.line(), m_prolog.column()};
            return 0;
        }
        // Depth is the bridge's to check, with the reader's position.
        m_markup.Feed(toFill, n, UINT32_MAX);
        if (m_markup.LongestAttributeValue() > m_limits.maxAttributeBytes) {
            m_refusal = Refusal{
                "an attribute value is longer than " + std::to_string(m_limits.maxAttributeBytes) + " bytes", 0, 0};
            return 0;
        }
        if (m_markup.MostAttributesOnAnElement() > m_limits.maxAttributesPerElement) {
            m_refusal = Refusal{
                "an element has more than " + std::to_string(m_limits.maxAttributesPerElement) + " attributes", 0, 0};
            return 0;
        }
        return n;
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    std::FILE* m_file;
    const char* m_data;
    size_t m_size;
    const XmlParserLimits& m_limits;
    std::optional<Refusal>& m_refusal;
    Utf8Watch& m_utf8;
    XmlPrologCheck m_prolog;
    VexaXmlNestingScanner m_markup;
    size_t m_pos = 0;
};

class ByteSource : public InputSource {
public:
    ByteSource(std::FILE* file, const char* data, size_t size, const XmlParserLimits& limits)
        : InputSource(file ? u"file" : u"memory")
        , m_file(file)
        , m_data(data)
        , m_size(size)
        , m_limits(limits)
    {
    }
    ~ByteSource() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    BinInputStream* makeStream() const override
    {
        // The reader asks once; the stream owns the file from then on.
        if (m_made)
            return nullptr;
        m_made = true;
        std::FILE* file = m_file;
        m_file = nullptr;
        return new CheckedStream(file, m_data, m_size, m_limits, m_refusal, m_utf8);
    }

    // What the stream refused, if it did.
    const std::optional<Refusal>& refusal() const { return m_refusal; }
    // Where the bytes stopped being UTF-8, if they did.
    const std::string& utf8Problem() const { return m_utf8.problem(); }

private:
    mutable std::FILE* m_file;
    const char* m_data;
    size_t m_size;
    const XmlParserLimits& m_limits;
    mutable bool m_made = false;
    mutable std::optional<Refusal> m_refusal;
    mutable Utf8Watch m_utf8;
};

// Between the reader and the content handler: the limits the reader has no
// setting for (DOCTYPE, depth) and a deny-all entity resolver.
class Bridge : public DefaultHandler {
public:
    Bridge(XmlContentHandler& handler, const XmlParserLimits& limits) : m_handler(handler), m_limits(limits) {}

    void setDocumentLocator(const Locator* const locator) override { m_locator = locator; }

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const Attributes& attrs) override
    {
        if (++m_depth > m_limits.maxDepth)
            refuse("elements are nested deeper than " + std::to_string(m_limits.maxDepth) + " levels");
        try {
            m_handler.startElement(View(localname), XmlAttributes(&attrs));
        } catch (const XmlContentError& e) {
            refuse(e.what());
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) override
    {
        --m_depth;
        try {
            m_handler.endElement(View(localname));
        } catch (const XmlContentError& e) {
            refuse(e.what());
        }
    }

    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        try {
            m_handler.characters(std::u16string_view(reinterpret_cast<const char16_t*>(chars), length));
        } catch (const XmlContentError& e) {
            refuse(e.what());
        }
    }

    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        if (m_limits.refuseDoctype)
            refuse("a document type declaration (DOCTYPE) is not accepted");
    }

    // Every entity with a system or public id resolves to nothing: no file
    // is opened and no connection made, whatever the document names.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        static const XMLByte nothing[1] = {0};
        return new MemBufInputSource(nothing, 0, u"denied", false);
    }

    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }
    void warning(const SAXParseException&) override {}

private:
    static std::u16string_view View(const XMLCh* s)
    {
        return std::u16string_view(reinterpret_cast<const char16_t*>(s), XMLString::stringLen(s));
    }

    [[noreturn]] void refuse(const std::string& reason) const
    {
        throw Refusal{reason, m_locator ? m_locator->getLineNumber() : 0, m_locator ? m_locator->getColumnNumber() : 0};
    }

    XmlContentHandler& m_handler;
    const XmlParserLimits& m_limits;
    const Locator* m_locator = nullptr;
    unsigned m_depth = 0;
};

bool Parse(const ByteSource& source, XmlContentHandler& handler, const XmlParserLimits& limits)
{
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    // Not validating, no schema (with schema processing on, a DTD-less
    // document reports a missing grammar), no external DTD, and no entity is
    // ever resolved by the reader itself.
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgXercesSchema, false);
    reader->setFeature(XMLUni::fgXercesLoadSchema, false);
    reader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesSkipDTDValidation, true);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setFeature(XMLUni::fgXercesCacheGrammarFromParse, false);
    reader->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, false);
    SecurityManager security;
    security.setEntityExpansionLimit(limits.entityExpansionLimit);
    reader->setProperty(XMLUni::fgXercesSecurityManager, &security);

    Bridge bridge(handler, limits);
    reader->setContentHandler(&bridge);
    reader->setLexicalHandler(&bridge);
    reader->setErrorHandler(&bridge);
    reader->setEntityResolver(&bridge);
    reader->setDTDHandler(&bridge);
    reader->setDeclarationHandler(&bridge);

    // The stream's refusal comes first: the reader saw only the data end
    // early, and says so in its own words or not at all.
    auto refused = [&source] {
        if (source.refusal())
            throw XmlParseError(source.refusal()->reason, source.refusal()->line, source.refusal()->column);
    };
    try {
        reader->parse(source);
    } catch (const XmlStopParsing&) {
        refused();
        return false;
    } catch (const Refusal& r) {
        refused();
        throw XmlParseError(r.reason, r.line, r.column);
    } catch (const SAXParseException& e) {
        refused();
        // The reader's words for bad UTF-8 name no byte ("invalid byte
        // '\uFFFD' at position 1 of a 6-byte sequence"), and its position
        // is where it decoded ahead to: the byte and its place instead.
        const std::string message = Text(e.getMessage());
        if (!source.utf8Problem().empty() && message.find("byte") != std::string::npos &&
            message.find("sequence") != std::string::npos)
            throw XmlParseError(source.utf8Problem());
        throw XmlParseError(message, e.getLineNumber(), e.getColumnNumber());
    } catch (const OutOfMemoryException&) {
        throw XmlParseError("out of memory");
    } catch (const XMLException& e) {
        refused();
        throw XmlParseError(Text(e.getMessage()));
    }
    refused();
    return true;
}

} // namespace

XmlStreamParser::XmlStreamParser(const XmlParserLimits& limits) : m_limits(limits) {}

bool XmlStreamParser::parseFile(const std::string& path, XmlContentHandler& handler) const
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw XmlParseError("cannot open " + path + ": " + std::strerror(errno));
    ByteSource source(file, nullptr, 0, m_limits);
    return Parse(source, handler, m_limits);
}

bool XmlStreamParser::parseMemory(const char* data, size_t size, XmlContentHandler& handler) const
{
    ByteSource source(nullptr, data ? data : "", data ? size : 0, m_limits);
    return Parse(source, handler, m_limits);
}

} // namespace XML
