/*
 * Stores a parameter's value and records each change to it. The typed setters and SetValue go
 * through Write, which raises the version and marks the value as given before handing it out to be
 * filled. SetDefault bypasses Write, so the version still rises but the mark ends up cleared.
 */
#include "AParameter.h"

#include <cstring>

namespace Grafo::Devices {

AParameter::AParameter(const Objects::Name* name, EType type) : m_name(name), m_type(type) {}

Objects::AutoPtr<AParameter> AParameter::Float(const Objects::Name* name, float initial, float minimum, float maximum,
                                               float step, bool flag1, bool flag2)
{
    Objects::AutoPtr<AParameter> p(new AParameter(name, TYPE_FLOAT));
    p->m_min = minimum;
    p->m_max = maximum;
    p->m_step = step;
    p->m_flag1 = flag1;
    p->m_flag2 = flag2;
    // This goes through Write, so a new float parameter starts at version 1 and counts as given.
    // The initial value is not clamped to the range.
    p->SetFloat(initial);
    return p;
}

ParameterValue& AParameter::Write()
{
    ++m_version;
    m_value.set = true;
    return m_value;
}

void AParameter::SetValue(const ParameterValue& value)
{
    Write() = value;
    // The assignment also copies the source's own mark over the one Write has just made, so it
    // must be set again.
    m_value.set = true;
}

void AParameter::SetDefault(const ParameterValue& value)
{
    ++m_version;
    m_value = value;
    m_value.set = false;
}

void AParameter::SetBool(bool v)
{
    Write().i = v ? 1 : 0;
}
void AParameter::SetInt(int v)
{
    Write().i = v;
}
void AParameter::SetFloat(float v)
{
    // Changes f[0] alone; the other components keep what they held, and AsFloat4 still returns
    // them.
    Write().f[0] = v;
}

void AParameter::SetFloat2(const vec2<float>& v)
{
    ParameterValue& w = Write();
    w.f[0] = v.x;
    w.f[1] = v.y;
}

void AParameter::SetFloat3(const vec3<float>& v)
{
    ParameterValue& w = Write();
    w.f[0] = v.x;
    w.f[1] = v.y;
    w.f[2] = v.z;
}

void AParameter::SetFloat4(const vec4<float>& v)
{
    ParameterValue& w = Write();
    w.f[0] = v.x;
    w.f[1] = v.y;
    w.f[2] = v.z;
    w.f[3] = v.w;
}

void AParameter::SetMatrix(const mat4<float>& m)
{
    std::memcpy(Write().f, m.Data(), sizeof(float) * 16);
}
void AParameter::SetObject(Objects::AObject* object)
{
    Write().object = object;
}
void AParameter::SetString(const std::wstring& text)
{
    Write().text = text;
}
void AParameter::SetStrings(const std::vector<std::wstring>& texts)
{
    Write().strings = texts;
}

const Objects::Name* AParameter::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AParameter");
    return name;
}

Objects::AObject* AParameter::GetInterface(const Objects::Name* name)
{
    return name == AParameter::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
