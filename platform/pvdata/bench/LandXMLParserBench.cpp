// Reading a LandXML surface of 1,000,000 points and 1,996,002 triangles
// (a 1000 x 1000 grid, about 95 MB) with LandXMLParser, against the anchor:
// the same file streamed through the same hardened XML reader with a handler
// that does nothing, in the same run. The counter "speed_vs_scan" is scan
// time / parser time (1.0: the records cost nothing beyond reading the XML);
// "rss_bytes_per_point" is what the loaded document adds to the process's
// resident memory per point (points and faces together).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "LandXML/LandXMLParser.h"
#include "ScratchFolder.h"
#include "XmlContentHandler.h"
#include "XmlStreamParser.h"
#include "LandXMLSamples.h"

namespace {

const int kGrid = 1000;

class Counter : public XML::XmlContentHandler {
public:
    void startElement(std::u16string_view, const XML::XmlAttributes&) override { ++elements; }
    void endElement(std::u16string_view) override {}
    void characters(std::u16string_view text) override { bytes += text.size(); }
    size_t elements = 0;
    size_t bytes = 0;
};

long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_LandXMLSurfaceVsBareScan(benchmark::State& state)
{
    plenviatest::ScratchFolder folder("lxbench");
    const std::string path = folder.file("grid.xml");
    if (!lxsamples::WriteGridSurface(path, kGrid)) {
        state.SkipWithError("cannot write the surface");
        return;
    }
    const std::wstring wpath(path.begin(), path.end());
    double parse = 0.0, scan = 0.0, rssPerPoint = 0.0;
    int round = 0;
    for (auto _ : state) {
        // Alternate which side runs first, so neither always finds the file
        // cache (or the memory the other gave back) warmer.
        double thisParse = 0.0;
        for (int side = 0; side < 2; ++side) {
            if ((side + round) % 2 == 0) {
                Counter counter;
                const auto start = std::chrono::steady_clock::now();
                XML::XmlStreamParser().parseFile(path, counter);
                scan += Seconds(start);
                benchmark::DoNotOptimize(counter.elements);
            } else {
                const long before = ResidentBytes();
                zyl::LandXMLParser parser;
                const auto start = std::chrono::steady_clock::now();
                const bool ok = parser.loadLandXMLFile(wpath);
                thisParse = Seconds(start);
                parse += thisParse;
                rssPerPoint = double(ResidentBytes() - before) / (double(kGrid) * kGrid);
                if (!ok)
                    state.SkipWithError("the surface was not read");
            }
        }
        state.SetIterationTime(thisParse);
        ++round;
    }
    state.counters["parser_s"] = parse / state.iterations();
    state.counters["scan_s"] = scan / state.iterations();
    state.counters["speed_vs_scan"] = scan / parse;
    state.counters["rss_bytes_per_point"] = rssPerPoint;
}

} // namespace

BENCHMARK(BM_LandXMLSurfaceVsBareScan)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
