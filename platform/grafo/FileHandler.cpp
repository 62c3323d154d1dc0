/*
 * Keeps three lists of search folders under one mutex and resolves file names against them. Each
 * lookup copies its list through the locking getter and then searches the copy, so disk access
 * does not hold up other threads.
 */
#include "FileHandler.h"

#include <filesystem>

namespace Grafo::Devices {

namespace fs = std::filesystem;

void FileHandler::AddShaderPath(const std::wstring& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shaderPaths.push_back(folder);
}

void FileHandler::AddShaderIncludePath(const std::wstring& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_includePaths.push_back(folder);
}

void FileHandler::AddImagePath(const std::wstring& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_imagePaths.push_back(folder);
}

std::vector<std::wstring> FileHandler::ShaderPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shaderPaths;
}

std::vector<std::wstring> FileHandler::ShaderIncludePaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_includePaths;
}

std::vector<std::wstring> FileHandler::ImagePaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imagePaths;
}

void FileHandler::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shaderPaths.clear();
    m_includePaths.clear();
    m_imagePaths.clear();
}

std::wstring FileHandler::Find(const std::vector<std::wstring>& folders, const std::wstring& name) const
{
    if (name.empty())
        return std::wstring();
    // The error_code overloads do not throw on file system errors; a path that cannot be examined
    // counts as not found.
    std::error_code ec;
    const fs::path given(name);
    // A missing absolute path ends the search here, without trying the folders.
    if (given.is_absolute() || fs::is_regular_file(given, ec))
        return fs::is_regular_file(given, ec) ? name : std::wstring();
    for (const std::wstring& folder : folders) {
        // With folders "a" and "b" and a file x.fx in "b" alone, the first candidate fails and the
        // second is returned. A file in both is taken from "a".
        const fs::path candidate = fs::path(folder) / given;
        if (fs::is_regular_file(candidate, ec))
            return candidate.wstring();
    }
    return std::wstring();
}

std::wstring FileHandler::FindShader(const std::wstring& name) const
{
    return Find(ShaderPaths(), name);
}

std::wstring FileHandler::FindShaderInclude(const std::wstring& name) const
{
    return Find(ShaderIncludePaths(), name);
}

std::wstring FileHandler::FindImage(const std::wstring& name) const
{
    return Find(ImagePaths(), name);
}

} // namespace Grafo::Devices
