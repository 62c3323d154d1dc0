#pragma once

#include <cstdint>
#include <vector>

#include "AParameterSet.h"
#include "ParameterValue.h"
#include "Vectors.h"
#include "grafo_export.h"
#include "mat4.h"

namespace Grafo::Devices {

class ASamplerState;
class TextureInstance;

// The values of an effect instance, by parameter index, with a dirty flag
// per value. New values are copies of the effect's defaults.
//
// A setter with an index outside the set does nothing and answers false
// (effects address file values by an index of -1 when the file lacks them).
// A getter outside the set answers zero or null. Every write raises
// Version, which the compiled programs compare to skip uploads of values
// that did not change.
class GRAFO_EXPORT ParameterValues {
public:
    ParameterValues() = default;
    explicit ParameterValues(const AParameterSet* defaults);

    int Count() const { return int(m_values.size()); }
    bool IsSet(int index) const { return Valid(index) && m_values[size_t(index)].set; }
    bool IsDirty(int index) const { return Valid(index) && m_dirty[size_t(index)]; }
    bool IsDirty() const { return m_anyDirty; }
    void ClearDirty();
    uint64_t Version() const { return m_version; }
    // Identifies this set of values for the whole process (copies get their
    // own), so that a program can tell which instance it uploaded last.
    uint64_t Serial() const { return m_serial; }

    const ParameterValue* Value(int index) const { return Valid(index) ? &m_values[size_t(index)] : nullptr; }
    bool SetValue(int index, const ParameterValue& value);

    bool AsBool(int index) const;
    int AsInt(int index) const;
    float AsFloat(int index) const;
    vec2<float> AsFloat2(int index) const;
    vec3<float> AsFloat3(int index) const;
    vec4<float> AsFloat4(int index) const;
    mat4<float> AsMatrix(int index) const;
    TextureInstance* AsTexture(int index) const;
    ASamplerState* AsSampler(int index) const;
    Objects::AObject* AsObject(int index) const;

    bool AsBool(int index, bool v);
    bool AsInt(int index, int v);
    bool AsFloat(int index, float v);
    bool AsFloat2(int index, const vec2<float>& v);
    bool AsFloat3(int index, const vec3<float>& v);
    bool AsFloat4(int index, const vec4<float>& v);
    bool AsMatrix(int index, const mat4<float>& m);
    bool AsTexture(int index, TextureInstance* texture);
    bool AsSampler(int index, ASamplerState* sampler);
    bool AsObject(int index, Objects::AObject* object);

    ParameterValues(const ParameterValues& other);
    ParameterValues& operator=(const ParameterValues& other);

private:
    bool Valid(int index) const { return index >= 0 && index < int(m_values.size()); }
    ParameterValue* Write(int index);
    static uint64_t NextSerial();

    std::vector<ParameterValue> m_values;
    std::vector<uint8_t> m_dirty;
    bool m_anyDirty = false;
    uint64_t m_version = 0;
    uint64_t m_serial = NextSerial();
};

} // namespace Grafo::Devices
