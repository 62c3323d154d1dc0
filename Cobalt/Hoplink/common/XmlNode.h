#pragma once

// XML documents of the hub: a node is the document id, whose cursor the hub
// keeps; operations act on the element under the cursor. XmlElementScope
// enters a child for the life of a block and returns to the parent when the
// block ends, also by an exception.

#include "pvframework_export.h"

#include "CfxHub.h"

#include <string>

namespace Conflux {

class PVFRAMEWORK_EXPORT XmlNode {
public:
  explicit XmlNode(CfxHandle documentId = 0) : _id(documentId) {}

  int addElement(const std::string& name);
  // Children of that name; every child when the name is empty.
  int count(const std::string& name = std::string()) const;
  int setText(const std::string& text);
  std::string text() const;
  int setStringAttribute(const std::string& name, const std::string& value);
  std::string stringAttribute(const std::string& name, bool* found = nullptr) const;
  int setDoubleAttribute(const std::string& name, double value);
  double doubleAttribute(const std::string& name, bool* found = nullptr) const;
  std::string name() const;
  CfxHandle id() const { return _id; }

protected:
  CfxHandle _id;
};

// A document, closed when the object goes.
class PVFRAMEWORK_EXPORT XmlDocument : public XmlNode {
public:
  XmlDocument() = default;
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  bool create();
  bool parse(const std::string& text);
  bool isValid() const;
  // indent 0: the compact form sent over a link; 1: indented for reading.
  std::string toString(int indent = 0) const;

private:
  void close();
};

class PVFRAMEWORK_EXPORT XmlElementScope {
public:
  // The index-th child of that name (an empty name: of any name).
  XmlElementScope(XmlNode& node, const std::string& name, int index = 0);
  ~XmlElementScope();
  XmlElementScope(const XmlElementScope&) = delete;
  XmlElementScope& operator=(const XmlElementScope&) = delete;
  bool isOpen() const { return _opened; }

private:
  XmlNode& _node;
  bool _opened;
};

} // namespace Conflux
