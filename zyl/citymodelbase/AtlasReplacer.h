#pragma once

#include <map>
#include <mutex>
#include <string>

#include "AtlasInfo.h"
#include "PathResolver.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

class EffectDefinition;
class TriangleMesh;

// Moves meshes that use one texture file onto the shared atlas of that
// texture's folder. The atlases of a folder are built on the first request
// for one of its textures (from the folder under every search folder of the
// resolver) or loaded from an earlier run's atlas info file, both under
// <atlasFolder>/SharedResources/Facades/<texture folder>/.
//
// Texture names come with model data: a name whose folder part is absolute
// or climbs with ".." is answered "no atlas" and never makes the replacer
// list, create or write anything.
//
// Threads: one replacer may be shared; every lookup, building included,
// runs under one mutex, so a second thread waits for the first.
class PVCITYMODELBASE_EXPORT AtlasReplacer {
public:
    AtlasReplacer(const PathResolver& resolver, const std::wstring& atlasFolder);
    ~AtlasReplacer();
    AtlasReplacer(const AtlasReplacer&) = delete;
    AtlasReplacer& operator=(const AtlasReplacer&) = delete;

    // True with the atlas file (relative to the atlas folder), scale and
    // offset of the texture when it lies in an atlas; false, outputs
    // untouched, otherwise. Every path asked about is remembered. Errors of
    // writing atlas images propagate (wexception); nothing is remembered then.
    bool getTextureAtlas(const std::wstring& texturePath, std::wstring& atlasFile, Vec<2, float>& scale,
                         Vec<2, float>& offset);

    // When the effect's first texture is a file in an atlas and the mesh has
    // texture channel 0: makes atlasEffect a lit textured effect on the
    // atlas, moves channel 0 into the texture's atlas region and returns
    // true. Otherwise changes nothing and returns false.
    bool getAtlasEffect(EffectDefinition& atlasEffect, TriangleMesh& mesh, const EffectDefinition& effect);

private:
    PathResolver m_resolver;
    std::wstring m_atlasFolder;
    std::mutex m_lock;
    // Texture path as asked -> answer; an empty atlasFile means no atlas.
    std::map<std::wstring, AtlasInfo::TextureReplacement> m_replacements;
};

} // namespace zyl
