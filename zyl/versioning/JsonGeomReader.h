#pragma once

#include <cstdint>
#include <vector>

#include "IJsonDeserializer.h"
#include "pvgit_export.h"

namespace zyl {

// Builds the VGF bytes of one JSON geometry object ("type" first, then
// "coordinates") in one pass: counts and dimensionalities are written as 0
// and patched in place when their arrays end. The feature reader calls it
// while it is inside the object and takes Bytes()/Length() after EndObject.
// One reader serves all features of a class: BeginObject starts afresh.
//
// Each geometry or member takes its dimensionality from its first position
// (three numbers: XYZ, otherwise XY); later positions are padded with 0 or
// cut to that many numbers, so the bytes always match their dimensionality.
// The strings "NaN", "Infinity" and "-Infinity" in a position are those
// ordinates.
class PVGIT_EXPORT JsonGeomReader : public IJsonDeserializer {
public:
    enum GeometryReaderState {
        ExpectTypeName,
        ExpectMultiCoordinates,
        ExpectGeometryCoordinates,
        InRings,
        InPositions,
        InPosition,
    };

    JsonGeomReader();

    void BeginObject() override;
    void EndObject() override;
    void BeginArray() override;
    void EndArray() override;
    void ProcessInteger(int64_t value) override;
    void ProcessFloat(double value) override;
    void ProcessNull() override;
    void ProcessBool(bool value) override;
    void ProcessString(const char* text) override;
    void ProcessKey(const char* key) override;

    // The bytes built since the last BeginObject.
    const unsigned char* Bytes() const { return m_bytes.data(); }
    // Their length; 0 unless they are one whole geometry of the six kinds
    // (no "coordinates", a missing or unknown type name, or a type named
    // after the coordinates give no geometry).
    int Length() const;
    // The length of what was built, whatever it holds.
    int RawLength() const { return static_cast<int>(m_bytes.size()); }

private:
    int32_t Append(int32_t value);
    void AppendReal(double value);
    void AddOne(int32_t at);
    void Ordinate(double value);

    std::vector<GeometryReaderState> m_states;
    std::vector<unsigned char> m_bytes;
    int32_t m_geometryType = -1;
    int32_t m_memberCountAt = -1;
    int32_t m_ringCountAt = -1;
    int32_t m_positionCountAt = -1;
    int32_t m_dimensionAt = -1;
    int32_t m_ordinateCount = 0;
    int32_t m_memberOrdinates = 2; // numbers per position of the current member
    double m_ordinates[3] = {0, 0, 0};
};

} // namespace zyl
