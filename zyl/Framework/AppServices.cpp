/*
 * Holds a table of type-erased functions, keyed by type, as a child of the application object.
 * Find and Put both reach it through Instance, which makes it on demand, and the header's
 * templates cast the void pointers back to the key's function type.
 */
#include "AppServices.h"

#include "Log.h"

#include <QCoreApplication>
#include <QPointer>

namespace zyl {

namespace {

// Turns null by itself when the application object deletes its child, so a later Instance call
// sees no registry instead of a dangling pointer.
QPointer<AppServices> g_services;

} // namespace

AppServices::AppServices(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("AppServices"));
}

AppServices::~AppServices() = default;

AppServices* AppServices::Instance()
{
    if (!g_services && QCoreApplication::instance())
        g_services = new AppServices(QCoreApplication::instance());
    return g_services.data();
}

const void* AppServices::Find(std::type_index key)
{
    const AppServices* services = Instance();
    if (!services)
        return nullptr;
    const auto it = services->m_entries.find(key);
    return it == services->m_entries.end() ? nullptr : it->second.get();
}

std::shared_ptr<void> AppServices::Put(std::type_index key, std::shared_ptr<void> function)
{
    AppServices* services = Instance();
    if (!services) {
        if (function)
            ZYL_LOG_WARN(L"An application service was set before the application object exists; it is not kept.");
        return nullptr;
    }
    auto it = services->m_entries.find(key);
    std::shared_ptr<void> before;
    if (it != services->m_entries.end()) {
        // Moved out before the erase, so the old function outlives its entry and can be handed
        // back.
        before = std::move(it->second);
        services->m_entries.erase(it);
    }
    if (function)
        services->m_entries.emplace(key, std::move(function));
    return before;
}

} // namespace zyl
