#pragma once

#include <string>
#include <vector>

namespace Grafo::Devices::detail {

// Internal: the text of an effect file, in sections.
//
//   [parameters]            declared parameters, one a line:
//                           <type> <name> [= v1 v2 ...] [min x] [max x] [step x]
//                           types: bool int float float2 float3 float4 color
//                           coloralpha matrix texture2d texturecube; and
//                           sampler <name> texture <texture parameter>
//   [include]               files of the shader include folders, one a line
//   [common]                GLSL put before every stage of every pass
//   [technique <name>]      a technique; its passes follow
//   [pass <n> vertex]       the GLSL of one stage of pass n
//   [pass <n> fragment]
//
// In [parameters] and [include], empty lines and lines starting with "//"
// are skipped. Numbers are read without the locale.
struct EffectFile {
    struct Parameter {
        std::string type, name, samplerOf;
        std::vector<float> values;
        bool hasMin = false, hasMax = false, hasStep = false;
        float minimum = 0, maximum = 0, step = 0;
        int line = 0;
    };
    struct Stage {
        std::string text;
        int line = 0; // file line of the first line of text
    };
    struct Pass {
        int index = 0;
        Stage vertex, fragment;
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
    };

    std::vector<Parameter> parameters;
    std::vector<std::string> includes;
    Stage common;
    std::vector<Technique> techniques;

    // False with a message naming the line when the text is malformed.
    static bool Parse(const std::string& text, EffectFile& out, std::string& error);
    // The technique of that name; the first one for an empty name; null
    // when there is none.
    const Technique* Find(const std::string& name) const;
};

} // namespace Grafo::Devices::detail
