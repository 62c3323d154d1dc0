#pragma once

#include <map>
#include <memory>
#include <string>

#include "IEnumerate.h"
#include "pvcore_export.h"

namespace zyl {

class SRSCoordSys;

// Questions about coordinate systems that need no SRSCoordSys, and the
// process-wide catalogue of all systems by category (built once, then
// read-only; any thread may read it).
class PVCORE_EXPORT SRSUtils {
public:
    struct CoordSysInfo {
        std::wstring code;
        std::wstring description;
        bool isArbitrary = false;  // projection "NERTH" or "NERTH-SRT"
        bool isGeographic = false; // projection "LL"
    };
    using Catalogue = std::multimap<std::wstring, CoordSysInfo>;

    SRSUtils() = delete;

    // Whether SRSCoordSys::Create gives a system for the text.
    static bool IsValid(const std::wstring& text);
    // The engine's code of an EPSG code ("4326", "EPSG:4326"); empty when
    // there is none.
    static std::wstring ConvertEpsgToTezoraCode(const std::wstring& text);
    static void GetCategories(IEnumerate<const wchar_t*>& sink);
    static void GetCoordinateSystems(const std::wstring& category, IEnumerate<CoordSysInfo>& sink);
    static std::wstring ConvertWktToCoordinateSystemCode(const std::wstring& text);
    static std::wstring ConvertCoordinateSystemCodeToWkt(const std::wstring& text);
    static bool CanTransform(const std::shared_ptr<SRSCoordSys>& from, const std::shared_ptr<SRSCoordSys>& to);
    static void LoadCoordinateSystems();
    static const Catalogue& GetCoordinateSystemList();

    static const std::wstring ProjectionLonLat;         // "LL"
    static const std::wstring ProjectionNonEarth;       // "NERTH"
    static const std::wstring ProjectionNonEarthScaled; // "NERTH-SRT"
};

} // namespace zyl
