/*
 * Passes each write to a C stream and turns failures into sff_write_error with the system's
 * reason. Callers that must know the last buffered bytes were written call close().
 */
#include "sff_file_os.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::string Reason(int error)
{
    return error ? std::strerror(error) : std::string();
}

} // namespace

sff_file_os::sff_file_os(const char* path)
{
    if (!path || !*path)
        throw sff_write_error("Failed to create SFF file.", "the path is empty");
    // Cleared so that an older error is not reported as the reason.
    errno = 0;
    m_file = std::fopen(path, "wb");
    if (!m_file)
        throw sff_write_error("Failed to create SFF file.", Reason(errno));
}

sff_file_os::~sff_file_os()
{
    if (m_file)
        std::fclose(m_file);
}

void sff_file_os::write(const void* data, uint64_t length)
{
    if (length == 0)
        return;
    errno = 0;
    if (!m_file || std::fwrite(data, 1, static_cast<size_t>(length), m_file) != length)
        throw sff_write_error("Failed to write SFF file.", Reason(errno));
}

void sff_file_os::close()
{
    if (!m_file)
        return;
    // Read before fclose(), after which the stream must not be touched.
    const bool failed = std::ferror(m_file) != 0;
    errno = 0;
    const int rc = std::fclose(m_file);
    const int error = errno;
    // Cleared before the throw, so the destructor does not close it again.
    m_file = nullptr;
    if (failed || rc != 0)
        throw sff_write_error("Failed to write SFF file.", Reason(error));
}
