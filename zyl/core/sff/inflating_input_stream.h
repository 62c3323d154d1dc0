#pragma once

#include <memory>

#include "sff_input_stream.h"

// Decompresses one zlib stream (RFC 1950) read from a borrowed source, in
// 64 KiB chunks. After the end of the compressed stream nothing more is
// delivered; a truncated stream simply ends early.
class PVCORE_EXPORT inflating_input_stream : public sff_input_stream {
public:
    // Throws "Inflate init error.".
    explicit inflating_input_stream(sff_input_stream* source);
    ~inflating_input_stream() override;

    inflating_input_stream(const inflating_input_stream&) = delete;
    inflating_input_stream& operator=(const inflating_input_stream&) = delete;

    // Restarts the inflater; the source is not rewound.
    void rewind() override;
    // Throws "Inflate error." for corrupt data.
    uint64_t read(void* destination, uint64_t maxLength) override;

    // True once the end of the compressed stream has been reached (a
    // truncated stream never gets there).
    bool finished() const;

private:
    struct state;
    std::unique_ptr<state> m_state;
    sff_input_stream* m_source;
    uint32_t m_windowPos = 0;
    uint32_t m_windowFill = 0;
};
