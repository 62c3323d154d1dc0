#include "sff_file_is.h"

#include <stdexcept>

sff_file_is::sff_file_is(const char* path)
{
    if (path && *path)
        m_file = std::fopen(path, "rb");
    if (!m_file)
        throw std::runtime_error("Failed to open SFF file.");
}

sff_file_is::~sff_file_is()
{
    std::fclose(m_file);
}

void sff_file_is::rewind()
{
    std::fseek(m_file, 0, SEEK_SET);
}

uint64_t sff_file_is::read(void* destination, uint64_t maxLength)
{
    return std::fread(destination, 1, static_cast<size_t>(maxLength), m_file);
}
