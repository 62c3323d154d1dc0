#include "XmlField.h"

namespace Conflux {

bool XmlField::writeChild(XmlNode& node, const std::string& name) {
  node.addElement(name);
  return true;
}
bool XmlField::readChild(const XmlNode& node, const std::string& name) { return node.count(name) > 0; }

bool XmlField::writeElementText(XmlNode& node, const std::string& text) { return node.setText(text) == 0; }
void XmlField::readElementText(const XmlNode& node, std::string& text) { text = node.text(); }

bool XmlField::writeFixed(XmlNode& node, const std::string& name, const std::string& text) {
  node.setStringAttribute(name, text);
  return true;
}
bool XmlField::readFixed(const XmlNode& node, const std::string& name, const std::string& text) {
  bool found = false;
  const std::string value = node.stringAttribute(name, &found);
  return found && value == text;
}

bool XmlField::write(XmlNode& node, const std::string& name, const std::string& value) {
  node.setStringAttribute(name, value);
  return true;
}
bool XmlField::read(const XmlNode& node, const std::string& name, std::string& value) {
  bool found = false;
  value = node.stringAttribute(name, &found);
  return found;
}

bool XmlField::write(XmlNode& node, const std::string& name, double value) {
  node.setDoubleAttribute(name, value);
  return true;
}
bool XmlField::read(const XmlNode& node, const std::string& name, double& value) {
  bool found = false;
  value = node.doubleAttribute(name, &found);
  return found;
}

namespace {
template <typename Enum, typename FromText>
bool readEnum(const XmlNode& node, const std::string& name, Enum& value, FromText fromText) {
  bool found = false;
  value = fromText(node.stringAttribute(name, &found));
  return found;
}
} // namespace

bool XmlField::write(XmlNode& node, const std::string& name, TargetScene value) {
  return write(node, name, toText(value));
}
bool XmlField::read(const XmlNode& node, const std::string& name, TargetScene& value) {
  return readEnum(node, name, value, &targetSceneFromText);
}
bool XmlField::write(XmlNode& node, const std::string& name, ObjectAction value) {
  return write(node, name, toText(value));
}
bool XmlField::read(const XmlNode& node, const std::string& name, ObjectAction& value) {
  return readEnum(node, name, value, &objectActionFromText);
}
bool XmlField::write(XmlNode& node, const std::string& name, AspectsToUpdate value) {
  return write(node, name, toText(value));
}
bool XmlField::read(const XmlNode& node, const std::string& name, AspectsToUpdate& value) {
  return readEnum(node, name, value, &aspectsToUpdateFromText);
}

} // namespace Conflux
