#pragma once

#include <filesystem>
#include <string>

namespace vizbench {

// The folder of the effect files: the build copies them into "shaders"
// beside the programs.
inline std::wstring ShaderFolder()
{
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = program.substr(0, program.rfind('/')) + "/shaders";
    return std::wstring(folder.begin(), folder.end());
}

} // namespace vizbench
