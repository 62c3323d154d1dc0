#pragma once

#include <new>

#include <libdeflate.h>

// libdeflate's compressor and decompressor, one of each per thread and
// kept for the thread's life: making one (the compressor's 650 KB, the
// decompressor's tables) and first touching it costs as much as a small
// tile. Throws std::bad_alloc when one cannot be made.
namespace sff_libdeflate {

template <typename T, T* (*Make)(), void (*Free)(T*)>
T* PerThread()
{
    // The pointer is trivially destructible (no guard on each use); the
    // holder frees it at thread exit.
    thread_local T* object = nullptr;
    struct Holder {
        ~Holder()
        {
            Free(object);
            object = nullptr;
        }
    };
    thread_local Holder holder;
    if (!object) {
        (void)&holder;
        object = Make();
        if (!object)
            throw std::bad_alloc();
    }
    return object;
}

// libdeflate's level 6 writes zlib's default level's kind of stream
// (header byte 0x9C), a few percent smaller and several times faster.
constexpr int kLevel = 6;

inline libdeflate_compressor* MakeCompressor()
{
    return libdeflate_alloc_compressor(kLevel);
}

inline libdeflate_compressor* Compressor()
{
    return PerThread<libdeflate_compressor, MakeCompressor, libdeflate_free_compressor>();
}

inline libdeflate_decompressor* Decompressor()
{
    return PerThread<libdeflate_decompressor, libdeflate_alloc_decompressor, libdeflate_free_decompressor>();
}

} // namespace sff_libdeflate
