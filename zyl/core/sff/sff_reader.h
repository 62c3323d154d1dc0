#pragma once

#include <cstdint>
#include <memory>

#include "pvcore_export.h"
#include "sff_limits.h"

class sff_input_stream;
class sff_read_callback;
class inflating_input_stream;

// Reads an SFF file (format in sff_writer.h) from a borrowed stream and
// calls the callback once per record, payloads decoded. Failures throw
// std::runtime_error: "Invalid SFF file" (short file, unknown magic),
// "Invalid SFF stream!" (data ending inside a record, an end of group with
// no group open, groups still open at the end of the data, groups nested
// deeper than sff_max_group_depth, a compressed stream without its end, a
// packed array running past its record), "Inflate error." (corrupt
// compressed data). Callbacks made before a failure stay made.
//
// A compressed body of up to wholeLimit bytes (at most 4 GiB - 1) is
// decompressed at once (libdeflate) and its records are handed out in place;
// a larger one, or one that libdeflate refuses, streams through zlib
// in 64 KiB chunks, so that failures are reported where they lie, after the
// callbacks of the records before them (inflating_input_stream).
//
// Memory follows the data actually present: a record length is trusted
// only as far as bytes arrive, so a hostile length costs at most about
// twice the bytes that are really there; a whole body at most a fixed
// multiple of its compressed size; open groups a fixed depth.
class PVCORE_EXPORT sff_reader {
public:
    explicit sff_reader(sff_input_stream* in, uint64_t wholeLimit = sff_whole_body_limit);
    ~sff_reader();

    sff_reader(const sff_reader&) = delete;
    sff_reader& operator=(const sff_reader&) = delete;

    // Reads the whole file from its start; may be called again.
    void read(sff_read_callback& callback);

private:
    // Growable 16-byte aligned block; never shrinks.
    struct block {
        unsigned char* data = nullptr;
        uint64_t capacity = 0;
        void reserve(uint64_t n, uint64_t keep);
        ~block();
    };

    uint64_t pull(unsigned char* to, uint64_t n);
    void refill();
    unsigned next_byte();
    uint32_t read_varint32();
    uint64_t read_varint64();
    const unsigned char* take(uint32_t n);
    const unsigned char* aligned(const unsigned char* p, uint32_t n, uint32_t alignment);
    uint32_t decode_packed(const unsigned char* p, uint32_t length);

    block m_gather;
    block m_decode;
    block m_align;
    block m_buffer;              // the 64 KiB read buffer
    const unsigned char* m_data; // the read buffer, or a whole body
    uint32_t m_pos = 0;
    uint32_t m_end = 0;
    sff_input_stream* m_in;                             // borrowed
    std::unique_ptr<inflating_input_stream> m_inflater; // over m_in, for a compressed file
    sff_input_stream* m_source = nullptr;               // m_in, m_inflater or none (a whole body)
    uint64_t m_wholeLimit;
};
