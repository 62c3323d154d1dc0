#include "ITinSurface.h"

#include "TinSurface.h"

#include "Log.h"
#include "StringConvert.h"

#include <fcntl.h>
#include <unistd.h>

namespace zyl {

ITinSurface::~ITinSurface() = default;

std::shared_ptr<ITinSurface> ITinSurface::Create(const std::wstring& path)
{
    // The empty surface is written now, so that a path that cannot take the
    // file fails here. Not flushed to disk: the surface's own write, whole
    // and flushed, replaces it.
    if (path.empty())
        return nullptr;
    const std::vector<unsigned char> empty = OvixFile::Encode(TinMesh());
    const int fd = ::open(W2A_SLOW(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    const bool written = ::write(fd, empty.data(), empty.size()) == static_cast<ssize_t>(empty.size());
    ::close(fd);
    if (!written)
        return nullptr;
    return std::make_shared<TinSurface>(path, false, TinMesh());
}

std::shared_ptr<ITinSurface> ITinSurface::Open(const std::wstring& path, std::string* error)
{
    TinMesh mesh;
    std::string fault;
    if (!OvixFile::Read(path, mesh, fault)) {
        ZYL_LOG_WARN(L"Cannot read TIN surface file " << path << L": " << A2W_SLOW(fault));
        if (error)
            *error = fault;
        return nullptr;
    }
    return std::make_shared<TinSurface>(path, true, std::move(mesh));
}

} // namespace zyl
