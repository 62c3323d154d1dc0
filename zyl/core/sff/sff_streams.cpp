#include "sff_input_stream.h"
#include "sff_output_stream.h"

// Out-of-line destructors anchor the virtual tables in this library.
sff_output_stream::~sff_output_stream() = default;
sff_input_stream::~sff_input_stream() = default;
