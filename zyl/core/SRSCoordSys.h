#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "BBox.h"
#include "IEnumerate.h"
#include "pvcore_export.h"

namespace tezora {
class TzCoordinateSystem;
}

namespace zyl {

// One coordinate system of the engine (tezora over PROJ). Made only by
// Create, which keeps every system it made in a process-wide cache: the same
// text always gives the same shared object, which lives until the process
// ends. Queries take no lock; an object may be shared between threads.
class PVCORE_EXPORT SRSCoordSys {
public:
    // The engine's linear unit codes, passed through unchanged: 1 m, 2 and 4
    // feet, 3 and 6 inches, 7 cm, 8 km, 9 yd, 11 mi, 19 mm; 0 after a failure.
    enum UnitCode : int32_t {
        UnitUnknown = 0,
        UnitMeter = 1,
        UnitUSFoot = 2,
        UnitUSInch = 3,
        UnitFoot = 4,
        UnitInch = 6,
        UnitCentimeter = 7,
        UnitKilometer = 8,
        UnitYard = 9,
        UnitMile = 11,
        UnitMillimeter = 19,
    };

    // The system of an engine code ("LL84"), an EPSG code ("4326",
    // "EPSG:31467") or a WKT text; empty when none can be made, and then
    // the engine's reason is logged (once per text) and given in reason.
    // A system made is usable: its transforms can be computed.
    static std::shared_ptr<SRSCoordSys> Create(const std::wstring& text, std::wstring* reason = nullptr);

    ~SRSCoordSys();
    SRSCoordSys(const SRSCoordSys&) = delete;
    SRSCoordSys& operator=(const SRSCoordSys&) = delete;

    bool IsGeographic() const;
    bool IsArbitrary() const;
    bool IsSameAs(const SRSCoordSys* other) const;
    // Whether coordinates can be carried from this system into other.
    bool IsCompatibleWith(const SRSCoordSys* other) const;

    std::wstring GetCode() const;
    std::wstring GetDescription() const;
    void GetCategories(IEnumerate<const wchar_t*>& sink) const;
    std::wstring GetUnits() const;
    // Metres per unit; 111325 for geographic systems.
    double GetUnitScale() const;
    // Decimals needed to show 10^exponent metres.
    int32_t GetPrecision(int32_t exponent) const;
    const BBox<2, double> GetBoundary() const;
    UnitCode GetUnitCode() const;
    // Changes the unit of a system that only this caller holds (one made by
    // CreateWithUnitCode). A system from Create is shared by every holder
    // through the cache, so its unit is not changed: a WARN is logged.
    void SetUnitCode(UnitCode code);
    // A new system, not cached, equal to this one but in the given unit;
    // empty (WARN logged) when the unit cannot be changed.
    std::shared_ptr<SRSCoordSys> CreateWithUnitCode(UnitCode code) const;
    std::wstring GetWkt() const;

    // The WGS 84 UTM zone system ("UTM84-<zone><N|S>") whose zone holds the
    // centre of region (in this system's coordinates); empty when it cannot
    // be made.
    std::shared_ptr<SRSCoordSys> GetBestFittingUTM84Projection(const BBox<2, double>& region) const;

    // The engine system (for transforms).
    const std::shared_ptr<tezora::TzCoordinateSystem>& engineSystem() const { return m_cs; }

private:
    SRSCoordSys(std::shared_ptr<tezora::TzCoordinateSystem> cs, const std::wstring& wkt, bool shared);
    static std::shared_ptr<SRSCoordSys> CreateCS(const std::wstring& text, std::wstring* reason);

    std::shared_ptr<tezora::TzCoordinateSystem> m_cs;
    // The WKT the system was made from, else filled by the first GetWkt.
    mutable std::mutex m_wktLock;
    mutable std::wstring m_wkt;
    // Held by the cache, so every holder shares it.
    const bool m_shared;
};

} // namespace zyl
