#pragma once

#include <map>
#include <string>

#include "pvvisualization_export.h"

namespace zyl {

class PathResolver;
struct SharedModelData;
struct TileData;

// Walks every file path that a tile or shared model refers to (material
// effect names that are really file paths, texture files, placed model
// files) and hands each, by reference, to a visitor that may rewrite it in
// place: relative paths become full ones when a tile is loaded, full ones
// relative again when it is written. Works on records still private to the
// loading or writing thread; no locks.
class PVVISUALIZATION_EXPORT TileDataPathUtil {
public:
    class PVVISUALIZATION_EXPORT IPathVisitor {
    public:
        virtual void visit(std::wstring& path) = 0;

    protected:
        // Visitors are local objects of the walk that uses them, never
        // deleted through this interface.
        ~IPathVisitor() = default;
    };

    // Rewrites each distinct path text once per walk and reuses the answer,
    // so a texture named by a thousand meshes costs one file-system search
    // (and at most one warning).
    class PVVISUALIZATION_EXPORT PathResolveVisitor : public IPathVisitor {
    public:
        void visit(std::wstring& path) override;
        virtual void resolvePath(std::wstring& path) = 0;

    protected:
        ~PathResolveVisitor() = default;

    private:
        std::map<std::wstring, std::wstring> m_cache;
    };

    // Mesh effect names (unless built-in), texture paths, then placed model
    // paths (unless the built-in instance model), in record order.
    static void VisitTilePaths(TileData& tile, IPathVisitor& visitor);
    static void VisitModelPaths(SharedModelData& model, IPathVisitor& visitor);
    // Relative paths looked up in the resolver's folders (the folder pushed
    // last first) and normalised; unresolvable ones stay as they are, with
    // one WARN line each.
    static void ResolveTilePaths(TileData& tile, const PathResolver& resolver);
    static void ResolveModelPaths(SharedModelData& model, const PathResolver& resolver);
};

} // namespace zyl
