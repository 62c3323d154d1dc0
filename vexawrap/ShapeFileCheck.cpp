/*
 * Compares a shape file with its attribute and index files and words a warning for what the user
 * would miss. The checks run from coarse to fine: the attribute file's presence, its readability,
 * its header, the columns GDAL gets from it, and last the number of records. A failed check ends
 * the run, because the later ones rely on what the earlier ones established. Nothing is repaired
 * or thrown for a bad file; the result is text only.
 */
#include "ShapeFileCheck.h"

#include "TextConvert.h"
#include "VexaGdal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>

namespace vexa {

namespace {

bool EndsWithShp(std::string const& path)
{
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    // Only ASCII letters are lowered, so the result does not depend on the locale and bytes of
    // UTF-8 names stay as they are.
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".shp";
}

// The side file with the same stem: ".dbf" or ".DBF" as the ".shp" is cased.
std::string SideFile(std::string const& shp, char const* lower, char const* upper)
{
    std::string const stem = shp.substr(0, shp.size() - 4);
    // The last letter decides which spelling is tried first: for "roads.SHP" that is "roads.DBF",
    // then "roads.dbf". The result is empty when neither exists. The path must already be known to
    // end in a four-character extension.
    bool const upperCase = shp[shp.size() - 1] == 'P';
    std::string const first = stem + (upperCase ? upper : lower);
    std::string const second = stem + (upperCase ? lower : upper);
    struct stat st;
    return ::stat(first.c_str(), &st) == 0 ? first : (::stat(second.c_str(), &st) == 0 ? second : std::string());
}

// Gives -1 when the file cannot be examined, which Warnings also uses as its test for existence.
long long FileSize(std::string const& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Built byte by byte, so the host's byte order and the pointer's alignment do not matter: the
// bytes 10 27 00 00 (hex) give 10000.
uint32_t Le32(unsigned char const* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(unsigned char const* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::wstring Wide(std::string const& s)
{
    return Utf8ToWideString(s.c_str());
}

// The number of attribute columns GDAL reads from the shape file's layer;
// -1 when GDAL cannot open it. GDAL says nothing while it is asked.
int GdalFieldCount(std::string const& shp)
{
    vexa::RegisterGdalDrivers();
    // The quiet handler is on a stack shared with other GDAL calls on the thread, so it must be
    // popped again; the function has a single exit for that reason.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Remains -1 too when the file opens but has no layer.
    int count = -1;
    char const* const drivers[] = {"ESRI Shapefile", nullptr};
    if (GDALDatasetH ds = GDALOpenEx(shp.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)) {
        if (OGRLayerH layer = GDALDatasetGetLayerCount(ds) > 0 ? GDALDatasetGetLayer(ds, 0) : nullptr)
            count = OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(layer));
        GDALClose(ds);
    }
    CPLPopErrorHandler();
    return count;
}

} // namespace

std::vector<std::wstring> ShapeFileCheck::Warnings(std::string const& shp)
{
    std::vector<std::wstring> out;
    if (!EndsWithShp(shp) || FileSize(shp) < 0)
        return out;
    std::wstring const what = L"the features of " + Wide(shp);
    std::string const dbf = SideFile(shp, ".dbf", ".DBF");
    if (dbf.empty()) {
        out.push_back(L"no attribute file (.dbf) beside " + Wide(shp) + L": its features have no attributes");
        return out;
    }
    std::ifstream in(dbf, std::ios::binary);
    unsigned char head[32] = {};
    if (!in || !in.read(reinterpret_cast<char*>(head), 32)) {
        // errno is looked at only after access has failed, so a stale value is not mistaken for a
        // denial. A file that is readable but shorter than 32 bytes gets the general message.
        bool const denied = ::access(dbf.c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM);
        out.push_back(Wide(dbf) + (denied ? L" cannot be read (permission denied): " : L" cannot be read: ") + what +
                      L" have no attributes");
        return out;
    }
    uint32_t const records = Le32(head + 4);
    uint16_t const headerLength = Le16(head + 8);
    uint16_t const recordLength = Le16(head + 10);
    long long const size = FileSize(dbf);
    // The field descriptors: 32 bytes each, ended by 0x0D.
    std::vector<std::string> fields;
    bool ended = false;
    // The first byte is read alone because the end mark is a single byte and may be the last in
    // the file, where reading 32 at once would fail. A header length below 33 cannot hold the
    // fixed part and the mark, so no field is read.
    for (unsigned char field[32]; headerLength >= 33 && in.read(reinterpret_cast<char*>(field), 1);) {
        if (field[0] == 0x0D) {
            ended = true;
            break;
        }
        if (!in.read(reinterpret_cast<char*>(field + 1), 31))
            break;
        fields.emplace_back(reinterpret_cast<char const*>(field), 11);
        // The name takes up to 11 bytes and ends at the first zero byte, if there is one.
        fields.back().resize(fields.back().find('\0') == std::string::npos ? 11 : fields.back().find('\0'));
    }
    // A file of no attribute columns (its header ends after the first 32
    // bytes, each record only its deletion flag) is sound: its features
    // have no attributes, and nothing is missing.
    if (fields.empty() && ended && headerLength == 33 && recordLength >= 1 && size >= headerLength)
        return out;
    // A zero record length must be caught here, since it is the divisor further down.
    if (headerLength < 33 || recordLength == 0 || !ended || fields.empty() || size < headerLength) {
        out.push_back(Wide(dbf) + L" cannot be read (its header is damaged): the attributes could not be read; " +
                      what + L" have no attributes");
        return out;
    }
    // Descriptors that GDAL cannot make columns of (garbage in the header)
    // leave it reading the features without their attributes.
    int const read = GdalFieldCount(shp);
    // A count of -1 means GDAL could not open the file and says nothing about the columns, so the
    // check goes on to the records.
    if (read >= 0 && read < static_cast<int>(fields.size())) {
        out.push_back(Wide(dbf) + L" cannot be read (its header is damaged): the attributes could not be read (" +
                      (read == 0 ? std::wstring(L"none") : std::to_wstring(read)) + L" of the " +
                      std::to_wstring(fields.size()) + L" attribute columns its header declares); " + what +
                      (read == 0 ? L" have no attributes" : L" lack the others"));
        return out;
    }
    std::wstring names;
    for (auto const& f : fields)
        names += (names.empty() ? L"" : L", ") + Wide(f);
    // Records that the file really holds, and features that the index
    // (".shx", 8 bytes per feature after 100) counts.
    long long const held = (size - headerLength) / recordLength;
    // Neither declared records past the end of the file nor bytes past the declared count are
    // usable, so the smaller number counts. With 1000 bytes, a header of 97 and records of 30, 903
    // / 30 gives 30 whole records; if 40 are declared, 30 are readable.
    long long const readable = std::min<long long>(held, records);
    std::string const shx = SideFile(shp, ".shx", ".SHX");
    // Without an index the feature count is unknown (-1) and that comparison is skipped. An index
    // of 420 bytes gives (420 - 100) / 8 = 40 features; one shorter than 100 bytes gives 0.
    long long const features = shx.empty() ? -1 : std::max(0LL, (FileSize(shx) - 100) / 8);
    // Missing features are reported in preference to missing records, so one shortage does not
    // produce two warnings. The second message is left for files without an index, or whose
    // readable records still cover all features.
    if (features >= 0 && readable < features)
        out.push_back(Wide(dbf) + L" holds the attributes (" + names + L") of " + std::to_wstring(readable) + L" of " +
                      std::to_wstring(features) + (features == 1 ? L" feature of " : L" features of ") + Wide(shp) +
                      (features - readable == 1 ? L": the other has none" : L": the others have none"));
    else if (held < records)
        out.push_back(Wide(dbf) + L" is cut short: the attributes (" + names + L") of " +
                      std::to_wstring(records - held) +
                      (records - held == 1 ? L" record is missing" : L" records are missing"));
    return out;
}

void ShapeFileCheck::Report(std::string const& shp)
{
    for (auto const& w : Warnings(shp)) {
        std::string const line = "vexawrap warning: " + WideToUtf8String(w.c_str()) + "\n";
        // Written as narrow text for the same reason as in ReportError.
        std::fputs(line.c_str(), stderr);
    }
}

} // namespace vexa
