/*
 * Gives access to fixed-size records in a file by loading whole pages into a ring of slots kept in
 * order of last use. Read, Pin and Extend go through Lookup, which finds the page or has Load
 * replace the least recently used unpinned slot. On a writable file, pages that were full at the
 * last open are mapped, and the others live in heap buffers that reach the file through WriteBack.
 * m_recordCount counts the logical records, m_openCount those found at the last open, and m_extent
 * those known to be in the file. Flush forgets every page, so addresses handed out earlier end
 * there.
 */
#include "PagedRecordFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Log.h"
#include "StringUtils.h"

namespace zyl {

namespace {

constexpr size_t kPageBytes = size_t(PagedRecordFile::RecordsPerPage) * PagedRecordFile::RecordSize;

} // namespace

PagedRecordFile::PagedRecordFile(int slots)
{
    // At least one slot, closed into a ring: with 4 slots, slot 0 has next 1 and prev 3. A single
    // slot is its own neighbour.
    int n = std::max(1, slots);
    m_slots.resize(n);
    for (int i = 0; i < n; ++i) {
        m_slots[i].next = (i + 1) % n;
        m_slots[i].prev = (i + n - 1) % n;
    }
    // The growth Extend allows before it reopens the file: 4 slots give 4 * 65536 = 262144
    // records.
    m_cacheCapacity = uint64_t(n) * RecordsPerPage;
}

PagedRecordFile::~PagedRecordFile()
{
    Close();
    for (Slot& s : m_slots)
        if (s.records && !s.mapped)
            std::free(s.records);
    // m_created keeps an object that never created its file from deleting one at that path.
    if (m_temporary && m_created && !m_path.empty())
        ::unlink(m_path.c_str());
}

bool PagedRecordFile::Fail(const char* operation, int error)
{
    ZYL_LOG_ERROR(operation << L" failed with error " << error << L": " << std::strerror(error) << L" (" << m_fileName
                            << L")");
    return false;
}

bool PagedRecordFile::Create(const std::wstring& name, bool temporary)
{
    Close();
    m_fileName = name;
    m_path = StringUtils::WString2Utf8String(name);
    m_temporary = temporary;
    m_writable = true;
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (temporary ? O_EXCL : O_TRUNC);
    m_fd = ::open(m_path.c_str(), flags, 0600);
    if (m_fd < 0)
        return Fail("open", errno);
    m_created = true;
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_recordCount = m_openCount = m_extent = 0;
    return true;
}

bool PagedRecordFile::Reopen()
{
    if (m_fd >= 0)
        return true;
    m_fd = ::open(m_path.c_str(), (m_writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        Fail("fstat", errno);
        Close();
        return false;
    }
    // An incomplete record at the end is not counted: 40 bytes give 2 records.
    m_recordCount = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(st.st_size) / RecordSize, UINT32_MAX));
    m_openCount = m_extent = m_recordCount;
    return true;
}

void PagedRecordFile::Evict(int i)
{
    Slot& s = m_slots[i];
    // munmap gets its length from count, so count must keep the mapped size while the view lives.
    // The view is shared, so its changes belong to the file without a write here.
    if (s.mapped) {
        ::munmap(s.records, size_t(s.count) * RecordSize);
        s.records = nullptr;
        s.mapped = false;
    }
    s.count = 0;
    s.base = UINT32_MAX;
    s.pins = 0;
}

bool PagedRecordFile::WriteBack(int i, bool release)
{
    Slot& s = m_slots[i];
    bool ok = true;
    if (!s.mapped && s.records && s.base != UINT32_MAX && m_writable && m_fd >= 0 && s.count > 0) {
        // Only records below the record count are written, not the zero fill behind them. With
        // 70000 records and base 65536, n is 4464 and 71424 bytes go to offset 1048576.
        uint32_t n = std::min(m_recordCount - std::min(m_recordCount, s.base), s.count);
        size_t bytes = size_t(n) * RecordSize, done = 0;
        off_t offset = off_t(s.base) * RecordSize;
        while (done < bytes) {
            ssize_t w = ::pwrite(m_fd, s.records + done, bytes - done, offset + off_t(done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = Fail("pwrite", w < 0 ? errno : ENOSPC);
                break;
            }
            done += size_t(w);
        }
        m_extent = std::max<uint32_t>(m_extent, s.base + uint32_t(done / RecordSize));
    }
    if (release && !s.mapped) {
        std::free(s.records);
        s.records = nullptr;
        s.count = 0;
        s.base = UINT32_MAX;
    }
    return ok;
}

bool PagedRecordFile::Load(int i, uint32_t base)
{
    Slot& s = m_slots[i];
    // A page of a writable file is mapped only if it was full at the last open. With 100000
    // records then, base 0 is mapped, while base 65536 had 34464 records and is buffered because
    // it can still grow.
    bool map = !m_writable || (base < m_openCount && m_openCount - base >= RecordsPerPage);
    bool ok = true;
    // Give up the old page.
    if (s.mapped) {
        Evict(i);
    } else if (s.records && s.base != UINT32_MAX) {
        // The buffer is kept for reuse when the next page is buffered too, and freed when a
        // mapping will take its place.
        ok = WriteBack(i, map);
    }
    // The slot names no page until the new one is in, so a failed load is not found later as a
    // cached page.
    s.base = UINT32_MAX;
    s.pins = 0;
    if (map) {
        if (s.records && !s.mapped) {
            std::free(s.records);
            s.records = nullptr;
        }
        // The view stops at what the file holds, because touching mapped pages past the end of a
        // file raises SIGBUS.
        uint32_t n = std::min<uint32_t>(m_extent > base ? m_extent - base : 0, RecordsPerPage);
        s.count = 0;
        if (n == 0 || m_fd < 0)
            return false;
        void* p = ::mmap(nullptr, size_t(n) * RecordSize, m_writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                         m_fd, off_t(base) * RecordSize);
        if (p == MAP_FAILED) {
            s.records = nullptr;
            return Fail("mmap", errno);
        }
        s.records = static_cast<unsigned char*>(p);
        s.mapped = true;
        s.count = n;
    } else {
        if (!s.records) {
            s.records = static_cast<unsigned char*>(std::malloc(kPageBytes));
            if (!s.records) {
                s.count = 0;
                return Fail("malloc", ENOMEM);
            }
        }
        s.mapped = false;
        s.count = RecordsPerPage;
        uint32_t n = std::min<uint32_t>(m_recordCount > base ? m_recordCount - base : 0, RecordsPerPage);
        size_t bytes = size_t(n) * RecordSize, done = 0;
        while (done < bytes) {
            ssize_t r = ::pread(m_fd, s.records + done, bytes - done, off_t(base) * RecordSize + off_t(done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                s.count = 0;
                return Fail("pread", errno);
            }
            if (r == 0)
                break;
            done += size_t(r);
        }
        // The rest is cleared because the buffer may still hold records of the page it served
        // before.
        std::memset(s.records + done, 0, kPageBytes - done);
    }
    s.base = base;
    return ok;
}

void PagedRecordFile::MoveToHead(int i)
{
    if (i == m_head)
        return;
    Slot& s = m_slots[i];
    m_slots[s.prev].next = s.next;
    m_slots[s.next].prev = s.prev;
    // The tail is read only after unlinking: when i was the tail, the head's prev has just
    // changed.
    int tail = m_slots[m_head].prev;
    s.next = m_head;
    s.prev = tail;
    m_slots[tail].next = i;
    m_slots[m_head].prev = i;
    m_head = i;
}

int PagedRecordFile::Lookup(uint32_t r)
{
    // Rounds down to the page: 70000 gives 65536. An empty slot's UINT32_MAX can never match, as a
    // base has its low 16 bits clear.
    uint32_t base = r & ~(RecordsPerPage - 1);
    if (m_slots[m_head].base == base)
        return m_head;
    for (int i = m_slots[m_head].next; i != m_head; i = m_slots[i].next) {
        if (m_slots[i].base == base) {
            MoveToHead(i);
            return i;
        }
    }
    // The least recently used slot that is not pinned.
    int start = m_slots[m_head].prev, victim = start;
    while (m_slots[victim].pins > 0) {
        victim = m_slots[victim].prev;
        if (victim == start) {
            ZYL_LOG_ERROR(L"Every page of " << m_fileName << L" is in use");
            return -1;
        }
    }
    // A failed load still returns the slot; callers find out from its null records, unset base or
    // count. The value -1 is kept for a ring with every page pinned.
    bool loaded = Load(victim, base);
    MoveToHead(victim);
    if (!loaded && m_slots[victim].records == nullptr)
        return victim;
    return victim;
}

const void* PagedRecordFile::Read(uint32_t r)
{
    if (r >= m_recordCount)
        return nullptr;
    int i = Lookup(r);
    if (i < 0)
        return nullptr;
    const Slot& s = m_slots[i];
    if (!s.records || s.base == UINT32_MAX || r - s.base >= s.count)
        return nullptr;
    return s.records + size_t(r - s.base) * RecordSize;
}

bool PagedRecordFile::Get(uint32_t r, void* out16)
{
    const void* p = Read(r);
    if (!p)
        return false;
    std::memcpy(out16, p, RecordSize);
    return true;
}

void* PagedRecordFile::Pin(uint32_t r)
{
    int i = Lookup(r);
    if (i < 0)
        return nullptr;
    Slot& s = m_slots[i];
    if (!s.records || s.base == UINT32_MAX || r - s.base >= s.count)
        return nullptr;
    ++s.pins;
    return s.records + size_t(r - s.base) * RecordSize;
}

bool PagedRecordFile::Unpin(const void* address)
{
    auto* a = static_cast<const unsigned char*>(address);
    int i = m_head;
    do {
        Slot& s = m_slots[i];
        if (s.records && a >= s.records && a < s.records + size_t(s.count) * RecordSize) {
            if (s.pins > 0)
                --s.pins;
            return true;
        }
        i = s.next;
    } while (i != m_head);
    ZYL_LOG_ERROR(L"Page was released before we were done using it!!!");
    return false;
}

bool PagedRecordFile::Put(uint32_t r, const void* value16)
{
    if (r >= m_recordCount || !m_writable)
        return false;
    void* p = Pin(r);
    if (!p) {
        ZYL_LOG_ERROR(L"Record " << r << L" of " << m_fileName << L" could not be reached");
        return false;
    }
    std::memcpy(p, value16, RecordSize);
    return Unpin(p);
}

bool PagedRecordFile::Extend(uint32_t r, const void* value16)
{
    if (!m_writable || m_fd < 0)
        return false;
    for (uint64_t j = m_recordCount; j <= r; ++j) {
        uint32_t rec = static_cast<uint32_t>(j);
        if (Lookup(rec) < 0)
            return false;
        // The count rises before the write, because Put rejects a record at or beyond it.
        m_recordCount = rec + 1;
        // With 4 slots and an empty start this first holds at rec 262144, the 262145th record.
        // After reopening, the four full pages can be mapped and the page with that record is
        // buffered again.
        if (uint64_t(rec) + 1 - m_openCount > m_cacheCapacity) {
            // Map what has been written so far and keep buffering the end.
            bool flushed = Flush();
            Close();
            if (!flushed || !Reopen()) {
                ZYL_LOG_ERROR(L"Could not reopen " << m_fileName);
                return false;
            }
            ++m_reopens;
            m_recordCount = std::max(m_recordCount, rec + 1);
            if (Lookup(rec) < 0)
                return false;
        }
        if (!Put(rec, value16))
            return false;
    }
    return true;
}

bool PagedRecordFile::Flush()
{
    bool ok = true;
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        Slot& s = m_slots[i];
        // WriteBack stands before && ok so that an earlier failure does not keep later slots from
        // being written.
        if (s.mapped)
            Evict(i);
        else if (s.records)
            ok = WriteBack(i, true) && ok;
        s.base = UINT32_MAX;
        s.pins = 0;
        s.count = 0;
    }
    return ok;
}

void PagedRecordFile::Close()
{
    if (m_fd < 0)
        return;
    // Buffers are written through m_fd, so the flush must come before the descriptor is closed.
    Flush();
    ::close(m_fd);
    m_fd = -1;
}

} // namespace zyl
