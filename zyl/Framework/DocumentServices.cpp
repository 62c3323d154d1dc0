#include "DocumentServices.h"

#include "Log.h"
#include "StringConvert.h"

#include <algorithm>

namespace zyl {

DocumentServices::DocumentServices(ZylDocument& document) : m_document(document) {}

DocumentServices::~DocumentServices()
{
    Close();
}

const std::shared_ptr<void>& DocumentServices::Made(std::type_index key) const
{
    static const std::shared_ptr<void> none;
    for (const auto& service : m_services)
        if (service.first == key)
            return service.second;
    return none;
}

bool DocumentServices::BeginMaking(std::type_index key)
{
    if (m_closed)
        return false;
    if (std::find(m_making.begin(), m_making.end(), key) != m_making.end()) {
        ZYL_LOG_ERROR(L"The document service " << A2W_SLOW(key.name())
                                               << L" was asked for while it is being made; none is given.");
        return false;
    }
    m_making.push_back(key);
    return true;
}

void DocumentServices::EndMaking(std::type_index key)
{
    const auto it = std::find(m_making.begin(), m_making.end(), key);
    if (it != m_making.end())
        m_making.erase(it);
}

void DocumentServices::Keep(std::type_index key, std::shared_ptr<void> service)
{
    // Closed while its factory ran: the service goes with the factory's
    // caller.
    if (!m_closed)
        m_services.emplace_back(key, std::move(service));
}

void DocumentServices::Close()
{
    m_closed = true;
    // One at a time, out of the list first: a service's destructor may ask
    // for the others (they are still there) or find itself gone.
    while (!m_services.empty()) {
        std::shared_ptr<void> last = std::move(m_services.back().second);
        m_services.pop_back();
        last.reset();
    }
}

} // namespace zyl
