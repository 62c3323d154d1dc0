/*
 * Finds the file references inside tile and model records and rewrites them in place through a
 * visitor. Both resolve functions build their visitor on the stack for a single call, so its cache
 * of answers ends with that call and a later call searches again. Names that BuiltInStyles
 * recognises are passed over and keep their text.
 */
#include "TileDataPathUtil.h"

#include <exception>

#include "BuiltInStyles.h"
#include "File.h"
#include "Log.h"
#include "ModelData.h"
#include "PathResolver.h"
#include "SharedModelData.h"
#include "TileData.h"

namespace zyl {

namespace {

class StandardPathResolveVisitor final : public TileDataPathUtil::PathResolveVisitor {
public:
    explicit StandardPathResolveVisitor(const PathResolver& resolver) : m_resolver(resolver) {}

    void resolvePath(std::wstring& path) override
    {
        std::wstring result;
        try {
            m_resolver.resolve(result, path);
        } catch (const std::exception&) {
            // A relative search folder whose base cannot be read resolves
            // nothing.
            result.clear();
        }
        if (!result.empty()) {
            path = File::NormalizedPathString(result);
            return;
        }
        // The path keeps its old text here, and visit() then caches that text as its own answer,
        // so the next mesh with the same path gets it back without a search or a second warning.
        ZYL_LOG_WARN(L"Could not resolve path of " << path << L".");
    }

private:
    PathResolver m_resolver;
};

void VisitMeshPaths(std::vector<ModelData>& meshes, TileDataPathUtil::IPathVisitor& visitor)
{
    for (ModelData& mesh : meshes) {
        if (!BuiltInStyles::IsEffect(mesh.material.effectName))
            visitor.visit(mesh.material.effectName);
        for (auto& texture : mesh.material.textures)
            visitor.visit(texture.fileName);
    }
}

} // namespace

void TileDataPathUtil::PathResolveVisitor::visit(std::wstring& path)
{
    if (path.empty())
        return;
    auto it = m_cache.find(path);
    if (it != m_cache.end()) {
        path = it->second;
        return;
    }
    // resolvePath() overwrites its argument, so the lookup text is copied first; caching under the
    // rewritten text would miss the next record that still holds the relative path.
    const std::wstring before = path;
    resolvePath(path);
    m_cache.emplace(before, path);
}

void TileDataPathUtil::VisitTilePaths(TileData& tile, IPathVisitor& visitor)
{
    VisitMeshPaths(tile.meshes, visitor);
    for (InstancedModelEntry& entry : tile.instancedModels)
        if (!BuiltInStyles::IsInstanceModel(entry.modelPath))
            visitor.visit(entry.modelPath);
}

void TileDataPathUtil::VisitModelPaths(SharedModelData& model, IPathVisitor& visitor)
{
    VisitMeshPaths(model.meshes, visitor);
}

void TileDataPathUtil::ResolveTilePaths(TileData& tile, const PathResolver& resolver)
{
    StandardPathResolveVisitor visitor(resolver);
    VisitTilePaths(tile, visitor);
}

void TileDataPathUtil::ResolveModelPaths(SharedModelData& model, const PathResolver& resolver)
{
    StandardPathResolveVisitor visitor(resolver);
    VisitModelPaths(model, visitor);
}

} // namespace zyl
