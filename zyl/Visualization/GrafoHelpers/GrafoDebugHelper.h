#pragma once

#include <ostream>
#include <string>

#include "AParameter.h"
#include "AutoPtr.h"
#include "SBox3.h"
#include "Vectors.h"
#include "mat4.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AParameterSet;
class IRenderCamera;
} // namespace Grafo::Devices

namespace zyl {

// Debug printing of the graphics side to the standard wide error stream.
class PVVISUALIZATION_EXPORT GrafoDebugHelper {
public:
    // "boolParam", "float3Param", ...; "<Could not be detected>" otherwise.
    static std::wstring ParamType2String(Grafo::Devices::AParameter::EType type);
    // Title, then position, direction and up; with brief false also field
    // of view, near and far.
    static void Print(const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera, bool brief,
                      const std::wstring& title);
    // Title, then one line a parameter: index, name and type name.
    static void Print(const Grafo::Objects::AutoPtr<Grafo::Devices::AParameterSet>& parameters,
                      const std::wstring& title);
    // The same into any wide stream (the two above write to std::wcerr).
    static void Print(std::wostream& out, const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera,
                      bool brief, const std::wstring& title);
    static void Print(std::wostream& out, const Grafo::Objects::AutoPtr<Grafo::Devices::AParameterSet>& parameters,
                      const std::wstring& title);
};

// "(x , y , z)", "(x , y , z , w)", a box as its two corners joined by
// " , ", a matrix as four rows separated by "\n".
PVVISUALIZATION_EXPORT std::wostream& operator<<(std::wostream& out, const Grafo::vec3<float>& v);
PVVISUALIZATION_EXPORT std::wostream& operator<<(std::wostream& out, const Grafo::vec4<float>& v);
PVVISUALIZATION_EXPORT std::wostream& operator<<(std::wostream& out, const Grafo::Objects::SBox3& box);
PVVISUALIZATION_EXPORT std::wostream& operator<<(std::wostream& out, const Grafo::mat4<float>& m);

} // namespace zyl
