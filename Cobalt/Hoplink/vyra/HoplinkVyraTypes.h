#pragma once

// The records and name tables of the two messages of the particle-system
// peer (Vyra): particle and geometry caches, the particle shapes and the up
// axis. Names compare exactly and case-sensitively, in table order; a value
// or name outside its table is traced on "CfxHoplinkVyra" and gives the
// table's first entry.

#include "pvframework_export.h"

#include "Hoplink/common/XmlNode.h"

#include <array>
#include <string>

namespace Conflux {

enum ShapeType : int {
  ShapeType_Point = 0,
  ShapeType_Segment = 1,
  ShapeType_Disc = 2,
  ShapeType_Rectangle = 3,
  ShapeType_Sphere = 4,
  ShapeType_Box = 5,
  ShapeType_Cylinder = 6,
  ShapeType_Capsule = 7,
  ShapeType_Cone = 8,
  ShapeType_Blob = 9
};

enum UpVectorType : int { UpVectorType_Y = 0, UpVectorType_Z = 1 };

struct ParticleCache {
  std::string name;
  int shape = ShapeType_Point;
  std::string path;
  // The local transform: "Tx" "Ty" "Tz", "Rx" "Ry" "Rz", "Sx" "Sy" "Sz".
  std::array<double, 3> translation{{0, 0, 0}};
  std::array<double, 3> rotation{{0, 0, 0}};
  std::array<double, 3> scale{{0, 0, 0}};
};

struct GeometryCache {
  std::string name;
  std::string path;
};

PVFRAMEWORK_EXPORT const char* shapeTypeToName(int shape);
PVFRAMEWORK_EXPORT int shapeTypeFromName(const std::string& name);
PVFRAMEWORK_EXPORT const char* upVectorTypeToName(int upVector);
PVFRAMEWORK_EXPORT int upVectorTypeFromName(const std::string& name);

// The attribute forms of the tables on the element at the cursor: the
// writers set the name and report true; the readers store the mapped value
// (of the empty name when the attribute is missing) and report whether the
// attribute was there.
PVFRAMEWORK_EXPORT bool writeShapeAttribute(XmlNode& document, const char* attribute, int shape);
PVFRAMEWORK_EXPORT bool readShapeAttribute(XmlNode& document, const char* attribute, int& shape);
PVFRAMEWORK_EXPORT bool writeUpVectorAttribute(XmlNode& document, const char* attribute, int upVector);
PVFRAMEWORK_EXPORT bool readUpVectorAttribute(XmlNode& document, const char* attribute, int& upVector);

} // namespace Conflux
