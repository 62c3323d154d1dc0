/*
 * Tests the DOM layer through real files in scratch folders and through strings in memory. The
 * first tests cover building, writing and reading back, value lookup, refused input and failed
 * writes; the later ones cover validation against a local schema and lookup by local name. Small
 * helpers produce the documents and the schema, and several cases depend on the exact text these
 * return. Failures are checked by the result together with the error text or the state left on
 * disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "ScratchFolder.h"
#include "XmlDom.h"

namespace {

// Binary mode keeps line ends as they were written, so the text can be compared byte for byte. A
// file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a parse opens it.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The outermost element is level 1, so levels is also the depth of the document: Nested(2) gives
// "<e><e></e></e>".
std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<e>";
    for (int i = 0; i < levels; ++i)
        text += "</e>";
    return text;
}

TEST(XmlDom, BuildsWritesAndReadsBackADocument)
{
    plenviatest::ScratchFolder folder("xmldom");
    auto document = XML::CreateDocument(L"Thematics");
    ASSERT_TRUE(document);
    auto* root = document->getDocumentElement();
    XML::SetXMLAttributeValue(root, L"version", L"1.0");
    auto* theme = XML::AddElement(document.get(), root, L"Theme");
    // Holds markup characters, quotes and letters outside ASCII, so the value comes back equal
    // only if escaping and encoding both work in each direction.
    XML::SetXMLAttributeValue(theme, L"name", L"A <b> & \"c\" \u00e4\u4e2d");
    XML::AddStringElement(document.get(), theme, L"ClassName", L"Building & more");
    // This is -2^32 and the colour below is 0xFFFF0000; neither fits a signed 32-bit integer, so a
    // narrowing on the way to the text would show.
    XML::AddIntElement(document.get(), theme, L"NumberOfRules", -4294967296LL);
    XML::AddIntElement(document.get(), theme, L"Color", 4294901760LL);
    const std::string path = folder.file("out.xml");
    std::string error;
    ASSERT_TRUE(XML::SerializeDocument(document.get(), path, &error)) << error;

    const std::string text = Slurp(path);
    // Pretty-printed: one element per line, indented.
    EXPECT_NE(text.find("\n  <Theme"), std::string::npos) << text;
    EXPECT_NE(text.find("<NumberOfRules>-4294967296</NumberOfRules>"), std::string::npos) << text;
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    auto read = XML::ParseDocument(path, std::string(), &error);
    ASSERT_TRUE(read) << error;
    auto* readRoot = read->getDocumentElement();
    EXPECT_EQ(XML::ElementName(readRoot), L"Thematics");
    std::wstring value;
    ASSERT_TRUE(XML::GetXMLAttributeValue(readRoot, L"version", value));
    EXPECT_EQ(value, L"1.0");
    EXPECT_FALSE(XML::GetXMLAttributeValue(readRoot, L"missing", value));
    auto* readTheme = readRoot->getFirstElementChild();
    ASSERT_TRUE(XML::GetXMLAttributeValue(readTheme, L"name", value));
    EXPECT_EQ(value, L"A <b> & \"c\" \u00e4\u4e2d");
    ASSERT_TRUE(XML::GetXMLElementValue(readTheme, L"ClassName", value));
    EXPECT_EQ(value, L"Building & more");
    ASSERT_TRUE(XML::GetXMLElementValue(readTheme, L"Color", value));
    EXPECT_EQ(value, L"4294901760");
    // A marker value: a failed lookup has to return false and also leave the caller's string as it
    // was.
    value = L"untouched";
    EXPECT_FALSE(XML::GetXMLElementValue(readTheme, L"Type", value));
    EXPECT_EQ(value, L"untouched");
    EXPECT_EQ(XML::ToString(true), L"true");
    EXPECT_EQ(XML::ToString(false), L"false");
}

TEST(XmlDom, ElementValueIsAChildOfTheElementOnly)
{
    // The nested "c" comes first in document order, so a search through all descendants would
    // return "deep" instead of "near".
    auto document = XML::ParseDocumentFromMemory("<a><b><c>deep</c></b><c>near</c></a>");
    ASSERT_TRUE(document);
    std::wstring value;
    ASSERT_TRUE(XML::GetXMLElementValue(document->getDocumentElement(), L"c", value));
    EXPECT_EQ(value, L"near");
}

TEST(XmlDom, RefusesHostileAndBrokenDocuments)
{
    // The first four differ in what their DOCTYPE contains, down to one that declares nothing. The
    // next three are not well-formed, and the last is one level deeper than the default maxDepth
    // of 256.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"bare doctype", "<!DOCTYPE a><a/>"},
        {"internal entity", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
        {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"},
        {"external dtd", "<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a/>"},
        {"not xml", "this is not xml"},
        {"unclosed", "<a><b></a>"},
        {"empty", ""},
        {"too deep", Nested(257)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(XML::ParseDocumentFromMemory(c.second, &error)) << c.first;
        // A refusal without a message would leave the caller nothing to report, so the text must
        // be filled in; its wording is left open here.
        EXPECT_FALSE(error.empty()) << c.first;
    }
    // The depth limit is the one the layer states: 256 levels pass.
    EXPECT_TRUE(XML::ParseDocumentFromMemory(Nested(256)));
}

TEST(XmlDom, ParseDocumentFailsForMissingFilesAndSchemas)
{
    plenviatest::ScratchFolder folder("xmldom");
    std::string error;
    EXPECT_FALSE(XML::ParseDocument(folder.file("none.xml"), std::string(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    Write(folder.file("a.xml"), "<a/>");
    // Passes without a schema, which shows that the refusal on the next line comes from the schema
    // argument and not from the document.
    EXPECT_TRUE(XML::ParseDocument(folder.file("a.xml")));
    // No such schema is written to the folder; a schema that cannot be used must fail the parse
    // rather than switch validation off.
    EXPECT_FALSE(XML::ParseDocument(folder.file("a.xml"), "schema.xsd"));
}

TEST(XmlDom, AFailedWriteLeavesTheOldFile)
{
    plenviatest::ScratchFolder folder("xmldom");
    auto document = XML::CreateDocument(L"root");
    std::string error;
    // The folder "missing" is never created, so there is no place to write the output.
    EXPECT_FALSE(XML::SerializeDocument(document.get(), folder.file("missing/out.xml"), &error));
    EXPECT_FALSE(error.empty());
    // A folder where the file should be: the rename fails, nothing is left.
    std::filesystem::create_directory(folder.file("taken"));
    // With a file inside, the folder cannot be replaced by a rename as an empty one might be.
    Write(folder.file("taken/inside"), "x");
    EXPECT_FALSE(XML::SerializeDocument(document.get(), folder.file("taken"), &error));
    // The one entry is "taken" itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(Slurp(folder.file("taken/inside")), "x");
}

} // namespace

namespace {

// Shared by the schema's target namespace, the documents and the location pairs; validation finds
// the Shape declaration only while these agree.
const char* const TestNamespace = "urn:plenvia:test:shapes";

// Name is required, Part is optional and its Size must be a number; the refused documents below
// each break one such rule. The XML declaration with its line end is exactly 22 characters, which
// tests cut off with substr(22) to put a DOCTYPE in front, so changing that first line breaks
// them.
std::string ShapeSchema()
{
    return std::string("<?xml version=\"1.0\"?>\n"
                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"") +
           TestNamespace + "\" xmlns=\"" + TestNamespace +
           "\" elementFormDefault=\"qualified\">\n"
           "  <xs:element name=\"Shape\">\n"
           "    <xs:complexType>\n"
           "      <xs:sequence><xs:element name=\"Part\" minOccurs=\"0\">\n"
           "        <xs:complexType><xs:attribute name=\"Size\" type=\"xs:double\"/></xs:complexType>\n"
           "      </xs:element></xs:sequence>\n"
           "      <xs:attribute name=\"Name\" type=\"xs:string\" use=\"required\"/>\n"
           "    </xs:complexType>\n"
           "  </xs:element>\n"
           "</xs:schema>\n";
}

std::string Shape(const std::string& inside, const std::string& ns = TestNamespace)
{
    return "<?xml version=\"1.0\"?>\n<Shape xmlns=\"" + ns + "\" " + inside;
}

} // namespace

TEST(XmlDom, AValidatingParseTakesTheSchemaOnlyFromItsLocalFile)
{
    plenviatest::ScratchFolder folder("xmldom");
    // The blank in the folder name makes the plain path and its URL form differ, so both ways of
    // naming the schema are really exercised.
    std::filesystem::create_directories(folder.file("with blank"));
    const std::string schema = folder.file("with blank/shape.xsd");
    Write(schema, ShapeSchema());
    std::string location = schema;
    // Ends because the replacement contains no blank: "with blank" becomes "with%20blank".
    for (size_t at = location.find(' '); at != std::string::npos; at = location.find(' '))
        location.replace(at, 1, "%20");
    // Namespace and location are separated by a blank, which is why a blank inside the location
    // has to be escaped.
    const std::string pair = std::string(TestNamespace) + " file://" + location;

    struct Case {
        const char* what;
        std::string document;
        std::string schema;
        bool accepted;
        const char* reason; // part of the error when refused
    };
    // The same schema is named in three ways that must be accepted: path, namespace with URL, and
    // URL alone. The refused cases look for a word tied to their own cause, so that a document
    // refused for some other reason does not pass the test.
    const std::vector<Case> cases = {
        {"valid, plain path", Shape("Name=\"a\"><Part Size=\"2.5\"/></Shape>"), schema, true, ""},
        {"valid, location pair", Shape("Name=\"a\"/>"), pair, true, ""},
        {"valid, file URL", Shape("Name=\"a\"/>"), "file://" + location, true, ""},
        {"bad number", Shape("Name=\"a\"><Part Size=\"big\"/></Shape>"), pair, false, "line 2"},
        {"missing attribute", Shape("/>"), pair, false, "Name"},
        {"unknown element", Shape("Name=\"a\"><Other/></Shape>"), pair, false, "Other"},
        {"other namespace", Shape("Name=\"a\"/>", "urn:other"), pair, false, "urn:other"},
        {"no namespace", "<Shape Name=\"a\"/>", schema, false, "grammar not found"},
        {"doctype",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Shape [<!ENTITY e \"x\">]>\n" + Shape("Name=\"&e;\"/>").substr(22), pair,
         false, "DOCTYPE"},
        {"network schema", Shape("Name=\"a\"/>"), std::string(TestNamespace) + " http://example.com/shape.xsd", false,
         "only local"},
        {"missing schema", Shape("Name=\"a\"/>"), folder.file("none.xsd"), false, "schema cannot be read"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same document, so the cases leave nothing to one another.
        Write(folder.file("doc.xml"), c.document);
        std::string error;
        const auto document = XML::ParseDocument(folder.file("doc.xml"), c.schema, &error);
        EXPECT_EQ(bool(document), c.accepted) << c.what << ": " << error;
        if (!c.accepted)
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        else
            EXPECT_EQ(XML::ElementLocalName(document->getDocumentElement()), L"Shape") << c.what;
    }
}

TEST(XmlDom, ASchemaThatIncludesOtherFilesOrHasADoctypeIsRefused)
{
    plenviatest::ScratchFolder folder("xmldom");
    // The included file exists and would make the document valid: it is
    // still never opened.
    Write(folder.file("part.xsd"), ShapeSchema());
    // Declares no element of its own; Shape could come only from the included file.
    const std::string including = std::string("<?xml version=\"1.0\"?>\n"
                                              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                              "targetNamespace=\"") +
                                  TestNamespace + "\"><xs:include schemaLocation=\"" + folder.file("part.xsd") +
                                  "\"/></xs:schema>\n";
    Write(folder.file("including.xsd"), including);
    // The declaration is written by hand and cut from the schema text, because it may appear only
    // at the very start, before the DOCTYPE.
    Write(folder.file("doctype.xsd"),
          "<?xml version=\"1.0\"?>\n<!DOCTYPE xs:schema SYSTEM \"http://example.com/x.dtd\">\n" +
              ShapeSchema().substr(22));
    Write(folder.file("doc.xml"), Shape("Name=\"a\"/>"));
    for (const char* schema : {"including.xsd", "doctype.xsd"}) {
        std::string error;
        EXPECT_FALSE(XML::ParseDocument(folder.file("doc.xml"), folder.file(schema), &error)) << schema;
        EXPECT_FALSE(error.empty()) << schema;
    }
    // A schema location in the document itself is not followed either: the
    // document validates only against the caller's schema.
    Write(folder.file("hinted.xml"),
          Shape("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
                std::string(TestNamespace) + " " + folder.file("including.xsd") + "\" Name=\"a\"/>"));
    // The hint names including.xsd, which was refused above, while the caller passes part.xsd;
    // success shows which of the two was used.
    EXPECT_TRUE(XML::ParseDocument(folder.file("hinted.xml"), folder.file("part.xsd")));
}

TEST(XmlDom, AttributesOfANamedChildAreReadByLocalName)
{
    // Other also has an A and comes first, so taking the first child whatever its name would
    // return "1". The lookups below pass names without the prefix.
    const auto document =
        XML::ParseDocumentFromMemory("<t:Root xmlns:t=\"urn:x\"><t:Other A=\"1\"/><t:Style A=\"2\" B=\"\"/></t:Root>");
    ASSERT_TRUE(document);
    const xercesc::DOMElement* root = document->getDocumentElement();
    std::wstring value = L"untouched";
    EXPECT_TRUE(XML::GetXMLAttributeValue(root, L"Style", L"A", value));
    EXPECT_EQ(value, L"2");
    // An attribute that is present but empty counts as found, unlike the missing C further down.
    EXPECT_TRUE(XML::GetXMLAttributeValue(root, L"Style", L"B", value));
    EXPECT_EQ(value, L"");
    // Set again because the lookups above changed it; both failing lookups, by attribute and by
    // child, must leave it alone.
    value = L"untouched";
    EXPECT_FALSE(XML::GetXMLAttributeValue(root, L"Style", L"C", value));
    EXPECT_FALSE(XML::GetXMLAttributeValue(root, L"Missing", L"A", value));
    EXPECT_EQ(value, L"untouched");
}
