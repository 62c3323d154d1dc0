/*
 * Keeps one reference to the device between Initialize and ShutDown, under a mutex. The single
 * instance is made on first use. IsInitialized simply reports whether a device is held.
 */
#include "TextSystem.h"

#include "ObjModel.h"

namespace Grafo::Text {

TextSystem* TextSystem::Instance()
{
    // Never destroyed: it may be shut down from static destruction.
    static TextSystem* instance = new TextSystem;
    return instance;
}

bool TextSystem::Initialize(Devices::AVirtualDevice* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!device) {
        Objects::ObjModel::Warning(L"The text system was started without a device");
        return false;
    }
    if (m_device && m_device.get() != device) {
        Objects::ObjModel::Warning(L"The text system was started again on another device");
        return false;
    }
    m_device = device;
    return true;
}

void TextSystem::ShutDown()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_device = nullptr;
}

bool TextSystem::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return bool(m_device);
}

Devices::AVirtualDevice* TextSystem::Device() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The raw pointer adds no reference: after ShutDown it stays valid only while something else
    // holds the device.
    return m_device.get();
}

} // namespace Grafo::Text
