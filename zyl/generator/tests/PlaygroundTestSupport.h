#pragma once

// Helpers of the sketch preview tests: city models with features and layers
// written through the model database, and geometries from point lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CityObject.h"
#include "CityTestSupport.h"
#include "GeometryBuffer.h"
#include "Layer.h"
#include "LayerTiling.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"

namespace playgroundtest {

using zyl::GeometryBuffer;
using zyl::Vec;

// Features of the class from WKT texts, inserted in the order given.
inline void AddFeatures(citytest::CityModel& model, const std::wstring& className,
                        const std::vector<std::wstring>& wkts)
{
    zyl::CityObject object(model.db(), className);
    ASSERT_TRUE(object.isValid()) << zyl::W2A_SLOW(className);
    for (const std::wstring& wkt : wkts) {
        object.clear();
        ASSERT_TRUE(object.setGeometryText(wkt.c_str())) << zyl::W2A_SLOW(wkt);
        ASSERT_TRUE(object.insert(nullptr));
    }
}

// A layer row as the city generator writes one: region, origin and system.
inline void AddLayer(citytest::CityModel& model, const zyl::BBox<2, double>& region, const Vec<3, double>& origin,
                     const std::wstring& srsCode)
{
    zyl::Layer layer(model.db());
    ASSERT_TRUE(layer.isValid());
    layer.clear();
    ASSERT_TRUE(layer.setNamePrefix(L"Ground"));
    ASSERT_TRUE(layer.setClassNames(L"Buildings"));
    const auto srs = zyl::SRSCoordSys::Create(srsCode);
    ASSERT_TRUE(srs);
    ASSERT_TRUE(layer.setSrsWkt(srs->GetWkt()));
    ASSERT_TRUE(layer.setOrigin(origin.x, origin.y, origin.z));
    ASSERT_TRUE(layer.setValue(zyl::Layer::_Tile(), zyl::LayerTiling::Format(256.0, region)));
    ASSERT_TRUE(layer.insert(nullptr));
}

// One contour per list; a polygon's rings are given closed.
inline GeometryBuffer Geometry(int type, const std::vector<std::vector<Vec<3, double>>>& contours, bool is3D = false)
{
    GeometryBuffer g(8, is3D ? VexaDimensionality_Z : VexaDimensionality_XY, !is3D);
    g.SetGeometryType(type);
    for (const auto& contour : contours)
        for (size_t i = 0; i < contour.size(); ++i) {
            if (i == 0)
                g.MoveTo(contour[i]);
            else
                g.LineTo(contour[i]);
        }
    return g;
}

inline std::vector<std::vector<Vec<3, double>>> Contours(const GeometryBuffer& g)
{
    std::vector<std::vector<Vec<3, double>>> out;
    for (int c = 0; c < g.cntr_count(); ++c) {
        out.emplace_back();
        for (int i = g.contour_start_point(c); i <= g.contour_end_point(c); ++i)
            out.back().push_back(g.GetPoint(i));
    }
    return out;
}

inline std::string Text(const std::vector<std::vector<Vec<3, double>>>& contours)
{
    std::string s;
    for (const auto& contour : contours) {
        s += "(";
        for (const auto& p : contour)
            s += " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
        s += " )";
    }
    return s;
}

} // namespace playgroundtest
