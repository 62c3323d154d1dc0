#pragma once

#include <memory>

#include "sff_input_stream.h"
#include "sff_limits.h"

// Decompresses one zlib stream (RFC 1950) read from a borrowed source.
//
// Two ways: inflate_whole() takes the rest of the source and decompresses
// it at once through libdeflate, bounded by the whole-body limit and by a
// fixed multiple of the compressed size (a compression bomb is refused
// after a few times its own size, not after its full expansion); read()
// streams through zlib in 64 KiB chunks, from the start of the body, when
// inflate_whole() was not called or declined (a body beyond the limits, or
// data that libdeflate refuses, whose failure zlib then reports as it
// arrives). After the end of the compressed stream nothing more is
// delivered; a truncated stream simply ends early.
class PVCORE_EXPORT inflating_input_stream : public sff_input_stream {
public:
    // Throws "Inflate init error.".
    explicit inflating_input_stream(sff_input_stream* source, uint64_t wholeLimit = sff_whole_body_limit);
    ~inflating_input_stream() override;

    inflating_input_stream(const inflating_input_stream&) = delete;
    inflating_input_stream& operator=(const inflating_input_stream&) = delete;

    // Restarts the inflater; the source is not rewound.
    void rewind() override;
    // Throws "Inflate error." for corrupt data.
    uint64_t read(void* destination, uint64_t maxLength) override;

    // Before any read(): decompresses the whole body at once. On success
    // body and size give it (memory of this stream, valid until rewind or
    // destruction), the stream is finished and read() delivers nothing.
    // Otherwise returns false, and read() delivers the body through zlib
    // (the compressed bytes already taken from the source are not lost).
    bool inflate_whole(const unsigned char** body, uint64_t* size);

    // True once the end of the compressed stream has been reached (a
    // truncated stream never gets there).
    bool finished() const;

private:
    bool gather();

    struct state;
    std::unique_ptr<state> m_state;
    sff_input_stream* m_source;
    uint32_t m_windowPos = 0;
    uint32_t m_windowFill = 0;
};
