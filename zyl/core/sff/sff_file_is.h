#pragma once

#include <cstdio>

#include "sff_input_stream.h"

// Reads a file ("rb"). The path is UTF-8.
class PVCORE_EXPORT sff_file_is : public sff_input_stream {
public:
    // Throws "Failed to open SFF file." when the file cannot be opened.
    explicit sff_file_is(const char* path);
    ~sff_file_is() override;

    sff_file_is(const sff_file_is&) = delete;
    sff_file_is& operator=(const sff_file_is&) = delete;

    void rewind() override;
    uint64_t read(void* destination, uint64_t maxLength) override;

private:
    std::FILE* m_file = nullptr;
};
