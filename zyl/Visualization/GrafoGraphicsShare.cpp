#include "GrafoGraphicsShare.h"

#include <mutex>

#include "ACreationParameters.h"
#include "ADeviceCaps.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "FileHandler.h"
#include "IErrorHandler.h"
#include "Log.h"
#include "Name.h"
#include "ObjModel.h"
#include "RastixImageHandler.h"
#include "Sys.h"
#include "TileCacheRenderer/Misc/EffectManager.h"
#include "TextSystem.h"
#include "YBXLoaderVis.h"
#include "wexception.h"

namespace zyl {

namespace {

// Passes the graphics layer's warnings and errors to the program log.
class ZYLErrorHandler : public Grafo::Objects::IErrorHandler {
public:
    explicit ZYLErrorHandler(bool reportWarnings) : m_reportWarnings(reportWarnings) {}

    void HandleError(const wchar_t* kind, const wchar_t* message, const wchar_t* detail1,
                     const wchar_t* detail2) override
    {
        try {
            // Copies between targets of different kinds are refused by
            // design while multisampling changes; not worth a log line.
            if (message && std::wstring(message) == L"fail to copy raster")
                return;
            if (!m_reportWarnings && kind && std::wstring(kind) == L"Warning: ")
                return;
            ZYL_LOG_WARN(Text(kind, message, detail1, detail2));
        } catch (...) {
            // The sink never throws back into the graphics layer.
        }
    }

private:
    bool m_reportWarnings;
};

std::mutex& FactoryMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

GrafoGraphicsShare::DeviceFactory& Factory()
{
    static GrafoGraphicsShare::DeviceFactory* f = new GrafoGraphicsShare::DeviceFactory;
    return *f;
}

} // namespace

GrafoGraphicsShare* GrafoGraphicsShare::s_theInstance = nullptr;

GrafoGraphicsShare::GrafoGraphicsShare() = default;
GrafoGraphicsShare::~GrafoGraphicsShare() = default;

void GrafoGraphicsShare::SetDeviceFactory(DeviceFactory factory)
{
    std::lock_guard<std::mutex> lock(FactoryMutex());
    Factory() = std::move(factory);
}

void GrafoGraphicsShare::PrepareAhead()
{
    Grafo::Devices::Sys::PrepareContext();
}

void GrafoGraphicsShare::Initialize(void* windowHandle, const std::wstring& resourceFolder)
{
    if (s_theInstance)
        return;
    // Published only once it holds a device: callers rely on a usable
    // device whenever Initialize returned, and a failed attempt must leave
    // the next call free to try again.
    std::unique_ptr<GrafoGraphicsShare> share(new GrafoGraphicsShare);
    share->Setup(windowHandle, resourceFolder);
    s_theInstance = share.release();
}

void GrafoGraphicsShare::Setup(void* windowHandle, const std::wstring& resourceFolder)
{
    using namespace Grafo::Devices;
    Sys::FileHandler(new FileHandler);
    Sys::ImageHandler(new RastixImageHandler(true));
    Grafo::Objects::ObjModel::ErrorHandler(new ZYLErrorHandler(true));
    Sys::Initialize();

    if (!m_device) {
        m_usingDx9 = false;
        ACreationParameters parameters(windowHandle, Grafo::Objects::Intern(L"VirtualDeviceDx10"));
        parameters.BackBufferFormat(46);
        DeviceFactory factory;
        {
            std::lock_guard<std::mutex> lock(FactoryMutex());
            factory = Factory();
        }
        m_device = factory ? factory(parameters) : Sys::CreateVirtualDevice(parameters);
        if (!m_device)
            throw wexception(L"Failed to initialize DX10 Device");
    }

    Grafo::Text::TextSystem::Instance()->Initialize(m_device.get());

    Grafo::Objects::AutoPtr<BasicMaterialEffect> material(new BasicMaterialEffect(m_device.get(), false));
    Grafo::Objects::AutoPtr<EffectInstance> instance(material->NewInstance());
    if (auto* basic = dynamic_cast<BasicMaterialEffectInstance*>(instance.get())) {
        basic->DiffuseColor(Grafo::vec3<float>(0.7f, 0.7f, 0.7f));
        basic->AmbientColor(Grafo::vec3<float>(0.3f, 0.3f, 0.3f));
    }
    YBXLoaderVis::Initialize(m_device.get(), instance.get());

    const std::wstring shaders = resourceFolder + L"/shaders";
    FileHandler& files = Sys::FileHandler();
    files.AddShaderPath(shaders);
    files.AddShaderIncludePath(shaders);
    files.AddImagePath(shaders);
    files.AddImagePath(resourceFolder + L"/materials/Sky/cubemaps");
    // After the shader folders: the effect manager loads its effects now.
    m_effectManager = std::make_shared<EffectManager>(m_device);
}

GrafoGraphicsShare* GrafoGraphicsShare::Instance()
{
    return s_theInstance;
}

bool GrafoGraphicsShare::Initialized()
{
    return s_theInstance != nullptr;
}

void GrafoGraphicsShare::Destroy()
{
    // The effects hold GL objects: gone before the context ends.
    m_effectManager.reset();
    YBXLoaderVis::Uninitialize();
    Grafo::Text::TextSystem::Instance()->ShutDown();
    Grafo::Devices::Sys::Shutdown();
}

void GrafoGraphicsShare::DeleteInstance()
{
    if (!s_theInstance) {
        // A context prepared ahead for a first view that never came (the
        // model could not be shown): its start must end before the program
        // does, or the driver's thread runs on into the libraries' exit.
        Grafo::Devices::Sys::Shutdown();
        return;
    }
    s_theInstance->Destroy();
    s_theInstance = nullptr;
}

void GrafoGraphicsShare::GetAvailableAAModes(std::vector<VisOptions::AntiAliasingMode>& modes) const
{
    modes.clear();
    if (!m_device)
        return;
    for (const auto& d : m_device->Caps().MultiSampleDescriptions())
        modes.emplace_back(d.count, d.quality);
}

bool GrafoGraphicsShare::ValidateAgainst(const std::vector<VisOptions::AntiAliasingMode>& modes, VisOptions& options)
{
    for (const VisOptions::AntiAliasingMode& m : modes)
        if (m.samples == options.antiAliasing.samples)
            return true;
    options.antiAliasing.samples = 1;
    return false;
}

bool GrafoGraphicsShare::ValidateVisOptions(VisOptions& options) const
{
    std::vector<VisOptions::AntiAliasingMode> modes;
    GetAvailableAAModes(modes);
    return ValidateAgainst(modes, options);
}

} // namespace zyl
