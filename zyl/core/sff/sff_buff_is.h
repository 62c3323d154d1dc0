#pragma once

#include "sff_input_stream.h"

// Reads a block of memory that the caller keeps alive.
class PVCORE_EXPORT sff_buff_is : public sff_input_stream {
public:
    sff_buff_is(const void* data, uint64_t size);

    void rewind() override;
    uint64_t read(void* destination, uint64_t maxLength) override;

    // The unread rest of the block, in place: *size bytes from the result;
    // the stream is then at its end (a read returns 0 until rewind).
    const unsigned char* take_rest(uint64_t* size);

private:
    const unsigned char* m_data;
    uint64_t m_size;
    uint64_t m_position = 0;
};
