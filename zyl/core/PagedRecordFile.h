#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pvcore_export.h"

namespace zyl {

// A growable array of 16-byte records in a file, reached through a small
// ring of 1 MiB page slots. Pages wholly inside the part of the file that
// existed when it was last opened are mapped views; pages at the growing end
// are memory buffers written back with pwrite. When the end has grown beyond
// what the cache holds, the file is flushed, closed, reopened and mapped
// anew. A failed open, map or write is logged at ERROR and fails the
// operation; a slot left without records is never read.
// Not thread-safe: even reading reorders the ring.
class PVCORE_EXPORT PagedRecordFile {
public:
    static constexpr uint32_t RecordSize = 16;
    static constexpr uint32_t RecordsPerPage = 65536;

    explicit PagedRecordFile(int slots);
    ~PagedRecordFile();
    PagedRecordFile(const PagedRecordFile&) = delete;
    PagedRecordFile& operator=(const PagedRecordFile&) = delete;

    // Creates (or truncates) the file for reading and writing. A temporary
    // file must not exist yet (it is opened exclusively) and is deleted with
    // this object.
    bool Create(const std::wstring& name, bool temporary);
    // Opens the file of the stored name again; its size gives the records.
    bool Reopen();
    // The address of record r, or null when r is beyond the records or its
    // page could not be read or mapped. Valid until the next access.
    const void* Read(uint32_t r);
    // Copies record r out; false as for Read.
    bool Get(uint32_t r, void* out16);
    // Overwrites record r (below the record count).
    bool Put(uint32_t r, const void* value16);
    // Appends records up to and including r, each with the given value.
    bool Extend(uint32_t r, const void* value16);
    bool Flush();
    void Close();

    uint32_t RecordCount() const { return m_recordCount; }
    const std::wstring& FileName() const { return m_fileName; }
    bool IsOpen() const { return m_fd >= 0; }
    // How often the file was reopened to map its grown part (for tests).
    int ReopenCount() const { return m_reopens; }

private:
    struct Slot {
        unsigned char* records = nullptr;
        uint32_t base = UINT32_MAX;
        uint32_t count = 0;
        int pins = 0;
        int next = 0;
        int prev = 0;
        bool mapped = false;
    };

    int Lookup(uint32_t r);
    bool Load(int slot, uint32_t base);
    bool WriteBack(int slot, bool release);
    void Evict(int slot);
    void MoveToHead(int slot);
    bool Unpin(const void* address);
    void* Pin(uint32_t r);
    bool Fail(const char* operation, int error);

    int m_head = 0;
    std::vector<Slot> m_slots;
    int m_fd = -1;
    bool m_writable = false;
    uint64_t m_cacheCapacity;
    uint32_t m_recordCount = 0;
    uint32_t m_openCount = 0;
    uint32_t m_extent = 0;
    std::wstring m_fileName;
    std::string m_path;
    bool m_temporary = true;
    bool m_created = false;
    int m_reopens = 0;
};

} // namespace zyl
