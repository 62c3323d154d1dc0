#pragma once

#include "vexa_export.h"

#include <stdexcept>
#include <string>

namespace vexa {

// A geometry stream that cannot be read or converted: truncated or hostile
// bytes ("Invalid VGF stream!"), or a geometry kind the converters do not
// carry.
class VEXA_EXPORT VgfError : public std::runtime_error {
public:
    explicit VgfError(std::string const& message) : std::runtime_error(message) {}
};

} // namespace vexa
