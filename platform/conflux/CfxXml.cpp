// XML documents of the hub, kept by id. Parsing goes through
// QXmlStreamReader, which never opens an external DTD or entity; a DOCTYPE is
// refused outright, so no entity beyond the five predefined ones can appear.

#include "CfxHub.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Holds XML documents as trees of elements in a table and lets C callers walk and edit them by a
// numeric id. Calls take one mutex, find the document and work at its cursor, which opening and
// closing elements move down and up. Parsing builds a complete tree before it enters the table,
// and output walks the tree from the root wherever the cursor stands. Texts for callers are first
// copied into the document.
struct Element {
  std::string name;
  std::string text;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<Element>> children;
  // Not owning: the parent owns its children through unique_ptr. That also keeps an element's
  // address fixed while the vector grows, which this pointer and the cursor rely on. Null only for
  // the document itself.
  Element* parent = nullptr;

  const std::string* attribute(const char* key) const {
    for (const auto& a : attributes)
      if (a.first == key) return &a.second;
    return nullptr;
  }
  // Replaces the value in place when the key exists, so keys set here stay unique and keep their
  // order.
  void setAttribute(const char* key, std::string value) {
    for (auto& a : attributes)
      if (a.first == key) {
        a.second = std::move(value);
        return;
      }
    attributes.emplace_back(key, std::move(value));
  }
  Element* child(const char* childName, int index) const {
    if (index < 0) return nullptr;
    for (const auto& c : children) {
      // The index drops only on a matching name, since && skips the decrement otherwise. With
      // children a, b, a, asking for "a" at 1 passes the first a (1 to 0), skips b and returns the
      // last.
      if ((!childName || !*childName || c->name == childName) && index-- == 0) return c.get();
    }
    return nullptr;
  }
};

struct Document {
  Element top; // the document itself: no name, at most one child
  // Points into this same object, so a Document must stay where it was created; the table
  // therefore holds it by pointer.
  Element* cursor = &top;
  std::string lastText; // storage of the last text handed out
};

std::mutex g_documentsMutex;
std::map<CfxHandle, std::unique_ptr<Document>> g_documents;
// Starts at 1 and only rises, which leaves 0 free as the parse failure and keeps the id of a
// closed document from naming a new one.
CfxHandle g_nextId = 1;

// The caller must hold the mutex for as long as it uses the result, because closing the document
// frees it.
Document* find(CfxHandle id) {
  auto it = g_documents.find(id);
  return it == g_documents.end() ? nullptr : it->second.get();
}

CfxHandle store(std::unique_ptr<Document> doc) {
  CfxHandle id = g_nextId++;
  g_documents.emplace(id, std::move(doc));
  return id;
}

bool validName(const char* name) {
  if (!name || !*name) return false;
  // A name the writer can put out as it is: no markup characters or spaces.
  for (const char* p = name; *p; ++p)
    if (std::strchr(" \t\r\n<>&\"'=/", *p)) return false;
  // A digit, '-' or '.' is refused only as the first character: "x2" passes, "2x" does not.
  return !std::strchr("-.0123456789", name[0]);
}

std::string toStd(const QStringRef& s) { return s.toString().toStdString(); }

std::unique_ptr<Document> parse(const char* text) {
  auto doc = std::make_unique<Document>();
  QXmlStreamReader reader{QByteArray(text)};
  Element* current = &doc->top;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        return nullptr;
      case QXmlStreamReader::StartElement: {
        // A start tag while current is back at the document itself would be a second root.
        if (current == &doc->top && !doc->top.children.empty()) return nullptr;
        auto e = std::make_unique<Element>();
        e->name = toStd(reader.qualifiedName());
        for (const auto& a : reader.attributes())
          e->attributes.emplace_back(toStd(a.qualifiedName()), toStd(a.value()));
        e->parent = current;
        // Kept because the move on the next line empties e; the element itself stays where it is.
        Element* raw = e.get();
        current->children.push_back(std::move(e));
        current = raw;
        break;
      }
      case QXmlStreamReader::EndElement:
        // The reader reports an end only for an element it has started, so current has a parent
        // here.
        current = current->parent;
        break;
      case QXmlStreamReader::Characters:
        // Text may arrive in several pieces, also around children: <a>x<b/>y</a> leaves "xy" on a.
        // Its place relative to the children is not kept.
        if (current != &doc->top) current->text += toStd(reader.text());
        break;
      default:
        break;
    }
  }
  // atEnd() is also true after an error, so leaving the loop does not yet mean that the text was
  // well-formed.
  if (reader.hasError() || doc->top.children.size() != 1) return nullptr;
  // Whitespace between child elements is layout, not text.
  std::vector<Element*> stack{doc->top.children.front().get()};
  while (!stack.empty()) {
    Element* e = stack.back();
    stack.pop_back();
    // This waits until the whole tree is read, since text can still follow the last child. An
    // element without children keeps its blanks: <a> </a> has the text " ".
    if (!e->children.empty() && e->text.find_first_not_of(" \t\r\n") == std::string::npos) e->text.clear();
    for (auto& c : e->children) stack.push_back(c.get());
  }
  return doc;
}

void write(QXmlStreamWriter& w, const Element& e) {
  w.writeStartElement(QString::fromStdString(e.name));
  for (const auto& a : e.attributes)
    w.writeAttribute(QString::fromStdString(a.first), QString::fromStdString(a.second));
  // The element's whole text goes out ahead of its children.
  if (!e.text.empty()) w.writeCharacters(QString::fromStdString(e.text));
  for (const auto& c : e.children) write(w, *c);
  w.writeEndElement();
}

// The caller's pointer leads to this copy, not into the tree, so editing the element doesn't
// affect it. The next text handed out from the same document replaces it, and closing the document
// frees it.
int handOut(Document* doc, const std::string& text, const char** out) {
  doc->lastText = text;
  *out = doc->lastText.c_str();
  return 0;
}

} // namespace

extern "C" {

CfxHandle CfxXml_createDocument(void) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  return store(std::make_unique<Document>());
}

CfxHandle CfxXml_parseDocument(const char* text) {
  if (!text) return 0;
  // Parsing runs before the mutex is taken, so a long text doesn't hold up calls on other
  // documents.
  auto doc = parse(text);
  if (!doc) return 0;
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  return store(std::move(doc));
}

int CfxXml_isDocumentIdValid(CfxHandle id) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  return find(id) ? 1 : 0;
}

int CfxXml_closeDocument(CfxHandle id) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  // erase returns how many entries went, so an unknown or already closed id gives 1, a failure.
  return g_documents.erase(id) == 1 ? 0 : 1;
}

int CfxXml_addElement(CfxHandle id, const char* name) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || !validName(name)) return 1;
  if (doc->cursor == &doc->top && !doc->top.children.empty()) return 1;
  auto e = std::make_unique<Element>();
  e->name = name;
  e->parent = doc->cursor;
  // The new element becomes the last child. To fill it, a caller opens it by name at the count
  // less one: after adding a third "item", index 2.
  doc->cursor->children.push_back(std::move(e));
  return 0;
}

int CfxXml_openElement(CfxHandle id, const char* name, int index) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc) return 1;
  // A failed search leaves the cursor where it was.
  Element* child = doc->cursor->child(name, index);
  if (!child) return 1;
  doc->cursor = child;
  return 0;
}

int CfxXml_closeElement(CfxHandle id) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || !doc->cursor->parent) return 1;
  doc->cursor = doc->cursor->parent;
  return 0;
}

int CfxXml_getNbElements(CfxHandle id, const char* name) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc) return -1;
  int n = 0;
  // Matches names by the same rule as Element::child, so indexes from 0 to the count less one can
  // be opened.
  for (const auto& c : doc->cursor->children)
    if (!name || !*name || c->name == name) ++n;
  return n;
}

int CfxXml_getElementName(CfxHandle id, const char** name, int index) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || !name) return 1;
  // At the document itself, -1 fails because it has no name, while 0 gives the root's name. Other
  // negative indexes fail in child().
  const Element* e = index == -1 ? doc->cursor : doc->cursor->child(nullptr, index);
  if (!e || e == &doc->top) return 1;
  return handOut(doc, e->name, name);
}

int CfxXml_getText(CfxHandle id, const char** text) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || !text || doc->cursor == &doc->top) return 1;
  return handOut(doc, doc->cursor->text, text);
}

int CfxXml_setText(CfxHandle id, const char* text) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || doc->cursor == &doc->top) return 1;
  // Replaces the element's own text and leaves its children; null clears it.
  doc->cursor->text = text ? text : "";
  return 0;
}

int CfxXml_getStringAttribute(CfxHandle id, const char* name, const char** value) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || !name || !value) return 1;
  const std::string* v = doc->cursor->attribute(name);
  // A missing attribute is a failure and leaves the caller's pointer unchanged, whereas an empty
  // value succeeds with "".
  if (!v) return 1;
  return handOut(doc, *v, value);
}

int CfxXml_setStringAttribute(CfxHandle id, const char* name, const char* value) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || doc->cursor == &doc->top || !validName(name)) return 1;
  doc->cursor->setAttribute(name, value ? value : "");
  return 0;
}

int CfxXml_getDoubleAttribute(CfxHandle id, const char* name, double* value) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || !name || !value) return 1;
  const std::string* v = doc->cursor->attribute(name);
  if (!v) return 1;
  // QString's conversion always uses the "C" locale.
  bool ok = false;
  // Blanks around the number are accepted, but any other extra text fails: " 2.5 " reads as 2.5,
  // "2.5mm" does not. The caller's variable is written only on success, so it can hold a default
  // beforehand.
  double d = QString::fromStdString(*v).trimmed().toDouble(&ok);
  if (!ok) return 1;
  *value = d;
  return 0;
}

int CfxXml_setDoubleAttribute(CfxHandle id, const char* name, double value) {
  std::lock_guard<std::mutex> lock(g_documentsMutex);
  Document* doc = find(id);
  if (!doc || doc->cursor == &doc->top || !validName(name)) return 1;
  // Shortest text that reads back to the same number, in the "C" locale.
  // Qt writes -0 as "0": the sign of zero is kept by hand.
  const bool negativeZero = value == 0.0 && std::signbit(value);
  doc->cursor->setAttribute(name, negativeZero
                                      ? std::string("-0")
                                      : QString::number(value, 'g', QLocale::FloatingPointShortest).toStdString());
  return 0;
}

int CfxXml_copyDocumentToString(CfxHandle id, int indent, CfxXml_AllocateFn allocate, void* userData) {
  if (!allocate) return 1;
  QByteArray bytes;
  {
    std::lock_guard<std::mutex> lock(g_documentsMutex);
    Document* doc = find(id);
    // A document without a root has nothing to write and fails before allocate is called.
    if (!doc || doc->top.children.empty()) return 1;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(indent != 0);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    write(w, *doc->top.children.front());
    w.writeEndDocument();
    if (w.hasError()) return 1;
  }
  // The compact form is one line, as it travels over a link.
  if (indent == 0)
    while (bytes.endsWith('\n')) bytes.chop(1);
  // Called after the mutex is released, so the callback may itself use these functions without
  // deadlock. The size includes the NUL, and a null result is reported as failure.
  char* out = allocate(userData, static_cast<size_t>(bytes.size()) + 1);
  if (!out) return 1;
  std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()));
  out[bytes.size()] = '\0';
  return 0;
}

} // extern "C"
