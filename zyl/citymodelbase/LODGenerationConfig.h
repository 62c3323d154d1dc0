#pragma once

#include <cstdint>

#include "pvcitymodelbase_export.h"

namespace zyl {

// Per-tile limits of level-of-detail tile generation. Set once on the GUI
// thread at start-up from the settings group "LOD Generation", before any
// generation runs; plain integers without synchronisation.
struct PVCITYMODELBASE_EXPORT LODGenerationConfig {
    LODGenerationConfig() = delete;

    // Maximum number of textured buildings in one generated tile (default 200).
    static int32_t MaxTexturedBuildingsPerTile();
    // Facade texture data allowed for one generated tile (default 375000).
    static int32_t FacadeTextureDataPerTile();

    // Store the value unchanged; the caller decides which values to apply.
    static void SetMaxTextureBuildingsPerTile(int32_t value);
    static void SetFacadeTextureDataPerTile(int32_t value);
};

} // namespace zyl
