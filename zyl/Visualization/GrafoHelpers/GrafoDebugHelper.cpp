/*
 * Turns graphics-side values into readable text for debugging. The Print overloads without a
 * stream hand their arguments to the overloads that take one, passing std::wcerr, so the layout of
 * camera and parameter output is decided in one place. Parameter listings get their type names
 * from ParamType2String. The stream operators build on one another: a box is written through its
 * corners and a matrix through its rows as four-component vectors. Nothing is kept between calls,
 * and numbers appear in whatever format the target stream is set to.
 */
#include "GrafoDebugHelper.h"

#include <iostream>

#include "AParameterSet.h"
#include "IRenderCamera.h"

namespace zyl {

std::wstring GrafoDebugHelper::ParamType2String(Grafo::Devices::AParameter::EType type)
{
    // The position in this table is the numeric value of the enumerator, so the order must follow
    // EType. Type 0 gives "undefined" and type 7 gives "float3Param"; an entry inserted or removed
    // in the middle would shift the names of all later types.
    static const wchar_t* const names[] = {L"undefined",
                                           L"structParam",
                                           L"boolParam",
                                           L"intParam",
                                           L"longLongParam",
                                           L"floatParam",
                                           L"float2Param",
                                           L"float3Param",
                                           L"float4Param",
                                           L"matrixParam",
                                           L"colMatrixParam",
                                           L"colorParam",
                                           L"colorAlphaParam",
                                           L"texture1Param",
                                           L"texture2Param",
                                           L"texture3Param",
                                           L"textureCubeParam",
                                           L"samplerParam",
                                           L"objectParam",
                                           L"countedObjectParam",
                                           L"stringParam",
                                           L"enumParam",
                                           L"buttonParam",
                                           L"labelParam",
                                           L"box2Param",
                                           L"cameraParam",
                                           L"lightingParam",
                                           L"worldParam",
                                           L"stateSetterParam",
                                           L"effectInstanceParam",
                                           L"effectInstanceArrayParam",
                                           L"targetParam",
                                           L"stringArrayParam"};
    // Checked as a signed int, so negative values are caught too. The table holds 33 names: 32
    // still gives "stringArrayParam", while 33 or -1 falls through to the fallback text instead of
    // reading outside the array.
    const int t = int(type);
    if (t < 0 || t >= int(sizeof names / sizeof names[0]))
        return L"<Could not be detected>";
    return names[t];
}

void GrafoDebugHelper::Print(std::wostream& out, const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera,
                             bool brief, const std::wstring& title)
{
    if (!title.empty())
        out << title << L":\n";
    // Tested after the title is written, so a null camera still shows up under its heading.
    if (!camera) {
        out << L"<camera is NULL>\n";
        return;
    }
    out << L"\tPos:  " << camera->Eye() << L"\n";
    out << L"\tDir:  " << camera->ViewDirection() << L"\n";
    out << L"\tUp:   " << camera->Up() << L"\n";
    if (brief)
        return;
    // Only the y component of the field of view is printed.
    out << L"\tFov:  " << camera->FieldOfView().y << L"\n";
    out << L"\tNear: " << camera->Near() << L"\n";
    out << L"\tFar:  " << camera->Far() << L"\n";
}

void GrafoDebugHelper::Print(std::wostream& out,
                             const Grafo::Objects::AutoPtr<Grafo::Devices::AParameterSet>& parameters,
                             const std::wstring& title)
{
    if (!title.empty())
        out << title << L":\n";
    if (!parameters) {
        out << L"<parameterSet is NULL>\n";
        return;
    }
    for (int i = 0; i < parameters->Count(); ++i) {
        const Grafo::Devices::AParameter* p = parameters->Parameter(i);
        // Empty slots are skipped but still counted, so the printed indices stay those of the set
        // and may have gaps: with slot 1 null, the lines read 0, 2, 3.
        if (!p)
            continue;
        // A parameter without a name gets an empty column, which keeps the type in the same tab
        // position.
        out << i << L":\t" << (p->Name() ? p->Name()->Text() : std::wstring()) << L"\t" << ParamType2String(p->Type())
            << L"\n";
    }
}

void GrafoDebugHelper::Print(const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera, bool brief,
                             const std::wstring& title)
{
    Print(std::wcerr, camera, brief, title);
}

void GrafoDebugHelper::Print(const Grafo::Objects::AutoPtr<Grafo::Devices::AParameterSet>& parameters,
                             const std::wstring& title)
{
    Print(std::wcerr, parameters, title);
}

std::wostream& operator<<(std::wostream& out, const Grafo::vec3<float>& v)
{
    return out << L"(" << v.x << L" , " << v.y << L" , " << v.z << L")";
}

std::wostream& operator<<(std::wostream& out, const Grafo::vec4<float>& v)
{
    return out << L"(" << v.x << L" , " << v.y << L" , " << v.z << L" , " << v.w << L")";
}

std::wostream& operator<<(std::wostream& out, const Grafo::Objects::SBox3& box)
{
    return out << box.min << L" , " << box.max;
}

std::wostream& operator<<(std::wostream& out, const Grafo::mat4<float>& m)
{
    for (int r = 0; r < 4; ++r) {
        // The line break goes before rows 1 to 3 and not after the last, so the caller decides
        // what follows the matrix.
        if (r > 0)
            out << L"\n";
        // Each output line is one row, with r fixed and the column index running from 0 to 3.
        out << Grafo::vec4<float>(m(r, 0), m(r, 1), m(r, 2), m(r, 3));
    }
    return out;
}

} // namespace zyl
