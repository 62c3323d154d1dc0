#pragma once

#include <string>
#include <vector>

#include "AObject.h"
#include "AutoPtr.h"
#include "ParameterValue.h"
#include "Vectors.h"
#include "grafo_export.h"
#include "mat4.h"

namespace Grafo::Devices {

// A named, typed parameter: a parameter of an effect (its value is the
// default that new instances start with), an argument of a stage or an
// output of an agent (its value is the value itself).
//
// The setters do not check the type; a getter reads the value as its kind
// (an int parameter read as float gives 0). Every write raises Version, so
// holders can see that something changed.
class GRAFO_EXPORT AParameter : public Objects::AObject {
public:
    // The type numbers of the graphics system.
    enum EType : int {
        TYPE_UNDEFINED = 0,
        TYPE_STRUCT = 1,
        TYPE_BOOL = 2,
        TYPE_INT = 3,
        TYPE_LONGLONG = 4,
        TYPE_FLOAT = 5,
        TYPE_FLOAT2 = 6,
        TYPE_FLOAT3 = 7,
        TYPE_FLOAT4 = 8,
        TYPE_MATRIX = 9,
        TYPE_COLMATRIX = 10,
        TYPE_COLOR = 11,
        TYPE_COLORALPHA = 12,
        TYPE_TEXTURE1 = 13,
        TYPE_TEXTURE2 = 14,
        TYPE_TEXTURE3 = 15,
        TYPE_TEXTURECUBE = 16,
        TYPE_SAMPLER = 17,
        TYPE_OBJECT = 18,
        TYPE_COUNTEDOBJECT = 19,
        TYPE_STRING = 20,
        TYPE_ENUM = 21,
        TYPE_BUTTON = 22,
        TYPE_LABEL = 23,
        TYPE_BOX2 = 24,
        TYPE_CAMERA = 25,
        TYPE_LIGHTING = 26,
        TYPE_WORLD = 27,
        TYPE_STATESETTER = 28,
        TYPE_EFFECTINSTANCE = 29,
        TYPE_EFFECTINSTANCEARRAY = 30,
        TYPE_TARGET = 31,
        TYPE_STRINGARRAY = 32,
    };

    AParameter(const Objects::Name* name, EType type);
    // A float parameter with its range: initial value, minimum, maximum,
    // step and two flags (kept for the callers that read them back).
    static Objects::AutoPtr<AParameter> Float(const Objects::Name* name, float initial, float minimum, float maximum,
                                              float step, bool flag1, bool flag2);

    const Objects::Name* Name() const { return m_name; }
    EType Type() const { return m_type; }
    bool IsTexture() const { return m_type >= TYPE_TEXTURE1 && m_type <= TYPE_TEXTURECUBE; }
    float Minimum() const { return m_min; }
    float Maximum() const { return m_max; }
    float Step() const { return m_step; }
    bool Flag1() const { return m_flag1; }
    bool Flag2() const { return m_flag2; }
    // For a sampler parameter: the texture parameter it samples (empty when
    // none).
    const std::wstring& SamplerOf() const { return m_samplerOf; }
    void SetSamplerOf(const std::wstring& textureName) { m_samplerOf = textureName; }

    const ParameterValue& Value() const { return m_value; }
    void SetValue(const ParameterValue& value);
    // Sets the value without counting it as given (an undeclared default).
    void SetDefault(const ParameterValue& value);
    uint64_t Version() const { return m_version; }

    bool AsBool() const { return m_value.i != 0; }
    int AsInt() const { return int(m_value.i); }
    float AsFloat() const { return m_value.f[0]; }
    vec4<float> AsFloat4() const { return {m_value.f[0], m_value.f[1], m_value.f[2], m_value.f[3]}; }
    Objects::AObject* AsObject() const { return m_value.object.get(); }
    const std::wstring& AsString() const { return m_value.text; }
    const std::vector<std::wstring>& AsStrings() const { return m_value.strings; }

    void SetBool(bool v);
    void SetInt(int v);
    void SetFloat(float v);
    void SetFloat2(const vec2<float>& v);
    void SetFloat3(const vec3<float>& v);
    void SetFloat4(const vec4<float>& v);
    void SetMatrix(const mat4<float>& m);
    // Counted objects, textures, samplers, cameras, worlds, targets.
    void SetObject(Objects::AObject* object);
    // The graphics system's name for SetObject.
    void SetPointer(Objects::AObject* object, int) { SetObject(object); }
    void SetString(const std::wstring& text);
    void SetStrings(const std::vector<std::wstring>& texts);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new AParameter(*this); }

private:
    ParameterValue& Write();

    const Objects::Name* m_name;
    EType m_type;
    float m_min = 0, m_max = 0, m_step = 0;
    bool m_flag1 = false, m_flag2 = false;
    std::wstring m_samplerOf;
    ParameterValue m_value;
    uint64_t m_version = 0;
};

} // namespace Grafo::Devices
