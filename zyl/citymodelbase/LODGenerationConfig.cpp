#include "LODGenerationConfig.h"

namespace zyl {

namespace {

// Constant-initialised: the defaults hold from the moment the library is loaded.
int32_t g_maxTexturedBuildingsPerTile = 200;
int32_t g_facadeTextureDataPerTile = 375000;

} // namespace

int32_t LODGenerationConfig::MaxTexturedBuildingsPerTile()
{
    return g_maxTexturedBuildingsPerTile;
}

int32_t LODGenerationConfig::FacadeTextureDataPerTile()
{
    return g_facadeTextureDataPerTile;
}

void LODGenerationConfig::SetMaxTextureBuildingsPerTile(int32_t value)
{
    g_maxTexturedBuildingsPerTile = value;
}

void LODGenerationConfig::SetFacadeTextureDataPerTile(int32_t value)
{
    g_facadeTextureDataPerTile = value;
}

} // namespace zyl
