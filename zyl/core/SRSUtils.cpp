/*
 * Offers look-ups by text and listings of the engine's dictionary. Validity checks and conversions
 * between code and WKT go through SRSCoordSys::Create and so use its cache, while listings and
 * EPSG conversion ask the engine's catalogue on each call. The full list by category is built once
 * from those same listing functions and then kept for the life of the process. Engine exceptions
 * are caught here and become empty or shortened results.
 */
#include "SRSUtils.h"

#include <mutex>
#include <vector>

#include "Enumerators.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "StringUtils.h"
#include "TzCoordinateSystemCatalog.h"
#include "TzCoordinateSystemException.h"
#include "TzCoordinateSystemFactory.h"

namespace zyl {

// These three are compared with the "Projection" property of catalogue entries, so they must match
// the engine's spelling exactly.
const std::wstring SRSUtils::ProjectionLonLat = L"LL";
const std::wstring SRSUtils::ProjectionNonEarth = L"NERTH";
const std::wstring SRSUtils::ProjectionNonEarthScaled = L"NERTH-SRT";

namespace {

std::once_flag catalogueOnce;
// Set inside the call_once on catalogueOnce and not changed afterwards, so readers that have
// passed the call_once need no lock.
SRSUtils::Catalogue* catalogue = nullptr;

std::wstring wideFromUtf8(const std::string& s)
{
    return StringUtils::Utf8String2WString(s);
}

// Uses the public listings, which log engine errors instead of throwing them. A category that
// fails midway keeps the entries it had delivered, and the build still counts as done: call_once
// will not run it again.
void buildCatalogue()
{
    catalogue = new SRSUtils::Catalogue();
    std::vector<std::wstring> categories;
    // Collects the names as strings of their own, since GetCategories hands out pointers that last
    // only for the sink call.
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> intoCategories(categories);
    SRSUtils::GetCategories(intoCategories);
    for (const std::wstring& category : categories) {
        std::vector<SRSUtils::CoordSysInfo> systems;
        EnumerateIntoPushBackContainer<SRSUtils::CoordSysInfo, std::vector<SRSUtils::CoordSysInfo>> intoSystems(
            systems);
        SRSUtils::GetCoordinateSystems(category, intoSystems);
        for (const SRSUtils::CoordSysInfo& info : systems)
            catalogue->emplace(category, info);
    }
}

} // namespace

bool SRSUtils::IsValid(const std::wstring& text)
{
    // Valid means usable: exactly the texts that give a system, EPSG codes
    // included.
    return SRSCoordSys::Create(text) != nullptr;
}

// Every failure gives an empty string and no log line, because SRSCoordSys::Create takes that as a
// sign to try the text as it stands.
std::wstring SRSUtils::ConvertEpsgToTezoraCode(const std::wstring& text)
{
    try {
        tezora::TzCoordinateSystemFactory factory;
        const std::shared_ptr<tezora::TzCoordinateSystemCatalog> catalog = factory.GetCatalog();
        if (!catalog)
            return std::wstring();
        const std::shared_ptr<tezora::TzCoordinateSystemFormatConverter> converter = catalog->GetCodeFormatConverter();
        if (!converter)
            return std::wstring();
        // The converter gets the bare number: "EPSG:31467" and "31467" both arrive as "31467".
        const std::wstring number = StringUtils::StartsWith(text, L"EPSG:", false) ? text.substr(5) : text;
        return wideFromUtf8(converter->ConvertCode(tezora::TzCoordinateSystemFormatConverter::Epsg,
                                                   StringUtils::WString2Utf8String(number),
                                                   tezora::TzCoordinateSystemFormatConverter::EngineCode));
    } catch (const tezora::TzCoordinateSystemException&) {
        return std::wstring();
    }
}

void SRSUtils::GetCategories(IEnumerate<const wchar_t*>& sink)
{
    try {
        tezora::TzCoordinateSystemFactory factory;
        const std::shared_ptr<tezora::TzCoordinateSystemCatalog> catalog = factory.GetCatalog();
        if (!catalog)
            throw tezora::TzCoordinateSystemException("No coordinate-system catalogue", "");
        for (const std::string& name : catalog->EnumerateCategories()) {
            const std::wstring w = wideFromUtf8(name);
            // The pointer dies with w at the end of this turn of the loop. A sink that returns
            // false stops the listing.
            if (!sink(w.c_str()))
                return;
        }
    } catch (const tezora::TzCoordinateSystemException& e) {
        ZYL_LOG_WARN(L"Coordinate system error: " << wideFromUtf8(e.GetDetails()));
    }
}

void SRSUtils::GetCoordinateSystems(const std::wstring& category, IEnumerate<CoordSysInfo>& sink)
{
    try {
        tezora::TzCoordinateSystemFactory factory;
        const std::shared_ptr<tezora::TzCoordinateSystemCatalog> catalog = factory.GetCatalog();
        if (!catalog)
            throw tezora::TzCoordinateSystemException("No coordinate-system catalogue", "");
        for (const auto& item : catalog->EnumerateCoordinateSystems(StringUtils::WString2Utf8String(category))) {
            CoordSysInfo info;
            const std::string* code = item.FindProperty("Code");
            // An entry without a code could not be asked for later, so it is left out. One without
            // a projection is left out below, as its kind cannot be told.
            if (!code)
                continue;
            info.code = wideFromUtf8(*code);
            const std::string* projection = item.FindProperty("Projection");
            if (!projection)
                continue;
            const std::wstring key = wideFromUtf8(*projection);
            // Any other projection sets neither flag, which marks an ordinary projected system. A
            // missing description, by contrast, does not exclude the entry.
            if (key == ProjectionLonLat)
                info.isGeographic = true;
            else if (key == ProjectionNonEarth || key == ProjectionNonEarthScaled)
                info.isArbitrary = true;
            if (const std::string* description = item.FindProperty("Description"))
                info.description = wideFromUtf8(*description);
            if (!sink(info))
                return;
        }
    } catch (const tezora::TzCoordinateSystemException& e) {
        ZYL_LOG_WARN(L"Coordinate system error: " << wideFromUtf8(e.GetDetails()));
    }
}

std::wstring SRSUtils::ConvertWktToCoordinateSystemCode(const std::wstring& text)
{
    const std::shared_ptr<SRSCoordSys> cs = SRSCoordSys::Create(text);
    // Empty has two meanings here: no system could be made, or one was read from WKT that the
    // engine could not identify with a code.
    return cs ? cs->GetCode() : std::wstring();
}

std::wstring SRSUtils::ConvertCoordinateSystemCodeToWkt(const std::wstring& text)
{
    const std::shared_ptr<SRSCoordSys> cs = SRSCoordSys::Create(text);
    // A text that was read as WKT comes back as given, since its system keeps it; for a code the
    // engine may have to write the WKT first.
    return cs ? cs->GetWkt() : std::wstring();
}

bool SRSUtils::CanTransform(const std::shared_ptr<SRSCoordSys>& from, const std::shared_ptr<SRSCoordSys>& to)
{
    if (!from || !to)
        return false;
    // Systems read from unidentified WKT have no code: equal empty codes prove nothing.
    const std::wstring code = from->GetCode();
    // Must come before the attempt below: SRSTransform::Create returns empty for two pointers to
    // one object, which would read as "cannot transform".
    if (!code.empty() && code == to->GetCode())
        return true;
    // The transform is built only to learn whether it exists and is released at once, so callers
    // that need it afterwards must create it again.
    return SRSTransform::Create(from, to) != nullptr;
}

void SRSUtils::LoadCoordinateSystems()
{
    // Optional: calling this early moves the cost of the build away from the first
    // GetCoordinateSystemList. Both share one flag, so whichever comes first builds and a thread
    // arriving meanwhile waits.
    std::call_once(catalogueOnce, buildCatalogue);
}

const SRSUtils::Catalogue& SRSUtils::GetCoordinateSystemList()
{
    std::call_once(catalogueOnce, buildCatalogue);
    // The reference stays valid until the process ends, because the catalogue is not freed or
    // rebuilt.
    return *catalogue;
}

} // namespace zyl
