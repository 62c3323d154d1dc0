#pragma once

// The typed reads and writes of message fields. Every write reports true,
// except the element text, whose write reports whether the hub set it. Every
// read that carries a value sets it, also when the field is absent (empty
// text, 0, the enumeration's default).

#include "pvframework_export.h"

#include "LinkEnums.h"
#include "XmlNode.h"

#include <string>

namespace Conflux {

struct PVFRAMEWORK_EXPORT XmlField {
  // A child element: written as a new child; read as "at least one exists".
  static bool writeChild(XmlNode& node, const std::string& name);
  static bool readChild(const XmlNode& node, const std::string& name);

  static bool writeElementText(XmlNode& node, const std::string& text);
  static void readElementText(const XmlNode& node, std::string& text);

  // An attribute that must hold one fixed text.
  static bool writeFixed(XmlNode& node, const std::string& name, const std::string& text);
  static bool readFixed(const XmlNode& node, const std::string& name, const std::string& text);

  // The others report whether the attribute was there.
  static bool write(XmlNode& node, const std::string& name, const std::string& value);
  static bool read(const XmlNode& node, const std::string& name, std::string& value);
  static bool write(XmlNode& node, const std::string& name, double value);
  static bool read(const XmlNode& node, const std::string& name, double& value);
  static bool write(XmlNode& node, const std::string& name, TargetScene value);
  static bool read(const XmlNode& node, const std::string& name, TargetScene& value);
  static bool write(XmlNode& node, const std::string& name, ObjectAction value);
  static bool read(const XmlNode& node, const std::string& name, ObjectAction& value);
  static bool write(XmlNode& node, const std::string& name, AspectsToUpdate value);
  static bool read(const XmlNode& node, const std::string& name, AspectsToUpdate& value);
};

} // namespace Conflux
