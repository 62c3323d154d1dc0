// libFuzzer entry for the building generator: footprints (polygons with
// holes, several parts, 2D or 3D, or raw VGF) and their roof heights,
// absolute roofs, elevation offsets and model columns from the input,
// written into a model made once per process (CityFuzzModel.h) over an
// elevation grid, generated over one of a few regions at a level of detail
// the input picks (3 and 4 thin the footprints together).
//
// Input: a settings byte (level of detail 0 to 4 in its low bits, region in
// bits 3 and 4), then the features.
// Properties: every vertex and normal finite, indices in range, walls and
// roofs inside the box of the footprints' points (a rounding's slack),
// placements finite, objects in pairs, and a second run gives the same
// output bit for bit.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BuildingGenerator.h"
#include "CityFuzzModel.h"
#include "FuzzSeeds.h"

using cityfuzz::Box2;
using cityfuzz::Vec2;

namespace {

const Box2 Regions[4] = {Box2(Vec2(0, 0), Vec2(64, 64)), Box2(Vec2(16, 16), Vec2(48, 48)),
                         Box2(Vec2(40, 40), Vec2(104, 104)), Box2(Vec2(10, 10), Vec2(10.5, 10.5))};

const std::vector<size_t> BuildingClasses = {4};

std::string Generate(cityfuzz::FuzzModel& model, const Box2& region, int lod, const Box2& footprints)
{
    SmartCity::SmartCityGenerator::Settings settings;
    settings.featureDb = model.db;
    settings.lod = lod;
    settings.sizeHint = 125.0;
    const double slackX = 1e-9 * (footprints.max.x - footprints.min.x) + 1e-9;
    const double slackY = 1e-9 * (footprints.max.y - footprints.min.y) + 1e-9;
    cityfuzz::CheckingProcessor processor(
        Box2(footprints.min - Vec2(slackX, slackY), footprints.max + Vec2(slackX, slackY)));
    processor.BeginModel();
    SmartCity::BuildingGenerator(processor, settings, region, L"", {model.classID(4)}).emit();
    processor.EndModel();
    fuzztext::Check(processor.open() == 0, "every object opened is closed");
    return processor.bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cityfuzz::FuzzModel model;
    if (size > 4096)
        return 0;
    cityfuzz::ByteReader in(data, size);
    const uint8_t setup = in.byte();
    const int lod = setup % 5;
    const Box2& region = Regions[(setup >> 3) % 4];
    Box2 written(Vec2(HUGE_VAL, HUGE_VAL), Vec2(-HUGE_VAL, -HUGE_VAL));
    model.write(in, BuildingClasses, 8, 8, 48, 0.0, 0.5, written);
    const std::string first = Generate(model, region, lod, written);
    fuzztext::Check(Generate(model, region, lod, written) == first, "buildings are generated the same every time");
    return 0;
}

// Seeds: a box, a courtyard, two parts, an L with a collinear run, a 3D
// footprint with an absolute roof, a placed model, at each level.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    const auto at = cityfuzz::GridByte;
    const auto contour = cityfuzz::Contour;
    // header: kind (0 polygon, 1 several) in bits 4 to 6, 3D in bit 3.
    const std::string box = std::string{char(0), char(0x02), at(8)} + std::string(1, '\0') +
                            contour({{20, 20}, {30, 20}, {30, 28}, {20, 28}});
    const std::string courtyard = std::string{char(0), char(0x00)} + std::string(1, '\1') +
                                  contour({{32, 32}, {46, 32}, {46, 46}, {32, 46}}) +
                                  contour({{36, 36}, {36, 40}, {40, 40}, {40, 36}});
    const std::string parts = std::string{char(1 << 4), char(0x01), at(-2)} + std::string(1, '\2') +
                              contour({{2, 2}, {8, 2}, {8, 8}}) + contour({{10, 2}, {16, 2}, {16, 8}}) +
                              contour({{2, 10}, {8, 10}, {8, 16}});
    const std::string ell = std::string{char(0), char(0x00)} + std::string(1, '\0') +
                            contour({{40, 10}, {45, 10}, {50, 10}, {50, 15}, {45, 15}, {45, 20}, {40, 20}});
    std::string solid = std::string{char(0x08), char(0x06), at(30), char(1)} + std::string(1, '\0') + char(3);
    for (const auto& p : std::initializer_list<std::pair<double, double>>{{12, 40}, {20, 40}, {20, 48}, {12, 48}})
        solid += std::string{at(p.first), at(p.second), at(20)};
    const std::string placed = std::string{char(0), char(0x38), char(1), char(2), at(1)} + std::string(1, '\0') +
                               contour({{50, 50}, {56, 50}, {56, 56}, {50, 56}});
    for (int lod = 0; lod < 5; ++lod) {
        for (int region = 0; region < 4; ++region) {
            const char setup = char(lod | region << 3);
            seeds.Add(std::string(1, setup) + box + courtyard + parts + ell + solid + placed);
        }
    }
}
