/*
 * Feeds small documents, from strings or scratch files, to XML::XmlStreamParser and checks the
 * events that reach a content handler or the XmlParseError that comes back. Recorder flattens the
 * events into one string, so that a whole parse is compared at once. ParseError does the same for
 * failures: it returns the text of the error, or an empty string when the document was accepted.
 * The limit tests change single fields of XmlParserLimits and place documents just inside and just
 * outside a bound. Files live in a ScratchFolder of the test that needs them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "XmlAttributes.h"
#include "XmlContentHandler.h"
#include "XmlParseError.h"
#include "XmlStreamParser.h"
#include "XmlText.h"
#include "Sanitizers.h"

namespace {

// Writes every event as a line: "<name a=v ...>", "</name>", "text".
class Recorder : public XML::XmlContentHandler {
public:
    // Text seen so far is flushed first, so that it lands in front of the tag that ended it.
    // Attributes follow in the order of their index, under their local names, and values are
    // written without quotes or escaping.
    void startElement(std::u16string_view name, const XML::XmlAttributes& attributes) override
    {
        flush();
        std::string line = "<" + XML::ToUtf8(name);
        for (size_t i = 0; i < attributes.size(); ++i)
            line += " " + XML::ToUtf8(attributes.localName(i)) + "=" + XML::ToUtf8(attributes.value(i));
        events.push_back(line + ">");
    }
    void endElement(std::u16string_view name) override
    {
        flush();
        events.push_back("</" + XML::ToUtf8(name) + ">");
    }
    // One run of text may arrive in several calls; it is collected here and becomes a single event
    // at the next tag or in joined().
    void characters(std::u16string_view text) override { m_text += XML::ToUtf8(text); }

    // Pending text is flushed into events, which are kept: a recorder used for a second parse
    // would return both documents one after the other.
    std::string joined()
    {
        flush();
        std::string all;
        for (const std::string& e : events)
            all += e;
        return all;
    }

    std::vector<std::string> events;

private:
    // A run made up only of spaces, tabs and line breaks is dropped, so indentation between
    // elements does not show in the expected strings. A run with any other character is kept
    // whole, including the blanks around it.
    void flush()
    {
        if (m_text.find_first_not_of(" \t\r\n") != std::string::npos)
            events.push_back(m_text);
        m_text.clear();
    }
    std::string m_text;
};

// Binary mode keeps line breaks and encoded bytes as given. The stream closes when the function
// returns, so the content is flushed before a parser opens the path.
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Only XmlParseError is turned into text; any other exception leaves the function and fails the
// calling test. Events go to a recorder that nobody reads, so this tells whether a document was
// accepted, not what it reported.
std::string ParseError(const XML::XmlStreamParser& parser, const std::string& xml)
{
    Recorder recorder;
    try {
        parser.parseMemory(xml.data(), xml.size(), recorder);
    } catch (const XML::XmlParseError& e) {
        return e.what();
    }
    return {};
}

// Each entity refers ten times to the one before it. The single reference to lol9 therefore means
// 10 of lol8, 100 of lol7 and so on down to 100,000,000 of lol: 300 million characters out of less
// than a kilobyte. The DOCTYPE stands on the second line, within the first bytes a reader sees.
const char* const BillionLaughs = "<?xml version=\"1.0\"?>\n"
                                  "<!DOCTYPE lolz [\n"
                                  " <!ENTITY lol \"lol\">\n"
                                  " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                                  " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
                                  " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
                                  " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
                                  " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
                                  " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
                                  " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
                                  " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
                                  "]>\n"
                                  "<lolz>&lol9;</lolz>\n";

TEST(XmlStreamParser, ReportsElementsAttributesAndTextInDocumentOrder)
{
    // The namespace declaration is expected to be missing from the reported attributes, the
    // ampersand entity to arrive as a plain character, and the empty element d to give a start and
    // an end. The last character lies outside the 16-bit range, so it crosses the UTF-16 interface
    // as a surrogate pair and must come back as the same four UTF-8 bytes.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<r xmlns=\"urn:x\" a=\"1\"><c b=\"x y\">T&amp;t</c><d/>\xC3\xA9\xF0\x9F\x98\x80</r>";
    Recorder recorder;
    // True means that the document was parsed to its end; a handler that stops the parse early
    // gets false.
    EXPECT_TRUE(XML::XmlStreamParser().parseMemory(xml.data(), xml.size(), recorder));
    EXPECT_EQ(recorder.joined(), "<r a=1><c b=x y>T&t</c><d></d>\xC3\xA9\xF0\x9F\x98\x80</r>");
}

TEST(XmlStreamParser, ReadsFilesReadOnlyAndNamesAMissingOne)
{
    plenviatest::ScratchFolder folder("pvxml");
    const std::string path = folder.file("doc.xml");
    WriteFile(path, "<a><b/></a>");
    Recorder recorder;
    EXPECT_TRUE(XML::XmlStreamParser().parseFile(path, recorder));
    EXPECT_EQ(recorder.joined(), "<a><b></b></a>");

    try {
        XML::XmlStreamParser().parseFile(folder.file("none.xml"), recorder);
        FAIL() << "a missing file was read";
    } catch (const XML::XmlParseError& e) {
        EXPECT_NE(std::string(e.what()).find("none.xml"), std::string::npos) << e.what();
        // Nothing of a document was read, so there is no position and the line is 0. The file name
        // in the message is what identifies the failure.
        EXPECT_EQ(e.line(), 0u);
    }
}

// Counts the entries of the process's descriptor folder on Linux. The descriptor that the listing
// itself holds open is counted too, but equally in every call, so two results can be compared.
size_t OpenDescriptors()
{
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

// A refused file is closed again, whether the refusal comes on the first
// bytes (while the reader sets itself up) or later in the prolog. (That
// nothing of the reader's own is left behind either is checked by the
// fuzz run's leak detection over regressions/LandXML/billion-laughs.xml.)
TEST(XmlStreamParser, ARefusedFileLeavesNoOpenFileBehind)
{
    plenviatest::ScratchFolder folder("pvxml");
    const std::string doctype = folder.file("doctype.xml");
    WriteFile(doctype, BillionLaughs);
    const std::string late = folder.file("late.xml");
    WriteFile(late, "<?xml version=\"1.0\"?>\n<!-- a comment -->\n<!DOCTYPE a><a/>");
    const XML::XmlStreamParser parser;
    // Taken after the files are written and the parser exists, so that only what the parses open
    // can change the number.
    const size_t before = OpenDescriptors();
    // Twenty rounds over two files make 40 refusals by the same parser object. A descriptor left
    // open by each would raise the count by 40.
    for (int i = 0; i < 20; ++i)
        for (const std::string& path : {doctype, late}) {
            Recorder recorder;
            try {
                parser.parseFile(path, recorder);
                ADD_FAILURE() << "accepted: " << path;
            } catch (const XML::XmlParseError& e) {
                EXPECT_NE(std::string(e.what()).find("DOCTYPE"), std::string::npos) << e.what();
            }
        }
    EXPECT_EQ(OpenDescriptors(), before);
}

// The names are numbered because a repeated attribute name is itself an XML error and would hide
// the limit under test. A count of 2 gives the attributes a0 and a1, both empty.
std::string ManyAttributes(int count)
{
    std::string xml = "<a";
    for (int i = 0; i < count; ++i)
        xml += " a" + std::to_string(i) + "=''";
    return xml + "/>";
}

// Attribute values and attributes per element are bounded before the reader
// builds them: a 50 MB value used to cost a gigabyte, two million attributes
// on one element 1.4 GB.
TEST(XmlStreamParser, BoundsAttributeValuesAndAttributesPerElement)
{
    const XML::XmlStreamParser parser;
    const struct {
        const char* what;
        std::string xml;
        const char* error; // empty: accepted
    } cases[] = {
        {"value at the bound", "<a v='" + std::string(65536, 'x') + "'/>", ""},
        {"value beyond the bound", "<a v='" + std::string(65537, 'x') + "'/>",
         "an attribute value is longer than 65536 bytes"},
        {"8 MiB value in a child", "<a><b/><c v=\"" + std::string(8 << 20, 'x') + "\"/></a>",
         "an attribute value is longer than 65536 bytes"},
        {"attributes at the bound", ManyAttributes(1024), ""},
        {"attributes beyond the bound", ManyAttributes(1025), "an element has more than 1024 attributes"},
        {"long text is no attribute", "<a>" + std::string(200000, 'x') + "</a>", ""},
    };
    // One parser serves all cases, so accepted documents also follow refused ones: a refusal must
    // leave nothing behind that spoils the next parse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty expected error is found in any string, so this line decides only the cases that
        // expect a message. The check below settles the others by demanding that there be no error
        // at all.
        EXPECT_EQ(ParseError(parser, c.xml).find(c.error) == std::string::npos, false) << ParseError(parser, c.xml);
        if (!*c.error) {
            EXPECT_EQ(ParseError(parser, c.xml), "");
        }
    }
    XML::XmlParserLimits wider;
    // The bound comes from the limits given to the parser: 100000 bytes exceed the default of
    // 65536 but fit into 1048576.
    wider.maxAttributeBytes = 1 << 20;
    const std::string big = "<a v='" + std::string(100000, 'x') + "'/>";
    EXPECT_EQ(ParseError(XML::XmlStreamParser(wider), big), "");
}

// Malformed and truncated documents: each is an error with its position.
TEST(XmlStreamParser, BrokenDocumentsAreErrorsWithTheirPosition)
{
    const struct {
        const char* xml;
        uint64_t line;
    } cases[] = {
        {"", 0},
        {"<a>\n<b>\n</a>", 3},
        {"<a>\n<b x=\"1\">12 3", 2},
        {"<a>\n<b x=\"1></b></a>", 0},
        {"<a></a><b/>", 1},
        {"not xml at all", 1},
        {"<a>&undefined;</a>", 1},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        const std::string xml = c.xml;
        try {
            XML::XmlStreamParser().parseMemory(xml.data(), xml.size(), recorder);
            ADD_FAILURE() << "accepted: " << xml;
        } catch (const XML::XmlParseError& e) {
            EXPECT_FALSE(e.reason().empty()) << xml;
            if (c.line) {
                EXPECT_EQ(e.line(), c.line) << xml << " -> " << e.what();
            }
        }
    }
}

// Whatever the encoding, and after whatever comments and processing
// instructions; a DOCTYPE-like text after the root element start is text.
TEST(XmlStreamParser, RefusesAnyDoctype)
{
    const XML::XmlStreamParser parser;
    // The lengths are passed explicitly because the UTF-16 text contains zero bytes, at which a
    // plain literal would end. The little-endian text starts with a byte order mark, the
    // big-endian one has none and must be recognised from its first characters.
    const std::string utf16le("\xFF\xFE<\0!\0D\0O\0C\0T\0Y\0P\0E\0 \0a\0>\0<\0a\0/\0>\0", 32);
    const std::string utf16be("\0<\0!\0D\0O\0C\0T\0Y\0P\0E\0 \0a\0>\0<\0a\0/\0>", 30);
    for (const std::string& xml :
         {std::string("<!DOCTYPE a><a/>"),
          std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <a> -->\n<?pi <a/> ?> <!DOCTYPE a><a/>"), utf16le,
          utf16be, std::string("<!DOCTYPE a []><a/>"), std::string("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"),
          std::string("<!DOCTYPE a SYSTEM \"a.dtd\"><a/>"),
          std::string("<!DOCTYPE a PUBLIC \"-//x//y\" \"a.dtd\"><a/>"), std::string(BillionLaughs)}) {
        const std::string error = ParseError(parser, xml);
        EXPECT_NE(error.find("DOCTYPE"), std::string::npos) << xml << " -> " << error;
    }
    EXPECT_NE(ParseError(parser, "<?xml version=\"1.0\"?>\n\n  <!DOCTYPE a><a/>").find("line 3, column 3"),
              std::string::npos);

    Recorder recorder;
    // Once escaped and once in a CDATA section, the same characters are ordinary content, so both
    // copies must reach the handler as text.
    const std::string text = "<a>&lt;!DOCTYPE a&gt;<![CDATA[<!DOCTYPE a>]]></a>";
    EXPECT_TRUE(parser.parseMemory(text.data(), text.size(), recorder));
    EXPECT_EQ(recorder.joined(), "<a><!DOCTYPE a><!DOCTYPE a></a>");
    // The same document arriving one byte at a time through a file.
    plenviatest::ScratchFolder folder("pvxml");
    WriteFile(folder.file("d.xml"), "<!-- x -->\n<!DOCTYPE a><a/>");
    try {
        parser.parseFile(folder.file("d.xml"), recorder);
        ADD_FAILURE() << "a DOCTYPE in a file was accepted";
    } catch (const XML::XmlParseError& e) {
        EXPECT_EQ(e.line(), 2u);
    }
}

TEST(XmlStreamParser, BillionLaughsStopsAtTheExpansionCapEvenWithADoctypeAllowed)
{
    XML::XmlParserLimits limits;
    // With the refusal off, the entity declarations are read and the cap on expansions is what has
    // to end the parse.
    limits.refuseDoctype = false;
    const auto started = std::chrono::steady_clock::now();
    const std::string error = ParseError(XML::XmlStreamParser(limits), BillionLaughs);
    // The message is recognised by the number in it. Fully expanded, the document would need over
    // 111 million entity replacements.
    EXPECT_NE(error.find("10000"), std::string::npos) << error;
    // Unlimited, the expansion takes minutes and gigabytes; capped, moments
    // (generous for valgrind runs; no bound under a sanitizer).
    if (!plenvia_test::kSanitized)
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));

    // Internal entities within the cap still expand.
    Recorder recorder;
    // A single reference stays far below the cap, so its replacement text must arrive as if it had
    // been written in the element.
    const std::string small = "<!DOCTYPE a [<!ENTITY e \"Plenvia\">]><a>&e;</a>";
    EXPECT_TRUE(XML::XmlStreamParser(limits).parseMemory(small.data(), small.size(), recorder));
    EXPECT_EQ(recorder.joined(), "<a>Plenvia</a>");
}

// A document naming a local file as an external entity or DTD: refused, and
// with a DOCTYPE allowed the file's content never reaches the handler.
TEST(XmlStreamParser, ExternalEntitiesAndDtdsAreNeverRead)
{
    plenviatest::ScratchFolder folder("pvxml");
    WriteFile(folder.file("secret.txt"), "SECRET-CONTENT");
    // The DTD would leave two traces if it were read: the text of an entity and a default value
    // for attribute d of element a. The second shows even in a document that never refers to the
    // entity, such as the one with the parameter entity.
    WriteFile(folder.file("ext.dtd"), "<!ENTITY fromdtd \"DTD-CONTENT\"><!ATTLIST a d CDATA \"DEFAULTED\">");
    const std::string general = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" +
                                folder.file("secret.txt") + "\">]>\n<a>&x;</a>";
    const std::string parameter = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY % p SYSTEM \"file://" +
                                  folder.file("ext.dtd") + "\"> %p;]>\n<a/>";
    const std::string externalDtd = "<!DOCTYPE a SYSTEM \"file://" + folder.file("ext.dtd") + "\"><a>&fromdtd;</a>";
    const std::string network = "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/x.dtd\"><a/>";

    for (const std::string& xml : {general, parameter, externalDtd, network}) {
        // With the default limits each document is turned away because of its DOCTYPE, whatever it
        // points to.
        EXPECT_NE(ParseError(XML::XmlStreamParser(), xml).find("DOCTYPE"), std::string::npos) << xml;

        XML::XmlParserLimits limits;
        limits.refuseDoctype = false;
        // The recorder is declared outside the try block, so events delivered before an error are
        // examined as well.
        Recorder recorder;
        try {
            XML::XmlStreamParser(limits).parseMemory(xml.data(), xml.size(), recorder);
        } catch (const XML::XmlParseError&) {
            // Refusing is as good as reading nothing.
        }
        const std::string seen = recorder.joined();
        EXPECT_EQ(seen.find("SECRET"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("DTD-CONTENT"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("DEFAULTED"), std::string::npos) << seen;
    }
}

TEST(XmlStreamParser, NestingDeeperThanTheCapIsRefused)
{
    XML::XmlParserLimits limits;
    limits.maxDepth = 40;
    // Builds one chain of elements, each the only child of the one before. The root counts as a
    // level: with a cap of 40, 40 elements pass and 41 do not.
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<e>";
        for (int i = 0; i < depth; ++i)
            xml += "</e>";
        return xml;
    };
    EXPECT_EQ(ParseError(XML::XmlStreamParser(limits), nested(40)), "");
    EXPECT_NE(ParseError(XML::XmlStreamParser(limits), nested(41)).find("deeper than 40"), std::string::npos);
    // The default cap holds against a hostile nesting.
    EXPECT_NE(ParseError(XML::XmlStreamParser(), nested(100000)).find("deeper than 256"), std::string::npos);
}

// The type of exception a handler throws decides the outcome. XmlStopParsing ends the parse with a
// false result, XmlContentError becomes an XmlParseError with the current position, and other
// exceptions reach the caller with their type.
TEST(XmlStreamParser, HandlerCanStopQuietlyOrFailWithThePosition)
{
    enum class Mode { Quiet, Content, Other };
    class Stopper : public XML::XmlContentHandler {
    public:
        explicit Stopper(Mode mode) : m_mode(mode) {}
        void startElement(std::u16string_view name, const XML::XmlAttributes&) override
        {
            // Counted before the name is looked at, so the stop element is included: a and stop
            // make 2, and a third would mean that parsing went on to b.
            ++started;
            if (name != u"stop")
                return;
            if (m_mode == Mode::Quiet)
                throw XML::XmlStopParsing();
            if (m_mode == Mode::Content)
                throw XML::XmlContentError("stop is not allowed here");
            throw std::logic_error("handler failed");
        }
        void endElement(std::u16string_view) override {}
        int started = 0;

    private:
        Mode m_mode;
    };
    // The rest of the document is never read: even its error goes unseen.
    const std::string xml = "<a>\n<stop/><b/><broken</a>";
    Stopper quiet(Mode::Quiet);
    EXPECT_FALSE(XML::XmlStreamParser().parseMemory(xml.data(), xml.size(), quiet));
    EXPECT_EQ(quiet.started, 2);

    Stopper content(Mode::Content);
    try {
        XML::XmlStreamParser().parseMemory(xml.data(), xml.size(), content);
        ADD_FAILURE() << "the handler's error was lost";
    } catch (const XML::XmlParseError& e) {
        // The handler knows nothing of positions. The parser adds the line of the element being
        // reported, and the handler's message becomes the reason unchanged.
        EXPECT_EQ(e.line(), 2u);
        EXPECT_EQ(e.reason(), "stop is not allowed here");
    }

    Stopper other(Mode::Other);
    EXPECT_THROW(XML::XmlStreamParser().parseMemory(xml.data(), xml.size(), other), std::logic_error);
}

TEST(XmlStreamParser, AttributesAreFoundByLocalName)
{
    class Finder : public XML::XmlContentHandler {
    public:
        void startElement(std::u16string_view, const XML::XmlAttributes& attributes) override
        {
            // The lookup gives null for an attribute that is not there. The value is copied into a
            // string within the callback, so the test does not depend on how long the parser keeps
            // the attributes.
            const char16_t* v = attributes.find(u"name");
            found = v ? XML::ToUtf8(v) : "(none)";
            missing = attributes.find(u"nam") == nullptr;
        }
        void endElement(std::u16string_view) override {}
        std::string found;
        bool missing = false;
    } finder;
    // The attribute carries a prefix but is looked up without it. The shorter name "nam" must not
    // match, which shows that whole names are compared.
    const std::string xml = "<x:a xmlns:x=\"urn:x\" x:name=\"N\"/>";
    XML::XmlStreamParser().parseMemory(xml.data(), xml.size(), finder);
    EXPECT_EQ(finder.found, "N");
    EXPECT_TRUE(finder.missing);
}

} // namespace
