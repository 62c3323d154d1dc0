#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "pvcore_export.h"

// Byte sink of the SFF library: files, memory or a compressing layer.
// Failures are thrown as std::runtime_error; those of the file system (a
// full disk, a file that cannot be made) as sff_write_error.
class PVCORE_EXPORT sff_output_stream {
public:
    virtual ~sff_output_stream();
    virtual void write(const void* data, uint64_t length) = 0;
};

// A file of the SFF library could not be made or written. what() is the
// library's fixed text ("Failed to write SFF file."); reason() says why, as
// the system said it ("No space left on device"), empty when it did not.
class PVCORE_EXPORT sff_write_error : public std::runtime_error {
public:
    sff_write_error(const char* what, std::string reason);
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};
