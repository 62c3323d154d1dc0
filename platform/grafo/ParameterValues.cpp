/*
 * Holds one value per parameter, reached by index: an As call with only an index reads, and one
 * with a value writes. Setters go through Write, which flags the slot as dirty and raises the
 * version, so users of the values can tell what changed since ClearDirty. m_values and m_dirty run
 * in parallel and must keep the same length. With an index that Valid refuses, getters give a
 * default and setters change nothing and return false.
 */
#include "ParameterValues.h"

#include <atomic>
#include <cstring>

#include "ASamplerState.h"
#include "TextureInstance.h"

namespace Grafo::Devices {

uint64_t ParameterValues::NextSerial()
{
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough: the counter only has to give distinct numbers and guards no other
    // data. The first serial is 1.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Copies the defaults with their set flags but marks nothing dirty, so they do not count as
// changes. A null parameter set leaves the object without values.
ParameterValues::ParameterValues(const AParameterSet* defaults)
{
    if (!defaults)
        return;
    m_values.resize(size_t(defaults->Count()));
    m_dirty.assign(m_values.size(), 0);
    for (int i = 0; i < defaults->Count(); ++i)
        m_values[size_t(i)] = defaults->Parameter(i)->Value();
}

// Takes over the dirty flags and version as they are, unlike assignment, which marks everything as
// changed.
ParameterValues::ParameterValues(const ParameterValues& other)
    : m_values(other.m_values)
    , m_dirty(other.m_dirty)
    , m_anyDirty(other.m_anyDirty)
    , m_version(other.m_version)
{
}

ParameterValues& ParameterValues::operator=(const ParameterValues& other)
{
    // The serial stays: this is still the same set of values, now changed.
    m_values = other.m_values;
    // The other set may differ in length and in any slot, so the flags are resized to match and
    // all raised.
    m_dirty.assign(m_values.size(), 1);
    m_anyDirty = true;
    ++m_version;
    return *this;
}

void ParameterValues::ClearDirty()
{
    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    m_anyDirty = false;
}

// Marks the slot before the caller stores anything and compares nothing: writing 5 over 5 still
// makes it dirty and raises the version by one.
ParameterValue* ParameterValues::Write(int index)
{
    if (!Valid(index))
        return nullptr;
    m_dirty[size_t(index)] = 1;
    m_anyDirty = true;
    ++m_version;
    ParameterValue* v = &m_values[size_t(index)];
    v->set = true;
    return v;
}

bool ParameterValues::SetValue(int index, const ParameterValue& value)
{
    ParameterValue* v = Write(index);
    if (!v)
        return false;
    *v = value;
    // The assignment also copied the source's set flag, which may be false; a value stored here
    // counts as given.
    v->set = true;
    return true;
}

bool ParameterValues::AsBool(int index) const
{
    return Valid(index) && m_values[size_t(index)].i != 0;
}
// Reads i alone and converts nothing: after AsFloat(0, 2.5f) on a slot whose i is 0, AsInt(0)
// still gives 0.
int ParameterValues::AsInt(int index) const
{
    return Valid(index) ? int(m_values[size_t(index)].i) : 0;
}
float ParameterValues::AsFloat(int index) const
{
    return Valid(index) ? m_values[size_t(index)].f[0] : 0.0f;
}

vec2<float> ParameterValues::AsFloat2(int index) const
{
    if (!Valid(index))
        return {};
    const float* f = m_values[size_t(index)].f;
    return {f[0], f[1]};
}

vec3<float> ParameterValues::AsFloat3(int index) const
{
    if (!Valid(index))
        return {};
    const float* f = m_values[size_t(index)].f;
    return {f[0], f[1], f[2]};
}

vec4<float> ParameterValues::AsFloat4(int index) const
{
    if (!Valid(index))
        return {};
    const float* f = m_values[size_t(index)].f;
    return {f[0], f[1], f[2], f[3]};
}

mat4<float> ParameterValues::AsMatrix(int index) const
{
    mat4<float> m;
    // Copies 16 floats in the row-major order of f; an invalid index leaves the matrix as its
    // default constructor made it.
    if (Valid(index))
        std::memcpy(m.Data(), m_values[size_t(index)].f, sizeof(float) * 16);
    return m;
}

// Null can mean an invalid index, an empty slot or an object of another class.
TextureInstance* ParameterValues::AsTexture(int index) const
{
    return dynamic_cast<TextureInstance*>(AsObject(index));
}

ASamplerState* ParameterValues::AsSampler(int index) const
{
    return dynamic_cast<ASamplerState*>(AsObject(index));
}

Objects::AObject* ParameterValues::AsObject(int index) const
{
    return Valid(index) ? m_values[size_t(index)].object.get() : nullptr;
}

bool ParameterValues::AsBool(int index, bool v)
{
    ParameterValue* w = Write(index);
    if (w)
        w->i = v ? 1 : 0;
    return w != nullptr;
}

bool ParameterValues::AsInt(int index, int v)
{
    ParameterValue* w = Write(index);
    if (w)
        w->i = v;
    return w != nullptr;
}

bool ParameterValues::AsFloat(int index, float v)
{
    ParameterValue* w = Write(index);
    if (w)
        w->f[0] = v;
    return w != nullptr;
}

bool ParameterValues::AsFloat2(int index, const vec2<float>& v)
{
    ParameterValue* w = Write(index);
    if (w) {
        w->f[0] = v.x;
        w->f[1] = v.y;
    }
    return w != nullptr;
}

// Leaves f[3] and beyond alone: over a slot holding 9, 9, 9, 9, writing 1, 2, 3 makes AsFloat4
// read 1, 2, 3, 9.
bool ParameterValues::AsFloat3(int index, const vec3<float>& v)
{
    ParameterValue* w = Write(index);
    if (w) {
        w->f[0] = v.x;
        w->f[1] = v.y;
        w->f[2] = v.z;
    }
    return w != nullptr;
}

bool ParameterValues::AsFloat4(int index, const vec4<float>& v)
{
    ParameterValue* w = Write(index);
    if (w) {
        w->f[0] = v.x;
        w->f[1] = v.y;
        w->f[2] = v.z;
        w->f[3] = v.w;
    }
    return w != nullptr;
}

bool ParameterValues::AsMatrix(int index, const mat4<float>& m)
{
    ParameterValue* w = Write(index);
    if (w)
        std::memcpy(w->f, m.Data(), sizeof(float) * 16);
    return w != nullptr;
}

bool ParameterValues::AsTexture(int index, TextureInstance* texture)
{
    return AsObject(index, texture);
}
bool ParameterValues::AsSampler(int index, ASamplerState* sampler)
{
    return AsObject(index, sampler);
}

// Textures and samplers are stored through here too. A null object empties the slot, yet the slot
// still counts as set and dirty.
bool ParameterValues::AsObject(int index, Objects::AObject* object)
{
    ParameterValue* w = Write(index);
    if (w)
        w->object = object;
    return w != nullptr;
}

} // namespace Grafo::Devices
