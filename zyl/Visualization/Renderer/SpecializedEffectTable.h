#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "IRenderEffect.h"
#include "Name.h"
#include "ShaderMacro.h"
#include "pvvisualization_export.h"

namespace zyl {

// One compiled variant of a material effect: its key of macro bits, the
// compiled effect, and the variant's parameter index of every file-value
// name the table was given (-1 where the file lacks the name).
struct PVVISUALIZATION_EXPORT SpecializedEffect {
    unsigned key = 0;
    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect> effect;
    std::vector<int> parameterIndices;
};

// The cache of an effect file's compiled variants, one per key. Bit i of a
// key turns on macro i (i modulo 32). A variant is compiled on its first
// request; a key that does not compile gives null and is tried again at the
// next request. Search, compilation and insertion are one critical section
// under a spin lock, since the table may be asked from several threads.
class PVVISUALIZATION_EXPORT SpecializedEffectTable {
public:
    SpecializedEffectTable(Grafo::Devices::AVirtualDevice* device, const std::wstring& fileName,
                           const char* const* macroNames, unsigned macroCount,
                           const Grafo::Objects::Name* const* parameterNames, unsigned parameterNameCount);
    ~SpecializedEffectTable();
    SpecializedEffectTable(const SpecializedEffectTable&) = delete;
    SpecializedEffectTable& operator=(const SpecializedEffectTable&) = delete;

    // The variant of a key, compiled when new; null when it does not compile.
    SpecializedEffect* acquire(unsigned key);

    const std::wstring& fileName() const { return m_fileName; }
    size_t size() const;

private:
    void lock();
    void unlock() { m_lock.clear(std::memory_order_release); }

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    std::wstring m_fileName;
    const char* const* m_macroNames;
    unsigned m_macroCount;
    const Grafo::Objects::Name* const* m_parameterNames;
    unsigned m_parameterNameCount;
    std::vector<Grafo::Devices::ShaderMacro> m_macroScratch;
    std::vector<SpecializedEffect*> m_records;
    std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
};

} // namespace zyl
