#pragma once

#include <cstdio>

#include "sff_output_stream.h"

// Writes a file, created or truncated ("wb"). The path is UTF-8.
class PVCORE_EXPORT sff_file_os : public sff_output_stream {
public:
    // Throws "Failed to create SFF file." for a null or empty path or a
    // failed open.
    explicit sff_file_os(const char* path);
    ~sff_file_os() override;

    sff_file_os(const sff_file_os&) = delete;
    sff_file_os& operator=(const sff_file_os&) = delete;

    // Throws "Failed to write SFF file." when the bytes do not all reach the
    // file (disk full, I/O error), so that a short tile is never taken as
    // written.
    void write(const void* data, uint64_t length) override;

    // Flushes and closes; throws "Failed to write SFF file." when buffered
    // bytes cannot be written. The destructor closes silently otherwise.
    void close();

private:
    std::FILE* m_file = nullptr;
};
