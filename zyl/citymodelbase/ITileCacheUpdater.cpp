/*
 * Holds the process-wide updater as a non-owning atomic pointer, so threads can look it up while
 * another replaces it.
 */
#include "ITileCacheUpdater.h"

#include <atomic>

namespace zyl {
namespace api {

namespace {

std::atomic<ITileCacheUpdater*> g_updater{nullptr};

} // namespace

ITileCacheUpdater* ITileCacheUpdater::Instance()
{
    return g_updater.load();
}

ITileCacheUpdater* ITileCacheUpdater::SetInstance(ITileCacheUpdater* updater)
{
    return g_updater.exchange(updater);
}

} // namespace api
} // namespace zyl
