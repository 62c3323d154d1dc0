#include "VexaGdal.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace vexa {

void RegisterGdalDrivers()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        GDALAllRegister();
        if (!CPLGetConfigOption("GDAL_CACHEMAX", nullptr))
            GDALSetCacheMax64(GdalBlockCacheBytes);
    });
}

namespace {

std::string LowerText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string ExtensionOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                   : LowerText(name.substr(dot));
}

// The files that go with a shapefile and are no source of their own (a
// ".dbf" alone is a table without geometry).
bool ShapefileSideFile(const std::string& extension)
{
    static const char* const sides[] = {".dbf", ".shx", ".prj", ".cpg", ".sbn", ".sbx", ".qix", ".qpj", ".xml"};
    return std::any_of(std::begin(sides), std::end(sides), [&](const char* side) { return extension == side; });
}

// A member GDAL reads as vector data through a driver of its own file format
// over virtual files: raster formats first are no vector source here (the
// GeoPackage excepted), and SQLite files are read by a provider of their own
// that cannot look into a zip.
bool VectorMember(const std::string& path)
{
    GDALDriverH driver = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr);
    if (!driver)
        return false;
    const char* name = GDALGetDriverShortName(driver);
    const char* raster = GDALGetMetadataItem(driver, GDAL_DCAP_RASTER, nullptr);
    const bool rasterFirst = raster && EQUAL(raster, "YES") && std::strcmp(name, "GPKG") != 0;
    return !rasterFirst && std::strcmp(name, "SQLite") != 0;
}

// The files that go with a raster and are no source of their own: world
// files, GDAL's own side files, overviews and masks (a TIFF that GDAL would
// read as a raster of its own).
bool RasterSideFile(const std::string& name, const std::string& extension)
{
    static const char* const sides[] = {".ovr", ".msk", ".rrd",  ".aux", ".tfw",  ".tifw", ".tiffw",
                                        ".wld", ".jgw", ".jpgw", ".pgw", ".pngw", ".j2w",  ".aux.xml"};
    const std::string lower = LowerText(name);
    return std::any_of(std::begin(sides), std::end(sides), [&](const char* side) {
        const size_t n = std::strlen(side);
        return extension == side || (lower.size() > n && lower.compare(lower.size() - n, n, side) == 0);
    });
}

// A member that is a raster with a place on the earth: an elevation grid or
// an image that GDAL reads over virtual files. A picture without a place (a
// preview, a scanned document) is none: a portal's zip often holds one
// beside its data.
bool RasterMember(const std::string& path)
{
    GDALDriverH driver = GDALIdentifyDriverEx(path.c_str(), GDAL_OF_RASTER, nullptr, nullptr);
    if (!driver || std::strcmp(GDALGetDriverShortName(driver), "PDF") == 0)
        return false;
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds)
        return false;
    double transform[6];
    const bool placed = GDALGetRasterCount(ds) > 0 && GDALGetGeoTransform(ds, transform) == CE_None;
    GDALClose(ds);
    return placed;
}

// Whether the file is a zip of no file: its end record alone, which GDAL
// does not list.
bool EmptyZip(const std::string& zip)
{
    std::FILE* file = std::fopen(zip.c_str(), "rb");
    if (!file)
        return false;
    char head[4] = {};
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && std::memcmp(head, "PK\x05\x06", sizeof head) == 0;
}

// The file names of a message, at most a few of them: "a.txt, b.pdf and 3
// more".
std::string NameList(const std::vector<std::string>& names)
{
    constexpr size_t shown = 5;
    std::string text;
    for (size_t i = 0; i < names.size() && i < shown; ++i)
        text += (i ? ", " : "") + names[i];
    if (names.size() > shown)
        text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

} // namespace

bool IsZipFile(const std::string& path)
{
    return ExtensionOf(path) == ".zip";
}

namespace {

// Lists the zip and looks at each file in it.
ZipSource ReadZipSource(const std::string& zip)
{
    RegisterGdalDrivers();
    ZipSource source;
    const std::string root = "/vsizip/" + zip;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    char** listed = VSIReadDirRecursive(root.c_str());
    // The sources, with whether each is a raster; the files that are none
    // and the zips inside, for the message when no source is found.
    std::vector<std::pair<std::string, bool>> members;
    std::vector<std::string> others, zips;
    for (char** entry = listed; entry && *entry; ++entry) {
        const std::string name = *entry;
        VSIStatBufL st;
        if (name.empty() || name.back() == '/' || VSIStatL((root + "/" + name).c_str(), &st) != 0 ||
            !VSI_ISREG(st.st_mode))
            continue;
        const std::string extension = ExtensionOf(name);
        if (ShapefileSideFile(extension) || RasterSideFile(name, extension))
            others.push_back(name);
        else if (extension == ".zip")
            zips.push_back(name);
        else if (VectorMember(root + "/" + name))
            members.emplace_back(name, false);
        else if (RasterMember(root + "/" + name))
            members.emplace_back(name, true);
        else
            others.push_back(name);
    }
    VSIStatBufL st;
    const bool readable = listed != nullptr || VSIStatL(root.c_str(), &st) == 0;
    CSLDestroy(listed);
    CPLPopErrorHandler();
    if (!readable && !EmptyZip(zip)) {
        source.problem = "it is no zip file that can be read";
        return source;
    }
    if (members.empty()) {
        // What it holds instead, so that the user knows what to do.
        const std::string wanted =
            "no shapefile, GeoPackage or other vector file, and no raster with a place on the earth";
        if (!zips.empty())
            source.problem = "it holds no source but " + std::string(zips.size() > 1 ? "the zips " : "the zip ") +
                             NameList(zips) + ", and a zip inside a zip is not read: unzip it and import " +
                             (zips.size() > 1 ? "them" : zips.front());
        else if (others.empty())
            source.problem = "it holds no file";
        else
            source.problem = "it holds " + NameList(others) + ": " + wanted;
        return source;
    }
    std::sort(members.begin(), members.end());
    const auto folderOf = [](const std::string& name) {
        const size_t slash = name.rfind('/');
        return slash == std::string::npos ? std::string() : name.substr(0, slash);
    };
    const std::string first = members.front().first;
    const bool shapefilesOfOneFolder = std::all_of(members.begin(), members.end(), [&](const auto& member) {
        return ExtensionOf(member.first) == ".shp" && folderOf(member.first) == folderOf(first);
    });
    if (members.size() > 1 && !shapefilesOfOneFolder) {
        std::vector<std::string> names;
        for (const auto& member : members)
            names.push_back(member.first);
        source.problem = "it holds " + std::to_string(members.size()) + " sources (" + NameList(names) +
                         "): unzip it and import them";
        return source;
    }
    source.member = first;
    source.raster = members.front().second;
    source.path =
        members.size() > 1 ? root + (folderOf(first).empty() ? "" : "/" + folderOf(first)) : root + "/" + first;
    return source;
}

} // namespace

// An import asks for a zip's source several times (choosing its providers,
// reading its system, each connection opened): the zip is read once while
// it stays the same file.
ZipSource ZipSourceOf(const std::string& zip)
{
    struct Known {
        struct timespec modified;
        off_t size;
        ZipSource source;
    };
    static std::mutex lock;
    static std::map<std::string, Known> known;
    struct stat st;
    const bool stated = ::stat(zip.c_str(), &st) == 0;
    if (stated) {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = known.find(zip);
        if (it != known.end() && it->second.size == st.st_size && it->second.modified.tv_sec == st.st_mtim.tv_sec &&
            it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
            return it->second.source;
    }
    ZipSource source = ReadZipSource(zip);
    if (stated) {
        std::lock_guard<std::mutex> guard(lock);
        known[zip] = Known{st.st_mtim, st.st_size, source};
    }
    return source;
}

std::string PathToOpen(const std::string& file, std::string& problem)
{
    if (!IsZipFile(file))
        return file;
    const ZipSource source = ZipSourceOf(file);
    if (source.path.empty())
        problem = "The zip file " + file + " cannot be read: " + source.problem;
    return source.path;
}

} // namespace vexa
