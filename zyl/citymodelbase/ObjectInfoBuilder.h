#pragma once

#include <cstdint>

#include "ObjectInfo.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// Builds an ObjectInfo level by level while a tile's object nesting is
// followed: level 0 class id, 1 feature id, 2 packed part (bits 0-15
// building part, 16-31 facade index, 32-47 material hint). GetLength and
// GetValue split an ObjectInfo into the same level values.
class PVCITYMODELBASE_EXPORT ObjectInfoBuilder {
public:
    ObjectInfoBuilder() = default;

    int length() const { return m_depth; }
    bool empty() const { return m_depth == 0; }
    const ObjectInfo& getResult() const { return m_info; }

    // Sets the value of the next level; beyond level 2 only counts it.
    void push(uint64_t value);
    // Leaves the last level and clears what it set.
    void pop();

    // 3 when the identity has a building part or material hint, else 2.
    static int GetLength(const ObjectInfo& info);
    static uint64_t GetValue(const ObjectInfo& info, int level);

private:
    int m_depth = 0;
    ObjectInfo m_info;
};

} // namespace zyl
