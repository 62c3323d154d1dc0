#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tezora_export.h"

namespace tezora {

// One coordinate system of the engine: what the dictionary (or a parsed WKT)
// says about it, plus a definition that PROJ can read. Made only by
// TzCoordinateSystemFactory. The queries read plain fields, so an object may
// be read by several threads at once; SetUnitCode changes the object and must
// not run while others use it (Clone first to change a shared system).
class TEZORA_EXPORT TzCoordinateSystem {
public:
    enum class Kind { Geographic, Projected, Local };

    // Projection numbers that callers test.
    static constexpr int ProjectionLonLat = 1;
    static constexpr int ProjectionNonEarth = 55;
    static constexpr int ProjectionNonEarthScaled = 64;

    // Empty for a system read from a WKT text that no dictionary entry matches.
    const std::string& GetCode() const { return m_code; }
    const std::string& GetDescription() const { return m_description; }
    // The projection key ("LL", "NERTH", "TM", ...) and number (1 lon/lat, 55 local XY).
    const std::string& GetProjection() const { return m_projection; }
    int GetProjectionCode() const { return m_projectionCode; }
    const std::string& GetUnits() const { return m_unitName; }
    // Metres per unit (radians per unit for geographic systems).
    double GetUnitScale() const { return m_unitScale; }
    int GetUnitCode() const { return m_unitCode; }
    // Extent in the system's own coordinates (x = longitude for geographic systems).
    double GetMinX() const { return m_minX; }
    double GetMinY() const { return m_minY; }
    double GetMaxX() const { return m_maxX; }
    double GetMaxY() const { return m_maxY; }
    const std::vector<std::string>& GetCategories() const { return m_categories; }
    // The EPSG code, 0 when none describes the system.
    int GetEpsgCode() const { return m_epsg; }
    Kind GetKind() const { return m_kind; }
    // What PROJ reads to make the system ("EPSG:n" or a WKT); empty for local systems.
    const std::string& GetDefinition() const { return m_definition; }

    // Changes the linear unit: 1 m, 2 US ft, 3 US in, 4 ft, 6 in, 7 cm, 8 km,
    // 9 yd, 11 mi, 19 mm. Coordinates are then read in the new unit. Throws
    // TzCoordinateSystemException for another code or a geographic system.
    void SetUnitCode(int unitCode);

    // Same system: equal codes and units, or for systems without a code an
    // equivalent definition.
    bool IsSame(const TzCoordinateSystem& other) const;

    // An independent copy (SetUnitCode on it leaves this object alone).
    std::shared_ptr<TzCoordinateSystem> Clone() const;

private:
    friend class TzCoordinateSystemFactory;
    TzCoordinateSystem() = default;

    std::string m_code;
    std::string m_description;
    std::string m_projection;
    int m_projectionCode = 0;
    std::string m_unitName;
    double m_unitScale = 1.0;
    int m_unitCode = 0;
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    std::vector<std::string> m_categories;
    int m_epsg = 0;
    Kind m_kind = Kind::Local;
    std::string m_definition;
};

} // namespace tezora
