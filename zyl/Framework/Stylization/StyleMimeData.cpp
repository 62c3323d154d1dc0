/*
 * Ties a dragged style to the catalogue manager's change notices. The constructor records the
 * style's identity and starts listening, a notice marks the payload as dropped for good, and
 * resolve() tests that mark before it looks the style up again.
 */
#include "Stylization/StyleMimeData.h"

namespace zyl {

StyleMimeData::StyleMimeData(const SmartCity::APIStyles::StyleBase* style) : m_style(style)
{
    if (m_style) {
        m_type = m_style->getCatalogueType();
        m_refId = m_style->getRefID();
    }
    SmartCity::CatalogueManager::GetInstance().addListener(this);
}

StyleMimeData::~StyleMimeData()
{
    SmartCity::CatalogueManager::GetInstance().removeListener(this);
}

const SmartCity::APIStyles::StyleBase* StyleMimeData::resolve() const
{
    if (!m_style || m_dropped)
        return nullptr;
    // The stored pointer is compared but not dereferenced, so it may point to a destroyed style
    // here.
    const SmartCity::APIStyles::StyleBase* held =
        SmartCity::CatalogueManager::GetInstance().resolveAny(m_type, m_refId);
    // Another object under the same reference id is not the dragged style.
    return held == m_style ? m_style : nullptr;
}

void StyleMimeData::catalogsWillChange()
{
    m_dropped = true;
}

} // namespace zyl
