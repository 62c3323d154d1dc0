/*
 * Turns the model's layer rows into one text and keeps it as a file in the cache folder.
 * IsComplete builds the text anew and compares it with the file byte for byte, so a change to the
 * format in LayerTable makes existing stamps count as incomplete. An empty text means that no
 * table could be had, and is neither written nor accepted.
 */
#include "TileCacheStamp.h"

#include "AtomicFile.h"
#include "CityDatabase.h"
#include "Layer.h"
#include "Log.h"
#include "ModelFile.h"
#include "StringConvert.h"

#include <charconv>
#include <filesystem>

namespace zyl {

namespace {

std::string StampPath(const std::wstring& cacheFolder)
{
    return (std::filesystem::path(W2A_SLOW(cacheFolder)) / TileCacheStamp::FileName).string();
}

} // namespace

std::string TileCacheStamp::LayerTable(const std::shared_ptr<Database>& db)
{
    std::string stamp;
    if (!db)
        return stamp;
    Layer layer(db);
    if (!layer.isValid())
        return stamp;
    // Rows are read by id so that unchanged layers give the same text at each call.
    layer.querySequential(nullptr, DatabaseObject::_ID(), true);
    while (layer.readNext()) {
        double x = 0, y = 0, z = 0;
        layer.getOrigin(x, y, z);
        std::string origin;
        for (double v : {x, y, z}) {
            char number[64];
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // double, whatever the locale: the origin (0, 0, 0.5) becomes "0 0 0.5 ".
            const auto end = std::to_chars(number, number + sizeof number, v).ptr;
            origin += std::string(number, end) + " ";
        }
        stamp += W2A_SLOW(layer.getNamePrefix()) + "\t" + W2A_SLOW(layer.getClassNames()) + "\t" + origin + "\t" +
                 W2A_SLOW(layer.getTile()) + "\t" + W2A_SLOW(layer.getSrsWkt()) + "\n";
    }
    layer.endQuery();
    return stamp;
}

bool TileCacheStamp::Write(const std::wstring& cacheFolder, const std::string& layerTable, std::string* error)
{
    if (layerTable.empty()) {
        if (error)
            *error = "the model's layer table cannot be read";
        return false;
    }
    AtomicFile file;
    if (!file.open(StampPath(cacheFolder)) || !file.write(layerTable.data(), layerTable.size()) || !file.commit()) {
        if (error)
            *error = file.errorText();
        return false;
    }
    return true;
}

void TileCacheStamp::Remove(const std::wstring& cacheFolder)
{
    std::error_code ec;
    std::filesystem::remove(StampPath(cacheFolder), ec);
}

bool TileCacheStamp::IsComplete(const std::shared_ptr<Database>& db, const std::wstring& cacheFolder)
{
    // The stamp comes with the model: only a regular file is read (a FIFO
    // of its name would wait for a writer for ever), and no more of it than
    // a layer table can hold.
    std::string stamp;
    std::string reason;
    // The size limit is 16 << 20 = 16,777,216 bytes.
    const ModelFile::Status status = ModelFile::Read(StampPath(cacheFolder), stamp, int64_t(16) << 20, &reason);
    if (status != ModelFile::Status::Read) {
        // A missing stamp is the usual state of an unfinished cache, so it gives no warning.
        if (status != ModelFile::Status::Missing)
            ZYL_LOG_WARN(L"The tile cache " << cacheFolder << L" counts as incomplete: its " << FileName << L" "
                                            << A2W_SLOW(reason) << L".");
        return false;
    }
    // Without the first test, an empty stamp would match the empty table of a null database.
    return !stamp.empty() && stamp == LayerTable(db);
}

} // namespace zyl
