/*
 * Keeps the state list of a waypoint: addState appends whatever pointer it gets, duplicates and
 * null included.
 */
#include "UFPWaypoint.h"

#include "UFPState.h"

namespace zyl {

UFPWaypoint::UFPWaypoint(const std::wstring& name) : m_name(name) {}

void UFPWaypoint::addState(const std::shared_ptr<UFPState>& state)
{
    m_states.push_back(state);
}

void UFPWaypoint::removeState(const std::wstring& name)
{
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        // Null entries are passed over.
        if (*it && (*it)->getName() == name) {
            // Erasing invalidates the iterator, so the loop ends here.
            m_states.erase(it);
            return;
        }
    }
}

} // namespace zyl
