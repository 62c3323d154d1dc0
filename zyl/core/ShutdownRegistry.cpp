#include "ShutdownRegistry.h"

#include <exception>
#include <mutex>
#include <vector>

#include "Log.h"

namespace zyl {

namespace {

struct ShutdownState {
    std::mutex mutex;
    std::vector<std::shared_ptr<void>> actions;
};

// Created once, even when threads race (a function-local static), and never
// freed: actions may be registered from other libraries' static destructors.
ShutdownState& state()
{
    static ShutdownState* s = new ShutdownState;
    return *s;
}

} // namespace

void ShutdownRegistry::RegisterAction(const std::shared_ptr<void>& action)
{
    ShutdownState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.actions.push_back(action);
}

void ShutdownRegistry::CallActions()
{
    std::vector<std::shared_ptr<void>> actions;
    {
        ShutdownState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        actions.swap(s.actions);
    }
    for (auto& action : actions)
        action.reset();
}

void ShutdownRegistry::ReportFailedAction()
{
    ZYL_LOG_ERROR(L"A shut-down action failed with an exception.");
}

} // namespace zyl
