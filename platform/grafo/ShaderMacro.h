#pragma once

namespace Grafo::Devices {

// A preprocessor macro for an effect: a name and a definition (null or
// empty for a macro defined without a value).
struct ShaderMacro {
    const char* Name = nullptr;
    const char* Definition = nullptr;
};

} // namespace Grafo::Devices
