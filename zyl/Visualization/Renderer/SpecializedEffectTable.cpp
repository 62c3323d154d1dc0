/*
 * Looks up a compiled effect variant by its key and compiles it on a miss, all while holding one
 * spin lock. The lock also guards the macro scratch array, which is refilled for each compilation.
 * Records are allocated one by one and deleted only with the table, so a pointer from acquire
 * stays valid while the table grows, but not after its destruction.
 */
#include "SpecializedEffectTable.h"

#include <thread>

#include "AParameterSet.h"
#include "EffectCache.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace zyl {

namespace {

void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

} // namespace

// The two name arrays are kept as pointers, not copied, so they must outlive the table. A null
// array counts as empty whatever its count says.
SpecializedEffectTable::SpecializedEffectTable(Grafo::Devices::AVirtualDevice* device, const std::wstring& fileName,
                                               const char* const* macroNames, unsigned macroCount,
                                               const Grafo::Objects::Name* const* parameterNames,
                                               unsigned parameterNameCount)
    : m_device(device)
    , m_fileName(fileName)
    , m_macroNames(macroNames)
    , m_macroCount(macroNames ? macroCount : 0)
    , m_parameterNames(parameterNames)
    , m_parameterNameCount(parameterNames ? parameterNameCount : 0)
    , m_macroScratch(m_macroCount)
{
    m_records.reserve(32);
}

SpecializedEffectTable::~SpecializedEffectTable()
{
    for (SpecializedEffect* record : m_records)
        delete record;
}

// Failed tries pause 1, 2, 4, 8 and 16 times; from then on each one yields. The lock is not
// recursive: a thread that already holds it would wait here forever.
void SpecializedEffectTable::lock()
{
    // Back off while another thread compiles: pause for a doubling count,
    // then give the processor away once the wait grows long.
    unsigned spins = 1;
    while (m_lock.test_and_set(std::memory_order_acquire)) {
        if (spins > 16) {
            std::this_thread::yield();
        } else {
            for (unsigned i = 0; i < spins; ++i)
                CpuPause();
            spins *= 2;
        }
    }
}

size_t SpecializedEffectTable::size() const
{
    auto* self = const_cast<SpecializedEffectTable*>(this);
    self->lock();
    const size_t n = m_records.size();
    self->unlock();
    return n;
}

SpecializedEffect* SpecializedEffectTable::acquire(unsigned key)
{
    lock();
    // The whole key is compared. With three macros, keys 0 and 8 turn on the same macros, none,
    // yet get separate records.
    for (SpecializedEffect* record : m_records) {
        if (record->key == key) {
            unlock();
            return record;
        }
    }
    // Chosen macros are packed to the front: key 5 with three macros fills slots 0 and 1 with
    // macros 0 and 2. Only count entries are passed on, so leftovers from earlier calls don't
    // matter.
    unsigned count = 0;
    for (unsigned i = 0; i < m_macroCount; ++i) {
        if (key & (1u << (i % 32))) {
            m_macroScratch[count].Name = m_macroNames[i];
            m_macroScratch[count].Definition = "";
            ++count;
        }
    }
    // An empty file name (a device whose effect files we do not have) never
    // compiles; the layer reports the missing file.
    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect> effect =
        m_device ? Grafo::Devices::AcquireEffect(m_device.get(), m_fileName, nullptr, m_macroScratch.data(), count)
                 : nullptr;
    if (!effect) {
        unlock();
        return nullptr;
    }
    auto* record = new SpecializedEffect;
    record->key = key;
    record->effect = effect;
    if (m_parameterNameCount) {
        // Indices are looked up once per variant and stand in the order of m_parameterNames.
        record->parameterIndices.resize(m_parameterNameCount, -1);
        Grafo::Devices::AParameterSet* parameters = effect->Parameters();
        for (unsigned i = 0; i < m_parameterNameCount; ++i)
            record->parameterIndices[i] = parameters ? parameters->IndexOf(m_parameterNames[i]) : -1;
    }
    m_records.push_back(record);
    unlock();
    return record;
}

} // namespace zyl
