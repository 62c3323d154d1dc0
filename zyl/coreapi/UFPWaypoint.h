#pragma once

#include "pvcoreapi_export.h"

#include <memory>
#include <string>
#include <vector>

namespace zyl {

class UFPState;

// A named point of a usage report with its states in the order added. An
// empty name stands for no waypoint. A copy shares the states.
class PVCOREAPI_EXPORT UFPWaypoint {
public:
    explicit UFPWaypoint(const std::wstring& name);

    std::wstring getName() const { return m_name; }
    const std::vector<std::shared_ptr<UFPState>>& getStates() const { return m_states; }
    void addState(const std::shared_ptr<UFPState>& state);
    // Removes the first state of exactly that name; nothing when none.
    void removeState(const std::wstring& name);

private:
    std::wstring m_name;
    std::vector<std::shared_ptr<UFPState>> m_states;
};

} // namespace zyl
