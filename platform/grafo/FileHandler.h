#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "grafo_export.h"

namespace Grafo::Devices {

// Search folders for files asked for by bare name: shader (effect) files,
// shader includes and images. A name that is absolute, or that exists
// relative to the working folder, is taken as it is; otherwise the folders
// of its kind are tried in the order they were added. Thread-safe.
class GRAFO_EXPORT FileHandler {
public:
    void AddShaderPath(const std::wstring& folder);
    void AddShaderIncludePath(const std::wstring& folder);
    void AddImagePath(const std::wstring& folder);
    std::vector<std::wstring> ShaderPaths() const;
    std::vector<std::wstring> ShaderIncludePaths() const;
    std::vector<std::wstring> ImagePaths() const;
    void Clear();

    // The path of the first existing file, or empty.
    std::wstring FindShader(const std::wstring& name) const;
    std::wstring FindShaderInclude(const std::wstring& name) const;
    std::wstring FindImage(const std::wstring& name) const;

private:
    std::wstring Find(const std::vector<std::wstring>& folders, const std::wstring& name) const;

    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_shaderPaths;
    std::vector<std::wstring> m_includePaths;
    std::vector<std::wstring> m_imagePaths;
};

} // namespace Grafo::Devices
