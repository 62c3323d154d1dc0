// GDAL's functions through libpvgdal.so's entries. Each case runs in a
// process of its own (a death test in the "threadsafe" style starts the test
// program anew), so that the call it makes is the first one of the process.

#include <VexaGdal.h>

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_geometry.h>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Sanitizers.h"

extern "C" int pvgdal_own_scope_first();

namespace {

bool GdalLoaded()
{
    void* library = dlopen(PVGDAL_SONAME, RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// Runs the body in a fresh process; its exit status 0 means it passed, any
// other the number of the check that failed.
#define IN_FRESH_PROCESS(body)                                                  \
    do {                                                                        \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                         \
        EXPECT_EXIT({ std::_Exit(body()); }, ::testing::ExitedWithCode(0), ""); \
    } while (0)

int LoadsOnTheFirstCall()
{
    if (GdalLoaded())
        return 1;
    if (std::strcmp(OGRGeometryTypeToName(wkbPolygon), "Polygon") != 0)
        return 2;
    if (!GdalLoaded())
        return 3;
    // The second call goes straight to the function.
    if (std::strcmp(OGRGeometryTypeToName(wkbLineString), "Line String") != 0)
        return 4;
    return 0;
}

int ThreadsCallingFirstAllGetTheirAnswer()
{
    constexpr int threads = 16;
    std::atomic<int> waiting{threads};
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            const std::string value = "v" + std::to_string(t);
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {}
            char** list = CSLSetNameValue(nullptr, "KEY", value.c_str());
            if (!list || std::string(list[0]) != "KEY=" + value)
                wrong.fetch_add(1);
            CSLDestroy(list);
            if (std::strcmp(OGRGeometryTypeToName(wkbPoint), "Point") != 0)
                wrong.fetch_add(1);
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    return wrong.load() == 0 ? 0 : 1;
}

int FloatingPointArgumentsAndResultsPassThrough()
{
    // A member function whose first call carries two doubles in registers.
    OGRLineString line;
    line.addPoint(1.5, -2.25);
    line.addPoint(-1e300, 6.02e23);
    if (line.getNumPoints() != 2 || line.getX(0) != 1.5 || line.getY(0) != -2.25 || line.getX(1) != -1e300 ||
        line.getY(1) != 6.02e23)
        return 1;
    // A C function taking a double and one returning one.
    vexa::RegisterGdalDrivers();
    GDALDriverH memory = GDALGetDriverByName("MEM");
    if (!memory)
        return 2;
    GDALDatasetH dataset = GDALCreate(memory, "", 4, 3, 1, GDT_Float32, nullptr);
    if (!dataset)
        return 3;
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    int status = 0;
    if (GDALSetRasterNoDataValue(band, -32767.5) != CE_None)
        status = 4;
    int has = 0;
    if (!status && (GDALGetRasterNoDataValue(band, &has) != -32767.5 || !has))
        status = 5;
    if (!status && (GDALGetRasterXSize(dataset) != 4 || GDALGetRasterYSize(dataset) != 3))
        status = 6;
    GDALClose(dataset);
    return status;
}

// The copy relocations of this test program, as binutils' readelf reads
// them from its file: the program's own copies of data that libraries define.
int CopyRelocations()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = 0;
    const std::string command = "readelf -rW '" + std::string(self) + "' 2>/dev/null | grep -c R_X86_64_COPY";
    FILE* out = popen(command.c_str(), "r");
    int count = -1;
    if (out && std::fscanf(out, "%d", &count) != 1)
        count = -1;
    if (out)
        pclose(out);
    return count;
}

int OwnScopeFirstOnlyWithoutCopies()
{
    const int copies = CopyRelocations();
    if (copies < 0)
        return 1;
    if (std::strcmp(OGRGeometryTypeToName(wkbPoint), "Point") != 0)
        return 2;
    const char* preload = std::getenv("LD_PRELOAD");
    const bool expected = copies == 0 && !(preload && *preload) && !plenvia_test::kSanitized;
    return pvgdal_own_scope_first() == (expected ? 1 : 0) ? 0 : 3;
}

} // namespace

TEST(GdalLoader, LoadsGdalOnTheFirstCallOfOneOfItsFunctions)
{
    IN_FRESH_PROCESS(LoadsOnTheFirstCall);
}

TEST(GdalLoader, ThreadsThatCallFirstAtOnceAllGetTheirAnswer)
{
    IN_FRESH_PROCESS(ThreadsCallingFirstAllGetTheirAnswer);
}

TEST(GdalLoader, FloatingPointArgumentsAndResultsPassThroughTheFirstCall)
{
    IN_FRESH_PROCESS(FloatingPointArgumentsAndResultsPassThrough);
}

// GDAL is bound in its own scope first only where nothing of the program
// stands in for what its libraries define. A test program usually holds
// copies (gtest's code in it refers to std::cerr): GDAL is then bound in the
// shared scope, where it sees the program's stream.
TEST(GdalLoader, BindsItsOwnScopeFirstOnlyWhereTheProgramCopiesNoLibraryData)
{
    IN_FRESH_PROCESS(OwnScopeFirstOnlyWithoutCopies);
}
