#pragma once

#include <memory>
#include <utility>

#include "pvcore_export.h"

namespace zyl {

// Actions run once when the application shuts down (CallActions). Each action
// is wrapped in an object whose destructor runs it, held by shared pointer:
// CallActions releases the registry's references in registration order, and
// an action runs when the last reference to its wrapper goes. State is
// created on first use and lives until the process ends; one process-wide
// mutex guards the list.
class PVCORE_EXPORT ShutdownRegistry {
public:
    // Registers a callable (usually a plain function). The returned wrapper
    // may be kept by the caller: the action then runs only when both the
    // registry and the caller have let go of it. Ignoring it is the usual use.
    template <typename F>
    static std::shared_ptr<void> Register(F action)
    {
        std::shared_ptr<void> wrapper = std::make_shared<CallActionOnDestruction<F>>(std::move(action));
        RegisterAction(wrapper);
        return wrapper;
    }

    // Releases every registered action, first registered first. The list is
    // taken out under the lock and released after it, so an action may
    // register new actions (they wait for the next CallActions). An action
    // that throws is logged and does not stop the others.
    static void CallActions();

private:
    ShutdownRegistry() = delete;
    ~ShutdownRegistry() = delete;

    template <typename F>
    class CallActionOnDestruction {
    public:
        explicit CallActionOnDestruction(F action) : m_action(std::move(action)) {}
        CallActionOnDestruction(const CallActionOnDestruction&) = delete;
        CallActionOnDestruction& operator=(const CallActionOnDestruction&) = delete;
        ~CallActionOnDestruction()
        {
            try {
                m_action();
            } catch (...) {
                ReportFailedAction();
            }
        }

    private:
        F m_action;
    };

    static void RegisterAction(const std::shared_ptr<void>& action);
    static void ReportFailedAction();
};

} // namespace zyl
