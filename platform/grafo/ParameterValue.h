#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AObject.h"
#include "AutoPtr.h"

namespace Grafo::Devices {

// One value of a parameter: numbers (bool, int and enum in i; floats,
// vectors and matrices in f, a matrix row-major), a counted object
// (textures, samplers, cameras, worlds, targets, lists, ...), or text.
struct ParameterValue {
    float f[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int64_t i = 0;
    Objects::AutoPtr<Objects::AObject> object;
    std::wstring text;
    std::vector<std::wstring> strings;
    // Whether a value was given (a default counts as given only when the
    // parameter was declared with one).
    bool set = false;
};

} // namespace Grafo::Devices
