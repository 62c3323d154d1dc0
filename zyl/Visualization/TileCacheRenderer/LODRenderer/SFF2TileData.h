#pragma once

#include <memory>
#include <string>

#include "pvvisualization_export.h"

class sff_input_stream;

namespace zyl {

struct SharedModelData;
struct TileData;

// Reads an SFF file (tile or shared model) into its in-memory record, in one
// streaming pass through a TileDataBuilder: nested object groups give the
// object identities, each mesh takes the material in force when its group
// ends, reference groups become placements, and the spatial index gives one
// stored hierarchy per mesh.
//
// Damaged data never gets past this class: a file that is not SFF, ends
// early, fails to inflate or holds an undecodable image gives an empty
// result (never a partial record). Misplaced, duplicate or inconsistent
// records are dropped with a warning and reading goes on; attribute arrays
// that do not match their mesh's vertex count, and meshes whose indices name
// missing vertices or whose positions are not finite, are dropped, so no
// later stage reads past a buffer or builds boxes of NaNs.
//
// Re-entrant: each call owns its builder, reader and stream.
class PVVISUALIZATION_EXPORT SFF2TileData {
public:
    // Why a load gave nothing.
    struct Failure {
        // The file's content is unusable (not SFF, cut short, corrupt), as
        // opposed to a file that could not be opened or memory that ran out.
        bool damaged = false;
        std::wstring reason;
    };

    // Empty for a path not ending in ".sff" (any case), a missing file and a
    // file that cannot be read. Unless disableWarnings, the reason goes to
    // the standard error stream; failure (may be null) receives it too.
    static std::shared_ptr<TileData> LoadTileData(const std::wstring& path, bool bgraTextures, bool disableWarnings,
                                                  Failure* failure = nullptr);
    static std::shared_ptr<SharedModelData> LoadSharedModel(const std::wstring& path, bool bgraTextures,
                                                            bool disableWarnings, Failure* failure = nullptr);

    // The same from a stream, for memory blocks and tools; throws
    // std::runtime_error or wexception for damaged data (std::bad_alloc when
    // memory runs out).
    static std::shared_ptr<TileData> ReadTileData(sff_input_stream& in, bool bgraTextures);
    static std::shared_ptr<SharedModelData> ReadSharedModel(sff_input_stream& in, bool bgraTextures);
};

} // namespace zyl
