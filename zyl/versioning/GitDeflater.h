#pragma once

#include <cstddef>

#include "pvgit_export.h"

struct libdeflate_compressor;

namespace zyl {

// The zlib streams of the git objects a commit stores itself (loose
// objects and pack entries): ISA-L's igzip at its fastest level with a
// zlib wrapper, about twice libdeflate's fastest level on feature files
// for a stream a percent larger. git reads any zlib stream, so the
// objects' ids (the SHA-1 of the uncompressed bytes) are the same.
// Input that ISA-L cannot take (4 GB and more, output past the room
// given) goes through libdeflate's level 1. One per thread.
class PVGIT_EXPORT GitDeflater {
public:
    GitDeflater();
    ~GitDeflater();
    GitDeflater(const GitDeflater&) = delete;
    GitDeflater& operator=(const GitDeflater&) = delete;

    // Room enough for the stream of size bytes.
    static size_t Bound(size_t size);
    // Writes the zlib stream of the bytes to out (room bytes, at least
    // Bound(size)); its length, or 0 when it could not be written.
    size_t Compress(const void* data, size_t size, unsigned char* out, size_t room);

private:
    libdeflate_compressor* m_fallback = nullptr;
};

} // namespace zyl
