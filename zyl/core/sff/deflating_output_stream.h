#pragma once

#include <memory>

#include "sff_limits.h"
#include "sff_output_stream.h"

// Compresses everything written into one zlib stream (RFC 1950, level 6)
// on a borrowed sink. The body is gathered in memory and compressed whole
// through libdeflate when the stream is finished; a body that would grow
// past wholeLimit bytes switches to zlib, which then compresses it as it
// comes in 64 KiB chunks (memory stays bounded for bodies of any size).
// Either way the sink receives an ordinary zlib stream. The destructor
// finishes the stream and writes it; the sink must outlive this object.
class PVCORE_EXPORT deflating_output_stream : public sff_output_stream {
public:
    // Throws "Failed to init ZIP stream".
    explicit deflating_output_stream(sff_output_stream* sink, uint64_t wholeLimit = sff_whole_body_limit);
    // Finishes the stream. Errors of the sink cannot leave a destructor:
    // call finish() first when they matter.
    ~deflating_output_stream() override;

    deflating_output_stream(const deflating_output_stream&) = delete;
    deflating_output_stream& operator=(const deflating_output_stream&) = delete;

    // Throws "Something bad happened during SFZ compression.".
    void write(const void* data, uint64_t length) override;

    // Ends the zlib stream and writes it (or its tail) now, so that
    // failures reach the caller; later writes are refused. Done at most once.
    void finish();

    // True once the body outgrew the whole-body limit and zlib took over.
    bool streaming() const;

private:
    void startStreaming();
    void pump(int flush);

    struct state;
    std::unique_ptr<state> m_state;
    sff_output_stream* m_sink;
    bool m_finished = false;
};
