/*
 * Turns XML bytes into a Xerces DOM tree, gives simple access to it and writes it back. A parse
 * runs the raw byte checks first, then a parser that is barred from loading anything external, and
 * a tree is handed out after both have passed. The returned pointer carries a library guard with
 * it, so the tree stays usable after the parse has returned. Parsing and saving report expected
 * failures through the result and an optional error string. Saving builds the complete output in
 * memory before it touches the disk.
 */
#include "XmlDom.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include "InitializeAndTerminationGuard.h"
#include "XmlPrologCheck.h"
#include "XmlText.h"
#include "VexaXmlNestingScanner.h"

namespace XML {

namespace {

using namespace xercesc;

// Treats each wchar_t as one code point and splits those above 0xFFFF into a surrogate pair.
// U+1F600 gives v = 0xF600, so the pair is 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
// Lone surrogates and values above 0x10FFFF become U+FFFD, which keeps the result well-formed
// UTF-16.
std::u16string U16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const uint32_t cp = static_cast<uint32_t>(c);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            const uint32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Borrows the string's buffer. In X(U16(name)) the temporary lives until the end of the full
// expression, so the pointer may be passed to a call but not stored.
const XMLCh* X(const std::u16string& s)
{
    return reinterpret_cast<const XMLCh*>(s.c_str());
}

// Null becomes an empty string, so a caller that must tell absent from empty has to test before
// converting.
std::wstring Wide(const XMLCh* s)
{
    if (!s)
        return {};
    return ToWide(std::u16string_view(reinterpret_cast<const char16_t*>(s), XMLString::stringLen(s)));
}

std::string Utf8(const XMLCh* s)
{
    if (!s)
        return {};
    return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(s), XMLString::stringLen(s)));
}

// Callers may pass a null error when they do not want the reason.
void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// The parser's complaints become exceptions; warnings are dropped.
class ThrowingErrors : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    // Schema violations arrive here as well as in fatalError; throwing ends the parse, and
    // ParseBytes turns the exception into text with its position.
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }
    void resetErrors() override {}
};

// Every entity with a system or public id resolves to nothing.
class DenyAll : public EntityResolver {
public:
    // An empty source settles the request here, whereas null would hand the decision back to the
    // parser. The parser deletes the returned object; the static array stays ours because the last
    // argument declines adoption.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        static const XMLByte nothing[1] = {0};
        return new MemBufInputSource(nothing, 0, u"denied", false);
    }
};

// The checks on the bytes that the streaming reader makes as it pulls them.
bool CheckBytes(const std::string& bytes, const XmlParserLimits& limits, std::string* error)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (limits.refuseDoctype) {
        XmlPrologCheck prolog;
        // Any result other than Doctype goes on to the parser, which judges the rest of the
        // syntax.
        if (prolog.feed(data, bytes.size()) == XmlPrologCheck::Result::Doctype) {
            SetError(error, "a document type declaration (DOCTYPE) is not accepted");
            return false;
        }
    }
    VexaXmlNestingScanner scanner;
    // The limit itself is allowed by the second test: with maxDepth 100, a deepest level of 100
    // passes it and 101 is refused.
    if (!scanner.Feed(data, bytes.size(), limits.maxDepth) || scanner.DeepestLevel() > limits.maxDepth) {
        SetError(error, "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels");
        return false;
    }
    // Feed has taken the whole input by now, so this figure and the next cover the complete
    // document. A value exactly at the limit passes.
    if (scanner.LongestAttributeValue() > limits.maxAttributeBytes) {
        SetError(error, "an attribute value is longer than " + std::to_string(limits.maxAttributeBytes) + " bytes");
        return false;
    }
    if (scanner.MostAttributesOnAnElement() > limits.maxAttributesPerElement) {
        SetError(error, "an element has more than " + std::to_string(limits.maxAttributesPerElement) + " attributes");
        return false;
    }
    return true;
}

// Takes ownership of the tree. The deleter holds its own copy of the guard, so the library is
// still initialised when release() frees the document. Nodes belong to the document, so element
// pointers end with the last shared owner.
std::shared_ptr<DOMDocument> Adopt(DOMDocument* document, std::shared_ptr<InitializeAndTerminationGuard> guard)
{
    return std::shared_ptr<DOMDocument>(document, [guard](DOMDocument* d) {
        if (d)
            d->release();
    });
}

// A validating parse: the schema's bytes (already read from its local file)
// and the namespace the root element must be in (empty: any).
struct SchemaSource {
    // The parser reads this buffer in place, so it must stay alive and unchanged until the parse
    // ends.
    std::string bytes;
    std::string namespaceUri;
};

// Both inputs pass CheckBytes before any Xerces object is made. Xerces exceptions are turned into
// an empty result with a reason; others, such as std::bad_alloc, pass out to the caller.
std::shared_ptr<DOMDocument> ParseBytes(const std::string& bytes, std::string* error, const XmlParserLimits& limits,
                                        const SchemaSource* schema = nullptr)
{
    if (!CheckBytes(bytes, limits, error))
        return {};
    if (schema) {
        std::string schemaError;
        if (!CheckBytes(schema->bytes, limits, &schemaError)) {
            SetError(error, "the schema is refused: " + schemaError);
            return {};
        }
    }
    // Declared outside the try block so that it outlives the parser and its sources, and so that
    // the catch blocks can still read the exception's message.
    auto guard = std::make_shared<InitializeAndTerminationGuard>();
    try {
        XercesDOMParser parser;
        parser.setValidationScheme(schema ? XercesDOMParser::Val_Always : XercesDOMParser::Val_Never);
        // Without a schema namespaces are not processed, so names keep their prefix in the tag
        // name and ElementNamespace gives an empty string.
        parser.setDoNamespaces(schema != nullptr);
        parser.setDoSchema(schema != nullptr);
        // Schema locations that a document names are never followed: the
        // only grammar is the one loaded below from the caller's file.
        parser.setLoadSchema(false);
        // Full checking would examine the schema itself more thoroughly, for example for ambiguous
        // content models, at a cost in time.
        parser.setValidationSchemaFullChecking(false);
        parser.setLoadExternalDTD(false);
        parser.setSkipDTDValidation(true);
        // Backs up DenyAll: if the resolver gave no source, the parser would still not open the
        // system id itself.
        parser.setDisableDefaultEntityResolution(true);
        // Puts the expanded text straight into the tree, so readers meet no entity reference
        // nodes.
        parser.setCreateEntityReferenceNodes(false);
        parser.cacheGrammarFromParse(false);
        parser.useCachedGrammarInParse(false);
        // The parser keeps plain pointers to this object, the error handler and the resolver, so
        // all three must last until parse() has returned.
        SecurityManager security;
        security.setEntityExpansionLimit(limits.entityExpansionLimit);
        parser.setSecurityManager(&security);
        ThrowingErrors errors;
        DenyAll resolver;
        parser.setErrorHandler(&errors);
        parser.setEntityResolver(&resolver);
        if (schema) {
            // Together with the next setting this makes a validation fault fatal and stops at the
            // first one, so the reason given names that fault.
            parser.setValidationConstraintFatal(true);
            parser.setExitOnFirstFatalError(true);
            // The last argument leaves the buffer with the caller; nothing is copied.
            MemBufInputSource grammar(reinterpret_cast<const XMLByte*>(schema->bytes.data()), schema->bytes.size(),
                                      u"schema", false);
            // The final true caches the grammar, and the parse below finds it through that cache.
            // A fault inside the schema throws from ThrowingErrors and is reported by the catch
            // blocks; this branch handles a null result without an exception.
            if (!parser.loadGrammar(grammar, Grammar::SchemaGrammarType, true)) {
                SetError(error, "the schema could not be read");
                return {};
            }
            // Must follow the load and precede the parse. Without it the validating parse would
            // have no grammar, since schema locations in the document are not followed.
            parser.useCachedGrammarInParse(true);
        }
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"document", false);
        parser.parse(source);
        // Ownership leaves the parser here, so each refusal below has to release the document
        // itself until Adopt takes over.
        DOMDocument* document = parser.adoptDocument();
        if (!document || !document->getDocumentElement()) {
            if (document)
                document->release();
            SetError(error, "no document element");
            return {};
        }
        // A second look, at the finished tree, for a declaration that the byte check did not
        // report.
        if (limits.refuseDoctype && document->getDoctype()) {
            document->release();
            SetError(error, "a document type declaration (DOCTYPE) is not accepted");
            return {};
        }
        // The comparison is exact, byte for byte in UTF-8. A root in no namespace counts as "", so
        // it is refused when "urn:a" is expected.
        if (schema && !schema->namespaceUri.empty()) {
            const DOMElement* root = document->getDocumentElement();
            const std::string in = Utf8(root->getNamespaceURI());
            if (in != schema->namespaceUri) {
                document->release();
                SetError(error, "the root element is in the namespace \"" + in + "\", not in \"" +
                                    schema->namespaceUri + "\"");
                return {};
            }
        }
        return Adopt(document, guard);
    } catch (const SAXParseException& e) {
        // The position belongs to whichever input was being read, the schema or the document.
        SetError(error, Utf8(e.getMessage()) + " (line " + std::to_string(e.getLineNumber()) + ", column " +
                            std::to_string(e.getColumnNumber()) + ")");
    } catch (const OutOfMemoryException&) {
        // This type does not derive from XMLException, so it needs a handler of its own.
        SetError(error, "out of memory");
    } catch (const XMLException& e) {
        SetError(error, Utf8(e.getMessage()));
    } catch (const DOMException& e) {
        SetError(error, Utf8(e.getMessage()));
    }
    return {};
}

// Reads a whole file; false with the reason.
bool ReadFile(const std::string& path, std::string& bytes, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    char buffer[65536];
    size_t n = 0;
    // Appends to bytes without clearing it, so the caller passes an empty string.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error. The stream must be asked which it was
    // before it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        SetError(error, "read error in " + path);
        return false;
    }
    return true;
}

// Gives 0 to 15, or -1 for anything else; the caller tests for -1 before it combines two digits.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The local path of a schema name (see ParseDocument), and the namespace of
// a location pair; false (with the reason) for anything but a local file.
bool SchemaPath(const std::string& schema, std::string& path, std::string& namespaceUri, std::string* error)
{
    // A location pair is "<namespace> <URL>": a blank before the first "://"
    // (a namespace holds no blank).
    std::string location = schema;
    const size_t blank = schema.find(' ');
    const size_t scheme = schema.find("://");
    if (blank != std::string::npos && scheme != std::string::npos && blank < scheme) {
        namespaceUri = schema.substr(0, blank);
        location = schema.substr(schema.find_first_not_of(' ', blank));
    }
    const std::string file = "file://";
    if (location.compare(0, file.size(), file) == 0) {
        std::string rest = location.substr(file.size());
        // Only the local host: "file:///path" or "file://localhost/path".
        if (rest.compare(0, 9, "localhost") == 0)
            rest.erase(0, 9);
        if (rest.empty() || rest[0] != '/') {
            SetError(error, "only local schema files are read: " + schema);
            return false;
        }
        path.clear();
        for (size_t i = 0; i < rest.size(); ++i) {
            // Decodes once, from left to right: "%20" becomes 2 * 16 + 0 = 32, a blank, while
            // "%2520" becomes "%20" and is not decoded again. A percent sign without two hex
            // digits after it is kept as it stands.
            if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
                const char decoded = static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
                // The file is opened through a C string, which would end at a decoded null and so
                // name a different file.
                if (decoded == 0) {
                    SetError(error, "the schema location holds a null character");
                    return false;
                }
                path.push_back(decoded);
                i += 2;
            } else {
                path.push_back(rest[i]);
            }
        }
        return true;
    }
    if (location.find("://") != std::string::npos) {
        SetError(error, "only local schema files are read: " + schema);
        return false;
    }
    // A plain path is used literally; a "%20" in it is not decoded.
    path = location;
    return true;
}

// Looks at direct children in document order and compares the whole tag name, prefix included, so
// "item" does not match "p:item".
DOMElement* FirstChildElement(const DOMElement* element, const std::u16string& name)
{
    for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling())
        if (XMLString::equals(child->getTagName(), X(name)))
            return child;
    return nullptr;
}

} // namespace

// Reads the document before it looks at the schema, so when both are unreadable the error speaks
// of the document. An empty schema skips validation altogether.
std::shared_ptr<DOMDocument> ParseDocument(const std::string& path, const std::string& schema, std::string* error,
                                           const XmlParserLimits& limits)
{
    std::string bytes;
    if (!ReadFile(path, bytes, error))
        return {};
    if (schema.empty())
        return ParseBytes(bytes, error, limits);
    SchemaSource source;
    std::string schemaPath;
    if (!SchemaPath(schema, schemaPath, source.namespaceUri, error))
        return {};
    // Kept apart from the caller's string so that the final message can say that the schema, not
    // the document, was unreadable.
    std::string schemaError;
    if (!ReadFile(schemaPath, source.bytes, &schemaError)) {
        SetError(error, "the schema cannot be read: " + schemaError);
        return {};
    }
    return ParseBytes(bytes, error, limits, &source);
}

// Passes no schema, so the parse neither validates nor processes namespaces.
std::shared_ptr<DOMDocument> ParseDocumentFromMemory(const std::string& bytes, std::string* error,
                                                     const XmlParserLimits& limits)
{
    return ParseBytes(bytes, error, limits);
}

std::shared_ptr<DOMDocument> CreateDocument(const std::wstring& rootName)
{
    // Comes before the registry call, because Xerces may be used only while it is initialised.
    auto guard = std::make_shared<InitializeAndTerminationGuard>();
    static const XMLCh empty[1] = {0};
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(empty);
    if (!implementation)
        return {};
    // This form of createDocument makes a document without a root, which is why the root is
    // appended separately.
    DOMDocument* document = implementation->createDocument();
    const std::u16string root = U16(rootName);
    document->appendChild(document->createElement(X(root)));
    return Adopt(document, guard);
}

// Takes the text of all descendants of the child: for a child <b>x<c>y</c></b> the result is "xy".
// An empty child gives true and an empty text.
bool GetXMLElementValue(const DOMElement* element, const std::wstring& name, std::wstring& text)
{
    if (!element)
        return false;
    const DOMElement* child = FirstChildElement(element, U16(name));
    if (!child)
        return false;
    text = Wide(child->getTextContent());
    return true;
}

bool GetXMLAttributeValue(const DOMElement* element, const std::wstring& name, std::wstring& text)
{
    if (!element)
        return false;
    // Asks for the node rather than the value, because getAttribute returns an empty string for a
    // missing attribute and could not tell it from an empty one.
    const DOMAttr* attribute = element->getAttributeNode(X(U16(name)));
    if (!attribute)
        return false;
    text = Wide(attribute->getValue());
    return true;
}

bool GetXMLAttributeValue(const DOMElement* element, const std::wstring& childName, const std::wstring& name,
                          std::wstring& text)
{
    if (!element)
        return false;
    // The first child with that local name decides. If it lacks the attribute the result is false,
    // even when a later child of the same name has it.
    for (const DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling())
        if (ElementLocalName(child) == childName)
            return GetXMLAttributeValue(child, name, text);
    return false;
}

std::wstring ElementLocalName(const DOMElement* element)
{
    if (!element)
        return {};
    if (const XMLCh* local = element->getLocalName())
        return Wide(local);
    // A document read without namespaces keeps the prefix in the tag name.
    const std::wstring name = Wide(element->getTagName());
    const size_t colon = name.find(L':');
    // In "p:item" the colon is at index 1, so substr(2) gives "item".
    return colon == std::wstring::npos ? name : name.substr(colon + 1);
}

// A null element gives the same empty string as an element in no namespace.
std::wstring ElementNamespace(const DOMElement* element)
{
    return element ? Wide(element->getNamespaceURI()) : std::wstring();
}

// Adds the attribute or replaces its present value. The element must not be null. The DOM copies
// both strings, so the temporaries may end with the call.
void SetXMLAttributeValue(DOMElement* element, const std::wstring& name, const std::wstring& value)
{
    element->setAttribute(X(U16(name)), X(U16(value)));
}

// Keeps a namespace prefix, unlike ElementLocalName.
std::wstring ElementName(const DOMElement* element)
{
    return element ? Wide(element->getTagName()) : std::wstring();
}

// Joins the text of all descendants; comments and processing instructions do not count.
std::wstring ElementText(const DOMElement* element)
{
    return element ? Wide(element->getTextContent()) : std::wstring();
}

// The parent must belong to the same document, or appendChild throws a DOMException; so does
// createElement for a name that XML does not allow. The new element goes last, and the document
// owns it, so callers do not delete the returned pointer.
DOMElement* AddElement(DOMDocument* document, DOMElement* parent, const std::wstring& name)
{
    DOMElement* element = document->createElement(X(U16(name)));
    parent->appendChild(element);
    return element;
}

DOMElement* AddStringElement(DOMDocument* document, DOMElement* parent, const std::wstring& name,
                             const std::wstring& text, const std::wstring& namespaceUri)
{
    // Tested before anything is created, so a refused call leaves the tree unchanged.
    if (!namespaceUri.empty())
        throw std::invalid_argument("XML::AddStringElement: namespaces are not used");
    DOMElement* element = AddElement(document, parent, name);
    // The text is stored raw and escaped when written, so "a<b" must not be escaped by the caller.
    element->appendChild(document->createTextNode(X(U16(text))));
    return element;
}

// Shares the namespace rule of AddStringElement, including its exception.
DOMElement* AddIntElement(DOMDocument* document, DOMElement* parent, const std::wstring& name, int64_t value,
                          const std::wstring& namespaceUri)
{
    return AddStringElement(document, parent, name, std::to_wstring(value), namespaceUri);
}

// The lower-case words are valid boolean values in XML Schema.
std::wstring ToString(bool value)
{
    return value ? L"true" : L"false";
}

bool SerializeDocumentToMemory(const DOMDocument* document, std::string& bytes, std::string* error)
{
    // Cleared first and filled last, so a reported failure leaves it empty rather than holding old
    // output.
    bytes.clear();
    if (!document) {
        SetError(error, "no document");
        return false;
    }
    // Covers the serializer and output objects, which are released inside the try block while this
    // guard still lives.
    InitializeAndTerminationGuard guard;
    try {
        static const XMLCh ls[] = {u'L', u'S', 0};
        // Asks for an implementation with the load and save feature, which is what makes the casts
        // to DOMImplementationLS below valid.
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(ls);
        // DOM objects are given back with release(), not delete, hence the custom deleters.
        std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> serializer(
            static_cast<DOMImplementationLS*>(implementation)->createLSSerializer(),
            [](DOMLSSerializer* s) { s->release(); });
        DOMConfiguration* config = serializer->getDomConfig();
        // setParameter throws for a setting the serializer does not support, so support is asked
        // first.
        if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
            config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> output(
            static_cast<DOMImplementationLS*>(implementation)->createLSOutput(), [](DOMLSOutput* o) { o->release(); });
        MemBufFormatTarget target;
        output->setByteStream(&target);
        if (!serializer->write(document, output.get())) {
            SetError(error, "the document could not be serialized");
            return false;
        }
        // The raw buffer belongs to target and goes away with it, so the bytes are copied out
        // here.
        bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    } catch (const XMLException& e) {
        SetError(error, Utf8(e.getMessage()));
        return false;
    } catch (const DOMException& e) {
        SetError(error, Utf8(e.getMessage()));
        return false;
    } catch (const OutOfMemoryException&) {
        SetError(error, "out of memory");
        return false;
    }
    return true;
}

// Serializes first, so a document that cannot be written out creates no file. The path itself is
// touched by the final rename alone.
bool SerializeDocument(const DOMDocument* document, const std::string& path, std::string* error)
{
    std::string bytes;
    if (!SerializeDocumentToMemory(document, bytes, error))
        return false;
    // Being in the same directory keeps the file on the same file system, which rename needs in
    // order to replace the target in one step.
    std::string temp = path + ".XXXXXX";
    // mkstemp overwrites the six X characters in place, so temp holds the real name for the later
    // rename or unlink.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + path + ": " + std::strerror(errno));
        return false;
    }
    size_t written = 0;
    // One write may take fewer bytes than asked: if 6 of 10 are taken, the next call starts at
    // offset 6 with 4 left. An interrupted call is repeated; another error leaves written short,
    // which complete detects below.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The temporary file is made 0600; the document gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // Flushing before the rename keeps the final name from pointing to contents that have not
    // reached the disk. A short write skips the flush.
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    const int savedErrno = errno;
    // close comes first in the condition so that the descriptor is closed even after a failed
    // write. It may change errno, so the earlier value is used unless close itself was what
    // failed.
    if (::close(fd) != 0 || !complete) {
        SetError(error, "cannot write " + temp + ": " + std::strerror(complete ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    // Replaces the old file in one step, so a reader opens either the old document or the complete
    // new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace XML
