#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXCoordGeom.h"

namespace LX {

// One point of a vertical alignment: a vertical intersection (PVI) with the
// vertical curve around it, if any. Stations and elevations in the document's
// length unit.
struct PVDATA_EXPORT ProfilePoint {
    enum class Kind { PVI, ParaCurve, UnsymParaCurve, CircCurve };
    Kind kind = Kind::PVI;
    double station = 0.0;
    double elevation = 0.0;
    // ParaCurve and CircCurve: length; UnsymParaCurve: lengthIn, lengthOut;
    // CircCurve: radius.
    std::optional<double> length;
    std::optional<double> lengthIn;
    std::optional<double> lengthOut;
    std::optional<double> radius;
};

// A vertical alignment (ProfAlign): the design grade line.
class PVDATA_EXPORT ProfAlign : public Object {
public:
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::vector<ProfilePoint> points;
};

// A profile of an alignment: its vertical alignments (ProfSurf ground lines
// are not kept).
class PVDATA_EXPORT Profile : public Object {
public:
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::vector<std::unique_ptr<ProfAlign>> profAligns;
};

// An alignment (Alignment in Alignments): a road or channel centre line with
// its horizontal geometry (CoordGeom) and profiles.
class PVDATA_EXPORT Alignment : public Object {
public:
    Alignment();
    ~Alignment() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring oID;
    std::optional<double> length;
    std::optional<double> staStart;
    // Null when the alignment has no CoordGeom.
    std::unique_ptr<CoordGeom> coordGeom;
    std::vector<std::unique_ptr<Profile>> profiles;
};

// A roadway (Roadway in Roadways): a corridor along the alignments it names.
class PVDATA_EXPORT Roadway : public Object {
public:
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring oID;
    std::optional<double> staStart;
    std::optional<double> staEnd;
    // The names in the "alignmentRefs" attribute, in order; empty (no value)
    // when the roadway has no such attribute.
    std::optional<std::vector<std::wstring>> alignmentRefs;
};

} // namespace LX
