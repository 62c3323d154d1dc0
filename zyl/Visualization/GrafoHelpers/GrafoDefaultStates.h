#pragma once

// The named render states every pass switches between, and a scope that
// saves and restores the device's three state kinds. Header-only: compiled
// into each renderer that uses them; called under the DrawLock.

#include <type_traits>

#include "ABlendState.h"
#include "ADepthStencilState.h"
#include "ARasterizerState.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "BlendStates.h"
#include "DepthStencilStates.h"
#include "Log.h"
#include "RasterizerStates.h"

namespace zyl::GrafoDefaultStates {

using DevicePtr = Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>;

namespace detail {

// The device's own state object of the class's name, cast to its kind.
template <class Kind, class S>
Grafo::Objects::AutoPtr<Kind> Acquire(Grafo::Devices::AVirtualDevice* device, const S& prototype)
{
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderState> state = device->AcquireRenderState(prototype.StateName());
    return Grafo::Objects::AutoPtr<Kind>(dynamic_cast<Kind*>(state.get()));
}

} // namespace detail

template <class S>
void setBlendState(const DevicePtr& device)
{
    if (!device)
        return;
    Grafo::Objects::AutoPtr<S> prototype(new S());
    auto state = detail::Acquire<Grafo::Devices::ABlendState>(device.get(), *prototype);
    if (!state) {
        ZYL_LOG_WARN(L"BlendState was not found and could not be set");
        return;
    }
    device->SetBlendState(state.get(), 0);
}

template <class S>
void setRasterizerState(const DevicePtr& device)
{
    if (!device)
        return;
    Grafo::Objects::AutoPtr<S> prototype(new S(device.get()));
    auto state = detail::Acquire<Grafo::Devices::ARasterizerState>(device.get(), *prototype);
    if (!state) {
        ZYL_LOG_WARN(L"RasterizerState was not found and could not be set");
        return;
    }
    device->SetRasterizerState(state.get(), 0);
}

template <class S>
void setDepthStencilState(const DevicePtr& device)
{
    if (!device)
        return;
    Grafo::Objects::AutoPtr<S> prototype(new S());
    auto state = detail::Acquire<Grafo::Devices::ADepthStencilState>(device.get(), *prototype);
    if (!state) {
        ZYL_LOG_WARN(L"DepthStencilState was not found and could not be set");
        return;
    }
    device->SetDepthStencilState(state.get(), 0);
}

// Saves rasterizer, blend and depth-stencil state, in this order.
inline void pushAll(const DevicePtr& device)
{
    if (!device)
        return;
    device->PushRasterizerState();
    device->PushBlendState();
    device->PushDepthStencilState();
}

inline void popAll(const DevicePtr& device)
{
    if (!device)
        return;
    device->PopRasterizerState(0);
    device->PopBlendState(0);
    device->PopDepthStencilState(0);
}

// Saves the three state kinds for its lifetime.
class Scope {
public:
    explicit Scope(const DevicePtr& device) : m_device(device) { pushAll(m_device); }
    virtual ~Scope() { popAll(m_device); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    DevicePtr m_device;
};

} // namespace zyl::GrafoDefaultStates
