// terrainlod: builds the terrain impostors of a tile cache folder, for
// developers.
//
//   terrainlod cache-folder name-prefix root-tile-size level row column [depth]
//
// Builds the impostor tile of (level, row, column) from the tiles `depth`
// levels below it (default 1), bottom-up as the tile generator does: every
// tile in between gets its impostor tile and its texture file
// "terrain_impostor_texture_<level>_<row>_<column>.dds" written into the
// tile cache, through the terrain LOD creator. A tile below without a tile
// file is reported and left out (its quadrant stays empty), as tiles outside
// a tile set's region are. Each built tile is printed with its box. Needs
// an OpenGL 3.3 core context (an X display or EGL's surfaceless platform);
// the effect files are read from "shaders" beside the program; warnings go
// to the console. Exit status
// 1 when no tile below has a tile file, 2 for bad arguments or no graphics
// device.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <log4cplus/logger.h>

#include "BBox.h"
#include "GrafoGraphicsShare.h"
#include "Log.h"
#include "SFFTileSource.h"
#include "StringUtils.h"
#include "TerrainLODCreator.h"
#include "TileCoords.h"
#include "TileSetInfo.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: terrainlod cache-folder name-prefix root-tile-size level row column [depth]\n");
    return 2;
}

template <typename T>
bool Parse(const char* text, T& value)
{
    const char* end = text + std::char_traits<char>::length(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

std::string ProgramFolder()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return ".";
    path.resize(size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string Name(const zyl::TileCoords& t)
{
    return std::to_string(t.level) + "/" + std::to_string(t.row) + "/" + std::to_string(t.column);
}

// Bottom-up over the subtree: returns whether any tile `depth` levels below
// has a tile file.
class Builder {
public:
    Builder(zyl::TerrainLODCreator& creator, zyl::SFFTileSource& source) : m_creator(creator), m_source(source) {}

    bool build(const zyl::TileCoords& tile, int depth)
    {
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            const zyl::TileCoords child = tile.getChild(i);
            if (depth > 1 && !build(child, depth - 1))
                continue;
            if (!m_creator.createImpostorDataIfMissing(child)) {
                std::printf("tile %s: no tile file, left out\n", Name(child).c_str());
                continue;
            }
            any = true;
        }
        if (!any)
            return false;
        const zyl::BBox<3, float> box = m_creator.processInnerTile(tile);
        if (box.min.x > box.max.x) {
            std::printf("tile %s: nothing to show, empty tile written\n", Name(tile).c_str());
        } else {
            std::printf("tile %s: box (%g, %g, %g) - (%g, %g, %g), %s\n", Name(tile).c_str(), double(box.min.x),
                        double(box.min.y), double(box.min.z), double(box.max.x), double(box.max.y), double(box.max.z),
                        zyl::StringUtils::WString2Utf8String(m_source.tileFile(tile, m_source.namePrefix())).c_str());
        }
        return true;
    }

private:
    zyl::TerrainLODCreator& m_creator;
    zyl::SFFTileSource& m_source;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7 && argc != 8)
        return Usage();
    double rootSize = 0;
    int level = 0, row = 0, column = 0, depth = 1;
    if (!Parse(argv[3], rootSize) || !(rootSize > 0) || !Parse(argv[4], level) || level < 0 || !Parse(argv[5], row) ||
        !Parse(argv[6], column) || (argc == 8 && (!Parse(argv[7], depth) || depth < 1 || depth > 8)))
        return Usage();

    // Warnings and errors of the libraries go to the console.
    zyl::Log::initialize(nullptr);
    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Warn);
    try {
        zyl::GrafoGraphicsShare::Initialize(nullptr, zyl::StringUtils::Utf8String2WString(ProgramFolder()));
    } catch (const std::exception&) {
        std::fprintf(stderr, "terrainlod: no graphics device\n");
        return 2;
    }
    int status = 1;
    {
        zyl::GrafoGraphicsShare* share = zyl::GrafoGraphicsShare::Instance();
        auto info = std::make_shared<zyl::TileSetInfo>();
        info->m_cacheFolder = zyl::StringUtils::Utf8String2WString(argv[1]);
        info->m_namePrefix = zyl::StringUtils::Utf8String2WString(argv[2]);
        info->m_tile0Size = rootSize;
        const zyl::TileCoords target(level, row, column);
        auto source = std::make_shared<zyl::SFFTileSource>(
            info, info->m_cacheFolder, zyl::StringUtils::Utf8String2WString(ProgramFolder()),
            std::vector<zyl::TileCoords>{target}, share->effectManager(), share->IsUsingDx9());
        zyl::TerrainLODCreator creator(source, 32, 512, share->device(), share->effectManager());
        Builder builder(creator, *source);
        if (builder.build(target, depth))
            status = 0;
        else
            std::fprintf(stderr, "terrainlod: no tile file below %s\n", Name(target).c_str());
    }
    zyl::GrafoGraphicsShare::DeleteInstance();
    return status;
}
