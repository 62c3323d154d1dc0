#include "VexaGdal.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include <algorithm>
#include <cctype>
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

} // namespace

bool IsZipFile(const std::string& path)
{
    return ExtensionOf(path) == ".zip";
}

namespace {

// Lists the zip and looks at each file in it.
ZipSource ReadZipVectorSource(const std::string& zip)
{
    RegisterGdalDrivers();
    ZipSource source;
    const std::string root = "/vsizip/" + zip;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    char** listed = VSIReadDirRecursive(root.c_str());
    std::vector<std::string> members;
    for (char** entry = listed; entry && *entry; ++entry) {
        const std::string name = *entry;
        VSIStatBufL st;
        if (name.empty() || name.back() == '/' || VSIStatL((root + "/" + name).c_str(), &st) != 0 ||
            !VSI_ISREG(st.st_mode) || ShapefileSideFile(ExtensionOf(name)))
            continue;
        if (VectorMember(root + "/" + name))
            members.push_back(name);
    }
    VSIStatBufL st;
    const bool readable = listed != nullptr || VSIStatL(root.c_str(), &st) == 0;
    CSLDestroy(listed);
    CPLPopErrorHandler();
    if (!readable) {
        source.problem = "it is no zip file that can be read";
        return source;
    }
    if (members.empty()) {
        source.problem = "it holds no shapefile, GeoPackage or other vector file";
        return source;
    }
    std::sort(members.begin(), members.end());
    const auto folderOf = [](const std::string& name) {
        const size_t slash = name.rfind('/');
        return slash == std::string::npos ? std::string() : name.substr(0, slash);
    };
    const bool shapefilesOfOneFolder = std::all_of(members.begin(), members.end(), [&](const std::string& name) {
        return ExtensionOf(name) == ".shp" && folderOf(name) == folderOf(members.front());
    });
    if (members.size() > 1 && !shapefilesOfOneFolder) {
        source.problem = "it holds " + std::to_string(members.size()) + " sources (";
        for (size_t i = 0; i < members.size(); ++i)
            source.problem += (i ? ", " : "") + members[i];
        source.problem += "): unzip it and import them one by one";
        return source;
    }
    source.member = members.front();
    source.path = members.size() > 1 ? root + (folderOf(source.member).empty() ? "" : "/" + folderOf(source.member))
                                     : root + "/" + source.member;
    return source;
}

} // namespace

// An import asks for a zip's source several times (choosing its providers,
// reading its system, each connection opened): the zip is read once while
// it stays the same file.
ZipSource ZipVectorSource(const std::string& zip)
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
    ZipSource source = ReadZipVectorSource(zip);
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
    const ZipSource source = ZipVectorSource(file);
    if (source.path.empty())
        problem = "The zip file " + file + " cannot be read: " + source.problem;
    return source.path;
}

} // namespace vexa
