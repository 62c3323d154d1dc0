#pragma once

#include <stdexcept>
#include <string>

#include "tezora_export.h"

namespace tezora {

// Failure of the coordinate-system engine. The message says what failed; the
// details add the engine's own reason (PROJ's error text, the offending code).
class TEZORA_EXPORT TzCoordinateSystemException : public std::runtime_error {
public:
    TzCoordinateSystemException(const std::string& message, const std::string& details);

    const std::string& GetExceptionMessage() const { return m_message; }
    const std::string& GetDetails() const { return m_details; }

private:
    std::string m_message;
    std::string m_details;
};

} // namespace tezora
