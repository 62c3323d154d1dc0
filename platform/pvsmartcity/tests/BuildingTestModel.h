/*
 * Turns rings of plan coordinates into WKT footprints, stores them as building records over a
 * generated elevation grid, and runs the city engine on them into a processor whose recording the
 * tests inspect. A test creates the model, inserts records with building() or buildingOf(), then
 * calls generate() for a region. Rings are passed around open, without a repeated last vertex, and
 * Wkt() closes them. Between beginBulk() and endBulk() the inserts share one record object;
 * outside that pair an insert makes its own.
 */
#pragma once

// Test support of the building tests: the shared recording processor and a
// model over a generated elevation grid (SmartCityTestModel.h), with
// buildings inserted by the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Building.h"
#include "CityDatabase.h"
#include "CityEngine.h"
#include "SmartCityGenerator.h"
#include "SmartCityTestModel.h"
#include "StringConvert.h"

namespace buildingtest {

using smartcitytest::A2W_SLOW;
using smartcitytest::Box2;
using smartcitytest::RecordedInstance;
using smartcitytest::RecordedMesh;
using smartcitytest::RecordingProcessor;
using smartcitytest::Vec2;
using smartcitytest::Vec3;
using smartcitytest::Vec3f;
using smartcitytest::W2A_SLOW;
using Ring = std::vector<Vec2>;

// With x0 < x1 and y0 < y1 the ring runs counter-clockwise; Reversed() gives the other winding.
inline std::vector<Vec2> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<Vec2> Reversed(std::vector<Vec2> ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// The vertices lie on the circle, so the polygon is smaller than the disc: r = 1 and n = 4 give an
// area of 2, not 3.14.
inline std::vector<Vec2> Circle(double cx, double cy, double r, int n)
{
    std::vector<Vec2> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return ring;
}

// WKT of polygons, each a list of rings (first the outer one), written
// with every digit a double needs.
inline std::wstring Wkt(const std::vector<std::vector<Ring>>& polygons)
{
    auto number = [](double v) {
        // The longest output of %.17g is 24 characters (sign, 17 digits, point, four-character
        // exponent with its sign), so 40 leaves room for the terminator.
        char buffer[40];
        std::snprintf(buffer, sizeof(buffer), "%.17g", v);
        return A2W_SLOW(buffer);
    };
    auto polygon = [&](const std::vector<Ring>& rings) {
        std::wstring text = L"(";
        for (size_t r = 0; r < rings.size(); ++r) {
            text += r ? L", (" : L"(";
            // Runs one past the last vertex; the modulo then yields vertex 0 again, which closes
            // the ring as WKT requires. Four corners give five points.
            for (size_t i = 0; i <= rings[r].size(); ++i) {
                const Vec2& p = rings[r][i % rings[r].size()];
                text += (i ? L", " : L"") + number(p.x) + L" " + number(p.y);
            }
            text += L")";
        }
        return text + L")";
    };
    if (polygons.size() == 1)
        return L"POLYGON " + polygon(polygons[0]);
    std::wstring text = L"MULTIPOLYGON (";
    for (size_t p = 0; p < polygons.size(); ++p)
        text += (p ? L", " : L"") + polygon(polygons[p]);
    return text + L")";
}

// What a building record holds besides its footprint.
struct BuildingValues {
    // When false, buildingOf() does not call setRoofHeight(), so roofHeight is ignored.
    bool hasRoofHeight = true;
    double roofHeight = 12.0;
    bool absolute = false;
    double elevationOffset = 0.0;
    std::wstring modelUri;
    bool modelVisible = true;
    double modelTranslateZ = 0.0;
};

// A model with a side x side elevation grid of 1 m cells over (0, 0) to
// (side, side).
class BuildingModel : public smartcitytest::GridModel {
public:
    explicit BuildingModel(const std::function<double(double, double)>& height, int side = 200)
        : GridModel("pvsmartcity-buildings", height, side)
    {
    }

    // Many inserts in one transaction.
    void beginBulk()
    {
        m_bulk = std::make_unique<zyl::Building>(db);
        m_bulk->beginBulk();
    }
    void endBulk()
    {
        m_bulk->endBulk();
        m_bulk.reset();
    }

    // polygons: each its outer ring and then its holes.
    int64_t buildingOf(const std::vector<std::vector<Ring>>& polygons, const BuildingValues& v = {})
    {
        std::unique_ptr<zyl::Building> own;
        // Null outside a bulk run; the insert then uses a record that lives until this method
        // returns.
        zyl::Building* record = m_bulk.get();
        if (!record) {
            own = std::make_unique<zyl::Building>(db);
            record = own.get();
        }
        // The bulk record still holds the previous building's values, so it is emptied before the
        // new ones are set.
        record->clear();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(record->setGeometryText(Wkt(polygons).c_str()));
        if (v.hasRoofHeight)
            record->setRoofHeight(v.roofHeight);
        record->setRoofHeightAbsolute(v.absolute);
        record->setElevationOffset(v.elevationOffset);
        // Without a URI the visibility and the vertical shift in v are not written either.
        if (!v.modelUri.empty()) {
            record->setModelUri(v.modelUri);
            record->setModelVisible(v.modelVisible);
            record->setModelTranslateZ(v.modelTranslateZ);
        }
        int64_t id = 0;
        EXPECT_TRUE(record->insert(&id));
        return id;
    }
    int64_t building(const Ring& outer, const BuildingValues& v = {}) { return buildingOf({{outer}}, v); }

    short buildingClass() const { return short(db->GetClassID(zyl::Building::ClassName())); }

    RecordingProcessor generate(const Box2& region, int lod = 1) const { return generate(region, settings(lod)); }
    RecordingProcessor generate(const Box2& region, const SmartCity::SmartCityGenerator::Settings& s) const
    {
        RecordingProcessor processor;
        SmartCity::CityEngine().generate(processor, s, region, L"", {buildingClass()});
        return processor;
    }

private:
    // Set only between beginBulk() and endBulk(). As a member of the derived class it is destroyed
    // before the base class with its database.
    std::unique_ptr<zyl::Building> m_bulk;
};

} // namespace buildingtest
