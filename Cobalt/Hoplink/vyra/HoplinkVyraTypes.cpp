/*
 * Converts shape and up-axis codes to their attribute names and back, using the code itself as the
 * table index. The attribute functions route through the four converters, so a direct lookup and
 * one through XML share the same fallback and trace.
 */
#include "Hoplink/vyra/HoplinkVyraTypes.h"

#include "Hoplink/common/TraceScope.h"

namespace Conflux {

namespace {
// Position is the code: entry 5, "Box", must stay at ShapeType_Box. Reordering changes both
// directions at once.
constexpr const char* ShapeNames[] = {"Point", "Segment",  "Disc",    "Rectangle", "Sphere",
                                      "Box",   "Cylinder", "Capsule", "Cone",      "Blob"};
constexpr int ShapeCount = static_cast<int>(sizeof ShapeNames / sizeof ShapeNames[0]);
constexpr const char* UpVectorNames[] = {"y", "z"};
} // namespace

const char* shapeTypeToName(int shape) {
  // The check on both ends keeps the index inside the array; -1 and 10 both end up as "Point".
  if (shape >= 0 && shape < ShapeCount) return ShapeNames[shape];
  CONFLUX_TRACE_PRINT(TraceLevels::vyra(), "Unknown shape type: " << shape);
  return ShapeNames[ShapeType_Point];
}

int shapeTypeFromName(const std::string& name) {
  for (int i = 0; i < ShapeCount; ++i)
    if (name == ShapeNames[i]) return i;
  CONFLUX_TRACE_PRINT(TraceLevels::vyra(), "Unknown shape name: " << name);
  return ShapeType_Point;
}

const char* upVectorTypeToName(int upVector) {
  if (upVector == UpVectorType_Y || upVector == UpVectorType_Z) return UpVectorNames[upVector];
  CONFLUX_TRACE_PRINT(TraceLevels::vyra(), "Unknown up vector type: " << upVector);
  return UpVectorNames[UpVectorType_Y];
}

int upVectorTypeFromName(const std::string& name) {
  if (name == UpVectorNames[UpVectorType_Y]) return UpVectorType_Y;
  if (name == UpVectorNames[UpVectorType_Z]) return UpVectorType_Z;
  CONFLUX_TRACE_PRINT(TraceLevels::vyra(), "Unknown up vector name: " << name);
  return UpVectorType_Y;
}

bool writeShapeAttribute(XmlNode& document, const char* attribute, int shape) {
  // An unknown code is written as the fallback name, so 12 goes out as "Point" and still reports
  // true.
  document.setStringAttribute(attribute, shapeTypeToName(shape));
  return true;
}

bool readShapeAttribute(XmlNode& document, const char* attribute, int& shape) {
  bool found = false;
  // shape is assigned before found is returned, so a miss also overwrites the caller's value.
  shape = shapeTypeFromName(document.stringAttribute(attribute, &found));
  return found;
}

bool writeUpVectorAttribute(XmlNode& document, const char* attribute, int upVector) {
  document.setStringAttribute(attribute, upVectorTypeToName(upVector));
  return true;
}

bool readUpVectorAttribute(XmlNode& document, const char* attribute, int& upVector) {
  bool found = false;
  upVector = upVectorTypeFromName(document.stringAttribute(attribute, &found));
  return found;
}

} // namespace Conflux
