#include "sff_file_os.h"

#include <stdexcept>

sff_file_os::sff_file_os(const char* path)
{
    if (!path || !*path) throw std::runtime_error("Failed to create SFF file.");
    m_file = std::fopen(path, "wb");
    if (!m_file) throw std::runtime_error("Failed to create SFF file.");
}

sff_file_os::~sff_file_os()
{
    if (m_file) std::fclose(m_file);
}

void sff_file_os::write(const void* data, uint64_t length)
{
    if (length == 0) return;
    if (!m_file || std::fwrite(data, 1, static_cast<size_t>(length), m_file) != length)
        throw std::runtime_error("Failed to write SFF file.");
}

void sff_file_os::close()
{
    if (!m_file) return;
    const bool failed = std::ferror(m_file) != 0;
    const int rc = std::fclose(m_file);
    m_file = nullptr;
    if (failed || rc != 0) throw std::runtime_error("Failed to write SFF file.");
}
