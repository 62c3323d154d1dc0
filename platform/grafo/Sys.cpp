/*
 * Holds the process-wide file and image handlers and passes context and device calls on to
 * GLRuntime and AVirtualDevice. Both handlers live in one Services object, made on first use,
 * whose mutex guards looking up and replacing them. The getters return plain references, so the
 * mutex does not cover their later use.
 */
#include "Sys.h"

#include <memory>
#include <mutex>

#include "DeviceCaches.h"
#include "FileHandler.h"
#include "GLRuntime.h"
#include "IImageHandler.h"
#include "ObjModel.h"
#include "NullImageHandler.h"
#include "GrafoTextureCache.h"

namespace Grafo::Devices {

namespace {

struct Services {
    std::mutex mutex;
    std::unique_ptr<::Grafo::Devices::FileHandler> files{new ::Grafo::Devices::FileHandler};
    std::unique_ptr<IImageHandler> images{new NullImageHandler};
};

Services& The()
{
    static Services* s = new Services; // outlives static users
    return *s;
}

} // namespace

bool Sys::Initialize()
{
    // Makes the default handlers now; without this call the first handler access would.
    The();
    return true;
}

void Sys::PrepareContext()
{
    detail::GLRuntime::StartAhead(false);
}

bool Sys::ContextRunning()
{
    return detail::GLRuntime::Started();
}

void Sys::Shutdown()
{
    // The caches are emptied while the context still runs, since Stop ends it.
    if (AVirtualDevice* device = AVirtualDevice::Current())
        device->Caches().Clear();
    detail::GLRuntime::Stop();
}

Objects::AutoPtr<AVirtualDevice> Sys::CreateVirtualDevice(const ACreationParameters& parameters)
{
    std::string error;
    Objects::AutoPtr<AVirtualDevice> device = AVirtualDevice::Create(parameters, error);
    if (!device)
        Objects::ObjModel::Error(L"Cannot create the device", std::wstring(error.begin(), error.end()));
    return device;
}

::Grafo::Devices::FileHandler& Sys::FileHandler()
{
    Services& s = The();
    std::lock_guard<std::mutex> lock(s.mutex);
    return *s.files;
}

void Sys::FileHandler(::Grafo::Devices::FileHandler* handler)
{
    Services& s = The();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Deletes the previous handler, ending the life of references handed out earlier; null
    // installs a fresh default.
    s.files.reset(handler ? handler : new ::Grafo::Devices::FileHandler);
}

IImageHandler& Sys::ImageHandler()
{
    Services& s = The();
    std::lock_guard<std::mutex> lock(s.mutex);
    return *s.images;
}

void Sys::ImageHandler(IImageHandler* handler)
{
    Services& s = The();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.images.reset(handler ? handler : new NullImageHandler);
}

} // namespace Grafo::Devices
