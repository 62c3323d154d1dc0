#pragma once

#include <cstdio>

#include "sff_input_stream.h"

// Reads a regular file ("rb"; ModelFile::OpenStream). The path is UTF-8.
class PVCORE_EXPORT sff_file_is : public sff_input_stream {
public:
    // Throws "Failed to open SFF file." when the file cannot be opened, and
    // "Failed to open SFF file: it is a FIFO, not a regular file." (or the
    // like) for what is no regular file.
    explicit sff_file_is(const char* path);
    ~sff_file_is() override;

    sff_file_is(const sff_file_is&) = delete;
    sff_file_is& operator=(const sff_file_is&) = delete;

    void rewind() override;
    uint64_t read(void* destination, uint64_t maxLength) override;

private:
    std::FILE* m_file = nullptr;
};
