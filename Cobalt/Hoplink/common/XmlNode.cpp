#include "XmlNode.h"

#include <vector>

namespace Conflux {

namespace {
const char* nameOrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

char* growBuffer(void* user, size_t size) {
  auto* buffer = static_cast<std::vector<char>*>(user);
  buffer->assign(size, '\0');
  return buffer->data();
}
} // namespace

int XmlNode::addElement(const std::string& name) { return CfxXml_addElement(_id, name.c_str()); }

int XmlNode::count(const std::string& name) const {
  const int n = CfxXml_getNbElements(_id, nameOrNull(name));
  return n > 0 ? n : 0;
}

int XmlNode::setText(const std::string& text) { return CfxXml_setText(_id, text.c_str()); }

std::string XmlNode::text() const {
  const char* text = nullptr;
  if (CfxXml_getText(_id, &text) != 0 || !text) return {};
  return text;
}

int XmlNode::setStringAttribute(const std::string& name, const std::string& value) {
  return CfxXml_setStringAttribute(_id, name.c_str(), value.c_str());
}

std::string XmlNode::stringAttribute(const std::string& name, bool* found) const {
  const char* value = nullptr;
  const bool ok = CfxXml_getStringAttribute(_id, name.c_str(), &value) == 0;
  if (found) *found = ok;
  return ok && value ? std::string(value) : std::string();
}

int XmlNode::setDoubleAttribute(const std::string& name, double value) {
  return CfxXml_setDoubleAttribute(_id, name.c_str(), value);
}

double XmlNode::doubleAttribute(const std::string& name, bool* found) const {
  double value = 0;
  const bool ok = CfxXml_getDoubleAttribute(_id, name.c_str(), &value) == 0;
  if (found) *found = ok;
  return ok ? value : 0.0;
}

std::string XmlNode::name() const {
  const char* name = nullptr;
  if (CfxXml_getElementName(_id, &name, -1) != 0 || !name) return {};
  return name;
}

XmlDocument::~XmlDocument() { close(); }

void XmlDocument::close() {
  if (_id != 0) CfxXml_closeDocument(_id);
  _id = 0;
}

bool XmlDocument::create() {
  close();
  _id = CfxXml_createDocument();
  return isValid();
}

bool XmlDocument::parse(const std::string& text) {
  close();
  _id = CfxXml_parseDocument(text.c_str());
  return isValid();
}

bool XmlDocument::isValid() const { return CfxXml_isDocumentIdValid(_id) == 1; }

std::string XmlDocument::toString(int indent) const {
  std::vector<char> buffer;
  if (CfxXml_copyDocumentToString(_id, indent, &growBuffer, &buffer) != 0 || buffer.empty()) return {};
  return std::string(buffer.data());
}

XmlElementScope::XmlElementScope(XmlNode& node, const std::string& name, int index)
    : _node(node), _opened(CfxXml_openElement(node.id(), name.empty() ? nullptr : name.c_str(), index) == 0) {}

XmlElementScope::~XmlElementScope() {
  // A scope that did not enter leaves the cursor where it was.
  if (_opened) CfxXml_closeElement(_node.id());
}

} // namespace Conflux
