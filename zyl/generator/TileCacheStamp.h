#pragma once

#include <memory>
#include <string>

#include "pvgenerator_export.h"

namespace zyl {

class Database;

// The one rule for "this tile cache is complete": a file "complete.stamp"
// in the cache folder that holds the model's layer table as it was when
// every tile of it had been made. The tile cache updater writes it at the
// end of a pass that found the whole cache made, for every caller (a
// generation of the program or of a script, a regeneration after an edit,
// "plenvia-city generate"); it removes it before any tile is cleared, and a
// new generation starts from a deleted cache. A reader accepts a cache only
// when its stamp is there and names the model's current layer table: an
// interrupted generation, or a cache of other layers, is refused.
//
// The stamp file is written whole (a new file renamed over the old) and
// read anew at each call; the functions hold no state.
class PVGENERATOR_EXPORT TileCacheStamp {
public:
    static constexpr const char* FileName = "complete.stamp";

    // The layer table's text for the stamp (names, classes, origins,
    // tilings and systems of every layer, in id order); empty when it
    // cannot be read.
    static std::string LayerTable(const std::shared_ptr<Database>& db);
    // Marks the cache folder complete for the layer table; false with the
    // reason in error when the file cannot be written.
    static bool Write(const std::wstring& cacheFolder, const std::string& layerTable, std::string* error = nullptr);
    // The cache folder is no longer complete (nothing when it was not).
    static void Remove(const std::wstring& cacheFolder);
    // Whether the cache folder is marked complete for the model's current
    // layer table.
    static bool IsComplete(const std::shared_ptr<Database>& db, const std::wstring& cacheFolder);

private:
    TileCacheStamp() = delete;
};

} // namespace zyl
