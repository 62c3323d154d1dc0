#pragma once

#include <cstdint>
#include <utility>

#include "pvcore_export.h"

namespace zyl {

// Invalid ids. A class id of -1 also stands for "all classes" where an
// operation filters by class.
constexpr int64_t InvalidFeatureID()
{
    return -1;
}
constexpr short InvalidClassID()
{
    return -1;
}
constexpr int64_t InvalidLayerID()
{
    return -1;
}

// Identity of a picked or generated object: class and feature, and which part
// of a building it is. Zero in the three part fields means the whole feature.
class PVCORE_EXPORT ObjectInfo {
public:
    // The values beyond 0 belong to the code that generates and renders
    // building parts.
    enum BuildingPart : short { WholeBuilding = 0 };
    enum MaterialHint : short { NoMaterialHint = 0 };

    ObjectInfo() = default;
    ObjectInfo(short classID, int64_t featureID) : m_featureID(featureID), m_classID(classID) {}
    explicit ObjectInfo(const std::pair<short, int64_t>& classFeature)
        : m_featureID(classFeature.second)
        , m_classID(classFeature.first)
    {
    }

    // A shared default-constructed (invalid) object.
    static const ObjectInfo& Undef();

    short classID() const { return m_classID; }
    void setClassID(short id) { m_classID = id; }
    int64_t featureID() const { return m_featureID; }
    void setFeatureID(int64_t id) { m_featureID = id; }

    BuildingPart buildingPart() const { return m_buildingPart; }
    short facadeIndex() const { return m_facadeIndex; }
    void setBuildingPart(BuildingPart part, short facadeIndex)
    {
        m_buildingPart = part;
        m_facadeIndex = facadeIndex;
    }
    MaterialHint materialHint() const { return m_materialHint; }
    void setMaterialHint(MaterialHint hint) { m_materialHint = hint; }

    std::pair<short, int64_t> classFeatureID() const { return {m_classID, m_featureID}; }
    void setClassFeatureID(const std::pair<short, int64_t>& id)
    {
        m_classID = id.first;
        m_featureID = id.second;
    }

    // A feature id of 0 is not valid.
    bool valid() const { return m_classID >= 0 && m_featureID > 0; }
    // The material hint alone does not make a part.
    bool isFeaturePart() const { return m_buildingPart != 0 || m_facadeIndex != 0; }
    ObjectInfo getParentFeature() const { return ObjectInfo(m_classID, m_featureID); }

    // The three part fields packed into 48 bits: building part in bits 0-15,
    // facade index in 16-31, material hint in 32-47.
    uint64_t packedParts() const
    {
        return static_cast<uint64_t>(static_cast<uint16_t>(m_buildingPart)) |
               static_cast<uint64_t>(static_cast<uint16_t>(m_facadeIndex)) << 16 |
               static_cast<uint64_t>(static_cast<uint16_t>(m_materialHint)) << 32;
    }

    friend bool operator<(const ObjectInfo& a, const ObjectInfo& b)
    {
        if (a.m_classID != b.m_classID)
            return a.m_classID < b.m_classID;
        if (a.m_featureID != b.m_featureID)
            return a.m_featureID < b.m_featureID;
        if (a.m_buildingPart != b.m_buildingPart)
            return a.m_buildingPart < b.m_buildingPart;
        if (a.m_facadeIndex != b.m_facadeIndex)
            return a.m_facadeIndex < b.m_facadeIndex;
        return a.m_materialHint < b.m_materialHint;
    }
    friend bool operator==(const ObjectInfo& a, const ObjectInfo& b)
    {
        return a.m_featureID == b.m_featureID && a.m_classID == b.m_classID && a.m_buildingPart == b.m_buildingPart &&
               a.m_facadeIndex == b.m_facadeIndex && a.m_materialHint == b.m_materialHint;
    }
    friend bool operator!=(const ObjectInfo& a, const ObjectInfo& b) { return !(a == b); }

private:
    int64_t m_featureID = InvalidFeatureID();
    short m_classID = InvalidClassID();
    BuildingPart m_buildingPart = WholeBuilding;
    short m_facadeIndex = 0;
    MaterialHint m_materialHint = NoMaterialHint;
};

} // namespace zyl
