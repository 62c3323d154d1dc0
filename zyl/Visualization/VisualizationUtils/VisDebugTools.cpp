/*
 * Writes the camera and the rendered tiles to a text file and reads such a file back.
 * DumpSceneState fills a SceneDump from the view info and the tile list and hands it to save,
 * which builds the whole text in memory before it touches the file. The number helpers below serve
 * both directions, so save and load must keep the same order of values.
 */
#include "VisDebugTools.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "AtomicFile.h"
#include "Log.h"
#include "StringUtils.h"
#include "ViewInfo.h"

namespace zyl {

namespace {

// Numbers are written and read without the C library's locale.
void AppendFloat(std::string& out, float v)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    // On a failed conversion the range is empty and nothing is appended. Six significant digits
    // turn 1234567 into 1.23457e+06.
    out.append(buffer, ec == std::errc() ? end : buffer);
}

template <typename T>
void AppendInt(std::string& out, T v)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Reads the next white-space separated token as a number.
template <typename T>
bool ReadNumber(std::istream& in, T& value)
{
    std::string token;
    if (!(in >> token))
        return false;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token has to be used up, so "12x" is refused. The value may already hold the 12 by
    // then, so callers must not rely on it after a false result.
    return ec == std::errc() && end == token.data() + token.size();
}

} // namespace

VisDebugTools::SceneDump::SceneDump() : position{0.f, 0.f, 0.f}, direction{0.f, 0.f, 0.f} {}

bool VisDebugTools::SceneDump::save(const std::wstring& path) const
{
    std::string text;
    for (int i = 0; i < 3; ++i) {
        AppendFloat(text, position[i]);
        text += i < 2 ? ' ' : '\n';
    }
    for (int i = 0; i < 3; ++i) {
        AppendFloat(text, direction[i]);
        text += i < 2 ? ' ' : '\n';
    }
    // The count must equal the number of tile lines that follow, since load uses it to decide how
    // many to read.
    AppendInt(text, uint64_t(tiles.size()));
    text += '\n';
    for (const SceneDumpTile& t : tiles) {
        AppendInt(text, t.type);
        text += ' ';
        AppendInt(text, t.coords.level);
        text += ' ';
        AppendInt(text, t.coords.row);
        text += ' ';
        AppendInt(text, t.coords.column);
        text += '\n';
    }
    AtomicFile file;
    // The short circuit keeps commit from running after a failed open or write.
    if (!file.open(StringUtils::WString2Utf8String(path)) || !file.write(text.data(), text.size()) || !file.commit()) {
        ZYL_LOG_WARN(L"failed to dump tile list");
        return false;
    }
    return true;
}

bool VisDebugTools::SceneDump::load(const std::wstring& path)
{
    std::ifstream in(StringUtils::WString2Utf8String(path), std::ios::binary);
    if (!in) {
        ZYL_LOG_WARN(L"Failed to load scene dump");
        return false;
    }
    // Values are found by white space alone, so line breaks carry no meaning here; only the order
    // counts.
    for (float& v : position)
        ReadNumber(in, v);
    for (float& v : direction)
        ReadNumber(in, v);
    int32_t count = 0;
    if (!ReadNumber(in, count))
        count = 0;
    for (int32_t i = 0; i < count; ++i) {
        SceneDumpTile tile;
        // Read into locals first, so a partly read line changes nothing in the tile.
        int32_t type = 0, level = -1, row = 0, column = 0;
        // A line that does not read keeps the defaults (level -1, row 0,
        // column 0); the remaining lines then cannot be read either.
        if (ReadNumber(in, type) && ReadNumber(in, level) && ReadNumber(in, row) && ReadNumber(in, column)) {
            tile.type = type;
            tile.coords = TileCoords(level, row, column);
        }
        tiles.push_back(tile);
        // Stops a count larger than the file from looping on. With a count of 5 and two full
        // lines, two tiles are read, one default tile is added and the loop ends.
        if (!in)
            break;
    }
    return true;
}

void VisDebugTools::DumpSceneState(const std::wstring& folder, const std::vector<TileID>& renderedTiles,
                                   const ViewInfo& viewInfo, std::map<int64_t, TileSetInfo::TileSetType> types)
{
    SceneDump dump;
    dump.folder = folder;
    const Grafo::vec3<float>& p = viewInfo.viewPosition();
    const Grafo::vec3<float>& d = viewInfo.viewDirection();
    dump.position[0] = p.x;
    dump.position[1] = p.y;
    dump.position[2] = p.z;
    dump.direction[0] = d.x;
    dump.direction[1] = d.y;
    dump.direction[2] = d.z;
    for (const TileID& id : renderedTiles) {
        // Tiles are matched to their set type by layer; one without a type is left out, so the
        // dump can be shorter than renderedTiles.
        auto it = types.find(id.layer);
        if (it == types.end()) {
            ZYL_LOG_WARN(L"Unknown tileSet type");
            continue;
        }
        SceneDumpTile tile;
        tile.coords = id.coords;
        // Stored as the enum's number, so renumbering TileSetType would change the meaning of
        // dumps already on disk.
        tile.type = int32_t(it->second);
        dump.tiles.push_back(tile);
    }
    const std::wstring path = folder + L"/sceneDump.txt";
    dump.save(path);
    std::wcerr << L"Scene dump saved to: " << path << L"\n";
}

} // namespace zyl
