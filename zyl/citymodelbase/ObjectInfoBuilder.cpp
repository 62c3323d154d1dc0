/*
 * Converts between an ObjectInfo and its level values; m_depth selects the field that push sets
 * and pop clears.
 */
#include "ObjectInfoBuilder.h"

#include "Log.h"

namespace zyl {

void ObjectInfoBuilder::push(uint64_t value)
{
    switch (m_depth) {
    case 0: m_info.setClassID(static_cast<short>(value & 0xFFFF)); break;
    case 1: m_info.setFeatureID(static_cast<int64_t>(value)); break;
    // 0x000200030001 gives building part 1, facade index 3 and material hint 2. A zero part or
    // hint leaves its field untouched.
    case 2:
        if (value & 0xFFFF)
            m_info.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(static_cast<short>(value & 0xFFFF)),
                                   static_cast<short>((value >> 16) & 0xFFFF));
        if ((value >> 32) & 0xFFFF)
            m_info.setMaterialHint(static_cast<ObjectInfo::MaterialHint>(static_cast<short>((value >> 32) & 0xFFFF)));
        break;
    default: ZYL_LOG_WARN(L"Unexpected object hierarchy depth: Only 3 levels supported."); break;
    }
    ++m_depth;
}

void ObjectInfoBuilder::pop()
{
    if (m_depth == 0)
        ZYL_LOG_WARN(L"unexpected pop-call at hierarchy level 0");
    --m_depth;
    // The depth is already lowered here, so 2 means that the part level was just left.
    if (m_depth == 2)
        m_info = m_info.getParentFeature();
    if (m_depth == 1)
        m_info.setFeatureID(InvalidFeatureID());
    if (m_depth == 0)
        m_info.setClassID(InvalidClassID());
}

int ObjectInfoBuilder::GetLength(const ObjectInfo& info)
{
    // A facade index alone adds no level, matching push, which ignores it without a building part.
    return info.buildingPart() != 0 || info.materialHint() != 0 ? 3 : 2;
}

uint64_t ObjectInfoBuilder::GetValue(const ObjectInfo& info, int level)
{
    switch (level) {
    case 0: return static_cast<uint64_t>(static_cast<int64_t>(info.classID()));
    case 1: return static_cast<uint64_t>(info.featureID());
    case 2:
        // Going through uint16_t stops a negative field from spreading its sign bits over the
        // higher fields.
        return static_cast<uint64_t>(static_cast<uint16_t>(info.materialHint())) << 32 |
               static_cast<uint64_t>(static_cast<uint16_t>(info.facadeIndex())) << 16 |
               static_cast<uint64_t>(static_cast<uint16_t>(info.buildingPart()));
    default: return 0;
    }
}

} // namespace zyl
