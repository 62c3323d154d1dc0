#pragma once

// Test support of the city object and markup tests: the shared recording
// processor and a model over a generated elevation grid
// (SmartCityTestModel.h), with WKT writers and a resource folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SmartCityTestModel.h"

namespace objecttest {

using smartcitytest::A2W_SLOW;
using smartcitytest::Box2;
using smartcitytest::RecordedInstance;
using smartcitytest::RecordedMesh;
using smartcitytest::RecordingProcessor;
using smartcitytest::Region;
using smartcitytest::Vec2;
using smartcitytest::Vec3;
using smartcitytest::Vec3f;
using smartcitytest::W2A_SLOW;

using smartcitytest::Plane;

inline std::wstring Number(double v)
{
    std::wstring s = std::to_wstring(v);
    return s;
}

inline std::wstring Polygon(const std::vector<Vec2>& ring)
{
    std::wstring text = L"POLYGON ((";
    for (size_t i = 0; i <= ring.size(); ++i) {
        const Vec2& p = ring[i % ring.size()];
        text += (i ? L", " : L"") + Number(p.x) + L" " + Number(p.y);
    }
    return text + L"))";
}

inline std::wstring Line(const std::vector<Vec2>& points)
{
    std::wstring text = L"LINESTRING (";
    for (size_t i = 0; i < points.size(); ++i)
        text += (i ? L", " : L"") + Number(points[i].x) + L" " + Number(points[i].y);
    return text + L")";
}

inline std::wstring Point(const Vec2& p)
{
    return L"POINT (" + Number(p.x) + L" " + Number(p.y) + L")";
}

// A model in a scratch folder with a 100 x 100 elevation grid of 1 m cells
// over (0, 0) to (100, 100), written as a GeoTIFF and registered as a
// terrain surface, and a resource folder with "assets/".
class ObjectModel : public smartcitytest::GridModel {
public:
    // extraColumns: schema lines to add to classes, by class name (the
    // model's template with more columns).
    explicit ObjectModel(const std::function<double(double, double)>& height = Plane,
                         const std::map<std::string, std::string>& extraColumns = {})
        : GridModel("pvsmartcity-objects", height, 100, extraColumns)
    {
        std::filesystem::create_directories(m_folder.fsPath() / "resources" / "assets");
    }

    std::wstring resources() const { return A2W_SLOW(m_folder.file("resources")); }
    // Puts a file into the resources' "assets" folder.
    void addAsset(const std::string& name) const
    {
        std::ofstream(m_folder.fsPath() / "resources" / "assets" / name) << "model";
    }
};

} // namespace objecttest
