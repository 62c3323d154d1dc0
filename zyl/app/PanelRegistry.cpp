/*
 * Keeps the panel descriptions in a plain list searched by id, where the position in the list is
 * the panel's order.
 */
#include "PanelRegistry.h"

#include <algorithm>

namespace zyl {

void PanelRegistry::Register(PanelDescriptor panel)
{
    for (PanelDescriptor& registered : m_panels)
        if (registered.id == panel.id) {
            // Assigned in place to keep the order: registering B again in A, B, C leaves it
            // second.
            registered = std::move(panel);
            return;
        }
    m_panels.push_back(std::move(panel));
}

bool PanelRegistry::RegisterIfAbsent(PanelDescriptor panel)
{
    if (Find(panel.id))
        return false;
    m_panels.push_back(std::move(panel));
    return true;
}

bool PanelRegistry::SetFactory(const QString& id, PanelDescriptor::Factory factory)
{
    for (PanelDescriptor& registered : m_panels)
        if (registered.id == id) {
            registered.factory = std::move(factory);
            return true;
        }
    return false;
}

void PanelRegistry::Remove(const QString& id)
{
    m_panels.erase(std::remove_if(m_panels.begin(), m_panels.end(),
                                  [&id](const PanelDescriptor& panel) { return panel.id == id; }),
                   m_panels.end());
}

const PanelDescriptor* PanelRegistry::Find(const QString& id) const
{
    // The pointer returned leads into m_panels, so do not keep it across a call that adds or
    // removes a panel.
    for (const PanelDescriptor& panel : m_panels)
        if (panel.id == id)
            return &panel;
    return nullptr;
}

} // namespace zyl
