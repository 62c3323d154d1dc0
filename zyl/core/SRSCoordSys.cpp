/*
 * Turns texts (engine codes, EPSG numbers or WKT) into coordinate system objects and answers
 * questions about them by asking the engine. Create first maps an EPSG number to an engine code,
 * then CreateCS looks in one process-wide cache and goes to the engine only for a text it has not
 * met. Systems from the cache are shared, so their unit is fixed; CreateWithUnitCode gives a
 * separate copy whose unit may change. The WKT text is the one piece of state filled late, under a
 * lock of its own.
 */
#include "SRSCoordSys.h"

#include <cfloat>
#include <cmath>
#include <map>

#include "Log.h"
#include "SRSTransform.h"
#include "SRSUtils.h"
#include "StringUtils.h"
#include "TzCoordinateSystem.h"
#include "TzCoordinateSystemException.h"
#include "TzCoordinateSystemFactory.h"
#include "TzCoordinateSystemTransform.h"

namespace zyl {

namespace {

// Process-wide, made once on first use and never freed.
struct CoordSysCache {
    // Guards the three members below. It is not recursive, so nothing that runs while CreateCS
    // holds it may call Create.
    std::mutex lock;
    // An entry with an empty pointer marks a text that was refused; refusals then holds the reason
    // under the same text.
    std::map<std::wstring, std::shared_ptr<SRSCoordSys>> systems;
    // Why each text that gave no system was refused, as the engine said.
    std::map<std::wstring, std::wstring> refusals;
    // Used only by CreateCS, with the lock held.
    tezora::TzCoordinateSystemFactory factory;
};

std::once_flag cacheOnce;
CoordSysCache* cache = nullptr;

CoordSysCache& theCache()
{
    std::call_once(cacheOnce, [] { cache = new CoordSysCache(); });
    return *cache;
}

std::wstring wide(const std::string& s)
{
    return StringUtils::Utf8String2WString(s);
}

std::string narrow(const std::wstring& s)
{
    return StringUtils::WString2Utf8String(s);
}

// 4 or 5 decimal digits after an optional "EPSG:".
bool isEpsgCode(const std::wstring& text)
{
    // The prefix is five characters long: "EPSG:31467" leaves "31467", and a bare "4326" stays
    // whole. "LL84" has the right length but fails the digit test below, so it is treated as an
    // engine code.
    const std::wstring rest = StringUtils::StartsWith(text, L"EPSG:", false) ? text.substr(5) : text;
    if (rest.size() != 4 && rest.size() != 5)
        return false;
    for (wchar_t c : rest)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

} // namespace

SRSCoordSys::SRSCoordSys(std::shared_ptr<tezora::TzCoordinateSystem> cs, const std::wstring& wkt, bool shared)
    : m_cs(std::move(cs))
    , m_wkt(wkt)
    , m_shared(shared)
{
}

SRSCoordSys::~SRSCoordSys() = default;

std::shared_ptr<SRSCoordSys> SRSCoordSys::Create(const std::wstring& text, std::wstring* reason)
{
    // "4326" and "EPSG:4326" become the same engine code here and so share one cache entry. When
    // the number has no engine code, the text goes on unchanged and CreateCS decides.
    if (isEpsgCode(text)) {
        const std::wstring code = SRSUtils::ConvertEpsgToTezoraCode(text);
        if (!code.empty())
            return CreateCS(code, reason);
    }
    return CreateCS(text, reason);
}

std::shared_ptr<SRSCoordSys> SRSCoordSys::CreateCS(const std::wstring& text, std::wstring* reason)
{
    // Cleared first, so that a reason left from an earlier call cannot be taken for a failure of
    // this one.
    if (reason)
        reason->clear();
    // Refused before the cache is touched: an empty text is neither stored nor logged.
    if (text.empty()) {
        if (reason)
            *reason = L"No coordinate system text";
        return nullptr;
    }
    CoordSysCache& c = theCache();
    // Held until the return, across the engine calls too. Two threads asking for the same new text
    // therefore get one object, but a slow creation also holds up look-ups of other texts.
    std::lock_guard<std::mutex> lock(c.lock);
    auto it = c.systems.find(text);
    if (it != c.systems.end()) {
        // A refused text is answered from the cache with its first reason, without another engine
        // call or log line.
        if (reason)
            *reason = it->second ? std::wstring() : c.refusals[text];
        return it->second;
    }

    const std::string utf8 = narrow(text);
    std::shared_ptr<tezora::TzCoordinateSystem> cs;
    std::wstring wkt;
    std::string codeFailure, wktFailure;
    const auto describe = [](const tezora::TzCoordinateSystemException& e) {
        return e.GetDetails().empty() ? e.GetExceptionMessage() : e.GetExceptionMessage() + ": " + e.GetDetails();
    };
    // Both attempts keep their failure as text instead of letting the exception out, so that the
    // other reading of the text can still be tried.
    const auto fromCode = [&] {
        try {
            cs = c.factory.CreateFromCode(utf8);
        } catch (const tezora::TzCoordinateSystemException& e) {
            codeFailure = describe(e);
        }
    };
    const auto fromWkt = [&] {
        try {
            cs = c.factory.Create(utf8);
            // Kept as the caller wrote it, so GetWkt returns this very text. A system made from a
            // code starts with no WKT, and the first GetWkt derives it.
            wkt = text;
        } catch (const tezora::TzCoordinateSystemException& e) {
            wktFailure = describe(e);
        }
    };
    // A text with brackets is WKT first (no code has brackets): its parse
    // need not wait for the dictionary that a code's look-up needs.
    const bool bracketed = text.find(L'[') != std::wstring::npos;
    if (bracketed)
        fromWkt();
    if (!cs)
        fromCode();
    // Without brackets the order is code first, then WKT. The bracketed test keeps a WKT that has
    // already failed from being parsed twice.
    if (!cs && !bracketed)
        fromWkt();
    std::shared_ptr<SRSCoordSys> result;
    std::wstring code;
    if (cs) {
        // Read before the next line moves cs away and leaves it empty.
        code = wide(cs->GetCode());
        result.reset(new SRSCoordSys(std::move(cs), wkt, true));
    } else {
        // A text with brackets was meant as WKT, anything else as a code.
        const std::wstring why = wide(bracketed || codeFailure.empty() ? wktFailure : codeFailure);
        c.refusals[text] = why;
        // Cut to 80 characters because a WKT text can be very long.
        ZYL_LOG_WARN(L"Coordinate system error: Create(" << text.substr(0, 80) << L"): " << why);
        if (reason)
            *reason = why;
    }
    // Stored for a refusal as well: the empty pointer is what makes the next request for this text
    // return at once.
    c.systems[text] = result;
    // Also filed under its own code, so a later request for that code needs no engine call. A
    // system read from unidentified WKT has no code and is found by its text alone.
    if (!code.empty())
        c.systems[code] = result;
    return result;
}

bool SRSCoordSys::IsGeographic() const
{
    return m_cs->GetProjectionCode() == tezora::TzCoordinateSystem::ProjectionLonLat;
}

bool SRSCoordSys::IsArbitrary() const
{
    const int p = m_cs->GetProjectionCode();
    return p == tezora::TzCoordinateSystem::ProjectionNonEarth ||
           p == tezora::TzCoordinateSystem::ProjectionNonEarthScaled;
}

bool SRSCoordSys::IsSameAs(const SRSCoordSys* other) const
{
    return other && m_cs->IsSame(*other->m_cs);
}

// The direction matters: the engine is asked for a transform from this system to other, and the
// result is dropped. An engine exception counts as no.
bool SRSCoordSys::IsCompatibleWith(const SRSCoordSys* other) const
{
    if (!other)
        return false;
    if (m_cs->IsSame(*other->m_cs))
        return true;
    try {
        tezora::TzCoordinateSystemFactory factory;
        return factory.GetTransform(*m_cs, *other->m_cs) != nullptr;
    } catch (const tezora::TzCoordinateSystemException&) {
        return false;
    }
}

std::wstring SRSCoordSys::GetCode() const
{
    return wide(m_cs->GetCode());
}

std::wstring SRSCoordSys::GetDescription() const
{
    return wide(m_cs->GetDescription());
}

void SRSCoordSys::GetCategories(IEnumerate<const wchar_t*>& sink) const
{
    for (const std::string& name : m_cs->GetCategories()) {
        const std::wstring w = wide(name);
        // The pointer is valid only during this call, so a sink that keeps the name must copy it.
        // A false result from the sink ends the listing.
        if (!sink(w.c_str()))
            return;
    }
}

std::wstring SRSCoordSys::GetUnits() const
{
    return wide(m_cs->GetUnits());
}

double SRSCoordSys::GetUnitScale() const
{
    // This scale serves lengths in the plane, as in GetPrecision. Heights of geographic systems
    // are in metres, and SRSTransform does not use this value for them.
    if (IsGeographic())
        return 111325.0;
    return m_cs->GetUnitScale();
}

int32_t SRSCoordSys::GetPrecision(int32_t exponent) const
{
    // log10 rather than log(s) / log(10): the quotient misses powers of ten
    // (1000 gives 2.9999999999999996, one decimal short for kilometres).
    const double x = std::log10(GetUnitScale());
    // The power of ten at or below the unit's length. For 10^-2 metres, a metre gives 0 + 2 = 2
    // decimals, a foot (0.3048, so n is -1) gives 1, and a geographic system (111325, so n is 5)
    // gives 7. With metres and exponent 3 the result is -3, returned as 0.
    const int32_t n = int32_t(std::floor(x));
    const int32_t digits = n - exponent;
    return digits < 0 ? 0 : digits;
}

const BBox<2, double> SRSCoordSys::GetBoundary() const
{
    return BBox<2, double>(Vec<2, double>(m_cs->GetMinX(), m_cs->GetMinY()),
                           Vec<2, double>(m_cs->GetMaxX(), m_cs->GetMaxY()));
}

SRSCoordSys::UnitCode SRSCoordSys::GetUnitCode() const
{
    return UnitCode(m_cs->GetUnitCode());
}

void SRSCoordSys::SetUnitCode(UnitCode code)
{
    if (m_shared) {
        ZYL_LOG_WARN(L"Coordinate system error: SetUnitCode(" << GetCode()
                                                              << L"): the system is shared by every holder; "
                                                                 L"CreateWithUnitCode makes a system of its own");
        return;
    }
    try {
        m_cs->SetUnitCode(int(code));
        // The stored WKT names the old unit, so it is dropped once the engine has accepted the new
        // one, and GetWkt writes it afresh. The lock covers the text only, not the engine system.
        std::lock_guard<std::mutex> lock(m_wktLock);
        m_wkt.clear();
    } catch (const tezora::TzCoordinateSystemException& e) {
        ZYL_LOG_WARN(L"Coordinate system error: SetUnitCode(" << GetCode() << L"): " << wide(e.GetDetails()));
    }
}

std::shared_ptr<SRSCoordSys> SRSCoordSys::CreateWithUnitCode(UnitCode code) const
{
    try {
        // The clone keeps the change away from the holders of this system. The new object starts
        // with empty WKT, so its text will be derived with the new unit, and it is marked as not
        // shared, so SetUnitCode works on it.
        std::shared_ptr<tezora::TzCoordinateSystem> copy = m_cs->Clone();
        copy->SetUnitCode(int(code));
        return std::shared_ptr<SRSCoordSys>(new SRSCoordSys(std::move(copy), std::wstring(), false));
    } catch (const tezora::TzCoordinateSystemException& e) {
        ZYL_LOG_WARN(L"Coordinate system error: SetUnitCode(" << GetCode() << L"): " << wide(e.GetDetails()));
        return nullptr;
    }
}

std::wstring SRSCoordSys::GetWkt() const
{
    // Under the object's lock, so that two threads asking first fill it once.
    std::lock_guard<std::mutex> lock(m_wktLock);
    // After a failed conversion the text stays empty, so the caller gets an empty string and the
    // next call tries again.
    if (m_wkt.empty()) {
        try {
            tezora::TzCoordinateSystemFactory factory;
            m_wkt = wide(factory.ConvertCoordinateSystemToWkt(*m_cs));
        } catch (const tezora::TzCoordinateSystemException& e) {
            ZYL_LOG_WARN(L"Coordinate system error: GetWkt(" << GetCode() << L"): " << wide(e.GetDetails()));
        }
    }
    return m_wkt;
}

std::shared_ptr<SRSCoordSys> SRSCoordSys::GetBestFittingUTM84Projection(const BBox<2, double>& region) const
{
    const std::shared_ptr<SRSCoordSys> lonlat = Create(L"LL84");
    // The transform needs shared pointers, so this system is fetched again by its code. For LL84
    // both pointers come from the same cache entry, no transform is made, and the centre is used
    // as it stands.
    const std::shared_ptr<SRSCoordSys> self = Create(GetCode());
    const std::shared_ptr<SRSTransform> transform = SRSTransform::Create(self, lonlat);
    Vec<2, double> centre((region.min.x + region.max.x) / 2, (region.min.y + region.max.y) / 2);
    if (transform) {
        if (!transform->Transform(centre)) {
            ZYL_LOG_WARN(L"Coordinate system error: GetBestFittingUTM84Projection(" << GetCode()
                                                                                    << L"): the region's centre has "
                                                                                       L"no longitude and latitude");
            return nullptr;
        }
    } else if (GetCode() != L"LL84") {
        centre = Vec<2, double>(0.0, 0.0);
    }
    const double lon = centre.x;
    const double lat = centre.y;
    // NaN would pass both limits below and reach the conversion to int, which is undefined for it.
    if (!std::isfinite(lon) || !std::isfinite(lat))
        return nullptr;
    // 1 + floor((lon + 180) / 6) for lon >= -180, limited to the zones that exist.
    const double z = 1.0 - std::trunc((lon + 180.0) * -0.16666666666666666);
    // Longitude 9 gives 1 + trunc(31.5) = 32. Longitude 180 gives 61 and is brought back to 60;
    // -190 gives 0 and becomes 1. The limits are applied before the conversion, so a huge value
    // cannot overflow the int.
    const int zone = z < 1.0 ? 1 : (z > 60.0 ? 60 : int(z));
    // A centre exactly on the equator counts as south.
    const std::wstring code = L"UTM84-" + std::to_wstring(zone) + (lat > 0 ? L"N" : L"S");
    return Create(code);
}

} // namespace zyl
