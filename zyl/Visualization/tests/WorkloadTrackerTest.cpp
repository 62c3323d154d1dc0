/*
 * Checks the bookkeeping of the workload tracker without any rendering. Triangles, vertices,
 * textures, GPU memory and main memory are registered and unregistered, and the tests read back
 * what is used, what is still available and which limits are passed. A name turns a registration
 * into a counted reference, so that a shared resource weighs once, while a null name adds its
 * amount at every call. Each test builds its own tracker, so no counts pass from one to the next.
 */
#include "WorkloadTracker.h"

#include <climits>
#include <sstream>

#include <gtest/gtest.h>

using zyl::WorkloadTracker;

// A budget of zeros leaves nothing available, yet nothing is exceeded, because 0 used is not more
// than 0 allowed. One triangle then gives 0 - 1 = -1: availability goes below zero and is not cut
// off at 0.
TEST(WorkloadTracker, ZeroBudgetThenOneTriangle)
{
    WorkloadTracker t{WorkloadTracker::Budget()};
    EXPECT_EQ(t.availableTriangles(), 0);
    EXPECT_EQ(t.availableTextures(), 0);
    EXPECT_EQ(t.availableVertices(), 0);
    EXPECT_EQ(t.availableGPUMemory(), 0);
    EXPECT_EQ(t.availableMainMemory(), 0);
    EXPECT_FALSE(t.workloadExceeded());
    EXPECT_FALSE(t.renderBudgetExcceded());
    t.registerShapeRendering(1, 0, nullptr);
    EXPECT_TRUE(t.renderBudgetExcceded());
    EXPECT_TRUE(t.workloadExceeded());
    EXPECT_EQ(t.availableTriangles(), -1);
}

TEST(WorkloadTracker, CountsTable)
{
    // Each row: a sequence of operations and the counters afterwards.
    enum Op { RegTex, UnregTex, RegShape, UnregShape, RegGpu, UnregGpu, RegMain, UnregMain };
    struct Step {
        Op op;
        const wchar_t* name;
    };
    struct Case {
        // The steps run in order on one tracker; the numbers after them are the expected totals in
        // use, not changes per step.
        std::vector<Step> steps;
        int tris, verts, textures, gpu;
        int64_t main;
    } cases[] = {
        // one texture shared by three tiles counts once until the last goes
        {{{RegTex, L"a"}, {RegTex, L"a"}, {RegTex, L"a"}}, 0, 0, 1, 0, 0},
        {{{RegTex, L"a"}, {RegTex, L"a"}, {RegTex, L"a"}, {UnregTex, L"a"}, {UnregTex, L"a"}}, 0, 0, 1, 0, 0},
        {{{RegTex, L"a"}, {RegTex, L"a"}, {RegTex, L"a"}, {UnregTex, L"a"}, {UnregTex, L"a"}, {UnregTex, L"a"}},
         0,
         0,
         0,
         0,
         0},
        // a shape and a texture under one name share one count
        {{{RegShape, L"m"}, {RegTex, L"m"}}, 10, 20, 0, 0, 0},
        // null names add and subtract every time
        {{{RegShape, nullptr}, {RegShape, nullptr}}, 20, 40, 0, 0, 0},
        {{{RegShape, nullptr}, {UnregShape, nullptr}, {UnregShape, nullptr}}, -10, -20, 0, 0, 0},
        // memory tables are separate from the rendering table
        {{{RegGpu, L"m"}, {RegMain, L"m"}, {RegTex, L"m"}}, 0, 0, 1, 1000, 1000},
        {{{RegGpu, L"m"}, {RegGpu, L"m"}, {UnregGpu, L"m"}}, 0, 0, 0, 1000, 0},
        {{{RegMain, L"x"}, {UnregMain, L"x"}}, 0, 0, 0, 0, 0},
        // an unregistration below zero changes nothing
        {{{UnregTex, L"never"}, {UnregGpu, L"never"}}, 0, 0, 0, 0, 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // A new tracker for each row, since names such as "a" and "m" come back in several rows
        // and would bring their counts along.
        WorkloadTracker t{WorkloadTracker::Budget::Default()};
        for (const Step& s : cases[i].steps) {
            switch (s.op) {
            case RegTex: t.registerTextureRendering(s.name); break;
            case UnregTex: t.unregisterTextureRendering(s.name); break;
            // A shape weighs 10 triangles and 20 vertices, so two unnamed ones give 20 and 40, and
            // one registration with two unregistrations gives -10 and -20.
            case RegShape: t.registerShapeRendering(10, 20, s.name); break;
            case UnregShape: t.unregisterShapeRendering(10, 20, s.name); break;
            case RegGpu: t.registerGPUMemory(1000, s.name); break;
            case UnregGpu: t.unregisterGPUMemory(1000, s.name); break;
            case RegMain: t.registerMainMemory(1000, s.name); break;
            case UnregMain: t.unregisterMainMemory(1000, s.name); break;
            }
        }
        const WorkloadTracker::Budget& w = t.currentWorkload();
        EXPECT_EQ(w.triCount, cases[i].tris) << "case " << i;
        EXPECT_EQ(w.vertexCount, cases[i].verts) << "case " << i;
        EXPECT_EQ(w.textureCount, cases[i].textures) << "case " << i;
        EXPECT_EQ(w.gpuMemory, cases[i].gpu) << "case " << i;
        EXPECT_EQ(w.mainMemory, cases[i].main) << "case " << i;
    }
}

TEST(WorkloadTracker, UnregisteringUnknownNameWarnsAndLaterRegistrationCounts)
{
    WorkloadTracker t{WorkloadTracker::Budget::Default()};
    std::wstringstream captured;
    // Only the one call under test runs with the stream redirected. The old buffer must be back
    // before captured is destroyed, or std::wcerr would write into a buffer that is gone.
    auto* old = std::wcerr.rdbuf(captured.rdbuf());
    t.unregisterTextureRendering(L"ghost");
    std::wcerr.rdbuf(old);
    // A search from position 0 that must return 0 is a test of the beginning of the text; the file
    // path and line number after it may vary.
    EXPECT_EQ(captured.str().rfind(L"warning: numRefs>=0 tried to unregister a resource that has not registered "
                                   L"before.\n\tFile: ",
                                   0),
              0u)
        << std::string(captured.str().begin(), captured.str().end());
    EXPECT_NE(captured.str().find(L"\n\tLine: "), std::wstring::npos);
    // The refused unregistration must not leave a count of -1 behind, which this registration
    // would only bring back to 0.
    t.registerTextureRendering(L"ghost");
    EXPECT_EQ(t.currentWorkload().textureCount, 1);
}

TEST(WorkloadTracker, EqualToBudgetIsNotExceeded)
{
    // The vertex and texture limits stay 0, which is why the shape below is registered with 0
    // vertices.
    WorkloadTracker::Budget b;
    b.triCount = 10;
    b.gpuMemory = 5;
    b.mainMemory = 5;
    WorkloadTracker t(b);
    t.registerShapeRendering(10, 0, nullptr);
    t.registerGPUMemory(5, nullptr);
    t.registerMainMemory(5, nullptr);
    EXPECT_FALSE(t.renderBudgetExcceded());
    EXPECT_FALSE(t.gpuMemoryExceeded());
    EXPECT_FALSE(t.mainMemoryExceeded());
    EXPECT_FALSE(t.workloadExceeded());
    t.registerMainMemory(1, nullptr);
    EXPECT_TRUE(t.mainMemoryExceeded());
    EXPECT_TRUE(t.workloadExceeded());
    EXPECT_FALSE(t.renderBudgetExcceded());
}

TEST(WorkloadTracker, MainMemoryBeyondTwoGibStaysExactAndAvailableClamps)
{
    WorkloadTracker::Budget b;
    // The cast comes before the shift because 6 << 30 does not fit a 32-bit int.
    b.mainMemory = int64_t(6) << 30; // 6 GiB
    WorkloadTracker t(b);
    EXPECT_EQ(t.availableMainMemory(), INT_MAX);
    for (int i = 0; i < 3; ++i)
        t.registerMainMemory(0x80000000u, nullptr); // 3 x 2 GiB
    EXPECT_EQ(t.currentWorkload().mainMemory, int64_t(6) << 30);
    EXPECT_EQ(t.availableMainMemory(), 0);
    // The fourth 2 GiB make 8 used of 6, and -2 GiB is -2147483648, exactly the lowest 32-bit int.
    t.registerMainMemory(0x80000000u, nullptr);
    EXPECT_EQ(t.availableMainMemory(), INT_MIN);
    EXPECT_TRUE(t.mainMemoryExceeded());
}

TEST(WorkloadTracker, PrintsDefaultBudgetInItsOrder)
{
    std::wostringstream out;
    out << WorkloadTracker::Budget::Default();
    EXPECT_EQ(out.str(), L"\ttriCount    = 3000000\n"
                         L"\tvertexCount = 3000000\n"
                         L"\ttextureCount = 300\n"
                         L"\tgpuMemory   = 268435456\n"
                         L"\tmainMemory  = 536870912\n");
}
