// libFuzzer entry for the ground generator's draped content: water areas,
// coverages, roads and railways (ribbons with mitred joins, or areas) from
// geometry and column values of the input, written into a model made once
// per process (CityFuzzModel.h), generated over one of a few regions at a
// level of detail the input picks, with or without the terrain mesh.
//
// Input: a settings byte (level of detail 0, 3 or 4 by its two low bits,
// region by bits 3 and 4, terrain mesh by bit 7), then the features.
// Properties: every vertex and normal finite, indices in range, nothing
// outside the region (everything is clipped to it; a rounding's slack),
// objects in pairs, and a second run gives the same output bit for bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CityFuzzModel.h"
#include "CityGroundGenerator.h"
#include "FuzzSeeds.h"

using cityfuzz::Box2;
using cityfuzz::Vec2;

namespace {

const Box2 Regions[4] = {Box2(Vec2(0, 0), Vec2(64, 64)), Box2(Vec2(16, 16), Vec2(48, 48)),
                         Box2(Vec2(40, 40), Vec2(104, 104)), Box2(Vec2(10, 10), Vec2(10.5, 10.5))};

// The classes of the fuzz model the ground generator draws.
const std::vector<size_t> GroundClasses = {0, 1, 2, 3};

std::string Generate(cityfuzz::FuzzModel& model, const Box2& region, int lod, bool terrain)
{
    SmartCity::SmartCityGenerator::Settings settings;
    settings.featureDb = model.db;
    settings.lod = lod;
    settings.sizeHint = 125.0;
    std::vector<short> ids;
    for (size_t c : GroundClasses)
        ids.push_back(model.classID(c));
    if (terrain)
        ids.push_back(model.surfaceClassID());
    const double slack = 1e-9 * (region.max.x - region.min.x);
    cityfuzz::CheckingProcessor processor(Box2(region.min - Vec2(slack, slack), region.max + Vec2(slack, slack)));
    processor.BeginModel();
    SmartCity::CityGroundGenerator(processor, settings, region, L"", ids).emit();
    processor.EndModel();
    fuzztext::Check(processor.open() == 0, "every object opened is closed");
    return processor.bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cityfuzz::FuzzModel model;
    if (size > 2048)
        return 0;
    cityfuzz::ByteReader in(data, size);
    const uint8_t setup = in.byte();
    // Levels 1 and 2 only refine the lattice of levels 0 and 3 (the same
    // code, four and sixteen times the points inside every area), which
    // would make each input that much slower.
    static const int Levels[4] = {4, 3, 4, 0};
    const int lod = Levels[setup % 4];
    const Box2& region = Regions[(setup >> 3) % 4];
    const bool terrain = setup & 0x80;
    Box2 written(Vec2(HUGE_VAL, HUGE_VAL), Vec2(-HUGE_VAL, -HUGE_VAL));
    model.write(in, GroundClasses, 4, 4, 16, 0.0, 0.5, written);
    const std::string first = Generate(model, region, lod, terrain);
    fuzztext::Check(Generate(model, region, lod, terrain) == first, "the ground is generated the same every time");
    return 0;
}

// Seeds: a road across the region, a railway, water with a level, a
// coverage with a hole, at each level.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    const auto at = cityfuzz::GridByte;
    const auto contour = cityfuzz::Contour;
    // header: class in the low bits, kind (0 polygon, 2 line, 3 lines) in
    // bits 4 to 6.
    const std::string road = std::string{char(2 | 2 << 4), char(0x08), char(16 + 3)} + std::string(1, '\0') +
                             contour({{-5, 20}, {20, 22}, {30, 40}, {70, 41}});
    const std::string rail = std::string{char(3 | 3 << 4), char(0x06), at(1), at(2)} + std::string(1, '\1') +
                             contour({{0, 0}, {60, 60}}) + contour({{0, 60}, {30, 30}, {30, 31}});
    const std::string water =
        std::string{char(0), char(0x02), at(4)} + std::string(1, '\0') + contour({{5, 5}, {25, 5}, {25, 25}, {5, 25}});
    const std::string coverage = std::string{char(1), char(0x02), char(1)} + std::string(1, '\1') +
                                 contour({{30, 30}, {60, 30}, {60, 60}, {30, 60}}) +
                                 contour({{40, 40}, {45, 40}, {45, 45}});
    for (int level = 0; level < 3; ++level) {
        for (int region = 0; region < 4; ++region) {
            const char setup = char(level | region << 3 | (level == 1 ? 0x80 : 0));
            seeds.Add(std::string(1, setup) + road + rail + water + coverage);
        }
    }
}
