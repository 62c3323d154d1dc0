/*
 * Gathers small writes in a memory buffer and passes them to an AtomicFile in call order. commit()
 * flushes what is left before the file takes the target's name. Destruction alone does not flush,
 * so bytes still buffered then are dropped.
 */
#include "sff_atomic_file_os.h"

#include <stdexcept>

namespace {

// Writes of the SFF writer are mostly a few bytes each.
constexpr size_t kBufferBytes = 64 * 1024;

[[noreturn]] void writeFailed(const zyl::AtomicFile& file)
{
    throw sff_write_error("Failed to write SFF file.", file.errorText());
}

} // namespace

sff_atomic_file_os::sff_atomic_file_os(const char* path)
{
    if (!path || !*path)
        throw sff_write_error("Failed to create SFF file.", "the path is empty");
    if (!m_file.open(path))
        throw sff_write_error("Failed to create SFF file.", m_file.errorText());
    m_buffer.reserve(kBufferBytes);
}

sff_atomic_file_os::~sff_atomic_file_os() = default;

bool sff_atomic_file_os::flush()
{
    const bool ok = m_file.write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

void sff_atomic_file_os::write(const void* data, uint64_t length)
{
    if (length == 0)
        return;
    if (!m_file.isOpen())
        writeFailed(m_file);
    // Held bytes go out first to keep the order: with 65000 held, a 1000-byte write flushes, then
    // is buffered.
    if (m_buffer.size() + length > kBufferBytes && !flush())
        writeFailed(m_file);
    // The buffer is empty here, since even one held byte plus this length would have forced the
    // flush above.
    if (length >= kBufferBytes) {
        if (!m_file.write(data, static_cast<size_t>(length)))
            writeFailed(m_file);
        return;
    }
    const char* bytes = static_cast<const char*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + length);
}

void sff_atomic_file_os::commit()
{
    if (!m_file.isOpen())
        writeFailed(m_file);
    if (!flush() || !m_file.commit()) {
        m_file.discard();
        writeFailed(m_file);
    }
}
