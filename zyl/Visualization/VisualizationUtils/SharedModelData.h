#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ModelData.h"

namespace zyl {

// A model shared by many instances: its meshes and the memory it needs on
// the device. Always held through a shared pointer.
struct SharedModelData {
    std::vector<ModelData> meshes;
    uint32_t sizeInBytes = 0;
};

using SharedModelDataPtr = std::shared_ptr<SharedModelData>;

} // namespace zyl
