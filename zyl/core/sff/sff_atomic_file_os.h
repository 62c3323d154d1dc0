#pragma once

#include <string>
#include <vector>

#include "AtomicFile.h"
#include "sff_output_stream.h"

// Writes a file through a temporary file in the same folder, renamed over
// the target by commit(). Until then the target keeps its old state (missing
// or its old content), so a failed or interrupted write never leaves a half
// file under the target's name. Without commit the temporary file is
// removed. The path is UTF-8. Small writes are gathered in a buffer.
class PVCORE_EXPORT sff_atomic_file_os : public sff_output_stream {
public:
    // Throws "Failed to create SFF file." for an empty path or when the
    // temporary file cannot be made.
    explicit sff_atomic_file_os(const char* path);
    ~sff_atomic_file_os() override;

    sff_atomic_file_os(const sff_atomic_file_os&) = delete;
    sff_atomic_file_os& operator=(const sff_atomic_file_os&) = delete;

    // Throws "Failed to write SFF file.".
    void write(const void* data, uint64_t length) override;

    // Flushes, closes and renames into place; throws "Failed to write SFF
    // file." (the temporary file is then removed and the target untouched).
    void commit();

private:
    bool flush();

    zyl::AtomicFile m_file;
    std::vector<char> m_buffer;
};
