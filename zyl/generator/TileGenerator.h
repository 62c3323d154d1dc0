#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "BBox.h"
#include "TileCoords.h"
#include "TileSetInfo.h"
#include "pvgenerator_export.h"

namespace vexa {
class bvh;
class bvh_primitive_intersector;
} // namespace vexa

namespace zyl {

class AtlasReplacer;
class GenerationContext;
class TextureCache;

// Produces the content of one tile: prepares the city generator's settings
// and drives it into an SFF model processor, which writes the tile file and
// its textures. One per registration of tile sets, shared by every
// generation task; its operations keep no state, so worker threads call
// them at once. The cancel flag is written by an edit transaction's thread
// while workers and the city generator read it (an atomic flag). The write
// failure is reported by any worker or the update thread and read by the
// update thread and the generation's caller (an atomic flag, its text under
// a mutex).
class PVGENERATOR_EXPORT TileGenerator {
public:
    explicit TileGenerator(const std::shared_ptr<GenerationContext>& context);
    TileGenerator(const TileGenerator& other);
    TileGenerator& operator=(const TileGenerator& other);
    virtual ~TileGenerator();

    // Writes the tile's file. box receives the 3D box of the content,
    // relative to the tile set's origin. A tile whose region, clipped to the
    // tile set's region, has no area gets an empty tile (true, box
    // unchanged). namePrefix replaces the tile set's file name prefix when
    // not null; the ground pointers may be empty.
    // False when generation failed: an ERROR is logged and the tile gets an
    // empty tile, so that it is not requested again and again.
    virtual bool GenerateOneTile(const TileSetInfo* tileSet, const TileCoords& tile, BBox<3, double>& box,
                                 TileSetInfo::GeneratorLOD lod, const wchar_t* dateText, const wchar_t* namePrefix,
                                 const std::shared_ptr<vexa::bvh>& groundBVH,
                                 const std::shared_ptr<vexa::bvh_primitive_intersector>& groundIntersector) const;

    void setCancelFlag(bool cancel) { m_cancelFlag.store(cancel); }
    bool getCancelFlag() const { return m_cancelFlag.load(); }

    // The first write of the tile cache that failed (a full disk, a folder
    // that cannot be made), or a stop asked for from outside: the
    // generation cannot go on, and the update thread ends its run. Only the
    // first report is kept, and logged as an ERROR when log is set.
    void reportWriteFailure(const std::wstring& what, bool log = true) const;
    bool writeFailed() const { return m_writeFailed.load(); }
    std::wstring writeFailure() const;
    // A tile that could not be made (it gets an empty tile, and the run goes
    // on): counted, and the first reason kept, for the run's summary.
    struct TileFailures {
        uint64_t count = 0;
        std::wstring first;
        // "N tiles could not be made and are left empty (the first: WHY)";
        // empty without failures.
        std::wstring text() const;
    };
    void reportTileFailure(const std::wstring& why) const;
    TileFailures tileFailures() const;

    const std::shared_ptr<GenerationContext>& context() const { return m_context; }

protected:
    // Makes the tile's level and row folders and returns the tile file's
    // path without ".sff". Throws wexception "Failed to create destination
    // directory: " and the folder when a folder cannot be made.
    virtual std::wstring CreateBaseFilename(const TileSetInfo* tileSet, const TileCoords& tile,
                                            const wchar_t* namePrefix) const;

private:
    std::shared_ptr<GenerationContext> m_context;
    std::shared_ptr<AtlasReplacer> m_atlasReplacer;
    std::shared_ptr<TextureCache> m_textureCache;
    std::atomic<bool> m_cancelFlag{false};
    mutable std::atomic<bool> m_writeFailed{false};
    mutable std::mutex m_failureLock;
    mutable std::wstring m_writeFailure;
    mutable TileFailures m_tileFailures;
};

} // namespace zyl
