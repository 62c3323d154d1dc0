/*
 * Joins both texts for what(), as in "Not an EPSG code: abc"; empty details are replaced by the
 * message.
 */
#include "TzCoordinateSystemException.h"

namespace tezora {

TzCoordinateSystemException::TzCoordinateSystemException(const std::string& message, const std::string& details)
    : std::runtime_error(details.empty() ? message : message + ": " + details)
    , m_message(message)
    , m_details(details.empty() ? message : details)
{
}

} // namespace tezora
