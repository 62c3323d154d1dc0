#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>

#include "pvvisualization_export.h"

namespace zyl {

// The running total of what the renderer holds and draws, against a budget.
// Resources counted under a name are added when their first user registers
// them and taken off when their last user unregisters them, so a texture
// shared by many tiles counts once. Shapes and textures share one name
// table. No lock: used on the thread that owns the tile scene.
class PVVISUALIZATION_EXPORT WorkloadTracker {
public:
    // Five counters; serves as a budget and as a workload.
    struct PVVISUALIZATION_EXPORT Budget {
        int32_t triCount = 0;
        int32_t textureCount = 0;
        int32_t vertexCount = 0;
        int32_t gpuMemory = 0;
        int64_t mainMemory = 0;

        Budget() = default;
        // 3,000,000 triangles and vertices, 300 textures, 256 MiB GPU and
        // 512 MiB main memory.
        static Budget Default();
    };

    explicit WorkloadTracker(const Budget& budget);

    const Budget& currentWorkload() const { return m_current; }

    int availableTriangles() const;
    int availableTextures() const;
    int availableVertices() const;
    int availableGPUMemory() const;
    // The 64-bit difference clamped into an int, so that more than 2 GiB
    // free reads as the largest int rather than wrapping to a negative.
    int availableMainMemory() const;

    bool gpuMemoryExceeded() const;
    bool mainMemoryExceeded() const;
    // Textures, triangles or vertices above the budget.
    bool renderBudgetExcceded() const;
    bool workloadExceeded() const;

    // A null name adds (subtracts) on every call.
    void registerShapeRendering(unsigned int triangles, unsigned int vertices, const wchar_t* name);
    void registerTextureRendering(const wchar_t* name);
    void registerGPUMemory(unsigned int bytes, const wchar_t* name);
    void registerMainMemory(unsigned int bytes, const wchar_t* name);
    void unregisterShapeRendering(unsigned int triangles, unsigned int vertices, const wchar_t* name);
    void unregisterTextureRendering(const wchar_t* name);
    void unregisterGPUMemory(unsigned int bytes, const wchar_t* name);
    void unregisterMainMemory(unsigned int bytes, const wchar_t* name);

private:
    using RefTable = std::unordered_map<std::wstring, int32_t>;
    // True when the amounts are to be added: a null name, or a first user.
    static bool AddReference(RefTable& table, const wchar_t* name);
    // True when the amounts are to be subtracted: a null name, or the last
    // user gone. An unregistration below zero warns and subtracts nothing.
    static bool DropReference(RefTable& table, const wchar_t* name);

    Budget m_current;
    Budget m_budget;
    RefTable m_gpuMemory;
    RefTable m_mainMemory;
    RefTable m_rendering;
};

// Five lines: triangles, vertices, textures, GPU memory, main memory.
PVVISUALIZATION_EXPORT std::wostream& operator<<(std::wostream& out, const WorkloadTracker::Budget& budget);

} // namespace zyl
