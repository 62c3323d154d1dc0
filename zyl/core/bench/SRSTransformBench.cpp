// Coordinate-system transform throughput: SRSTransform against PROJ called
// directly on the same points (1,000,000 points LL84 -> UTM84-32N).

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <proj.h>

#include "SRSTransform.h"

namespace {

constexpr size_t PointCount = 1000000;

const std::vector<zyl::Vec<2, double>>& lonLatPoints()
{
    static const std::vector<zyl::Vec<2, double>> points = [] {
        std::vector<zyl::Vec<2, double>> p;
        p.reserve(PointCount);
        for (size_t i = 0; i < PointCount; ++i)
            p.emplace_back(6.0 + double(i % 1000) * 0.006, 30.0 + double(i / 1000) * 0.05);
        return p;
    }();
    return points;
}

void BM_SRSTransformArray(benchmark::State& state)
{
    const auto t = zyl::SRSTransform::Create(L"LL84", L"UTM84-32N");
    if (!t) {
        state.SkipWithError("no transform (dictionary missing?)");
        return;
    }
    const auto& source = lonLatPoints();
    std::vector<zyl::Vec<2, double>> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * sizeof(source[0]));
        const bool ok = t->Transform(zyl::IDataArray<zyl::Vec<2, double>>(work.data(), work.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void BM_SRSTransformPointByPoint(benchmark::State& state)
{
    const auto t = zyl::SRSTransform::Create(L"LL84", L"UTM84-32N");
    if (!t) {
        state.SkipWithError("no transform (dictionary missing?)");
        return;
    }
    const auto& source = lonLatPoints();
    std::vector<zyl::Vec<2, double>> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * sizeof(source[0]));
        for (auto& p : work) benchmark::DoNotOptimize(t->Transform(p));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void BM_RawProjTransGeneric(benchmark::State& state)
{
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* op = proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:32632", nullptr);
    PJ* norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    if (!norm) {
        state.SkipWithError("PROJ has no operation");
    } else {
        const auto& source = lonLatPoints();
        std::vector<zyl::Vec<2, double>> work(source.size());
        for (auto _ : state) {
            std::memcpy(work.data(), source.data(), source.size() * sizeof(source[0]));
            const size_t n = proj_trans_generic(norm, PJ_FWD, &work[0].x, sizeof(work[0]), work.size(), &work[0].y,
                                                sizeof(work[0]), work.size(), nullptr, 0, 0, nullptr, 0, 0);
            benchmark::DoNotOptimize(n);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    }
    proj_destroy(norm);
    proj_destroy(op);
    proj_context_destroy(ctx);
}

} // namespace

BENCHMARK(BM_RawProjTransGeneric)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SRSTransformArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SRSTransformPointByPoint)->Unit(benchmark::kMillisecond)->UseRealTime();
