#include "sff_input_stream.h"
#include "sff_output_stream.h"

#include <utility>

// Out-of-line destructors anchor the virtual tables in this library.
sff_output_stream::~sff_output_stream() = default;

sff_write_error::sff_write_error(const char* what, std::string reason)
    : std::runtime_error(what)
    , m_reason(std::move(reason))
{
}

sff_input_stream::~sff_input_stream() = default;
