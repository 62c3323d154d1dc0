#include "ITinSurface.h"

#include "TinSurface.h"

#include "Log.h"
#include "StringConvert.h"

namespace zyl {

ITinSurface::~ITinSurface() = default;

std::shared_ptr<ITinSurface> ITinSurface::Create(const std::wstring& path)
{
    auto surface = std::make_shared<TinSurface>(path, false, TinMesh());
    // Written now, so that a path that cannot take the file fails here.
    std::string error;
    if (path.empty() || !OvixFile::Write(path, TinMesh(), error))
        return nullptr;
    return surface;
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
