/*
 * Parses the text of an effect file into parameters, include names, common GLSL and techniques
 * with their passes. Parse walks the lines once: a section header selects the current section and,
 * for GLSL, the stage that collects text, while parameter lines are split into words and read by
 * ParseParameter. Once the lines are read it checks that the techniques are complete and puts
 * their passes in order. The first error ends the parse and leaves the output partly filled, so it
 * is usable only after a true result.
 */
#include "EffectFile.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace Grafo::Devices::detail {

namespace {

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// The whole word has to be a number: "1.5" is accepted, but "1.5f" is not, because the conversion
// stops before the "f" and r.ptr falls short of the end.
bool ToFloat(const std::string& s, float& v)
{
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

bool ToInt(const std::string& s, int& v)
{
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

const char* const kTypes[] = {"bool",  "int",        "float",  "float2",    "float3",      "float4",
                              "color", "coloralpha", "matrix", "texture2d", "texturecube", "sampler"};

// For "float gloss = 0.5 min 0 max 1" the value loop takes 0.5 and stops at "min", which is no
// number; the pair loop then sets minimum 0 and maximum 1. Words are split at white space alone,
// so "=0.5" written together is not seen as a value list.
bool ParseParameter(const std::vector<std::string>& w, int line, EffectFile::Parameter& p, std::string& error)
{
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    if (w.size() < 2)
        return fail("a parameter needs a type and a name");
    if (std::find(std::begin(kTypes), std::end(kTypes), w[0]) == std::end(kTypes))
        return fail("unknown parameter type \"" + w[0] + "\"");
    p.type = w[0];
    p.name = w[1];
    p.line = line;
    size_t i = 2;
    // A sampler has exactly four words and takes neither values nor a range. The texture name is
    // just stored; it is not checked against the declared parameters here.
    if (p.type == "sampler") {
        if (w.size() != 4 || w[2] != "texture")
            return fail("a sampler is declared as: sampler <name> texture <texture parameter>");
        p.samplerOf = w[3];
        return true;
    }
    if (i < w.size() && w[i] == "=") {
        ++i;
        float v = 0;
        // The number of values is not compared with the type; the list ends at the first word that
        // is not a number.
        while (i < w.size() && ToFloat(w[i], v)) {
            p.values.push_back(v);
            ++i;
        }
        if (p.values.empty())
            return fail("\"=\" without a number");
    }
    while (i < w.size()) {
        const std::string& key = w[i];
        float v = 0;
        // What follows the values comes in pairs of keyword and number, in any order. A keyword
        // given twice keeps its last number.
        if (i + 1 >= w.size() || !ToFloat(w[i + 1], v))
            return fail("\"" + key + "\" needs a number");
        if (key == "min") {
            p.hasMin = true;
            p.minimum = v;
        } else if (key == "max") {
            p.hasMax = true;
            p.maximum = v;
        } else if (key == "step") {
            p.hasStep = true;
            p.step = v;
        } else {
            return fail("unexpected \"" + key + "\"");
        }
        i += 2;
    }
    return true;
}

} // namespace

bool EffectFile::Parse(const std::string& text, EffectFile& out, std::string& error)
{
    // Clears what an earlier parse left, so that a reused object does not mix two files.
    out = EffectFile();
    enum class Section { None, Parameters, Include, Common, Vertex, Fragment } section = Section::None;
    Stage* stage = nullptr;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::string t = Trim(raw);
        if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
            const std::vector<std::string> w = Words(t.substr(1, t.size() - 2));
            stage = nullptr;
            if (w.size() == 1 && w[0] == "parameters") {
                section = Section::Parameters;
            } else if (w.size() == 1 && w[0] == "include") {
                section = Section::Include;
            } else if (w.size() == 1 && w[0] == "common") {
                section = Section::Common;
                stage = &out.common;
            } else if (w.size() == 2 && w[0] == "technique") {
                Technique tq;
                tq.name = w[1];
                out.techniques.push_back(tq);
                // A technique header opens no text section: until its first pass header, only
                // blank lines and comment lines are accepted.
                section = Section::None;
            } else if (w.size() == 3 && w[0] == "pass") {
                int index = 0;
                if (!ToInt(w[1], index) || index < 0 || (w[2] != "vertex" && w[2] != "fragment")) {
                    error = "line " + std::to_string(line) + ": a pass is named [pass <n> vertex|fragment]";
                    return false;
                }
                if (out.techniques.empty()) {
                    error = "line " + std::to_string(line) + ": a pass outside a technique";
                    return false;
                }
                auto& passes = out.techniques.back().passes;
                // Passes are matched by number, so the two stages of a pass may stand apart and in
                // either order. The headers "pass 1 vertex", "pass 0 vertex", "pass 1 fragment"
                // give two passes, not three.
                auto it = std::find_if(passes.begin(), passes.end(), [&](const Pass& p) { return p.index == index; });
                if (it == passes.end()) {
                    Pass p;
                    p.index = index;
                    passes.push_back(p);
                    it = passes.end() - 1;
                }
                section = w[2] == "vertex" ? Section::Vertex : Section::Fragment;
                // Taken after the push_back above, because growing the vector can move its passes
                // and would leave an earlier pointer dangling.
                stage = w[2] == "vertex" ? &it->vertex : &it->fragment;
                if (!stage->text.empty()) {
                    error = "line " + std::to_string(line) + ": pass " + w[1] + " has two " + w[2] + " sections";
                    return false;
                }
            } else {
                // Not a section header: GLSL that happens to look like one.
                if (stage)
                    stage->text += raw + "\n";
                continue;
            }
            if (stage)
                stage->line = line + 1;
            continue;
        }
        switch (section) {
        case Section::Parameters: {
            if (t.empty() || t.rfind("//", 0) == 0)
                break;
            Parameter p;
            if (!ParseParameter(Words(t), line, p, error))
                return false;
            out.parameters.push_back(p);
            break;
        }
        case Section::Include:
            if (!t.empty() && t.rfind("//", 0) != 0)
                out.includes.push_back(t);
            break;
        case Section::Common:
        case Section::Vertex:
        case Section::Fragment: stage->text += raw + "\n"; break;
        case Section::None:
            if (!t.empty() && t.rfind("//", 0) != 0) {
                error = "line " + std::to_string(line) + ": text outside a section";
                return false;
            }
            break;
        }
    }
    if (out.techniques.empty()) {
        error = "the file has no technique";
        return false;
    }
    for (auto& tq : out.techniques) {
        if (tq.passes.empty()) {
            error = "technique " + tq.name + " has no pass";
            return false;
        }
        // Sections may be written in any order, so passes are sorted by number here. Gaps are
        // allowed: passes 5 and 0 become two passes, 0 then 5.
        std::sort(tq.passes.begin(), tq.passes.end(), [](const Pass& a, const Pass& b) { return a.index < b.index; });
        for (const Pass& p : tq.passes)
            if (p.vertex.text.empty() || p.fragment.text.empty()) {
                error = "pass " + std::to_string(p.index) + " of technique " + tq.name +
                        " needs a vertex and a fragment section";
                return false;
            }
    }
    return true;
}

// Names are compared exactly, including case, and the first match wins if a name occurs twice. The
// result points into techniques, so it is valid only while this object lives and that vector is
// unchanged.
const EffectFile::Technique* EffectFile::Find(const std::string& name) const
{
    if (name.empty())
        return techniques.empty() ? nullptr : &techniques.front();
    for (const Technique& t : techniques)
        if (t.name == name)
            return &t;
    return nullptr;
}

} // namespace Grafo::Devices::detail
