#include "sff_atomic_file_os.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void writeFailed()
{
    throw std::runtime_error("Failed to write SFF file.");
}

// The process umask, read without changing it (umask() would race with
// other threads creating files).
mode_t processUmask()
{
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.compare(0, 6, "Umask:") == 0)
                return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
        return static_cast<mode_t>(022);
    }();
    return mask;
}

} // namespace

sff_atomic_file_os::sff_atomic_file_os(const char* path)
{
    if (!path || !*path) throw std::runtime_error("Failed to create SFF file.");
    m_target = path;
    std::vector<char> name(m_target.begin(), m_target.end());
    static const char kSuffix[] = ".XXXXXX";
    name.insert(name.end(), kSuffix, kSuffix + sizeof(kSuffix)); // with the terminator
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("Failed to create SFF file.");
    m_temp = name.data();
    // mkstemp makes the file private; a tile gets the usual permissions.
    ::fchmod(fd, 0666 & ~processUmask());
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(m_temp.c_str());
        throw std::runtime_error("Failed to create SFF file.");
    }
}

sff_atomic_file_os::~sff_atomic_file_os()
{
    discard();
}

void sff_atomic_file_os::discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

void sff_atomic_file_os::write(const void* data, uint64_t length)
{
    if (length == 0) return;
    if (!m_file || std::fwrite(data, 1, static_cast<size_t>(length), m_file) != length) writeFailed();
}

void sff_atomic_file_os::commit()
{
    if (!m_file) writeFailed();
    const bool failed = std::fflush(m_file) != 0 || std::ferror(m_file) != 0;
    const int rc = std::fclose(m_file);
    m_file = nullptr;
    if (failed || rc != 0 || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        discard();
        writeFailed();
    }
    m_temp.clear();
}
