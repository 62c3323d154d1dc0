#include "CfxHub.h"

#include "ProcessLocale.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The output callback: it gets the size needed and returns memory of that size, here the inside of
// a std::string that the caller keeps alive. Any earlier content is replaced.
char* growString(void* user, size_t size) {
  auto* s = static_cast<std::string*>(user);
  s->assign(size, '\0');
  return s->data();
}

std::string toText(CfxHandle id, int indent) {
  std::string buffer;
  if (CfxXml_copyDocumentToString(id, indent, &growString, &buffer) != 0) return "<failed>";
  // Goes through c_str() to stop at the first NUL, so the result is the bare text even if the size
  // asked for included the terminator.
  return std::string(buffer.c_str());
}

// With -1 it names the element the cursor is on, otherwise the child at that index, counted from
// 0.
std::string name(CfxHandle id, int index = -1) {
  const char* n = nullptr;
  return CfxXml_getElementName(id, &n, index) == 0 ? std::string(n) : "<none>";
}

std::string attribute(CfxHandle id, const char* key) {
  const char* v = nullptr;
  return CfxXml_getStringAttribute(id, key, &v) == 0 ? std::string(v) : "<absent>";
}

// A document closed when the test ends, also when an assertion fails.
struct Doc {
  // Owns the id: copying a Doc would close the same document twice.
  CfxHandle id;
  ~Doc() { CfxXml_closeDocument(id); }
};

// The root has four children, with Extra between the second and third Object, so an index by name
// and an index over all children give different elements.
const char* kMessage =
    "<?xml version=\"1.0\"?>\n"
    "<Send Version=\"1.0\" File=\"a &amp; b.ybx\">\n"
    "  <Object Id=\"1\"/>\n"
    "  <Object Id=\"2\">text &lt;2&gt;</Object>\n"
    "  <Extra/>\n"
    "  <Object Id=\"3\"/>\n"
    "</Send>\n";

} // namespace

TEST(CfxXml, CursorOperationsFollowTheTree) {
  Doc doc{CfxXml_parseDocument(kMessage)};
  ASSERT_GT(doc.id, 0);
  ASSERT_EQ(CfxXml_isDocumentIdValid(doc.id), 1);

  // The steps share one cursor and build on each other, so their order matters. "current" is the
  // element the cursor must be on afterwards; a failed step has to leave it where it was.
  struct Step {
    const char* what;
    int (*op)(CfxHandle);
    int result;
    const char* current;
  };
  const Step steps[] = {
      {"document has no name", [](CfxHandle) { return 0; }, 0, "<none>"},
      {"close above the document fails", [](CfxHandle d) { return CfxXml_closeElement(d); }, 1, "<none>"},
      {"enter the root by name", [](CfxHandle d) { return CfxXml_openElement(d, "Send", 0); }, 0, "Send"},
      {"second root does not exist",
       [](CfxHandle d) {
         // Leaves the root first, so that the search for a second "Send" happens at the top of the
         // document.
         CfxXml_closeElement(d);
         return CfxXml_openElement(d, "Send", 1);
       },
       1, "<none>"},
      {"enter the root by any name", [](CfxHandle d) { return CfxXml_openElement(d, nullptr, 0); }, 0, "Send"},
      {"third Object skips Extra", [](CfxHandle d) { return CfxXml_openElement(d, "Object", 2); }, 0, "Object"},
      {"back to the root", [](CfxHandle d) { return CfxXml_closeElement(d); }, 0, "Send"},
      {"third child of any name", [](CfxHandle d) { return CfxXml_openElement(d, "", 2); }, 0, "Extra"},
      {"Extra has no children", [](CfxHandle d) { return CfxXml_openElement(d, nullptr, 0); }, 1, "Extra"},
      {"back again", [](CfxHandle d) { return CfxXml_closeElement(d); }, 0, "Send"},
      {"negative index", [](CfxHandle d) { return CfxXml_openElement(d, "Object", -1); }, 1, "Send"},
      {"index past the end", [](CfxHandle d) { return CfxXml_openElement(d, "Object", 3); }, 1, "Send"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.op(doc.id), s.result) << s.what;
    EXPECT_EQ(name(doc.id), s.current) << s.what;
  }
  // Children count from 0 as Object, Object, Extra, Object: index 2 is Extra, and 4 lies past the
  // end.
  EXPECT_EQ(name(doc.id, 2), "Extra");
  EXPECT_EQ(name(doc.id, 4), "<none>");
}

TEST(CfxXml, CountsTextAndAttributesOfAParsedDocument) {
  Doc doc{CfxXml_parseDocument(kMessage)};
  ASSERT_EQ(CfxXml_getNbElements(doc.id, nullptr), 1);
  ASSERT_EQ(CfxXml_openElement(doc.id, "Send", 0), 0);
  EXPECT_EQ(CfxXml_getNbElements(doc.id, "Object"), 3);
  EXPECT_EQ(CfxXml_getNbElements(doc.id, "Extra"), 1);
  EXPECT_EQ(CfxXml_getNbElements(doc.id, "Missing"), 0);
  EXPECT_EQ(CfxXml_getNbElements(doc.id, nullptr), 4);
  EXPECT_EQ(attribute(doc.id, "File"), "a & b.ybx");
  EXPECT_EQ(attribute(doc.id, "Missing"), "<absent>");
  const char* text = nullptr;
  ASSERT_EQ(CfxXml_getText(doc.id, &text), 0);
  // The root holds only line breaks and spaces between its children, which must read as an empty
  // text, not as a failure.
  EXPECT_STREQ(text, "") << "layout between elements is not text";
  ASSERT_EQ(CfxXml_openElement(doc.id, "Object", 1), 0);
  ASSERT_EQ(CfxXml_getText(doc.id, &text), 0);
  EXPECT_STREQ(text, "text <2>");
  double id = 0;
  ASSERT_EQ(CfxXml_getDoubleAttribute(doc.id, "Id", &id), 0);
  EXPECT_EQ(id, 2.0);
  EXPECT_EQ(CfxXml_getNbElements(-5, nullptr), -1);
}

TEST(CfxXml, DoublesRoundTripInTheCLocaleUnderACommaLocale) {
  // In this locale the C library writes 1.5 as "1,5", so number code that follows the locale would
  // show up here.
  ProcessLocale comma("de_DE.UTF-8");
  if (!comma.ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  Doc doc{CfxXml_createDocument()};
  ASSERT_EQ(CfxXml_addElement(doc.id, "Numbers"), 0);
  ASSERT_EQ(CfxXml_openElement(doc.id, "Numbers", 0), 0);
  // Compared for exact equality below, so the written text needs enough digits to give back the
  // same double, also for -0.1, which has no exact binary form.
  const double values[] = {0.0, -1.5, 3.141592653589793, 1e-300, 123456789.125, -0.1};
  for (double v : values) {
    ASSERT_EQ(CfxXml_setDoubleAttribute(doc.id, "V", v), 0);
    const std::string written = attribute(doc.id, "V");
    EXPECT_EQ(written.find(','), std::string::npos) << written;
    // 42 is not among the values, so a call that reports success without storing anything would be
    // noticed.
    double back = 42;
    ASSERT_EQ(CfxXml_getDoubleAttribute(doc.id, "V", &back), 0);
    EXPECT_EQ(back, v) << written;
  }
  ASSERT_EQ(CfxXml_setStringAttribute(doc.id, "Comma", "1,5"), 0);
  double untouched = 7;
  // "1,5" must fail as a whole and not be read as 1 up to the comma, and the caller's variable
  // must keep its 7.
  EXPECT_NE(CfxXml_getDoubleAttribute(doc.id, "Comma", &untouched), 0);
  EXPECT_EQ(untouched, 7);
  EXPECT_NE(CfxXml_getDoubleAttribute(doc.id, "Absent", &untouched), 0);
}

TEST(CfxXml, CompactAndIndentedTextAreWellFormedAndReadBack) {
  Doc doc{CfxXml_createDocument()};
  EXPECT_EQ(toText(doc.id, 0), "<failed>") << "a document without root has no text";
  ASSERT_EQ(CfxXml_addElement(doc.id, "Send"), 0);
  EXPECT_NE(CfxXml_addElement(doc.id, "Second"), 0) << "one root only";
  ASSERT_EQ(CfxXml_openElement(doc.id, "Send", 0), 0);
  ASSERT_EQ(CfxXml_setStringAttribute(doc.id, "Version", "1.0"), 0);
  ASSERT_EQ(CfxXml_setStringAttribute(doc.id, "Path", "<a & \"b\">"), 0);
  ASSERT_EQ(CfxXml_addElement(doc.id, "Item"), 0);
  ASSERT_EQ(CfxXml_addElement(doc.id, "Item"), 0);
  ASSERT_EQ(CfxXml_openElement(doc.id, "Item", 1), 0);
  ASSERT_EQ(CfxXml_setText(doc.id, "x < y & z"), 0);
  ASSERT_EQ(CfxXml_closeElement(doc.id), 0);
  // A space or an equals sign in a name would break the markup, so both names are refused when
  // they are set and not only when the text is written.
  EXPECT_NE(CfxXml_addElement(doc.id, "bad name"), 0);
  EXPECT_NE(CfxXml_setStringAttribute(doc.id, "bad=", "v"), 0);

  const std::string compact = toText(doc.id, 0);
  const std::string indented = toText(doc.id, 1);
  // The search begins at the root, so a line break after an XML declaration does not count.
  EXPECT_EQ(compact.find('\n', compact.find("<Send")), std::string::npos) << compact;
  EXPECT_NE(indented.find("\n  <Item"), std::string::npos) << indented;

  plenviatest::ScratchFolder folder("conflux-xml");
  for (const std::string& text : {compact, indented}) {
    const std::string file = folder.file("doc.xml");
    std::ofstream(file) << text;
    // xmllint judges the text independently, so an error shared by this writer and its own parser
    // would still be found.
    EXPECT_EQ(plenviatest::RunProgram({"xmllint", "--noout", file}), 0) << text;
    Doc back{CfxXml_parseDocument(text.c_str())};
    ASSERT_GT(back.id, 0) << text;
    ASSERT_EQ(CfxXml_openElement(back.id, "Send", 0), 0);
    EXPECT_EQ(attribute(back.id, "Path"), "<a & \"b\">");
    ASSERT_EQ(CfxXml_openElement(back.id, "Item", 1), 0);
    const char* t = nullptr;
    ASSERT_EQ(CfxXml_getText(back.id, &t), 0);
    EXPECT_STREQ(t, "x < y & z");
  }
}

TEST(CfxXml, MalformedTextAndDoctypesAreRefused) {
  // Besides broken markup this holds two roots, a repeated attribute and an undefined entity. Both
  // DOCTYPE forms are refused too, with an inner entity and with an outside file.
  const char* refused[] = {
      "",
      "<a>",
      "<a></b>",
      "<a/><b/>",
      "text only",
      "<a x=\"1\" x=\"2\"/>",
      "<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>",
      "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
      "<a>&undefined;</a>",
  };
  // 0 stands for no document, which is why valid ids are tested as greater than 0.
  for (const char* text : refused) EXPECT_EQ(CfxXml_parseDocument(text), 0) << text;
  EXPECT_EQ(CfxXml_parseDocument(nullptr), 0);
}

TEST(CfxXml, ClosedAndUnknownIdsAreInvalid) {
  CfxHandle id = CfxXml_createDocument();
  EXPECT_EQ(CfxXml_isDocumentIdValid(id), 1);
  EXPECT_EQ(CfxXml_closeDocument(id), 0);
  EXPECT_EQ(CfxXml_isDocumentIdValid(id), 0);
  // A second close must report a failure, and an id stays unusable for other calls once closed.
  EXPECT_NE(CfxXml_closeDocument(id), 0);
  EXPECT_NE(CfxXml_addElement(id, "a"), 0);
  EXPECT_EQ(CfxXml_isDocumentIdValid(0), 0);
  EXPECT_EQ(CfxXml_isDocumentIdValid(-1), 0);
}
