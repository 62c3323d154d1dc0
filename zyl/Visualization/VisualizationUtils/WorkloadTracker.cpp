/*
 * Keeps running totals of triangles, vertices, textures and memory and compares them with a fixed
 * budget. Registrations carry an optional resource name; a reference count per name makes a shared
 * resource add to the totals once, on its first registration, and leave them on its last
 * unregistration. Register and unregister calls therefore have to be paired, with the same name
 * and the same amounts.
 */
#include "WorkloadTracker.h"

#include <algorithm>
#include <climits>

#include "SoftCheck.h"

namespace zyl {

WorkloadTracker::Budget WorkloadTracker::Budget::Default()
{
    Budget b;
    b.triCount = 3000000;
    b.textureCount = 300;
    b.vertexCount = 3000000;
    // Memory limits are in bytes: 256 MiB here and 512 MiB for main memory.
    b.gpuMemory = 268435456;
    b.mainMemory = 536870912;
    return b;
}

WorkloadTracker::WorkloadTracker(const Budget& budget) : m_budget(budget) {}

int WorkloadTracker::availableTriangles() const
{
    // Goes negative once the budget is overrun: 3200000 triangles against 3000000 give -200000.
    // The same holds for the other remainders.
    return m_budget.triCount - m_current.triCount;
}
int WorkloadTracker::availableTextures() const
{
    return m_budget.textureCount - m_current.textureCount;
}
int WorkloadTracker::availableVertices() const
{
    return m_budget.vertexCount - m_current.vertexCount;
}
int WorkloadTracker::availableGPUMemory() const
{
    return m_budget.gpuMemory - m_current.gpuMemory;
}

int WorkloadTracker::availableMainMemory() const
{
    // The difference is taken in 64 bits and then limited to int. With 4294967296 bytes used of
    // 536870912 it is -3758096384, which becomes INT_MIN; keeping just the low 32 bits would show
    // 536870912 bytes free.
    const int64_t d = m_budget.mainMemory - m_current.mainMemory;
    return int(std::clamp<int64_t>(d, INT_MIN, INT_MAX));
}

bool WorkloadTracker::gpuMemoryExceeded() const
{
    // Strictly greater, as in the other tests: a total equal to its budget is not exceeded.
    return m_current.gpuMemory > m_budget.gpuMemory;
}
bool WorkloadTracker::mainMemoryExceeded() const
{
    return m_current.mainMemory > m_budget.mainMemory;
}

bool WorkloadTracker::renderBudgetExcceded() const
{
    return m_current.textureCount > m_budget.textureCount || m_current.triCount > m_budget.triCount ||
           m_current.vertexCount > m_budget.vertexCount;
}

bool WorkloadTracker::workloadExceeded() const
{
    return renderBudgetExcceded() || gpuMemoryExceeded() || mainMemoryExceeded();
}

// True tells the caller to add its amounts. A null name is not counted, so such a registration
// takes effect each time; a named one does so only when its count goes from 0 to 1.
bool WorkloadTracker::AddReference(RefTable& table, const wchar_t* name)
{
    if (!name)
        return true;
    return ++table[name] == 1;
}

bool WorkloadTracker::DropReference(RefTable& table, const wchar_t* name)
{
    if (!name)
        return true;
    auto it = table.find(name);
    // A missing name counts as 0 and so ends at -1. Past the negative branch the iterator
    // therefore points at a real entry.
    const int32_t numRefs = (it == table.end() ? 0 : it->second) - 1;
    if (numRefs < 0) {
        // The entry is dropped, so a later registration of the name counts
        // again rather than being swallowed by a negative count.
        ZYL_SOFT_CHECK(numRefs >= 0, L"numRefs>=0", L"tried to unregister a resource that has not registered before.");
        if (it != table.end())
            table.erase(it);
        // False keeps the caller from subtracting amounts that were not added.
        return false;
    }
    if (numRefs == 0) {
        table.erase(it);
        return true;
    }
    it->second = numRefs;
    return false;
}

void WorkloadTracker::registerShapeRendering(unsigned int triangles, unsigned int vertices, const wchar_t* name)
{
    // Shapes and textures share m_rendering, so a shape and a texture need different names for
    // both to be counted. The two memory kinds have tables of their own.
    if (AddReference(m_rendering, name)) {
        m_current.triCount += int32_t(triangles);
        m_current.vertexCount += int32_t(vertices);
    }
}

void WorkloadTracker::registerTextureRendering(const wchar_t* name)
{
    if (AddReference(m_rendering, name))
        m_current.textureCount += 1;
}

void WorkloadTracker::registerGPUMemory(unsigned int bytes, const wchar_t* name)
{
    if (AddReference(m_gpuMemory, name))
        m_current.gpuMemory += int32_t(bytes);
}

void WorkloadTracker::registerMainMemory(unsigned int bytes, const wchar_t* name)
{
    // Widened without a sign, so sizes above 2 GiB stay positive in the 64-bit total.
    if (AddReference(m_mainMemory, name))
        m_current.mainMemory += int64_t(uint64_t(bytes));
}

void WorkloadTracker::unregisterShapeRendering(unsigned int triangles, unsigned int vertices, const wchar_t* name)
{
    // The amounts passed with the last reference are the ones subtracted, so they must match those
    // of the first registration.
    if (DropReference(m_rendering, name)) {
        m_current.triCount -= int32_t(triangles);
        m_current.vertexCount -= int32_t(vertices);
    }
}

void WorkloadTracker::unregisterTextureRendering(const wchar_t* name)
{
    if (DropReference(m_rendering, name))
        m_current.textureCount -= 1;
}

void WorkloadTracker::unregisterGPUMemory(unsigned int bytes, const wchar_t* name)
{
    if (DropReference(m_gpuMemory, name))
        m_current.gpuMemory -= int32_t(bytes);
}

void WorkloadTracker::unregisterMainMemory(unsigned int bytes, const wchar_t* name)
{
    if (DropReference(m_mainMemory, name))
        m_current.mainMemory -= int64_t(uint64_t(bytes));
}

// Writes one tab-indented line per limit, each ended by a line break, so the block can be put
// under a heading the caller prints.
std::wostream& operator<<(std::wostream& out, const WorkloadTracker::Budget& b)
{
    out << L"\ttriCount    = " << b.triCount << L"\n";
    out << L"\tvertexCount = " << b.vertexCount << L"\n";
    out << L"\ttextureCount = " << b.textureCount << L"\n";
    out << L"\tgpuMemory   = " << b.gpuMemory << L"\n";
    out << L"\tmainMemory  = " << b.mainMemory << L"\n";
    return out;
}

} // namespace zyl
