#pragma once

// Test and benchmark support: the ground hierarchy the tile generator hands
// to the city engine, built here from a height function. The region is cut
// into cells x cells squares of two triangles each; the vertices are stored
// as floats relative to `origin`, as the tile generator's ground tiles are.
// No GoogleTest here: the benchmarks include it too.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "BBox.h"
#include "SmartCityGenerator.h"
#include "Vec.h"
#include "bvh/bvh.h"
#include "bvh/bvh_triangle_intersector.h"
#include "bvh/simple_primitive_iterator.h"

struct RelativeGround {
    zyl::Vec<3, double> origin;
    std::vector<float> vertices;
    std::vector<int32_t> triangles;
    std::shared_ptr<vexa::bvh> bvh;
    std::shared_ptr<vexa::bvh_primitive_intersector> intersector;

    RelativeGround(const std::function<double(double, double)>& height, const zyl::Vec<3, double>& origin,
                   const zyl::BBox<2, double>& region, int cells)
        : origin(origin)
    {
        for (int j = 0; j <= cells; ++j) {
            for (int i = 0; i <= cells; ++i) {
                const double x = region.min.x + (region.max.x - region.min.x) * i / cells;
                const double y = region.min.y + (region.max.y - region.min.y) * j / cells;
                vertices.push_back(float(x - origin.x));
                vertices.push_back(float(y - origin.y));
                vertices.push_back(float(height(x, y) - origin.z));
            }
        }
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 2, d = a + cells + 1;
                for (int v : {a, b, c, a, c, d})
                    triangles.push_back(v);
            }
        }
        const int32_t count = int32_t(triangles.size() / 3);
        bvh = std::make_shared<vexa::bvh>();
        bvh->build(vexa::simple_primitive_iterator(vertices.data(), 12, triangles.data(), count));
        intersector =
            std::make_shared<vexa::bvh_triangle_intersector>(vertices.data(), 12, triangles.data(), count, bvh.get());
    }
    // Settings whose runs stand their objects on this ground, as the tile
    // generator hands it over.
    SmartCity::SmartCityGenerator::Settings over(SmartCity::SmartCityGenerator::Settings settings) const
    {
        settings.origin = origin;
        settings.groundBVH = bvh;
        settings.groundIntersector = intersector;
        return settings;
    }

    // The bvh and the intersector point into the vertex and index arrays.
    RelativeGround(const RelativeGround&) = delete;
    RelativeGround& operator=(const RelativeGround&) = delete;
};
